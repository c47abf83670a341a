// Leaving a box that takes a typed date (the slip's dates, the date ranges
// of the print and export programs, the invoice's billing date).
#pragma once

#include <string>

#include "platform/forms/forms.hpp"

// What a date box is told when its text is no date.
inline constexpr const char* kMsgNotADate = "日付が正しくありません。";

// The box's text, trimmed, read as a date by the date normaliser: true with
// "yyyy/mm/dd" in `date` for a date, true with `date` empty for an empty
// box. Otherwise (with `timeIsNoDate`, a time typed alone counts as no date)
// the text stays in the box as typed, the warning kMsgNotADate is shown, the
// box takes the focus back with its whole text selected, and false: the
// caller stores nothing and shows nothing else, so the field keeps what it
// held. Called from the box's LostFocus, the focus move that was under way
// ends in the box again.
bool Fnc_LeaveDateBox(forms::TextBox& box, std::string& date, bool timeIsNoDate = false);

// A date box's leave step in place (its OnLeaveInPlace, which a run that a
// key or a menu item starts inside the box runs first through the form's
// LeaveInPlace): settled as leaving it would (Fnc_LeaveDateBox, its date
// shown). False, with the message shown and the focus kept, when it holds
// no date: the run does not start.
bool Fnc_SettleDateBox(forms::TextBox& box);
