/*
 * Gives each control kind its behaviour on top of Control: a setter stores the value, tells the
 * view through Changed and, where the kind has an event for it, raises that event last, so that a
 * handler reads the new state. In a text box the program writes through SetText and SetSelText,
 * which raise Change, while the user's edits go through UserReplaceSelection and UserUndo, which
 * keep one undo step and leave Change to their caller. List controls keep the selected index in
 * line with rows added and removed, and picture boxes record drawing operations for the view.
 */
#include "platform/forms/controls.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "platform/forms/form.hpp"
#include "platform/forms/keys.hpp"

namespace forms {

namespace {

// `what` only names the member in the exception's message; with a count of 0 every index is
// refused.
void CheckIndex(int index, int count, const char* what) {
  if (index < 0 || index >= count) {
    throw std::out_of_range(std::string(what) + ": index " + std::to_string(index) + " out of range");
  }
}

}  // namespace

// ---- TextBox ----

TextBox::TextBox() : Control(ControlKind::TextBox) {}

void TextBox::SetText(std::string_view text) {
  // The program's text, even the same, ends what the user may undo: a form
  // cleared for the next record gives nothing of the last one back.
  ProgramWrite();
  // The same text again leaves the selection where it is and raises no Change; only the undo step
  // is gone.
  if (text == text_) return;
  SetTextRaw(std::string(text));
  // This follows the new text because the selection is clamped to the text stored at that moment,
  // and precedes Change so that the handler sees the caret at the start.
  SetSelectionRaw(0, 0);
  if (Live()) Parent()->Raise(OnChange, "Change");
}

void TextBox::SetTextRaw(std::string text) {
  text_ = std::move(text);
  Changed(Prop::Text);
}

void TextBox::SetSelectionRaw(int start, int length) {
  const int len = CharCount(text_);
  start = std::clamp(start, 0, len);
  // Keeps start + length within the text: in a text of 5 characters, start 3 and length 9 become
  // start 3 and length 2.
  length = std::clamp(length, 0, len - start);
  anchor_ = start;
  if (start == sel_start_ && length == sel_length_) return;
  sel_start_ = start;
  sel_length_ = length;
  Changed(Prop::Selection);
}

void TextBox::SetCaretRaw(int anchor, int caret) {
  const int len = CharCount(text_);
  anchor = std::clamp(anchor, 0, len);
  caret = std::clamp(caret, 0, len);
  // Anchor 2 with caret 5 and anchor 5 with caret 2 both select start 2, length 3. The anchor
  // tells the two apart, so it is stored before the comparison below can return.
  anchor_ = anchor;
  const int start = std::min(anchor, caret);
  const int length = std::abs(caret - anchor);
  if (start == sel_start_ && length == sel_length_) return;
  sel_start_ = start;
  sel_length_ = length;
  Changed(Prop::Selection);
}

// Setting the start drops the selected length, so a caller that wants a range sets the start first
// and the length after it.
void TextBox::SetSelStart(int start) { SetSelectionRaw(start, 0); }

void TextBox::SetSelLength(int length) { SetSelectionRaw(sel_start_, length); }

std::string TextBox::SelText() const { return CharMid(text_, sel_start_, sel_length_); }

void TextBox::SetSelText(std::string_view text) {
  // Selection positions count characters while substr counts bytes, hence the conversion of both
  // ends.
  const std::size_t from = CharOffset(text_, sel_start_);
  const std::size_t to = CharOffset(text_, sel_start_ + sel_length_);
  std::string next = text_.substr(0, from);
  next += text;
  next += text_.substr(to);
  // The caret ends up behind the inserted text: 4 characters put in at position 3 leave it at 7,
  // however many were selected.
  const int caret = sel_start_ + CharCount(text);
  // Replacing the selection with identical text still collapses it to a caret, but keeps the undo
  // step and raises no Change.
  const bool changed = next != text_;
  if (changed) {
    ProgramWrite();
    SetTextRaw(std::move(next));
  }
  SetSelectionRaw(caret, 0);
  if (changed && Live()) Parent()->Raise(OnChange, "Change");
}

// Applies one edit by the user at the selection: cuts the text to the room left, records or
// extends the undo step, then writes text and caret. True means that the text changed; raising
// Change is left to the caller.
bool TextBox::UserReplaceSelection(std::string_view text, bool honourMaxLength, EditKind kind) {
  if (locked_) return false;
  std::string insert(text);
  if (honourMaxLength && max_length_ > 0) {
    // The selected characters are about to go, so they count as room: with a limit of 10, a text
    // of 9 and 2 selected, 10 - (9 - 2) = 3 characters fit, and a paste of 5 keeps its first 3.
    const int room = max_length_ - (CharCount(text_) - sel_length_);
    if (room <= 0) {
      insert.clear();
    } else if (CharCount(insert) > room) {
      insert = CharMid(insert, 0, room);
    }
    // An empty `text` is a deletion and goes on even when the box is full.
    if (insert.empty() && !text.empty()) return false;  // full: the key is refused
  }
  const std::size_t from = CharOffset(text_, sel_start_);
  const std::size_t to = CharOffset(text_, sel_start_ + sel_length_);
  std::string next = text_.substr(0, from) + insert + text_.substr(to);
  const int caret = sel_start_ + CharCount(insert);
  // Typing over a selection with the same characters counts as a modification although the text
  // stays equal.
  if (!insert.empty() || next != text_) modified_ = true;
  if (next == text_) {
    SetSelectionRaw(caret, 0);
    return false;
  }
  // A typed character where the run typed before it left the caret, a
  // Backspace or Delete next to the characters the presses before it took:
  // the same step. Else a new step holds the text and the selection the user
  // had before the edit (the caret before the character a Backspace took,
  // after the one a Delete took; else the selection replaced).
  const UndoStep* run = undo_ && !undo_->undo && undo_->kind == kind && undo_->after == text_ ? &*undo_ : nullptr;
  bool joins = false;
  if (run != nullptr) {
    // For the two deletions the selection covers the characters to be removed. With "abc" and the
    // caret at 3, a Backspace removes 2..3 and leaves the caret at 2; the next one removes 1..2,
    // whose end is that 2, so it joins. Delete leaves the caret where it was, so there the start
    // is compared.
    switch (kind) {
      case EditKind::Typing: joins = sel_length_ == 0 && sel_start_ == run->after_caret; break;
      case EditKind::Backspace: joins = sel_start_ + sel_length_ == run->after_caret; break;
      case EditKind::Delete: joins = sel_start_ == run->after_caret; break;
      case EditKind::Other: break;
    }
  }
  // A joining edit leaves the stored text and selection alone, so one undo takes back the whole
  // run.
  if (!joins) {
    // The empty text and the 0 after it are the state left by the edit, which UserEditDone fills
    // in once the edit is made.
    UndoStep step{text_, sel_start_, sel_length_, {}, 0, kind, false};
    if (kind == EditKind::Backspace) {
      // A Backspace that removed 2..3 gets its caret back at 3, with nothing selected.
      step.sel_start += sel_length_;
      step.sel_length = 0;
    } else if (kind == EditKind::Delete) {
      step.sel_length = 0;
    }
    undo_ = std::move(step);
  }
  SetTextRaw(std::move(next));
  SetSelectionRaw(caret, 0);
  // Must come after the text and the caret are written, since it records both for the next edit to
  // compare with.
  UserEditDone();
  return true;
}

// Exchanges the present state with the stored one, so a second undo restores what the first took
// away. The result tells whether the text changed; the selection may move even when it is false.
bool TextBox::UserUndo() {
  if (locked_ || !undo_) return false;
  // Taken out first, because undo_ is given the present state before the old one is written back.
  UndoStep step = std::move(*undo_);
  // No longer than MaxLength lets it be, unless the text already is.
  const int now = CharCount(text_);
  // With a limit of 5, a box now holding 8 characters and a step of 10, the step is cut to 8; in a
  // box holding 3 it would be cut to 5.
  if (max_length_ > 0 && CharCount(step.text) > std::max(max_length_, now)) {
    step.text = CharMid(step.text, 0, std::max(max_length_, now));
  }
  // The text and selection before the undo: what a second undo puts back.
  undo_ = UndoStep{text_, sel_start_, sel_length_, {}, 0, EditKind::Other, !step.undo};
  modified_ = true;
  const bool changed = step.text != text_;
  if (changed) SetTextRaw(std::move(step.text));
  // Clamped against the text just restored, so positions past a shortened text move to its end.
  SetSelectionRaw(step.sel_start, step.sel_length);
  UserEditDone();
  return changed;
}

void TextBox::UserEditDone() {
  if (!undo_) return;
  // The next edit can join this step only while the text still equals this copy, so any other
  // change to the text in between starts a new step.
  undo_->after = text_;
  undo_->after_caret = Caret();
}

void TextBox::ProgramWrite() {
  // While user_change_depth_ is above 0, a write by the program leaves the undo step in place.
  if (user_change_depth_ == 0) undo_.reset();
}

void TextBox::SetCharFilter(CharFilter filter) {
  // The wrapper ignores the text it is handed. An empty filter must become an empty
  // TextCharFilter, because a wrapper around it would count as set and throw when called.
  char_filter_ = filter ? TextCharFilter([filter = std::move(filter)](int16_t keyAscii, std::string_view) {
    return filter(keyAscii);
  })
                        : TextCharFilter{};
  filter_reads_text_ = false;
}

void TextBox::SetTextCharFilter(TextCharFilter filter) {
  char_filter_ = std::move(filter);
  // Read from the member, since the parameter has been moved from. The flag makes PastableText
  // build the text each pasted character would meet.
  filter_reads_text_ = static_cast<bool>(char_filter_);
}

bool TextBox::TakesKey(int16_t keyAscii) const {
  // Control keys from 1 to 31, such as Backspace (8) and Enter (13), pass whatever the filter
  // says; 0 and negative codes go on to the filter.
  if (keyAscii > 0 && keyAscii < 0x20) return true;
  return !char_filter_ || char_filter_(keyAscii, text_);
}

// Goes through the text character by character and returns what the box would accept from it. The
// maximum length is not applied here; UserReplaceSelection does that on request.
std::string TextBox::PastableText(std::string_view text) const {
  std::string kept;
  kept.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::string_view ch = NextChar(text, pos);
    pos += ch.size();
    if (ch == "\r" || ch == "\n") {
      // A box that takes no line break takes the text up to the first one;
      // one that does breaks its lines with CR LF, as Enter does, whatever
      // break the text brought (a bare LF or CR).
      if (!TakesLineBreaks()) break;
      kept += "\r\n";
      // Skips the LF of a CR LF pair, which would otherwise give a second line break.
      if (ch == "\r" && pos < text.size() && text[pos] == '\n') ++pos;
      continue;
    }
    // Typed, a tab moves the focus; between two pasted words (cells of a
    // sheet) it becomes the space that keeps them apart.
    if (ch == "\t") ch = " ";
    // No key types any other control character into a box.
    if (ch.size() == 1 && (static_cast<unsigned char>(ch[0]) < 0x20 || ch[0] == 0x7F)) continue;
    if (!char_filter_) {
      kept += ch;
      continue;
    }
    // A character without a CP932 form is never typed into a box that has a
    // character kind.
    int16_t keyAscii = 0;
    if (!CharToKeyAscii(ch, keyAscii)) continue;
    // The first character meets the box as it is, selection and all; each
    // later one the selection replaced by what was kept before it.
    const bool takes = !filter_reads_text_ || kept.empty()
                           ? char_filter_(keyAscii, text_)
                           : char_filter_(keyAscii, text_.substr(0, CharOffset(text_, sel_start_)) + kept +
                                                         text_.substr(CharOffset(text_, sel_start_ + sel_length_)));
    // A refused character is left out and the rest still tried: in an empty box whose filter
    // allows one point, "1.2.3" is kept as "1.23", the second point having met "1.2".
    if (takes) kept += ch;
  }
  return kept;
}

void TextBox::SetMaxLength(int length) {
  // 0 stands for no limit, and a negative length becomes 0. Text already longer is not cut.
  max_length_ = std::max(0, length);
  Changed(Prop::Style);
}

void TextBox::SetMultiLine(bool multiLine) {
  if (multiLine == multi_line_) return;
  multi_line_ = multiLine;
  Changed(Prop::Style);
}

void TextBox::SetLocked(bool locked) {
  if (locked == locked_) return;
  locked_ = locked;
  Changed(Prop::Style);
}

void TextBox::SetAlignment(forms::Alignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  Changed(Prop::Style);
}

void TextBox::SetIMEMode(int16_t mode) {
  if (mode == ime_mode_) return;
  ime_mode_ = mode;
  Changed(Prop::InputMethod);
}

void TextBox::SetAcceptsFileDrop(bool accepts) {
  accepts_drop_ = accepts;
  Changed(Prop::Style);
}

// ---- captions ----

void CaptionedControl::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  Changed(Prop::Caption);
  // Called once the new caption is stored; a label uses it to measure itself again.
  CaptionChanged();
}

Label::Label() : CaptionedControl(ControlKind::Label) {}

void Label::SetAlignment(forms::Alignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  Changed(Prop::Style);
}

void Label::SetAutoSize(bool autoSize) {
  auto_size_ = autoSize;
  // Switching the property off leaves the label at its last size, since Fit then returns at once.
  Fit();
}

void Label::SetWordWrap(bool wordWrap) {
  word_wrap_ = wordWrap;
  Changed(Prop::Style);
  Fit();
}

void Label::SetOpaque(bool opaque) {
  if (opaque == opaque_) return;
  opaque_ = opaque;
  Changed(Prop::Style);
}

void Label::SetBorderSingle(bool border) {
  if (border == border_) return;
  border_ = border;
  Changed(Prop::Style);
}

void Label::CaptionChanged() { Fit(); }

// Sizes the label to its caption without the access key marks, line by line. With word wrap and a
// width the width stays and only the height follows; otherwise the width becomes that of the
// widest line.
void Label::Fit() {
  // Measuring goes through the form's Ui(), so a label without a form keeps its size.
  if (!auto_size_ || Parent() == nullptr) return;
  const std::string text = StripAccessKeys(Caption());
  int width = 0;
  int lines = 0;
  int lineHeight = 0;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Lines are split at LF, so the CR of a CR LF break is still at the end and must not be
    // measured.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    int w = 0;
    int h = 0;
    // An empty line is measured as a space to get a line height, and its width is set back to 0
    // afterwards.
    Parent()->Ui().MeasureText(Font(), line.empty() ? " " : line, w, h);
    if (line.empty()) w = 0;
    lineHeight = std::max(lineHeight, h);
    if (word_wrap_ && Width() > 0) {
      lines += std::max(1, (w + Width() - 1) / Width());
    } else {
      width = std::max(width, w);
      ++lines;
    }
    // Tested after the line is counted, so a caption that ends in a line break has an empty last
    // line: "a" and a break make two lines.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (word_wrap_ && Width() > 0) {
    Move(Left(), Top(), Width(), lines * lineHeight);
  } else {
    Move(Left(), Top(), width, lines * lineHeight);
  }
}

CommandButton::CommandButton() : CaptionedControl(ControlKind::CommandButton) {}

void CommandButton::SetDefault(bool isDefault) {
  if (isDefault == default_) return;
  // One default button per form.
  if (isDefault && Parent() != nullptr) {
    for (Control* c : Parent()->Controls()) {
      if (c != this && c->Kind() == ControlKind::CommandButton) {
        // The cast relies on the Kind() test before it. The flag is set directly, as
        // SetDefault(false) has nothing more to clear on other buttons.
        static_cast<CommandButton*>(c)->default_ = false;
      }
    }
  }
  default_ = isDefault;
  Changed(Prop::Style);
}

void CommandButton::SetCancel(bool isCancel) {
  if (isCancel == cancel_) return;
  // One cancel button per form, kept in the same way as the default button.
  if (isCancel && Parent() != nullptr) {
    for (Control* c : Parent()->Controls()) {
      if (c != this && c->Kind() == ControlKind::CommandButton) {
        static_cast<CommandButton*>(c)->cancel_ = false;
      }
    }
  }
  cancel_ = isCancel;
}

void CommandButton::SetGraphical(bool graphical) {
  if (graphical == graphical_) return;
  graphical_ = graphical;
  Changed(Prop::Style);
}

void CommandButton::SetPicture(std::string path) {
  if (path == picture_) return;
  picture_ = std::move(path);
  Changed(Prop::Picture);
}

// RaiseClick asks only whether the form is loaded; whether the button is shown and enabled is for
// the caller to check.
void CommandButton::PerformClick() { RaiseClick(); }

CheckBox::CheckBox() : CaptionedControl(ControlKind::CheckBox) {}

void CheckBox::SetValue(int16_t value) {
  if (value < vbUnchecked || value > vbGrayed) throw std::out_of_range("CheckBox value");
  if (value == value_) return;
  value_ = value;
  Changed(Prop::Value);
  // A write by the program raises Click just as a user's click would, but only when the value
  // changed.
  RaiseClick();
}

OptionButton::OptionButton() : CaptionedControl(ControlKind::OptionButton) {}

void OptionButton::SetValueRaw(bool value) {
  if (value == value_) return;
  value_ = value;
  Changed(Prop::Value);
}

void OptionButton::SetValue(bool value) {
  if (!value) {
    // Switching an option off raises no Click and leaves the other options alone.
    SetValueRaw(false);
    return;
  }
  if (value_) return;
  // The other options are dealt with before this one is set and Click raised, so the handler meets
  // the group in its final state.
  if (Parent() != nullptr) Parent()->ClearOtherOptions(*this);
  SetValueRaw(true);
  RaiseClick();
}

// ---- lists ----

void ListControl::AddItem(std::string text, int index) {
  const int count = ListCount();
  if (index > count || index < -1) throw std::out_of_range("AddItem: index out of range");
  // -1 appends, and so does an index equal to the count.
  const int at = index < 0 ? count : index;
  items_.insert(items_.begin() + at, Item{std::move(text), 0, false});
  new_index_ = at;
  // Keeps the same row selected: with row 1 selected, an insertion at 0 moves the index to 2. With
  // no selection, -1 is below every position and stays. No Click is raised.
  if (list_index_ >= at) ++list_index_;
  Changed(Prop::Items);
}

void ListControl::RemoveItem(int index) {
  CheckIndex(index, ListCount(), "RemoveItem");
  items_.erase(items_.begin() + index);
  // Removing the selected row leaves none selected, without a Click. Removing row 1 while row 3 is
  // selected moves the index to 2, the same row's new place.
  if (list_index_ == index) {
    list_index_ = -1;
  } else if (list_index_ > index) {
    --list_index_;
  }
  new_index_ = -1;
  Changed(Prop::Items);
}

void ListControl::Clear() {
  items_.clear();
  list_index_ = -1;
  new_index_ = -1;
  Changed(Prop::Items);
}

std::string ListControl::List(int index) const {
  // Returns an empty string where the other accessors throw, which lets Text() pass on a list
  // index of -1.
  if (index < 0 || index >= ListCount()) return {};
  return items_[static_cast<std::size_t>(index)].text;
}

void ListControl::SetList(int index, std::string text) {
  CheckIndex(index, ListCount(), "List");
  items_[static_cast<std::size_t>(index)].text = std::move(text);
  Changed(Prop::Items);
}

int32_t ListControl::ItemData(int index) const {
  CheckIndex(index, ListCount(), "ItemData");
  return items_[static_cast<std::size_t>(index)].data;
}

void ListControl::SetItemData(int index, int32_t data) {
  CheckIndex(index, ListCount(), "ItemData");
  items_[static_cast<std::size_t>(index)].data = data;
}

void ListControl::SetListIndex(int index) {
  if (index < -1 || index >= ListCount()) throw std::out_of_range("ListIndex: invalid value");
  const bool changed = index != list_index_;
  list_index_ = index;
  if (changed) Changed(Prop::ListIndex);
  // Choosing the row already selected raises Click again; only setting -1 when nothing is selected
  // stays silent.
  if (index >= 0 || changed) RaiseClick();
}

std::string ListControl::Text() const { return List(list_index_); }

ListBox::ListBox() : ListControl(ControlKind::ListBox) {}

void ListBox::SetStyle(ListBox::Style style) {
  if (style == style_) return;
  style_ = style;
  Changed(Prop::Style);
}

bool ListBox::Selected(int index) const {
  CheckIndex(index, ListCount(), "Selected");
  // In the checkbox style the marks are separate from list_index_: several rows may be checked
  // while another one is current.
  if (style_ == Style::Checkbox) return items_[static_cast<std::size_t>(index)].checked;
  return index == list_index_;
}

void ListBox::SetSelected(int index, bool selected) {
  CheckIndex(index, ListCount(), "Selected");
  if (style_ == Style::Checkbox) {
    Item& item = items_[static_cast<std::size_t>(index)];
    if (item.checked == selected) return;
    item.checked = selected;
    Changed(Prop::ItemChecked);
    if (Live()) Parent()->Raise(OnItemCheck, "ItemCheck", index);
    return;
  }
  if (selected) {
    SetListIndex(index);
  } else if (list_index_ == index) {
    // Written directly because SetListIndex(-1) would raise Click for the change.
    list_index_ = -1;
    Changed(Prop::ListIndex);
  }
}

int ListBox::SelCount() const {
  if (style_ == Style::Checkbox) {
    return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const Item& i) { return i.checked; }));
  }
  return list_index_ >= 0 ? 1 : 0;
}

void ListBox::SetTabStops(std::vector<int32_t> stops) {
  tab_stops_ = std::move(stops);
  Changed(Prop::TabStops);
}

namespace {
// Horizontal dialog base unit of the system font, in pixels. List boxes take
// their tab stops in quarters of the average character width of their own
// font; a dialog unit is a quarter of the base unit, so a stop of 2n dialog
// units lands at 4n quarters: column n of the list's fixed-pitch font.
constexpr int32_t kDialogBaseUnitX = 8;
}  // namespace

// Converts the first `count` stops from dialog units to quarters of a character: a stop of 20
// becomes 40, which is column 10. The list is touched only after every stop has been converted, so
// on false it keeps its old stops. A count of 0 sets an empty list.
bool Fnc_SetListTabStops(ListBox& list, int16_t count, const std::vector<int32_t>& stops) {
  if (count < 0 || static_cast<std::size_t>(count) > stops.size()) return false;
  const int64_t unit = kDialogBaseUnitX / 4;
  std::vector<int32_t> quarters;
  quarters.reserve(static_cast<std::size_t>(count));
  for (int16_t i = 0; i < count; ++i) {
    // Multiplied in 64 bits so that the range test sees the true product: 1500000000 * 2 is more
    // than an int32_t holds.
    const int64_t stop = static_cast<int64_t>(stops[static_cast<std::size_t>(i)]) * unit;
    if (stop > std::numeric_limits<int32_t>::max() || stop < std::numeric_limits<int32_t>::min()) return false;
    quarters.push_back(static_cast<int32_t>(stop));
  }
  list.SetTabStops(std::move(quarters));
  return true;
}

void ListBox::SetTopIndex(int index) {
  // With no rows the upper bound below would be -1, under the lower bound 0, which std::clamp does
  // not allow.
  if (ListCount() == 0) return;
  top_index_ = std::clamp(index, 0, ListCount() - 1);
  Changed(Prop::ListIndex);
}

ComboBox::ComboBox() : ListControl(ControlKind::ComboBox) {}

// ---- containers and drawing ----

Frame::Frame() : CaptionedControl(ControlKind::Frame) {}

void Frame::SetBorderNone(bool none) {
  if (none == border_none_) return;
  border_none_ = none;
  Changed(Prop::Style);
}

PictureBox::PictureBox() : Control(ControlKind::PictureBox) {}

void PictureBox::SetPicture(std::string path) {
  if (path == picture_) return;
  picture_ = std::move(path);
  Changed(Prop::Picture);
}

void PictureBox::SetBorderNone(bool none) {
  if (none == border_none_) return;
  border_none_ = none;
  Changed(Prop::Style);
}

void PictureBox::Cls() {
  drawing_.clear();
  Changed(Prop::Drawing);
}

// Nothing is painted here: the operation is added to a list that keeps the order of the calls and
// grows until Cls empties it.
void PictureBox::DrawLine(int x1, int y1, int x2, int y2, OleColor color, int width, int style) {
  DrawOp op;
  op.kind = DrawOp::Kind::Line;
  op.x1 = x1;
  op.y1 = y1;
  op.x2 = x2;
  op.y2 = y2;
  op.color = color;
  op.width = width;
  op.style = style;
  drawing_.push_back(std::move(op));
  Changed(Prop::Drawing);
}

void PictureBox::DrawBox(int x1, int y1, int x2, int y2, OleColor color, bool filled, int width) {
  DrawOp op;
  op.kind = filled ? DrawOp::Kind::FilledBox : DrawOp::Kind::Box;
  op.width = width;
  op.x1 = x1;
  op.y1 = y1;
  op.x2 = x2;
  op.y2 = y2;
  op.color = color;
  drawing_.push_back(std::move(op));
  Changed(Prop::Drawing);
}

void PictureBox::DrawText(int x, int y, std::string text, OleColor color) {
  DrawOp op;
  op.kind = DrawOp::Kind::Text;
  op.x1 = x;
  op.y1 = y;
  op.color = color;
  op.text = std::move(text);
  op.font = Font();
  drawing_.push_back(std::move(op));
  Changed(Prop::Drawing);
}

int PictureBox::TextWidth(std::string_view text) const {
  int w = 0;
  int h = 0;
  // The form's Ui() does the measuring, so without a form the width is 0.
  if (Parent() != nullptr) Parent()->Ui().MeasureText(Font(), text, w, h);
  return w;
}

int PictureBox::TextHeight(std::string_view text) const {
  int w = 0;
  int h = 0;
  if (Parent() != nullptr) Parent()->Ui().MeasureText(Font(), text, w, h);
  return h;
}

Image::Image() : Control(ControlKind::Image) {}

void Image::SetPicture(std::string path) {
  if (path == picture_) return;
  picture_ = std::move(path);
  Changed(Prop::Picture);
}

void Image::SetStretch(bool stretch) {
  if (stretch == stretch_) return;
  stretch_ = stretch;
  Changed(Prop::Style);
}

Line::Line() : Control(ControlKind::Line) {}

void Line::SetPoints(int x1, int y1, int x2, int y2) {
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  // The control's box is the line's bounding box.
  Move(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
  // Needed besides Move, which reports nothing when the box stays the same: going from
  // (0,0)-(10,10) to (0,10)-(10,0) flips the diagonal within one box.
  Changed(Prop::Drawing);
}

void Line::SetBorderColor(OleColor color) {
  if (color == border_color_) return;
  border_color_ = color;
  Changed(Prop::Colors);
}

void Line::SetBorderWidth(int width) {
  if (width == border_width_) return;
  border_width_ = std::max(1, width);
  Changed(Prop::Drawing);
}

// ---- common controls ----

TabStrip::TabStrip() : Control(ControlKind::TabStrip) {}

void TabStrip::AddTab(std::string caption, std::string toolTip) {
  tabs_.push_back(Tab{std::move(caption), std::move(toolTip)});
  // Tabs count from 1 and 0 means none, so the first tab added becomes the selected one, without a
  // Click.
  if (selected_ == 0) selected_ = 1;
  Changed(Prop::Tabs);
}

void TabStrip::ClearTabs() {
  tabs_.clear();
  selected_ = 0;
  Changed(Prop::Tabs);
}

const std::string& TabStrip::TabCaption(int index) const {
  // Turns the index from 1 into one from 0 for the check: with 3 tabs, 1 to 3 pass and 0 is
  // refused.
  CheckIndex(index - 1, TabCount(), "Tabs");
  return tabs_[static_cast<std::size_t>(index - 1)].caption;
}

const std::string& TabStrip::TabToolTip(int index) const {
  CheckIndex(index - 1, TabCount(), "Tabs");
  return tabs_[static_cast<std::size_t>(index - 1)].tooltip;
}

void TabStrip::SetSelectedIndex(int index) {
  CheckIndex(index - 1, TabCount(), "SelectedItem");
  if (index == selected_) return;
  selected_ = index;
  Changed(Prop::Tabs);
  RaiseClick();
}

StatusBar::StatusBar() : Control(ControlKind::StatusBar) {}

void StatusBar::SetSimpleText(std::string text) {
  if (text == simple_text_) return;
  simple_text_ = std::move(text);
  Changed(Prop::Text);
}

ProgressBar::ProgressBar() : Control(ControlKind::ProgressBar) {}

void ProgressBar::SetMin(int v) {
  min_ = v;
  // Pushes the other bound along so that min_ <= max_ holds, as std::clamp requires. From 0..100,
  // a minimum of 150 gives 150..150 and a value of 150.
  if (max_ < min_) max_ = min_;
  value_ = std::clamp(value_, min_, max_);
  Changed(Prop::Range);
}

void ProgressBar::SetMax(int v) {
  max_ = v;
  if (min_ > max_) min_ = max_;
  value_ = std::clamp(value_, min_, max_);
  Changed(Prop::Range);
}

void ProgressBar::SetValue(int v) {
  v = std::clamp(v, min_, max_);
  if (v == value_) return;
  value_ = v;
  Changed(Prop::Value);
}

ScrollBar::ScrollBar(Orientation orientation) : Control(ControlKind::ScrollBar), orientation_(orientation) {}

void ScrollBar::SetMin(int v) {
  min_ = v;
  if (max_ < min_) max_ = min_;
  Changed(Prop::Range);
  // Setting the value to itself clamps it to the new range, and raises Change only if that moves
  // it.
  SetValue(value_);
}

void ScrollBar::SetMax(int v) {
  max_ = v;
  if (min_ > max_) min_ = max_;
  Changed(Prop::Range);
  SetValue(value_);
}

void ScrollBar::SetValue(int v) {
  v = std::clamp(v, min_, max_);
  if (v == value_) return;
  value_ = v;
  Changed(Prop::Value);
  if (Live()) Parent()->Raise(OnChange, "Change");
}

void ScrollBar::SetSmallChange(int v) {
  // A step of 0 or less becomes 1.
  small_ = std::max(1, v);
  Changed(Prop::Range);
}

void ScrollBar::SetLargeChange(int v) {
  large_ = std::max(1, v);
  Changed(Prop::Range);
}

void ScrollBar::InputStep(int delta) {
  // Input is ignored while the bar or a container is hidden or disabled. SetValue stops at the
  // ends: 95 plus 10 with a maximum of 100 gives 100.
  if (IsUsable()) SetValue(value_ + delta);
}

void ScrollBar::InputDrag(int value, bool released) {
  if (!IsUsable()) return;
  value = std::clamp(value, min_, max_);
  if (released) {
    SetValue(value);
    return;
  }
  if (value == value_) return;
  // A position in the middle of a drag is stored at once and raises Scroll instead of Change.
  value_ = value;
  Changed(Prop::Value);
  if (Live()) Parent()->Raise(OnScroll, "Scroll");
}

}  // namespace forms
