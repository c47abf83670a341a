// The item position editor: the rows of the default layout, the access keys,
// the check before any write, and 登録 as record bytes.
#include "apps/invoice/settings/item_layout_form.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "apps/invoice/layout/seikyu_layout.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_table.hpp"
#include "platform/forms/keys.hpp"
#include "platform/forms/user.hpp"
#include "testing/datafolder/data_folder.hpp"
#include "testing/invoice/settings_fixture.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace seplin {

namespace {

using forms::MsgKind;
using forms::User;

// Each test starts with the default layout files, written by the constructor before any form is
// opened. Row() turns a tab and row number into the control index.
class ItemLayoutTest : public invoicetest::SettingsFormTest<SFrm_SeikyuLayOut> {
 protected:
  ItemLayoutTest() { EXPECT_TRUE(invoice::Fnc_SeikyuLayoutFileInit()); }
  static int Row(int tab, int row) { return SFrm_SeikyuLayOut::RowIndex(tab, row); }
  std::string FileBytes(const char* name) const {
    // Opened in binary mode, so the comparison is byte for byte with no newline translation.
    std::ifstream in(folder.InstallDir() + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(ItemLayoutTest, TheRowsOfTheDefaultLayout) {
  // 18 + 4 + 9 + 24 + 2 rows in the five tabs.
  EXPECT_EQ(SFrm_SeikyuLayOut::Rows().size(), 57u);
  SFrm_SeikyuLayOut& f = Open();
  EXPECT_EQ(f.Caption(), "印字位置設定");
  const int date = Row(1, 2);
  EXPECT_EQ(f.Text1[date].Text(), "11");
  EXPECT_EQ(f.Text2[date].Text(), "80");
  EXPECT_EQ(f.Text3[date].Text(), "3");
  EXPECT_EQ(f.Text4[date].Text(), "YYYY 年 MM 月 DD 日");
  EXPECT_EQ(f.Combo1[date].Text(), "ＭＳ ゴシック");
  EXPECT_EQ(f.Text3[Row(4, 1)].Text(), "21.425");
  EXPECT_EQ(f.Text3[Row(4, 2)].Text(), "22.625");
  EXPECT_EQ(f.Text4[Row(2, 4)].Text(), " 様");
  EXPECT_EQ(f.Label1[Row(1, 1)].Caption(), "請求書文字(&A):");
  EXPECT_EQ(f.Label1[Row(1, 17)].Caption(), "メッセージ4(&Q):");
  // Q is the last letter before the gap at R and S; row 18 goes on with T.
  EXPECT_EQ(f.Label1[Row(4, 18)].Caption(), "　データ(&T):");
  EXPECT_EQ(f.Label1[Row(4, 24)].Caption(), "　データ(&Z):");
  EXPECT_EQ(f.TabStrip1.SelectedIndex(), 1);
  EXPECT_TRUE(f.Frame1[1].Visible());
  EXPECT_FALSE(f.Frame1[4].Visible());
  EXPECT_EQ(f.Command1[0].Caption(), "登録[F7]");

  f.TabStrip1.SetSelectedIndex(4);
  // Letter key codes are consecutive, so this is Alt+T. Row 18 of tab 1 carries T as well, but its
  // frame is disabled while tab 4 is on show.
  user->Press(forms::vbKeyA + ('T' - 'A'), forms::vbAltMask);
  EXPECT_EQ(f.ActiveControl(), &f.Combo1[Row(4, 18)]);
  // Up and Down between rows and between print-string rows.
  f.Text2[Row(4, 3)].SetFocus();
  user->Press(forms::vbKeyDown);
  EXPECT_EQ(f.ActiveControl(), &f.Text2[Row(4, 4)]);
  // Row 4 has no print string, so Down goes on to row 5.
  f.Text4[Row(4, 3)].SetFocus();
  user->Press(forms::vbKeyDown);
  EXPECT_EQ(f.ActiveControl(), &f.Text4[Row(4, 5)]);
  // The row before this one in the table belongs to tab 3, and Up must not cross over to it.
  f.Text2[Row(4, 1)].SetFocus();
  user->Press(forms::vbKeyUp);
  EXPECT_EQ(f.ActiveControl(), &f.Text2[Row(4, 1)]);
  // A click on a row label toggles its print check.
  const int16_t before = f.Check3[Row(4, 1)].Value();
  user->Click(f.Label1[Row(4, 1)]);
  EXPECT_NE(f.Check3[Row(4, 1)].Value(), before);
}

TEST_F(ItemLayoutTest, TheCheckComesBeforeAnyWrite) {
  // Taken before the form opens, to show afterwards that the refused registrations changed neither
  // file.
  const std::string sprint = FileBytes("SPRINT.QRV"), sprint2 = FileBytes("SPRINT2.QRV");
  SFrm_SeikyuLayOut& f = Open();
  struct Bad {
    forms::TextBox* box;
    const char* text;
  };
  // A size must be above 0, while a position may be 0 but not negative.
  for (const Bad& b : {Bad{&f.Text1[Row(4, 5)], "0"}, Bad{&f.Text2[Row(4, 5)], "-0.5"}}) {
    const std::string old = b.box->Text();
    b.box->SetText(b.text);
    // Leaves the tab of the bad row, so the refusal itself has to bring tab 4 back.
    f.TabStrip1.SetSelectedIndex(1);
    Register("不正な値が入っています。");
    EXPECT_EQ(f.TabStrip1.SelectedIndex(), 4);
    EXPECT_TRUE(f.Frame1[4].Visible());
    EXPECT_EQ(f.ActiveControl(), b.box);
    // Put back so that the next round fails on its own box and not on this one.
    b.box->SetText(old);
  }
  EXPECT_EQ(FileBytes("SPRINT.QRV"), sprint);
  EXPECT_EQ(FileBytes("SPRINT2.QRV"), sprint2);
  // A blank stored font name fails on its font box.
  Typ_SeikyuItem item{};
  // Record 150 is the first row of tab 3.
  ASSERT_TRUE(Fnc_ReadSeikyuItem(150, item, true));
  item.ItemFontName.Set("");
  ASSERT_TRUE(Fnc_WriteSeikyuItem(150, item, true));
  Open();
  Register("不正な値が入っています。");
  EXPECT_EQ(form->ActiveControl(), &form->Combo1[Row(3, 1)]);
}

TEST_F(ItemLayoutTest, RegisterWritesEveryRow) {
  Typ_SeikyuItem item{};
  ASSERT_TRUE(Fnc_ReadSeikyuItem(200, item, true));
  // These three fields have no control in the editor. They are given values here so the test can
  // see registration reset them to 0.
  item.BaseValue[2] = 9;
  item.CommaFlag[1] = 1;
  item.BaseOption = 1;
  ASSERT_TRUE(Fnc_WriteSeikyuItem(200, item, true));
  SFrm_SeikyuLayOut& f = Open();
  // Row 3 of tab 1 is record 52, read back below.
  f.Text2[Row(1, 3)].SetText("abc");
  Register("登録しました。");
  ASSERT_TRUE(Fnc_ReadSeikyuItem(200, item, true));
  EXPECT_EQ(float(item.BaseValue[2]), 0.0f);
  EXPECT_EQ(item.CommaFlag[1], 0);
  EXPECT_EQ(item.BaseOption, 0);
  EXPECT_EQ(float(item.ItemY), 21.425f);
  EXPECT_EQ(int(item.ItemPrint), -1);
  ASSERT_TRUE(Fnc_ReadSeikyuItem(52, item, true));
  EXPECT_EQ(float(item.ItemX), 0.0f) << "a text that is no number is stored as 0";
  Typ_Text256 text{};
  ASSERT_TRUE(Fnc_ReadSprintText256(103, text, true));
  EXPECT_EQ(text.TextData.Text(3), " 様");

  // 標準に戻す on tab 3 keeps tab 3 and writes nothing; 戻る leaves the files as they were.
  const std::string sprint = FileBytes("SPRINT.QRV"), sprint2 = FileBytes("SPRINT2.QRV");
  f.TabStrip1.SetSelectedIndex(3);
  user->Click(f.Command1[3]);
  EXPECT_EQ(f.TabStrip1.SelectedIndex(), 3);
  EXPECT_TRUE(f.Frame1[3].Visible());
  EXPECT_FALSE(f.Frame1[1].Visible());
  // The default X replaces the 0 shown for "abc", although row 3 lies on a tab that is not on
  // show.
  EXPECT_EQ(f.Text2[Row(1, 3)].Text(), "91");
  user->Click(f.Command1[1]);
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_EQ(FileBytes("SPRINT.QRV"), sprint);
  EXPECT_EQ(FileBytes("SPRINT2.QRV"), sprint2);
}

TEST_F(ItemLayoutTest, AFailedPrintStringWriteIsReported) {
  SFrm_SeikyuLayOut& f = Open();
  // Record 251, the last row of the table, is written long after the locked one and shows that the
  // loop runs to its end.
  f.Text2[Row(5, 2)].SetText("77");
  f.Text4[Row(1, 1)].SetText("御請求書");
  fixture::OtherHandle other(dataslot::kSPrint2);
  // Locks the print string of record 51, row 2 of tab 1, from a second handle, so that this one
  // write fails.
  ASSERT_TRUE(other.Lock(51));
  Register("登録に失敗しました。");
  Typ_SeikyuItem item{};
  ASSERT_TRUE(Fnc_ReadSeikyuItem(251, item, true));
  EXPECT_EQ(float(item.ItemX), 77.0f) << "every other row is written";
  Typ_Text256 text{};
  // Record 50 lies in the same file as the locked record, yet its print string is stored.
  ASSERT_TRUE(Fnc_ReadSprintText256(50, text, true));
  EXPECT_EQ(text.TextData.Text(3), "御請求書");
}

}  // namespace

}  // namespace seplin
