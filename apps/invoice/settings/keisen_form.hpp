// The ruled-line editor "罫線設定": the ruled lines of the invoice as rows of
// a list, in print order. The boxes under the list change the selected row as
// the user types; only 登録 checks the rows and writes them into SPRINT.QRV
// records 3-22.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/forms/forms.hpp"

namespace seplin {

class Sfrm_Keisen : public forms::Form {
 public:
  explicit Sfrm_Keisen(forms::Services& ui);

  forms::ControlArray<forms::Label> Label1;  // column headings
  forms::ListBox List1;
  forms::ControlArray<forms::CommandButton> Command2;  // 0 ▼, 1 ▲
  forms::ControlArray<forms::TextBox> Text1;  // X1, X2, Y1, Y2, width, style, kind, colour
  forms::PictureBox Picture1;                 // the colour swatch
  forms::ControlArray<forms::CommandButton> Command1;  // 0 追加, 1 削除, 2 登録, 3 戻る, 4 標準に戻す, 5 image
  forms::StatusBar StatusBar1;

  // The editor keeps at most this many rows.
  static constexpr int kMaxRows = 150;

  bool Fnc_SetFKeyDisp();
  bool Fnc_ReadData();
  // Checks every row column by column; on the first bad value the message,
  // the row selected and the focus in its box, nothing written. Else all
  // twenty records are written.
  bool Fnc_WriteData();
  bool Fnc_SetDefData();
  bool Fnc_InputCodeCheck(int index, int16_t keyAscii) const;

  // The row of one line as the list shows it.
  static std::string RowText(float x1, float x2, float y1, float y2, int16_t width, int16_t style, int16_t kind,
                             int32_t color);
  // A coordinate column: 7 characters, up to 3 decimals cut off; empty when
  // the text is no number or does not fit.
  static std::string CoordText(const std::string& number);
  // A colour column as a 32-bit value: a decimal, or "&H" with one to eight
  // hexadecimal digits.
  static bool ReadColor(const std::string& text, uint32_t& color);

 private:
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void List1_Click();
  void Text1_Change(int index);
  void Text1_KeyPress(int index, int16_t& keyAscii);
  void Text1_KeyDown(int index, int16_t& keyCode, int16_t shift);
  void AddRow();
  void DeleteRow();
  void MoveRow(bool down);
  void PickColor();

  bool guard_ = false;
  bool filling_ = false;
};

}  // namespace seplin
