/*
 * Flattens a PDF into pages of positioned characters with poppler and checks texts against those
 * positions. Read sets `read` last, so a failure half way leaves it false even if some pages were
 * stored. TextAt walks the expected text with a cursor that moves one or two cells per character,
 * and GridCell computes a starting point for it in the same unit.
 */
#include "testing/pdf/pdf_reader.hpp"

#include <cmath>
#include <memory>
#include <sstream>

#include <poppler/qt6/poppler-qt6.h>

#include <QString>

namespace testpdf {

namespace {

// The characters of a UTF-8 text, one per entry.
std::vector<std::string> Characters(std::string_view text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length, so the text must be valid UTF-8: "A漢" splits into entries of
    // one and three bytes.
    const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    out.emplace_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// One byte in the code page of the slips: ASCII and the half-width katakana
// (U+FF61-U+FF9F, three UTF-8 bytes EF BD A1 - EF BE 9F).
bool Narrow(const std::string& c) {
  if (c.size() == 1) return true;
  if (c.size() != 3 || static_cast<unsigned char>(c[0]) != 0xEF) return false;
  // Joins the 4, 6 and 6 payload bits: EF BD B1 gives F000 + F40 + 31 = FF71, which is narrow.
  const unsigned code = ((static_cast<unsigned char>(c[0]) & 0x0Fu) << 12) |
                        ((static_cast<unsigned char>(c[1]) & 0x3Fu) << 6) | (static_cast<unsigned char>(c[2]) & 0x3Fu);
  return code >= 0xFF61 && code <= 0xFF9F;
}

}  // namespace

std::string Page::Text() const {
  std::string text;
  for (const Glyph& g : glyphs) text += g.text;
  return text;
}

Document Read(const std::string& path) {
  Document doc;
  const std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(QString::fromStdString(path));
  // A file that cannot be loaded gives null, one that needs a password a locked document.
  if (!pdf || pdf->isLocked()) return doc;
  for (int i = 0; i < pdf->numPages(); ++i) {
    const std::unique_ptr<Poppler::Page> page = pdf->page(i);
    if (!page) return doc;
    Page out;
    const QSizeF size = page->pageSizeF();
    out.width = size.width();
    out.height = size.height();
    for (const std::unique_ptr<Poppler::TextBox>& box : page->textList()) {
      const QString word = box->text();
      // A text box holds several characters; splitting it lets TextAt match each one by its own
      // box.
      for (int k = 0; k < word.size(); ++k) {
        const QRectF r = box->charBoundingBox(k);
        out.glyphs.push_back(Glyph{QString(word.at(k)).toStdString(), r.x(), r.y(), r.width(), r.height()});
      }
    }
    doc.pages.push_back(std::move(out));
  }
  doc.read = true;
  return doc;
}

::testing::AssertionResult TextAt(const Page& page, std::string_view text, double x, double y, double narrow,
                                  double tolerance) {
  double cx = x;
  std::ostringstream why;
  for (const std::string& c : Characters(text)) {
    const Glyph* best = nullptr;
    double bestDistance = 0;
    for (const Glyph& g : page.glyphs) {
      // Of equal characters the nearest to the cursor counts, so the same digit elsewhere on the
      // page does not disturb the check.
      if (g.text != c) continue;
      const double d = std::hypot(g.x - cx, g.y - y);
      if (best == nullptr || d < bestDistance) {
        best = &g;
        bestDistance = d;
      }
    }
    if (best == nullptr) {
      return ::testing::AssertionFailure() << "'" << c << "' of '" << text << "' is not on the page: " << page.Text();
    }
    if (std::fabs(best->x - cx) > tolerance || std::fabs(best->y - y) > tolerance) {
      return ::testing::AssertionFailure() << "'" << c << "' of '" << text << "' lies at (" << best->x << ", "
                                           << best->y << "), expected (" << cx << ", " << y << ") within "
                                           << tolerance << " pt";
    }
    // The cursor moves from the expected place, not from the glyph found, so small deviations do
    // not add up. With narrow 7.2, the "1" of "品1" is expected at x + 14.4.
    cx += Narrow(c) ? narrow : 2 * narrow;
  }
  return ::testing::AssertionSuccess();
}

Point GridCell(double column, double line, double offsetXmm, double offsetYmm, double cpi, double lpi) {
  const double mm = 567.0 / 14400.0;  // inches
  return Point{(offsetXmm * mm + column / cpi) * kPointsPerInch, (offsetYmm * mm + line / lpi) * kPointsPerInch};
}

}  // namespace testpdf
