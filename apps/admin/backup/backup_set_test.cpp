#include "apps/admin/backup/backup_set.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/data/data_files.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri.hpp"
#include "common/records/kanri_map.hpp"
#include "common/startup/data_paths.hpp"
#include "keyindex/keyindex.hpp"
#include "platform/os/file_services.hpp"
#include "testing/datafolder/data_folder.hpp"
#include "testing/faults/child_process.hpp"
#include "testing/faults/exfat_volume.hpp"
#include "testing/faults/fault_copy.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/unattended_ui.hpp"

namespace morvane {

namespace {

namespace fs = std::filesystem;
using backup::Failure;
using backup::Origin;
using backup::Outcome;
using backup::Recovery;
using backup::SetKind;

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every entry of a folder with its bytes ("<folder>" for a folder).
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files[entry.path().filename().string()] = entry.is_directory() ? "<folder>" : Bytes(entry.path());
  }
  return files;
}

// Last write time to the millisecond, the precision the copies keep.
int64_t WriteTimeMs(const std::string& path) {
  os::FileTimes times;
  EXPECT_TRUE(os::GetFileTimes(path, times)) << path;
  return times.lastWrite.seconds * 1000 + times.lastWrite.nanoseconds / 1000000;
}

uint32_t Mode(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

std::string DataPath(int slot) { return DataFilePath[static_cast<std::size_t>(slot)]; }

// What the index checker says of every search table.
std::vector<std::string> IndexReports() {
  std::vector<std::string> reports;
  EXPECT_TRUE(Fnc_OpenKanriFiles() && Fnc_OpenSyouhinFiles() && Fnc_OpenCustomerFiles() && Fnc_OpenDenpyouFiles());
  auto add = [&](const char* kind, int16_t k, bool read, const keyindex::IndexReport& r) {
    reports.push_back(std::string(kind) + std::to_string(k) + (read && r.Ok() ? " ok " : " bad ") +
                      std::to_string(r.entries));
  };
  for (int16_t k = 0; k < kGoodsIndexCount; ++k) {
    keyindex::IndexReport r;
    add("goods", k, Fnc_CheckSearchIndexSyouhin(k, r, 0), r);
  }
  for (int16_t k = 0; k < kTokuiIndexCount; ++k) {
    keyindex::IndexReport r;
    add("tokui", k, Fnc_CheckSearchIndexTokuisaki(k, r, 0), r);
  }
  for (int16_t k = 0; k < kDenpyouIndexCount; ++k) {
    keyindex::IndexReport r;
    add("slips", k, Fnc_CheckSearchIndexDenpyou(k, r, 0), r);
  }
  Fnc_CloseAllFiles();
  return reports;
}

class BackupSet : public ::testing::Test {
 protected:
  BackupSet() {
    ledgers_.SetDenpyouNoKind(0);
    for (int i = 1; i <= 4; ++i) {
      ledgers_.AddProduct(std::to_string(i), "品" + std::to_string(i));
      ledgers_.AddCustomer(std::to_string(i), "社", "店");
      fixture::SlipFields slip;
      slip.ownNo = std::to_string(i);
      slip.seikyuDate = "20240229";
      ledgers_.AddSlip(slip);
    }
    Fnc_CloseAllFiles();
    // The layout files with a little content, and times of their own.
    std::ofstream(DataPath(dataslot::kKanri2), std::ios::binary) << std::string(256 * 3, 'k');
    std::ofstream(DataPath(dataslot::kSPrint), std::ios::binary) << std::string(256 + 132, 's');
    std::ofstream(DataPath(dataslot::kSPrint2), std::ios::binary) << std::string(512, 't');
    std::ofstream(DataPath(dataslot::kSPrint3), std::ios::binary) << std::string(240, 'u');
    int64_t second = 1600000000;
    for (int slot = 0; slot < dataslot::kFirstSetSlots; ++slot) {
      if (DataPath(slot).empty() || !fs::exists(DataPath(slot))) continue;
      os::FileTimes times;
      os::GetFileTimes(DataPath(slot), times);
      times.lastWrite = {second, 123000000};
      second += 3600;
      os::SetFileTimes(DataPath(slot), times);
    }
    backupDir_ = ledgers_.Folder().Root() / "backup";
    fs::create_directories(backupDir_);
    // Every run here meets a file system without hard links, as on a USB
    // stick (FAT, exFAT); the runs in a child process too.
    links_.RefuseLinks();
  }
  void TearDown() override { EXPECT_EQ(links_.LinksAsked(), 0); }

  std::string Backup() const { return backupDir_.string(); }
  fs::path Data() { return ledgers_.Folder().DataDir(); }
  fs::path Install() { return ledgers_.Folder().InstallDir(); }
  // Stores another product, so the data differ from a backup made before.
  void ChangeData() {
    ledgers_.Folder().OpenAll();
    ledgers_.AddProduct("99", "追加");
    Fnc_CloseAllFiles();
  }

  fixture::Ledgers ledgers_;
  fs::path backupDir_;
  fixture::FaultyCopies links_;
};

TEST_F(BackupSet, BacksUpThe43FilesWithBytesTimesAndModes) {
  ::chmod(DataPath(dataslot::kTokui).c_str(), 0600);
  std::vector<int> counted;
  ASSERT_EQ(backup::BackUpSet(SetKind::Data, Backup(), [&](int n) { counted.push_back(n); }), Outcome::Done);
  ASSERT_EQ(counted.size(), 43u);
  EXPECT_EQ(counted.front(), 1);
  EXPECT_EQ(counted.back(), 43);

  const auto folder = Contents(backupDir_);
  EXPECT_EQ(folder.size(), 44u);  // the completion record, and no temporary file
  // The record names every copy with its size.
  const std::string record = folder.at("BACKUP.OK");
  EXPECT_EQ(record.substr(0, record.find('\n')),
            "KANRI.BAK " + std::to_string(fs::file_size(DataPath(dataslot::kKanri))));
  EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 43);
  const auto set = backup::FilesOf(SetKind::Data);
  EXPECT_EQ(backup::BackupName(set.front().slot), "KANRI.BAK");
  EXPECT_EQ(backup::BackupName(set.back().slot), "SCHECK.BAK");
  for (const backup::SetFile& f : set) {
    const std::string copy = Backup() + "/" + backup::BackupName(f.slot);
    ASSERT_TRUE(folder.count(backup::BackupName(f.slot))) << copy;
    EXPECT_EQ(Bytes(copy), Bytes(DataPath(f.slot))) << copy;
    EXPECT_EQ(WriteTimeMs(copy), WriteTimeMs(DataPath(f.slot))) << copy;
    EXPECT_EQ(Mode(copy), Mode(DataPath(f.slot))) << copy;
  }
  EXPECT_EQ(Mode(Backup() + "/TOKUI.BAK"), 0600u);
  EXPECT_TRUE(backup::AnyBackupPresent(SetKind::Data, Backup()));
  EXPECT_FALSE(backup::AnyBackupPresent(SetKind::Layout, Backup()));
  EXPECT_TRUE(backup::CheckBackupSet(SetKind::Data, Backup()));
  EXPECT_TRUE(backup::CheckBackupSet(SetKind::Data, Backup() + "/"));

  // A second backup replaces every copy.
  ChangeData();
  ASSERT_EQ(backup::BackUpSet(SetKind::Data, Backup() + "/", nullptr), Outcome::Done);
  EXPECT_EQ(Contents(backupDir_).size(), 44u);
  EXPECT_EQ(Bytes(Backup() + "/GOODS.BAK"), Bytes(DataPath(dataslot::kGoods)));
}


// ---------------------------------------------------------------------------
// Where runs fail or are killed. FaultyCopies counts copies, renames and
// removals. A backup: its note put in place (a rename), 43 copies, the
// journal put in place, the 43 copies and the completion record renamed in,
// the note and the journal removed. A restore: its journal put in place, 43
// copies, the journal's second state put in place, the 43 copies renamed in,
// the journal removed.
constexpr int kFiles = 43;
constexpr int kBackupRenames = 1 + 1 + kFiles + 1;
constexpr int kRestoreRenames = 1 + 1 + kFiles;
constexpr int64_t kBackupSteps = kFiles + kBackupRenames + 2;
constexpr int64_t kRestoreSteps = kFiles + kRestoreRenames + 1;
// The step before which the renames of either run begin.
constexpr int64_t kJournalStep = 1 + kFiles + 1;

// The renames tried: the first five, one in the middle, and from a few
// before the last on until the run does not reach one.
int NextRenamePoint(int n) {
  if (n == 5) return kFiles / 2;
  if (n == kFiles / 2) return kFiles - 1;
  return n + 1;
}

// The steps killed at: the first three, one in the middle of the copies, the
// steps about the journal, one in the middle of the renames, and from a few
// before the end on until the run returns.
int64_t NextKillPoint(int64_t n) {
  if (n == 3) return kFiles / 2;
  if (n == kFiles / 2) return kFiles;
  if (n == kJournalStep + 3) return kJournalStep + kFiles / 2;
  if (n == kJournalStep + kFiles / 2) return kRestoreSteps - 3;
  return n + 1;
}

// Makes `run` fail at a copy (the first, one in the middle, the last) and at
// the sampled renames, one at a time; `after` checks what each left and puts
// things back. Returns the first rename the run does not reach; it has then
// succeeded.
int FailInTurn(const std::function<Outcome()>& run, const std::function<void()>& after) {
  for (int n : {1, kFiles / 2, kFiles}) {
    SCOPED_TRACE(testing::Message() << "copy " << n);
    fixture::FaultyCopies faults;
    faults.SkipSyncs();
    faults.FailCopy(n);
    EXPECT_EQ(run(), Outcome::Failed);
    EXPECT_TRUE(faults.Fired());
    after();
  }
  for (int n = 1;; n = NextRenamePoint(n)) {
    SCOPED_TRACE(testing::Message() << "rename " << n);
    fixture::FaultyCopies faults;
    faults.SkipSyncs();
    faults.FailRename(n);
    const Outcome outcome = run();
    if (!faults.Fired()) {
      EXPECT_EQ(outcome, Outcome::Done);
      return n;
    }
    EXPECT_EQ(outcome, Outcome::Failed);
    after();
  }
}

// The names in a folder that end in "~new".
std::vector<std::string> Temporaries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 4 && name.compare(name.size() - 4, 4, "~new") == 0) names.push_back(name);
  }
  return names;
}

// The backup copies of a data folder's contents, by backup name.
std::map<std::string, std::string> CopiesOf(const std::map<std::string, std::string>& data) {
  std::map<std::string, std::string> copies;
  for (const backup::SetFile& f : backup::FilesOf(SetKind::Data)) {
    copies[backup::BackupName(f.slot)] = data.at(fs::path(DataPath(f.slot)).filename().string());
  }
  return copies;
}

// The backup copies in a backup folder's contents.
std::map<std::string, std::string> CopiesIn(const std::map<std::string, std::string>& folder) {
  std::map<std::string, std::string> copies;
  for (const backup::SetFile& f : backup::FilesOf(SetKind::Data)) {
    const auto it = folder.find(backup::BackupName(f.slot));
    if (it != folder.end()) copies.insert(*it);
  }
  return copies;
}

// Every file of a folder replaced by `files` (name -> bytes).
void PutBack(const fs::path& folder, const std::map<std::string, std::string>& files) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const auto& [name, bytes] : files) std::ofstream(folder / name, std::ios::binary) << bytes;
}

TEST_F(BackupSet, AFailedBackupLeavesTheEarlierSetOrFinishesTheNewOneFromItsJournal) {
  ASSERT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr), Outcome::Done);
  const auto earlier = Contents(backupDir_);
  ChangeData();
  const auto fresh = CopiesOf(Contents(Data()));
  bool forward = false;
  // Before the journal the earlier set stays as it was, and the copies go;
  // after it the next run (or restore) finishes the new set.
  EXPECT_EQ(FailInTurn([&] { return backup::BackUpSet(SetKind::Data, Backup(), nullptr); },
                       [&] {
                         if (fs::exists(backupDir_ / "BACKUP.JNL")) {
                           forward = true;
                           EXPECT_EQ(backup::OriginOf(SetKind::Data, Backup()), Origin::Unfinished);
                           EXPECT_FALSE(backup::CheckBackupSet(SetKind::Data, Backup()));
                           Failure failure;
                           ASSERT_TRUE(backup::FinishBackup(SetKind::Data, Backup(), failure)) << failure.reason;
                           EXPECT_TRUE(backup::CheckBackupSet(SetKind::Data, Backup()));
                           EXPECT_TRUE(CopiesIn(Contents(backupDir_)) == fresh);
                           EXPECT_EQ(Contents(backupDir_).size(), 44u);
                         } else {
                           EXPECT_TRUE(Contents(backupDir_) == earlier);
                         }
                         PutBack(backupDir_, earlier);
                       }),
            kBackupRenames + 1);
  EXPECT_TRUE(forward);
  EXPECT_TRUE(CopiesIn(Contents(backupDir_)) == fresh);
}

TEST_F(BackupSet, AFailureNamesItsFileAndTheSystemsReason) {
  Failure failure;
  {
    fixture::FaultyCopies faults;
    faults.FailCopy(2);
    EXPECT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr, failure), Outcome::Failed);
    EXPECT_EQ(failure.file, Backup() + "/GOODS.BAK");
    EXPECT_EQ(failure.reason, std::strerror(ENOSPC));
  }
  EXPECT_TRUE(Contents(backupDir_).empty());
  ASSERT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr, failure), Outcome::Done);
  {
    fixture::FaultyCopies faults;
    faults.FailRename(1);
    EXPECT_EQ(backup::RestoreSet(SetKind::Data, Backup(), nullptr, failure), Outcome::Failed);
    EXPECT_EQ(failure.file, Data().string() + "RESTORE.JNL");
    EXPECT_EQ(failure.reason, std::strerror(EIO));
  }
  {
    fixture::OtherHandle other(dataslot::kTokui2);
    EXPECT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr, failure), Outcome::InUse);
    EXPECT_EQ(failure.file, DataPath(dataslot::kTokui2));
    EXPECT_FALSE(failure.reason.empty());
    EXPECT_EQ(backup::RestoreSet(SetKind::Data, Backup(), nullptr, failure), Outcome::InUse);
    EXPECT_EQ(failure.file, DataPath(dataslot::kTokui2));
  }
  {
    // A data file that is missing is named, not its backup copy, and the
    // earlier set stays.
    const std::map<std::string, std::string> before = Contents(backupDir_);
    const std::string missing = DataPath(dataslot::kDHead);
    const std::string kept = missing + ".kept";
    fs::rename(missing, kept);
    EXPECT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr, failure), Outcome::Failed);
    EXPECT_EQ(failure.file, missing);
    EXPECT_EQ(failure.reason, std::strerror(ENOENT));
    EXPECT_EQ(Contents(backupDir_), before);
    fs::rename(kept, missing);
  }
  // A folder under a backup name.
  fs::remove(backupDir_ / "DHEAD.BAK");
  fs::create_directory(backupDir_ / "DHEAD.BAK");
  EXPECT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr, failure), Outcome::Failed);
  EXPECT_EQ(failure.file, Backup() + "/DHEAD.BAK");
  EXPECT_EQ(Contents(backupDir_).at("DHEAD.BAK"), "<folder>");
  EXPECT_EQ(backup::RestoreSet(SetKind::Data, Backup(), nullptr, failure), Outcome::Invalid);
  EXPECT_EQ(failure.file, Backup() + "/DHEAD.BAK");
}

TEST_F(BackupSet, ABackupWhileAnotherProgramHasAFileOpenWritesNothing) {
  {
    fixture::OtherHandle other(dataslot::kGoods);
    EXPECT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr), Outcome::InUse);
    EXPECT_TRUE(Contents(backupDir_).empty());
  }
  // The program's own handles are closed for the run and opened again.
  ASSERT_TRUE(dataio::OpenSlot(dataslot::kGoods));
  ASSERT_TRUE(dataio::OpenSlot(dataslot::Second(dataslot::kKanri)));
  EXPECT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr), Outcome::Done);
  EXPECT_NE(FileNoTable[dataslot::kGoods], 0);
  EXPECT_NE(FileNoTable[dataslot::Second(dataslot::kKanri)], 0);
  Fnc_CloseAllFiles();
}

void VersionOne(const fs::path& ledger) {
  std::fstream f(ledger, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp((KanriRecOption - 1) * 256 + offsetof(Typ_Kanri, KanriByte) + kDataVersionByte);
  f.put(1);
}

TEST_F(BackupSet, ADamagedOrIncompleteSetIsRefusedNamingItsFile) {
  ASSERT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr), Outcome::Done);
  const auto good = Contents(backupDir_);
  struct Case {
    const char* what;
    std::function<void()> damage;
    const char* file;  // the file the refusal names
  };
  const fs::path b = backupDir_;
  const Case cases[] = {
      {"no SCHECK.BAK", [&] { fs::remove(b / "SCHECK.BAK"); }, "SCHECK.BAK"},
      {"DHEAD.BAK a folder",
       [&] {
         fs::remove(b / "DHEAD.BAK");
         fs::create_directory(b / "DHEAD.BAK");
       },
       "DHEAD.BAK"},
      {"GOODS.BAK cut in a record", [&] { fs::resize_file(b / "GOODS.BAK", fs::file_size(b / "GOODS.BAK") - 40); },
       "GOODS.BAK"},
      {"DMEISAI.BAK a byte longer", [&] { std::ofstream(b / "DMEISAI.BAK", std::ios::binary | std::ios::app) << 'x'; },
       "DMEISAI.BAK"},
      {"KANRI.BAK of version 1", [&] { VersionOne(b / "KANRI.BAK"); }, "KANRI.BAK"},
      {"KANRI.BAK empty", [&] { fs::resize_file(b / "KANRI.BAK", 0); }, "KANRI.BAK"},
      {"a record without SCHECK.BAK",
       [&] {
         const std::string record = Bytes(b / "BACKUP.OK");
         std::ofstream(b / "BACKUP.OK", std::ios::binary) << record.substr(0, record.rfind("SCHECK"));
       },
       "BACKUP.OK"},
      {"a record naming a file of no set",
       [&] { std::ofstream(b / "BACKUP.OK", std::ios::binary | std::ios::app) << "OTHER.BAK 0\n"; }, "BACKUP.OK"},
      {"a record cut in a line", [&] { fs::resize_file(b / "BACKUP.OK", fs::file_size(b / "BACKUP.OK") - 1); },
       "BACKUP.OK"},
      {"TOKUI.BAK replaced by a copy of another size",
       [&] { std::ofstream(b / "TOKUI.BAK", std::ios::binary) << std::string(kTokuiSlotLength, ' '); }, "TOKUI.BAK"},
      {"a journal of a backup that cannot be finished",
       [&] { std::ofstream(b / "BACKUP.JNL", std::ios::binary) << "RENAMING\n>KANRI.BAK"; }, "BACKUP.JNL"},
  };
  const auto data = Contents(Data());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutBack(backupDir_, good);
    c.damage();
    Failure failure;
    EXPECT_FALSE(backup::CheckBackupSet(SetKind::Data, Backup(), &failure));
    EXPECT_EQ(failure.file, (b / c.file).string());
    EXPECT_FALSE(failure.reason.empty());
    EXPECT_NE(backup::RestoreSet(SetKind::Data, Backup(), nullptr, failure), Outcome::Done);
    EXPECT_EQ(failure.file, (b / c.file).string());
    EXPECT_TRUE(Contents(Data()) == data);
  }
  PutBack(backupDir_, good);
  EXPECT_TRUE(backup::CheckBackupSet(SetKind::Data, Backup()));
}

// A folder of the set's files with neither completion record nor journal:
// an earlier version's set, or one copied by hand. It is checked as far as
// its files allow, and restored whole.
TEST_F(BackupSet, AnOlderSetIsCheckedByItsFilesAndRestored) {
  ASSERT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr), Outcome::Done);
  fs::remove(backupDir_ / "BACKUP.OK");
  const auto older = Contents(backupDir_);
  const auto earlierData = Contents(Data());
  ChangeData();
  const auto data = Contents(Data());
  EXPECT_EQ(backup::OriginOf(SetKind::Data, Backup()), Origin::Older);

  struct Case {
    const char* what;
    std::function<void()> damage;
    const char* file;
    const char* reason;
  };
  const fs::path b = backupDir_;
  const Case cases[] = {
      {"no SCHECK.BAK", [&] { fs::remove(b / "SCHECK.BAK"); }, "SCHECK.BAK", "ファイルがありません。"},
      {"GOODSS2M.BAK cut in a record",
       [&] { fs::resize_file(b / "GOODSS2M.BAK", fs::file_size(b / "GOODSS2M.BAK") - 1); }, "GOODSS2M.BAK",
       "ファイルの長さがレコードの区切りと合いません。"},
      {"KANRI.BAK of version 1", [&] { VersionOne(b / "KANRI.BAK"); }, "KANRI.BAK",
       "データのバージョンが違います。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutBack(backupDir_, older);
    c.damage();
    Failure failure;
    EXPECT_FALSE(backup::CheckBackupSet(SetKind::Data, Backup(), &failure));
    EXPECT_EQ(failure.file, (b / c.file).string());
    EXPECT_EQ(failure.reason, c.reason);
    EXPECT_EQ(backup::RestoreSet(SetKind::Data, Backup(), nullptr, failure), Outcome::Invalid);
    EXPECT_TRUE(Contents(Data()) == data);
  }
  // A journal makes no older set of it, whatever it lacks.
  PutBack(backupDir_, older);
  std::ofstream(b / "BACKUP.JNL", std::ios::binary) << "RENAMING\n>BACKUP.OK\n";
  EXPECT_EQ(backup::OriginOf(SetKind::Data, Backup()), Origin::Unfinished);
  EXPECT_FALSE(backup::CheckBackupSet(SetKind::Data, Backup()));
  fs::remove(b / "BACKUP.JNL");

  ASSERT_TRUE(backup::CheckBackupSet(SetKind::Data, Backup()));
  ASSERT_EQ(backup::RestoreSet(SetKind::Data, Backup(), nullptr), Outcome::Done);
  EXPECT_TRUE(Contents(Data()) == earlierData);
  EXPECT_TRUE(Contents(backupDir_) == older);  // the set is only read
}

TEST_F(BackupSet, AFailedRestoreLeavesEveryDataFileAsItWasOrFinishesAtTheNextStart) {
  ASSERT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr), Outcome::Done);
  const auto earlier = Contents(Data());
  ChangeData();
  const auto data = Contents(Data());
  {
    fixture::OtherHandle other(dataslot::kGoods);
    EXPECT_EQ(backup::RestoreSet(SetKind::Data, Backup(), nullptr), Outcome::InUse);
    EXPECT_TRUE(Contents(Data()) == data);
  }
  bool forward = false;
  EXPECT_EQ(FailInTurn([&] { return backup::RestoreSet(SetKind::Data, Backup(), nullptr); },
                       [&] {
                         Failure failure;
                         if (fs::exists(Data() / "RESTORE.JNL")) {
                           forward = true;
                           EXPECT_EQ(backup::RecoverRestore(Data().string(), failure), Recovery::Completed);
                           EXPECT_TRUE(Contents(Data()) == earlier);
                         } else {
                           EXPECT_TRUE(Contents(Data()) == data);
                           EXPECT_EQ(backup::RecoverRestore(Data().string(), failure), Recovery::None);
                         }
                         PutBack(Data(), data);
                       }),
            kRestoreRenames + 1);
  EXPECT_TRUE(forward);
  EXPECT_TRUE(Contents(Data()) == earlier);
  // The data files are free again afterwards.
  ledgers_.Folder().OpenAll();
  Fnc_CloseAllFiles();
}

// A restore that an earlier version broke off kept the files it replaced
// under a second name ("~old") and named them in a journal of its own form;
// the next start undoes it as that version did.
TEST_F(BackupSet, ARestoreBrokenOffByTheEarlierVersionIsUndone) {
  const auto data = Contents(Data());
  ASSERT_GE(data.size(), 2u);
  auto it = data.begin();
  const std::string swapped = it->first;   // moved in, the old file aside
  const std::string waiting = (++it)->first;  // its copy not moved in yet
  const std::string added = "ADDED.QRV";      // moved in where no file stood
  fs::rename(Data() / swapped, Data() / (swapped + "~old"));
  std::ofstream(Data() / swapped, std::ios::binary) << "restored copy";
  std::ofstream(Data() / (waiting + "~new"), std::ios::binary) << "restored copy";
  std::ofstream(Data() / added, std::ios::binary) << "restored copy";
  std::ofstream(Data() / "RESTORE.JNL", std::ios::binary)
      << "RESTORE 1\n+" << swapped << "\n+" << waiting << "\n-" << added << "\n";

  Failure failure;
  EXPECT_EQ(backup::RecoverRestore(Data().string(), failure), Recovery::Undone);
  EXPECT_TRUE(Contents(Data()) == data);
  EXPECT_EQ(backup::RecoverRestore(Data().string(), failure), Recovery::None);
}

TEST_F(BackupSet, ARestoreBringsBackTheSetAsBackedUp) {
  const auto reports = IndexReports();
  ASSERT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr), Outcome::Done);
  ChangeData();
  ASSERT_NE(IndexReports(), reports);
  ASSERT_TRUE(dataio::OpenSlot(dataslot::kKanri));  // the program's own handle

  // Whatever permissions the medium shows (a USB stick: 0755), the restored
  // files get those of every new data file.
  for (const backup::SetFile& f : backup::FilesOf(SetKind::Data)) {
    ::chmod((Backup() + "/" + backup::BackupName(f.slot)).c_str(), 0755);
  }
  ::chmod((Backup() + "/TOKUI.BAK").c_str(), 0444);  // read-only, as a CD shows it
  const mode_t umask = ::umask(0);
  ::umask(umask);
  std::vector<int> counted;
  ASSERT_EQ(backup::RestoreSet(SetKind::Data, Backup(), [&](int n) { counted.push_back(n); }), Outcome::Done);
  EXPECT_EQ(counted.size(), 43u);
  EXPECT_NE(FileNoTable[dataslot::kKanri], 0);
  Fnc_CloseAllFiles();
  for (const backup::SetFile& f : backup::FilesOf(SetKind::Data)) {
    const std::string copy = Backup() + "/" + backup::BackupName(f.slot);
    EXPECT_EQ(Bytes(DataPath(f.slot)), Bytes(copy)) << copy;
    EXPECT_EQ(WriteTimeMs(DataPath(f.slot)), WriteTimeMs(copy)) << copy;
    if (f.slot == dataslot::kTokui) {
      EXPECT_EQ(Mode(DataPath(f.slot)) & 0700u, 0600u) << copy;  // writable again
    } else {
      EXPECT_EQ(Mode(DataPath(f.slot)), 0666u & ~umask) << copy;
    }
  }
  // Nothing but the data files is left in the data folder.
  EXPECT_EQ(Contents(Data()).size(), 43u);
  EXPECT_EQ(IndexReports(), reports);
}

TEST_F(BackupSet, TheLayoutSetTakesSprint3OnlyWhenItsCopyExists) {
  // Both sets share one folder without touching each other's files.
  ASSERT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr), Outcome::Done);
  const auto dataCopies = Contents(backupDir_);
  ASSERT_EQ(backup::BackUpSet(SetKind::Layout, Backup(), nullptr), Outcome::Done);
  EXPECT_EQ(Contents(backupDir_).size(), 49u);  // with the two completion records
  EXPECT_EQ(Bytes(Backup() + "/SPRINT.BAK"), Bytes(DataPath(dataslot::kSPrint)));
  EXPECT_EQ(Bytes(Backup() + "/SPRINT3.BAK"), std::string(240, 'u'));
  // A recorded SPRINT3.BAK that went missing: the set is not whole.
  fs::rename(backupDir_ / "SPRINT3.BAK", backupDir_ / "kept");
  EXPECT_FALSE(backup::CheckBackupSet(SetKind::Layout, Backup()));
  fs::rename(backupDir_ / "kept", backupDir_ / "SPRINT3.BAK");

  // A layout without SPRINT3 backs up without it, and the earlier copy goes.
  fs::remove(DataPath(dataslot::kSPrint3));
  ASSERT_EQ(backup::BackUpSet(SetKind::Layout, Backup(), nullptr), Outcome::Done);
  EXPECT_FALSE(fs::exists(backupDir_ / "SPRINT3.BAK"));
  for (int slot : {dataslot::kKanri2, dataslot::kSPrint, dataslot::kSPrint2, dataslot::kSPrint3}) {
    std::ofstream(DataPath(slot), std::ios::binary) << std::string(256, 'n');
  }
  ASSERT_EQ(backup::RestoreSet(SetKind::Layout, Backup(), nullptr), Outcome::Done);
  EXPECT_EQ(Bytes(DataPath(dataslot::kKanri2)), std::string(256 * 3, 'k'));
  EXPECT_EQ(Bytes(DataPath(dataslot::kSPrint2)), std::string(512, 't'));
  EXPECT_EQ(Bytes(DataPath(dataslot::kSPrint3)), std::string(256, 'n'));  // left alone
  EXPECT_EQ(Contents(Install()).size(), 4u);
  auto now = Contents(backupDir_);
  for (const auto& [name, bytes] : dataCopies) EXPECT_EQ(now[name], bytes) << name;

  fs::remove(backupDir_ / "SPRINT2.BAK");
  EXPECT_FALSE(backup::CheckBackupSet(SetKind::Layout, Backup()));
  EXPECT_EQ(backup::RestoreSet(SetKind::Layout, Backup(), nullptr), Outcome::Invalid);
  EXPECT_EQ(Bytes(DataPath(dataslot::kKanri2)), std::string(256 * 3, 'k'));

  // An older layout set without SPRINT3.BAK restores the other three.
  std::ofstream(backupDir_ / "SPRINT2.BAK", std::ios::binary) << std::string(512, 't');
  fs::remove(backupDir_ / "LAYOUT.OK");
  EXPECT_EQ(backup::OriginOf(SetKind::Layout, Backup()), Origin::Older);
  ASSERT_EQ(backup::RestoreSet(SetKind::Layout, Backup(), nullptr), Outcome::Done);
  EXPECT_EQ(Bytes(DataPath(dataslot::kSPrint3)), std::string(256, 'n'));

  // A folder with only SPRINT3.BAK counts as holding a set.
  fs::remove_all(backupDir_);
  fs::create_directories(backupDir_);
  std::ofstream(backupDir_ / "SPRINT3.BAK") << "old";
  EXPECT_TRUE(backup::AnyBackupPresent(SetKind::Layout, Backup()));
}

// The file system of a USB stick, for real: no hard links, no permissions
// per file. Three backups in a row into one folder, then a restore.
TEST_F(BackupSet, ThreeBackupsOntoAnExfatVolumeAndARestoreFromIt) {
  fixture::ExfatVolume stick;
  if (!stick.Mounted()) GTEST_SKIP() << "no exFAT volume: " << stick.WhyNot();
  const std::string folder = stick.Folder() + "/退避";
  ASSERT_TRUE(fs::create_directory(folder));
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE(testing::Message() << "backup " << run);
    if (run > 1) ChangeData();
    for (SetKind kind : {SetKind::Data, SetKind::Layout}) {
      Failure failure;
      ASSERT_EQ(backup::BackUpSet(kind, folder, nullptr, failure), Outcome::Done)
          << failure.file << ": " << failure.reason;
    }
  }
  EXPECT_EQ(Contents(folder).size(), 43u + 4u + 2u);
  const auto data = Contents(Data());
  const auto layout = Contents(Install());
  ChangeData();
  PutBack(Install(), {});
  for (SetKind kind : {SetKind::Data, SetKind::Layout}) {
    Failure failure;
    ASSERT_EQ(backup::RestoreSet(kind, folder, nullptr, failure), Outcome::Done)
        << failure.file << ": " << failure.reason;
  }
  EXPECT_TRUE(Contents(Data()) == data);
  EXPECT_TRUE(Contents(Install()) == layout);
  for (const backup::SetFile& f : backup::FilesOf(SetKind::Data)) {
    EXPECT_EQ(Bytes(DataPath(f.slot)), Bytes(folder + "/" + backup::BackupName(f.slot))) << DataPath(f.slot);
  }
}

// ---------------------------------------------------------------------------
// Runs killed part way: a child process does the run and is killed at one of
// its copies, renames or removals (FaultyCopies::KillAt); the parent then
// does what comes next, the next start, backup or restore.

// Runs `run` in a child process that is killed at step `n`; false when the
// run ended before it.
bool KilledAt(int64_t n, const std::function<void()>& run) {
  Fnc_CloseAllFiles();
  const fixture::ChildEnd end = fixture::RunInChild([&] {
    fixture::FaultyCopies faults;
    faults.KillAt(n);
    run();
  });
  EXPECT_NE(end, fixture::ChildEnd::Other);
  return end == fixture::ChildEnd::Killed;
}

class KilledRun : public BackupSet {
 protected:
  KilledRun() { quiet_.SkipSyncs(); }
  // Files need not outlast the machine here, only a killed program.
  fixture::FaultyCopies quiet_;
};

TEST_F(KilledRun, ABackupKilledAtAnyStepLeavesAWholeSetForTheRestore) {
  ASSERT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr), Outcome::Done);
  const auto earlierData = Contents(Data());
  const auto earlierSet = Contents(backupDir_);
  ChangeData();
  const auto data = Contents(Data());
  int64_t n = 1, lastKilled = 0;
  bool earlier = false, fresh = false;
  for (bool killed = true; killed; n = NextKillPoint(n)) {
    SCOPED_TRACE(testing::Message() << "killed at step " << n);
    PutBack(backupDir_, earlierSet);
    PutBack(Data(), data);
    killed = KilledAt(n, [&] { backup::BackUpSet(SetKind::Data, Backup(), nullptr); });
    if (killed) lastKilled = n;
    // The restore finishes what the journal names, then takes a whole set:
    // the earlier one, or the new one once its journal was in place.
    const bool journal = backup::OriginOf(SetKind::Data, Backup()) == Origin::Unfinished;
    EXPECT_EQ(journal, killed && n > kJournalStep);
    const auto broken = Contents(backupDir_);
    PutBack(Data(), earlierData);
    ledgers_.Folder().OpenAll();
    ledgers_.AddProduct("77", "別");  // data that differ from both sets
    Fnc_CloseAllFiles();
    Failure failure;
    ASSERT_EQ(backup::RestoreSet(SetKind::Data, Backup(), nullptr, failure), Outcome::Done)
        << failure.file << ": " << failure.reason;
    const auto restored = Contents(Data());
    earlier = earlier || restored == earlierData;
    fresh = fresh || restored == data;
    EXPECT_TRUE(restored == earlierData || restored == data);
    EXPECT_EQ(restored == data, journal || !killed);
    EXPECT_TRUE(backup::CheckBackupSet(SetKind::Data, Backup()));
    // The next backup finishes or clears what the killed one left.
    if (n % 3 == 0) {
      PutBack(Data(), data);
      PutBack(backupDir_, broken);
      ASSERT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr), Outcome::Done);
      EXPECT_EQ(Contents(backupDir_).size(), 44u);
      EXPECT_TRUE(CopiesIn(Contents(backupDir_)) == CopiesOf(data));
      EXPECT_TRUE(Temporaries(backupDir_).empty());
    }
  }
  EXPECT_EQ(lastKilled, kBackupSteps);
  EXPECT_TRUE(earlier && fresh);
}

// A backup killed in the middle of its renames, then the run that finishes
// it killed too, at each of its steps: the next one still ends with the new
// set whole.
TEST_F(KilledRun, TheFinishOfABackupKilledAtAnyStepIsFinishedByTheNext) {
  ASSERT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr), Outcome::Done);
  ChangeData();
  const auto fresh = CopiesOf(Contents(Data()));
  const int renamesMade = kFiles / 2;
  ASSERT_TRUE(KilledAt(kJournalStep + renamesMade + 1, [&] { backup::BackUpSet(SetKind::Data, Backup(), nullptr); }));
  const auto broken = Contents(backupDir_);
  const auto note = Contents(Install());  // the layout files, and the run's note
  ASSERT_TRUE(broken.count("BACKUP.JNL"));
  ASSERT_TRUE(note.count("BACKUP.RUN"));
  int64_t k = 1;
  for (; KilledAt(k, [&] {
         Failure failure;
         backup::FinishBackup(SetKind::Data, Backup(), failure);
       });
       ++k) {
    SCOPED_TRACE(testing::Message() << "finish killed at step " << k);
    Failure failure;
    ASSERT_TRUE(backup::FinishBackup(SetKind::Data, Backup(), failure)) << failure.reason;
    EXPECT_TRUE(CopiesIn(Contents(backupDir_)) == fresh);
    EXPECT_EQ(Contents(backupDir_).size(), 44u);
    EXPECT_TRUE(backup::CheckBackupSet(SetKind::Data, Backup()));
    EXPECT_FALSE(fs::exists(Install() / "BACKUP.RUN"));
    PutBack(backupDir_, broken);
    PutBack(Install(), note);
  }
  // Killed at each of the renames left (of the 43 copies and the record),
  // at the note's removal and at the journal's.
  EXPECT_EQ(k, (kFiles + 1 - renamesMade) + 2 + 1);
}

// Morvane's next start finishes a backup killed after its journal, clears
// one killed before, and waits for a folder it cannot reach.
TEST_F(KilledRun, TheNextStartFinishesOrClearsABackupThatBrokeOff) {
  ASSERT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr), Outcome::Done);
  const auto earlierSet = Contents(backupDir_);
  ChangeData();
  const auto fresh = CopiesOf(Contents(Data()));
  const std::string install = Install().string();
  SetKind kind = SetKind::Layout;
  std::string folder;
  Failure failure;
  EXPECT_EQ(backup::RecoverBackup(install, kind, folder, failure), backup::BackupRecovery::None);
  for (int64_t n : {int64_t{10}, kJournalStep + 5}) {
    SCOPED_TRACE(testing::Message() << "killed at step " << n);
    PutBack(backupDir_, earlierSet);
    ASSERT_TRUE(KilledAt(n, [&] { backup::BackUpSet(SetKind::Data, Backup() + "/", nullptr); }));
    ASSERT_TRUE(fs::exists(Install() / "BACKUP.RUN"));
    // A stick not plugged in: nothing done, the note kept.
    fs::rename(backupDir_, backupDir_.string() + "-away");
    EXPECT_EQ(backup::RecoverBackup(install, kind, folder, failure), backup::BackupRecovery::Absent);
    fs::rename(backupDir_.string() + "-away", backupDir_);
    const bool journal = n > kJournalStep;
    EXPECT_EQ(backup::RecoverBackup(install, kind, folder, failure),
              journal ? backup::BackupRecovery::Completed : backup::BackupRecovery::Cleared);
    EXPECT_EQ(kind, SetKind::Data);
    EXPECT_EQ(folder, Backup());
    EXPECT_FALSE(fs::exists(Install() / "BACKUP.RUN"));
    EXPECT_TRUE(Temporaries(backupDir_).empty());
    if (journal) {
      EXPECT_TRUE(CopiesIn(Contents(backupDir_)) == fresh);
      EXPECT_EQ(Contents(backupDir_).size(), 44u);
    } else {
      EXPECT_TRUE(Contents(backupDir_) == earlierSet);
    }
    EXPECT_EQ(backup::RecoverBackup(install, kind, folder, failure), backup::BackupRecovery::None);
  }
  // A restore from the folder finishes the backup too, and the start then
  // has nothing to do.
  PutBack(backupDir_, earlierSet);
  ASSERT_TRUE(KilledAt(kJournalStep + 5, [&] { backup::BackUpSet(SetKind::Data, Backup(), nullptr); }));
  ASSERT_EQ(backup::RestoreSet(SetKind::Data, Backup(), nullptr), Outcome::Done);
  EXPECT_EQ(backup::RecoverBackup(install, kind, folder, failure), backup::BackupRecovery::None);
}

TEST_F(KilledRun, ARestoreKilledAtAnyStepIsUndoneOrFinishedByTheNextStart) {
  ASSERT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr), Outcome::Done);
  const auto earlierData = Contents(Data());
  ChangeData();
  const auto data = Contents(Data());
  const fs::path journal = Data() / "RESTORE.JNL";
  int64_t n = 1, lastKilled = 0;
  bool undone = false, completed = false;
  for (bool killed = true; killed; n = NextKillPoint(n)) {
    SCOPED_TRACE(testing::Message() << "killed at step " << n);
    PutBack(Data(), data);
    killed = KilledAt(n, [&] { backup::RestoreSet(SetKind::Data, Backup(), nullptr); });
    if (killed) lastKilled = n;
    // The folder never lacks its management ledger, even before anything
    // finishes the run.
    EXPECT_TRUE(fs::is_regular_file(Data() / "KANRI.QRV"));
    if (fs::exists(journal)) {
      // A program that starts meanwhile refuses the data.
      testui::Unattended ui("Tavrel", ledgers_.Folder().Root().string());
      std::ofstream(ledgers_.Folder().Root() / "CommonV4.INI", std::ios::binary)
          << "[FILE]\r\nFOLDER=" << Data().string() << "\r\n";
      EXPECT_FALSE(Fnc_SetDataFileName(true, ui));
      fs::remove(ledgers_.Folder().Root() / "CommonV4.INI");
      dataio::BuildDataFilePaths(Data().string(), Install().string());
    }
    // The next start: the data are the restored set or as they were, whole,
    // and nothing else is left.
    Failure failure;
    const Recovery recovery = backup::RecoverRestore(Data().string(), failure);
    EXPECT_NE(recovery, Recovery::Failed) << failure.file << ": " << failure.reason;
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_TRUE(Temporaries(Data()).empty());
    const auto now = Contents(Data());
    undone = undone || recovery == Recovery::Undone;
    completed = completed || recovery == Recovery::Completed;
    if (recovery == Recovery::Completed || !killed) {
      EXPECT_TRUE(now == earlierData);
    } else {
      EXPECT_TRUE(now == data);
    }
    if (n % 4 == 0) {
      // The next restore takes the set.
      ASSERT_EQ(backup::RestoreSet(SetKind::Data, Backup(), nullptr), Outcome::Done);
      EXPECT_TRUE(Contents(Data()) == earlierData);
    }
  }
  EXPECT_EQ(lastKilled, kRestoreSteps);
  EXPECT_TRUE(undone && completed);
}

// A restore killed while copying or while renaming, then the start that
// undoes or finishes it killed too, at each of its steps.
TEST_F(KilledRun, TheRecoveryOfARestoreKilledAtAnyStepIsDoneByTheNextStart) {
  ASSERT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr), Outcome::Done);
  const auto earlierData = Contents(Data());
  ChangeData();
  const auto data = Contents(Data());
  struct Case {
    int64_t killedAt;
    Recovery recovery;
    const std::map<std::string, std::string>* then;
  } cases[] = {{1 + kFiles / 2, Recovery::Undone, &data},
               {1 + kFiles + 1 + kFiles / 2, Recovery::Completed, &earlierData}};
  for (const Case& c : cases) {
    PutBack(Data(), data);
    ASSERT_TRUE(KilledAt(c.killedAt, [&] { backup::RestoreSet(SetKind::Data, Backup(), nullptr); }));
    const auto broken = Contents(Data());
    int64_t k = 1;
    for (; KilledAt(k, [&] { backup::RecoverRestore(Data().string()); }); ++k) {
      SCOPED_TRACE(testing::Message() << "restore killed at " << c.killedAt << ", start at " << k);
      EXPECT_TRUE(fs::exists(Data() / "RESTORE.JNL"));
      Failure failure;
      EXPECT_EQ(backup::RecoverRestore(Data().string(), failure), c.recovery);
      EXPECT_TRUE(Contents(Data()) == *c.then);
      PutBack(Data(), broken);
    }
    EXPECT_GT(k, 2);
  }
}

}  // namespace

}  // namespace morvane
