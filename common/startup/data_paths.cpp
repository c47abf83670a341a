/*
 * Turns the program folder into the data file paths and decides whether a program may go on to
 * open those files. Both builders set the help path and take the data folder from the INI file.
 * The start-up one then looks for a restore journal and reads the data version before it builds
 * the paths, while the restore's one builds them at once. The results lie in shared globals
 * (HelpFilePath, DataFilePath, RetryWait), so a builder has to run before slots are opened by
 * path.
 */
#include "common/startup/data_paths.hpp"

#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/data/retry.hpp"
#include "common/data/slot_table.hpp"
#include "common/fileio/file_numbers.hpp"
#include "common/fileutil/fileutil.hpp"
#include "common/text/text_helpers.hpp"
#include "platform/forms/services.hpp"

// One slash on each side is looked at: an empty folder with "x" gives "/x", and a double slash at
// the folder's end stays.
std::string Fnc_JoinPath(const std::string& folder, const std::string& name) {
  const bool folderSlash = !folder.empty() && folder.back() == '/';
  const bool nameSlash = !name.empty() && name.front() == '/';
  if (folderSlash && nameSlash) return folder + name.substr(1);
  if (folderSlash || nameSlash) return folder + name;
  return folder + "/" + name;
}

bool Fnc_SetRetryWait() {
  RetryWait = 10;
  return true;
}

bool Fnc_GetDataFolder(const std::string& programFolder, std::string& dataFolder) {
  const std::string ini = Fnc_JoinPath(programFolder, kCommonIniName);
  bool isFile = false;
  // The check also succeeds for a folder, so a folder bearing the INI's name counts as a missing
  // INI.
  if (!Fnc_CheckFolderExists(ini, isFile) || !isFile) return false;
  std::string folder;
  Fnc_ReadIniString(ini, "FILE", "FOLDER", folder);
  folder = std::string(text::Trim(folder));
  // The closing slash lets callers append a file name directly: "/srv/q" becomes "/srv/q/".
  dataFolder = text::WithSlash(folder.empty() ? Fnc_JoinPath(programFolder, "Data") : folder);
  return true;
}

bool Fnc_ReadDataVersion(int32_t& version) {
  version = 0;
  // A ledger the caller already has open stays open; only an open made here is undone below.
  const bool wasOpen = Fnc_CheckFileOpen(FileNoTable[dataslot::kKanri]);
  if (!wasOpen) dataio::OpenSlot(dataslot::kKanri);
  Typ_Kanri option;
  Fnc_ReadKanri(KanriRecOption, option, false);
  version = option.KanriByte[kDataVersionByte];
  if (!wasOpen) dataio::CloseSlot(dataslot::kKanri);
  return true;
}

std::string Fnc_InstallFolder(const std::string& programFolder) { return Fnc_JoinPath(programFolder, "Data2/"); }

namespace {

// The folders of a program folder's data: false without CommonV4.INI.
bool DataFolders(const std::string& programFolder, std::string& dataFolder, std::string& installFolder) {
  if (!Fnc_GetDataFolder(programFolder, dataFolder)) return false;
  installFolder = Fnc_InstallFolder(programFolder);
  return true;
}

void BuildPaths(const std::string& programFolder, const std::string& dataFolder, const std::string& installFolder) {
  bool isFile = false;
  // Data2 has to exist before paths that lead into it are handed out.
  if (!Fnc_CheckFolderExists(Fnc_JoinPath(programFolder, "Data2"), isFile)) {
    int32_t code = 0;
    Fnc_MakeFolderPath(Fnc_JoinPath(programFolder, "Data2"), code);
  }
  dataio::BuildDataFilePaths(dataFolder, installFolder);
}

}  // namespace

bool Fnc_RestoreJournalPresent(const std::string& folder) {
  bool isFile = false;
  return Fnc_CheckFolderExists(Fnc_JoinPath(folder, kRestoreJournalName), isFile);
}

bool Fnc_SetDataFileName(bool quiet, forms::Services& ui) {
  const std::string programFolder = ui.ProgramFolder();
  HelpFilePath = Fnc_JoinPath(programFolder, "/HELP/HELP.HTM");
  std::string dataFolder, installFolder;
  if (!DataFolders(programFolder, dataFolder, installFolder)) {
    // This return comes before the paths are cleared, so DataFilePath keeps what it held before
    // the call.
    if (quiet) return Fnc_SetRetryWait();
    ui.MsgBox("Morvaneを先に行って下さい。", forms::MsgKind::Warning);
    return false;
  }

  // Only the ledger's path is known while its version is checked.
  dataio::ClearDataFilePaths();
  DataFilePath[dataslot::kKanri] = dataFolder + dataslot::FileName(dataslot::kKanri);
  // Tested before the version is read, because that read opens the ledger.
  if (Fnc_RestoreJournalPresent(dataFolder) || Fnc_RestoreJournalPresent(installFolder)) {
    if (!quiet) ui.MsgBox(kMsgRestoreBrokenOff, forms::MsgKind::Plain);
    return false;
  }
  int32_t version = 0;
  Fnc_ReadDataVersion(version);
  // A refusal here leaves the ledger's path as the only one set.
  if (version != kDataVersion) {
    if (!quiet) ui.MsgBox("データのバージョンが違います。\r\nMorvaneを先に行って下さい。", forms::MsgKind::Plain);
    return false;
  }
  BuildPaths(programFolder, dataFolder, installFolder);
  return Fnc_SetRetryWait();
}

bool Fnc_SetDataFilePaths(forms::Services& ui) {
  const std::string programFolder = ui.ProgramFolder();
  HelpFilePath = Fnc_JoinPath(programFolder, "/HELP/HELP.HTM");
  std::string dataFolder, installFolder;
  // Cleared before the INI is looked for, so a failure leaves no path of an earlier call behind.
  dataio::ClearDataFilePaths();
  if (!DataFolders(programFolder, dataFolder, installFolder)) return false;
  BuildPaths(programFolder, dataFolder, installFolder);
  return Fnc_SetRetryWait();
}
