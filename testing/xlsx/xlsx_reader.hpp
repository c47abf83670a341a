// Reads an .xlsx file back for tests: unzips it and parses the workbook,
// shared strings, styles and worksheet parts, giving per cell its type,
// value, number format, borders, fill, font and alignment, plus the column
// widths, row heights, defined names and the gridline flag of each sheet.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace xlsxread {

struct Borders {
  // Line styles as the file names them: "" none, "hair", "thin", ...
  std::string left, right, top, bottom;
};

// One cell format (an entry of cellXfs), resolved.
struct Style {
  std::string formatCode = "General";
  std::string fontName;
  double fontSize = 0;
  // ARGB of a solid fill ("FFAEAEAE"); "" without fill.
  std::string fill;
  Borders borders;
  std::string horizontal, vertical;
};

// Blank: a cell that the file holds only for its format.
enum class CellKind { Blank, String, Number, Boolean, Error };

struct CellData {
  CellKind kind = CellKind::Blank;
  std::string text;  // strings (escapes resolved), booleans and errors as written
  double number = 0;
  bool formula = false;
  int style = 0;
};

struct ColumnInfo {
  int min = 0, max = 0;
  double width = 0;
  bool customWidth = false;
  int style = 0;
};

struct DefinedName {
  std::string name;
  int localSheetId = -1;
  std::string formula;
};

struct SheetData {
  std::string name;
  std::map<std::pair<int, int>, CellData> cells;  // (row, column), from 1
  std::vector<ColumnInfo> columns;
  std::map<int, double> rowHeights;
  bool showGridLines = true;
  std::string dimension;
};

struct Book {
  std::vector<SheetData> sheets;
  std::vector<DefinedName> definedNames;
  std::vector<Style> styles;

  const CellData* Cell(const SheetData& sheet, int row, int col) const;
  // The style of a cell: its own, else its column's, else the default.
  const Style& StyleOf(const SheetData& sheet, int row, int col) const;
  const ColumnInfo* Column(const SheetData& sheet, int col) const;
  // A custom column width as the application shows it, in characters
  // (rounded); 0 for the default width.
  int ColumnWidthChars(const SheetData& sheet, int col) const;
};

bool ReadXlsx(const std::string& path, Book& book, std::string& error);

}  // namespace xlsxread
