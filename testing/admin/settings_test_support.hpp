// A data folder with a newly created management ledger for the tests of the
// settings screens, readers of what the screens stored, and the two ways a
// store fails: another program holding the record, and a ledger handle that
// can lock and write but not read (the fresh read under the lock fails).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/records/kanri.hpp"
#include "platform/files/file_handle.hpp"
#include "testing/datafolder/data_folder.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace settings_test {

class Ledger {
 public:
  // A ledger with the 37 records of a new one and the default key table in
  // FKeyTable, as the main form leaves them before it opens a screen.
  Ledger();
  ~Ledger();

  const std::string& Path() const { return path_; }

  // A record as stored, through the common readers (on the screen's handle
  // while a screen is open).
  Typ_Kanri Read(int32_t recordNo) const;
  Typ_FKeyTable ReadKeys() const;
  // Writes a record as another program does (locked write).
  void Write(int32_t recordNo, const Typ_Kanri& rec) const;
  void WriteKeys(const Typ_FKeyTable& keys) const;
  // The whole file.
  std::vector<uint8_t> Bytes() const;

  // Replaces the screen's ledger handle in slot 0 by one that can lock and
  // write but not read.
  void BreakReads() const;

 private:
  fixture::DataFolder folder_;
  std::string path_;
};

// Another program's lock of one ledger record, held while the object lives.
class ForeignLock {
 public:
  ForeignLock(const std::string& path, int32_t recordNo);

 private:
  files::Handle handle_;
};

// The registration question answered Yes, then the critical failure message.
void ExpectRegisterFails(testui::ScriptedUi& ui);
// The registration question answered Yes, then "登録しました。".
void ExpectRegistered(testui::ScriptedUi& ui);

}  // namespace settings_test
