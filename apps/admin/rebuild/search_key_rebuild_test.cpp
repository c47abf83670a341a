/*
 * Runs the three rebuild functions against ledgers stored on disk and compares the resulting index
 * files, headers, SCHECK and slip headers with what the writers stored, or with another rebuild. A
 * test stores records, empties the tables with EmptyTables, runs the rebuild and then reads the
 * outcome back through FileBytes, Header, Record or the engine's index check. Holding a Claimed
 * object around the emptying and the rebuild switches the run to its in-memory path; without one,
 * each insertion writes as it goes. Progress callbacks double as hooks, because they run at a
 * known point before each record is indexed, so an abort or a failing write can be placed exactly.
 */
#include "apps/admin/rebuild/search_key_rebuild.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "apps/admin/ledger/entity_files.hpp"
#include "apps/admin/ledger/scheck_file.hpp"
#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri.hpp"
#include "common/records/kanri_map.hpp"
#include <cstring>
#include "keyindex/keyindex.hpp"
#include "keyindex/transaction.hpp"
#include "platform/files/file_handle.hpp"
#include "platform/files/file_io.hpp"
#include "testing/faults/fault_io.hpp"
#include "testing/ledgers/ledgers.hpp"

namespace morvane {

namespace {

// Reads the file by its path through a stream of its own, so the comparison sees what is on disk
// whether or not the slot is open. A file that cannot be opened gives an empty string.
std::string FileBytes(int slot) {
  std::ifstream in(DataFilePath[static_cast<std::size_t>(slot)], std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads through slot 0, which therefore has to be open. Each call gets its own retry budget, so
// reading back does not draw on that of the run under test.
Typ_Kanri Header(int32_t record) {
  dataio::Retry retry;
  Typ_Kanri rec;
  EXPECT_TRUE(dataio::ReadRecord(dataslot::kKanri, record, rec, retry));
  return rec;
}

// EXPECT rather than ASSERT, because a fatal assertion can only return from a void function; a
// failed read is reported and the test goes on.
template <typename T>
T Record(int slot, int32_t recNo) {
  dataio::Retry retry;
  T rec;
  EXPECT_TRUE(dataio::ReadRecord(slot, recNo, rec, retry));
  return rec;
}

// The ASSERT leaves only this helper, so a test that calls it continues after a failed write.
template <typename T>
void Store(int slot, int32_t recNo, const T& rec) {
  dataio::Retry retry;
  ASSERT_TRUE(dataio::WriteRecord(slot, recNo, rec, retry));
}

// Claimed casts these values to admin::Entity, so their order has to agree with that enumeration.
enum class Ledger { Products, Customers, Slips };

// Empties the tables of a ledger as the rebuild screen does before a rebuild.
void EmptyTables(Ledger ledger) {
  // Slot 100 is open just for the resets. The run opens and closes it itself, and several tests
  // check that it is closed afterwards.
  ASSERT_TRUE(dataio::OpenSlot(dataslot::Second(dataslot::kKanri)));
  switch (ledger) {
    case Ledger::Products:
      for (int16_t k = 0; k < kGoodsIndexCount; ++k) ASSERT_TRUE(Fnc_ResetSearchIndexSyouhin(k));
      break;
    case Ledger::Customers:
      for (int16_t k = 0; k < kTokuiIndexCount; ++k) ASSERT_TRUE(Fnc_ResetSearchIndexTokuisaki(k));
      break;
    case Ledger::Slips:
      for (int16_t k = 0; k < kDenpyouIndexCount; ++k) ASSERT_TRUE(Fnc_ResetSearchIndexDenpyou(k));
      // The first-set handle is closed while SCHECK is recreated and opened again afterwards, so
      // that later reads go to the new file.
      dataio::CloseSlot(dataslot::kSCheck);
      ASSERT_TRUE(Fnc_ResetSCheckFile());
      ASSERT_TRUE(dataio::OpenSlot(dataslot::kSCheck));
      break;
  }
  dataio::CloseSlot(dataslot::Second(dataslot::kKanri));
}

std::span<const int> SlotsOf(Ledger ledger) {
  switch (ledger) {
    case Ledger::Products: return dataslot::kGoodsSet;
    case Ledger::Customers: return dataslot::kCustomerSet;
    default: return dataslot::kSlipSet;
  }
}

// While it lives, the ledger's files are claimed as the rebuild screen claims
// them from before it empties the tables until the rebuild has ended, so
// that the rebuild builds the tables in memory. This program's own handles
// of the files are closed meanwhile and opened again at the end.
class Claimed {
 public:
  // The order matters: this program's own handles go first, then the claim is taken, since the
  // claim is meant to leave no other handle on these files.
  explicit Claimed(Ledger ledger) : slots_(SlotsOf(ledger)) {
    for (int slot : slots_) dataio::CloseSlot(slot);
    int16_t err = 0;
    EXPECT_TRUE(claim_.Take(admin::FilesOf(static_cast<admin::Entity>(ledger)), err)) << err;
  }
  ~Claimed() {
    // Closes once more before the release, because EmptyTables opens SCHECK again while the claim
    // stands. The slots are reopened last, after the claim is gone, so that the test can read
    // records through them.
    for (int slot : slots_) dataio::CloseSlot(slot);
    claim_.Release();
    for (int slot : slots_) dataio::OpenSlot(slot);
  }
  Claimed(const Claimed&) = delete;
  Claimed& operator=(const Claimed&) = delete;

 private:
  std::span<const int> slots_;
  files::Claim claim_;
};

// No lock is handed over, so each run locks the ledger's counter record itself.
bool Rebuild(Ledger ledger, const rebuild::Progress& progress) {
  switch (ledger) {
    case Ledger::Products: return Fnc_RebuildSyouhinKeys(progress);
    case Ledger::Customers: return Fnc_RebuildTokuisakiKeys(progress);
    default: return Fnc_RebuildDenpyouKeys(progress);
  }
}

// The index files and headers of a ledger, for byte comparisons.
std::map<std::string, std::string> IndexState(Ledger ledger) {
  // Entries are keyed by file path or header number, so two states of the same ledger have the
  // same keys and can be compared entry by entry.
  std::map<std::string, std::string> state;
  int first = 0, count = 0, header = 0;
  switch (ledger) {
    case Ledger::Products: first = dataslot::kGoodsS1, count = kGoodsIndexCount, header = KanriRecGoodsIndex; break;
    case Ledger::Customers: first = dataslot::kTokuiS1, count = kTokuiIndexCount, header = KanriRecTokuiIndex; break;
    case Ledger::Slips: first = dataslot::kDHeadS1, count = kDenpyouIndexCount, header = KanriRecDenpyouIndex; break;
  }
  for (int k = 0; k < count; ++k) {
    // Each index has three files, kept in three consecutive groups of `count` slots. The files of
    // index k are therefore `count` slots apart.
    for (int slot : {first + k, first + k + count, first + k + 2 * count}) {
      state[DataFilePath[static_cast<std::size_t>(slot)]] = FileBytes(slot);
    }
    // The headers are records of the management ledger and not files of their own, so they are
    // read by number and kept as raw bytes.
    const Typ_Kanri h = Header(header + k);
    state["header " + std::to_string(header + k)] = std::string(reinterpret_cast<const char*>(&h), sizeof h);
  }
  if (ledger == Ledger::Slips) state["SCHECK"] = FileBytes(dataslot::kSCheck);
  return state;
}

// The abort flag is global, so it is cleared on both sides of each test; a value left by the abort
// test would stop the next run at its first record.
class RebuildTest : public ::testing::Test {
 protected:
  void SetUp() override { SearchKeyReNewCancel = 0; }
  void TearDown() override { SearchKeyReNewCancel = 0; }

  // The run sets the caption and the bar, then calls this, then tests the abort flag, and only
  // then indexes the record. When onYield_ sees bar value i, records 1 to i-1 are done and record
  // i is untouched.
  rebuild::Progress Bar() { return {&label_, &bar_, [this] { ++yields_; if (onYield_) onYield_(); }}; }

  fixture::Ledgers ledgers_;
  forms::Label label_;
  forms::ProgressBar bar_;
  int yields_ = 0;
  std::function<void()> onYield_;
};

TEST(RebuildPercent, CutTowardZeroInDoublePrecision) {
  struct Case { int32_t i, n, p; };
  // The division comes first, so 29/100 x 100 gives slightly under 29 in double precision and is
  // cut to 28; 57/100 gives 56 in the same way. 1/3 gives 33.33 and shows 33.
  for (const Case& c : {Case{29, 100, 28}, Case{1, 3, 33}, Case{1, 1, 100}, Case{3, 3, 100}, Case{57, 100, 56}}) {
    EXPECT_EQ(rebuild::Percent(c.i, c.n), c.p) << c.i << "/" << c.n;
  }
}

TEST_F(RebuildTest, EmptyLedgerSetsTheBarAndWritesNothing) {
  EmptyTables(Ledger::Products);
  label_.SetCaption("before");
  EXPECT_TRUE(Fnc_RebuildSyouhinKeys(Bar()));
  EXPECT_EQ(bar_.Min(), 1);
  // With no records the maximum is still 2, since the run uses 2 for a count of 0 or 1. The walk
  // is never entered, so the caption set above stays.
  EXPECT_EQ(bar_.Max(), 2);
  EXPECT_EQ(label_.Caption(), "before");
  EXPECT_EQ(Header(KanriRecGoodsIndex).KanriLong[0], 0);
  EXPECT_EQ(FileBytes(dataslot::kGoodsS1), "");
}

TEST_F(RebuildTest, OneProductStandsAtSlot101OfEveryTable) {
  ledgers_.AddProduct("1", "鉛筆", "4901", "A1");
  EmptyTables(Ledger::Products);
  EXPECT_TRUE(Fnc_RebuildSyouhinKeys(Bar()));
  EXPECT_EQ(bar_.Max(), 2);
  EXPECT_EQ(label_.Caption(), "商品検索キー再構築中(100%)");
  for (int k = 0; k < kGoodsIndexCount; ++k) {
    const std::string table = FileBytes(dataslot::kGoodsS1 + k);
    // The first entry goes to slot 101 with 100 blank slots before it, so the file ends after 101
    // entries of 256 bytes, which is 25,856 bytes.
    ASSERT_EQ(table.size(), 101u * 256u) << k;
    EXPECT_EQ(table.substr(0, 100 * 256), std::string(100 * 256, '\0')) << k;
    EXPECT_EQ(Record<Typ_GoodsSearchEntry>(dataslot::kGoodsS1 + k, 101).RecNo, 1);
    // This file is addressed by main record number: record 1 holds the slot where the entry of
    // product 1 stands.
    EXPECT_EQ(Record<int32_t>(dataslot::kGoodsS1M + k, 1), 101);
    const Typ_Kanri h = Header(KanriRecGoodsIndex + k);
    // Both values are 1 with a single block; the test with 250 products finds 3 in both, with
    // three blocks.
    EXPECT_EQ(h.KanriLong[0], 1);
    EXPECT_EQ(h.KanriLong[1], 1);
  }
}

TEST_F(RebuildTest, AscendingProductsFillBlocksOfAHundred) {
  for (int i = 1; i <= 250; ++i) {
    char number[16];
    // Padding to five digits makes text order equal numeric order, so each product is inserted
    // after the one before it.
    std::snprintf(number, sizeof number, "%05d", i);
    ledgers_.AddProduct(number, "品" + std::to_string(i));
  }
  EmptyTables(Ledger::Products);
  int captions = 0;
  onYield_ = [&] {
    // At record 29 of 250 the share is 11.6 percent, which the caption shows as 11. The counter
    // proves that this branch was reached.
    if (bar_.Value() == 29) {
      EXPECT_EQ(label_.Caption(), "商品検索キー再構築中(11%)");
      ++captions;
    }
  };
  EXPECT_TRUE(Fnc_RebuildSyouhinKeys(Bar()));
  EXPECT_EQ(captions, 1);
  EXPECT_EQ(yields_, 250);
  EXPECT_EQ(bar_.Max(), 250);
  // Ascending keys fill a block to 100 entries before the next is begun, and the blocks start 200
  // slots apart: 250 products take 101 to 200, 301 to 400 and 501 to 550.
  const struct { int32_t first, last; } blocks[] = {{101, 200}, {301, 400}, {501, 550}};
  for (int b = 0; b < 3; ++b) {
    const auto block = Record<Typ_SearchBlock>(dataslot::kGoodsS1S, b + 1);
    EXPECT_EQ(block.FirstSlot, blocks[b].first);
    EXPECT_EQ(block.LastSlot, blocks[b].last);
  }
  EXPECT_EQ(Header(KanriRecGoodsIndex).KanriLong[0], 3);
  EXPECT_EQ(Header(KanriRecGoodsIndex).KanriLong[1], 3);
}

TEST_F(RebuildTest, CustomerNumbersSortAsStoredText) {
  ledgers_.AddCustomer("9", "九商事", "本店");
  ledgers_.AddCustomer("10", "十商事", "本店");
  EmptyTables(Ledger::Customers);
  EXPECT_TRUE(Fnc_RebuildTokuisakiKeys(Bar()));
  // Customer numbers compare as text, so "10" precedes "9" because '1' sorts before '9', although
  // "9" was stored first.
  EXPECT_EQ(Record<Typ_TokuiSearchEntry>(dataslot::kTokuiS1, 101).EntryKey.Text(1), "10");
  EXPECT_EQ(Record<Typ_TokuiSearchEntry>(dataslot::kTokuiS1, 102).EntryKey.Text(1), "9");
}

// The rebuild one record after the other, and the one in memory that runs
// while the screen holds the claim of the ledger's files.
class RebuildPathTest : public RebuildTest, public ::testing::WithParamInterface<bool> {
 protected:
  bool InMemory() const { return GetParam(); }
  // Empties the ledger's tables and rebuilds them on the path of the test.
  bool EmptyAndRebuild(Ledger ledger) {
    // Claimed can be neither copied nor moved, so it is built in place. It ends when this function
    // returns, which opens the test's handles again before the caller reads the result.
    std::optional<Claimed> claim;
    if (InMemory()) claim.emplace(ledger);
    EmptyTables(ledger);
    // Taken after the tables are emptied, so that only the writes of the rebuild are counted.
    const uint64_t writes = files::CallCount(files::Call::Write);
    const bool ok = Rebuild(ledger, Bar());
    // In memory each file and header is written once at the end, and so is
    // the slip run's SCHECK.
    const uint64_t written = files::CallCount(files::Call::Write) - writes;
    if (InMemory()) {
      // Four writes per index, for its three files and its header, and one more for SCHECK. The
      // bound is that of the slip ledger and is applied to each ledger.
      EXPECT_LE(written, 4u * kDenpyouIndexCount + 1);
    }
    return ok;
  }
};

INSTANTIATE_TEST_SUITE_P(Paths, RebuildPathTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "InMemory" : "RecordByRecord";
                         });

// The writers' tables, emptied and rebuilt, come back byte for byte.
TEST_P(RebuildPathTest, RebuiltTablesEqualWhatTheWritersStored) {
  // The numbering kind takes part in the slip keys. Setting it before the first save lets the
  // writers and the rebuild derive the same keys.
  ledgers_.SetDenpyouNoKind(0);
  for (int i = 0; i < 150; ++i) {
    // Keys out of order, with repeats, so that blocks split.
    const int key = (i * 37) % 139;
    // 139 is prime, so the first 139 keys are all different and scattered (0, 37, 74, 111, 9), and
    // the last 11 records repeat the first 11 keys.
    ledgers_.AddProduct(std::to_string(key), "品" + std::to_string(key % 17), std::to_string(key % 13));
    ledgers_.AddCustomer(std::to_string(key), "社" + std::to_string(key % 7), "店" + std::to_string(i % 5));
  }
  for (int i = 0; i < 140; ++i) {
    fixture::SlipFields slip;
    // Own numbers run from 900 to 1036 in scattered order, so they cross from three to four
    // digits, where text and numeric order differ. The last three slips repeat the first three
    // numbers.
    slip.ownNo = std::to_string(900 + (i * 53) % 137);
    slip.aiteNo = std::to_string(i % 19);
    // Adding to 10 keeps the day at two digits, so each date has the eight characters of the
    // stored form.
    slip.hacchuDate = "202401" + std::to_string(10 + i % 18);
    slip.nouhinDate = "202402" + std::to_string(10 + i % 17);
    slip.seikyuDate = i % 4 == 0 ? "" : "202403" + std::to_string(10 + i % 20);
    slip.customer = 1 + i % 9;
    ledgers_.AddSlip(slip);
  }
  for (Ledger ledger : {Ledger::Products, Ledger::Customers, Ledger::Slips}) {
    // What the writers left serves as the expected result, so it has to be taken before the tables
    // are emptied.
    auto stored = IndexState(ledger);
    // The writers' SCHECK reaches its last counted day; the rebuilt one is
    // the whole 37,000 days.
    if (ledger == Ledger::Slips) stored["SCHECK"].resize(kSCheckRecordCount * sizeof(int32_t), '\0');
    EXPECT_TRUE(EmptyAndRebuild(ledger));
    const auto rebuilt = IndexState(ledger);
    for (const auto& [name, bytes] : stored) {
      const std::string& again = rebuilt.at(name);
      // Compared inside EXPECT_TRUE so that a failure prints the name and the two sizes instead of
      // whole binary files.
      EXPECT_TRUE(again == bytes) << name << " " << again.size() << " " << bytes.size();
    }
  }
}

TEST_P(RebuildPathTest, AbortLeavesExactlyTheRecordsBefore) {
  for (int i = 1; i <= 12; ++i) {
    fixture::SlipFields slip;
    slip.ownNo = std::to_string(i);
    slip.seikyuDate = "20000101";
    ledgers_.AddSlip(slip);
  }
  onYield_ = [&] {
    // The flag is set during the progress update of record 8, before that record is indexed, so
    // exactly records 1 to 7 go in.
    if (bar_.Value() == 8) SearchKeyReNewCancel = 1;
  };
  // An abort counts as success. On the in-memory path the run still writes out what it had built
  // up to that point.
  EXPECT_TRUE(EmptyAndRebuild(Ledger::Slips));
  for (int16_t k = 0; k < kDenpyouIndexCount; ++k) {
    keyindex::IndexReport report;
    ASSERT_TRUE(Fnc_CheckSearchIndexDenpyou(k, report, 0));
    EXPECT_TRUE(report.problems.empty()) << k;
    EXPECT_EQ(report.entries, 7) << k;
  }
  // Day record 1 is 2000-01-01, the billing date of each slip here; the slips from the abort on
  // are not counted.
  EXPECT_EQ(Record<Typ_SCheck>(dataslot::kSCheck, 1).SeikyuDayCount, 7);
}

// One budget of eleven waits for the whole run.
TEST_F(RebuildTest, ElevenSharingWaitsPassAndTheTwelfthEndsTheRun) {
  for (int i = 1; i <= 6; ++i) ledgers_.AddProduct(std::to_string(i), "品");
  // With 11 the lock on product 5 is lifted during the last wait allowed, and the run passes. With
  // 12 it would be lifted during a wait that the run no longer makes.
  for (int budget : {11, 12}) {
    EmptyTables(Ledger::Products);
    // Another workstation holds product 2 for five waits and product 5 for
    // the rest of the budget.
    auto other = std::make_unique<fixture::OtherHandle>(dataslot::kGoods);
    ASSERT_TRUE(other->Lock(2));
    ledgers_.Folder().waits.clear();
    dataio::SetWaitFunction([&](int32_t) {
      // The number of the wait now running. Waits 1 to 5 go to product 2; products 3 and 4 pass
      // without waiting, and waits 6 to 11 go to product 5.
      const std::size_t n = ledgers_.Folder().waits.size() + 1;
      ledgers_.Folder().waits.push_back(0);
      if (n == 5) {
        other->Unlock(2);
        other->Lock(5);
      }
      if (n == static_cast<std::size_t>(budget)) other->Unlock(5);
    });
    const bool ok = Fnc_RebuildSyouhinKeys(Bar());
    // Replaces the wait function above, which refers to variables of this loop pass and must not
    // be called after them.
    dataio::SetWaitFunction([&](int32_t ms) { ledgers_.Folder().waits.push_back(ms); });
    EXPECT_EQ(ok, budget == 11) << budget;
    // Eleven waits in both cases: the passing run needs the eleventh, and the failing run gives up
    // after it.
    EXPECT_EQ(ledgers_.Folder().waits.size(), 11u);
    EXPECT_EQ(FileNoTable[dataslot::Second(dataslot::kKanri)], 0);
    fixture::OtherHandle ledger(dataslot::kKanri);
    // Another handle can lock the counter record only if the run released it, on success as well
    // as on failure.
    EXPECT_TRUE(ledger.Lock(KanriRecGoods));
    // In the failing case this handle still holds product 5, so it is given up before the next
    // pass.
    other.reset();
  }
}

TEST_F(RebuildTest, FailedInsertionEndsTheRunWithTheRecordsBefore) {
  for (int i = 1; i <= 8; ++i) ledgers_.AddProduct(std::to_string(i), "品");
  EmptyTables(Ledger::Products);
  fixture::FaultyIo faults;
  onYield_ = [&] {
    // Armed before record 5 is indexed, so the first write of its insertion fails. Without a
    // claim, products 1 to 4 are already in the files by then.
    if (bar_.Value() == 5) faults.FailWrite(1);
  };
  EXPECT_FALSE(Fnc_RebuildSyouhinKeys(Bar()));
  faults.Disarm();
  EXPECT_TRUE(faults.Fired());
  keyindex::IndexReport report;
  ASSERT_TRUE(Fnc_CheckSearchIndexSyouhin(0, report, 0));
  EXPECT_EQ(report.entries, 4);
  fixture::OtherHandle ledger(dataslot::kKanri);
  EXPECT_TRUE(ledger.Lock(KanriRecGoods));
}

// A write that fails at the end of a build in memory fails the run, and a
// new run mends what it left.
TEST_F(RebuildTest, FailedFinalWriteEndsTheRunWithFalse) {
  for (int i = 1; i <= 8; ++i) ledgers_.AddProduct(std::to_string(i), "品");
  // The tables as the writers stored them, kept to judge the second rebuild at the end.
  const auto stored = IndexState(Ledger::Products);
  {
    Claimed claim(Ledger::Products);
    EmptyTables(Ledger::Products);
    // Declared after the claim and after the emptying: it counts no write of the resets, and it is
    // gone before the claim's destructor opens the files again.
    fixture::FaultyIo faults;
    // The walk writes nothing: the next write after the last record's
    // progress is the first of the end.
    onYield_ = [&] {
      if (bar_.Value() == 8) faults.FailWrite(1);
    };
    EXPECT_FALSE(Fnc_RebuildSyouhinKeys(Bar()));
    EXPECT_TRUE(faults.Fired());
    // A single write in total: none during the walk, and none attempted after the one that failed.
    EXPECT_EQ(faults.Writes(), 1);
  }
  EXPECT_EQ(FileNoTable[dataslot::Second(dataslot::kKanri)], 0);
  {
    fixture::OtherHandle ledger(dataslot::kKanri);
    EXPECT_TRUE(ledger.Lock(KanriRecGoods));
  }
  // The hook refers to the fault object of the block above, which no longer exists, and the second
  // run reaches bar value 8 again.
  onYield_ = nullptr;
  {
    Claimed claim(Ledger::Products);
    EmptyTables(Ledger::Products);
    EXPECT_TRUE(Fnc_RebuildSyouhinKeys(Bar()));
  }
  EXPECT_TRUE(IndexState(Ledger::Products) == stored);
}

TEST_F(RebuildTest, LockHeldElsewhereWritesNothing) {
  ledgers_.AddProduct("1", "品");
  EmptyTables(Ledger::Products);
  fixture::OtherHandle ledger(dataslot::kKanri);
  ASSERT_TRUE(ledger.Lock(KanriRecGoods));
  // The run opens its files before it tries the lock, so the refusal also has to close them again;
  // the slot check below covers that.
  EXPECT_FALSE(Fnc_RebuildSyouhinKeys(Bar()));
  EXPECT_EQ(Header(KanriRecGoodsIndex).KanriLong[0], 0);
  EXPECT_EQ(FileNoTable[dataslot::Second(dataslot::kKanri)], 0);
}

TEST(RebuildHeaderCheck, MarksWhatNoWriterStores) {
  // A header that passes the check. Each case changes a fresh copy in one respect, so the result
  // can be put down to that change.
  auto valid = [] {
    Typ_DHead h;
    h.JisyaDenpyouNo = Currency::FromRaw(INT64_C(123) * Currency::kScale);
    h.JisyaDenpyouNoText.Set("123");
    h.NouhinDate.Set("20240228");
    return h;
  };
  struct Case {
    const char* name;
    std::function<void(Typ_DHead&)> change;
    bool marked;
  };
  // Several cases stand on either side of a limit: type 3 and 4, delete mark 1 and 2, own number
  // 99,999,999 and 100,000,000. Dates are checked for their form and not against the calendar, so
  // month 13 passes. A number held only as text is enough, while a header with neither number nor
  // text is marked.
  const Case cases[] = {
      {"valid", [](Typ_DHead&) {}, false},
      {"type 3", [](Typ_DHead& h) { h.DenpyouFlag[Typ_DHead::DenpyouSyurui] = 3; }, false},
      {"type 4", [](Typ_DHead& h) { h.DenpyouFlag[Typ_DHead::DenpyouSyurui] = 4; }, true},
      {"kind 1", [](Typ_DHead& h) { h.DenpyouFlag[Typ_DHead::DenpyouKind] = 1; }, true},
      {"printed 2", [](Typ_DHead& h) { h.DenpyouFlag[Typ_DHead::PrintMark] = 2; }, true},
      {"delete 2", [](Typ_DHead& h) { h.DeleteMark = 2; }, true},
      {"deleted", [](Typ_DHead& h) { h.DeleteMark = 1; }, false},
      {"correction 2", [](Typ_DHead& h) { h.TeiseiKubun[1] = 2; }, true},
      {"own 99999999", [](Typ_DHead& h) { h.JisyaDenpyouNo = Currency::FromRaw(INT64_C(99999999) * Currency::kScale); }, false},
      {"own 100000000", [](Typ_DHead& h) { h.JisyaDenpyouNo = Currency::FromRaw(INT64_C(100000000) * Currency::kScale); }, true},
      {"slashed date", [](Typ_DHead& h) { h.NouhinDate.Set("2024/02/28"); }, true},
      {"month 13 passes", [](Typ_DHead& h) { h.SeikyuDate.Set("20241301"); }, false},
      {"never written", [](Typ_DHead& h) { h = Typ_DHead{}; }, true},
      {"number text only", [](Typ_DHead& h) { h.JisyaDenpyouNo = Currency{}; }, false},
  };
  for (const Case& c : cases) {
    Typ_DHead h = valid();
    c.change(h);
    EXPECT_EQ(rebuild::HeaderFailsCheck(h), c.marked) << c.name;
  }
}

TEST_F(RebuildTest, SlipRunMarksCountsAndIndexesEveryHeader) {
  ledgers_.SetDenpyouNoKind(0);
  // The first date is day record 1, and 20240229, given twice, is day record 8826. 19991231 lies
  // before the first day, and 21010421 would be day 37,001, one past the last that is counted.
  const char* billing[] = {"20000101", "20240229", "19991231", "21010421", "20241301", "20240229"};
  for (const char* date : billing) {
    fixture::SlipFields slip;
    // The inner AddSlip stores a plain slip first, so each pass adds two: the six dates give
    // twelve headers, with the dated ones at even record numbers.
    slip.ownNo = std::to_string(ledgers_.AddSlip(fixture::SlipFields{}) + 500);
    slip.seikyuDate = date;
    ledgers_.AddSlip(slip);
  }
  // Header 1 never written; header 3 of a slip family no writer stores.
  Store(dataslot::kDHead, 1, Typ_DHead{});
  Typ_DHead bad = Record<Typ_DHead>(dataslot::kDHead, 3);
  bad.DenpyouFlag[Typ_DHead::DenpyouKind] = 1;
  Store(dataslot::kDHead, 3, bad);
  EmptyTables(Ledger::Slips);
  EXPECT_TRUE(Fnc_RebuildDenpyouKeys(Bar()));
  EXPECT_EQ(bar_.Value(), 12);

  const Typ_DHead never = Record<Typ_DHead>(dataslot::kDHead, 1);
  EXPECT_EQ(never.DeleteMark, 1);
  // Apart from the delete mark the header has to remain zero, so the whole record is compared and
  // not just the mark.
  Typ_DHead expected{};
  expected.DeleteMark = 1;
  EXPECT_EQ(std::memcmp(&never, &expected, sizeof never), 0);
  bad.DeleteMark = 1;
  const Typ_DHead marked = Record<Typ_DHead>(dataslot::kDHead, 3);
  EXPECT_EQ(std::memcmp(&marked, &bad, sizeof bad), 0);
  for (int16_t k = 0; k < kDenpyouIndexCount; ++k) {
    keyindex::IndexReport report;
    ASSERT_TRUE(Fnc_CheckSearchIndexDenpyou(k, report, 0));
    EXPECT_TRUE(report.Ok()) << k;
    const int32_t slot = Record<int32_t>(dataslot::kDHeadS1M + k, 1);
    // A header marked deleted is still indexed: its entry is found through the slot noted for main
    // record 1 and carries the mark too.
    EXPECT_EQ(Record<Typ_DHeadSearchEntry>(dataslot::kDHeadS1 + k, slot).DeleteMark, 1) << k;
  }
  EXPECT_EQ(Record<Typ_DHeadSearchEntry>(dataslot::kDHeadS1, Record<int32_t>(dataslot::kDHeadS1M, 1)).EntryKey.Text(1),
            "0");
  EXPECT_EQ(Record<Typ_SCheck>(dataslot::kSCheck, 1).SeikyuDayCount, 1);
  EXPECT_EQ(Record<Typ_SCheck>(dataslot::kSCheck, 8826).SeikyuDayCount, 2);
  // 37,000 days of 4 bytes each. Counting day 37,001 would have made the file 4 bytes longer.
  EXPECT_EQ(FileBytes(dataslot::kSCheck).size(), 148000u);
}

TEST_F(RebuildTest, OwnNumbersAscendAsNumbersUnderRunningNumbering) {
  ledgers_.SetDenpyouNoKind(0);
  for (int n = 900; n <= 1000; ++n) {
    fixture::SlipFields slip;
    slip.ownNo = std::to_string(n);
    ledgers_.AddSlip(slip);
  }
  EmptyTables(Ledger::Slips);
  EXPECT_TRUE(Fnc_RebuildDenpyouKeys(Bar()));
  keyindex::IndexReport report;
  ASSERT_TRUE(Fnc_CheckSearchIndexDenpyou(0, report, 0));
  EXPECT_TRUE(report.Ok());
  // Main record 100 is slip 999 and record 101 is slip 1000. As text, "1000" would sort before
  // "900" and the two would not be neighbours.
  const int32_t slot999 = Record<int32_t>(dataslot::kDHeadS1M, 100);
  // The next entry is in the following slot, unless 999 fills the first block up to slot 200; the
  // next block then begins at 301, which is 101 further.
  EXPECT_EQ(Record<int32_t>(dataslot::kDHeadS1M, 101), slot999 + (slot999 == 200 ? 101 : 1));
}

}  // namespace

namespace {

// A slip writer that stops dead at some write of its saves (every later
// write lost, as when its process is killed) leaves ledgers that the rebuild
// turns into sound tables holding every header once.
TEST(RebuildAfterACrash, WriterStoppedAtSeededPointsLeavesSoundTables) {
  // A fixed seed makes the crash points the same in each run of the test.
  std::mt19937 random(20261217);
  for (int round = 0; round < 4; ++round) {
    SearchKeyReNewCancel = 0;
    fixture::Ledgers ledgers;
    ledgers.SetDenpyouNoKind(0);
    auto add = [&](int i) {
      fixture::SlipFields slip;
      slip.ownNo = std::to_string(1000 - i * 7);
      slip.aiteNo = std::to_string(i % 5);
      slip.seikyuDate = "202402" + std::to_string(10 + i % 19);
      slip.lines.resize(1 + i % 3);
      return slip;
    };
    // Four slips are saved whole before the fault is armed; they are the least that each index
    // must hold at the end.
    for (int i = 0; i < 4; ++i) ledgers.AddSlip(add(i));
    {
      fixture::FaultyIo faults;
      // The crash falls on one of the next 60 writes, so it can hit the first save or a later one,
      // at different steps of a transaction.
      faults.Crash(1 + static_cast<int64_t>(random() % 60));
      for (int i = 4; i < 12; ++i) {
        Typ_DHead head{};
        std::vector<Typ_DMeisai> lines(2);
        head.JisyaDenpyouNo = Currency::FromRaw(int64_t{2000 + i} * Currency::kScale);
        head.JisyaDenpyouNoText.Set(std::to_string(2000 + i));
        head.SeikyuDate.Set("20240301");
        int32_t recNo = 0;
        keyindex::SlipTransaction tx;
        // The result is not tested, since saves after the crash point cannot reach the files. The
        // check on Fired confirms that the eight saves got that far.
        tx.Write(recNo, head, lines);
      }
      EXPECT_TRUE(faults.Fired()) << round;
    }
    EmptyTables(Ledger::Slips);
    forms::Label label;
    forms::ProgressBar bar;
    // The yield function is left empty, which the run allows for: it tests the function before
    // calling it.
    EXPECT_TRUE(Fnc_RebuildDenpyouKeys(rebuild::Progress{&label, &bar, {}})) << round;
    for (int16_t k = 0; k < kDenpyouIndexCount; ++k) {
      keyindex::IndexReport report;
      ASSERT_TRUE(Fnc_CheckSearchIndexDenpyou(k, report, 0));
      EXPECT_TRUE(report.Ok()) << round << " " << k;
      // How many of the later headers reached the file depends on the crash point, so only a lower
      // bound is fixed.
      EXPECT_GE(report.entries, 4) << round << " " << k;
    }
  }
}

}  // namespace

namespace {

void SetCounter(int32_t record, int32_t n) {
  Typ_Kanri rec;
  // The record is read first and written back whole, so that its other values are kept.
  ASSERT_TRUE(Fnc_ReadKanri(record, rec, false));
  rec.KanriLong[0] = n;
  ASSERT_TRUE(Fnc_WriteKanri(record, rec, false));
}

template <typename T>
void Fill(int slot, int32_t counterRecord, int32_t n, const std::function<T(int32_t)>& make) {
  dataio::Retry retry;
  // Writes main records directly, without the writers and so without index entries; the rebuild
  // alone makes those. The counter is set last, and it tells the run how far to walk.
  for (int32_t i = 1; i <= n; ++i) ASSERT_TRUE(dataio::WriteRecord(slot, i, make(i), retry));
  SetCounter(counterRecord, n);
}

// Ledgers with keys in random order, repeats, Japanese names and headers that
// fail the check, rebuilt one record after the other and in memory: every
// table, mirror, block file and header of the twelve indexes, SCHECK and the
// slip headers come out byte for byte the same, after blocks split many
// times.
TEST(RebuildInMemory, WritesWhatTheRecordByRecordRebuildWrites) {
  SearchKeyReNewCancel = 0;
  fixture::Ledgers ledgers;
  ledgers.SetDenpyouNoKind(0);
  std::mt19937 random(20260301);
  // Digits are drawn one at a time, so a number can begin with zeros, as in "007", and differs as
  // text from "7".
  auto number = [&](int digits) {
    std::string text;
    for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + random() % 10);
    return text;
  };
  const char* const words[] = {"鉛筆", "ノート", "ｶﾞﾑ", "消しゴム", "定規", "髙橋", "№"};
  auto word = [&] { return std::string(words[random() % std::size(words)]) + std::to_string(random() % 40); };
  constexpr int32_t kRecords = 1000;
  Fill<Typ_Goods>(dataslot::kGoods, KanriRecGoods, kRecords, [&](int32_t) {
    Typ_Goods g = Fnc_GetBlankGoods();
    g.SyouhinNo.Set(number(1 + static_cast<int>(random() % 6)));
    g.SyouhinCode1.Set(number(13));
    g.SyouhinCode2.Set(random() % 5 == 0 ? "" : number(4));
    g.Hinmei.Set(word());
    return g;
  });
  Fill<Typ_Tokui>(dataslot::kTokui, KanriRecTokui, kRecords, [&](int32_t) {
    Typ_Tokui t = Fnc_GetBlankTokui();
    t.TokuisakiNo.Set(number(4));
    t.SyaName.Set(word());
    t.TenName.Set(random() % 3 == 0 ? "本店" : word());
    return t;
  });
  Fill<Typ_DHead>(dataslot::kDHead, KanriRecDenpyou, kRecords, [&](int32_t i) {
    Typ_DHead h = Fnc_GetBlankDHead();
    const int64_t own = 1 + static_cast<int64_t>(random() % 5000);
    h.JisyaDenpyouNo = Currency::FromRaw(own * Currency::kScale);
    h.JisyaDenpyouNoText.Set(std::to_string(own));
    h.AiteDenpyouNo.Set(number(1 + static_cast<int>(random() % 8)));
    // The last four digits are random, so a date may be "20249999". That has the stored form of
    // eight digits, and the header check does not refuse it for the impossible month.
    h.HacchuDate.Set("2024" + number(4));
    h.NouhinDate.Set("2025" + number(4));
    h.SeikyuDate.Set(random() % 4 == 0 ? "" : "202403" + std::to_string(10 + random() % 20));
    h.TokuiRecNo = 1 + static_cast<int32_t>(random() % 60);
    if (i % 97 == 0) h.DenpyouFlag[Typ_DHead::DenpyouKind] = 1;  // marked deleted by the check
    return h;
  });

  for (Ledger ledger : {Ledger::Products, Ledger::Customers, Ledger::Slips}) {
    auto state = [&] {
      auto files = IndexState(ledger);
      // The slip run also writes to its main file. The first run marks the ten headers at
      // multiples of 97, and the second starts from those marked headers and must leave the same
      // bytes.
      if (ledger == Ledger::Slips) files["DHEAD"] = FileBytes(dataslot::kDHead);
      return files;
    };
    int blockMoves = 0;
    // The observer is set for the engine as a whole and refers to the counter of this pass, so it
    // is removed before the pass ends.
    keyindex::SetMoveObserver([&](const keyindex::ChunkMove& move) {
      if (move.target == keyindex::MoveTarget::Blocks) ++blockMoves;
    });
    EmptyTables(ledger);
    ASSERT_TRUE(Rebuild(ledger, rebuild::Progress{}));
    const auto oneByOne = state();
    // Full inner blocks gave way to new blocks placed after them.
    EXPECT_GE(blockMoves, 5) << static_cast<int>(ledger);
    {
      // The claim covers the emptying and the rebuild and ends with this block, before state()
      // opens the files to read them.
      Claimed claim(ledger);
      EmptyTables(ledger);
      ASSERT_TRUE(Rebuild(ledger, rebuild::Progress{}));
    }
    keyindex::SetMoveObserver(nullptr);
    const auto inMemory = state();
    // Equal sizes, together with the lookup of each name below, rule out an entry that exists on
    // one side only.
    ASSERT_EQ(inMemory.size(), oneByOne.size());
    for (const auto& [name, bytes] : oneByOne) {
      const std::string& built = inMemory.at(name);
      EXPECT_TRUE(built == bytes) << name << " " << built.size() << " " << bytes.size();
    }
  }
}

}  // namespace

}  // namespace morvane
