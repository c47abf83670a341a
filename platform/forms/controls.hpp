// The control kinds of the form model.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/control.hpp"

namespace forms {

// Text box: one line, or several with MultiLine. The text, the caret and the
// selection live here; typing, Backspace, Delete and the caret keys edit it
// exactly as the user's keys reach it through the form. SelStart and SelLength
// count characters.
class TextBox : public Control {
 public:
  TextBox();
  const std::string& Text() const { return text_; }
  // Raises Change (at once, nested in the caller) when the text differs, and
  // puts the caret at the start.
  void SetText(std::string_view text);
  int SelStart() const { return sel_start_; }
  int SelLength() const { return sel_length_; }
  void SetSelStart(int start);  // clears the selection
  void SetSelLength(int length);
  std::string SelText() const;
  // Replaces the selection (Change when that changes the text); the caret
  // follows the inserted text.
  void SetSelText(std::string_view text);
  // 0 = no limit; counts characters typed or pasted (code may set any text).
  int MaxLength() const { return max_length_; }
  void SetMaxLength(int length);
  bool MultiLine() const { return multi_line_; }
  void SetMultiLine(bool multiLine);
  // Whether Enter starts a new line of a multi-line box (it does unless the
  // form says otherwise). A form that takes Enter in the box for something
  // else (moving on) sets false: then no edit of the user's puts a line
  // break there, neither Enter nor a paste, as in a one-line box.
  void SetEnterBreaksLine(bool breaks) { enter_breaks_line_ = breaks; }
  // A multi-line box whose Enter starts a new line.
  bool TakesLineBreaks() const { return multi_line_ && enter_breaks_line_; }
  bool Locked() const { return locked_; }
  void SetLocked(bool locked);
  forms::Alignment Alignment() const { return alignment_; }
  void SetAlignment(forms::Alignment alignment);
  int16_t IMEMode() const { return ime_mode_; }
  void SetIMEMode(int16_t mode);
  // Files and folders may be dropped on the box (OnFilesDropped).
  bool AcceptsFileDrop() const { return accepts_drop_; }
  void SetAcceptsFileDrop(bool accepts);
  // Where the caret stands: the end of the selection the user extended.
  int Caret() const { return anchor_ == sel_start_ ? sel_start_ + sel_length_ : sel_start_; }
  // Set by every edit of the user's that the box takes (text typed, also a
  // character typed over the same one; pasted, cut or deleted text), as the
  // platform's edit control kept its modify flag; the program's own writes
  // (SetText, SetSelText) leave it. A form that wants to know whether the
  // user changed the box since some point clears it there.
  bool Modified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }
  // The characters the user may put into the box, judged by their KeyPress
  // code (CP932, two bytes for a full-width character): the box's character
  // kind. The form sets it where it reads the box's settings; its KeyPress
  // handler drops a key the filter refuses (TakesKey), and every paste keeps
  // only the characters it lets through. None set: every character.
  using CharFilter = std::function<bool(int16_t keyAscii)>;
  void SetCharFilter(CharFilter filter);
  // A filter that also weighs what the box holds as the key arrives (`held`,
  // the selection still in it), such as "one '-' at most": a paste asks it
  // for each character with the characters kept before it in their place,
  // as typing them one by one would find the box.
  using TextCharFilter = std::function<bool(int16_t keyAscii, std::string_view held)>;
  void SetTextCharFilter(TextCharFilter filter);
  // Whether a key may go on to the box: control keys (Enter, Backspace, Tab,
  // Esc, the clipboard keys Ctrl+C, Ctrl+V and Ctrl+X and the undo keys
  // Ctrl+Z and Ctrl+Y, which type nothing of their own) always; a character
  // when the filter lets it through.
  bool TakesKey(int16_t keyAscii) const;
  // What of `text` a paste puts into the box, what typing could put there:
  // a box that takes no line break (TakesLineBreaks) the text up to its
  // first one, a box that does its breaks as CR LF; a tab, which moves the
  // focus when typed, as a space; no other control character; then, where a
  // filter is set, the characters it lets through (none without a CP932
  // form).
  std::string PastableText(std::string_view text) const;
  // Whether the user's last edit of the box can be undone (Ctrl+Z, the box
  // menu's 元に戻す). The box keeps one level, as the platform's edit control
  // did: the text and selection from before the last edit (a run of typed
  // characters, or of Backspace or Delete presses, counts as one edit), and
  // after an undo those from before the undo, so that a second undo redoes.
  // The program's SetText empties it, also when it sets the text the box
  // holds (a form cleared for the next record), and so does a SetSelText
  // that changes the text: what the program set is not the user's to take
  // back. A write that the box's own Change handler makes in answer to the
  // user's edit (a cut to a byte limit) leaves it: it belongs to that edit.
  bool CanUndo() const { return undo_.has_value(); }

  std::function<void()> OnChange;
  std::function<void(const std::vector<std::string>& paths)> OnFilesDropped;

 private:
  friend class Form;
  friend class TextEdit;
  // How an edit of the user's joins the one before it into one undo step:
  // typed characters, each at the end of those typed before it; Backspace
  // and Delete presses that take one character each, next to those taken
  // before. Any other edit is a step of its own.
  enum class EditKind { Other, Typing, Backspace, Delete };
  // Replaces the selection as the user's edit does, and keeps the text and
  // selection from before it as the undo level; false when nothing changed.
  bool UserReplaceSelection(std::string_view text, bool honourMaxLength, EditKind kind = EditKind::Other);
  // Puts back the text and selection the undo level holds (within
  // MaxLength), and keeps those it replaced instead; false when the text did
  // not change.
  bool UserUndo();
  // The text and caret a user's edit left, once its Change has run: where
  // the next edit of the same kind joins it.
  void UserEditDone();
  // A write of the program's: it empties the undo level, unless the box's
  // own Change handler makes it while the user's edit raises that Change
  // (a cut to the box's byte limit, a format): that write is part of the
  // edit, and an undo gives back the text from before the edit.
  void ProgramWrite();
  void SetTextRaw(std::string text);
  void SetSelectionRaw(int start, int length);
  // A selection from the fixed end `anchor` to the caret (Shift with arrows).
  void SetCaretRaw(int anchor, int caret);

  std::string text_;
  int sel_start_ = 0;
  int sel_length_ = 0;
  int anchor_ = 0;
  int max_length_ = 0;
  bool multi_line_ = false;
  bool enter_breaks_line_ = true;
  bool locked_ = false;
  forms::Alignment alignment_ = forms::Alignment::Left;
  int16_t ime_mode_ = vbIMENoOp;
  bool accepts_drop_ = false;
  bool modified_ = false;
  // The undo level: the text and selection an undo gives back; the text and
  // caret the edit left; whether the edit was an undo itself.
  struct UndoStep {
    std::string text;
    int sel_start = 0;
    int sel_length = 0;
    std::string after;
    int after_caret = 0;
    EditKind kind = EditKind::Other;
    bool undo = false;
  };
  std::optional<UndoStep> undo_;
  // Set while a user's edit of the box raises its Change.
  int user_change_depth_ = 0;
  TextCharFilter char_filter_;
  bool filter_reads_text_ = false;
};

// A control with a caption that may carry an access key ("登録(&W)").
class CaptionedControl : public Control {
 public:
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);

 protected:
  using Control::Control;
  virtual void CaptionChanged() {}

 private:
  std::string caption_;
};

class Label : public CaptionedControl {
 public:
  Label();
  forms::Alignment Alignment() const { return alignment_; }
  void SetAlignment(forms::Alignment alignment);
  // Sizes the label to its caption whenever caption or font change.
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool autoSize);
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool wordWrap);
  // false: transparent background.
  bool Opaque() const { return opaque_; }
  void SetOpaque(bool opaque);
  bool BorderSingle() const { return border_; }
  void SetBorderSingle(bool border);

 private:
  void CaptionChanged() override;
  void Fit();
  forms::Alignment alignment_ = forms::Alignment::Left;
  bool auto_size_ = false;
  bool word_wrap_ = false;
  bool opaque_ = true;
  bool border_ = false;
};

class CommandButton : public CaptionedControl {
 public:
  CommandButton();
  // The default button is pressed by Enter, the cancel button by Esc.
  bool Default() const { return default_; }
  void SetDefault(bool isDefault);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool isCancel);
  // A graphical button shows its back colour and picture.
  bool Graphical() const { return graphical_; }
  void SetGraphical(bool graphical);
  const std::string& Picture() const { return picture_; }
  void SetPicture(std::string path);
  // Clicks the button as code does (Value = True).
  void PerformClick();

 private:
  bool default_ = false;
  bool cancel_ = false;
  bool graphical_ = false;
  std::string picture_;
};

class CheckBox : public CaptionedControl {
 public:
  CheckBox();
  int16_t Value() const { return value_; }
  // Raises Click when the value changes.
  void SetValue(int16_t value);

 private:
  int16_t value_ = vbUnchecked;
};

// Option buttons in one container form a group: setting one clears the others.
class OptionButton : public CaptionedControl {
 public:
  OptionButton();
  bool Value() const { return value_; }
  // Setting True clears the group's other buttons and raises Click when the
  // button was not set; setting False raises nothing.
  void SetValue(bool value);

 private:
  friend class Form;
  void SetValueRaw(bool value);
  bool value_ = false;
};

// Entries of a list or combo box, each with its 32-bit item data.
class ListControl : public Control {
 public:
  void AddItem(std::string text, int index = -1);
  void RemoveItem(int index);
  void Clear();
  int ListCount() const { return static_cast<int>(items_.size()); }
  std::string List(int index) const;
  void SetList(int index, std::string text);
  int32_t ItemData(int index) const;
  void SetItemData(int index, int32_t data);
  // Index of the entry the last AddItem added.
  int NewIndex() const { return new_index_; }
  int ListIndex() const { return list_index_; }
  // Raises Click for every entry set (also when it was current already) and
  // when the list loses its current entry (-1).
  void SetListIndex(int index);
  // The current entry's text, "" without one.
  std::string Text() const;

 protected:
  using Control::Control;
  struct Item {
    std::string text;
    int32_t data = 0;
    bool checked = false;
  };
  std::vector<Item> items_;
  int list_index_ = -1;
  int new_index_ = -1;
};

class ListBox : public ListControl {
 public:
  enum class Style : int16_t { Standard = 0, Checkbox = 1 };
  ListBox();
  ListBox::Style GetStyle() const { return style_; }
  void SetStyle(ListBox::Style style);
  // Checkbox style: the entry's check mark, apart from the current entry
  // (raises ItemCheck when it changes). Standard style: whether the entry is
  // the current one (setting True makes it current).
  bool Selected(int index) const;
  void SetSelected(int index, bool selected);
  int SelCount() const;
  // Tab stops in quarters of the average character width of the list's font,
  // as the platform's list box took them; empty = every 8 characters.
  const std::vector<int32_t>& TabStops() const { return tab_stops_; }
  void SetTabStops(std::vector<int32_t> stops);
  // First entry shown at the top.
  int TopIndex() const { return top_index_; }
  void SetTopIndex(int index);

  std::function<void(int index)> OnItemCheck;

 private:
  friend class Form;
  Style style_ = Style::Standard;
  std::vector<int32_t> tab_stops_;
  int top_index_ = 0;
};

// Sets the first `count` stops of `stops` as the list's tab stops. Each value
// counts in dialog units of the system font (twice the character column of
// the fixed-pitch list font, so 20 stands at column 10). False, and the list
// unchanged, when `count` is negative or beyond the array, or a stop
// overflows.
bool Fnc_SetListTabStops(ListBox& list, int16_t count, const std::vector<int32_t>& stops);

// Drop-down list without typing.
class ComboBox : public ListControl {
 public:
  ComboBox();
};

class Frame : public CaptionedControl {
 public:
  Frame();
  bool BorderNone() const { return border_none_; }
  void SetBorderNone(bool none);

 private:
  bool border_none_ = false;
};

// One drawing instruction of a picture box, in twips of the picture box.
struct DrawOp {
  enum class Kind { Line, Box, FilledBox, Text };
  Kind kind = Kind::Line;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  OleColor color = vbBlack;
  int width = 1;  // pen width in pixels
  int style = 0;  // 0 solid, 1 dash, 2 dot
  std::string text;
  forms::Font font;
};

// Drawing surface (and container) with an optional picture file; the drawing
// stays until Cls, as with persistent drawing on.
class PictureBox : public Control {
 public:
  PictureBox();
  const std::string& Picture() const { return picture_; }
  void SetPicture(std::string path);
  bool BorderNone() const { return border_none_; }
  void SetBorderNone(bool none);
  void Cls();
  void DrawLine(int x1, int y1, int x2, int y2, OleColor color, int width = 1, int style = 0);
  // A rectangle's outline with a pen `width` pixels wide, or the filled rectangle.
  void DrawBox(int x1, int y1, int x2, int y2, OleColor color, bool filled = false, int width = 1);
  // Text with its top left corner at x, y, in the picture box's font.
  void DrawText(int x, int y, std::string text, OleColor color);
  const std::vector<DrawOp>& Drawing() const { return drawing_; }
  // Size of a text in the picture box's font, in twips.
  int TextWidth(std::string_view text) const;
  int TextHeight(std::string_view text) const;

 private:
  std::string picture_;
  bool border_none_ = false;
  std::vector<DrawOp> drawing_;
};

// A picture without focus, stretched to its size when Stretch is set.
class Image : public Control {
 public:
  Image();
  const std::string& Picture() const { return picture_; }
  void SetPicture(std::string path);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool stretch);

 private:
  std::string picture_;
  bool stretch_ = false;
};

class Line : public Control {
 public:
  Line();
  int X1() const { return x1_; }
  int Y1() const { return y1_; }
  int X2() const { return x2_; }
  int Y2() const { return y2_; }
  void SetPoints(int x1, int y1, int x2, int y2);
  OleColor BorderColor() const { return border_color_; }
  void SetBorderColor(OleColor color);
  int BorderWidth() const { return border_width_; }
  void SetBorderWidth(int width);

 private:
  int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  OleColor border_color_ = vbWindowText;
  int border_width_ = 1;
};

// Tabs numbered from 1, as the platform's tab strip counted them.
class TabStrip : public Control {
 public:
  TabStrip();
  void AddTab(std::string caption, std::string toolTip = {});
  void ClearTabs();
  int TabCount() const { return static_cast<int>(tabs_.size()); }
  const std::string& TabCaption(int index) const;
  const std::string& TabToolTip(int index) const;
  // The selected tab (1-based; 0 when there are no tabs). Raises Click when it
  // changes.
  int SelectedIndex() const { return selected_; }
  void SetSelectedIndex(int index);

 private:
  struct Tab {
    std::string caption;
    std::string tooltip;
  };
  std::vector<Tab> tabs_;
  int selected_ = 0;
};

// Status bar docked at the bottom of the form, showing one simple text.
class StatusBar : public Control {
 public:
  StatusBar();
  const std::string& SimpleText() const { return simple_text_; }
  void SetSimpleText(std::string text);

 private:
  std::string simple_text_;
};

class ProgressBar : public Control {
 public:
  ProgressBar();
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Value() const { return value_; }
  void SetMin(int v);
  void SetMax(int v);
  // Kept within Min and Max.
  void SetValue(int v);

 private:
  int min_ = 0;
  int max_ = 100;
  int value_ = 0;
};

// A vertical or horizontal scroll bar. Value lies within Min and Max; a
// change of Value raises Change, whoever made it. With the focus, the arrow
// keys step by SmallChange, Page Up and Page Down by LargeChange, Home and
// End go to Min and Max. The user's drag of the thumb raises Scroll at each
// position and Change where it ends.
class ScrollBar : public Control {
 public:
  enum class Orientation { Vertical, Horizontal };
  explicit ScrollBar(Orientation orientation);
  Orientation GetOrientation() const { return orientation_; }
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Value() const { return value_; }
  int SmallChange() const { return small_; }
  int LargeChange() const { return large_; }
  void SetMin(int v);
  void SetMax(int v);
  void SetValue(int v);
  void SetSmallChange(int v);
  void SetLargeChange(int v);

  // The user's input (from the view or a test): a step of `delta` (an arrow
  // click or key, a click on the track), or the thumb dragged to `value`
  // (tracking: Scroll) and let go there (Change).
  void InputStep(int delta);
  void InputDrag(int value, bool released);

  std::function<void()> OnChange;
  std::function<void()> OnScroll;

 private:
  Orientation orientation_;
  int min_ = 0;
  int max_ = 32767;
  int value_ = 0;
  int small_ = 1;
  int large_ = 1;
};

class VScrollBar : public ScrollBar {
 public:
  VScrollBar() : ScrollBar(Orientation::Vertical) {}
};

class HScrollBar : public ScrollBar {
 public:
  HScrollBar() : ScrollBar(Orientation::Horizontal) {}
};

}  // namespace forms
