// Enter navigation and the focus colour.
#include "common/focus/focus.hpp"

#include <gtest/gtest.h>

#include "testing/ui/scripted_ui.hpp"

namespace {

// Tab order: text 0, group A (two buttons, the second selected), a hidden
// text box, group B (two buttons, the first disabled, the second selected), a
// disabled button, a button.
std::vector<EnterStop> Stops() {
  // Each stop's position in the list equals its tab index, so the numbers in the tests can be read
  // as either.
  return {
      {.tabIndex = 0, .focusable = true},
      {.tabIndex = 1, .option = true, .group = 0, .groupSize = 2, .groupIndex = 0, .focusable = true},
      {.tabIndex = 2, .option = true, .group = 0, .groupSize = 2, .groupIndex = 1, .selected = true, .focusable = true},
      {.tabIndex = 3, .focusable = false},
      {.tabIndex = 4, .option = true, .group = 1, .groupSize = 2, .groupIndex = 0, .focusable = false},
      {.tabIndex = 5, .option = true, .group = 1, .groupSize = 2, .groupIndex = 1, .selected = true, .focusable = true},
      {.tabIndex = 6, .focusable = false},
      {.tabIndex = 7, .focusable = true},
  };
}

TEST(EnterNavigation, StepsByTabIndexWithGroupsAsOneStop) {
  // `from` and `expected` are positions in the list. From 2, for example, the target is 2 + 2 - 1
  // = 3, the hidden box; 4 then hits group B, which answers with its selected button at 5.
  const struct {
    const char* what;
    int from;
    int expected;
  } cases[] = {
      {"from the text box into group A, on its selected button", 0, 2},
      {"from option 1 of group A past the group and the hidden box to group B's selected button", 2, 5},
      {"from option 0 of group A likewise past the group", 1, 5},
      {"from group B past the disabled button", 5, 7},
      {"from the last control back to tab index 0", 7, 0},
      {"with no active control to tab index 0", -1, 0},
  };
  const auto stops = Stops();
  for (const auto& c : cases) EXPECT_EQ(Fnc_NextEnterStop(stops, c.from, 8), c.expected) << c.what;

  auto blocked = Stops();
  blocked[2].focusable = false;  // group A's selected button is disabled: the group is passed over
  // Tab index 1 hits group A, which has no usable selected button; 1 + 2 - 0 = 3 is the hidden
  // box, and 4 leads to group B's button at 5.
  EXPECT_EQ(Fnc_NextEnterStop(blocked, 0, 8), 5);
  blocked[5].selected = false;  // group B has no selected button
  // Now group B is passed over as well: 4 + 2 - 0 = 6 is the disabled button, and 7 takes the
  // focus.
  EXPECT_EQ(Fnc_NextEnterStop(blocked, 0, 8), 7);
  // Tab indexes 8 to 11 belong to no stop and are counted through one by one; 12 starts again at
  // 0.
  EXPECT_EQ(Fnc_NextEnterStop(blocked, 7, 12), 0) << "a larger control count only delays the wrap";
  for (auto& s : blocked) s.focusable = false;
  // With nothing to focus, the limit on the number of steps ends the search: for 8 controls it
  // gives up after 19.
  EXPECT_EQ(Fnc_NextEnterStop(blocked, 0, 8), -1);
}

// The sequence of the list above, built from real controls, with the option groups inside frames.
// The form sees keys before its controls do and answers Enter by moving the focus, so the test can
// press keys as a user would.
class NavForm : public forms::Form {
 public:
  explicit NavForm(forms::Services& ui) : Form(ui, "NavForm") {
    Add(Text0, "Text0").Move(0, 0, 1000, 300);
    Text0.SetToolTipText("検索範囲を入力します。");
    Add(Frame1, "Frame1").Move(0, 400, 3000, 600);
    Add(OptA, "OptA", 0, &Frame1).Move(100, 100, 1000, 300);
    Add(OptA, "OptA", 1, &Frame1).Move(1200, 100, 1000, 300);
    OptA[0].SetToolTipText("出力単位を選択します。");
    Add(Hidden, "Hidden").Move(0, 1100, 1000, 300);
    Hidden.SetVisible(false);
    Add(Frame2, "Frame2").Move(0, 1500, 3000, 600);
    Add(OptB, "OptB", 0, &Frame2).Move(100, 100, 1000, 300);
    Add(OptB, "OptB", 1, &Frame2).Move(1200, 100, 1000, 300);
    // The group can still be entered, because its second button is the one selected on loading.
    OptB[0].SetEnabled(false);
    Add(Cmd0, "Cmd0").Move(0, 2200, 1000, 300);
    Cmd0.SetEnabled(false);
    Add(Cmd1, "Cmd1").Move(1200, 2200, 1000, 300);
    Add(Bar, "Bar");
    SetKeyPreview(true);
    OnKeyDown = [this](int16_t& key, int16_t) {
      if (key == forms::vbKeyReturn) Fnc_MoveNextControl(*this);
    };
    // The selection is made when the form loads, so a test has to show the form before it relies
    // on the groups having a selected button.
    OnLoad = [this] {
      OptA[1].SetValue(true);
      OptB[1].SetValue(true);
    };
  }
  forms::TextBox Text0, Hidden;
  forms::Frame Frame1, Frame2;
  forms::ControlArray<forms::OptionButton> OptA, OptB;
  forms::CommandButton Cmd0, Cmd1;
  forms::StatusBar Bar;
};

TEST(EnterNavigation, MovesTheFocusOnAForm) {
  testui::ScriptedUi ui;
  NavForm form(ui);
  form.Show();
  forms::User user(form);
  user.Focus(form.Text0);
  // The stops Enter should reach from the text box, one for each press. Frames, the hidden box and
  // the disabled button lie between them and must be passed over.
  const forms::Control* expected[] = {&form.OptA[1], &form.OptB[1], &form.Cmd1};
  for (const forms::Control* c : expected) {
    user.Press(forms::vbKeyReturn);
    EXPECT_EQ(form.ActiveControl(), c) << c->DisplayName();
  }
  // Enter on a button clicks it; the routine itself wraps from the last control.
  EXPECT_TRUE(Fnc_MoveNextControl(form));
  EXPECT_EQ(form.ActiveControl(), &form.Text0);
  // Starting on the group's first button must leave the whole group too, not step to its second
  // button.
  user.Focus(form.OptA[0]);
  user.Press(forms::vbKeyReturn);
  EXPECT_EQ(form.ActiveControl(), &form.OptB[1]);
  form.Discard();
}

TEST(FocusColor, TooltipInTheStatusBarAndALightYellowBackground) {
  testui::ScriptedUi ui;
  NavForm form(ui);
  // Attached before the form is shown, so that the focus moves which follow all run through the
  // colouring.
  Fnc_ShowFocusColors(form, form.Bar);
  // Kept for comparison, as the test fixes no colour for option buttons, only that theirs does not
  // change.
  const forms::OleColor optionColor = form.OptA[0].BackColor();
  form.Show();
  forms::User user(form);
  user.Focus(form.Text0);
  EXPECT_EQ(form.Text0.BackColor(), 0xC0FFFFu);
  EXPECT_EQ(form.Bar.SimpleText(), "検索範囲を入力します。");
  user.Focus(form.OptA[0]);
  // Moving on has to turn the box left behind white again, even though the control that now has
  // the focus is not coloured itself.
  EXPECT_EQ(form.Text0.BackColor(), 0xFFFFFFu);
  EXPECT_EQ(form.OptA[0].BackColor(), optionColor) << "option buttons keep their colour";
  EXPECT_EQ(form.Bar.SimpleText(), "出力単位を選択します。");
  user.Focus(form.Cmd1);
  EXPECT_EQ(form.OptA[0].BackColor(), optionColor);
  EXPECT_EQ(form.Bar.SimpleText(), "") << "a control without a tooltip shows none";
  // A refused move must leave the focus where it was, on the button.
  EXPECT_FALSE(Fnc_TrySetFocus(form.Hidden));
  EXPECT_EQ(form.ActiveControl(), &form.Cmd1);
  EXPECT_TRUE(Fnc_TrySetFocus(form.Text0));
  form.Discard();
}

}  // namespace
