/*
 * Builds a message box form, shows it modally and turns the pressed button into a result code.
 * Fnc_MsgBPlus splits the style into its parts, sizes the text label, then the window, and then
 * places buttons, icon and text, because each step measures what the earlier ones set. The form's
 * handlers and that function exchange values through one shared module object: the focus index
 * goes in before the form is shown, the clicked index comes out afterwards.
 */
#include "apps/menu/launcher/msgbplus.hpp"

#include <algorithm>
#include <cctype>

namespace menu {

// Indexed by icon number. The form loads entries 1 to 4; entry 0 keeps the numbers aligned.
const char* const kMsgBPlusIcons[5] = {
    "",
    ":/menu/icons/critical.xpm",
    ":/menu/icons/question.xpm",
    ":/menu/icons/exclamation.xpm",
    ":/menu/icons/information.xpm",
};

namespace {

constexpr char kFormName[] = "Sfrm2_MsgBPlus";
// This and the lengths below are in twips, like the form's own sizes.
constexpr int kButtonWidth = 1575;
constexpr int kButtonHeight = 375;
constexpr int kButtonGap = 105;
constexpr int kMargin = 120;
constexpr int kIconSize = 480;
constexpr int kIconLeft = 150;

// The answer buttons of a button set or mode, left to right.
struct ButtonLayout {
  int count;
  const char* captions[3];
  int cancel;  // index of the button Esc presses, -1 for none
  // Parallel to captions: the index of the clicked button picks the code returned to the caller.
  int16_t results[3];
};

// Indexed by the button set left over from the style bits, so the order of the rows must not
// change.
const ButtonLayout kSets[6] = {
    {1, {" OK ", "", ""}, -1, {kMsgOK, 0, 0}},
    {2, {" OK ", " ｷｬﾝｾﾙ ", ""}, 1, {kMsgOK, kMsgCancel, 0}},
    {3, {"中止(&A)", "再試行(&R)", "無視(&I)"}, -1, {kMsgAbort, kMsgRetry, kMsgIgnore}},
    {3, {"はい(&Y)", "いいえ(&N)", " ｷｬﾝｾﾙ "}, 2, {kMsgYes, kMsgNo, kMsgCancel}},
    {2, {"はい(&Y)", "いいえ(&N)", ""}, -1, {kMsgYes, kMsgNo, 0}},
    {2, {"再試行(&R)", " ｷｬﾝｾﾙ ", ""}, 1, {kMsgRetry, kMsgCancel, 0}},
};
// Indexed by mode. Row 0 is a placeholder, since LayoutOf takes mode 0 from kSets.
const ButtonLayout kModes[3] = {
    {0, {"", "", ""}, -1, {0, 0, 0}},
    {2, {"はい(&Y)", "ｷｬﾝｾﾙ", ""}, 1, {kMsgYes, kMsgCancel, 0}},
    {2, {"はい(&Y)", "いいえ(&N)", ""}, 1, {kMsgYes, kMsgNo, 0}},
};

const ButtonLayout& LayoutOf(int16_t set, int16_t mode) {
  // A mode of 1 or 2 overrides the set. Otherwise the set must be 0 to 5, which the decoding in
  // Fnc_MsgBPlus ensures.
  return mode == 1 || mode == 2 ? kModes[mode] : kSets[set];
}

// The box while one of ours is on screen: the platform's standard box, with
// the buttons it has that come nearest.
int16_t StandardBox(forms::Services& ui, const std::string& prompt, int16_t set, int16_t icon, int16_t defaultButton,
                    const std::string& title) {
  // Only the sets with Yes and No keep their question; the others are reduced to a single OK, so a
  // Retry or Abort cannot come back from here.
  const bool yesNo = set == 3 || set == 4;
  const forms::MsgKind kinds[5] = {forms::MsgKind::Plain, forms::MsgKind::Critical, forms::MsgKind::Question,
                                   forms::MsgKind::Warning, forms::MsgKind::Information};
  const forms::MsgResult answer =
      ui.MsgBox(prompt, kinds[icon], yesNo ? forms::MsgButtons::YesNo : forms::MsgButtons::OK,
                yesNo && defaultButton == 1 ? forms::MsgResult::No : forms::MsgResult::None, title);
  switch (answer) {
    case forms::MsgResult::OK: return kMsgOK;
    case forms::MsgResult::Cancel: return kMsgCancel;
    case forms::MsgResult::Yes: return kMsgYes;
    case forms::MsgResult::No: return kMsgNo;
    default: return 0;
  }
}

}  // namespace

MsgBPlusModule& Mdl2_MsgBPlus() {
  // Built on first use and kept until the program ends, so the form's handlers and Fnc_MsgBPlus
  // see the same object.
  static MsgBPlusModule module;
  return module;
}

Sfrm2_MsgBPlus::Sfrm2_MsgBPlus(forms::Services& ui) : Form(ui, kFormName) {
  SetCaption(" ");
  SetBorderStyle(forms::FormBorder::FixedSingle);
  SetControlBox(false);
  SetMinButton(false);
  SetMaxButton(false);
  SetShowInTaskbar(false);
  SetStartUpPosition(forms::StartUpPosition::CenterScreen);
  SetOuterSize(6825, 1170);

  Add(Lbl_Prompt, "Lbl_Prompt").Move(120, 120, 0, 0);
  Lbl_Prompt.SetFont(forms::Font{"ＭＳ ゴシック", 11.25});
  Lbl_Prompt.SetAutoSize(true);
  // Numbered from 1 so that the index equals the icon number; all stay hidden until one is chosen.
  for (int k = 1; k <= 4; ++k) {
    forms::Image& icon = Add(Img_Icons, "Img_Icons", k);
    icon.Move(0, 0, kIconSize, kIconSize);
    icon.SetPicture(kMsgBPlusIcons[k]);
    icon.SetVisible(false);
  }
  for (int k = 0; k <= 3; ++k) {
    forms::CommandButton& button = Add(Cmd_bt, "Cmd_bt", k);
    button.Move(0, 0, kButtonWidth, kButtonHeight);
    // The index is captured by value, so each button's handler keeps its own number after the
    // loop.
    button.OnClick = [this, k] { Cmd_bt_Click(k); };
    button.OnKeyDown = [this, k](int16_t& keyCode, int16_t shift) { Cmd_bt_KeyDown(k, keyCode, shift); };
  }
  Cmd_bt[3].SetCaption("ﾍﾙﾌﾟ(&H)");

  OnActivate = [this] { Form_Activate(); };
  OnQueryUnload = [this](bool& cancel, int16_t mode) { Form_QueryUnload(cancel, mode); };
}

void Sfrm2_MsgBPlus::Form_Activate() {
  // Fnc_MsgBPlus stores this index before it shows the form.
  const int16_t d = Mdl2_MsgBPlus().MsgBPlusDefault;
  if (Cmd_bt.Exists(d)) Cmd_bt[d].SetFocus();  // a hidden button takes no focus: ignored
}

void Sfrm2_MsgBPlus::Form_QueryUnload(bool& cancel, int16_t unloadMode) {
  // The box has no close box: only an answer button closes it.
  if (unloadMode == forms::vbFormControlMenu) cancel = true;
}

void Sfrm2_MsgBPlus::Cmd_bt_Click(int index) {
  if (index == 3) return;  // help: nothing to show
  // The form is a local of Fnc_MsgBPlus, which reads the answer from the module once Unload has
  // ended the modal display.
  Mdl2_MsgBPlus().MsgBPlusClicked = static_cast<int16_t>(index);
  Unload();
}

void Sfrm2_MsgBPlus::Cmd_bt_KeyDown(int /*index*/, int16_t& keyCode, int16_t /*shift*/) {
  for (int k = 0; k <= 3; ++k) {
    const std::string& caption = Cmd_bt[k].Caption();
    const std::size_t at = caption.find("(&");
    // Accepts exactly one character between "(&" and ")". "中止(&A)" yields A, code 65, which is
    // compared with the key code; captions without such a part are passed over.
    if (at == std::string::npos || at + 3 >= caption.size() || caption[at + 3] != ')') continue;
    const int code = std::toupper(static_cast<unsigned char>(caption[at + 2]));
    if (code == keyCode) {
      Cmd_bt_Click(k);
      // Stops at once, because the click may already have unloaded the form.
      return;
    }
  }
}

int16_t Fnc_MsgBPlus(forms::Services& ui, const std::string& StrPara_Prompt, int16_t IntPara_Buttons,
                     const std::string& StrPara_Title, const std::string& StrPara_FontName, float SngPara_FontSize,
                     bool IntPara_FontItalic, bool IntPara_FontBold, int16_t IntPara_Width, int16_t IntPara_Height,
                     const std::string& StrPara_HelpFile, int32_t LngPara_HelpContext, int16_t IntPara_Mode) {
  // An exception in any step ends as 0, which differs from the result codes 1 to 7.
  try {
    MsgBPlusModule& m = Mdl2_MsgBPlus();

    // Decode the style bits, each step taking away what it recognised.
    int bits = IntPara_Buttons;
    // The comparisons are by size, not by mask, so the largest value must be tested first. 292 is
    // below 4096, gives d = 1 and leaves 36, gives icon 2 and leaves 4, which is the Yes/No set.
    bool help = false;
    if (bits >= 16384) {
      help = true;
      bits -= 16384;
    }
    bool systemModal = false;
    if (bits >= 4096) {
      systemModal = true;
      bits -= 4096;
    }
    int16_t d = 0;
    if (bits >= 768) {
      d = 3;
      bits -= 768;
    } else if (bits >= 512) {
      d = 2;
      bits -= 512;
    } else if (bits >= 256) {
      d = 1;
      bits -= 256;
    }
    int16_t icon = 0;
    if (bits >= 64) {
      icon = 4;
      bits -= 64;
    } else if (bits >= 48) {
      icon = 3;
      bits -= 48;
    } else if (bits >= 32) {
      icon = 2;
      bits -= 32;
    } else if (bits >= 16) {
      icon = 1;
      bits -= 16;
    }
    // A remainder outside 0 to 5, such as 7 or a negative style, falls back to the OK set, so
    // kSets is never indexed out of range.
    const int16_t set = bits >= 0 && bits <= 5 ? static_cast<int16_t>(bits) : 0;
    const int16_t mode = IntPara_Mode == 1 || IntPara_Mode == 2 ? IntPara_Mode : 0;

    // 1. A call while the box is on screen.
    for (const forms::Form* shown : ui.ShownForms()) {
      // Returns before the module is written, so a nested call leaves the state of the waiting box
      // alone.
      if (shown->Name() == kFormName) return StandardBox(ui, StrPara_Prompt, set, icon, d, StrPara_Title);
    }

    Sfrm2_MsgBPlus box(ui);
    // 2. Caption.
    box.SetCaption(StrPara_Title.empty() ? ui.ExeName() : StrPara_Title);
    // 3. The text, sizing its label.
    forms::Label& label = box.Lbl_Prompt;
    // Wrapping is off while the caption is set, so the label takes the text's natural width, which
    // the width step below measures.
    label.SetWordWrap(false);
    label.SetFont(forms::Font{StrPara_FontName, SngPara_FontSize, IntPara_FontBold, IntPara_FontItalic});
    label.SetAlignment(forms::Alignment::Left);
    label.SetCaption(StrPara_Prompt);

    // 5. The decoded style into the module.
    const bool helpShown = help && !StrPara_HelpFile.empty();
    box.Cmd_bt[3].SetVisible(helpShown);
    // With help shown this is 1575 + 105 = 1680, the button and the gap before it.
    m.HelpExtraWidth = helpShown ? box.Cmd_bt[3].Width() + kButtonGap : 0;
    m.SystemModal = systemModal;
    m.ButtonSet = set;
    m.Icon = icon;
    m.HelpFile = StrPara_HelpFile;
    m.HelpContext = LngPara_HelpContext;

    // 6. Width.
    int outerWidth = IntPara_Width;
    if (outerWidth == 0) {
      outerWidth = label.Width() + 150 + 250 + Sfrm2_MsgBPlus::kFrameWidth;
      const forms::ScreenInfo screen = ui.Screen();
      const int screenWidth = screen.width * screen.twipsPerPixelX;
      if (outerWidth > screenWidth) {
        // Leaves room for an icon even when there is none. On a screen of 15360 twips the label is
        // set to 15360 - 970 = 14390; its width is read again after wrapping is turned on.
        label.SetWidth(screenWidth - (kIconSize + 150 + 250 + Sfrm2_MsgBPlus::kFrameWidth));
        label.SetWordWrap(true);
        outerWidth = label.Width() + 150 + 250 + Sfrm2_MsgBPlus::kFrameWidth;
      }
      // Replaces the width computed above, adding 480 for the icon.
      if (icon != 0) outerWidth = kIconSize + 150 + label.Width() + 250 + Sfrm2_MsgBPlus::kFrameWidth;
    }
    // 7. Height.
    int outerHeight = IntPara_Height;
    if (outerHeight == 0) {
      // Everything but the content: 120 + 120 + 375 + 120 + 375 = 1110. A label 225 high gives
      // 1335, but with an icon the height is at least 480 + 1110 = 1590.
      const int below = kMargin + kMargin + kButtonHeight + kMargin + Sfrm2_MsgBPlus::kFrameHeight;
      outerHeight = label.Height() + below;
      if (icon != 0) outerHeight = std::max(outerHeight, kIconSize + below);
    }
    box.SetOuterSize(outerWidth, outerHeight);
    int innerWidth = box.ClientWidth();
    const int innerHeight = box.ClientHeight();

    // 8, 9. The answer buttons.
    const ButtonLayout& layout = LayoutOf(set, mode);
    const int n = layout.count;
    for (int k = 0; k <= 3; ++k) {
      box.Cmd_bt[k].SetTop(innerHeight - kButtonHeight - kMargin);
      // Cleared on all four first, so only the button the layout names answers Esc.
      box.Cmd_bt[k].SetCancel(false);
    }
    // n buttons have n - 1 gaps: three take 3 * 1575 + 2 * 105 = 4935.
    const int row = n * kButtonWidth + (n - 1) * kButtonGap;
    // Widens the window when the row and its margins do not fit, even if the caller gave a width.
    // The inner width is read again because the centring below depends on it.
    if (row + 2 * kMargin + m.HelpExtraWidth > innerWidth) {
      box.SetOuterSize(row + 2 * kMargin + Sfrm2_MsgBPlus::kFrameWidth + m.HelpExtraWidth, outerHeight);
      innerWidth = box.ClientWidth();
    }
    int left = (innerWidth - (row + m.HelpExtraWidth)) / 2;
    for (int k = 0; k < 3; ++k) {
      forms::CommandButton& button = box.Cmd_bt[k];
      button.SetVisible(k < n);
      if (k >= n) continue;
      button.SetCaption(layout.captions[k]);
      button.SetCancel(k == layout.cancel);
      button.SetLeft(left);
      // Not advanced after the last answer button, so the help button can be placed one step to
      // its right.
      if (k + 1 < n) left += kButtonWidth + kButtonGap;
    }
    box.Cmd_bt[3].SetLeft(left + kButtonWidth + kButtonGap);

    // 10. The icon.
    for (int k = 1; k <= 4; ++k) box.Img_Icons[k].SetVisible(k == icon);
    if (icon != 0) {
      // Centred in the space above the button row: an inner height of 1215 gives (1215 - 495 -
      // 480) / 2 = 120.
      box.Img_Icons[icon].Move(kIconLeft, (innerHeight - (kButtonHeight + kMargin) - kIconSize) / 2, kIconSize,
                               kIconSize);
    }

    // 11. The text's place.
    const int top = std::max(kMargin, (innerHeight - (kButtonHeight + kMargin) - label.Height()) / 2);
    // With an icon the text is centred in what remains to its right, but never starts before 630.
    // Inner width 3000 and label 1000 give (3000 - 630 - 1000) / 2 + 630 = 1315.
    const int textLeft = icon != 0 ? std::max(kIconSize + kIconLeft,
                                              (innerWidth - (kIconSize + kIconLeft) - label.Width()) / 2 +
                                                  kIconSize + kIconLeft)
                                   : (innerWidth - label.Width()) / 2;
    label.Move(textLeft, top, label.Width(), label.Height());

    // 12. Which button has the focus.
    const bool twoButtons = mode != 0 || set == 1 || set == 4 || set == 5;
    const bool threeOfMode0 = mode == 0 && (set == 2 || set == 3);
    int16_t focus = 0;
    switch (d) {
      case 1:
        // In mode 0, set 0 has a single answer, so the second button is the help button if shown,
        // else the first.
        focus = set == 0 ? (helpShown ? 3 : 0) : 1;
        break;
      case 2:
        if (set == 0) {
          focus = 0;
        } else if (twoButtons) {
          // With two answers the third button is likewise the help button.
          focus = helpShown ? 3 : 0;
        } else if (threeOfMode0) {
          focus = 2;
        }
        break;
      case 3:
        // Without a help button the first button stands in for the fourth.
        focus = helpShown ? 3 : 0;
        break;
      default:
        focus = 0;
        break;
    }
    // Must be stored before the form is shown, because Form_Activate reads it then.
    m.MsgBPlusDefault = focus;

    // 13. Shown modally; returns once a button has closed it.
    box.Show(forms::vbModal);

    // 14. The pressed button's result.
    const int clicked = m.MsgBPlusClicked;
    // Index 2 in set 3 gives kMsgCancel; an index that matches no answer button gives 0.
    return clicked >= 0 && clicked < n ? layout.results[clicked] : 0;
  } catch (...) {
    return 0;
  }
}

int16_t Fnc_MenuMessage(forms::Services& ui, const std::string& prompt, int16_t style, const std::string& title) {
  // The zero width and height size the box to the text, and with no help file the help button
  // stays hidden.
  return Fnc_MsgBPlus(ui, prompt, style, title, "System", 11, false, false, 0, 0, "", 0, 0);
}

}  // namespace menu
