/*
 * Puts text and lines on the printer at character-grid positions, column / cpi and line / lpi in
 * inches plus an offset in millimetres. Fnc_DotPrintInit has to come first, since it sets the inch
 * scale and the page counters the other calls rely on. Pages before the start page are counted but
 * not output: drawing calls report success without touching the device until Fnc_DotPrintNewPage
 * has counted far enough. Failures, std::exception included, come back as false.
 */
#include "slipprint/dot_print.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "common/text/text_helpers.hpp"
#include "platform/codepage/utf8.hpp"
#include "platform/printer/printer_device.hpp"

int16_t DotPrintStartPage = 1;
int16_t DotPrintPage = 1;

namespace {

// Millimetres as inches at 567 twips per centimetre.
double MmToInch(double mm) { return mm / 10 * 567 / 1440; }

// One cell for a character whose CP932 form is one byte, two for any other.
int Cells(std::string_view character) {
  int32_t length = 0;
  // A character that cannot be converted also counts as two cells.
  return Fnc_GetAnsiLen(character, length) && length == 1 ? 1 : 2;
}

// Sets each character at its own grid position, so the font's own advance widths do not matter.
// Bounds are tested character by character, so when a long text returns false its leading
// characters may already be printed; Fnc_DotPrintTextCheck can find that out beforehand.
bool PlaceText(int16_t column, int16_t line, std::string_view text, Currency offsetX, Currency offsetY, float cpi,
               float lpi, bool print) {
  try {
    if (DotPrintPage < DotPrintStartPage) return true;
    if (cpi == 0 || lpi == 0 || !std::isfinite(cpi) || !std::isfinite(lpi)) return false;
    printer::PrinterDevice& device = printer::Device();
    // An offset of 10 mm becomes 10 / 10 * 567 / 1440 = 0.39375 inch.
    const double ox = MmToInch(offsetX.raw / static_cast<double>(Currency::kScale));
    const double oy = MmToInch(offsetY.raw / static_cast<double>(Currency::kScale));

    device.SetCurrentY(static_cast<float>(oy + static_cast<float>(line) / lpi));
    const float y = device.CurrentY();
    if (!(device.ScaleHeight() >= y + 1.0f / lpi && y >= 0)) return false;

    int k = 0;
    for (std::size_t i = 0; i < text.size();) {
      // Clipped to the bytes left, so a sequence cut off at the end of the text does not run past
      // it.
      const std::size_t n = std::min(utf8::SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
      const std::string_view character = text.substr(i, n);
      // k counts cells, not characters: at 10 cpi from column 2, a one-cell character sits at 0.2
      // inch, a two-cell one after it at 0.3 and the next at 0.5.
      device.SetCurrentX(static_cast<float>(ox + static_cast<float>(column) / cpi + static_cast<float>(k) / cpi));
      const float x = device.CurrentX();
      if (!(device.ScaleWidth() >= x + 1.0f / cpi && x >= 0)) return false;
      if (print && !device.Print(character)) return false;
      k += Cells(character);
      i += n;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

bool Fnc_SelectPrinter(const std::string& deviceName) { return printer::Device().SelectPrinter(deviceName); }

bool Fnc_DotPrintInit(int32_t paperWidth, int32_t paperHeight, const std::string& deviceName,
                      const std::string& fontName, float fontSize, int16_t startPage, bool assignPaperSize) {
  try {
    DotPrintStartPage = startPage;
    DotPrintPage = 1;
    if (!Fnc_SelectPrinter(deviceName)) return false;
    printer::PrinterDevice& device = printer::Device();
    if (!device.SetFontName(fontName) || !device.SetFontSize(fontSize)) return false;
    // Inches must be in force before the paper is sized, as grow compares the printable extent
    // with inches.
    if (!device.SetScaleMode(printer::kScaleInches)) return false;
    if (assignPaperSize) {
      // Each side grows one twip at a time until the printable extent reaches
      // the whole inches asked for, at most 21 twips beyond them.
      const auto grow = [&](int32_t inches, bool height) {
        const int64_t asked = static_cast<int64_t>(inches) * 1440;
        // Leaves room for the 21 extra twips, so that ++twips cannot overflow.
        if (asked <= 0 || asked > std::numeric_limits<int32_t>::max() - 21) return false;
        int32_t twips = static_cast<int32_t>(asked);
        const auto set = [&] { return height ? device.SetHeight(twips) : device.SetWidth(twips); };
        const auto printable = [&] { return height ? device.ScaleHeight() : device.ScaleWidth(); };
        if (!set()) return false;
        // For 8 inches twips runs from 11520 to 11541 at most; reaching that limit ends the loop
        // and still counts as success.
        while (printable() < static_cast<float>(inches) && twips - 20 <= asked) {
          ++twips;
          if (!set()) return false;
        }
        return true;
      };
      if (!grow(paperHeight, true) || !grow(paperWidth, false)) return false;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool Fnc_DotPrintText(int16_t column, int16_t line, std::string_view text, Currency offsetX, Currency offsetY,
                      float cpi, float lpi) {
  return PlaceText(column, line, text, offsetX, offsetY, cpi, lpi, true);
}

// Runs the same position and bounds tests as Fnc_DotPrintText; it moves the device's current
// position but prints nothing.
bool Fnc_DotPrintTextCheck(int16_t column, int16_t line, std::string_view text, Currency offsetX,
                           Currency offsetY, float cpi, float lpi) {
  return PlaceText(column, line, text, offsetX, offsetY, cpi, lpi, false);
}

bool Fnc_DotPrintLine(float x1, float y1, float x2, float y2, int16_t drawStyle, int16_t offsetX, int16_t offsetY,
                      float cpi, float lpi) {
  try {
    if (DotPrintPage < DotPrintStartPage) return true;
    if (cpi == 0 || lpi == 0 || !std::isfinite(cpi) || !std::isfinite(lpi)) return false;
    printer::PrinterDevice& device = printer::Device();
    const float ox = static_cast<float>(offsetX) / 10 * 567 / 1440;
    const float oy = static_cast<float>(offsetY) / 10 * 567 / 1440;
    double ya = oy + y1 / lpi;
    double yb = oy + y2 / lpi;
    // Both ends move 0.01 inch to the left: x1 = 10 at 10 cpi without offset gives 0.99, and x1 =
    // 0 gives -0.01, which the clamp brings back to 0.
    double xa = static_cast<double>(ox + x1 / cpi) - 0.01;
    double xb = static_cast<double>(ox + x2 / cpi) - 0.01;
    const double width = device.ScaleWidth(), height = device.ScaleHeight();
    // Unlike text, a line beyond the printable area is not refused but pulled to its edge.
    const auto clamp = [](double v, double high) { return v < 0 ? 0 : (v > high ? high : v); };
    ya = clamp(ya, height);
    yb = clamp(yb, height);
    xa = clamp(xa, width);
    xb = clamp(xb, width);
    if (!device.SetDrawStyle(drawStyle)) return false;
    return device.Line(static_cast<float>(xa), static_cast<float>(ya), static_cast<float>(xb),
                       static_cast<float>(yb), 0);
  } catch (const std::exception&) {
    return false;
  }
}

bool Fnc_DotPrintNewPage() {
  try {
    // With start page 3 the first two calls only count, and the third is the first to reach the
    // device. A failed page change leaves the count as it was.
    if (DotPrintPage >= DotPrintStartPage && !printer::Device().NewPage()) return false;
    if (DotPrintPage == std::numeric_limits<int16_t>::max()) return false;
    ++DotPrintPage;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Ignores the page counters, so the device is asked to end the document even if no page reached
// the start page.
bool Fnc_DotPrintEndDoc() {
  try {
    return printer::Device().EndDoc();
  } catch (const std::exception&) {
    return false;
  }
}
