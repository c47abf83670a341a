/*
 * Points the spooler's INI at a test folder, installs the system printing for the program folder
 * and holds it as long as the fixture lives. Written asks the device for its files, while
 * FolderEntries looks at the disk.
 */
#include "testing/pdf/pdf_printing.hpp"

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/printer/qt_device.hpp"
#include "platform/printer/system_printing.hpp"
#include "platform/printer/system_spooler.hpp"
#include "platform/profile/profile.hpp"

namespace fixture {

namespace fs = std::filesystem;

PdfPrinting::PdfPrinting(const std::string& programFolder) : program_folder_(programFolder) {
  // Before the install, so that the INI already names the folder when the printing is set up.
  SetFolder((fs::path(programFolder) / "pdf" / "out").string());
  printing_ = printer::InstallSystemPrinting(programFolder);
}

// Defined here because the unique_ptr needs the complete SystemPrinting, which the header only
// declares.
PdfPrinting::~PdfPrinting() = default;

std::string PdfPrinting::IniPath() const { return (fs::path(program_folder_) / printer::kSpoolerIniName).string(); }

void PdfPrinting::SetFolder(const std::string& folder) {
  folder_ = folder;
  EXPECT_TRUE(profile::WriteString(IniPath(), "Spooler", "PdfFolder", folder));
}

const std::vector<std::string>& PdfPrinting::Written() const { return printing_->Device().WrittenFiles(); }

std::vector<std::string> PdfPrinting::FolderEntries() const {
  std::vector<std::string> names;
  std::error_code ec;
  // With an error code a missing folder gives an empty list, not an exception.
  for (const auto& e : fs::directory_iterator(folder_, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace fixture
