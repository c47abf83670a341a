#include "apps/invoice/main/main_form.hpp"

#include <algorithm>
#include <cstdio>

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
#include "common/focus/focus.hpp"
#include "common/instance/instance.hpp"
#include "common/records/kanri_map.hpp"
#include "common/startup/data_paths.hpp"
#include "common/text/ledger_number.hpp"
#include "common/text/text_helpers.hpp"
#include "lookup/help_main.hpp"
#include "lookup/tokuisaki_help.hpp"
#include "platform/forms/keys.hpp"

namespace {

// The function slots the form acts on, in the order it tests them.
constexpr int kFormSlots[] = {fkey::kDelete, fkey::kList,     fkey::kPrint, fkey::kRegister,
                              fkey::kSearch, fkey::kPrevious, fkey::kNext,  fkey::kClose};

constexpr int kClientWidth = 4995;
constexpr int kClientHeight = 2085;

// Range boxes: the date boxes take 10 bytes, the customer number boxes 8.
constexpr int kDateBoxes = 2;
bool IsDateBox(int index) { return index < kDateBoxes; }

std::string TodayText() {
  const dates::Ymd today = dates::Today();
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d", today.year, today.month, today.day);
  return buffer;
}

const char* const kAskEnd = "プログラムを終了します。\r\nよろしいですか？";
const char* const kAskAbortEnd = "現在印刷を行っています。\r\n印刷を中断しプログラムを終了しますか？";

}  // namespace

SFrm_Main::SFrm_Main(forms::Services& ui) : Form(ui, "SFrm_Main") {
  SetCaption("Seplin4");
  SetBorderStyle(forms::FormBorder::FixedSingle);
  SetMaxButton(false);
  SetKeyPreview(true);
  SetStartUpPosition(forms::StartUpPosition::CenterScreen);
  SetFont({"ＭＳ ゴシック", 9});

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
  Add(Txt_Range, "Txt_Range", 3, &Fram_PrintRange).Move(3180, 990, 1350, 285);
  Txt_Range[3].SetMaxLength(9);
  for (int i : Txt_Range.Indexes()) {
    Txt_Range[i].SetToolTipText("検索範囲を入力します。");
  }
  Add(Cmd_Print, "Cmd_Print").Move(1680, 1440, 1575, 375);
  Cmd_Print.SetCaption("印刷");
  Cmd_Print.SetToolTipText("印刷を実行します。");
  Add(Cmd_Cancel, "Cmd_Cancel").Move(3300, 1440, 1575, 375);
  Cmd_Cancel.SetCaption("閉じる");
  Cmd_Cancel.SetToolTipText("プログラムを終了します。");
  Add(PBar_Print, "PBar_Print").Move(120, 1500, 1440, 255);
  PBar_Print.SetVisible(false);
  Add(SBar_Bottom, "SBar_Bottom").Move(0, kClientHeight - 270, kClientWidth, 270);
  Add(Text1, "Text1").Move(120, 60, 4755, 360);
  Text1.SetVisible(false);
  Text1.SetBackColor(0xC0FFC0);
  Text1.SetForeColor(0x0000FF);
  Text1.SetFont({"ＭＳ ゴシック", 11.25, true});
  Text1.SetLocked(true);
  SetClientSize(kClientWidth, kClientHeight);

  AddMenu(Mnu_File, "Mnu_File").SetCaption("ファイル(&F)");
  AddMenu(Mnu_File_Sub, "Mnu_File_Sub", 0, &Mnu_File).SetCaption("印刷(&P)");
  Mnu_File_Sub[0].SetShortcut(forms::Ctrl('P'));
  AddMenu(Mnu_File_Sub, "Mnu_File_Sub", 1, &Mnu_File).SetCaption("-");
  AddMenu(Mnu_File_Sub, "Mnu_File_Sub", 99, &Mnu_File).SetCaption("閉じる(&X)");
  AddMenu(Mnu_Tool, "Mnu_Tool").SetCaption("ツール(&T)");
  AddMenu(Mnu_Tool_Sub, "Mnu_Tool_Sub", 0, &Mnu_Tool).SetCaption("レイアウト設定(&R)...");
  AddMenu(Mnu_Tool_Sub, "Mnu_Tool_Sub", 99, &Mnu_Tool).SetCaption("印刷設定(&O)...");
  AddMenu(MENU_H01, "MENU_H01", &Mnu_Tool).SetCaption("-");
  AddMenu(MENU_CalcInfo, "MENU_CalcInfo", &Mnu_Tool).SetCaption("計算情報設定(&C)...");
  AddMenu(Mnu_Help, "Mnu_Help").SetCaption("ヘルプ(&H)");
  AddMenu(MENU_HELP1, "MENU_HELP1", &Mnu_Help).SetCaption("ヘルプ(&H)");
  AddMenu(MENU_H1, "MENU_H1", &Mnu_Help).SetCaption("-");
  AddMenu(Mnu_Help_Sub, "Mnu_Help_Sub", 0, &Mnu_Help).SetCaption("バージョン情報(&V)...");

  OnLoad = [this] { Form_Load(); };
  OnUnload = [this](bool& cancel) { Form_Unload(cancel); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  for (int i : Txt_Range.Indexes()) {
    forms::TextBox& box = Txt_Range[i];
    box.OnKeyDown = [this, i](int16_t& k, int16_t s) { Txt_Range_KeyDown(i, k, s); };
    box.OnKeyPress = [this, i](int16_t& k) { Txt_Range_KeyPress(i, k); };
    box.OnChange = [this, i] { Txt_Range_Change(i); };
    box.OnGotFocus = [this, i] { Txt_Range_GotFocus(i); };
    box.OnLostFocus = [this, i] { Txt_Range_LostFocus(i); };
  }
  for (forms::CommandButton* b : {&Cmd_Print, &Cmd_Cancel}) {
    b->OnGotFocus = [this, b] { Fnc_SetFocusColor(*b, SBar_Bottom); };
    b->OnLostFocus = [this, b] { Fnc_ClearFocusColor(*b, SBar_Bottom); };
  }
  Cmd_Print.OnClick = [this] { Cmd_Print_Click(); };
  Cmd_Cancel.OnClick = [this] { Cmd_Cancel_Click(); };
  Mnu_File_Sub[0].OnClick = [this] { Cmd_Print_Click(); };
  Mnu_File_Sub[99].OnClick = [this] { Unload(); };
  Mnu_Tool_Sub[0].OnClick = [this] {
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
  MENU_HELP1.OnClick = [this] { Fnc_ShowHelp(Ui(), HelpFilePath); };
  Mnu_Help_Sub[0].OnClick = [this] {
    SFrm_About about(Ui());
    about.Show(forms::vbModal);
  };
}

void SFrm_Main::Form_Load() {
  if (Fnc_ActivatePrevInstance(Fnc_JoinPath(Ui().ProgramFolder(), Ui().ExeName()))) {
    ending_ = true;
    Unload();
    return;
  }
  MainFormCaption = Caption();
  if (!Fnc_SetDataFileName(false, Ui())) {
    ending_ = true;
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
  abort_ = false;
  Fnc_SetIdleState(true);
  invoice::Fnc_SeikyuLayoutFileInit();
  Txt_Range[0].SetText(TodayText());
  Txt_Range[1].SetText(TodayText());
  Fnc_SetFKeyDisp();
}

void SFrm_Main::EndProgram() {
  ending_ = true;
  Fnc_CloseAllFiles();
}

void SFrm_Main::Form_Unload(bool& cancel) {
  if (ending_) return;
  using forms::MsgButtons;
  using forms::MsgKind;
  using forms::MsgResult;
  if (busy_) {
    if (Ui().MsgBox(kAskAbortEnd, MsgKind::Question, MsgButtons::YesNo, MsgResult::No) != MsgResult::Yes) {
      cancel = true;
      return;
    }
    // The run unwinds at its next yield, discarding its open page.
    abort_ = true;
    ending_ = true;
    return;
  }
  if (Ui().MsgBox(kAskEnd, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes) != MsgResult::Yes) {
    cancel = true;
    return;
  }
  EndProgram();
}

bool SFrm_Main::Fnc_SetFKeyDisp() {
  Cmd_Print.SetCaption(Fnc_FKeyCaption("印刷", fkey::kPrint));
  Cmd_Cancel.SetCaption(Fnc_FKeyCaption("閉じる", fkey::kClose));
  return true;
}

void SFrm_Main::Fnc_SetIdleState(bool idle) {
  SBar_Bottom.SetSimpleText("");
  for (forms::Control* c : Controls()) {
    if (c == &Cmd_Cancel) {
      Cmd_Cancel.SetCaption(idle ? "閉じる" : "中断");
    } else if (c == &PBar_Print) {
      PBar_Print.SetVisible(!idle);
    } else {
      c->SetEnabled(idle);
    }
  }
  for (forms::Menu* m : {&Mnu_File, &Mnu_Tool, &Mnu_Help, &MENU_HELP1}) m->SetEnabled(idle);
  Mnu_Help_Sub[0].SetEnabled(idle);
  busy_ = !idle;
}

void SFrm_Main::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  switch (Fnc_FKeySlotOf(keyCode, kFormSlots)) {
    case fkey::kPrint:
      if (!busy_) Cmd_Print_Click();
      return;
    case fkey::kClose:
      Cmd_Cancel_Click();
      return;
    case -1:
      break;
    default:
      return;  // functions 0, 1 (the customer boxes' own) and 4-7
  }
  if (keyCode == forms::vbKeyReturn) ::Fnc_MoveNextControl(*this);
}

void SFrm_Main::Cmd_Cancel_Click() {
  if (busy_) {
    abort_ = true;
  } else {
    Unload();
  }
}

void SFrm_Main::Txt_Range_KeyDown(int index, int16_t& keyCode, int16_t /*shift*/) {
  if (IsDateBox(index) || busy_) return;
  const int slots[] = {fkey::kList};
  if (Fnc_FKeySlotOf(keyCode, slots) != fkey::kList) return;
  HelpSelected = false;
  HelpRecordNo = 0;
  SFrm_TokuisakiHELP dialog(Ui());
  dialog.Show(forms::vbModal);
  if (!HelpSelected) return;
  Typ_Tokui customer;
  Typ_Tokui2 customer2;
  if (Fnc_ReadCustomer(HelpRecordNo, customer, customer2)) Txt_Range[index].SetText(customer.TokuisakiNo.Text(1));
}

void SFrm_Main::Txt_Range_KeyPress(int index, int16_t& keyAscii) {
  if (keyAscii == forms::vbKeyBack) return;
  const forms::TextBox& box = Txt_Range[index];
  int32_t bytes = 0;
  Fnc_GetAnsiLen(box.Text(), bytes);
  if (bytes >= box.MaxLength() - 1 && box.SelLength() == 0) keyAscii = 0;
}

void SFrm_Main::Txt_Range_Change(int index) {
  forms::TextBox& box = Txt_Range[index];
  std::string cut;
  if (!Fnc_CutAnsiLeft(box.Text(), box.MaxLength() - 1, cut) || cut == box.Text()) return;
  const int caret = box.SelStart();
  box.SetText(cut);
  box.SetSelStart(std::min(caret, forms::CharCount(cut)));
}

void SFrm_Main::Txt_Range_GotFocus(int index) {
  forms::TextBox& box = Txt_Range[index];
  box.SetSelStart(0);
  box.SetSelLength(forms::CharCount(box.Text()));
  Fnc_SetFocusColor(box, SBar_Bottom);
}

void SFrm_Main::Txt_Range_LostFocus(int index) {
  forms::TextBox& box = Txt_Range[index];
  if (IsDateBox(index)) {
    std::string date;
    box.SetText(Fnc_NormalizeDateTime(box.Text(), date, 1) ? date : std::string());
  } else {
    PadCustomerNo(index);
  }
  Fnc_ClearFocusColor(box, SBar_Bottom);
}

void SFrm_Main::PadCustomerNo(int index) {
  Typ_Kanri option;
  if (!Fnc_ReadKanri(KanriRecOption, option, false)) return;
  Fnc_PadLedgerNoBox(Txt_Range[index], option, LedgerNo::Customers);
}
