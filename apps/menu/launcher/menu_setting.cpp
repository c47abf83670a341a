/*
 * Fills the settings from two INI texts, one named after the executable and one after the user.
 * Values are trimmed on the way in, and an unusable one falls back to a default, except a numeric
 * NewProgramKind out of range, which ends the reading.
 */
#include "apps/menu/launcher/menu_setting.hpp"

#include "apps/menu/launcher/ini_file.hpp"
#include "apps/menu/launcher/numeric.hpp"
#include "apps/menu/launcher/utility.hpp"

namespace menu {
namespace {

constexpr char kSection[] = "Menu";

std::string Value(const std::string& text, const char* key) {
  std::string value;
  Fnc_GetIniValue(text, kSection, key, value);
  return Fnc_Trim(value);
}

// A number that fits 16 bits, else 0.
int16_t SmallNumber(const std::string& value) {
  int16_t n = 0;
  // Both tests must pass; a bad value ends as 0, just like an absent one.
  if (!Fnc_IsNumericType(value, "INTEGER") || !TextToInt16(value, n)) return 0;
  return n;
}

}  // namespace

bool Fnc_ReadMenuSetting(const std::string& programFolder, const std::string& exeName,
                         const std::string& userName, MenuSettings& settings) {
  // Reset first, so nothing from an earlier call survives an early return.
  settings = MenuSettings{};
  std::string programPath;
  std::string userPath;
  Fnc_CreatePath(programFolder, exeName + ".INI", programPath);
  Fnc_CreatePath(programFolder, userName + ".INI", userPath);

  std::string program;
  Fnc_LoadIniText(programPath, program);
  std::string start = Value(program, "StartMenu");
  // "\SUB" becomes "SUB"; a lone "\" becomes empty and so ends as "MENU".
  if (!start.empty() && start[0] == '\\') start.erase(0, 1);
  settings.StartMenu = start.empty() ? "MENU" : start;
  settings.ExitMSG = SmallNumber(Value(program, "ExitMSG"));
  settings.MainSubChangeType = SmallNumber(Value(program, "MainSubChangeType"));

  std::string user;
  Fnc_LoadIniText(userPath, user);
  const std::string group = Value(user, "Group");
  settings.Group = group.empty() ? "C" : group;

  settings.NewProgramDir = Value(program, "NewProgramDir");
  const std::string kind = Value(program, "NewProgramKind");
  Number n;
  // Text that is no number keeps 0 and the reading goes on, while 40000 exceeds 32767 and returns
  // false.
  if (ParseNumber(kind, n)) {
    int64_t v = 0;
    if (!NumberToInteger(n, INT16_MIN, INT16_MAX, v)) return false;  // overflow stops the reading
    settings.NewProgramKind = static_cast<int16_t>(v);
  }
  const std::string notCopy = Fnc_UpperCase(Value(program, "NewProgramNotFileCopy"));
  // "true" in any case counts, and so does "-1", but "1" does not.
  settings.NewProgramNotFileCopy = notCopy == "TRUE" || notCopy == "-1";
  return true;
}

}  // namespace menu
