// Gaspoll's writer: one sheet row per product, in the columns of the chosen
// pattern; texts as stored, trailing blanks kept.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "apps/export/xls/ledger_xls_out.hpp"
#include "common/records/product.hpp"

namespace gaspoll {

// The 11 items, codes 1-11.
std::span<const XlsLedgerItem<Typ_Goods>> Fnc_SyohinItems();

class Mdl_Syohin_xlsOut : public XlsLedgerOut<Typ_Goods> {
 public:
  explicit Mdl_Syohin_xlsOut(XlsExport& xls);
  XlsStartResult Fnc_SyohinXlsStart(const std::string& sheetName, int pattern) { return Start(sheetName, pattern); }
  bool Fnc_SyohinAddRow(int32_t recNo, bool isLast) { return AddRow(recNo, isLast); }
};

}  // namespace gaspoll
