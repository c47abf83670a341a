// Gaspoll's main form "Gaspoll4": the product ledger to a sheet, every
// product, a range of product numbers or of either product code, or the
// products whose name begins with a text.
#pragma once

#include "apps/export/gaspoll/syohin_xls_out.hpp"
#include "apps/export/xls/ledger_form.hpp"

namespace gaspoll {

class SFrm_Main : public XlsLedgerForm {
 public:
  SFrm_Main(forms::Services& ui, const XlsLedgerEnv& env);

  Mdl_Syohin_xlsOut& Writer() { return writer_; }

 private:
  std::vector<FileSet> FileSets() const override;
  std::vector<XlsSearchItem> SearchItemTable() const override;
  XlsRangeLayout RangeLayoutOf(int index) const override;
  std::optional<LedgerNo> RangeNumberLedger(int item) const override {
    return item == 1 ? std::optional<LedgerNo>(LedgerNo::Products) : std::nullopt;
  }
  bool SearchLedger(int item, const std::string& from, const std::string& to, XlsFound& found) override;
  std::string Noun() const override { return "商品"; }
  std::string SheetPrefix() const override { return "Gaspoll"; }
  XlsStartResult StartSheet(const std::string& sheetName) override {
    return writer_.Fnc_SyohinXlsStart(sheetName, PatternIndex());
  }
  XlsRecordResult AddRecord(int32_t recNo, const XlsFound& found, int32_t index) override {
    return writer_.Fnc_SyohinAddRow(recNo, index == found.count - 1) ? XlsRecordResult::Added : XlsRecordResult::Skipped;
  }
  void EndRows() override { writer_.End(); }

  Mdl_Syohin_xlsOut writer_;
};

}  // namespace gaspoll
