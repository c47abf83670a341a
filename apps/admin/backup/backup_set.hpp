// The two file sets that Morvane backs up and restores: the 43 data files of
// the data folder, and the four per-installation layout files of "Data2".
// Each file's copy is its name with ".BAK" (KANRI.QRV -> KANRI.BAK).
//
// Both directions are all or nothing, also when the program is killed part
// way. Every file of the set is first copied to a temporary name beside its
// target ("KANRI.BAK~new"); only when every copy succeeded are the copies
// moved in: a file in place keeps a second name ("KANRI.BAK~old") and the
// copy replaces it in one step, so that no name of the set is ever missing. A
// failing step puts back every file moved so far; the second names go at
// the end. A failure leaves the targets exactly as they were and no
// temporary file.
//
// A backup set counts as whole only once its run has ended: its completion
// record ("BACKUP.OK", "LAYOUT.OK"), the backup names and sizes of the set,
// is moved aside before the first copy moves in and written anew after the
// last, and the restore accepts no set without it. A restore writes its
// journal ("RESTORE.JNL", beside the files it replaces) before the first
// copy moves in and removes it after the last; a restore that broke off
// leaves it behind, and is undone from it (RecoverRestore) before the files
// are used again.
//
// The files read or replaced in the data folder are held under an exclusive
// claim for the whole run: a run is refused while any other handle has one of
// them open, and no other program can open one until the run ends. The
// program's own handles of the set (FileNoTable) are closed for the run and
// opened again after it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace morvane {

namespace backup {

enum class SetKind { Data, Layout };

// One file of a set: its slot, and whether a set may lack it (SPRINT3).
struct SetFile {
  int slot;
  bool optional;
};

// The files in the order they are checked, copied and counted.
std::span<const SetFile> FilesOf(SetKind kind);

// "KANRI.BAK" for the file of slot 0, "GOODSS1M.BAK" for GOODSS1M.QRV, ...
std::string BackupName(int slot);

// True when any name of the set exists in `folder`, as a file or a folder.
bool AnyBackupPresent(SetKind kind, const std::string& folder);

// True when `folder` holds a sound set: the set's completion record, naming
// every file the set requires, each present as a file of the size recorded,
// each a whole number of records (a last record may be written in its used
// part only), and for the data set a KANRI.BAK that is a management ledger of
// the current data version. The ledger files KANRI and KANRI2 hold records of
// several lengths and are not measured.
bool CheckBackupSet(SetKind kind, const std::string& folder);

enum class Outcome {
  Done,
  InUse,    // another handle has a file of the set open: nothing was done
  Invalid,  // restore only: the folder holds no sound set (CheckBackupSet)
  Failed,   // a copy or rename failed: everything is as it was
};

// Called with n = 1, 2, ... before file n of the set is copied.
using Progress = std::function<void(int n)>;

// Copies the set's files from their DataFilePath paths into `folder` (with
// or without a trailing "/") under their backup names, keeping times and
// mode. An optional file that does not exist is not copied, and its earlier
// copy in the folder goes with the earlier set. A name taken by a folder
// fails the run.
Outcome BackUpSet(SetKind kind, const std::string& folder, const Progress& progress);

// Copies a set from `folder` back over the files at their DataFilePath
// paths, keeping the backups' times and mode. An optional file that the set
// does not hold is left as it is. A restore that broke off earlier in the
// same place is undone first (InUse when it cannot be).
Outcome RestoreSet(SetKind kind, const std::string& folder, const Progress& progress);

// The completion record of a set in a backup folder.
std::string CompletionName(SetKind kind);

// Undoes a restore that broke off in `folder` (the folder of the files it
// replaced; its journal is there): every file it names goes back to what it
// was before the restore, then the journal goes. True when nothing is left
// to undo; false, the journal kept for a later attempt, while a file of it is
// in use (the restore still runs, or a program has it open) or a step fails.
bool RecoverRestore(const std::string& folder);
// The same for the data folder and the "Data2" folder of a program folder.
bool RecoverRestores(const std::string& programFolder);

}  // namespace backup

}  // namespace morvane
