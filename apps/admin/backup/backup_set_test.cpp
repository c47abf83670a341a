#include "apps/admin/backup/backup_set.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
#include "testing/faults/fault_copy.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/unattended_ui.hpp"

namespace morvane {

namespace {

namespace fs = std::filesystem;
using backup::Outcome;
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

// The renames of a run where it is made to fail or killed: the first is the
// record or the journal, then each file takes two (its second name, its
// move). Every step of the first three files and what comes before them,
// both steps of a file in the middle, every step of the last three files and
// what follows them; the files between take the same steps.
constexpr int kFiles = 43;
int NextRenamePoint(int n) {
  if (n == 7) return 2 * (kFiles / 2);
  if (n == 2 * (kFiles / 2) + 1) return 2 * kFiles - 4;
  return n + 1;
}

// Of the copies, which change no file of the set, the first, one in the
// middle and the last; then the renames (a fork each).
int64_t NextKillPoint(int64_t n) {
  if (n < kFiles) return n == 1 ? kFiles / 2 : kFiles;
  return kFiles + NextRenamePoint(static_cast<int>(n - kFiles));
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
  }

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

// Makes `run` fail at its copies (alike wherever they fail: the first, one in
// the middle, the last) and at its renames, where it changes the set, one at
// a time, each time checking that `unchanged` holds. Returns the first
// rename the run does not reach; it has then succeeded.
int FailInTurn(const std::function<Outcome()>& run, const std::function<bool()>& unchanged) {
  for (int n : {1, kFiles / 2, kFiles}) {
    fixture::FaultyCopies faults;
    faults.SkipSyncs();
    faults.FailCopy(n);
    EXPECT_EQ(run(), Outcome::Failed) << "copy " << n;
    EXPECT_TRUE(faults.Fired()) << "copy " << n;
    EXPECT_TRUE(unchanged()) << "copy " << n;
  }
  int n = 1;
  for (;; n = NextRenamePoint(n)) {
    fixture::FaultyCopies faults;
    faults.SkipSyncs();
    faults.FailRename(n);
    const Outcome outcome = run();
    if (!faults.Fired()) {
      EXPECT_EQ(outcome, Outcome::Done);
      return n;
    }
    EXPECT_EQ(outcome, Outcome::Failed) << "rename " << n;
    EXPECT_TRUE(unchanged()) << "rename " << n;
  }
}

TEST_F(BackupSet, AFailedOverwritingBackupLeavesTheEarlierSet) {
  ASSERT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr), Outcome::Done);
  const auto earlier = Contents(backupDir_);
  ChangeData();
  // The earlier set's record goes aside first; then, file by file, the
  // earlier copy gets its second name and the new one replaces it; the new
  // record comes last.
  EXPECT_EQ(FailInTurn([&] { return backup::BackUpSet(SetKind::Data, Backup(), nullptr); },
                       [&] { return Contents(backupDir_) == earlier; }),
            1 + 2 * kFiles + 1 + 1);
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

TEST_F(BackupSet, ADamagedOrIncompleteSetIsRefused) {
  ASSERT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr), Outcome::Done);
  const auto good = Contents(backupDir_);
  auto restoreFolder = [&] {
    fs::remove_all(backupDir_);
    fs::create_directories(backupDir_);
    for (const auto& [name, bytes] : good) std::ofstream(backupDir_ / name, std::ios::binary) << bytes;
  };
  auto versionOne = [&] {
    std::fstream f(backupDir_ / "KANRI.BAK", std::ios::binary | std::ios::in | std::ios::out);
    f.seekp((KanriRecOption - 1) * 256 + offsetof(Typ_Kanri, KanriByte) + kDataVersionByte);
    f.put(1);
  };
  struct Case {
    const char* what;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"no SCHECK.BAK", [&] { fs::remove(backupDir_ / "SCHECK.BAK"); }},
      {"DHEAD.BAK a folder",
       [&] {
         fs::remove(backupDir_ / "DHEAD.BAK");
         fs::create_directory(backupDir_ / "DHEAD.BAK");
       }},
      {"GOODS.BAK cut in a record",
       [&] { fs::resize_file(backupDir_ / "GOODS.BAK", fs::file_size(backupDir_ / "GOODS.BAK") - 40); }},
      {"DMEISAI.BAK a byte longer",
       [&] { std::ofstream(backupDir_ / "DMEISAI.BAK", std::ios::binary | std::ios::app) << 'x'; }},
      {"KANRI.BAK of version 1", versionOne},
      {"KANRI.BAK empty", [&] { fs::resize_file(backupDir_ / "KANRI.BAK", 0); }},
      {"no completion record (a set of a run that did not end)", [&] { fs::remove(backupDir_ / "BACKUP.OK"); }},
      {"a record without SCHECK.BAK",
       [&] {
         const std::string record = Bytes(backupDir_ / "BACKUP.OK");
         std::ofstream(backupDir_ / "BACKUP.OK", std::ios::binary) << record.substr(0, record.rfind("SCHECK"));
       }},
      {"a record naming a file of no set",
       [&] { std::ofstream(backupDir_ / "BACKUP.OK", std::ios::binary | std::ios::app) << "OTHER.BAK 0\n"; }},
      {"a record cut in a line",
       [&] { fs::resize_file(backupDir_ / "BACKUP.OK", fs::file_size(backupDir_ / "BACKUP.OK") - 1); }},
      {"TOKUI.BAK replaced by a copy of another size",
       [&] { std::ofstream(backupDir_ / "TOKUI.BAK", std::ios::binary) << std::string(kTokuiSlotLength, ' '); }},
  };
  const auto data = Contents(Data());
  for (const Case& c : cases) {
    restoreFolder();
    c.damage();
    EXPECT_FALSE(backup::CheckBackupSet(SetKind::Data, Backup())) << c.what;
    EXPECT_EQ(backup::RestoreSet(SetKind::Data, Backup(), nullptr), Outcome::Invalid) << c.what;
    EXPECT_TRUE(Contents(Data()) == data) << c.what;
  }
  restoreFolder();
  EXPECT_TRUE(backup::CheckBackupSet(SetKind::Data, Backup()));
}

TEST_F(BackupSet, AFailedRestoreLeavesEveryDataFileAsItWas) {
  ASSERT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr), Outcome::Done);
  const auto earlier = Contents(Data());
  ChangeData();
  const auto data = Contents(Data());
  {
    fixture::OtherHandle other(dataslot::kGoods);
    EXPECT_EQ(backup::RestoreSet(SetKind::Data, Backup(), nullptr), Outcome::InUse);
    EXPECT_TRUE(Contents(Data()) == data);
  }
  // The journal is put in place first; then, file by file, the current file
  // gets its second name and the copy replaces it.
  EXPECT_EQ(FailInTurn([&] { return backup::RestoreSet(SetKind::Data, Backup(), nullptr); },
                       [&] { return Contents(Data()) == data; }),
            1 + 2 * kFiles + 1);
  EXPECT_TRUE(Contents(Data()) == earlier);
  // The data files are free again afterwards.
  ledgers_.Folder().OpenAll();
  Fnc_CloseAllFiles();
}

TEST_F(BackupSet, ARestoreBringsBackTheSetAsBackedUp) {
  const auto reports = IndexReports();
  ASSERT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr), Outcome::Done);
  ChangeData();
  ASSERT_NE(IndexReports(), reports);
  ASSERT_TRUE(dataio::OpenSlot(dataslot::kKanri));  // the program's own handle

  std::vector<int> counted;
  ASSERT_EQ(backup::RestoreSet(SetKind::Data, Backup(), [&](int n) { counted.push_back(n); }), Outcome::Done);
  EXPECT_EQ(counted.size(), 43u);
  EXPECT_NE(FileNoTable[dataslot::kKanri], 0);
  Fnc_CloseAllFiles();
  for (const backup::SetFile& f : backup::FilesOf(SetKind::Data)) {
    const std::string copy = Backup() + "/" + backup::BackupName(f.slot);
    EXPECT_EQ(Bytes(DataPath(f.slot)), Bytes(copy)) << copy;
    EXPECT_EQ(WriteTimeMs(DataPath(f.slot)), WriteTimeMs(copy)) << copy;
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

  // A folder with only SPRINT3.BAK counts as holding a set.
  fs::remove_all(backupDir_);
  fs::create_directories(backupDir_);
  std::ofstream(backupDir_ / "SPRINT3.BAK") << "old";
  EXPECT_TRUE(backup::AnyBackupPresent(SetKind::Layout, Backup()));
}

TEST_F(BackupSet, AFolderUnderABackupNameFailsTheBackupAndKeepsTheFolder) {
  fs::create_directory(backupDir_ / "DHEAD.BAK");
  EXPECT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr), Outcome::Failed);
  const auto folder = Contents(backupDir_);
  EXPECT_EQ(folder.size(), 1u);
  EXPECT_EQ(folder.at("DHEAD.BAK"), "<folder>");
}

// ---------------------------------------------------------------------------
// Runs killed part way: a child process does the run and is killed at one of
// its copies, renames or removals (FaultyCopies::KillAt); the parent then
// does what comes next, the next start or restore.

// Every file of a folder replaced by `files` (name -> bytes).
void PutBack(const fs::path& folder, const std::map<std::string, std::string>& files) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const auto& [name, bytes] : files) std::ofstream(folder / name, std::ios::binary) << bytes;
}

// The files of the data set among a folder's contents.
std::map<std::string, std::string> DataSet(const std::map<std::string, std::string>& contents) {
  std::map<std::string, std::string> files;
  for (const backup::SetFile& f : backup::FilesOf(SetKind::Data)) {
    const auto it = contents.find(fs::path(DataPath(f.slot)).filename().string());
    if (it != contents.end()) files.insert(*it);
  }
  return files;
}

// Runs `run` in a child process that is killed at step `n`; false when the
// run ended before it.
bool KilledAt(int64_t n, const std::function<void()>& run) {
  Fnc_CloseAllFiles();
  const fixture::ChildEnd end = fixture::RunInChild([&] {
    fixture::FaultyCopies faults;
    faults.SkipSyncs();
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

TEST_F(KilledRun, ABackupKilledAtAnyStepLeavesTheEarlierSetTheNewOneOrNoneToRestore) {
  ASSERT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr), Outcome::Done);
  const auto earlierData = Contents(Data());
  const auto earlierSet = Contents(backupDir_);
  ChangeData();
  const auto data = Contents(Data());
  int64_t n = 1, lastKilled = 0;
  bool earlier = false, fresh = false, none = false;
  for (bool killed = true; killed; n = NextKillPoint(n)) {
    SCOPED_TRACE(testing::Message() << "killed at step " << n);
    PutBack(backupDir_, earlierSet);
    killed = KilledAt(n, [&] { backup::BackUpSet(SetKind::Data, Backup(), nullptr); });
    if (killed) lastKilled = n;
    // What the next restore would take: a whole set, the earlier or the new
    // one, or nothing.
    const auto copies = CopiesIn(Contents(backupDir_));
    if (backup::CheckBackupSet(SetKind::Data, Backup())) {
      earlier = earlier || copies == CopiesOf(earlierData);
      fresh = fresh || copies == CopiesOf(data);
      EXPECT_TRUE(copies == CopiesOf(earlierData) || copies == CopiesOf(data));
    } else {
      none = true;
    }
  }
  // 43 copies, the record aside, 43 files each with its second name and in,
  // the new record.
  EXPECT_EQ(lastKilled, 3 * kFiles + 2);
  EXPECT_TRUE(earlier && fresh && none);
  // A restore from a set refused changes nothing; a backup after the last
  // kill leaves a whole set and nothing else, and the restore takes it.
  PutBack(backupDir_, earlierSet);
  EXPECT_TRUE(KilledAt(60, [&] { backup::BackUpSet(SetKind::Data, Backup(), nullptr); }));
  EXPECT_EQ(backup::RestoreSet(SetKind::Data, Backup(), nullptr), Outcome::Invalid);
  EXPECT_TRUE(Contents(Data()) == data);
  ASSERT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr), Outcome::Done);
  EXPECT_EQ(Contents(backupDir_).size(), 44u);
  PutBack(Data(), earlierData);
  ASSERT_EQ(backup::RestoreSet(SetKind::Data, Backup(), nullptr), Outcome::Done);
  EXPECT_TRUE(Contents(Data()) == data);
}

TEST_F(KilledRun, ARestoreKilledAtAnyStepIsUndoneOrCompleteBeforeTheDataAreUsed) {
  ASSERT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr), Outcome::Done);
  const auto earlierData = Contents(Data());
  ChangeData();
  const auto data = Contents(Data());
  const fs::path journal = Data() / "RESTORE.JNL";
  int64_t n = 1, lastKilled = 0;
  bool undone = false, complete = false;
  for (bool killed = true; killed; n = NextKillPoint(n)) {
    SCOPED_TRACE(testing::Message() << "killed at step " << n);
    PutBack(Data(), data);
    killed = KilledAt(n, [&] { backup::RestoreSet(SetKind::Data, Backup(), nullptr); });
    if (killed) lastKilled = n;
    // The folder never lacks its management ledger, even before anything
    // undoes the run.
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
    // The next start: the data are the earlier set or as they were, whole.
    EXPECT_TRUE(backup::RecoverRestore(Data().string()));
    EXPECT_FALSE(fs::exists(journal));
    const auto now = DataSet(Contents(Data()));
    undone = undone || now == DataSet(data);
    complete = complete || now == DataSet(earlierData);
    EXPECT_TRUE(now == DataSet(data) || now == DataSet(earlierData));
    if (n % 4 == 0) {
      // The next restore takes the set and leaves nothing else behind.
      ASSERT_EQ(backup::RestoreSet(SetKind::Data, Backup(), nullptr), Outcome::Done);
      EXPECT_TRUE(Contents(Data()) == earlierData);
    }
  }
  // 43 copies, the journal, 43 files each with its second name and in, the
  // journal removed.
  EXPECT_EQ(lastKilled, 3 * kFiles + 2);
  EXPECT_TRUE(undone && complete);
}

}  // namespace

}  // namespace morvane
