/*
 * Lets the user tick the kinds of search table to rebuild and runs them one after another inside
 * the button's click handler. Run calls ReNew for a ticked kind, and ReNew takes the files and the
 * counter lock, checks, empties and rebuilds in that order; for slips the optional repairs go
 * first. SearchKeyReNewBusy marks a run in progress, and SearchKeyReNewCancel, set when the user
 * confirms an abort, is looked at between steps. Events are served during the work, so key and
 * button handlers can run nested inside Run.
 */
#include "apps/admin/rebuild/rebuild_screen.hpp"

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "apps/admin/ledger/entity_files.hpp"
#include "apps/admin/ledger/ledger_file.hpp"
#include "apps/admin/ledger/scheck_file.hpp"
#include "apps/admin/rebuild/search_key_rebuild.hpp"
#include "apps/admin/rebuild/slip_repairs.hpp"
#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_lock.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri_map.hpp"
#include "common/startup/data_paths.hpp"
#include "keyindex/keyindex.hpp"
#include "platform/files/file_handle.hpp"

namespace morvane {

int16_t SearchKeyReNewBusy = 0;

namespace {

// These numbers index Check1, the chosen array and kKinds, give the run order, and are cast to
// admin::Entity in ReNew, so they must change together.
constexpr int kProducts = 0;
constexpr int kCustomers = 1;
constexpr int kSlips = 2;

const char* const kMsgOpenFailed = "管理ファイルのオープンに失敗しました。";
const char* const kMsgNoKind = "再構築する検索キーを選択してください。";
const char* const kMsgConfirm =
    "再構築ではデータ件数によっては数分から数時間かかる場合があります。\r\n再構築を行いますか？";
const char* const kMsgInUse =
    "初期化に失敗しました。\r\n他のプログラムが起動している場合は、終了して再度実行してください。";
const char* const kMsgDuplicates =
    "重複伝票№を確認し、存在する場合は自動的にあらたな伝票№に割り当てます。\r\n重複伝票№の修復を行います。"
    "\r\n\r\nよろしいですか？";
const char* const kMsgLinked = "明細行の連動を確認し、存在する場合は自動的に分岐します。\r\nよろしいですか？";
const char* const kMsgAbortQuestion =
    "再構築を中止します。\r\n中止をした場合、再度再構築を行って下さい。\r\n中止しますよろしいですか?";
const std::string kMsgAborted = "再構築を中止しました。\r\n再度再構築を行って下さい。";
const std::string kMsgFailed = "再構築に失敗しました。\r\n再度再構築を行って下さい。";
const std::string kMsgDone = "再構築が終了しました。";
const std::string kMsgReportWritten = "\r\n連動明細の情報を次のファイルに書き出しました。\r\n";

// A counter of the management ledger that did not fit its file, set to the
// file's record count before the rebuild.
std::string CounterFittedMessage(const rebuild::FittedCounter& fitted) {
  // With what 商品, file 商品ファイル and now 5, the text says that 商品件数 does not match 商品ファイル and is set
  // to 5件.
  return std::string("管理ファイルの") + fitted.what + "件数が" + fitted.file + "と合いません。\r\n" + fitted.file +
         "の件数（" + std::to_string(fitted.now) + "件）に直して再構築します。";
}

// Lets ReNew treat the three kinds alike: reset is called with table numbers 0 to indexes - 1, and
// rebuild takes over the lock on counterRecord.
struct KindInfo {
  int32_t counterRecord;
  bool (*reset)(int16_t);
  int16_t indexes;
  bool (*rebuild)(const rebuild::Progress&, rebuild::HeldLock);
};

// Rows follow kProducts, kCustomers, kSlips; a row out of place would claim the files of one kind
// and empty the tables of another.
const KindInfo kKinds[] = {
    {KanriRecGoods, Fnc_ResetSearchIndexSyouhin, kGoodsIndexCount, Fnc_RebuildSyouhinKeys},
    {KanriRecTokui, Fnc_ResetSearchIndexTokuisaki, kTokuiIndexCount, Fnc_RebuildTokuisakiKeys},
    {KanriRecDenpyou, Fnc_ResetSearchIndexDenpyou, kDenpyouIndexCount, Fnc_RebuildDenpyouKeys},
};

constexpr int kLedgerSlot = dataslot::Second(dataslot::kKanri);

}  // namespace

SFrm_Sub10::SFrm_Sub10(forms::Services& ui) : Form(ui, "SFrm_Sub10") {
  SetCaption("検索キー再構築");
  // Sizes are in twips, 15 to a pixel at 96 dpi: 7500 by 3645 is 500 by 243 pixels.
  SetClientSize(7500, 3645);
  SetBorderStyle(forms::FormBorder::FixedDialog);
  SetMinButton(false);
  SetMaxButton(false);
  SetKeyPreview(true);
  SetShowInTaskbar(false);
  SetStartUpPosition(forms::StartUpPosition::CenterOwner);
  SetFont(forms::Font{"ＭＳ ゴシック", 9.75});

  static const char* const kChecks[] = {"商品検索キーを再構築する(&G)", "得意先検索キーを再構築する(&C)",
                                        "伝票検索キーを再構築する(&D)"};
  static const char* const kTips[] = {"商品検索キーを再構築します。", "得意先検索キーを再構築します。",
                                      "伝票検索キーを再構築します。"};
  static const int kTops[] = {90, 480, 840};
  for (int i = 0; i < 3; ++i) {
    Add(Check1, "Check1", i).Move(180, kTops[i], 3915, 285);
    Check1[i].SetCaption(kChecks[i]);
    Check1[i].SetToolTipText(kTips[i]);
  }
  Add(Check2, "Check2").Move(540, 1200, 4875, 255);
  Check2.SetCaption("自社伝票№の整合性をチェックし修正する(&S)");
  Check2.SetToolTipText("自社伝票№に重複番号が発生している場合は、自動再割り当てを行います。");
  Check2.SetEnabled(false);
  Add(Check3, "Check3").Move(540, 1560, 4935, 255);
  Check3.SetCaption("明細行の連動をチェックし修正する(&M)");
  Check3.SetEnabled(false);
  Add(Label1, "Label1").Move(180, 2040, 7155, 255);
  Label1.SetAutoSize(true);
  Label1.SetVisible(false);
  Label1.SetForeColor(forms::vbRed);
  Label1.SetFontBold(true);
  Add(ProgressBar1, "ProgressBar1").Move(180, 2280, 7155, 315);
  Add(Command2, "Command2", 0).Move(4080, 2700, 1575, 375);
  Command2[0].SetCaption("再構築");
  Command2[0].SetToolTipText("検索キーを再構築します。");
  Add(Command2, "Command2", 1).Move(5760, 2700, 1575, 375);
  Command2[1].SetCaption("戻る");
  Command2[1].SetToolTipText("前の画面に戻ります。");
  Add(StatusBar1, "StatusBar1").Move(0, 3270, 7500, 375);

  OnLoad = [this] { Form_Load(); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  OnQueryUnload = [this](bool& cancel, int16_t) { Form_QueryUnload(cancel); };
  for (int i : Check1.Indexes()) {
    Check1[i].OnClick = [this, i] { Check1_Click(i); };
    Check1[i].OnGotFocus = [this, i] { StatusBar1.SetSimpleText(Check1[i].ToolTipText()); };
  }
  Check2.OnClick = [this] { StatusBar1.SetSimpleText(Check2.ToolTipText()); };
  for (int i : Command2.Indexes()) {
    Command2[i].OnClick = [this, i] { Command2_Click(i); };
    Command2[i].OnGotFocus = [this, i] { StatusBar1.SetSimpleText(Command2[i].ToolTipText()); };
  }
}

void SFrm_Sub10::Form_Load() {
  Fnc_SetDataFileName(true, Ui());
  int16_t err = 0;
  opened_ = Fnc_OpenKanriSlot(DataFilePath[dataslot::kKanri], err);
  if (!opened_) {
    Ui().MsgBox(kMsgOpenFailed, forms::MsgKind::Critical);
    return;
  }
  Fnc_SetFKeyDisp();
  SearchKeyReNewBusy = 0;
}

bool SFrm_Sub10::Fnc_SetFKeyDisp() {
  Command2[0].SetCaption(Fnc_FKeyCaption("再構築", fkey::kRegister));
  Command2[1].SetCaption(Fnc_FKeyCaption("戻る", fkey::kClose));
  return true;
}

// Keys act through their slot in the function-key table, not by fixed codes. The rebuild key is
// ignored during a run, since it could otherwise start a second run inside the first; the close
// key stays live as a way to abort.
void SFrm_Sub10::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  // The key is left to the control as well.
  switch (Fnc_FKeySlotOf(keyCode)) {
    case fkey::kRegister:
      if (SearchKeyReNewBusy == 0) Command2_Click(0);
      break;
    case fkey::kClose:
      Command2_Click(1);
      break;
    default:
      break;
  }
}

// During a run the close is refused whatever the answer, because Run is still on the call stack
// and uses the form. Yes just raises the cancel flag; the run stops at a later check, and the form
// can be closed after that.
void SFrm_Sub10::Form_QueryUnload(bool& cancel) {
  if (SearchKeyReNewBusy != 0) {
    if (Ui().MsgBox(kMsgAbortQuestion, forms::MsgKind::Question, forms::MsgButtons::YesNo, forms::MsgResult::No) ==
        forms::MsgResult::Yes) {
      SearchKeyReNewCancel = 1;
    }
    cancel = true;
    return;
  }
  Fnc_CloseKanriSlot();
}

// Ticks in Check2 and Check3 survive being disabled but then count for nothing:
// Fnc_DenpyouSearchKeyReNew reads them, and Run calls it when slips are chosen.
void SFrm_Sub10::Check1_Click(int index) {
  if (index != kSlips) return;
  Check2.SetEnabled(Check1[kSlips].Value() == forms::vbChecked);
  Check3.SetEnabled(Check2.Enabled());
}

void SFrm_Sub10::Command2_Click(int index) {
  // The return button stays on during the work, so that a click on it can ask for an abort.
  Command2[0].SetEnabled(false);
  Command2[1].SetEnabled(true);
  if (index == 1) {
    Unload();
  } else {
    Run();
  }
  // A return click during a run arrives here nested with the flag still 1, so the rebuild button
  // stays off until the outer click comes back from Run.
  if (SearchKeyReNewBusy == 0) {
    Command2[0].SetEnabled(true);
    Command2[1].SetEnabled(true);
  }
}

void SFrm_Sub10::Run() {
  forms::Services& ui = Ui();
  bool chosen[3];
  for (int i = 0; i < 3; ++i) chosen[i] = Check1[i].Value() == forms::vbChecked;
  if (!chosen[kProducts] && !chosen[kCustomers] && !chosen[kSlips]) {
    ui.MsgBox(kMsgNoKind, forms::MsgKind::Warning);
    return;
  }
  if (ui.MsgBox(kMsgConfirm, forms::MsgKind::Information, forms::MsgButtons::YesNo, forms::MsgResult::No) !=
      forms::MsgResult::Yes) {
    return;
  }
  SearchKeyReNewBusy = 1;
  SearchKeyReNewCancel = 0;
  reportPath_.clear();
  Label1.SetVisible(true);
  bool ok = true;
  for (int i = kProducts; i <= kSlips && SearchKeyReNewCancel == 0; ++i) {
    if (!chosen[i]) continue;
    switch (i) {
      // The call stands left of ok, so a kind still runs after an earlier one failed; ok && call
      // would skip it.
      case kProducts: ok = Fnc_SyouhinSearchKeyReNew() && ok; break;
      case kCustomers: ok = Fnc_CustomerSearchKeyReNew() && ok; break;
      default: ok = Fnc_DenpyouSearchKeyReNew() && ok; break;
    }
  }
  SearchKeyReNewBusy = 0;
  // A linked-line report, however the run ended, is named at its end.
  const std::string report = reportPath_.empty() ? std::string() : kMsgReportWritten + reportPath_;
  // An abort outranks a failure, whatever the interrupted steps returned.
  if (SearchKeyReNewCancel != 0) {
    ui.MsgBox(kMsgAborted + report, forms::MsgKind::Critical);
  } else if (!ok) {
    ui.MsgBox(kMsgFailed + report, forms::MsgKind::Critical);
  } else {
    ui.MsgBox(kMsgDone + report, forms::MsgKind::Information);
  }
  Label1.SetVisible(false);
}

bool SFrm_Sub10::Fnc_SyouhinSearchKeyReNew() { return ReNew(kProducts); }
bool SFrm_Sub10::Fnc_CustomerSearchKeyReNew() { return ReNew(kCustomers); }

// Counters are mended first, then the repairs run, then the rebuild, so the new tables reflect the
// repaired slips. Answering No skips a repair and leaves repaired true.
bool SFrm_Sub10::Fnc_DenpyouSearchKeyReNew() {
  forms::Services& ui = Ui();
  if (!PrepareSlips()) return false;
  bool repaired = true;
  if (Check2.Value() == forms::vbChecked &&
      ui.MsgBox(kMsgDuplicates, forms::MsgKind::Plain, forms::MsgButtons::YesNo, forms::MsgResult::Yes) ==
          forms::MsgResult::Yes) {
    repaired = Fnc_RepairDuplicateDenpyouNo(ui, Label1);
  }
  if (repaired && SearchKeyReNewCancel == 0 && Check3.Value() == forms::vbChecked &&
      ui.MsgBox(kMsgLinked, forms::MsgKind::Plain, forms::MsgButtons::YesNo, forms::MsgResult::Yes) ==
          forms::MsgResult::Yes) {
    repaired = Fnc_RepairLinkedMeisai(ui, Label1, ProgressBar1, reportPath_, {}, ReportFolder);
  }
  // An abort during a repair leaves the slip tables as they were.
  if (!repaired || SearchKeyReNewCancel != 0) return repaired;
  return ReNew(kSlips);
}

bool SFrm_Sub10::Prepare(int kind, dataio::RecordLock& lock) {
  std::vector<rebuild::FittedCounter> fitted;
  if (!rebuild::Prepare(kKinds[kind].counterRecord, lock, fitted)) return false;
  for (const rebuild::FittedCounter& f : fitted) Ui().MsgBox(CounterFittedMessage(f), forms::MsgKind::Warning);
  return true;
}

bool SFrm_Sub10::PrepareSlips() {
  // The repairs walk the slips by the counters: a damaged one is mended
  // first. Locked elsewhere, the counters are left to ReNew, which says so.
  if (!dataio::OpenSlot(kLedgerSlot)) return false;
  // Stays true when the lock is held elsewhere, which is not a failure at this point.
  bool prepared = true;
  {
    // The inner block ends the lock before CloseSlot closes the slot it was taken through.
    dataio::RecordLock lock(kLedgerSlot, KanriRecDenpyou);
    if (lock.Held()) prepared = Prepare(kSlips, lock);
  }
  dataio::CloseSlot(kLedgerSlot);
  return prepared;
}

bool SFrm_Sub10::ReNew(int kind) {
  if (SearchKeyReNewCancel != 0) return true;
  const KindInfo& info = kKinds[kind];
  // Nothing is deleted unless every file of the kind is free and the
  // counter record is held: no other program reads the tables while they
  // are emptied, and no writer saves into them until the rebuild ends.
  files::Claim claim;
  int16_t err = 0;
  rebuild::HeldLock lock;
  if (claim.Take(admin::FilesOf(static_cast<admin::Entity>(kind)), err) && dataio::OpenSlot(kLedgerSlot)) {
    lock = std::make_unique<dataio::RecordLock>(kLedgerSlot, info.counterRecord);
  }
  // A failed claim, open or lock ends here. The user is told at once and true is returned, so the
  // run goes on and can still end with the done message.
  if (!lock || !lock->Held()) {
    lock.reset();
    claim.Release();
    dataio::CloseSlot(kLedgerSlot);
    Ui().MsgBox(kMsgInUse, forms::MsgKind::Critical);
    return true;
  }
  // Everything the rebuild needs is there before anything is emptied.
  if (!Prepare(kind, *lock)) {
    lock.reset();
    claim.Release();
    dataio::CloseSlot(kLedgerSlot);
    return false;
  }
  bool emptied = true;
  // Stops at the first table that cannot be reset. Tables emptied before it stay empty, and the
  // false returned leads to the message asking for another rebuild.
  for (int16_t k = 0; emptied && k < info.indexes; ++k) emptied = info.reset(k);
  if (emptied && kind == kSlips) emptied = Fnc_ResetSCheckFile();
  if (!emptied) {
    claim.Release();
    lock.reset();
    dataio::CloseSlot(kLedgerSlot);
    return false;
  }
  // The claim holds until the rebuild has written the tables and closed its
  // handles: it builds them in memory meanwhile.
  forms::Services& ui = Ui();
  // The callback serves events during the rebuild, which is how a close request reaches
  // Form_QueryUnload and sets the cancel flag.
  const rebuild::Progress progress{&Label1, &ProgressBar1, [&ui] { ui.DoEvents(); }};
  return info.rebuild(progress, std::move(lock));
}

}  // namespace morvane
