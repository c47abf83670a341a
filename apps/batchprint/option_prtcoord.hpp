// "レイアウト設定": the left and top print margins of one turnaround type
// (PrintSettingType) and the horizontal and vertical offset in millimetres
// of each of the 51 printed items, kept in the type's coordinate record of
// KANRI2.QRV (records 4 and 7). The caller sets PrintSettingType and shows
// the dialog modally; 登録 writes the record, every field the dialog does not
// edit going back as it was read.
#pragma once

#include <cstdint>
#include <string>

#include "common/records/kanri.hpp"
#include "platform/forms/forms.hpp"

namespace dakrit {

class SFrm_Option_PrtCoord : public forms::Form {
 public:
  explicit SFrm_Option_PrtCoord(forms::Services& ui);

  forms::Frame Fram_Margin;
  forms::ControlArray<forms::Label> Lbl_Title;  // 0 左, 1 上, 2 項目名, 3 左, 4 上
  forms::ControlArray<forms::TextBox> Txt_Margin;  // 0 left, 1 top
  forms::Frame Fram_Items;
  forms::ListBox Lst_Item;
  forms::ControlArray<forms::TextBox> Txt_Item;  // 0 horizontal, 1 vertical
  forms::ListBox Lst_ItemName;                    // hidden working lists
  forms::ControlArray<forms::ListBox> Lst_ItemCoord;
  forms::CommandButton Cmd_OK;
  forms::CommandButton Cmd_Check;
  forms::CommandButton Cmd_Cancel;
  forms::CommandButton Cmd_Reset;

  bool Fnc_SetFKeyDisp();
  // The record number being edited (4 or 7) and the record as read.
  int32_t RecordNo() const { return recordNo_; }

 private:
  // How a save ended.
  enum class SaveResult { Written, Refused, WriteFailed };

  void Form_Load();
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void Lst_Item_Click();
  void Txt_Margin_GotFocus(int index);
  void Txt_Margin_KeyPress(int index, int16_t& keyAscii);
  void Txt_Margin_LostFocus(int index);
  void Txt_Item_GotFocus(int index);
  void Txt_Item_KeyPress(int index, int16_t& keyAscii);
  void Txt_Item_Change(int index);
  void Txt_Item_LostFocus(int index);
  void Cmd_OK_Click();
  void Cmd_Check_Click();
  void Cmd_Reset_Click();
  SaveResult Fnc_PrtCoordWrite();
  // What leaving a margin or offset box does to its text: formatted, or a
  // value out of range told, the box "0" with the focus; false then. Also
  // each box's leave step in place, which 登録 by its key runs first.
  bool LeaveMargin(int index);
  bool LeaveItem(int index);
  // An offset box's text as its leave handling makes it: the whole number,
  // or "0" for a text that is no number.
  void NormaliseItemBox(int index);
  // A margin box's text in range: a number from -99.99 to 999.99.
  static bool MarginInRange(const std::string& text, int32_t& hundredths);
  void RebuildRow(int row);

  int16_t type_ = 0;
  int32_t recordNo_ = 0;
  Typ_KanriRaw coord_{};
};

// The text of a margin in hundredths of a millimetre: "0.00" ("-0.50",
// "2.00", "1000.00").
std::string Fnc_FormatMargin(int64_t hundredths);

}  // namespace dakrit
