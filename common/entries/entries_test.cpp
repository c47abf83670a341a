/*
 * Pins down the search entries byte by byte: keys, padding, copied names, marks and the parts that
 * must stay zero. Sample records are built in memory and passed straight to the builders, and the
 * expected keys are written out as literals. Two tests open a data folder instead, to check the
 * reading of the settings and of stored records through the right set of handles. The refusal of
 * damaged slip headers and the range of the billing-day counter are covered by tables of cases.
 */
#include "common/entries/entries.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "testing/datafolder/data_folder.hpp"

namespace {

// Gives every stored byte, padding included, so a comparison also catches NULs where spaces
// belong. Text() is used where only the readable value matters.
template <std::size_t N>
std::string Raw(const FixedText<N>& field) {
  return std::string(field.Bytes());
}

// Works in bytes and would also cut a longer text, so expected keys must fit the width.
std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// True for an empty range, so it says something only about fields that have bytes.
template <typename T>
bool AllZero(const T& bytes) {
  for (auto b : bytes) {
    if (b != 0) return false;
  }
  return true;
}

// The sample slip behind most slip tests. Its four dates all differ, so a key built from the wrong
// one shows up. The gap in the line references makes the expected line count 3 and would fail
// LinesHold, which is why the refusal test writes its own references.
Typ_DHead Slip() {
  Typ_DHead head = Fnc_GetBlankDHead();
  head.TokuiRecNo = 12;
  ReadsAsNumber("1234", head.JisyaDenpyouNo);
  head.JisyaDenpyouNoText.Set("1234");
  head.AiteDenpyouNo.Set("A-77");
  head.HacchuDate.Set("20240105");
  head.NouhinDate.Set("20240110");
  head.JitsuNouhinDate.Set("20240111");
  head.SeikyuDate.Set("20240131");
  head.SyaName.Set("丸山商事");
  head.TenName.Set("本店");
  head.MeisaiRecNo[0] = 7;
  head.MeisaiRecNo[1] = 8;
  head.MeisaiRecNo[4] = 9;
  head.MeisaiRecNo[12] = 99;  // beyond line 9: not a line
  head.DenpyouFlag[Typ_DHead::PrintMark] = 1;
  return head;
}

// Every case uses the same header and differs only in kind and rules, so a changed key can come
// only from those two. The copied fields must be the same in all eight cases.
TEST(SlipEntries, KeysOfTheFiveTablesByNumberingKindAndDateBasis) {
  struct Case {
    const char* what;
    int16_t kind;
    entries::SlipKeyRules rules;
    std::string key, part2, part3;
  };
  // Kinds 0 to 3 must leave the two extra key parts as ten spaces, not as the NULs of a blank
  // entry.
  const std::string blank10(10, ' ');
  const Case cases[] = {
      {"running number", 0, {0, 0}, "1234", blank10, blank10},
      {"partner number", 1, {0, 0}, "A-77", blank10, blank10},
      {"order date", 2, {0, 0}, "20240105", blank10, blank10},
      {"delivery date", 3, {0, 0}, "20240110", blank10, blank10},
      {"order date basis", 4, {0, 0}, "0000000012", "0020240131", "0020240105"},
      {"delivery date basis", 4, {0, 1}, "0000000012", "0020240131", "0020240110"},
      {"actual delivery basis", 4, {0, 2}, "0000000012", "0020240131", "0020240111"},
      {"unknown basis", 4, {0, 7}, "0000000012", "0020240131", "0020240105"},
  };
  const Typ_DHead head = Slip();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Typ_DHeadSearchEntry e = entries::SlipEntry(c.kind, head, 42, c.rules);
    // The width of 25 is part of the check: even the ten-digit customer key of kind 4 is followed
    // by 15 spaces.
    EXPECT_EQ(Raw(e.EntryKey), Padded(c.key, 25));
    EXPECT_EQ(Raw(e.EntryKeyPart2), c.part2);
    EXPECT_EQ(Raw(e.EntryKeyPart3), c.part3);
    EXPECT_EQ(e.RecNo, 42);
    EXPECT_EQ(e.JisyaDenpyouNo, head.JisyaDenpyouNo);
    EXPECT_EQ(Raw(e.SyaName), Raw(head.SyaName));
    EXPECT_EQ(Raw(e.TenName), Raw(head.TenName));
    EXPECT_EQ(Raw(e.AiteDenpyouNo), Raw(head.AiteDenpyouNo));
    EXPECT_EQ(e.HacchuDate.Text(), "20240105");
    EXPECT_EQ(e.NouhinDate.Text(), "20240110");
    EXPECT_EQ(e.JitsuNouhinDate.Text(), "20240111");
    EXPECT_EQ(e.DeleteMark, 0);
    EXPECT_EQ(e.EntryFlag[Typ_DHeadSearchEntry::PrintMark], 1);
    EXPECT_EQ(e.EntryFlag[Typ_DHeadSearchEntry::MeisaiCount], 3);
    EXPECT_TRUE(AllZero(e.EntryReserved.Bytes()));
    EXPECT_TRUE(AllZero(e.EntrySpare));
    // Skips the two flag bytes checked above, the printed mark and the line count, and requires
    // the other eight to stay zero.
    EXPECT_TRUE(AllZero(std::string_view(reinterpret_cast<const char*>(e.EntryFlag) + 2, 8)));
  }
  // The array form must match the single form in every byte, including bytes no field check above
  // looks at. Basis 1 is used so that the rules have to be passed on as well.
  const auto all = entries::SlipEntries(head, 42, {0, 1});
  for (int16_t kind = 0; kind < 5; ++kind) {
    const Typ_DHeadSearchEntry one = entries::SlipEntry(kind, head, 42, {0, 1});
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(&all[kind]), sizeof one),
              std::string_view(reinterpret_cast<const char*>(&one), sizeof one))
        << kind;
  }
}

// Covers the cases where the number and its text differ, and a header whose fields were never
// filled.
TEST(SlipEntries, OwnNumberTextUnderDatedKindsAndHeadersNeverWritten) {
  Typ_DHead head = Slip();
  head.JisyaDenpyouNoText.Set("09050012");  // a year ending in 09: the number has seven digits
  ReadsAsNumber("9050012", head.JisyaDenpyouNo);
  // Kind 1 takes the text with its leading zero; kind 0 formats the number, which has none.
  EXPECT_EQ(entries::SlipEntry(0, head, 1, {1, 0}).EntryKey.Text(), "09050012");
  EXPECT_EQ(entries::SlipEntry(0, head, 1, {0, 0}).EntryKey.Text(), "9050012");

  // A header no save wrote: every text NUL. Its keys are blanks (the own
  // number 0 under kind 0), its dates ten zeros, its copies spaces.
  const Typ_DHead never = Fnc_GetBlankDHead();
  const Typ_DHeadSearchEntry e0 = entries::SlipEntry(0, never, 5, {0, 0});
  EXPECT_EQ(Raw(e0.EntryKey), Padded("0", 25));
  EXPECT_EQ(Raw(e0.SyaName), std::string(20, ' '));
  // With numbering kind 2 the key comes from the unwritten text, so it is all spaces rather than
  // the "0" that the number gives.
  EXPECT_EQ(entries::SlipEntry(0, never, 5, {2, 0}).EntryKey.Bytes(), std::string(25, ' '));
  const Typ_DHeadSearchEntry e4 = entries::SlipEntry(4, never, 5, {0, 2});
  // Customer record number 0 is still formatted to ten digits, so this key part is zeros and not
  // spaces.
  EXPECT_EQ(Raw(e4.EntryKey), Padded("0000000000", 25));
  EXPECT_EQ(Raw(e4.EntryKeyPart2), "0000000000");
  EXPECT_EQ(Raw(e4.EntryKeyPart3), "0000000000");
  EXPECT_EQ(e4.EntryFlag[Typ_DHeadSearchEntry::MeisaiCount], 0);

  // The delete mark travels with the header.
  head.DeleteMark = 1;
  EXPECT_EQ(entries::SlipEntry(2, head, 1, {}).DeleteMark, 1);
  // No such table: the blank entry.
  const Typ_DHeadSearchEntry none = entries::SlipEntry(5, head, 1, {});
  // RecNo 1 was passed in, so an all-zero entry also shows that the record number is not filled in
  // for an unknown kind.
  EXPECT_TRUE(AllZero(std::string_view(reinterpret_cast<const char*>(&none), sizeof none)));
}

// The rebuild marks deleted a live header whose lines do not hold: one
// written in part (its line references blank) or damaged. Line records 1-10
// are stored.
TEST(SlipEntries, ALiveHeaderWithoutItsLinesIsRefused) {
  struct Case {
    const char* what;
    std::vector<int32_t> lines;
    uint8_t deleteMark;
    bool refused;
  };
  // Each refused live case breaks one rule of LinesHold: no line, a gap, a record above 10, a
  // record below 1. The last case has no lines either but passes, because a header already marked
  // deleted skips that rule.
  const Case cases[] = {
      {"lines 1 to 3", {4, 5, 6}, 0, false},
      {"nine lines", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, false},
      {"one line listed twice", {7, 7}, 0, false},
      {"no line", {}, 0, true},
      {"a gap before a line", {4, 0, 6}, 0, true},
      {"a line DMEISAI does not hold", {4, 11}, 0, true},
      {"a line record below 1", {-3}, 0, true},
      {"deleted, without lines", {}, 1, false},
  };
  for (const Case& c : cases) {
    Typ_DHead head = Slip();
    head.DeleteMark = c.deleteMark;
    for (int i = 0; i < 9; ++i) head.MeisaiRecNo[i] = 0;  // references past line 9 are no lines
    // Fills the references from the front, so no case may list more than nine. A case with fewer
    // leaves the zeros set just before.
    for (std::size_t i = 0; i < c.lines.size(); ++i) head.MeisaiRecNo[i] = c.lines[i];
    EXPECT_EQ(entries::SlipHeaderRefused(head, 10), c.refused) << c.what;
  }
  // The header checks come first: a header never written is refused with lines.
  Typ_DHead blank = Fnc_GetBlankDHead();
  // With this reference LinesHold would accept the header, so the refusal can only come from
  // HeaderFailsCheck.
  blank.MeisaiRecNo[0] = 1;
  EXPECT_TRUE(entries::SlipHeaderRefused(blank, 10));
}

// Each product text is different, so a key taken from the wrong field fails. The customer leaves
// one name unwritten, which tests the empty key at the same time.
TEST(LedgerEntries, CustomerAndProductKeysWithTheirNameCopies) {
  Typ_Tokui customer = Fnc_GetBlankTokui();
  customer.TokuisakiNo.Set("0012");
  customer.SyaName.Set("丸山商事");
  // TenName never written (NUL): an empty key, the copy padded with spaces.
  const std::string keys[] = {"0012", "丸山商事", ""};
  const auto all = entries::CustomerEntries(customer, 3);
  for (int16_t kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    const Typ_TokuiSearchEntry& e = all[kind];
    EXPECT_EQ(e.EntryKey.Text(), keys[kind]);
    // An unwritten source field consists of NULs; the key must hold spaces instead, or it would
    // differ from a key written as blank text.
    EXPECT_EQ(e.EntryKey.Bytes().find('\0'), std::string_view::npos);
    EXPECT_EQ(e.RecNo, 3);
    EXPECT_EQ(Raw(e.SyaName), Raw(customer.SyaName));
    EXPECT_EQ(Raw(e.TenName), std::string(20, ' '));
    EXPECT_TRUE(AllZero(e.EntryReserved.Bytes()));
    // The bytes outside the named fields must stay as the blank entry sets them.
    EXPECT_TRUE(AllZero(e.EntrySpare));
  }

  Typ_Goods product = Fnc_GetBlankGoods();
  product.SyouhinNo.Set("00001");
  product.SyouhinCode1.Set("4901234567890");
  product.SyouhinCode2.Set("X-2");
  product.Hinmei.Set("ボールペン黒");
  const std::string goodsKeys[] = {"00001", "4901234567890", "X-2", "ボールペン黒"};
  const auto goods = entries::ProductEntries(product, 8);
  for (int16_t kind = 0; kind < 4; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(goods[kind].EntryKey.Bytes().find('\0'), std::string_view::npos);
    EXPECT_EQ(goods[kind].EntryKey.Text(), goodsKeys[kind]);
    EXPECT_EQ(goods[kind].RecNo, 8);
    EXPECT_EQ(Raw(goods[kind].Hinmei), Raw(product.Hinmei));
    EXPECT_TRUE(AllZero(goods[kind].EntrySpare));
  }
  EXPECT_EQ(Raw(goods[0].EntryKey), Padded("00001", 25));
  // Product kinds end at 3, so 4 is the first kind that gives the blank entry.
  const Typ_GoodsSearchEntry none = entries::ProductEntry(4, product, 8);
  EXPECT_TRUE(AllZero(std::string_view(reinterpret_cast<const char*>(&none), sizeof none)));
}

// Fields are copied byte for byte: an NEC-selected IBM character (0xED40),
// which CP932 would re-encode as 0xFA5C, keeps its stored bytes.
TEST(LedgerEntries, StoredBytesAreCopiedWithoutReencoding) {
  Typ_Tokui customer = Fnc_GetBlankTokui();
  // SetBytes stores the bytes as given, whereas Set would pass the text through conversion.
  // Reading them back with Raw keeps conversion out of the check too.
  customer.SyaName.SetBytes("\xED\x40\x8A\x94");
  const Typ_TokuiSearchEntry e = entries::CustomerEntry(1, customer, 1);
  EXPECT_EQ(Raw(e.EntryKey).substr(0, 4), "\xED\x40\x8A\x94");
  EXPECT_EQ(Raw(e.SyaName).substr(0, 4), "\xED\x40\x8A\x94");
  Typ_DHead head = Slip();
  head.TenName.SetBytes("\xED\x40");
  EXPECT_EQ(Raw(entries::SlipEntry(0, head, 1, {}).TenName).substr(0, 2), "\xED\x40");
}

// Needs both sets of handles open: the records are written through the first and read by the
// sources through the second.
TEST(LedgerEntries, RulesAndStoredRecordsForTheRebuild) {
  fixture::DataFolder data;
  data.OpenAll();
  data.OpenAllSecond();
  Typ_Kanri seikyu;
  seikyu.KanriLong[kanri37::kInvoiceDateBasis] = 2;
  ASSERT_TRUE(Fnc_WriteKanri(KanriRecSeikyu, seikyu, false));
  // The numbering kind is a program variable and not part of the record just written, so the test
  // sets each separately and expects both in the rules.
  DenpyouNoKind = 3;
  const entries::SlipKeyRules rules = entries::CurrentSlipKeyRules();
  EXPECT_EQ(rules.numberingKind, 3);
  EXPECT_EQ(rules.dateBasis, 2);

  dataio::Retry retry;
  const Typ_DHead head = Slip();
  ASSERT_TRUE(dataio::WriteRecord(dataslot::kDHead, 1, head, retry));
  Typ_Tokui customer = Fnc_GetBlankTokui();
  customer.TenName.Set("駅前店");
  ASSERT_TRUE(dataio::WriteRecord(dataslot::kTokui, 1, customer, retry));
  Typ_Goods product = Fnc_GetBlankGoods();
  product.SyouhinCode2.Set("C-1");
  ASSERT_TRUE(dataio::WriteRecord(dataslot::kGoods, 1, product, retry));

  Typ_DHeadSearchEntry slip;
  // Kind 4 with basis 2 takes the third part from JitsuNouhinDate, 20240111, so this also shows
  // that the rules read above reach the builder.
  ASSERT_TRUE(entries::StoredSlipEntries(4, rules)(1, slip));
  EXPECT_EQ(slip.EntryKeyPart3.Text(), "0020240111");
  EXPECT_EQ(slip.RecNo, 1);
  Typ_TokuiSearchEntry tokui;
  ASSERT_TRUE(entries::StoredCustomerEntries(2)(1, tokui));
  EXPECT_EQ(tokui.EntryKey.Text(), "駅前店");
  Typ_GoodsSearchEntry goods;
  ASSERT_TRUE(entries::StoredProductEntries(2)(1, goods));
  EXPECT_EQ(goods.EntryKey.Text(), "C-1");

  // The sources read through the second handle set.
  Fnc_CloseDenpyouFiles2();
  // Only the second set of slip files was closed. The failure shows that the source does not fall
  // back to the first set, which is still open.
  EXPECT_FALSE(entries::StoredSlipEntries(0, rules)(1, slip));
}

TEST(LedgerEntries, BillingDayRecordsCoverTheDaysOfTheCounterFile) {
  // The pairs sit on both sides of each edge: the first day and the day before it, the last record
  // and the day after it, and the leap day with its successor. 2000 is a leap year, so its last
  // day is record 366. The remaining texts are no dates and must give 0.
  const std::pair<const char*, int32_t> days[] = {
      {"20000101", 1},     {"20001231", 366}, {"20240229", 8826}, {"20240301", 8827}, {"21010420", 37000},
      {"21010421", 0},     {"19991231", 0},   {"", 0},            {"2024022x", 0},    {"20240230", 0},
  };
  for (const auto& [text, record] : days) {
    FixedText<8> date;
    date.Set(text);
    EXPECT_EQ(entries::BillingDayRecord(date), record) << text;
  }
  // A date field that was never set must count nowhere, like the empty text.
  EXPECT_EQ(entries::BillingDayRecord(FixedText<8>{}), 0);
}

// The first read must succeed with basis 1, so that the later 0 can only come from the failed read
// and not from a value that was there all along.
TEST(LedgerEntries, RecordThirtySevenThatCannotBeReadIsReported) {
  fixture::DataFolder data;
  data.OpenAll();
  Typ_Kanri seikyu;
  seikyu.KanriLong[kanri37::kInvoiceDateBasis] = 1;
  ASSERT_TRUE(Fnc_WriteKanri(KanriRecSeikyu, seikyu, false));
  entries::SlipKeyRules rules;
  ASSERT_TRUE(entries::ReadSlipKeyRules(rules));
  EXPECT_EQ(rules.dateBasis, 1);
  fixture::OtherHandle other(dataslot::kKanri);
  // A lock held through another handle is what makes the read of this record fail; the file itself
  // stays open.
  ASSERT_TRUE(other.Lock(KanriRecSeikyu));
  EXPECT_FALSE(entries::ReadSlipKeyRules(rules));
  // The earlier 1 must not survive in `rules`, and CurrentSlipKeyRules must give the same basis
  // without reporting the failure.
  EXPECT_EQ(rules.dateBasis, 0);
  EXPECT_EQ(entries::CurrentSlipKeyRules().dateBasis, 0);
}

}  // namespace
