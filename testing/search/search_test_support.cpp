/*
 * Turns short descriptions of slips, customers and products into full records and stores their
 * index entries through the writers' own transactions, then reads blocks and entries back raw for
 * layout checks. Each key kind gets a transaction of its own. A slip's header is written after its
 * entries, while customers and products get entries only and their main records stay blank. Slip
 * entries are built from HeadOf but the stored header from StoredHeadOf, so the two can differ on
 * purpose.
 */
#include "testing/search/search_test_support.hpp"

#include <chrono>

#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/entries/entries.hpp"
#include "common/records/currency.hpp"
#include "common/records/slip.hpp"
#include "common/text/key_compare.hpp"
#include "keyindex/transaction.hpp"

namespace search_test {
namespace {

// One writer's update of index entries only, under the ledger's transaction:
// the counter raised to cover the record and the main file (`mainSlot`)
// holding the record (blank here), then the given key kinds.
template <typename Transaction, typename Update>
void Store(int mainSlot, int32_t recNo, Update update) {
  // A failed ASSERT leaves only this function: the test is marked failed, but the caller goes on
  // with its next kind.
  Transaction tx;
  ASSERT_TRUE(tx.Locked());
  // The counter is only ever raised. With it at 3, storing record 5 sets it to 5 and pads the main
  // file; the further kinds of record 5, or a later record 4, skip this block.
  if (tx.Counter().KanriLong[0] < recNo) {
    tx.Counter().KanriLong[0] = recNo;
    ASSERT_TRUE(tx.WriteCounter());
    ASSERT_TRUE(Fnc_PadRandomFile(static_cast<int16_t>(dataslot::Second(mainSlot)), recNo + 1));
  }
  ASSERT_TRUE(update(tx)) << "index update of record " << recNo;
}

// The tests set the program's numbering kind directly; a slip writer takes it
// from record 4 under its lock, so record 4 is brought in line first.
void StoreNumberingKind() {
  // Called first by both AddSlip and ChangeSlip, so a test may change DenpyouNoKind between two
  // slips.
  Typ_Kanri counter;
  ASSERT_TRUE(Fnc_ReadKanri(KanriRecDenpyou, counter, false));
  if (counter.KanriLong[kanri4::kDenpyouNoKind] == DenpyouNoKind) return;
  counter.KanriLong[kanri4::kDenpyouNoKind] = DenpyouNoKind;
  ASSERT_TRUE(Fnc_WriteKanri(KanriRecDenpyou, counter, false));
}

}  // namespace

Typ_DHead HeadOf(const Slip& s) {
  Typ_DHead head = Fnc_GetBlankDHead();
  Currency number;
  // An own number that does not read as a number leaves the numeric field as the blank header has
  // it; the text field takes it either way.
  if (ReadsAsNumber(s.ownNo, number)) head.JisyaDenpyouNo = number;
  head.JisyaDenpyouNoText.Set(s.ownNo);
  head.AiteDenpyouNo.Set(s.aiteNo);
  head.HacchuDate.Set(s.hacchuDate);
  head.NouhinDate.Set(s.nouhinDate);
  head.TokuiRecNo = s.customer;
  head.SeikyuDate.Set(s.seikyuDate);
  head.SyaName.Set(s.syaName);
  head.TenName.Set("");
  // Three lines give line records 1, 2, 3. Counts above nine are cut to nine, and all slips share
  // the same line records.
  for (int i = 0; i < s.lines && i < 9; ++i) head.MeisaiRecNo[i] = i + 1;
  head.DeleteMark = s.deleted ? 1 : 0;
  head.DenpyouFlag[Typ_DHead::PrintMark] = s.printed ? 1 : 0;
  return head;
}

Typ_DHead StoredHeadOf(const Slip& s) {
  Typ_DHead head = HeadOf(s);
  if (head.MeisaiRecNo[0] == 0) head.MeisaiRecNo[0] = 1;
  if (head.JisyaDenpyouNoText.IsBlank()) head.JisyaDenpyouNoText.Set("0");
  // Set here and not in HeadOf, so the index entries of an unfinished slip are built from a header
  // without this mark.
  if (s.unfinished) head.DeleteMark = 1;
  return head;
}

Typ_Tokui CustomerOf(const Customer& c) {
  Typ_Tokui customer = Fnc_GetBlankTokui();
  customer.TokuisakiNo.Set(c.number);
  customer.SyaName.Set(c.company);
  customer.TenName.Set(c.store);
  return customer;
}

Typ_Goods ProductOf(const Product& p) {
  Typ_Goods product = Fnc_GetBlankGoods();
  product.SyouhinNo.Set(p.number);
  product.SyouhinCode1.Set(p.code1);
  product.SyouhinCode2.Set(p.code2);
  product.Hinmei.Set(p.name);
  return product;
}

// Done in the constructor, so the files are already open when a derived fixture's constructor body
// or SetUp runs.
SearchTest::SearchTest() {
  data.CreateLedger();
  data.OpenAll();
  data.OpenAllSecond();
}

// The null old entry marks an insertion. Each new entry is built inside the transaction because it
// needs that transaction's Rules(). Kinds left out of `kinds` get no entry, but the header is
// stored all the same.
void SearchTest::AddSlip(const Slip& slip, std::initializer_list<int16_t> kinds) {
  StoreNumberingKind();
  for (int16_t kind : kinds) {
    Store<keyindex::SlipTransaction>(dataslot::kDHead, slip.recNo, [&](keyindex::SlipTransaction& tx) {
      return tx.UpdateKey(kind, slip.recNo, nullptr, entries::SlipEntry(kind, HeadOf(slip), slip.recNo, tx.Rules()));
    });
  }
  StoreHead(slip);
}

void SearchTest::StoreHead(const Slip& slip) {
  // The lines every header may list, then the header.
  dataio::Retry retry;
  // HeadOf lists line records 1 to 9 at most, so ten cover every header.
  ASSERT_TRUE(Fnc_PadRandomFile(dataslot::kDMeisai, 10));
  ASSERT_TRUE(Fnc_PadRandomFile(dataslot::kDHead, slip.recNo));
  ASSERT_TRUE(dataio::WriteRecord(dataslot::kDHead, slip.recNo, StoredHeadOf(slip), retry));
}

// The old entry is rebuilt from `before`, not read from the index, so `before` must describe the
// slip as it was last stored. Both entries use after.recNo; before.recNo is ignored.
void SearchTest::ChangeSlip(const Slip& before, const Slip& after, std::initializer_list<int16_t> kinds) {
  StoreNumberingKind();
  for (int16_t kind : kinds) {
    Store<keyindex::SlipTransaction>(dataslot::kDHead, after.recNo, [&](keyindex::SlipTransaction& tx) {
      const Typ_DHeadSearchEntry old = entries::SlipEntry(kind, HeadOf(before), after.recNo, tx.Rules());
      return tx.UpdateKey(kind, after.recNo, &old, entries::SlipEntry(kind, HeadOf(after), after.recNo, tx.Rules()));
    });
  }
  StoreHead(after);
}

// Only the first kind can raise the counter and pad the main file; the others find the record
// already covered.
void SearchTest::AddCustomer(const Customer& customer, std::initializer_list<int16_t> kinds) {
  for (int16_t kind : kinds) {
    Store<keyindex::CustomerTransaction>(dataslot::kTokui, customer.recNo, [&](keyindex::CustomerTransaction& tx) {
      return tx.UpdateKey(kind, customer.recNo, nullptr,
                          entries::CustomerEntry(kind, CustomerOf(customer), customer.recNo));
    });
  }
}

void SearchTest::AddProduct(const Product& product, std::initializer_list<int16_t> kinds) {
  for (int16_t kind : kinds) {
    Store<keyindex::ProductTransaction>(dataslot::kGoods, product.recNo, [&](keyindex::ProductTransaction& tx) {
      return tx.UpdateKey(kind, product.recNo, nullptr, entries::ProductEntry(kind, ProductOf(product), product.recNo));
    });
  }
}

// EXPECT rather than ASSERT, here and in the other readers, because a fatal assertion cannot stand
// in a function that returns a value; after a failed read the caller still gets a result.
int32_t SearchTest::BlockCount(int32_t headerRecord) {
  Typ_Kanri header;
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
  // Needs at least five blocks: 5 gives (1 + 5) / 2 = 3, while 4 gives 2 and stops the check. The
  // middle block is then never directly next to block 1.
  ASSERT_GE(mid, 3);
  EXPECT_EQ(LowKeyText(Block(blockSlot, mid), parts), key);
  EXPECT_EQ(HighKeyText(Block(blockSlot, 1), parts), key);
}

Typ_DHeadSearchEntry SearchTest::SlipEntryAt(int16_t kind, int32_t slot) {
  Typ_DHeadSearchEntry entry;
  dataio::Retry retry;
  // Relies on the entry files' slots following each other from kDHeadS1 in the order of the kinds:
  // kind 4 reads the slot four after it.
  EXPECT_TRUE(dataio::ReadRecord(dataslot::kDHeadS1 + kind, slot, entry, retry));
  return entry;
}

void SearchTest::SetDayCount(const std::string& date, int32_t count) {
  namespace chr = std::chrono;
  // The text must have all eight digits, since std::stoi throws on an empty part. Leading zeros
  // are harmless: "08" is read as decimal 8.
  const chr::year_month_day day{chr::year{std::stoi(date.substr(0, 4))},
                                chr::month{static_cast<unsigned>(std::stoi(date.substr(4, 2)))},
                                chr::day{static_cast<unsigned>(std::stoi(date.substr(6, 2)))}};
  const auto index = (chr::sys_days{day} - kSCheckFirstDay).count();
  Typ_SCheck counter;
  counter.SeikyuDayCount = count;
  dataio::Retry retry;
  // Records count from 1 and days from 0: 2000-01-03 has index 2 and goes to record 3. The whole
  // record is replaced, not just its count.
  ASSERT_TRUE(dataio::WriteRecord(dataslot::kSCheck, static_cast<int32_t>(index) + 1, counter, retry));
}

}  // namespace search_test
