/*
 * Asks for the name of a printer copy, confirms it with a Yes/No question and has
 * Fnc_AddPrinterCopy create it. Data passes through the three globals: source and name must be
 * filled before the form loads, and the flag and name hold the outcome once it closes. A blank
 * name, a No or a refused copy leaves the form open for another try.
 */
#include "slipprint/add_printer.hpp"

#include "common/records/fixed_text.hpp"
#include "slipprint/printer_setting.hpp"

std::string AddPrinterSource;
std::string AddPrinterName;
bool AddPrinterDone = false;

SFrm_AddPrinter::SFrm_AddPrinter(forms::Services& ui) : Form(ui, "SFrm_AddPrinter") {
  SetCaption("専用プリンタードライバーの作成");
  SetClientSize(5400, 1800);
  SetBorderStyle(forms::FormBorder::FixedDialog);
  SetStartUpPosition(forms::StartUpPosition::CenterOwner);
  SetShowInTaskbar(false);
  SetFont({"ＭＳ ゴシック", 9.75});

  Add(Lbl_SourceDriver, "Lbl_SourceDriver").Move(120, 180, 2040, 240);
  Lbl_SourceDriver.SetCaption("基になるプリンタ名：");
  Add(Txt_Source, "Txt_Source").Move(2160, 120, 3120, 330);
  // Disabled because the copy is made from AddPrinterSource, not from this box.
  Txt_Source.SetEnabled(false);
  Add(Lbl_CreatePrinter, "Lbl_CreatePrinter").Move(120, 660, 2040, 240);
  Lbl_CreatePrinter.SetCaption("作成するプリンタ名：");
  Add(Txt_CreatePrinter, "Txt_CreatePrinter").Move(2160, 600, 3120, 330);
  Add(OKButton, "OKButton").Move(2520, 1200, 1320, 420);
  OKButton.SetCaption("OK");
  Add(CancelButton, "CancelButton").Move(3960, 1200, 1320, 420);
  CancelButton.SetCaption("ｷｬﾝｾﾙ");

  OnLoad = [this] { Form_Load(); };
  OKButton.OnClick = [this] { OKButton_Click(); };
  CancelButton.OnClick = [this] { Unload(); };
}

void SFrm_AddPrinter::Form_Load() {
  // Neither Cancel nor a failed copy writes the flag, so a true left by an earlier creation has to
  // be cleared here.
  AddPrinterDone = false;
  Txt_Source.SetText(AddPrinterSource);
  Txt_CreatePrinter.SetText(AddPrinterName);
}

void SFrm_AddPrinter::OKButton_Click() {
  const std::string name = Fnc_CutNullTrim(Txt_CreatePrinter.Text(), 1);
  if (name.empty()) {
    Ui().MsgBox("追加するプリンタ名が入力されていません。");
    return;
  }
  const std::string question = "基のプリンタ：\r\n　" + AddPrinterSource + "\r\n新しく追加するプリンタ：\r\n　" + name +
                               "\r\n\r\nプリンタを新しく追加します。よろしいですか？";
  if (Ui().MsgBox(question, forms::MsgKind::Plain, forms::MsgButtons::YesNo) != forms::MsgResult::Yes) return;
  std::string message;
  // On failure message may carry the reason, such as a name already in use; the general text
  // stands in when it is empty.
  if (!Fnc_AddPrinterCopy(AddPrinterSource, name, message)) {
    Ui().MsgBox(message.empty() ? std::string("新しいプリンタを追加できません。") : message);
    return;
  }
  Ui().MsgBox("プリンタを新しく追加しました。");
  AddPrinterDone = true;
  AddPrinterName = name;
  Unload();
}
