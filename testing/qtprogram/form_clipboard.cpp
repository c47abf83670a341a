/*
 * Opens each form of a table, runs the clipboard sweep on its window and turns what comes back
 * into failures named by form.
 */
#include "testing/qtprogram/form_clipboard.hpp"

#include <gtest/gtest.h>

#include "testing/ledgers/ledgers.hpp"
#include "testing/qtprogram/form_windows.hpp"
#include "testing/qtview/qt_clipboard_hands.hpp"
#include "testing/ui/clipboard_sweep.hpp"

namespace qtprogram {

void ExpectClipboardKeysWork(fixture::Ledgers& ledgers, const std::string& exeName, const FormTable& forms) {
  ledgers.SetCharKindsInTurn();
  ForEachFormWindow(ledgers, exeName, forms, [&](const FormCase& c, forms::Form& form, qtview::FormWindow& window,
                                                QuietServices& ui) {
    qtview::test::QtClipboardHands hands(window, ui);
    // Drops what opening the form brought up, so that the messages reported below come from the
    // sweep alone.
    ui.shown.clear();
    const testui::ClipboardSweep sweep = testui::SweepClipboardKeys(form, hands);
    for (const std::string& fault : sweep.faults) ADD_FAILURE() << c.name << ": " << fault;
    for (const std::string& shown : ui.shown) ADD_FAILURE() << c.name << ": the sweep brought up " << shown;
    // ADD_FAILURE does not end the test: the next form still gets its turn.
    if (!form.IsLoaded()) ADD_FAILURE() << c.name << " closed during the sweep";
  });
}

}  // namespace qtprogram
