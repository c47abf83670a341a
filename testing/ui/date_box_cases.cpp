/*
 * Plays a table of user actions on a date box and checks what each leaves behind. For each case
 * the caller's `open` supplies a program and `actor` the hands that act on it; then the messages,
 * the text, the focus and, where the program offers them, the stored date and the billing date are
 * compared with the case. Helpers at the end build such a program around a form that has only the
 * box, and supply scripted messages and the form model's hands.
 */
#include "testing/ui/date_box_cases.hpp"

#include <gtest/gtest.h>

#include "common/focus/date_box.hpp"
#include "platform/forms/keys.hpp"

namespace testui {

namespace {

using namespace forms;

// One row of the table: the actions and the state they must leave. The members with defaults come
// last, so a row can stop early.
struct DateBoxCase {
  std::string name;
  std::function<void(DateBoxProgram&, Actor&)> act;
  // The box's text afterwards; the stored date ("" none, nullptr the initial
  // one kept).
  std::string shown;
  const char* stored;
  int messages = 0;  // warnings shown
  bool focusInBox = false;
  bool clickPlaces = false;  // only where clicks carry a place
  std::function<void(DateBoxProgram&)> check = {};
};

std::vector<DateBoxCase> Cases() {
  std::vector<DateBoxCase> cases;
  cases.push_back({"a click into the box and a typed date store that date",
                   [](DateBoxProgram& p, Actor& a) {
                     a.Click(*p.box);
                     a.Type("2027/01/05");
                     a.Click(*p.elsewhere);
                   },
                   "2027/01/05", "2027/01/05", 0, false});
  // An era date keeps its era mark, typed or pasted, in either case: the
  // box's character kind takes the marks the date recognition reads.
  struct EraDate {
    const char* text;
    const char* date;
  };
  // The era year counts from 1: R1 is 2019, so R8 is 2019 + 7 = 2026, and H1 is 1989, so H31 is
  // 1989 + 30 = 2019.
  for (const EraDate& e : {EraDate{"R8/12/20", "2026/12/20"}, EraDate{"R081220", "2026/12/20"},
                           EraDate{"r8/12/20", "2026/12/20"}, EraDate{"H31/4/30", "2019/04/30"}}) {
    // The actions run after this loop has ended, so they capture a copy of the text and not the
    // loop's `e`.
    const std::string text = e.text;
    cases.push_back({"the typed era date " + text + " stores the date it names",
                     [text](DateBoxProgram& p, Actor& a) {
                       a.Click(*p.box);
                       a.Type(text);
                       a.Press(vbKeyTab);
                     },
                     e.date, e.date, 0, false});
    cases.push_back({"the pasted era date " + text + " stores the date it names",
                     [text](DateBoxProgram& p, Actor& a) {
                       p.form->Ui().SetClipboardText(text);
                       a.Click(*p.box);
                       a.Press(static_cast<int16_t>(vbKeyA + ('V' - 'A')), vbCtrlMask);
                       // Checked before the click leaves the box, because leaving replaces the
                       // text with the full date.
                       EXPECT_EQ(p.box->Text(), text) << "the paste keeps every character";
                       a.Click(*p.elsewhere);
                     },
                     e.date, e.date, 0, false});
  }
  cases.push_back({"a typed text that is no date stays when Tab leaves, with a message",
                   [](DateBoxProgram& p, Actor& a) {
                     a.Click(*p.box);
                     a.Type("2027/13/05");
                     a.Press(vbKeyTab);
                   },
                   "2027/13/05", nullptr, 1, true, false,
                   [](DateBoxProgram& p) {
                     EXPECT_EQ(p.box->SelStart(), 0);
                     EXPECT_EQ(p.box->SelLength(), 10) << "the text is selected for typing again";
                   }});
  cases.push_back({"a typed text that is no date stays when a click leaves, with one message",
                   [](DateBoxProgram& p, Actor& a) {
                     a.Click(*p.box);
                     a.Type("1399");
                     a.Click(*p.elsewhere);
                   },
                   "1399", nullptr, 1, true});
  cases.push_back({"after a text that is no date, a date typed over it is stored",
                   [](DateBoxProgram& p, Actor& a) {
                     a.Click(*p.box);
                     a.Type("20271305");
                     a.Press(vbKeyTab);
                     // Nothing is selected by hand here: the refused text must still have the
                     // focus and be selected, so that these digits replace it. Only the first Tab
                     // brings a message.
                     a.Type("20270105");
                     a.Press(vbKeyTab);
                   },
                   "2027/01/05", "2027/01/05", 1, false});
  cases.push_back({"an emptied box empties the stored date",
                   [](DateBoxProgram& p, Actor& a) {
                     a.Click(*p.box);
                     // A single Backspace is enough because the click that brought the focus
                     // selected the whole text.
                     a.Press(vbKeyBack);
                     a.Click(*p.elsewhere);
                   },
                   "", "", 0, false});
  cases.push_back({"Ctrl+A selects the whole text",
                   [](DateBoxProgram& p, Actor& a) {
                     a.Click(*p.box);
                     // End first drops the selection made by the click, so that the check proves
                     // what Ctrl+A does.
                     a.Press(vbKeyEnd);
                     a.Press(vbKeyA, vbCtrlMask);
                   },
                   kInitialDate, nullptr, 0, true, false,
                   [](DateBoxProgram& p) {
                     EXPECT_EQ(p.box->SelStart(), 0);
                     EXPECT_EQ(p.box->SelLength(), 10);
                   }});
  cases.push_back({"a click into the box that has the focus puts the caret where it falls",
                   [](DateBoxProgram& p, Actor& a) {
                     a.Click(*p.box);
                     EXPECT_EQ(p.box->SelLength(), 10) << "the click that brought the focus";
                     a.Click(*p.box);
                   },
                   kInitialDate, nullptr, 0, true, true,
                   [](DateBoxProgram& p) { EXPECT_EQ(p.box->SelLength(), 0); }});
  return cases;
}

}  // namespace

// The ASSERT checks end the whole play, not just the current case, since the later cases rest on
// the same starting state; a failed EXPECT lets the play go on.
void PlayDateBoxCases(const DateBoxPlay& play) {
  for (const DateBoxCase& c : Cases()) {
    if (c.clickPlaces && !play.clicksHavePlaces) continue;
    SCOPED_TRACE(c.name);
    DateBoxProgram p = play.open();
    ASSERT_NE(p.box, nullptr);
    ASSERT_EQ(p.box->Text(), kInitialDate);
    // The box must start without the focus: the cases count on their first click to bring it there
    // and select the text.
    ASSERT_NE(p.form->ActiveControl(), p.box);
    // Read before the actions, as the value to compare with when the case keeps the initial date.
    const std::string billingBefore = p.billing ? p.billing() : std::string();
    if (p.stored) {
      ASSERT_EQ(p.stored(), kInitialDate);
    }
    // Declared after `p`, so the actor is destroyed before the program lets go of the form.
    std::unique_ptr<Actor> actor = play.actor(p);
    // Warnings are announced before the actions that raise them; verifyMessages then settles the
    // account.
    for (int i = 0; i < c.messages; ++i) p.expectWarning(kMsgNotADate);
    c.act(p, *actor);
    p.verifyMessages();
    EXPECT_EQ(p.box->Text(), c.shown);
    if (c.focusInBox) {
      EXPECT_EQ(p.form->ActiveControl(), p.box);
    } else {
      EXPECT_NE(p.form->ActiveControl(), p.box);
    }
    // nullptr and "" differ: nullptr expects the initial date still stored, "" expects no date.
    const std::string stored = c.stored == nullptr ? kInitialDate : c.stored;
    if (p.stored) {
      EXPECT_EQ(p.stored(), stored);
    }
    if (p.billing) {
      // A new date moves the billing date with it: where billingOf gives the last day of the next
      // month, 2027/01/05 expects 2027/02/28. An emptied date goes through billingOf as "".
      EXPECT_EQ(p.billing(), c.stored == nullptr ? billingBefore : p.billingOf(stored));
    }
    if (c.check) c.check(p);
  }
}

// Both functions hold `ui` by reference, so it must outlive the program they are put into.
DateBoxMessages ScriptedMessages(ScriptedUi& ui) {
  return {[&ui](const std::string& text) { ui.ExpectMessage(text, forms::MsgKind::Warning); }, [&ui] { ui.Verify(); }};
}

// `start` must be a control other than `box`, or the play stops at its focus check. `stored` and
// `billing` stay unset, so the play skips those comparisons.
DateBoxProgram RangeDateBox(std::shared_ptr<forms::Form> form, forms::TextBox& box, forms::TextBox& elsewhere,
                            forms::Control& start, DateBoxMessages messages) {
  box.SetText(kInitialDate);
  start.SetFocus();
  DateBoxProgram p;
  p.form = form.get();
  p.box = &box;
  p.elsewhere = &elsewhere;
  p.expectWarning = std::move(messages.expect);
  p.verifyMessages = std::move(messages.verify);
  // A shared_ptr with a deleter runs it even for a null pointer, when the last copy goes. The
  // deleter's own `form` keeps the form alive until then, which the plain pointers in `p` rely on.
  p.keep = std::shared_ptr<void>(nullptr, [form](void*) mutable {
    if (form->IsLoaded()) form->Discard();
    form.reset();
  });
  return p;
}

std::unique_ptr<Actor> ModelHands(DateBoxProgram& p) { return std::make_unique<ModelActor>(*p.form); }

}  // namespace testui
