/*
 * Gives the settings tests a ledger that they can read, write and break while a screen may hold it
 * open. The record functions all go through OnSlot, which borrows the handle in the slot or opens
 * one for the call, while Bytes() reads the file by its path. BreakReads and ForeignLock make a
 * store fail, and the two Expect functions script the dialogs that follow a store.
 */
#include "testing/admin/settings_test_support.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "apps/admin/ledger/kanri_defaults.hpp"
#include "apps/admin/ledger/ledger_file.hpp"
#include "apps/admin/settings/settings_common.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/fileio/file_numbers.hpp"

namespace settings_test {

using namespace morvane;

namespace {

// Runs `access` on slot 0, opening the ledger there for the call when no
// screen holds it.
template <typename F>
bool OnSlot(const std::string& path, F access) {
  // Noted before the open, so that the end closes only what this call opened. Closing a screen's
  // handle here would take the ledger away from it in the middle of a test.
  const bool open = FileNoTable[dataslot::kKanri] != 0;
  int16_t err = 0;
  if (!open && !Fnc_OpenKanriSlot(path, err)) return false;
  const bool ok = access();
  if (!open) Fnc_CloseKanriSlot();
  return ok;
}

}  // namespace

// folder_ is declared before path_, so it is already built when path_ asks for its DataDir().
Ledger::Ledger() : path_(folder_.DataDir() + "KANRI.QRV") {
  int16_t err = 0;
  if (!Fnc_OpenKanriSlot(path_, err) || !Fnc_WriteNewKanriRecords(0, 0)) {
    throw std::runtime_error("new ledger not written");
  }
  Fnc_CloseKanriSlot();
  Fnc_SetDefaultFKeyTable(FKeyTable);
}

Ledger::~Ledger() {
  Fnc_CloseKanriSlot();
  FKeyTable = Typ_FKeyTable{};
}

Typ_Kanri Ledger::Read(int32_t recordNo) const {
  Typ_Kanri rec;
  EXPECT_TRUE(OnSlot(path_, [&] { return Fnc_ReadKanri(recordNo, rec, false); })) << "record " << recordNo;
  return rec;
}

Typ_FKeyTable Ledger::ReadKeys() const {
  Typ_FKeyTable keys;
  EXPECT_TRUE(OnSlot(path_, [&] {
    dataio::Retry retry;
    return admin_settings::ReadLedger(KanriRecFKey, keys, retry);
  }));
  return keys;
}

void Ledger::Write(int32_t recordNo, const Typ_Kanri& rec) const {
  EXPECT_TRUE(OnSlot(path_, [&] { return Fnc_WriteKanri(recordNo, rec, false); })) << "record " << recordNo;
}

void Ledger::WriteKeys(const Typ_FKeyTable& keys) const {
  EXPECT_TRUE(OnSlot(path_, [&] {
    // Only Done counts as success. The edit replaces the whole table, whatever the record held
    // before.
    return Fnc_UpdateKanriRecord<Typ_FKeyTable>(KanriRecFKey, [&](Typ_FKeyTable& t) { t = keys; }) ==
           KanriUpdate::Done;
  }));
}

std::vector<uint8_t> Ledger::Bytes() const {
  std::ifstream in(path_, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void Ledger::BreakReads() const {
  // The slot has room for one file number, so the old handle is closed before its number is
  // overwritten.
  Fnc_CloseKanriSlot();
  int16_t fileNo = 0, err = 0;
  ASSERT_TRUE(Fnc_OpenRandomFile(path_, fileNo, fileio::kRangeHigh, fileio::kAccessWrite, fileio::kLockShared,
                                 kKanriSlotLength, err));
  // From here on OnSlot finds the slot taken, so Read() and ReadKeys() use this write-only handle
  // too; Bytes() still works.
  FileNoTable[dataslot::kKanri] = fileNo;
}

ForeignLock::ForeignLock(const std::string& path, int32_t recordNo) {
  int16_t err = 0;
  // Record 3 is the range of kKanriSlotLength bytes that starts at 2 * kKanriSlotLength.
  if (!handle_.Open(path, files::Access::ReadWrite, files::Share::Shared, files::Create::OpenExisting, err) ||
      !handle_.Lock(static_cast<uint64_t>(recordNo - 1) * kKanriSlotLength, kKanriSlotLength, err)) {
    throw std::runtime_error("foreign lock not taken");
  }
}

void ExpectRegisterFails(testui::ScriptedUi& ui) {
  ui.ExpectMsgBox(admin_settings::kAskRegister, forms::MsgKind::Question, forms::MsgButtons::YesNo,
                  forms::MsgResult::Yes);
  ui.ExpectMessage(admin_settings::kMsgRegisterFailed, forms::MsgKind::Critical);
}

void ExpectRegistered(testui::ScriptedUi& ui) {
  ui.ExpectMsgBox(admin_settings::kAskRegister, forms::MsgKind::Question, forms::MsgButtons::YesNo,
                  forms::MsgResult::Yes);
  ui.ExpectMessage(admin_settings::kMsgRegistered, forms::MsgKind::Information);
}

}  // namespace settings_test
