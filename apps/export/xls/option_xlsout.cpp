/*
 * Edits a single byte of a stored settings record through a dialog with two option buttons.
 * Loading the form selects the button whose index equals the byte; registering reads the record
 * afresh under its lock, replaces that byte, writes the record back and then unloads. Function
 * keys and mouse clicks end in the same two click handlers, so a rule added there holds for both.
 */
#include "apps/export/xls/option_xlsout.hpp"

#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/data/record_lock.hpp"
#include "common/data/slot_table.hpp"
#include "common/data/slot_access.hpp"
#include "common/focus/focus.hpp"
#include "common/records/kanri2_map.hpp"

namespace {

constexpr const char* kMsgRegisterFailed = "登録に失敗しました。";

// Of these slots just kRegister and kClose act here; a key of another listed slot leaves
// Form_KeyDown untouched through the default branch.
constexpr int kFormSlots[] = {fkey::kDelete, fkey::kList,     fkey::kPrint, fkey::kRegister,
                              fkey::kSearch, fkey::kPrevious, fkey::kNext,  fkey::kClose};

}  // namespace

SFrm_Option_xlsOut::SFrm_Option_xlsOut(forms::Services& ui) : Form(ui, "SFrm_Option_xlsOut") {
  SetCaption("Excel出力設定");
  SetClientSize(5430, 1410);
  SetBorderStyle(forms::FormBorder::FixedDialog);
  SetStartUpPosition(forms::StartUpPosition::CenterOwner);
  SetKeyPreview(true);

  Add(Fram_CorrectItem, "Fram_CorrectItem").Move(120, 60, 5190, 900);
  Fram_CorrectItem.SetCaption("訂正値の出力");
  Fram_CorrectItem.SetFont({"ＭＳ ゴシック", 9.75});
  const char* captions[] = {"訂正前・後の値を一列で出力する(&M)", "訂正前・後の値をそれぞれの列に出力する(&S)"};
  for (int i = 0; i < 2; ++i) {
    forms::OptionButton& o = Add(Opt_CorrectItem, "Opt_CorrectItem", i, &Fram_CorrectItem);
    o.Move(240, 270 + 300 * i, 4800, 270);
    o.SetCaption(captions[i]);
    o.SetToolTipText("訂正値の出力方法を選択します。");
    o.SetFont({"ＭＳ ゴシック", 9.75});
  }
  Add(Cmd_OK, "Cmd_OK").Move(2520, 1020, 1335, 330);
  Cmd_OK.SetCaption("登録");
  Cmd_OK.SetToolTipText("設定内容を登録し前の画面に戻ります。");
  Cmd_OK.SetFont({"ＭＳ ゴシック", 9});
  Add(Cmd_Cancel, "Cmd_Cancel").Move(3975, 1020, 1335, 330);
  Cmd_Cancel.SetCaption("戻る");
  Cmd_Cancel.SetToolTipText("設定内容を登録せず前の画面に戻ります。");

  OnLoad = [this] { Form_Load(); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  Cmd_OK.OnClick = [this] { Cmd_OK_Click(); };
  Cmd_Cancel.OnClick = [this] { Cmd_Cancel_Click(); };
}

void SFrm_Option_xlsOut::Form_Load() {
  Fnc_ReadFKeyTable(FKeyTable);
  Typ_Kanri option;
  Fnc_ReadKanri(Kanri2RecXlsOption, option, true);  // an unreadable record shows mode 0
  const uint8_t mode = option.KanriByte[kXlsCorrectMode];
  // A stored byte above 1 selects button 0, which keeps the index inside the two-button array.
  Opt_CorrectItem[mode <= 1 ? mode : 0].SetValue(true);
  Fnc_SetFKeyDisp();
}

bool SFrm_Option_xlsOut::Fnc_SetFKeyDisp() {
  Cmd_OK.SetCaption(Fnc_FKeyCaption("登録", fkey::kRegister));
  Cmd_Cancel.SetCaption(Fnc_FKeyCaption("戻る", fkey::kClose));
  return true;
}

void SFrm_Option_xlsOut::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  switch (Fnc_FKeySlotOf(keyCode, kFormSlots)) {
    // The key is cleared before the handler runs, because the handler may unload the form.
    case fkey::kRegister:
      keyCode = 0;
      Cmd_OK_Click();
      return;
    case fkey::kClose:
      keyCode = 0;
      Cmd_Cancel_Click();
      return;
    // A key that belongs to no slot goes on to the Enter check below, which moves the focus.
    case -1:
      break;
    default:
      return;
  }
  if (keyCode == forms::vbKeyReturn) {
    keyCode = 0;
    Fnc_MoveNextControl(*this);
  }
}

void SFrm_Option_xlsOut::Cmd_OK_Click() {
  const uint8_t mode = Opt_CorrectItem[1].Value() ? 1 : 0;
  bool written = false;
  {
    // The inner block ends the lock's lifetime before the message box waits for the user.
    const dataio::RecordLock lock(dataslot::kKanri2, Kanri2RecXlsOption);
    dataio::Retry retry;
    Typ_Kanri option;
    if (lock.Read(option, retry)) {
      option.KanriByte[kXlsCorrectMode] = mode;
      written = lock.Write(option, retry);
    }
  }
  // A failed lock, read or write all leave `written` false, and the choice stays on screen for
  // another try.
  if (!written) {
    Ui().MsgBox(kMsgRegisterFailed, forms::MsgKind::Critical);
    return;
  }
  Unload();
}

void SFrm_Option_xlsOut::Cmd_Cancel_Click() { Unload(); }
