// The conversion of an import file into record buffers: one line of the
// product file (11 columns) into a Typ_Goods, one line of the customer file
// (22 columns) into a Typ_Tokui and a Typ_Tokui2, and a whole file read and
// converted before anything is written. Pure: no data file is touched.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/customer.hpp"
#include "common/records/product.hpp"
#include "common/text/ledger_number.hpp"

namespace morvane {

namespace csvimport {

enum class Kind { Products = 0, Customers = 1 };

// How the kind's numbers are completed with zeros (management-ledger record
// 24), typed or automatic alike.
using NumberFill = LedgerNoFill;

// The two tests that decide whether a converted line is written.
struct LineTests {
  // Without automatic numbering: the trimmed column 1 is a number the
  // ledger's number box takes (digits only). With automatic numbering always
  // true (column 1 is not read).
  bool number = false;
  // Products: 品名 or 規格 not blank; customers: 社名 or 店名 not blank.
  bool name = false;
  bool Pass() const { return number && name; }
};

// Why a line cannot be imported. `column` is the column (from 1) at fault,
// 0 when the line as a whole is (a byte that is no CP932 text).
struct LineError {
  int32_t line = 0;
  int32_t column = 0;
};

// One line of the file (UTF-8, as DecodeLine gives it) into blank buffers.
// With `autoNumber` the number field stays blank (the run gives the number);
// without, it holds the trimmed column 1 when that is digits only, completed
// with zeros under `fill` as the ledger's number box completes a typed number
// ("12" with 5 digits gives "00012"). False for a line that cannot be
// imported, with the column in `badColumn` (buffers and tests then
// undefined): a malformed field; without automatic numbering a column-1
// number of digits longer than the field's 8 characters, before or after the
// fill; a numeric column that is not blank and not a value its ledger box
// takes and shows whole (the table of field domains, field_domain): 入り数
// with one decimal at most within Gorvash's 7 characters, 〆日 and 請求日 a
// whole day 0-31 (0 and 31 the month's end, stored as 31, as a blank column
// is), 請求消費税率 0-100 within Kulmeth's 3 characters ("8.5", "100"; not
// "12.5" or "8.125"); a price that is no number or does not fit its field
// once rounded; a coded customer column (伝票種類, 請求月, 消費税有無,
// 請求書金額, 請求書控え) that is not blank, not a word the customer export
// writes for it and not one of its codes as a whole number (伝票種類 0-1,
// 請求月 0-2, the others 0-1). A line that fails only the number or the name
// test converts (true) and says so in `tests`. The prices are stored as the
// product ledger's boxes keep them (原単価 two decimals, 売単価 none),
// rounded once, half up, from the digits as written (Fnc_LedgerPrice), so
// that every record converted is one Gorvash or Kulmeth shows whole and
// stores again unchanged.
bool ConvertGoodsLine(std::string_view line, bool autoNumber, const NumberFill& fill, Typ_Goods& goods,
                      LineTests& tests, int32_t& badColumn);
bool ConvertCustomerLine(std::string_view line, bool autoNumber, const NumberFill& fill, Typ_Tokui& tokui,
                         Typ_Tokui2& tokui2, LineTests& tests, int32_t& badColumn);

// A converted line of the file. Only the buffers of the file's kind are
// filled; the others stay blank.
struct ImportLine {
  int32_t line = 0;  // line number in the file, from 1 (a skipped header is line 1)
  LineTests tests;
  Typ_Goods goods = Fnc_GetBlankGoods();
  Typ_Tokui tokui = Fnc_GetBlankTokui();
  Typ_Tokui2 tokui2 = Fnc_GetBlankTokui2();
};

// Reads the whole file at `path` (opened shared, for reading) and converts
// every line in order, line 1 left out when `skipFirstLine`. True: `lines`
// holds every converted line, those failing the number or name test
// included (with automatic numbering such a line still uses up its number).
// False with `error.line` > 0: that line (counted from 1, a skipped first
// line included) cannot be imported and `lines` is empty. False with
// `error.line` 0: the file could not be opened or read (`errNo` the
// platform's error number).
bool ReadImportFile(const std::string& path, Kind kind, bool autoNumber, const NumberFill& fill, bool skipFirstLine,
                    std::vector<ImportLine>& lines, LineError& error, int16_t& errNo);
// The same over a file's bytes, for tests and the fuzzing target.
bool ConvertImportText(std::string_view bytes, Kind kind, bool autoNumber, const NumberFill& fill,
                       bool skipFirstLine, std::vector<ImportLine>& lines, LineError& error);

// The text of an automatic number: `counter` in decimal, filled with zeros in
// front up to `fill.width` digits when zero fill is on and it is shorter.
// With automatic numbering the run adds one to its counter for every line
// (name-test failures included) and puts this text into the number field of
// a line that passes before handing it to the writer.
std::string AutoNumberText(int32_t counter, const NumberFill& fill);

}  // namespace csvimport

}  // namespace morvane
