#include "platform/os/desktop.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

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

}  // namespace
