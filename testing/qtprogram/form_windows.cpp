/*
 * Makes, shows, checks and discards the forms of a table one after another, in a program folder
 * set up once for them all. FKeyTable outlives the loop, so it is reset before each form is made
 * and blanked at the end.
 */
#include "testing/qtprogram/form_windows.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include <fstream>

#include "common/data/fkeys.hpp"
#include "platform/qtview/qtview.hpp"
#include "testing/ledgers/ledgers.hpp"

namespace qtprogram {

void ForEachFormWindow(fixture::Ledgers& ledgers, const std::string& exeName, const FormTable& forms,
                       const FormWindowCheck& check) {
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
      check(c, *form, *window, ui);
    }
    // The check may have closed the form already.
    if (form->IsLoaded()) form->Discard();
    // processEvents leaves deleteLater's deletions waiting here; sending them by hand carries them
    // out before the next form opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  FKeyTable = Typ_FKeyTable{};
}

}  // namespace qtprogram
