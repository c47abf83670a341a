// A program folder with a data folder for the administration program's
// tests: CommonV4.INI, ledgers made as the registration makes them, and
// the bytes of files and records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/records/kanri.hpp"
#include "testing/datafolder/data_folder.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace admintest {

namespace fs = std::filesystem;

class AdminTest : public ::testing::Test {
 protected:
  AdminTest();
  ~AdminTest() override;

  // CommonV4.INI in the program folder with the given lines (CRLF added).
  void WriteIni(const std::vector<std::string>& lines);
  std::string IniPath() const { return (programs / "CommonV4.INI").string(); }
  // The data folder of the fixture, without a trailing "/".
  std::string DataFolder() const;
  std::string LedgerPath() const { return DataFolder() + "/KANRI.QRV"; }
  // A new ledger at `ledgerPath` as the registration writes it.
  void MakeLedger(const std::string& ledgerPath, int16_t kind = 0, int32_t counter = 0);
  // Changes one record of a ledger file in place.
  void EditRecord(const std::string& ledgerPath, int32_t recordNo, const std::function<void(Typ_Kanri&)>& edit);

  fixture::DataFolder data;
  fs::path programs;
  testui::ScriptedUi ui;
};

std::vector<uint8_t> FileBytes(const std::string& path);
// Record `recordNo` of a ledger file (all zero beyond its end).
Typ_Kanri RecordOf(const std::string& ledgerPath, int32_t recordNo);
// The CP932 bytes of a text (for comparing stored fields).
std::string Sjis(const std::string& utf8);

}  // namespace admintest
