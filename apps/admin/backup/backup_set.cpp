#include "apps/admin/backup/backup_set.hpp"

#include <array>
#include <cstdint>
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

const char* const kNewSuffix = "~new";
const char* const kOldSuffix = "~old";
// The first line of a restore journal; each further line is "+NAME" (a file
// stood under the name before the restore) or "-NAME" (none did).
const char* const kJournalHead = "RESTORE 1";
// Completion records and journals are a few hundred bytes.
constexpr uint64_t kMaxRecordBytes = 1 << 16;

std::string PathOf(int slot) { return DataFilePath[static_cast<std::size_t>(slot)]; }

std::string InFolder(const std::string& folder, int slot) { return Fnc_JoinPath(folder, BackupName(slot)); }

std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

enum class Found { Nothing, File, Other };

Found What(const std::string& path) {
  os::FolderEntry entry;
  if (!os::GetEntry(path, entry)) return Found::Nothing;
  return entry.kind == os::FolderEntry::Kind::File ? Found::File : Found::Other;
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

// Writes `text` as `path` in one step: into a temporary file, synced, then
// renamed, and the folder synced. Refused when `path` exists; no temporary
// file is left.
bool PlaceRecord(const std::string& path, const std::string& text) {
  const std::string temporary = path + kNewSuffix;
  if (os::RemoveName(temporary) && os::WriteNewFile(temporary, text) && os::RenameFile(temporary, path) &&
      os::SyncFolder(FolderOf(path))) {
    return true;
  }
  os::RemoveName(temporary);
  return false;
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

// One file to put in place: copied from `source` to a temporary name beside
// `target`, then moved in, the file there before kept under a second name.
struct Move {
  std::string source;
  std::string target;
  bool hadTarget = false;  // a file stood under the target's name when the run began
  std::string Temporary() const { return target + kNewSuffix; }
  std::string Aside() const { return target + kOldSuffix; }
};

// Deletes a file of that name; true when none is left. A folder is left alone
// and counts as a failure.
bool RemoveFile(const std::string& path) {
  const Found found = What(path);
  if (found == Found::Nothing) return true;
  int16_t err = 0;
  return found == Found::File && files::DeleteFile(path, err);
}

// The copy-then-move of a list of moves into one folder, all or nothing.
class Transfer {
 public:
  // Every target lies in one folder.
  explicit Transfer(std::vector<Move> moves)
      : moves_(std::move(moves)), folder_(moves_.empty() ? std::string() : FolderOf(moves_.front().target)) {}

  const std::vector<Move>& Moves() const { return moves_; }

  // A target or working name taken by a folder stops the run; temporary and
  // aside files left by an earlier run that broke off are removed. Notes
  // which targets exist.
  bool Prepare() {
    for (Move& m : moves_) {
      const Found target = What(m.target);
      if (target == Found::Other) return false;
      m.hadTarget = target == Found::File;
      if (!RemoveFile(m.Temporary()) || !RemoveFile(m.Aside())) return false;
    }
    return true;
  }

  bool Copy(const Progress& progress) {
    for (std::size_t i = 0; i < moves_.size(); ++i) {
      if (progress) progress(static_cast<int>(i + 1));
      if (!Fnc_CopyFileKeepTimes(moves_[i].source, moves_[i].Temporary(), true)) return false;
    }
    return true;
  }

  std::vector<std::string> Temporaries() const {
    std::vector<std::string> names;
    for (const Move& m : moves_) names.push_back(m.Temporary());
    return names;
  }

  // Moves every copy in: a file in place first gets its second name, then the
  // copy replaces it under its own in one step. False at the first step that
  // fails; RollBack then puts back what was done.
  bool Swap() {
    for (const Move& m : moves_) {
      if (m.hadTarget) {
        if (!os::LinkFile(m.target, m.Aside()) || !os::ReplaceFile(m.Temporary(), m.target)) return false;
      } else if (!os::RenameFile(m.Temporary(), m.target)) {
        return false;
      }
    }
    return moves_.empty() || os::SyncFolder(folder_);
  }

  // Puts every target back as it was before Swap, from the names as they
  // stand, and removes the copies; it may be repeated after it broke off.
  // The caller holds the files (the run's claims, or a claim on every name).
  bool RollBack() const {
    bool ok = true;
    for (auto it = moves_.rbegin(); it != moves_.rend(); ++it) {
      const Move& m = *it;
      if (m.hadTarget) {
        if (What(m.Aside()) != Found::Nothing) {
          // Two names of the old file, or the old file aside and the copy in.
          ok = (os::SameFile(m.Aside(), m.target) ? os::RemoveName(m.Aside())
                                                    : os::ReplaceFile(m.Aside(), m.target)) &&
               ok;
        }
      } else if (What(m.Temporary()) == Found::Nothing && What(m.target) != Found::Nothing) {
        // The copy was moved in where no file stood.
        ok = os::RemoveName(m.target) && ok;
      }
      ok = os::RemoveName(m.Temporary()) && ok;
    }
    return (moves_.empty() || os::SyncFolder(folder_)) && ok;
  }

  // Every name a roll-back touches that names a file, each file once (the
  // target and its second name may be one file).
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Move& m : moves_) {
      if (What(m.target) != Found::Nothing) names.push_back(m.target);
      for (const std::string& other : {m.Aside(), m.Temporary()}) {
        if (What(other) != Found::Nothing && !os::SameFile(other, m.target)) names.push_back(other);
      }
    }
    return names;
  }

  // After a failure: the temporary copies go.
  void Abandon() {
    for (const Move& m : moves_) RemoveFile(m.Temporary());
  }

  // After a success: the files moved aside go, and with them the files of an
  // earlier run that the new one does not replace.
  void RemoveOld(const std::vector<std::string>& leftOver) {
    for (const Move& m : moves_) RemoveFile(m.Aside());
    for (const std::string& path : leftOver) RemoveFile(path);
  }

 private:
  std::vector<Move> moves_;
  std::string folder_;
};

// The data paths are built (Fnc_SetDataFileName) for every file of the set.
bool PathsBuilt(std::span<const SetFile> set) {
  for (const SetFile& f : set) {
    if (PathOf(f.slot).empty()) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The completion record of a backup set: "NAME SIZE" per line, one line for
// every backup file the run wrote, in the set's order.

// Made from the copies before they move in; empty when one cannot be measured.
std::string CompletionText(const Transfer& transfer) {
  std::string text;
  for (const Move& m : transfer.Moves()) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(m.Temporary(), ec);
    if (ec) return {};
    text += std::filesystem::path(m.target).filename().string() + " " + std::to_string(size) + "\n";
  }
  return text;
}

// The backup files a folder's completion record names, with their sizes;
// false without a readable record.
bool ReadCompletion(SetKind kind, const std::string& folder, std::map<std::string, std::uintmax_t>& sizes) {
  std::string text;
  if (What(Fnc_JoinPath(folder, CompletionName(kind))) != Found::File ||
      !ReadSmallFile(Fnc_JoinPath(folder, CompletionName(kind)), text)) {
    return false;
  }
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

// ---------------------------------------------------------------------------
// The journal of a restore, beside the files it replaces.

std::string JournalPath(const std::string& folder) { return Fnc_JoinPath(folder, kRestoreJournalName); }

bool WriteJournal(const std::string& folder, const Transfer& transfer) {
  std::string text = std::string(kJournalHead) + "\n";
  for (const Move& m : transfer.Moves()) {
    text += (m.hadTarget ? "+" : "-") + std::filesystem::path(m.target).filename().string() + "\n";
  }
  return PlaceRecord(JournalPath(folder), text);
}

bool RemoveJournal(const std::string& folder) {
  return os::RemoveName(JournalPath(folder)) && os::SyncFolder(folder);
}

// The moves a journal names; false when it cannot be read or makes no sense.
bool ReadJournal(const std::string& folder, std::vector<Move>& moves) {
  std::string text;
  if (!ReadSmallFile(JournalPath(folder), text)) return false;
  const std::vector<std::string> lines = Lines(text);
  if (lines.size() < 2 || lines.front() != kJournalHead) return false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.size() < 2 || (line.front() != '+' && line.front() != '-') || !PlainName(line.substr(1))) return false;
    Move m;
    m.target = Fnc_JoinPath(folder, line.substr(1));
    m.hadTarget = line.front() == '+';
    moves.push_back(std::move(m));
  }
  return true;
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

bool CheckBackupSet(SetKind kind, const std::string& folder) {
  try {
    std::map<std::string, std::uintmax_t> sizes;
    if (!ReadCompletion(kind, folder, sizes)) return false;
    std::size_t named = 0;
    for (const SetFile& f : FilesOf(kind)) {
      const auto listed = sizes.find(BackupName(f.slot));
      if (listed == sizes.end()) {
        if (f.optional) continue;
        return false;
      }
      ++named;
      const std::string path = InFolder(folder, f.slot);
      std::error_code ec;
      if (What(path) != Found::File || std::filesystem::file_size(path, ec) != listed->second || ec) return false;
      if (!WholeRecords(path, f.slot)) return false;
      if (f.slot == kKanri && !LedgerOfCurrentVersion(path)) return false;
    }
    // A name the set does not know: not a record of this set.
    return named == sizes.size();
  } catch (...) {
    return false;
  }
}

Outcome BackUpSet(SetKind kind, const std::string& folder, const Progress& progress) {
  try {
    const std::span<const SetFile> set = FilesOf(kind);
    if (!PathsBuilt(set)) return Outcome::Failed;
    std::vector<Move> moves;
    std::vector<std::string> sources;
    std::vector<std::string> leftOver;
    for (const SetFile& f : set) {
      const std::string source = PathOf(f.slot);
      if (f.optional && What(source) == Found::Nothing) {
        // Nothing to copy: an earlier copy would not belong to the new set.
        if (What(InFolder(folder, f.slot)) == Found::File) leftOver.push_back(InFolder(folder, f.slot));
        continue;
      }
      moves.push_back({source, InFolder(folder, f.slot)});
      sources.push_back(source);
    }

    const OwnHandlesClosed own(set);
    files::Claim claim;
    int16_t err = 0;
    if (!claim.Take(sources, err)) return Outcome::InUse;
    const std::string record = Fnc_JoinPath(folder, CompletionName(kind));
    const std::string recordAside = record + kOldSuffix;
    Transfer transfer(std::move(moves));
    if (What(record) == Found::Other || !RemoveFile(recordAside) || !transfer.Prepare() ||
        !transfer.Copy(progress)) {
      transfer.Abandon();
      return Outcome::Failed;
    }
    // From here until the new record is in place the folder holds no whole
    // set: the earlier set's record waits aside, to come back should the
    // run fail.
    const bool hadRecord = What(record) == Found::File;
    if (hadRecord && (!os::RenameFile(record, recordAside) || !os::SyncFolder(folder))) {
      if (What(record) == Found::Nothing) os::RenameFile(recordAside, record);
      transfer.Abandon();
      return Outcome::Failed;
    }
    const std::string text = CompletionText(transfer);
    if (text.empty() || !transfer.Swap() || !PlaceRecord(record, text)) {
      // A record under the name now is the new one: the earlier waits aside.
      if (os::RemoveName(record) && transfer.RollBack() && hadRecord) os::RenameFile(recordAside, record);
      transfer.Abandon();
      return Outcome::Failed;
    }
    leftOver.push_back(recordAside);
    transfer.RemoveOld(leftOver);
    return Outcome::Done;
  } catch (...) {
    return Outcome::Failed;
  }
}

Outcome RestoreSet(SetKind kind, const std::string& folder, const Progress& progress) {
  try {
    const std::span<const SetFile> set = FilesOf(kind);
    if (!PathsBuilt(set)) return Outcome::Failed;
    const std::string home = FolderOf(PathOf(set.front().slot));
    std::map<std::string, std::uintmax_t> sizes;
    if (!CheckBackupSet(kind, folder) || !ReadCompletion(kind, folder, sizes)) return Outcome::Invalid;
    std::vector<Move> moves;
    std::vector<std::string> targets;
    for (const SetFile& f : set) {
      if (sizes.count(BackupName(f.slot)) == 0) continue;  // an optional file the set does not hold
      moves.push_back({InFolder(folder, f.slot), PathOf(f.slot)});
      targets.push_back(PathOf(f.slot));
    }

    const OwnHandlesClosed own(set);
    if (!RecoverRestore(home)) return Outcome::InUse;
    // The files being replaced, from now until the end of the run.
    files::Claim current;
    int16_t err = 0;
    if (!current.Take(targets, err)) return Outcome::InUse;
    Transfer transfer(std::move(moves));
    if (!transfer.Prepare() || !transfer.Copy(progress)) {
      transfer.Abandon();
      return Outcome::Failed;
    }
    // The new copies, so that no program opens one before all are in place.
    files::Claim restored;
    if (!restored.Take(transfer.Temporaries(), err) || !WriteJournal(home, transfer)) {
      RemoveJournal(home);  // nothing moved yet: no program need wait for it
      transfer.Abandon();
      return Outcome::Failed;
    }
    // Once the journal is gone the restore has happened.
    if (!transfer.Swap() || !RemoveJournal(home)) {
      // Undone now, or from the journal at the next start or restore.
      if (transfer.RollBack()) RemoveJournal(home);
      transfer.Abandon();
      return Outcome::Failed;
    }
    // The replaced files, now aside, can only be deleted once the claim on
    // them has ended; the restored files stay claimed until then.
    current.Release();
    transfer.RemoveOld({});
    return Outcome::Done;
  } catch (...) {
    return Outcome::Failed;
  }
}

bool RecoverRestore(const std::string& folder) {
  try {
    if (What(JournalPath(folder)) == Found::Nothing) return true;
    std::vector<Move> moves;
    if (!ReadJournal(folder, moves)) return false;
    const Transfer transfer(std::move(moves));
    // No program may have a file of it open, and a restore still running
    // holds its files under its claims.
    files::Claim claim;
    int16_t err = 0;
    return claim.Take(transfer.Names(), err) && transfer.RollBack() && RemoveJournal(folder);
  } catch (...) {
    return false;
  }
}

bool RecoverRestores(const std::string& programFolder) {
  std::string dataFolder;
  const bool data = !Fnc_GetDataFolder(programFolder, dataFolder) || RecoverRestore(dataFolder);
  return RecoverRestore(Fnc_InstallFolder(programFolder)) && data;
}

}  // namespace backup

}  // namespace morvane
