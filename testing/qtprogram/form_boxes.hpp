// The test that a form shows the widest value each of its numeric boxes can
// hold whole: the form is opened in a window of the Qt view (offscreen, the
// Windows font names drawn with the IPA fonts) on a fresh data folder, each
// box is given its widest value in turn, and a box whose line edit does not
// show that text whole (testing/qtview/text_fit.hpp) fails the test by form
// and box. A form with an offence is saved as a picture in the test's
// temporary folder.
//
//   TEST(KulmethForms, EveryNumericBoxShowsItsWidestValueWhole) {
//     fixture::Ledgers ledgers;
//     qtprogram::ExpectBoxesShowWhole(ledgers, "Kulmeth", qtprogram::FormOf<SFrm_Main>("SFrm_Main"),
//                                     [](forms::Form& form) { return ...; });
//   }
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/records/domains.hpp"
#include "platform/forms/controls.hpp"
#include "testing/qtprogram/form_captions.hpp"

namespace qtprogram {

// A box and the widest text it can hold.
struct BoxValue {
  forms::TextBox* box;
  std::string text;
};

// Opens `form` as program `exeName` (see ExpectCaptionsFit) and checks each
// box that `widest` names with its text.
void ExpectBoxesShowWhole(fixture::Ledgers& ledgers, const std::string& exeName, const FormCase& form,
                          const std::function<std::vector<BoxValue>(forms::Form&)>& widest);

// The longest text of at most `chars` characters that `domain` takes: its
// ends as plain numbers, or `chars` nines (with a minus sign in front),
// whichever is longest and taken; "" when none is.
std::string WidestDomainText(const FieldDomain& domain, int chars);

}  // namespace qtprogram
