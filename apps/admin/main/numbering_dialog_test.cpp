/*
 * Drives the dialog through simulated user actions and checks what the controls show and which
 * kind and start remain after it closes. Each run shows a new dialog, so state passes between runs
 * only through the two shared variables, which the tests set beforehand.
 */
#include "apps/admin/main/numbering_dialog.hpp"

#include <gtest/gtest.h>

#include "apps/admin/ledger/ledger_file.hpp"
#include "testing/admin/admin_test_support.hpp"

namespace morvane {

namespace {

using admintest::AdminTest;
using forms::User;

class NumberingDialog : public AdminTest {
 protected:
  // Shows the dialog; `script` drives it and must close it.
  void Run(const std::function<void(SFrm_Sub11&)>& script) {
    ui.ExpectModal<SFrm_Sub11>("SFrm_Sub11", script);
    SFrm_Sub11 dialog(ui);
    dialog.Show(forms::vbModal);
    ui.Verify();
  }
};

TEST_F(NumberingDialog, OpensOnTheCurrentKindWithItsLimits) {
  SelDenpyouNoKind = 1;
  Run([](SFrm_Sub11& d) {
    EXPECT_TRUE(d.Option1[1].Value());
    // The field starts empty, and selecting kind 1 during load turns that into "1".
    EXPECT_EQ(d.Text1.Text(), "1");
    EXPECT_EQ(d.Text1.MaxLength(), 4);
    EXPECT_EQ(d.Label3.Caption(), "(1～9999)");
    EXPECT_EQ(d.Command2.Caption(), "登録[F7]");
    EXPECT_EQ(d.Caption(), "自社伝票№割り振りの設定");
    User(d).Click(d.Command2);
  });
  EXPECT_EQ(SelDenpyouNoKind, 1);
  EXPECT_EQ(SelDenpyouNoStart, 0);

  // A stored kind outside 0-3 opens on the running number.
  SelDenpyouNoKind = 9;
  // Only the shown option falls back to 0; the stored 9 stays until something is registered.
  Run([](SFrm_Sub11& d) {
    EXPECT_TRUE(d.Option1[0].Value());
    EXPECT_EQ(d.Label3.Caption(), "(1～99999999)");
    EXPECT_EQ(d.Text1.MaxLength(), 8);
    User(d).Close();
  });
  EXPECT_EQ(SelDenpyouNoKind, 9);  // the close box changes nothing
}

TEST_F(NumberingDialog, SwitchingKindsKeepsOrResetsTheStart) {
  SelDenpyouNoKind = 2;
  Run([](SFrm_Sub11& d) {
    User user(d);
    // 25 is valid for both ranges and survives the switch to kind 0. 12345 fits only kind 0, so
    // moving to kind 3 resets it.
    d.Text1.SetText("25");
    user.Click(d.Option1[0]);
    EXPECT_EQ(d.Text1.Text(), "25");
    d.Text1.SetText("12345");
    user.Click(d.Option1[3]);
    EXPECT_EQ(d.Text1.Text(), "1");
    d.Text1.SetText("0042");
    user.Click(d.Option1[1]);
    EXPECT_EQ(d.Text1.Text(), "42");
    user.Click(d.Command2);
  });
  EXPECT_EQ(SelDenpyouNoKind, 1);
  EXPECT_EQ(SelDenpyouNoStart, 41);
}

// The key 登録 names registers from any control; other function keys do
// nothing.
TEST_F(NumberingDialog, TheKeyOfRegisterRegisters) {
  SelDenpyouNoKind = 0;
  SelDenpyouNoStart = 0;
  Run([](SFrm_Sub11& d) {
    User user(d);
    user.Click(d.Option1[2]);
    user.Focus(d.Text1);
    // Set after the option click, which had put "1" into the empty field.
    d.Text1.SetText("25");
    user.Press(forms::vbKeyF8);
    user.Press(forms::vbKeyF4);
    EXPECT_TRUE(d.IsLoaded());
    user.Press(forms::vbKeyF7);
    EXPECT_FALSE(d.IsLoaded());
  });
  EXPECT_EQ(SelDenpyouNoKind, 2);
  EXPECT_EQ(SelDenpyouNoStart, 24);
}

// The cases cover both upper limits, one past each, zero, a sign, blanks, and text that is no
// whole number.
TEST_F(NumberingDialog, StartNumbersOutsideTheRangeCountAsOne) {
  struct Case {
    int kind;
    const char* text;
    int32_t stored;
  } cases[] = {
      {0, "99999999", 99999998}, {0, "0", 0},     {0, "100000000", 0}, {0, "abc", 0}, {0, "", 0},
      {0, "-5", 0},              {0, " 7 ", 6},   {3, "9999", 9998},   {2, "10000", 0}, {1, "1.5", 0},
  };
  for (const Case& c : cases) {
    SelDenpyouNoKind = static_cast<int16_t>(c.kind);
    // 77 matches no expected result, so a stored 0 proves that the dialog wrote it.
    SelDenpyouNoStart = 77;
    Run([&](SFrm_Sub11& d) {
      // The five-digit "10000" for kind 2 must arrive whole despite the length limit of 4: cut to
      // "1000" it would store 999, not 0.
      d.Text1.SetText(c.text);  // set after the option's click, as a paste would
      User(d).Click(d.Command2);
    });
    EXPECT_EQ(SelDenpyouNoKind, c.kind) << c.text;
    EXPECT_EQ(SelDenpyouNoStart, c.stored) << "kind " << c.kind << " [" << c.text << "]";
  }
}

}  // namespace

}  // namespace morvane
