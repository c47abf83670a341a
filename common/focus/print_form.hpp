// What the main forms of the print and export programs share: their window
// and the boxes of their range; and the main form of the print programs
// with its print run's keys, idle and busy states, and closing.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/forms/forms.hpp"

// The window of a print or export program's main form: fixed single
// border, no maximise button, key preview, centred on the screen.
void Fnc_DeclarePrintMainForm(forms::Form& form);

// A typed character is dropped when the box already holds `bytes` CP932
// bytes and nothing is selected; control keys (Backspace, the clipboard
// keys) always pass.
void Fnc_LimitBoxBytes(const forms::TextBox& box, int32_t bytes, int16_t& keyAscii);
// Gives a range box the character filter of its search item's kind, which
// `kindOf` names when a key or a paste comes (the item changes with the
// list): 'N' the digits (char_kind::kDigits), 'D' what a date box takes
// (char_kind::kDate: digits, "/", "-" and the era marks), any other kind
// every character.
void Fnc_SetRangeBoxKind(forms::TextBox& box, std::function<char()> kindOf);
// A range box's typed character: dropped when the box's filter refuses it,
// Enter always; then Fnc_LimitBoxBytes.
void Fnc_RangeBoxKeyPress(const forms::TextBox& box, int32_t bytes, int16_t& keyAscii);
// A range box's Change: its text cut to `bytes` CP932 bytes, the caret where
// it was (at most at the end).
void Fnc_RangeBoxChange(forms::TextBox& box, int32_t bytes);
// A range box's GotFocus: its whole text selected, the focus colours and its
// tooltip in `statusBar`.
void Fnc_RangeBoxGotFocus(forms::TextBox& box, forms::StatusBar& statusBar);

// The state of a print form's run.
struct PrintRunFlags {
  bool busy = false;    // a run is under way
  bool abort = false;   // the user asked the run to stop
  bool ending = false;  // the program is ending: a start-up failure, or closed
};

// A control's place in twips.
struct ControlPlace {
  int left, top, width, height;
};

// The main form of a print program (Dakrit, Seplin): 印刷 and 閉じる/中断
// with their keys, the progress and status bars, the file and help menus
// around the program's tool menu, the idle and busy states of its run, and
// closing. A program declares its controls in its tab order, with
// DeclareRunControls among them, its menus between DeclareFileMenu and
// DeclareHelpMenu, then calls ConnectPrintHandlers.
class PrintMainForm : public forms::Form {
 public:
  forms::CommandButton Cmd_Print;
  forms::CommandButton Cmd_Cancel;
  forms::ProgressBar PBar_Print;
  forms::StatusBar SBar_Bottom;
  forms::Menu Mnu_File;
  forms::ControlArray<forms::Menu> Mnu_File_Sub;  // 0 印刷, 1 separator, 99 閉じる
  forms::Menu Mnu_Tool;
  forms::Menu Mnu_Help;
  forms::Menu MENU_HELP1;
  forms::Menu MENU_H1;  // the separator of the help menu
  forms::ControlArray<forms::Menu> Mnu_Help_Sub;  // 0 version

  // 印刷[key of function 2] and 閉じる[key of function 9].
  bool Fnc_SetFKeyDisp();
  // Idle (true) or busy (false): the status text emptied, Cmd_Cancel
  // captioned "閉じる" or "中断", the progress bar shown only while busy,
  // every other control enabled with the flag; the menus likewise, but the
  // items of the file and tool menus and the help separator keep their state.
  void Fnc_SetIdleState(bool idle);
  // The print run (also 印刷 in the file menu and the key of function 2).
  virtual void Cmd_Print_Click() = 0;
  bool PrintBusy() const { return run_.busy; }
  bool PrintAbort() const { return run_.abort; }

 protected:
  // The window: `caption`, fixed single border, no maximise button, key
  // preview, centred on the screen, `font`.
  PrintMainForm(forms::Services& ui, const char* caption, const forms::Font& font);

  // 印刷, 閉じる with their tooltips, the progress bar (hidden) and the
  // status bar, in this tab order.
  void DeclareRunControls(const ControlPlace& print, const ControlPlace& cancel, const ControlPlace& progress,
                          const ControlPlace& statusBar);
  // ファイル with 印刷 (Ctrl+P), a separator and 閉じる; the tool menu's
  // title ツール.
  void DeclareFileMenu();
  // ヘルプ with the help document, a separator and the version.
  void DeclareHelpMenu();
  // Connects Form_Unload, Form_KeyDown, 印刷 and 閉じる/中断 with their
  // menu items, and the help menu. Call once the controls are declared.
  void ConnectPrintHandlers();
  // The program ends: `ending` set and the files closed (a program with a
  // record of its own writes it first).
  virtual void EndProgram();

  // Closing.
  // - Busy: "現在印刷を行っています。" CRLF "印刷を中断しプログラムを終了しますか？"
  //   (No preselected). Yes sets `abort` and `ending`: the run unwinds at
  //   its next yield and the program ends after it.
  // - Idle: "プログラムを終了します。" CRLF "よろしいですか？" (Yes
  //   preselected). Yes: EndProgram.
  // No to either question cancels the unload and changes nothing; while the
  // program is already ending nothing is asked.
  void Form_Unload(bool& cancel);
  // The key of function 2 prints unless a run is busy, the key of function 9
  // is 閉じる/中断, the keys of functions 0, 1 and 4-7 do nothing, and Enter
  // moves on to the next control.
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  // 閉じる/中断: while a run is busy it is asked to stop (`abort` set), idle
  // the form unloads.
  void Cmd_Cancel_Click();

  PrintRunFlags run_;
};
