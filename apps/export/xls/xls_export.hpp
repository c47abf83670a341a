// The spreadsheet side of one export run, shared by the export programs: the
// workbook of the run, the buffer of six rows that goes to the sheet in one
// block, the print-style decoration, showing and closing, and the A1 address
// helpers.
//
// A run: Fnc_XlsStart (buffer emptied, a workbook with one named sheet), the
// writer's caption row and column formats, Fnc_XlsDimBuffer, rows filled into
// RowBuffer(BufferIndex) each followed by Fnc_XlsRowDone, optionally
// Fnc_XlsDecorate, Fnc_XlsShow, and Fnc_XlsClose in every case. Every
// operation returns false, and shows nothing, when there is no workbook or
// the step fails.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/sheet/backend.hpp"
#include "platform/sheet/workbook.hpp"

// A local date and time.
struct XlsTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
// The clock that names the sheets; tests set a fixed time.
using XlsClock = std::function<XlsTime()>;
XlsTime Fnc_XlsSystemTime();

class XlsExport {
 public:
  static constexpr int32_t kBlockRows = 6;

  explicit XlsExport(sheet::Backend& backend, XlsClock clock = Fnc_XlsSystemTime);

  // The program name followed by the clock's date and time as 14 digits
  // "yyyymmddhhnnss": "Pelvion20240229103000".
  std::string Fnc_XlsSheetName(std::string_view program) const;

  // Start of a run: the buffer erased, BufferIndex 0, NextBlockRow 2; false
  // (and no workbook) when the backend could not show a workbook (the export
  // folder cannot be created or written) or the name is no sheet name.
  bool Fnc_XlsStart(const std::string& sheetName);
  // ColumnCount = `columns`; RowBuffer dimensioned anew to 6 rows of that
  // many empty values.
  void Fnc_XlsDimBuffer(int32_t columns);

  // Row 1 of column `col` gets the caption; a whole-column number format in
  // the locale's notation (empty: none).
  bool Fnc_XlsCaption(int32_t col, const std::string& caption);
  bool Fnc_XlsColumnFormat(int32_t col, std::string_view localFormat);

  // The first `rowCount` (1-6) rows of RowBuffer into the sheet rows
  // startRow.., columns 1 to ColumnCount, in one assignment.
  bool Fnc_XlsWriteBlock(int32_t startRow, int32_t rowCount);
  // After the row RowBuffer(BufferIndex) is filled: when it is the sixth
  // row, or `last`, the buffered rows go to the sheet as one block at
  // NextBlockRow, NextBlockRow moves past them (6 rows for a full block; a
  // short block written before the run's end leaves no gap) and the buffer
  // starts again empty; otherwise BufferIndex moves on.
  bool Fnc_XlsRowDone(bool last);
  // Writes the rows buffered before BufferIndex (the run ended without a
  // filled last row); nothing when none are.
  bool Fnc_XlsFlush();

  // The print style: a thin frame around the used range, hairlines between
  // its columns and rows, a thin line under the caption row, the caption row
  // filled grey (&HAEAEAE) and repeated on every printed page.
  bool Fnc_XlsDecorate();
  // Hands the workbook to the backend, which writes and opens it; false
  // when it cannot be written.
  bool Fnc_XlsShow();
  // After a true Fnc_XlsShow: the file written, and what the desktop did
  // with it.
  const std::string& ShownPath() const { return backend_.LastPath(); }
  sheet::Opening ShownOpening() const { return backend_.LastOpening(); }
  // Ends the run. KeepOpen false discards the workbook unshown (no file,
  // nothing opened); true lets go of a shown workbook. Without a workbook
  // there is nothing to close: false.
  bool Fnc_XlsClose(bool keepOpen);

  // The state of the run.
  std::unique_ptr<sheet::Workbook> XlsBook;
  std::vector<std::vector<sheet::Value>> RowBuffer;
  int32_t ColumnCount = 0;
  int32_t NextBlockRow = 2;
  int32_t BufferIndex = 0;

  bool Shown() const { return shown_; }

 private:
  sheet::Backend& backend_;
  XlsClock clock_;
  bool shown_ = false;
};

// A column number or a text, as the column-name routine takes and gives them.
using XlsVariant = std::variant<int64_t, std::string>;

// Modes 0 and 1 turn a number (or a text that reads as one) into column
// letters: 1 "A", 26 "Z", 27 "AA", 703 "AAA"; 0 and below give "". Modes 0 and
// 2 turn a text of letters (full-width ones narrowed, either case) into its
// column number: "AB" 28, "az" 52. Anything else, in any mode, gives "".
XlsVariant Fnc_XlsColumnName(const XlsVariant& value, int16_t mode);

// The A1 address of a cell (col1, row1), a whole column (row1 0), a whole
// row (col1 0) or a rectangle to (col2, row2): (3, 1, 0, 0) "C1", (3, 0, 3, 0)
// "C:C", (1, 2, 5, 7) "A2:E7", (0, 1, 0, 0) "1:1". Row1 0 sets col2 to col1,
// col1 0 sets row2 to row1. A negative number, or col1 and row1 both 0,
// gives "" and leaves col2 and row2 as they were.
std::string Fnc_XlsAddress(int32_t col1, int32_t row1, int32_t& col2, int32_t& row2);
// The same for callers with nothing to get back.
std::string Fnc_XlsAddressOf(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
