// The slip export's writer: the caption row from the user's column list and
// one sheet row per slip (伝票単位) or per slip line (明細単位), each column
// with its number format and value rule.
#pragma once

#include <cstdint>
#include <string>

#include "apps/export/xls/export_form.hpp"
#include "apps/export/xls/xls_export.hpp"
#include "common/records/currency.hpp"
#include "common/records/kanri.hpp"
#include "common/records/kanri2_map.hpp"
#include "common/records/slip.hpp"
#include "platform/sheet/workbook.hpp"

namespace pelvion {

// Output units.
inline constexpr int kUnitLine = 0;  // 明細単位
inline constexpr int kUnitSlip = 1;  // 伝票単位

// The column list of a unit (0 by line, 1 by slip).
const Kanri2XlsList& Fnc_DenpyoItemList(int unit);

// The items of a unit as data: caption of the column, its number format in
// the locale's notation ("" none) and the value of a slip line. Codes by
// slip 19-33 stand for codes 38-52 by line.
std::string Fnc_DenpyoItemCaption(int unit, int code);
std::string Fnc_DenpyoItemFormat(int unit, int code, int16_t denpyouNoKind);
// `mode` is the corrected-value mode: 0 a corrected value takes the place of
// the uncorrected one, 1 each stays in its own column.
sheet::Value Fnc_DenpyoItemValue(int unit, int code, const Typ_DHead& head, const Typ_DMeisai& line, int mode,
                                 int16_t denpyouNoKind);

class Mdl_Denpyo_xlsOut {
 public:
  explicit Mdl_Denpyo_xlsOut(XlsExport& xls) : xls_(xls) {}

  // Reads the column list of the unit and pattern and the corrected-value
  // mode, starts the sheet named `sheetName` and writes the caption row and
  // the column formats. NoItems (no workbook made) when the list has no
  // column; NoWorkbook when no sheet can be started.
  XlsStartResult Fnc_DenpyoXlsStart(const std::string& sheetName, int pattern, int unit);
  // The rows of one slip: one per line by line, one by slip; the six-row
  // block goes to the sheet when full or when LinesDone reaches `lineTotal`.
  // False (no row) when the slip cannot be read or was deleted meanwhile.
  bool Fnc_DenpyoAddDenpyou(int32_t recNo, Currency lineTotal, int unit);
  // The rows still buffered after the last slip.
  bool Fnc_DenpyoXlsFlush() { return xls_.Fnc_XlsFlush(); }

  int32_t LinesDone = 0;
  Typ_Kanri ItemListRecord;
  Typ_Kanri OutOptionRecord;

 private:
  XlsExport& xls_;
  std::vector<uint8_t> codes_;
  int mode_ = 0;
  int16_t kind_ = 0;
};

}  // namespace pelvion
