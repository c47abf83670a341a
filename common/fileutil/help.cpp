/*
 * Opens the help document through the user interface and turns each way of failing into a single
 * message.
 */
#include "common/fileutil/help.hpp"

#include "common/fileutil/fileutil.hpp"

bool Fnc_ShowHelp(forms::Services& ui, const std::string& helpPath) {
  bool isFile = false;
  bool present = false;
  bool opened = false;
  try {
    // A folder with the document's name counts as missing, and the opener is not called for it.
    present = Fnc_CheckFolderExists(helpPath, isFile) && isFile;
    opened = present && ui.OpenDocument(helpPath);
  } catch (...) {
    // An exception from the opener is reported as not opened; one from the check leaves `present`
    // false and is reported as missing.
    opened = false;
  }
  if (opened) return true;
  if (!present) {
    ui.MsgBox(std::string(kHelpMissing) + "\r\n" + helpPath, forms::MsgKind::Information);
    return false;
  }
  std::string text = std::string(kHelpNotOpened) + "\r\n" + helpPath;
  if (ui.ProgramFor("text/html") == forms::DesktopProgram::None) text += std::string("\r\n") + kHelpNoProgram;
  ui.MsgBox(text, forms::MsgKind::Information);
  return false;
}
