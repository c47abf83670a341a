// "印刷設定": the printer, paper bin, paper size, font, own-number position,
// field alignments and per-slip initialisation of one turnaround type
// (PrintSettingType), kept in KANRI2.QRV for this workstation. The caller
// sets PrintSettingType and shows the dialog modally; a save writes the
// printer, option and paper records of the type.
#pragma once

#include <string>

#include "common/records/kanri.hpp"
#include "platform/forms/forms.hpp"
#include "slipprint/printer_setting.hpp"

class SFrm_Option_Print : public forms::Form {
 public:
  explicit SFrm_Option_Print(forms::Services& ui);

  forms::Frame Fram_Printer;
  forms::Label Lbl_Printer;
  forms::ComboBox Cmb_Printer;
  forms::CommandButton Cmd_CopyPrinterDriver;
  forms::CommandButton Cmd_PPropaty;
  forms::CheckBox Chk_Kyuushi;
  forms::ComboBox Cmb_Kyuushi;
  forms::CheckBox Chk_Paper;
  forms::ComboBox Cmb_PaperSize;
  forms::CommandButton Cmd_AutoPaper;
  forms::Frame Fram_PaperSize;
  forms::CheckBox Chk_PSAssign;
  forms::ControlArray<forms::Label> Lbl_PaperSize;
  forms::ControlArray<forms::TextBox> Txt_PaperSize;
  forms::Frame Fram_Font;
  forms::Label Lbl_FontName;
  forms::ComboBox Cmb_FontName;
  forms::Label Lbl_FontSize;
  forms::TextBox Txt_FontSize;
  forms::Frame Fram_ChainPrt;
  forms::CheckBox Chk_SetDefPerChk;
  forms::Frame Fram_DpNoPrint;
  forms::ControlArray<forms::OptionButton> Opt_DpNoPrint;
  forms::Frame Fram_PrtAlign;
  forms::ControlArray<forms::Label> Lbl_PrtAlign;
  forms::ControlArray<forms::ComboBox> Cmb_PrtAlign;
  forms::CommandButton Cmd_Check;
  forms::CommandButton Cmd_OK;
  forms::CommandButton Cmd_Cancel;

  bool Fnc_SetFKeyDisp();

 private:
  // How a save ended: written; stopped before writing (a question answered
  // No, a value that is not a number); or a record write failed.
  enum class SaveResult { Written, Stopped, WriteFailed };

  void Form_Load();
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void Cmb_Printer_Click();
  void Txt_FontSize_KeyPress(int16_t& keyAscii);
  // What leaving a size box does to its text, the colour aside (also the
  // box's leave step in place, which 登録 by its key runs first): the size
  // in its range and format, the default size for a text that is no number.
  void Txt_FontSize_LostFocus();
  void Txt_PaperSize_KeyPress(int index, int16_t& keyAscii);
  void Txt_PaperSize_LostFocus(int index);
  void Cmd_OK_Click();
  void Cmd_Check_Click();
  void Cmd_AutoPaper_Click();
  void Cmd_CopyPrinterDriver_Click();
  SaveResult Fnc_SavePrintSettings();
  // The paper check of a save: true to go on (the paper record may have
  // changed), false to stop the save.
  bool CheckSavedPaper(const std::string& printer, const std::string& paperName);

  int16_t type_ = 0;
  Typ_Text256 printer_;
  Typ_PrintOption option_;
  Typ_KanriRaw paper_;
  Typ_PaperForm workForm_;
};
