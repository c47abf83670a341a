/*
 * Checks the captions of each form in a table as the Qt view shows them. ForEachFormWindow opens
 * the windows; for each, Offences gathers the findings over all tabs of the shown strips, and the
 * callback saves a picture if there are any before reporting each as a failure.
 */
#include "testing/qtprogram/form_captions.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>

#include <algorithm>
#include <iostream>

#include "platform/forms/controls.hpp"
#include "platform/qtview/form_window.hpp"
#include "platform/qtview/qtview.hpp"
#include "testing/qtprogram/qt_program.hpp"
#include "testing/qtprogram/form_windows.hpp"
#include "testing/qtview/caption_check.hpp"

namespace qtprogram {

namespace {

// Labels outside the tab pages are found again on every tab, so an offence already listed is not
// added twice; the order of discovery is kept.
void AddNew(std::vector<std::string>& all, const std::vector<std::string>& found) {
  for (const std::string& offence : found) {
    if (std::find(all.begin(), all.end(), offence) == all.end()) all.push_back(offence);
  }
}

// The offences of the shown form, with each tab of each tab strip selected.
std::vector<std::string> Offences(forms::Form& form, const qtview::FormWindow& window) {
  std::vector<std::string> all = qtview::test::CaptionOffenders(window);
  for (forms::Control* control : form.Controls()) {
    // A strip that is not shown when the loop reaches it is passed over, and its tabs are not
    // tried.
    if (control->Kind() != forms::ControlKind::TabStrip || !control->IsShown()) continue;
    auto& strip = static_cast<forms::TabStrip&>(*control);
    const int selected = strip.SelectedIndex();
    // Tabs are numbered from 1, so the last one is TabCount() itself.
    for (int tab = 1; tab <= strip.TabCount(); ++tab) {
      strip.SetSelectedIndex(tab);
      // Lets the view react to the new tab before its captions are measured.
      QCoreApplication::processEvents();
      AddNew(all, qtview::test::CaptionOffenders(window));
    }
    // The tab found at the start is selected again, so the next strip and the caller meet the form
    // as it was opened.
    strip.SetSelectedIndex(selected);
  }
  return all;
}

}  // namespace

void ExpectCaptionsFit(fixture::Ledgers& ledgers, const std::string& exeName, const FormTable& forms) {
  ForEachFormWindow(ledgers, exeName, forms, [&](const FormCase& c, forms::Form& form, qtview::FormWindow& window,
                                                QuietServices&) {
    const std::vector<std::string> offences = Offences(form, window);
    if (!offences.empty()) {
      // The window as the test saw it, for the one who mends the form.
      const QString picture = QDir(QString::fromStdString(::testing::TempDir()))
                                  .filePath(QString::fromStdString("captions-" + exeName + "-" + c.name + ".png"));
      window.ClientArea()->grab().save(picture, "PNG");
      std::cerr << c.name << " as the test saw it: " << picture.toStdString() << "\n";
    }
    for (const std::string& offence : offences) ADD_FAILURE() << offence;
  });
}

}  // namespace qtprogram
