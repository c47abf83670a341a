/*
 * Edits the print margins and the per-item print offsets of one turnaround type in a dialog and
 * writes them back to that type's record. Form_Load turns the record into texts: the margin boxes,
 * two hidden lists of offsets and a visible list composed from them. Typing in an offset box goes
 * through its change handler into the hidden list at the selected row, so the save takes the
 * offsets of the whole table from the lists, not from the boxes. Boxes check themselves on
 * leaving; the save repeats the range checks on a copy of the record, and coord_ takes the copy
 * once it is written.
 */
#include "apps/batchprint/option_prtcoord.hpp"

#include <cstdio>
#include <cstdlib>

#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/focus/focus.hpp"
#include "common/records/currency.hpp"
#include "common/records/kanri2_map.hpp"
#include "common/text/text_helpers.hpp"
#include "slipprint/print_check.hpp"
#include "slipprint/print_settings.hpp"

namespace dakrit {

namespace {

// The printed items in the order of their offsets.
const char* const kItemNames[kPrintCoordItemCount] = {
    "A欄",        "B欄",          "C欄",           "D欄",        "社名",         "店名",
    "社・店コード", "分類コード",     "伝票区分",       "伝票番号",    "取引先コード",  "訂正区分(有)",
    "訂正区分(無)", "実納品日",       "取引先名",       "E欄",        "発注日",       "納品日",
    "便",         "品名",          "規格",          "商品コード1", "商品コード2",   "色",
    "入り数",      "サイズ",         "ケース",         "単位",       "数量",         "訂正後数量",
    "引合",        "区分",          "原単価",         "原価金額",    "訂正原価金額",  "売単価",
    "売価金額",    "訂正売価金額",   "F欄",           "G欄",        "H欄",          "I欄",
    "J欄",        "K欄",           "L欄",           "合計数量",    "合計訂正数量",  "原価金額合計",
    "売価金額合計", "訂正後原価金額合計", "訂正後売価金額合計"};

// Width of the name column in ANSI bytes, where a full-width character counts two. The longest
// names have nine such characters, 18 bytes, so at least four blanks remain before the offsets.
constexpr int kNameBytes = 22;
// The offset range is what one byte holds once the zero point 127 is added: -127 is stored as 0
// and 128 as 255.
constexpr int kOffsetMin = -127;
constexpr int kOffsetMax = 128;
// Margins in hundredths of a millimetre.
constexpr int64_t kMarginMin = -9999;
constexpr int64_t kMarginMax = 99999;

const char* const kOffsetRange = "入力可能な数値範囲は -127～128です。";
const char* const kMarginRange = "入力可能な数値範囲は -99.99～999.99です。";

// Form_KeyDown looks a key up among these slots. Register and close act; a key of one of the
// others is used up without effect, so it does not reach the Enter handling.
constexpr int kFormSlots[] = {fkey::kDelete, fkey::kList,     fkey::kPrint, fkey::kRegister,
                              fkey::kSearch, fkey::kPrevious, fkey::kNext,  fkey::kClose};

// The blanks are added first and the cut made after, in ANSI bytes, so the offsets line up
// whatever mix of half-width and full-width characters a name has: "規格" is 4 bytes and gets 18
// blanks.
std::string PaddedName(int item) {
  std::string cut;
  Fnc_CutAnsiLeft(std::string(kItemNames[item]) + std::string(kNameBytes, ' '), kNameBytes, cut);
  return cut;
}

// An offset text right-aligned in four bytes.
std::string Column(const std::string& text) {
  // Four blanks in front and a cut from the right give "   3" for "3" and leave "-127" whole. A
  // text longer than four bytes would lose its left end, which is why the offset boxes stop typing
  // at four.
  std::string cut;
  Fnc_CutAnsiRight("    " + text, 4, cut);
  return cut;
}

// Takes the column padding off again for the edit boxes; a text of blanks alone gives an empty
// string.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A text as a whole number the way the conversions of the form read it:
// a number, rounded half to even; false for a text that is no number or a
// value beyond 32 bits.
bool WholeNumber(const std::string& text, int64_t& value) {
  // When the text is no number, value keeps what the caller put there; when the number is beyond
  // 32 bits, value holds that number although the result is false. Callers must not use value
  // after false without setting it themselves.
  Currency c;
  if (!ReadsAsNumber(text, c)) return false;
  value = c.ToInteger();
  return value >= INT32_MIN && value <= INT32_MAX;
}

// A number rounded to hundredths, halves away from zero, as "0.00" does.
bool Hundredths(const std::string& text, int64_t& hundredths) {
  // raw counts ten-thousandths, so adding 50 and dividing by 100 rounds to hundredths. The
  // division cuts towards zero, so the rounding is done on the magnitude and the sign put back:
  // 1.125 is raw 11250, then 11300 / 100 = 113; -0.005 is raw -50, then 100 / 100 = 1, giving -1.
  Currency c;
  if (!ReadsAsNumber(text, c)) return false;
  const int64_t magnitude = c.raw < 0 ? -c.raw : c.raw;
  const int64_t rounded = (magnitude + 50) / 100;
  hundredths = c.raw < 0 ? -rounded : rounded;
  return true;
}

void SelectAll(forms::TextBox& box) {
  // With the whole text selected the next key replaces it, and the length limit in the key
  // handlers lets that key through because the selection is not empty.
  box.SetSelStart(0);
  box.SetSelLength(forms::CharCount(box.Text()));
}

}  // namespace

std::string Fnc_FormatMargin(int64_t hundredths) {
  // The sign is printed apart from the digits because the whole part of a small negative margin is
  // 0 and would lose it: -50 gives 0 and 50, shown as "-0.50".
  const int64_t magnitude = hundredths < 0 ? -hundredths : hundredths;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld", hundredths < 0 ? "-" : "",
                static_cast<long long>(magnitude / 100), static_cast<long long>(magnitude % 100));
  return buffer;
}

SFrm_Option_PrtCoord::SFrm_Option_PrtCoord(forms::Services& ui) : Form(ui, "SFrm_Option_PrtCoord") {
  SetCaption("レイアウト設定");
  SetBorderStyle(forms::FormBorder::FixedDialog);
  SetKeyPreview(true);
  SetStartUpPosition(forms::StartUpPosition::CenterOwner);
  SetFont({"ＭＳ ゴシック", 9});
  SetClientSize(5430, 3780);

  Add(Fram_Margin, "Fram_Margin").Move(120, 60, 5190, 615);
  Fram_Margin.SetCaption("印刷マージン(単位:㎜)");
  const char* marginLabels[2] = {"左(&L):", "上(&T):"};
  const char* marginTips[2] = {"用紙の左マージンを㎜単位で入力します。", "用紙の上マージンを㎜単位で入力します。"};
  for (int i = 0; i < 2; ++i) {
    Add(Lbl_Title, "Lbl_Title", i, &Fram_Margin).Move(240 + 2400 * i, 270, 600, 240);
    Lbl_Title[i].SetCaption(marginLabels[i]);
    forms::TextBox& box = Add(Txt_Margin, "Txt_Margin", i, &Fram_Margin);
    box.Move(840 + 2400 * i, 225, 1000, 300);
    box.SetToolTipText(marginTips[i]);
    // The key handler stops typing one short of this, at six bytes, which is just enough for
    // "-99.99" and "999.99".
    box.SetMaxLength(7);
    box.SetAlignment(forms::Alignment::Right);
    box.SetIMEMode(forms::vbIMEDisable);
  }

  Add(Fram_Items, "Fram_Items").Move(120, 735, 5190, 2400);
  Fram_Items.SetCaption("各項目印字位置(単位:㎜)");
  Add(Lbl_Title, "Lbl_Title", 2, &Fram_Items).Move(120, 240, 1800, 240);
  Lbl_Title[2].SetCaption("項目名(&I):");
  Add(Lbl_Title, "Lbl_Title", 3, &Fram_Items).Move(3960, 240, 540, 240);
  Lbl_Title[3].SetCaption("左");
  Add(Lbl_Title, "Lbl_Title", 4, &Fram_Items).Move(4560, 240, 540, 240);
  Lbl_Title[4].SetCaption("上");
  Add(Lst_Item, "Lst_Item", &Fram_Items).Move(120, 480, 3720, 1800);
  Lst_Item.SetToolTipText("印字位置を設定する項目を選択します。");
  const char* itemTips[2] = {"項目の左マージンを㎜単位で入力します。", "項目の上マージンを㎜単位で入力します。"};
  for (int i = 0; i < 2; ++i) {
    forms::TextBox& box = Add(Txt_Item, "Txt_Item", i, &Fram_Items);
    box.Move(3960 + 600 * i, 480, 540, 300);
    box.SetToolTipText(itemTips[i]);
    // Typing stops one short of this, at four bytes, enough for "-127" and equal to the width
    // Column cuts to.
    box.SetMaxLength(5);
    box.SetAlignment(forms::Alignment::Right);
    box.SetIMEMode(forms::vbIMEDisable);
  }
  // Working lists, invisible and placed below the client area. Row i of these and of Lst_Item is
  // item i, so a row must be added or changed in step in all of them.
  Add(Lst_ItemName, "Lst_ItemName").Move(0, 3780, 100, 100);
  Lst_ItemName.SetVisible(false);
  for (int i = 0; i < 2; ++i) {
    Add(Lst_ItemCoord, "Lst_ItemCoord", i).Move(120 * (i + 1), 3780, 100, 100);
    Lst_ItemCoord[i].SetVisible(false);
  }

  Add(Cmd_OK, "Cmd_OK").Move(120, 3270, 1215, 375);
  Cmd_OK.SetCaption("登録");
  Cmd_OK.SetToolTipText("設定内容を登録し前の画面に戻ります。");
  Add(Cmd_Check, "Cmd_Check").Move(1395, 3270, 1215, 375);
  Cmd_Check.SetCaption("設定確認");
  Add(Cmd_Cancel, "Cmd_Cancel").Move(2670, 3270, 1215, 375);
  Cmd_Cancel.SetCaption("戻る");
  Cmd_Cancel.SetToolTipText("設定内容を登録せず前の画面に戻ります。");
  Add(Cmd_Reset, "Cmd_Reset").Move(3945, 3270, 1365, 375);
  Cmd_Reset.SetCaption("標準に戻す(&R)");
  Cmd_Reset.SetToolTipText("印刷マージン及び各項目印字位置を全て標準の値に戻します。");

  // The handlers capture this and refer to controls that are members of the form, so they are
  // valid as long as the form object itself stays in place.
  OnLoad = [this] { Form_Load(); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  Lst_Item.OnClick = [this] { Lst_Item_Click(); };
  Lst_Item.OnGotFocus = [this] { Lst_Item.SetBackColor(kFocusBackColor); };
  Lst_Item.OnLostFocus = [this] { Lst_Item.SetBackColor(kNormalBackColor); };
  for (int i : Txt_Margin.Indexes()) {
    Txt_Margin[i].OnGotFocus = [this, i] { Txt_Margin_GotFocus(i); };
    Txt_Margin[i].OnKeyPress = [this, i](int16_t& k) { Txt_Margin_KeyPress(i, k); };
    Txt_Margin[i].SetCharFilter([](int16_t k) { return (k >= '0' && k <= '9') || k == '-' || k == '.'; });
    Txt_Margin[i].OnLostFocus = [this, i] { Txt_Margin_LostFocus(i); };
    // Runs when LeaveInPlace is called while this box has the focus. It shares LeaveMargin with
    // the lost-focus handler, so saving by key and leaving the box give the same text and the same
    // refusal.
    Txt_Margin[i].OnLeaveInPlace = [this, i](bool& cancel) { cancel = !LeaveMargin(i); };
  }
  for (int i : Txt_Item.Indexes()) {
    Txt_Item[i].OnGotFocus = [this, i] { Txt_Item_GotFocus(i); };
    Txt_Item[i].OnKeyPress = [this, i](int16_t& k) { Txt_Item_KeyPress(i, k); };
    Txt_Item[i].SetCharFilter([](int16_t k) { return (k >= '0' && k <= '9') || k == '-'; });
    Txt_Item[i].OnChange = [this, i] { Txt_Item_Change(i); };
    Txt_Item[i].OnLostFocus = [this, i] { Txt_Item_LostFocus(i); };
    Txt_Item[i].OnLeaveInPlace = [this, i](bool& cancel) { cancel = !LeaveItem(i); };
  }
  Cmd_OK.OnClick = [this] { Cmd_OK_Click(); };
  Cmd_Check.OnClick = [this] { Cmd_Check_Click(); };
  Cmd_Cancel.OnClick = [this] { Unload(); };
  Cmd_Reset.OnClick = [this] { Cmd_Reset_Click(); };
}

void SFrm_Option_PrtCoord::Form_Load() {
  Fnc_ReadFKeyTable(FKeyTable);
  // Values other than 1 count as the first type, which keeps the index into Kanri2RecPrintCoord at
  // 0 or 1.
  type_ = PrintSettingType == 1 ? 1 : 0;
  recordNo_ = Kanri2RecPrintCoord[type_];
  SetCaption(std::string("レイアウト設定") + (type_ == 0 ? " - ターンアラウンド1型" : " - ターンアラウンド2型"));
  // A record that cannot be read shows as the blank record.
  coord_ = Fnc_GetBlankKanriRaw();
  // The blank record is assigned again after a failed read, so the screen does not depend on what
  // that read left in coord_.
  if (!Fnc_ReadKanriRaw(recordNo_, coord_, true)) coord_ = Fnc_GetBlankKanriRaw();
  // Margins are shown whole, also one outside the range the boxes take:
  // the save refuses it until it is corrected.
  Txt_Margin[0].SetText(Fnc_FormatMargin(coord_.RawLong[kPrintCoordLeftMargin]));
  Txt_Margin[1].SetText(Fnc_FormatMargin(coord_.RawLong[kPrintCoordTopMargin]));

  Lst_ItemName.Clear();
  Lst_ItemCoord[0].Clear();
  Lst_ItemCoord[1].Clear();
  Lst_Item.Clear();
  // Horizontal offsets stand in the bytes from 0 and vertical ones from kPrintCoordVertical, both
  // in item order. A byte of 130 shows as 130 - 127 = 3.
  for (int i = 0; i < kPrintCoordItemCount; ++i) {
    const std::string h = Column(std::to_string(int{coord_.RawByte[i]} - kPrintCoordOffsetZero));
    const std::string v =
        Column(std::to_string(int{coord_.RawByte[kPrintCoordVertical + i]} - kPrintCoordOffsetZero));
    Lst_ItemName.AddItem(PaddedName(i));
    Lst_ItemCoord[0].AddItem(h);
    Lst_ItemCoord[1].AddItem(v);
    Lst_Item.AddItem(PaddedName(i) + h + " " + v);
  }
  // Must follow the filling of the lists: selecting the row sets off Lst_Item_Click, which reads
  // the working lists to fill the offset boxes.
  Lst_Item.SetListIndex(0);
  Fnc_SetFKeyDisp();
}

bool SFrm_Option_PrtCoord::Fnc_SetFKeyDisp() {
  Cmd_OK.SetCaption(Fnc_FKeyCaption("登録", fkey::kRegister));
  Cmd_Cancel.SetCaption(Fnc_FKeyCaption("戻る", fkey::kClose));
  return true;
}

// Slot keys are handled before Enter. -1 stands for a key outside kFormSlots, and just such a key
// goes on to the Enter test, where it moves the focus to the next control.
void SFrm_Option_PrtCoord::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  switch (Fnc_FKeySlotOf(keyCode, kFormSlots)) {
    case fkey::kRegister:
      Cmd_OK_Click();
      return;
    case fkey::kClose:
      Unload();
      return;
    case -1:
      break;
    default:
      return;
  }
  if (keyCode == forms::vbKeyReturn) Fnc_MoveNextControl(*this);
}

void SFrm_Option_PrtCoord::Lst_Item_Click() {
  const int row = Lst_Item.ListIndex();
  if (row < 0 || row >= Lst_ItemCoord[0].ListCount()) return;
  // Setting a text runs Txt_Item_Change, which writes it back to the row now selected. While box 0
  // is being set, box 1 still holds the previous item's offset; that does no harm because a box
  // writes the list of its own axis and RebuildRow reads the lists, not the boxes.
  Txt_Item[0].SetText(Trim(Lst_ItemCoord[0].List(row)));
  Txt_Item[1].SetText(Trim(Lst_ItemCoord[1].List(row)));
}

void SFrm_Option_PrtCoord::RebuildRow(int row) {
  // Column is applied here because the working lists hold texts as typed, without padding, once a
  // box has changed them.
  Lst_Item.SetList(row, Lst_ItemName.List(row) + Column(Lst_ItemCoord[0].List(row)) + " " +
                            Column(Lst_ItemCoord[1].List(row)));
}

void SFrm_Option_PrtCoord::Txt_Margin_GotFocus(int index) {
  SelectAll(Txt_Margin[index]);
  Txt_Margin[index].SetBackColor(kFocusBackColor);
}

void SFrm_Option_PrtCoord::Txt_Margin_KeyPress(int index, int16_t& keyAscii) {
  const forms::TextBox& box = Txt_Margin[index];
  // Return is dropped as a character because Form_KeyDown has already used it to move the focus.
  if (!box.TakesKey(keyAscii) || keyAscii == forms::vbKeyReturn) {
    keyAscii = 0;
    return;
  }
  if (keyAscii < 0x20) return;  // Backspace and the clipboard keys
  int32_t bytes = 0;
  Fnc_GetAnsiLen(box.Text(), bytes);
  // Blocks a character at the limit unless a selection is there for it to replace.
  if (bytes >= box.MaxLength() - 1 && box.SelLength() == 0) keyAscii = 0;
}

bool SFrm_Option_PrtCoord::MarginInRange(const std::string& text, int32_t& hundredths) {
  int64_t value = 0;
  // The range is tested after rounding: 999.994 becomes 99999 and passes, 999.995 becomes 100000
  // and is refused. On false, hundredths is left as it was.
  if (!Hundredths(text, value) || value < kMarginMin || value > kMarginMax) return false;
  hundredths = static_cast<int32_t>(value);
  return true;
}

void SFrm_Option_PrtCoord::Txt_Margin_LostFocus(int index) {
  // The colour goes back first: a refusal in LeaveMargin gives the box the focus again, and its
  // got-focus handler must have the last word on the colour.
  Txt_Margin[index].SetBackColor(kNormalBackColor);
  LeaveMargin(index);
}

bool SFrm_Option_PrtCoord::LeaveMargin(int index) {
  forms::TextBox& box = Txt_Margin[index];
  int64_t value = 0;
  const bool numeric = Hundredths(box.Text(), value);
  // A text that is no number becomes a plain "0" and counts as accepted. An out-of-range number is
  // formatted too, so the user sees it in full behind the message before it is replaced.
  box.SetText(numeric ? Fnc_FormatMargin(value) : "0");
  if (numeric && (value < kMarginMin || value > kMarginMax)) {
    Ui().MsgBox(kMarginRange, forms::MsgKind::Warning);
    box.SetText("0");
    box.SetFocus();
    return false;
  }
  return true;
}

void SFrm_Option_PrtCoord::Txt_Item_GotFocus(int index) {
  SelectAll(Txt_Item[index]);
  Txt_Item[index].SetBackColor(kFocusBackColor);
}

void SFrm_Option_PrtCoord::Txt_Item_KeyPress(int index, int16_t& keyAscii) {
  const forms::TextBox& box = Txt_Item[index];
  if (!box.TakesKey(keyAscii) || keyAscii == forms::vbKeyReturn) {
    keyAscii = 0;
    return;
  }
  if (keyAscii < 0x20) return;  // Backspace and the clipboard keys
  int32_t bytes = 0;
  Fnc_GetAnsiLen(box.Text(), bytes);
  if (bytes >= box.MaxLength() - 1 && box.SelLength() == 0) keyAscii = 0;
}

// Runs for each change of the text, by key or by SetText, so the list can briefly hold an
// unfinished "-" or an out-of-range "129". Leaving the box and the save are where such texts are
// caught.
void SFrm_Option_PrtCoord::Txt_Item_Change(int index) {
  const int row = Lst_Item.ListIndex();
  if (row < 0 || row >= Lst_ItemCoord[index].ListCount()) return;
  Lst_ItemCoord[index].SetList(row, Txt_Item[index].Text());
  RebuildRow(row);
}

void SFrm_Option_PrtCoord::NormaliseItemBox(int index) {
  int64_t value = 0;
  // The corrected text reaches the working list and the visible row through Txt_Item_Change, so
  // nothing else has to be updated here.
  Txt_Item[index].SetText(WholeNumber(Txt_Item[index].Text(), value) ? std::to_string(value) : "0");
}

void SFrm_Option_PrtCoord::Txt_Item_LostFocus(int index) {
  // As for the margins, the colour must be reset before LeaveItem can return the focus.
  Txt_Item[index].SetBackColor(kNormalBackColor);
  LeaveItem(index);
}

bool SFrm_Option_PrtCoord::LeaveItem(int index) {
  forms::TextBox& box = Txt_Item[index];
  NormaliseItemBox(index);
  int64_t value = 0;
  // The result needs no test: NormaliseItemBox has just left a whole number in the box.
  WholeNumber(box.Text(), value);
  if (value < kOffsetMin || value > kOffsetMax) {
    Ui().MsgBox(kOffsetRange, forms::MsgKind::Warning);
    box.SetText("0");
    box.SetFocus();
    return false;
  }
  return true;
}

// Works on a copy of coord_, so fields without a control go back as read and an early return
// leaves coord_ unchanged. It does not run the boxes' leave steps; Cmd_OK_Click does that first.
SFrm_Option_PrtCoord::SaveResult SFrm_Option_PrtCoord::Fnc_PrtCoordWrite() {
  // 1. The offset boxes: a box that holds no number (the save key pressed
  // before its leave handling ran) becomes "0" as on leaving it.
  for (int i : Txt_Item.Indexes()) {
    int64_t value = 0;
    if (!WholeNumber(Txt_Item[i].Text(), value)) {
      NormaliseItemBox(i);
      // WholeNumber may have left a number beyond 32 bits in value, which would fail the range
      // test below although the box now says "0".
      value = 0;
    }
    if (value < kOffsetMin || value > kOffsetMax) {
      Ui().MsgBox(kOffsetRange, forms::MsgKind::Warning);
      Txt_Item[i].SetText("0");
      Txt_Item[i].SetFocus();
      return SaveResult::Refused;
    }
  }
  // 2. The margins: no number is "0"; a value outside the range is refused,
  // never cut.
  Typ_KanriRaw rec = coord_;
  const int fields[2] = {kPrintCoordLeftMargin, kPrintCoordTopMargin};
  for (int i : Txt_Margin.Indexes()) {
    Currency any;
    if (!ReadsAsNumber(Txt_Margin[i].Text(), any)) Txt_Margin[i].SetText("0");
    Currency value;
    int32_t checked = 0;
    if (!MarginInRange(Txt_Margin[i].Text(), checked) || !ReadsAsNumber(Txt_Margin[i].Text(), value)) {
      Ui().MsgBox(kMarginRange, forms::MsgKind::Warning);
      Txt_Margin[i].SetText("0");
      Txt_Margin[i].SetFocus();
      return SaveResult::Refused;
    }
    // The box's value in hundredths, rounded half to even.
    rec.RawLong[fields[i]] = static_cast<int32_t>(Currency::FromRaw(value.raw * 100).ToInteger());
  }
  // 3. The offsets from the working lists.
  for (int i = 0; i < kPrintCoordItemCount; ++i) {
    for (int axis = 0; axis < 2; ++axis) {
      int64_t value = 0;
      // Covers the rows that are not in the boxes. A bad row ends the save without a message,
      // before anything is written.
      if (!WholeNumber(Lst_ItemCoord[axis].List(i), value)) return SaveResult::Refused;
      value += kPrintCoordOffsetZero;
      if (value < 0 || value > 255) return SaveResult::Refused;
      // 3 is stored as 130 and -10 as 117. With 51 items, the vertical offset of item 23 goes to
      // byte 51 + 23 = 74.
      rec.RawByte[axis * kPrintCoordVertical + i] = static_cast<uint8_t>(value);
    }
  }
  // 4. The record, under its lock.
  if (!Fnc_WriteKanriRaw(recordNo_, rec, true)) return SaveResult::WriteFailed;
  // Taken over after a successful write, so coord_ keeps standing for the stored record. After a
  // failure the edits remain in the controls and the save can be tried again.
  coord_ = rec;
  return SaveResult::Written;
}

void SFrm_Option_PrtCoord::Cmd_OK_Click() {
  // 登録 by its key leaves no box (a click on the button has left it): the
  // box with the focus does its leave step in place, and a value it refuses
  // stops the save.
  if (!LeaveInPlace()) return;
  switch (Fnc_PrtCoordWrite()) {
    case SaveResult::Written:
      Unload();
      break;
    case SaveResult::WriteFailed:
      Ui().MsgBox("登録に失敗しました。", forms::MsgKind::Critical);
      break;
    // The range checks have already told the user and put the focus in the box, so the dialog just
    // stays open.
    case SaveResult::Refused:
      break;
  }
}

void SFrm_Option_PrtCoord::Cmd_Check_Click() {
  if (Ui().MsgBox("設定の確認を行う前に、設定データを登録します。\r\nよろしいですか？", forms::MsgKind::Plain,
                  forms::MsgButtons::YesNo) != forms::MsgResult::Yes) {
    return;
  }
  // The check dialog is opened on stored data, so unsaved or refused settings end here. A range
  // refusal shows its own message first and then this one.
  if (Fnc_PrtCoordWrite() != SaveResult::Written) {
    Ui().MsgBox("データ登録ができません。");
    return;
  }
  SFrm_PrintCheck check(Ui());
  check.Show(forms::vbModal);
}

// Changes the screen alone; coord_ and the file keep their values until a save, so closing with 戻る
// undoes the reset.
void SFrm_Option_PrtCoord::Cmd_Reset_Click() {
  for (int i : Txt_Margin.Indexes()) Txt_Margin[i].SetText("0");
  for (int row = 0; row < Lst_ItemName.ListCount(); ++row) {
    Lst_ItemCoord[0].SetList(row, "   0");
    Lst_ItemCoord[1].SetList(row, "   0");
    Lst_Item.SetList(row, Lst_ItemName.List(row) + "   0" + " " + "   0");
  }
  // The item boxes show the selected item's new values too.
  for (int i : Txt_Item.Indexes()) Txt_Item[i].SetText("0");
}

}  // namespace dakrit
