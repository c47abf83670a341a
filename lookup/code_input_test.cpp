/*
 * Drives the number prompt the way a user would, by typing, pasting, clicking and pressing keys. A
 * test prepares ledger entries or setting records where it needs them, then hands Prompt a script
 * that works on the open dialog. Each script ends by closing the form, and the tests about the
 * result then compare CodeInputNo.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "lookup/code_input.hpp"
#include "testing/lookup/lookup_test_support.hpp"
#include "platform/forms/keys.hpp"
#include "platform/forms/user.hpp"

namespace {

using forms::User;

class NumberPrompt : public lookup_test::DialogTest {
 protected:
  // The script receives the open form, so checks on controls belong inside it; the ledger goes on
  // to the form's constructor.
  void Prompt(CodeInputLedger ledger, std::function<void(SFrm_CodeInput&)> script) {
    Open<SFrm_CodeInput>(std::move(script), ledger);
  }
  // Entry 0 of a per-field setting record.
  void SetField(int32_t record, uint8_t value) {
    Typ_Kanri rec;
    // Reading first keeps the other entries as they are when the record is written back. A failed
    // ASSERT leaves only this helper, and the calling test runs on.
    ASSERT_TRUE(Fnc_ReadKanri(record, rec, false));
    rec.KanriByte[0] = value;
    ASSERT_TRUE(Fnc_WriteKanri(record, rec, false));
  }
};

TEST_F(NumberPrompt, ReturnsANewNumberTrimmed) {
  ledgers.AddCustomer("12", "丸山商事", "本店");
  CodeInputNo = "stale";
  Prompt(CodeInputLedger::Customer, [](SFrm_CodeInput& d) {
    EXPECT_EQ(d.Caption(), "得意先№入力");
    EXPECT_EQ(d.Command1[0].Caption(), "登録[F7]");
    EXPECT_EQ(d.Command1[1].Caption(), "戻る[ESC]");
    EXPECT_EQ(d.ActiveControl(), &d.Text1);
    // The colour is set by the focus handler, so this shows that the handler ran on opening.
    EXPECT_EQ(d.Text1.BackColor(), 0xC0FFFFu);
    User user(d);
    user.Type(" 0012 ");  // differs from 12 by its zeros: a new number
    user.Click(d.Command1[0]);
    EXPECT_FALSE(d.IsLoaded());
  });
  EXPECT_EQ(CodeInputNo, "0012");
}

TEST_F(NumberPrompt, EmptyOrExistingNumbersAreRefused) {
  ledgers.AddCustomer("0012", "丸山商事", "本店");
  Prompt(CodeInputLedger::Customer, [this](SFrm_CodeInput& d) {
    User user(d);
    // Two spaces trim to nothing and take the same path as an empty box.
    user.Type("  ");
    ui.ExpectMessage("得意先№を入力して下さい。", forms::MsgKind::Warning);
    user.Click(d.Command1[0]);
    EXPECT_TRUE(d.IsLoaded());
    EXPECT_EQ(d.ActiveControl(), &d.Command1[0]);  // stays where it was
    // Coming back from the button selects the two spaces, so the typing replaces them.
    user.Focus(d.Text1);
    user.Type("0012");
    ui.ExpectMessage("同一得意先№が存在します。", forms::MsgKind::Warning);
    user.Press(forms::vbKeyF7);
    EXPECT_TRUE(d.IsLoaded());
    EXPECT_EQ(d.ActiveControl(), &d.Text1);
    user.Type("3");  // the focus was in the box already: the text stays
    user.Press(forms::vbKeyF7);
  });
  EXPECT_EQ(CodeInputNo, "00123");
}

TEST_F(NumberPrompt, ProductPromptHasItsOwnTextsAndTable) {
  ledgers.AddProduct("00001", "ボールペン黒");
  ledgers.AddCustomer("00002", "丸山商事", "");  // another ledger: no conflict
  Prompt(CodeInputLedger::Product, [this](SFrm_CodeInput& d) {
    EXPECT_EQ(d.Caption(), "商品№入力");
    EXPECT_EQ(d.Label1.Caption(), "商品№を入力して下さい。");
    User user(d);
    ui.ExpectMessage("商品№を入力して下さい。", forms::MsgKind::Warning);
    user.Press(forms::vbKeyF7);
    user.Type("00001");
    ui.ExpectMessage("同一商品№が存在します。", forms::MsgKind::Warning);
    user.Press(forms::vbKeyF7);
    // Typing here would add to 00001 and be cut to 00001000; setting the text swaps it whole.
    d.Text1.SetText("00002");
    user.Press(forms::vbKeyF7);
  });
  EXPECT_EQ(CodeInputNo, "00002");
}

TEST_F(NumberPrompt, EnterMovesToTheButtonAndTheSecondEnterConfirms) {
  // Both ledgers are tried because Text1_KeyPress swallows Enter for the customer number alone.
  for (CodeInputLedger ledger : {CodeInputLedger::Customer, CodeInputLedger::Product}) {
    CodeInputNo.clear();
    Prompt(ledger, [](SFrm_CodeInput& d) {
      User user(d);
      user.Type("77");
      user.Press(forms::vbKeyReturn);
      EXPECT_TRUE(d.IsLoaded());
      EXPECT_EQ(d.ActiveControl(), &d.Command1[0]);
      EXPECT_EQ(d.Text1.Text(), "77");
      user.Press(forms::vbKeyReturn);
      EXPECT_FALSE(d.IsLoaded());
    });
    EXPECT_EQ(CodeInputNo, "77");
  }
}

TEST_F(NumberPrompt, GoingBackInAnyWayReturnsNoNumber) {
  enum class Way { Button, Key, CloseBox };
  for (Way way : {Way::Button, Way::Key, Way::CloseBox}) {
    CodeInputNo = "99";  // an opener that forgot to clear it
    Prompt(CodeInputLedger::Customer, [way](SFrm_CodeInput& d) {
      User user(d);
      user.Type("55");
      if (way == Way::Button) user.Click(d.Command1[1]);
      if (way == Way::Key) user.Press(forms::vbKeyEscape);
      // This way skips GoBack, so the 99 disappears only through the clearing at load.
      if (way == Way::CloseBox) user.Close();
      EXPECT_FALSE(d.IsLoaded());
    });
    EXPECT_EQ(CodeInputNo, "");
  }
}

TEST_F(NumberPrompt, AtMostEightBytesNeverASplitCharacter) {
  struct Case {
    const char* typed;
    const char* kept;
  };
  // A full-width character takes two bytes: five make ten, so four stay. In the third case 1 + 3 x
  // 2 = 7 bytes stay and the eighth is left unused.
  const Case cases[] = {
      {"123456789", "12345678"},  // the ninth character is undone at once
      {"あいうえお", "あいうえ"},
      {"1あいうえ", "1あいう"},   // え would need bytes 8 and 9: left out whole
      {"ｱｲｳｴｵｶｷｸｹ", "ｱｲｳｴｵｶｷｸ"},  // half-width katakana: one byte each
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Prompt(CodeInputLedger::Customer, [&](SFrm_CodeInput& d) {
      User user(d);
      user.Type(c.typed);
      EXPECT_EQ(d.Text1.Text(), c.kept);
      EXPECT_EQ(d.Text1.SelStart(), forms::CharCount(c.kept));  // the caret at the end
      user.Press(forms::vbKeyEscape);
    });
  }
  // A paste is cut too (the box itself takes nine characters).
  Prompt(CodeInputLedger::Customer, [](SFrm_CodeInput& d) {
    User user(d);
    user.Type("1234");
    d.Text1.SetSelStart(2);
    // With four characters present the box has room for five more, so the paste gives 12abcde34.
    // The byte cut then drops the 4, and the caret goes to the end, 8, instead of staying behind
    // the e at 7.
    user.Paste(d.Text1, "abcdef");
    EXPECT_EQ(d.Text1.Text(), "12abcde3");
    EXPECT_EQ(d.Text1.SelStart(), 8);
    user.Press(forms::vbKeyEscape);
  });
  // Characters that no ledger can store never stay in the box.
  Prompt(CodeInputLedger::Customer, [](SFrm_CodeInput& d) {
    User user(d);
    // The four escaped bytes are one character without a CP932 form. The literal is split because
    // the digits 34 would otherwise be read as part of the last hex escape.
    user.Paste(d.Text1, "12\xF0\x9F\x98\x80" "34");
    EXPECT_EQ(d.Text1.Text(), "1234");
    user.Press(forms::vbKeyEscape);
  });
}

TEST_F(NumberPrompt, CharacterKindAndInputModeComeFromTheLedgerSettings) {
  SetField(11, 3);  // customer number: digits only
  SetField(10, 2);  // input method off
  Prompt(CodeInputLedger::Customer, [](SFrm_CodeInput& d) {
    User user(d);
    EXPECT_EQ(d.Text1.IMEMode(), forms::vbIMEOff);
    // The full-width ３ is refused along with the letter and the hyphen, though it is a digit,
    // which leaves 1, 2 and 4.
    user.Type("1a2-３4");
    EXPECT_EQ(d.Text1.Text(), "124");
    // Backspace has to pass the digit filter as well, or the text could not be corrected.
    user.Press(forms::vbKeyBack);
    EXPECT_EQ(d.Text1.Text(), "12");
    user.Press(forms::vbKeyEscape);
  });
  SetField(9, 5);    // product number: digits, "/" and "-"
  SetField(8, 200);  // no such mode: the input method is left alone
  Prompt(CodeInputLedger::Product, [](SFrm_CodeInput& d) {
    User user(d);
    // 200 fits the stored byte but lies above the last mode, so the focus handler falls back to
    // vbIMENoOp.
    EXPECT_EQ(d.Text1.IMEMode(), forms::vbIMENoOp);
    // Only the period is dropped, so the 4 follows the 3 directly.
    user.Type("1/2-3.4");
    EXPECT_EQ(d.Text1.Text(), "1/2-34");
    user.Press(forms::vbKeyEscape);
  });
}

}  // namespace
