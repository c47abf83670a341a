#include "apps/admin/backup/backup_set.hpp"

#include <array>
#include <filesystem>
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

std::string PathOf(int slot) { return DataFilePath[static_cast<std::size_t>(slot)]; }

std::string InFolder(const std::string& folder, int slot) { return Fnc_JoinPath(folder, BackupName(slot)); }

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
// `target`, then renamed to `target`, the file there before moved aside.
struct Move {
  std::string source;
  std::string target;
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

// The copy-then-rename of a list of moves, all or nothing.
class Transfer {
 public:
  explicit Transfer(std::vector<Move> moves) : moves_(std::move(moves)) {}

  // A target or working name taken by a folder stops the run; temporary and
  // aside files left by an earlier run that broke off are removed.
  bool Prepare() {
    for (const Move& m : moves_) {
      if (What(m.target) == Found::Other) return false;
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

  // Moves each present target aside and the copy in; a failing rename puts
  // back, in reverse order, everything moved so far.
  bool Swap() {
    std::vector<std::pair<bool, bool>> done;  // moved aside, moved in
    bool ok = true;
    for (const Move& m : moves_) {
      done.emplace_back(false, false);
      if (What(m.target) != Found::Nothing) {
        if (!os::RenameFile(m.target, m.Aside())) {
          ok = false;
          break;
        }
        done.back().first = true;
      }
      if (!os::RenameFile(m.Temporary(), m.target)) {
        ok = false;
        break;
      }
      done.back().second = true;
    }
    if (ok) return true;
    for (std::size_t i = done.size(); i-- > 0;) {
      const Move& m = moves_[i];
      if (done[i].second) os::RenameFile(m.target, m.Temporary());
      if (done[i].first) os::RenameFile(m.Aside(), m.target);
    }
    return false;
  }

  // After a failure: the temporary copies go.
  void Abandon() {
    for (const Move& m : moves_) RemoveFile(m.Temporary());
  }

  // After a success: the files moved aside go, and with them the copies of an
  // earlier set that the new one does not replace.
  void RemoveOld(const std::vector<std::string>& leftOver) {
    for (const Move& m : moves_) RemoveFile(m.Aside());
    for (const std::string& path : leftOver) RemoveFile(path);
  }

 private:
  std::vector<Move> moves_;
};

// The data paths are built (Fnc_SetDataFileName) for every file of the set.
bool PathsBuilt(std::span<const SetFile> set) {
  for (const SetFile& f : set) {
    if (PathOf(f.slot).empty()) return false;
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

bool CheckBackupSet(SetKind kind, const std::string& folder) {
  try {
    for (const SetFile& f : FilesOf(kind)) {
      const std::string path = InFolder(folder, f.slot);
      if (What(path) != Found::File) {
        if (f.optional) continue;
        return false;
      }
      if (!WholeRecords(path, f.slot)) return false;
      if (f.slot == kKanri && !LedgerOfCurrentVersion(path)) return false;
    }
    return true;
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
    Transfer transfer(std::move(moves));
    if (!transfer.Prepare() || !transfer.Copy(progress) || !transfer.Swap()) {
      transfer.Abandon();
      return Outcome::Failed;
    }
    transfer.RemoveOld(leftOver);
    return Outcome::Done;
  } catch (...) {
    return Outcome::Failed;
  }
}

Outcome RestoreSet(SetKind kind, const std::string& folder, const Progress& progress) {
  try {
    if (!CheckBackupSet(kind, folder)) return Outcome::Invalid;
    const std::span<const SetFile> set = FilesOf(kind);
    if (!PathsBuilt(set)) return Outcome::Failed;
    std::vector<Move> moves;
    std::vector<std::string> targets;
    for (const SetFile& f : set) {
      const std::string backup = InFolder(folder, f.slot);
      if (f.optional && What(backup) != Found::File) continue;
      moves.push_back({backup, PathOf(f.slot)});
      targets.push_back(PathOf(f.slot));
    }

    const OwnHandlesClosed own(set);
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
    if (!restored.Take(transfer.Temporaries(), err) || !transfer.Swap()) {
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

}  // namespace backup
