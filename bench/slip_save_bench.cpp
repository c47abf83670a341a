// Cost of saving one slip (Fnc_DenpyouWrite4) in a data folder that already
// holds N slips: a new slip, a changed slip whose keys stay (a line amount),
// and a changed slip whose delivery date moves it in the delivery-date table.
//
// The folder is filled once per size through the slip transaction: 200 slips
// a customer, 30 a day, so every table grows at its end; a new slip then goes
// to the end of four tables and into the middle of the customer table (a
// random customer), and a changed slip is one from the middle of the ledger.
// Nothing syncs to disk. Counter: per_save, the time of one save.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "apps/slipentry/slip/slip_buffers.hpp"
#include "apps/slipentry/slip/slip_save.hpp"
#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/data/retry.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "keyindex/transaction.hpp"
#include "testing/datafolder/data_folder.hpp"
#include "testing/ui/unattended_ui.hpp"
#include "common/search/slip_stored.hpp"

namespace {

using namespace tavrel::slipentry;

constexpr int kSlipsPerCustomer = 200;
constexpr int kSlipsPerDay = 30;

std::string DayText(int days) {
  namespace chr = std::chrono;
  const chr::year_month_day d{chr::sys_days{chr::year{2020} / 1 / 1} + chr::days{days}};
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  return text;
}

// Slip `n` (from 1) of the filled ledger.
void FillSlip(int n, int customer, Typ_DHead& head, std::vector<Typ_DMeisai>& lines) {
  head = Fnc_GetBlankDHead();
  head.TokuiRecNo = customer;
  Currency::FromInteger(n, head.JisyaDenpyouNo);
  head.JisyaDenpyouNoText.Set(std::to_string(n));
  char partner[16];
  std::snprintf(partner, sizeof partner, "%08d", n);
  head.AiteDenpyouNo.Set(partner);
  head.SyaName.Set("株式会社テスト商事");
  head.TenName.Set("本店");
  const int day = n / kSlipsPerDay;
  head.HacchuDate.Set(DayText(day));
  head.NouhinDate.Set(DayText(day + 2));
  head.SeikyuDate.Set(DayText(day + 30));
  lines.assign(3, Fnc_GetBlankDMeisai());
  for (int i = 0; i < 3; ++i) {
    lines[static_cast<std::size_t>(i)].Hinmei.Set("ボールペン黒");
    lines[static_cast<std::size_t>(i)].Suuryou = 10 * (i + 1);
  }
}

// A data folder holding `n` slips, open as the slip-entry program has it.
class Ledger {
 public:
  explicit Ledger(int n) : n_(n) {
    folder_.CreateLedger();
    folder_.OpenAll();
    dataio::SetWaitFunction(nullptr);
    for (int i = 1; i <= n && ok_; ++i) {
      keyindex::SlipTransaction tx;
      Typ_DHead head;
      std::vector<Typ_DMeisai> lines;
      FillSlip(i, 1 + (i - 1) / kSlipsPerCustomer, head, lines);
      tx.Counter().KanriLong[1] = i;  // the own-number counter
      int32_t recNo = 0;
      ok_ = tx.Write(recNo, head, lines) && recNo == i;
    }
  }
  bool Ok() const { return ok_; }
  int Size() const { return n_; }
  int Customers() const { return (n_ + kSlipsPerCustomer - 1) / kSlipsPerCustomer; }

 private:
  fixture::DataFolder folder_;
  int n_;
  bool ok_ = true;
};

// One ledger per size, built on first use and kept for every benchmark of
// that size (each save adds to it, which the sizes do not notice).
Ledger* LedgerOf(int n) {
  static std::map<int, std::unique_ptr<Ledger>> ledgers;
  auto it = ledgers.find(n);
  if (it != ledgers.end()) return it->second.get();
  ledgers.clear();  // one folder open at a time: the handles are program-wide
  auto& ledger = ledgers[n];
  ledger = std::make_unique<Ledger>(n);
  return ledger.get();
}

enum Kind { kNew = 0, kChangedAmount = 1, kChangedDelivery = 2 };

// Loads slip `recNo` as the recall does.
void Recall(SlipBuffers& slip, int32_t recNo) {
  slip.Fnc_ClearDenpyouBuff();
  Typ_DHead head;
  std::vector<Typ_DMeisai> lines;
  int16_t count = 0;
  Fnc_ReadDenpyou(recNo, head, lines, count);
  slip.DHeadBuff[kStored] = head;
  slip.DHeadBuff[kWorking] = head;
  for (int r = 0; r < kLineRows; ++r) {
    slip.DMeisaiBuff[kStored][r] = lines[static_cast<std::size_t>(r)];
    slip.DMeisaiBuff[kWorking][r] = lines[static_cast<std::size_t>(r)];
  }
  slip.LoadDHeadRecNo = recNo;
}

void BM_Save(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  Ledger* ledger = LedgerOf(n);
  if (!ledger->Ok()) {
    state.SkipWithError("set-up failed");
    return;
  }
  SlipSettings settings;
  SlipBuffers slip(settings);
  testui::Unattended ui("Tavrel");
  std::mt19937 random(20240131);
  int shift = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (kind == kNew) {
      std::vector<Typ_DMeisai> lines;
      Typ_DHead head;
      FillSlip(n + 1, 1 + static_cast<int>(random() % static_cast<unsigned>(ledger->Customers())), head, lines);
      slip.Fnc_ClearDenpyouBuff();
      slip.LoadDHeadRecNo = 0;
      slip.DHeadBuff[kWorking] = head;
      for (std::size_t i = 0; i < lines.size(); ++i) slip.DMeisaiBuff[kWorking][i] = lines[i];
    } else {
      const int32_t recNo = 1 + static_cast<int32_t>(random() % static_cast<unsigned>(n));
      Recall(slip, recNo);
      if (kind == kChangedAmount) {
        slip.DMeisaiBuff[kWorking][0].Suuryou = slip.DMeisaiBuff[kWorking][0].Suuryou + 10;
      } else {
        slip.DHeadBuff[kWorking].NouhinDate.Set(DayText(recNo / kSlipsPerDay + 3 + (++shift % 5)));
      }
    }
    state.ResumeTiming();
    if (Fnc_DenpyouWrite4(slip, ui).outcome != SaveOutcome::Stored) {
      state.SkipWithError(("save failed: " + ui.last).c_str());
      return;
    }
  }
  state.counters["per_save"] =
      benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_Save)
    ->ArgNames({"kind", "slips"})
    ->Args({kNew, 1000})
    ->Args({kChangedAmount, 1000})
    ->Args({kChangedDelivery, 1000})
    ->Args({kNew, 100000})
    ->Args({kChangedAmount, 100000})
    ->Args({kChangedDelivery, 100000})
    ->Unit(benchmark::kMicrosecond);
