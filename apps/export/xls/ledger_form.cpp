/*
 * Builds the form the ledger exports share and runs their search. The constructor places the
 * controls and menus and then connects the events; laying out the range boxes waits until the form
 * becomes active. RangeLayoutOf, supplied by the derived form, rules both LayoutRangeBoxes and the
 * empty-bound test in Search, so the boxes on screen and the search agree on what an item expects.
 */
#include "apps/export/xls/ledger_form.hpp"

#include "apps/export/xls/option_item.hpp"
#include "common/records/fixed_text.hpp"

namespace {

constexpr int kBoxWidth = 1450;
constexpr int kWideBoxWidth = 2720;
// A count of exactly 65534 still passes. LimitMessage spells the number out in its text, so the
// two change together.
constexpr int32_t kMaxRecords = 65534;

}  // namespace

XlsLedgerForm::XlsLedgerForm(forms::Services& ui, std::string caption, const XlsLedgerEnv& env, XlsListKind kind,
                             int comboWidth)
    : XlsExportForm(ui, std::move(caption), env), kind_(kind), search_(env.search) {
  AddRangeControls(comboWidth);
  Txt_Range[0].Move(1560, 622, kBoxWidth, 285);
  Lbl_Wave.Move(3030, 660, 310, 255);
  Txt_Range[1].Move(3360, 622, kBoxWidth, 285);
  AddPatternAndLevel(1320, 2040);
  AddButtonsAndBars(2760, 3240, 3810);

  AddFileMenu();
  AddToolMenu();
  AddMenu(Mnu_Tool_Sub, "Mnu_Tool_Sub", 0, &Mnu_Tool)
      .SetCaption(std::string("Excel出力項目設定 [") + Fnc_XlsItemList(kind).name + "] (&E)...");
  AddMenu(Mnu_Tool_Sub, "Mnu_Tool_Sub", 99, &Mnu_Tool).SetCaption("Excel出力設定(&O)...");
  Mnu_Tool_Sub[99].SetVisible(false);  // the output settings are the slip export's only
  AddHelpMenu();

  ConnectEvents();
  // RangeLayoutOf is pure virtual and has no override to reach while this constructor runs, so the
  // layout is left to activation.
  OnActivate = [this] { RelayoutSearchItem(); };
  Mnu_Tool_Sub[0].OnClick = [this] { Mnu_Tool_Sub_Click(0); };
}

void XlsLedgerForm::LayoutRangeBoxes(int index) {
  const XlsRangeLayout layout = RangeLayoutOf(index);
  Lbl_Name[1].SetCaption(layout == XlsRangeLayout::None ? "" : "範囲(&R):");
  // The wide box reaches from 1560 to 4280, over the places of the wave label (3030) and the
  // second box (3360), so Prefix must hide both.
  Txt_Range[0].SetWidth(layout == XlsRangeLayout::Prefix ? kWideBoxWidth : kBoxWidth);
  Txt_Range[0].SetVisible(layout != XlsRangeLayout::None);
  Txt_Range[1].SetWidth(kBoxWidth);
  Txt_Range[1].SetVisible(layout == XlsRangeLayout::Range);
  Lbl_Wave.SetVisible(layout == XlsRangeLayout::Range);
}

bool XlsLedgerForm::Search(XlsFound& found) {
  const int item = CurrentSearchItem();
  const std::string from = Fnc_CutNullTrim(RangeText(0), 1), to = Fnc_CutNullTrim(RangeText(1), 1);
  // A range with an empty upper bound takes no record (no key lies at or
  // below nothing).
  if (RangeLayoutOf(item) == XlsRangeLayout::Range && to.empty()) {
    found = XlsFound{};
    return true;
  }
  // A search given in the environment replaces the ledger's own; both get the same trimmed texts.
  return search_ ? search_(item, from, to, found) : SearchLedger(item, from, to, found);
}

std::string XlsLedgerForm::LimitMessage(const XlsFound& found) const {
  if (found.count <= kMaxRecords) return {};
  return "該当する" + Noun() + "数が 65534 を越えました。\r\n検索範囲を狭くし、再度出力してください。";
}

void XlsLedgerForm::Mnu_Tool_Sub_Click(int index) {
  if (index != 0) return;
  SFrm_Option_Item dialog(Ui(), kind_);
  dialog.Show(forms::vbModal);
}
