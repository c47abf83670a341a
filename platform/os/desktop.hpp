// The current user's desktop folder, where programs leave reports for the
// user: XDG_DESKTOP_DIR of the user's user-dirs.dirs ($XDG_CONFIG_HOME, by
// default ~/.config) with $HOME expanded; else the desktop folder the desktop
// environment reports, when it exists; else the home folder. Never "" or "/".
//
// The desktop's default program for a kind of document, as the desktop's
// MIME defaults name it.
#pragma once

#include <string>

namespace os {

std::string DesktopFolder();

// Asks the desktop (xdg-mime from PATH, at most a few seconds) for its
// default program for documents of `mimeType`: true with the program's
// desktop entry in `program`, "" when the desktop has none; false when it
// cannot be asked (no xdg-mime, or it failed or hung).
bool DefaultProgramFor(const std::string& mimeType, std::string& program);

}  // namespace os
