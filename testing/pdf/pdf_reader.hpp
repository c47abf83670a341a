// Reads a PDF file as a test sees a printed page: the size of each page and
// every character on it with its box, in points (1/72 inch) from the page's
// top left corner, as poppler lays the text out.
//
//   const testpdf::Document pdf = testpdf::Read(path);
//   ASSERT_EQ(pdf.pages.size(), 1u);
//   EXPECT_TRUE(testpdf::TextAt(pdf.pages[0], "1476", x, y));
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace testpdf {

inline constexpr double kPointsPerInch = 72.0;
inline constexpr double kPointsPerMm = 72.0 / 25.4;

struct Glyph {
  std::string text;  // one character, UTF-8
  double x = 0;      // left edge
  double y = 0;      // top edge
  double width = 0;
  double height = 0;
};

struct Page {
  double width = 0;
  double height = 0;
  std::vector<Glyph> glyphs;  // in poppler's reading order
  // The text of the page, the glyphs in order without separators.
  std::string Text() const;
};

struct Document {
  bool read = false;  // false: the file could not be read as a PDF
  std::vector<Page> pages;
};

Document Read(const std::string& path);

// Whether `text` lies on the page with its first character's top left
// corner within `tolerance` points of (x, y) and each further character
// `advance(character)` points right of the one before. A character's advance
// is `narrow` for a one-byte (ASCII or half-width) character and twice that
// for any other.
::testing::AssertionResult TextAt(const Page& page, std::string_view text, double x, double y, double narrow,
                                  double tolerance = kPointsPerMm);

// The top left corner of cell (column, line) of a character grid of `cpi`
// columns and `lpi` lines per inch, shifted by offsets in millimetres that
// count 567/14400 inch each, in points.
struct Point {
  double x = 0;
  double y = 0;
};
Point GridCell(double column, double line, double offsetXmm, double offsetYmm, double cpi = 10, double lpi = 6);

}  // namespace testpdf
