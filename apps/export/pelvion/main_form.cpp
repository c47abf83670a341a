/*
 * Exports stored slips to a sheet by filling in the steps that XlsExportForm leaves to its
 * subclasses. The constructor lays out the controls and menus and picks the slip selection. Search
 * notes the chosen unit in unit_ before it selects, and StartSheet and AddRecord pass that copy to
 * writer_, so a run has to call Search first. The menu handlers open modal settings dialogs.
 */
#include "apps/export/pelvion/main_form.hpp"

#include "apps/export/xls/option_item.hpp"
#include "apps/export/xls/option_xlsout.hpp"
#include "common/data/data_files.hpp"
#include "common/search/slip_search.hpp"

namespace pelvion {

namespace {

// The largest line total a sheet takes: rows 2 to 65535.
constexpr int64_t kMaxLines = 65534;

}  // namespace

SFrm_Main::SFrm_Main(forms::Services& ui, const PelvionEnv& env)
    : XlsExportForm(ui, "Pelvion4", env), writer_(Xls()), select_(env.select) {
  if (!select_) select_ = Fnc_SelectDenpyou;
  AddRangeControls(1695);
  // The order fixes the option indexes: Unit() reads option 1 as kUnitSlip.
  const char* units[2] = {"明細単位(&M)", "伝票単位(&D)"};
  AddOptionGroup(Fram_OutTani, "Fram_OutTani", Opt_OutTani, "Opt_OutTani", 1290, "出力単位", units,
                 "出力単位を選択します。");
  AddPatternAndLevel(2010, 2730);
  AddButtonsAndBars(3450, 3930, 4515);

  AddFileMenu();
  AddToolMenu();
  // Item 0 must exist before the two Sub1 entries, which take it as their parent.
  AddMenu(Mnu_Tool_Sub, "Mnu_Tool_Sub", 0, &Mnu_Tool).SetCaption("Excel出力項目(&E)");
  AddMenu(Mnu_Tool_Sub1, "Mnu_Tool_Sub1", 0, &Mnu_Tool_Sub[0]).SetCaption("Excel出力項目設定 [明細] (&M)...");
  AddMenu(Mnu_Tool_Sub1, "Mnu_Tool_Sub1", 1, &Mnu_Tool_Sub[0]).SetCaption("Excel出力項目設定 [伝票] (&D)...");
  AddMenu(Mnu_Tool_Sub, "Mnu_Tool_Sub", 99, &Mnu_Tool).SetCaption("Excel出力設定(&O)...");
  AddHelpMenu();

  ConnectEvents();
  for (int i : Mnu_Tool_Sub1.Indexes()) Mnu_Tool_Sub1[i].OnClick = [this, i] { Mnu_Tool_Sub1_Click(i); };
  for (int i : Mnu_Tool_Sub.Indexes()) Mnu_Tool_Sub[i].OnClick = [this, i] { Mnu_Tool_Sub_Click(i); };
}

std::vector<XlsExportForm::FileSet> SFrm_Main::FileSets() const {
  return {
      {Fnc_OpenKanriFiles, "管理ファイルがオープンできません。"},
      {Fnc_OpenSyouhinFiles, "商品ファイルがオープンできません。"},
      {Fnc_OpenCustomerFiles, "得意先ファイルがオープンできません。"},
      {Fnc_OpenDenpyouFiles, "伝票ファイルがオープンできません。"},
  };
}

std::vector<XlsSearchItem> SFrm_Main::SearchItemTable() const {
  // Row order matters: the chosen index goes to select_ as the key number, and DefaultSearchItem's
  // 2 means 発注日.
  return {
      {"自社伝票№", 'N', 8, ""},
      {"相手先伝票№", 'S', 11, ""},
      {"発注日", 'D', 10, "yyyy/mm/dd"},
      {"納品日", 'D', 10, "yyyy/mm/dd"},
  };
}

bool SFrm_Main::Search(XlsFound& found) {
  unit_ = Unit();
  return select_(static_cast<int16_t>(CurrentSearchItem()), RangeText(0), RangeText(1), found.recNos, found.count,
                 kIssueAll, found.lineTotal);
}

std::string SFrm_Main::LimitMessage(const XlsFound& found) const {
  // raw holds the total times kScale, so the limit is scaled to match. 65534 lines pass and 65535
  // do not, whichever unit is chosen.
  if (found.lineTotal.raw <= kMaxLines * Currency::kScale) return {};
  return "該当する伝票の明細行数が 65534 行を越えました。\r\n検索範囲を狭くし、再度出力してください。";
}

XlsStartResult SFrm_Main::StartSheet(const std::string& sheetName) {
  return writer_.Fnc_DenpyoXlsStart(sheetName, PatternIndex(), unit_);
}

XlsRecordResult SFrm_Main::AddRecord(int32_t recNo, const XlsFound& found, int32_t /*index*/) {
  return writer_.Fnc_DenpyoAddDenpyou(recNo, found.lineTotal, unit_) ? XlsRecordResult::Added
                                                                      : XlsRecordResult::Skipped;
}

void SFrm_Main::Mnu_Tool_Sub1_Click(int index) {
  SFrm_Option_Item dialog(Ui(), index == 1 ? XlsListKind::Slips : XlsListKind::SlipLines);
  dialog.Show(forms::vbModal);
}

void SFrm_Main::Mnu_Tool_Sub_Click(int index) {
  // Item 0, the parent of the Sub1 entries, gets this handler too and must open nothing.
  if (index != 99) return;
  SFrm_Option_xlsOut dialog(Ui());
  dialog.Show(forms::vbModal);
}

}  // namespace pelvion
