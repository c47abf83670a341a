/*
 * Puts the administration tests' process-wide state at a known start and gives them ledger files
 * to work on. Ledgers are created through the program's own slot functions, while EditRecord and
 * RecordOf go straight to the file's bytes and need no open slot.
 */
#include "testing/admin/admin_test_support.hpp"

#include <cstring>
#include <fstream>
#include <iterator>

#include "apps/admin/ledger/kanri_defaults.hpp"
#include "apps/admin/ledger/ledger_file.hpp"
#include "common/data/fkeys.hpp"
#include "platform/codepage/codepage.hpp"

namespace admintest {

using namespace morvane;

AdminTest::AdminTest() {
  programs = data.Root() / "bin";
  fs::create_directories(programs);
  ui.SetProgramFolder(programs.string());
  ui.SetExeName("Morvane");
  KanriPath.clear();
  SelDenpyouNoKind = 0;
  SelDenpyouNoStart = 0;
  FKeyTable = Fnc_GetBlankFKeyTable();
  Fnc_SetDefaultFKeyTable(FKeyTable);
  Fnc_SetInputColor();
}

AdminTest::~AdminTest() {
  Fnc_CloseKanriSlot();
  KanriPath.clear();
}

void AdminTest::WriteIni(const std::vector<std::string>& lines) {
  std::ofstream out(IniPath(), std::ios::binary);
  for (const auto& line : lines) out << cp932::Encode(line) << "\r\n";
}

std::string AdminTest::DataFolder() const {
  std::string folder = data.DataDir();
  // DataDir() ends in one "/", so dropping one character is enough.
  folder.pop_back();
  return folder;
}

void AdminTest::MakeLedger(const std::string& ledgerPath, int16_t kind, int32_t counter) {
  fs::create_directories(fs::path(ledgerPath).parent_path());
  int16_t err = 0;
  // A failed ASSERT_TRUE leaves only this function and the test body runs on. If the write fails,
  // the slot stays open until the destructor closes it.
  ASSERT_TRUE(Fnc_OpenKanriSlot(ledgerPath, err));
  ASSERT_TRUE(Fnc_WriteNewKanriRecords(kind, counter));
  Fnc_CloseKanriSlot();
}

void AdminTest::EditRecord(const std::string& ledgerPath, int32_t recordNo,
                           const std::function<void(Typ_Kanri&)>& edit) {
  Typ_Kanri rec = RecordOf(ledgerPath, recordNo);
  edit(rec);
  // With both in and out the existing file is kept; out alone would empty it.
  std::fstream file(ledgerPath, std::ios::binary | std::ios::in | std::ios::out);
  // Record numbers start at 1, so record 24 begins at byte 23 * 256 = 5888.
  file.seekp((recordNo - 1) * 256);
  file.write(reinterpret_cast<const char*>(&rec), sizeof rec);
}

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Typ_Kanri RecordOf(const std::string& ledgerPath, int32_t recordNo) {
  const auto bytes = FileBytes(ledgerPath);
  Typ_Kanri rec{};
  const std::size_t offset = static_cast<std::size_t>(recordNo - 1) * 256;
  // A record that the file holds only in part stays all zero too.
  if (offset + sizeof rec <= bytes.size()) std::memcpy(static_cast<void*>(&rec), bytes.data() + offset, sizeof rec);
  return rec;
}

std::string Sjis(const std::string& utf8) { return cp932::Encode(utf8); }

}  // namespace admintest
