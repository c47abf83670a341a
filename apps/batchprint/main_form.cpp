/*
 * Builds the main window of the batch slip printer, prepares the program when the window loads and
 * supplies the print run with its search range. The constructor creates the controls in tab order
 * and connects the handlers; loading then runs Startup, and a failed step unloads the form. The
 * chosen search item steers both range boxes: its length limits them, and its format decides
 * whether their text is settled as a date. Settings dialogs learn their slip type from the global
 * PrintSettingType, set just before they open. The program record read at start-up is held in the
 * form and written back at the end.
 */
#include "apps/batchprint/main_form.hpp"

#include <algorithm>
#include <cctype>

#include "apps/batchprint/option_prtcoord.hpp"
#include "common/about/about.hpp"
#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/kanri2_defaults.hpp"
#include "common/data/record_access.hpp"
#include "common/dates/dates.hpp"
#include "common/fileutil/help.hpp"
#include "common/focus/date_box.hpp"
#include "common/focus/focus.hpp"
#include "common/focus/print_form.hpp"
#include "common/instance/instance.hpp"
#include "common/records/kanri2_map.hpp"
#include "common/startup/data_paths.hpp"
#include "common/text/text_helpers.hpp"
#include "slipprint/option_print.hpp"
#include "slipprint/print_settings.hpp"
#include "slipprint/printer_setting.hpp"

namespace dakrit {

namespace {

constexpr int kClientWidth = 5430;
constexpr int kClientHeight = 3270;

std::string Upper(std::string text) {
  // The cast matters because toupper is undefined for negative values, which a plain char can hold
  // for bytes above 127.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Turns the table's decimal text into a number, "10" into 10. stol throws on empty or non-numeric
// text and on overflow, and all of these give 0.
int32_t ItemLength(const Typ_SearchItem& item) {
  try {
    return static_cast<int32_t>(std::stol(item.ItemLength));
  } catch (...) {
    return 0;
  }
}

}  // namespace

SFrm_Main::SFrm_Main(forms::Services& ui) : PrintMainForm(ui, "Dakrit4", {"ＭＳ ゴシック", 9.75}) {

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
  // The wave label between the boxes takes a tab place too, so the boxes stand at 4 and 6.
  Add(Txt_Range, "Txt_Range", 1, &Fram_PrintRange).Move(3450, 622, 1500, 285);
  for (int i : Txt_Range.Indexes()) Txt_Range[i].SetToolTipText("検索範囲を入力します。");

  Add(Fram_DenpyoType, "Fram_DenpyoType").Move(120, 1230, 5190, 555);
  Fram_DenpyoType.SetCaption("伝票種別");
  const char* types[3] = {"全て(&L)", "1型のみ(&O)", "2型のみ(&W)"};
  for (int i = 0; i < 3; ++i) {
    // A step of 1650 puts the options at 240, 1890 and 3540; the last ends at 5100, inside the
    // frame's width of 5190.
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

  // Declared after the option groups so that the buttons and bars follow them in the tab order.
  // The last rectangle is the bottom strip, from 2970 down to 3270.
  DeclareRunControls({2040, 2520, 1575, 375}, {3735, 2520, 1575, 375}, {120, 2580, 1800, 255},
                     {0, kClientHeight - 300, kClientWidth, 300});
  SetClientSize(kClientWidth, kClientHeight);

  DeclareFileMenu();
  // The position in this list is the index Mnu_Tool_Sub_Click switches on, so a moved entry needs
  // its case moved as well.
  const char* tools[5] = {"1型 レイアウト設定(&R)...", "1型 印刷設定(&O)...", "-", "2型 レイアウト設定(&S)...",
                          "2型 印刷設定(&P)..."};
  for (int i = 0; i < 5; ++i) AddMenu(Mnu_Tool_Sub, "Mnu_Tool_Sub", i, &Mnu_Tool).SetCaption(tools[i]);
  DeclareHelpMenu();

  OnLoad = [this] { Form_Load(); };
  ConnectPrintHandlers();
  Cmb_SearchItem.OnClick = [this] { Cmb_SearchItem_Click(); };
  for (int i : Txt_Range.Indexes()) {
    forms::TextBox& box = Txt_Range[i];
    box.OnGotFocus = [this, i] { Txt_Range_GotFocus(i); };
    box.OnKeyPress = [this, i](int16_t& k) { Txt_Range_KeyPress(i, k); };
    // The kind is looked up on each call, not fixed here, since no item is chosen yet and the user
    // can change it later. A blank stands for no item.
    Fnc_SetRangeBoxKind(box, [this] {
      const Typ_SearchItem* item = CurrentItem();
      const std::string kind = item == nullptr ? std::string() : Upper(item->ItemKind);
      return kind.empty() ? ' ' : kind[0];
    });
    box.OnChange = [this, i] { Txt_Range_Change(i); };
    box.OnLostFocus = [this, i] { Txt_Range_LostFocus(i); };
    // A run started from the menu moves no focus, so LostFocus does not check the date. This
    // handler does: "1399" sets cancel and the run does not start. For slip numbers cancel is left
    // as it came.
    box.OnLeaveInPlace = [this, i](bool& cancel) {
      const Typ_SearchItem* item = CurrentItem();
      if (item != nullptr && !item->ItemFormat.empty()) cancel = !Fnc_SettleDateBox(Txt_Range[i]);
    };
  }
  // Text boxes are left out on purpose: these assignments would replace the range boxes' own
  // handlers, and with them the date check on leaving.
  for (forms::Control* c : Controls()) {
    const auto kind = c->Kind();
    if (kind == forms::ControlKind::ComboBox || kind == forms::ControlKind::OptionButton ||
        kind == forms::ControlKind::CommandButton) {
      c->OnGotFocus = [this, c] { Fnc_SetFocusColor(*c, SBar_Bottom); };
      c->OnLostFocus = [this, c] { Fnc_ClearFocusColor(*c, SBar_Bottom); };
    }
  }
  for (int i : Mnu_Tool_Sub.Indexes()) Mnu_Tool_Sub[i].OnClick = [this, i] { Mnu_Tool_Sub_Click(i); };
}

void SFrm_Main::Form_Load() {
  try {
    if (!Startup()) {
      // Set before Unload, so that whatever runs during unloading already finds the program
      // ending.
      run_.ending = true;
      Unload();
    }
  } catch (...) {
    // The form shows as far as it was prepared.
  }
}

// Returns false when the program must end. The check for a running copy comes before any file is
// opened, and the later steps rely on the files opened in step 4.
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
  // The sets open in table order and the first failure ends the start. If the slip files fail, the
  // management, product and customer files are already open, hence the closing of all files.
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
  // Cmb_SearchItem_Click ignores a choice equal to the current index, so it is reset to make the
  // selection below count as a change.
  searchItemIndex_ = -1;
  // Runs the click handler, which needs searchItems_ filled: kind "D" and length "10" give both
  // boxes a maximum of 11 and today's date.
  Cmb_SearchItem.SetListIndex(2);
  // 8. All types, new issue.
  Opt_DenpyoType[0].SetValue(true);
  Opt_NewOrAgain[0].SetValue(true);
  run_.abort = false;
  // 9.-12.
  Fnc_ReadFKeyTable(FKeyTable);
  Fnc_SetIdleState(true);
  Fnc_SetPaperFormParam(-1, -1, "");
  // Comes after Fnc_SetIdleState, which sets the plain caption 閉じる; this step makes it 閉じる[ESC].
  Fnc_SetFKeyDisp();
  return true;
}

// Also when the program is closed during a run: the run sees the closing at
// its next yield, ends its open document, then ends the program here
// (UnwindForClose).
void SFrm_Main::EndProgram() {
  // Must come before the base class call, which closes the files. The record goes back as this
  // copy holds it, replacing what was stored meanwhile.
  Fnc_WriteKanri(Kanri2RecBatchPrint, Kanri2RecPrintMain, true);
  PrintMainForm::EndProgram();
}

// The leading :: reaches the free function; without it the name would find this member, which
// takes no argument.
void SFrm_Main::Fnc_MoveNextControl() { ::Fnc_MoveNextControl(*this); }

// Gives null while nothing is chosen, so callers must test it. The pointer is good only until
// searchItems_ is filled again.
const Typ_SearchItem* SFrm_Main::CurrentItem() const {
  if (searchItemIndex_ < 0 || searchItemIndex_ >= static_cast<int>(searchItems_.size())) return nullptr;
  return &searchItems_[static_cast<std::size_t>(searchItemIndex_)];
}

void SFrm_Main::Cmb_SearchItem_Click() {
  const int chosen = Cmb_SearchItem.ListIndex();
  // Choosing the same item again keeps the range already typed.
  if (chosen == searchItemIndex_ || chosen < 0 || chosen >= static_cast<int>(searchItems_.size())) return;
  // Set before the boxes are filled, so that a handler running meanwhile sees the new item.
  searchItemIndex_ = static_cast<int16_t>(chosen);
  const Typ_SearchItem& item = searchItems_[static_cast<std::size_t>(chosen)];
  const std::string kind = Upper(item.ItemKind);
  for (int i : Txt_Range.Indexes()) {
    // One more than the item's length: 8 is stored as 9, and the key and change handlers take the
    // 1 off again. It precedes the text because a date of 10 bytes would exceed the limit of 8
    // left by 自社伝票№.
    Txt_Range[i].SetMaxLength(ItemLength(item) + 1);
    if (kind == "N" || kind == "S") {
      Txt_Range[i].SetText("");
    } else if (kind == "D") {
      Txt_Range[i].SetText(dates::TodayText());
    }
  }
}

// Entering selects the whole text, so the next key replaces it even in a full box.
void SFrm_Main::Txt_Range_GotFocus(int index) { Fnc_RangeBoxGotFocus(Txt_Range[index], SBar_Bottom); }

// A box keeps one byte less than its maximum length.
void SFrm_Main::Txt_Range_KeyPress(int index, int16_t& keyAscii) {
  const Typ_SearchItem* item = CurrentItem();
  if (item == nullptr) return;
  // The limit counts bytes and keeps characters whole: with 11, "AB/" takes 3 and four full-width
  // letters take 8, so a fifth is refused.
  Fnc_RangeBoxKeyPress(Txt_Range[index], Txt_Range[index].MaxLength() - 1, keyAscii);
}

// Catches text that arrives without key presses: a paste of "123456789012" into a box limited to 8
// is cut to 8 bytes.
void SFrm_Main::Txt_Range_Change(int index) { Fnc_RangeBoxChange(Txt_Range[index], Txt_Range[index].MaxLength() - 1); }

void SFrm_Main::Txt_Range_LostFocus(int index) {
  forms::TextBox& box = Txt_Range[index];
  if (const Typ_SearchItem* item = CurrentItem(); item != nullptr && !item->ItemFormat.empty()) {
    std::string date;
    // On a text that is no date, such as "20241325", the box keeps its text, the focus and
    // therefore its focus colour. Otherwise date holds the settled form: "1225" becomes
    // "2025/12/25" in 2025. An empty box can be left.
    if (!Fnc_LeaveDateBox(box, date)) return;
    box.SetText(date);
  }
  Fnc_ClearFocusColor(box, SBar_Bottom);
}

std::string SFrm_Main::RangeForRun(int index) const {
  const std::string text = Txt_Range[index].Text();
  const Typ_SearchItem* item = CurrentItem();
  if (item == nullptr || item->ItemFormat.empty()) return text;
  std::string date;
  // A text that is no date reaches the run as an empty string, not as typed; slip numbers were
  // returned unchanged above.
  return Fnc_NormalizeDateTime(text, date, 1) ? date : std::string();
}

void SFrm_Main::Mnu_Tool_Sub_Click(int index) {
  switch (index) {
    case 0:
    case 3: {
      // Entries 0 and 3 share this dialog, so the type is set before it is built: entry 3 gives 1
      // and the 2型 title.
      PrintSettingType = index == 0 ? 0 : 1;
      SFrm_Option_PrtCoord dialog(Ui());
      // A modal Show returns only once the dialog is closed, so the local object lives long
      // enough.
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

}  // namespace dakrit
