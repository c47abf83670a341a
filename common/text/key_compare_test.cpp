/*
 * Pins down the order of search-index keys: text by code unit, numbers by fixed-point value, the
 * mode chosen for each slip index, and the joined composite form. The tests work on literals and
 * blank records, with no file opened. Where `result` starts at 99, a value no comparison gives, a
 * call that leaves it untouched can be told from one that sets it.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/text/key_compare.hpp"

namespace {

TEST(KeyCompare, TextOrderIsByUtf16CodeUnit) {
  struct Case {
    const char* a;
    const char* b;
  };
  // a sorts strictly before b.
  const Case before[] = {{"10", "9"},  {"B", "BC"}, {"", "0"},   {"A", "a"},
                         {"あ", "ｱ"}, {"Z", "あ"}, {"＼", "ｱ"}, {"0050", "0100"}};
  // "10" precedes "9" because '1' is below '9'; with equal lengths, as in "0050" and "0100", text
  // order agrees with numeric order. Each pair is also compared the other way round.
  for (const Case& c : before) {
    EXPECT_EQ(CompareKeyText(c.a, c.b), -1) << c.a << " < " << c.b;
    EXPECT_EQ(CompareKeyText(c.b, c.a), 1) << c.b << " > " << c.a;
    int result = 0;
    ASSERT_TRUE(CompareKeys(KeyCompareMode::Text, c.a, c.b, result));
    EXPECT_EQ(result, -1);
  }
  EXPECT_EQ(CompareKeyText("あ", "あ"), 0);
}

TEST(KeyCompare, NumericModeReadsKeysAsFixedPoint) {
  struct Case {
    const char* search;
    const char* stored;
    int result;
  };
  // "1.00005" equals 1 because the fifth decimal is beyond the four kept. "A1" as a search key and
  // "" as a stored key count as 0, so "-1" sorts before "" and "1" after it.
  const Case cases[] = {
      {"9", "10", -1},     {"10", "9", 1},       {"100", "  100  ", 0}, {"A1", "0", 0},
      {"A1", "1", -1},     {"1.00005", "1", 0},  {"-1", "", -1},        {"1", "", 1},
      {"12.5", "12.49", 1},
  };
  for (const Case& c : cases) {
    int result = 99;
    EXPECT_TRUE(CompareKeys(KeyCompareMode::Numeric, c.search, c.stored, result));
    EXPECT_EQ(result, c.result) << c.search << " vs " << c.stored;
  }
  // `raw` holds the value times 10000, so 100 reads as 1000000.
  EXPECT_EQ(KeyNumber("  100  ").raw, 1000000);
  EXPECT_EQ(KeyNumber("A1").raw, 0);

  // The engine refuses an entry key that does not read as a number.
  int result = 99;
  EXPECT_FALSE(CompareKeys(KeyCompareMode::Numeric, "5", "A1", result, true));
  EXPECT_EQ(result, 99);
  // Only the stored side must be a number: the search key "A1" still counts as 0, and 0 against 5
  // gives -1.
  EXPECT_TRUE(CompareKeys(KeyCompareMode::Numeric, "A1", "5", result, true));
  EXPECT_EQ(result, -1);
}

TEST(KeyCompare, ModesOfTheSlipIndexes) {
  EXPECT_EQ(SlipKeyCompareMode(0, 0), KeyCompareMode::Numeric);
  EXPECT_EQ(SlipKeyCompareMode(0, 7), KeyCompareMode::Numeric);  // unknown kinds count as 0
  EXPECT_EQ(SlipKeyCompareMode(0, 1), KeyCompareMode::Text);
  EXPECT_EQ(SlipKeyCompareMode(0, 3), KeyCompareMode::Text);
  // Numbering kind 0 makes key kind 0 numeric but leaves the others as text.
  EXPECT_EQ(SlipKeyCompareMode(1, 0), KeyCompareMode::Text);
  EXPECT_EQ(SlipKeyCompareMode(3, 0), KeyCompareMode::Text);
  EXPECT_EQ(SlipKeyCompareMode(4, 0), KeyCompareMode::Composite);
}

TEST(KeyCompare, CompositeSlipKeyJoinsTrimmedParts) {
  Typ_DHeadSearchEntry entry = Fnc_GetBlankDHeadSearchEntry();
  entry.EntryKey.Set("0000000012");
  entry.EntryKeyPart2.Set("0020240131");
  entry.EntryKeyPart3.Set("0020240125");
  EXPECT_EQ(EntryKeyText(entry, 1), "0000000012");
  EXPECT_EQ(EntryKeyText(entry, 2), "0000000012 0020240131");
  EXPECT_EQ(EntryKeyText(entry, 3), "0000000012 0020240131 0020240125");
  // Outer spaces in the parts vanish, so a key joined from typed parts can equal one built from
  // stored fields.
  EXPECT_EQ(JoinSlipKey(" 0000000012 ", "0020240131", "0020240125 "), EntryKeyText(entry, 3));

  // Part 3 stays unset in both bounds, which the three-part check below relies on.
  Typ_SearchBlock block = Fnc_GetBlankDHeadSearchBlock();
  block.LowKey.Set("0000000012");
  block.LowKeyPart2.Set("0020240131");
  block.HighKey.Set("0000000013");
  block.HighKeyPart2.Set("0000000000");
  // Readers: a two-part key hits the two-part compare value; a three-part key
  // sorts after it.
  const std::string readerKey = JoinSlipKey("0000000012", "0020240131");
  int result = 99;
  ASSERT_TRUE(CompareKeys(KeyCompareMode::Composite, readerKey, LowKeyText(block, 2), result));
  EXPECT_EQ(result, 0);
  // The stored two-part value is a proper prefix of this key, so the key sorts after it.
  ASSERT_TRUE(CompareKeys(KeyCompareMode::Composite, readerKey + " 0020240125", LowKeyText(block, 2), result));
  EXPECT_EQ(result, 1);
  // A never-written part 3 is empty: the engine's value ends in a space.
  EXPECT_EQ(LowKeyText(block, 3), "0000000012 0020240131 ");
  // Ten zeros are ordinary text and stay in the key, unlike a part never set.
  EXPECT_EQ(HighKeyText(block, 2), "0000000013 0000000000");

  // A never-written entry has an empty key, which sorts first.
  EXPECT_EQ(EntryKeyText(Fnc_GetBlankDHeadSearchEntry()), "");
  Typ_TokuiSearchEntry customer = Fnc_GetBlankTokuiSearchEntry();
  // The leading spaces go, but the zeros count as part of the key.
  customer.EntryKey.Set("  0012");
  EXPECT_EQ(EntryKeyText(customer), "0012");
  Typ_GoodsSearchEntry product = Fnc_GetBlankGoodsSearchEntry();
  product.EntryKey.Set("タオル");
  EXPECT_EQ(EntryKeyText(product), "タオル");
}

}  // namespace
