/*
 * Moves one turnaround type's print settings between memory and its KANRI2 records, with the type
 * as index into the record-number tables.
 */
#include "slipprint/print_settings.hpp"

#include "common/data/record_access.hpp"
#include "common/records/kanri2_map.hpp"

int16_t PrintSettingType = 0;

bool Fnc_ReadSlipPrintSettings(int32_t type, Typ_SlipPrintSettings& settings) {
  if (type < 0 || type >= kTurnaroundTypeCount) return false;
  // The reads fill a local copy, so a failure at the third record does not leave the caller with
  // half-replaced settings.
  Typ_SlipPrintSettings read;
  if (!Fnc_ReadText256(Kanri2RecPrinterName[type], read.printer, true) ||
      !Fnc_ReadPrintOption(Kanri2RecPrintOption[type], read.option, true) ||
      !Fnc_ReadKanriRaw(Kanri2RecPrintCoord[type], read.coord, true) ||
      !Fnc_ReadKanriRaw(Kanri2RecPaper[type], read.paper, true)) {
    return false;
  }
  settings = read;
  return true;
}

bool Fnc_WriteSlipPrintSettings(int32_t type, const Typ_Text256& printer, const Typ_PrintOption& option,
                                const Typ_KanriRaw& paper) {
  if (type < 0 || type >= kTurnaroundTypeCount) return false;
  // && stops at the first failure and nothing is rolled back.
  return Fnc_WriteText256(Kanri2RecPrinterName[type], printer, true) &&
         Fnc_WritePrintOption(Kanri2RecPrintOption[type], option, true) &&
         Fnc_WriteKanriRaw(Kanri2RecPaper[type], paper, true);
}
