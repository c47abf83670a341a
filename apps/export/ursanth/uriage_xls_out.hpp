// Ursanth's writer: the slips of the run summed into one row per company,
// billing date and store (the store row), in the order the search delivers
// them; in print style with date totals, company totals, a grand total and
// lines between the groups, and its own decoration.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "apps/export/xls/export_form.hpp"
#include "apps/export/xls/xls_export.hpp"
#include "common/records/currency.hpp"
#include "common/records/customer.hpp"
#include "common/records/slip.hpp"
#include "platform/forms/services.hpp"

namespace ursanth {

// The group being summed: its keys and its running sums.
struct Typ_UriageGroup {
  std::string KeySyaName;
  std::string KeySeikyuDate;  // "YYYY/MM/DD"
  std::string KeyTenName;
  Currency CompanySum;
  Currency DateSum;
  Currency StoreSum;
};

// Where the writer reads slips and customers; tests stand in for them.
struct UriageReaders {
  std::function<bool(int32_t recNo, Typ_DHead& head)> head;                          // empty: Fnc_ReadDHead
  std::function<bool(int32_t recNo, Typ_Tokui& t, Typ_Tokui2& t2)> customer;        // empty: Fnc_ReadCustomer
};

// The last sheet row a row may take.
inline constexpr int32_t kUriageLastRow = 65534;

class Mdl_Uriage_xlsOut {
 public:
  Mdl_Uriage_xlsOut(XlsExport& xls, forms::Services& ui, UriageReaders readers = {});

  // The sheet with its header row and column formats; the run's state reset.
  XlsStartResult Fnc_UriageXlsStart(const std::string& sheetName, bool printStyle);
  // One slip: summed into its group, the rows of the groups it closes placed.
  // `first` and `last` mark the run's first and last slip. Failed (after the
  // row-limit message, or silently for a slip that cannot be read) ends the
  // run; Skipped for a slip deleted since the search, which adds nothing.
  XlsRecordResult Fnc_UriageAddDenpyou(int32_t recNo, bool first, bool last);
  // After a placed row (flush false), and once after the last slip (true).
  bool Fnc_UriageNextRow(bool flush);
  bool Fnc_UriageXlsDecorate();
  // Column widths fitted, gridlines hidden in print style, the sheet shown.
  bool Fnc_UriageXlsShow();

  bool Fnc_UriagePutStoreRow();
  bool Fnc_UriagePutDateTotal();
  bool Fnc_UriagePutCompanyTotal();
  bool Fnc_UriagePutGrandTotal();

  Typ_UriageGroup CurrentGroup;
  Typ_UriageGroup LastWritten;
  Currency GrandTotal;
  bool PrintStyle = false;
  int32_t RowsPlaced = 0;
  bool RowLimitHit = false;

 private:
  // Row `r` of the buffer with its cells emptied.
  std::vector<sheet::Value>& FreshRow();
  // The inside horizontal line of columns `firstCol`..D over sheet rows
  // RowsPlaced..RowsPlaced + `rows`.
  void Line(int32_t firstCol, int32_t rows, sheet::BorderWeight weight);

  XlsExport& xls_;
  forms::Services& ui_;
  UriageReaders readers_;
  bool grouped_ = false;  // a live slip has started a group
};

}  // namespace ursanth
