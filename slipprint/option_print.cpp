/*
 * Runs the print settings dialog: it shows the stored printer, paper, font and position settings
 * of one slip type, lets them be edited and writes them back. Form_Load reads three records into
 * printer_, option_ and paper_ and fills the controls from them; Fnc_SavePrintSettings goes the
 * other way, and both the register and the check button use it. The bin and paper lists depend on
 * the chosen printer, so Cmb_Printer_Click refills them from the numbers in paper_. Paper that
 * fails its check can be searched for automatically or dropped after a question to the user.
 */
#include "slipprint/option_print.hpp"

#include <charconv>
#include <exception>
#include <vector>

#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/focus/focus.hpp"
#include "common/focus/print_form.hpp"
#include "common/records/currency.hpp"
#include "common/records/kanri2_map.hpp"
#include "common/text/text_helpers.hpp"
#include "platform/printer/printer_device.hpp"
#include "slipprint/add_printer.hpp"
#include "slipprint/paper_form_search.hpp"
#include "slipprint/paper_lists.hpp"
#include "slipprint/print_check.hpp"
#include "slipprint/print_settings.hpp"

namespace {

constexpr const char* kMsgNoPrinter =
    "このパソコンからプリンタを検出することができませんでした。\r\n設定を行うためには、プリンタドライバのインストールが必要です。";
constexpr const char* kMsgNotSaved = "データ登録ができません。";
constexpr const char* kAskSaveFirst = "設定の確認を行う前に、設定データを登録します。\r\nよろしいですか？";
constexpr const char* kAskAutoPaper = "用紙を自動検索します。\r\nよろしいですか？";
constexpr const char* kAskDropPaper = "用紙サイズが設定できません。\r\n用紙サイズの指定を外します。\r\nよろしいですか？";
constexpr const char* kMsgMakePaper = "用紙サイズが設定できません。\r\n用紙を手動で作成し、用紙サイズに設定してください。";
// The first entry is also the fallback when the stored font name matches neither.
constexpr const char* kFonts[] = {"ＭＳ 明朝", "ＭＳ ゴシック"};
constexpr const char* kDefaultFontSize = "11";

const forms::Font kDialogFont{"ＭＳ ゴシック", 9.75};

// The function key slots that Form_KeyDown reacts to.
constexpr int kDialogSlots[] = {fkey::kRegister, fkey::kClose};

// The shortest decimal text of a single-precision value ("11", "10.5").
std::string FloatText(float value) {
  // to_chars writes no terminating NUL, so the end of the text comes from result.ptr.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// A value with one decimal and no leading zero ("#.0"): 0.5 -> ".5",
// 12 -> "12.0"; halves round away from zero.
std::string OneDecimal(Currency value) {
  // 1.25 is raw 12500; adding 500 and dividing by 1000 gives 13 tenths, so "1.3". For -0.5 the
  // whole part is 0 and would lose the sign, which is why the "-" is put back by hand.
  const int64_t tenths = (value.raw + (value.raw >= 0 ? 500 : -500)) / 1000;
  const int64_t whole = tenths / 10, tenth = (tenths < 0 ? -tenths : tenths) % 10;
  return (whole != 0 ? std::to_string(whole) : std::string(tenths < 0 ? "-" : "")) + "." + std::to_string(tenth);
}

bool IsDigitKey(int16_t key) { return key >= '0' && key <= '9'; }

// What the size boxes take, typed or pasted: the font size (one byte short
// of its MaxLength) and each paper size, in CP932 bytes.
constexpr int32_t kFontSizeBytes = 4;
constexpr int32_t kPaperSizeBytes = 2;

// Drops every character once the box holds `limit` bytes and nothing is
// selected; control keys (Backspace, the clipboard keys) pass.
void LimitTyping(forms::TextBox& box, int32_t limit, int16_t& keyAscii) {
  int32_t length = 0;
  // A character code above 32767 is negative in an int16_t, so negatives count as characters.
  // Selected text would be replaced by the key, so a full box still accepts it then. If the length
  // cannot be measured, the key passes.
  if ((keyAscii < 0 || keyAscii >= 0x20) && box.SelLength() == 0 && Fnc_GetAnsiLen(box.Text(), length) &&
      length >= limit) {
    keyAscii = 0;
  }
}

// The boxes using this accept digits and a point, one byte each, so the byte size serves as the
// character count.
void SelectAll(forms::TextBox& box) {
  box.SetSelStart(0);
  box.SetSelLength(static_cast<int>(box.Text().size()));
}

}  // namespace

// Builds the controls and wires their handlers; no setting is read until OnLoad runs Form_Load.
SFrm_Option_Print::SFrm_Option_Print(forms::Services& ui) : Form(ui, "SFrm_Option_Print") {
  SetCaption("印刷設定");
  SetClientSize(6720, 6000);
  SetBorderStyle(forms::FormBorder::FixedDialog);
  SetStartUpPosition(forms::StartUpPosition::CenterOwner);
  SetShowInTaskbar(false);
  // The form must see keys before the focused control does, or the function keys and Return would
  // not reach Form_KeyDown.
  SetKeyPreview(true);
  SetFont(kDialogFont);

  // In tab order; labels take no focus.
  Add(Fram_Printer, "Fram_Printer").Move(120, 60, 6480, 1740);
  Fram_Printer.SetCaption("プリンタ");
  Add(Lbl_Printer, "Lbl_Printer", &Fram_Printer).Move(240, 360, 1680, 240);
  Lbl_Printer.SetCaption("プリンタ名(&P):");
  Add(Cmb_Printer, "Cmb_Printer", &Fram_Printer).Move(1920, 300, 2910, 300);
  Cmb_Printer.SetToolTipText("使用するプリンター名を選択します。");
  Add(Cmd_CopyPrinterDriver, "Cmd_CopyPrinterDriver", &Fram_Printer).Move(4950, 720, 1410, 360);
  Cmd_CopyPrinterDriver.SetCaption("専用プリンタの追加");
  Cmd_CopyPrinterDriver.SetVisible(false);
  Cmd_CopyPrinterDriver.SetEnabled(false);
  Add(Cmd_PPropaty, "Cmd_PPropaty", &Fram_Printer).Move(4950, 270, 1410, 360);
  Cmd_PPropaty.SetCaption("プロパティ");
  Add(Chk_Kyuushi, "Chk_Kyuushi", &Fram_Printer).Move(240, 780, 1680, 300);
  Chk_Kyuushi.SetCaption("給紙方法(&K):");
  Add(Cmb_Kyuushi, "Cmb_Kyuushi", &Fram_Printer).Move(1920, 780, 2910, 300);
  Add(Chk_Paper, "Chk_Paper", &Fram_Printer).Move(240, 1260, 1680, 300);
  Chk_Paper.SetCaption("用紙サイズ(&Z):");
  Add(Cmb_PaperSize, "Cmb_PaperSize", &Fram_Printer).Move(1920, 1260, 2910, 300);
  Add(Cmd_AutoPaper, "Cmd_AutoPaper", &Fram_Printer).Move(4950, 1230, 1410, 360);
  Cmd_AutoPaper.SetCaption("用紙の自動検索");

  // Out of sight below the dialog, and disabled.
  Add(Fram_PaperSize, "Fram_PaperSize").Move(120, 6600, 6480, 900);
  // These boxes still take part: Form_Load fills them, and a save stops if either does not read as
  // a number.
  Fram_PaperSize.SetCaption("用紙サイズ");
  Fram_PaperSize.SetEnabled(false);
  Add(Chk_PSAssign, "Chk_PSAssign", &Fram_PaperSize).Move(240, 240, 3600, 300);
  Chk_PSAssign.SetCaption("用紙サイズ指定を有効にする(&E)");
  Chk_PSAssign.SetToolTipText("Windows98(SE)/MEの場合にチェックを付けます。");
  const char* paperLabels[] = {"横(&W):", "インチ × 縦(&H):", "インチ"};
  const char* paperTips[] = {"用紙の横サイズを入力します。", "用紙の縦サイズを入力します。"};
  for (int i = 0; i < 2; ++i) {
    // Label 0 spans 240 to 1080, where box 0 begins; label 1 spans 1920 to 3360 and box 1 starts
    // at 3480. The third label, after the loop, closes the row.
    Add(Lbl_PaperSize, "Lbl_PaperSize", i, &Fram_PaperSize).Move(240 + i * 1680, 600, 840 + i * 600, 240);
    Lbl_PaperSize[i].SetCaption(paperLabels[i]);
    forms::TextBox& box = Add(Txt_PaperSize, "Txt_PaperSize", i, &Fram_PaperSize);
    box.Move(1080 + i * 2400, 540, 480, 300);
    box.SetAlignment(forms::Alignment::Right);
    box.SetMaxLength(3);
    box.SetToolTipText(paperTips[i]);
  }
  Add(Lbl_PaperSize, "Lbl_PaperSize", 2, &Fram_PaperSize).Move(4080, 600, 600, 240);
  Lbl_PaperSize[2].SetCaption(paperLabels[2]);

  Add(Fram_Font, "Fram_Font").Move(120, 1860, 6480, 720);
  Fram_Font.SetCaption("フォント");
  Add(Lbl_FontName, "Lbl_FontName", &Fram_Font).Move(240, 330, 1680, 240);
  Lbl_FontName.SetCaption("フォント名(&F):");
  Add(Cmb_FontName, "Cmb_FontName", &Fram_Font).Move(1920, 270, 2280, 300);
  Cmb_FontName.SetToolTipText("フォントの名前を選択します。");
  Add(Lbl_FontSize, "Lbl_FontSize", &Fram_Font).Move(4440, 330, 1080, 240);
  Lbl_FontSize.SetCaption("サイズ(&S):");
  Add(Txt_FontSize, "Txt_FontSize", &Fram_Font).Move(5520, 270, 720, 300);
  Txt_FontSize.SetAlignment(forms::Alignment::Right);
  Txt_FontSize.SetMaxLength(5);
  Txt_FontSize.SetToolTipText("フォントのサイズを入力します。");

  Add(Fram_ChainPrt, "Fram_ChainPrt").Move(120, 2640, 6480, 600);
  Fram_ChainPrt.SetCaption("連続印刷");
  Add(Chk_SetDefPerChk, "Chk_SetDefPerChk", &Fram_ChainPrt).Move(240, 240, 5880, 300);
  Chk_SetDefPerChk.SetCaption("伝票ごとにプリンタを初期化する(&R)");
  Chk_SetDefPerChk.SetToolTipText("伝票を1枚印刷するごとにプリンタを初期化する場合にチェックを付けます。");

  Add(Fram_DpNoPrint, "Fram_DpNoPrint").Move(120, 3300, 3120, 1980);
  Fram_DpNoPrint.SetCaption("自社伝票番号の印字位置");
  const char* positions[] = {"印刷しない(&N)", "A欄左の欄外に印刷する(&A)", "G欄左の欄外に印刷する(&G)"};
  // The button's index is the value stored in DpNoPrint, so the order of the captions must not
  // change.
  for (int i = 0; i < 3; ++i) {
    forms::OptionButton& o = Add(Opt_DpNoPrint, "Opt_DpNoPrint", i, &Fram_DpNoPrint);
    o.Move(240, 360 + i * 420, 2760, 300);
    o.SetCaption(positions[i]);
    o.SetToolTipText("自社伝票番号を印字する位置を選択します。");
  }

  Add(Fram_PrtAlign, "Fram_PrtAlign").Move(3360, 3300, 3240, 1980);
  Fram_PrtAlign.SetCaption("印字位置");
  const char* alignLabels[] = {"伝票番号(&I):", "取引先コード(&J):", "便(&K):", "引合(&L):", "区分(&M):"};
  const char* alignItems[] = {"伝票番号", "取引先コード", "便", "引合", "区分"};
  // The index matches the PrtAlign entry that Form_Load and the save use for this list.
  for (int i = 0; i < 5; ++i) {
    Add(Lbl_PrtAlign, "Lbl_PrtAlign", i, &Fram_PrtAlign).Move(120, 300 + i * 330, 1680, 240);
    Lbl_PrtAlign[i].SetCaption(alignLabels[i]);
    forms::ComboBox& list = Add(Cmb_PrtAlign, "Cmb_PrtAlign", i, &Fram_PrtAlign);
    list.Move(1860, 240 + i * 330, 1200, 300);
    list.SetToolTipText(std::string(alignItems[i]) + "の印字位置を選択します。");
  }

  Add(Cmd_Check, "Cmd_Check").Move(1560, 5460, 1560, 420);
  Cmd_Check.SetCaption("設定確認");
  Add(Cmd_OK, "Cmd_OK").Move(3300, 5460, 1560, 420);
  Cmd_OK.SetCaption("登録");
  Cmd_OK.SetToolTipText("設定内容を登録し前の画面に戻ります。");
  Add(Cmd_Cancel, "Cmd_Cancel").Move(5040, 5460, 1560, 420);
  Cmd_Cancel.SetCaption("戻る");
  Cmd_Cancel.SetToolTipText("設定内容を登録せず前の画面に戻ります。");

  // Light yellow while these hold the focus.
  std::vector<forms::Control*> coloured = {&Cmb_Printer, &Cmb_FontName, &Txt_FontSize, &Txt_PaperSize[0],
                                           &Txt_PaperSize[1]};
  for (int i = 0; i < 5; ++i) coloured.push_back(&Cmb_PrtAlign[i]);
  // The pointer is captured by value, since the loop variable is gone when the handler runs. The
  // font size and paper boxes get their own focus handlers further down, which therefore repeat
  // the colour change.
  for (forms::Control* c : coloured) {
    c->OnGotFocus = [c] { c->SetBackColor(kFocusBackColor); };
    c->OnLostFocus = [c] { c->SetBackColor(kNormalBackColor); };
  }

  OnLoad = [this] { Form_Load(); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  Cmb_Printer.OnClick = [this] { Cmb_Printer_Click(); };
  Chk_Kyuushi.OnClick = [this] { Cmb_Kyuushi.SetEnabled(Chk_Kyuushi.Value() == forms::vbChecked); };
  // The automatic search picks a paper size, so it is offered only together with the size list.
  Chk_Paper.OnClick = [this] {
    const bool on = Chk_Paper.Value() == forms::vbChecked;
    Cmb_PaperSize.SetEnabled(on);
    Cmd_AutoPaper.SetEnabled(on);
  };
  Chk_PSAssign.OnClick = [this] {
    const bool on = Chk_PSAssign.Value() == forms::vbChecked;
    for (int i = 0; i < 2; ++i) Txt_PaperSize[i].SetEnabled(on);
  };
  Txt_FontSize.OnKeyPress = [this](int16_t& k) { Txt_FontSize_KeyPress(k); };
  Txt_FontSize.SetCharFilter([](int16_t k) { return IsDigitKey(k) || k == '.'; });
  // A paste is held to what typing holds the box to.
  Txt_FontSize.OnChange = [this] { Fnc_RangeBoxChange(Txt_FontSize, kFontSizeBytes); };
  Txt_FontSize.OnGotFocus = [this] {
    Txt_FontSize.SetBackColor(kFocusBackColor);
    SelectAll(Txt_FontSize);
  };
  Txt_FontSize.OnLostFocus = [this] {
    Txt_FontSize.SetBackColor(kNormalBackColor);
    Txt_FontSize_LostFocus();
  };
  // Runs the same correction while the box keeps the focus. The flag is left alone, so this step
  // does not refuse.
  Txt_FontSize.OnLeaveInPlace = [this](bool&) { Txt_FontSize_LostFocus(); };
  for (int i = 0; i < 2; ++i) {
    Txt_PaperSize[i].OnKeyPress = [this, i](int16_t& k) { Txt_PaperSize_KeyPress(i, k); };
    Txt_PaperSize[i].SetCharFilter(IsDigitKey);
    Txt_PaperSize[i].OnChange = [this, i] { Fnc_RangeBoxChange(Txt_PaperSize[i], kPaperSizeBytes); };
    Txt_PaperSize[i].OnGotFocus = [this, i] {
      Txt_PaperSize[i].SetBackColor(kFocusBackColor);
      SelectAll(Txt_PaperSize[i]);
    };
    Txt_PaperSize[i].OnLostFocus = [this, i] {
      Txt_PaperSize[i].SetBackColor(kNormalBackColor);
      Txt_PaperSize_LostFocus(i);
    };
    Txt_PaperSize[i].OnLeaveInPlace = [this, i](bool&) { Txt_PaperSize_LostFocus(i); };
  }
  Cmd_PPropaty.OnClick = [this] { Fnc_ShowPrinterProperties(Cmb_Printer.Text(), Ui()); };
  Cmd_AutoPaper.OnClick = [this] { Cmd_AutoPaper_Click(); };
  Cmd_CopyPrinterDriver.OnClick = [this] { Cmd_CopyPrinterDriver_Click(); };
  Cmd_Check.OnClick = [this] { Cmd_Check_Click(); };
  Cmd_OK.OnClick = [this] { Cmd_OK_Click(); };
  // Leaves without writing; settings already saved through the check button stay saved.
  Cmd_Cancel.OnClick = [this] { Unload(); };
}

void SFrm_Option_Print::Form_Load() {
  Fnc_SetPaperFormParam(-1, -1, "");
  Fnc_ReadFKeyTable(FKeyTable);

  int32_t count = 0;
  std::vector<std::string> names;
  // Without a printer there is nothing to choose from, so the dialog closes before any record is
  // read.
  if (!Fnc_GetPrinterList(count, names)) {
    Ui().MsgBox(kMsgNoPrinter, forms::MsgKind::Critical);
    Unload();
    return;
  }

  // A record that cannot be read is shown blank.
  type_ = PrintSettingType == 1 ? 1 : 0;
  SetCaption(std::string("印刷設定") + (type_ == 0 ? " - ターンアラウンド1型" : " - ターンアラウンド2型"));
  printer_ = Typ_Text256{};
  option_ = Typ_PrintOption{};
  paper_ = Typ_KanriRaw{};
  // Cleared again after a failed read, so that nothing a partial read may have left is shown.
  if (!Fnc_ReadText256(Kanri2RecPrinterName[type_], printer_, true)) printer_ = Typ_Text256{};
  if (!Fnc_ReadPrintOption(Kanri2RecPrintOption[type_], option_, true)) option_ = Typ_PrintOption{};
  if (!Fnc_ReadKanriRaw(Kanri2RecPaper[type_], paper_, true)) paper_ = Typ_KanriRaw{};

  // The stored printer when it is installed, else the one the program
  // prints to now (the first when that is not listed either).
  const std::string stored = printer_.TextData.Text(0);
  const std::string current = printer::Device().DeviceName();
  int remembered = 0;
  Cmb_Printer.Clear();
  for (const std::string& name : names) {
    Cmb_Printer.AddItem(name);
    if (name == current) remembered = Cmb_Printer.NewIndex();
    // There is no break, so of several matching names the last stays selected. The bin and paper
    // lists are not filled in this method but by Cmb_Printer_Click, which uses paper_; the records
    // must therefore be read before a printer is selected.
    if (Fnc_SamePrinterName(name, stored)) Cmb_Printer.SetListIndex(Cmb_Printer.NewIndex());
  }
  if (Cmb_Printer.ListIndex() < 0) Cmb_Printer.SetListIndex(remembered);

  // RawLong2 holds the on/off choices and RawLong the bin and paper numbers, so a number is kept
  // even while its choice is off.
  Chk_Kyuushi.SetValue(paper_.RawLong2[kPaperUseBin] != 0 ? forms::vbChecked : forms::vbUnchecked);
  Cmb_Kyuushi.SetEnabled(Chk_Kyuushi.Value() == forms::vbChecked);
  Chk_Paper.SetValue(paper_.RawLong2[kPaperUseSize] != 0 ? forms::vbChecked : forms::vbUnchecked);
  Cmb_PaperSize.SetEnabled(Chk_Paper.Value() == forms::vbChecked);
  Cmd_AutoPaper.SetEnabled(Chk_Paper.Value() == forms::vbChecked);

  Cmb_FontName.Clear();
  for (const char* font : kFonts) Cmb_FontName.AddItem(font);

  Chk_PSAssign.SetValue(option_.PSAssign != 0 ? forms::vbChecked : forms::vbUnchecked);
  Txt_PaperSize[0].SetText(std::to_string(static_cast<int32_t>(option_.PaperWidth)));
  Txt_PaperSize[1].SetText(std::to_string(static_cast<int32_t>(option_.PaperHeight)));
  for (int i = 0; i < 2; ++i) Txt_PaperSize[i].SetEnabled(Chk_PSAssign.Value() == forms::vbChecked);

  int font = 0;
  for (int i = 0; i < Cmb_FontName.ListCount(); ++i) {
    if (Fnc_SamePrinterName(Cmb_FontName.List(i), option_.FontName.Text(0))) {
      font = i;
      break;
    }
  }
  Cmb_FontName.SetListIndex(font);
  Txt_FontSize.SetText(FloatText(option_.FontSize));
  // A stored value above 2 selects no button here; if the user picks none either, the save keeps
  // that value.
  if (option_.DpNoPrint <= 2) Opt_DpNoPrint[option_.DpNoPrint].SetValue(true);
  for (int i = 0; i < 5; ++i) {
    Cmb_PrtAlign[i].Clear();
    Cmb_PrtAlign[i].AddItem("左詰め");
    Cmb_PrtAlign[i].AddItem("右詰め");
    // Index 0 is left and 1 is right, the same values that are stored; anything else leaves the
    // list as it is.
    if (option_.PrtAlign[i] <= 1) Cmb_PrtAlign[i].SetListIndex(option_.PrtAlign[i]);
  }
  if (option_.SetDefPerChk <= 1) {
    Chk_SetDefPerChk.SetValue(option_.SetDefPerChk != 0 ? forms::vbChecked : forms::vbUnchecked);
  }
  Fnc_SetFKeyDisp();
}

// Needs the key table that Form_Load reads at its start, so it is called at the end of the load.
bool SFrm_Option_Print::Fnc_SetFKeyDisp() {
  Cmd_OK.SetCaption(Fnc_FKeyCaption("登録", fkey::kRegister));
  Cmd_Cancel.SetCaption(Fnc_FKeyCaption("戻る", fkey::kClose));
  return true;
}

void SFrm_Option_Print::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  // The code is set to 0 before acting, so that the key has no further effect in the focused
  // control.
  switch (Fnc_FKeySlotOf(keyCode, kDialogSlots)) {
    case fkey::kRegister:
      keyCode = 0;
      Cmd_OK_Click();
      return;
    case fkey::kClose:
      keyCode = 0;
      Unload();
      return;
    default:
      break;
  }
  // Return moves through the controls like Tab instead of pressing anything.
  if (keyCode == forms::vbKeyReturn) {
    keyCode = 0;
    Fnc_MoveNextControl(*this);
  }
}

// The entries to select come from paper_, not from what the lists show at the moment, so a new
// number must be put there before this is called.
void SFrm_Option_Print::Cmb_Printer_Click() {
  const std::string printer = Cmb_Printer.Text();
  Fnc_SetPaperBinCombo(Cmb_Kyuushi, printer, paper_.RawLong[kPaperBin]);
  Fnc_SetPaperSizeCombo(Cmb_PaperSize, printer, paper_.RawLong[kPaperSize]);
}

void SFrm_Option_Print::Txt_FontSize_KeyPress(int16_t& keyAscii) {
  // Return is dropped as well, since it already serves to move the focus.
  if (!Txt_FontSize.TakesKey(keyAscii) || keyAscii == forms::vbKeyReturn) {
    keyAscii = 0;
    return;
  }
  LimitTyping(Txt_FontSize, kFontSizeBytes, keyAscii);
}

// Turns whatever the box holds into a usable size when it is left: no number gives "11", "1200"
// gives "99.9", "1.25" gives "1.3", and "12" without a point stays as it is.
void SFrm_Option_Print::Txt_FontSize_LostFocus() {
  Currency value;
  std::string text = Txt_FontSize.Text();
  // No printer takes a size of 0 or less: it counts as no number.
  if (!ReadsAsNumber(text, value) || value.raw <= 0) {
    Txt_FontSize.SetText(kDefaultFontSize);
    return;
  }
  if (value.raw > 999 * Currency::kScale / 10) {
    text = "99.9";
    // Read again so that value agrees with the replaced text when OneDecimal formats it.
    ReadsAsNumber(text, value);
  }
  if (text.find('.') != std::string::npos) text = OneDecimal(value);
  // Written back only when different, which spares the box a needless change.
  if (text != Txt_FontSize.Text()) Txt_FontSize.SetText(text);
}

void SFrm_Option_Print::Txt_PaperSize_KeyPress(int index, int16_t& keyAscii) {
  if (!Txt_PaperSize[index].TakesKey(keyAscii) || keyAscii == forms::vbKeyReturn) {
    keyAscii = 0;
    return;
  }
  LimitTyping(Txt_PaperSize[index], kPaperSizeBytes, keyAscii);
}

// Falls back to 11 inches across or 5 down; any text that reads as a number is left alone.
void SFrm_Option_Print::Txt_PaperSize_LostFocus(int index) {
  Currency value;
  if (!ReadsAsNumber(Txt_PaperSize[index].Text(), value)) Txt_PaperSize[index].SetText(index == 0 ? "11" : "5");
}

// Makes sure the paper chosen for saving can be used, and may change paper_ on the way. True means
// the save can go on: the form passed, a search found another paper, or the user agreed to drop
// the size. Refusing the search, or refusing to drop the size, gives false.
bool SFrm_Option_Print::CheckSavedPaper(const std::string& printer, const std::string& paperName) {
  // Cleared first, because the lookup's result is not tested: a paper that is not found is judged
  // by the blank form.
  workForm_ = Typ_PaperForm{};
  Fnc_GetPaperForm(printer, paperName, workForm_);
  std::string reason;
  if (Fnc_CheckPaperForm(workForm_, reason)) return true;
  if (Ui().MsgBox(reason + "\r\n用紙を自動設定します。\r\nよろしいですか？", forms::MsgKind::Plain,
                  forms::MsgButtons::YesNo) != forms::MsgResult::Yes) {
    return false;
  }
  int32_t paperNo = 0;
  Fnc_AutoSetPaperForm(printer, paperNo);
  // 0 stands for no paper found, so paperNo must start at 0.
  if (paperNo != 0) {
    paper_.RawLong[kPaperSize] = paperNo;
    return true;
  }
  if (Ui().MsgBox(kAskDropPaper, forms::MsgKind::Plain, forms::MsgButtons::YesNo) == forms::MsgResult::Yes) {
    paper_.RawLong2[kPaperUseSize] = 0;
    return true;
  }
  Ui().MsgBox(kMsgMakePaper);
  return false;
}

// Gathers the controls into the three records and writes them. paper_ is changed directly because
// CheckSavedPaper works on it, while the printer and option records are edited as copies that
// replace the members only after a successful write.
SFrm_Option_Print::SaveResult SFrm_Option_Print::Fnc_SavePrintSettings() {
  try {
    const std::string printer = Cmb_Printer.Text();
    Typ_Text256 printerRec = printer_;
    printerRec.TextData.Set(printer);
    paper_.RawLong2[kPaperUseBin] = Chk_Kyuushi.Value() == forms::vbChecked ? 1 : 0;
    paper_.RawLong2[kPaperUseSize] = Chk_Paper.Value() == forms::vbChecked ? 1 : 0;
    // A list without a selection has index -1, which must not reach ItemData; 0 is stored instead.
    paper_.RawLong[kPaperBin] = Cmb_Kyuushi.ListIndex() >= 0 ? Cmb_Kyuushi.ItemData(Cmb_Kyuushi.ListIndex()) : 0;
    const std::string paperName = Cmb_PaperSize.ListIndex() >= 0 ? Cmb_PaperSize.Text() : std::string();
    paper_.RawLong[kPaperSize] =
        Cmb_PaperSize.ListIndex() >= 0 ? Cmb_PaperSize.ItemData(Cmb_PaperSize.ListIndex()) : 0;
    // Comes after the fields above are set and before the write, since the check may replace the
    // paper number or switch the size off.
    if (paper_.RawLong2[kPaperUseSize] == 1 && !CheckSavedPaper(printer, paperName)) return SaveResult::Stopped;

    Typ_PrintOption option = option_;
    option.PSAssign = Chk_PSAssign.Value() == forms::vbChecked ? 1 : 0;
    Currency width, height, size;
    // Leaves before anything is written, so a bad number cannot cause a partial save.
    if (!ReadsAsNumber(Txt_PaperSize[0].Text(), width) || !ReadsAsNumber(Txt_PaperSize[1].Text(), height) ||
        !ReadsAsNumber(Txt_FontSize.Text(), size)) {
      return SaveResult::Stopped;
    }
    option.PaperWidth = static_cast<int32_t>(width.ToInteger());
    option.PaperHeight = static_cast<int32_t>(height.ToInteger());
    option.FontName.Set(Cmb_FontName.Text());
    // A size of 0 or less cannot print: the default size instead.
    option.FontSize = size.raw > 0 ? static_cast<float>(static_cast<double>(size.raw) / Currency::kScale) : 11.0f;
    // With no button chosen, the value copied from option_ remains.
    for (int i = 0; i < 3; ++i) {
      if (Opt_DpNoPrint[i].Value()) {
        option.DpNoPrint = static_cast<uint8_t>(i);
        break;
      }
    }
    // A list left without a selection keeps the stored alignment.
    for (int i = 0; i < 5; ++i) {
      if (Cmb_PrtAlign[i].ListIndex() >= 0) option.PrtAlign[i] = static_cast<uint8_t>(Cmb_PrtAlign[i].ListIndex());
    }
    option.SetDefPerChk = Chk_SetDefPerChk.Value() == forms::vbChecked ? 1 : 0;

    // type_ selects the slip type's records, the same ones Form_Load read.
    if (!Fnc_WriteSlipPrintSettings(type_, printerRec, option, paper_)) return SaveResult::WriteFailed;
    printer_ = printerRec;
    option_ = option;
    return SaveResult::Written;
  } catch (const std::exception&) {
    return SaveResult::Stopped;
  }
}

void SFrm_Option_Print::Cmd_OK_Click() {
  // 登録 by its key leaves no box (a click on the button has left it): the
  // size box with the focus does its leave step in place first.
  if (!LeaveInPlace()) return;
  switch (Fnc_SavePrintSettings()) {
    case SaveResult::Written: Unload(); return;
    case SaveResult::WriteFailed: Ui().MsgBox(kMsgNotSaved); return;
    // No message here, and the dialog stays open with the entries as they are.
    case SaveResult::Stopped: return;
  }
}

void SFrm_Option_Print::Cmd_Check_Click() {
  if (Ui().MsgBox(kAskSaveFirst, forms::MsgKind::Plain, forms::MsgButtons::YesNo) != forms::MsgResult::Yes) return;
  // The check dialog is opened on stored settings, so anything short of a completed write ends
  // here, a stopped save included.
  if (Fnc_SavePrintSettings() != SaveResult::Written) {
    Ui().MsgBox(kMsgNotSaved);
    return;
  }
  // The save may have put another paper number into paper_ through the automatic search; refilling
  // makes the lists show it.
  Cmb_Printer_Click();
  SFrm_PrintCheck check(Ui());
  check.Show(forms::vbModal);
}

void SFrm_Option_Print::Cmd_AutoPaper_Click() {
  if (Ui().MsgBox(kAskAutoPaper, forms::MsgKind::Plain, forms::MsgButtons::YesNo) != forms::MsgResult::Yes) return;
  const std::string printer = Cmb_Printer.Text();
  int32_t paperNo = 0;
  // Cleared before the search, so after a failed one no old number remains in paper_. Nothing is
  // stored until the user saves.
  paper_.RawLong[kPaperSize] = 0;
  Fnc_AutoSetPaperForm(printer, paperNo);
  if (paperNo != 0) {
    paper_.RawLong[kPaperSize] = paperNo;
    // Refills the paper list alone, so a bin chosen but not yet saved keeps its place.
    Fnc_SetPaperSizeCombo(Cmb_PaperSize, printer, paperNo);
    return;
  }
  if (Ui().MsgBox(kAskDropPaper, forms::MsgKind::Plain, forms::MsgButtons::YesNo) == forms::MsgResult::Yes) {
    // With the box cleared, the next save stores 0 for the size choice and skips the paper check.
    Chk_Paper.SetValue(forms::vbUnchecked);
  } else {
    Ui().MsgBox(kMsgMakePaper);
  }
}

void SFrm_Option_Print::Cmd_CopyPrinterDriver_Click() {
  // The source and the proposed name travel to the dialog in globals, so both must be set before
  // it is shown.
  AddPrinterSource = Cmb_Printer.Text();
  AddPrinterName = Fnc_MakePrinterCopyName(AddPrinterSource, kPrinterCopySuffix);
  SFrm_AddPrinter dialog(Ui());
  dialog.Show(forms::vbModal);
  // Show is modal, so the flag is read after the dialog has closed; without a finished copy the
  // list stays untouched.
  if (!AddPrinterDone) return;
  int32_t count = 0;
  std::vector<std::string> names;
  // Read anew because the added printer was not in the list fetched at load time.
  Fnc_GetPrinterList(count, names);
  Cmb_Printer.Clear();
  for (const std::string& name : names) Cmb_Printer.AddItem(name);
  for (int i = 0; i < Cmb_Printer.ListCount(); ++i) {
    if (Fnc_SamePrinterName(Cmb_Printer.List(i), AddPrinterName)) {
      Cmb_Printer.SetListIndex(i);
      break;
    }
  }
}
