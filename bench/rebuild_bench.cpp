// The search-key rebuild from filled ledgers: 100,000 slip headers (five
// tables and the billing-day file) and 100,000 products (four tables), each
// walked in record order with the engine's insertion, as Morvane's rebuild
// screen runs it after emptying the tables.
//
// Slips: own numbers ascending in record order (numbering kind 0), partner
// numbers and dates spread over a year, 500 customers, billing dates over a
// year. Products: numbers ascending, codes and names in random order.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <fstream>
#include <random>
#include <string>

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
#include "testing/datafolder/data_folder.hpp"

namespace {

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
      return h;
    });
    SetCounter(KanriRecDenpyou, n);
    dataio::OpenSlot(dataslot::Second(dataslot::kKanri));
    for (int16_t k = 0; k < kDenpyouIndexCount; ++k) Fnc_ResetSearchIndexDenpyou(k);
    dataio::CloseSlot(dataslot::kSCheck);
    Fnc_ResetSCheckFile();
    dataio::CloseSlot(dataslot::Second(dataslot::kKanri));
    state.ResumeTiming();
    if (!Fnc_RebuildDenpyouKeys(rebuild::Progress{})) state.SkipWithError("rebuild failed");
    state.PauseTiming();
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
    dataio::OpenSlot(dataslot::Second(dataslot::kKanri));
    for (int16_t k = 0; k < kGoodsIndexCount; ++k) Fnc_ResetSearchIndexSyouhin(k);
    dataio::CloseSlot(dataslot::Second(dataslot::kKanri));
    state.ResumeTiming();
    if (!Fnc_RebuildSyouhinKeys(rebuild::Progress{})) state.SkipWithError("rebuild failed");
    state.PauseTiming();
    Fnc_CloseAllFiles();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_RebuildSlips)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_RebuildProducts)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);
