/*
 * Trims the starting path, drops it unless it names an existing folder, and shows the dialog.
 */
#include "common/fileutil/browse.hpp"

#include "common/fileutil/fileutil.hpp"

bool Fnc_BrowseForFolder(forms::Form& owner, std::string& path) {
  try {
    std::string start = path;
    const std::size_t b = start.find_first_not_of(' ');
    start = b == std::string::npos ? "" : start.substr(b, start.find_last_not_of(' ') - b + 1);
    bool isFile = false;
    if (start.empty() || !Fnc_CheckFolderExists(start, isFile) || isFile) start.clear();
    // The dialog works on the local copy, so cancelling leaves path untouched.
    if (!owner.Ui().BrowseForFolder("フォルダを選択して下さい。", start)) return false;
    path = start;
    return true;
  } catch (...) {
    return false;
  }
}
