/*
 * Runs the path building against real folders below a temporary root. The fixture makes a program
 * folder, and each test writes the INI and, where needed, a ledger with a chosen version before it
 * calls the code. Expected messages are queued in the scripted UI first and checked by Verify
 * afterwards. DataFilePath, RetryWait and FileNoTable are globals that outlive a call, so tests
 * reset the ones whose change they want to see.
 */
#include "common/startup/data_paths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/data/retry.hpp"
#include "common/data/slot_table.hpp"
#include "testing/datafolder/data_folder.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace {

namespace fs = std::filesystem;

// The four pairs cover a slash on both sides, on neither and on one side only. An empty folder
// still gets its slash.
TEST(JoinPath, ExactlyOneSlash) {
  for (auto [folder, name] : {std::pair{"/a/", "/b"}, {"/a", "b"}, {"/a", "/b"}, {"/a/", "b"}}) {
    EXPECT_EQ(Fnc_JoinPath(folder, name), "/a/b");
  }
  EXPECT_EQ(Fnc_JoinPath("/", "/HELP/HELP.HTM"), "/HELP/HELP.HTM");
  EXPECT_EQ(Fnc_JoinPath("", "x"), "/x");
}

// data_ is declared first, so the root exists before the other members and outlives them.
class DataPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    programs_ = data_.Root() / "bin";
    fs::create_directories(programs_);
    ui_.SetProgramFolder(programs_.string());
  }
  void WriteIni(const std::string& folder) {
    // Opening the stream truncates the file, so a test can call this again to point the INI at
    // another folder.
    std::ofstream(programs_ / kCommonIniName) << "[FILE]\r\nFOLDER=" << folder << "\r\n";
  }
  // A ledger whose record 24 holds `version`, then closed again.
  void MakeLedger(const std::string& dataFolder, uint8_t version) {
    fs::create_directories(dataFolder);
    // The path is set by hand because no builder has run yet. dataFolder must end with "/", as the
    // file name is simply appended.
    DataFilePath[dataslot::kKanri] = dataFolder + "KANRI.QRV";
    ASSERT_TRUE(dataio::OpenSlot(dataslot::kKanri));
    Typ_Kanri option{};
    option.KanriByte[kDataVersionByte] = version;
    ASSERT_TRUE(Fnc_WriteKanri(KanriRecOption, option, false));
    // Slot and paths are reset so that the code under test has to find and open the ledger by
    // itself.
    dataio::CloseSlot(dataslot::kKanri);
    dataio::ClearDataFilePaths();
  }

  fixture::DataFolder data_;
  fs::path programs_;
  testui::ScriptedUi ui_;
};

TEST_F(DataPathsTest, DataFolderFromTheIni) {
  struct Case { std::string value; std::string folder; } cases[] = {
      {"   ", programs_.string() + "/Data/"},
      {"", programs_.string() + "/Data/"},
      {"/srv/q", "/srv/q/"},
      {" /srv/q/ ", "/srv/q/"},
  };
  // The /srv folders are not created: the function composes the name without asking whether the
  // folder exists.
  for (const auto& c : cases) {
    WriteIni(c.value);
    std::string folder;
    ASSERT_TRUE(Fnc_GetDataFolder(programs_.string(), folder));
    EXPECT_EQ(folder, c.folder) << "[" << c.value << "]";
  }
}

TEST_F(DataPathsTest, MissingIniStopsTheProgramsButNotTheAdministration) {
  RetryWait = 0;
  ui_.ExpectMessage("Morvaneを先に行って下さい。", forms::MsgKind::Warning);
  EXPECT_FALSE(Fnc_SetDataFileName(false, ui_));
  ui_.Verify();

  // Zeroed so that the 10 found below can only come from this call.
  RetryWait = 0;
  // Needed because the quiet return comes before Fnc_SetDataFileName clears the paths; an entry
  // left from earlier would fail the empty check.
  dataio::ClearDataFilePaths();
  EXPECT_TRUE(Fnc_SetDataFileName(true, ui_));
  EXPECT_EQ(RetryWait, 10);
  EXPECT_EQ(DataFilePath[dataslot::kKanri], "");
  EXPECT_EQ(HelpFilePath, programs_.string() + "/HELP/HELP.HTM");
}

TEST_F(DataPathsTest, WrongVersionShowsTheVersionMessage) {
  const std::string folder = (data_.Root() / "shared").string() + "/";
  WriteIni(folder);
  // Neither value equals the required 2, and 0 is also what a ledger that cannot be read gives.
  for (uint8_t version : {uint8_t{1}, uint8_t{0}}) {
    MakeLedger(folder, version);
    ui_.ExpectMessage("データのバージョンが違います。\r\nMorvaneを先に行って下さい。", forms::MsgKind::Plain);
    EXPECT_FALSE(Fnc_SetDataFileName(false, ui_));
    ui_.Verify();
    EXPECT_FALSE(Fnc_SetDataFileName(true, ui_));  // quiet: no message
  }
  // A data folder that does not exist reads as version 0.
  WriteIni("/nonexistent/suite/data");
  ui_.ExpectMessage("データのバージョンが違います。\r\nMorvaneを先に行って下さい。", forms::MsgKind::Plain);
  EXPECT_FALSE(Fnc_SetDataFileName(false, ui_));
  // The slot is free again, so a version read that found no ledger leaves nothing open.
  EXPECT_EQ(FileNoTable[dataslot::kKanri], 0);
}

TEST_F(DataPathsTest, GoodVersionBuildsEveryPathAndTheInstallationFolder) {
  const std::string folder = (data_.Root() / "shared").string() + "/";
  WriteIni(folder);
  MakeLedger(folder, 2);
  RetryWait = 0;
  ASSERT_TRUE(Fnc_SetDataFileName(false, ui_));
  EXPECT_EQ(RetryWait, 10);
  // SetUp makes only the program folder, so Data2 can only come from the path building.
  EXPECT_TRUE(fs::is_directory(programs_ / "Data2"));
  EXPECT_EQ(DataFilePath[dataslot::kKanri], folder + "KANRI.QRV");
  EXPECT_EQ(DataFilePath[dataslot::kDHeadS1S + 4], folder + "DHEADS5S.QRV");
  EXPECT_EQ(DataFilePath[dataslot::kSCheck], folder + "SCHECK.QRV");
  // These two belong to the installation: their paths lead to Data2 beside the programs, not to
  // the shared folder of the INI.
  EXPECT_EQ(DataFilePath[dataslot::kKanri2], programs_.string() + "/Data2/KANRI2.QRV");
  EXPECT_EQ(DataFilePath[dataslot::kSPrint3], programs_.string() + "/Data2/SPRINT3.QRV");
  int32_t version = 0;
  ASSERT_TRUE(Fnc_ReadDataVersion(version));
  EXPECT_EQ(version, 2);
  EXPECT_EQ(FileNoTable[dataslot::kKanri], 0);  // opened for the read only
}

// A restore that broke off left its journal in the data folder or in
// "Data2": nothing may open the files until Morvane has finished or undone
// it, and the refusal says so. The
// restore's own path building looks at neither the journal nor the version.
TEST_F(DataPathsTest, ARestoreThatBrokeOffStopsTheProgramsUntilMorvaneUndoesIt) {
  const std::string folder = (data_.Root() / "shared").string() + "/";
  WriteIni(folder);
  MakeLedger(folder, 2);
  // Made by hand, as a journal is written into it before a path building has run.
  fs::create_directories(programs_ / "Data2");
  const std::string journals[] = {folder + kRestoreJournalName,
                                  (programs_ / "Data2" / kRestoreJournalName).string()};
  for (const std::string& journal : journals) {
    std::ofstream(journal) << "RESTORE 1\n";
    // parent_path drops the closing slash, so this also covers a folder given without one.
    EXPECT_TRUE(Fnc_RestoreJournalPresent(fs::path(journal).parent_path().string()));
    ui_.ExpectMessage("データの復元が途中で中断されています。\r\nMorvaneを先に起動して下さい。", forms::MsgKind::Plain);
    EXPECT_FALSE(Fnc_SetDataFileName(false, ui_));
    ui_.Verify();
    EXPECT_FALSE(Fnc_SetDataFileName(true, ui_));  // quiet: no message
    // The refusal came before the paths were built. In the second round it also shows that the
    // paths built at the end of the first were cleared.
    EXPECT_EQ(DataFilePath[dataslot::kGoods], "");
    ASSERT_TRUE(Fnc_SetDataFilePaths(ui_));
    EXPECT_EQ(DataFilePath[dataslot::kGoods], folder + "GOODS.QRV");
    // Removed so that the second round meets the other journal alone.
    fs::remove(journal);
  }
  // Start-up refuses version 1, yet the restore's builder must still give paths.
  MakeLedger(folder, 1);
  ASSERT_TRUE(Fnc_SetDataFilePaths(ui_));
  EXPECT_EQ(DataFilePath[dataslot::kSPrint], programs_.string() + "/Data2/SPRINT.QRV");
}

}  // namespace
