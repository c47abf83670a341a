// The search-key rebuild from filled ledgers: 100,000 slip headers (five
// tables and the billing-day file) and 100,000 products (four tables), each
// walked in record order with the engine's insertion, as Morvane's rebuild
// screen runs it after emptying the tables.
//
// The second argument picks the path: 1 as the screen runs it, the ledger's
// files claimed from before the tables are emptied until the rebuild ends
// (the tables built in memory and written at the end); 0 without the claim
// (every insertion writes its files as it goes).
//
// Slips: own numbers ascending in record order (numbering kind 0), partner
// numbers and dates spread over a year, 500 customers, billing dates over a
// year, one line each. Products: numbers ascending, codes and names in random order.
//
// Counters: index_MB, the bytes of the tables, mirrors and block files the
// run leaves; peak_rss_MB, the process's peak resident memory so far
// (getrusage); rss_before_MB, its resident memory when the rebuild starts.
// Run one benchmark per process for a peak that is the rebuild's own.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "apps/admin/ledger/entity_files.hpp"
#include "apps/admin/ledger/scheck_file.hpp"
#include "apps/admin/rebuild/search_key_rebuild.hpp"
#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri.hpp"
#include "common/records/kanri_map.hpp"
#include "common/records/product.hpp"
#include "common/records/slip.hpp"
#include "keyindex/keyindex.hpp"
#include "platform/files/file_handle.hpp"
#include "testing/datafolder/data_folder.hpp"

namespace {

using namespace morvane;

std::string Digits(int width, long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*ld", width, value);
  return text;
}

std::string Date(int day) {
  // Days of 2024 as YYYYMMDD, 28 days a month.
  return "2024" + Digits(2, 1 + (day / 28) % 12) + Digits(2, 1 + day % 28);
}

template <typename T>
void WriteFile(int slot, int slotLength, int n, const std::function<T(int)>& make) {
  std::ofstream out(DataFilePath[static_cast<std::size_t>(slot)], std::ios::binary | std::ios::trunc);
  std::string record(static_cast<std::size_t>(slotLength), '\0');
  for (int i = 1; i <= n; ++i) {
    const T value = make(i);
    std::memcpy(record.data(), &value, sizeof value);
    out.write(record.data(), static_cast<std::streamsize>(record.size()));
  }
}

void SetCounter(int32_t record, int32_t n) {
  Typ_Kanri rec;
  Fnc_ReadKanri(record, rec, false);
  rec.KanriLong[0] = n;
  Fnc_WriteKanri(record, rec, false);
}

// The claim of the ledger's files for the in-memory path, or none.
std::unique_ptr<files::Claim> ClaimFor(admin::Entity ledger, bool inMemory) {
  if (!inMemory) return nullptr;
  // A claim holds only files that exist; a data folder in use has them all.
  const std::vector<std::string> paths = admin::FilesOf(ledger);
  for (const std::string& path : paths) std::ofstream(path, std::ios::binary | std::ios::app);
  auto claim = std::make_unique<files::Claim>();
  int16_t err = 0;
  if (!claim->Take(paths, err)) return nullptr;
  return claim;
}

double ResidentMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

double PeakResidentMB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The bytes of the table, mirror and block files of `indexes` indexes.
double IndexMB(int firstTable, int indexes) {
  uintmax_t bytes = 0;
  for (int slot = firstTable; slot < firstTable + 3 * indexes; ++slot) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(DataFilePath[static_cast<std::size_t>(slot)], ec);
    if (!ec) bytes += size;
  }
  return static_cast<double>(bytes) / 1e6;
}

void Report(benchmark::State& state, double rssBefore, double indexMB) {
  state.counters["rss_before_MB"] = rssBefore;
  state.counters["peak_rss_MB"] = PeakResidentMB();
  state.counters["index_MB"] = indexMB;
}

void BM_RebuildSlips(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    fixture::DataFolder folder;
    folder.CreateLedger();
    WriteFile<Typ_DHead>(dataslot::kDHead, kDHeadSlotLength, n, [](int i) {
      Typ_DHead h{};
      h.JisyaDenpyouNo = Currency::FromRaw(int64_t{i} * Currency::kScale);
      h.JisyaDenpyouNoText.Set(std::to_string(i));
      h.TokuiRecNo = 1 + (i * 7919) % 500;
      h.AiteDenpyouNo.Set(Digits(11, (int64_t{i} * 104729) % 100000000));
      h.HacchuDate.Set(Date(i % 336));
      h.NouhinDate.Set(Date((i + 3) % 336));
      h.JitsuNouhinDate.Set(Date((i + 4) % 336));
      h.SeikyuDate.Set(Date((i + 20) % 336));
      h.MeisaiRecNo[0] = i;
      return h;
    });
    // One line a slip, as the writers store it (a slip without lines is
    // marked deleted by the rebuild); blank lines serve, as nothing reads them.
    std::ofstream(DataFilePath[dataslot::kDMeisai], std::ios::binary | std::ios::app).close();
    std::filesystem::resize_file(DataFilePath[dataslot::kDMeisai], static_cast<uintmax_t>(n) * kDMeisaiSlotLength);
    SetCounter(KanriRecDenpyou, n);
    dataio::CloseSlot(dataslot::kSCheck);
    const auto claim = ClaimFor(admin::Entity::Slips, state.range(1) != 0);
    if (state.range(1) != 0 && !claim) state.SkipWithError("files in use");
    dataio::OpenSlot(dataslot::Second(dataslot::kKanri));
    for (int16_t k = 0; k < kDenpyouIndexCount; ++k) Fnc_ResetSearchIndexDenpyou(k);
    Fnc_ResetSCheckFile();
    dataio::CloseSlot(dataslot::Second(dataslot::kKanri));
    const double rssBefore = ResidentMB();
    state.ResumeTiming();
    if (!Fnc_RebuildDenpyouKeys(rebuild::Progress{})) state.SkipWithError("rebuild failed");
    state.PauseTiming();
    Report(state, rssBefore, IndexMB(dataslot::kDHeadS1, kDenpyouIndexCount));
    Fnc_CloseAllFiles();
    state.ResumeTiming();
  }
}

void BM_RebuildProducts(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    fixture::DataFolder folder;
    folder.CreateLedger();
    std::mt19937 random(20261217);
    WriteFile<Typ_Goods>(dataslot::kGoods, kGoodsSlotLength, n, [&random](int i) {
      Typ_Goods g{};
      g.SyouhinNo.Set(Digits(8, i));
      g.SyouhinCode1.Set(Digits(13, random() % 10000000000000LL));
      g.SyouhinCode2.Set(Digits(13, random() % 10000000000000LL));
      g.Hinmei.Set("品名" + std::to_string(random() % 100000));
      return g;
    });
    SetCounter(KanriRecGoods, n);
    const auto claim = ClaimFor(admin::Entity::Products, state.range(1) != 0);
    if (state.range(1) != 0 && !claim) state.SkipWithError("files in use");
    dataio::OpenSlot(dataslot::Second(dataslot::kKanri));
    for (int16_t k = 0; k < kGoodsIndexCount; ++k) Fnc_ResetSearchIndexSyouhin(k);
    dataio::CloseSlot(dataslot::Second(dataslot::kKanri));
    const double rssBefore = ResidentMB();
    state.ResumeTiming();
    if (!Fnc_RebuildSyouhinKeys(rebuild::Progress{})) state.SkipWithError("rebuild failed");
    state.PauseTiming();
    Report(state, rssBefore, IndexMB(dataslot::kGoodsS1, kGoodsIndexCount));
    Fnc_CloseAllFiles();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_RebuildSlips)
    ->ArgNames({"n", "in_memory"})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK(BM_RebuildProducts)
    ->ArgNames({"n", "in_memory"})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
