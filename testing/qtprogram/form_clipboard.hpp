// The test that the clipboard keys work in every box of a program: each form
// of the program's table is opened in a window of the Qt view, and every text
// box the user can reach (each tab of its tab strips selected in turn) gets
// Ctrl+C, Ctrl+X, Ctrl+V and its menu's 貼り付け as real Qt events
// (testing/ui/clipboard_sweep.hpp), with a character kind set for every field
// of the ledgers' settings (fixture::Ledgers::SetCharKindsInTurn). A paste that keeps anything else than
// typing the same text kept, a screen that shows anything else than the form
// holds, and a message on the way fail the test by form and box.
//
//   TEST(TavrelWindow, TheClipboardKeysWorkInEveryBox) {
//     fixture::Ledgers ledgers;
//     qtprogram::ExpectClipboardKeysWork(ledgers, "Tavrel", {qtprogram::FormOf<Sfrm_Main>("Sfrm_Main")});
//   }
#pragma once

#include <string>

#include "testing/qtprogram/form_captions.hpp"

namespace qtprogram {

void ExpectClipboardKeysWork(fixture::Ledgers& ledgers, const std::string& exeName, const FormTable& forms);

}  // namespace qtprogram
