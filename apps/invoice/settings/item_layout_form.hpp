// The item position editor "印字位置設定": font, size, bold, underline, print
// flag and position of the 57 layout items, and the print strings of 23 of
// them, in five tabs. Every change stays on screen until 登録, which checks
// every row before it writes any.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/forms/forms.hpp"

namespace seplin {

class SFrm_SeikyuLayOut : public forms::Form {
 public:
  explicit SFrm_SeikyuLayOut(forms::Services& ui);

  // One row: its item record, its tab (1-5) and place in the tab (from 1).
  struct Row {
    int32_t record;
    int tab;
    int rowInTab;
    const char* label;
    bool printString;
  };
  static const std::vector<Row>& Rows();
  // The row of a tab's row number; -1 when there is none.
  static int RowIndex(int tab, int rowInTab);

  forms::TabStrip TabStrip1;
  forms::ControlArray<forms::Frame> Frame1;  // one per tab, from 1
  forms::ControlArray<forms::Label> Label2;  // column headings
  // Per row, indexed by the row's place in Rows().
  forms::ControlArray<forms::CheckBox> Check3;  // print
  forms::ControlArray<forms::Label> Label1;     // row label
  forms::ControlArray<forms::ComboBox> Combo1;  // font
  forms::ControlArray<forms::TextBox> Text1;    // size
  forms::ControlArray<forms::CheckBox> Check1;  // bold
  forms::ControlArray<forms::CheckBox> Check2;  // underline
  forms::ControlArray<forms::TextBox> Text2;    // X
  forms::ControlArray<forms::TextBox> Text3;    // Y
  forms::ControlArray<forms::TextBox> Text4;    // print string, on some rows
  forms::ControlArray<forms::CommandButton> Command1;  // 0 登録, 1 戻る, 2 image, 3 標準に戻す

  bool Fnc_SetComboData();
  bool Fnc_ReadData();
  bool Fnc_SetTab();
  bool Fnc_SetTabIndex();
  bool Fnc_SetFKeyDisp();
  bool Fnc_SetDefData();
  // The check of every row, then the write of every row; one message.
  bool Fnc_WriteData();

 private:
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  // Up and Down from box `column` (0 print, 1 size, 2 X, 3 Y, 4 print string) of a row.
  void UpDown(int row, int column, int16_t& keyCode);
  forms::Control* BoxOf(int row, int column);
  void SetFrameEnabled(int tab, bool on);
};

}  // namespace seplin
