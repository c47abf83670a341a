// The ruled-line editor: rows as the list shows them, typing into a row, the
// key filter, adding, deleting and moving rows, and 登録 as record bytes.
#include "apps/invoice/settings/keisen_form.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "apps/invoice/layout/seikyu_layout.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "platform/forms/keys.hpp"
#include "platform/forms/user.hpp"
#include "testing/datafolder/data_folder.hpp"
#include "testing/invoice/settings_fixture.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace seplin {

namespace {

using forms::MsgButtons;
using forms::MsgKind;
using forms::MsgResult;
using forms::User;

using invoicetest::Hex;

// Reads the twenty line records, 3 to 22, by their literal numbers, so a shifted record constant
// in the form would show up as a failure.
std::vector<Typ_Keisen> Stored() {
  std::vector<Typ_Keisen> recs(20);
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(Fnc_ReadKeisen(3 + i, recs[static_cast<std::size_t>(i)], true));
  return recs;
}

using KeisenTest = invoicetest::SettingsFormTest<Sfrm_Keisen>;

TEST(KeisenRows, ColumnsAsTheListShowsThem) {
  EXPECT_EQ(Sfrm_Keisen::CoordText("9"), "  9    ");
  EXPECT_EQ(Sfrm_Keisen::CoordText("68.5"), " 68.5  ");
  EXPECT_EQ(Sfrm_Keisen::CoordText("100.5"), "100.5  ");
  EXPECT_EQ(Sfrm_Keisen::CoordText("0"), "  0    ");
  // The fourth decimal is cut and not rounded; rounding would give 12.346.
  EXPECT_EQ(Sfrm_Keisen::CoordText("12.3456"), " 12.345");
  EXPECT_EQ(Sfrm_Keisen::CoordText("1000.5"), "");
  EXPECT_EQ(Sfrm_Keisen::CoordText("x"), "");
  uint32_t c = 0;
  // Four spellings of one value: the case of the prefix and of the digits and leading zeros make
  // no difference.
  for (const char* text : {"&HFF", "255", "&hff", "&H000000FF"}) {
    ASSERT_TRUE(Sfrm_Keisen::ReadColor(text, c)) << text;
    EXPECT_EQ(c, 0xFFu) << text;
  }
  ASSERT_TRUE(Sfrm_Keisen::ReadColor("&HFFFFFFFF", c));
  EXPECT_EQ(c, 0xFFFFFFFFu);
  // In turn: no digits, nine digits, a letter beyond F, hexadecimal without the prefix, nothing at
  // all, and a decimal beyond 32 bits.
  for (const char* text : {"&H", "&H123456789", "&HG", "abc", "", "99999999999"}) {
    EXPECT_FALSE(Sfrm_Keisen::ReadColor(text, c)) << text;
  }
}

// A round trip from floats to list text and back. The records are captured before the form opens
// and must come out of registering byte for byte the same, unused places included.
TEST_F(KeisenTest, TheDefaultLinesLoadAndRegisterUnchanged) {
  ASSERT_TRUE(invoice::Fnc_SeikyuLayoutFileInit());
  const std::vector<Typ_Keisen> before = Stored();
  Sfrm_Keisen& f = Open();
  EXPECT_EQ(f.Caption(), "罫線設定");
  ASSERT_EQ(f.List1.ListCount(), 29);
  EXPECT_EQ(f.List1.List(10), "  9    \t  9    \t 22    \t 61.5  \t 5\t0\t0\t&H0");
  EXPECT_EQ(f.List1.List(19), "  9    \t100.5  \t 23.5  \t 23.5  \t 3\t0\t0\t&H0");
  EXPECT_EQ(f.List1.List(0).substr(f.List1.List(0).rfind('\t') + 1), "&HCCCCCC");
  EXPECT_EQ(f.List1.ListIndex(), -1);
  // A second list given the expected stops through the same helper, so the comparison does not
  // depend on how a list stores them. Each stop is twice a column start: 9 * 2 = 18 up to 51 * 2 =
  // 102.
  forms::ListBox probe;
  ASSERT_TRUE(forms::Fnc_SetListTabStops(probe, 7, {18, 36, 54, 74, 86, 96, 102}));
  EXPECT_EQ(f.List1.TabStops(), probe.TabStops());
  EXPECT_EQ(f.Text1[7].ToolTipText(), "色を入力します。([F3]で色を選択できます。)");
  EXPECT_EQ(f.Command1[2].Caption(), "登録[F7]");
  Register();
  const std::vector<Typ_Keisen> after = Stored();
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(Hex(&after[static_cast<std::size_t>(i)], 256), Hex(&before[static_cast<std::size_t>(i)], 256)) << i + 3;
  }
}

TEST_F(KeisenTest, TypingChangesTheSelectedRow) {
  ASSERT_TRUE(invoice::Fnc_SeikyuLayoutFileInit());
  Sfrm_Keisen& f = Open();
  f.Text1[0].SetText("5");  // no row selected: nothing happens
  EXPECT_EQ(f.List1.List(0).substr(0, 7), "  9    ");
  user->ClickItem(f.List1, 0);
  EXPECT_EQ(f.Text1[0].Text(), "9");
  EXPECT_EQ(f.Text1[7].Text(), "&HCCCCCC");
  f.Text1[0].SetText("12.5");
  EXPECT_EQ(f.List1.List(0).substr(0, 7), " 12.5  ");
  // Filters: the style box refuses 7, the kind box 3, every box a full-width digit.
  f.Text1[5].SetText("");
  f.Text1[5].SetFocus();
  user->Type("7１3");
  EXPECT_EQ(f.Text1[5].Text(), "3");
  f.Text1[6].SetText("");
  f.Text1[6].SetFocus();
  user->Type("3１2");
  EXPECT_EQ(f.Text1[6].Text(), "2");
  f.Text1[4].SetText("0");
  // Each coordinate takes seven characters and a tab, so the fourth tab is at 31. Searching from
  // 28 finds it, and the width starts at 32.
  EXPECT_EQ(f.List1.List(0).substr(f.List1.List(0).find("\t", 28) + 1, 2), " 1") << "a width of 0 leaves the row's width";
  f.Text1[7].SetText("&HFF");
  Register();
  Typ_Keisen rec{};
  ASSERT_TRUE(Fnc_ReadKeisen(3, rec, true));
  // Offset 2 skips the two-byte count. The first X1 follows: 12.5 as a float is 0x41480000, stored
  // low byte first.
  EXPECT_EQ(Hex(reinterpret_cast<const char*>(&rec) + 2, 4), "00 00 48 41");
  EXPECT_EQ(Hex(&rec.KeisenColor[0], 4), "FF 00 00 00");
  EXPECT_EQ(int(rec.KeisenStyle[0]), 3);
  EXPECT_EQ(int(rec.KeisenKind[0]), 2);
  f.Text1[7].SetText("255");
  Register();
  ASSERT_TRUE(Fnc_ReadKeisen(3, rec, true));
  EXPECT_EQ(Hex(&rec.KeisenColor[0], 4), "FF 00 00 00");

  // A coordinate of 1000 or more empties its column; 登録 then fails there.
  user->ClickItem(f.List1, 1);
  user->ClickItem(f.List1, 0);
  f.Text1[0].SetText("1000.5");
  EXPECT_EQ(f.List1.List(0).substr(0, 1), "\t");
  const std::vector<Typ_Keisen> before = Stored();
  // Selects a different row first, so that ending on row 0 proves registering went back to the bad
  // one.
  f.List1.SetListIndex(5);
  Register("不正な値が入っています。");
  EXPECT_EQ(f.List1.ListIndex(), 0);
  EXPECT_EQ(f.ActiveControl(), &f.Text1[0]);
  EXPECT_EQ(Hex(&Stored()[0], 256), Hex(&before[0], 256)) << "nothing written";
}

TEST_F(KeisenTest, AddDeleteAndMoveRows) {
  Sfrm_Keisen& f = Open();
  // The default layout is not created in this test, so the list starts empty.
  EXPECT_EQ(f.List1.ListCount(), 0);
  user->Click(f.Command1[0]);
  EXPECT_EQ(f.List1.ListIndex(), 0);
  EXPECT_EQ(f.List1.List(0), "  0    \t  0    \t  0    \t  0    \t 1\t0\t0\t0");
  EXPECT_EQ(f.ActiveControl(), &f.Text1[0]);
  Register();
  Typ_Keisen rec{};
  ASSERT_TRUE(Fnc_ReadKeisen(3, rec, true));
  // The record begins with KeisenCount, low byte first: one line.
  EXPECT_EQ(Hex(&rec, 2), "01 00");
  EXPECT_EQ(int(rec.KeisenWidth[0]), 1);
  EXPECT_EQ(float(rec.KeisenX2[0]), 0.0f);

  // ▲ on the first row and ▼ on the last do nothing; nothing selected asks for a row.
  for (int i = 0; i < 4; ++i) user->Click(f.Command1[0]);
  f.Text1[0].SetText("5");
  EXPECT_EQ(f.List1.ListIndex(), 4);
  user->Click(f.Command2[0]);
  EXPECT_EQ(f.List1.ListIndex(), 4);
  user->Click(f.Command2[1]);
  EXPECT_EQ(f.List1.ListIndex(), 3);
  EXPECT_EQ(f.List1.List(3).substr(0, 7), "  5    ");
  // Takes the moved row back to the end, so the deletion hits the last row and the selection has
  // to fall back from 4 to 3.
  user->Click(f.Command2[0]);
  ui.ExpectMsgBox("選択データを削除します。\r\nよろしいですか？", MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes,
                  MsgResult::No);
  user->Click(f.Command1[1]);
  ui.Verify();
  EXPECT_EQ(f.List1.ListCount(), 4);
  EXPECT_EQ(f.List1.ListIndex(), 3) << "the new last row";
  f.List1.SetListIndex(-1);
  // Both move buttons must ask for a row, since MoveRow tests the selection before it looks at the
  // direction.
  for (int i = 0; i < 2; ++i) {
    ui.ExpectMessage("データを選択してください。", MsgKind::Plain);
    user->Click(f.Command2[i]);
    ui.Verify();
  }
  // The colour dialog on F3 in the colour box.
  f.List1.SetListIndex(0);
  f.Text1[7].SetFocus();
  // The scripted dialog answers with 0x0000FF; the box shows it without leading zeros, as &HFF,
  // and the row takes it over.
  ui.ExpectChooseColor(0x0000FF);
  user->Press(forms::vbKeyF3);
  ui.Verify();
  EXPECT_EQ(f.Text1[7].Text(), "&HFF");
  EXPECT_EQ(f.List1.List(0).substr(f.List1.List(0).rfind('\t') + 1), "&HFF");
  // Up and Down move between rows.
  user->Press(forms::vbKeyDown);
  EXPECT_EQ(f.List1.ListIndex(), 1);
  user->Press(forms::vbKeyUp);
  // The second Up is pressed on row 0 and must leave the selection there.
  user->Press(forms::vbKeyUp);
  EXPECT_EQ(f.List1.ListIndex(), 0);
}

TEST_F(KeisenTest, TheRowLimits) {
  Typ_Keisen first{};
  // More than the records can hold. Loading stops at 160 rows, which is still above the 150 that
  // adding allows, so the add button must refuse with its message.
  first.KeisenCount = 170;
  ASSERT_TRUE(Fnc_WriteKeisen(3, first, true));
  Sfrm_Keisen& f = Open();
  EXPECT_EQ(f.List1.ListCount(), 160);
  ui.ExpectMessage("これ以上罫線は追加できません。", MsgKind::Plain);
  user->Click(f.Command1[0]);
  ui.Verify();
  EXPECT_EQ(f.List1.ListCount(), 160);
  // The default lines replace the 160 rows without a question, and in the list only.
  user->Click(f.Command1[4]);
  EXPECT_EQ(f.List1.ListCount(), 29);
  user->Press(forms::vbKeyEscape);
  EXPECT_FALSE(f.IsLoaded());
  Typ_Keisen rec{};
  ASSERT_TRUE(Fnc_ReadKeisen(3, rec, true));
  // The 170 also shows that the cut to 160 on loading never reached the file.
  EXPECT_EQ(int(rec.KeisenCount), 170) << "標準に戻す and 戻る write nothing";
}

}  // namespace

}  // namespace seplin
