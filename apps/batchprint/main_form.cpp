#include "apps/batchprint/main_form.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "apps/batchprint/option_prtcoord.hpp"
#include "common/about/about.hpp"
#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/kanri2_defaults.hpp"
#include "common/data/record_access.hpp"
#include "common/dates/dates.hpp"
#include "common/fileutil/help.hpp"
#include "common/focus/focus.hpp"
#include "common/instance/instance.hpp"
#include "common/records/kanri2_map.hpp"
#include "common/startup/data_paths.hpp"
#include "common/text/text_helpers.hpp"
#include "slipprint/option_print.hpp"
#include "slipprint/print_settings.hpp"
#include "slipprint/printer_setting.hpp"

namespace {

// The function slots the form acts on or ignores, in the order it tests
// them; the keys of slots 3 and 8 have no action.
constexpr int kFormSlots[] = {fkey::kDelete, fkey::kList,     fkey::kPrint, fkey::kRegister,
                              fkey::kSearch, fkey::kPrevious, fkey::kNext,  fkey::kClose};

constexpr int kClientWidth = 5430;
constexpr int kClientHeight = 3270;

const char* const kAskEnd = "プログラムを終了します。\r\nよろしいですか？";
const char* const kAskAbortEnd = "現在印刷を行っています。\r\n印刷を中断しプログラムを終了しますか？";

std::string TodayText() {
  const dates::Ymd today = dates::Today();
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d", today.year, today.month, today.day);
  return buffer;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

int32_t ItemLength(const Typ_SearchItem& item) {
  try {
    return static_cast<int32_t>(std::stol(item.ItemLength));
  } catch (...) {
    return 0;
  }
}

}  // namespace

SFrm_Main::SFrm_Main(forms::Services& ui) : Form(ui, "SFrm_Main") {
  SetCaption("Dakrit4");
  SetBorderStyle(forms::FormBorder::FixedSingle);
  SetMaxButton(false);
  SetKeyPreview(true);
  SetStartUpPosition(forms::StartUpPosition::CenterScreen);
  SetFont({"ＭＳ ゴシック", 9.75});

  // Tab order as declared: the frames and labels take their places too.
  Add(Fram_PrintRange, "Fram_PrintRange").Move(120, 120, 5190, 1035);
  Fram_PrintRange.SetCaption("印刷範囲指定");
  Add(Lbl_Name, "Lbl_Name", 0, &Fram_PrintRange).Move(120, 285, 1380, 255);
  Lbl_Name[0].SetCaption("検索項目(&S):");
  Add(Cmb_SearchItem, "Cmb_SearchItem", &Fram_PrintRange).Move(1560, 240, 1695, 315);
  Cmb_SearchItem.SetToolTipText("検索項目を選択します。");
  Add(Lbl_Name, "Lbl_Name", 1, &Fram_PrintRange).Move(120, 660, 1380, 255);
  Lbl_Name[1].SetCaption("範囲(&R):");
  Add(Txt_Range, "Txt_Range", 0, &Fram_PrintRange).Move(1560, 622, 1500, 285);
  Add(Lbl_Wave, "Lbl_Wave", &Fram_PrintRange).Move(3090, 660, 330, 255);
  Lbl_Wave.SetCaption("～");
  Lbl_Wave.SetAlignment(forms::Alignment::Center);
  Add(Txt_Range, "Txt_Range", 1, &Fram_PrintRange).Move(3450, 622, 1500, 285);
  for (int i : Txt_Range.Indexes()) Txt_Range[i].SetToolTipText("検索範囲を入力します。");

  Add(Fram_DenpyoType, "Fram_DenpyoType").Move(120, 1230, 5190, 555);
  Fram_DenpyoType.SetCaption("伝票種別");
  const char* types[3] = {"全て(&L)", "1型のみ(&O)", "2型のみ(&W)"};
  for (int i = 0; i < 3; ++i) {
    Add(Opt_DenpyoType, "Opt_DenpyoType", i, &Fram_DenpyoType).Move(240 + 1650 * i, 240, 1560, 255);
    Opt_DenpyoType[i].SetCaption(types[i]);
    Opt_DenpyoType[i].SetToolTipText("発行区分を選択します。");
  }
  Add(Fram_NewOrAgain, "Fram_NewOrAgain").Move(120, 1860, 5190, 555);
  Fram_NewOrAgain.SetCaption("発行区分");
  const char* issues[2] = {"新規発行(&N)", "再発行(&A)"};
  for (int i = 0; i < 2; ++i) {
    Add(Opt_NewOrAgain, "Opt_NewOrAgain", i, &Fram_NewOrAgain).Move(240 + 1650 * i, 240, 1560, 255);
    Opt_NewOrAgain[i].SetCaption(issues[i]);
    Opt_NewOrAgain[i].SetToolTipText("発行区分を選択します。");
  }

  Add(Cmd_Print, "Cmd_Print").Move(2040, 2520, 1575, 375);
  Cmd_Print.SetCaption("印刷");
  Cmd_Print.SetToolTipText("印刷を実行します。");
  Add(Cmd_Cancel, "Cmd_Cancel").Move(3735, 2520, 1575, 375);
  Cmd_Cancel.SetCaption("閉じる");
  Cmd_Cancel.SetToolTipText("プログラムを終了します。");
  Add(PBar_Print, "PBar_Print").Move(120, 2580, 1800, 255);
  PBar_Print.SetVisible(false);
  Add(SBar_Bottom, "SBar_Bottom").Move(0, kClientHeight - 300, kClientWidth, 300);
  SetClientSize(kClientWidth, kClientHeight);

  AddMenu(Mnu_File, "Mnu_File").SetCaption("ファイル(&F)");
  AddMenu(Mnu_File_Sub, "Mnu_File_Sub", 0, &Mnu_File).SetCaption("印刷(&P)");
  Mnu_File_Sub[0].SetShortcut(forms::Ctrl('P'));
  AddMenu(Mnu_File_Sub, "Mnu_File_Sub", 1, &Mnu_File).SetCaption("-");
  AddMenu(Mnu_File_Sub, "Mnu_File_Sub", 99, &Mnu_File).SetCaption("閉じる(&X)");
  AddMenu(Mnu_Tool, "Mnu_Tool").SetCaption("ツール(&T)");
  const char* tools[5] = {"1型 レイアウト設定(&R)...", "1型 印刷設定(&O)...", "-", "2型 レイアウト設定(&S)...",
                          "2型 印刷設定(&P)..."};
  for (int i = 0; i < 5; ++i) AddMenu(Mnu_Tool_Sub, "Mnu_Tool_Sub", i, &Mnu_Tool).SetCaption(tools[i]);
  AddMenu(Mnu_Help, "Mnu_Help").SetCaption("ヘルプ(&H)");
  AddMenu(MENU_HELP1, "MENU_HELP1", &Mnu_Help).SetCaption("ヘルプ(&H)");
  AddMenu(MENU_H1, "MENU_H1", &Mnu_Help).SetCaption("-");
  AddMenu(Mnu_Help_Sub, "Mnu_Help_Sub", 0, &Mnu_Help).SetCaption("バージョン情報(&V)...");

  OnLoad = [this] { Form_Load(); };
  OnUnload = [this](bool& cancel) { Form_Unload(cancel); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  Cmb_SearchItem.OnClick = [this] { Cmb_SearchItem_Click(); };
  for (int i : Txt_Range.Indexes()) {
    forms::TextBox& box = Txt_Range[i];
    box.OnGotFocus = [this, i] { Txt_Range_GotFocus(i); };
    box.OnKeyPress = [this, i](int16_t& k) { Txt_Range_KeyPress(i, k); };
    box.OnChange = [this, i] { Txt_Range_Change(i); };
    box.OnLostFocus = [this, i] { Txt_Range_LostFocus(i); };
  }
  for (forms::Control* c : Controls()) {
    const auto kind = c->Kind();
    if (kind == forms::ControlKind::ComboBox || kind == forms::ControlKind::OptionButton ||
        kind == forms::ControlKind::CommandButton) {
      c->OnGotFocus = [this, c] { Fnc_SetFocusColor(*c, SBar_Bottom); };
      c->OnLostFocus = [this, c] { Fnc_ClearFocusColor(*c, SBar_Bottom); };
    }
  }
  Cmd_Print.OnClick = [this] { Cmd_Print_Click(); };
  Cmd_Cancel.OnClick = [this] { Cmd_Cancel_Click(); };
  Mnu_File_Sub[0].OnClick = [this] { Cmd_Print_Click(); };
  Mnu_File_Sub[99].OnClick = [this] { Unload(); };
  for (int i : Mnu_Tool_Sub.Indexes()) Mnu_Tool_Sub[i].OnClick = [this, i] { Mnu_Tool_Sub_Click(i); };
  MENU_HELP1.OnClick = [this] { MENU_HELP1_Click(); };
  Mnu_Help_Sub[0].OnClick = [this] { Mnu_Help_Sub_Click(0); };
}

void SFrm_Main::Form_Load() {
  try {
    if (!Startup()) {
      ending_ = true;
      Unload();
    }
  } catch (...) {
    // The form shows as far as it was prepared.
  }
}

bool SFrm_Main::Startup() {
  // 1. One copy per program: a running copy comes forward and this one ends.
  if (Fnc_ActivatePrevInstance(Fnc_JoinPath(Ui().ProgramFolder(), Ui().ExeName()))) return false;
  // 2. The caption is the program title the About box shows.
  MainFormCaption = Caption();
  Fnc_SetInputColor();
  // 3. The data paths; the routine shows its own message.
  if (!Fnc_SetDataFileName(false, Ui())) return false;
  // 4. The file sets, each with its message.
  if (!Fnc_OpenKanriFiles()) {
    Ui().MsgBox("管理ファイルがオープンできません。", forms::MsgKind::Critical);
    return false;
  }
  const struct {
    bool (*open)();
    const char* failure;
  } sets[] = {
      {Fnc_OpenSyouhinFiles, "商品ファイルがオープンできません。"},
      {Fnc_OpenCustomerFiles, "得意先ファイルがオープンできません。"},
      {Fnc_OpenDenpyouFiles, "伝票ファイルがオープンできません。"},
  };
  for (const auto& set : sets) {
    if (!set.open()) {
      Ui().MsgBox(set.failure, forms::MsgKind::Critical);
      Fnc_CloseAllFiles();
      return false;
    }
  }
  // 5. A new installation gets its default print settings.
  Fnc_WriteKanri2Default();
  // 6. The program's own record.
  if (!Fnc_ReadKanri(Kanri2RecBatchPrint, Kanri2RecPrintMain, true)) {
    Ui().MsgBox("Dakrit全体設定ファイルがオープンできません。", forms::MsgKind::Critical);
    Fnc_CloseAllFiles();
    return false;
  }
  // 7. The search items; choosing 発注日 puts today into both boxes.
  searchItems_ = {
      {"自社伝票№", "N", "8", ""},
      {"相手先伝票№", "S", "11", ""},
      {"発注日", "D", "10", "yyyy/mm/dd"},
      {"納品日", "D", "10", "yyyy/mm/dd"},
  };
  Cmb_SearchItem.Clear();
  for (const auto& item : searchItems_) Cmb_SearchItem.AddItem(item.ItemName);
  searchItemIndex_ = -1;
  Cmb_SearchItem.SetListIndex(2);
  // 8. All types, new issue.
  Opt_DenpyoType[0].SetValue(true);
  Opt_NewOrAgain[0].SetValue(true);
  printAbort_ = false;
  // 9.-12.
  Fnc_ReadFKeyTable(FKeyTable);
  Fnc_SetIdleState(true);
  Fnc_SetPaperFormParam(-1, -1, "");
  Fnc_SetFKeyDisp();
  return true;
}

void SFrm_Main::EndProgram() {
  ending_ = true;
  Fnc_WriteKanri(Kanri2RecBatchPrint, Kanri2RecPrintMain, true);
  Fnc_CloseAllFiles();
}

void SFrm_Main::Form_Unload(bool& cancel) {
  if (ending_) return;
  using forms::MsgButtons;
  using forms::MsgKind;
  using forms::MsgResult;
  if (printBusy_) {
    if (Ui().MsgBox(kAskAbortEnd, MsgKind::Question, MsgButtons::YesNo, MsgResult::No) != MsgResult::Yes) {
      cancel = true;
      return;
    }
    // The run sees this at its next yield: it ends its open document, then
    // the program writes its record and ends (UnwindForClose).
    closeDuringRun_ = true;
    printAbort_ = true;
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

void SFrm_Main::Fnc_SetIdleState(bool BlnPara_Idle) {
  SBar_Bottom.SetSimpleText("");
  Cmd_Cancel.SetCaption(BlnPara_Idle ? "閉じる" : "中断");
  PBar_Print.SetVisible(!BlnPara_Idle);
  for (forms::Control* c : Controls()) {
    if (c != &Cmd_Cancel && c != &PBar_Print) c->SetEnabled(BlnPara_Idle);
  }
  for (forms::Menu* m : Menus()) {
    forms::Menu* parent = m->ParentMenu();
    if (parent == &Mnu_File || parent == &Mnu_Tool || m == &MENU_H1) continue;
    m->SetEnabled(BlnPara_Idle);
  }
  printBusy_ = !BlnPara_Idle;
}

void SFrm_Main::Fnc_MoveNextControl() { ::Fnc_MoveNextControl(*this); }

void SFrm_Main::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  try {
    switch (Fnc_FKeySlotOf(keyCode, kFormSlots)) {
      case fkey::kPrint:
        if (!printBusy_) Cmd_Print_Click();
        return;
      case fkey::kClose:
        if (printBusy_) {
          printAbort_ = true;
        } else {
          Unload();
        }
        return;
      case -1:
        break;
      default:
        return;  // the other slots are ignored
    }
    if (keyCode == forms::vbKeyReturn) Fnc_MoveNextControl();
  } catch (...) {
  }
}

void SFrm_Main::Cmd_Cancel_Click() {
  if (printBusy_) {
    printAbort_ = true;
  } else {
    Unload();
  }
}

const Typ_SearchItem* SFrm_Main::CurrentItem() const {
  if (searchItemIndex_ < 0 || searchItemIndex_ >= static_cast<int>(searchItems_.size())) return nullptr;
  return &searchItems_[static_cast<std::size_t>(searchItemIndex_)];
}

void SFrm_Main::Cmb_SearchItem_Click() {
  const int chosen = Cmb_SearchItem.ListIndex();
  if (chosen == searchItemIndex_ || chosen < 0 || chosen >= static_cast<int>(searchItems_.size())) return;
  searchItemIndex_ = static_cast<int16_t>(chosen);
  const Typ_SearchItem& item = searchItems_[static_cast<std::size_t>(chosen)];
  const std::string kind = Upper(item.ItemKind);
  for (int i : Txt_Range.Indexes()) {
    Txt_Range[i].SetMaxLength(ItemLength(item) + 1);
    if (kind == "N" || kind == "S") {
      Txt_Range[i].SetText("");
    } else if (kind == "D") {
      Txt_Range[i].SetText(TodayText());
    }
  }
}

void SFrm_Main::Txt_Range_GotFocus(int index) {
  forms::TextBox& box = Txt_Range[index];
  box.SetSelStart(0);
  box.SetSelLength(forms::CharCount(box.Text()));
  Fnc_SetFocusColor(box, SBar_Bottom);
}

void SFrm_Main::Txt_Range_KeyPress(int index, int16_t& keyAscii) {
  const Typ_SearchItem* item = CurrentItem();
  if (item == nullptr) return;
  const std::string kind = Upper(item->ItemKind);
  const bool digit = keyAscii >= '0' && keyAscii <= '9';
  if (kind == "N") {
    if (keyAscii != forms::vbKeyBack && !digit) keyAscii = 0;
  } else if (kind == "D") {
    if (keyAscii != forms::vbKeyBack && keyAscii != '/' && !digit) keyAscii = 0;
  } else if (kind == "S") {
    if (keyAscii == forms::vbKeyReturn) keyAscii = 0;
  }
  if (keyAscii == 0 || keyAscii == forms::vbKeyBack) return;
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

void SFrm_Main::Txt_Range_LostFocus(int index) {
  forms::TextBox& box = Txt_Range[index];
  if (const Typ_SearchItem* item = CurrentItem(); item != nullptr && !item->ItemFormat.empty()) {
    std::string date;
    box.SetText(Fnc_NormalizeDateTime(box.Text(), date, 1) ? date : std::string());
  }
  Fnc_ClearFocusColor(box, SBar_Bottom);
}

std::string SFrm_Main::RangeForRun(int index) const {
  const std::string text = Txt_Range[index].Text();
  const Typ_SearchItem* item = CurrentItem();
  if (item == nullptr || item->ItemFormat.empty()) return text;
  std::string date;
  return Fnc_NormalizeDateTime(text, date, 1) ? date : std::string();
}

void SFrm_Main::Mnu_Tool_Sub_Click(int index) {
  switch (index) {
    case 0:
    case 3: {
      PrintSettingType = index == 0 ? 0 : 1;
      SFrm_Option_PrtCoord dialog(Ui());
      dialog.Show(forms::vbModal);
      break;
    }
    case 1:
    case 4: {
      PrintSettingType = index == 1 ? 0 : 1;
      SFrm_Option_Print dialog(Ui());
      dialog.Show(forms::vbModal);
      break;
    }
    default:
      break;
  }
}

void SFrm_Main::MENU_HELP1_Click() { Fnc_ShowHelp(Ui(), HelpFilePath); }

void SFrm_Main::Mnu_Help_Sub_Click(int index) {
  if (index != 0) return;
  SFrm_About about(Ui());
  about.Show(forms::vbModal);
}
