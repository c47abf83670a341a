// The help document of a program's help menu.
#pragma once

#include <string>

#include "platform/forms/services.hpp"

// Opens the help document `helpPath` (HelpFilePath: "HELP/HELP.HTM" beside
// the programs) with the desktop's program for it. When there is no such
// file, or the desktop cannot open it, the user is told
// "ヘルプファイルが見つかりません。" with the path on a second line, and the
// result is false.
bool Fnc_ShowHelp(forms::Services& ui, const std::string& helpPath);
