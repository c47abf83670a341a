/*
 * Builds and drives the main window of a print program: it places the controls and menus, routes
 * keys and clicks to the print run, and decides what closing does. The handlers share run_:
 * Fnc_SetIdleState records whether a run is busy, Cmd_Cancel_Click and Form_Unload ask a busy run
 * to stop by setting abort, and ending lets a later unload pass without a question. The free
 * functions at the top serve the range boxes, where key press filters and limits single characters
 * and change cuts whatever still got through.
 */
#include "common/focus/print_form.hpp"

#include <algorithm>

#include "common/about/about.hpp"
#include "common/data/data_files.hpp"
#include "common/fileutil/help.hpp"

#include "common/data/fkeys.hpp"
#include "common/focus/focus.hpp"
#include "common/text/char_kind.hpp"
#include "common/text/text_helpers.hpp"
#include "platform/forms/keys.hpp"

void Fnc_DeclarePrintMainForm(forms::Form& form) {
  form.SetBorderStyle(forms::FormBorder::FixedSingle);
  form.SetMaxButton(false);
  form.SetKeyPreview(true);
  form.SetStartUpPosition(forms::StartUpPosition::CenterScreen);
}

void Fnc_SetRangeBoxKind(forms::TextBox& box, std::function<char()> kindOf) {
  box.SetCharFilter([kindOf = std::move(kindOf)](int16_t keyAscii) {
    switch (kindOf()) {
      case 'N': return Fnc_InputCodeCheck(char_kind::kDigits, keyAscii);
      case 'D': return Fnc_InputCodeCheck(char_kind::kDate, keyAscii);
      default: return true;
    }
  });
}

void Fnc_RangeBoxKeyPress(const forms::TextBox& box, int32_t bytes, int16_t& keyAscii) {
  // A refused key becomes 0, which Fnc_LimitBoxBytes takes for a control key and leaves alone, so
  // it stays refused.
  if (!box.TakesKey(keyAscii) || keyAscii == forms::vbKeyReturn) keyAscii = 0;
  Fnc_LimitBoxBytes(box, bytes, keyAscii);
}

void Fnc_LimitBoxBytes(const forms::TextBox& box, int32_t bytes, int16_t& keyAscii) {
  // A negative code is not a control key and goes on to the length check.
  if (keyAscii >= 0 && keyAscii < 0x20) return;
  int32_t held = 0;
  Fnc_GetAnsiLen(box.Text(), held);
  // Only a full box refuses. With a limit of 8 and 7 bytes held, a two-byte character still passes
  // here, and Fnc_RangeBoxChange cuts the overrun. A selection lets the key through because the
  // typed character replaces it.
  if (held >= bytes && box.SelLength() == 0) keyAscii = 0;
}

void Fnc_RangeBoxChange(forms::TextBox& box, int32_t bytes) {
  std::string cut;
  // Writing only when the text really shortens also ends any repeat: if SetText raises the change
  // again, that call finds nothing left to cut.
  if (!Fnc_CutAnsiLeft(box.Text(), bytes, cut) || cut == box.Text()) return;
  // Read before SetText, which may move the caret. It counts characters, not CP932 bytes, hence
  // the CharCount in the limit below.
  const int caret = box.SelStart();
  box.SetText(cut);
  box.SetSelStart(std::min(caret, forms::CharCount(cut)));
}

void Fnc_RangeBoxGotFocus(forms::TextBox& box, forms::StatusBar& statusBar) {
  box.SetSelStart(0);
  box.SetSelLength(forms::CharCount(box.Text()));
  Fnc_SetFocusColor(box, statusBar);
}

PrintMainForm::PrintMainForm(forms::Services& ui, const char* caption, const forms::Font& font)
    : Form(ui, "SFrm_Main") {
  SetCaption(caption);
  Fnc_DeclarePrintMainForm(*this);
  SetFont(font);
}

void PrintMainForm::DeclareRunControls(const ControlPlace& print, const ControlPlace& cancel,
                                       const ControlPlace& progress, const ControlPlace& statusBar) {
  Add(Cmd_Print, "Cmd_Print").Move(print.left, print.top, print.width, print.height);
  Cmd_Print.SetCaption("印刷");
  Cmd_Print.SetToolTipText("印刷を実行します。");
  Add(Cmd_Cancel, "Cmd_Cancel").Move(cancel.left, cancel.top, cancel.width, cancel.height);
  Cmd_Cancel.SetCaption("閉じる");
  Cmd_Cancel.SetToolTipText("プログラムを終了します。");
  Add(PBar_Print, "PBar_Print").Move(progress.left, progress.top, progress.width, progress.height);
  PBar_Print.SetVisible(false);
  Add(SBar_Bottom, "SBar_Bottom").Move(statusBar.left, statusBar.top, statusBar.width, statusBar.height);
}

void PrintMainForm::DeclareFileMenu() {
  AddMenu(Mnu_File, "Mnu_File").SetCaption("ファイル(&F)");
  AddMenu(Mnu_File_Sub, "Mnu_File_Sub", 0, &Mnu_File).SetCaption("印刷(&P)");
  Mnu_File_Sub[0].SetShortcut(forms::Ctrl('P'));
  AddMenu(Mnu_File_Sub, "Mnu_File_Sub", 1, &Mnu_File).SetCaption("-");
  AddMenu(Mnu_File_Sub, "Mnu_File_Sub", 99, &Mnu_File).SetCaption("閉じる(&X)");
  AddMenu(Mnu_Tool, "Mnu_Tool").SetCaption("ツール(&T)");
}

void PrintMainForm::DeclareHelpMenu() {
  AddMenu(Mnu_Help, "Mnu_Help").SetCaption("ヘルプ(&H)");
  AddMenu(MENU_HELP1, "MENU_HELP1", &Mnu_Help).SetCaption("ヘルプ(&H)");
  AddMenu(MENU_H1, "MENU_H1", &Mnu_Help).SetCaption("-");
  AddMenu(Mnu_Help_Sub, "Mnu_Help_Sub", 0, &Mnu_Help).SetCaption("バージョン情報(&V)...");
}

void PrintMainForm::ConnectPrintHandlers() {
  OnUnload = [this](bool& cancel) { Form_Unload(cancel); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  Cmd_Print.OnClick = [this] { Cmd_Print_Click(); };
  Cmd_Cancel.OnClick = [this] { Cmd_Cancel_Click(); };
  // Cmd_Print_Click is virtual, so the button, this item and the print key all reach the run of
  // the derived program.
  Mnu_File_Sub[0].OnClick = [this] { Cmd_Print_Click(); };
  // Goes straight to the unload and its question, whereas Cmd_Cancel_Click during a run only asks
  // the run to stop and leaves the window open.
  Mnu_File_Sub[99].OnClick = [this] { Unload(); };
  MENU_HELP1.OnClick = [this] { Fnc_ShowHelp(Ui(), HelpFilePath); };
  Mnu_Help_Sub[0].OnClick = [this] {
    SFrm_About about(Ui());
    about.Show(forms::vbModal);
  };
}

// Fnc_SetIdleState writes its own caption on Cmd_Cancel, so a later call there replaces the one
// set here.
bool PrintMainForm::Fnc_SetFKeyDisp() {
  Cmd_Print.SetCaption(Fnc_FKeyCaption("印刷", fkey::kPrint));
  Cmd_Cancel.SetCaption(Fnc_FKeyCaption("閉じる", fkey::kClose));
  return true;
}

void PrintMainForm::Cmd_Cancel_Click() {
  if (run_.busy) {
    run_.abort = true;
  } else {
    Unload();
  }
}

void PrintMainForm::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  // The function slots the form acts on or ignores, in the order they are
  // tested; the keys of functions 3 and 8 are no function key here.
  static constexpr int kFormSlots[] = {fkey::kDelete, fkey::kList,     fkey::kPrint, fkey::kRegister,
                                       fkey::kSearch, fkey::kPrevious, fkey::kNext,  fkey::kClose};
  try {
    switch (Fnc_FKeySlotOf(keyCode, kFormSlots)) {
      case fkey::kPrint:
        // Key preview brings the key to the form even while Cmd_Print is disabled, so the busy
        // test has to be made here to keep a second run from starting inside the first.
        if (!run_.busy) Cmd_Print_Click();
        return;
      case fkey::kClose:
        Cmd_Cancel_Click();
        return;
      // Not one of the form's slots: the key goes on to the Enter test below. The slots under
      // default end here without any action.
      case -1:
        break;
      default:
        return;
    }
    if (keyCode == forms::vbKeyReturn) Fnc_MoveNextControl(*this);
  } catch (...) {
    // A key ends its handling where a failure stopped it.
  }
}

void PrintMainForm::EndProgram() {
  run_.ending = true;
  Fnc_CloseAllFiles();
}

void PrintMainForm::Form_Unload(bool& cancel) {
  // Covers the unload that follows EndProgram or an already confirmed stop, so the user is not
  // asked twice.
  if (run_.ending) return;
  const char* question = run_.busy ? "現在印刷を行っています。\r\n印刷を中断しプログラムを終了しますか？"
                                   : "プログラムを終了します。\r\nよろしいですか？";
  const forms::MsgResult preselected = run_.busy ? forms::MsgResult::No : forms::MsgResult::Yes;
  if (Ui().MsgBox(question, forms::MsgKind::Question, forms::MsgButtons::YesNo, preselected) !=
      forms::MsgResult::Yes) {
    cancel = true;
    return;
  }
  // During a run only the flags are set. EndProgram would close the files while the run is still
  // under way.
  if (run_.busy) {
    run_.abort = true;
    run_.ending = true;
  } else {
    EndProgram();
  }
}

void PrintMainForm::Fnc_SetIdleState(bool idle) {
  SBar_Bottom.SetSimpleText("");
  Cmd_Cancel.SetCaption(idle ? "閉じる" : "中断");
  PBar_Print.SetVisible(!idle);
  for (forms::Control* c : Controls()) {
    // Cmd_Cancel stays enabled because it is the way to stop the run. The others are set without
    // remembering their earlier state, so a control that must stay disabled after a run has to be
    // disabled again after the call with true.
    if (c != &Cmd_Cancel && c != &PBar_Print) c->SetEnabled(idle);
  }
  for (forms::Menu* m : Menus()) {
    // The titles Mnu_File and Mnu_Tool are not their own parents, so they are switched with the
    // flag while the items under them are skipped.
    const forms::Menu* parent = m->ParentMenu();
    if (parent == &Mnu_File || parent == &Mnu_Tool || m == &MENU_H1) continue;
    m->SetEnabled(idle);
  }
  // The key, cancel and close handlers all go by this flag, so a run has to call with false when
  // it starts and with true on whatever path it ends.
  run_.busy = !idle;
}
