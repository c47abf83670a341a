/*
 * Saves customers, products and slips through their transactions and reads the result back from
 * the stored files: counters, main records, index entries and billing day counts. A transaction
 * takes the lock on its ledger's counter record when it is constructed and gives it up at Unlock()
 * or at the end of its scope, so most saves sit in a block of their own. A record number of 0 asks
 * Write for a new record and receives its number; a stored number asks for a rewrite. Index
 * entries are looked up through the mirror tables, and the index checker then confirms the order
 * and the entry count.
 */
#include "keyindex/transaction.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "keyindex/keyindex.hpp"
#include "testing/datafolder/data_folder.hpp"
#include "common/search/slip_stored.hpp"

namespace {

using fixture::OtherHandle;
using keyindex::TxFailure;

// Each test starts with the first handles open and the second ones closed, so FileOpen on a second
// handle shows what a transaction opened or closed.
class TransactionTest : public ::testing::Test {
 protected:
  TransactionTest() { data.OpenAll(); }

  static int32_t Counter(int32_t record, int field = 0) {
    Typ_Kanri rec;
    // ASSERT_TRUE needs a void function, so a failed read is reported here and the test goes on
    // with the value in rec.
    EXPECT_TRUE(Fnc_ReadKanri(record, rec, false));
    return rec.KanriLong[field];
  }
  // The entry of main record `recNo` in a table, found through its mirror.
  template <typename Entry>
  static Entry EntryOf(int tableSlot, int mirrorSlot, int32_t recNo) {
    // The mirror is read by main record number and gives the slot of that record's entry. The
    // RecNo check then closes the circle: if an entry moved and its mirror did not follow, the
    // slot would hold another record's entry or none.
    dataio::Retry retry;
    Typ_SearchMirror mirror;
    EXPECT_TRUE(dataio::ReadRecord(mirrorSlot, recNo, mirror, retry));
    Entry e;
    EXPECT_TRUE(dataio::ReadRecord(tableSlot, mirror.EntrySlot, e, retry));
    EXPECT_EQ(e.RecNo, recNo);
    return e;
  }
  static Typ_TokuiSearchEntry CustomerEntry(int16_t kind, int32_t recNo) {
    // The tables of a ledger's key kinds have consecutive slots, and so do their mirrors, so one
    // kind offsets both.
    return EntryOf<Typ_TokuiSearchEntry>(dataslot::kTokuiS1 + kind, dataslot::kTokuiS1M + kind, recNo);
  }
  static Typ_DHeadSearchEntry SlipEntry(int16_t kind, int32_t recNo) {
    return EntryOf<Typ_DHeadSearchEntry>(dataslot::kDHeadS1 + kind, dataslot::kDHeadS1M + kind, recNo);
  }
  // Record 1 stands for 2000-01-01, and each later day has the next record.
  static int32_t DayCount(int32_t record) {
    Typ_SCheck day;
    dataio::Retry retry;
    EXPECT_TRUE(dataio::ReadRecord(dataslot::kSCheck, record, day, retry));
    return day.SeikyuDayCount;
  }
  // Every index of a ledger sound and holding `records` entries.
  template <typename Check>
  static void ExpectIndexes(int16_t kinds, int32_t records, Check check) {
    for (int16_t kind = 0; kind < kinds; ++kind) {
      keyindex::IndexReport report;
      // A failed ASSERT leaves this helper but not the calling test, whose later checks still run.
      ASSERT_TRUE(check(kind, report, 0));
      EXPECT_TRUE(report.Ok()) << "kind " << kind;
      EXPECT_EQ(report.entries, records) << "kind " << kind;
    }
  }
  static bool FileOpen(int slot) { return FileNoTable[static_cast<std::size_t>(slot)] != 0; }

  static Typ_Tokui Customer(const std::string& number, const std::string& company, const std::string& store) {
    Typ_Tokui c = Fnc_GetBlankTokui();
    c.TokuisakiNo.Set(number);
    c.SyaName.Set(company);
    c.TenName.Set(store);
    return c;
  }

  fixture::DataFolder data;
};

TEST_F(TransactionTest, CustomerWriteCountsWritesAndIndexesThenRewritesInPlaceOrMoves) {
  int32_t first = 0, second = 0;
  {
    keyindex::CustomerTransaction tx;
    ASSERT_TRUE(tx.Locked());
    EXPECT_TRUE(FileOpen(dataslot::Second(dataslot::kTokuiS1S + 2)));
    ASSERT_TRUE(tx.Write(first, Customer("0012", "丸山商事", "本店"), Fnc_GetBlankTokui2()));
  }
  {
    keyindex::CustomerTransaction tx;
    Typ_Tokui2 customer2 = Fnc_GetBlankTokui2();
    customer2.Fax.Set("03-1234-5678");
    ASSERT_TRUE(tx.Write(second, Customer("0003", "青葉物産", "駅前店"), customer2));
    EXPECT_TRUE(tx.Ok());
  }
  // Numbers follow the order of saving, not the keys: 0012 was saved before 0003 and is record 1.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(Counter(KanriRecTokui), 2);
  // The transaction closed the second handles it opened.
  EXPECT_FALSE(FileOpen(dataslot::Second(dataslot::kKanri)));
  EXPECT_FALSE(FileOpen(dataslot::Second(dataslot::kTokui)));
  Typ_Tokui back;
  Typ_Tokui2 back2;
  ASSERT_TRUE(Fnc_ReadCustomer(2, back, back2));
  EXPECT_EQ(back.SyaName.Text(), "青葉物産");
  EXPECT_EQ(back2.Fax.Text(), "03-1234-5678");
  EXPECT_EQ(CustomerEntry(2, 2).EntryKey.Text(), "駅前店");
  ExpectIndexes(3, 2, Fnc_CheckSearchIndexTokuisaki);

  // Stored customer 1 under a new company name: the counter stays, the
  // TOKUIS2 entry moves behind 青葉物産, the others carry the new name copy.
  int32_t recNo = 1;
  {
    keyindex::CustomerTransaction tx;
    ASSERT_TRUE(tx.Write(recNo, Customer("0012", "龍田商事", "本店"), Fnc_GetBlankTokui2()));
  }
  EXPECT_EQ(recNo, 1);
  EXPECT_EQ(Counter(KanriRecTokui), 2);
  EXPECT_EQ(CustomerEntry(1, 1).EntryKey.Text(), "龍田商事");
  EXPECT_EQ(CustomerEntry(0, 1).SyaName.Text(), "龍田商事");
  EXPECT_EQ(CustomerEntry(2, 1).SyaName.Text(), "龍田商事");
  dataio::Retry retry;
  Typ_SearchMirror mirror;
  ASSERT_TRUE(dataio::ReadRecord(dataslot::kTokuiS1M + 1, 1, mirror, retry));
  // Two entries are in the table, and the renamed one is now the second, so its mirror must name
  // the later slot.
  EXPECT_EQ(mirror.EntrySlot, 102);  // 青葉物産 sorts first
  ExpectIndexes(3, 2, Fnc_CheckSearchIndexTokuisaki);

  // A record the counter does not cover is refused before anything is written.
  recNo = 3;
  keyindex::CustomerTransaction tx;
  EXPECT_FALSE(tx.Write(recNo, Customer("9", "x", "y"), Fnc_GetBlankTokui2()));
  EXPECT_EQ(tx.Failure(), TxFailure::Read);
  // This transaction lives until the end of the test, so its lock is given up by hand before the
  // counter is read.
  tx.Unlock();
  EXPECT_EQ(Counter(KanriRecTokui), 2);
}

TEST_F(TransactionTest, LockHeldElsewhereWritesNothingAndTheLockIsFreeAfterwards) {
  OtherHandle other(dataslot::kKanri);
  ASSERT_TRUE(other.Lock(KanriRecGoods));
  {
    keyindex::ProductTransaction tx;
    EXPECT_FALSE(tx.Locked());
    EXPECT_EQ(tx.Failure(), TxFailure::Lock);
    int32_t recNo = 0;
    Typ_Goods product = Fnc_GetBlankGoods();
    product.SyouhinNo.Set("00001");
    EXPECT_FALSE(tx.Write(recNo, product));
    // The caller's number stays 0, so a refused save cannot be mistaken for a stored record.
    EXPECT_EQ(recNo, 0);
  }
  // The second handles are closed again even when the lock was not obtained.
  EXPECT_FALSE(FileOpen(dataslot::Second(dataslot::kGoods)));
  ASSERT_TRUE(other.Unlock(KanriRecGoods));
  EXPECT_EQ(Counter(KanriRecGoods), 0);

  // Unlock() frees the record at once; later steps are refused.
  keyindex::ProductTransaction tx;
  ASSERT_TRUE(tx.Locked());
  // The lock holds against another handle on the same file, which is how a second writer would
  // meet it.
  EXPECT_FALSE(other.Lock(KanriRecGoods));
  tx.Unlock();
  EXPECT_TRUE(other.Lock(KanriRecGoods));
  int32_t recNo = 0;
  EXPECT_FALSE(tx.NewRecord(recNo));
  // Without this unlock the next transaction could not lock the record.
  ASSERT_TRUE(other.Unlock(KanriRecGoods));

  // Handles that were open before stay open after the transaction.
  data.OpenAllSecond();
  { keyindex::ProductTransaction again; ASSERT_TRUE(again.Locked()); }
  // A transaction closes the handles it opened itself; those opened by the caller stay with the
  // caller.
  EXPECT_TRUE(FileOpen(dataslot::Second(dataslot::kGoodsS1)));
  EXPECT_TRUE(FileOpen(dataslot::Second(dataslot::kKanri)));
}

TEST_F(TransactionTest, ProductRenameMovesOnlyTheNameEntry) {
  Typ_Goods product = Fnc_GetBlankGoods();
  product.SyouhinNo.Set("00001");
  product.SyouhinCode1.Set("4901234567890");
  product.Hinmei.Set("ボールペン黒");
  int32_t recNo = 0;
  { keyindex::ProductTransaction tx; ASSERT_TRUE(tx.Write(recNo, product)); }
  // The copy keeps SyouhinCode1, so both products share that key and the final check covers an
  // index with equal keys.
  Typ_Goods other = product;
  other.SyouhinNo.Set("00002");
  other.Hinmei.Set("ノート");
  int32_t otherNo = 0;
  { keyindex::ProductTransaction tx; ASSERT_TRUE(tx.Write(otherNo, other)); }

  product.Hinmei.Set("万年筆");
  { keyindex::ProductTransaction tx; ASSERT_TRUE(tx.Write(recNo, product)); }
  Typ_Goods back;
  ASSERT_TRUE(Fnc_ReadGoods(recNo, back));
  EXPECT_EQ(back.Hinmei.Text(), "万年筆");
  // All four entries carry a copy of the name, so a rename must rewrite each of them, although the
  // name is the key of kind 3 alone.
  for (int16_t kind = 0; kind < 4; ++kind) {
    const auto e = EntryOf<Typ_GoodsSearchEntry>(dataslot::kGoodsS1 + kind, dataslot::kGoodsS1M + kind, recNo);
    EXPECT_EQ(e.Hinmei.Text(), "万年筆") << kind;
  }
  EXPECT_EQ(EntryOf<Typ_GoodsSearchEntry>(dataslot::kGoodsS1 + 3, dataslot::kGoodsS1M + 3, recNo).EntryKey.Text(),
            "万年筆");
  ExpectIndexes(4, 2, Fnc_CheckSearchIndexSyouhin);
}

TEST_F(TransactionTest, SlipSaveCountsLinesAndBillingDaysAndAChangedSlipReusesItsLines) {
  Typ_Kanri counter;
  // The record is read first so that setting the numbering kind keeps its counters.
  ASSERT_TRUE(Fnc_ReadKanri(KanriRecDenpyou, counter, false));
  counter.KanriLong[kanri4::kDenpyouNoKind] = 1;
  ASSERT_TRUE(Fnc_WriteKanri(KanriRecDenpyou, counter, false));
  Typ_Kanri seikyu;
  seikyu.KanriLong[kanri37::kInvoiceDateBasis] = 1;
  ASSERT_TRUE(Fnc_WriteKanri(KanriRecSeikyu, seikyu, false));

  Typ_DHead head = Fnc_GetBlankDHead();
  head.JisyaDenpyouNoText.Set("24050001");
  ReadsAsNumber("24050001", head.JisyaDenpyouNo);
  head.TokuiRecNo = 12;
  head.NouhinDate.Set("20240510");
  head.SeikyuDate.Set("20240531");
  // The save does not keep this 5: the stored slip reads back 0 below.
  head.DenpyouFlag[Typ_DHead::DenpyouKind] = 5;
  std::vector<Typ_DMeisai> lines(3);
  for (std::size_t i = 0; i < lines.size(); ++i) lines[i].Hinmei.Set("品" + std::to_string(i));
  int32_t recNo = 0;
  {
    keyindex::SlipTransaction tx;
    EXPECT_EQ(tx.Rules().numberingKind, 1);
    EXPECT_EQ(tx.Rules().dateBasis, 1);
    ASSERT_TRUE(tx.Write(recNo, head, lines));
  }
  EXPECT_EQ(DenpyouNoKind, 1);  // taken from record 4 under the lock
  EXPECT_EQ(recNo, 1);
  EXPECT_EQ(Counter(KanriRecDenpyou, kanri4::kDHeadCount), 1);
  EXPECT_EQ(Counter(KanriRecDenpyou, kanri4::kDenpyouCount), 1);
  EXPECT_EQ(Counter(KanriRecDenpyou, kanri4::kDMeisaiCount), 3);
  // 24 years with 6 leap days make 8766 days up to 2024-01-01, and 151 more reach May 31: 8917
  // days after record 1, so record 8918.
  const int32_t may31 = 8918;  // 2000-01-01 + 8917 days
  EXPECT_EQ(DayCount(may31), 1);
  Typ_DHead stored;
  std::vector<Typ_DMeisai> storedLines;
  int16_t count = 0;
  ASSERT_TRUE(Fnc_ReadDenpyou(1, stored, storedLines, count));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(stored.DenpyouFlag[Typ_DHead::DenpyouKind], 0);
  // The lines were passed without numbers; the save numbers them from 1.
  EXPECT_EQ(storedLines[2].GyouNo, 3);
  EXPECT_EQ(SlipEntry(0, 1).EntryKey.Text(), "24050001");
  // Dates in this key are padded to ten digits with leading zeros. Part 3 holds the delivery date,
  // part 2 the billing date.
  EXPECT_EQ(SlipEntry(4, 1).EntryKeyPart3.Text(), "0020240510");
  EXPECT_EQ(SlipEntry(4, 1).EntryFlag[Typ_DHeadSearchEntry::MeisaiCount], 3);

  // The slip changed: two lines, billed in June. Lines 1-2 keep their
  // records, the third stays marked deleted; the counts move to June.
  head = stored;
  head.SeikyuDate.Set("20240630");
  lines.resize(2);
  {
    keyindex::SlipTransaction tx;
    ASSERT_TRUE(tx.Write(recNo, head, lines));
  }
  EXPECT_EQ(recNo, 1);
  EXPECT_EQ(Counter(KanriRecDenpyou, kanri4::kDHeadCount), 1);
  // The two remaining lines went into records 1 and 2, so no line record was added.
  EXPECT_EQ(Counter(KanriRecDenpyou, kanri4::kDMeisaiCount), 3);
  EXPECT_EQ(DayCount(may31), 0);
  // June 30 is 30 days later, record 8948. The old day was counted down and the new one up, so the
  // slip counts once.
  EXPECT_EQ(DayCount(may31 + 30), 1);
  ASSERT_TRUE(Fnc_ReadDenpyou(1, stored, storedLines, count));
  EXPECT_EQ(stored.DeleteMark, 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(stored.MeisaiRecNo[0], 1);
  EXPECT_EQ(stored.MeisaiRecNo[1], 2);
  EXPECT_EQ(stored.MeisaiRecNo[2], 0);
  EXPECT_EQ(storedLines[0].DeleteMark, 0);
  Typ_DMeisai dropped;
  dataio::Retry retry;
  // The slip no longer links to record 3, so it is read directly from the line file.
  ASSERT_TRUE(dataio::ReadRecord(dataslot::kDMeisai, 3, dropped, retry));
  EXPECT_EQ(dropped.DeleteMark, 1);
  EXPECT_EQ(SlipEntry(4, 1).EntryKeyPart2.Text(), "0020240630");
  EXPECT_EQ(SlipEntry(3, 1).EntryFlag[Typ_DHeadSearchEntry::MeisaiCount], 2);
  ExpectIndexes(5, 1, Fnc_CheckSearchIndexDenpyou);

  // A billing date that is no date, or before 2000, counts nowhere; a count
  // never goes below 0.
  keyindex::SlipTransaction tx;
  FixedText<8> date;
  date.Set("19991231");
  EXPECT_TRUE(tx.CountBillingDay(date, 1));
  date.Set("2024x");
  EXPECT_TRUE(tx.CountBillingDay(date, 1));
  date.Set("20240531");
  // The count for May 31 is already 0 after the move to June, so this step would take it to -1 if
  // it were not held at 0.
  EXPECT_TRUE(tx.CountBillingDay(date, -1));
  EXPECT_EQ(DayCount(may31), 0);
}

}  // namespace
