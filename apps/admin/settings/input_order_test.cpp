// The input order screen: the four group lists built from records 5 and 6
// (with the repair of older and damaged records), moving entries, and the
// bytes written.
#include <gtest/gtest.h>

#include <optional>

#include "apps/admin/ledger/kanri_defaults.hpp"
#include "apps/admin/settings/input_order.hpp"
#include "testing/admin/settings_test_support.hpp"

namespace morvane {

namespace {

using forms::User;

std::vector<std::string> Names(const forms::ListBox& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.ListCount(); ++i) out.push_back(list.List(i));
  return out;
}
// Item data identifies a field wherever its row has moved, so these lists show the order
// independently of the names.
std::vector<int32_t> Fields(const forms::ListBox& list) {
  std::vector<int32_t> out;
  for (int i = 0; i < list.ListCount(); ++i) out.push_back(list.ItemData(i));
  return out;
}
// Follows row order, not field order, so the result also reveals a tick that stayed behind when
// its entry moved.
std::vector<int32_t> TickedFields(const forms::ListBox& list) {
  std::vector<int32_t> out;
  for (int i = 0; i < list.ListCount(); ++i) {
    if (list.Selected(i)) out.push_back(list.ItemData(i));
  }
  return out;
}
// Both ends are included: Range(0, 6) has seven values.
std::vector<int32_t> Range(int32_t from, int32_t to) {
  std::vector<int32_t> out;
  for (int32_t i = from; i <= to; ++i) out.push_back(i);
  return out;
}

// The ledger and ui are declared first and so outlive the form built on them. Open can be called
// again to build a new form on the same ledger.
struct Screen {
  settings_test::Ledger ledger;
  testui::ScriptedUi ui;
  std::optional<SFrm_Sub03> form;
  std::optional<User> user;
  void Preset(int32_t record, std::initializer_list<std::pair<int, uint8_t>> bytes) {
    Typ_Kanri rec = ledger.Read(record);
    for (auto [at, value] : bytes) rec.KanriByte[at] = value;
    ledger.Write(record, rec);
  }
  void Open() {
    form.emplace(ui, ledger.Path());
    form->Show();
    user.emplace(*form);
  }
};

TEST(InputOrder, ANewLedgerShowsTheTableOrderWithTheDefaultStops) {
  Screen s;
  s.Open();
  EXPECT_EQ(Fields(s.form->List1[0]), Range(0, 6));
  EXPECT_EQ(TickedFields(s.form->List1[0]), Range(0, 6));
  EXPECT_EQ(Names(s.form->List1[1]).front(), "得意先");
  // Default positions equal the field numbers, so the ticked fields come out in ascending order.
  EXPECT_EQ(TickedFields(s.form->List1[1]), (std::vector<int32_t>{0, 4, 5, 6, 8, 9, 10}));
  EXPECT_EQ(TickedFields(s.form->List1[2]), (std::vector<int32_t>{0, 8, 14, 17}));
  EXPECT_EQ(TickedFields(s.form->List1[3]), Range(0, 6));
  EXPECT_EQ(s.form->List1[3].List(8), "訂正後合計数量");
  EXPECT_EQ(s.form->Label2.Caption(),
            "順方向での移動順を指定します。\r\nチェックが付いている項目が移動対象になります。\r\n"
            "移動順の設定は上から下の順に移動します。");
  EXPECT_EQ(s.form->Command1[0].Caption(), "登録[F7]");
}

TEST(InputOrder, MovedAndTickedEntriesAreStoredAsPositionsAndStops) {
  Screen s;
  s.Open();
  forms::ListBox& lines = s.form->List1[2];
  // Makes row 8 the current entry of this list, which is the one the following key presses act on.
  s.user->ClickItem(lines, 8);            // ケース, a stop
  // Two moves up take the entry from row 8 to row 6 and push fields 6 and 7 down one row each.
  s.user->Press(forms::vbKeyF9);          // up
  s.user->Press(forms::vbKeyF9);
  EXPECT_EQ(lines.List(6), "ケース");
  EXPECT_TRUE(lines.Selected(6));
  EXPECT_EQ(lines.ListIndex(), 6);
  // Button 4 is 2 * 2, the down button of group 2. The entry ends in row 7, field 6 returns to row
  // 6 and field 7 stays in row 8.
  s.user->Click(s.form->Command2[4]);     // ▼ of the lines
  EXPECT_EQ(lines.ListIndex(), 7);
  // Row 1 still holds field 1, so this sets byte 50 + 1 = 51 of the stops record.
  s.user->CheckItem(lines, 1);            // 品名 becomes a stop
  s.user->ClickItem(s.form->List1[0], 0);
  // Button 1 is the up button of group 0, and row 0 has nowhere to go.
  s.user->Click(s.form->Command2[1]);     // ▲ on the top entry: nothing
  EXPECT_EQ(Fields(s.form->List1[0]), Range(0, 6));

  settings_test::ExpectRegistered(s.ui);
  s.user->Press(forms::vbKeyF7);
  const Typ_Kanri target = s.ledger.Read(KanriRecMoveTarget);
  const Typ_Kanri order = s.ledger.Read(KanriRecMoveOrder);
  // Bytes are addressed by field and hold the row: base 50 plus field 8 is byte 58.
  EXPECT_EQ(order.KanriByte[58], 7);  // ケース
  EXPECT_EQ(order.KanriByte[56], 6);  // 入数
  EXPECT_EQ(order.KanriByte[57], 8);  // サイズ
  // The tick moved along with its entry, so the field is still stored as a stop, which is 0.
  EXPECT_EQ(target.KanriByte[58], 0);
  EXPECT_EQ(target.KanriByte[51], 0);
  // Starting from the default records and changing just the expected bytes shows that registration
  // touched nothing else, in the other groups or beyond them.
  Typ_Kanri expectedTarget, expectedOrder;
  Fnc_GetDefaultKanriRecord(KanriRecMoveTarget, expectedTarget);
  Fnc_GetDefaultKanriRecord(KanriRecMoveOrder, expectedOrder);
  expectedTarget.KanriByte[51] = 0;
  expectedOrder.KanriByte[56] = 6;
  expectedOrder.KanriByte[57] = 8;
  expectedOrder.KanriByte[58] = 7;
  EXPECT_EQ(std::memcmp(&target, &expectedTarget, sizeof target), 0);
  EXPECT_EQ(std::memcmp(&order, &expectedOrder, sizeof order), 0);

  // Reopened, the screen shows what was stored.
  s.user->Click(s.form->Command1[1]);
  s.Open();
  EXPECT_EQ(s.form->List1[2].List(7), "ケース");
  EXPECT_TRUE(s.form->List1[2].Selected(1));
}

// Checks both the repair shown in the list and the registration that follows, which replaces the
// damaged positions with a gapless set.
TEST(InputOrder, OlderAndDamagedPositionsGiveEachFieldExactlyOnce) {
  struct Case {
    const char* name;
    int32_t record;
    std::vector<std::pair<int, uint8_t>> bytes;
    int group;
    std::vector<int32_t> fields;
    std::vector<int32_t> ticked;
  };
  // Bytes 75 to 89 are the positions of the 15 fields of the last group.
  std::vector<std::pair<int, uint8_t>> allZero;
  for (int i = 75; i <= 89; ++i) allZero.push_back({i, 0});
  // In "all zero", field 0 takes the top, fields 1 to 12 are placed in the second pass and lose
  // their ticks, and field 13 goes to its own number and keeps its tick. In "beyond", field 4
  // holds position 3, so field 3 drops to the free position 4. In "twice", field 1 finds position
  // 0 taken and field 2 claims position 1, which leaves position 2 for field 1.
  const Case cases[] = {
      // Records from before 伝票種類 and 請求日: their positions are 0.
      {"older", KanriRecMoveOrder, {{88, 0}, {89, 0}}, 3, Range(0, 14), Range(0, 6)},
      {"all zero", KanriRecMoveOrder, allZero, 3, Range(0, 14), {0}},
      // A position beyond the group, and two fields on one position.
      {"beyond", KanriRecMoveOrder, {{3, 50}, {4, 3}}, 0, {0, 1, 2, 4, 3, 5, 6}, {0, 1, 2, 4, 3, 5, 6}},
      {"twice", KanriRecMoveOrder, {{26, 0}, {27, 1}}, 1, {0, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 4, 5, 6, 8, 9, 10}},
  };
  for (const Case& c : cases) {
    Screen s;
    Typ_Kanri target = s.ledger.Read(KanriRecMoveTarget);
    if (c.group == 3) {
      // Byte 88 is field 13 of the last group. Making it a stop shows whether its tick survives
      // when its position is 0.
      target.KanriByte[88] = 0;  // 伝票種類 a stop, 請求日 not
      s.ledger.Write(KanriRecMoveTarget, target);
    }
    Typ_Kanri rec = s.ledger.Read(c.record);
    for (auto [at, value] : c.bytes) rec.KanriByte[at] = value;
    s.ledger.Write(c.record, rec);
    s.Open();
    std::vector<int32_t> ticked = c.ticked;
    // Field 13 stands below all the other ticked fields in both of these cases, so it belongs at
    // the end.
    if (c.group == 3) ticked.push_back(13);
    EXPECT_EQ(Fields(s.form->List1[c.group]), c.fields) << c.name;
    EXPECT_EQ(TickedFields(s.form->List1[c.group]), ticked) << c.name;
    for (const std::string& name : Names(s.form->List1[c.group])) EXPECT_FALSE(name.empty()) << c.name;

    settings_test::ExpectRegistered(s.ui);
    s.user->Click(s.form->Command1[0]);
    const Typ_Kanri order = s.ledger.Read(KanriRecMoveOrder);
    const int base = c.group == 0 ? 0 : c.group == 1 ? 25 : c.group == 2 ? 50 : 75;
    std::vector<int32_t> positions(c.fields.size());
    // Looks up the stored position of the field shown in row p. A correct record gives p back for
    // each row, so the whole vector counts up from 0.
    for (std::size_t p = 0; p < c.fields.size(); ++p) positions[p] = order.KanriByte[base + c.fields[p]];
    EXPECT_EQ(positions, Range(0, static_cast<int32_t>(c.fields.size()) - 1)) << c.name;
  }
}

// The two records belong together, so a failure at either lock or at the read has to leave both as
// they were.
TEST(InputOrder, AFailedRegistrationWritesNeitherRecord) {
  struct Case {
    const char* name;
    int32_t locked;  // 0: the fresh read fails instead
  };
  for (const Case& c : {Case{"record 5 held", KanriRecMoveTarget}, Case{"record 6 held", KanriRecMoveOrder},
                        Case{"read fails", 0}}) {
    Screen s;
    s.Open();
    const std::vector<uint8_t> before = s.ledger.Bytes();
    // Moves an entry first, so that a write that slipped through would change the bytes.
    s.user->ClickItem(s.form->List1[1], 3);
    s.user->Press(forms::vbKeyF10);
    std::optional<settings_test::ForeignLock> lock;
    if (c.locked != 0) {
      lock.emplace(s.ledger.Path(), c.locked);
    } else {
      s.ledger.BreakReads();
    }
    settings_test::ExpectRegisterFails(s.ui);
    s.user->Click(s.form->Command1[0]);
    s.ui.Verify();
    EXPECT_EQ(s.ledger.Bytes(), before) << c.name;
    // The test's own lock must go before it can take the same record again below.
    lock.reset();
    // The locks of this screen were all released.
    if (c.locked != 0) {
      // Taken while the form is still open. The case with record 6 held matters most:
      // Fnc_DataWrite already has record 5 when it gives up.
      settings_test::ForeignLock target(s.ledger.Path(), KanriRecMoveTarget);
      settings_test::ForeignLock order(s.ledger.Path(), KanriRecMoveOrder);
    }
  }
}

}  // namespace

}  // namespace morvane
