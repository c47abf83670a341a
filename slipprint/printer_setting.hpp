// The printer and paper-form queries of slip printing, on the process-wide
// spooler (printer::CurrentSpooler()). Every routine is a self-contained
// query; a list routine first empties its results. Only Fnc_AddPrinterCopy
// produces message texts and only Fnc_ShowPrinterProperties shows a message;
// the others report by their result.
//
// Paper forms are measured in thousandths of a millimetre (25400 per inch).
// The slip paper is described by PaperFormWidth (least width, inches),
// PaperFormHeight (height, inches) and PaperFormName, which the print
// dialogs reset with Fnc_SetPaperFormParam(-1, -1, "").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/printer/spooler.hpp"

namespace forms {
class Services;
}

// One paper form of the print server (kind: 0 user, 1 built-in, 2 printer).
using Typ_PaperForm = printer::PaperForm;

struct Typ_FormSize {
  int32_t Width = 0;
  int32_t Height = 0;
};
struct Typ_FormArea {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

inline constexpr const char* kSlipPaperFormName = "ターンアラウンド1-2型";
inline constexpr const char* kPrinterCopySuffix = "(ターンアラウンド1-2型)";

// The slip form's size, in inches.
inline constexpr float kSlipPaperWidthInches = 11;
inline constexpr float kSlipPaperHeightInches = 5;

extern float PaperFormWidth;
extern float PaperFormHeight;
extern std::string PaperFormName;

// ---- Printers

// Whether two printer names are the same once trimmed, without regard to
// letter case (ASCII and full-width Latin letters).
bool Fnc_SamePrinterName(const std::string& a, const std::string& b);

// The printers in the print system's order; false when none can be listed.
bool Fnc_GetPrinterList(int32_t& count, std::vector<std::string>& names);

// Creates printer `newName` as a copy of `sourceName`. Names compare without
// regard to letter case. False with errMsg set when the list cannot be read,
// the source is not installed or the new name is taken; false with an empty
// errMsg when the print system refuses the copy.
bool Fnc_AddPrinterCopy(const std::string& sourceName, const std::string& newName, std::string& errMsg);

// The printer name up to (not including) its first "(", or the whole name,
// followed by `suffix`. Nothing is trimmed.
std::string Fnc_MakePrinterCopyName(const std::string& printerName, const std::string& suffix);

// Opens the printer's properties (for PDF出力 the folder of its files). When
// the desktop cannot show them the user is told, naming the folder or the
// printer.
void Fnc_ShowPrinterProperties(const std::string& printerName, forms::Services& ui);

bool Fnc_PrinterPort(const std::string& printerName, std::string& port);
// The port, or an empty text when it cannot be read.
std::string Fnc_GetPrinterPort(const std::string& printerName);

// The papers the printer offers: names (trimmed, empty names kept) and their
// numbers, entry by entry. True also for an empty list.
bool Fnc_GetPaperList(const std::string& printerName, int32_t& count, std::vector<std::string>& names,
                      std::vector<int16_t>& ids);
// The paper bins, each name (empty ones kept) with its own number. False
// when the printer has no bins or they cannot be read.
bool Fnc_GetPaperBinList(const std::string& printerName, int32_t& count, std::vector<int16_t>& ids,
                         std::vector<std::string>& names);

// The paper number of the printer's default document settings.
bool Fnc_DevModePaperSize(const std::string& printerName, int16_t& paperId);
// The default paper, when its number is also in the paper list (the first
// entry of that number gives the name). Unchanged results on false.
bool Fnc_GetDefaultPaperSize(const std::string& printerName, int16_t& paperId, std::string& paperName);
// The default bin, when its number is also in the bin list.
bool Fnc_GetDefaultPaperBin(const std::string& printerName, int16_t& binId, std::string& binName);

// The largest paper the printer takes, in millimetres (inMm) or inches.
// False when it is not known; never a negative extent.
bool Fnc_GetMaxPaperExtent(const std::string& printerName, bool inMm, float& width, float& height);

// ---- Paper forms

// Width -1 gives 11 inches, height -1 gives 5 inches, an empty name
// "ターンアラウンド1-2型".
void Fnc_SetPaperFormParam(float width, float height, const std::string& name);

// The server's forms of one kind (0, 1, 2; -1 all; any other kind none),
// without forms of an empty name, in the server's order.
bool Fnc_EnumPaperForms(const std::string& printerName, int32_t& count, std::vector<Typ_PaperForm>& forms,
                        int32_t kind);
bool Fnc_GetPaperForm(const std::string& printerName, const std::string& formName, Typ_PaperForm& form);
// Adds a user form, unless a form of that name exists (then false and
// nothing is asked of the server).
bool Fnc_AddPaperForm(const std::string& printerName, const std::string& formName, Typ_FormSize size,
                      Typ_FormArea area);
// Width >= Left, Height >= Top, Right >= Left and Bottom >= Top (the right
// and bottom edges are not compared with the size).
bool Fnc_CheckFormArea(Typ_FormSize size, Typ_FormArea area);

// Thousandths of a millimetre as centimetres (inCm) or inches, rounded to
// two decimals (halves to even); 0 from 327.675 on.
float Fnc_FromThousandthMm(bool inCm, int32_t value);
// Centimetres or inches as thousandths of a millimetre, rounded to a whole
// number (halves to even); 0 when out of range.
int32_t Fnc_ToThousandthMm(bool inCm, float value);
