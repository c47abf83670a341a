// "印刷設定" of Seplin: the printer and paper lists, and 登録 as the bytes of
// the three records 300.
#include "apps/invoice/settings/set_printer.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "apps/invoice/layout/seikyu_layout.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_table.hpp"
#include "platform/forms/keys.hpp"
#include "platform/forms/user.hpp"
#include "platform/printer/recording_device.hpp"
#include "testing/datafolder/data_folder.hpp"
#include "testing/printer/fake_spooler.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace seplin {

namespace {

using forms::MsgKind;
using invoice::SprintRecPaper;

// PRN-A is also the default, so it is the name the dialog falls back to when the stored printer is
// blank or not listed.
printer::RecordingConfig Printers() {
  printer::RecordingConfig config;
  config.printers = {printer::MakeRecordedPrinter("PRN-A"), printer::MakeRecordedPrinter("PRN-B")};
  config.defaultPrinter = "PRN-A";
  return config;
}

// Member order matters: each scoped object is built from the device or spooler declared just above
// it, and user, which refers to the dialog, is declared after it and so destroyed first.
class SetPrinterTest : public ::testing::Test {
 protected:
  SetPrinterTest() : device(Printers()), scopedDevice(device), scopedSpooler(spooler) {
    folder.CreateLedger();
    Fnc_SetDefaultFKeyTable(FKeyTable);
    spooler.AddPrinter("PRN-A").papers = testprinter::FakeSpooler::StandardPapers();
    auto& b = spooler.AddPrinter("PRN-B");
    b.papers = {testprinter::FakeSpooler::StandardPapers()[1]};  // A3 only
  }
  // Replaces the dialog of an earlier call, so a reference returned before must not be used after
  // the next Open. The user is rebuilt last because it is bound to the new dialog.
  SFrm_SetPrinter& Open() {
    dialog.emplace(ui);
    dialog->Show();
    user.emplace(*dialog);
    return *dialog;
  }
  // Writes only the printer name and the paper code with its flag. Record 300 of the first file is
  // left alone, so a test can prepare it separately.
  void Store(const std::string& printer, int32_t code, int32_t flag) {
    Typ_Text256 name{};
    name.TextData.Set(printer);
    ASSERT_TRUE(Fnc_WriteSprintText256(SprintRecPaper, name, true));
    Typ_Kanri paper{};
    paper.KanriLong[0] = code;
    paper.KanriLong2[0] = flag;
    ASSERT_TRUE(Fnc_WriteSprintKanri(SprintRecPaper, paper, true));
  }

  fixture::DataFolder folder;
  printer::RecordingPrinter device;
  printer::ScopedDevice scopedDevice;
  testprinter::FakeSpooler spooler;
  printer::ScopedSpooler scopedSpooler;
  testui::ScriptedUi ui;
  std::optional<SFrm_SetPrinter> dialog;
  std::optional<forms::User> user;
};

// Covers three openings: nothing stored, a stored printer that is installed, and a stored name
// that is not in the list.
TEST_F(SetPrinterTest, OpensOnTheStoredOrTheCurrentPrinter) {
  SFrm_SetPrinter& d = Open();
  EXPECT_EQ(d.Caption(), "印刷設定");
  ASSERT_EQ(d.Combo1.ListCount(), 2);
  EXPECT_EQ(d.Combo1.Text(), "PRN-A");
  EXPECT_EQ(d.Chk_Paper.Value(), forms::vbUnchecked);
  EXPECT_FALSE(d.Cmb_PaperSize.Enabled());
  EXPECT_EQ(d.Cmb_PaperSize.ListCount(), 5);
  EXPECT_EQ(d.Command1[0].Caption(), "登録[F7]");
  EXPECT_EQ(d.Command1[1].Caption(), "戻る[ESC]");
  d.Chk_Paper.SetValue(forms::vbChecked);
  EXPECT_TRUE(d.Cmb_PaperSize.Enabled());
  d.Discard();

  Store("PRN-B", 8, 1);
  SFrm_SetPrinter& stored = Open();
  EXPECT_EQ(stored.Combo1.Text(), "PRN-B");
  EXPECT_EQ(stored.Chk_Paper.Value(), forms::vbChecked);
  EXPECT_TRUE(stored.Cmb_PaperSize.Enabled());
  // Code 8 is the single paper PRN-B has, so the selected row must carry it.
  EXPECT_EQ(stored.Cmb_PaperSize.ItemData(stored.Cmb_PaperSize.ListIndex()), 8);
  stored.Discard();

  Store("GONE", 9, 1);
  EXPECT_EQ(Open().Combo1.Text(), "PRN-A");
}

TEST_F(SetPrinterTest, RegisterWritesTheThreeRecords) {
  // Record 300 of SPRINT.QRV holds a paper extent and other bytes.
  Typ_SeikyuItem before{};
  // The first two values and BaseOption are to be cleared by the register; BaseValue[2] and the
  // font name must survive it.
  before.BaseValue[0] = 11906;
  before.BaseValue[1] = 16838;
  before.BaseValue[2] = 7;
  before.BaseOption = 1;
  before.ItemFontName.Set("keep");
  ASSERT_TRUE(Fnc_WriteSeikyuItem(SprintRecPaper, before, true));
  Store("PRN-A", 9, 1);
  SFrm_SetPrinter& d = Open();
  EXPECT_EQ(d.Cmb_PaperSize.ItemData(d.Cmb_PaperSize.ListIndex()), 9);
  // PRN-B lacks A4: no paper selected, and code 0 is stored.
  d.Combo1.SetListIndex(1);
  EXPECT_EQ(d.Cmb_PaperSize.ListIndex(), -1);
  ui.ExpectMessage("登録しました。", MsgKind::Plain);
  user->Press(forms::vbKeyF7);
  ui.Verify();

  Typ_SeikyuItem item{};
  ASSERT_TRUE(Fnc_ReadSeikyuItem(SprintRecPaper, item, true));
  Typ_SeikyuItem expected = before;
  expected.BaseValue[0] = 0;
  expected.BaseValue[1] = 0;
  expected.BaseOption = 0;
  // Comparing the whole record catches a change in a field the test does not name, not just in the
  // three cleared ones.
  EXPECT_EQ(std::memcmp(&item, &expected, sizeof item), 0);
  Typ_Text256 name{};
  ASSERT_TRUE(Fnc_ReadSprintText256(SprintRecPaper, name, true));
  // The name fills its 256 bytes: 5 for PRN-B and 251 spaces.
  EXPECT_EQ(name.TextData.Bytes(), "PRN-B" + std::string(251, ' '));
  Typ_Kanri paper{};
  ASSERT_TRUE(Fnc_ReadSprintKanri(SprintRecPaper, paper, true));
  EXPECT_EQ(paper.KanriLong[0], 0);
  // The flag stays 1 because the check box was not touched. It is stored independently of the
  // paper code, which is 0 here.
  EXPECT_EQ(paper.KanriLong2[0], 1);

  // No printer selected: a blank name.
  d.Combo1.SetListIndex(-1);
  d.Chk_Paper.SetValue(forms::vbUnchecked);
  ui.ExpectMessage("登録しました。", MsgKind::Plain);
  user->Click(d.Command1[0]);
  ui.Verify();
  ASSERT_TRUE(Fnc_ReadSprintText256(SprintRecPaper, name, true));
  EXPECT_EQ(name.TextData.Bytes(), std::string(256, ' '));
  ASSERT_TRUE(Fnc_ReadSprintKanri(SprintRecPaper, paper, true));
  EXPECT_EQ(paper.KanriLong2[0], 0);
}

// The lock is on the record written first, so that write fails and the chain stops there. PRN-B is
// selected beforehand, which makes a stray write of the name visible: it would replace PRN-A.
TEST_F(SetPrinterTest, ALockedRecordStopsTheOtherWrites) {
  Store("PRN-A", 9, 1);
  SFrm_SetPrinter& d = Open();
  d.Combo1.SetListIndex(1);
  {
    fixture::OtherHandle other(dataslot::kSPrint);
    ASSERT_TRUE(other.Lock(SprintRecPaper));
    ui.ExpectMessage("登録に失敗しました。", MsgKind::Plain);
    user->Press(forms::vbKeyF7);
    ui.Verify();
  }
  Typ_Text256 name{};
  ASSERT_TRUE(Fnc_ReadSprintText256(SprintRecPaper, name, true));
  EXPECT_EQ(name.TextData.Text(1), "PRN-A") << "not written";
  Typ_Kanri paper{};
  ASSERT_TRUE(Fnc_ReadSprintKanri(SprintRecPaper, paper, true));
  // Code 9 is what Store wrote; a register that went on would have put 0 here, as PRN-B has no
  // such paper.
  EXPECT_EQ(paper.KanriLong[0], 9);
  // Esc closes without writing.
  user->Press(forms::vbKeyEscape);
  EXPECT_FALSE(d.IsLoaded());
  ASSERT_TRUE(Fnc_ReadSprintText256(SprintRecPaper, name, true));
  EXPECT_EQ(name.TextData.Text(1), "PRN-A");
}

}  // namespace

}  // namespace seplin
