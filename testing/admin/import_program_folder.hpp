// The import's tests' program folder: Morvane's, with the CommonV4.INI that
// names the data folder of `ledgers_`, the function keys at their defaults,
// and the data folder's files read byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "common/data/fkeys.hpp"
#include "common/records/kanri.hpp"
#include "platform/codepage/codepage.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace admintest {

class ImportProgramFolder : public ::testing::Test {
 protected:
  ImportProgramFolder() {
    programs_ = ledgers_.Folder().Root() / "bin";
    std::filesystem::create_directories(programs_);
    ui_.SetProgramFolder(programs_.string());
    ui_.SetExeName("Morvane");
    std::string folder = ledgers_.Folder().DataDir();
    folder.pop_back();
    WriteIni(folder);
    FKeyTable = Fnc_GetBlankFKeyTable();
    Fnc_SetDefaultFKeyTable(FKeyTable);
  }

  // CommonV4.INI naming `folder` as the data folder.
  void WriteIni(const std::string& folder) {
    std::ofstream(programs_ / "CommonV4.INI", std::ios::binary)
        << "[FILE]\r\n" << cp932::Encode("FOLDER=" + folder) << "\r\n";
  }

  // Every file of the data folder, byte for byte, for "nothing changed".
  std::map<std::string, std::string> DataFiles() {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(ledgers_.Folder().DataDir())) {
      std::ifstream in(entry.path(), std::ios::binary);
      files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    return files;
  }

  fixture::Ledgers ledgers_;
  testui::ScriptedUi ui_;
  std::filesystem::path programs_;
};

}  // namespace admintest
