/*
 * Fixture code that fills a newly created ledger with slips, customers and products and looks into
 * the resulting search tables. The Add methods and ChangeSlip turn a plain test record into a
 * search entry with EntryOf and hand it to the index update inside Store, which holds the matching
 * counter record locked. The reading helpers fetch headers, blocks and entries back, so a test can
 * check the layout of the tables as well as the results of a search.
 */
#include "common/search/search_test_support.hpp"

#include <chrono>
#include <cstdio>

#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/fileio/file_numbers.hpp"
#include "common/records/currency.hpp"
#include "common/records/slip.hpp"
#include "common/text/key_compare.hpp"
#include "keyindex/keyindex.hpp"

namespace search_test {
namespace {

// Zero filling makes text order agree with number order from 0 up: 42 becomes 0000000042 and sorts
// before 0000000100.
std::string TenDigits(int32_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "%010d", n);
  return text;
}

// The part of a date in the composite key: the date padded to ten
// characters with leading zeros; ten zeros for no date.
std::string DatePart(const std::string& date) {
  // The ten zeros in front ensure there are ten characters to cut: an eight-character date makes
  // 18, of which the last ten are two zeros and the date.
  const std::string padded = "0000000000" + date;
  return padded.substr(padded.size() - 10);
}

// One writer's update: the counter record raised to cover the record and
// held locked through the second management-ledger handle meanwhile, the
// main file (`mainSlot`) holding the record (blank here).
template <typename Update>
void Store(int32_t counterRecord, int mainSlot, int32_t recNo, Update update) {
  const int16_t kanriNo = FileNoTable[dataslot::kSecond + dataslot::kKanri];
  int16_t err = 0;
  ASSERT_TRUE(Fnc_LockRecord(kanriNo, counterRecord, err));
  dataio::Retry retry;
  Typ_Kanri counter;
  bool ok = dataio::ReadRecord(dataslot::kSecond + dataslot::kKanri, counterRecord, counter, retry);
  // The counter is only raised. Counter 2 and record 3 give counter 3 and a padding call with 4;
  // record 2 afterwards changes neither. Searches pass over records past the counter, so an entry
  // stored without this step would not be found.
  if (ok && counter.KanriLong[0] < recNo) {
    counter.KanriLong[0] = recNo;
    ok = dataio::WriteRecord(dataslot::kSecond + dataslot::kKanri, counterRecord, counter, retry) &&
         Fnc_PadRandomFile(static_cast<int16_t>(dataslot::Second(mainSlot)), recNo + 1);
  }
  ok = ok && update();
  // Unlocking before the assertion keeps a failed update from leaving the counter locked. The
  // assertion returns from Store alone, so the loops of the callers go on with their next kind.
  Fnc_UnlockRecord(kanriNo, counterRecord, err);
  ASSERT_TRUE(ok) << "index update of record " << recNo;
}

}  // namespace

// Kinds 0 to 3 use one text field as the key and empty the other two parts. Any other kind builds
// the composite key: the customer in ten digits, then seikyuDate and hacchuDate in ten characters
// each.
Typ_DHeadSearchEntry EntryOf(int16_t kind, const Slip& s) {
  Typ_DHeadSearchEntry e = Fnc_GetBlankDHeadSearchEntry();
  switch (kind) {
    case 0: e.EntryKey.Set(s.ownNo); break;
    case 1: e.EntryKey.Set(s.aiteNo); break;
    case 2: e.EntryKey.Set(s.hacchuDate); break;
    case 3: e.EntryKey.Set(s.nouhinDate); break;
    default: e.EntryKey.Set(TenDigits(s.customer)); break;
  }
  e.EntryKeyPart2.Set(kind == 4 ? DatePart(s.seikyuDate) : "");
  e.EntryKeyPart3.Set(kind == 4 ? DatePart(s.hacchuDate) : "");
  e.RecNo = s.recNo;
  Currency number;
  // A slip number that does not read as a number leaves the value of the blank entry in place.
  if (ReadsAsNumber(s.ownNo, number)) e.JisyaDenpyouNo = number;
  e.SyaName.Set(s.syaName);
  e.TenName.Set("");
  e.AiteDenpyouNo.Set(s.aiteNo);
  e.HacchuDate.Set(s.hacchuDate);
  e.NouhinDate.Set(s.nouhinDate);
  e.JitsuNouhinDate.Set("");
  e.DeleteMark = s.deleted ? 1 : 0;
  e.EntryFlag[Typ_DHeadSearchEntry::PrintMark] = s.printed ? 1 : 0;
  e.EntryFlag[Typ_DHeadSearchEntry::MeisaiCount] = s.lines;
  return e;
}

Typ_TokuiSearchEntry EntryOf(int16_t kind, const Customer& c) {
  Typ_TokuiSearchEntry e = Fnc_GetBlankTokuiSearchEntry();
  e.EntryKey.Set(kind == 0 ? c.number : (kind == 1 ? c.company : c.store));
  e.RecNo = c.recNo;
  e.SyaName.Set(c.company);
  e.TenName.Set(c.store);
  return e;
}

Typ_GoodsSearchEntry EntryOf(int16_t kind, const Product& p) {
  Typ_GoodsSearchEntry e = Fnc_GetBlankGoodsSearchEntry();
  const std::string* keys[] = {&p.number, &p.code1, &p.code2, &p.name};
  // `kind` indexes the array unchecked, so it must be 0 to 3.
  e.EntryKey.Set(*keys[kind]);
  e.RecNo = p.recNo;
  e.Hinmei.Set(p.name);
  return e;
}

SearchTest::SearchTest() {
  data.CreateLedger();
  data.OpenAll();
  // Store locks and writes through the second handles, so they have to be open before the first
  // record is added.
  data.OpenAllSecond();
}

void SearchTest::AddSlip(const Slip& slip, std::initializer_list<int16_t> kinds) {
  for (int16_t kind : kinds) {
    Store(KanriRecDenpyou, dataslot::kDHead, slip.recNo, [&] {
      return Fnc_UpdateSearchIndexDenpyou(kind, slip.recNo, nullptr, EntryOf(kind, slip));
    });
  }
}

void SearchTest::ChangeSlip(const Slip& before, const Slip& after, std::initializer_list<int16_t> kinds) {
  for (int16_t kind : kinds) {
    Store(KanriRecDenpyou, dataslot::kDHead, after.recNo, [&] {
      // The old entry is rebuilt from `before`, not read from the table, so `before` must describe
      // the slip as it was last stored.
      const Typ_DHeadSearchEntry old = EntryOf(kind, before);
      return Fnc_UpdateSearchIndexDenpyou(kind, after.recNo, &old, EntryOf(kind, after));
    });
  }
}

void SearchTest::AddCustomer(const Customer& customer, std::initializer_list<int16_t> kinds) {
  for (int16_t kind : kinds) {
    Store(KanriRecTokui, dataslot::kTokui, customer.recNo, [&] {
      return Fnc_UpdateSearchIndexTokuisaki(kind, customer.recNo, nullptr, EntryOf(kind, customer));
    });
  }
}

void SearchTest::AddProduct(const Product& product, std::initializer_list<int16_t> kinds) {
  for (int16_t kind : kinds) {
    Store(KanriRecGoods, dataslot::kGoods, product.recNo, [&] {
      return Fnc_UpdateSearchIndexSyouhin(kind, product.recNo, nullptr, EntryOf(kind, product));
    });
  }
}

int32_t SearchTest::BlockCount(int32_t headerRecord) {
  Typ_Kanri header;
  // A fatal assertion cannot stand in a function that returns a value, so a failed read is
  // reported and the test goes on.
  EXPECT_TRUE(Fnc_ReadKanri(headerRecord, header, false));
  return header.KanriLong[0];
}

Typ_SearchBlock SearchTest::Block(int slot, int32_t blockNo) {
  Typ_SearchBlock block;
  dataio::Retry retry;
  EXPECT_TRUE(dataio::ReadRecord(slot, blockNo, block, retry));
  return block;
}

void SearchTest::ExpectRunFromBlockOne(int blockSlot, int32_t headerRecord, int parts, const std::string& key) {
  const int32_t mid = (1 + BlockCount(headerRecord)) / 2;
  // A middle block of 3 or more needs at least five blocks: (1 + 5) / 2 is 3, while four blocks
  // give 2. When block 1 ends with `key` and the middle block begins with it, key order means the
  // blocks between them hold nothing else.
  ASSERT_GE(mid, 3);
  EXPECT_EQ(LowKeyText(Block(blockSlot, mid), parts), key);
  EXPECT_EQ(HighKeyText(Block(blockSlot, 1), parts), key);
}

Typ_DHeadSearchEntry SearchTest::SlipEntryAt(int16_t kind, int32_t slot) {
  Typ_DHeadSearchEntry entry;
  dataio::Retry retry;
  EXPECT_TRUE(dataio::ReadRecord(dataslot::kDHeadS1 + kind, slot, entry, retry));
  return entry;
}

void SearchTest::SetDayCount(const std::string& date, int32_t count) {
  namespace chr = std::chrono;
  const chr::year_month_day day{chr::year{std::stoi(date.substr(0, 4))},
                                chr::month{static_cast<unsigned>(std::stoi(date.substr(4, 2)))},
                                chr::day{static_cast<unsigned>(std::stoi(date.substr(6, 2)))}};
  const auto index = (chr::sys_days{day} - chr::sys_days{chr::year{2000} / 1 / 1}).count();
  Typ_SCheck counter;
  counter.SeikyuDayCount = count;
  dataio::Retry retry;
  // Records count from 1, one for each day from the start of 2000: the first of February 2000 is
  // index 31 and so record 32. An earlier day would give a record number below 1.
  ASSERT_TRUE(dataio::WriteRecord(dataslot::kSCheck, static_cast<int32_t>(index) + 1, counter, retry));
}

}  // namespace search_test
