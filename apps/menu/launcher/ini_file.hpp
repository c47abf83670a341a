// The launcher's reader of initialisation files. It is not the platform's
// profile reader: a whole file is loaded as one text of trimmed lines, and
// keys are looked up in that text by the launcher's own rules.
#pragma once

#include <string>

namespace menu {

// Sets the text to empty; returns false.
bool Fnc_ClearIniText(std::string& StrPara_IniText);

// The whole file as one text: every line that is not empty, trimmed and
// followed by CR LF (a line of spaces gives an empty line). Lines end at
// CR LF, CR or LF. False (text empty) when the trimmed path is empty, no
// normal file of that name exists or it cannot be read.
bool Fnc_LoadIniText(const std::string& StrPara_IniFile, std::string& StrPara_IniText);

// The value of a key in a section of a loaded text, trimmed, its case kept.
// Section and key match in any letter case; a key must start a line and be
// followed by spaces or "="; the first occurrence counts. Empty (and true)
// when the section or key is missing or has no "=". False only after a
// failure.
bool Fnc_GetIniValue(const std::string& StrPara_IniText, const std::string& StrPara_Section,
                     const std::string& StrPara_Key, std::string& StrPara_Value);

}  // namespace menu
