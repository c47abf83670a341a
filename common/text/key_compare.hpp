// How the keys of the search indexes compare. One place for the readers of the
// common library and for the key-index engine.
//
// A stored key is its field cut at the first NUL and trimmed of spaces on both
// sides. Three modes:
// - Text: binary comparison by UTF-16 code unit, no collation, no case
//   folding; a proper prefix sorts first (so "10" < "9", "" < everything).
// - Numeric (own slip number while the numbering kind is 0): both keys read as
//   fixed-point numbers with four decimals (ReadsAsNumber); a search key that
//   does not read as a number counts as 0.
// - Composite (DHEADS5): the stored parts are trimmed and joined with single
//   spaces, then compared as text. The engine joins all three parts; the
//   readers join parts 1 and 2 only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/records/currency.hpp"
#include "common/records/search_entry.hpp"

enum class KeyCompareMode : int16_t { Text = 0, Numeric = 1, Composite = 2 };

// Mode of the slip index of key kind 0-4 (DHEADS1-DHEADS5) under the
// own-slip-number kind (KANRI record 4 KanriLong(3); a value outside 1-3
// counts as 0). The customer and product indexes always compare as text.
KeyCompareMode SlipKeyCompareMode(int16_t keyKind, int32_t denpyouNoKind);

// Text order: -1, 0 or 1.
int CompareKeyText(std::string_view a, std::string_view b);

// The value of a key in numeric mode: 0 when it does not read as a number.
Currency KeyNumber(std::string_view text);

// Compares a search key with a stored key (cut and trimmed, or composed) in
// the given mode; result -1, 0 or 1. In numeric mode a stored key that does
// not read as a number counts as 0, unless storedMustBeNumber is set (the
// engine's entry keys): then the result is false and `result` unchanged.
bool CompareKeys(KeyCompareMode mode, std::string_view searchKey, std::string_view storedKey,
                 int& result, bool storedMustBeNumber = false);

// The composite slip key: the parts trimmed of spaces and joined by one space.
std::string JoinSlipKey(std::string_view part1, std::string_view part2);
std::string JoinSlipKey(std::string_view part1, std::string_view part2, std::string_view part3);

// Stored keys as they take part in a comparison. `parts` counts the slip key
// parts joined: 1 for DHEADS1-DHEADS4, 3 for DHEADS5 in the engine, 2 for
// DHEADS5 in the readers.
std::string EntryKeyText(const Typ_DHeadSearchEntry& entry, int parts = 1);
std::string EntryKeyText(const Typ_TokuiSearchEntry& entry);
std::string EntryKeyText(const Typ_GoodsSearchEntry& entry);
std::string LowKeyText(const Typ_SearchBlock& block, int parts = 1);
std::string HighKeyText(const Typ_SearchBlock& block, int parts = 1);
// The same into `out`, whose room serves again: for comparisons made many
// times over, with no string made for each.
void EntryKeyInto(const Typ_DHeadSearchEntry& entry, int parts, std::string& out);
void EntryKeyInto(const Typ_TokuiSearchEntry& entry, std::string& out);
void EntryKeyInto(const Typ_GoodsSearchEntry& entry, std::string& out);
void LowKeyInto(const Typ_SearchBlock& block, int parts, std::string& out);
void HighKeyInto(const Typ_SearchBlock& block, int parts, std::string& out);
// The key from the stored bytes of its fields: part 1 alone (parts 1), or
// joined with part 2 (parts 2) and part 3 (parts 3).
void StoredKeyInto(std::string_view part1, std::string_view part2, std::string_view part3, int parts,
                   std::string& out);
