#include "common/fileutil/help.hpp"

#include "common/fileutil/fileutil.hpp"

bool Fnc_ShowHelp(forms::Services& ui, const std::string& helpPath) {
  bool isFile = false;
  bool opened = false;
  try {
    opened = Fnc_CheckFolderExists(helpPath, isFile) && isFile && ui.OpenDocument(helpPath);
  } catch (...) {
    opened = false;
  }
  if (!opened) ui.MsgBox("ヘルプファイルが見つかりません。\r\n" + helpPath, forms::MsgKind::Information);
  return opened;
}
