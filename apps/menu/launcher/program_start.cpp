/*
 * Turns a menu item's command into a program path with arguments, and brings newer files of that
 * program into its folder before it is started; nothing is started here. Paths written with
 * backslashes pass through Fnc_LocalPath before they reach the file system. The update first picks
 * the files to take, then copies them all to temporary names in the target folder, and only then
 * renames them into place. Exceptions in the time comparison and the update are turned into their
 * failure results and do not reach the caller.
 */
#include "apps/menu/launcher/program_start.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "apps/menu/launcher/utility.hpp"
#include "platform/os/file_services.hpp"

namespace menu {
namespace {

// lstat looks at a link itself, so a link whose target is missing still counts as existing.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool HasDriveLetter(std::string_view word) {
  return word.size() >= 2 && ((word[0] >= 'A' && word[0] <= 'Z') || (word[0] >= 'a' && word[0] <= 'z')) &&
         word[1] == ':';
}

bool EndsWithExe(std::string_view name) {
  // The name must be longer than the extension; a file called just ".EXE" would otherwise be cut
  // to an empty name.
  return name.size() > 4 && Fnc_EqualsNoCase(name.substr(name.size() - 4), ".EXE");
}

// Owned by root or the launcher's user, and writable by nobody else.
bool Trusted(const os::FolderEntry& entry) {
  // 022 is the write bit of the group and of others: mode 0755 passes, 0775 and 0666 do not.
  return (entry.owner == 0 || entry.owner == static_cast<uint32_t>(::geteuid())) && (entry.mode & 022) == 0;
}

// A temporary name beside `target` that nothing has.
std::string TemporaryName(const std::string& folder, const std::string& name) {
  static unsigned counter = 0;
  for (;;) {
    // The temporary file lies in the target's own folder so that the later rename stays within one
    // file system. The process number keeps two launchers apart, and the counter keeps the files
    // of one launcher apart.
    const std::string path = folder + "/." + name + ".update-" + std::to_string(::getpid()) + "-" +
                             std::to_string(++counter);
    if (!Exists(path)) return path;
  }
}

}  // namespace

bool Fnc_CompareFileTime(const std::string& StrPara_First, const std::string& StrPara_Second, int16_t IntPara_Kind,
                         int32_t& LngPara_Result) {
  try {
    os::FileTimes first;
    os::FileTimes second;
    if (!os::GetFileTimes(Fnc_LocalPath(StrPara_First), first) ||
        !os::GetFileTimes(Fnc_LocalPath(StrPara_Second), second)) {
      return false;
    }
    int64_t a = 0;
    int64_t b = 0;
    switch (IntPara_Kind) {
      case 0: a = first.creation.seconds; b = second.creation.seconds; break;
      case 1: a = first.lastAccess.seconds; b = second.lastAccess.seconds; break;
      case 2: a = first.lastWrite.seconds; b = second.lastWrite.seconds; break;
      default: return true;
    }
    LngPara_Result = a < b ? -1 : a > b ? 1 : 0;
    return true;
  } catch (...) {
    return false;
  }
}

bool Fnc_FileFind(const std::string& StrPara_Path) {
  std::string name;
  uint32_t attributes = 0;
  return os::FindFirstFile(Fnc_LocalPath(StrPara_Path), name, attributes);
}

bool Fnc_MakeProgramCommand(const MenuItem& item, const std::string& programFolder, ProgramCommand& command) {
  const std::vector<std::string> words =
      Fnc_SplitCommandLine(item.CommandJoined ? item.CommandWritten : item.ItemCommand);
  // The first word can be empty although there are words, as when the command starts with a pair
  // of quotes with nothing between them.
  if (words.empty() || words[0].empty() || HasDriveLetter(words[0])) return false;
  ProgramCommand out;
  const std::string first = Fnc_LocalPath(words[0]);
  if (item.CommandJoined) {
    out.program = programFolder;
    if (out.program.empty() || out.program.back() != '/') out.program += '/';
    out.program += first;
  } else {
    out.program = first;
  }
  // Only the program word has its separators converted. Arguments are passed on as written, so
  // "\x" keeps its backslash.
  out.arguments.assign(words.begin() + 1, words.end());
  command = std::move(out);
  return true;
}

std::string Fnc_ResolveProgram(const std::string& path) {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is taken as the
  // name.
  const std::string name = path.substr(path.rfind('/') + 1);
  if (!Exists(path) && EndsWithExe(name)) return path.substr(0, path.size() - 4);
  return path;
}

UpdateResult Fnc_NewExeChkAndCopy(const std::string& programPath, const MenuSettings& settings, MenuSystem& system) {
  try {
    const std::string dir = Fnc_Trim(settings.NewProgramDir);
    if (dir.empty() || programPath.empty()) return UpdateResult::NothingCopied;
    std::string source = Fnc_LocalPath(dir);
    while (source.size() > 1 && source.back() == '/') source.pop_back();
    if (source[0] != '/') return UpdateResult::Refused;
    os::FolderEntry folder;
    if (!os::GetEntry(source, folder)) return UpdateResult::NothingCopied;  // no update folder
    if (folder.kind != os::FolderEntry::Kind::Folder || !Trusted(folder)) return UpdateResult::Refused;

    // Never over a running program: it is started, and brings itself forward.
    if (system.IsProgramRunning(Fnc_ResolveProgram(programPath))) return UpdateResult::NothingCopied;

    const std::size_t slash = programPath.rfind('/');
    const std::string target = slash == std::string::npos ? "." : programPath.substr(0, slash);
    const std::string fileName = programPath.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::size_t dot = fileName.rfind('.');
    const std::string base = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    // For "Dakrit.EXE", kind 0 takes "Dakrit", "Dakrit.EXE" and "dakrit.hlp" but not "Dakrit2",
    // because the dot is part of the prefix. The other kinds take only "Dakrit.EXE" or "Dakrit".
    const auto wanted = [&](const std::string& name) {
      if (settings.NewProgramKind == 0) return Fnc_EqualsNoCase(name, base) || Fnc_StartsNoCase(name, base + ".");
      return Fnc_EqualsNoCase(name, fileName) ||
             (EndsWithExe(fileName) && Fnc_EqualsNoCase(name, fileName.substr(0, fileName.size() - 4)));
    };

    std::vector<os::FolderEntry> entries;
    if (!os::ListFolder(source, entries)) return UpdateResult::Refused;
    struct Copy {
      std::string from;
      std::string to;
      uint32_t mode;
      std::string temporary;
    };
    std::vector<Copy> copies;
    for (const os::FolderEntry& entry : entries) {
      // A name with a backslash is passed over because Fnc_LocalPath would read the backslash as a
      // separator, and the checks below would look at a different path.
      if (entry.kind != os::FolderEntry::Kind::File || entry.name.empty() || entry.name[0] == '.' ||
          entry.name.find('\\') != std::string::npos || !wanted(entry.name)) {
        continue;
      }
      // This comes before the time comparison, so one matching file with a wrong owner or mode
      // stops the whole update even if it is not newer.
      if (!Trusted(entry)) return UpdateResult::Refused;
      const std::string from = source + "/" + entry.name;
      const std::string to = target + "/" + entry.name;
      if (Fnc_FileFind(to)) {
        int32_t newer = 0;
        // 2 selects the last write time. An equal or older source is skipped, and so is one whose
        // times cannot be read.
        if (!Fnc_CompareFileTime(from, to, 2, newer) || newer != 1) continue;
      } else if (settings.NewProgramNotFileCopy) {
        continue;
      }
      // Only the nine permission bits are carried over; set-user-ID and similar bits are dropped.
      copies.push_back(Copy{from, to, entry.mode & 0777, {}});
    }
    if (copies.empty()) return UpdateResult::NothingCopied;

    const auto removeTemporaries = [&copies] {
      for (Copy& c : copies) {
        // The name is empty for a file not yet copied and for one already renamed, so only
        // temporary files still waiting are removed.
        if (!c.temporary.empty()) ::unlink(c.temporary.c_str());
        c.temporary.clear();
      }
    };
    for (Copy& c : copies) {
      // Cutting off the target folder and its slash leaves the bare file name.
      const std::string temporary = TemporaryName(target, c.to.substr(target.size() + 1));
      if (!os::CopyFile(c.from, temporary, true)) {
        removeTemporaries();
        return UpdateResult::Refused;
      }
      c.temporary = temporary;
      if (::chmod(temporary.c_str(), static_cast<mode_t>(c.mode)) != 0) {
        removeTemporaries();
        return UpdateResult::Refused;
      }
    }
    for (Copy& c : copies) {
      if (::rename(c.temporary.c_str(), c.to.c_str()) != 0) {
        removeTemporaries();
        return UpdateResult::Refused;
      }
      c.temporary.clear();
    }
    return UpdateResult::Copied;
  } catch (...) {
    return UpdateResult::Refused;
  }
}

}  // namespace menu
