// How long a save takes to give up while another program holds its ledger's
// counter record: the slip save (Fnc_DenpyouWrite4), and the customer and
// product saves through their forms' 登録 key, each against the record held
// by another process with a real lock, the waits slept for real. Every save
// waits once, within dataio::kCounterLockWaitMs; the figure is the time from
// the save's start to its failure message.
//
// Counter: per_save, the time of one save that gave up.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "apps/customer/main_form.hpp"
#include "apps/product/main_form.hpp"
#include "apps/slipentry/slip/slip_buffers.hpp"
#include "apps/slipentry/slip/slip_messages.hpp"
#include "apps/slipentry/slip/slip_save.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri_map.hpp"
#include "platform/forms/keys.hpp"
#include "platform/forms/user.hpp"
#include "testing/datafolder/data_folder.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/unattended_ui.hpp"

namespace {

constexpr const char* kFailed = "登録に失敗しました。";

// A data folder as the programs have it after their start, with the
// program folder's settings file, every wait slept.
struct Folder {
  Folder() {
    std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
    Fnc_SetDefaultFKeyTable(FKeyTable);
    ledgers.Folder().SleepOnWaits(true);
  }
  fixture::Ledgers ledgers;
};

// Runs `save` (true when it gave up with the failure message) while another
// process holds management-ledger record `counter`.
template <class Save>
void Measure(benchmark::State& state, int32_t counter, Save&& save) {
  fixture::OtherProcessLock other(dataslot::kKanri, counter);
  if (!other.Held()) {
    state.SkipWithError("the other process holds no lock");
    return;
  }
  for (auto _ : state) {
    if (!save()) {
      state.SkipWithError("the save did not give up as expected");
      return;
    }
  }
  state.counters["per_save"] =
      benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SlipSave(benchmark::State& state) {
  Folder folder;
  tavrel::slipentry::SlipSettings settings;
  tavrel::slipentry::SlipBuffers slip(settings);
  slip.Fnc_ClearDenpyouBuff();
  slip.DMeisaiBuff[tavrel::slipentry::kWorking][0].Hinmei.Set("ボールペン黒");
  slip.DMeisaiBuff[tavrel::slipentry::kWorking][0].Suuryou = 10;
  testui::Unattended ui("Tavrel", folder.ledgers.Folder().Root().string());
  Measure(state, KanriRecDenpyou, [&] {
    const auto result = tavrel::slipentry::Fnc_DenpyouWrite4(slip, ui);
    return result.outcome == tavrel::slipentry::SaveOutcome::Failed && ui.last == kFailed;
  });
}

// The ledger form's 登録 key, the question answered yes, with a new record
// typed: number 00002 beside the stored 00001.
template <class Form>
void LedgerSave(benchmark::State& state, const char* exe, int32_t counter) {
  Folder folder;
  testui::Unattended ui(exe, folder.ledgers.Folder().Root().string(), testui::Unattended::Questions::AnswerYes);
  Form form(ui);
  form.Show();
  if (!form.IsLoaded()) {
    state.SkipWithError("the form did not load");
    return;
  }
  form.Text1[0].SetText("00002");
  form.Text1[1].SetText("ボルト");
  forms::User user(form);
  Measure(state, counter, [&] {
    ui.last.clear();
    user.Press(forms::vbKeyF7);
    return ui.last == kFailed;
  });
  form.Discard();
}

void BM_CustomerSave(benchmark::State& state) { LedgerSave<kulmeth::SFrm_Main>(state, "Kulmeth", KanriRecTokui); }
void BM_ProductSave(benchmark::State& state) { LedgerSave<gorvash::SFrm_Main>(state, "Gorvash", KanriRecGoods); }

}  // namespace

BENCHMARK(BM_SlipSave)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomerSave)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProductSave)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
