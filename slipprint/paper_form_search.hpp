// Whether a paper form fits the turnaround slips (PaperFormHeight high,
// at least PaperFormWidth wide, no margins), and the search of a printer's
// papers for the widest that fits, creating the slip form on the print
// server when the printer offers none.
#pragma once

#include <cstdint>
#include <string>

#include "slipprint/printer_setting.hpp"

// True when `form` fits; else false with the message of the first test it
// fails: height, width, then the left, top, right and bottom margins, each
// compared in hundredths of an inch.
bool Fnc_CheckPaperForm(const Typ_PaperForm& form, std::string& reason);

// Sets `paperNo` to the number of the widest fitting paper of `printer`
// (among equal widths the first). When the printer offers none and the
// server holds no fitting user form, adds the slip form (PaperFormName made
// free with "(1)", "(2)", ...; the printer's largest width, PaperFormHeight
// high, no margins) and looks once more. `paperNo` is left unchanged when
// nothing fits: callers set it to 0 first.
void Fnc_AutoSetPaperForm(const std::string& printer, int32_t& paperNo);
