/*
 * Runs the dialog that tests whether marked values fit the chosen paper. Loading it fills the list
 * from the shared marks in PrnCheckBuff, and unloading writes them back. The check button loads
 * the stored settings, prepares the printer as a real job would, stores the marks, compares the
 * paper with the wanted slip size and then runs the fit check of the current type. The paper is
 * restored after every such run, whatever its outcome.
 */
#include "slipprint/print_check.hpp"

#include <exception>
#include <string>

#include "platform/printer/printer_device.hpp"
#include "slipprint/print_denpyo.hpp"
#include "slipprint/print_settings.hpp"
#include "slipprint/printer_setting.hpp"
#include "slipprint/slip_layouts.hpp"

namespace {
constexpr const char* kMsgNotLoaded = "印刷設定を読み込めませんでした。";
constexpr const char* kMsgInitFailed =
    "プリンタの初期化が出来ません。\r\n伝票を印刷するプリンタが設定されているかを確認してください。";
constexpr const char* kMsgNothingMarked = "確認項目が一つもチェックされていません。";
constexpr const char* kMsgWrongPaper =
    "用紙が正しく設定されていません。\r\n使用するプリンタドライバーの設定を確認してください。";
constexpr const char* kMsgFits = "設定項目は印刷範囲内に収まります。";
}  // namespace

SFrm_PrintCheck::SFrm_PrintCheck(forms::Services& ui) : Form(ui, "SFrm_PrintCheck") {
  SetCaption("印刷設定確認");
  SetClientSize(6030, 3000);
  SetBorderStyle(forms::FormBorder::FixedDialog);
  SetStartUpPosition(forms::StartUpPosition::CenterOwner);
  SetShowInTaskbar(false);
  forms::Font font;
  font.name = "ＭＳ ゴシック";
  font.size = 9.75f;
  SetFont(font);

  Add(OKButton, "OKButton").Move(4680, 120, 1215, 375);
  OKButton.SetCaption("確認");
  Add(CancelButton, "CancelButton").Move(4680, 600, 1215, 375);
  CancelButton.SetCaption("戻る");
  Add(Label1, "Label1").Move(120, 60, 1500, 240);
  Label1.SetCaption("確認項目");
  Add(Lst_Item, "Lst_Item").Move(120, 300, 4215, 2535);
  Lst_Item.SetStyle(forms::ListBox::Style::Checkbox);

  OnLoad = [this] { Form_Load(); };
  OnUnload = [this](bool&) { Fnc_SetPrnCheckBuff(); };
  OKButton.OnClick = [this] { OKButton_Click(); };
  CancelButton.OnClick = [this] { Unload(); };
}

void SFrm_PrintCheck::Form_Load() {
  // Puts the wanted slip size back to its defaults, which Check later compares with the device.
  Fnc_SetPaperFormParam(-1, -1, "");
  Fnc_DataSet();
}

bool SFrm_PrintCheck::Fnc_DataSet() {
  try {
    Lst_Item.Clear();
    for (int i = 0; i < kPrnCheckCount; ++i) {
      // Zero in PrnCheckBuffInit means the marks were not filled yet in this run, so each starts
      // as -1, marked. The flag is set after the loop, and later openings keep the stored marks.
      if (PrnCheckBuffInit == 0) PrnCheckBuff[i] = -1;
      Lst_Item.AddItem(Fnc_PrnCheckName(i));
      Lst_Item.SetItemData(Lst_Item.NewIndex(), i);
      Lst_Item.SetSelected(Lst_Item.NewIndex(), PrnCheckBuff[i] != 0);
    }
    Lst_Item.SetListIndex(0);
    PrnCheckBuffInit = -1;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool SFrm_PrintCheck::Fnc_SetPrnCheckBuff() {
  try {
    for (int i = 0; i < Lst_Item.ListCount() && i < kPrnCheckCount; ++i) {
      PrnCheckBuff[i] = Lst_Item.Selected(i) ? -1 : 0;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void SFrm_PrintCheck::OKButton_Click() {
  try {
    Check();
  } catch (const std::exception&) {
  }
  // Stands outside the try block so that an early return or an exception in Check still gets the
  // paper put back.
  Fnc_RestorePrinterPaper();
}

void SFrm_PrintCheck::Check() {
  // The settings of the previous job (perhaps of the other type) must not be
  // tested in place of these.
  if (!Fnc_LoadPrintSetting(PrintSettingType)) {
    Ui().MsgBox(kMsgNotLoaded, forms::MsgKind::Critical);
    return;
  }
  int16_t failKind = 0;
  // The -1 asks for the kind of failure. Kind 1 has already shown its own warning, so a message is
  // added for kind 2 alone.
  if (!Fnc_StartPrintJob(-1, failKind, Ui())) {
    if (failKind == 2) Ui().MsgBox(kMsgInitFailed);
    return;
  }
  // The marks on screen must reach PrnCheckBuff first, because the test for an empty selection
  // reads them there.
  Fnc_SetPrnCheckBuff();
  bool marked = false;
  for (int i = 0; i < Lst_Item.ListCount() && i < kPrnCheckCount; ++i) marked = marked || PrnCheckBuff[i] != 0;
  if (!marked) {
    Ui().MsgBox(kMsgNothingMarked);
    return;
  }
  printer::PrinterDevice& device = printer::Device();
  // The device reports twips, 1440 to the inch: 7200 / 1440 is 5 and 15840 / 1440 is 11.
  const float height = static_cast<float>(device.Height()) / 1440.0f;
  const float width = static_cast<float>(device.Width()) / 1440.0f;
  // The height must match exactly, so 7920 twips, 5.5 inches, is refused; a wider paper is
  // accepted.
  if (!(height == PaperFormHeight && width >= PaperFormWidth)) {
    Ui().MsgBox(kMsgWrongPaper);
    return;
  }
  std::string message;
  bool fits = false;
  if (PrintSettingType == 0) {
    fits = Fnc_CheckDenpyouType1(message);
  } else if (PrintSettingType == 1) {
    fits = Fnc_CheckDenpyouType2(message);
  } else {
    return;
  }
  Ui().MsgBox(fits ? std::string(kMsgFits) : message);
}
