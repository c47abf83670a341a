/*
 * Runs the delete against ledger files built by the fixture, and checks both the records and the
 * messages. Each test loads a slip into the buffers, arranges an obstacle where it needs one,
 * names the message it expects, and calls Fnc_DenpyouDelete. The failure tests compare a snapshot
 * of the ledger folder taken just before the call with one taken after it, so a leftover mark in
 * some file shows up. The obstacles are locks held through a second handle, a mirror pointing to
 * the wrong entry, and a slip already deleted on disk.
 */
#include "apps/slipentry/slip/slip_delete.hpp"

#include <gtest/gtest.h>

#include "apps/slipentry/slip/slip_messages.hpp"
#include "testing/slipentry/slip_test_support.hpp"
#include "common/data/record_access.hpp"
#include "common/data/retry.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri_map.hpp"
#include "common/search/slip_search.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace tavrel {

namespace slipentry {
namespace {

using namespace slipentry::test;

// Each test starts with three slips in records 1 to 3, with own numbers 1234 to 1236. Slip i has i
// lines, so there are six line records in all.
class SlipDeleteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 1; i <= 3; ++i) {
      fixture::SlipFields fields;
      fields.ownNo = std::to_string(1233 + i);
      fields.aiteNo = "P" + std::to_string(i);
      fields.hacchuDate = "2024060" + std::to_string(i);
      fields.nouhinDate = "2024061" + std::to_string(i);
      // The three slips share one billing date, the day whose count the first test watches.
      fields.seikyuDate = "20240229";
      for (int l = 0; l < i; ++l) {
        Typ_DMeisai line = Fnc_GetBlankDMeisai();
        line.Suuryou = 10 * (l + 1);
        fields.lines.push_back(line);
      }
      // The tests use i as the record number, so the fixture stops here if the ledger numbers the
      // slips differently.
      ASSERT_EQ(ledgers.AddSlip(fields), i);
    }
  }
  // Loads slip `recNo` as the recall does.
  void Load(int32_t recNo) {
    slip.Fnc_ClearDenpyouBuff();
    slip.DHeadBuff[kStored] = Head(recNo);
    slip.DHeadBuff[kWorking] = slip.DHeadBuff[kStored];
    slip.LoadDHeadRecNo = recNo;
  }
  // Live slips found by own slip number.
  static int32_t FoundLive(const std::string& ownNo) {
    std::vector<std::string> keys, names, stores, aite, hacchu, nouhin, jitsu;
    std::vector<Currency> ownNos;
    std::vector<int32_t> recNos;
    int32_t count = 0, pos = 0;
    EXPECT_TRUE(Fnc_SearchDenpyou(0, 0, kMatchEqual, ownNo, keys, ownNos, names, stores, aite, hacchu, nouhin,
                                  jitsu, recNos, count, pos, 1));
    return count;
  }

  fixture::Ledgers ledgers;
  SlipSettings settings;
  SlipBuffers slip{settings};
  testui::ScriptedUi ui;
};

TEST_F(SlipDeleteTest, MarksTheHeaderItsLinesAndItsFiveEntriesAndCountsOneSlipLess) {
  const int32_t slips = Kanri4(kanri4::kDenpyouCount), heads = Kanri4(kanri4::kDHeadCount),
                lines = Kanri4(kanri4::kDMeisaiCount);
  // The number counts 2000-01-01 as day 1: 8766 days to the end of 2023, then 31 in January and 29
  // in February make 8826.
  const int32_t billingDay = 8826;  // 2024-02-29
  const int32_t dayCount = SCheck(billingDay);
  Load(3);
  std::string number;
  ASSERT_TRUE(Fnc_GetDenpyoNo(3, number));
  EXPECT_EQ(number, "1236");

  ui.ExpectMessage(msg::kDeleted, forms::MsgKind::Information);
  EXPECT_EQ(Fnc_DenpyouDelete(slip, ui), DeleteOutcome::Deleted);
  EXPECT_EQ(slip.LoadDHeadRecNo, 0);
  EXPECT_EQ(slip.DHeadBuff[kWorking].JisyaDenpyouNo, Currency{});

  const Typ_DHead head = Head(3);
  EXPECT_EQ(head.DeleteMark, 1);
  int marked = 0;
  for (int32_t r = 1; r <= lines; ++r) marked += Line(r).DeleteMark;
  // The sum runs over the line records of all three slips. Together with the next check it shows
  // that the three marked lines are slip 3's own and that no other slip lost one.
  EXPECT_EQ(marked, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Line(head.MeisaiRecNo[i]).DeleteMark, 1);
  for (int16_t k = 0; k < 5; ++k) {
    EXPECT_EQ(Entry(k, MirrorSlot(k, 3)).DeleteMark, 1) << k;
    // The neighbouring slip's entry shows that the mark went to one entry and not to a whole
    // table.
    EXPECT_EQ(Entry(k, MirrorSlot(k, 2)).DeleteMark, 0) << k;
  }
  EXPECT_EQ(Kanri4(kanri4::kDenpyouCount), slips - 1);
  // Header and line counts cover deleted records too, so only the count of live slips falls.
  EXPECT_EQ(Kanri4(kanri4::kDHeadCount), heads);
  EXPECT_EQ(Kanri4(kanri4::kDMeisaiCount), lines);
  EXPECT_EQ(SCheck(billingDay), dayCount);
  EXPECT_EQ(FoundLive("1236"), 0);
  EXPECT_EQ(FoundLive("1235"), 1);
  ExpectSlipIndexesSound();

  // Nothing loaded: nothing happens.
  EXPECT_EQ(Fnc_DenpyouDelete(slip, ui), DeleteOutcome::NothingLoaded);
}

TEST_F(SlipDeleteTest, RecordFourHeldElsewhereChangesNothing) {
  Load(2);
  const Snapshot before = TakeSnapshot(ledgers.Folder());
  fixture::OtherHandle other(dataslot::kKanri);
  // Record 4 is the record the delete locks first, so the bounded wait runs out before anything is
  // read.
  ASSERT_TRUE(other.Lock(KanriRecDenpyou));
  ui.ExpectMessage(msg::kDeleteFailed, forms::MsgKind::Critical);
  EXPECT_EQ(Fnc_DenpyouDelete(slip, ui), DeleteOutcome::Failed);
  EXPECT_TRUE(ChangedFiles(before, TakeSnapshot(ledgers.Folder())).empty());
  EXPECT_EQ(slip.LoadDHeadRecNo, 2);
  EXPECT_EQ(slip.DHeadBuff[kWorking].JisyaDenpyouNoText.Text(), "1235");
}

TEST_F(SlipDeleteTest, AMirrorThatMissesTheSlipsEntryInAnyTableMarksNothing) {
  for (int16_t k = 0; k < 5; ++k) {
    Load(2);
    dataio::Retry retry;
    const int32_t own = MirrorSlot(k, 2);
    // Slip 2's mirror now points to slip 1's entry: a slot that exists but belongs to another
    // slip. This must be reported as a mismatch, not marked.
    ASSERT_TRUE(dataio::WriteRecord(dataslot::kDHeadS1M + k, 2, Typ_SearchMirror{MirrorSlot(k, 1)}, retry));
    // Taken after the mirror was altered, so the planted change itself does not count as a
    // difference.
    const Snapshot before = TakeSnapshot(ledgers.Folder());
    ui.ExpectMessage(msg::kRebuildKeys, forms::MsgKind::Critical);
    EXPECT_EQ(Fnc_DenpyouDelete(slip, ui), DeleteOutcome::Failed) << k;
    EXPECT_TRUE(ChangedFiles(before, TakeSnapshot(ledgers.Folder())).empty()) << k;
    EXPECT_EQ(slip.LoadDHeadRecNo, 2);
    // Puts the right slot back so that in the next round only table k + 1 is wrong. From the
    // second round on, marks for the earlier tables are already queued when the check fails, and
    // still none may reach a file.
    ASSERT_TRUE(dataio::WriteRecord(dataslot::kDHeadS1M + k, 2, Typ_SearchMirror{own}, retry));
  }
}

TEST_F(SlipDeleteTest, AWriteThatFailsPutsBackWhatWasMarked) {
  Load(3);
  const Typ_DHead head = Head(3);
  const Snapshot before = TakeSnapshot(ledgers.Folder());
  // The last entry read is held for a moment; when the delete waits for it,
  // another workstation takes its second line instead, already read and
  // written after the header.
  fixture::OtherHandle entries(dataslot::kDHeadS1 + 4);
  fixture::OtherHandle lines(dataslot::kDMeisai);
  ASSERT_TRUE(entries.Lock(MirrorSlot(4, 3)));
  int waits = 0;
  // The first wait comes from reading the entry. Freeing it lets the reading finish, and the lock
  // on the second line then stops the third write, after the header and the first line. Those two
  // have to be put back.
  dataio::SetWaitFunction([&](int32_t) {
    if (++waits == 1) {
      entries.Unlock(MirrorSlot(4, 3));
      lines.Lock(head.MeisaiRecNo[1]);
    }
  });
  ui.ExpectMessage(msg::kDeleteFailed, forms::MsgKind::Critical);
  EXPECT_EQ(Fnc_DenpyouDelete(slip, ui), DeleteOutcome::Failed);
  // One wait went to the read, and the write of the second line used up the rest. Restoring meets
  // no lock and adds none.
  EXPECT_EQ(waits, dataio::kMaxRetries);  // one budget for the whole delete
  EXPECT_EQ(ChangedFiles(before, TakeSnapshot(ledgers.Folder())), std::vector<std::string>{});
  EXPECT_EQ(slip.LoadDHeadRecNo, 3);
}

TEST_F(SlipDeleteTest, ASlipDeletedElsewhereIsNotCountedTwice) {
  Load(1);
  // Done after Load, so the buffers still show a live slip while the file already has the mark.
  ASSERT_TRUE(ledgers.DeleteSlip(1));
  // Includes the first delete's lower count, so counting the slip a second time would show as a
  // changed file.
  const Snapshot before = TakeSnapshot(ledgers.Folder());
  ui.ExpectMessage(msg::kDeleted, forms::MsgKind::Information);
  EXPECT_EQ(Fnc_DenpyouDelete(slip, ui), DeleteOutcome::Deleted);
  EXPECT_TRUE(ChangedFiles(before, TakeSnapshot(ledgers.Folder())).empty());
  EXPECT_EQ(slip.LoadDHeadRecNo, 0);
}

TEST_F(SlipDeleteTest, OwnNumberOfTheQuestionFollowsTheNumberingKind) {
  // A leftover text shows that record number 0 empties the result instead of leaving it alone.
  std::string number = "keep";
  ASSERT_TRUE(Fnc_GetDenpyoNo(0, number));
  EXPECT_EQ(number, "");
  // Set before the slip is added, so its number is stored under kind 1. The new slip takes record
  // 4, after the fixture's three.
  ledgers.SetDenpyouNoKind(1);
  fixture::SlipFields fields;
  fields.ownNo = "23110008";
  ASSERT_EQ(ledgers.AddSlip(fields), 4);
  ASSERT_TRUE(Fnc_GetDenpyoNo(4, number));
  EXPECT_EQ(number, "23110008");
  // Changes only the kind in memory; the next lookup therefore reads the numeric field, here of
  // slip 1.
  DenpyouNoKind = 0;
  ASSERT_TRUE(Fnc_GetDenpyoNo(1, number));
  EXPECT_EQ(number, "1234");
}

}  // namespace
}  // namespace slipentry

}  // namespace tavrel
