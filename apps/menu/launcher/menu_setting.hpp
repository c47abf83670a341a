// The launcher's settings: read once at start from the program's
// initialisation file (the executable's name + ".INI") and the user's (the
// user name + ".INI"), both in the program folder, section "Menu".
#pragma once

#include <cstdint>
#include <string>

namespace menu {

struct MenuSettings {
  // Base name of the menu files (one leading "\" removed); "MENU" when empty.
  std::string StartMenu = "MENU";
  // Not 0: closing the launcher asks first.
  int16_t ExitMSG = 0;
  // 1: the window is hidden while a page is built.
  int16_t MainSubChangeType = 0;
  // The user's group letters (user file).
  std::string Group = "C";
  // The folder of newer program files; empty: no update copy.
  std::string NewProgramDir;
  // 0: every file of the program's base name is taken; other: the program only.
  int16_t NewProgramKind = 0;
  // True: files that the program's folder lacks are not copied.
  bool NewProgramNotFileCopy = false;
};

// Reads the settings in the order: program file (StartMenu, ExitMSG,
// MainSubChangeType), user file (Group), program file (NewProgramDir,
// NewProgramKind, NewProgramNotFileCopy). Missing files or keys give the
// defaults. A numeric NewProgramKind outside 16 bits stops the reading there
// (NewProgramNotFileCopy stays false) and gives false.
bool Fnc_ReadMenuSetting(const std::string& programFolder, const std::string& exeName,
                         const std::string& userName, MenuSettings& settings);

}  // namespace menu
