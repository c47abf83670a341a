// The test that every form of a program shows its captions whole: each form
// of the program's table is opened in a window of the Qt view (offscreen,
// the Windows font names drawn with the IPA fonts) on a fresh data folder,
// every tab of its tab strips is selected in turn, and every caption that
// does not fit its control and every pair of overlapping labels fails the
// test by form and control (testing/qtview/caption_check.hpp). A form with
// an offence is saved as a picture in the test's temporary folder.
//
//   TEST(MorvaneWindow, EveryFormShowsItsCaptionsWhole) {
//     fixture::Ledgers ledgers;
//     const std::string kanri = ledgers.Folder().DataDir() + "KANRI.QRV";
//     qtprogram::ExpectCaptionsFit(ledgers, "Morvane", {qtprogram::FormOf<SFrm_Main>("SFrm_Main"),
//                                                       qtprogram::FormOf<SFrm_Sub02>("SFrm_Sub02", kanri)});
//   }
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/form.hpp"
#include "platform/forms/services.hpp"

namespace fixture {
class Ledgers;
}

namespace qtprogram {

// One form of a program: its name in the test's report and how it is made
// with the program's services.
struct FormCase {
  std::string name;
  std::function<std::unique_ptr<forms::Form>(forms::Services&)> make;
};
using FormTable = std::vector<FormCase>;

// The case of a form made from the services and `args` (copied into the
// case; std::ref passes one by reference).
template <class F, class... Args>
FormCase FormOf(std::string name, Args... args) {
  return {std::move(name), [args...](forms::Services& ui) { return std::make_unique<F>(ui, args...); }};
}

// Opens every form of `forms` as program `exeName`, whose program folder is
// the root of `ledgers`' data folder (CommonV4.INI is written there), with
// the default function keys in FKeyTable, and fails the test with each
// offence found.
void ExpectCaptionsFit(fixture::Ledgers& ledgers, const std::string& exeName, const FormTable& forms);

}  // namespace qtprogram
