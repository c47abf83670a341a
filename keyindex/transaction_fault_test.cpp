// Every write of one insert fails in turn. For each ledger, one insert into
// a ledger of 100 records, whose last blocks are full so that every index
// opens a new block and moves entries, runs again and again on the same
// stored data, with write 1, 2, ... made to fail, until it goes through
// without reaching the failing write. After each failure:
// - the writer returned false;
// - the counter record is free for the next writer;
// - no stored main record was changed;
// - every index passes the invariant checker (the new record may be missing
//   from the indexes not reached), or the rebuild from the stored records
//   gives one that passes and holds every record once.
// The same runs again with torn writes (part of the bytes written, then the
// disk full); a torn counter of a ledger that writes it last is stored whole,
// and the insert succeeds. A crash at write N leaves the disk as a failure of write N
// does (every write before it, none after), so it needs no runs of its own.
//
// The search tables of the stored data already reach past the slots of the
// new blocks, so the insert pads nothing: the hundred blank slots a padding
// writes one by one would add a hundred fault points of one kind per index.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "keyindex/keyindex.hpp"
#include "keyindex/transaction.hpp"
#include "testing/datafolder/data_folder.hpp"
#include "testing/faults/fault_io.hpp"

namespace {

namespace fs = std::filesystem;
using Fault = fixture::FaultyIo::Fault;

constexpr int32_t kStored = 100;

std::string Number(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d", n);
  return text;
}

// One ledger under test.
struct Ledger {
  const char* name;
  int32_t counterRecord;
  int16_t kinds;
  std::vector<int> mainSlots;  // first-set slots of the main records
  int firstTable;              // first-set slot of the search table of key kind 0
  std::span<const int> fileSet;
  std::function<bool(int n)> add;       // record n of the template (even keys)
  std::function<bool()> insert;         // the insert under test (an odd key among them)
  std::function<bool(int16_t, keyindex::IndexReport&)> check;
  std::function<bool(int16_t)> rebuild;  // from the stored records, in a transaction
  // The counters of the counter record (field of KanriLong) and the
  // first-set slot of the file each counts.
  std::vector<std::pair<int, int>> counters;
};

Ledger Customers() {
  auto customer = [](int number) {
    Typ_Tokui c = Fnc_GetBlankTokui();
    c.TokuisakiNo.Set(Number(number));
    c.SyaName.Set("丸山商事" + Number(number));
    c.TenName.Set("店" + Number(number));
    return c;
  };
  return {"customer", KanriRecTokui, kTokuiIndexCount, {dataslot::kTokui, dataslot::kTokui2}, dataslot::kTokuiS1, dataslot::kCustomerSet,
          [=](int n) {
            keyindex::CustomerTransaction tx;
            int32_t recNo = 0;
            return tx.Write(recNo, customer(2 * n), Fnc_GetBlankTokui2());
          },
          [=] {
            keyindex::CustomerTransaction tx;
            int32_t recNo = 0;
            Typ_Tokui2 customer2 = Fnc_GetBlankTokui2();
            customer2.Address[0].Set("東京都千代田区");
            return tx.Write(recNo, customer(101), customer2);
          },
          [](int16_t kind, keyindex::IndexReport& report) { return Fnc_CheckSearchIndexTokuisaki(kind, report, 0); },
          [](int16_t kind) {
            keyindex::CustomerTransaction tx;
            return tx.Locked() && Fnc_RebuildSearchIndexTokuisaki(kind);
          },
          {{kanri2::kTokuiCount, dataslot::kTokui}}};
}

Ledger Products() {
  auto product = [](int number) {
    Typ_Goods g = Fnc_GetBlankGoods();
    g.SyouhinNo.Set(Number(number));
    g.SyouhinCode1.Set("49" + Number(number));
    g.SyouhinCode2.Set("C" + Number(number));
    g.Hinmei.Set("ノート" + Number(number));
    return g;
  };
  return {"product", KanriRecGoods, kGoodsIndexCount, {dataslot::kGoods}, dataslot::kGoodsS1, dataslot::kGoodsSet,
          [=](int n) {
            keyindex::ProductTransaction tx;
            int32_t recNo = 0;
            return tx.Write(recNo, product(2 * n));
          },
          [=] {
            keyindex::ProductTransaction tx;
            int32_t recNo = 0;
            return tx.Write(recNo, product(101));
          },
          [](int16_t kind, keyindex::IndexReport& report) { return Fnc_CheckSearchIndexSyouhin(kind, report, 0); },
          [](int16_t kind) {
            keyindex::ProductTransaction tx;
            return tx.Locked() && Fnc_RebuildSearchIndexSyouhin(kind);
          },
          {{kanri3::kGoodsCount, dataslot::kGoods}}};
}

Ledger Slips() {
  auto slip = [](int number, std::vector<Typ_DMeisai>& lines) {
    Typ_DHead head = Fnc_GetBlankDHead();
    ReadsAsNumber(std::to_string(number), head.JisyaDenpyouNo);
    head.JisyaDenpyouNoText.Set(std::to_string(number));
    head.AiteDenpyouNo.Set("P" + Number(number));
    head.HacchuDate.Set("2024" + Number(number));
    head.NouhinDate.Set("2025" + Number(number));
    head.SeikyuDate.Set("20240630");
    head.TokuiRecNo = number;
    head.SyaName.Set("丸山商事");
    lines.assign(static_cast<std::size_t>(number % 3 + 1), Fnc_GetBlankDMeisai());
    for (auto& line : lines) line.Hinmei.Set("ノート");
    return head;
  };
  return {"slip", KanriRecDenpyou, kDenpyouIndexCount, {dataslot::kDHead, dataslot::kDMeisai}, dataslot::kDHeadS1, dataslot::kSlipSet,
          [=](int n) {
            std::vector<Typ_DMeisai> lines;
            Typ_DHead head = slip(2 * n, lines);
            keyindex::SlipTransaction tx;
            int32_t recNo = 0;
            return tx.Write(recNo, head, lines);
          },
          [=] {
            std::vector<Typ_DMeisai> lines;
            Typ_DHead head = slip(101, lines);
            keyindex::SlipTransaction tx;
            int32_t recNo = 0;
            return tx.Write(recNo, head, lines);
          },
          [](int16_t kind, keyindex::IndexReport& report) { return Fnc_CheckSearchIndexDenpyou(kind, report, 0); },
          [](int16_t kind) {
            keyindex::SlipTransaction tx;
            return tx.Locked() && Fnc_RebuildSearchIndexDenpyou(kind);
          },
          {{kanri4::kDHeadCount, dataslot::kDHead}, {kanri4::kDMeisaiCount, dataslot::kDMeisai}}};
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class TransactionFaults : public ::testing::TestWithParam<Ledger (*)()> {
 protected:
  void SetUp() override {
    ledger_ = GetParam()();
    data_.CreateLedger();
    data_.OpenAll();
    for (int n = 1; n <= kStored; ++n) ASSERT_TRUE(ledger_.add(n)) << n;
    // Blank slots up to the second region, where the new blocks go.
    for (int16_t kind = 0; kind < ledger_.kinds; ++kind) {
      ASSERT_TRUE(Fnc_PadRandomFile(static_cast<int16_t>(ledger_.firstTable + kind), 301));
    }
    // The files an insert can change: the management ledger and the ledger's set.
    std::vector<int> slots(ledger_.fileSet.begin(), ledger_.fileSet.end());
    slots.push_back(dataslot::kKanri);
    for (int slot : slots) {
      const std::string& path = DataFilePath[static_cast<std::size_t>(slot)];
      stored_.emplace_back(path, Bytes(path));
    }
  }

  // The files back to the stored data, in place: the open handles stay.
  void Restore() {
    for (const auto& [path, bytes] : stored_) {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
  }

  // Every file an insert can change, as it is now.
  std::vector<std::string> AllFiles() const {
    std::vector<std::string> bytes;
    for (const auto& entry : stored_) bytes.push_back(Bytes(entry.first));
    return bytes;
  }

  // The stored bytes of the main records of the template.
  std::vector<std::string> MainRecords() const {
    std::vector<std::string> stored;
    for (int slot : ledger_.mainSlots) {
      stored.push_back(Bytes(DataFilePath[static_cast<std::size_t>(slot)]));
    }
    return stored;
  }

  // One run of the insert on a fresh copy with write `n` made to go wrong;
  // false once the insert went through without reaching it.
  bool RunWithFault(Fault fault, int64_t n) {
    Restore();
    const std::vector<std::string> before = MainRecords();

    bool ok = false, fired = false;
    {
      fixture::FaultyIo faults;
      if (fault == Fault::ShortWrite) {
        faults.ShortWrite(n);
      } else {
        faults.FailWrite(n);
      }
      ok = ledger_.insert();
      fired = faults.Fired();
    }
    SCOPED_TRACE(std::string(ledger_.name) + " insert, write " + std::to_string(n));
    if (!fired) {
      EXPECT_TRUE(ok);
      ExpectIndexes(kStored + 1, false);
      return false;
    }
    // A torn write of a counter written last stores the count whole (the
    // bytes not written held it already): the record is stored, and the
    // insert says so.
    if (ok) {
      EXPECT_EQ(fault, Fault::ShortWrite);
      Typ_Kanri counter;
      EXPECT_TRUE(Fnc_ReadKanri(ledger_.counterRecord, counter, false));
      EXPECT_EQ(counter.KanriLong[0], kStored + 1);
      ExpectIndexes(kStored + 1, false);
      return true;
    }

    // The counter record is free for the next writer.
    fixture::OtherHandle kanri(dataslot::kKanri);
    EXPECT_TRUE(kanri.Lock(ledger_.counterRecord));
    EXPECT_TRUE(kanri.Unlock(ledger_.counterRecord));

    // Every stored main record as it was: the files may only have grown.
    const std::vector<std::string> after = MainRecords();
    for (std::size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(after[i].substr(0, before[i].size()), before[i]) << dataslot::FileName(ledger_.mainSlots[i]);
    }
    Typ_Kanri counter;
    EXPECT_TRUE(Fnc_ReadKanri(ledger_.counterRecord, counter, false));
    ExpectIndexes(counter.KanriLong[0], true);
    return true;
  }

  // Each index sound; where it is not, the rebuild restores it with every
  // record once.
  void ExpectIndexes(int32_t records, bool mayRebuild) {
    for (int16_t kind = 0; kind < ledger_.kinds; ++kind) {
      keyindex::IndexReport report;
      ASSERT_TRUE(ledger_.check(kind, report)) << "kind " << kind;
      if (!mayRebuild) {
        EXPECT_TRUE(report.Ok()) << "kind " << kind;
        EXPECT_EQ(report.entries, records) << "kind " << kind;
        EXPECT_EQ(report.unindexed, 0) << "kind " << kind;
        continue;
      }
      // Sound, where only the record being inserted may be missing.
      if (report.problems.empty() && report.entries >= kStored && report.entries <= records) continue;
      ++rebuilds_;
      ASSERT_TRUE(ledger_.rebuild(kind)) << "kind " << kind;
      keyindex::IndexReport rebuilt;
      ASSERT_TRUE(ledger_.check(kind, rebuilt));
      EXPECT_TRUE(rebuilt.Ok()) << "kind " << kind;
      EXPECT_EQ(rebuilt.entries, records) << "kind " << kind;
      EXPECT_EQ(rebuilt.unindexed, 0) << "kind " << kind;
    }
  }

  // All runs of one kind of fault; the number of fault points.
  int64_t RunAll(Fault fault) {
    int64_t n = 1;
    while (RunWithFault(fault, n) && !HasFatalFailure()) ++n;
    return n - 1;
  }

  fixture::DataFolder data_;
  Ledger ledger_;
  std::vector<std::pair<fs::path, std::string>> stored_;
  int rebuilds_ = 0;
};

TEST_P(TransactionFaults, EveryWriteOfAnInsertFailsInTurnAndNothingStoredIsLost) {
  const int64_t points = RunAll(Fault::FailWrite);
  EXPECT_GT(points, 20);
  RecordProperty("fault_points", std::to_string(points));
  std::printf("%s insert: %lld fault points, %d index rebuilds\n", ledger_.name, static_cast<long long>(points),
              rebuilds_);
}

// A torn write: the failing write stores half of its bytes.
TEST_P(TransactionFaults, EveryWriteOfAnInsertTornInTurnAndNothingStoredIsLost) {
  const int64_t points = RunAll(Fault::ShortWrite);
  EXPECT_GT(points, 20);
  std::printf("%s insert: %lld torn writes, %d index rebuilds\n", ledger_.name, static_cast<long long>(points),
              rebuilds_);
}

// A damaged counter is refused before anything is written: below 0, so far
// past the file's end that the next record would pad the file up to it, or
// behind the file, so that the next record would overwrite a stored one. A
// counter a record ahead of its file, as a failed write leaves it, is sound.
// Customers and products write their counter last, so a new save that
// stopped leaves their main file one record past the counter: the next new
// record takes that one over.
TEST_P(TransactionFaults, DamagedCounterWritesNothingAndLeavesTheLockFree) {
  struct Case {
    const char* what;
    std::function<int32_t(int32_t records)> value;
    bool refused;
    bool refusedWhereTheCounterCommits;
  };
  const Case cases[] = {
      {"below 0", [](int32_t) { return -1; }, true, true},
      {"a record behind the file", [](int32_t records) { return records - 1; }, true, false},
      {"two records behind the file", [](int32_t records) { return records - 2; }, true, true},
      {"far behind the file", [](int32_t) { return 0; }, true, true},
      {"beyond the padding allowance", [](int32_t records) { return records + dataio::kCounterAheadOfFile + 1; }, true,
       true},
      {"at the largest number", [](int32_t) { return std::numeric_limits<int32_t>::max(); }, true, true},
      {"a record ahead", [](int32_t records) { return records + 1; }, false, false},
  };
  for (const auto& [field, slot] : ledger_.counters) {
    // The ledger's own counter of customers or products.
    const bool commits = slot != dataslot::kDHead && slot != dataslot::kDMeisai;
    for (const Case& base : cases) {
      Case c = base;
      if (commits) c.refused = c.refusedWhereTheCounterCommits;
      SCOPED_TRACE(std::string(ledger_.name) + " " + dataslot::FileName(slot) + " counter " + c.what);
      Restore();
      int32_t records = 0;
      ASSERT_TRUE(dataio::RecordCount(slot, records));
      Typ_Kanri counter;
      ASSERT_TRUE(Fnc_ReadKanri(ledger_.counterRecord, counter, false));
      counter.KanriLong[field] = c.value(records);
      ASSERT_TRUE(Fnc_WriteKanri(ledger_.counterRecord, counter, false));
      const std::vector<std::string> before = AllFiles();

      EXPECT_EQ(ledger_.insert(), !c.refused);

      fixture::OtherHandle kanri(dataslot::kKanri);
      EXPECT_TRUE(kanri.Lock(ledger_.counterRecord));
      EXPECT_TRUE(kanri.Unlock(ledger_.counterRecord));
      if (c.refused) {
        const std::vector<std::string> after = AllFiles();
        for (std::size_t i = 0; i < before.size(); ++i) {
          EXPECT_TRUE(after[i] == before[i]) << stored_[i].first.filename();
        }
      } else {
        Typ_Kanri now;
        ASSERT_TRUE(Fnc_ReadKanri(ledger_.counterRecord, now, false));
        EXPECT_GT(now.KanriLong[field], counter.KanriLong[field]);
      }
    }
  }
}

// The refusal names the counter, and a rewrite of a stored record is refused
// too when the counter lies beyond the file.
TEST(TransactionCounter, TheRefusalNamesTheCounterAndCoversRewrites) {
  fixture::DataFolder data;
  data.CreateLedger();
  data.OpenAll();
  Typ_Goods product = Fnc_GetBlankGoods();
  product.SyouhinNo.Set("00001");
  int32_t recNo = 0;
  {
    keyindex::ProductTransaction tx;
    ASSERT_TRUE(tx.Write(recNo, product));
  }
  Typ_Kanri counter;
  ASSERT_TRUE(Fnc_ReadKanri(KanriRecGoods, counter, false));
  counter.KanriLong[kanri3::kGoodsCount] = 5000;
  ASSERT_TRUE(Fnc_WriteKanri(KanriRecGoods, counter, false));
  const std::string goods = Bytes(DataFilePath[static_cast<std::size_t>(dataslot::kGoods)]);

  keyindex::ProductTransaction tx;
  EXPECT_TRUE(tx.Locked());
  EXPECT_EQ(tx.Failure(), keyindex::TxFailure::Counter);
  product.Hinmei.Set("ノート");
  EXPECT_FALSE(tx.Write(recNo, product));
  EXPECT_EQ(tx.Failure(), keyindex::TxFailure::Counter);
  EXPECT_TRUE(Bytes(DataFilePath[static_cast<std::size_t>(dataslot::kGoods)]) == goods);
}

INSTANTIATE_TEST_SUITE_P(Ledgers, TransactionFaults, ::testing::Values(&Customers, &Products, &Slips),
                         [](const auto& info) {
                           return std::string(info.index == 0 ? "Customers" : info.index == 1 ? "Products" : "Slips");
                         });

}  // namespace
