// The current user's desktop folder, where programs leave reports for the
// user: XDG_DESKTOP_DIR of the user's user-dirs.dirs ($XDG_CONFIG_HOME, by
// default ~/.config) with $HOME expanded; else the desktop folder the desktop
// environment reports, when it exists; else the home folder. Never "" or "/".
//
// The desktop's default program for a kind of document, as the desktop's
// MIME defaults name it, and the desktop's opener of documents.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace os {

std::string DesktopFolder();

// Asks the desktop (xdg-mime from PATH, at most a few seconds) for its
// default program for documents of `mimeType`: true with the program's
// desktop entry in `program`, "" when the desktop has none; false when it
// cannot be asked (no xdg-mime, or it failed or hung).
bool DefaultProgramFor(const std::string& mimeType, std::string& program);

// How long OpenDocument's callers wait for the opener's result.
inline constexpr uint32_t kOpenDocumentLimitMs = 3000;

// Opens `target` (a file, a folder or a web address) with the desktop's
// program for it: the desktop's opener (xdg-open from PATH, no shell) is
// started in a session of its own with `target` as its one argument, and its
// result is waited for at most `limitMs` milliseconds, `waiting` (when given)
// being called about every 20 ms meanwhile. True when the opener ended with
// status 0, or is still running at the limit (an opener may run the program
// it started until that program ends; it is left running and reaped when it
// ends). False when it could not be started or ended with a failure: no
// program for the document, a document that is not there.
bool OpenDocument(const std::string& target, uint32_t limitMs, const std::function<void()>& waiting = {});

}  // namespace os
