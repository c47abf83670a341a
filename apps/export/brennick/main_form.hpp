// Brennick's main form "Brennick4": the customer ledger to a sheet, every
// customer, a range of customer numbers, or the customers whose company or
// store name begins with a text.
#pragma once

#include "apps/export/brennick/tokuisaki_xls_out.hpp"
#include "apps/export/xls/ledger_form.hpp"

namespace brennick {

class SFrm_Main : public XlsLedgerForm {
 public:
  SFrm_Main(forms::Services& ui, const XlsLedgerEnv& env);

  Mdl_Tokuisaki_xlsOut& Writer() { return writer_; }

 private:
  std::vector<FileSet> FileSets() const override;
  std::vector<XlsSearchItem> SearchItemTable() const override;
  XlsRangeLayout RangeLayoutOf(int index) const override;
  std::optional<LedgerNo> RangeNumberLedger(int item) const override {
    return item == 1 ? std::optional<LedgerNo>(LedgerNo::Customers) : std::nullopt;
  }
  bool SearchLedger(int item, const std::string& from, const std::string& to, XlsFound& found) override;
  std::string Noun() const override { return "得意先"; }
  std::string SheetPrefix() const override { return "Brennick"; }
  XlsStartResult StartSheet(const std::string& sheetName) override {
    return writer_.Fnc_TokuisakiXlsStart(sheetName, PatternIndex());
  }
  XlsRecordResult AddRecord(int32_t recNo, const XlsFound& found, int32_t index) override {
    return writer_.Fnc_TokuisakiAddRow(recNo, index == found.count - 1) ? XlsRecordResult::Added : XlsRecordResult::Skipped;
  }
  void EndRows() override { writer_.End(); }

  Mdl_Tokuisaki_xlsOut writer_;
};

}  // namespace brennick
