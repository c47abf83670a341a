// Whether a text box of a shown form shows its text whole: the text, as the
// box's line edit draws it with its own font, fits the room the line edit
// gives it (inside its frame, its text margins and its own margin, with one
// pixel for the cursor), so that nothing of it is cut or scrolled away.
#pragma once

#include <string>

namespace forms {
class TextBox;
}

namespace qtview {
class FormWindow;
}

namespace qtview::test {

// Empty when `box` of `window`'s form shows its text whole; otherwise the
// offence naming the form and the box ("SFrm_Main Text1(19): "100" is 22
// px wide, the box shows 17 px").
std::string TextFitOffence(const FormWindow& window, const forms::TextBox& box);

}  // namespace qtview::test
