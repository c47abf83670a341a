// Test support of Tavrel's window: a workstation with a data folder and a
// recording printer (fixture::SlipPrinting), scripted services, the program
// folder with its CommonV4.INI, and the form opened the way the program
// opens it.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "apps/slipentry/main/main_form.hpp"
#include "common/data/record_access.hpp"
#include "common/dates/dates.hpp"
#include "common/records/kanri_map.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/printer/slip_printing.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace tavrel_test {

class TavrelTest : public ::testing::Test {
 protected:
  TavrelTest() {
    std::ofstream(ledgers().Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
    ui.SetProgramFolder(ledgers().Folder().Root().string());
    ui.SetExeName("Tavrel");
  }
  ~TavrelTest() override { Close(); }

  fixture::Ledgers& ledgers() { return bench.ledgers; }

  tavrel::Sfrm_Main& Open() {
    Close();
    form = std::make_unique<tavrel::Sfrm_Main>(ui);
    form->Show();
    user = std::make_unique<forms::User>(*form);
    return *form;
  }
  void Close() {
    if (form && form->IsLoaded()) form->Discard();
    user.reset();
    form.reset();
  }

  // Management-ledger record 24, byte `byte`.
  void SetOption(int byte, uint8_t value) {
    Typ_Kanri option{};
    ASSERT_TRUE(Fnc_ReadKanri(KanriRecOption, option, false));
    option.KanriByte[byte] = value;
    ASSERT_TRUE(Fnc_WriteKanri(KanriRecOption, option, false));
  }

  // A stored slip with `lines` lines named "品1", "品2", ...
  int32_t AddSlip(const std::string& ownNo, int lines = 1, uint8_t type = 0) {
    fixture::SlipFields s;
    s.ownNo = ownNo;
    s.syurui = type;
    for (int i = 0; i < lines; ++i) {
      Typ_DMeisai line{};
      line.Hinmei.Set("品" + std::to_string(i + 1));
      line.Suuryou = 10;
      s.lines.push_back(line);
    }
    return ledgers().AddSlip(s);
  }

  // Types `number` into the own slip number box over its whole text (an
  // empty `number` empties it) and leaves it with `key` (Tab: to the next
  // box; Enter: to the first box of the input order).
  void Recall(const std::string& number, int16_t key = forms::vbKeyTab) {
    user->Focus(form->Text1);
    user->Press(forms::vbKeyA, forms::vbCtrlMask);
    if (number.empty()) {
      user->Press(forms::vbKeyBack);
    } else {
      user->Type(number);
    }
    if (key == forms::vbKeyTab) {
      user->Tab();
    } else {
      user->Press(key);
    }
  }

  fixture::SlipPrinting bench;
  testui::ScriptedUi ui;
  std::unique_ptr<tavrel::Sfrm_Main> form;
  std::unique_ptr<forms::User> user;
};

}  // namespace tavrel_test
