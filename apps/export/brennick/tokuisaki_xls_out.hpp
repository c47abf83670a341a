// Brennick's writer: one sheet row per customer, in the columns of the
// chosen pattern; texts trimmed, the coded fields as their words.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "apps/export/xls/ledger_xls_out.hpp"
#include "common/records/customer.hpp"

namespace brennick {

// Both records of one customer.
struct TokuisakiRecord {
  Typ_Tokui tokui;
  Typ_Tokui2 tokui2;
};

// The 22 items, codes 1-22.
std::span<const XlsLedgerItem<TokuisakiRecord>> Fnc_TokuisakiItems();

class Mdl_Tokuisaki_xlsOut : public XlsLedgerOut<TokuisakiRecord> {
 public:
  explicit Mdl_Tokuisaki_xlsOut(XlsExport& xls);
  XlsStartResult Fnc_TokuisakiXlsStart(const std::string& sheetName, int pattern) { return Start(sheetName, pattern); }
  bool Fnc_TokuisakiAddRow(int32_t recNo, bool isLast) { return AddRow(recNo, isLast); }
};

}  // namespace brennick
