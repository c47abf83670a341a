// The current user's desktop folder, where programs leave reports for the
// user: XDG_DESKTOP_DIR of the user's user-dirs.dirs ($XDG_CONFIG_HOME, by
// default ~/.config) with $HOME expanded; else the desktop folder the desktop
// environment reports, when it exists; else the home folder. Never "" or "/".
#pragma once

#include <string>

namespace os {

std::string DesktopFolder();

}  // namespace os
