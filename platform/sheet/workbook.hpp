// One named worksheet held in memory: what the export programs put on a sheet
// (values, whole-column number formats, borders, fill, font, alignments, row
// heights, print titles, gridlines, column widths fitted to the contents).
//
// The operations mirror what the programs asked of the spreadsheet
// application (a cell's Value, a column's NumberFormatLocal, BorderAround,
// Borders(index), Interior.Color, Cells.Font, ...); the queries give the
// resolved sheet as the user will see it, cell by cell. A backend
// (backend.hpp) turns the sheet into a file and shows it.
//
// Rows and columns count from 1. Every operation that takes a range returns
// false, and changes nothing, for a range outside the sheet.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sheet {

inline constexpr int32_t kMaxRows = 1048576;
inline constexpr int32_t kMaxColumns = 16384;

// A rectangle of cells, inclusive.
struct Range {
  int32_t row1 = 1;
  int32_t col1 = 1;
  int32_t row2 = 1;
  int32_t col2 = 1;
  int32_t Rows() const { return row2 - row1 + 1; }
  int32_t Columns() const { return col2 - col1 + 1; }
  bool operator==(const Range&) const = default;
};

// An A1-style address: "C1", "A2:E7", whole columns "C:C" or "A:D", whole
// rows "1:1"; "$" marks are allowed. nullopt for anything else.
std::optional<Range> ParseAddress(std::string_view address);
// "A1:C3", or "A1" for a single cell.
std::string AddressOf(const Range& range);

enum class CellType : uint8_t { Empty, Text, Number, Date };

// A value handed to a cell: empty, a text or a number.
struct Value {
  CellType type = CellType::Empty;
  std::string text;
  double number = 0;

  static Value Text(std::string utf8);
  static Value Number(double number);
  // A fixed-point amount of ten-thousandths (the suite's currency).
  static Value Currency(int64_t tenThousandths);
};

// What a cell holds. A date holds its serial number (days since 1899-12-30).
struct Cell {
  CellType type = CellType::Empty;
  std::string text;
  double number = 0;
  bool operator==(const Cell&) const = default;
};

// Border lines with the spreadsheet application's numbers.
enum class LineStyle : uint8_t { None = 0, Continuous = 1 };
enum class BorderWeight : uint8_t { Hairline = 1, Thin = 2 };
struct Edge {
  LineStyle style = LineStyle::None;
  BorderWeight weight = BorderWeight::Thin;
  bool operator==(const Edge& other) const {
    return style == other.style && (style == LineStyle::None || weight == other.weight);
  }
};
enum class BorderIndex : int16_t {
  EdgeLeft = 7,
  EdgeTop = 8,
  EdgeBottom = 9,
  EdgeRight = 10,
  InsideVertical = 11,
  InsideHorizontal = 12,
};

enum class HAlign : int16_t { General = 1, Left = -4131, Center = -4108, Right = -4152 };
enum class VAlign : int16_t { Bottom = -4107, Center = -4108, Top = -4160 };

struct FontSpec {
  std::string name;
  double size = 11;
  bool operator==(const FontSpec&) const = default;
};

class Workbook {
 public:
  explicit Workbook(std::string name = "Sheet1");

  // The sheet's name: 1 to 31 characters, none of []:*?/\ and no quote at
  // either end; false (name unchanged) otherwise.
  bool SetName(std::string name);
  const std::string& Name() const { return name_; }

  // Values. A text is cut at its first NUL; an empty text empties the cell.
  // A text is never a formula. A text written into a column formatted
  // "yyyy/mm/dd" that reads as a valid date in that form becomes that date.
  bool SetValue(int32_t row, int32_t col, const Value& value);
  // The top rows and left columns of `rows` into `range`, one row of values
  // per sheet row; a missing value leaves its cell empty.
  bool WriteBlock(const Range& range, std::span<const std::vector<Value>> rows);

  // The number format of whole columns, in the Japanese locale's notation
  // (NumberFormatLocal): "\#,##0" and "\#,##0.00;\-#,##0.00" are yen amounts,
  // other codes are taken as they are. The range must be whole columns.
  bool SetNumberFormatLocal(const Range& columns, std::string_view localCode);

  // Borders. The edges form one grid: on an edge two calls share, the later
  // one wins.
  bool BorderAround(const Range& range, LineStyle style, BorderWeight weight);
  bool SetBorder(const Range& range, BorderIndex index, LineStyle style, BorderWeight weight);
  // Solid fill; `oleColor` is 0x00BBGGRR.
  bool SetInteriorColor(const Range& range, uint32_t oleColor);
  // The font of all cells.
  void SetFont(std::string name, double size);
  bool SetHorizontalAlignment(const Range& range, HAlign align);
  bool SetVerticalAlignment(const Range& range, VAlign align);
  // In points.
  bool SetRowHeight(const Range& range, double points);
  // Rows repeated at the top of every printed page: "$1:$1".
  bool SetPrintTitleRows(std::string_view rowsAddress);
  // Column widths fitted to the contents when the sheet is written.
  void AutoFit() { autofit_ = true; }
  void SetDisplayGridlines(bool on) { gridlines_ = on; }

  // A1 to the last row and the last column that hold a value (a text, a
  // number or a date); A1 alone for a sheet without values.
  Range UsedRange() const;

  // The resolved sheet.
  Cell CellAt(int32_t row, int32_t col) const;
  // The same without a copy: the text stays valid until the next change.
  struct CellRef {
    CellType type = CellType::Empty;
    std::string_view text;
    double number = 0;
  };
  CellRef Peek(int32_t row, int32_t col) const;
  // The column's number format in the file's notation; "" for General.
  std::string NumberFormat(int32_t col) const;
  // The edge along the top, and along the left side, of a cell.
  Edge TopEdge(int32_t row, int32_t col) const;
  Edge LeftEdge(int32_t row, int32_t col) const;
  // The fill colour as 0xRRGGBB; nullopt without fill.
  std::optional<uint32_t> Fill(int32_t row, int32_t col) const;
  HAlign HorizontalAlignment(int32_t row, int32_t col) const;
  VAlign VerticalAlignment(int32_t row, int32_t col) const;
  // Points; 0 for the default height.
  double RowHeight(int32_t row) const;
  const std::optional<FontSpec>& Font() const { return font_; }
  // "$1:$1", or "" when no rows are repeated.
  const std::string& PrintTitleRows() const { return printTitles_; }
  bool DisplayGridlines() const { return gridlines_; }
  bool AutoFitted() const { return autofit_; }
  // The fitted width of every column 1..n in characters (0: the column holds
  // nothing and keeps the default width): the widest formatted text of the
  // column, full-width characters counting 2 and others 1, plus 1.
  std::vector<int32_t> FittedWidths() const;

  // For backends: the cell's own borders. A border belongs to the cells on
  // the side of the ranges that set it; `Owned*` give the edge when this cell
  // owns it, else no line.
  Edge OwnedTop(int32_t row, int32_t col) const;
  Edge OwnedBottom(int32_t row, int32_t col) const;
  Edge OwnedLeft(int32_t row, int32_t col) const;
  Edge OwnedRight(int32_t row, int32_t col) const;
  // The last row and column that hold anything (a value, a border, a fill,
  // an alignment or a row height).
  int32_t LastRow() const;
  int32_t LastColumn(int32_t row) const;
  int32_t FormattedColumns() const { return static_cast<int32_t>(columnFormats_.size()); }

 private:
  struct Stored {
    uint64_t bits = 0;  // text: offset into text_; number and date: the double's bits
    uint32_t length = 0;
    CellType type = CellType::Empty;
  };
  struct Attr {
    uint32_t fill = 0;
    bool hasFill = false;
    HAlign halign = HAlign::General;
    VAlign valign = VAlign::Bottom;
  };
  using EdgeGrid = std::vector<std::vector<uint8_t>>;

  static bool Valid(const Range& range);
  void SetCell(int32_t row, int32_t col, const Value& value);
  Attr& AttrAt(int32_t row, int32_t col);
  const Attr* FindAttr(int32_t row, int32_t col) const;
  static void SetEdge(EdgeGrid& grid, int32_t row, int32_t col, uint8_t code, uint8_t owners);
  static uint8_t EdgeCode(const EdgeGrid& grid, int32_t row, int32_t col);

  std::string name_;
  std::vector<std::vector<Stored>> rows_;
  std::string text_;
  EdgeGrid top_;   // top_[r-1][c-1]: the edge along the top of cell (r, c)
  EdgeGrid left_;  // left_[r-1][c-1]: the edge along the left of cell (r, c)
  std::vector<std::vector<Attr>> attrs_;
  std::vector<double> rowHeights_;
  std::vector<std::string> columnFormats_;
  std::optional<FontSpec> font_;
  std::string printTitles_;
  bool gridlines_ = true;
  bool autofit_ = false;
};

// A cell's value as its column's number format shows it (the text AutoFit
// measures): "#,##0" 1234 gives "1,234", "#,##0.0" 1234.5 "1,234.5",
// "yyyy/mm/dd" a date, a text itself.
std::string FormatForDisplay(const Cell& cell, std::string_view formatCode);
// Display width: full-width characters 2, the others (ASCII, Latin-1,
// half-width katakana) 1.
int32_t DisplayWidth(std::string_view utf8);
// The serial number of a "yyyy/mm/dd" text that names a valid date from
// 1900-03-01 on; nullopt otherwise.
std::optional<double> DateSerial(std::string_view text);

}  // namespace sheet
