/*
 * Two tests drive the fixture and then read the result back through the ledger readers, searches
 * and index checks, not just through the returned record numbers. The first fills one data folder
 * with two customers, a product and a two-line slip, then compares counters, records and search
 * indexes. The second deletes a stored slip and looks for the mark in the header, the line and the
 * slip search. Each test builds its own Ledgers, so numbering starts afresh.
 */
#include "testing/ledgers/ledgers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/search/billing_select.hpp"
#include "common/search/slip_search.hpp"
#include "keyindex/keyindex.hpp"
#include "common/search/slip_stored.hpp"

namespace {

// KanriLong(index) of one management-ledger record. EXPECT and not ASSERT, because a fatal gtest
// assertion returns without a value and so needs a void function.
int32_t Counter(int32_t record, int index = 0) {
  Typ_Kanri rec;
  EXPECT_TRUE(Fnc_ReadKanri(record, rec, false));
  return rec.KanriLong[index];
}

TEST(Ledgers, RecordsCountersAndIndexesAreThoseOfTheWriters) {
  fixture::Ledgers ledgers;
  const int32_t a = ledgers.AddCustomer("0012", "丸山商事", "本店");
  const int32_t b = ledgers.AddCustomer("0003", "青葉物産", "");
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  // Still 1 after two customers: each ledger counts its own records.
  EXPECT_EQ(ledgers.AddProduct("00001", "ボールペン黒", "4901234567890"), 1);

  fixture::SlipFields slip;
  slip.ownNo = "123";
  slip.nouhinDate = "20210503";
  slip.seikyuDate = "20210531";
  slip.customer = a;
  slip.lines.resize(2);
  const int32_t s = ledgers.AddSlip(slip);
  EXPECT_EQ(s, 1);

  EXPECT_EQ(Counter(KanriRecTokui), 2);
  EXPECT_EQ(Counter(KanriRecGoods), 1);
  EXPECT_EQ(Counter(KanriRecDenpyou), 1);
  // One slip with two lines moves index 0 of the record to 1 and index 5 to 2.
  EXPECT_EQ(Counter(KanriRecDenpyou, 5), 2);  // line records

  Typ_Tokui customer;
  Typ_Tokui2 customer2;
  ASSERT_TRUE(Fnc_ReadCustomer(b, customer, customer2));
  EXPECT_EQ(customer.TokuisakiNo.Text(1), "0003");
  EXPECT_EQ(customer.SyaName.Text(1), "青葉物産");

  Typ_DHead head;
  std::vector<Typ_DMeisai> lines;
  int16_t lineCount = 0;
  ASSERT_TRUE(Fnc_ReadDenpyou(s, head, lines, lineCount));
  EXPECT_EQ(lineCount, 2);
  EXPECT_EQ(head.SyaName.Text(1), "丸山商事");  // copied from the customer
  EXPECT_EQ(head.JisyaDenpyouNoText.Text(1), "123");

  for (int16_t kind = 0; kind < 3; ++kind) {
    keyindex::IndexReport report;
    ASSERT_TRUE(Fnc_CheckSearchIndexTokuisaki(kind, report, 0));
    EXPECT_TRUE(report.Ok()) << "customer index " << kind;
    // Customer b counts in each index although its store name is empty.
    EXPECT_EQ(report.entries, 2);
  }
  for (int16_t kind = 0; kind < 4; ++kind) {
    keyindex::IndexReport report;
    ASSERT_TRUE(Fnc_CheckSearchIndexSyouhin(kind, report, 0));
    EXPECT_TRUE(report.Ok()) << "product index " << kind;
  }
  for (int16_t kind = 0; kind < 5; ++kind) {
    keyindex::IndexReport report;
    ASSERT_TRUE(Fnc_CheckSearchIndexDenpyou(kind, report, 0));
    EXPECT_TRUE(report.Ok()) << "slip index " << kind;
    EXPECT_EQ(report.entries, 1);
  }

  // The composite index and the billing-day counter find the slip by its
  // customer and billing date.
  std::vector<int32_t> recNos;
  int32_t count = 0;
  Currency lineTotal;
  // The billing date is passed with slashes although the slip was stored with "20210531".
  ASSERT_TRUE(Fnc_SelectCustomerDenpyou(a, "2021/05/31", recNos, count, lineTotal, ""));
  EXPECT_EQ(recNos, std::vector<int32_t>{s});
}

TEST(Ledgers, DeletedSlipKeepsItsRecordsWithTheMarkSet) {
  fixture::Ledgers ledgers;
  fixture::SlipFields slip;
  slip.ownNo = "7";
  slip.company = "丸山商事";
  slip.lines.resize(1);
  const int32_t s = ledgers.AddSlip(slip);
  ASSERT_TRUE(ledgers.DeleteSlip(s));

  Typ_DHead head;
  ASSERT_TRUE(Fnc_ReadDHead(s, head));
  EXPECT_EQ(head.DeleteMark, 1);
  Typ_DMeisai line;
  dataio::Retry retry;
  // The header keeps its line-record numbers after the delete, so the marked line is still reached
  // through the first of them.
  ASSERT_TRUE(dataio::ReadRecord(dataslot::kDMeisai, head.MeisaiRecNo[0], line, retry));
  EXPECT_EQ(line.DeleteMark, 1);

  // Still in the table, marked: found with deleted slips, not without.
  std::vector<std::string> keys, names, tens, aites, hacchu, nouhin, jitsu;
  std::vector<Currency> numbers;
  std::vector<int32_t> recNos;
  int32_t count = 0, pos = 0;
  // The calls differ only in the last argument: 0 includes marked slips and counts 1, 1 leaves
  // them out and counts 0.
  ASSERT_TRUE(Fnc_SearchDenpyou(0, 1, kMatchEqual, "7", keys, numbers, names, tens, aites, hacchu, nouhin, jitsu,
                                recNos, count, pos, 0));
  EXPECT_EQ(count, 1);
  ASSERT_TRUE(Fnc_SearchDenpyou(0, 1, kMatchEqual, "7", keys, numbers, names, tens, aites, hacchu, nouhin, jitsu,
                                recNos, count, pos, 1));
  EXPECT_EQ(count, 0);
  keyindex::IndexReport report;
  // Marking must leave the index consistent.
  ASSERT_TRUE(Fnc_CheckSearchIndexDenpyou(0, report, 0));
  EXPECT_TRUE(report.Ok());
}

}  // namespace
