// The IME mode and character kind screens: the three tabs, assigning a value,
// and the bytes of the six records.
#include <gtest/gtest.h>

#include <optional>

#include "apps/admin/settings/field_modes.hpp"
#include "common/records/kanri_map.hpp"
#include "testing/admin/settings_test_support.hpp"

namespace morvane {

namespace {

using forms::User;

// The form sits in an optional so that Preset can change the ledger before the form reads it. Open
// must be called before Assign, which uses both form and user.
template <typename F>
struct Screen {
  settings_test::Ledger ledger;
  testui::ScriptedUi ui;
  std::optional<F> form;
  std::optional<User> user;
  // Reads the record first and changes one byte, so the rest keeps its creation values.
  void Preset(int32_t record, int at, uint8_t value) {
    Typ_Kanri rec = ledger.Read(record);
    rec.KanriByte[at] = value;
    ledger.Write(record, rec);
  }
  void Open() {
    form.emplace(ui, ledger.Path());
    form->Show();
    user.emplace(*form);
  }
  // Selects field `position` of tab `tab` (1-3) and double-clicks value `value`.
  void Assign(int tab, int position, int value) {
    // The order matters: a double click on a value goes to the field selected on the tab that is
    // open at that moment.
    user->SelectTab(form->TabStrip1, tab);
    user->ClickItem(form->List1[tab - 1], position);
    user->DblClickItem(form->List2[0], value);
  }
};

// Takes the item data, which is what gets stored, and not the number shown in the text.
std::vector<uint8_t> ValuesOf(const forms::ListBox& list) {
  std::vector<uint8_t> out;
  for (int i = 0; i < list.ListCount(); ++i) out.push_back(static_cast<uint8_t>(list.ItemData(i)));
  return out;
}

TEST(FieldModes, ANewLedgerShowsTheCreationValuesOfEveryTab) {
  Screen<SFrm_Sub05> ime;
  ime.Open();
  EXPECT_EQ(ime.form->Caption(), "入力時IMEモード設定");
  EXPECT_EQ(ValuesOf(ime.form->List1[0]), (std::vector<uint8_t>{3, 4, 4, 3, 3, 4, 3, 4, 4, 3, 3}));
  EXPECT_EQ(ime.form->List1[0].List(1), "品名\t 4");
  EXPECT_EQ(ime.form->List1[1].ListCount(), 21);
  ASSERT_EQ(ime.form->List1[2].ListCount(), 53);
  // These two entries pin the slip tab's own order, where the list position is not the byte
  // number.
  EXPECT_EQ(ime.form->List1[2].List(18), "商品\t 3");
  EXPECT_EQ(ime.form->List1[2].List(46), "合計訂正後数量\t 3");
  EXPECT_EQ(ime.form->List2[0].ListCount(), 9);
  EXPECT_EQ(ime.form->List2[0].ListIndex(), 3);  // the first field's value
  EXPECT_TRUE(ime.form->Frame1[0].Visible());
  EXPECT_FALSE(ime.form->Frame1[2].Visible());
  // The constructor gives this tip to the first list only; finding it on the third shows that
  // loading copied it.
  EXPECT_EQ(ime.form->List1[2].ToolTipText(), "IMEモードを指定する入力項目を選択します。");
  EXPECT_EQ(ime.form->Command1[1].Caption(), "戻る[ESC]");

  Screen<SFrm_Sub06> kind;
  kind.Open();
  EXPECT_EQ(kind.form->Label1.Caption(), "文字種");
  EXPECT_EQ(ValuesOf(kind.form->List1[0]), (std::vector<uint8_t>{3, 0, 0, 3, 3, 0, 4, 0, 0, 4, 4}));
  EXPECT_EQ(kind.form->List1[2].List(5), "実納品日\t 5");
  EXPECT_EQ(kind.form->List2[0].ListCount(), 6);
}

TEST(FieldModes, AnAssignedValueChangesOnlyItsFieldsByte) {
  Screen<SFrm_Sub05> s;
  s.Open();
  // Kept from before the edits, so that the expected records differ from them in the assigned
  // bytes alone.
  const Typ_Kanri before10 = s.ledger.Read(KanriRecTokuiIme);
  const Typ_Kanri before22 = s.ledger.Read(KanriRecDenpyouIme);
  s.Assign(2, 20, 8);  // 備考 of the customer ledger
  EXPECT_EQ(s.form->List1[1].List(20), "備考\t 8");
  EXPECT_TRUE(s.form->Frame1[1].Visible());
  EXPECT_FALSE(s.form->Frame1[0].Visible());
  s.Assign(3, 18, 0);  // 商品 of the slip: screen index 50
  // Selects field and value by single clicks, which assign nothing by themselves; only the key
  // press below does.
  s.user->ClickItem(s.form->List1[2], 4);
  s.user->ClickItem(s.form->List2[0], 6);
  s.user->Press(forms::vbKeySpace);  // Space assigns as a double click does
  EXPECT_EQ(s.form->List1[2].List(4), "訂正区分\t 6");

  settings_test::ExpectRegistered(s.ui);
  s.user->Press(forms::vbKeyF7);
  Typ_Kanri expected10 = before10, expected22 = before22;
  expected10.KanriByte[20] = 8;
  expected22.KanriByte[50] = 0;
  // Position 4 of the slip list is also byte 4, unlike position 18 above, which is byte 50.
  expected22.KanriByte[4] = 6;
  const Typ_Kanri after10 = s.ledger.Read(KanriRecTokuiIme);
  const Typ_Kanri after22 = s.ledger.Read(KanriRecDenpyouIme);
  // Compares the whole record, so a stray write to a byte without a field fails as well.
  EXPECT_EQ(std::memcmp(&after10, &expected10, sizeof after10), 0);
  EXPECT_EQ(std::memcmp(&after22, &expected22, sizeof after22), 0);
  EXPECT_EQ(after22.KanriByte[18], 3);  // never the list position
}

TEST(FieldModes, AValueOutsideTheListIsShownAndStoredAsTheFieldsDefault) {
  Screen<SFrm_Sub05> ime;
  // The values run from 0 to 8, so 9 is the first one outside. The product tab has 11 fields,
  // which leaves byte 40 without one.
  ime.Preset(KanriRecGoodsIme, 0, 9);
  ime.Preset(KanriRecGoodsIme, 40, 9);  // no field: left alone
  ime.Open();
  EXPECT_EQ(ime.form->List1[0].List(0), "商品№\t 3");
  settings_test::ExpectRegistered(ime.ui);
  ime.user->Click(ime.form->Command1[0]);
  EXPECT_EQ(ime.ledger.Read(KanriRecGoodsIme).KanriByte[0], 3);
  EXPECT_EQ(ime.ledger.Read(KanriRecGoodsIme).KanriByte[40], 9);

  Screen<SFrm_Sub06> kind;
  // This screen has only six values, so 6 is the first one outside.
  kind.Preset(KanriRecTokuiCharKind, 1, 6);
  kind.Open();
  EXPECT_EQ(kind.form->List1[1].ItemData(1), 0);
}

// The records are written in tab order: 9, then 11, then 7. With 11 locked elsewhere, 9 is already
// stored and 7 is not reached, although all three tabs were edited.
TEST(FieldModes, ALockRefusedAtTheSecondRecordKeepsTheFirstWritten) {
  Screen<SFrm_Sub06> s;
  s.Open();
  s.Assign(1, 1, 2);
  s.Assign(2, 1, 2);
  s.Assign(3, 1, 2);
  const Typ_Kanri before11 = s.ledger.Read(KanriRecTokuiCharKind);
  const Typ_Kanri before7 = s.ledger.Read(KanriRecDenpyouCharKind);
  std::optional<settings_test::ForeignLock> lock;
  lock.emplace(s.ledger.Path(), KanriRecTokuiCharKind);
  settings_test::ExpectRegisterFails(s.ui);
  s.user->Click(s.form->Command1[0]);
  s.ui.Verify();
  lock.reset();
  EXPECT_EQ(s.ledger.Read(KanriRecGoodsCharKind).KanriByte[1], 2);
  const Typ_Kanri after11 = s.ledger.Read(KanriRecTokuiCharKind);
  const Typ_Kanri after7 = s.ledger.Read(KanriRecDenpyouCharKind);
  EXPECT_EQ(std::memcmp(&after11, &before11, sizeof after11), 0);
  EXPECT_EQ(std::memcmp(&after7, &before7, sizeof after7), 0);
  EXPECT_EQ(s.form->List1[1].List(1), "社名\t 2");  // the edits stay for another try
}

TEST(FieldModes, AFailedFreshReadWritesNothing) {
  Screen<SFrm_Sub05> s;
  s.Open();
  s.Assign(1, 1, 8);
  const std::vector<uint8_t> before = s.ledger.Bytes();
  // Reads are broken only after the screen has loaded, so the failure hits the read made under the
  // lock. It happens at the first record, and the whole file must stay unchanged.
  s.ledger.BreakReads();
  settings_test::ExpectRegisterFails(s.ui);
  s.user->Click(s.form->Command1[0]);
  s.ui.Verify();
  EXPECT_EQ(s.ledger.Bytes(), before);
}

TEST(FieldModes, BackDropsTheEdits) {
  Screen<SFrm_Sub05> s;
  s.Open();
  const std::vector<uint8_t> before = s.ledger.Bytes();
  // The assignment lives in the list alone, so closing the form is enough to discard it, and no
  // message is expected.
  s.Assign(1, 1, 8);
  s.user->Press(forms::vbKeyEscape);
  EXPECT_FALSE(s.form->IsLoaded());
  EXPECT_EQ(s.ledger.Bytes(), before);
}

}  // namespace

}  // namespace morvane
