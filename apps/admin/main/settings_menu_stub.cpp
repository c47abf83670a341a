// Built when the settings screens are not part of the tree: every settings
// item of the Tools menu then opens nothing.
#include "apps/admin/main/settings_menu.hpp"

namespace admin {

bool ShowSettingsScreen(SettingsScreen /*screen*/, forms::Services& /*ui*/, const std::string& /*kanriPath*/) {
  return false;
}

}  // namespace admin
