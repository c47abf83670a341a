/*
 * Shapes one slip value and hands it to the grid printing routines, either to print it or to test
 * whether it fits. Both entry points go through Shape, which trims, aligns and blanks the text and
 * turns the margins and the layout item's offsets into whole millimetres. They read the job
 * settings held in the globals here, so the settings must be loaded before a field is placed.
 */
#include "slipprint/field_printers.hpp"

#include <exception>
#include <limits>

#include "common/records/currency.hpp"
#include "common/records/kanri2_map.hpp"
#include "common/text/text_helpers.hpp"
#include "platform/printer/printer_device.hpp"
#include "slipprint/dot_print.hpp"

Typ_Kanri PrtCompany;
Typ_PrintOption PrtOption;
Typ_KanriRaw PrtCoord;
Typ_KanriRaw PrtPaper;
std::string PrtPrinterName;
int16_t PrtDefaultBin = 0;
int16_t PrtDefaultPaper = 0;
float PrtCharsPerInch = 10;
float PrtLinesPerInch = 6;

namespace {

std::string TrimmedValue(std::string_view text) { return Fnc_CutNullTrim(text, 1); }

// UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so 漢, three bytes long, counts
// as one.
int CharCount(std::string_view utf8) {
  int n = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

// The value as the field prints it, and its page offset in whole millimetres.
struct ShapedField {
  std::string text;
  int16_t x = 0;
  int16_t y = 0;
};

// Fills `out` only on success. The steps depend on their order: alignment comes first, so that
// zeros removed afterwards leave the other digits in their columns.
bool Shape(std::string_view text, int16_t layoutItem, int16_t alignWidth, int16_t zeroDigits, bool blankIfZero,
           bool overflowAsStars, ShapedField& out) {
  std::string s = TrimmedValue(text);
  if (alignWidth > 0) {
    int32_t length = 0;
    // The fit test passes false here and keeps the rightmost bytes of a long value instead of
    // stars.
    if (overflowAsStars && Fnc_GetAnsiLen(s, length) && length > alignWidth) {
      s.assign(static_cast<std::size_t>(alignWidth), '*');
    } else {
      std::string aligned;
      // Pads on the left with a full width of blanks, then keeps the rightmost bytes: "123" in 5
      // becomes "  123".
      if (!Fnc_CutAnsiRight(std::string(static_cast<std::size_t>(alignWidth), ' ') + s, alignWidth, aligned)) {
        return false;
      }
      s = aligned;
    }
  }
  // With zeroDigits 2, "  100" becomes "  1"; the loop stops early at any other character.
  for (int i = 0; i < zeroDigits && !s.empty() && s.back() == '0'; ++i) s.pop_back();
  Currency value;
  if (blankIfZero && ReadsAsNumber(s, value) && value.raw == 0) s.clear();

  // Margins in hundredths of a millimetre plus the item's whole millimetres.
  int64_t dx = 0, dy = 0;
  if (layoutItem != -1) {
    // Checked before the item indexes the byte table; -1 has already been let through as margins
    // only.
    if (layoutItem < 0 || layoutItem >= kPrintCoordItemCount) return false;
    dx = PrtCoord.RawByte[layoutItem] - kPrintCoordOffsetZero;
    dy = PrtCoord.RawByte[layoutItem + kPrintCoordVertical] - kPrintCoordOffsetZero;
  }
  // Currency holds ten-thousandths, so a hundredth counts 100: a margin of 240 and an offset of 1
  // make 34000, or 3.4 mm, which gives 3.
  const auto mm = [](int32_t hundredths, int64_t offset) {
    return Currency::FromRaw(static_cast<int64_t>(hundredths) * 100 + offset * Currency::kScale).ToInteger();
  };
  const int64_t x = mm(PrtCoord.RawLong[kPrintCoordLeftMargin], dx);
  const int64_t y = mm(PrtCoord.RawLong[kPrintCoordTopMargin], dy);
  if (x < std::numeric_limits<int16_t>::min() || x > std::numeric_limits<int16_t>::max() ||
      y < std::numeric_limits<int16_t>::min() || y > std::numeric_limits<int16_t>::max()) {
    return false;
  }
  out.text = s;
  out.x = static_cast<int16_t>(x);
  out.y = static_cast<int16_t>(y);
  return true;
}

Currency WholeMm(int16_t mm) { return Currency::FromRaw(static_cast<int64_t>(mm) * Currency::kScale); }

}  // namespace

bool Fnc_PrintField(std::string_view text, int16_t column, int16_t line, int16_t layoutItem, int16_t strikeMode,
                    std::string_view correctedText, int16_t alignWidth, int16_t zeroDigits, bool blankIfZero) {
  try {
    ShapedField f;
    if (!Shape(text, layoutItem, alignWidth, zeroDigits, blankIfZero, true, f)) return false;
    if (!TrimmedValue(text).empty()) {
      // The result is dropped on purpose of the contract: a value off the page does not make this
      // function false.
      Fnc_DotPrintText(column, line, f.text, WholeMm(f.x), WholeMm(f.y), PrtCharsPerInch, PrtLinesPerInch);
    }
    if (strikeMode == 1 && !TrimmedValue(correctedText).empty()) {
      // For "  123" the length is 5 and the lead 2, so the line runs from column + 2 to column +
      // 5, under the digits alone and at half the row's height.
      const int length = CharCount(f.text);
      const int lead = length - CharCount(TrimmedValue(f.text));
      Fnc_DotPrintLine(static_cast<float>(column + lead), static_cast<float>(line) + 0.5f,
                       static_cast<float>(column + length), static_cast<float>(line) + 0.5f, printer::kDrawSolid,
                       f.x, f.y, PrtCharsPerInch, PrtLinesPerInch);
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool Fnc_CheckField(std::string_view text, int16_t column, int16_t line, int16_t layoutItem, int16_t /*strikeMode*/,
                    std::string_view /*correctedText*/, int16_t alignWidth, int16_t zeroDigits, bool blankIfZero) {
  try {
    ShapedField f;
    // Unlike printing, a blank value is tested too, and the result of the fit test is returned.
    if (!Shape(text, layoutItem, alignWidth, zeroDigits, blankIfZero, false, f)) return false;
    return Fnc_DotPrintTextCheck(column, line, f.text, WholeMm(f.x), WholeMm(f.y), PrtCharsPerInch,
                                 PrtLinesPerInch);
  } catch (const std::exception&) {
    return false;
  }
}
