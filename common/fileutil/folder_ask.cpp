#include "common/fileutil/folder_ask.hpp"

#include <cstdint>

#include "common/fileutil/fileutil.hpp"

bool Fnc_FolderOrMakeIt(forms::Services& ui, const std::string& folder) {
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
  int32_t code = 0;
  if (!Fnc_MakeFolderPath(folder, code)) {
    ui.MsgBox("フォルダの作成に失敗しました。", forms::MsgKind::Critical);
    return false;
  }
  return true;
}
