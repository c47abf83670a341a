#include "platform/os/desktop.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/process.hpp"

namespace {

namespace fs = std::filesystem;

class DesktopFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("desktop_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "home");
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value == nullptr ? std::optional<std::string>() : std::string(value));
    }
    ::setenv("HOME", (root_ / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    fs::remove_all(root_);
  }
  fs::path root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DesktopFolder, UserDirsFirstThenTheDesktopThenHome) {
  const std::string home = (root_ / "home").string();
  // Neither a user-dirs file nor a desktop folder: the home folder.
  EXPECT_EQ(os::DesktopFolder(), home);
  fs::create_directories(root_ / "home" / "Desktop");
  EXPECT_EQ(os::DesktopFolder(), home + "/Desktop");
  fs::create_directories(root_ / "config");
  std::ofstream(root_ / "config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                     << "XDG_DOWNLOAD_DIR=\"$HOME/ダウンロード\"\n"
                                                     << "XDG_DESKTOP_DIR=\"$HOME/デスクトップ\"\n";
  EXPECT_EQ(os::DesktopFolder(), home + "/デスクトップ");
  // A desktop set to the root folder is not taken (the desktop environment
  // reads the same file).
  std::ofstream(root_ / "config" / "user-dirs.dirs") << "XDG_DESKTOP_DIR=\"/\"\n";
  EXPECT_EQ(os::DesktopFolder(), home);
}

// The desktop's MIME defaults, asked of a stand-in xdg-mime first in PATH.
class DesktopPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("desktop_programs_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    const char* path = std::getenv("PATH");
    saved_ = path == nullptr ? std::string() : path;
    ::setenv("PATH", (root_.string() + ":" + saved_).c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", saved_.c_str(), 1);
    fs::remove_all(root_);
  }
  // A tool of that name (xdg-mime unless named) that runs `body` (a /bin/sh script).
  void Tool(const std::string& body, const std::string& name = "xdg-mime") {
    const fs::path tool = root_ / name;
    std::ofstream(tool) << "#!/bin/sh\n" << body << "\n";
    ::chmod(tool.c_str(), 0755);
  }
  fs::path root_;
  std::string saved_;
};

TEST_F(DesktopPrograms, TheDefaultProgramIsAskedWithAnArgumentVector) {
  // Each argument on a line of its own, as the tool received it.
  Tool("for a in \"$@\"; do echo \"[$a]\" >> \"$(dirname \"$0\")/args\"; done\n"
       "[ \"$3\" = \"application/x-a b;c\" ] && echo '  calc.desktop  '\n"
       "echo 'an error' >&2\nexit 0");
  std::string program = "old";
  ASSERT_TRUE(os::DefaultProgramFor("application/x-a b;c", program));
  EXPECT_EQ(program, "calc.desktop");
  std::ifstream in(root_ / "args");
  const std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(args, "[query]\n[default]\n[application/x-a b;c]\n");
  // Nothing named: the desktop has no program for it.
  ASSERT_TRUE(os::DefaultProgramFor("application/vnd.ms-excel", program));
  EXPECT_EQ(program, "");
}

TEST_F(DesktopPrograms, ADesktopThatCannotBeAskedIsToldApartFromOneWithoutAProgram) {
  std::string program;
  Tool("echo calc.desktop; exit 3");
  EXPECT_FALSE(os::DefaultProgramFor("application/vnd.ms-excel", program));
  EXPECT_EQ(program, "");
  // No xdg-mime at all.
  ::setenv("PATH", root_.c_str(), 1);
  fs::remove(root_ / "xdg-mime");
  EXPECT_FALSE(os::DefaultProgramFor("application/vnd.ms-excel", program));
  // A tool that hangs is killed at its limit.
  Tool("echo partial; exec /bin/sleep 30");
  std::string output;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(os::RunTool("xdg-mime", {}, 200, output));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(output, "");
}

// The desktop's opener, a stand-in xdg-open first in PATH: its result is
// waited for, so an opener that finds no program fails the open.
TEST_F(DesktopPrograms, OpeningADocumentWaitsForTheOpenersResult) {
  const std::string target = (root_ / "HELP dir" / "HELP.HTM").string();
  Tool("echo \"[$#][$1]\" >> \"$(dirname \"$0\")/args\"; exit 0", "xdg-open");
  int waits = 0;
  EXPECT_TRUE(os::OpenDocument(target, 2000, [&] { ++waits; }));
  std::ifstream in(root_ / "args");
  const std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(args, "[1][" + target + "]\n") << "the target as one argument, no shell";

  // No program for it: the opener's failure is the open's.
  Tool("echo 'xdg-open: no method available for opening' >&2; exit 3", "xdg-open");
  EXPECT_FALSE(os::OpenDocument(target, 2000));
  Tool("kill -9 $$", "xdg-open");
  EXPECT_FALSE(os::OpenDocument(target, 2000));

  // An opener that holds on past the limit runs the program it started: the
  // open stands, the caller is let go at the limit, and the opener runs on.
  Tool("sleep 1; touch \"$(dirname \"$0\")/ended\"", "xdg-open");
  const auto start = std::chrono::steady_clock::now();
  waits = 0;
  EXPECT_TRUE(os::OpenDocument(target, 100, [&] { ++waits; }));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  EXPECT_GT(waits, 0) << "the caller's loop runs while it waits";
  for (int i = 0; i < 200 && !fs::exists(root_ / "ended"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(fs::exists(root_ / "ended"));

  // No opener at all.
  ::setenv("PATH", (root_ / "none").c_str(), 1);
  EXPECT_FALSE(os::OpenDocument(target, 2000));
}

}  // namespace
