/*
 * Gives the settings screens their shared steps for holding the ledger, asking before a write, and
 * handling keys and focus. A screen opens a LedgerSlot when it loads and closes it when it
 * unloads. Registration goes through ConfirmAndRegister, which leaves the actual write to the
 * caller's function and only turns its result into a message.
 */
#include "apps/admin/settings/settings_common.hpp"

#include "apps/admin/ledger/kanri_defaults.hpp"

#include <utility>

#include "apps/admin/ledger/ledger_file.hpp"
#include "common/data/fkeys.hpp"
#include "common/fileio/file_numbers.hpp"
#include "common/text/text_helpers.hpp"

namespace morvane {

namespace admin_settings {

bool LedgerSlot::Open(const std::string& path) {
  // A repeated Open first gives up the slot this object holds, so open_ never stands for two
  // opens.
  Close();
  int16_t err = 0;
  open_ = Fnc_OpenKanriSlot(path, err);
  return open_;
}

void LedgerSlot::Close() {
  if (!open_) return;
  // Cleared first, so a Close from the destructor after one at unload does nothing.
  open_ = false;
  Fnc_CloseKanriSlot();
}

RegisterResult ConfirmAndRegister(forms::Services& ui, const std::function<bool()>& write) {
  if (ui.MsgBox(kAskRegister, forms::MsgKind::Question, forms::MsgButtons::YesNo) != forms::MsgResult::Yes) {
    return RegisterResult::Declined;
  }
  if (write()) {
    ui.MsgBox(kMsgRegistered, forms::MsgKind::Information);
    return RegisterResult::Written;
  }
  ui.MsgBox(kMsgRegisterFailed, forms::MsgKind::Critical);
  return RegisterResult::Failed;
}



void HandleScreenKeys(forms::Form& screen, int16_t& keyCode, const std::function<void()>& registerAction) {
  switch (Fnc_FKeySlotOf(keyCode, kAdminFunctionSlots)) {
    case fkey::kRegister:
      keyCode = 0;
      registerAction();
      break;
    case fkey::kClose:
      keyCode = 0;
      screen.Unload();
      break;
    default:
      break;
  }
}

void ShowTipOnFocus(forms::Control& control, forms::StatusBar& bar) {
  // The earlier handler is moved into the new one and runs after the tip is set. Both references
  // are kept, so the control and the bar must outlive the handler.
  auto previous = std::move(control.OnGotFocus);
  control.OnGotFocus = [&control, &bar, previous] {
    bar.SetSimpleText(control.ToolTipText());
    if (previous) previous();
  };
}

}  // namespace admin_settings

}  // namespace morvane
