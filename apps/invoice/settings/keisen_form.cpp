/*
 * Edits ruled lines as tab-separated rows of a list, and the list itself is the working copy.
 * Fnc_ReadData turns records into rows with RowText; List1_Click spreads the selected row over the
 * boxes, and Text1_Change puts each edit back into that row. Fnc_WriteData parses the rows again
 * and writes the records only after the last row has passed its checks. The flags filling_ and
 * guard_ keep changes made by the code from being handled as typing.
 */
#include "apps/invoice/settings/keisen_form.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <limits>

#include "apps/invoice/blocks/layout_tables.hpp"
#include "apps/invoice/layout/seikyu_layout.hpp"
#include "apps/invoice/settings/settings_form.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/numfmt/numfmt.hpp"
#include "common/records/currency.hpp"
#include "common/text/text_helpers.hpp"
#include "platform/forms/keys.hpp"

namespace seplin {

namespace {

constexpr int kColumns = 8;
constexpr int kColorBox = 7;
// Bytes kept per box. Seven is the width of a CoordText column, and eleven holds the longest
// signed 32-bit decimal, -2147483648, as well as &HFFFFFFFF.
const int32_t kBoxBytes[kColumns] = {7, 7, 7, 7, 2, 1, 1, 11};
// The character column of the list at which each column of a row starts:
// the list's tab stops, and the places of the headings above them.
const int32_t kListColumn[kColumns] = {0, 9, 18, 27, 37, 43, 48, 51};
// A half-width character of the list's font as the list draws a column
// (7 pixels of "ＭＳ ゴシック" 9.75 pt), and the left edge of its text
// inside the list (frame and margin, 3 pixels), in twips.
constexpr int kListCharWidth = 105;
constexpr int kListTextInset = 45;
constexpr int kListLeft = 120;

// Gives exactly kColumns strings. The tabs appended to the row guarantee that find succeeds on
// each pass, so a short row ends in empty columns: "a", tab, "b" gives "a", "b" and six empty
// ones. Text after the eighth column is dropped.
std::vector<std::string> Split(const std::string& row) {
  std::vector<std::string> columns;
  std::string rest = row + std::string(kColumns, '\t');
  for (int i = 0; i < kColumns; ++i) {
    const std::size_t tab = rest.find('\t');
    columns.push_back(rest.substr(0, tab));
    rest.erase(0, tab + 1);
  }
  return columns;
}

// Tabs stand between columns, with none at the end. The caller must pass at least kColumns
// entries, since the index is not checked.
std::string Join(const std::vector<std::string>& columns) {
  std::string row;
  for (int i = 0; i < kColumns; ++i) row += (i > 0 ? "\t" : "") + columns[static_cast<std::size_t>(i)];
  return row;
}

std::string Trim(const std::string& text) { return Fnc_CutNullTrim(text, 1); }

// Right-aligns in two characters, so "5" becomes " 5" and "12" stays as it is.
std::string WidthText(const std::string& digits) {
  const std::string text = "  " + digits;
  return text.substr(text.size() - 2);
}

// An integer value of a numeric text (halves to even); false when it is none.
bool IntegerOf(const std::string& text, int64_t& value) {
  Currency c;
  if (!ReadsAsNumber(text, c)) return false;
  value = c.ToInteger();
  return true;
}

}  // namespace

// Three places, the point and three decimals make the seven characters. Blanks stand for missing
// decimals, so 68.5 becomes " 68.5  " and the points line up in the list. A number of 1000 or more
// comes out empty, and Fnc_WriteData then refuses the row.
std::string Sfrm_Keisen::CoordText(const std::string& number) {
  std::string text;
  Currency value;
  if (!ReadsAsNumber(number, value)) return {};
  (void)Fnc_FormatNumber(numfmt::Number(number), 7, 3, 0, 0, " ", 0, text);
  return text;
}

bool Sfrm_Keisen::ReadColor(const std::string& input, uint32_t& color) {
  const std::string text = Trim(input);
  // At least three characters are needed here, so a bare "&H" falls through to the decimal branch
  // and is refused there as no number.
  if (text.size() >= 3 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h')) {
    const std::string digits = text.substr(2);
    if (digits.empty() || digits.size() > 8) return false;
    uint32_t v = 0;
    for (char ch : digits) {
      if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
      // Eight digits fill the 32 bits exactly, so the limit above keeps v from overflowing. "&H1F"
      // gives 1, then 1 * 16 + 15 = 31.
      v = v * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0'
                                                                                       : std::toupper(ch) - 'A' + 10);
    }
    color = v;
    return true;
  }
  int64_t v = 0;
  // The range joins the signed and the unsigned 32-bit numbers. A negative decimal wraps in the
  // cast below, so -1 gives the same colour value as &HFFFFFFFF.
  if (!IntegerOf(text, v) || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<uint32_t>::max()) {
    return false;
  }
  color = static_cast<uint32_t>(v);
  return true;
}

std::string Sfrm_Keisen::RowText(float x1, float x2, float y1, float y2, int16_t width, int16_t style, int16_t kind,
                                 int32_t color) {
  char hex[16];
  // The cast to unsigned keeps a negative colour readable for ReadColor: -1 is shown as
  // &HFFFFFFFF.
  std::snprintf(hex, sizeof hex, "&H%X", static_cast<uint32_t>(color));
  return Join({CoordText(invoice::FloatText(x1)), CoordText(invoice::FloatText(x2)), CoordText(invoice::FloatText(y1)),
               CoordText(invoice::FloatText(y2)), WidthText(std::to_string(width)), std::to_string(style),
               std::to_string(kind), hex});
}

Sfrm_Keisen::Sfrm_Keisen(forms::Services& ui) : Form(ui, "Sfrm_Keisen") {
  invoice::DeclareSettingsDialog(*this, "罫線設定");
  const char* headings[kColumns] = {"X1", "X2", "Y1", "Y2", "幅", "種類", "Box", "色"};
  // Each heading stands over the first character of its column.
  for (int i = 0; i < kColumns; ++i) {
    forms::Label& l = Add(Label1, "Label1", i);
    const int left = kListLeft + kListTextInset + kListColumn[i] * kListCharWidth;
    // A heading ends where the next column starts, but is never wider than 720: the first has 9 *
    // 105 = 945 and is cut to 720, the seventh has 3 * 105 = 315. The last has no neighbour to
    // measure against.
    const int width = i + 1 < kColumns ? (kListColumn[i + 1] - kListColumn[i]) * kListCharWidth : 720;
    l.Move(left, 120, std::min(width, 720), 255);
    l.SetCaption(headings[i]);
  }
  const int columnLeft[kColumns] = {120, 900, 1680, 2460, 3300, 3840, 4380, 4860};
  Add(List1, "List1").Move(kListLeft, 420, 6660, 2820);
  List1.SetToolTipText("罫線を選択します。");
  List1.SetFontName("ＭＳ ゴシック");
  for (int i = 0; i < 2; ++i) {
    forms::CommandButton& b = Add(Command2, "Command2", i);
    b.Move(6840, 420 + i * 420, 375, 375);
    b.SetCaption(i == 0 ? "▼" : "▲");
    b.SetToolTipText("選択罫線の印刷順番を移動します。");
  }
  const char* tips[kColumns] = {"左上のX座標を入力します。(文字単位)", "右下のX座標を入力します。(文字単位)",
                                "左上のY座標を入力します。(文字単位)", "右下のY座標を入力します。(文字単位)",
                                "線の幅を入力します。(1～99)",
                                "線の種類[0:実線 1:鎖線 2:点線 3:一点鎖線 4:二点鎖線 5:透明 6:塗りつぶし]を入力します。",
                                "ライン種類[0:ボックス 1:ライン 2:ボックス塗りつぶし]を入力します。", "色を入力します。"};
  const int boxWidth[kColumns] = {720, 720, 720, 720, 480, 480, 420, 1080};
  for (int i = 0; i < kColumns; ++i) {
    forms::TextBox& box = Add(Text1, "Text1", i);
    box.Move(columnLeft[i], 3360, boxWidth[i], 315);
    box.SetAlignment(forms::Alignment::Right);
    // One more than is kept. Text1_Change makes the real cut, which counts bytes and happens only
    // while a row is selected.
    box.SetMaxLength(kBoxBytes[i] + 1);
    box.SetToolTipText(tips[i]);
  }
  Add(Picture1, "Picture1").Move(5970, 3360, 315, 315);
  // The number in each entry is the button's index in Command1, which the handlers below rely on;
  // it differs from the order of the entries.
  invoice::AddButtonColumn(*this, Command1,
                           {invoice::RegisterButton(2), invoice::ImageButton(5), invoice::BackButton(3),
                            {4, "標準に戻す(&R)", "罫線データを全て標準に戻します。"},
                            {0, "追加(&A)", "罫線を1本追加します。"},
                            {1, "削除(&D)", "選択罫線を削除します。"}},
                           7560, 120, 540);
  Add(StatusBar1, "StatusBar1").Move(0, 3900, 9795, 300);
  SetClientSize(9795, 4200);

  OnLoad = [this] {
    List1.Clear();
    // In dialog units: two to a character column.
    std::vector<int32_t> stops;
    // Column 0 starts at the edge and needs no stop, so there are seven, from 9 * 2 = 18 to 51 * 2
    // = 102.
    for (int i = 1; i < kColumns; ++i) stops.push_back(kListColumn[i] * 2);
    forms::Fnc_SetListTabStops(List1, kColumns - 1, stops);
    Fnc_ReadData();
    Fnc_SetFKeyDisp();
  };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  OnDblClick = [this] { invoice::ShowLayoutImage(Ui()); };
  List1.OnClick = [this] { List1_Click(); };
  List1.OnGotFocus = [this] { StatusBar1.SetSimpleText(List1.ToolTipText()); };
  for (int i = 0; i < kColumns; ++i) {
    // The handlers hold on to this pointer, so the elements of Text1 must not move once they are
    // wired.
    forms::TextBox* box = &Text1[i];
    box->OnChange = [this, i] { Text1_Change(i); };
    box->OnKeyPress = [this, i](int16_t& k) { Text1_KeyPress(i, k); };
    // The point passes in each box before Fnc_InputCodeCheck decides by column.
    box->SetCharFilter([this, i](int16_t k) { return k == '.' || Fnc_InputCodeCheck(i, k); });
    box->OnKeyDown = [this, i](int16_t& k, int16_t s) { Text1_KeyDown(i, k, s); };
    box->OnGotFocus = [this, box] {
      invoice::SelectAll(*box);
      invoice::ShowFocus(*box, true);
      StatusBar1.SetSimpleText(box->ToolTipText());
    };
    box->OnLostFocus = [box] { invoice::ShowFocus(*box, false); };
  }
  for (forms::CommandButton* b : {&Command1[0], &Command1[1], &Command1[2], &Command1[3], &Command1[4], &Command1[5],
                                  &Command2[0], &Command2[1]}) {
    b->OnGotFocus = [this, b] { StatusBar1.SetSimpleText(b->ToolTipText()); };
  }
  Command1[0].OnClick = [this] { AddRow(); };
  Command1[1].OnClick = [this] { DeleteRow(); };
  Command1[2].OnClick = [this] { Fnc_WriteData(); };
  Command1[3].OnClick = [this] { Unload(); };
  Command1[4].OnClick = [this] { Fnc_SetDefData(); };
  Command1[5].OnClick = [this] { invoice::ShowLayoutImage(Ui()); };
  Command2[0].OnClick = [this] { MoveRow(true); };
  Command2[1].OnClick = [this] { MoveRow(false); };
}

bool Sfrm_Keisen::Fnc_SetFKeyDisp() {
  invoice::SetRegisterBackCaptions(Command1[2], Command1[3]);
  std::string label;
  // The tip names the key of the same slot that Text1_KeyDown tests, so a changed key assignment
  // shows up in the text.
  Fnc_GetFKeyLabel(FKeyTable.KeyCode[fkey::kList], label);
  Text1[kColorBox].SetToolTipText("色を入力します。([" + label + "]で色を選択できます。)");
  return true;
}

bool Sfrm_Keisen::Fnc_ReadData() {
  std::vector<Typ_Keisen> recs(static_cast<std::size_t>(invoice::kKeisenRecordCount));
  for (int32_t i = 0; i < invoice::kKeisenRecordCount; ++i) {
    // A blank record goes in first, so the element holds defined values whatever the read returns.
    recs[static_cast<std::size_t>(i)] = Fnc_GetBlankKeisen();
    (void)Fnc_ReadKeisen(invoice::SprintRecKeisen + i, recs[static_cast<std::size_t>(i)], true);
  }
  List1.Clear();
  // Only the first record's count is used, and it covers the lines of the whole set. The clamp
  // keeps the loop inside recs: a stored 170 loads 160 rows, and a negative count loads none.
  const int count = std::clamp<int>(recs[0].KeisenCount, 0, invoice::kKeisenCapacity);
  for (int n = 0; n < count; ++n) {
    // KeisenRecordOf gives a record number in the file, so the first record's number is taken off
    // to index recs. KeisenPositionOf gives the place inside that record's arrays.
    const Typ_Keisen& r = recs[static_cast<std::size_t>(invoice::KeisenRecordOf(n) - invoice::SprintRecKeisen)];
    const int p = invoice::KeisenPositionOf(n);
    List1.AddItem(RowText(r.KeisenX1[p], r.KeisenX2[p], r.KeisenY1[p], r.KeisenY2[p], r.KeisenWidth[p],
                          r.KeisenStyle[p], r.KeisenKind[p], r.KeisenColor[p]));
  }
  return true;
}

// Replaces the rows in the list only; the records keep their lines until the user registers.
bool Sfrm_Keisen::Fnc_SetDefData() {
  List1.Clear();
  for (const invoice::DefaultKeisen& k : invoice::DefaultKeisens()) {
    List1.AddItem(RowText(k.x1, k.x2, k.y1, k.y2, k.width, k.style, k.kind, k.color));
  }
  return true;
}

void Sfrm_Keisen::List1_Click() {
  const int row = List1.ListIndex();
  if (row < 0) return;
  const std::vector<std::string> columns = Split(List1.List(row));
  // Without this flag each SetText below would run Text1_Change and write back into the row that
  // is just being shown.
  filling_ = true;
  for (int i = 0; i < kColumns; ++i) Text1[i].SetText(Trim(columns[static_cast<std::size_t>(i)]));
  filling_ = false;
  uint32_t color = 0;
  if (!ReadColor(Text1[kColorBox].Text(), color)) color = 0;
  // The swatch takes the low 24 bits, while the box and the row keep the full value.
  Picture1.SetBackColor(color & 0xFFFFFF);
}

void Sfrm_Keisen::Text1_Change(int index) {
  const int row = List1.ListIndex();
  // Without a selected row there is nothing to change. The guard_ test stops the handler from
  // running again for the change that the cut below makes to the box.
  if (row < 0 || filling_ || guard_) return;
  forms::TextBox& box = Text1[index];
  invoice::CutBoxToBytes(box, kBoxBytes[index], guard_);
  std::vector<std::string> columns = Split(List1.List(row));
  std::string& column = columns[static_cast<std::size_t>(index)];
  const std::string text = box.Text();
  int64_t value = 0;
  // A coordinate is replaced even by a bad text, which empties the column and makes registering
  // stop there. The other columns keep their last good value while the box holds something
  // unreadable, for example when it has just been emptied.
  if (index <= 3) {
    column = CoordText(text);
  } else if (index == 4) {
    if (IntegerOf(text, value) && value != 0) column = WidthText(text);
  } else if (index == kColorBox) {
    uint32_t color = 0;
    if (ReadColor(text, color)) column = text;
  } else {
    Currency c;
    if (ReadsAsNumber(text, c)) column = text;
  }
  List1.SetList(row, Join(columns));
}

bool Sfrm_Keisen::Fnc_InputCodeCheck(int index, int16_t keyAscii) const {
  if (keyAscii < 0 || keyAscii > 0x7E) return false;  // two-byte characters
  const char c = static_cast<char>(keyAscii);
  const bool digit = c >= '0' && c <= '9';
  switch (index) {
    case 0: case 1: case 2: case 3: return digit || c == '.';
    case 4: return digit;
    case 5: return c >= '0' && c <= '6';
    case 6: return c >= '0' && c <= '2';
    // The characters ReadColor can use: digits, a minus, the &H prefix and the hexadecimal
    // letters. Their order is not checked, so "abc" can be typed, but it never reaches the row.
    default:
      return digit || c == '-' || c == '&' || c == 'h' || c == 'H' || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  }
}

void Sfrm_Keisen::Text1_KeyPress(int index, int16_t& keyAscii) {
  if (keyAscii == forms::vbKeyReturn) {
    keyAscii = 0;
    if (index < kColumns - 1) Text1[index + 1].SetFocus();
    return;
  }
  if (!Text1[index].TakesKey(keyAscii)) keyAscii = 0;
}

void Sfrm_Keisen::Text1_KeyDown(int index, int16_t& keyCode, int16_t /*shift*/) {
  const int slots[] = {fkey::kList};
  // Tested before the row check, so the colour dialog opens even when no row is selected.
  if (index == kColorBox && Fnc_FKeySlotOf(keyCode, slots) == fkey::kList) {
    keyCode = 0;
    PickColor();
    return;
  }
  const int row = List1.ListIndex();
  if (row < 0 || (keyCode != forms::vbKeyUp && keyCode != forms::vbKeyDown)) return;
  const int next = keyCode == forms::vbKeyUp ? row - 1 : row + 1;
  // The arrow is used up at the first and last row too, so the box does not act on it.
  keyCode = 0;
  if (next >= 0 && next < List1.ListCount()) List1.SetListIndex(next);
  invoice::SelectAll(Text1[index]);
}

void Sfrm_Keisen::PickColor() {
  uint32_t preset = 0;
  if (!ReadColor(Text1[kColorBox].Text(), preset)) preset = 0;
  forms::OleColor color = preset;
  // If no colour is chosen the preset comes back, and the box is still rewritten: a decimal 255
  // turns into &HFF. An unreadable text starts from 0.
  if (!Ui().ChooseColor(color)) color = preset;
  char hex[16];
  std::snprintf(hex, sizeof hex, "&H%X", static_cast<uint32_t>(color));
  // Changing the box is also what carries the colour into the selected row, through Text1_Change.
  Text1[kColorBox].SetText(hex);
  Picture1.SetBackColor(color & 0xFFFFFF);
}

void Sfrm_Keisen::AddRow() {
  // The limit applies to adding only. Fnc_ReadData may load up to kKeisenCapacity rows, so the
  // count can already be above kMaxRows and the test must be >=.
  if (List1.ListCount() >= kMaxRows) {
    Ui().MsgBox("これ以上罫線は追加できません。", forms::MsgKind::Plain);
  } else {
    // Written in the shape CoordText and WidthText give, so the new row lines up with the loaded
    // ones.
    List1.AddItem(Join({"  0    ", "  0    ", "  0    ", "  0    ", " 1", "0", "0", "0"}));
    List1.SetListIndex(List1.NewIndex());
  }
  Text1[0].SetFocus();
}

void Sfrm_Keisen::DeleteRow() {
  const int row = List1.ListIndex();
  if (row < 0) return;
  if (Ui().MsgBox("選択データを削除します。\r\nよろしいですか？", forms::MsgKind::Question, forms::MsgButtons::YesNo,
                  forms::MsgResult::No) != forms::MsgResult::Yes) {
    return;
  }
  List1.RemoveItem(row);
  const int count = List1.ListCount();
  // The following row moves up to the same index and gets selected. After deleting the last of
  // five, row 4, min(4, 3) selects the new last row; an emptied list selects nothing.
  if (count > 0) List1.SetListIndex(std::min(row, count - 1));
}

void Sfrm_Keisen::MoveRow(bool down) {
  const int row = List1.ListIndex();
  if (row < 0) {
    Ui().MsgBox("データを選択してください。", forms::MsgKind::Plain);
    return;
  }
  const int other = down ? row + 1 : row - 1;
  if (other < 0 || other >= List1.ListCount()) return;
  // Both texts are copied before either row is overwritten. The list index is the print order, so
  // the swap is the whole move, and the selection follows the row so that repeated clicks carry it
  // further.
  const std::string a = List1.List(row), b = List1.List(other);
  List1.SetList(row, b);
  List1.SetList(other, a);
  List1.SetListIndex(other);
}

bool Sfrm_Keisen::Fnc_WriteData() {
  try {
    // The full set is built in memory from blank records. A bad row can therefore return before a
    // single write, and places behind the last row are stored blank instead of keeping deleted
    // lines.
    std::vector<Typ_Keisen> recs(static_cast<std::size_t>(invoice::kKeisenRecordCount), Fnc_GetBlankKeisen());
    const int count = List1.ListCount();
    for (int n = 0; n < count; ++n) {
      const std::vector<std::string> columns = Split(List1.List(n));
      Typ_Keisen& r = recs[static_cast<std::size_t>(invoice::KeisenRecordOf(n) - invoice::SprintRecKeisen)];
      const int p = invoice::KeisenPositionOf(n);
      // Column of the first bad value, or -1. Later checks are skipped once it is set, and the
      // same number picks the box that gets the focus.
      int failed = -1;
      float coords[4] = {};
      for (int c = 0; c < 4 && failed < 0; ++c) {
        Currency v;
        const std::string& text = columns[static_cast<std::size_t>(c)];
        // Accepts 0 up to but not including 1000, compared in scaled units so that no rounding
        // comes in.
        if (!ReadsAsNumber(text, v) || v.raw < 0 || v.raw >= 1000 * Currency::kScale) {
          failed = c;
          break;
        }
        // Read back from the formatted text, so the stored value has the decimals the list would
        // show: 12.3456 is stored as 12.345.
        Currency shown;
        (void)ReadsAsNumber(CoordText(Trim(text)), shown);
        coords[c] = static_cast<float>(static_cast<double>(shown.raw) / Currency::kScale);
      }
      int64_t width = 0, style = 0, kind = 0;
      uint32_t color = 0;
      // The upper bounds of these three checks keep the casts to int16_t below from changing a
      // value.
      if (failed < 0 && !(IntegerOf(columns[4], width) && width > 0 && width <= 32767)) failed = 4;
      if (failed < 0 && !(IntegerOf(columns[5], style) && style >= 0 && style <= 6)) failed = 5;
      if (failed < 0 && !(IntegerOf(columns[6], kind) && kind >= 0 && kind <= 2)) failed = 6;
      if (failed < 0 && !ReadColor(columns[7], color)) failed = 7;
      if (failed >= 0) {
        invoice::RefuseRow(Ui(), [this, n] { List1.SetListIndex(n); }, Text1[failed]);
        return false;
      }
      r.KeisenX1[p] = coords[0];
      r.KeisenX2[p] = coords[1];
      r.KeisenY1[p] = coords[2];
      r.KeisenY2[p] = coords[3];
      r.KeisenWidth[p] = static_cast<int16_t>(width);
      r.KeisenStyle[p] = static_cast<int16_t>(style);
      r.KeisenKind[p] = static_cast<int16_t>(kind);
      // A colour above &H7FFFFFFF turns negative here, and RowText casts it back, so the 32 bits
      // survive the round trip.
      r.KeisenColor[p] = static_cast<int32_t>(color);
    }
    // Stored in the first record, where Fnc_ReadData looks for it.
    recs[0].KeisenCount = static_cast<int16_t>(count);
    bool ok = true;
    for (int32_t i = 0; i < invoice::kKeisenRecordCount; ++i) {
      // A failed write does not stop the rest; the single message at the end reports the result
      // for the set.
      if (!Fnc_WriteKeisen(invoice::SprintRecKeisen + i, recs[static_cast<std::size_t>(i)], true)) ok = false;
    }
    return invoice::ShowRegisterOutcome(Ui(), ok);
  } catch (const std::exception&) {
    // Ends without a message, and records written before the exception stay written.
    return false;
  }
}

void Sfrm_Keisen::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  invoice::HandleSettingsKey(*this, keyCode, [this] { Fnc_WriteData(); });
}

}  // namespace seplin
