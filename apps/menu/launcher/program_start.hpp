// Starting the program of a menu item: its command line split without a
// shell, and the update copy that brings newer files of the program from the
// update folder into its own folder first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "apps/menu/launcher/menu_file.hpp"
#include "apps/menu/launcher/menu_setting.hpp"
#include "apps/menu/launcher/menu_system.hpp"

namespace menu {

// Compares one of the times of two files (kind 0 creation, 1 last access,
// 2 last write) in whole seconds: -1 first earlier, 0 equal, 1 first later.
// False when either file cannot be read; a kind other than 0 to 2 gives true
// and leaves the result as it was.
bool Fnc_CompareFileTime(const std::string& StrPara_First, const std::string& StrPara_Second, int16_t IntPara_Kind,
                         int32_t& LngPara_Result);
// True when something of that name exists.
bool Fnc_FileFind(const std::string& StrPara_Path);

struct ProgramCommand {
  std::string program;  // the path to start, "/" as separator
  std::vector<std::string> arguments;
};

// The program and arguments of an item's program command. A command joined
// to the program folder puts the folder before the first word of the part the
// menu file wrote, so a folder with blanks works. False for a command that
// names no program or a program by a drive letter ("C:\..."), which this
// system has not.
bool Fnc_MakeProgramCommand(const MenuItem& item, const std::string& programFolder, ProgramCommand& command);

// The program file to start: `path`, or, when no file of that name exists and
// it ends in ".EXE" (any case), the path without that extension.
std::string Fnc_ResolveProgram(const std::string& path);

enum class UpdateResult {
  NothingCopied,  // no update folder, nothing newer, or the program runs: start it
  Copied,         // newer files are in place: start it
  Refused,        // an unsafe update folder or file, or a copy failed: start nothing
};

// The update copy for the program `programPath` (the command's first word).
// The source is the folder NewProgramDir: it must be absolute, a folder owned
// by root or this user and writable by nobody else; a missing folder copies
// nothing. Taken are regular files (no links, folders or names beginning with
// ".") whose names, without case, equal the program's base name or begin with
// it and "." (NewProgramKind 0), or equal the program's name (other kinds);
// each must belong to root or this user and be writable by nobody else. A
// file is copied when the program's folder lacks it (unless
// NewProgramNotFileCopy) or holds an older one (last write, whole seconds).
// Nothing is copied over a running program. All or nothing: every file goes
// to a temporary name beside its target and only when all arrived is each
// renamed over its target; a failure removes the temporary files and
// replaces nothing.
UpdateResult Fnc_NewExeChkAndCopy(const std::string& programPath, const MenuSettings& settings, MenuSystem& system);

}  // namespace menu
