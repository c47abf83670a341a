/*
 * Lays out the shared controls, wires their events and drives an export from the click to the
 * workbook. Form_Load opens the data files and fills the inputs; Cmd_Print_Click leads to Run,
 * which takes the records PrepareRun found and hands them one by one to the AddRecord hook. Three
 * flags link the handlers: running_ blocks a second run, abort_ asks the loop to stop, and ending_
 * lets the form unload without a question. The last two can change while Run is inside DoEvents,
 * so Run tests them right after it.
 */
#include "apps/export/xls/export_form.hpp"

#include <algorithm>

#include "apps/export/xls/export_menu.hpp"
#include "apps/export/xls/item_lists.hpp"
#include "common/about/about.hpp"
#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/kanri2_defaults.hpp"
#include "common/data/record_access.hpp"
#include "common/dates/dates.hpp"
#include "common/focus/date_box.hpp"
#include "common/focus/focus.hpp"
#include "common/focus/print_form.hpp"
#include "common/instance/instance.hpp"
#include "common/records/kanri_map.hpp"
#include "common/startup/data_paths.hpp"
#include "common/text/text_helpers.hpp"
#include "platform/forms/keys.hpp"

namespace {

// The function slots the main form acts on, in the order it tests them.
constexpr int kFormSlots[] = {fkey::kDelete, fkey::kList,     fkey::kPrint, fkey::kRegister,
                              fkey::kSearch, fkey::kPrevious, fkey::kNext,  fkey::kClose};

// In twips. The frames, 4935 wide at 120, end at 5055, which leaves 15 at the right edge.
constexpr int kFormWidth = 5070;

}  // namespace

// env.backend is dereferenced here, so the caller must have set it; its default is null. No
// controls exist yet: the derived constructor adds them and then calls ConnectEvents.
XlsExportForm::XlsExportForm(forms::Services& ui, std::string caption, const XlsExportEnv& env)
    : Form(ui, "SFrm_Main"), xls_(*env.backend, env.clock) {
  SetCaption(std::move(caption));
  Fnc_DeclarePrintMainForm(*this);
  SetFont({"ＭＳ ゴシック", 9.75});
}

// Each label is added just before its input, because a label's access key moves to the next
// control in tab order. The combo starts at 1560 in a frame 4935 wide, so comboWidth can be 3375
// at most.
void XlsExportForm::AddRangeControls(int comboWidth) {
  Add(Fram_PrintRange, "Fram_PrintRange").Move(120, 120, 4935, 1095);
  Fram_PrintRange.SetCaption("出力範囲指定");
  forms::Label& item = Add(Lbl_Name, "Lbl_Name", 0, &Fram_PrintRange);
  item.Move(120, 285, 1380, 255);
  item.SetCaption("検索項目(&S):");
  Add(Cmb_SearchItem, "Cmb_SearchItem", &Fram_PrintRange).Move(1560, 240, comboWidth, 315);
  Cmb_SearchItem.SetToolTipText("検索項目を選択します。");
  forms::Label& range = Add(Lbl_Name, "Lbl_Name", 1, &Fram_PrintRange);
  range.Move(120, 660, 1380, 255);
  range.SetCaption("範囲(&R):");
  Add(Txt_Range, "Txt_Range", 0, &Fram_PrintRange).Move(1560, 622, 1250, 285);
  Add(Lbl_Wave, "Lbl_Wave", &Fram_PrintRange).Move(2880, 660, 330, 255);
  Lbl_Wave.SetCaption("～");
  Lbl_Wave.SetAlignment(forms::Alignment::Center);
  Add(Txt_Range, "Txt_Range", 1, &Fram_PrintRange).Move(3240, 622, 1250, 285);
  for (int i : Txt_Range.Indexes()) Txt_Range[i].SetToolTipText("検索範囲を入力します。");
}

// captions must hold two entries, one for each option. The options start at 360 and 2640 and are
// 2160 wide, so the second ends at 4800, inside the frame.
void XlsExportForm::AddOptionGroup(forms::Frame& frame, const char* frameName,
                                   forms::ControlArray<forms::OptionButton>& group, const char* name, int top,
                                   const char* caption, const char* captions[2], const char* tip) {
  Add(frame, frameName).Move(120, top, 4935, 615);
  frame.SetCaption(caption);
  for (int i = 0; i < 2; ++i) {
    // The frame is the parent, so the two options exclude each other but not those of another
    // group.
    forms::OptionButton& o = Add(group, name, i, &frame);
    o.Move(360 + 2280 * i, 270, 2160, 255);
    o.SetCaption(captions[i]);
    o.SetToolTipText(tip);
  }
}

void XlsExportForm::AddPatternAndLevel(int patternTop, int levelTop) {
  const char* patterns[2] = {"パターン1(&P)", "パターン2(&Q)"};
  AddOptionGroup(Fram_Pattern, "Fram_Pattern", Opt_Pattern, "Opt_Pattern", patternTop, "出力パターン", patterns,
                 "出力内容のパターンを選択します。");
  const char* levels[2] = {"装飾なし(&N)", "印刷体裁(&O)"};
  AddOptionGroup(Fram_OutLevel, "Fram_OutLevel", Opt_OutLevel, "Opt_OutLevel", levelTop, "装飾", levels,
                 "出力結果の装飾の有無を選択します。");
}

// The status bar takes the bottom 300 of clientHeight: a height of 4000 puts it at 3700. The
// buttons and the progress bar have to end above that.
void XlsExportForm::AddButtonsAndBars(int buttonTop, int barTop, int clientHeight) {
  Add(Cmd_Print, "Cmd_Print").Move(1800, buttonTop, 1575, 375);
  Cmd_Print.SetCaption("出力");
  Cmd_Print.SetToolTipText("出力を実行します。");
  Add(Cmd_Cancel, "Cmd_Cancel").Move(3480, buttonTop, 1575, 375);
  Cmd_Cancel.SetCaption("閉じる");
  Cmd_Cancel.SetToolTipText("プログラムを終了します。");
  Add(PBar_Print, "PBar_Print").Move(120, barTop, 4935, 255);
  PBar_Print.SetVisible(false);
  Add(SBar_Bottom, "SBar_Bottom").Move(0, clientHeight - 300, kFormWidth, 300);
  SetClientSize(kFormWidth, clientHeight);
}

void XlsExportForm::AddFileMenu() {
  AddMenu(Mnu_File, "Mnu_File").SetCaption("ファイル(&F)");
  AddMenu(Mnu_File_Sub, "Mnu_File_Sub", 0, &Mnu_File).SetCaption("出力(&O)");
  Mnu_File_Sub[0].SetShortcut(forms::Ctrl('O'));
  AddMenu(Mnu_File_Sub, "Mnu_File_Sub", 1, &Mnu_File).SetCaption("-");
  // The index is an identifier, not a position: ConnectEvents looks this entry up by 99.
  AddMenu(Mnu_File_Sub, "Mnu_File_Sub", 99, &Mnu_File).SetCaption("閉じる(&X)");
}

void XlsExportForm::AddToolMenu() { AddMenu(Mnu_Tool, "Mnu_Tool").SetCaption("ツール(&T)"); }

void XlsExportForm::AddHelpMenu() {
  AddMenu(Mnu_Help, "Mnu_Help").SetCaption("ヘルプ(&H)");
  AddMenu(MENU_HELP1, "MENU_HELP1", &Mnu_Help).SetCaption("ヘルプ(&H)");
  AddMenu(MENU_H1, "MENU_H1", &Mnu_Help).SetCaption("-");
  AddMenu(Mnu_Help_Sub, "Mnu_Help_Sub", 0, &Mnu_Help).SetCaption("バージョン情報(&V)...");
}

// Call it after every control and menu has been added. It walks the existing range boxes and
// controls, so one added later gets no handlers from here.
void XlsExportForm::ConnectEvents() {
  OnLoad = [this] { Form_Load(); };
  OnUnload = [this](bool& cancel) { Form_Unload(cancel); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  Cmb_SearchItem.OnClick = [this] { Cmb_SearchItem_Click(); };
  for (int i : Txt_Range.Indexes()) {
    forms::TextBox& box = Txt_Range[i];
    box.OnKeyPress = [this, i](int16_t& k) { Txt_Range_KeyPress(i, k); };
    // The kind is looked up at each call, not stored, so the box follows a change of search item.
    // A blank stands for no item.
    Fnc_SetRangeBoxKind(box, [this, i] {
      const XlsSearchItem* rule = RangeItem(i);
      return rule == nullptr ? ' ' : rule->kind;
    });
    box.OnChange = [this, i] { Txt_Range_Change(i); };
    box.OnGotFocus = [this, i] { Txt_Range_GotFocus(i); };
    box.OnLostFocus = [this, i] { Txt_Range_LostFocus(i); };
    // Lets a date box refuse to be left: a date that Fnc_SettleDateBox cannot settle sets cancel.
    // Other kinds, and date items without a format, pass.
    box.OnLeaveInPlace = [this, i](bool& cancel) {
      const XlsSearchItem* item = RangeItem(i);
      if (item != nullptr && !item->format.empty() && item->kind == 'D') cancel = !Fnc_SettleDateBox(Txt_Range[i]);
    };
  }
  // The range boxes are not among these kinds; they keep the focus handlers set above, which also
  // settle dates and pad numbers.
  for (forms::Control* c : Controls()) {
    const auto kind = c->Kind();
    if (kind == forms::ControlKind::ComboBox || kind == forms::ControlKind::OptionButton ||
        kind == forms::ControlKind::CommandButton) {
      c->OnGotFocus = [this, c] { Fnc_SetFocusColor(*c, SBar_Bottom); };
      c->OnLostFocus = [this, c] { Fnc_ClearFocusColor(*c, SBar_Bottom); };
    }
  }
  Cmd_Print.OnClick = [this] { Cmd_Print_Click(); };
  Cmd_Cancel.OnClick = [this] { Cmd_Cancel_Click(); };
  Mnu_File_Sub[0].OnClick = [this] { Cmd_Print_Click(); };
  Mnu_File_Sub[99].OnClick = [this] { Unload(); };
  MENU_HELP1.OnClick = [this] { MENU_HELP1_Click(Ui()); };
  Mnu_Help_Sub[0].OnClick = [this] { Mnu_Help_Sub_Click(*this, 0); };
}

// The steps depend on each other: the files are opened before the inputs and function keys are
// read. Each early exit sets ending_ before Unload, so that Form_Unload asks nothing.
void XlsExportForm::Form_Load() {
  if (Fnc_ActivatePrevInstance(Fnc_JoinPath(Ui().ProgramFolder(), Ui().ExeName()))) {
    ending_ = true;
    Unload();
    return;
  }
  MainFormCaption = Caption();
  Fnc_SetInputColor();
  if (!Fnc_SetDataFileName(false, Ui())) {
    ending_ = true;
    Unload();
    return;
  }
  for (const FileSet& set : FileSets()) {
    if (!set.open()) {
      Ui().MsgBox(set.failure, forms::MsgKind::Critical);
      // Also closes the sets that were opened before this one failed.
      EndProgram();
      Unload();
      return;
    }
  }
  Fnc_WriteKanri2Default();
  SetUpInputs();
  Fnc_ReadFKeyTable(FKeyTable);
  // Must come before Fnc_SetControlsEnabled, which copies idleCaption_ to the close button and
  // would otherwise blank it.
  Fnc_SetFKeyDisp();
  Fnc_SetControlsEnabled(true);
  SelectDefaultOptions();
}

void XlsExportForm::SetUpInputs() {
  items_ = SearchItemTable();
  Cmb_SearchItem.Clear();
  for (const auto& item : items_) Cmb_SearchItem.AddItem(item.name);
  // Forgets the old item, so that Cmb_SearchItem_Click does not take the default for the one
  // already laid out. With an empty table it stays -1 and RangeItem gives null.
  current_ = -1;
  Cmb_SearchItem.SetListIndex(DefaultSearchItem());
}

void XlsExportForm::SelectDefaultOptions() {
  Opt_Pattern[0].SetValue(true);
  Opt_OutLevel[0].SetValue(true);
}

// Both boxes share the current item, so the index is not used. The pointer goes into items_ and
// holds only until SetUpInputs fills that again.
const XlsSearchItem* XlsExportForm::RangeItem(int /*index*/) const {
  return current_ >= 0 && current_ < static_cast<int>(items_.size()) ? &items_[static_cast<std::size_t>(current_)]
                                                                      : nullptr;
}

void XlsExportForm::EndProgram() {
  ending_ = true;
  Fnc_CloseAllFiles();
}

// Setting cancel keeps the window open. Once ending_ is set the files have been dealt with and the
// form goes without a question.
void XlsExportForm::Form_Unload(bool& cancel) {
  if (ending_) return;
  if (running_) {
    if (Ui().MsgBox(kMsgAskAbortEnd, forms::MsgKind::Question, forms::MsgButtons::YesNo, forms::MsgResult::No) !=
        forms::MsgResult::Yes) {
      cancel = true;
      return;
    }
    // Run is still on the stack, waiting in DoEvents. The partial workbook is discarded here
    // because Run returns as soon as it sees ending_, without reaching its own close.
    abort_ = true;
    xls_.Fnc_XlsClose(false);
    EndProgram();
    return;
  }
  if (Ui().MsgBox(kMsgAskEnd, forms::MsgKind::Question, forms::MsgButtons::YesNo, forms::MsgResult::Yes) !=
      forms::MsgResult::Yes) {
    cancel = true;
    return;
  }
  EndProgram();
}

bool XlsExportForm::Fnc_SetFKeyDisp() {
  Cmd_Print.SetCaption(Fnc_FKeyCaption("出力", fkey::kPrint));
  idleCaption_ = Fnc_FKeyCaption("閉じる", fkey::kClose);
  busyCaption_ = Fnc_FKeyCaption("中断", fkey::kClose);
  Cmd_Cancel.SetCaption(idleCaption_);
  return true;
}

// Cmd_Cancel is left enabled in both states, since it is the way to stop a run. running_ changes
// here and nowhere else, so each call that locks the form needs one that unlocks it.
void XlsExportForm::Fnc_SetControlsEnabled(bool enabled) {
  SBar_Bottom.SetSimpleText("");
  for (forms::Control* c : Controls()) {
    if (c == &Cmd_Cancel) {
      Cmd_Cancel.SetCaption(enabled ? idleCaption_ : busyCaption_);
    } else if (c == &PBar_Print) {
      PBar_Print.SetVisible(!enabled);
    } else {
      c->SetEnabled(enabled);
    }
  }
  for (forms::Menu* m : Menus()) {
    if (m->ParentMenu() == nullptr) m->SetEnabled(enabled);
  }
  running_ = !enabled;
}

// The :: is needed: inside the class this member hides the free function of the same name.
void XlsExportForm::Fnc_MoveNextControl() { ::Fnc_MoveNextControl(*this); }

// The close key works during a run too, where it aborts. A key of another slot in kFormSlots is
// ignored, even if that key is Enter; Enter moves the focus only when it belongs to no slot (-1).
void XlsExportForm::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  switch (Fnc_FKeySlotOf(keyCode, kFormSlots)) {
    case fkey::kList:
      if (!running_) ListKey();
      return;
    case fkey::kPrint:
      if (!running_) Cmd_Print_Click();
      return;
    case fkey::kClose:
      Cmd_Cancel_Click();
      return;
    case -1:
      break;
    default:
      return;
  }
  if (keyCode == forms::vbKeyReturn) Fnc_MoveNextControl();
}

void XlsExportForm::Cmd_Cancel_Click() {
  if (running_) {
    // Only a request: the record being written is finished, and Run stops at its next turn.
    abort_ = true;
  } else {
    Unload();
  }
}

void XlsExportForm::Cmb_SearchItem_Click() {
  const int chosen = Cmb_SearchItem.ListIndex();
  if (chosen < 0 || chosen >= static_cast<int>(items_.size()) || chosen == current_) return;
  // Set before the boxes are filled, because a change event raised by SetText finds its rule
  // through current_.
  current_ = chosen;
  const XlsSearchItem& item = items_[static_cast<std::size_t>(chosen)];
  LayoutRangeBoxes(chosen);
  for (int i : Txt_Range.Indexes()) {
    // One more than the item's length: 8 gives 9. The length itself goes to the key and change
    // handlers.
    Txt_Range[i].SetMaxLength(item.length + 1);
    Txt_Range[i].SetText(item.kind == 'D' ? dates::TodayText() : "");
  }
}

void XlsExportForm::RelayoutSearchItem() {
  current_ = -1;
  Cmb_SearchItem_Click();
}

void XlsExportForm::Txt_Range_KeyPress(int index, int16_t& keyAscii) {
  const XlsSearchItem* rule = RangeItem(index);
  if (!rule) return;
  Fnc_RangeBoxKeyPress(Txt_Range[index], rule->length, keyAscii);
}

void XlsExportForm::Txt_Range_Change(int index) {
  if (const XlsSearchItem* rule = RangeItem(index)) Fnc_RangeBoxChange(Txt_Range[index], rule->length);
}

void XlsExportForm::Txt_Range_GotFocus(int index) { Fnc_RangeBoxGotFocus(Txt_Range[index], SBar_Bottom); }

void XlsExportForm::Txt_Range_LostFocus(int index) {
  forms::TextBox& box = Txt_Range[index];
  if (const XlsSearchItem* item = RangeItem(index); item && !item->format.empty() && item->kind == 'D') {
    std::string date;
    // A date that cannot be left ends the handler here: the text is not replaced and the focus
    // colour stays.
    if (!Fnc_LeaveDateBox(box, date)) return;
    box.SetText(date);
  }
  PadRangeNumber(index);
  Fnc_ClearFocusColor(box, SBar_Bottom);
}

// The text stays as typed when the item holds no ledger numbers or the option record cannot be
// read. current_ may be -1, so an override of RangeNumberLedger has to accept that.
void XlsExportForm::PadRangeNumber(int index) {
  const std::optional<LedgerNo> ledger = RangeNumberLedger(current_);
  if (!ledger) return;
  Typ_Kanri option;
  if (!Fnc_ReadKanri(KanriRecOption, option, false)) return;
  Fnc_PadLedgerNoBox(Txt_Range[index], option, *ledger);
}

// Used as an index into the list's records, so it must stay 0 or 1; with neither option chosen it
// is 0.
int XlsExportForm::PatternIndex() const { return Opt_Pattern[1].Value() ? 1 : 0; }

void XlsExportForm::Cmd_Print_Click() {
  if (running_) return;
  // Started inside a date box by its key: the box is settled first.
  if (!LeaveInPlace()) return;
  Run();
}

// The checks run from cheapest to last: columns, search, empty result, limit, question. Each
// refusal shows its own message, so Run just returns on false.
bool XlsExportForm::PrepareRun(XlsFound& found) {
  using forms::MsgButtons;
  using forms::MsgKind;
  using forms::MsgResult;
  // A list without columns gives an empty sheet: say so before searching.
  if (const Kanri2XlsList* items = ItemList()) {
    Typ_Kanri list;
    std::vector<uint8_t> codes;
    Fnc_ReadKanri(items->record[PatternIndex()], list, true);
    // The result is not tested: codes read before a bad one remain, and only an empty list stops
    // the run here. StartSheet can still answer NoItems.
    Fnc_ReadXlsItemCodes(list, items->itemCount, codes);
    if (codes.empty()) {
      Ui().MsgBox(kMsgNoItems, MsgKind::Warning);
      return false;
    }
  }
  if (!Search(found)) {
    Ui().MsgBox(Noun() + "の検索に失敗しました。", MsgKind::Critical);
    return false;
  }
  if (found.count == 0) {
    Ui().MsgBox("指定された範囲の" + Noun() + "が存在しません。\r\n検索の内容を変更し、再度出力してください。",
                MsgKind::Warning);
    return false;
  }
  if (const std::string limit = LimitMessage(found); !limit.empty()) {
    Ui().MsgBox(limit, MsgKind::Warning);
    return false;
  }
  const std::string question =
      "該当する" + Noun() + "が " + std::to_string(found.count) + " 件検索されました。\r\n出力を実行しますか？";
  return Ui().MsgBox(question, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes) == MsgResult::Yes;
}

// A warning is never lowered again: with 2 records missing and the workbook opened, the message
// still shows as a warning.
void XlsExportForm::ShowFinished(int32_t missing) {
  using forms::MsgKind;
  std::string text = kMsgFinished;
  MsgKind kind = MsgKind::Information;
  if (missing > 0) {
    text += "\r\n出力できなかった" + Noun() + "が " + std::to_string(missing) + " 件あります。";
    kind = MsgKind::Warning;
  }
  switch (xls_.ShownOpening()) {
    case sheet::Opening::Opened:
      break;
    case sheet::Opening::NoProgram:
      text += kMsgNoProgram;
      kind = MsgKind::Warning;
      break;
    case sheet::Opening::Failed:
      text += kMsgNotOpened;
      kind = MsgKind::Warning;
      break;
  }
  Ui().MsgBox(text + "\r\n出力ファイル：" + xls_.ShownPath(), kind);
}

void XlsExportForm::Run() {
  using forms::MsgKind;
  abort_ = false;
  // A run started by its key or menu leaves no box first.
  for (int i : Txt_Range.Indexes()) PadRangeNumber(i);
  XlsFound found;
  if (!PrepareRun(found)) return;

  // From here to the matching call at the end running_ is set, so the key, menu and button cannot
  // start a second run from inside DoEvents.
  Fnc_SetControlsEnabled(false);
  bool failed = false;
  try {
    SBar_Bottom.SetSimpleText("Excelを起動しています...");
    const XlsStartResult start = StartSheet(xls_.Fnc_XlsSheetName(SheetPrefix()));
    if (start == XlsStartResult::NoItems) {
      failed = true;
      Ui().MsgBox(kMsgNoItems, MsgKind::Warning);
    } else if (start == XlsStartResult::NoWorkbook) {
      failed = true;
      Ui().MsgBox(kMsgNoFile, MsgKind::Critical);
    } else {
      PBar_Print.SetMax(found.count);
      PBar_Print.SetValue(0);
      int32_t missing = 0;
      // found.count is the bound for recNos, so Search must not report more than it stored.
      for (int32_t k = 0; k < found.count && !failed; ++k) {
        // Lets a click on 中断 or on the window's close box be handled. ending_ is tested before
        // abort_ because closing sets both, and the abort message would then appear in a program
        // that is ending.
        Ui().DoEvents();
        if (ending_) return;  // the window was closed during the run: the program ends
        if (abort_) {
          Ui().MsgBox(kMsgAborted, MsgKind::Information);
          break;
        }
        PBar_Print.SetValue(PBar_Print.Value() + 1);
        SBar_Bottom.SetSimpleText("出力中(" + std::to_string(k + 1) + "/" + std::to_string(found.count) + ")...");
        // A skipped record is counted for the end message and the run goes on; a failed one ends
        // the loop through its condition.
        switch (AddRecord(found.recNos[static_cast<std::size_t>(k)], found, k)) {
          case XlsRecordResult::Added: break;
          case XlsRecordResult::Skipped: ++missing; break;
          case XlsRecordResult::Failed: failed = true; break;
        }
      }
      if (!abort_ && !failed) {
        // The buffered rows have to be on the sheet before it is decorated and shown.
        EndRows();
        if (Opt_OutLevel[1].Value()) {
          SBar_Bottom.SetSimpleText("印刷体裁の装飾を行っています...");
          DecorateSheet();
        }
        if (!ShowSheet()) {
          Ui().MsgBox(kMsgNoFile, MsgKind::Critical);
        } else {
          ShowFinished(missing);
        }
      }
    }
  } catch (...) {
    failed = true;  // an unexpected error ends the run like any failure: closed below
  }
  // An aborted or failed run leaves nothing: its partial workbook is discarded.
  xls_.Fnc_XlsClose(!abort_ && !failed);
  // Reached after success, abort, failure and exception alike, so the form is usable again; only
  // closing the window skips it.
  Fnc_SetControlsEnabled(true);
  PBar_Print.SetValue(0);
}
