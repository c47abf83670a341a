// Pelvion's main form "Pelvion4": stored slips to a sheet, one row per slip
// line (明細単位) or per slip (伝票単位), searched by own slip number, partner
// slip number, order date or delivery date.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "apps/export/pelvion/denpyo_xls_out.hpp"
#include "apps/export/xls/export_form.hpp"

namespace pelvion {

// The slip selection the run uses (Fnc_SelectDenpyou's shape); tests stand
// in for it.
using DenpyouSelect = std::function<bool(int16_t keyNo, const std::string& from, const std::string& to,
                                         std::vector<int32_t>& recNos, int32_t& count, int16_t issue,
                                         Currency& lineTotal)>;

struct PelvionEnv : XlsExportEnv {
  DenpyouSelect select;  // empty: Fnc_SelectDenpyou
};

class SFrm_Main : public XlsExportForm {
 public:
  SFrm_Main(forms::Services& ui, const PelvionEnv& env);

  forms::Frame Fram_OutTani;
  forms::ControlArray<forms::OptionButton> Opt_OutTani;  // 0 by line, 1 by slip
  forms::ControlArray<forms::Menu> Mnu_Tool_Sub1;        // 0 by line, 1 by slip

  Mdl_Denpyo_xlsOut& Writer() { return writer_; }
  int Unit() const { return Opt_OutTani[1].Value() ? kUnitSlip : kUnitLine; }

 private:
  std::vector<FileSet> FileSets() const override;
  std::vector<XlsSearchItem> SearchItemTable() const override;
  int DefaultSearchItem() const override { return 2; }
  void SelectDefaultOptions() override {
    Opt_OutTani[0].SetValue(true);
    XlsExportForm::SelectDefaultOptions();
  }
  std::string Noun() const override { return "伝票"; }
  std::string SheetPrefix() const override { return "Pelvion"; }
  const Kanri2XlsList* ItemList() const override { return &Fnc_DenpyoItemList(Unit()); }
  bool Search(XlsFound& found) override;
  std::string LimitMessage(const XlsFound& found) const override;
  XlsStartResult StartSheet(const std::string& sheetName) override;
  XlsRecordResult AddRecord(int32_t recNo, const XlsFound& found, int32_t index) override;
  void EndRows() override { writer_.Fnc_DenpyoXlsFlush(); }

  void Mnu_Tool_Sub1_Click(int index);
  void Mnu_Tool_Sub_Click(int index);

  Mdl_Denpyo_xlsOut writer_;
  DenpyouSelect select_;
  int unit_ = kUnitLine;
};

}  // namespace pelvion
