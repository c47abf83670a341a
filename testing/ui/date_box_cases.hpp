// What the user meets in a box that takes a typed date, as one table played
// against every program that has one, through the form model (ModelActor)
// and through the Qt view (QtActor): a click into the box and a typed date,
// a text that is no date (kept, with a message, the focus kept, nothing
// stored), an emptied box, Ctrl+A, and a second click into the box.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "testing/ui/event_cases.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace testui {

// A program shown with its date box holding a stored date (InitialDate) and
// the focus on another control.
struct DateBoxProgram {
  forms::Form* form = nullptr;
  forms::TextBox* box = nullptr;
  // A text box that a click takes the focus to.
  forms::TextBox* elsewhere = nullptr;
  // The date the program holds for the box, "yyyy/mm/dd" or "" (empty: the
  // box's own text is what the program reads).
  std::function<std::string()> stored;
  // The billing date that follows the box ("yyyy/mm/dd" or ""), and what it
  // becomes for a date typed into the box; both empty when none follows.
  std::function<std::string()> billing;
  std::function<std::string(const std::string& date)> billingOf;
  // The message box that must come next (a warning with OK), and the check
  // that every message expected came and no other.
  std::function<void(const std::string& text)> expectWarning;
  std::function<void()> verifyMessages;
  // Keeps whatever the program needs alive.
  std::shared_ptr<void> keep;
};

// The date every program's box holds before a case.
inline constexpr const char* kInitialDate = "2026/12/17";

struct DateBoxPlay {
  // A fresh program for each case.
  std::function<DateBoxProgram()> open;
  // The user's hands on it.
  std::function<std::unique_ptr<Actor>(DateBoxProgram&)> actor;
  // Clicks carry a place (the Qt view): a click into the focused box moves
  // its caret.
  bool clicksHavePlaces = false;
};

// Plays every case; failures name the case.
void PlayDateBoxCases(const DateBoxPlay& play);

// The message checks of a program's services.
struct DateBoxMessages {
  std::function<void(const std::string& text)> expect;
  std::function<void()> verify;
};
DateBoxMessages ScriptedMessages(ScriptedUi& ui);

// A print or export program's date box, which its run reads as it stands:
// `form` shown, the box set to kInitialDate, the focus on `start`. The form
// is discarded when the program is let go.
DateBoxProgram RangeDateBox(std::shared_ptr<forms::Form> form, forms::TextBox& box, forms::TextBox& elsewhere,
                            forms::Control& start, DateBoxMessages messages);

// The user's hands of the form model.
std::unique_ptr<Actor> ModelHands(DateBoxProgram& p);

}  // namespace testui
