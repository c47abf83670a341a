#include "testing/ui/clipboard_sweep.hpp"

#include <algorithm>

namespace testui {

namespace {

using forms::vbCtrlMask;

constexpr int16_t kKeyC = forms::vbKeyA + ('C' - 'A');
constexpr int16_t kKeyV = forms::vbKeyA + ('V' - 'A');
constexpr int16_t kKeyX = forms::vbKeyA + ('X' - 'A');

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

  // Ctrl+C with the whole text selected copies it and changes nothing.
  void Copy(const std::string& text) {
    if (text.empty()) return;
    SelectAll();
    hands_.SetClipboard("");
    hands_.Press(kKeyC, vbCtrlMask);
    if (hands_.Clipboard() != text) Fault("Ctrl+C copied " + Quoted(hands_.Clipboard()) + ", not " + Quoted(text));
    if (box_.Text() != text) Fault("Ctrl+C changed the text to " + Quoted(box_.Text()));
    ScreenShowsForm("Ctrl+C");
  }

  // What typing `text` over the whole text leaves.
  std::string Typed(std::string_view text) {
    Reset();
    hands_.Type(text);
    ScreenShowsForm("typing");
    return box_.Text();
  }

  // Pastes `text` over the whole text, by Ctrl+V or the menu, and expects
  // what typing it left.
  void ExpectPasteAsTyped(const std::string& text, const std::string& typed, bool byMenu) {
    const std::string how = std::string(byMenu ? "the menu's paste" : "Ctrl+V") + " of " + Quoted(text);
    Reset();
    hands_.SetClipboard(text);
    if (byMenu) {
      hands_.MenuPaste(box_);
    } else {
      hands_.Press(kKeyV, vbCtrlMask);
    }
    if (box_.Text() != typed) Fault(how + " left " + Quoted(box_.Text()) + ", typing it left " + Quoted(typed));
    if (typed != original_ && !box_.Modified()) Fault(how + " left the modify flag clear");
    ScreenShowsForm(how.c_str());
  }

  void Edit() {
    const std::string mixed(kMixedKindsText);
    const std::string typed = Typed(mixed);
    ExpectPasteAsTyped(mixed, typed, false);
    ExpectPasteAsTyped(mixed, typed, true);
    // A multi-line box keeps the line breaks of a paste.
    if (box_.MultiLine() && !typed.empty()) ExpectPasteAsTyped(mixed + "\r\n" + mixed, typed + "\r\n" + typed, false);
    box_.SetText(typed);
    Copy(typed);
    if (typed.empty()) return;
    // Ctrl+X takes the whole text to the clipboard and leaves what Delete
    // leaves; Ctrl+V puts it back as typing it does.
    box_.SetText(typed);
    SelectAll();
    hands_.Press(forms::vbKeyDelete);
    const std::string deleted = box_.Text();
    box_.SetText(typed);
    SelectAll();
    hands_.SetClipboard("");
    hands_.Press(kKeyX, vbCtrlMask);
    if (hands_.Clipboard() != typed || box_.Text() != deleted) {
      Fault("Ctrl+X left " + Quoted(box_.Text()) + " and copied " + Quoted(hands_.Clipboard()));
    }
    ScreenShowsForm("Ctrl+X");
    ExpectPasteAsTyped(typed, Typed(typed), false);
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
