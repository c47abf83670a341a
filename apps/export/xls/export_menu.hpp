// The help menu of the export programs' main forms.
#pragma once

#include "platform/forms/forms.hpp"

// ヘルプ: opens the help document beside the programs (HelpFilePath) with
// the desktop's program for it, or says that it is missing (Fnc_ShowHelp).
void MENU_HELP1_Click(forms::Services& ui);
// バージョン情報 (index 0): the About box, modal over the main form; other
// indexes do nothing.
void Mnu_Help_Sub_Click(forms::Form& mainForm, int index);
