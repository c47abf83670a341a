// The help document of a program's help menu.
#pragma once

#include <string>

#include "platform/forms/services.hpp"

// The messages of the help menu; each is followed by the document's path on
// a line of its own.
inline constexpr char kHelpMissing[] = "ヘルプファイルが見つかりません。";
inline constexpr char kHelpNotOpened[] = "ヘルプファイルを開けませんでした。";
// The reason added on a third line where the desktop names no program for
// HTML documents.
inline constexpr char kHelpNoProgram[] = "HTMLファイルを開くプログラムが設定されていません。";

// Opens the help document `helpPath` (HelpFilePath: "HELP/HELP.HTM" beside
// the programs) with the desktop's program for it. When there is no such
// file the user is told kHelpMissing with the path; when the file is there
// but the desktop cannot open it, kHelpNotOpened with the path, and
// kHelpNoProgram where the desktop's defaults name no program for HTML. The
// result is true only when the document was opened.
bool Fnc_ShowHelp(forms::Services& ui, const std::string& helpPath);
