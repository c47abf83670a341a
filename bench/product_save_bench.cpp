// Cost of the product save: the boxes of the product form stored through
// Fnc_SyouhinWrite4 (number check under the lock, counter, GOODS record, the
// four search tables), in a ledger of 1,000 or 100,000 products.
//
// The ledger holds products "00000001"... with names "品名000002",
// "品名000004"... in the same order and blank codes, laid out as saves in
// number order leave the tables. Then:
// - new:    a new product after the last number, its name at a random place
//           of GOODSS4 (entries and mirrors move there);
// - rename: a random stored product gets a random other name (GOODSS1-3
//           rewritten in place, the GOODSS4 entry removed and inserted).
//
// Counter: per_save, the time of one save.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "apps/product/product_write.hpp"
#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/entries/entries.hpp"
#include "common/records/kanri_map.hpp"
#include "keyindex/keyindex.hpp"
#include "testing/datafolder/data_folder.hpp"
#include "testing/ui/unattended_ui.hpp"

namespace {

using namespace gorvash;

enum Kind { kNew = 0, kRename = 1 };

std::string Number(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%08d", n);
  return text;
}

std::string Name(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%06d", n);
  return std::string("品名") + text;
}

ProductBoxTexts Boxes(int number, int name) {
  ProductBoxTexts b;
  b[product_box::kNumber] = Number(number);
  b[product_box::kName] = Name(name);
  b[product_box::kPieces] = "12.5";
  b[product_box::kCost] = "1,234.50";
  b[product_box::kSelling] = "1,500";
  return b;
}

// The ledger of `n` products laid straight into the files, as n saves in
// number order leave them: every table in blocks of 100 entries, block b in
// the region from slot 101 + (b - 1) x 200. The checker must find it sound.
bool LayLedger(int n) {
  dataio::Retry retry;
  std::vector<Typ_Goods> products(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    Typ_Goods& goods = products[static_cast<std::size_t>(i - 1)];
    goods = Fnc_GetBlankGoods();
    goods.SyouhinNo.Set(Number(i));
    goods.Hinmei.Set(Name(i * 2));
    if (!dataio::WriteRecord(dataslot::kGoods, i, goods, retry)) return false;
  }
  const int32_t blocks = (n + 99) / 100;
  for (int16_t kind = 0; kind < kGoodsIndexCount; ++kind) {
    const int table = dataslot::kGoodsS1 + kind;
    Typ_SearchBlock block;
    for (int i = 0; i < n; ++i) {
      const int32_t recNo = i + 1;
      const int32_t slot = 101 + (i / 100) * 200 + i % 100;
      const Typ_GoodsSearchEntry entry = entries::ProductEntry(kind, products[static_cast<std::size_t>(i)], recNo);
      if (!Fnc_PadRandomFile(static_cast<int16_t>(table), slot) || !dataio::WriteRecord(table, slot, entry, retry) ||
          !dataio::WriteRecord(dataslot::kGoodsS1M + kind, recNo, Typ_SearchMirror{slot}, retry)) {
        return false;
      }
      if (i % 100 == 0) {
        block = Typ_SearchBlock{};
        block.FirstSlot = slot;
        block.LowKey.SetBytes(entry.EntryKey.Bytes());
      }
      if (i % 100 == 99 || i == n - 1) {
        block.LastSlot = slot;
        block.HighKey.SetBytes(entry.EntryKey.Bytes());
        if (!dataio::WriteRecord(dataslot::kGoodsS1S + kind, i / 100 + 1, block, retry)) return false;
      }
    }
    Typ_Kanri header{};
    header.KanriLong[kanri_index::kBlockCount] = blocks;
    header.KanriLong[kanri_index::kRegionCount] = blocks;
    if (!Fnc_WriteKanri(KanriRecGoodsIndex + kind, header, false)) return false;
  }
  Typ_Kanri counter;
  if (!Fnc_ReadKanri(KanriRecGoods, counter, false)) return false;
  counter.KanriLong[kanri3::kGoodsCount] = n;
  if (!Fnc_WriteKanri(KanriRecGoods, counter, false)) return false;
  for (int16_t kind = 0; kind < kGoodsIndexCount; ++kind) {
    keyindex::IndexReport report;
    if (!Fnc_CheckSearchIndexSyouhin(kind, report, 0) || !report.Ok()) return false;
  }
  return true;
}

void BM_Save(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  fixture::DataFolder folder;
  folder.CreateLedger();
  folder.OpenAll();
  if (!LayLedger(n)) {
    state.SkipWithError("set-up failed");
    return;
  }
  testui::Unattended ui("product_save_bench");
  std::mt19937 random(20261217);
  int next = n;
  for (auto _ : state) {
    const int name = static_cast<int>(random() % static_cast<unsigned>(2 * n)) + 1;
    bool saved = false;
    if (kind == kNew) {
      int32_t recNo = 0;
      Typ_Goods buff = Fnc_GetBlankGoods();
      ++next;
      saved = Fnc_SyouhinWrite4(ui, Boxes(next, name), recNo, buff);
    } else {
      state.PauseTiming();
      int32_t recNo = static_cast<int32_t>(random() % static_cast<unsigned>(n)) + 1;
      Typ_Goods buff;
      const bool read = Fnc_ReadGoods(recNo, buff);
      const ProductBoxTexts boxes = Boxes(recNo, name);
      state.ResumeTiming();
      saved = read && Fnc_SyouhinWrite4(ui, boxes, recNo, buff);
    }
    if (!saved) {
      state.SkipWithError(("save failed: " + ui.last).c_str());
      return;
    }
  }
  state.counters["per_save"] =
      benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void SaveArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"rename", "products"});
  for (int kind : {kNew, kRename}) {
    for (int n : {1000, 100000}) b->Args({kind, n});
  }
}

BENCHMARK(BM_Save)->Apply(SaveArgs)->Unit(benchmark::kMicrosecond);

}  // namespace
