// Where the data lives: the data folder named in CommonV4.INI beside the
// programs (or "Data" beside them), the per-installation folder "Data2", the
// help document, and the data-version check every program makes at start-up.
#pragma once

#include <cstdint>
#include <string>

namespace forms {
class Services;
}

inline constexpr const char* kCommonIniName = "CommonV4.INI";

// The folder and the name joined with exactly one "/" between them.
std::string Fnc_JoinPath(const std::string& folder, const std::string& name);

// The data folder of a program folder, from CommonV4.INI key FOLDER of
// section FILE (trimmed; blank gives "Data" beside the programs), ending
// with "/". False when the INI file is missing.
bool Fnc_GetDataFolder(const std::string& programFolder, std::string& dataFolder);

// The per-installation folder "Data2" of a program folder, ending with "/".
std::string Fnc_InstallFolder(const std::string& programFolder);

// Builds HelpFilePath and DataFilePath and checks that the data version is
// 2. Without `quiet` a missing INI or a wrong version shows its message; in
// quiet mode a missing INI gives true with no data path built. A restore
// that broke off in the data folder or in "Data2" (its journal is there:
// Morvane's start finishes or undoes it) stops the program the same way with
// kMsgRestoreBrokenOff: nothing may open the files until Morvane has run.
bool Fnc_SetDataFileName(bool quiet, forms::Services& ui);
inline constexpr const char* kMsgRestoreBrokenOff =
    "データの復元が途中で中断されています。\r\nMorvaneを先に起動して下さい。";

// Builds HelpFilePath and every DataFilePath from CommonV4.INI whatever the
// management ledger holds, for the restore, which replaces it. False, with no
// data path built, when the INI file is missing.
bool Fnc_SetDataFilePaths(forms::Services& ui);

// The journal a restore leaves in the folder of the files it replaces while
// it renames them: its presence means the restore has not ended.
inline constexpr const char* kRestoreJournalName = "RESTORE.JNL";
bool Fnc_RestoreJournalPresent(const std::string& folder);

// Data version of the management ledger: byte 97 of record 24; 0 when it
// cannot be read. Opens the ledger into slot 0 for the read when it is not
// open there, and closes it again.
bool Fnc_ReadDataVersion(int32_t& version);

bool Fnc_SetRetryWait();
