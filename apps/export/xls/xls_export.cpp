/*
 * Builds one worksheet in memory, row block by row block, and hands it to a backend for showing.
 * Finished rows wait in RowBuffer until Fnc_XlsRowDone or Fnc_XlsFlush sends them through
 * Fnc_XlsWriteBlock, with BufferIndex and NextBlockRow carrying the position from call to call.
 * Ranges are first written as A1 text and then parsed by the sheet library, so column letters come
 * from one conversion. The address and column-name functions need no run and can be called on
 * their own.
 */
#include "apps/export/xls/xls_export.hpp"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <optional>

namespace {

using sheet::BorderIndex;
using sheet::BorderWeight;
using sheet::LineStyle;

constexpr uint32_t kCaptionColor = 0xAEAEAE;

// Letters have no digit for zero, so a remainder of 0 becomes Z and one is borrowed from the next
// place. For 52 the remainder is 0, giving Z, then 51 / 26 = 1 gives A: "AZ". Zero and below give
// an empty text.
std::string Letters(int64_t n) {
  std::string out;
  while (n > 0) {
    const int64_t d = n % 26;
    n = (d == 0 ? n - 1 : n) / 26;
    out.insert(out.begin(), d == 0 ? 'Z' : static_cast<char>(64 + d));
  }
  return out;
}

// The number a text reads as: optional blanks and sign, digits with at most
// one decimal point.
std::optional<double> NumberOf(std::string_view text) {
  const std::size_t b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return std::nullopt;
  text = text.substr(b, text.find_last_not_of(' ') - b + 1);
  std::size_t i = (text[0] == '+' || text[0] == '-') ? 1 : 0;
  bool digit = false, point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      digit = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digit) return std::nullopt;
  // The scan above has admitted just a sign, digits and one point, so forms strtod would also
  // take, such as "1e5", do not get this far.
  return std::strtod(std::string(text).c_str(), nullptr);
}

// The text narrowed to half-width and upper-cased, when every character is
// then a letter A-Z.
std::optional<std::string> UpperLetters(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      // ASCII bytes pass unchecked here; the loop at the end rejects those that are not letters,
      // such as the 1 in "A1".
      out += b;
      ++i;
      continue;
    }
    // Full-width Ａ-Ｚ (EF BC A1-BA) and ａ-ｚ (EF BD 81-9A).
    if (b == 0xEF && i + 2 < text.size()) {
      const auto b1 = static_cast<unsigned char>(text[i + 1]), b2 = static_cast<unsigned char>(text[i + 2]);
      if (b1 == 0xBC && b2 >= 0xA1 && b2 <= 0xBA) {
        out += static_cast<char>('A' + (b2 - 0xA1));
        i += 3;
        continue;
      }
      if (b1 == 0xBD && b2 >= 0x81 && b2 <= 0x9A) {
        out += static_cast<char>('a' + (b2 - 0x81));
        i += 3;
        continue;
      }
    }
    return std::nullopt;
  }
  for (char& ch : out) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (ch < 'A' || ch > 'Z') return std::nullopt;
  }
  return out;
}

}  // namespace

XlsTime Fnc_XlsSystemTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

XlsVariant Fnc_XlsColumnName(const XlsVariant& value, int16_t mode) {
  if (mode < 0 || mode > 2) return std::string();
  std::optional<double> number;
  if (const int64_t* n = std::get_if<int64_t>(&value)) {
    number = static_cast<double>(*n);
  } else {
    // A text that reads as a number is handled as one, so "27" gives "AA" in mode 0 and an empty
    // text in mode 2.
    number = NumberOf(std::get<std::string>(value));
  }
  if (number) {
    if (mode == 2) return std::string();
    const double n = std::nearbyint(*number);
    // The negated test also turns away NaN, and the upper bound keeps the cast to int64_t in
    // range.
    if (!(n > 0) || n > 1e15) return std::string();
    return Letters(static_cast<int64_t>(n));
  }
  if (mode == 1) return std::string();
  const auto letters = UpperLetters(std::get<std::string>(value));
  if (!letters || letters->empty()) return std::string();
  int64_t column = 0;
  for (char ch : *letters) {
    // Each letter is a base-26 place with A as 1: "AB" gives 1, then 1 * 26 + 2 = 28. Checking the
    // limit at every step stops a long text before the sum can overflow.
    column = column * 26 + (ch - 64);
    if (column > std::numeric_limits<int32_t>::max()) return std::string();
  }
  return column;
}

std::string Fnc_XlsAddress(int32_t col1, int32_t row1, int32_t& col2, int32_t& row2) {
  if (row1 < 0 || col1 < 0 || col1 + row1 == 0) return {};
  // With row1 0 the column is copied to the end of the range, so (4, 0, 0, 0) yields "D:D"; the
  // next line does the same for a whole row.
  if (row1 == 0) col2 = col1;
  if (col1 == 0) row2 = row1;
  std::string out;
  if (col1 > 0) out += Letters(col1);
  if (row1 > 0) out += std::to_string(row1);
  if (col2 + row2 != 0) {
    out += ":";
    if (col2 > 0) out += Letters(col2);
    if (row2 > 0) out += std::to_string(row2);
  }
  return out;
}

// The end coordinates are by-value copies here, so the adjustments made by Fnc_XlsAddress stay out
// of the caller's variables.
std::string Fnc_XlsAddressOf(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
  return Fnc_XlsAddress(col1, row1, col2, row2);
}

XlsExport::XlsExport(sheet::Backend& backend, XlsClock clock) : backend_(backend), clock_(std::move(clock)) {}

std::string XlsExport::Fnc_XlsSheetName(std::string_view program) const {
  const XlsTime t = clock_();
  char digits[32];
  std::snprintf(digits, sizeof digits, "%04d%02d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return std::string(program) + digits;
}

bool XlsExport::Fnc_XlsStart(const std::string& sheetName) {
  // The old run is cleared before anything can fail, so a failed start leaves no earlier workbook
  // behind. Rows begin at 2 because row 1 holds the captions.
  XlsBook.reset();
  RowBuffer.clear();
  ColumnCount = 0;
  BufferIndex = 0;
  NextBlockRow = 2;
  shown_ = false;
  if (!backend_.Prepare()) return false;
  auto book = std::make_unique<sheet::Workbook>();
  if (!book->SetName(sheetName)) return false;
  XlsBook = std::move(book);
  return true;
}

void XlsExport::Fnc_XlsDimBuffer(int32_t columns) {
  ColumnCount = columns;
  RowBuffer.assign(kBlockRows, std::vector<sheet::Value>(static_cast<std::size_t>(columns)));
}

bool XlsExport::Fnc_XlsCaption(int32_t col, const std::string& caption) {
  return XlsBook && XlsBook->SetValue(1, col, sheet::Value::Text(caption));
}

bool XlsExport::Fnc_XlsColumnFormat(int32_t col, std::string_view localFormat) {
  if (!XlsBook) return false;
  const auto columns = sheet::ParseAddress(Fnc_XlsAddressOf(col, 0, col, 0));
  return columns && XlsBook->SetNumberFormatLocal(*columns, localFormat);
}

bool XlsExport::Fnc_XlsWriteBlock(int32_t startRow, int32_t rowCount) {
  if (!XlsBook || rowCount < 1 || rowCount > kBlockRows || ColumnCount < 1) return false;
  const auto range = sheet::ParseAddress(Fnc_XlsAddressOf(1, startRow, ColumnCount, startRow + rowCount - 1));
  return range && XlsBook->WriteBlock(*range, RowBuffer);
}

bool XlsExport::Fnc_XlsRowDone(bool last) {
  // Indexes 0 to 4 just move on; index 5 is the sixth row and triggers the write, as does `last`
  // at any index.
  if (!last && BufferIndex < kBlockRows - 1) {
    ++BufferIndex;
    return true;
  }
  const int32_t rows = BufferIndex + 1;
  const bool written = Fnc_XlsWriteBlock(NextBlockRow, rows);
  NextBlockRow += rows;
  BufferIndex = 0;
  // Fresh empty rows keep values of the written block from reappearing in cells the next rows
  // leave unfilled.
  Fnc_XlsDimBuffer(ColumnCount);
  return written;
}

bool XlsExport::Fnc_XlsFlush() {
  if (BufferIndex == 0) return true;
  // BufferIndex is the count here, without the + 1 of Fnc_XlsRowDone, because the row it points at
  // is not filled yet. After 8 rows it is 2, and sheet rows 8 and 9 are written.
  const bool written = Fnc_XlsWriteBlock(NextBlockRow, BufferIndex);
  NextBlockRow += BufferIndex;
  BufferIndex = 0;
  Fnc_XlsDimBuffer(ColumnCount);
  return written;
}

bool XlsExport::Fnc_XlsDecorate() {
  if (!XlsBook) return false;
  sheet::Workbook& book = *XlsBook;
  const sheet::Range used = book.UsedRange();
  const int32_t n = used.Columns();
  const auto underCaption = sheet::ParseAddress(Fnc_XlsAddressOf(1, 1, n, 2));
  const auto caption = sheet::ParseAddress(Fnc_XlsAddressOf(1, 1, n, 1));
  // The order matters: the hairlines cover the inside of the whole table first, then the line
  // between rows 1 and 2 is drawn again as thin. The chain stops at the first step that fails.
  return book.BorderAround(used, LineStyle::Continuous, BorderWeight::Thin) &&
         book.SetBorder(used, BorderIndex::InsideVertical, LineStyle::Continuous, BorderWeight::Hairline) &&
         book.SetBorder(used, BorderIndex::InsideHorizontal, LineStyle::Continuous, BorderWeight::Hairline) &&
         underCaption &&
         book.SetBorder(*underCaption, BorderIndex::InsideHorizontal, LineStyle::Continuous, BorderWeight::Thin) &&
         caption && book.SetInteriorColor(*caption, kCaptionColor) &&
         book.SetPrintTitleRows(Fnc_XlsAddressOf(0, 1, 0, 0));
}

bool XlsExport::Fnc_XlsShow() {
  if (!XlsBook) return false;
  shown_ = backend_.Show(*XlsBook);
  return shown_;
}

bool XlsExport::Fnc_XlsClose(bool /*keepOpen*/) {
  // An unshown workbook is discarded either way: it was never written and
  // nothing holds it. A shown one lives on in the file the user has open.
  const bool held = XlsBook != nullptr;
  XlsBook.reset();
  RowBuffer.clear();
  shown_ = false;
  return held;
}
