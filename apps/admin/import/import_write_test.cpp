/*
 * Runs the two import writers against ledger files in a test folder and checks the outcome, the
 * bytes on disk, the counter record and the number table. The plain tests keep one StoredNumbers
 * per kind across their calls, as one import run does. Two further groups break the writers at
 * each write in turn: one makes the nth write fail and then looks at locks and open files, the
 * other kills a child process at the nth write, runs the loop again and compares what the readers
 * list. Both raise n until a round passes undisturbed, so neither needs to know how many writes
 * there are.
 */
#include "apps/admin/import/import_write.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri_map.hpp"
#include "common/search/ledger_search.hpp"
#include "common/search/match_modes.hpp"
#include "keyindex/keyindex.hpp"
#include "keyindex/transaction.hpp"
#include "testing/faults/child_process.hpp"
#include "testing/faults/fault_io.hpp"
#include "testing/ledgers/ledgers.hpp"

namespace morvane {

namespace fs = std::filesystem;

namespace {

using csvimport::NumberFill;
using csvimport::WriteOutcome;

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Keyed by file name, so comparing two snapshots shows a file that was added or removed as well as
// one whose bytes changed.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) files[entry.path().filename().string()] = FileBytes(entry.path());
  return files;
}

// Starts from the blank record, so every field not set here has its blank value. The quantity 120
// gives the tests a number to find again after reading back.
Typ_Goods Goods(const std::string& number, const std::string& name) {
  Typ_Goods g = Fnc_GetBlankGoods();
  g.SyouhinNo.Set(number);
  g.Hinmei.Set(name);
  g.Irisu = 120;
  return g;
}

// The count is element 0 of the record's KanriLong. A failed read is reported but does not end the
// test, since a function that returns a value can only use EXPECT.
int32_t Counter(int32_t record) {
  Typ_Kanri k;
  EXPECT_TRUE(Fnc_ReadKanri(record, k, false));
  return k.KanriLong[0];
}

// The counter record is free: another workstation can lock it.
bool CounterFree(int32_t record) {
  // The lock is tried through a separate handle, as another workstation would, and given back at
  // once so that the check itself leaves nothing locked.
  fixture::OtherHandle other(dataslot::kKanri);
  if (!other.Lock(record)) return false;
  other.Unlock(record);
  return true;
}

// Checks the structure of the product number table and that it has one entry per expected record.
// The ASSERT leaves only this helper; the calling test goes on.
void ExpectNumberIndexSound(int32_t records) {
  keyindex::IndexReport report;
  ASSERT_TRUE(Fnc_CheckSearchIndexSyouhin(0, report, 0));
  EXPECT_TRUE(report.Ok()) << (report.problems.empty() ? "" : report.problems[0].Describe());
  EXPECT_EQ(report.entries, records);
}

// Each test gets new ledgers and number sets that have read nothing yet. Within a test the sets
// live on from call to call, so later calls exercise the catching up with records added since.
class ImportWrite : public ::testing::Test {
 protected:
  fixture::Ledgers ledgers;
  csvimport::StoredNumbers goodsStored{csvimport::Kind::Products};
  csvimport::StoredNumbers customersStored{csvimport::Kind::Customers};
};

// Numbers 1 to 5 are taken and the first line is offered 1, so the writer must step through 2, 3,
// 4 and 5 before 6 is free, and hand 6 back in both the counter and the record.
TEST_F(ImportWrite, AutomaticNumbersPassTheTakenOnes) {
  for (int n = 1; n <= 5; ++n) ledgers.AddProduct(std::to_string(n), "既存");
  const NumberFill fill;
  int32_t counter = 1;  // the run's counter for the first line
  Typ_Goods first = Goods(csvimport::AutoNumberText(counter, fill), "ペン");
  EXPECT_EQ(Fnc_SyouhinWrite(true, counter, fill, goodsStored, first), WriteOutcome::Written);
  EXPECT_EQ(counter, 6);
  EXPECT_EQ(first.SyouhinNo.Text(1), "6");
  ++counter;  // the next line is offered 7
  Typ_Goods second = Goods(csvimport::AutoNumberText(counter, fill), "ノート");
  EXPECT_EQ(Fnc_SyouhinWrite(true, counter, fill, goodsStored, second), WriteOutcome::Written);
  EXPECT_EQ(counter, 7);

  // Five records existed before, so the two new ones are records 6 and 7; here record number and
  // product number happen to agree.
  Typ_Goods stored;
  ASSERT_TRUE(Fnc_ReadGoods(6, stored));
  EXPECT_EQ(stored.SyouhinNo.Text(1), "6");
  EXPECT_EQ(stored.Hinmei.Text(1), "ペン");
  EXPECT_EQ(int32_t{stored.Irisu}, 120);
  ASSERT_TRUE(Fnc_ReadGoods(7, stored));
  EXPECT_EQ(stored.SyouhinNo.Text(1), "7");
  EXPECT_EQ(Counter(KanriRecGoods), 7);
  ExpectNumberIndexSound(7);
  EXPECT_TRUE(CounterFree(KanriRecGoods));
}

// The search for a free number goes on from the counter, not from the number in the record: the
// counter stands at 2 when 0001 turns out to be taken, so the next one tried is 3, written as
// 0003, and 0002 is left out.
TEST_F(ImportWrite, ZeroFilledAutomaticNumbers) {
  const NumberFill fill{true, 4};
  int32_t counter = 1;
  Typ_Goods g = Goods(csvimport::AutoNumberText(counter, fill), "ペン");
  EXPECT_EQ(Fnc_SyouhinWrite(true, counter, fill, goodsStored, g), WriteOutcome::Written);
  ++counter;
  Typ_Goods h = Goods("0001", "ノート");  // taken: the writer moves on to 0003
  EXPECT_EQ(Fnc_SyouhinWrite(true, counter, fill, goodsStored, h), WriteOutcome::Written);
  EXPECT_EQ(counter, 3);
  Typ_Goods stored;
  ASSERT_TRUE(Fnc_ReadGoods(1, stored));
  // Compares the raw field: four digits, then spaces up to its eight bytes.
  EXPECT_EQ(stored.SyouhinNo.Bytes(), "0001    ");
  ASSERT_TRUE(Fnc_ReadGoods(2, stored));
  EXPECT_EQ(stored.SyouhinNo.Text(1), "0003");
}

// The refusal must come before the first write, so the whole data folder is compared byte for
// byte, and the automatic counter must stay at 0.
TEST_F(ImportWrite, ATakenNumberIsNotWrittenWithoutAutomaticNumbering) {
  ledgers.AddProduct("3", "既存");
  ledgers.AddCustomer("3", "既存商事", "本店");
  const auto before = Snapshot(ledgers.Folder().DataDir());
  int32_t counter = 0;
  Typ_Goods g = Goods("3", "ペン");
  EXPECT_EQ(Fnc_SyouhinWrite(false, counter, {}, goodsStored, g), WriteOutcome::NumberExists);
  Typ_Tokui t = Fnc_GetBlankTokui();
  t.TokuisakiNo.Set("3");
  t.SyaName.Set("丸山商事");
  EXPECT_EQ(Fnc_CustomerWrite(false, counter, {}, customersStored, t, Fnc_GetBlankTokui2()),
            WriteOutcome::NumberExists);
  EXPECT_EQ(counter, 0);
  EXPECT_EQ(Snapshot(ledgers.Folder().DataDir()), before);
  EXPECT_TRUE(CounterFree(KanriRecGoods));
  EXPECT_TRUE(CounterFree(KanriRecTokui));
}

// Stores a record as a save killed before its number entry leaves it.
void StoreWithoutEntry(const Typ_Goods& product) {
  // Only the record is written through the transaction; no entry is inserted. The record is still
  // counted: the counter of 6 at the end of the next test includes the three stored this way.
  keyindex::ProductTransaction tx;
  int32_t recNo = 0;
  ASSERT_TRUE(tx.NewRecord(recNo) && tx.WriteRecord(recNo, product));
}

// A stored record that the number table does not hold (a run killed before
// its entry, or during the import's own final rebuild) is taken all the same,
// and so is such a record that another workstation adds while the run goes on.
TEST_F(ImportWrite, ARecordTheNumberTableLacksIsTakenAllTheSame) {
  ledgers.AddProduct("1", "既存");
  for (const char* number : {"2", "3"}) StoreWithoutEntry(Goods(number, "既存"));
  ledgers.AddCustomer("6", "既存商事", "本店");
  {
    // The block ends this transaction before Fnc_CustomerWrite works on the same ledger.
    keyindex::CustomerTransaction tx;
    Typ_Tokui customer = Fnc_GetBlankTokui();
    customer.TokuisakiNo.Set("7");
    int32_t recNo = 0;
    ASSERT_TRUE(tx.NewRecord(recNo) && tx.WriteRecords(recNo, customer, Fnc_GetBlankTokui2()));
  }
  int32_t counter = 0;
  Typ_Goods g = Goods("2", "ペン");
  EXPECT_EQ(Fnc_SyouhinWrite(false, counter, {}, goodsStored, g), WriteOutcome::NumberExists);
  Typ_Tokui t = Fnc_GetBlankTokui();
  t.TokuisakiNo.Set("7");
  t.SyaName.Set("丸山商事");
  EXPECT_EQ(Fnc_CustomerWrite(false, counter, {}, customersStored, t, Fnc_GetBlankTokui2()),
            WriteOutcome::NumberExists);
  // Automatic numbers go on after the stored ones.
  counter = 1;
  // Number 1 is found in the number table, 2 and 3 only among the stored records, so 4 is the
  // first free one.
  Typ_Goods a = Goods(csvimport::AutoNumberText(counter, {}), "ノート");
  EXPECT_EQ(Fnc_SyouhinWrite(true, counter, {}, goodsStored, a), WriteOutcome::Written);
  EXPECT_EQ(a.SyouhinNo.Text(1), "4");
  // Added after goodsStored has already read the file. The next line is offered 5, and only a
  // fresh catch-up inside the call can show that it is taken and lead on to 6.
  StoreWithoutEntry(Goods("5", "他端末"));
  ++counter;
  Typ_Goods b = Goods(csvimport::AutoNumberText(counter, {}), "定規");
  EXPECT_EQ(Fnc_SyouhinWrite(true, counter, {}, goodsStored, b), WriteOutcome::Written);
  EXPECT_EQ(b.SyouhinNo.Text(1), "6");
  EXPECT_EQ(Counter(KanriRecGoods), 6);
}

// The counter already stands at the highest number, 99,999,999, and that number is taken. The next
// would need nine digits, so the call gives up without touching a file.
TEST_F(ImportWrite, NoAutomaticNumberPastEightDigits) {
  ledgers.AddProduct("99999999", "既存");
  const auto before = Snapshot(ledgers.Folder().DataDir());
  int32_t counter = 99999999;
  Typ_Goods g = Goods("99999999", "ペン");
  EXPECT_EQ(Fnc_SyouhinWrite(true, counter, {}, goodsStored, g), WriteOutcome::NoFreeNumber);
  EXPECT_EQ(Snapshot(ledgers.Folder().DataDir()), before);
}

TEST_F(ImportWrite, ACounterAheadOfTheLedgerPadsUpToTheNewRecord) {
  for (int n = 1; n <= 8; ++n) ledgers.AddProduct(std::to_string(n), "既存");
  Typ_Kanri k;
  ASSERT_TRUE(Fnc_ReadKanri(KanriRecGoods, k, false));
  // Eight records are stored but ten are counted, so the new product must become record 11, with
  // records 9 and 10 padded in between.
  k.KanriLong[0] = 10;
  ASSERT_TRUE(Fnc_WriteKanri(KanriRecGoods, k, false));
  int32_t counter = 0;
  Typ_Goods g = Goods("20", "ペン");
  ASSERT_EQ(Fnc_SyouhinWrite(false, counter, {}, goodsStored, g), WriteOutcome::Written);
  EXPECT_EQ(Counter(KanriRecGoods), 11);
  const std::string goods = FileBytes(DataFilePath[dataslot::kGoods]);
  ASSERT_EQ(goods.size(), 10u * kGoodsSlotLength + sizeof(Typ_Goods));  // a record is written to its used length
  // Skipping eight slots lands on record 9; the two slots from there are the padding and must be
  // all zero bytes.
  EXPECT_EQ(goods.substr(8 * kGoodsSlotLength, 2 * kGoodsSlotLength), std::string(2 * kGoodsSlotLength, '\0'));
  Typ_Goods stored;
  ASSERT_TRUE(Fnc_ReadGoods(11, stored));
  EXPECT_EQ(stored.SyouhinNo.Text(1), "20");
  std::vector<std::string> keys, names;
  std::vector<int32_t> recNos;
  int32_t count = 0, pos = 0;
  // The number table must point at the place after the padding, record 11, and not at the ninth
  // record.
  ASSERT_TRUE(Fnc_SearchSyouhin(0, 0, kMatchEqual, "20", keys, names, recNos, count, pos));
  ASSERT_EQ(count, 1);
  EXPECT_EQ(recNos[0], 11);
}

// One customer is spread over two files and a table entry, which belong together only through the
// shared record number, 2 here.
TEST_F(ImportWrite, ACustomerTakesOneRecordNumberInBothFilesAndItsNumberEntry) {
  ledgers.AddCustomer("1", "既存商事", "本店");
  Typ_Tokui t = Fnc_GetBlankTokui();
  t.TokuisakiNo.Set("77");
  t.SyaName.Set("丸山商事");
  t.TenName.Set("駅前店");
  Typ_Tokui2 t2 = Fnc_GetBlankTokui2();
  t2.Address[0].Set("東京都");
  t2.Shimebi = 20;
  int32_t counter = 0;
  ASSERT_EQ(Fnc_CustomerWrite(false, counter, {}, customersStored, t, t2), WriteOutcome::Written);
  Typ_Tokui storedT;
  Typ_Tokui2 storedT2;
  ASSERT_TRUE(Fnc_ReadCustomer(2, storedT, storedT2));
  // Whole records are compared as bytes, so a field this test does not set would also show up if
  // the writer changed it.
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(&storedT), sizeof storedT),
            std::string_view(reinterpret_cast<const char*>(&t), sizeof t));
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(&storedT2), sizeof storedT2),
            std::string_view(reinterpret_cast<const char*>(&t2), sizeof t2));
  EXPECT_EQ(Counter(KanriRecTokui), 2);

  std::vector<std::string> keys, names;
  std::vector<int32_t> recNos;
  int32_t count = 0, pos = 0;
  ASSERT_TRUE(Fnc_SearchCustomer(0, 0, kMatchEqual, "77", keys, names, recNos, count, pos));
  ASSERT_EQ(count, 1);
  EXPECT_EQ(recNos[0], 2);
  // The entry's display text must contain both the company name and the shop name.
  EXPECT_NE(names[0].find("丸山商事"), std::string::npos);
  EXPECT_NE(names[0].find("駅前店"), std::string::npos);
  keyindex::IndexReport report;
  ASSERT_TRUE(Fnc_CheckSearchIndexTokuisaki(0, report, 0));
  EXPECT_TRUE(report.Ok());
  EXPECT_TRUE(CounterFree(KanriRecTokui));
}

TEST_F(ImportWrite, ACounterHeldElsewhereWritesNothing) {
  ledgers.AddProduct("1", "既存");
  const auto before = Snapshot(ledgers.Folder().DataDir());
  {
    // The other handle keeps its lock until the end of this block, so the writer uses up its
    // retries and fails without having written anything.
    fixture::OtherHandle other(dataslot::kKanri);
    ASSERT_TRUE(other.Lock(KanriRecGoods));
    int32_t counter = 0;
    Typ_Goods g = Goods("2", "ペン");
    EXPECT_EQ(Fnc_SyouhinWrite(false, counter, {}, goodsStored, g), WriteOutcome::Failed);
  }
  EXPECT_EQ(Snapshot(ledgers.Folder().DataDir()), before);
  // The same goodsStored is used again, so the failed call must have left it fit for further use.
  int32_t counter = 0;
  Typ_Goods g = Goods("2", "ペン");
  EXPECT_EQ(Fnc_SyouhinWrite(false, counter, {}, goodsStored, g), WriteOutcome::Written);  // the next line tries again
}

// Every write of a call failed in turn, for both writers: the call fails, the
// counter record is free again, and the files are closed.
TEST(ImportWriteFaults, TheCounterIsFreeAfterEveryFailedWrite) {
  for (int kind = 0; kind < 2; ++kind) {
    bool fired = true;
    // Runs until the planned fault no longer fires, which means the call has fewer than n writes.
    // That last round must end in Written.
    for (int64_t n = 1; fired; ++n) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << ", write " << n);
      // Stops the loop should the fault fire again and again.
      ASSERT_LT(n, 40);
      // New ledgers for each round, because a failed call may leave a record or an entry behind
      // that would change the next round.
      fixture::Ledgers ledgers;
      for (int i = 1; i <= 3; ++i) {
        // Gives the numbers 2, 4 and 6, so the new number 3 is free and its entry belongs between
        // existing ones.
        ledgers.AddProduct(std::to_string(i * 2), "既存");
        ledgers.AddCustomer(std::to_string(i * 2), "既存商事", "本店");
      }
      int32_t counter = 0;
      csvimport::StoredNumbers goodsStored(csvimport::Kind::Products);
      csvimport::StoredNumbers customersStored(csvimport::Kind::Customers);
      WriteOutcome outcome;
      {
        // The block ends the fault injection before the checks below use the files; whether the
        // fault fired is therefore read while the object still exists.
        fixture::FaultyIo faults;
        faults.FailWrite(n);
        if (kind == 0) {
          Typ_Goods g = Goods("3", "ペン");
          outcome = Fnc_SyouhinWrite(false, counter, {}, goodsStored, g);
        } else {
          Typ_Tokui t = Fnc_GetBlankTokui();
          t.TokuisakiNo.Set("3");
          t.SyaName.Set("丸山商事");
          outcome = Fnc_CustomerWrite(false, counter, {}, customersStored, t, Fnc_GetBlankTokui2());
        }
        fired = faults.Fired();
      }
      EXPECT_EQ(outcome, fired ? WriteOutcome::Failed : WriteOutcome::Written);
      EXPECT_TRUE(CounterFree(kind == 0 ? KanriRecGoods : KanriRecTokui));
      // Goes through every slot of the handle set the writer opens for itself; 0 in FileNoTable
      // means that the slot is closed.
      for (int slot = dataslot::kSecond; slot < dataslot::kSecond + dataslot::kFirstSetSlots; ++slot) {
        EXPECT_EQ(FileNoTable[static_cast<std::size_t>(slot)], 0) << "slot " << slot;
      }
    }
  }
}

// The import's write loop killed at each of its writes in turn (a child
// process, FaultyIo::Kill), then run again as the user runs the import
// again. Customers with given numbers, products with automatic ones. After
// the kill, the readers list only whole records that the counter counts (no
// blank one, none half written); after the second run, every line is stored
// once, every counted record is whole, and the number table is sound.
struct LoopShape {
  const char* name;
  int32_t counterRecord;
  bool autoNumber;
  // Writes line `i` of the loop; its outcome.
  WriteOutcome (*write)(int i, int32_t& autoCounter, csvimport::StoredNumbers& stored);
  // Tells Loop which main file its StoredNumbers reads; it must match the writer called by write.
  csvimport::Kind kind;
  // The listing function of the kind's readers, used to see what a user would see after the kill.
  bool (*select)(int16_t, const std::string&, const std::string&, std::vector<int32_t>&, int32_t&);
  bool (*check)(int16_t, keyindex::IndexReport&, int16_t);
  std::string (*number)(int32_t recNo);  // "" for a blank record
};

// Together with the two records stored by SetUp, a complete run leaves 2 + 4 = 6 counted records.
constexpr int kLoopLines = 4;

const LoopShape kLoopShapes[] = {
    {"customers, given numbers", KanriRecTokui, false,
     [](int i, int32_t& autoCounter, csvimport::StoredNumbers& stored) {
       // The numbers 51 to 54 cannot meet the existing 1 and 2, and their leading 5 marks a
       // customer as imported. The address goes into the second file, so its absence gives away a
       // half-written customer.
       Typ_Tokui t = Fnc_GetBlankTokui();
       t.TokuisakiNo.Set("5" + std::to_string(i));
       t.SyaName.Set("取込商事" + std::to_string(i));
       Typ_Tokui2 t2 = Fnc_GetBlankTokui2();
       t2.Address[0].Set("大阪市");
       return Fnc_CustomerWrite(false, autoCounter, {}, stored, t, t2);
     },
     csvimport::Kind::Customers, Fnc_SelectCustomer, Fnc_CheckSearchIndexTokuisaki,
     [](int32_t recNo) {
       Typ_Tokui t;
       Typ_Tokui2 t2;
       EXPECT_TRUE(Fnc_ReadCustomer(recNo, t, t2));
       // Half a record: an imported customer without its second record.
       if (t.TokuisakiNo.Text(1).rfind('5', 0) == 0 && t2.Address[0].Text(1) != "大阪市") {
         return std::string("half ") + t.TokuisakiNo.Text(1);
       }
       return t.TokuisakiNo.Text(1);
     }},
    {"products, automatic numbers", KanriRecGoods, true,
     [](int i, int32_t& autoCounter, csvimport::StoredNumbers& stored) {
       // Raised before each line, so the first line is offered 1. Records 1 and 2 exist, so the
       // four lines of an undisturbed run end up as 3 to 6.
       ++autoCounter;
       Typ_Goods g = Goods(csvimport::AutoNumberText(autoCounter, {}), "取込品" + std::to_string(i));
       return Fnc_SyouhinWrite(true, autoCounter, {}, stored, g);
     },
     csvimport::Kind::Products, Fnc_SelectSyouhin, Fnc_CheckSearchIndexSyouhin,
     [](int32_t recNo) {
       Typ_Goods g;
       EXPECT_TRUE(Fnc_ReadGoods(recNo, g));
       return g.SyouhinNo.Text(1);
     }},
};

class KilledWriteLoop : public ImportWrite {
 protected:
  // All files are closed before the snapshot, so that it is taken with no ledger handle open.
  void SetUp() override {
    ledgers.AddCustomer("1", "既存", "本店");
    ledgers.AddCustomer("2", "既存", "支店");
    ledgers.AddProduct("1", "既存");
    ledgers.AddProduct("2", "既存");
    Fnc_CloseAllFiles();
    before_ = Snapshot(ledgers.Folder().DataDir());
  }

  // Rewrites each file of the snapshot in full but removes none that was added since. The files
  // stay closed afterwards; whoever needs them must call OpenAll.
  void PutBack() {
    Fnc_CloseAllFiles();
    for (const auto& [name, bytes] : before_) {
      std::ofstream(fs::path(ledgers.Folder().DataDir()) / name, std::ios::binary | std::ios::trunc) << bytes;
    }
  }

  // One run of the loop over every line, as the import writes them.
  static bool Loop(const LoopShape& shape) {
    // The number set and the counter start anew in each run, as they do when the import is started
    // again; nothing is carried over from the killed one.
    csvimport::StoredNumbers stored{shape.kind};
    int32_t autoCounter = 0;
    bool ok = true;
    for (int i = 1; i <= kLoopLines; ++i) {
      const WriteOutcome outcome = shape.write(i, autoCounter, stored);
      // A rerun with given numbers meets the lines the killed run has stored, so NumberExists is a
      // good outcome there. With automatic numbers it would be an error. A bad outcome is
      // remembered and the remaining lines are still tried.
      ok = ok && (outcome == WriteOutcome::Written || (!shape.autoNumber && outcome == WriteOutcome::NumberExists));
    }
    return ok;
  }

  // The numbers the readers list, each with how often; every listed record
  // counted and whole.
  std::map<std::string, int> Listed(const LoopShape& shape) {
    std::vector<int32_t> recNos;
    int32_t count = 0;
    EXPECT_TRUE(shape.select(kSelectAllByNumber, "", "", recNos, count));
    std::map<std::string, int> numbers;
    const int32_t counted = Counter(shape.counterRecord);
    for (int32_t i = 0; i < count; ++i) {
      const int32_t recNo = recNos[static_cast<std::size_t>(i)];
      EXPECT_LE(recNo, counted);
      // Counting instead of just collecting lets the caller see a number that is listed twice.
      ++numbers[shape.number(recNo)];
    }
    // Every counted record is whole, listed or not.
    for (int32_t r = 1; r <= counted; ++r) {
      const std::string number = shape.number(r);
      EXPECT_FALSE(number.empty()) << "record " << r << " is blank";
      EXPECT_EQ(number.rfind("half", 0), std::string::npos) << "record " << r << " is " << number;
    }
    return numbers;
  }

  std::map<std::string, std::string> before_;
};

TEST_F(KilledWriteLoop, KilledAtAnyWriteAndRunAgainLeavesNoBlankOrHalfRecord) {
  for (const LoopShape& shape : kLoopShapes) {
    SCOPED_TRACE(shape.name);
    int64_t n = 1;
    // Has no upper limit of its own: it ends when the child returns without having been killed,
    // which means the loop has fewer than n writes.
    for (;; ++n) {
      SCOPED_TRACE("killed at write " + std::to_string(n));
      PutBack();
      const fixture::ChildEnd end = fixture::RunInChild([&] {
        // PutBack has closed everything, so the child opens its own handles, and the parent opens
        // its handles only after the child has ended.
        ledgers.Folder().OpenAll();
        fixture::FaultyIo faults;
        faults.Kill(n);
        Loop(shape);
      });
      ASSERT_NE(end, fixture::ChildEnd::Other);
      ledgers.Folder().OpenAll();
      if (end == fixture::ChildEnd::Returned) break;
      // What the killed run left: only whole, counted records are listed.
      const auto killed = Listed(shape);
      for (const auto& [number, times] : killed) EXPECT_EQ(times, 1) << number;

      EXPECT_TRUE(Loop(shape));
      const auto numbers = Listed(shape);
      // The map holds each number once, so equal sizes mean that every counted record is listed
      // under a number of its own.
      EXPECT_EQ(static_cast<int32_t>(numbers.size()), Counter(shape.counterRecord));
      for (const auto& [number, times] : numbers) EXPECT_EQ(times, 1) << number;
      // Given numbers: each line once; automatic ones: the lines of the
      // second run after those the killed run stored.
      EXPECT_EQ(Counter(shape.counterRecord),
                2 + kLoopLines + (shape.autoNumber ? static_cast<int32_t>(killed.size()) - 2 : 0));
      keyindex::IndexReport report;
      ASSERT_TRUE(shape.check(0, report, 0));
      // The first problem is described only when the check fails, so front() is not called on an
      // empty list.
      EXPECT_TRUE(report.problems.empty()) << report.problems.front().Describe();
      EXPECT_EQ(report.entries, Counter(shape.counterRecord));
      EXPECT_TRUE(CounterFree(shape.counterRecord));
      if (HasFatalFailure()) return;
    }
    // At least ten rounds must really have been killed; otherwise the loop would pass while
    // testing next to nothing.
    EXPECT_GT(n, 10);
  }
}

}  // namespace

}  // namespace morvane
