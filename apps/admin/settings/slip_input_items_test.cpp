// The slip input items screen: the two lists, the moves between them, and
// the item bytes of record 1.
#include <gtest/gtest.h>

#include <optional>

#include "apps/admin/settings/slip_input_items.hpp"
#include "common/records/kanri_map.hpp"
#include "testing/admin/settings_test_support.hpp"

namespace morvane {

namespace {

using forms::User;

std::vector<int32_t> Items(const forms::ListBox& list) {
  std::vector<int32_t> out;
  for (int i = 0; i < list.ListCount(); ++i) out.push_back(list.ItemData(i));
  return out;
}
std::vector<int32_t> Ticked(const forms::ListBox& list) {
  std::vector<int32_t> out;
  for (int i = 0; i < list.ListCount(); ++i) {
    if (list.Selected(i)) out.push_back(list.ItemData(i));
  }
  return out;
}

struct Screen {
  settings_test::Ledger ledger;
  testui::ScriptedUi ui;
  std::optional<SFrm_Sub02> form;
  std::optional<User> user;
  // Stores item bytes into record 1 before the screen opens.
  void Preset(std::initializer_list<std::pair<int, uint8_t>> bytes) {
    Typ_Kanri rec = ledger.Read(KanriRecCompany);
    for (auto [item, value] : bytes) rec.KanriByte[item] = value;
    ledger.Write(KanriRecCompany, rec);
  }
  void Open() {
    form.emplace(ui, ledger.Path());
    form->Show();
    user.emplace(*form);
  }
  forms::ListBox& Allowed() { return form->List1[0]; }
  forms::ListBox& NotAllowed() { return form->List1[1]; }
};

TEST(SlipInputItems, ANewLedgerAllowsEveryItemAndRequiresNone) {
  Screen s;
  s.Open();
  ASSERT_EQ(s.Allowed().ListCount(), 51);
  EXPECT_EQ(s.NotAllowed().ListCount(), 0);
  EXPECT_TRUE(Ticked(s.Allowed()).empty());
  EXPECT_EQ(s.Allowed().List(0), "A欄");
  EXPECT_EQ(s.Allowed().List(7), "社名");
  EXPECT_EQ(s.Allowed().List(44), "合計訂正後数量");
  EXPECT_EQ(s.Allowed().List(50), "請求日");
  EXPECT_EQ(s.form->Command2[0].Caption(), "登録[F7]");
}

TEST(SlipInputItems, AnEditIsStoredWithTheNameLinesAnotherStationWroteMeanwhile) {
  Screen s;
  // 7 is no mode: shown as plain input, whatever the item before it is.
  s.Preset({{0, 2}, {1, 1}, {4, 2}, {5, 7}});
  s.Open();
  EXPECT_EQ(Items(s.NotAllowed()), (std::vector<int32_t>{0, 4}));
  EXPECT_EQ(s.Allowed().List(0), "B欄");
  EXPECT_EQ(Ticked(s.Allowed()), std::vector<int32_t>{1});
  EXPECT_EQ(s.Allowed().ItemData(3), 5);
  EXPECT_FALSE(s.Allowed().Selected(3));

  // The main form of another station registers the company names.
  Typ_Kanri names = s.ledger.Read(KanriRecCompany);
  names.KanriName[0].Set("株式会社テスト");
  s.ledger.Write(KanriRecCompany, names);

  s.user->CheckItem(s.Allowed(), 1);  // C欄 required
  s.user->ClickItem(s.Allowed(), 2);  // D欄
  s.user->Click(s.form->Command1[0]);
  EXPECT_EQ(Items(s.NotAllowed()), (std::vector<int32_t>{0, 3, 4}));
  EXPECT_EQ(s.NotAllowed().ListIndex(), 1);
  EXPECT_EQ(s.form->ActiveControl(), &s.Allowed());
  s.user->ClickItem(s.NotAllowed(), 0);  // A欄 back
  s.user->Click(s.form->Command1[1]);
  EXPECT_EQ(s.Allowed().ItemData(0), 0);
  EXPECT_FALSE(s.Allowed().Selected(0));

  settings_test::ExpectRegistered(s.ui);
  s.user->Press(forms::vbKeyF7);
  const Typ_Kanri stored = s.ledger.Read(KanriRecCompany);
  std::vector<uint8_t> expected(100, 0);
  expected[1] = 1;
  expected[2] = 1;
  expected[3] = 2;
  expected[4] = 2;
  EXPECT_EQ(std::vector<uint8_t>(stored.KanriByte, stored.KanriByte + 100), expected);
  EXPECT_EQ(stored.KanriName[0].Text(), "株式会社テスト");
}

TEST(SlipInputItems, MovesKeepRequiredItemsAndTheirOrder) {
  Screen s;
  s.Preset({{10, 1}, {20, 1}, {30, 1}, {48, 2}, {49, 2}, {50, 2}});
  s.Open();
  // A required item is not moved.
  s.user->ClickItem(s.Allowed(), 10);
  s.ui.ExpectMessage("必須入力に指定されています。", forms::MsgKind::Warning);
  s.user->Click(s.form->Command1[0]);
  s.ui.Verify();
  EXPECT_EQ(s.Allowed().ListCount(), 48);
  EXPECT_EQ(s.form->ActiveControl(), &s.Allowed());

  // The last entry moved back: the new last entry becomes current.
  s.user->ClickItem(s.NotAllowed(), 2);
  s.user->Click(s.form->Command1[1]);
  EXPECT_EQ(Items(s.NotAllowed()), (std::vector<int32_t>{48, 49}));
  EXPECT_EQ(s.NotAllowed().ListIndex(), 1);
  EXPECT_EQ(s.form->ActiveControl(), &s.NotAllowed());
  EXPECT_EQ(s.Allowed().ItemData(s.Allowed().ListIndex()), 50);

  // All to 入力不可 leaves exactly the three required items.
  s.user->Click(s.form->Command1[3]);
  EXPECT_EQ(Items(s.Allowed()), (std::vector<int32_t>{10, 20, 30}));
  EXPECT_EQ(s.NotAllowed().ListCount(), 48);
  EXPECT_EQ(s.NotAllowed().ItemData(47), 50);
  // All back: none comes back ticked.
  s.user->Click(s.form->Command1[2]);
  EXPECT_EQ(s.Allowed().ListCount(), 51);
  EXPECT_EQ(Ticked(s.Allowed()), (std::vector<int32_t>{10, 20, 30}));
  for (int i = 0; i < 51; ++i) EXPECT_EQ(s.Allowed().ItemData(i), i);

  // With no current entry a move does nothing.
  s.user->Click(s.form->Command1[1]);
  EXPECT_EQ(s.Allowed().ListCount(), 51);
}

TEST(SlipInputItems, AFailedRegistrationWritesNothing) {
  for (bool lockedElsewhere : {true, false}) {
    Screen s;
    s.Open();
    const std::vector<uint8_t> before = s.ledger.Bytes();
    s.user->CheckItem(s.Allowed(), 0);
    std::optional<settings_test::ForeignLock> lock;
    if (lockedElsewhere) {
      lock.emplace(s.ledger.Path(), KanriRecCompany);
    } else {
      s.ledger.BreakReads();
    }
    settings_test::ExpectRegisterFails(s.ui);
    s.user->Click(s.form->Command2[0]);
    s.ui.Verify();
    EXPECT_EQ(s.ledger.Bytes(), before) << lockedElsewhere;
    EXPECT_TRUE(s.Allowed().Selected(0));
  }
}

}  // namespace

}  // namespace morvane
