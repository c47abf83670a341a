// The settings screens the main form's Tools menu opens, each shown modally on
// the registered management ledger.
#pragma once

#include <string>

#include "platform/forms/services.hpp"

namespace morvane {

namespace admin {

enum class SettingsScreen {
  SlipInputItems,  // SFrm_Sub02
  InputOrder,      // SFrm_Sub03
  ImeModes,        // SFrm_Sub05
  CharKinds,       // SFrm_Sub06
  EntryOptions,    // SFrm_Sub09
  FunctionKeys,    // SFrm_Sub07
  InvoiceDate,     // SFrm_Sub14
};

// Shows the screen modally over the active form; returns when it has closed.
// True when the screen changed the function-key table in FKeyTable.
bool ShowSettingsScreen(SettingsScreen screen, forms::Services& ui, const std::string& kanriPath);

}  // namespace admin

}  // namespace morvane
