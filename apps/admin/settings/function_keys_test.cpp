// The function-key screen: the two lists, assigning a key, and record 23.
#include <gtest/gtest.h>

#include <optional>

#include "apps/admin/settings/function_keys.hpp"
#include "testing/admin/settings_test_support.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/text/text_helpers.hpp"

namespace morvane {

namespace {

using forms::User;

// Keeps the tab between function and key, so one comparison checks the order, the names and the
// assigned keys together.
std::vector<std::string> Entries(const forms::ListBox& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.ListCount(); ++i) out.push_back(list.List(i));
  return out;
}

// Rows follow the function slots 0 to 9. The ten keys used here leave 17 - 10 = 7 free ones for
// List2.
const std::vector<std::string> kDefaultEntries = {
    "[削除]\t<F2>",          "[一覧]\t<F3>",           "[印刷] & [出力]\t<F4>", "[新規]\t<F6>",
    "[登録] & [初期化]\t<F7>", "[参照] & [検索]\t<F8>",   "[▲](前データ)\t<F9>",  "[▼](次データ)\t<F10>",
    "[行挿入]\t<F12>",        "[閉じる] & [戻る]\t<ESC>"};

// Declaration order matters: the form is built on ui and the user on the form, and members are
// destroyed in reverse, so neither outlives what it refers to.
struct Screen {
  settings_test::Ledger ledger;
  testui::ScriptedUi ui;
  std::optional<SFrm_Sub07> form;
  std::optional<User> user;
  void Open() {
    form.emplace(ui, ledger.Path());
    form->Show();
    user.emplace(*form);
  }
  // Gives function `slot` the key shown at `keyEntry` of the free keys.
  void Assign(int slot, int keyEntry) {
    // The clicked function receives the key that is then double-clicked. keyEntry is a row of
    // List2 at that moment, not a key index, and every assignment can shift the rows for the next
    // call.
    user->ClickItem(form->List1, slot);
    user->DblClickItem(form->List2, keyEntry);
  }
};

TEST(FunctionKeys, ANewLedgerShowsTheDefaultKeysAndTheSevenFreeOnes) {
  Screen s;
  s.Open();
  EXPECT_EQ(Entries(s.form->List1), kDefaultEntries);
  EXPECT_EQ(Entries(s.form->List2),
            (std::vector<std::string>{"<F1>", "<F5>", "<F11>", "<F13>", "<F14>", "<F15>", "<F16>"}));
  EXPECT_EQ(s.form->List1.TabStops(), std::vector<int32_t>{80});
  EXPECT_EQ(s.form->Command2[0].Caption(), "登録[F7]");
  EXPECT_EQ(s.form->Command2[1].Caption(), "戻る[ESC]");
}

// Slots 10 to 19 have no row in List1, so they survive only if registration leaves them as they
// are in the record.
TEST(FunctionKeys, F1OnDeleteIsStoredWithSlotsTenToNineteenKeptAndShownEverywhere) {
  Screen s;
  Typ_FKeyTable stored = s.ledger.ReadKeys();
  for (int slot = 10; slot < 20; ++slot) {
    // Distinct values per slot (10 to 19 and 110 to 119) make a lost, cleared or shifted slot
    // visible in the byte comparison below.
    stored.KeyIdx[slot] = static_cast<int16_t>(slot);
    stored.KeyCode[slot] = static_cast<int16_t>(100 + slot);
  }
  s.ledger.WriteKeys(stored);
  s.Open();

  // Row 0 of the free keys is F1. The F2 that the function gives up returns to the top of the
  // list, because free keys are shown in key order.
  s.Assign(0, 0);
  EXPECT_EQ(s.form->List1.List(0), "[削除]\t<F1>");
  EXPECT_EQ(s.form->List1.ItemData(0), 0);
  EXPECT_EQ(Entries(s.form->List2),
            (std::vector<std::string>{"<F2>", "<F5>", "<F11>", "<F13>", "<F14>", "<F15>", "<F16>"}));
  settings_test::ExpectRegistered(s.ui);
  s.user->Press(forms::vbKeyF7);

  Typ_FKeyTable expected = stored;
  // The record holds a key twice, as index and as key code: F1 is index 0 and code 112.
  expected.KeyIdx[0] = 0;
  expected.KeyCode[0] = 112;
  const Typ_FKeyTable after = s.ledger.ReadKeys();
  // Comparing the whole structure proves that slot 0 is the one difference from what was stored
  // before.
  EXPECT_EQ(std::memcmp(&after, &expected, sizeof after), 0);
  // This program follows the new keys at once; every other screen reads
  // them when its program starts.
  EXPECT_EQ(FKeyTable.KeyCode[0], 112);
  Typ_FKeyTable atStart;
  ASSERT_TRUE(Fnc_ReadFKeyTable(atStart));
  std::string label;
  EXPECT_EQ("削除[" + Fnc_GetFKeyLabel(atStart.KeyCode[0], label) + "]", "削除[F1]");
  EXPECT_TRUE(s.form->Registered());
}

TEST(FunctionKeys, TheNewRegisterKeyActsAtOnceAndTheOldOneNoLonger) {
  Screen s;
  s.Open();
  // Row 1 of the free keys is F5, after F1.
  s.Assign(4, 1);  // [登録] & [初期化] on F5
  settings_test::ExpectRegistered(s.ui);
  s.user->Click(s.form->Command2[0]);
  EXPECT_EQ(s.form->Command2[0].Caption(), "登録[F5]");
  s.user->Press(forms::vbKeyF7);  // nothing
  // Checked before the next expectation is set. Set earlier, that expectation could be met by F7,
  // and a register key that still worked would go unnoticed.
  s.ui.Verify();
  settings_test::ExpectRegistered(s.ui);
  // F1 is 112, so this is 116, the code of F5.
  s.user->Press(forms::vbKeyF1 + 4);
}

TEST(FunctionKeys, EscGoesToAnotherFunctionOnlyAfterCloseHasAnotherKey) {
  Screen s;
  s.Open();
  // With F1 taken, the free keys are F5, F11, F13 to F16 and Esc, which puts Esc last, in row 6.
  s.Assign(9, 0);  // [閉じる] & [戻る] on F1: Esc becomes free
  EXPECT_EQ(s.form->List2.List(6), "<ESC>");
  // Function 3 gives up F6, which sorts in behind F5 as row 1, so the count stays at seven.
  s.Assign(3, 6);  // [新規] on Esc
  EXPECT_EQ(s.form->List1.List(3), "[新規]\t<ESC>");
  EXPECT_EQ(s.form->List2.ListCount(), 7);
  EXPECT_EQ(s.form->List2.List(1), "<F6>");
  settings_test::ExpectRegistered(s.ui);
  s.user->Click(s.form->Command2[0]);
  const Typ_FKeyTable after = s.ledger.ReadKeys();
  // Esc is the last of the key indexes 0 to 16, and its key code is 27.
  EXPECT_EQ(after.KeyIdx[3], 16);
  EXPECT_EQ(after.KeyCode[3], 27);
  EXPECT_EQ(after.KeyCode[9], 112);
}

TEST(FunctionKeys, AStoredTableWithABadKeyGivesWayToTheDefaults) {
  struct Case {
    int slot;
    int16_t index;
  };
  const Case cases[] = {{3, 17}, {8, -1}, {1, 1}};  // outside 0-16, and F2 twice
  for (const Case& c : cases) {
    Screen s;
    Typ_FKeyTable keys = s.ledger.ReadKeys();
    // Just the index is damaged and the key code stays valid, so the table has to be rejected
    // because of the index. Slot 0 already holds index 1 by default, which makes the third case a
    // duplicate.
    keys.KeyIdx[c.slot] = c.index;
    s.ledger.WriteKeys(keys);
    s.Open();
    EXPECT_EQ(Entries(s.form->List1), kDefaultEntries) << c.slot;
    EXPECT_EQ(s.form->List2.ListCount(), 7);
    settings_test::ExpectRegistered(s.ui);
    s.user->Click(s.form->Command2[0]);
    const Typ_FKeyTable after = s.ledger.ReadKeys();
    Typ_FKeyTable defaults;
    Fnc_SetDefaultFKeyTable(defaults);
    for (int slot = 0; slot < 10; ++slot) EXPECT_EQ(after.KeyIdx[slot], defaults.KeyIdx[slot]) << slot;
  }
}

TEST(FunctionKeys, AFailedRegistrationChangesNeitherTheRecordNorTheKeysInUse) {
  for (bool lockedElsewhere : {true, false}) {
    Screen s;
    s.Open();
    const std::vector<uint8_t> before = s.ledger.Bytes();
    // Copied after opening, so the comparison below covers the failed registration alone.
    const Typ_FKeyTable inUse = FKeyTable;
    s.Assign(0, 0);
    std::optional<settings_test::ForeignLock> lock;
    if (lockedElsewhere) {
      // One pass fails at the record lock, the other at reading the record.
      lock.emplace(s.ledger.Path(), KanriRecFKey);
    } else {
      s.ledger.BreakReads();
    }
    settings_test::ExpectRegisterFails(s.ui);
    s.user->Click(s.form->Command2[0]);
    s.ui.Verify();
    EXPECT_EQ(s.ledger.Bytes(), before) << lockedElsewhere;
    EXPECT_EQ(std::memcmp(&FKeyTable, &inUse, sizeof inUse), 0);
    EXPECT_FALSE(s.form->Registered());
    EXPECT_EQ(s.form->Command2[0].Caption(), "登録[F7]");
  }
}

}  // namespace

}  // namespace morvane
