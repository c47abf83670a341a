// The entry and registration options screen: what it shows, the key filters
// and the Enter chain, and the bytes of record 24 it stores.
#include <gtest/gtest.h>

#include <optional>

#include "apps/admin/settings/entry_options.hpp"
#include "testing/admin/settings_test_support.hpp"
#include "common/data/record_access.hpp"
#include "common/records/kanri_map.hpp"

namespace morvane {

namespace {

using namespace kanri_option;
using forms::User;
using settings_test::ExpectRegistered;
using settings_test::ExpectRegisterFails;

// Members initialise in this order: the form is built on the ledger's path and the user on the
// form. The constructor already shows the form, so the boxes hold what the record had at that
// moment. A record changed afterwards reaches only the later store, not the boxes.
struct Screen {
  settings_test::Ledger ledger;
  testui::ScriptedUi ui;
  SFrm_Sub09 form{ui, ledger.Path()};
  User user{form};
  Screen() { form.Show(); }
  // Empties a box as the user does (the caret sits at the start) and pastes.
  void Replace(forms::TextBox& box, const std::string& text) {
    // With the caret at 0, each Delete removes the character after it, so the loop ends once the
    // box is empty. The box keeps the focus even when there is nothing to paste, and callers rely
    // on that to type into it right after Replace(box, "").
    user.Focus(box);
    box.SetSelStart(0);
    while (!box.Text().empty()) user.Press(forms::vbKeyDelete);
    if (!text.empty()) user.Paste(box, text);
  }
};

TEST(EntryOptions, ShowsTheStoredOptionsWithTheKeysOfTheButtons) {
  Screen s;
  EXPECT_EQ(s.form.Check1[0].Value(), forms::vbChecked);
  EXPECT_EQ(s.form.Check1[2].Value(), forms::vbUnchecked);
  EXPECT_EQ(s.form.Text1.Text(), "11");
  EXPECT_EQ(s.form.Text2.Text(), "1");
  EXPECT_EQ(s.form.Text3[0].Text(), "5");
  EXPECT_EQ(s.form.Text4.Text(), "1");
  EXPECT_TRUE(s.form.Text1.Enabled());
  EXPECT_EQ(s.form.Command2[0].Caption(), "登録[F7]");
  EXPECT_EQ(s.form.Command2[1].Caption(), "戻る[ESC]");
}

TEST(EntryOptions, StoresTheEditedOptionsAndKeepsEveryOtherByte) {
  Screen s;
  // Another program stores a byte of the record while the screen is open.
  Typ_Kanri meanwhile = s.ledger.Read(KanriRecOption);
  // Byte 70 belongs to none of the boxes on this screen, so it survives only if the store reads
  // the record again instead of writing back what it loaded.
  meanwhile.KanriByte[70] = 9;
  s.ledger.Write(KanriRecOption, meanwhile);

  // Check1[0] starts ticked and Check1[2] unticked, so one click each gives opposite results:
  // kClearAfterSave goes to 0 and kAddressProgram to 1.
  s.user.Click(s.form.Check1[0]);
  s.user.Click(s.form.Check1[2]);
  s.user.Click(s.form.Check2[0]);  // disables Text1; its number is still stored
  EXPECT_FALSE(s.form.Text1.Enabled());
  EXPECT_FALSE(s.form.Check3.Enabled());
  s.user.Click(s.form.Check4);
  EXPECT_FALSE(s.form.Text2.Enabled());
  s.Replace(s.form.Text3[0], "");
  s.user.Type("9a7");  // only 2 to 8 pass
  EXPECT_EQ(s.form.Text3[0].Text(), "7");
  s.Replace(s.form.Text4, "");
  // The 5 is dropped because this box takes 0 to 2, and the 2 remains.
  s.user.Type("52");
  EXPECT_EQ(s.form.Text4.Text(), "2");

  ExpectRegistered(s.ui);
  s.user.Press(forms::vbKeyF7);
  EXPECT_TRUE(s.form.IsLoaded());

  // The expectation starts from the record as the other program left it. Only the six edited bytes
  // are changed here. The partner number digits are left out on purpose: their box was disabled,
  // and the byte must still hold its 11.
  Typ_Kanri expected = meanwhile;
  uint8_t* b = expected.KanriByte;
  b[kClearAfterSave] = 0;
  b[kAddressProgram] = 1;
  b[kFillPartnerNo] = 0;
  b[kPresetDelivery] = 0;
  b[kTokuiDigits] = 7;
  b[kCostRounding] = 2;
  const Typ_Kanri stored = s.ledger.Read(KanriRecOption);
  EXPECT_EQ(std::vector<uint8_t>(stored.KanriByte, stored.KanriByte + 100),
            std::vector<uint8_t>(expected.KanriByte, expected.KanriByte + 100));
  // The data version shares this record with the options, so a store that built the record from
  // scratch would lose it.
  EXPECT_EQ(stored.KanriByte[kDataVersionByte], 2);
  EXPECT_EQ(stored.KanriByte[70], 9);
}

TEST(EntryOptions, NumbersOutsideTheirRangesStoreTheirDefaults) {
  struct Case {
    const char* text1;
    const char* text2;
    const char* text4;
    uint8_t digits, days, rounding;
  };
  // The digits "0" becoming 11 shows that a bad number takes the default and is not moved to the
  // nearest limit, which would be 1. Empty days give 0 and empty rounding gives 1. The last row
  // holds values in range, which are stored as typed.
  const Case cases[] = {
      {"0", "", "", 11, 0, 1},
      {"12", "99", "0", 11, 99, 0},
      {"", "0", "2", 11, 0, 2},
      {"1", "1", "1", 1, 1, 1},
  };
  for (const Case& c : cases) {
    // A new screen and ledger for each row, so a value stored by one row cannot pass for the
    // default expected by the next.
    Screen s;
    s.Replace(s.form.Text1, c.text1);
    s.Replace(s.form.Text2, c.text2);
    s.Replace(s.form.Text4, c.text4);
    ExpectRegistered(s.ui);
    s.user.Click(s.form.Command2[0]);
    const Typ_Kanri stored = s.ledger.Read(KanriRecOption);
    EXPECT_EQ(stored.KanriByte[kPartnerNoDigits], c.digits) << c.text1;
    EXPECT_EQ(stored.KanriByte[kDeliveryDays], c.days) << c.text2;
    EXPECT_EQ(stored.KanriByte[kCostRounding], c.rounding) << c.text4;
  }
}

TEST(EntryOptions, FixedDigitsOutsideTwoToEightAreRefusedWhileTheBoxIsTicked) {
  struct Case {
    const char* text;
    bool ticked;
    bool refused;
    uint8_t stored;
  };
  // The boxes filter before the check runs: "9", "1" and the full-width zero never get in, so
  // those rows test an empty box. That is why an unticked "9" stores 0 and not 9. An unticked "3"
  // is still stored, because the tick and the number are separate bytes.
  const Case cases[] = {
      {"", true, true, 0},   {"9", true, true, 0},   {"1", true, true, 0},    {"０", true, true, 0},
      {"8", true, false, 8}, {"", false, false, 0},  {"9", false, false, 0},  {"3", false, false, 3},
  };
  for (const Case& c : cases) {
    Screen s;
    const std::vector<uint8_t> before = s.ledger.Bytes();
    s.Replace(s.form.Text3[1], c.text);
    // A new ledger has this box ticked, so the click is made only for the rows that need it off.
    if (!c.ticked) s.user.Click(s.form.Check6[1]);
    if (c.refused) {
      s.ui.ExpectMessage("商品№の桁数は2～8桁で入力してください。", forms::MsgKind::Warning);
    } else {
      ExpectRegistered(s.ui);
    }
    s.user.Click(s.form.Command2[0]);
    s.ui.Verify();
    if (c.refused) {
      // A refusal must come before the write, so the whole ledger file is compared, and the focus
      // must land on the box to be corrected.
      EXPECT_EQ(s.ledger.Bytes(), before) << c.text;
      EXPECT_EQ(s.form.ActiveControl(), &s.form.Text3[1]);
    } else {
      const Typ_Kanri stored = s.ledger.Read(KanriRecOption);
      EXPECT_EQ(stored.KanriByte[kGoodsFixedDigits], c.ticked ? 1 : 0) << c.text;
      EXPECT_EQ(stored.KanriByte[kGoodsDigits], c.stored) << c.text;
    }
  }
}

// A paste keeps what a typed key could put into each box.
TEST(EntryOptions, APasteKeepsWhatATypedKeyCouldPutThere) {
  Screen s;
  // The full-width digits are dropped and only the half-width 3 stays. The next box shows the same
  // with the order reversed.
  s.Replace(s.form.Text2, "１２3");
  EXPECT_EQ(s.form.Text2.Text(), "3");
  s.Replace(s.form.Text1, "4５");
  EXPECT_EQ(s.form.Text1.Text(), "4");
  s.Replace(s.form.Text4, "a9-2");  // the cost rounding takes 0 to 2
  EXPECT_EQ(s.form.Text4.Text(), "2");
  ExpectRegistered(s.ui);
  s.user.Click(s.form.Command2[0]);
  const Typ_Kanri stored = s.ledger.Read(KanriRecOption);
  EXPECT_EQ(stored.KanriByte[kDeliveryDays], 3);
  EXPECT_EQ(stored.KanriByte[kPartnerNoDigits], 4);
  EXPECT_EQ(stored.KanriByte[kCostRounding], 2);
}

TEST(EntryOptions, EnterWalksTheChainAndStopsBeforeADisabledBox) {
  Screen s;
  s.user.Click(s.form.Check2[0]);  // Text1 and Check3 off
  s.user.Focus(s.form.Check1[0]);
  // With Text1 and Check3 off, Check2[0] leads straight to Check2[1]. The last Enter arrives at
  // the register button and is not pressed there, so no message is expected.
  const std::vector<forms::Control*> chain = {&s.form.Check1[1], &s.form.Check1[2], &s.form.Check2[0],
                                              &s.form.Check2[1], &s.form.Check2[2], &s.form.Check4,
                                              &s.form.Text2,     &s.form.Check5,    &s.form.Text4,
                                              &s.form.Check6[0], &s.form.Text3[0],  &s.form.Check6[1],
                                              &s.form.Text3[1],  &s.form.Command2[0]};
  for (forms::Control* next : chain) {
    s.user.Press(forms::vbKeyReturn);
    EXPECT_EQ(s.form.ActiveControl(), next) << next->DisplayName();
  }
  EXPECT_EQ(s.form.Text2.Text(), "1");  // Enter typed nothing
  // The click also puts the focus on Check4, whose next stop is Text2. Unlike the two boxes passed
  // over above, a disabled Text2 is not skipped.
  s.user.Click(s.form.Check4);          // Text2 off: Enter stays on the box
  s.user.Press(forms::vbKeyReturn);
  EXPECT_EQ(s.form.ActiveControl(), &s.form.Check4);
  EXPECT_EQ(s.form.StatusBar1.SimpleText(), "納品日の初期設定を行う場合はチェックします。");
}

TEST(EntryOptions, AFailedStoreWritesNothing) {
  for (bool lockedElsewhere : {true, false}) {
    Screen s;
    const std::vector<uint8_t> before = s.ledger.Bytes();
    // An edit is made first, so a store that went through by mistake would change the bytes
    // compared below.
    s.user.Click(s.form.Check1[0]);
    std::optional<settings_test::ForeignLock> lock;
    if (lockedElsewhere) {
      // The optional keeps the lock held until the end of the pass and releases it before the
      // screen and its ledger go away.
      lock.emplace(s.ledger.Path(), KanriRecOption);
    } else {
      s.ledger.BreakReads();
    }
    ExpectRegisterFails(s.ui);
    s.user.Click(s.form.Command2[0]);
    s.ui.Verify();
    EXPECT_EQ(s.ledger.Bytes(), before) << lockedElsewhere;
    EXPECT_TRUE(s.form.IsLoaded());
  }
}

TEST(EntryOptions, ALedgerThatDoesNotOpenLeavesTheScreenUnfilled) {
  settings_test::Ledger ledger;
  testui::ScriptedUi ui;
  // Screen cannot be used here: it shows its form on a good path at once, while this test needs a
  // path that does not exist and a message expected before Show.
  SFrm_Sub09 form(ui, ledger.Path() + ".missing/KANRI.QRV");
  ui.ExpectMessage("管理ファイルのオープンに失敗しました。", forms::MsgKind::Critical);
  form.Show();
  EXPECT_EQ(form.Text1.Text(), "");
  // The key name is added to the caption only after a successful load, so the plain caption shows
  // that loading stopped early.
  EXPECT_EQ(form.Command2[0].Caption(), "登録");
  ExpectRegisterFails(ui);
  User(form).Click(form.Command2[0]);
}

TEST(EntryOptions, TheCloseKeyClosesWithoutStoring) {
  Screen s;
  const std::vector<uint8_t> before = s.ledger.Bytes();
  s.user.Click(s.form.Check1[0]);
  // No message is scripted: closing with an unsaved edit asks nothing.
  s.user.Press(forms::vbKeyEscape);
  EXPECT_FALSE(s.form.IsLoaded());
  EXPECT_EQ(s.ledger.Bytes(), before);
}

}  // namespace

}  // namespace morvane
