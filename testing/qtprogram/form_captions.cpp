#include "testing/qtprogram/form_captions.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>

#include <algorithm>
#include <fstream>
#include <iostream>

#include "common/data/fkeys.hpp"
#include "platform/forms/controls.hpp"
#include "platform/qtview/form_window.hpp"
#include "platform/qtview/qtview.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/qtprogram/qt_program.hpp"
#include "testing/qtview/caption_check.hpp"

namespace qtprogram {

namespace {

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

void AddNew(std::vector<std::string>& all, const std::vector<std::string>& found) {
  for (const std::string& offence : found) {
    if (std::find(all.begin(), all.end(), offence) == all.end()) all.push_back(offence);
  }
}

// The offences of the shown form, with each tab of each tab strip selected.
std::vector<std::string> Offences(forms::Form& form, const qtview::FormWindow& window) {
  std::vector<std::string> all = qtview::test::CaptionOffenders(window);
  for (forms::Control* control : form.Controls()) {
    if (control->Kind() != forms::ControlKind::TabStrip || !control->IsShown()) continue;
    auto& strip = static_cast<forms::TabStrip&>(*control);
    const int selected = strip.SelectedIndex();
    for (int tab = 1; tab <= strip.TabCount(); ++tab) {
      strip.SetSelectedIndex(tab);
      QCoreApplication::processEvents();
      AddNew(all, qtview::test::CaptionOffenders(window));
    }
    strip.SetSelectedIndex(selected);
  }
  return all;
}

}  // namespace

void ExpectCaptionsFit(fixture::Ledgers& ledgers, const std::string& exeName, const FormTable& forms) {
  std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
  QuietServices ui(ledgers.Folder().Root().string(), exeName);
  for (const FormCase& c : forms) {
    Fnc_SetDefaultFKeyTable(FKeyTable);
    ui.shown.clear();
    std::unique_ptr<forms::Form> form = c.make(ui);
    form->Show();
    qtview::FormWindow* window = qtview::WindowOf(*form);
    if (window == nullptr || !WaitFor([&] { return window->isVisible(); })) {
      std::string why;
      for (const std::string& shown : ui.shown) why += "; it showed " + shown;
      ADD_FAILURE() << c.name << " shows no window" << why;
    } else {
      const std::vector<std::string> offences = Offences(*form, *window);
      if (!offences.empty()) {
        // The window as the test saw it, for the one who mends the form.
        const QString picture = QDir(QString::fromStdString(::testing::TempDir()))
                                    .filePath(QString::fromStdString("captions-" + exeName + "-" + c.name + ".png"));
        window->ClientArea()->grab().save(picture, "PNG");
        std::cerr << c.name << " as the test saw it: " << picture.toStdString() << "\n";
      }
      for (const std::string& offence : offences) ADD_FAILURE() << offence;
    }
    if (form->IsLoaded()) form->Discard();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  FKeyTable = Typ_FKeyTable{};
}

}  // namespace qtprogram
