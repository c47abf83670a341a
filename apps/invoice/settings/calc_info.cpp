/*
 * Builds the dialog that edits the base tax rate and the tax rounding, and moves both between the
 * screen and the management record. Loading fills the rounding list, reads the record into the
 * boxes and sets the button captions. Edits stay in the controls until registration, which parses
 * them first and then changes two fields inside an update callback. The keyboard handlers filter
 * what the rate box takes and lead from it to the rounding list.
 */
#include "apps/invoice/settings/calc_info.hpp"

#include <exception>
#include <limits>
#include <string>

#include "apps/invoice/settings/settings_form.hpp"
#include "common/data/kanri_update.hpp"
#include "common/data/record_access.hpp"
#include "common/records/currency.hpp"
#include "common/records/kanri.hpp"
#include "common/records/kanri_map.hpp"
#include "common/text/char_kind.hpp"
#include "platform/forms/keys.hpp"

namespace seplin {

namespace {
constexpr int32_t kRateBytes = 3;
}  // namespace

SFrm_CalcInfo::SFrm_CalcInfo(forms::Services& ui) : Form(ui, "SFrm_CalcInfo") {
  invoice::DeclareSettingsDialog(*this, "請求書計算設定");
  Add(Label1, "Label1", 0).Move(120, 150, 1800, 255);
  Label1[0].SetCaption("基準消費税率(&R):");
  Add(Text1, "Text1").Move(1920, 120, 600, 315);
  Text1.SetAlignment(forms::Alignment::Right);
  // The box takes one character more than the limit; the cut to kRateBytes happens in OnChange.
  Text1.SetMaxLength(kRateBytes + 1);
  Text1.SetToolTipText("基準の消費税率を入力します。");
  Add(Label2, "Label2").Move(2580, 150, 1500, 255);
  Label2.SetCaption("%　(5 = 5%)");
  Add(Label1, "Label1", 1).Move(120, 570, 1800, 255);
  Label1[1].SetCaption("消費税端数(&H):");
  Add(Combo1, "Combo1").Move(1920, 540, 1500, 315);
  Combo1.SetToolTipText("消費税の端数処理を指定します。");
  invoice::AddButton(*this, Command1, invoice::RegisterButton(0), 4320, 120, 1575);
  invoice::AddButton(*this, Command1, invoice::BackButton(1), 4320, 540, 1575);
  SetClientSize(5970, 1020);

  OnLoad = [this] {
    // Cleared first, so that loading again does not double the entries. They must be in place
    // before Fnc_ReadData selects one by index.
    Combo1.Clear();
    for (const char* entry : {"切り捨て", "四捨五入", "切り上げ"}) Combo1.AddItem(entry);
    Fnc_ReadData();
    Fnc_SetFKeyDisp();
  };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  Text1.OnKeyPress = [this](int16_t& k) { Text1_KeyPress(k); };
  char_kind::Apply(Text1, char_kind::kNumber);
  Text1.OnKeyDown = [this](int16_t& k, int16_t s) { Text1_KeyDown(k, s); };
  Text1.OnChange = [this] { invoice::CutBoxToBytes(Text1, kRateBytes, guard_); };
  invoice::FollowFocus(Text1, true);
  invoice::FollowFocus(Combo1);
  Command1[0].OnClick = [this] { Fnc_WriteData(); };
  Command1[1].OnClick = [this] { Unload(); };
}

bool SFrm_CalcInfo::Fnc_SetFKeyDisp() {
  invoice::SetRegisterBackCaptions(Command1[0], Command1[1]);
  return true;
}

bool SFrm_CalcInfo::Fnc_ReadData() {
  // Starts zeroed and the read's result is dropped, so a read that leaves rec alone shows rate 0
  // and 切り捨て.
  Typ_Kanri rec{};
  (void)Fnc_ReadKanri(KanriRecSeikyu, rec, false);
  Text1.SetText(std::to_string(rec.KanriLong[kanri37::kTaxRate]));
  const int32_t rounding = rec.KanriLong[kanri37::kTaxRounding];
  // A stored value is its own list index for 0, 1 and 2. Any other, such as 7, shows as 1, 四捨五入,
  // and is stored as 1 at the next registration.
  Combo1.SetListIndex(rounding == 0 ? 0 : rounding == 2 ? 2 : 1);
  return true;
}

bool SFrm_CalcInfo::Fnc_WriteData() {
  bool ok = false;
  try {
    Currency rate;
    const bool numeric = ReadsAsNumber(Text1.Text(), rate);
    const int64_t whole = numeric ? rate.ToInteger() : 0;
    // The range is checked in 64 bits before narrowing. A value outside it, like text that is no
    // number, leaves the stored rate alone while the rounding is still written.
    const bool fits = whole >= std::numeric_limits<int32_t>::min() && whole <= std::numeric_limits<int32_t>::max();
    // With nothing selected the index is -1, which becomes 0, 切り捨て.
    const int32_t rounding = std::max(0, Combo1.ListIndex());
    ok = Fnc_UpdateKanriRecord<Typ_Kanri>(KanriRecSeikyu, [&](Typ_Kanri& rec) {
           if (numeric && fits) rec.KanriLong[kanri37::kTaxRate] = static_cast<int32_t>(whole);
           rec.KanriLong[kanri37::kTaxRounding] = rounding;
         }) == KanriUpdate::Done;
  } catch (const std::exception&) {
    ok = false;
  }
  return invoice::ShowRegisterOutcome(Ui(), ok);
}

void SFrm_CalcInfo::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  invoice::HandleSettingsKey(*this, keyCode, [this] { Fnc_WriteData(); });
}

void SFrm_CalcInfo::Text1_KeyPress(int16_t& keyAscii) {
  // Return is swallowed here because Text1_KeyDown has already acted on it by moving to Combo1.
  if (keyAscii == forms::vbKeyReturn) {
    keyAscii = 0;
    return;
  }
  if (!Text1.TakesKey(keyAscii)) keyAscii = 0;
}

void SFrm_CalcInfo::Text1_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  if (keyCode == forms::vbKeyReturn || keyCode == forms::vbKeyDown) Combo1.SetFocus();
}

}  // namespace seplin
