// The two file sets that Morvane backs up and restores: the 43 data files of
// the data folder, and the four per-installation layout files of "Data2".
// Each file's copy is its name with ".BAK" (KANRI.QRV -> KANRI.BAK).
//
// Both directions are all or nothing, also when the program is killed part
// way, and ask of the file system only what every one offers, a USB stick's
// FAT or exFAT included: create, write, sync, rename over a name, remove.
// Every file of the set is first copied to a temporary name beside its
// target ("KANRI.BAK~new") and synced. Only once every copy is whole does a
// journal, beside the targets, name the renames that move them in; then the
// renames replace the targets, and the journal goes. A run broken off after
// its journal is finished forward from it; one broken off before leaves the
// targets as they were, and its temporary files are removed.
//
// A backup folder: the journal ("BACKUP.JNL", "LAYOUT.JNL") is finished
// before the next backup or restore of that folder. The completion record
// ("BACKUP.OK", "LAYOUT.OK") names each backup file the run wrote with its
// size; it is moved in by the same journal, after the files. A folder without
// a journal therefore holds one whole set: the earlier or the new. A folder
// with the files and neither record nor journal holds a set of the older
// kind (an earlier version's, or one copied by hand), checked as far as the
// files allow.
//
// Morvane's next start finishes or clears a backup that broke off, from a note
// the run keeps in "Data2" (RecoverBackup).
//
// The data folder and "Data2": a restore's journal ("RESTORE.JNL") exists
// from before the first copy until after the last rename. It first says the
// copies are being made (the next start removes them: the data stay as they
// were), then, once all are whole, which renames move them in (the next start
// finishes them: the restored data are in place). While it exists the other
// programs refuse to start.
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

// The completion record and the journal of a set in a backup folder.
std::string CompletionName(SetKind kind);
std::string BackupJournalName(SetKind kind);

// Why a step failed: the file it failed on (a full path) and the reason, the
// system's text for its error or a short text of this program.
struct Failure {
  std::string file;
  std::string reason;
};

// What a backup folder holds of a set.
enum class Origin {
  Recorded,    // the set's completion record, no journal
  Older,       // neither completion record nor journal
  Unfinished,  // a journal: a backup broke off, to be finished first
};
Origin OriginOf(SetKind kind, const std::string& folder);

// True when `folder` holds a sound set. With a completion record: it names
// every file the set requires, each present as a file of the size recorded.
// A set of the older kind: every file the set requires is present (an
// optional one counts when present). Either way each file is a whole number
// of records (a last record may be written in its used part only), and for
// the data set KANRI.BAK is a management ledger of the current data version.
// The ledger files KANRI and KANRI2 hold records of several lengths and are
// not measured. A folder with a journal is refused. `failure`, when given,
// names the first file that fails and why.
bool CheckBackupSet(SetKind kind, const std::string& folder, Failure* failure = nullptr);

enum class Outcome {
  Done,
  InUse,    // another handle has a file of the set open: nothing was done
  Invalid,  // restore only: the folder holds no sound set (CheckBackupSet)
  Failed,   // a copy or rename failed: `failure` says where and why
};

// Called with n = 1, 2, ... before file n of the set is copied.
using Progress = std::function<void(int n)>;

// Finishes a backup that broke off in `folder`: from its journal when it has
// one, and removes the temporary files a run left. True when nothing is left
// to do; the folder then holds one whole set or none.
bool FinishBackup(SetKind kind, const std::string& folder, Failure& failure);

// Copies the set's files from their DataFilePath paths into `folder` (with
// or without a trailing "/") under their backup names, keeping times and
// mode, and the completion record with them. An optional file that does not
// exist is not copied, and its earlier copy in the folder goes with the
// earlier set. A name taken by a folder fails the run. On Failed and InUse
// the folder holds the set it held before (a journal of this run, when a
// rename failed, is finished by the next run).
Outcome BackUpSet(SetKind kind, const std::string& folder, const Progress& progress, Failure& failure);
Outcome BackUpSet(SetKind kind, const std::string& folder, const Progress& progress);

// Copies a set from `folder` back over the files at their DataFilePath
// paths, keeping the backups' times; each file gets the permissions the file
// layer gives a new data file, whatever the backup medium gave the copy, and
// is never read-only. An optional file that the set does not hold is left
// as it is. A backup that broke off in `folder` is finished first, and so is
// a restore that broke off in the target folder. On Failed and InUse the
// targets are as they were, unless the renames had begun: then the journal
// stays and the next start finishes the restore.
Outcome RestoreSet(SetKind kind, const std::string& folder, const Progress& progress, Failure& failure);
Outcome RestoreSet(SetKind kind, const std::string& folder, const Progress& progress);

// What became of a restore that broke off in a folder.
enum class Recovery {
  None,       // no journal: nothing had broken off
  Undone,     // broken off while copying: the files are as before the restore
  Completed,  // broken off while renaming: the restored files are in place
  Failed,     // a file is in use or a step failed: the journal stays
};

// Finishes or undoes a restore that broke off in `folder` (the folder of the
// files it replaced; its journal is there), and removes every temporary
// file it left. A restore broken off by an earlier version of this routine
// (its journal begins "RESTORE 1" and it kept the replaced files as
// "NAME~old") is undone. On Failed, `failure` says where and why; the
// programs still refuse the folder, and a later call tries again.
Recovery RecoverRestore(const std::string& folder, Failure& failure);
bool RecoverRestore(const std::string& folder);

// What became of a backup that broke off. A backup run keeps a note
// ("BACKUP.RUN", in the per-installation folder "Data2") of its set and
// folder from before its first copy until its renames are made.
enum class BackupRecovery {
  None,       // no backup had broken off
  Completed,  // broken off after its journal: the new set is now whole
  Cleared,    // broken off before: its copies are gone, the folder as it was
  Absent,     // the folder cannot be reached (a stick not plugged in): the note stays
  Failed,     // a step failed: the note stays for a later start
};

// Finishes or clears the backup that the note in `installFolder` names, as
// FinishBackup does, and removes the note; `kind` and `folder` tell which
// set and folder it named.
BackupRecovery RecoverBackup(const std::string& installFolder, SetKind& kind, std::string& folder,
                             Failure& failure);

}  // namespace backup

}  // namespace morvane
