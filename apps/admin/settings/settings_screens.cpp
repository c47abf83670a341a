/*
 * Opens each settings screen as a local object that lives just as long as its modal display, so
 * nothing of a screen outlasts the call except what it stored and, for the function keys, the
 * returned flag.
 */
#include "apps/admin/settings/settings_screens.hpp"

#include "apps/admin/settings/entry_options.hpp"
#include "apps/admin/settings/field_modes.hpp"
#include "apps/admin/settings/function_keys.hpp"
#include "apps/admin/settings/input_order.hpp"
#include "apps/admin/settings/invoice_date.hpp"
#include "apps/admin/settings/slip_input_items.hpp"

namespace morvane {

namespace admin_settings {

namespace {
// Hands the same screen back once Show returns, so a caller can still question it before it is
// destroyed.
template <typename Screen>
Screen& ShowModal(Screen& screen) {
  screen.Show(forms::vbModal);
  return screen;
}
}  // namespace

void ShowSlipInputItems(forms::Services& ui, const std::string& kanriPath) {
  SFrm_Sub02 screen(ui, kanriPath);
  ShowModal(screen);
}

void ShowInputOrder(forms::Services& ui, const std::string& kanriPath) {
  SFrm_Sub03 screen(ui, kanriPath);
  ShowModal(screen);
}

void ShowImeModes(forms::Services& ui, const std::string& kanriPath) {
  SFrm_Sub05 screen(ui, kanriPath);
  ShowModal(screen);
}

void ShowCharKinds(forms::Services& ui, const std::string& kanriPath) {
  SFrm_Sub06 screen(ui, kanriPath);
  ShowModal(screen);
}

void ShowEntryOptions(forms::Services& ui, const std::string& kanriPath) {
  SFrm_Sub09 screen(ui, kanriPath);
  ShowModal(screen);
}

bool ShowFunctionKeys(forms::Services& ui, const std::string& kanriPath) {
  SFrm_Sub07 screen(ui, kanriPath);
  // Registered() is read after the modal loop has ended and while the local screen still exists;
  // the bool is copied out before the destructor runs.
  return ShowModal(screen).Registered();
}

void ShowInvoiceDateBasis(forms::Services& ui, const std::string& kanriPath) {
  SFrm_Sub14 screen(ui, kanriPath);
  ShowModal(screen);
}

}  // namespace admin_settings

}  // namespace morvane
