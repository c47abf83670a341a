/*
 * Lets the user choose one of three dates for the invoice detail lines and stores the choice as a
 * number in one field of a ledger record. Form_Load opens the ledger, and Fnc_ReadData ticks the
 * option that matches the stored number. Register confirms and writes through Fnc_WriteData, and
 * after a successful write it shows the reminder to rebuild the search keys and closes the form.
 * Form_Activate gives a similar warning once, when the form first becomes active.
 */
#include "apps/admin/settings/invoice_date.hpp"

#include <utility>

#include "apps/admin/ledger/ledger_file.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/records/kanri_map.hpp"

namespace morvane {

using namespace admin_settings;

namespace {
constexpr const char* kMsgRebuildFirst =
    "この請求書日付設定で設定を変更した場合。\r\n[検索キー再構築]で伝票検索キーを必ず再構築してください。";
constexpr const char* kMsgRebuildAfter = "[検索キー再構築]で、伝票検索キーを必ず再構築してください。";
}  // namespace

SFrm_Sub14::SFrm_Sub14(forms::Services& ui, std::string kanriPath)
    : Form(ui, "SFrm_Sub14"), kanriPath_(std::move(kanriPath)) {
  SetCaption("請求書日付設定");
  SetClientSize(4200, 2400);
  SetBorderStyle(forms::FormBorder::FixedDialog);
  SetStartUpPosition(forms::StartUpPosition::CenterOwner);
  SetKeyPreview(true);

  Add(Frame1, "Frame1").Move(120, 120, 3960, 1500);
  Frame1.SetCaption("明細欄の日付種類");
  const char* captions[] = {"発注日を印刷", "納品日を印刷", "実納品日を印刷"};
  for (int i = 0; i < 3; ++i) {
    forms::OptionButton& option = Add(Option1, "Option1", i, &Frame1);
    option.Move(360, 300 + i * 380, 3000, 300);
    option.SetCaption(captions[i]);
  }
  Add(Command2, "Command2", 0).Move(1080, 1800, 1440, 420);
  Command2[0].SetCaption("登録");
  Command2[0].SetToolTipText(kTipRegister);
  Add(Command2, "Command2", 1).Move(2640, 1800, 1440, 420);
  Command2[1].SetCaption("戻る");
  Command2[1].SetToolTipText(kTipBack);

  OnLoad = [this] { Form_Load(); };
  OnActivate = [this] { Form_Activate(); };
  OnUnload = [this](bool&) { ledger_.Close(); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  Command2[0].OnClick = [this] { Register(); };
  Command2[1].OnClick = [this] { Unload(); };
}

void SFrm_Sub14::Form_Load() {
  if (!ledger_.Open(kanriPath_)) {
    Ui().MsgBox(kMsgOpenFailed, forms::MsgKind::Critical);
    return;
  }
  Fnc_ReadData();
  Fnc_SetFKeyDisp();
}

void SFrm_Sub14::Form_Activate() {
  if (warned_) return;
  // Set before the message appears, so that an activation during or after the dialog does not show
  // it again.
  warned_ = true;
  Ui().MsgBox(kMsgRebuildFirst, forms::MsgKind::Warning);
}

bool SFrm_Sub14::Fnc_ReadData() {
  const bool read = Fnc_ReadKanri(KanriRecSeikyu, seikyu_, false);
  const int32_t basis = seikyu_.KanriLong[kanri37::kInvoiceDateBasis];
  // A stored value other than 1 or 2 selects option 0; a 5, for example, shows as 0.
  Option1[basis == 1 || basis == 2 ? basis : 0].SetValue(true);
  return read;
}

bool SFrm_Sub14::Fnc_SetFKeyDisp() {
  Command2[0].SetCaption(Fnc_FKeyCaption("登録", fkey::kRegister));
  Command2[1].SetCaption(Fnc_FKeyCaption("戻る", fkey::kClose));
  return true;
}

// Option 0 needs no test of its own, since it is the result when neither 1 nor 2 is chosen.
int SFrm_Sub14::SelectedBasis() const {
  for (int i = 1; i <= 2; ++i) {
    if (Option1[i].Value()) return i;
  }
  return 0;
}

bool SFrm_Sub14::Fnc_WriteData() {
  const int basis = SelectedBasis();
  // Changes one field of the record handed to the callback, so the other values in it are kept.
  // Writing back seikyu_ as loaded would undo what other programs stored meanwhile.
  return Fnc_UpdateKanriRecord<Typ_Kanri>(KanriRecSeikyu, [this, basis](Typ_Kanri& rec) {
           rec.KanriLong[kanri37::kInvoiceDateBasis] = basis;
           seikyu_ = rec;
         }) == KanriUpdate::Done;
}

void SFrm_Sub14::Register() {
  // Any result other than Written leaves the form open with the user's selection.
  if (ConfirmAndRegister(Ui(), [this] { return Fnc_WriteData(); }) != RegisterResult::Written) return;
  Ui().MsgBox(kMsgRebuildAfter, forms::MsgKind::Warning);
  Unload();
}

void SFrm_Sub14::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  HandleScreenKeys(*this, keyCode, [this] { Register(); });
}

}  // namespace morvane
