/*
 * Loads an initialisation file into one string of trimmed lines and finds values in it by plain
 * text search. Fnc_LoadIniText puts CR LF behind the lines it keeps, and Fnc_GetIniValue relies on
 * that: a line break followed by "[" marks a section header, and a line break followed by the key
 * marks an entry. Both empty their output before anything else, so a false return comes with an
 * empty string.
 */
#include "apps/menu/launcher/ini_file.hpp"

#include "apps/menu/launcher/text_file.hpp"
#include "apps/menu/launcher/utility.hpp"

namespace menu {

bool Fnc_ClearIniText(std::string& StrPara_IniText) {
  StrPara_IniText.clear();
  return false;
}

bool Fnc_LoadIniText(const std::string& StrPara_IniFile, std::string& StrPara_IniText) {
  StrPara_IniText.clear();
  try {
    if (Fnc_Trim(StrPara_IniFile).empty() || !Fnc_FileExists(Fnc_Trim(StrPara_IniFile))) return false;
    std::string content;
    if (!Fnc_ReadTextFile(StrPara_IniFile, content)) return false;
    std::string text;
    for (const std::string& line : Fnc_SplitLines(content)) {
      if (line.empty()) continue;
      text += Fnc_Trim(line);
      text += "\r\n";
    }
    StrPara_IniText = std::move(text);
    return true;
  } catch (...) {
    StrPara_IniText.clear();
    return false;
  }
}

bool Fnc_GetIniValue(const std::string& StrPara_IniText, const std::string& StrPara_Section,
                     const std::string& StrPara_Key, std::string& StrPara_Value) {
  StrPara_Value.clear();
  try {
    if (Fnc_Trim(StrPara_IniText).empty()) return true;
    // Positions in `upper` equal positions in `text`.
    const std::string text = "\r\n" + StrPara_IniText;
    const std::string upper = Fnc_UpperCase(text);

    const std::size_t header = upper.find("\r\n[" + Fnc_UpperCase(StrPara_Section) + "]");
    if (header == std::string::npos) return true;
    // The 4 counts the CR LF and the two brackets, so the body begins at the line break that ends
    // the header, and a key on the very next line still matches. For "[FILE]" at the start of the
    // text this is 0 + 4 + 4 = 8.
    const std::size_t body = header + 4 + Fnc_UpperCase(StrPara_Section).size();
    const std::size_t next = upper.find("\r\n[", body);
    const std::size_t sectionEnd = next == std::string::npos ? upper.size() : next;

    const std::string key = Fnc_UpperCase(StrPara_Key);
    const std::string needle = "\r\n" + key;
    std::size_t from = body;
    std::size_t found = std::string::npos;
    for (;;) {
      const std::size_t at = upper.find(needle, from);
      if (at == std::string::npos) break;
      const std::size_t after = at + needle.size();
      // A space (or nothing) or "=" after the key: this is it; otherwise a
      // longer key with the same beginning.
      if (after >= upper.size() || upper[after] == ' ' || upper[after] == '=') {
        found = at;
        break;
      }
      from = at + 1;
    }
    // The key search runs on to the end of the text, so a hit behind the next header belongs to a
    // later section and counts as missing.
    if (found == std::string::npos || found >= sectionEnd) return true;

    const std::size_t equals = text.find('=', found + needle.size());
    if (equals == std::string::npos) return true;
    const std::size_t start = equals + 1;
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.find('\x1A', start);
    if (end == std::string::npos) end = text.size();
    StrPara_Value = Fnc_Trim(std::string_view(text).substr(start, end - start));
    return true;
  } catch (...) {
    StrPara_Value.clear();
    return false;
  }
}

}  // namespace menu
