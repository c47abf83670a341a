// Printing stored slips onto the turnaround forms: load the print settings
// of a turnaround type, prepare the printer device, place one slip with the
// layout of its type, end the page or the document, and put the printer's
// bin and paper back. The slip is always printed from its stored records.
// The calls run one way: this pipeline, the layouts (slip_layouts.hpp), the
// field printers and the job settings they read (field_printers.hpp).
//
// A slip is printed once the document that holds it has ended well: with
// SetDefPerChk set each slip is a document of its own, ended by
// Fnc_PrintDenpyou; otherwise the slips of a job share one document, ended
// by Fnc_EndPrintJob. Nothing is marked printed before then.
//
// Callers, in this order:
//   one slip (slip entry): Fnc_LoadPrintSetting(type); Fnc_StartPrintJob(0, ...)
//     (false: stop); Fnc_PrintDenpyou(recNo); Fnc_EndPrintJob, and when both
//     were true Fnc_MarkDenpyouPrinted(recNo); Fnc_RestorePrinterPaper.
//   a batch pass of one type: Fnc_LoadPrintSetting(type); Fnc_StartPrintJob
//     before the first slip (and before every slip when SetDefPerChk is set);
//     Fnc_PrintDenpyou per slip; Fnc_EndPrintJob at the end of the pass when
//     SetDefPerChk is not set; Fnc_MarkDenpyouPrinted for the slips of each
//     document that ended well; Fnc_RestorePrinterPaper after the pass.
//   the print check: Fnc_LoadPrintSetting, Fnc_StartPrintJob(-1, ...), the fit
//     check of the type, Fnc_RestorePrinterPaper.
#pragma once

#include <cstdint>

#include "slipprint/field_printers.hpp"

namespace forms {
class Services;
}

// Reads management-ledger record 1 and the four print records of `type`
// (0 type 1, 1 type 2), resolves the stored printer name against the
// installed printers (cut at a NUL, compared trimmed and case-sensitively;
// an installed printer gives its own spelling, else the stored name is kept
// for Fnc_StartPrintJob to report) and records the printer's default bin and
// paper. False at the first failed read, with the previous job's settings
// kept.
bool Fnc_LoadPrintSetting(int16_t type);

// Prepares the printer device: printer, font, inch scale, the paper extent
// when asked, then the bin and paper of the settings when switched on. On
// PDF出力 with neither a paper nor an extent in the settings, the paper is
// the slip form's extent (kSlipPaperWidthInches x kSlipPaperHeightInches).
// A printer that is not installed (or none stored) shows its warning
// (Fnc_CheckPrintPrinter) and gives false with failKind 1; a device that
// refuses the set-up, the bin or the paper gives false with failKind 2 and
// no message. failKind is written only when reportKind is not 0.
bool Fnc_StartPrintJob(int16_t reportKind, int16_t& failKind, forms::Services& ui);

// Whether the printer of the loaded settings is installed; when it is not,
// or none is stored, shows the warning Fnc_StartPrintJob would give and
// returns false. For a caller that asks the user to load paper first.
bool Fnc_CheckPrintPrinter(forms::Services& ui);

// Reads stored slip `recordNo` and places it with the layout of its type,
// then ends the document (SetDefPerChk set) or advances to a new sheet.
// False, with the page neither ended nor advanced, when the slip cannot be
// read, its type is neither 0 nor 1, its layout refuses it, or the end of
// its document fails.
bool Fnc_PrintDenpyou(int32_t recordNo);

// Ends the print document: false when the document failed (something in it
// was refused, or its end was), and nothing of it was printed; true when it
// reached the print system or no document was open.
bool Fnc_EndPrintJob();

// Puts the printer's default bin and paper back where the settings changed
// them; failures are ignored.
void Fnc_RestorePrinterPaper();
