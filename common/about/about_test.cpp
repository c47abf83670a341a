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
    ThisProgram() = ProgramInfo{"Tavrel", 4, 0, 12, "Copyright (C) 取引先", {}};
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
  // The main form's caption is the title once the main form has loaded.
  {
    SFrm_About about(ui_);
    about.Show();
    EXPECT_EQ(about.Caption(), "Tavrel4 のバージョン情報");
    EXPECT_EQ(about.lblTitle.Caption(), "Mirenas4 [Tavrel4]");
    EXPECT_EQ(about.lblCopyright.Caption(), "Copyright (C) 取引先");
    EXPECT_EQ(about.ActiveControl(), &about.cmdOK);
  }
  MainFormCaption = "   ";
  {
    SFrm_About about(ui_);
    about.Show();
    EXPECT_EQ(about.Caption(), "Tavrel のバージョン情報");
    EXPECT_EQ(about.lblTitle.Caption(), "Mirenas4 [Tavrel]");
  }
  ThisProgram().title.clear();  // the executable's name serves
  ui_.SetExeName("Seplin");
  SFrm_About about(ui_);
  about.Show();
  EXPECT_EQ(about.Caption(), "Seplin のバージョン情報");
}

TEST_F(AboutBox, AProgramFillsInItsTitleIconAndTheSuitesNotice) {
  SetThisProgram("Gorvash");
  EXPECT_EQ(ThisProgram().title, "Gorvash");
  EXPECT_EQ(ThisProgram().icon, ":/icons/Gorvash.svg");
  EXPECT_EQ(ThisProgram().legalCopyright, kSuiteLegalNotice);
  EXPECT_EQ(ThisProgram().major, 4);  // the version numbers stay as they were
  MainFormCaption = "Gorvash4";
  SFrm_About about(ui_);
  about.Show();
  EXPECT_EQ(about.Img_Icon.Picture(), ":/icons/Gorvash.svg");
  EXPECT_EQ(about.lblCopyright.Caption(), "Copyright (C) 2026 Turnaround slip suite. All rights reserved.");
  EXPECT_EQ(about.lblTitle.Caption(), "Mirenas4 [Gorvash4]");
}

TEST_F(AboutBox, SystemInformationStartsTheProgramOfCommonIniOrSaysThereIsNone) {
  SFrm_About about(ui_);
  about.Show();
  const auto expectNone = [this] {
    ui_.ExpectMsgBox("この環境ではシステム情報を使用できません。", MsgKind::Plain, MsgButtons::OK, MsgResult::OK,
                     MsgResult::None, "Tavrel4");
  };
  const auto setting = [this](const std::string& lines) {
    std::ofstream(folder_ / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n" << lines;
  };
  // No CommonV4.INI, then one without the key.
  expectNone();
  User(about).Click(about.cmdSysInfo);
  ui_.Verify();
  EXPECT_TRUE(about.IsLoaded());
  setting("[ABOUT]\r\nOTHER=1\r\n");
  expectNone();
  User(about).Press(vbKeyA + ('S' - 'A'), vbAltMask);
  ui_.Verify();

  // A program that writes a mark beside itself when it runs.
  const fs::path program = folder_ / "sysinfo.sh";
  std::ofstream(program) << "#!/bin/sh\necho ran > \"$(dirname \"$0\")/ran-$#\"\n";
  fs::permissions(program, fs::perms::owner_all);
  const auto ran = [this] {
    for (int i = 0; i < 500 && !fs::exists(folder_ / "ran-0"); ++i) ::usleep(10000);
    const bool found = fs::exists(folder_ / "ran-0");
    fs::remove(folder_ / "ran-0");
    return found;
  };
  // A name that cannot be started, also one that a shell would have run.
  for (const std::string& value : {(folder_ / "msinfo32").string(), std::string("sysinfo.sh; touch hacked")}) {
    setting("[ABOUT]\r\nSYSINFO=" + value + "\r\n");
    expectNone();
    User(about).Click(about.cmdSysInfo);
    ui_.Verify();
  }
  EXPECT_FALSE(fs::exists(folder_ / "hacked"));
  EXPECT_FALSE(fs::exists(folder_ / "ran-0"));
  // The full path, or a name in the program folder: started without
  // arguments, and no message.
  for (const std::string& value : {program.string(), std::string(" sysinfo.sh")}) {
    setting("[about]\r\nsysinfo=" + value + "\r\n");
    User(about).Click(about.cmdSysInfo);
    EXPECT_TRUE(ran()) << value;
  }
  EXPECT_EQ(ui_.Messages().size(), 4u);
  EXPECT_TRUE(about.IsLoaded());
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
