// Records of the search indexes: the entries of the search tables (256-byte
// slots), the block records of their block files (128-byte slots) and the
// mirror records (4-byte slots). A search table slot that holds no entry is
// the blank entry (all zero bytes).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/records/currency.hpp"
#include "common/records/fixed_text.hpp"
#include "common/records/packed_number.hpp"
#include "common/records/record_bytes.hpp"

inline constexpr int kSearchEntrySlotLength = 256;
inline constexpr int kSearchBlockSlotLength = 128;
inline constexpr int kSearchMirrorSlotLength = 4;

#pragma pack(push, 1)

// Entry of the slip search tables DHEADS1-DHEADS5, copied from Typ_DHead.
struct Typ_DHeadSearchEntry {
  // Elements of EntryFlag.
  static constexpr int PrintMark = 0;    // copy of the slip's printed flag
  static constexpr int MeisaiCount = 1;  // number of lines of the slip

  FixedText<50> EntryReserved = {};   // 0: never written
  FixedText<25> EntryKey = {};        // 50: key (DHEADS5: key part 1)
  PackedInt32 RecNo = 0;              // 75: DHEAD record number
  Currency JisyaDenpyouNo = {};       // 79
  FixedText<20> SyaName = {};         // 87
  FixedText<20> TenName = {};         // 107
  FixedText<11> AiteDenpyouNo = {};   // 127
  FixedText<8> HacchuDate = {};       // 138
  FixedText<8> NouhinDate = {};       // 146
  FixedText<8> JitsuNouhinDate = {};  // 154
  uint8_t DeleteMark = 0;             // 162: 1 = the slip is deleted
  uint8_t EntryFlag[10] = {};         // 163
  FixedText<10> EntryKeyPart2 = {};   // 173: DHEADS5 key part 2, else spaces
  FixedText<10> EntryKeyPart3 = {};   // 183: DHEADS5 key part 3, else spaces
  uint8_t EntrySpare[63] = {};        // 193: never written
};

// Entry of the customer search tables TOKUIS1-TOKUIS3.
struct Typ_TokuiSearchEntry {
  FixedText<50> EntryReserved = {};  // 0: never written
  FixedText<20> EntryKey = {};       // 50
  PackedInt32 RecNo = 0;             // 70: TOKUI/TOKUI2 record number
  FixedText<20> SyaName = {};        // 74
  FixedText<20> TenName = {};        // 94
  uint8_t EntrySpare[142] = {};      // 114: never written
};

// Entry of the product search tables GOODSS1-GOODSS4.
struct Typ_GoodsSearchEntry {
  FixedText<50> EntryReserved = {};  // 0: never written
  FixedText<25> EntryKey = {};       // 50
  PackedInt32 RecNo = 0;             // 75: GOODS record number
  FixedText<25> Hinmei = {};         // 79
  uint8_t EntrySpare[152] = {};      // 104: never written
};

// Block record of every block file. The key parts 2 and 3 are used by the
// slip block files only; in the customer and product files bytes 66-127 are
// spare. FirstSlot = LastSlot = 0 is a blank block record.
struct Typ_SearchBlock {
  PackedInt32 BlockReserved1 = 0;   // 0
  PackedInt32 BlockReserved2 = 0;   // 4
  PackedInt32 FirstSlot = 0;        // 8
  PackedInt32 LastSlot = 0;         // 12
  FixedText<25> LowKey = {};        // 16
  FixedText<25> HighKey = {};       // 41
  FixedText<10> LowKeyPart2 = {};   // 66
  FixedText<10> HighKeyPart2 = {};  // 76
  FixedText<10> LowKeyPart3 = {};   // 86
  FixedText<10> HighKeyPart3 = {};  // 96
  uint8_t BlockSpare[22] = {};      // 106
};

// Mirror record r: the table slot of main record r's entry, 0 = none.
struct Typ_SearchMirror {
  PackedInt32 EntrySlot = 0;  // 0
};

#pragma pack(pop)

static_assert(sizeof(Typ_DHeadSearchEntry) == 256);
static_assert(offsetof(Typ_DHeadSearchEntry, EntryReserved) == 0);
static_assert(offsetof(Typ_DHeadSearchEntry, EntryKey) == 50);
static_assert(offsetof(Typ_DHeadSearchEntry, RecNo) == 75);
static_assert(offsetof(Typ_DHeadSearchEntry, JisyaDenpyouNo) == 79);
static_assert(offsetof(Typ_DHeadSearchEntry, SyaName) == 87);
static_assert(offsetof(Typ_DHeadSearchEntry, TenName) == 107);
static_assert(offsetof(Typ_DHeadSearchEntry, AiteDenpyouNo) == 127);
static_assert(offsetof(Typ_DHeadSearchEntry, HacchuDate) == 138);
static_assert(offsetof(Typ_DHeadSearchEntry, NouhinDate) == 146);
static_assert(offsetof(Typ_DHeadSearchEntry, JitsuNouhinDate) == 154);
static_assert(offsetof(Typ_DHeadSearchEntry, DeleteMark) == 162);
static_assert(offsetof(Typ_DHeadSearchEntry, EntryFlag) == 163);
static_assert(offsetof(Typ_DHeadSearchEntry, EntryKeyPart2) == 173);
static_assert(offsetof(Typ_DHeadSearchEntry, EntryKeyPart3) == 183);
static_assert(offsetof(Typ_DHeadSearchEntry, EntrySpare) == 193);

static_assert(sizeof(Typ_TokuiSearchEntry) == 256);
static_assert(offsetof(Typ_TokuiSearchEntry, EntryReserved) == 0);
static_assert(offsetof(Typ_TokuiSearchEntry, EntryKey) == 50);
static_assert(offsetof(Typ_TokuiSearchEntry, RecNo) == 70);
static_assert(offsetof(Typ_TokuiSearchEntry, SyaName) == 74);
static_assert(offsetof(Typ_TokuiSearchEntry, TenName) == 94);
static_assert(offsetof(Typ_TokuiSearchEntry, EntrySpare) == 114);

static_assert(sizeof(Typ_GoodsSearchEntry) == 256);
static_assert(offsetof(Typ_GoodsSearchEntry, EntryReserved) == 0);
static_assert(offsetof(Typ_GoodsSearchEntry, EntryKey) == 50);
static_assert(offsetof(Typ_GoodsSearchEntry, RecNo) == 75);
static_assert(offsetof(Typ_GoodsSearchEntry, Hinmei) == 79);
static_assert(offsetof(Typ_GoodsSearchEntry, EntrySpare) == 104);

static_assert(sizeof(Typ_SearchBlock) == 128 && sizeof(Typ_SearchBlock) == kSearchBlockSlotLength);
static_assert(offsetof(Typ_SearchBlock, BlockReserved1) == 0);
static_assert(offsetof(Typ_SearchBlock, BlockReserved2) == 4);
static_assert(offsetof(Typ_SearchBlock, FirstSlot) == 8);
static_assert(offsetof(Typ_SearchBlock, LastSlot) == 12);
static_assert(offsetof(Typ_SearchBlock, LowKey) == 16);
static_assert(offsetof(Typ_SearchBlock, HighKey) == 41);
static_assert(offsetof(Typ_SearchBlock, LowKeyPart2) == 66);
static_assert(offsetof(Typ_SearchBlock, HighKeyPart2) == 76);
static_assert(offsetof(Typ_SearchBlock, LowKeyPart3) == 86);
static_assert(offsetof(Typ_SearchBlock, HighKeyPart3) == 96);
static_assert(offsetof(Typ_SearchBlock, BlockSpare) == 106);

static_assert(sizeof(Typ_SearchMirror) == 4 && sizeof(Typ_SearchMirror) == kSearchMirrorSlotLength);
static_assert(offsetof(Typ_SearchMirror, EntrySlot) == 0);

// Blank records (all zero bytes). The three block files share one record type
// but each family has its own routine. The blank mirror record is
// Typ_SearchMirror{} (0).
inline Typ_DHeadSearchEntry Fnc_GetBlankDHeadSearchEntry() { return Typ_DHeadSearchEntry{}; }
inline Typ_TokuiSearchEntry Fnc_GetBlankTokuiSearchEntry() { return Typ_TokuiSearchEntry{}; }
inline Typ_GoodsSearchEntry Fnc_GetBlankGoodsSearchEntry() { return Typ_GoodsSearchEntry{}; }
inline Typ_SearchBlock Fnc_GetBlankDHeadSearchBlock() { return Typ_SearchBlock{}; }
inline Typ_SearchBlock Fnc_GetBlankTokuiSearchBlock() { return Typ_SearchBlock{}; }
inline Typ_SearchBlock Fnc_GetBlankGoodsSearchBlock() { return Typ_SearchBlock{}; }

// Copies of an entry, for handing an entry around by value.
inline Typ_DHeadSearchEntry Fnc_CopyDHeadSearchEntry(const Typ_DHeadSearchEntry& entry) {
  return entry;
}
inline Typ_GoodsSearchEntry Fnc_CopyGoodsSearchEntry(const Typ_GoodsSearchEntry& entry) {
  return entry;
}
inline Typ_TokuiSearchEntry Fnc_CopyTokuiSearchEntry(const Typ_TokuiSearchEntry& entry) {
  return entry;
}
