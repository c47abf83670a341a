// Dakrit's main form: the search item and range of the stored slips to
// print, the slip types and the issue class, 印刷 and 閉じる/中断, the
// progress and status bars, and the menus that open the layout and print
// settings of both turnaround types, the help document and the About box.
// The print run itself is in print_run.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/records/kanri.hpp"
#include "platform/forms/forms.hpp"

// One entry of the search-item list; its index is the slip search's key
// number (0 own slip number, 1 partner slip number, 2 order date, 3 delivery
// date). The length is decimal text, as the table keeps it.
struct Typ_SearchItem {
  std::string ItemName;
  std::string ItemKind;    // "N" digits, "S" any text, "D" a date
  std::string ItemLength;  // bytes a range box holds
  std::string ItemFormat;  // "yyyy/mm/dd" for the dates
};

class SFrm_Main : public forms::Form {
 public:
  explicit SFrm_Main(forms::Services& ui);

  forms::Frame Fram_PrintRange;
  forms::ControlArray<forms::Label> Lbl_Name;
  forms::ComboBox Cmb_SearchItem;
  forms::ControlArray<forms::TextBox> Txt_Range;
  forms::Label Lbl_Wave;
  forms::Frame Fram_DenpyoType;
  forms::ControlArray<forms::OptionButton> Opt_DenpyoType;  // 0 全て, 1 1型のみ, 2 2型のみ
  forms::Frame Fram_NewOrAgain;
  forms::ControlArray<forms::OptionButton> Opt_NewOrAgain;  // 0 新規発行, 1 再発行
  forms::CommandButton Cmd_Print;
  forms::CommandButton Cmd_Cancel;
  forms::ProgressBar PBar_Print;
  forms::StatusBar SBar_Bottom;

  forms::Menu Mnu_File;
  forms::ControlArray<forms::Menu> Mnu_File_Sub;  // 0 印刷, 1 separator, 99 閉じる
  forms::Menu Mnu_Tool;
  forms::ControlArray<forms::Menu> Mnu_Tool_Sub;  // 0/1 type 1 layout/print, 2 separator, 3/4 type 2
  forms::Menu Mnu_Help;
  forms::Menu MENU_HELP1;
  forms::Menu MENU_H1;
  forms::ControlArray<forms::Menu> Mnu_Help_Sub;  // 0 version

  // KANRI2 record 1 as read at start-up; written back when the program ends.
  Typ_Kanri Kanri2RecPrintMain{};

  // Captions with the keys of function slots 2 and 9: 印刷[F4], 閉じる[ESC].
  bool Fnc_SetFKeyDisp();
  // Idle (true) or running (false): the status text emptied, 閉じる or 中断,
  // the progress bar shown only while running, every other control and the
  // top menus enabled with the flag (the items under ファイル and ツール and
  // the help separator keep their state).
  void Fnc_SetIdleState(bool BlnPara_Idle);
  // Enter: the next control in tab order, an option group as one stop.
  void Fnc_MoveNextControl();
  // The print run (also 印刷 in the file menu and the key of slot 2).
  void Cmd_Print_Click();

  bool PrintBusy() const { return printBusy_; }
  bool PrintAbort() const { return printAbort_; }
  int16_t SearchItemIndex() const { return searchItemIndex_; }
  const std::vector<Typ_SearchItem>& SearchItems() const { return searchItems_; }
  // The program is ending (a start-up failure, or the closing question
  // answered Yes).
  bool Ending() const { return ending_; }

 private:
  void Form_Load();
  bool Startup();
  void Form_Unload(bool& cancel);
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void Cmb_SearchItem_Click();
  void Txt_Range_GotFocus(int index);
  void Txt_Range_KeyPress(int index, int16_t& keyAscii);
  void Txt_Range_Change(int index);
  void Txt_Range_LostFocus(int index);
  void Cmd_Cancel_Click();
  void Mnu_Tool_Sub_Click(int index);
  void MENU_HELP1_Click();
  void Mnu_Help_Sub_Click(int index);
  // Writes record 1 back and closes the files.
  void EndProgram();

  // The run (print_run.cpp).
  void RunPrint();
  void RunSteps();
  // A range text as the run reads it: the dates normalised as on leaving.
  std::string RangeForRun(int index) const;
  // Called at each yield of the run: true when the program is being closed
  // (the run must unwind at once).
  bool ClosingDuringRun() const { return closeDuringRun_; }
  // The open document of a pass is ended, its slips (`inDocument`) marked
  // printed when it ended well, and the program ends.
  void UnwindForClose(bool documentOpen, const std::vector<int32_t>& inDocument);

  const Typ_SearchItem* CurrentItem() const;

  std::vector<Typ_SearchItem> searchItems_;
  int16_t searchItemIndex_ = -1;
  bool printBusy_ = false;
  bool printAbort_ = false;
  bool ending_ = false;
  bool closeDuringRun_ = false;
};

// The slip-type counters of a found list: [0] type 1, [1] type 2, [2] other.
// Each header is read (a header that cannot be read counts as blank: type 1).
bool Fnc_CountDenpyouSyurui(const std::vector<int32_t>& recNos, std::array<int32_t, 3>& counts);
