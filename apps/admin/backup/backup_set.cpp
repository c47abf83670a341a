#include "apps/admin/backup/backup_set.hpp"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

#include "common/data/data_files.hpp"
#include "common/data/slot_table.hpp"
#include "common/fileutil/fileutil.hpp"
#include "common/records/kanri.hpp"
#include "common/records/kanri_map.hpp"
#include "common/startup/data_paths.hpp"
#include "platform/files/file_handle.hpp"
#include "platform/os/file_services.hpp"

namespace morvane {

namespace backup {
namespace {

using namespace dataslot;

constexpr auto MakeDataSet() {
  std::array<SetFile, 43> files{};
  std::size_t n = 0;
  files[n++] = {kKanri, false};
  for (int slot = kGoods; slot <= kDHeadS1S + kDenpyouIndexCount - 1; ++slot) files[n++] = {slot, false};
  files[n++] = {kSCheck, false};
  if (n != files.size()) throw "the data set holds 43 files";
  return files;
}

constexpr std::array<SetFile, 43> kDataSet = MakeDataSet();
constexpr SetFile kLayoutSet[] = {{kKanri2, false}, {kSPrint, false}, {kSPrint2, false}, {kSPrint3, true}};

// The temporary name of a file being made beside its final name.
const char* const kNewSuffix = "~new";

// A journal: its first line says what the run was doing, each further line
// is ">NAME" (NAME~new is to replace NAME) or "-NAME" (NAME is to go).
// "COPYING": the copies were being made, and none has replaced its target;
// "RENAMING": every copy was whole, and the renames are to be made.
const char* const kCopying = "COPYING";
const char* const kRenaming = "RENAMING";
// Completion records and journals are a few hundred bytes.
constexpr uint64_t kMaxRecordBytes = 1 << 16;

// The reasons that are this program's own, not the system's.
const char* const kNoSuchFile = "ファイルがありません。";
const char* const kAFolder = "同じ名前のフォルダがあります。";
const char* const kNotWholeRecords = "ファイルの長さがレコードの区切りと合いません。";
const char* const kOtherSize = "ファイルの大きさが完了記録と違います。";
const char* const kOtherVersion = "データのバージョンが違います。";
const char* const kBadRecord = "完了記録が読めません。";
const char* const kUnknownName = "完了記録にこのセットのものでないファイルがあります。";
const char* const kBadJournal = "中断された処理の記録が読めません。";
const char* const kUnfinished = "中断されたバックアップが終わっていません。";
const char* const kInUse = "他のプログラムが使用しています。";
const char* const kNoPaths = "データファイルの場所が分かりません。";

std::string PathOf(int slot) { return DataFilePath[static_cast<std::size_t>(slot)]; }

std::string InFolder(const std::string& folder, int slot) { return Fnc_JoinPath(folder, BackupName(slot)); }

std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

std::string NameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::string Temporary(const std::string& path) { return path + kNewSuffix; }

bool Fail(Failure& failure, const std::string& file, const std::string& reason) {
  failure = {file, reason};
  return false;
}

// The failure of the system call just made: its errno, read before anything
// else can change it.
bool FailWithErrno(Failure& failure, const std::string& file) {
  const int err = errno;
  return Fail(failure, file, err != 0 ? std::strerror(err) : std::strerror(EIO));
}

enum class Found { Nothing, File, Other };

Found What(const std::string& path) {
  os::FolderEntry entry;
  if (!os::GetEntry(path, entry)) return Found::Nothing;
  return entry.kind == os::FolderEntry::Kind::File ? Found::File : Found::Other;
}

// Deletes a file of that name; true when none is left. A folder is left alone
// and counts as a failure. For names no other program opens: temporary
// files, journals, and files under this run's claim.
bool RemoveFile(const std::string& path, Failure& failure) {
  errno = 0;
  switch (What(path)) {
    case Found::Nothing: return true;
    case Found::Other: return Fail(failure, path, kAFolder);
    case Found::File: break;
  }
  return os::RemoveName(path) || FailWithErrno(failure, path);
}

bool SyncFolder(const std::string& folder, Failure& failure) {
  errno = 0;
  return os::SyncFolder(folder) || FailWithErrno(failure, folder);
}

// Whole records, or whole records and a last one written in its used part.
bool WholeRecords(const std::string& path, int slot) {
  const auto slotLength = static_cast<std::uintmax_t>(RecordLength(slot));
  const std::size_t used = UsedLength(slot);
  if (slotLength == 0 || used == 0) return true;  // the ledger files: records of several lengths
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return false;
  const std::uintmax_t rest = size % slotLength;
  return rest == 0 || rest == used;
}

bool LedgerOfCurrentVersion(const std::string& path) {
  files::Handle file;
  int16_t err = 0;
  if (!file.Open(path, files::Access::Read, files::Share::Shared, files::Create::OpenExisting, err)) return false;
  uint64_t size = 0;
  const uint64_t at = static_cast<uint64_t>(KanriRecOption - 1) * static_cast<uint64_t>(RecordLength(kKanri));
  Typ_Kanri option{};
  const bool read = file.Size(size, err) && size >= at + sizeof option && file.ReadAt(at, &option, sizeof option, err);
  file.Close(err);
  return read && option.KanriByte[kDataVersionByte] == kDataVersion;
}

// The whole of a small text file (a completion record, a journal).
bool ReadSmallFile(const std::string& path, std::string& text) {
  files::Handle file;
  int16_t err = 0;
  if (!file.Open(path, files::Access::Read, files::Share::Shared, files::Create::OpenExisting, err)) return false;
  uint64_t size = 0;
  bool read = file.Size(size, err) && size <= kMaxRecordBytes;
  if (read) {
    text.assign(static_cast<std::size_t>(size), '\0');
    read = file.ReadAt(0, text.data(), text.size(), err);
  }
  file.Close(err);
  return read;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t end = text.find('\n', from);
    if (end == std::string::npos) return {};  // every line ends with its line feed
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

// A plain name of a file in the folder: no folder part.
bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Puts `text` under `path` in one step, replacing what the name held: written
// under the temporary name, synced, renamed, and the folder synced. No
// temporary file is left. On false the name holds the old file or, when only
// the folder's sync failed, the new one: the caller looks.
bool PlaceFile(const std::string& path, const std::string& text, Failure& failure) {
  const std::string temporary = Temporary(path);
  errno = 0;
  if (!RemoveFile(temporary, failure)) return false;
  if (!os::WriteNewFile(temporary, text)) return FailWithErrno(failure, temporary);
  if (!os::ReplaceFile(temporary, path)) {
    FailWithErrno(failure, path);
    Failure ignored;
    RemoveFile(temporary, ignored);
    return false;
  }
  return SyncFolder(FolderOf(path), failure);
}

// The program's own handles of a set's files, closed while the object lives
// and opened again when it ends.
class OwnHandlesClosed {
 public:
  explicit OwnHandlesClosed(std::span<const SetFile> set) {
    for (int slot = 0; slot < static_cast<int>(FileNoTable.size()); ++slot) {
      if (FileNoTable[static_cast<std::size_t>(slot)] == 0) continue;
      const int first = FirstSetSlot(slot);
      for (const SetFile& f : set) {
        if (f.slot != first) continue;
        dataio::CloseSlot(slot);
        closed_.push_back(slot);
        break;
      }
    }
  }
  ~OwnHandlesClosed() {
    for (int slot : closed_) dataio::OpenSlot(slot);
  }
  OwnHandlesClosed(const OwnHandlesClosed&) = delete;
  OwnHandlesClosed& operator=(const OwnHandlesClosed&) = delete;

 private:
  std::vector<int> closed_;
};

// An exclusive claim on `paths` (files::Claim); on a refusal `failure` names
// the first file another handle has open.
bool TakeClaim(files::Claim& claim, const std::vector<std::string>& paths, Failure& failure) {
  int16_t err = 0;
  if (claim.Take(paths, err)) return true;
  for (const std::string& path : paths) {
    if (files::IsFileInUse(path, false)) return Fail(failure, path, kInUse);
  }
  return Fail(failure, paths.empty() ? std::string() : paths.front(), kInUse);
}

// The data paths are built (Fnc_SetDataFileName) for every file of the set.
bool PathsBuilt(std::span<const SetFile> set, Failure& failure) {
  for (const SetFile& f : set) {
    if (PathOf(f.slot).empty()) return Fail(failure, FileName(f.slot), kNoPaths);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Journals.

struct Journal {
  std::string head;                  // kCopying or kRenaming
  std::vector<std::string> renames;  // NAME~new replaces NAME
  std::vector<std::string> removals;
};

std::string JournalText(const Journal& journal) {
  std::string text = journal.head + "\n";
  for (const std::string& name : journal.renames) text += ">" + name + "\n";
  for (const std::string& name : journal.removals) text += "-" + name + "\n";
  return text;
}

bool ReadJournal(const std::string& path, Journal& journal, Failure& failure) {
  std::string text;
  if (!ReadSmallFile(path, text)) return Fail(failure, path, kBadJournal);
  const std::vector<std::string> lines = Lines(text);
  if (lines.empty() || (lines.front() != kCopying && lines.front() != kRenaming)) {
    return Fail(failure, path, kBadJournal);
  }
  journal = {lines.front(), {}, {}};
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string name = line.empty() ? std::string() : line.substr(1);
    if (!PlainName(name)) return Fail(failure, path, kBadJournal);
    if (line.front() == '>') {
      journal.renames.push_back(name);
    } else if (line.front() == '-') {
      journal.removals.push_back(name);
    } else {
      return Fail(failure, path, kBadJournal);
    }
  }
  return true;
}

// Makes the renames and removals of a "RENAMING" journal in `folder` that
// are not made yet. It may be repeated after it broke off: a rename whose
// copy is gone was made.
bool MakeRenames(const std::string& folder, const Journal& journal, Failure& failure) {
  for (const std::string& name : journal.renames) {
    const std::string target = Fnc_JoinPath(folder, name);
    const std::string copy = Temporary(target);
    errno = 0;
    switch (What(copy)) {
      case Found::Nothing: continue;
      case Found::Other: return Fail(failure, copy, kAFolder);
      case Found::File: break;
    }
    if (!os::ReplaceFile(copy, target)) return FailWithErrno(failure, target);
  }
  for (const std::string& name : journal.removals) {
    if (!RemoveFile(Fnc_JoinPath(folder, name), failure)) return false;
  }
  return SyncFolder(folder, failure);
}

bool RemoveJournal(const std::string& folder, const std::string& journalPath, Failure& failure) {
  return RemoveFile(Temporary(journalPath), failure) && RemoveFile(journalPath, failure) &&
         SyncFolder(folder, failure);
}

bool FinishForward(const std::string& folder, const std::string& journalPath, const Journal& journal,
                   Failure& failure) {
  return MakeRenames(folder, journal, failure) && RemoveJournal(folder, journalPath, failure);
}

// Removes the copies a "COPYING" journal names (or a failed run made), then
// the journal: the targets stay as they were.
bool Undo(const std::string& folder, const std::string& journalPath, const std::vector<std::string>& names,
          Failure& failure) {
  for (const std::string& name : names) {
    if (!RemoveFile(Temporary(Fnc_JoinPath(folder, name)), failure)) return false;
  }
  return SyncFolder(folder, failure) && RemoveFile(Temporary(journalPath), failure) &&
         RemoveFile(journalPath, failure) && SyncFolder(folder, failure);
}

// ---------------------------------------------------------------------------
// The completion record of a backup set: "NAME SIZE" per line, one line for
// every backup file the run wrote, in the set's order.

// The backup files a folder's completion record names, with their sizes;
// false when the record cannot be read or makes no sense.
bool ReadCompletion(SetKind kind, const std::string& folder, std::map<std::string, std::uintmax_t>& sizes) {
  std::string text;
  if (!ReadSmallFile(Fnc_JoinPath(folder, CompletionName(kind)), text)) return false;
  const std::vector<std::string> lines = Lines(text);
  if (lines.empty()) return false;
  for (const std::string& line : lines) {
    const std::size_t space = line.rfind(' ');
    if (space == std::string::npos || space + 1 == line.size()) return false;
    std::uintmax_t size = 0;
    for (std::size_t i = space + 1; i < line.size(); ++i) {
      if (line[i] < '0' || line[i] > '9' || size > (UINTMAX_MAX - 9) / 10) return false;
      size = size * 10 + static_cast<std::uintmax_t>(line[i] - '0');
    }
    if (!sizes.emplace(line.substr(0, space), size).second) return false;
  }
  return true;
}

// The files of the set a sound folder holds (CheckBackupSet has passed).
std::vector<SetFile> FilesHeld(SetKind kind, const std::string& folder) {
  std::map<std::string, std::uintmax_t> sizes;
  const bool recorded = OriginOf(kind, folder) == Origin::Recorded && ReadCompletion(kind, folder, sizes);
  std::vector<SetFile> held;
  for (const SetFile& f : FilesOf(kind)) {
    const bool present =
        recorded ? sizes.count(BackupName(f.slot)) != 0 : What(InFolder(folder, f.slot)) == Found::File;
    if (present || !f.optional) held.push_back(f);
  }
  return held;
}

// One file of a set that is to be copied: from `source` to a temporary name
// beside `target`, then renamed over it.
struct Move {
  std::string source;
  std::string target;
};

std::vector<std::string> TargetNames(const std::vector<Move>& moves) {
  std::vector<std::string> names;
  for (const Move& m : moves) names.push_back(NameOf(m.target));
  return names;
}

// ---------------------------------------------------------------------------
// The note of a backup run, in the per-installation folder: which set, into
// which folder. It exists from before the first copy until the renames are
// made, so that Morvane's next start can finish or clear a run that broke
// off: "DATA" or "LAYOUT", then the folder, each on its line.

const char* const kBackupNoteName = "BACKUP.RUN";

std::string KindWord(SetKind kind) { return kind == SetKind::Layout ? "LAYOUT" : "DATA"; }

// The note's path: beside the layout files; empty while their paths are not
// built.
std::string NotePath() {
  const std::string layout = PathOf(kKanri2);
  return layout.empty() ? std::string() : Fnc_JoinPath(FolderOf(layout), kBackupNoteName);
}

// The folder as the note names it: absolute, without a trailing "/".
std::string NotedFolder(const std::string& folder) {
  std::error_code ec;
  std::string path = std::filesystem::absolute(folder, ec).lexically_normal().string();
  if (ec) path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool ReadNote(const std::string& path, SetKind& kind, std::string& folder) {
  std::string text;
  if (What(path) != Found::File || !ReadSmallFile(path, text)) return false;
  const std::vector<std::string> lines = Lines(text);
  if (lines.size() != 2 || lines[1].empty() || (lines[0] != "DATA" && lines[0] != "LAYOUT")) return false;
  kind = lines[0] == "LAYOUT" ? SetKind::Layout : SetKind::Data;
  folder = lines[1];
  return true;
}

// Removes the note when it names this set in this folder.
void ForgetNote(SetKind kind, const std::string& folder) {
  const std::string note = NotePath();
  SetKind noted = SetKind::Data;
  std::string notedFolder;
  if (note.empty() || !ReadNote(note, noted, notedFolder)) return;
  if (noted != kind || notedFolder != NotedFolder(folder)) return;
  Failure ignored;
  RemoveFile(note, ignored);
}

}  // namespace

std::span<const SetFile> FilesOf(SetKind kind) {
  if (kind == SetKind::Layout) return kLayoutSet;
  return kDataSet;
}

std::string BackupName(int slot) {
  std::string name = FileName(slot);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name + ".BAK";
}

bool AnyBackupPresent(SetKind kind, const std::string& folder) {
  for (const SetFile& f : FilesOf(kind)) {
    if (What(InFolder(folder, f.slot)) != Found::Nothing) return true;
  }
  return false;
}

std::string CompletionName(SetKind kind) { return kind == SetKind::Layout ? "LAYOUT.OK" : "BACKUP.OK"; }

std::string BackupJournalName(SetKind kind) { return kind == SetKind::Layout ? "LAYOUT.JNL" : "BACKUP.JNL"; }

Origin OriginOf(SetKind kind, const std::string& folder) {
  if (What(Fnc_JoinPath(folder, BackupJournalName(kind))) != Found::Nothing) return Origin::Unfinished;
  if (What(Fnc_JoinPath(folder, CompletionName(kind))) != Found::Nothing) return Origin::Recorded;
  return Origin::Older;
}

bool CheckBackupSet(SetKind kind, const std::string& folder, Failure* failure) {
  Failure ignored;
  Failure& why = failure != nullptr ? *failure : ignored;
  try {
    const Origin origin = OriginOf(kind, folder);
    if (origin == Origin::Unfinished) return Fail(why, Fnc_JoinPath(folder, BackupJournalName(kind)), kUnfinished);
    std::map<std::string, std::uintmax_t> sizes;
    const std::string record = Fnc_JoinPath(folder, CompletionName(kind));
    if (origin == Origin::Recorded && (What(record) != Found::File || !ReadCompletion(kind, folder, sizes))) {
      return Fail(why, record, kBadRecord);
    }
    std::size_t named = 0;
    for (const SetFile& f : FilesOf(kind)) {
      const std::string path = InFolder(folder, f.slot);
      const Found found = What(path);
      const auto listed = sizes.find(BackupName(f.slot));
      if (origin == Origin::Recorded) {
        if (listed == sizes.end() && f.optional) continue;
        if (listed == sizes.end()) {
          return found == Found::Nothing ? Fail(why, path, kNoSuchFile) : Fail(why, record, kBadRecord);
        }
        ++named;
      } else if (f.optional && found == Found::Nothing) {
        continue;
      }
      if (found == Found::Nothing) return Fail(why, path, kNoSuchFile);
      if (found == Found::Other) return Fail(why, path, kAFolder);
      std::error_code ec;
      if (listed != sizes.end() && (std::filesystem::file_size(path, ec) != listed->second || ec)) {
        return Fail(why, path, kOtherSize);
      }
      if (!WholeRecords(path, f.slot)) return Fail(why, path, kNotWholeRecords);
      if (f.slot == kKanri && !LedgerOfCurrentVersion(path)) return Fail(why, path, kOtherVersion);
    }
    // A name the set does not know: not a record of this set.
    if (named != sizes.size()) return Fail(why, record, kUnknownName);
    return true;
  } catch (...) {
    return Fail(why, folder, kBadRecord);
  }
}

bool FinishBackup(SetKind kind, const std::string& folder, Failure& failure) {
  try {
    const std::string journalPath = Fnc_JoinPath(folder, BackupJournalName(kind));
    const Found journal = What(journalPath);
    if (journal == Found::Other) return Fail(failure, journalPath, kAFolder);
    if (journal == Found::File) {
      Journal j;
      if (!ReadJournal(journalPath, j, failure)) return false;
      if (j.head != kRenaming) return Fail(failure, journalPath, kBadJournal);
      if (!MakeRenames(folder, j, failure)) return false;
      ForgetNote(kind, folder);  // the run it names has ended
      if (!RemoveJournal(folder, journalPath, failure)) return false;
    }
    // What a run that broke off before its journal left: nothing of the set.
    std::vector<std::string> names;
    for (const SetFile& f : FilesOf(kind)) names.push_back(BackupName(f.slot));
    names.push_back(CompletionName(kind));
    return Undo(folder, journalPath, names, failure);
  } catch (...) {
    return Fail(failure, folder, kBadJournal);
  }
}

Outcome BackUpSet(SetKind kind, const std::string& folder, const Progress& progress, Failure& failure) {
  try {
    const std::span<const SetFile> set = FilesOf(kind);
    if (!PathsBuilt(set, failure) || !FinishBackup(kind, folder, failure)) return Outcome::Failed;
    const std::string record = Fnc_JoinPath(folder, CompletionName(kind));
    const std::string journalPath = Fnc_JoinPath(folder, BackupJournalName(kind));
    if (What(record) == Found::Other) {
      Fail(failure, record, kAFolder);
      return Outcome::Failed;
    }
    std::vector<Move> moves;
    std::vector<std::string> sources;
    Journal journal{kRenaming, {}, {}};
    for (const SetFile& f : set) {
      const std::string source = PathOf(f.slot);
      const std::string target = InFolder(folder, f.slot);
      if (What(target) == Found::Other) {
        Fail(failure, target, kAFolder);
        return Outcome::Failed;
      }
      if (f.optional && What(source) == Found::Nothing) {
        // Nothing to copy: an earlier copy would not belong to the new set.
        journal.removals.push_back(NameOf(target));
        continue;
      }
      moves.push_back({source, target});
      sources.push_back(source);
    }
    journal.renames = TargetNames(moves);
    journal.renames.push_back(CompletionName(kind));  // the record last

    const OwnHandlesClosed own(set);
    files::Claim claim;
    if (!TakeClaim(claim, sources, failure)) return Outcome::InUse;
    const std::string note = NotePath();
    if (!note.empty() && !PlaceFile(note, KindWord(kind) + "\n" + NotedFolder(folder) + "\n", failure)) {
      return Outcome::Failed;
    }
    // Before the journal: a failure leaves the earlier set, and the copies go.
    auto abandon = [&] {
      Failure ignored;
      Undo(folder, journalPath, journal.renames, ignored);
      if (!note.empty()) RemoveFile(note, ignored);
      return Outcome::Failed;
    };
    std::string text;
    for (std::size_t i = 0; i < moves.size(); ++i) {
      if (progress) progress(static_cast<int>(i + 1));
      const std::string copy = Temporary(moves[i].target);
      errno = 0;
      if (!Fnc_CopyFileKeepTimes(moves[i].source, copy, true)) {
        // A data file that is not there (a program that makes it has never
        // run on this folder) is named itself, not the copy it would give.
        const int err = errno;
        const bool noSource = What(moves[i].source) == Found::Nothing;
        errno = err;
        FailWithErrno(failure, noSource ? moves[i].source : moves[i].target);
        return abandon();
      }
      std::error_code ec;
      const std::uintmax_t size = std::filesystem::file_size(copy, ec);
      if (ec) {
        Fail(failure, moves[i].target, ec.message());
        return abandon();
      }
      text += NameOf(moves[i].target) + " " + std::to_string(size) + "\n";
    }
    errno = 0;
    if (!os::WriteNewFile(Temporary(record), text)) {
      FailWithErrno(failure, record);
      return abandon();
    }
    if (!SyncFolder(folder, failure)) return abandon();
    // From the journal on the run goes forward: made now, or by the next run.
    if (!PlaceFile(journalPath, JournalText(journal), failure) && What(journalPath) == Found::Nothing) {
      return abandon();
    }
    if (!MakeRenames(folder, journal, failure)) return Outcome::Failed;
    if (!note.empty() && !RemoveFile(note, failure)) return Outcome::Failed;
    return RemoveJournal(folder, journalPath, failure) ? Outcome::Done : Outcome::Failed;
  } catch (...) {
    Fail(failure, folder, std::strerror(EIO));
    return Outcome::Failed;
  }
}

Outcome BackUpSet(SetKind kind, const std::string& folder, const Progress& progress) {
  Failure failure;
  return BackUpSet(kind, folder, progress, failure);
}

Outcome RestoreSet(SetKind kind, const std::string& folder, const Progress& progress, Failure& failure) {
  try {
    const std::span<const SetFile> set = FilesOf(kind);
    if (!PathsBuilt(set, failure)) return Outcome::Failed;
    if (OriginOf(kind, folder) == Origin::Unfinished && !FinishBackup(kind, folder, failure)) {
      return Outcome::Failed;
    }
    if (!CheckBackupSet(kind, folder, &failure)) return Outcome::Invalid;
    const std::string home = FolderOf(PathOf(set.front().slot));
    const std::string journalPath = Fnc_JoinPath(home, kRestoreJournalName);
    std::vector<Move> moves;
    std::vector<std::string> targets;
    for (const SetFile& f : FilesHeld(kind, folder)) {
      moves.push_back({InFolder(folder, f.slot), PathOf(f.slot)});
      targets.push_back(PathOf(f.slot));
    }
    Journal journal{kCopying, TargetNames(moves), {}};

    const OwnHandlesClosed own(set);
    switch (RecoverRestore(home, failure)) {
      case Recovery::Failed: return failure.reason == kInUse ? Outcome::InUse : Outcome::Failed;
      default: break;
    }
    // The files being replaced, from now until the end of the run.
    files::Claim current;
    if (!TakeClaim(current, targets, failure)) return Outcome::InUse;
    // Until the renames begin: a failure leaves every target, and the copies
    // and the journal go.
    auto abandon = [&] {
      Failure ignored;
      Undo(home, journalPath, journal.renames, ignored);
      return Outcome::Failed;
    };
    if (!PlaceFile(journalPath, JournalText(journal), failure)) return abandon();
    for (std::size_t i = 0; i < moves.size(); ++i) {
      if (progress) progress(static_cast<int>(i + 1));
      const std::string copy = Temporary(moves[i].target);
      // The copy is made in a file the file layer creates, with the
      // permissions of every new data file; the copy keeps them.
      files::Handle made;
      int16_t err = 0;
      errno = 0;
      // A data file is never read-only: every writer would fail on it.
      if (!made.Open(copy, files::Access::Write, files::Share::DenyReadWrite, files::Create::Replace, err) ||
          !made.Close(err) || !Fnc_CopyFileKeepTimes(moves[i].source, copy, false) ||
          !Fnc_SetFileAttr(copy, os::kAttrNormal)) {
        FailWithErrno(failure, moves[i].target);
        return abandon();
      }
    }
    // The new copies, so that no program opens one before all are in place.
    files::Claim restored;
    std::vector<std::string> copies;
    for (const Move& m : moves) copies.push_back(Temporary(m.target));
    if (!TakeClaim(restored, copies, failure)) return abandon();
    if (!SyncFolder(home, failure)) return abandon();
    // From the journal's second state on the run goes forward: made now, or
    // by the next start.
    journal.head = kRenaming;
    if (!PlaceFile(journalPath, JournalText(journal), failure)) {
      Journal now;
      Failure ignored;
      if (!ReadJournal(journalPath, now, ignored) || now.head != kRenaming) return abandon();
    }
    if (!FinishForward(home, journalPath, journal, failure)) return Outcome::Failed;
    return Outcome::Done;
  } catch (...) {
    Fail(failure, folder, std::strerror(EIO));
    return Outcome::Failed;
  }
}

Outcome RestoreSet(SetKind kind, const std::string& folder, const Progress& progress) {
  Failure failure;
  return RestoreSet(kind, folder, progress, failure);
}

// The journal an earlier version of the restore kept: "RESTORE 1", then a
// line a file, "+NAME" where a file stood under NAME (kept aside as NAME~old
// until the restore ended) or "-NAME" where none did. Such a restore is
// undone as that version undid it: the file aside goes back under its name, a
// copy moved in where no file stood goes, and every copy is removed.
const char* const kOlderJournalHead = "RESTORE 1";
const char* const kOlderAsideSuffix = "~old";

struct OlderMove {
  bool hadTarget;
  std::string name;
};

// The moves of an older journal; false when `text` is not one.
bool ParseOlderJournal(const std::string& text, std::vector<OlderMove>& moves) {
  const std::vector<std::string> lines = Lines(text);
  if (lines.size() < 2 || lines.front() != kOlderJournalHead) return false;
  moves.clear();
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.size() < 2 || (line.front() != '+' && line.front() != '-')) return false;
    const std::string name = line.substr(1);
    if (!PlainName(name)) return false;
    moves.push_back({line.front() == '+', name});
  }
  return true;
}

bool UndoOlderRestore(const std::string& folder, const std::string& journalPath,
                      const std::vector<OlderMove>& moves, Failure& failure) {
  std::vector<std::string> names;
  for (const OlderMove& m : moves) {
    const std::string target = Fnc_JoinPath(folder, m.name);
    const std::string aside = target + kOlderAsideSuffix;
    if (What(target) == Found::File) names.push_back(target);
    for (const std::string& other : {aside, Temporary(target)}) {
      if (What(other) == Found::File && !os::SameFile(other, target)) names.push_back(other);
    }
  }
  files::Claim claim;
  if (!TakeClaim(claim, names, failure)) return false;
  for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
    const std::string target = Fnc_JoinPath(folder, it->name);
    const std::string aside = target + kOlderAsideSuffix;
    const std::string copy = Temporary(target);
    errno = 0;
    if (it->hadTarget) {
      if (What(aside) == Found::File) {
        const bool put = os::SameFile(aside, target) ? os::RemoveName(aside) : os::ReplaceFile(aside, target);
        if (!put) return FailWithErrno(failure, target);
      }
    } else if (What(copy) == Found::Nothing && What(target) == Found::File) {
      if (!RemoveFile(target, failure)) return false;
    }
    if (!RemoveFile(copy, failure)) return false;
  }
  return SyncFolder(folder, failure) && RemoveFile(journalPath, failure) && SyncFolder(folder, failure);
}

Recovery RecoverRestore(const std::string& folder, Failure& failure) {
  try {
    const std::string journalPath = Fnc_JoinPath(folder, kRestoreJournalName);
    switch (What(journalPath)) {
      case Found::Nothing:
        // A journal that never took its name.
        return RemoveFile(Temporary(journalPath), failure) ? Recovery::None : Recovery::Failed;
      case Found::Other: Fail(failure, journalPath, kAFolder); return Recovery::Failed;
      case Found::File: break;
    }
    {
      std::string text;
      std::vector<OlderMove> older;
      if (ReadSmallFile(journalPath, text) && ParseOlderJournal(text, older)) {
        return UndoOlderRestore(folder, journalPath, older, failure) ? Recovery::Undone : Recovery::Failed;
      }
    }
    Journal journal;
    if (!ReadJournal(journalPath, journal, failure)) return Recovery::Failed;
    // No program may have a file of it open, and a restore still running
    // holds its files under its claims.
    std::vector<std::string> names;
    for (const std::string& name : journal.renames) {
      const std::string target = Fnc_JoinPath(folder, name);
      for (const std::string& path : {target, Temporary(target)}) {
        if (What(path) == Found::File) names.push_back(path);
      }
    }
    files::Claim claim;
    if (!TakeClaim(claim, names, failure)) return Recovery::Failed;
    if (journal.head == kRenaming) {
      return FinishForward(folder, journalPath, journal, failure) ? Recovery::Completed : Recovery::Failed;
    }
    return Undo(folder, journalPath, journal.renames, failure) ? Recovery::Undone : Recovery::Failed;
  } catch (...) {
    Fail(failure, folder, kBadJournal);
    return Recovery::Failed;
  }
}

BackupRecovery RecoverBackup(const std::string& installFolder, SetKind& kind, std::string& folder,
                             Failure& failure) {
  try {
    const std::string note = Fnc_JoinPath(installFolder, kBackupNoteName);
    if (What(note) == Found::Nothing) return BackupRecovery::None;
    if (!ReadNote(note, kind, folder)) {
      // A note that never got its whole text: no copy was made after it.
      return RemoveFile(note, failure) ? BackupRecovery::None : BackupRecovery::Failed;
    }
    os::FolderEntry entry;
    if (!os::GetEntry(folder, entry) || entry.kind != os::FolderEntry::Kind::Folder) return BackupRecovery::Absent;
    const std::string journalPath = Fnc_JoinPath(folder, BackupJournalName(kind));
    const bool journal = What(journalPath) != Found::Nothing;
    if (journal) {
      Journal j;
      if (!ReadJournal(journalPath, j, failure)) return BackupRecovery::Failed;
      if (j.head != kRenaming) {
        Fail(failure, journalPath, kBadJournal);
        return BackupRecovery::Failed;
      }
      if (!MakeRenames(folder, j, failure)) return BackupRecovery::Failed;
    }
    if (!RemoveFile(note, failure) || !FinishBackup(kind, folder, failure)) return BackupRecovery::Failed;
    return journal ? BackupRecovery::Completed : BackupRecovery::Cleared;
  } catch (...) {
    Fail(failure, installFolder, kBadJournal);
    return BackupRecovery::Failed;
  }
}

bool RecoverRestore(const std::string& folder) {
  Failure failure;
  return RecoverRestore(folder, failure) != Recovery::Failed;
}

}  // namespace backup

}  // namespace morvane
