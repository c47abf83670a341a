/*
 * Finds the user's desktop folder and calls the xdg tools for default programs and for opening
 * documents. The folder search runs from the most specific source to the most general and stops at
 * the first usable answer, with /tmp as the last resort. The tools run through the process
 * helpers, whose outcome is reduced to true or false.
 */
#include "platform/os/desktop.hpp"

#include "platform/os/process.hpp"

#include <pwd.h>
#include <unistd.h>

#include <QStandardPaths>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace os {
namespace {

// An unset variable and an empty one both give "", so callers test only for empty; a std::string
// must not be built from null.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string Home() {
  std::string home = Env("HOME");
  if (home.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) home = pw->pw_dir;
  }
  return home;
}

bool Usable(const std::string& folder) { return !folder.empty() && folder != "/"; }

// XDG_DESKTOP_DIR="$HOME/..." from user-dirs.dirs; "" when not set there.
std::string UserDirsDesktop(const std::string& home) {
  std::string config = Env("XDG_CONFIG_HOME");
  if (config.empty()) config = home + "/.config";
  std::ifstream in(config + "/user-dirs.dirs");
  std::string line;
  std::string found;
  // The loop reads on after a match, so the last assignment in the file wins.
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string key = "XDG_DESKTOP_DIR=";
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // The five characters of $HOME are replaced: with home /home/u, $HOME/Desk becomes
    // /home/u/Desk.
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    found = value;
  }
  return found;
}

}  // namespace

std::string DesktopFolder() {
  const std::string home = Home();
  const std::string fromUserDirs = UserDirsDesktop(home);
  if (Usable(fromUserDirs)) return fromUserDirs;
  std::error_code ec;
  const std::string located = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString();
  // Unlike the folder from user-dirs.dirs, this one must exist; the error code keeps a failed
  // check from throwing.
  if (Usable(located) && std::filesystem::is_directory(located, ec)) return located;
  if (Usable(home)) return home;
  const std::string current = std::filesystem::current_path(ec).string();
  return Usable(current) ? current : std::string("/tmp");
}

bool DefaultProgramFor(const std::string& mimeType, std::string& program) {
  program.clear();
  std::string output;
  if (!RunTool("xdg-mime", {"query", "default", mimeType}, 5000, output)) return false;
  // One line naming a desktop entry, or nothing.
  const std::size_t end = output.find_first_of("\r\n");
  output = output.substr(0, end);
  const std::size_t first = output.find_first_not_of(" \t");
  const std::size_t last = output.find_last_not_of(" \t");
  // For "  calc.desktop  " first is 2 and last is 13, so 12 characters are kept. Blank output
  // leaves the program empty and still returns true.
  if (first != std::string::npos) program = output.substr(first, last - first + 1);
  return true;
}

bool OpenDocument(const std::string& target, uint32_t limitMs, const std::function<void()>& waiting) {
  // An opener still running at the limit is not Failed, so it counts as opened.
  return RunDetachedTool("xdg-open", {target}, limitMs, waiting) != ToolEnd::Failed;
}

}  // namespace os
