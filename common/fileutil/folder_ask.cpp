/*
 * Turns a folder path the user typed into a folder that exists, asking before anything is made.
 * The combined call runs the question and then the making, which callers can also run apart. The
 * missing folders are listed before the first one is made, because afterwards new and old ones
 * look alike; that list drives the removal after a failure and is what the caller receives after a
 * success.
 */
#include "common/fileutil/folder_ask.hpp"

#include <cstdint>

#include "common/fileutil/fileutil.hpp"
#include "platform/os/file_services.hpp"

namespace {

// The folders of an absolute path that do not exist yet, the outermost first.
std::vector<std::string> MissingFolders(const std::string& folder) {
  std::string p = folder;
  const std::size_t b = p.find_first_not_of(' ');
  const std::size_t e = p.find_last_not_of(' ');
  p = b == std::string::npos ? std::string() : p.substr(b, e - b + 1);
  std::vector<std::string> missing;
  // For a relative path the list stays empty, so a failed making has nothing to take back.
  if (p.empty() || p[0] != '/') return missing;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  bool isFile = false;
  // Climbs until something exists, be it a folder or a file. With only /data there, "/data/a/b" is
  // listed first, then "/data/a" goes in front of it, and the climb ends at /data.
  while (p.size() > 1 && !Fnc_CheckFolderExists(p, isFile)) {
    missing.insert(missing.begin(), p);
    // For "/a" this leaves an empty string, which ends the loop just as "/" would.
    p.resize(p.rfind('/'));
    while (p.size() > 1 && p.back() == '/') p.pop_back();
  }
  return missing;
}

}  // namespace

bool Fnc_FolderOrMakeIt(forms::Services& ui, const std::string& folder, std::vector<std::string>* made) {
  if (made != nullptr) made->clear();
  bool make = false;
  if (!Fnc_AskFolderOrMakeIt(ui, folder, make)) return false;
  // When `make` is false the folder was there already: true, with `made` left empty.
  return !make || Fnc_MakeAskedFolder(ui, folder, made);
}

bool Fnc_AskFolderOrMakeIt(forms::Services& ui, const std::string& folder, bool& make) {
  make = false;
  bool isFile = false;
  if (Fnc_CheckFolderExists(folder, isFile)) {
    if (!isFile) return true;
    ui.MsgBox("ファイルが存在します。\r\nフォルダを指定してください。", forms::MsgKind::Warning);
    return false;
  }
  if (ui.MsgBox("指定フォルダが存在しません。\r\nフォルダを作成します。\r\nよろしいですか？", forms::MsgKind::Question,
                forms::MsgButtons::YesNo) != forms::MsgResult::Yes) {
    ui.MsgBox("フォルダを指定してください。", forms::MsgKind::Warning);
    return false;
  }
  make = true;
  return true;
}

bool Fnc_MakeAskedFolder(forms::Services& ui, const std::string& folder, std::vector<std::string>* made) {
  if (made != nullptr) made->clear();
  // What is missing now is what this call makes; only that may go again.
  std::vector<std::string> missing = MissingFolders(folder);
  int32_t code = 0;
  if (!Fnc_MakeFolderPath(folder, code)) {
    // The list can name folders the failed call never reached. The result is not used, as the user
    // gets the same message either way.
    Fnc_RemoveMadeFolders(missing);
    ui.MsgBox("フォルダの作成に失敗しました。", forms::MsgKind::Critical);
    return false;
  }
  if (made != nullptr) *made = std::move(missing);
  return true;
}

bool Fnc_RemoveMadeFolders(const std::vector<std::string>& made) {
  // Each in turn: a folder that stays holds the ones around it in place.
  bool all = true;
  // The removal stands to the left of &&, so it runs for each folder even after one has stayed;
  // the other way round, the first failure would end the removals.
  for (auto it = made.rbegin(); it != made.rend(); ++it) all = os::RemoveEmptyFolder(*it) && all;
  return all;
}
