// The layout settings, the own-company texts and the calculation settings:
// what they show, what typing keeps, and the bytes 登録 stores.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "apps/invoice/layout/seikyu_layout.hpp"
#include "apps/invoice/settings/calc_info.hpp"
#include "apps/invoice/settings/jisya_info.hpp"
#include "apps/invoice/settings/layout_form.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri_map.hpp"
#include "platform/forms/keys.hpp"
#include "platform/forms/user.hpp"
#include "testing/datafolder/data_folder.hpp"
#include "testing/invoice/settings_fixture.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace seplin {

namespace {

using forms::MsgKind;
using forms::User;

using invoicetest::Hex;

// Adds a read-back helper to the shared fixture of the same name. Record uses EXPECT because
// ASSERT needs a function returning void; after a failed read the test goes on with whatever the
// record then holds.
template <class F>
class SettingsFormTest : public invoicetest::SettingsFormTest<F> {
 protected:
  static Typ_SeikyuItem Record(int32_t n) {
    Typ_SeikyuItem rec{};
    EXPECT_TRUE(Fnc_ReadSeikyuItem(n, rec, true));
    return rec;
  }
};

using LayOutTest = SettingsFormTest<SFrm_LayOut>;

// With nothing stored, the form must show usable values of its own instead of zeros, and opening
// and closing it must not save them.
TEST_F(LayOutTest, ABlankLayoutLoadsTheFallbacks) {
  SFrm_LayOut& f = Open();
  EXPECT_EQ(f.Caption(), "請求レイアウト設定");
  EXPECT_EQ(f.Text2[0].Text(), "12");
  EXPECT_EQ(f.Text1[0].Text(), "240");
  EXPECT_EQ(f.Text2[1].Text(), "11");
  EXPECT_EQ(f.Text1[1].Text(), "110");
  EXPECT_TRUE(f.Option1[0].Value());
  // Options 0 and 2 are both on, so they belong to separate groups; clicking option 1 below
  // switches the first group only.
  EXPECT_TRUE(f.Option1[2].Value());
  EXPECT_EQ(f.Combo1[0].ListIndex(), -1);
  EXPECT_FALSE(f.Combo1[0].Enabled());
  EXPECT_FALSE(f.Text2[0].Enabled());
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(f.Text3[i].Text(), "0");
    EXPECT_EQ(f.Text4[i].Text(), "0");
  }
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f.Check1[i].Value(), forms::vbUnchecked);
  EXPECT_EQ(f.Command1[0].Caption(), "登録[F7]");
  EXPECT_EQ(f.Command1[1].Caption(), "戻る[ESC]");
  EXPECT_TRUE(f.Command1[2].Enabled());
  EXPECT_TRUE(f.Command1[3].Enabled());
  // Choosing the font size for the height enables its font and size.
  user->Click(f.Option1[1]);
  EXPECT_TRUE(f.Combo1[0].Enabled());
  EXPECT_FALSE(f.Text1[0].Enabled());
  user->Press(forms::vbKeyEscape);
  EXPECT_FALSE(f.IsLoaded());
  const Typ_SeikyuItem stored = Record(1);
  // The boxes showed 240 and 12, yet the record still begins with zero bytes, so the fallbacks
  // live only on the form.
  EXPECT_EQ(Hex(&stored, 8), "00 00 00 00 00 00 00 00") << "nothing written";
}

// Checks both ways text gets into a box: loaded from a record and typed by the user. The same
// length limit has to hold for each.
TEST_F(LayOutTest, TypingIsFilteredAndCut) {
  Typ_SeikyuItem rec{};
  rec.BaseValue[0] = 1440;
  ASSERT_TRUE(Fnc_WriteSeikyuItem(invoice::SprintRecHeight, rec, true));
  SFrm_LayOut& f = Open();
  // 1440 needs four characters and the box keeps three, so the last digit is dropped.
  EXPECT_EQ(f.Text1[0].Text(), "144") << "a stored value longer than its box";
  f.Text1[0].SetFocus();
  user->Press(forms::vbKeyEnd);
  user->Press(forms::vbKeyBack);
  user->Press(forms::vbKeyBack);
  user->Press(forms::vbKeyBack);
  // The box was emptied by the three backspaces, so the fourth digit is the one refused.
  user->Type("1234");
  EXPECT_EQ(f.Text1[0].Text(), "123");
  f.Text4[0].SetFocus();
  user->Type("25");
  EXPECT_EQ(f.Text4[0].Text(), "2") << "one byte kept";
  for (forms::TextBox* box : {&f.Text3[0], &f.Text3[1], &f.Text4[1]}) {
    box->SetText("");
    box->SetFocus();
    user->Type("１-.a");
    // The full-width digit and the letter are dropped, while the minus sign and the point stay.
    // Text4[1] therefore takes two characters where Text4[0] kept one.
    EXPECT_EQ(box->Text(), "-.") << box->DisplayName();
  }
  // Enter routes.
  f.Text3[0].SetFocus();
  user->Press(forms::vbKeyReturn);
  EXPECT_EQ(f.ActiveControl(), &f.Text3[1]);
  f.Text4[1].SetFocus();
  user->Press(forms::vbKeyReturn);
  EXPECT_EQ(f.ActiveControl(), &f.Check1[0]);
  f.Text1[0].SetFocus();
  user->Press(forms::vbKeyReturn);
  EXPECT_EQ(f.ActiveControl(), &f.Option1[2]);
}

// Mixes entries that are refused with entries that are accepted. A height of 0 and a font size of
// -5 leave the stored values in place, while an offset may be negative and an empty offset box
// counts as 0.
TEST_F(LayOutTest, RegisterStoresWhatQualifies) {
  Typ_SeikyuItem h = invoice::DefaultHeightRecord();
  h.ItemFontName.Set("Arial");
  h.ItemReserved[3] = 0x5A;
  ASSERT_TRUE(Fnc_WriteSeikyuItem(invoice::SprintRecHeight, h, true));
  SFrm_LayOut& f = Open();
  EXPECT_EQ(f.Combo1[0].ListIndex(), -1) << "a name none of the entries equals";
  f.Text1[0].SetText("0");
  f.Text2[0].SetText("-5");
  f.Text3[0].SetText("-5");
  f.Text3[1].SetText("");
  Register();
  const Typ_SeikyuItem stored = Record(1);
  EXPECT_EQ(float(stored.BaseValue[0]), 240.0f) << "0 keeps the stored height";
  EXPECT_EQ(float(stored.ItemFontSize), 12.0f);
  // These four bytes are -5 as a little-endian float: 0xC0A00000, low byte first.
  EXPECT_EQ(Hex(reinterpret_cast<const char*>(&stored) + 82, 4), "00 00 A0 C0");
  EXPECT_EQ(float(stored.BaseValue[2]), 0.0f);
  // The font list had no selection, and registering in that state must keep the stored name, not
  // blank it.
  EXPECT_EQ(stored.ItemFontName.Text(1), "Arial");
  EXPECT_EQ(stored.ItemReserved[3], 0x5A);
  EXPECT_TRUE(f.Option1[0].Value());
}

// Both records are moved away from the standard values first, so that a reset which is stored, or
// one which is not, can be told apart.
TEST_F(LayOutTest, StandardValuesAreStoredOnlyByRegister) {
  ASSERT_TRUE(invoice::Fnc_SeikyuLayoutFileInit());
  Typ_SeikyuItem h = Record(1), w = Record(2);
  h.BaseValue[0] = 300;
  h.BaseValue[3] = 3;
  h.BaseOption = 1;
  h.ItemReserved[0] = 7;
  w.CommaFlag[2] = 0;
  w.ItemFontName.Set("明朝");
  w.OptionReserved[1] = 9;
  ASSERT_TRUE(Fnc_WriteSeikyuItem(1, h, true));
  ASSERT_TRUE(Fnc_WriteSeikyuItem(2, w, true));
  SFrm_LayOut& f = Open();
  user->Click(f.Command1[4]);
  user->Click(f.Command1[1]);
  const Typ_SeikyuItem unchanged = Record(1);
  EXPECT_EQ(std::memcmp(&unchanged, &h, sizeof h), 0) << "標準に戻す then 戻る writes nothing";
  Open();
  // The form is reached through the fixture here because f was bound to the one opened first.
  user->Click(form->Command1[4]);
  Register();
  Typ_SeikyuItem expectH = invoice::DefaultHeightRecord(), expectW = invoice::DefaultWidthRecord();
  // The reserved bytes are carried over from what was stored: a reset replaces the settings but
  // not the bytes the form does not manage.
  expectH.ItemReserved[0] = 7;
  expectW.OptionReserved[1] = 9;
  const Typ_SeikyuItem storedH = Record(1), storedW = Record(2);
  EXPECT_EQ(Hex(&storedH, sizeof h), Hex(&expectH, sizeof h));
  EXPECT_EQ(Hex(&storedW, sizeof w), Hex(&expectW, sizeof w));
}

TEST_F(LayOutTest, ALockedRecordOneWritesNothing) {
  SFrm_LayOut& f = Open();
  f.Check1[0].SetValue(forms::vbChecked);
  // The lock lasts to the end of the test, so the register meets it on record 1, and record 2 must
  // then stay untouched.
  fixture::OtherHandle other(dataslot::kSPrint);
  ASSERT_TRUE(other.Lock(invoice::SprintRecHeight));
  Register("登録に失敗しました。");
  EXPECT_EQ(Record(2).CommaFlag[0], 0) << "record 2 not written";
}

using JisyaInfoTest = SettingsFormTest<SFrm_JisyaInfo>;

// In the boxes used here, box i goes with record 53 + i: box 0 with 53, box 6 with 59 and box 14
// with 67.
TEST_F(JisyaInfoTest, TextsKeepTheirLeadingSpacesAndLoseTrailingBlanks) {
  ASSERT_TRUE(invoice::Fnc_SeikyuLayoutFileInit());
  Typ_Text256 before{};
  ASSERT_TRUE(Fnc_ReadSprintText256(59, before, true));
  SFrm_JisyaInfo& f = Open();
  EXPECT_EQ(f.Caption(), "自社情報設定");
  EXPECT_EQ(f.Text1[6].Text(), before.TextData.Text(3));
  EXPECT_EQ(f.Text1[6].Text().rfind("　　　　　　", 0), 0u) << "six ideographic spaces lead";
  f.Text1[0].SetText("ABC   ");
  f.Text1[14].SetText("");
  Register();
  Typ_Text256 rec{};
  ASSERT_TRUE(Fnc_ReadSprintText256(53, rec, true));
  // The three typed trailing spaces merge into the padding: 3 letters and 253 spaces make 256
  // bytes.
  EXPECT_EQ(rec.TextData.Bytes(), "ABC" + std::string(253, ' '));
  ASSERT_TRUE(Fnc_ReadSprintText256(59, rec, true));
  // Box 6 was not edited, so loading and registering must return the same bytes, leading
  // ideographic spaces included.
  EXPECT_EQ(rec.TextData.Bytes(), before.TextData.Bytes());
  ASSERT_TRUE(Fnc_ReadSprintText256(67, rec, true));
  EXPECT_EQ(rec.TextData.Bytes(), std::string(256, ' '));
}

TEST_F(JisyaInfoTest, LimitsMovesAndAFailedWrite) {
  SFrm_JisyaInfo& f = Open();
  f.Text1[1].SetFocus();
  std::string fifty;
  for (int i = 0; i < 51; ++i) fifty += "あ";
  user->Type(fifty);
  // The string holds 51 characters of 3 bytes each in UTF-8; the box keeps 50 of them, 150 bytes
  // here.
  EXPECT_EQ(f.Text1[1].Text(), fifty.substr(0, 50 * 3));
  f.Text1[0].SetFocus();
  user->Type("1234567890123456");
  EXPECT_EQ(f.Text1[0].Text(), "123456789012345");
  user->Press(forms::vbKeyReturn);
  EXPECT_EQ(f.ActiveControl(), &f.Text1[1]);
  user->Press(forms::vbKeyUp);
  user->Press(forms::vbKeyUp);
  // The first Up goes from box 1 to box 0 and the second has nowhere to go: the arrows stop at the
  // ends and do not wrap, as Down on box 14 shows too.
  EXPECT_EQ(f.ActiveControl(), &f.Text1[0]);
  f.Text1[14].SetFocus();
  user->Press(forms::vbKeyDown);
  EXPECT_EQ(f.ActiveControl(), &f.Text1[14]);
  fixture::OtherHandle other(dataslot::kSPrint2);
  ASSERT_TRUE(other.Lock(60));
  Register("登録に失敗しました。");
  Typ_Text256 rec{};
  ASSERT_TRUE(Fnc_ReadSprintText256(53, rec, true));
  // One locked record makes the whole register report a failure, yet record 53 has been stored.
  EXPECT_EQ(rec.TextData.Text(1), "123456789012345") << "the other records are written";
}

using CalcInfoTest = SettingsFormTest<SFrm_CalcInfo>;

void SetRecord37(int32_t rate, int32_t rounding, int32_t basis) {
  Typ_Kanri rec{};
  // Reads the record first, so that only the three values change and the rest goes back as it was.
  ASSERT_TRUE(Fnc_ReadKanri(KanriRecSeikyu, rec, false));
  rec.KanriLong[0] = rate;
  rec.KanriLong[1] = rounding;
  rec.KanriLong[2] = basis;
  ASSERT_TRUE(Fnc_WriteKanri(KanriRecSeikyu, rec, false));
}

Typ_Kanri Record37() {
  Typ_Kanri rec{};
  EXPECT_TRUE(Fnc_ReadKanri(KanriRecSeikyu, rec, false));
  return rec;
}

TEST_F(CalcInfoTest, RateAndRoundingInRecord37) {
  SetRecord37(5, 1, 0);
  SFrm_CalcInfo& f = Open();
  EXPECT_EQ(f.Caption(), "請求書計算設定");
  EXPECT_EQ(f.Text1.Text(), "5");
  EXPECT_EQ(f.Combo1.Text(), "四捨五入");
  f.Text1.SetFocus();
  user->Type("1234");
  // Typing replaces the 5, which shows that the text was selected on focus; appended, it would
  // have read 512.
  EXPECT_EQ(f.Text1.Text(), "123");
  f.Text1.SetText("");
  user->Type("８8.5x");
  EXPECT_EQ(f.Text1.Text(), "8.5");
  user->Press(forms::vbKeyReturn);
  EXPECT_EQ(f.ActiveControl(), &f.Combo1);
  f.Combo1.SetListIndex(0);
  // Another workstation changes the invoice date basis meanwhile.
  SetRecord37(5, 1, 2);
  Register();
  const Typ_Kanri rec = Record37();
  // 8.5 is stored as 8, and 9.5 becomes 10 in the next test: a half goes to the even neighbour.
  EXPECT_EQ(Hex(&rec.KanriLong[0], 4), "08 00 00 00");
  EXPECT_EQ(Hex(&rec.KanriLong[1], 4), "00 00 00 00");
  // The form was loaded while the basis was 0. Getting 2 back means the register did not write its
  // loaded value over the newer one.
  EXPECT_EQ(rec.KanriLong[2], 2) << "kept";
  // An empty box keeps the rate.
  f.Text1.SetText("");
  Register();
  EXPECT_EQ(Record37().KanriLong[0], 8);
}

TEST_F(CalcInfoTest, OtherRoundingValuesAndALockedRecord) {
  SetRecord37(5, 7, 1);
  SFrm_CalcInfo& f = Open();
  // A stored rounding of 7 has no row of its own and is shown as row 1.
  EXPECT_EQ(f.Combo1.ListIndex(), 1);
  f.Text1.SetText("-3");
  {
    fixture::OtherHandle other(dataslot::kKanri);
    ASSERT_TRUE(other.Lock(KanriRecSeikyu));
    Register("登録に失敗しました。");
  }
  EXPECT_EQ(Record37().KanriLong[0], 5);
  // Showing row 1 does not alter the record; the 7 turns into 1 only with the successful register
  // below.
  EXPECT_EQ(Record37().KanriLong[1], 7);
  f.Text1.SetText("9.5");
  Register();
  EXPECT_EQ(Record37().KanriLong[0], 10);
  EXPECT_EQ(Record37().KanriLong[1], 1);
  EXPECT_EQ(Record37().KanriLong[2], 1);
}

}  // namespace

}  // namespace seplin
