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
#include "common/focus/print_form.hpp"
#include "platform/forms/forms.hpp"

namespace dakrit {

// One entry of the search-item list; its index is the slip search's key
// number (0 own slip number, 1 partner slip number, 2 order date, 3 delivery
// date). The length is decimal text, as the table keeps it.
struct Typ_SearchItem {
  std::string ItemName;
  std::string ItemKind;    // "N" digits, "S" any text, "D" a date
  std::string ItemLength;  // bytes a range box holds
  std::string ItemFormat;  // "yyyy/mm/dd" for the dates
};

class SFrm_Main : public PrintMainForm {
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

  forms::ControlArray<forms::Menu> Mnu_Tool_Sub;  // 0/1 type 1 layout/print, 2 separator, 3/4 type 2

  // KANRI2 record 1 as read at start-up; written back when the program ends.
  Typ_Kanri Kanri2RecPrintMain{};

  // Enter: the next control in tab order, an option group as one stop.
  void Fnc_MoveNextControl();
  // The print run (also 印刷 in the file menu and the key of slot 2).
  void Cmd_Print_Click();

  bool PrintBusy() const { return run_.busy; }
  bool PrintAbort() const { return run_.abort; }
  int16_t SearchItemIndex() const { return searchItemIndex_; }
  const std::vector<Typ_SearchItem>& SearchItems() const { return searchItems_; }
  // The program is ending (a start-up failure, or the closing question
  // answered Yes).
  bool Ending() const { return run_.ending; }

 private:
  void Form_Load();
  bool Startup();
  void Cmb_SearchItem_Click();
  void Txt_Range_GotFocus(int index);
  void Txt_Range_KeyPress(int index, int16_t& keyAscii);
  void Txt_Range_Change(int index);
  void Txt_Range_LostFocus(int index);
  void Mnu_Tool_Sub_Click(int index);
  // Writes record 1 back and closes the files.
  void EndProgram() override;

  // The run (print_run.cpp).
  void RunPrint();
  void RunSteps();
  // A range text as the run reads it: the dates normalised as on leaving.
  std::string RangeForRun(int index) const;
  // Called at each yield of the run: true when the program is being closed
  // (the run must unwind at once).
  bool ClosingDuringRun() const { return run_.busy && run_.ending; }
  // The open document of a pass is ended, its slips (`inDocument`) marked
  // printed when it ended well, and the program ends.
  void UnwindForClose(bool documentOpen, const std::vector<int32_t>& inDocument);

  const Typ_SearchItem* CurrentItem() const;

  std::vector<Typ_SearchItem> searchItems_;
  int16_t searchItemIndex_ = -1;
};

// The slip-type counters of a found list: [0] type 1, [1] type 2, [2] other.
// Each header is read (a header that cannot be read counts as blank: type 1).
bool Fnc_CountDenpyouSyurui(const std::vector<int32_t>& recNos, std::array<int32_t, 3>& counts);

}  // namespace dakrit
