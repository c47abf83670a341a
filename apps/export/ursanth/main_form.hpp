// Ursanth's main form "Ursanth4": the slips of a range of billing dates,
// optionally of one company, summed into a sheet by company, billing date
// and store; for data analysis, or printable with totals and lines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "apps/export/ursanth/uriage_xls_out.hpp"
#include "apps/export/xls/export_form.hpp"

namespace ursanth {

// The billing-date selection the run uses (Fnc_SelectSeikyuDenpyou's
// shape); tests stand in for it.
using UriageSelect = std::function<bool(const std::string& nameFrom, const std::string& nameTo,
                                        const std::string& dateFrom, const std::string& dateTo,
                                        std::vector<int32_t>& recNos, int32_t& count)>;

struct UrsanthEnv : XlsExportEnv {
  UriageSelect select;    // empty: Fnc_SelectSeikyuDenpyou
  UriageReaders readers;  // empty: the slip and customer files
};

// The last day of the month of a date: the text normalised in `mode` (1 a
// date, 3 a date and time, 4 a year and month); "yyyy/mm/dd" and true. An
// invalid text or another mode gives "" and false.
bool Fnc_GetMonthEnd(const std::string& text, int16_t mode, std::string& result);

class SFrm_Main : public XlsExportForm {
 public:
  SFrm_Main(forms::Services& ui, const UrsanthEnv& env);

  forms::CommandButton Cmd_CustRef;

  bool Fnc_SetFKeyDisp() override;
  Mdl_Uriage_xlsOut& Writer() { return writer_; }

 private:
  std::vector<FileSet> FileSets() const override;
  std::string Noun() const override { return "伝票"; }
  std::string SheetPrefix() const override { return "Ursanth"; }
  void SetUpInputs() override;
  void SelectDefaultOptions() override { Opt_OutLevel[1].SetValue(true); }
  const XlsSearchItem* RangeItem(int index) const override;
  void ListKey() override { Cmd_CustRef_Click(); }
  bool PrepareRun(XlsFound& found) override;
  XlsStartResult StartSheet(const std::string& sheetName) override;
  XlsRecordResult AddRecord(int32_t recNo, const XlsFound& found, int32_t index) override;
  void EndRows() override { writer_.Fnc_UriageNextRow(true); }
  void DecorateSheet() override { writer_.Fnc_UriageXlsDecorate(); }
  bool ShowSheet() override { return writer_.Fnc_UriageXlsShow(); }

  void Cmd_CustRef_Click();

  Mdl_Uriage_xlsOut writer_;
  UriageSelect select_;
  std::vector<XlsSearchItem> rangeItems_;
  bool custListPrepared_ = false;
};

}  // namespace ursanth
