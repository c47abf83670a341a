/*
 * Checks a typed date when its box is left; settling a box runs the same check and then shows the
 * normalised date.
 */
#include "common/focus/date_box.hpp"

#include "common/dates/dates.hpp"
#include "common/text/text_helpers.hpp"

bool Fnc_LeaveDateBox(forms::TextBox& box, std::string& date, bool timeIsNoDate) {
  date.clear();
  const std::string typed(text::Trim(box.Text()));
  if (typed.empty()) return true;
  std::string normal;
  dates::NormalizeDetail detail;
  if (Fnc_NormalizeDateTime(typed, normal, 1, detail) && !(timeIsNoDate && detail.timeOnly)) {
    date = std::string(text::Trim(normal));
    // A text that normalises to nothing goes on to the warning, so true with an empty date means
    // an empty box only.
    if (!date.empty()) return true;
  }
  date.clear();
  // A box without a form shows no message, but still takes the focus and selection.
  if (forms::Form* form = box.Parent()) form->Ui().MsgBox(kMsgNotADate, forms::MsgKind::Warning);
  box.SetFocus();
  box.SetSelStart(0);
  box.SetSelLength(forms::CharCount(box.Text()));
  return false;
}

bool Fnc_SettleDateBox(forms::TextBox& box) {
  std::string date;
  if (!Fnc_LeaveDateBox(box, date)) return false;
  box.SetText(date);
  return true;
}
