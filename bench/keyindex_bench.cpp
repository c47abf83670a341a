// Cost of the key-index engine against SQLite with one secondary index.
//
// Insert: N customer numbers ("%08d") written one at a time into TOKUIS1 as a
// writer does it, through the customer transaction (counter record locked and
// raised, the customer record written, the index updated with its built
// entry, the lock released), in ascending or in random order; the same keys
// into an SQLite table with an index on the key, each row in its own
// transaction. Neither side syncs to disk (the engine never does; SQLite runs
// with synchronous=OFF in WAL mode).
//
// - Insert/...: the mean over a whole build of N records.
// - Marginal/...: the index built untimed to N - 1,000 records, then the last
//   1,000 inserts timed (N = 1,000: all of them, from empty): the cost at that
//   size, which a mean over the build hides. `reference` 1 times the engine's
//   reference path (the walk over the whole mirror and the moves in chunks),
//   on the same stored files (both paths write the same bytes).
// - Lookup/...: an existing key of an index built in random order, found by
//   the readers' search (Fnc_SearchCustomer, equal match), against a SELECT
//   through the SQLite index.
//
// Counters: per_insert / per_lookup, the time of one insert or lookup;
// calls_per_insert / calls_per_lookup, the system calls of the file handles
// (reads, writes, lock checks, locks, opens, fstat, maps) per operation, and
// the same by kind. Each key-index build is checked with the invariant
// checker afterwards (untimed).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/entries/entries.hpp"
#include "common/fileio/file_numbers.hpp"
#include "common/search/ledger_search.hpp"
#include "keyindex/keyindex.hpp"
#include "keyindex/session.hpp"
#include "keyindex/transaction.hpp"
#include "platform/files/file_io.hpp"
#include "testing/datafolder/data_folder.hpp"

namespace {

enum Order { kAscending = 0, kRandom = 1 };
constexpr int kMarginal = 1000;

std::string Key(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%08d", n);
  return text;
}

// Key numbers in insertion order.
std::vector<int> KeyOrder(int n, int order) {
  std::vector<int> keys(static_cast<std::size_t>(n));
  std::iota(keys.begin(), keys.end(), 1);
  if (order == kRandom) std::shuffle(keys.begin(), keys.end(), std::mt19937(20240131));
  return keys;
}

// System calls of the file handles between construction and Take().
class CallCounter {
 public:
  CallCounter() { Start(); }
  void Start() {
    for (int k = 0; k < kinds; ++k) start_[k] = files::CallCount(static_cast<files::Call>(k));
  }
  // Per operation, into the benchmark's counters with `suffix`.
  void Report(benchmark::State& state, const char* suffix, double operations) const {
    static const char* const names[] = {"reads", "writes", "lock_checks", "locks", "opens", "fstats", "maps"};
    double total = 0;
    for (int k = 0; k < kinds; ++k) {
      const double n = static_cast<double>(files::CallCount(static_cast<files::Call>(k)) - start_[k]) / operations;
      total += n;
      state.counters[std::string(names[k]) + suffix] = n;
    }
    state.counters[std::string("calls") + suffix] = total;
  }

 private:
  static constexpr int kinds = static_cast<int>(files::Call::kCount);
  uint64_t start_[static_cast<int>(files::Call::kCount)] = {};
};

// A data folder with the customer files open in both handle sets.
class CustomerIndex {
 public:
  CustomerIndex() {
    folder_.CreateLedger();
    ok_ = Fnc_OpenCustomerFiles() && Fnc_OpenKanriFile2() && Fnc_OpenCustomerFiles2();
  }
  bool Ok() const { return ok_; }

  // The writer's update of a new customer record, in the customer
  // transaction, with TOKUIS1 as the only index updated.
  bool Insert(int32_t recNo, const std::string& key) {
    keyindex::CustomerTransaction tx;
    int32_t counted = 0;
    if (!tx.NewRecord(counted) || counted != recNo) return false;
    Typ_Tokui customer = Fnc_GetBlankTokui();
    customer.TokuisakiNo.Set(key);
    customer.SyaName.Set("株式会社テスト");
    return tx.WriteRecords(recNo, customer, Fnc_GetBlankTokui2()) &&
           tx.UpdateKey(0, recNo, nullptr, entries::CustomerEntry(0, customer, recNo));
  }

  // A reader's lookup: the readers' equal-match search of the number table.
  bool Find(const std::string& key, int32_t& recNo) {
    std::vector<std::string> keys, names;
    std::vector<int32_t> recNos;
    int32_t count = 0, pos = 0;
    if (!Fnc_SearchCustomer(0, 1, kMatchEqual, key, keys, names, recNos, count, pos) || count != 1) return false;
    recNo = recNos[0];
    return true;
  }

  // The invariant checker's verdict on TOKUIS1 with `records` entries.
  bool Sound(int32_t records) {
    keyindex::IndexReport report;
    return Fnc_CheckSearchIndexTokuisaki(0, report, 1) && report.Ok() && report.entries == records;
  }

 private:
  fixture::DataFolder folder_;
  bool ok_ = false;
};

class SqliteIndex {
 public:
  SqliteIndex() {
    path_ = (std::filesystem::temp_directory_path() / ("keyindex_bench_" + std::to_string(::getpid()) + ".db")).string();
    std::filesystem::remove(path_);
    ok_ = sqlite3_open(path_.c_str(), &db_) == SQLITE_OK &&
          Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;"
               "CREATE TABLE tokui(recno INTEGER PRIMARY KEY, key TEXT NOT NULL, syaname TEXT);"
               "CREATE INDEX tokui_key ON tokui(key);") &&
          sqlite3_prepare_v2(db_, "INSERT INTO tokui(recno, key, syaname) VALUES(?1, ?2, ?3)", -1, &insert_,
                             nullptr) == SQLITE_OK &&
          sqlite3_prepare_v2(db_, "SELECT recno FROM tokui WHERE key = ?1", -1, &select_, nullptr) == SQLITE_OK;
  }
  ~SqliteIndex() {
    sqlite3_finalize(insert_);
    sqlite3_finalize(select_);
    sqlite3_close(db_);
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
  }
  bool Ok() const { return ok_; }

  bool Insert(int32_t recNo, const std::string& key) {
    sqlite3_reset(insert_);
    sqlite3_bind_int(insert_, 1, recNo);
    sqlite3_bind_text(insert_, 2, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 3, "株式会社テスト", -1, SQLITE_STATIC);
    return sqlite3_step(insert_) == SQLITE_DONE;
  }

  bool Find(const std::string& key, int32_t& recNo) {
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(select_) != SQLITE_ROW) return false;
    recNo = sqlite3_column_int(select_, 0);
    return true;
  }

  bool Sound(int32_t) { return true; }

 private:
  bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  bool ok_ = false;
};

// The engine's path for the timed part of a run; the fast path again after.
class PathChoice {
 public:
  explicit PathChoice(bool reference) { keyindex::engine::SetReferencePath(reference); }
  ~PathChoice() { keyindex::engine::SetReferencePath(false); }
};

template <typename Index>
void BM_Insert(benchmark::State& state) {
  const int order = static_cast<int>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  const std::vector<int> keys = KeyOrder(n, order);
  CallCounter calls;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Index index;
      if (!index.Ok()) {
        state.SkipWithError("set-up failed");
        return;
      }
      calls.Start();
      state.ResumeTiming();
      for (int i = 0; i < n; ++i) {
        if (!index.Insert(i + 1, Key(keys[static_cast<std::size_t>(i)]))) {
          state.SkipWithError("insert failed");
          return;
        }
      }
      state.PauseTiming();
      calls.Report(state, "_per_insert", n);
      if (!index.Sound(n)) {
        state.SkipWithError("the checker found the index broken");
        return;
      }
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["per_insert"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <typename Index>
void BM_Marginal(benchmark::State& state) {
  const int order = static_cast<int>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  const bool reference = state.range(2) != 0;
  const std::vector<int> keys = KeyOrder(n, order);
  const int base = std::max(0, n - kMarginal);
  CallCounter calls;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Index index;
      if (!index.Ok()) {
        state.SkipWithError("set-up failed");
        return;
      }
      for (int i = 0; i < base; ++i) {
        if (!index.Insert(i + 1, Key(keys[static_cast<std::size_t>(i)]))) {
          state.SkipWithError("insert failed");
          return;
        }
      }
      {
        PathChoice path(reference);
        calls.Start();
        state.ResumeTiming();
        for (int i = base; i < n; ++i) {
          if (!index.Insert(i + 1, Key(keys[static_cast<std::size_t>(i)]))) {
            state.SkipWithError("insert failed");
            return;
          }
        }
        state.PauseTiming();
        calls.Report(state, "_per_insert", n - base);
      }
      if (!index.Sound(n)) {
        state.SkipWithError("the checker found the index broken");
        return;
      }
    }
    state.ResumeTiming();
  }
  state.counters["per_insert"] = benchmark::Counter(
      static_cast<double>(n - base), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <typename Index>
void BM_Lookup(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<int> keys = KeyOrder(n, kRandom);
  Index index;
  if (!index.Ok()) {
    state.SkipWithError("set-up failed");
    return;
  }
  // Record r holds key keys[r - 1].
  for (int i = 0; i < n; ++i) {
    if (!index.Insert(i + 1, Key(keys[static_cast<std::size_t>(i)]))) {
      state.SkipWithError("insert failed");
      return;
    }
  }
  std::mt19937 random(7);
  CallCounter calls;
  for (auto _ : state) {
    const int r = static_cast<int>(random() % static_cast<unsigned>(n)) + 1;
    int32_t recNo = 0;
    if (!index.Find(Key(keys[static_cast<std::size_t>(r - 1)]), recNo) || recNo != r) {
      state.SkipWithError("lookup failed");
      return;
    }
  }
  calls.Report(state, "_per_lookup", static_cast<double>(state.iterations()));
  state.counters["per_lookup"] =
      benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void InsertArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"random", "records"});
  for (int order : {kAscending, kRandom}) {
    for (int n : {1000, 10000, 100000}) b->Args({order, n});
  }
  b->Iterations(1)->Unit(benchmark::kMillisecond);
}

void MarginalArgs(benchmark::internal::Benchmark* b, bool withReference) {
  b->ArgNames({"random", "records", "reference"});
  for (int order : {kAscending, kRandom}) {
    for (int n : {1000, 10000, 100000}) {
      b->Args({order, n, 0});
      if (withReference) b->Args({order, n, 1});
    }
  }
  b->Iterations(1)->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK_TEMPLATE(BM_Insert, CustomerIndex)->Name("Insert/KeyIndex")->Apply(InsertArgs);
BENCHMARK_TEMPLATE(BM_Insert, SqliteIndex)->Name("Insert/SQLite")->Apply(InsertArgs);
BENCHMARK_TEMPLATE(BM_Marginal, CustomerIndex)->Name("Marginal/KeyIndex")->Apply([](auto* b) { MarginalArgs(b, true); });
BENCHMARK_TEMPLATE(BM_Marginal, SqliteIndex)->Name("Marginal/SQLite")->Apply([](auto* b) { MarginalArgs(b, false); });
BENCHMARK_TEMPLATE(BM_Lookup, CustomerIndex)->Name("Lookup/KeyIndex")->ArgName("records")->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_Lookup, SqliteIndex)->Name("Lookup/SQLite")->ArgName("records")->Arg(1000)->Arg(10000)->Arg(100000);
