/*
 * Carries a slip from its stored records to the printer. Fnc_LoadPrintSetting fills the shared Prt
 * variables, Fnc_StartPrintJob applies them to the device, and Fnc_PrintDenpyou places slips one
 * by one through the layout of their type. Fnc_RestorePrinterPaper reads the same variables to
 * know what to undo, so it has to run before other settings are loaded. Exceptions stop at the
 * functions here that catch them and come back as false, or are dropped when restoring.
 */
#include "slipprint/print_denpyo.hpp"

#include <algorithm>
#include <exception>
#include <limits>
#include <vector>

#include "common/data/record_access.hpp"
#include "common/records/currency.hpp"
#include "common/records/kanri2_map.hpp"
#include "common/records/kanri_map.hpp"
#include "common/text/text_helpers.hpp"
#include "platform/forms/services.hpp"
#include "platform/printer/printer_device.hpp"
#include "slipprint/dot_print.hpp"
#include "slipprint/print_settings.hpp"
#include "slipprint/printer_setting.hpp"
#include "slipprint/slip_layouts.hpp"
#include "common/search/slip_stored.hpp"

namespace {

// The character grid of the slip: 11 by 5 inches gives 110 columns and 30 rows.
constexpr float kCharsPerInch = 10;
constexpr float kLinesPerInch = 6;

std::string Trim(std::string_view text) { return Fnc_CutNullTrim(text, 1); }

// The text with every NUL removed, trimmed.
std::string WithoutNuls(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != '\0') out += c;
  }
  return Fnc_CutNullTrim(out, 1);
}

// Whether the job's paper is the slip form's extent set for PDF出力 (put
// back with the printer's default paper after the job).
bool slipExtentSet = false;

// A stored 32-bit number as a 16-bit one; false when it does not fit.
bool To16(int32_t value, int16_t& out) {
  // A plain cast would wrap: 65551 would become 15 and could pass for a real bin.
  if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max()) return false;
  out = static_cast<int16_t>(value);
  return true;
}

}  // namespace

bool Fnc_LoadPrintSetting(int16_t type) {
  try {
    Typ_Kanri company;
    Typ_SlipPrintSettings settings;
    // The type picks the print records to read, so it is checked before any read.
    if (type < 0 || type >= kTurnaroundTypeCount) return false;
    if (!Fnc_ReadKanri(KanriRecCompany, company, false) || !Fnc_ReadSlipPrintSettings(type, settings)) return false;
    PrtCharsPerInch = kCharsPerInch;
    PrtLinesPerInch = kLinesPerInch;

    const std::string stored = settings.printer.TextData.Text(3);
    std::string resolved = stored;
    for (const std::string& name : printer::Device().Printers()) {
      if (Trim(name) == Trim(stored)) {
        resolved = name;
        break;
      }
    }
    // The shared settings are first written here, after both reads succeeded; until then
    // everything sits in locals.
    PrtPrinterName = resolved;
    PrtCompany = company;
    PrtOption = settings.option;
    PrtCoord = settings.coord;
    PrtPaper = settings.paper;

    std::string name;
    // The results of both queries are ignored, so settings naming an absent printer still load and
    // Fnc_StartPrintJob can report it. The variable name is scratch space here.
    Fnc_GetDefaultPaperBin(PrtPrinterName, PrtDefaultBin, name);
    Fnc_GetDefaultPaperSize(PrtPrinterName, PrtDefaultPaper, name);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool Fnc_StartPrintJob(int16_t reportKind, int16_t& failKind, forms::Services& ui) {
  // Gives every failure the same exit: the kind is stored if the caller asked for it, and false is
  // returned.
  const auto fail = [&](int16_t kind) {
    if (reportKind != 0) failKind = kind;
    return false;
  };
  try {
    // Forgets the extent of an earlier job, which would otherwise make the restore reset a paper
    // this job did not set.
    slipExtentSet = false;
    const std::string fontName = WithoutNuls(PrtOption.FontName.Text(0));
    // Comes before any device call, so a missing printer leaves the device as it was.
    if (!Fnc_CheckPrintPrinter(ui)) return fail(1);
    if (!Fnc_DotPrintInit(PrtOption.PaperWidth, PrtOption.PaperHeight, PrtPrinterName, fontName,
                          PrtOption.FontSize, 1, PrtOption.PSAssign != 0)) {
      return fail(2);
    }
    printer::PrinterDevice& device = printer::Device();
    int16_t number = 0;
    // The switch counts as on at exactly 1. A number that does not fit 16 bits fails the job
    // before the device is asked.
    if (PrtPaper.RawLong2[kPaperUseBin] == 1 &&
        !(To16(PrtPaper.RawLong[kPaperBin], number) && device.SetPaperBin(number))) {
      return fail(2);
    }
    if (PrtPaper.RawLong2[kPaperUseSize] == 1) {
      if (!(To16(PrtPaper.RawLong[kPaperSize], number) && device.SetPaperSize(number))) return fail(2);
    } else if (PrtOption.PSAssign == 0 && PrtPrinterName == printer::kPdfPrinterName) {
      // No paper chosen: PDF出力's own paper (A4) would cut the slip, so its
      // file takes the slip form's size. The settings stay as stored.
      slipExtentSet = true;
      // The flag is already set at this point, so if the width is accepted and the height refused,
      // the restore still puts the paper back.
      if (!device.SetWidth(static_cast<int32_t>(kSlipPaperWidthInches * printer::kTwipsPerInch)) ||
          !device.SetHeight(static_cast<int32_t>(kSlipPaperHeightInches * printer::kTwipsPerInch))) {
        return fail(2);
      }
    }
    return true;
  } catch (const std::exception&) {
    return fail(2);
  }
}

bool Fnc_CheckPrintPrinter(forms::Services& ui) {
  try {
    const std::vector<std::string> installed = printer::Device().Printers();
    // An exact comparison is enough, as loading has already swapped in the installed spelling when
    // there was a match.
    if (std::find(installed.begin(), installed.end(), PrtPrinterName) != installed.end()) return true;
    const std::string name = WithoutNuls(PrtPrinterName);
    // A name of blanks or NULs ends up empty here and is reported as no printer chosen.
    if (name.empty()) {
      ui.MsgBox("印刷に使用するプリンタが選択されていません。\r\n印刷設定画面を開きプリンタを登録してください。",
                forms::MsgKind::Warning);
    } else {
      ui.MsgBox("現在選択されているプリンタ " + name +
                    " の情報がこのPCに存在しません。\r\n印刷設定画面を開きプリンタを登録しなおしてください。",
                forms::MsgKind::Warning);
    }
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

bool Fnc_PrintDenpyou(int32_t recordNo) {
  try {
    Typ_DHead head;
    std::vector<Typ_DMeisai> lines;
    int16_t lineCount = 0;
    if (!Fnc_ReadDenpyou(recordNo, head, lines, lineCount)) return false;
    bool placed = false;
    // The layout follows the type stored in the slip, not the type whose settings were loaded.
    switch (head.DenpyouFlag[Typ_DHead::DenpyouSyurui]) {
      case 0: placed = Fnc_PrintDenpyouType1(head, lines, lineCount); break;
      case 1: placed = Fnc_PrintDenpyouType2(head, lines, lineCount); break;
      default: return false;  // no layout: nothing placed, nothing to mark printed
    }
    if (!placed) return false;
    // Ending the document here gives each slip its own result; otherwise the document stays open
    // for the next slip.
    if (PrtOption.SetDefPerChk != 0) return Fnc_DotPrintEndDoc();
    return Fnc_DotPrintNewPage();
  } catch (const std::exception&) {
    return false;
  }
}

bool Fnc_EndPrintJob() { return Fnc_DotPrintEndDoc(); }

void Fnc_RestorePrinterPaper() {
  try {
    printer::PrinterDevice& device = printer::Device();
    // The conditions mirror those of Fnc_StartPrintJob, so a bin or paper the job left alone is
    // not touched.
    if (PrtPaper.RawLong2[kPaperUseBin] == 1) device.SetPaperBin(PrtDefaultBin);
    if (PrtPaper.RawLong2[kPaperUseSize] == 1 || slipExtentSet) device.SetPaperSize(PrtDefaultPaper);
    slipExtentSet = false;
  } catch (const std::exception&) {
  }
}
