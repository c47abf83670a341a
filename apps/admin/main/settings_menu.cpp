/*
 * Runs the settings screen that belongs to an enum value, handing it the forms services and the
 * ledger path, and returns when that screen's function does.
 */
#include "apps/admin/main/settings_menu.hpp"

#include "apps/admin/settings/settings_screens.hpp"

namespace morvane {

namespace admin {

bool ShowSettingsScreen(SettingsScreen screen, forms::Services& ui, const std::string& kanriPath) {
  switch (screen) {
    case SettingsScreen::SlipInputItems: admin_settings::ShowSlipInputItems(ui, kanriPath); break;
    case SettingsScreen::InputOrder: admin_settings::ShowInputOrder(ui, kanriPath); break;
    case SettingsScreen::ImeModes: admin_settings::ShowImeModes(ui, kanriPath); break;
    case SettingsScreen::CharKinds: admin_settings::ShowCharKinds(ui, kanriPath); break;
    case SettingsScreen::EntryOptions: admin_settings::ShowEntryOptions(ui, kanriPath); break;
    // Passes on this screen's own result; the other cases break to the false below, which reports
    // an unchanged function-key table.
    case SettingsScreen::FunctionKeys: return admin_settings::ShowFunctionKeys(ui, kanriPath);
    case SettingsScreen::InvoiceDate: admin_settings::ShowInvoiceDateBasis(ui, kanriPath); break;
  }
  return false;
}

}  // namespace admin

}  // namespace morvane
