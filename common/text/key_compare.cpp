#include "common/text/key_compare.hpp"

#include "platform/codepage/codepage.hpp"

KeyCompareMode SlipKeyCompareMode(int16_t keyKind, int32_t denpyouNoKind) {
  if (keyKind == 4) return KeyCompareMode::Composite;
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
  if (mode != KeyCompareMode::Numeric) {
    result = CompareKeyText(searchKey, storedKey);
    return true;
  }
  Currency stored;
  if (!ReadsAsNumber(storedKey, stored)) {
    if (storedMustBeNumber) return false;
    stored = Currency{};
  }
  Currency search = KeyNumber(searchKey);
  result = search < stored ? -1 : (stored < search ? 1 : 0);
  return true;
}

std::string JoinSlipKey(std::string_view part1, std::string_view part2) {
  return Fnc_CutNullTrim(part1, 1) + " " + Fnc_CutNullTrim(part2, 1);
}

std::string JoinSlipKey(std::string_view part1, std::string_view part2, std::string_view part3) {
  return JoinSlipKey(part1, part2) + " " + Fnc_CutNullTrim(part3, 1);
}

namespace {

std::string Compose(const FixedText<25>& part1, const FixedText<10>& part2,
                    const FixedText<10>& part3, int parts) {
  if (parts >= 3) return JoinSlipKey(part1.Text(), part2.Text(), part3.Text());
  if (parts == 2) return JoinSlipKey(part1.Text(), part2.Text());
  return part1.Text();
}

}  // namespace

std::string EntryKeyText(const Typ_DHeadSearchEntry& entry, int parts) {
  return Compose(entry.EntryKey, entry.EntryKeyPart2, entry.EntryKeyPart3, parts);
}

std::string EntryKeyText(const Typ_TokuiSearchEntry& entry) { return entry.EntryKey.Text(); }

std::string EntryKeyText(const Typ_GoodsSearchEntry& entry) { return entry.EntryKey.Text(); }

std::string LowKeyText(const Typ_SearchBlock& block, int parts) {
  return Compose(block.LowKey, block.LowKeyPart2, block.LowKeyPart3, parts);
}

std::string HighKeyText(const Typ_SearchBlock& block, int parts) {
  return Compose(block.HighKey, block.HighKeyPart2, block.HighKeyPart3, parts);
}
