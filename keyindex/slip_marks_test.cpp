/*
 * Exercises the checked mirror read and the printed mark against a small ledger of three slips.
 * Each test starts from sound tables, then overwrites single mirrors or entries and looks at what
 * the read returns or how far the marking got. The helpers reach the records directly by slot, so
 * results are checked without going through the code under test.
 */
#include "keyindex/slip_marks.hpp"

#include <gtest/gtest.h>

#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "testing/ledgers/ledgers.hpp"

namespace {

using keyindex::MirrorEntry;

class SlipMarksTest : public ::testing::Test {
 protected:
  // Slip i must land in record i, because the tests name records by number: 1 to 3 are stored, and
  // 4 is the first one outside the ledger.
  void SetUp() override {
    for (int i = 1; i <= 3; ++i) {
      fixture::SlipFields slip;
      slip.ownNo = std::to_string(i);
      slip.aiteNo = "A" + std::to_string(i);
      slip.hacchuDate = "2024060" + std::to_string(i);
      ASSERT_EQ(ledgers.AddSlip(slip), i);
    }
  }
  static int32_t Mirror(int k, int32_t recNo) {
    Typ_SearchMirror m;
    dataio::Retry r;
    EXPECT_TRUE(dataio::ReadRecord(dataslot::kDHeadS1M + k, recNo, m, r));
    return m.EntrySlot;
  }
  // Changes the mirror alone; the entry it pointed to stays in its block. A failed ASSERT here
  // leaves only this helper, not the calling test.
  static void SetMirror(int k, int32_t recNo, int32_t slot) {
    dataio::Retry r;
    ASSERT_TRUE(dataio::WriteRecord(dataslot::kDHeadS1M + k, recNo, Typ_SearchMirror{slot}, r));
  }
  static Typ_DHeadSearchEntry Entry(int k, int32_t slot) {
    Typ_DHeadSearchEntry e;
    dataio::Retry r;
    EXPECT_TRUE(dataio::ReadRecord(dataslot::kDHeadS1 + k, slot, e, r));
    return e;
  }
  static MirrorEntry Read(int16_t k, int32_t recNo, int32_t& slot) {
    Typ_DHeadSearchEntry e;
    dataio::Retry r;
    return Fnc_ReadMirrorEntryDenpyou(k, recNo, slot, e, 0, r);
  }
  static uint8_t HeadMark(int32_t recNo) {
    Typ_DHead h;
    EXPECT_TRUE(Fnc_ReadDHead(recNo, h));
    return h.DenpyouFlag[Typ_DHead::PrintMark];
  }
  static bool Record4Free() {
    fixture::OtherHandle other(dataslot::kKanri);
    return other.Lock(KanriRecDenpyou);
  }

  fixture::Ledgers ledgers;
};

TEST_F(SlipMarksTest, MirrorReadFindsTheRecordsEntryInsideABlock) {
  for (int16_t k = 0; k < 5; ++k) {
    int32_t slot = 0;
    ASSERT_EQ(Read(k, 2, slot), MirrorEntry::Found) << k;
    EXPECT_EQ(slot, Mirror(k, 2));
    EXPECT_EQ(Entry(k, slot).RecNo, 2);
  }
  // Through the writers' handles as well.
  ledgers.Folder().OpenAllSecond();
  Typ_DHeadSearchEntry e;
  dataio::Retry r;
  int32_t slot = 0;
  // The non-zero secondSet selects the writers' handles, which is why they are opened first.
  EXPECT_EQ(Fnc_ReadMirrorEntryDenpyou(4, 3, slot, e, -1, r), MirrorEntry::Found);
  EXPECT_EQ(e.RecNo, 3);
}

TEST_F(SlipMarksTest, MirrorReadTellsDamageFromAFailedRead) {
  int32_t slot = 0;
  // Below the first usable slot.
  SetMirror(1, 2, 0);
  EXPECT_EQ(Read(1, 2, slot), MirrorEntry::Mismatch);
  // Another slip's entry.
  SetMirror(1, 2, Mirror(1, 3));
  // The slot is valid and inside a block, but its entry carries record 3, not 2.
  EXPECT_EQ(Read(1, 2, slot), MirrorEntry::Mismatch);
  // The slip's entry, copied to a slot that no block holds.
  const Typ_DHeadSearchEntry own = Entry(2, Mirror(2, 2));
  dataio::Retry r;
  // The file is lengthened first so that slot 150 can be written. The copy carries the right
  // record number, so only the block search can reject it.
  ASSERT_TRUE(Fnc_PadRandomFile(dataslot::kDHeadS1 + 2, 150));
  ASSERT_TRUE(dataio::WriteRecord(dataslot::kDHeadS1 + 2, 150, own, r));
  SetMirror(2, 2, 150);
  EXPECT_EQ(Read(2, 2, slot), MirrorEntry::Mismatch);
  // An own-number key that is no number while numbers are compared.
  Typ_DHeadSearchEntry bad = Entry(0, Mirror(0, 2));
  bad.EntryKey.Set("2x");
  ASSERT_TRUE(dataio::WriteRecord(dataslot::kDHeadS1, Mirror(0, 2), bad, r));
  EXPECT_EQ(Read(0, 2, slot), MirrorEntry::Mismatch);
  // The tables themselves are intact for the other slips.
  EXPECT_EQ(Read(1, 1, slot), MirrorEntry::Found);
  // Tables run from 0 to 4 and records from 1, so these arguments give Failed, not Mismatch.
  EXPECT_EQ(Read(5, 1, slot), MirrorEntry::Failed);
  EXPECT_EQ(Read(3, 0, slot), MirrorEntry::Failed);
}

TEST_F(SlipMarksTest, PrintedMarkSetsTheHeaderAndAllFiveEntries) {
  ASSERT_TRUE(Fnc_MarkDenpyouPrinted(2));
  EXPECT_EQ(HeadMark(2), 1);
  EXPECT_EQ(HeadMark(1), 0);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(Entry(k, Mirror(k, 2)).EntryFlag[Typ_DHeadSearchEntry::PrintMark], 1) << k;
    EXPECT_EQ(Entry(k, Mirror(k, 1)).EntryFlag[Typ_DHeadSearchEntry::PrintMark], 0) << k;
  }
  EXPECT_TRUE(Record4Free());
}

TEST_F(SlipMarksTest, PrintedMarkStopsAtAnEntryThatIsNotTheSlips) {
  // Tables are marked in order, so the header and tables 0 and 1 are done before table 2 stops the
  // run; table 3 is never reached.
  SetMirror(2, 2, Mirror(2, 3));
  EXPECT_FALSE(Fnc_MarkDenpyouPrinted(2));
  EXPECT_EQ(HeadMark(2), 1);
  EXPECT_EQ(Entry(1, Mirror(1, 2)).EntryFlag[Typ_DHeadSearchEntry::PrintMark], 1);
  EXPECT_EQ(Entry(2, Mirror(2, 3)).EntryFlag[Typ_DHeadSearchEntry::PrintMark], 0);
  EXPECT_EQ(Entry(3, Mirror(3, 2)).EntryFlag[Typ_DHeadSearchEntry::PrintMark], 0);
  EXPECT_TRUE(Record4Free());

  EXPECT_FALSE(Fnc_MarkDenpyouPrinted(4));
  EXPECT_FALSE(Fnc_MarkDenpyouPrinted(0));
  fixture::OtherHandle other(dataslot::kKanri);
  // With the lock held elsewhere, slip 1 must be refused before its header is written.
  ASSERT_TRUE(other.Lock(KanriRecDenpyou));
  EXPECT_FALSE(Fnc_MarkDenpyouPrinted(1));
  EXPECT_EQ(HeadMark(1), 0);
}

}  // namespace
