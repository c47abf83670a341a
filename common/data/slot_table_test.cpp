/*
 * Pins the slot table to fixed numbers, since the lengths and names decide how existing data files
 * are read. The first two tests compare chosen slots with literal values, including slots that
 * hold no file. The last one walks the file sets and checks that together they cover the table
 * without overlap. No file is opened here.
 */
#include "common/data/slot_table.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Plain slot numbers are used so that a shifted entry shows up even if the constants shift with
// it. 126 and 137 stand for 26 and 37 of the first set; 46, 101 and 144 hold no file.
TEST(Slots, TableOfRecordLengthsAndTitles) {
  EXPECT_EQ(dataslot::RecordLength(0), 256);
  EXPECT_EQ(dataslot::RecordLength(16), 512);
  EXPECT_EQ(dataslot::RecordLength(26), 768);
  EXPECT_EQ(dataslot::RecordLength(126), 768);
  EXPECT_EQ(dataslot::RecordLength(137), 4);
  EXPECT_EQ(dataslot::RecordLength(143), 4);
  EXPECT_EQ(dataslot::RecordLength(46), 0);
  EXPECT_EQ(dataslot::RecordLength(101), 0);
  EXPECT_EQ(dataslot::RecordLength(144), 0);
  EXPECT_STREQ(dataslot::Title(142), "社名+請求日検索レコード管理用");
  EXPECT_STREQ(dataslot::FileName(114), "GOODSS4S.QRV");
  EXPECT_EQ(dataslot::Second(dataslot::kSCheck), 143);
  // Starts at -1 so that the 0 expected below must come from the table, where slot 5 is in range
  // but closed.
  int16_t no = -1;
  EXPECT_FALSE(dataslot::FileNoOf(256, no));
  EXPECT_TRUE(dataslot::FileNoOf(5, no));
  EXPECT_EQ(no, 0);
  EXPECT_EQ(DenpyouNoKind, 0);
}


TEST(Slots, UsedLengthsAreThoseOfTheRecordTypes) {
  struct Case {
    int slot;
    std::size_t used;
  };
  // The bytes a padding record writes, as the files have always held them.
  const Case cases[] = {
      {dataslot::kGoods, 152},     {dataslot::kGoodsS1 + 3, 256}, {dataslot::kGoodsS1M, 4},
      {dataslot::kGoodsS1S + 1, 128}, {dataslot::kTokui, 88},   {dataslot::kTokui2, 342},
      {dataslot::kDHead, 708},     {dataslot::kDMeisai, 170},     {dataslot::kSPrint, 132},
      {dataslot::kSPrint2, 256},   {dataslot::kSCheck, 4},        {dataslot::kSPrint3, 240},
      {dataslot::kSCheck2, 4},     {dataslot::Second(dataslot::kDHead), 708},
      // The management ledger holds several shapes and is never padded.
      {dataslot::kKanri, 0},       {dataslot::kKanri2, 0},        {dataslot::Second(dataslot::kKanri), 0},
      {46, 0},                     {101, 0},                      {145, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(dataslot::UsedLength(c.slot), c.used) << c.slot;
  // Over all 256 slots, a record must fit its slot, and a slot has a file name exactly when
  // FirstSetSlot accepts it.
  for (int slot = 0; slot < 256; ++slot) {
    EXPECT_LE(dataslot::UsedLength(slot), static_cast<std::size_t>(dataslot::RecordLength(slot))) << slot;
    EXPECT_EQ(*dataslot::FileName(slot) != '\0', dataslot::FirstSetSlot(slot) >= 0) << slot;
  }
}

TEST(Slots, SetsCoverEveryFileOnceAndMapBackFromTheSecondSet) {
  // Shared by the four visits below, so a slot listed twice fails, whether in one set or in two.
  std::set<int> seen;
  auto visit = [&](auto& set, bool hasSecond) {
    for (int slot : set) {
      EXPECT_TRUE(seen.insert(slot).second) << slot;
      EXPECT_GT(dataslot::RecordLength(slot), 0) << slot;
      if (hasSecond) {
        EXPECT_EQ(dataslot::FirstSetSlot(dataslot::Second(slot)), slot) << slot;
      }
    }
  };
  // Passed as false because most of this set has no second slot: Second(kSPrint) is 143, which
  // maps back to SCHECK. KANRI, the one that has, is checked on its own further down.
  visit(dataslot::kKanriSet, false);
  visit(dataslot::kGoodsSet, true);
  visit(dataslot::kCustomerSet, true);
  visit(dataslot::kSlipSet, true);
  for (int slot = 0; slot < dataslot::kFirstSetSlots; ++slot) {
    // Catches a file added to the table but to no set, which would never be opened with its group;
    // slot 46 must be missing from both.
    EXPECT_EQ(seen.count(slot) == 1, *dataslot::FileName(slot) != '\0') << slot;
  }
  EXPECT_EQ(dataslot::FirstSetSlot(dataslot::Second(dataslot::kKanri)), dataslot::kKanri);
  for (int slot : {dataslot::kKanri2, dataslot::kSPrint, dataslot::kSPrint2, dataslot::kSPrint3}) {
    EXPECT_TRUE(dataslot::PerInstallation(slot)) << slot;
  }
  EXPECT_FALSE(dataslot::PerInstallation(dataslot::kKanri));
  EXPECT_FALSE(dataslot::PerInstallation(dataslot::kSCheck));
}

}  // namespace
