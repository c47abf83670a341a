/*
 * Brings the keys of the search indexes into comparable form and orders them. StoredKeyInto cuts,
 * trims and joins the raw field bytes; the entry and block functions pick the fields for it, and
 * CompareKeys sets the result against a search key in the mode SlipKeyCompareMode chose. Both
 * sides need the same number of parts, as a key with fewer is a prefix and sorts first.
 */
#include "common/text/key_compare.hpp"

#include "platform/codepage/codepage.hpp"

KeyCompareMode SlipKeyCompareMode(int16_t keyKind, int32_t denpyouNoKind) {
  if (keyKind == 4) return KeyCompareMode::Composite;
  // With key kind 0, a numbering kind of 7 gives Numeric and 2 gives Text; the other key kinds
  // ignore it.
  if (keyKind == 0 && (denpyouNoKind < 1 || denpyouNoKind > 3)) return KeyCompareMode::Numeric;
  return KeyCompareMode::Text;
}

int CompareKeyText(std::string_view a, std::string_view b) { return cp932::CompareUtf16(a, b); }

Currency KeyNumber(std::string_view text) {
  Currency value;
  if (!ReadsAsNumber(text, value)) value = Currency{};
  return value;
}

bool CompareKeys(KeyCompareMode mode, std::string_view searchKey, std::string_view storedKey,
                 int& result, bool storedMustBeNumber) {
  // Composite takes the text path too, since the caller has already joined the parts.
  if (mode != KeyCompareMode::Numeric) {
    result = CompareKeyText(searchKey, storedKey);
    return true;
  }
  Currency stored;
  // Read first, so that a refusal returns before `result` is touched.
  if (!ReadsAsNumber(storedKey, stored)) {
    if (storedMustBeNumber) return false;
    stored = Currency{};
  }
  Currency search = KeyNumber(searchKey);
  // 12.5 against 12.49 compares 125000 with 124900 and gives 1.
  result = search < stored ? -1 : (stored < search ? 1 : 0);
  return true;
}

std::string JoinSlipKey(std::string_view part1, std::string_view part2) {
  return Fnc_CutNullTrim(part1, 1) + " " + Fnc_CutNullTrim(part2, 1);
}

std::string JoinSlipKey(std::string_view part1, std::string_view part2, std::string_view part3) {
  return JoinSlipKey(part1, part2) + " " + Fnc_CutNullTrim(part3, 1);
}

void StoredKeyInto(std::string_view part1, std::string_view part2, std::string_view part3, int parts,
                   std::string& out) {
  std::string decoded;  // used only for a part that is not ASCII
  // A view may lie in `decoded`, so each is copied into `out` before the next call reuses that
  // buffer. The parts must not point into `out`, which is overwritten here.
  out.assign(fixed_text_detail::ReadView(part1.data(), part1.size(), 1, decoded));
  // The parts trimmed and joined by one space, as JoinSlipKey joins them.
  if (parts >= 2) {
    // The space is added even before an empty part, so the joined key can end in one.
    out += ' ';
    out.append(fixed_text_detail::ReadView(part2.data(), part2.size(), 1, decoded));
  }
  if (parts >= 3) {
    out += ' ';
    out.append(fixed_text_detail::ReadView(part3.data(), part3.size(), 1, decoded));
  }
}

void EntryKeyInto(const Typ_DHeadSearchEntry& entry, int parts, std::string& out) {
  StoredKeyInto(entry.EntryKey.Bytes(), entry.EntryKeyPart2.Bytes(), entry.EntryKeyPart3.Bytes(), parts, out);
}

void EntryKeyInto(const Typ_TokuiSearchEntry& entry, std::string& out) {
  // With parts at 1 the two empty views are not read.
  StoredKeyInto(entry.EntryKey.Bytes(), {}, {}, 1, out);
}

void EntryKeyInto(const Typ_GoodsSearchEntry& entry, std::string& out) {
  StoredKeyInto(entry.EntryKey.Bytes(), {}, {}, 1, out);
}

void LowKeyInto(const Typ_SearchBlock& block, int parts, std::string& out) {
  StoredKeyInto(block.LowKey.Bytes(), block.LowKeyPart2.Bytes(), block.LowKeyPart3.Bytes(), parts, out);
}

void HighKeyInto(const Typ_SearchBlock& block, int parts, std::string& out) {
  StoredKeyInto(block.HighKey.Bytes(), block.HighKeyPart2.Bytes(), block.HighKeyPart3.Bytes(), parts, out);
}

std::string EntryKeyText(const Typ_DHeadSearchEntry& entry, int parts) {
  std::string out;
  EntryKeyInto(entry, parts, out);
  return out;
}

std::string EntryKeyText(const Typ_TokuiSearchEntry& entry) {
  std::string out;
  EntryKeyInto(entry, out);
  return out;
}

std::string EntryKeyText(const Typ_GoodsSearchEntry& entry) {
  std::string out;
  EntryKeyInto(entry, out);
  return out;
}

std::string LowKeyText(const Typ_SearchBlock& block, int parts) {
  std::string out;
  LowKeyInto(block, parts, out);
  return out;
}

std::string HighKeyText(const Typ_SearchBlock& block, int parts) {
  std::string out;
  HighKeyInto(block, parts, out);
  return out;
}
