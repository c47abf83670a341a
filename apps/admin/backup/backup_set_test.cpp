#include "apps/admin/backup/backup_set.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "common/data/data_files.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri.hpp"
#include "common/records/kanri_map.hpp"
#include "keyindex/keyindex.hpp"
#include "platform/os/file_services.hpp"
#include "testing/datafolder/data_folder.hpp"
#include "testing/faults/fault_copy.hpp"
#include "testing/ledgers/ledgers.hpp"

namespace {

namespace fs = std::filesystem;
using backup::Outcome;
using backup::SetKind;

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
  EXPECT_EQ(folder.size(), 43u);  // no temporary file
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
  EXPECT_EQ(Contents(backupDir_).size(), 43u);
  EXPECT_EQ(Bytes(Backup() + "/GOODS.BAK"), Bytes(DataPath(dataslot::kGoods)));
}

TEST_F(BackupSet, AFailedOverwritingBackupLeavesTheEarlierSet) {
  ASSERT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr), Outcome::Done);
  const auto earlier = Contents(backupDir_);
  ChangeData();
  struct Case {
    const char* what;
    bool copy;
    int n;
  };
  // Renames go file by file: the earlier copy aside, then the new one in.
  for (const Case& c : {Case{"copy 20", true, 20}, Case{"copy 43", true, 43}, Case{"first rename", false, 1},
                        Case{"file 20 aside", false, 39}, Case{"file 20 in", false, 40},
                        Case{"last rename", false, 86}}) {
    fixture::FaultyCopies faults;
    if (c.copy) {
      faults.FailCopy(c.n);
    } else {
      faults.FailRename(c.n);
    }
    EXPECT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr), Outcome::Failed) << c.what;
    EXPECT_TRUE(faults.Fired()) << c.what;
    EXPECT_TRUE(Contents(backupDir_) == earlier) << c.what;
  }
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
  ChangeData();
  const auto data = Contents(Data());
  {
    fixture::OtherHandle other(dataslot::kGoods);
    EXPECT_EQ(backup::RestoreSet(SetKind::Data, Backup(), nullptr), Outcome::InUse);
    EXPECT_TRUE(Contents(Data()) == data);
  }
  struct Case {
    const char* what;
    bool copy;
    int n;
  };
  for (const Case& c : {Case{"copy 30", true, 30}, Case{"file 30 aside", false, 59}, Case{"file 30 in", false, 60},
                        Case{"last rename", false, 86}}) {
    fixture::FaultyCopies faults;
    if (c.copy) {
      faults.FailCopy(c.n);
    } else {
      faults.FailRename(c.n);
    }
    EXPECT_EQ(backup::RestoreSet(SetKind::Data, Backup(), nullptr), Outcome::Failed) << c.what;
    EXPECT_TRUE(faults.Fired()) << c.what;
    EXPECT_TRUE(Contents(Data()) == data) << c.what;
  }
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
  EXPECT_EQ(Contents(backupDir_).size(), 47u);
  EXPECT_EQ(Bytes(Backup() + "/SPRINT.BAK"), Bytes(DataPath(dataslot::kSPrint)));
  EXPECT_EQ(Bytes(Backup() + "/SPRINT3.BAK"), std::string(240, 'u'));

  fs::remove(backupDir_ / "SPRINT3.BAK");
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

  // A folder with only SPRINT3.BAK counts as holding a set; a layout without
  // SPRINT3 backs up without it, and the earlier copy goes.
  fs::remove_all(backupDir_);
  fs::create_directories(backupDir_);
  std::ofstream(backupDir_ / "SPRINT3.BAK") << "old";
  EXPECT_TRUE(backup::AnyBackupPresent(SetKind::Layout, Backup()));
  fs::remove(DataPath(dataslot::kSPrint3));
  ASSERT_EQ(backup::BackUpSet(SetKind::Layout, Backup(), nullptr), Outcome::Done);
  EXPECT_EQ(Contents(backupDir_).size(), 3u);
  EXPECT_FALSE(fs::exists(backupDir_ / "SPRINT3.BAK"));
}

TEST_F(BackupSet, AFolderUnderABackupNameFailsTheBackupAndKeepsTheFolder) {
  fs::create_directory(backupDir_ / "DHEAD.BAK");
  EXPECT_EQ(backup::BackUpSet(SetKind::Data, Backup(), nullptr), Outcome::Failed);
  const auto folder = Contents(backupDir_);
  EXPECT_EQ(folder.size(), 1u);
  EXPECT_EQ(folder.at("DHEAD.BAK"), "<folder>");
}

}  // namespace
