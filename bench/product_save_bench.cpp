// Cost of the product save: the boxes of the product form stored through
// Fnc_SyouhinWrite4 (number check under the lock, counter, GOODS record, the
// four search tables), in a ledger of 1,000 or 100,000 products.
//
// The ledger holds products "00000001"... with names "品名000001"... in the
// same order and blank codes (so every table is laid out by appends). Then:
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

#include "apps/product/product_write.hpp"
#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "keyindex/transaction.hpp"
#include "testing/datafolder/data_folder.hpp"

namespace {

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

// Answers every message with OK; nothing else is asked of it.
class QuietUi : public forms::Services {
 public:
  forms::MsgResult MsgBox(std::string_view text, forms::MsgKind, forms::MsgButtons, forms::MsgResult,
                          std::string_view) override {
    last = std::string(text);
    return forms::MsgResult::OK;
  }
  bool BrowseForFolder(std::string_view, std::string&) override { return false; }
  bool ChooseColor(forms::OleColor&) override { return false; }
  bool OpenDocument(std::string_view) override { return false; }
  void DoEvents() override {}
  std::string ProgramFolder() const override { return "."; }
  std::string ExeName() const override { return "product_save_bench"; }
  std::string ClipboardText() override { return {}; }
  void SetClipboardText(std::string_view) override {}
  void ShowForm(forms::Form&) override {}
  void RunModal(forms::Form&) override {}
  void HandlerFailed(const forms::Form&, std::string_view) override {}

  std::string last;
};

ProductBoxTexts Boxes(int number, int name) {
  ProductBoxTexts b;
  b[product_box::kNumber] = Number(number);
  b[product_box::kName] = Name(name);
  b[product_box::kPieces] = "12.5";
  b[product_box::kCost] = "1,234.50";
  b[product_box::kSelling] = "1,500";
  return b;
}

void BM_Save(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  fixture::DataFolder folder;
  folder.CreateLedger();
  folder.OpenAll();
  for (int i = 1; i <= n; ++i) {
    Typ_Goods goods = Fnc_GetBlankGoods();
    goods.SyouhinNo.Set(Number(i));
    goods.Hinmei.Set(Name(i * 2));
    keyindex::ProductTransaction tx;
    int32_t recNo = 0;
    if (!tx.Write(recNo, goods) || recNo != i) {
      state.SkipWithError("fill failed");
      return;
    }
  }
  QuietUi ui;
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
