#include "testing/ui/clipboard_sweep.hpp"

#include <algorithm>

namespace testui {

namespace {

using forms::vbCtrlMask;

constexpr int16_t kKeyC = forms::vbKeyA + ('C' - 'A');
constexpr int16_t kKeyV = forms::vbKeyA + ('V' - 'A');
constexpr int16_t kKeyX = forms::vbKeyA + ('X' - 'A');
constexpr int16_t kKeyZ = forms::vbKeyA + ('Z' - 'A');

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

class BoxSweep {
 public:
  BoxSweep(forms::Form& form, forms::TextBox& box, ClipboardHands& hands, ClipboardSweep& out)
      : form_(form),
        box_(box),
        hands_(hands),
        out_(out),
        name_(form.Name() + "." + box.DisplayName()),
        original_(box.Text()) {}

  void Run() {
    const bool modified = box_.Modified();
    hands_.Focus(box_);
    if (form_.ActiveControl() != &box_) {
      Fault("does not take the focus");
      return;
    }
    out_.played.push_back(name_);
    if (box_.Locked()) {
      Copy(original_);
    } else {
      Edit();
    }
    // As the box was found, so that leaving it does nothing of its own.
    box_.SetText(original_);
    box_.SetModified(modified);
  }

 private:
  void Fault(const std::string& what) { out_.faults.push_back(name_ + ": " + what); }

  void ScreenShowsForm(const char* step) {
    const std::string shown = hands_.Shown(box_);
    if (shown != box_.Text()) {
      Fault(std::string(step) + ": the screen shows " + Quoted(shown) + ", the form holds " + Quoted(box_.Text()));
    }
  }

  void SelectAll() { hands_.Press(forms::vbKeyA, vbCtrlMask); }

  // The box back at the text it was found with, the whole text selected, the
  // modify flag clear.
  void Reset() {
    box_.SetText(original_);
    SelectAll();
    box_.SetModified(false);
  }

  // Ctrl+C and Ctrl+Insert with the whole text selected copy it and change
  // nothing.
  void Copy(const std::string& text) {
    if (text.empty()) return;
    for (const bool insertKey : {false, true}) {
      const char* how = insertKey ? "Ctrl+Insert" : "Ctrl+C";
      SelectAll();
      hands_.SetClipboard("");
      hands_.Press(insertKey ? forms::vbKeyInsert : kKeyC, vbCtrlMask);
      if (hands_.Clipboard() != text) {
        Fault(std::string(how) + " copied " + Quoted(hands_.Clipboard()) + ", not " + Quoted(text));
      }
      if (box_.Text() != text) Fault(std::string(how) + " changed the text to " + Quoted(box_.Text()));
      ScreenShowsForm(how);
    }
  }

  // What typing `text` over the whole text leaves.
  std::string Typed(std::string_view text) {
    Reset();
    hands_.Type(text);
    ScreenShowsForm("typing");
    return box_.Text();
  }

  // The last edit (`what`) took `before` to `after`: Ctrl+Z (or the box
  // menu's 元に戻す) gives `before` back as the user's edit, a second one
  // `after`.
  void ExpectUndo(const std::string& what, const std::string& before, const std::string& after, bool byMenu) {
    if (before == after) return;
    const std::string how = (byMenu ? "元に戻す after " : "Ctrl+Z after ") + what;
    box_.SetModified(false);
    const auto undo = [&] {
      if (byMenu) {
        hands_.MenuUndo(box_);
      } else {
        hands_.Press(kKeyZ, vbCtrlMask);
      }
    };
    undo();
    if (box_.Text() != before) Fault(how + " left " + Quoted(box_.Text()) + ", not " + Quoted(before));
    if (!box_.Modified()) Fault(how + " left the modify flag clear");
    ScreenShowsForm(how.c_str());
    undo();
    if (box_.Text() != after) Fault("a second " + how + " left " + Quoted(box_.Text()) + ", not " + Quoted(after));
    ScreenShowsForm(("a second " + how).c_str());
  }

  enum class PasteBy { CtrlV, ShiftInsert, Menu };

  // Pastes `text` over the whole text, by a key or the menu, and expects
  // what typing it left.
  void ExpectPasteAsTyped(const std::string& text, const std::string& typed, PasteBy by) {
    const char* const names[] = {"Ctrl+V", "Shift+Insert", "the menu's paste"};
    const std::string how = std::string(names[static_cast<int>(by)]) + " of " + Quoted(text);
    Reset();
    hands_.SetClipboard(text);
    switch (by) {
      case PasteBy::CtrlV: hands_.Press(kKeyV, vbCtrlMask); break;
      case PasteBy::ShiftInsert: hands_.Press(forms::vbKeyInsert, forms::vbShiftMask); break;
      case PasteBy::Menu: hands_.MenuPaste(box_); break;
    }
    if (box_.Text() != typed) Fault(how + " left " + Quoted(box_.Text()) + ", typing it left " + Quoted(typed));
    if (typed != original_ && !box_.Modified()) Fault(how + " left the modify flag clear");
    ScreenShowsForm(how.c_str());
  }

  void Edit() {
    const std::string mixed(kMixedKindsText);
    const std::string typed = Typed(mixed);
    ExpectUndo("typing", original_, typed, false);
    for (const PasteBy by : {PasteBy::CtrlV, PasteBy::ShiftInsert, PasteBy::Menu}) ExpectPasteAsTyped(mixed, typed, by);
    ExpectUndo("a paste", original_, typed, true);
    // A line break only where Enter makes one: elsewhere the paste takes the
    // text up to the first break.
    const std::string lines = mixed + "\r\n" + mixed;
    if (!box_.TakesLineBreaks()) {
      ExpectPasteAsTyped(lines, typed, PasteBy::ShiftInsert);
      ExpectPasteAsTyped(mixed + "\n", typed, PasteBy::Menu);
    } else if (!typed.empty()) {
      ExpectPasteAsTyped(lines, typed + "\r\n" + typed, PasteBy::CtrlV);
    }
    // A tab, which typing never puts into a box, comes as a space.
    const std::size_t half = mixed.size() / 2;
    ExpectPasteAsTyped(mixed.substr(0, half) + "\t" + mixed.substr(half),
                       Typed(mixed.substr(0, half) + " " + mixed.substr(half)), PasteBy::CtrlV);
    box_.SetText(typed);
    Copy(typed);
    if (typed.empty()) return;
    // Ctrl+X and Shift+Delete take the whole text to the clipboard and leave
    // what Delete leaves; Ctrl+V puts it back as typing it does.
    box_.SetText(typed);
    SelectAll();
    hands_.Press(forms::vbKeyDelete);
    const std::string deleted = box_.Text();
    for (const bool deleteKey : {false, true}) {
      const char* how = deleteKey ? "Shift+Delete" : "Ctrl+X";
      box_.SetText(typed);
      SelectAll();
      hands_.SetClipboard("");
      if (deleteKey) {
        hands_.Press(forms::vbKeyDelete, forms::vbShiftMask);
      } else {
        hands_.Press(kKeyX, vbCtrlMask);
      }
      if (hands_.Clipboard() != typed || box_.Text() != deleted) {
        Fault(std::string(how) + " left " + Quoted(box_.Text()) + " and copied " + Quoted(hands_.Clipboard()));
      }
      ScreenShowsForm(how);
      ExpectUndo(how, typed, deleted, deleteKey);
    }
    ExpectPasteAsTyped(typed, Typed(typed), PasteBy::CtrlV);
  }

  forms::Form& form_;
  forms::TextBox& box_;
  ClipboardHands& hands_;
  ClipboardSweep& out_;
  std::string name_;
  std::string original_;
};

void SweepShownBoxes(forms::Form& form, ClipboardHands& hands, std::vector<const forms::Control*>& done,
                     ClipboardSweep& out) {
  for (forms::Control* control : form.Controls()) {
    if (!form.IsLoaded()) return;
    if (control->Kind() != forms::ControlKind::TextBox || !control->IsUsable()) continue;
    if (std::find(done.begin(), done.end(), control) != done.end()) continue;
    done.push_back(control);
    BoxSweep(form, static_cast<forms::TextBox&>(*control), hands, out).Run();
  }
}

}  // namespace

ClipboardSweep SweepClipboardKeys(forms::Form& form, ClipboardHands& hands) {
  ClipboardSweep out;
  std::vector<const forms::Control*> done;
  SweepShownBoxes(form, hands, done, out);
  for (forms::Control* control : form.Controls()) {
    if (!form.IsLoaded()) break;
    if (control->Kind() != forms::ControlKind::TabStrip || !control->IsUsable()) continue;
    auto& strip = static_cast<forms::TabStrip&>(*control);
    const int selected = strip.SelectedIndex();
    for (int tab = 1; tab <= strip.TabCount() && form.IsLoaded(); ++tab) {
      strip.SetSelectedIndex(tab);
      SweepShownBoxes(form, hands, done, out);
    }
    if (form.IsLoaded()) strip.SetSelectedIndex(selected);
  }
  return out;
}

}  // namespace testui
