// The launcher's message box: button sets and modes, results, Esc, the
// mnemonic letters, the focused button, its size in twips and the fall-back
// to the standard box.
#include <gtest/gtest.h>

#include <functional>

#include "apps/menu/launcher/msgbplus.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace {

using namespace menu;
using forms::User;

// Shows a box whose script answers it; the result code.
int16_t Show(testui::ScriptedUi& ui, int16_t style, const std::function<void(Sfrm2_MsgBPlus&)>& script,
             int16_t mode = 0, const std::string& prompt = "よろしいですか？", const std::string& help = "") {
  // The script is registered before the call because the box is modal: Fnc_MsgBPlus comes back
  // only once the script has answered it. Capturing the script by reference is enough, since it
  // runs inside this call.
  ui.ExpectModal<Sfrm2_MsgBPlus>("Sfrm2_MsgBPlus", [&script](Sfrm2_MsgBPlus& box) { script(box); });
  return Fnc_MsgBPlus(ui, prompt, style, "Menu4", "System", 11, false, false, 0, 0, help, 0, mode);
}

// Only the first three buttons are looked at, as index 3 is the help button and is checked on its
// own. Hidden buttons are left out, so a two-button set gives a list of two and the comparison
// also proves that the third is hidden.
std::vector<std::string> Captions(Sfrm2_MsgBPlus& box) {
  std::vector<std::string> out;
  for (int k = 0; k < 3; ++k) {
    if (box.Cmd_bt[k].Visible()) out.push_back(box.Cmd_bt[k].Caption());
  }
  return out;
}

TEST(MsgBPlus, YesNoAnswersByKeyAndIgnoresEsc) {
  testui::ScriptedUi ui;
  int16_t r = Show(ui, 4, [](Sfrm2_MsgBPlus& box) {
    EXPECT_EQ(Captions(box), (std::vector<std::string>{"はい(&Y)", "いいえ(&N)"}));
    EXPECT_EQ(box.Caption(), "Menu4");
    EXPECT_EQ(box.ActiveControl(), &box.Cmd_bt[0]);
    EXPECT_FALSE(box.Cmd_bt[3].Visible());
    User user(box);
    user.Press(forms::vbKeyEscape);
    EXPECT_TRUE(box.IsLoaded());  // no cancel button
    user.Close();
    EXPECT_TRUE(box.IsLoaded());  // nor a close box
    // Letter key codes run on from vbKeyA, so 'Y' - 'A' = 24 steps further is the Y key. The bare
    // letter answers here; the last call of this test does the same with Alt held.
    user.Press(forms::vbKeyA + ('Y' - 'A'));
  });
  EXPECT_EQ(r, kMsgYes);
  r = Show(ui, 4, [](Sfrm2_MsgBPlus& box) { User(box).Press(forms::vbKeyA + ('N' - 'A')); });
  EXPECT_EQ(r, kMsgNo);
  // Adding 256 moves the starting focus from the first button to the second, so Return answers No
  // without a letter being pressed.
  r = Show(ui, 4 + 256, [](Sfrm2_MsgBPlus& box) {
    EXPECT_EQ(box.ActiveControl(), &box.Cmd_bt[1]);
    User(box).Press(forms::vbKeyReturn);
  });
  EXPECT_EQ(r, kMsgNo);
  r = Show(ui, 4, [](Sfrm2_MsgBPlus& box) { User(box).Press(forms::vbKeyA + ('Y' - 'A'), forms::vbAltMask); });
  EXPECT_EQ(r, kMsgYes);
}

TEST(MsgBPlus, SetsAndModesGiveTheirResults) {
  // The style is a sum: the button set, 16 for each step of the icon number and 256 for each step
  // of the focused button. 2 + 512 is therefore set 2 with the third button focused, and Space on
  // it gives Ignore. Where the mode is not 0, it decides the buttons although the style is 0.
  struct Case {
    int16_t style;
    int16_t mode;
    std::vector<std::string> captions;
    int press;          // key code
    int16_t result;
  } cases[] = {
      {0, 0, {" OK "}, forms::vbKeyReturn, kMsgOK},
      {1, 0, {" OK ", " ｷｬﾝｾﾙ "}, forms::vbKeyEscape, kMsgCancel},
      {2, 0, {"中止(&A)", "再試行(&R)", "無視(&I)"}, forms::vbKeyA + ('I' - 'A'), kMsgIgnore},
      {2 + 512, 0, {"中止(&A)", "再試行(&R)", "無視(&I)"}, forms::vbKeySpace, kMsgIgnore},
      {3 + 48, 0, {"はい(&Y)", "いいえ(&N)", " ｷｬﾝｾﾙ "}, forms::vbKeyEscape, kMsgCancel},
      {5, 0, {"再試行(&R)", " ｷｬﾝｾﾙ "}, forms::vbKeyA + ('R' - 'A'), kMsgRetry},
      {0, 1, {"はい(&Y)", "ｷｬﾝｾﾙ"}, forms::vbKeyEscape, kMsgCancel},
      {0, 2, {"はい(&Y)", "いいえ(&N)"}, forms::vbKeyEscape, kMsgNo},
      {9, 0, {" OK "}, forms::vbKeyReturn, kMsgOK},  // a remainder above 5 is set 0
      {3 + 768, 0, {"はい(&Y)", "いいえ(&N)", " ｷｬﾝｾﾙ "}, forms::vbKeyReturn, kMsgYes},  // no help: the first
  };
  for (const Case& c : cases) {
    // Each case has its own scripted UI, so an expectation left over from one case cannot answer
    // the next.
    testui::ScriptedUi ui;
    const int16_t r = Show(
        ui, c.style,
        [&c](Sfrm2_MsgBPlus& box) {
          EXPECT_EQ(Captions(box), c.captions) << "style " << c.style << " mode " << c.mode;
          User(box).Press(static_cast<int16_t>(c.press));
        },
        c.mode);
    EXPECT_EQ(r, c.result) << "style " << c.style << " mode " << c.mode;
  }
}

TEST(MsgBPlus, IconsAndLayoutInTwips) {
  testui::ScriptedUi ui;
  int labelWidth = 0;
  Show(ui, 3 + 48, [&](Sfrm2_MsgBPlus& box) {
    // 48 is 3 x 16, so the picture at index 3 must be the one visible picture of the four.
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(box.Img_Icons[k].Visible(), k == 3) << k;
    EXPECT_EQ(box.Img_Icons[3].Picture(), kMsgBPlusIcons[3]);
    EXPECT_EQ(box.Img_Icons[3].Left(), 150);
    // The label's width depends on the font, so it is measured and the expected sizes are built
    // from it instead of being fixed numbers.
    labelWidth = box.Lbl_Prompt.Width();
    // Three buttons need more than the text: the box is as wide as they are.
    EXPECT_EQ(box.OuterWidth(), std::max(480 + 150 + labelWidth + 250 + 90, 3 * 1575 + 2 * 105 + 240 + 90));
    EXPECT_EQ(box.OuterHeight(), 1590);
    EXPECT_GE(box.Lbl_Prompt.Left(), 630);
    EXPECT_EQ(box.Cmd_bt[1].Left() - box.Cmd_bt[0].Left(), 1575 + 105);
    EXPECT_EQ(box.Cmd_bt[0].Top(), box.ClientHeight() - 375 - 120);
    User(box).Press(forms::vbKeyEscape);
  });

  // One OK button: the box is the text + 490 twips or the button + 330.
  for (const std::string& prompt : {std::string("はい"), std::string(60, 'x')}) {
    Show(
        ui, 0,
        [&](Sfrm2_MsgBPlus& box) {
          const int L = box.Lbl_Prompt.Width();
          // 1905 is the button's 1575 + 330. The text takes over once its width passes 1415, which
          // is why a short and a long prompt are both tried.
          EXPECT_EQ(box.OuterWidth(), std::max(L + 490, 1905)) << prompt;
          EXPECT_EQ(box.Cmd_bt[0].Left(), (box.ClientWidth() - 1575) / 2);
          EXPECT_EQ(box.Lbl_Prompt.Left(), (box.ClientWidth() - L) / 2);
          EXPECT_FALSE(box.Img_Icons[1].Visible());
          User user(box);
          // With a lone OK button Esc has no cancel button to press and must leave the box open;
          // Space then presses the focused OK.
          user.Press(forms::vbKeyEscape);
          EXPECT_TRUE(box.IsLoaded());
          user.Press(forms::vbKeySpace);
        },
        0, prompt);
  }

  // A text wider than the screen wraps to the screen width less 970 twips.
  const std::string wide(400, 'w');
  Show(
      ui, 0,
      [&](Sfrm2_MsgBPlus& box) {
        EXPECT_TRUE(box.Lbl_Prompt.WordWrap());
        // The screen is 1920 pixels of 15 twips, or 28800 twips, so the wrapped label is 27830
        // wide. The 970 left over is the same allowance that the box with an icon adds to its
        // text.
        EXPECT_EQ(box.Lbl_Prompt.Width(), 1920 * 15 - 970);
        EXPECT_GT(box.Lbl_Prompt.Height(), 220);
        EXPECT_LE(box.OuterWidth(), 1920 * 15);
        User(box).Press(forms::vbKeyReturn);
      },
      0, wide);
}

TEST(MsgBPlus, HelpButtonOnlyWithAHelpFileAndDoesNothing) {
  testui::ScriptedUi ui;
  int16_t r = Show(
      ui, 16384 + 4,
      [](Sfrm2_MsgBPlus& box) {
        ASSERT_TRUE(box.Cmd_bt[3].Visible());
        EXPECT_EQ(box.Cmd_bt[3].Caption(), "ﾍﾙﾌﾟ(&H)");
        EXPECT_EQ(box.Cmd_bt[3].Left(), box.Cmd_bt[1].Left() + 1575 + 105);
        // Two buttons with their gap and margins take 3585 twips, and the help button adds 1680,
        // its own 1575 and a gap of 105. The total, 5265, equals the width of a box with three
        // ordinary buttons.
        EXPECT_EQ(box.OuterWidth(), 2 * 1575 + 105 + 240 + 90 + 1680);
        User user(box);
        // Help is tried by its letter and by a click, and neither may close the box; only the Y
        // that follows gives a result.
        user.Press(forms::vbKeyA + ('H' - 'A'));
        user.Click(box.Cmd_bt[3]);
        EXPECT_TRUE(box.IsLoaded());
        user.Press(forms::vbKeyA + ('Y' - 'A'));
      },
      0, "ok", "HELP.HTM");
  EXPECT_EQ(r, kMsgYes);
  // The extra width lives in the module state and can still be read after the box has closed. The
  // next call must set it back to 0, or a box without help would keep the room for the button.
  EXPECT_EQ(Mdl2_MsgBPlus().HelpExtraWidth, 1680);
  // 768 is 3 x 256 and asks for the fourth button, the help button. That one is hidden here, so
  // the focus has to fall back to the first.
  r = Show(
      ui, 16384 + 4 + 768,
      [](Sfrm2_MsgBPlus& box) {
        EXPECT_FALSE(box.Cmd_bt[3].Visible());  // no help file: hidden, no room
        EXPECT_EQ(box.ActiveControl(), &box.Cmd_bt[0]);
        User(box).Press(forms::vbKeyA + ('N' - 'A'));
      },
      0, "ok");
  EXPECT_EQ(r, kMsgNo);
  EXPECT_EQ(Mdl2_MsgBPlus().HelpExtraWidth, 0);
}

TEST(MsgBPlus, ACallWhileTheBoxIsOpenUsesTheStandardBox) {
  testui::ScriptedUi ui;
  int16_t inner = -1;
  const int16_t r = Show(ui, 0, [&](Sfrm2_MsgBPlus& box) {
    // The style of the inner call must be translated for the standard box: 4 to YesNo, 48 to
    // Warning and 256 to No, the second button, as the default.
    ui.ExpectMsgBox("二つ目", forms::MsgKind::Warning, forms::MsgButtons::YesNo, forms::MsgResult::No,
                    forms::MsgResult::No, "Menu4");
    // This call is made from within the open box's script, so it has to finish with its own result
    // before the outer box is answered. The outer result is checked afterwards to show that the
    // inner No did not replace it.
    inner = Fnc_MsgBPlus(ui, "二つ目", 4 + 48 + 256, "Menu4", "System", 11, false, false, 0, 0, "", 0, 0);
    User(box).Press(forms::vbKeyReturn);
  });
  EXPECT_EQ(inner, kMsgNo);
  EXPECT_EQ(r, kMsgOK);
}

TEST(MsgBPlus, AnEmptyTitleShowsTheProgramName) {
  testui::ScriptedUi ui;
  ui.SetExeName("Menu");
  ui.ExpectModal<Sfrm2_MsgBPlus>("Sfrm2_MsgBPlus", [](Sfrm2_MsgBPlus& box) {
    EXPECT_EQ(box.Caption(), "Menu");
    EXPECT_EQ(box.Lbl_Prompt.Font().name, "System");
    User(box).Press(forms::vbKeyReturn);
  });
  // Show passes a fixed title, so this test calls Fnc_MenuMessage directly with an empty one.
  EXPECT_EQ(Fnc_MenuMessage(ui, "x", 0, ""), kMsgOK);
}

}  // namespace
