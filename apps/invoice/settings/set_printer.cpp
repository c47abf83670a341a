/*
 * Lets the user pick a printer and, when the check box is ticked, a paper size for it. The
 * constructor lays out the controls and connects their events. Loading reads three records into
 * members, and registering puts the controls' state into those same members and writes them back,
 * so fields without a control return as they were read. Choosing a printer refills the paper list
 * through FillPapers.
 */
#include "apps/invoice/settings/set_printer.hpp"

#include <exception>
#include <string>
#include <vector>

#include "apps/invoice/layout/seikyu_layout.hpp"
#include "apps/invoice/settings/settings_form.hpp"
#include "common/data/record_access.hpp"
#include "platform/printer/printer_device.hpp"
#include "slipprint/paper_lists.hpp"

namespace seplin {

SFrm_SetPrinter::SFrm_SetPrinter(forms::Services& ui) : Form(ui, "SFrm_SetPrinter") {
  invoice::DeclareSettingsDialog(*this, "印刷設定");
  Add(Label1, "Label1").Move(120, 180, 1680, 255);
  Label1.SetCaption("プリンタ名(&P)：");
  Add(Combo1, "Combo1").Move(1860, 120, 5655, 315);
  Combo1.SetToolTipText("請求書を印刷するプリンタを指定します。");
  Add(Chk_Paper, "Chk_Paper").Move(120, 600, 1680, 255);
  Chk_Paper.SetCaption("用紙サイズ(&Z):");
  Add(Cmb_PaperSize, "Cmb_PaperSize").Move(1860, 555, 3495, 315);
  invoice::AddButton(*this, Command1, invoice::RegisterButton(0), 4320, 1080, 1575);
  invoice::AddButton(*this, Command1, invoice::BackButton(1), 5940, 1080, 1575);
  SetClientSize(7665, 1590);

  OnLoad = [this] { Form_Load(); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  Combo1.OnClick = [this] { Combo1_Click(); };
  Chk_Paper.OnClick = [this] { Chk_Paper_Click(); };
  Command1[0].OnClick = [this] { Fnc_WriteData(); };
  Command1[1].OnClick = [this] { Unload(); };
}

void SFrm_SetPrinter::Form_Load() {
  using invoice::SprintRecPaper;
  (void)Fnc_ReadSeikyuItem(SprintRecPaper, paperRecord_, true);
  (void)Fnc_ReadSprintText256(SprintRecPaper, printerRecord_, true);
  (void)Fnc_ReadSprintKanri(SprintRecPaper, paperCode_, true);
  // The code is held apart from the list, so a printer lacking this paper does not lose it: with 9
  // held, going to such a printer and back asks for 9 again.
  heldCode_ = paperCode_.KanriLong[0];
  try {
    printer::PrinterDevice& device = printer::Device();
    Combo1.Clear();
    for (const std::string& name : device.Printers()) Combo1.AddItem(name);
    const auto select = [this](const std::string& name) {
      for (int i = 0; i < Combo1.ListCount(); ++i) {
        if (!name.empty() && Combo1.List(i) == name) {
          Combo1.SetListIndex(i);
          return true;
        }
      }
      return false;
    };
    // The stored printer wins; if it is blank or no longer installed, the device's current one is
    // tried. If neither is listed, nothing is selected and FillPapers passes an empty name.
    if (!select(printerRecord_.TextData.Text(1))) select(device.DeviceName());
    Chk_Paper.SetValue(paperCode_.KanriLong2[0] == 1 ? forms::vbChecked : forms::vbUnchecked);
    Cmb_PaperSize.SetEnabled(Chk_Paper.Value() == forms::vbChecked);
    FillPapers();
  } catch (const std::exception&) {
    // The opening ends here; the lists stay as far as they were filled.
  }
  Fnc_SetFKeyDisp();
}

bool SFrm_SetPrinter::Fnc_SetFKeyDisp() {
  invoice::SetRegisterBackCaptions(Command1[0], Command1[1]);
  return true;
}

void SFrm_SetPrinter::FillPapers() {
  Fnc_SetPaperSizeCombo(Cmb_PaperSize, Combo1.ListIndex() >= 0 ? Combo1.Text() : std::string(), heldCode_);
}

void SFrm_SetPrinter::Combo1_Click() { FillPapers(); }

void SFrm_SetPrinter::Chk_Paper_Click() { Cmb_PaperSize.SetEnabled(Chk_Paper.Value() == forms::vbChecked); }

bool SFrm_SetPrinter::Fnc_WriteData() {
  using invoice::SprintRecPaper;
  bool ok = false;
  try {
    paperCode_.KanriLong2[0] = Chk_Paper.Value() == forms::vbChecked ? 1 : 0;
    const int index = Cmb_PaperSize.ListIndex();
    // ListIndex is -1 when no paper is selected, and ItemData must not be asked for that row, so
    // code 0 is stored.
    paperCode_.KanriLong[0] = index >= 0 ? Cmb_PaperSize.ItemData(index) : 0;
    heldCode_ = paperCode_.KanriLong[0];
    paperRecord_.BaseValue[0] = 0.0f;
    paperRecord_.BaseValue[1] = 0.0f;
    paperRecord_.BaseOption = 0;
    printerRecord_.TextData.SetBytes("");
    if (Combo1.ListIndex() >= 0) printerRecord_.TextData.Set(Combo1.Text());
    // Each write runs only if the one before it succeeded, so a failure on the first record leaves
    // the printer name and paper code as they were on disk.
    ok = Fnc_WriteSeikyuItem(SprintRecPaper, paperRecord_, true);
    if (ok) ok = Fnc_WriteSprintText256(SprintRecPaper, printerRecord_, true);
    if (ok) ok = Fnc_WriteSprintKanri(SprintRecPaper, paperCode_, true);
  } catch (const std::exception&) {
    ok = false;
  }
  return invoice::ShowRegisterOutcome(Ui(), ok);
}

void SFrm_SetPrinter::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  invoice::HandleSettingsKey(*this, keyCode, [this] { Fnc_WriteData(); });
}

}  // namespace seplin
