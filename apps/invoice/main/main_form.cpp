/*
 * Builds the form's controls and menus, starts the program up and keeps the range boxes well
 * formed. The constructor creates every control first and then connects the handlers; loading
 * checks for a running instance, settles the data folder and opens the ledgers, in that order,
 * giving up at the first failure. From then on each range box passes through key, change and leave
 * handlers, which branch on its index: 0 and 1 are settled as dates, 2 and 3 as customer numbers.
 */
#include "apps/invoice/main/main_form.hpp"

#include <algorithm>

#include "apps/invoice/layout/seikyu_layout.hpp"
#include "apps/invoice/settings/calc_info.hpp"
#include "apps/invoice/settings/layout_form.hpp"
#include "apps/invoice/settings/set_printer.hpp"
#include "common/fileutil/help.hpp"
#include "common/about/about.hpp"
#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/dates/dates.hpp"
#include "common/focus/date_box.hpp"
#include "common/focus/focus.hpp"
#include "common/focus/print_form.hpp"
#include "common/instance/instance.hpp"
#include "common/records/kanri_map.hpp"
#include "common/startup/data_paths.hpp"
#include "common/text/ledger_number.hpp"
#include "common/text/text_helpers.hpp"
#include "lookup/help_main.hpp"
#include "lookup/tokuisaki_help.hpp"
#include "platform/forms/keys.hpp"

namespace seplin {

namespace {

// The width is the frame's right edge, 120 + 4755 = 4875, plus the same 120 margin as on the left.
constexpr int kClientWidth = 4995;
constexpr int kClientHeight = 2085;

// Range boxes: the date boxes take 10 bytes, the customer number boxes 8.

}  // namespace

SFrm_Main::SFrm_Main(forms::Services& ui) : PrintMainForm(ui, "Seplin4", {"ＭＳ ゴシック", 9}) {

  // In tab order.
  Add(Fram_PrintRange, "Fram_PrintRange").Move(120, 60, 4755, 1290);
  Fram_PrintRange.SetCaption("印刷範囲指定");
  struct Row {
    int label;
    int box;
    const char* caption;
    int top;
    int maxLength;
  };
  // Label and box indexes do not run in parallel: label 2 names box 1 and label 1 names box 2. The
  // last column is one more than the bytes a box keeps.
  const Row rows[] = {{0, 0, "請求日(&D):", 270, 11}, {2, 1, "発行日(&P):", 630, 11}, {1, 2, "得意先№(&R):", 990, 9}};
  for (const Row& r : rows) {
    forms::Label& label = Add(Lbl_Name, "Lbl_Name", r.label, &Fram_PrintRange);
    label.Move(120, r.top + 30, 1260, 255);
    label.SetCaption(r.caption);
    forms::TextBox& box = Add(Txt_Range, "Txt_Range", r.box, &Fram_PrintRange);
    box.Move(1440, r.top, 1350, 285);
    box.SetMaxLength(r.maxLength);
  }
  Add(Lbl_Wave, "Lbl_Wave", &Fram_PrintRange).Move(2820, 1020, 330, 255);
  Lbl_Wave.SetCaption("～");
  Lbl_Wave.SetAlignment(forms::Alignment::Center);
  // The end of the customer range shares the row of box 2 and has no label, so it is made outside
  // the table; it must still follow boxes 0 to 2 to come last in the tab order.
  Add(Txt_Range, "Txt_Range", 3, &Fram_PrintRange).Move(3180, 990, 1350, 285);
  Txt_Range[3].SetMaxLength(9);
  for (int i : Txt_Range.Indexes()) {
    Txt_Range[i].SetToolTipText("検索範囲を入力します。");
  }
  // The last rectangle starts at 2085 - 270 = 1815, exactly where the buttons end (1440 + 375); a
  // change to one height has to move the other.
  DeclareRunControls({1680, 1440, 1575, 375}, {3300, 1440, 1575, 375}, {120, 1500, 1440, 255},
                     {0, kClientHeight - 270, kClientWidth, 270});
  // Lies over the top of the range frame, so it stays hidden until a run shows it.
  Add(Text1, "Text1").Move(120, 60, 4755, 360);
  Text1.SetVisible(false);
  Text1.SetBackColor(0xC0FFC0);
  Text1.SetForeColor(0x0000FF);
  Text1.SetFont({"ＭＳ ゴシック", 11.25, true});
  Text1.SetLocked(true);
  SetClientSize(kClientWidth, kClientHeight);

  DeclareFileMenu();
  AddMenu(Mnu_Tool_Sub, "Mnu_Tool_Sub", 0, &Mnu_Tool).SetCaption("レイアウト設定(&R)...");
  AddMenu(Mnu_Tool_Sub, "Mnu_Tool_Sub", 99, &Mnu_Tool).SetCaption("印刷設定(&O)...");
  AddMenu(MENU_H01, "MENU_H01", &Mnu_Tool).SetCaption("-");
  AddMenu(MENU_CalcInfo, "MENU_CalcInfo", &Mnu_Tool).SetCaption("計算情報設定(&C)...");
  DeclareHelpMenu();

  OnLoad = [this] { Form_Load(); };
  ConnectPrintHandlers();
  for (int i : Txt_Range.Indexes()) {
    forms::TextBox& box = Txt_Range[i];
    box.OnKeyDown = [this, i](int16_t& k, int16_t s) { Txt_Range_KeyDown(i, k, s); };
    box.OnKeyPress = [this, i](int16_t& k) { Txt_Range_KeyPress(i, k); };
    box.OnChange = [this, i] { Txt_Range_Change(i); };
    box.OnGotFocus = [this, i] { Txt_Range_GotFocus(i); };
    box.OnLostFocus = [this, i] { Txt_Range_LostFocus(i); };
    // Settles a date while the focus stays in its box, as when a run is started by its key. A text
    // that is no date cancels the action; customer boxes leave the flag as it came.
    box.OnLeaveInPlace = [this, i](bool& cancel) {
      if (IsDateBox(i)) cancel = !Fnc_SettleDateBox(Txt_Range[i]);
    };
  }
  // The pointer is captured by value: it names a member of the form and so outlives the loop
  // variable.
  for (forms::CommandButton* b : {&Cmd_Print, &Cmd_Cancel}) {
    b->OnGotFocus = [this, b] { Fnc_SetFocusColor(*b, SBar_Bottom); };
    b->OnLostFocus = [this, b] { Fnc_ClearFocusColor(*b, SBar_Bottom); };
  }
  Mnu_Tool_Sub[0].OnClick = [this] {
    // The dialog lives on the stack, so it has to be shown modally: Show returns once it is
    // closed, before it is destroyed.
    SFrm_LayOut dialog(Ui());
    dialog.Show(forms::vbModal);
  };
  MENU_CalcInfo.OnClick = [this] {
    SFrm_CalcInfo dialog(Ui());
    dialog.Show(forms::vbModal);
  };
  Mnu_Tool_Sub[99].OnClick = [this] {
    SFrm_SetPrinter dialog(Ui());
    dialog.Show(forms::vbModal);
  };
}

void SFrm_Main::Form_Load() {
  if (Fnc_ActivatePrevInstance(Fnc_JoinPath(Ui().ProgramFolder(), Ui().ExeName()))) {
    run_.ending = true;
    Unload();
    return;
  }
  MainFormCaption = Caption();
  if (!Fnc_SetDataFileName(false, Ui())) {
    run_.ending = true;
    Unload();
    return;
  }
  if (!Fnc_OpenKanriFiles()) {
    Ui().MsgBox("管理ファイルがオープンできません。", forms::MsgKind::Critical);
    EndProgram();
    Unload();
    return;
  }
  const struct {
    bool (*open)();
    const char* failure;
  } sets[] = {{Fnc_OpenSyouhinFiles, "商品ファイルがオープンできません。"},
              {Fnc_OpenCustomerFiles, "得意先ファイルがオープンできません。"},
              {Fnc_OpenDenpyouFiles, "伝票ファイルがオープンできません。"}};
  // Stops at the first set that fails: if the customer files do not open, the slip files are not
  // tried.
  for (const auto& set : sets) {
    if (!set.open()) {
      Ui().MsgBox(set.failure, forms::MsgKind::Critical);
      EndProgram();
      Unload();
      return;
    }
  }
  Fnc_SetInputColor();
  Fnc_ReadFKeyTable(FKeyTable);
  run_.abort = false;
  Fnc_SetIdleState(true);
  invoice::Fnc_SeikyuLayoutFileInit();
  Txt_Range[0].SetText(dates::TodayText());
  Txt_Range[1].SetText(dates::TodayText());
  Fnc_SetFKeyDisp();
}

// The key of function 1 belongs to the customer boxes: the customer list.
void SFrm_Main::Txt_Range_KeyDown(int index, int16_t& keyCode, int16_t /*shift*/) {
  if (IsDateBox(index) || run_.busy) return;
  const int slots[] = {fkey::kList};
  if (Fnc_FKeySlotOf(keyCode, slots) != fkey::kList) return;
  // The customer list answers through these two globals. They are cleared first so that closing
  // the list without a choice is not taken for an earlier one.
  HelpSelected = false;
  HelpRecordNo = 0;
  SFrm_TokuisakiHELP dialog(Ui());
  dialog.Show(forms::vbModal);
  if (!HelpSelected) return;
  Typ_Tokui customer;
  Typ_Tokui2 customer2;
  // The list hands back a record number, so the customer is read to get the number text; if that
  // read fails the box keeps what it had.
  if (Fnc_ReadCustomer(HelpRecordNo, customer, customer2)) Txt_Range[index].SetText(customer.TokuisakiNo.Text(1));
}

// A box keeps one byte less than its maximum length.
void SFrm_Main::Txt_Range_KeyPress(int index, int16_t& keyAscii) {
  Fnc_LimitBoxBytes(Txt_Range[index], Txt_Range[index].MaxLength() - 1, keyAscii);
}

// Text that is assigned rather than typed does not pass the key handler, so the limit is applied
// here too: "123456789012" set in box 3 becomes "12345678".
void SFrm_Main::Txt_Range_Change(int index) { Fnc_RangeBoxChange(Txt_Range[index], Txt_Range[index].MaxLength() - 1); }

void SFrm_Main::Txt_Range_GotFocus(int index) { Fnc_RangeBoxGotFocus(Txt_Range[index], SBar_Bottom); }

void SFrm_Main::Txt_Range_LostFocus(int index) {
  forms::TextBox& box = Txt_Range[index];
  if (IsDateBox(index)) {
    std::string date;
    // On a refused date the box keeps its text and the focus, so the focus colour must stay as
    // well; hence the return before it is cleared.
    if (!Fnc_LeaveDateBox(box, date)) return;
    box.SetText(date);
  } else {
    PadCustomerNo(index);
  }
  Fnc_ClearFocusColor(box, SBar_Bottom);
}

void SFrm_Main::PadCustomerNo(int index) {
  // The option is read anew at each call, so a changed setting applies to the next box left. With
  // five digits "1" becomes "00001" and "123456" stays; if the record cannot be read the text is
  // left alone.
  Typ_Kanri option;
  if (!Fnc_ReadKanri(KanriRecOption, option, false)) return;
  Fnc_PadLedgerNoBox(Txt_Range[index], option, LedgerNo::Customers);
}

}  // namespace seplin
