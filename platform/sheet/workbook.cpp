/*
 * Keeps one worksheet in memory as grids that grow to the furthest cell touched: values, edges,
 * cell attributes, row heights and column formats. Setters check their range first and change
 * nothing when they refuse it; readers answer with a default for cells the grids don't reach. Cell
 * texts lie end to end in one shared string and a cell holds just offset and length, which Peek
 * turns back into a view. A column's number format has to be set before its values, since date
 * texts are converted while being stored. The free functions at the end format numbers and measure
 * text, which FittedWidths combines into column widths.
 */
#include "platform/sheet/workbook.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace sheet {

namespace {

// Bits of an edge code: the line style (bits 0-1), the weight (bits 2-3) and
// which cells own the edge: the one before it (above or to the left) and the
// one after it (below or to the right).
constexpr uint8_t kStyleMask = 0x03;
// Style and weight together: the part of a code that a later border replaces, while the owner bits
// stay.
constexpr uint8_t kLineMask = 0x0F;
constexpr uint8_t kOwnBefore = 0x10;
constexpr uint8_t kOwnAfter = 0x20;
constexpr uint8_t kOwnBoth = kOwnBefore | kOwnAfter;

// Both enumerators have to fit into two bits, or they would run into the neighbouring fields.
// Style None gives 0 whatever the weight, so an erased edge has no leftover weight.
uint8_t Encode(LineStyle style, BorderWeight weight) {
  if (style == LineStyle::None) return 0;
  return static_cast<uint8_t>(static_cast<uint8_t>(style) | (static_cast<uint8_t>(weight) << 2));
}

// The owner bits are ignored here; callers that care about them test the code first.
Edge Decode(uint8_t code) {
  if ((code & kStyleMask) == 0) return {};
  return {static_cast<LineStyle>(code & kStyleMask), static_cast<BorderWeight>((code >> 2) & 0x03)};
}

// Compared as a whole string. It is the one code that makes SetCell turn text into a serial and
// FormatForDisplay print a date.
constexpr std::string_view kDateFormat = "yyyy/mm/dd";

// Number formats of the Japanese locale whose notation differs in the file:
// there "\" is the yen sign.
struct LocalFormat {
  std::string_view local;
  std::string_view file;
};
// FormatForDisplay refers to the first two entries by index, so they must keep their places. An
// empty file code means General, the same answer NumberFormat gives for a column without a format.
constexpr LocalFormat kLocalFormats[] = {
    {"\\#,##0", "\"\u00A5\"#,##0"},
    {"\\#,##0.00;\\-#,##0.00", "\"\u00A5\"#,##0.00;\"\u00A5\"\\-#,##0.00"},
    {"G/\u6A19\u6E96", ""},  // G/標準, the locale's General
    {"General", ""},
};

// Days from 1970-01-01 to a Gregorian date, negative before it. The year is taken to start in
// March, which puts the leap day last, and years are grouped in 400-year eras of 146097 days. For
// 1970-01-01 itself: year 1969, era 4, year of era 369, day of year 306, day of era 135080; 584388
// + 135080 - 719468 = 0.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February belong to the year that began the March before.
  y -= m <= 2;
  // Division truncates towards zero, so negative years are shifted first to round down.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // The fraction gives the days before a month counted from March: 0 for March, 31 for April, 61
  // for May.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same eras and March-based years.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out of the day count before dividing by 365; otherwise the last days of an
  // era would give a year too many.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February, months 10 and 11 of the March-based year, go back to the next calendar
  // year.
  y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

// Day 0 of the serials. With it 1970-01-01 is 25569 and 1900/03/01 is 61, the numbers spreadsheets
// use from that day on.
const int64_t kSerialEpoch = DaysFromCivil(1899, 12, 30);

// Takes a magnitude; callers put the sign in front themselves.
std::string Grouped(uint64_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  const std::size_t len = digits.size();
  for (std::size_t i = 0; i < len; ++i) {
    // A comma goes before a digit when the digits from it to the end are a multiple of three: for
    // 1234567 before the 2 and the 5. The test on i keeps 123 from starting with one.
    if (i > 0 && (len - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string General(double x) {
  // Whole numbers are written in full up to eleven digits; ten significant digits would turn
  // 12345678901 into an exponent form. The limit also keeps the cast within int64_t.
  if (x == std::trunc(x) && std::fabs(x) < 1e11) return std::to_string(static_cast<int64_t>(x));
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.10G", x);
  std::string s = buffer;
  const std::size_t e = s.find('E');
  std::string mantissa = s.substr(0, e);
  if (mantissa.find('.') != std::string::npos) {
    while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
    if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
  }
  return e == std::string::npos ? mantissa : mantissa + s.substr(e);
}

// Letters are digits from 1 to 26 with no zero, so Z is 26 and AA is 27. Returns 0 once the number
// passes kMaxColumns, which ParsePart takes as an error. Expects letters only.
int ColumnOfLetters(std::string_view letters) {
  int64_t n = 0;
  for (char ch : letters) {
    const char up = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
    n = n * 26 + (up - 'A' + 1);
    if (n > kMaxColumns) return 0;
  }
  return static_cast<int>(n);
}

std::string LettersOf(int32_t col) {
  std::string out;
  while (col > 0) {
    // Subtracting 1 makes up for the missing zero digit: 27 gives A with 1 left over, which gives
    // another A. A column below 1 yields an empty string.
    const int d = (col - 1) % 26;
    out.insert(out.begin(), static_cast<char>('A' + d));
    col = (col - 1) / 26;
  }
  return out;
}

// One side of an address: column letters and/or row digits.
struct Part {
  int32_t col = 0;  // 0: none
  int32_t row = 0;  // 0: none
};

// Reads "B", "7" or "B7"; the missing half stays 0 for ParseAddress to sort out. Dollar signs are
// dropped wherever they stand, since absolute and relative addresses name the same cells.
std::optional<Part> ParsePart(std::string_view s) {
  std::string clean;
  for (char ch : s) {
    if (ch != '$') clean += ch;
  }
  std::size_t i = 0;
  while (i < clean.size() && std::isalpha(static_cast<unsigned char>(clean[i]))) ++i;
  const std::string letters = clean.substr(0, i);
  const std::string digits = clean.substr(i);
  if (letters.empty() && digits.empty()) return std::nullopt;
  if (letters.size() > 3) return std::nullopt;
  // Checked before stoi, which would accept a sign and stop quietly at the first other character,
  // reading "12x" as 12.
  for (char ch : digits) {
    if (ch < '0' || ch > '9') return std::nullopt;
  }
  // Seven digits reach at most 9999999, so stoi can't overflow before the comparison with
  // kMaxRows.
  if (digits.size() > 7) return std::nullopt;
  Part part;
  if (!letters.empty()) {
    part.col = ColumnOfLetters(letters);
    if (part.col < 1) return std::nullopt;
  }
  if (!digits.empty()) {
    part.row = std::stoi(digits);
    if (part.row < 1 || part.row > kMaxRows) return std::nullopt;
  }
  return part;
}

// Reads the code point at i and moves i past it. The caller must make sure that i is inside the
// text; i grows by at least one each time, so loops over a text come to an end.
uint32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  // A byte that can't start a character, or a sequence cut off by the end of the text, counts as
  // one character with the byte's own value.
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
    ++i;
    return b;
  }
  // The lead byte keeps five, four or three payload bits for one, two or three following bytes.
  // The yen sign, C2 A5, gives 2, then 2 * 64 + 0x25 = 0xA5.
  uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

}  // namespace

// Accepts a cell, two cells, whole columns or whole rows, and gives nothing for other shapes. A
// pair has to be of one kind: "A1:B" is refused because one side has a row and the other none.
std::optional<Range> ParseAddress(std::string_view address) {
  const std::size_t colon = address.find(':');
  const auto first = ParsePart(address.substr(0, colon));
  if (!first) return std::nullopt;
  // Without a colon both corners are the same, so "B2" becomes a range of one cell.
  Part second = *first;
  if (colon != std::string_view::npos) {
    const auto p = ParsePart(address.substr(colon + 1));
    if (!p) return std::nullopt;
    second = *p;
  }
  const bool firstCell = first->col && first->row, secondCell = second.col && second.row;
  Range r;
  if (firstCell && secondCell) {
    r = {first->row, first->col, second.row, second.col};
  } else if (colon == std::string_view::npos) {
    return std::nullopt;  // "A" or "1" alone names no range
  } else if (!first->row && !second.row && first->col && second.col) {
    r = {1, first->col, kMaxRows, second.col};
  } else if (!first->col && !second.col && first->row && second.row) {
    r = {first->row, 1, second.row, kMaxColumns};
  } else {
    return std::nullopt;
  }
  // "E7:A2" names the same cells as "A2:E7". Valid refuses reversed corners, so they are sorted
  // here.
  if (r.row1 > r.row2) std::swap(r.row1, r.row2);
  if (r.col1 > r.col2) std::swap(r.col1, r.col2);
  return r;
}

std::string AddressOf(const Range& range) {
  std::string out = LettersOf(range.col1) + std::to_string(range.row1);
  // A single cell is written without a colon, as "AA1" and not "AA1:AA1".
  if (range.row2 != range.row1 || range.col2 != range.col1) {
    out += ':';
    out += LettersOf(range.col2);
    out += std::to_string(range.row2);
  }
  return out;
}

// Keeps the text as given; cutting at a NUL and recognising dates happen when the value is stored.
Value Value::Text(std::string utf8) {
  Value v;
  v.type = CellType::Text;
  v.text = std::move(utf8);
  return v;
}

Value Value::Number(double number) {
  Value v;
  v.type = CellType::Number;
  v.number = number;
  return v;
}

// Fixed-point amounts with four decimals: 12340000 is 1234. The cast is exact up to 2^53
// ten-thousandths and rounds to the nearest double beyond that.
Value Value::Currency(int64_t tenThousandths) { return Number(static_cast<double>(tenThousandths) / 10000.0); }

// A constructor can't report a refused name; name_ then keeps its initial value.
Workbook::Workbook(std::string name) { SetName(std::move(name)); }

// On refusal the earlier name stays. The test for an empty name must come first, because front and
// back need a character.
bool Workbook::SetName(std::string name) {
  if (name.empty() || name.front() == '\'' || name.back() == '\'') return false;
  if (name.find_first_of("[]:*?/\\") != std::string::npos) return false;
  int32_t chars = 0;
  for (std::size_t i = 0; i < name.size();) {
    const uint32_t cp = DecodeUtf8(name, i);
    chars += cp > 0xFFFF ? 2 : 1;  // the application counts UTF-16 units
    if (cp < 0x20) return false;
  }
  if (chars > 31) return false;
  name_ = std::move(name);
  return true;
}

// Both corners belong to the range. As the corners must be in order, checking the first against 1
// and the last against the limits covers the others.
bool Workbook::Valid(const Range& r) {
  return r.row1 >= 1 && r.col1 >= 1 && r.row2 <= kMaxRows && r.col2 <= kMaxColumns && r.row1 <= r.row2 &&
         r.col1 <= r.col2;
}

// Expects a position that SetValue has already checked.
void Workbook::SetCell(int32_t row, int32_t col, const Value& value) {
  if (rows_.size() < static_cast<std::size_t>(row)) {
    // Clearing a cell the grid doesn't reach would change nothing, so the grid isn't enlarged for
    // it.
    if (value.type == CellType::Empty) return;
    rows_.resize(static_cast<std::size_t>(row));
  }
  auto& cells = rows_[static_cast<std::size_t>(row) - 1];
  if (cells.size() < static_cast<std::size_t>(col)) {
    if (value.type == CellType::Empty) return;
    cells.resize(static_cast<std::size_t>(col));
  }
  Stored& s = cells[static_cast<std::size_t>(col) - 1];
  // Reset first, so an Empty value or an empty text leaves no trace of the old one.
  s = Stored{};
  if (value.type == CellType::Number) {
    s.type = CellType::Number;
    // The bits field holds the double's bytes for numbers and dates but an offset into text_ for
    // texts; the type decides how Peek reads it.
    std::memcpy(&s.bits, &value.number, sizeof(double));
  } else if (value.type == CellType::Text) {
    // The text ends at its first NUL; without one, find returns npos and substr takes all of it.
    const std::string_view text = std::string_view(value.text).substr(0, value.text.find('\0'));
    if (text.empty()) return;
    // Looks at the column's format at this moment. A date format set later doesn't convert texts
    // that are already stored, and a text that is no valid date falls through and stays text.
    if (NumberFormat(col) == kDateFormat) {
      if (const auto serial = DateSerial(text)) {
        s.type = CellType::Date;
        std::memcpy(&s.bits, &*serial, sizeof(double));
        return;
      }
    }
    s.type = CellType::Text;
    // text_ is only appended to, so the offsets held by other cells stay right even when a cell is
    // overwritten.
    s.bits = text_.size();
    s.length = static_cast<uint32_t>(text.size());
    text_.append(text);
  }
}

bool Workbook::SetValue(int32_t row, int32_t col, const Value& value) {
  if (!Valid({row, col, row, col})) return false;
  // NaN and infinities are refused, and the cell keeps what it had.
  if (value.type == CellType::Number && !std::isfinite(value.number)) return false;
  SetCell(row, col, value);
  return true;
}

// Sets each cell of the range: where the rows are too few or too short the cells are cleared, and
// values beyond the range are ignored. One refused value makes the result false but doesn't stop
// the rest.
bool Workbook::WriteBlock(const Range& range, std::span<const std::vector<Value>> rows) {
  if (!Valid(range)) return false;
  static const Value kEmpty;
  bool ok = true;
  for (int32_t i = 0; i < range.Rows(); ++i) {
    for (int32_t j = 0; j < range.Columns(); ++j) {
      const Value* v = &kEmpty;
      if (static_cast<std::size_t>(i) < rows.size() && static_cast<std::size_t>(j) < rows[i].size()) v = &rows[i][j];
      // SetValue stands left of the && so that it still runs after an earlier failure.
      ok = SetValue(range.row1 + i, range.col1 + j, *v) && ok;
    }
  }
  return ok;
}

bool Workbook::SetNumberFormatLocal(const Range& columns, std::string_view localCode) {
  // Formats are kept by column, so a range that doesn't span all rows can't be represented.
  if (!Valid(columns) || columns.row1 != 1 || columns.row2 != kMaxRows) return false;
  std::string code(localCode);
  // A code not in the table is kept as written.
  for (const auto& f : kLocalFormats) {
    if (localCode == f.local) code = f.file;
  }
  if (columnFormats_.size() < static_cast<std::size_t>(columns.col2)) columnFormats_.resize(columns.col2);
  for (int32_t c = columns.col1; c <= columns.col2; ++c) columnFormats_[c - 1] = code;
  return true;
}

// The later line wins, but the owners add up: an edge drawn as the bottom of A1 and then as the
// top of A2 has the second line and belongs to both cells.
void Workbook::SetEdge(EdgeGrid& grid, int32_t row, int32_t col, uint8_t code, uint8_t owners) {
  if (grid.size() < static_cast<std::size_t>(row)) grid.resize(static_cast<std::size_t>(row));
  auto& line = grid[static_cast<std::size_t>(row) - 1];
  if (line.size() < static_cast<std::size_t>(col)) line.resize(static_cast<std::size_t>(col));
  uint8_t& cell = line[static_cast<std::size_t>(col) - 1];
  cell = static_cast<uint8_t>((code & kLineMask) | ((cell | owners) & kOwnBoth));
}

uint8_t Workbook::EdgeCode(const EdgeGrid& grid, int32_t row, int32_t col) {
  if (row < 1 || col < 1 || grid.size() < static_cast<std::size_t>(row)) return 0;
  const auto& line = grid[static_cast<std::size_t>(row) - 1];
  return line.size() < static_cast<std::size_t>(col) ? 0 : line[static_cast<std::size_t>(col) - 1];
}

// An edge shared by two cells has a single slot, so both always see the same line. A bottom is
// stored as the top of the row below and a right side as the left of the next column, which is why
// the grids can be one row or column larger than the sheet.
bool Workbook::SetBorder(const Range& r, BorderIndex index, LineStyle style, BorderWeight weight) {
  if (!Valid(r)) return false;
  const uint8_t code = Encode(style, weight);
  switch (index) {
    case BorderIndex::EdgeTop:
      for (int32_t c = r.col1; c <= r.col2; ++c) SetEdge(top_, r.row1, c, code, kOwnAfter);
      break;
    case BorderIndex::EdgeBottom:
      for (int32_t c = r.col1; c <= r.col2; ++c) SetEdge(top_, r.row2 + 1, c, code, kOwnBefore);
      break;
    case BorderIndex::EdgeLeft:
      for (int32_t row = r.row1; row <= r.row2; ++row) SetEdge(left_, row, r.col1, code, kOwnAfter);
      break;
    case BorderIndex::EdgeRight:
      for (int32_t row = r.row1; row <= r.row2; ++row) SetEdge(left_, row, r.col2 + 1, code, kOwnBefore);
      break;
    case BorderIndex::InsideVertical:
      for (int32_t row = r.row1; row <= r.row2; ++row) {
        // Starts at the second column, since the first column's left side is the frame. A range
        // one column wide has no inside lines; that is a success with nothing drawn.
        for (int32_t c = r.col1 + 1; c <= r.col2; ++c) SetEdge(left_, row, c, code, kOwnBoth);
      }
      break;
    case BorderIndex::InsideHorizontal:
      for (int32_t row = r.row1 + 1; row <= r.row2; ++row) {
        for (int32_t c = r.col1; c <= r.col2; ++c) SetEdge(top_, row, c, code, kOwnBoth);
      }
      break;
    default:
      return false;
  }
  return true;
}

bool Workbook::BorderAround(const Range& r, LineStyle style, BorderWeight weight) {
  if (!Valid(r)) return false;
  for (auto index : {BorderIndex::EdgeLeft, BorderIndex::EdgeTop, BorderIndex::EdgeBottom, BorderIndex::EdgeRight}) {
    // The result can be ignored: the range was checked above and all four indexes are handled.
    SetBorder(r, index, style, weight);
  }
  return true;
}

// Enlarges the grid as needed, so the reference holds only until the next call. The length of a
// line also counts as formatted cells in LastRow and LastColumn; reading must therefore go through
// FindAttr, which doesn't enlarge anything.
Workbook::Attr& Workbook::AttrAt(int32_t row, int32_t col) {
  if (attrs_.size() < static_cast<std::size_t>(row)) attrs_.resize(static_cast<std::size_t>(row));
  auto& line = attrs_[static_cast<std::size_t>(row) - 1];
  if (line.size() < static_cast<std::size_t>(col)) line.resize(static_cast<std::size_t>(col));
  return line[static_cast<std::size_t>(col) - 1];
}

const Workbook::Attr* Workbook::FindAttr(int32_t row, int32_t col) const {
  if (row < 1 || col < 1 || attrs_.size() < static_cast<std::size_t>(row)) return nullptr;
  const auto& line = attrs_[static_cast<std::size_t>(row) - 1];
  return line.size() < static_cast<std::size_t>(col) ? nullptr : &line[static_cast<std::size_t>(col) - 1];
}

bool Workbook::SetInteriorColor(const Range& r, uint32_t oleColor) {
  if (!Valid(r)) return false;
  // Swaps the outer bytes from blue-green-red to red-green-blue: 0x0000FF, red, becomes 0xFF0000.
  const uint32_t rgb = ((oleColor & 0xFF) << 16) | (oleColor & 0xFF00) | ((oleColor >> 16) & 0xFF);
  for (int32_t row = r.row1; row <= r.row2; ++row) {
    for (int32_t c = r.col1; c <= r.col2; ++c) {
      Attr& a = AttrAt(row, c);
      a.fill = rgb;
      // Needed beside the colour because 0 is a valid fill, black.
      a.hasFill = true;
    }
  }
  return true;
}

// One font serves the whole sheet; a second call replaces the first.
void Workbook::SetFont(std::string name, double size) { font_ = FontSpec{std::move(name), size}; }

bool Workbook::SetHorizontalAlignment(const Range& r, HAlign align) {
  if (!Valid(r)) return false;
  for (int32_t row = r.row1; row <= r.row2; ++row) {
    for (int32_t c = r.col1; c <= r.col2; ++c) AttrAt(row, c).halign = align;
  }
  return true;
}

bool Workbook::SetVerticalAlignment(const Range& r, VAlign align) {
  if (!Valid(r)) return false;
  for (int32_t row = r.row1; row <= r.row2; ++row) {
    for (int32_t c = r.col1; c <= r.col2; ++c) AttrAt(row, c).valign = align;
  }
  return true;
}

bool Workbook::SetRowHeight(const Range& r, double points) {
  // Written as a negation so that NaN, which fails both comparisons, is refused too.
  if (!Valid(r) || !(points > 0 && points <= 409)) return false;
  // Rows above the range that had no entry get 0, which RowHeight gives for "no height set".
  if (rowHeights_.size() < static_cast<std::size_t>(r.row2)) rowHeights_.resize(static_cast<std::size_t>(r.row2));
  for (int32_t row = r.row1; row <= r.row2; ++row) rowHeights_[static_cast<std::size_t>(row) - 1] = points;
  return true;
}

bool Workbook::SetPrintTitleRows(std::string_view rowsAddress) {
  const auto r = ParseAddress(rowsAddress);
  // Whole rows only. The address is then rebuilt from the parsed range, so "3:1" is kept as
  // "$1:$3".
  if (!r || r->col1 != 1 || r->col2 != kMaxColumns) return false;
  printTitles_ = '$';
  printTitles_ += std::to_string(r->row1);
  printTitles_ += ":$";
  printTitles_ += std::to_string(r->row2);
  return true;
}

// Starts at A1 even if the first values lie further in, and reaches to the last row and column
// with a value; formats, borders and fills don't count. An empty sheet gives A1, never an empty
// range.
Range Workbook::UsedRange() const {
  int32_t lastRow = 0, lastCol = 0;
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    const auto& cells = rows_[r];
    // Goes from the right, so the first value met is the row's last one and the rest can be
    // skipped.
    for (std::size_t c = cells.size(); c > 0; --c) {
      if (cells[c - 1].type != CellType::Empty) {
        lastRow = static_cast<int32_t>(r) + 1;
        lastCol = std::max(lastCol, static_cast<int32_t>(c));
        break;
      }
    }
  }
  return {1, 1, std::max(lastRow, 1), std::max(lastCol, 1)};
}

// The text in the result is a view into text_, which storing another text may move. Use it before
// changing the workbook, or take the copy CellAt makes.
Workbook::CellRef Workbook::Peek(int32_t row, int32_t col) const {
  CellRef out;
  if (row < 1 || col < 1 || rows_.size() < static_cast<std::size_t>(row)) return out;
  const auto& cells = rows_[static_cast<std::size_t>(row) - 1];
  if (cells.size() < static_cast<std::size_t>(col)) return out;
  const Stored& s = cells[static_cast<std::size_t>(col) - 1];
  out.type = s.type;
  if (s.type == CellType::Text) {
    out.text = std::string_view(text_).substr(s.bits, s.length);
  } else if (s.type != CellType::Empty) {
    std::memcpy(&out.number, &s.bits, sizeof(double));
  }
  return out;
}

Cell Workbook::CellAt(int32_t row, int32_t col) const {
  const CellRef ref = Peek(row, col);
  return Cell{ref.type, std::string(ref.text), ref.number};
}

std::string Workbook::NumberFormat(int32_t col) const {
  if (col < 1 || columnFormats_.size() < static_cast<std::size_t>(col)) return {};
  return columnFormats_[static_cast<std::size_t>(col) - 1];
}

// These two tell what is seen at the edge, whichever cell drew it; the Owned functions tell what
// belongs to the cell. After a frame around A1:C3, TopEdge(4, 1) is the frame's line, while
// OwnedTop(4, 1) is none and OwnedBottom(3, 1) has it.
Edge Workbook::TopEdge(int32_t row, int32_t col) const { return Decode(EdgeCode(top_, row, col)); }
Edge Workbook::LeftEdge(int32_t row, int32_t col) const { return Decode(EdgeCode(left_, row, col)); }

Edge Workbook::OwnedTop(int32_t row, int32_t col) const {
  const uint8_t code = EdgeCode(top_, row, col);
  return code & kOwnAfter ? Decode(code) : Edge{};
}
Edge Workbook::OwnedBottom(int32_t row, int32_t col) const {
  const uint8_t code = EdgeCode(top_, row + 1, col);
  return code & kOwnBefore ? Decode(code) : Edge{};
}
Edge Workbook::OwnedLeft(int32_t row, int32_t col) const {
  const uint8_t code = EdgeCode(left_, row, col);
  return code & kOwnAfter ? Decode(code) : Edge{};
}
Edge Workbook::OwnedRight(int32_t row, int32_t col) const {
  const uint8_t code = EdgeCode(left_, row, col + 1);
  return code & kOwnBefore ? Decode(code) : Edge{};
}

std::optional<uint32_t> Workbook::Fill(int32_t row, int32_t col) const {
  const Attr* a = FindAttr(row, col);
  if (!a || !a->hasFill) return std::nullopt;
  return a->fill;
}

HAlign Workbook::HorizontalAlignment(int32_t row, int32_t col) const {
  const Attr* a = FindAttr(row, col);
  return a ? a->halign : HAlign::General;
}

VAlign Workbook::VerticalAlignment(int32_t row, int32_t col) const {
  const Attr* a = FindAttr(row, col);
  return a ? a->valign : VAlign::Bottom;
}

double Workbook::RowHeight(int32_t row) const {
  if (row < 1 || rowHeights_.size() < static_cast<std::size_t>(row)) return 0;
  return rowHeights_[static_cast<std::size_t>(row) - 1];
}

// The last row with a value, an attribute, a height or an edge of its own, and 0 when there is
// none. Each loop starts at the bottom of its grid and ends once it can't get past the row already
// found.
int32_t Workbook::LastRow() const {
  int32_t last = 0;
  for (std::size_t r = rows_.size(); r > 0 && static_cast<int32_t>(r) > last; --r) {
    for (const Stored& s : rows_[r - 1]) {
      if (s.type != CellType::Empty) {
        last = static_cast<int32_t>(r);
        break;
      }
    }
  }
  for (std::size_t r = attrs_.size(); r > 0 && static_cast<int32_t>(r) > last; --r) {
    if (!attrs_[r - 1].empty()) last = static_cast<int32_t>(r);
  }
  for (std::size_t r = rowHeights_.size(); r > 0 && static_cast<int32_t>(r) > last; --r) {
    if (rowHeights_[r - 1] > 0) last = static_cast<int32_t>(r);
  }
  for (std::size_t r = top_.size(); r > 0; --r) {
    uint8_t owners = 0;
    for (uint8_t code : top_[r - 1]) {
      // An erased edge keeps its owner bits, so edges without a line style are left out.
      if (code & kStyleMask) owners |= code;
    }
    if (owners & kOwnAfter) last = std::max(last, static_cast<int32_t>(r));
    // A line owned by the cell above belongs to the row before. A frame around A1:C3 fills grid
    // row 4, but the answer is 3.
    if (owners & kOwnBefore) last = std::max(last, static_cast<int32_t>(r) - 1);
    if (static_cast<int32_t>(r) <= last) break;
  }
  // Left and right sides both lie in their own row, so either owner will do and no shift is
  // needed.
  for (std::size_t r = left_.size(); r > 0 && static_cast<int32_t>(r) > last; --r) {
    for (uint8_t code : left_[r - 1]) {
      if ((code & kStyleMask) && (code & kOwnBoth)) {
        last = static_cast<int32_t>(r);
        break;
      }
    }
  }
  return last;
}

int32_t Workbook::LastColumn(int32_t row) const {
  int32_t last = 0;
  if (row >= 1 && rows_.size() >= static_cast<std::size_t>(row)) {
    const auto& cells = rows_[static_cast<std::size_t>(row) - 1];
    for (std::size_t c = cells.size(); c > 0; --c) {
      if (cells[c - 1].type != CellType::Empty) {
        last = static_cast<int32_t>(c);
        break;
      }
    }
  }
  if (row >= 1 && attrs_.size() >= static_cast<std::size_t>(row)) {
    // The line was enlarged exactly to the last column that got an attribute, so its length is the
    // answer here.
    last = std::max(last, static_cast<int32_t>(attrs_[static_cast<std::size_t>(row) - 1].size()));
  }
  // Finds the rightmost drawn edge with the given owner. The shift turns a grid column into the
  // cell's column: a right side is stored one column further on, hence -1.
  auto scan = [&](const EdgeGrid& grid, int32_t gridRow, uint8_t ownerBit, int32_t shift) {
    if (gridRow < 1 || grid.size() < static_cast<std::size_t>(gridRow)) return;
    const auto& line = grid[static_cast<std::size_t>(gridRow) - 1];
    for (std::size_t c = line.size(); c > 0; --c) {
      if ((line[c - 1] & kStyleMask) && (line[c - 1] & ownerBit)) {
        last = std::max(last, static_cast<int32_t>(c) + shift);
        return;
      }
    }
  };
  scan(top_, row, kOwnAfter, 0);       // tops of this row
  scan(top_, row + 1, kOwnBefore, 0);  // bottoms of this row
  scan(left_, row, kOwnAfter, 0);      // left sides
  scan(left_, row, kOwnBefore, -1);    // right sides
  return last;
}

// Widths in half-width characters, with 0 for a column that has cells but no values. The result
// ends at the longest stored row, so later columns have no entry.
std::vector<int32_t> Workbook::FittedWidths() const {
  std::vector<int32_t> widths;
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    const auto& cells = rows_[r];
    if (widths.size() < cells.size()) widths.resize(cells.size());
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const auto row = static_cast<int32_t>(r) + 1, col = static_cast<int32_t>(c) + 1;
      const CellRef ref = Peek(row, col);
      int32_t w = 0;
      if (ref.type == CellType::Empty) continue;
      if (ref.type == CellType::Text) {
        w = DisplayWidth(ref.text);
      } else {
        // Columns past the formats get an empty code; the reference keeps the temporary string
        // alive until the end of the block.
        const std::string& code = c < columnFormats_.size() ? columnFormats_[c] : std::string();
        w = DisplayWidth(FormatForDisplay(Cell{ref.type, {}, ref.number}, code));
      }
      // One more than the text, so it doesn't touch the cell border.
      widths[c] = std::max(widths[c], w + 1);
    }
  }
  return widths;
}

// Accepts exactly "yyyy/mm/dd" with all digits present, so "2024/2/20" or a blank date is no date.
// 2024/02/20 gives 45342.
std::optional<double> DateSerial(std::string_view t) {
  if (t.size() != 10 || t[4] != '/' || t[7] != '/') return std::nullopt;
  int parts[3] = {0, 0, 0};
  // Start and length of year, month and day within the text.
  const std::pair<int, int> spans[3] = {{0, 4}, {5, 2}, {8, 2}};
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < spans[k].second; ++i) {
      const char ch = t[static_cast<std::size_t>(spans[k].first + i)];
      if (ch < '0' || ch > '9') return std::nullopt;
      parts[k] = parts[k] * 10 + (ch - '0');
    }
  }
  const int y = parts[0], m = parts[1], d = parts[2];
  if (y < 1900 || m < 1 || m > 12 || d < 1) return std::nullopt;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // 29 February passes in 2024 and 2000 but not in 2023 or 1900.
  if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return std::nullopt;
  // Before March 1900 the application's serials are off by its 1900 leap day.
  if (y == 1900 && m < 3) return std::nullopt;
  return static_cast<double>(DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) - kSerialEpoch);
}

// Knows the codes compared below, by exact match; any other code is shown as General. Texts are
// returned as they are, whatever the code.
std::string FormatForDisplay(const Cell& cell, std::string_view code) {
  if (cell.type == CellType::Empty) return {};
  if (cell.type == CellType::Text) return cell.text;
  const double x = cell.number;
  if (code == kDateFormat) {
    int y = 0, m = 0, d = 0;
    // floor drops a time of day, also for negative serials, where a cast would round up to the
    // next day.
    CivilFromDays(static_cast<int64_t>(std::floor(x)) + kSerialEpoch, y, m, d);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d", y, m, d);
    return buffer;
  }
  // Keeps the conversions below in range: with two decimals the number is multiplied by 100, and
  // 9e17 still fits a 64-bit integer.
  if (std::fabs(x) >= 9e15) return General(x);
  const bool negative = x < 0;
  const auto rounded = static_cast<uint64_t>(std::llround(std::fabs(x)));
  // Decided after rounding, so -0.4 shows as 0 and not as -0. The formats with decimals repeat the
  // test on their own rounded number.
  const std::string sign = negative && rounded != 0 ? "-" : "";
  if (code == "#") return rounded == 0 ? std::string() : sign + std::to_string(rounded);
  if (code == "#,##0") return sign + Grouped(rounded);
  if (code == "#,##0.0") {
    // Rounds once, in tenths, and then splits: 1.96 gives 20 and so "2.0", where separate rounding
    // could leave the carry out.
    const auto tenths = static_cast<uint64_t>(std::llround(std::fabs(x) * 10));
    return (negative && tenths != 0 ? "-" : "") + Grouped(tenths / 10) + "." + std::to_string(tenths % 10);
  }
  if (code == "0\"%\"") return sign + std::to_string(rounded) + "%";
  if (code == kLocalFormats[0].file) return sign + "\u00A5" + Grouped(rounded);
  if (code == kLocalFormats[1].file) {
    const auto cents = static_cast<uint64_t>(std::llround(std::fabs(x) * 100));
    char frac[8];
    // The padding keeps the zero of five hundredths: ".05", not ".5".
    std::snprintf(frac, sizeof frac, ".%02u", static_cast<unsigned>(cents % 100));
    // This format's negative section puts the minus after the yen sign, unlike the one above:
    // -1234.5 makes 123450 hundredths and "¥-1,234.50".
    return std::string("\u00A5") + (negative && cents != 0 ? "-" : "") + Grouped(cents / 100) + frac;
  }
  return General(x);
}

int32_t DisplayWidth(std::string_view utf8) {
  int32_t width = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const uint32_t cp = DecodeUtf8(utf8, i);
    // Narrow are the characters below 0x100, half-width punctuation and katakana, and the
    // half-width symbols near the end of the block; all others count two. A half-width voicing
    // mark is a character of its own and adds one.
    const bool narrow = cp < 0x100 || (cp >= 0xFF61 && cp <= 0xFF9F) || (cp >= 0xFFE8 && cp <= 0xFFEE);
    width += narrow ? 1 : 2;
  }
  return width;
}

}  // namespace sheet
