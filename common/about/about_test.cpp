// The About box: the version from Version.INI part by part, the captions, the
// system-information button and the keys that close it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "common/about/about.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace {

namespace fs = std::filesystem;
using namespace forms;

class AboutBox : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) / ("about_" + std::to_string(::getpid()) + "_" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    ui_.SetProgramFolder(folder_.string());
    ui_.SetExeName("Tavrel");
    saved_ = ThisProgram();
    ThisProgram() = ProgramInfo{"Tavrel", 4, 0, 12, "Copyright (C) 取引先", {}, {}};
    MainFormCaption = "Tavrel4";
  }
  void TearDown() override {
    ThisProgram() = saved_;
    MainFormCaption.clear();
    fs::remove_all(folder_);
  }
  void WriteVersionIni(const std::string& content) {
    std::ofstream(folder_ / "Version.INI", std::ios::binary) << content;
  }

  fs::path folder_;
  testui::ScriptedUi ui_;
  ProgramInfo saved_;
};

TEST_F(AboutBox, VersionTakesEachNumberFromTheIniOrFromTheProgram) {
  struct Case {
    const char* ini;  // nullptr: no Version.INI
    const char* shown;
  };
  const Case cases[] = {
      {"[Version]\r\nMajor=5\r\nRevision=abc\r\n", "バージョン 5.0.12"},
      {nullptr, "バージョン 4.0.12"},
      {"[Version]\r\nMajor=6\r\nMinor=2\r\nRevision=345\r\n", "バージョン 6.2.345"},
      {"[version]\r\nmajor = 7 \r\n", "バージョン 7.0.12"},
      {"[Version]\r\nMajor=99999999999\r\nMinor=1.5\r\nRevision=\r\n", "バージョン 4.0.12"},
      {"[Other]\r\nMajor=9\r\n", "バージョン 4.0.12"},
  };
  for (const Case& c : cases) {
    fs::remove(folder_ / "Version.INI");
    if (c.ini != nullptr) WriteVersionIni(c.ini);
    SFrm_About about(ui_);
    about.Show();
    EXPECT_EQ(about.lblVersion.Caption(), c.shown) << (c.ini ? c.ini : "(no file)");
  }
}

TEST_F(AboutBox, ShowsTheVersionThatTheBuildWritesBesideThePrograms) {
  // The test's program calls itself 4.0.12; Version.INI carries the suite's.
  ui_.SetProgramFolder(SUITE_PROGRAM_DIR);
  SFrm_About about(ui_);
  about.Show();
  EXPECT_EQ(about.lblVersion.Caption(), std::string("バージョン ") + SUITE_VERSION);
}

TEST_F(AboutBox, CaptionsNameTheProgram) {
  {
    SFrm_About about(ui_);
    about.Show();
    EXPECT_EQ(about.Caption(), "Tavrel4 のバージョン情報");
    EXPECT_EQ(about.lblTitle.Caption(), "Mirenas4 [Tavrel]");
    EXPECT_EQ(about.lblCopyright.Caption(), "Copyright (C) 取引先");
    EXPECT_EQ(about.ActiveControl(), &about.cmdOK);
  }
  MainFormCaption = "   ";
  ThisProgram().title.clear();  // the executable's name serves
  SFrm_About about(ui_);
  about.Show();
  EXPECT_EQ(about.Caption(), "Tavrel のバージョン情報");
}

TEST_F(AboutBox, SystemInformationIsMissingHereUnlessAProgramIsConfigured) {
  SFrm_About about(ui_);
  about.Show();
  ui_.ExpectMsgBox("この環境ではシステム情報を使用できません。", MsgKind::Plain, MsgButtons::OK, MsgResult::OK,
                   MsgResult::None, "Tavrel4");
  User(about).Click(about.cmdSysInfo);
  ui_.Verify();
  EXPECT_TRUE(about.IsLoaded());

  // A configured program that cannot be started: the same message.
  ThisProgram().systemInfoProgram = (folder_ / "msinfo32").string();
  ui_.ExpectMsgBox("この環境ではシステム情報を使用できません。", MsgKind::Plain, MsgButtons::OK, MsgResult::OK,
                   MsgResult::None, "Tavrel4");
  User(about).Press(vbKeyA + ('S' - 'A'), vbAltMask);
  ui_.Verify();

  // One that starts: no message.
  const fs::path program = folder_ / "sysinfo.sh";
  std::ofstream(program) << "#!/bin/sh\nexit 0\n";
  fs::permissions(program, fs::perms::owner_all);
  ThisProgram().systemInfoProgram = program.string();
  User(about).Click(about.cmdSysInfo);
  EXPECT_EQ(ui_.Messages().size(), 2u);
}

TEST_F(AboutBox, EnterAndEscCloseIt) {
  for (int16_t key : {vbKeyReturn, vbKeyEscape}) {
    ui_.ExpectModal<SFrm_About>("SFrm_About", [key](SFrm_About& about) {
      // Enter at the opening focus (OK, the default button); Esc from the
      // other button (OK is also the cancel button).
      if (key == vbKeyEscape) about.cmdSysInfo.SetFocus();
      User(about).Press(key);
    });
    SFrm_About about(ui_);
    about.Show(vbModal);
    EXPECT_FALSE(about.IsLoaded());
  }
}

}  // namespace
