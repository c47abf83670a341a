// Each form of a program's table opened in a window of the Qt view, for the
// tests that every form of a program passes (form_captions.hpp,
// form_clipboard.hpp).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qtview/form_window.hpp"
#include "testing/qtprogram/form_captions.hpp"
#include "testing/qtprogram/qt_program.hpp"

namespace qtprogram {

// The real window services; a message or a modal form is noted and closed at
// once, and named when its form shows no window.
class QuietServices : public TestServices {
 public:
  using TestServices::TestServices;
  forms::MsgResult MsgBox(std::string_view text, forms::MsgKind, forms::MsgButtons buttons, forms::MsgResult,
                          std::string_view) override {
    shown.push_back("the message \"" + std::string(text) + "\"");
    return buttons == forms::MsgButtons::YesNo ? forms::MsgResult::No : forms::MsgResult::OK;
  }
  void RunModal(forms::Form& form) override { shown.push_back("the modal form " + form.Name()); }

  std::vector<std::string> shown;
};

using FormWindowCheck =
    std::function<void(const FormCase& c, forms::Form& form, qtview::FormWindow& window, QuietServices& ui)>;

// Opens every form of `forms` as program `exeName`, whose program folder is
// the root of `ledgers`' data folder (CommonV4.INI is written there), with
// the default function keys in FKeyTable, and runs `check` on each shown
// window; a form that shows no window fails the test.
void ForEachFormWindow(fixture::Ledgers& ledgers, const std::string& exeName, const FormTable& forms,
                       const FormWindowCheck& check);

}  // namespace qtprogram
