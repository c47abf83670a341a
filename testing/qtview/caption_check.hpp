// Whether the captions of a shown form can be read whole: each caption fits
// the room its control gives it, each entry of a list fits the list's width,
// and no two visible labels lie over each other. The rules measure what Qt
// draws, with the widget's own font and style (see caption_check.cpp).
#pragma once

#include <string>
#include <vector>

namespace qtview {
class FormWindow;
}

namespace qtview::test {

// The offences of the visible controls of `window`'s form as it stands, one
// line each, naming the form and the control ("SFrm_X Label1(3): caption
// "..." is 65 px wide, the label has 60 px").
std::vector<std::string> CaptionOffenders(const FormWindow& window);

}  // namespace qtview::test
