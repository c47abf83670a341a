/*
 * Lays out and runs the editor for the printed items of the invoice. Rows() is the table behind it
 * all: a row's place there is the index of its controls in every per-row array, and its record
 * number is the key for reading, defaults and writing. The constructor creates the controls and
 * connects the events; loading then fills the font lists, reads the records, shows the selected
 * tab and sets the tab order. Restoring the defaults changes the screen alone, and registration
 * checks all rows in a first pass and writes them in a second.
 */
#include "apps/invoice/settings/item_layout_form.hpp"

#include <exception>
#include <string_view>

#include "apps/invoice/layout/seikyu_layout.hpp"
#include "apps/invoice/settings/settings_form.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/records/currency.hpp"
#include "common/records/kanri.hpp"
#include "platform/forms/keys.hpp"

namespace seplin {

namespace {

// In the order of the tab table in Rows(); tab numbers start at 1, so kTabs[0] is tab 1.
const char* const kTabs[] = {"自社情報欄", "得意先住所欄", "請求額欄", "明細欄", "頁計欄"};
// The longest tab has 24 rows, the last at 360 + 23 * 300 = 7260, which still fits the frame
// height of 7680.
constexpr int kRowHeight = 300;

// A box's number, 0 when it holds none.
float NumberOr0(const forms::TextBox& box) {
  float value = 0;
  // Text that is no number cannot be told from a typed 0. Fnc_WriteData therefore refuses it as a
  // size, which must be above 0, but accepts it as a position and stores 0.
  return invoice::NumberIn(box, value) ? value : 0;
}

char AccessLetter(int rowInTab) {
  // A-Q, then T-Z: R and S belong to the buttons.
  return static_cast<char>(rowInTab <= 17 ? 'A' + rowInTab - 1 : 'T' + rowInTab - 18);
}

}  // namespace

const std::vector<SFrm_SeikyuLayOut::Row>& SFrm_SeikyuLayOut::Rows() {
  // Built once and unchanged afterwards, so references to it and indexes into it stay valid, also
  // inside the event handlers. The tabs start at indexes 0, 18, 22, 31 and 55.
  static const std::vector<Row> rows = [] {
    const struct {
      // Record number of the tab's first row; the others follow on without gaps, so row 3 of the
      // tab starting at 200 is record 202.
      int32_t first;
      std::vector<const char*> labels;
      // Row numbers within the tab, counted from 1, that also have a print string.
      std::vector<int> withString;
    } tabs[] = {
        {50,
         {"請求書文字", "日付", "頁番号", "郵便番号", "住所", "名称", "電話番号", "FAX番号", "取引銀行1", "取引銀行2",
          "取引銀行3", "取引銀行4", "取引銀行5", "メッセージ1", "メッセージ2", "メッセージ3", "メッセージ4",
          "メッセージ\n[2枚目以降]"},
         {1, 2, 3}},
        {100, {"郵便番号", "住所1", "住所2", "名称"}, {1, 4}},
        {150,
         {"前回請求額", "御入金額", "繰越金額", "今回金額", "　データ", "消費税額", "　データ", "今回御請求額", "　データ"},
         {1, 2, 3, 4, 6, 8}},
        {200,
         {"日付", "　データ", "伝票番号", "　データ", "品名・規格", "　品名データ", "　規格データ", "商品コード",
          "　商品コード1", "　商品コード2", "色/入数", "　色", "　入数", "サイズ/ケース", "　サイズ", "　ケース", "単位",
          "　データ", "数量", "　データ", "単価", "　データ", "金額", "　データ"},
         {1, 2, 3, 5, 8, 11, 14, 17, 19, 21, 23}},
        {250, {"頁合計", "　データ"}, {1}},
    };
    std::vector<Row> out;
    for (int t = 0; t < 5; ++t) {
      for (std::size_t r = 0; r < tabs[t].labels.size(); ++r) {
        const int rowInTab = static_cast<int>(r) + 1;
        bool has = false;
        for (int w : tabs[t].withString) has = has || w == rowInTab;
        // Row keeps the bare label pointer. That works because the labels are string literals and
        // outlive the local table.
        out.push_back(Row{tabs[t].first + static_cast<int32_t>(r), t + 1, rowInTab, tabs[t].labels[r], has});
      }
    }
    return out;
  }();
  return rows;
}

int SFrm_SeikyuLayOut::RowIndex(int tab, int rowInTab) {
  const std::vector<Row>& rows = Rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].tab == tab && rows[i].rowInTab == rowInTab) return static_cast<int>(i);
  }
  // Not a usable control index, so a caller must check for it unless the row is known to exist.
  return -1;
}

SFrm_SeikyuLayOut::SFrm_SeikyuLayOut(forms::Services& ui) : Form(ui, "SFrm_SeikyuLayOut") {
  invoice::DeclareSettingsDialog(*this, "印字位置設定");
  Add(TabStrip1, "TabStrip1").Move(120, 120, 11400, 8160);
  for (const char* caption : kTabs) TabStrip1.AddTab(caption);
  const char* headings[] = {"印字", "項目名", "フォント名", "サイズ", "太字", "下線", "X位置", "Y位置", "印刷文字列"};
  const int columnLeft[] = {120, 480, 2400, 4320, 5040, 5520, 6000, 6840, 7680};
  constexpr int kStringWidth = 3300;
  // The frames come before the rows, since each row's controls are created inside the frame of
  // their tab.
  for (int t = 1; t <= 5; ++t) {
    forms::Frame& frame = Add(Frame1, "Frame1", t);
    frame.Move(240, 480, 11160, 7680);
    frame.SetBorderNone(true);
    for (int h = 0; h < 9; ++h) {
      // Nine headings per tab in one array: tab 1 has indexes 0 to 8, tab 2 has 9 to 17.
      forms::Label& heading = Add(Label2, "Label2", (t - 1) * 9 + h, &frame);
      // Each heading spans its column, so that the next one's background
      // never covers it; 印字 is wider than its check boxes and starts at
      // the frame's edge, clear of 項目名.
      const int left = h == 0 ? 0 : columnLeft[h];
      heading.Move(left, 60, (h < 8 ? columnLeft[h + 1] : columnLeft[h] + kStringWidth) - left, 255);
      heading.SetCaption(headings[h]);
    }
  }
  const std::vector<Row>& rows = Rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int k = static_cast<int>(i);
    const Row& row = rows[i];
    forms::Frame* frame = &Frame1[row.tab];
    // Row 1 sits at 360, below the headings, and row 18 at 360 + 17 * 300 = 5460.
    const int top = 360 + (row.rowInTab - 1) * kRowHeight;
    forms::CheckBox& print = Add(Check3, "Check3", k, frame);
    print.Move(columnLeft[0], top, 255, 255);
    print.SetToolTipText("印字する場合にチェックを付けます。");
    // The label gets its place here but its text in Fnc_SetTabIndex, where the access letter is
    // added.
    forms::Label& label = Add(Label1, "Label1", k, frame);
    // A name of two lines (the last row of its tab) takes the room of two.
    const bool twoLines = std::string_view(row.label).find('\n') != std::string_view::npos;
    label.Move(columnLeft[1], top + 15, 1860, twoLines ? 255 + kRowHeight : 255);
    forms::ComboBox& font = Add(Combo1, "Combo1", k, frame);
    font.Move(columnLeft[2], top - 15, 1860, 285);
    font.SetToolTipText("フォント名を選択します。");
    forms::TextBox& size = Add(Text1, "Text1", k, frame);
    size.Move(columnLeft[3], top - 15, 660, 285);
    size.SetAlignment(forms::Alignment::Right);
    size.SetMaxLength(5);
    size.SetToolTipText("印字フォントサイズを入力します。");
    forms::CheckBox& bold = Add(Check1, "Check1", k, frame);
    bold.Move(columnLeft[4], top, 255, 255);
    bold.SetToolTipText("文字を太字にする場合にチェックを付けます。");
    forms::CheckBox& underline = Add(Check2, "Check2", k, frame);
    underline.Move(columnLeft[5], top, 255, 255);
    underline.SetToolTipText("文字に下線を付ける場合にチェックを付けます。");
    forms::TextBox& x = Add(Text2, "Text2", k, frame);
    x.Move(columnLeft[6], top - 15, 780, 285);
    x.SetAlignment(forms::Alignment::Right);
    x.SetToolTipText("印字開始X座標（左上）を入力します。(単位は文字単位)");
    forms::TextBox& y = Add(Text3, "Text3", k, frame);
    y.Move(columnLeft[7], top - 15, 780, 285);
    y.SetAlignment(forms::Alignment::Right);
    y.SetToolTipText("印字開始Y座標（左上）を入力します。(単位は文字単位)");
    // Text4 has gaps: it has an element just for rows with a print string, so code must test
    // printString before it touches Text4[k].
    if (row.printString) {
      forms::TextBox& s = Add(Text4, "Text4", k, frame);
      s.Move(columnLeft[8], top - 15, kStringWidth, 285);
      s.SetToolTipText("印刷文字列を入力します。");
    }
  }
  invoice::AddButtonColumn(*this, Command1,
                           {invoice::RegisterButton(0), invoice::BackButton(1), invoice::ImageButton(2),
                            {3, "標準に戻す(&R)", "印字位置設定を標準に戻します。"}},
                           11640, 120, 480);
  SetClientSize(13860, 8400);

  OnLoad = [this] {
    // The lists must be filled before Fnc_ReadData, which selects each stored font in them.
    Fnc_SetComboData();
    Fnc_ReadData();
    Fnc_SetTab();
    Fnc_SetTabIndex();
    Fnc_SetFKeyDisp();
  };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  TabStrip1.OnClick = [this] { Fnc_SetTab(); };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int k = static_cast<int>(i);
    Label1[k].OnClick = [this, k] {
      Check3[k].SetValue(Check3[k].Value() == forms::vbChecked ? forms::vbUnchecked : forms::vbChecked);
    };
    Check3[k].OnKeyDown = [this, k](int16_t& code, int16_t) { UpDown(k, 0, code); };
    // The font box gets no UpDown handler, so the arrow keys are left to the combo box itself.
    invoice::FollowFocus(Combo1[k]);
    const struct {
      forms::TextBox* box;
      int column;
    } boxes[] = {{&Text1[k], 1}, {&Text2[k], 2}, {&Text3[k], 3}, {rows[i].printString ? &Text4[k] : nullptr, 4}};
    for (const auto& b : boxes) {
      if (b.box == nullptr) continue;
      forms::TextBox* box = b.box;
      // The handler outlives this loop, so it captures copies of the row index and the column, not
      // the table entry.
      const int column = b.column;
      invoice::FollowFocus(*box, true);
      box->OnKeyDown = [this, k, column](int16_t& code, int16_t) { UpDown(k, column, code); };
    }
  }
  Command1[0].OnClick = [this] { Fnc_WriteData(); };
  Command1[1].OnClick = [this] { Unload(); };
  Command1[2].OnClick = [this] { invoice::ShowLayoutImage(Ui()); };
  Command1[3].OnClick = [this] { Fnc_SetDefData(); };
}

bool SFrm_SeikyuLayOut::Fnc_SetComboData() {
  for (std::size_t i = 0; i < Rows().size(); ++i) {
    invoice::FillFontList(Combo1[static_cast<int>(i)]);
  }
  return true;
}

bool SFrm_SeikyuLayOut::Fnc_ReadData() {
  try {
    const std::vector<Row>& rows = Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const int k = static_cast<int>(i);
      // The blank item stands in when a record cannot be read. The result is dropped, so one
      // unreadable record does not keep the remaining rows from being shown.
      Typ_SeikyuItem item = Fnc_GetBlankSeikyuItem();
      (void)Fnc_ReadSeikyuItem(rows[i].record, item, true);
      invoice::SelectFont(Combo1[k], item.ItemFontName.Text(1));
      Text1[k].SetText(invoice::FloatText(item.ItemFontSize));
      Text2[k].SetText(invoice::FloatText(item.ItemX));
      Text3[k].SetText(invoice::FloatText(item.ItemY));
      // Any value but 0 counts as set; registration writes the flag back as -1 or 0.
      Check1[k].SetValue(item.ItemBold != 0 ? forms::vbChecked : forms::vbUnchecked);
      Check2[k].SetValue(item.ItemUnderline != 0 ? forms::vbChecked : forms::vbUnchecked);
      Check3[k].SetValue(item.ItemPrint != 0 ? forms::vbChecked : forms::vbUnchecked);
      if (rows[i].printString) {
        Typ_Text256 text{};
        (void)Fnc_ReadSprintText256(rows[i].record, text, true);
        Text4[k].SetText(text.TextData.Text(3));
      }
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Hiding and disabling go together. Access letters repeat from tab to tab, and Alt+T has to reach
// the row of the tab on show.
void SFrm_SeikyuLayOut::SetFrameEnabled(int tab, bool on) {
  Frame1[tab].SetEnabled(on);
  Frame1[tab].SetVisible(on);
}

bool SFrm_SeikyuLayOut::Fnc_SetTab() {
  const int shown = TabStrip1.SelectedIndex();
  for (int t = 1; t <= 5; ++t) SetFrameEnabled(t, t == shown);
  return true;
}

bool SFrm_SeikyuLayOut::Fnc_SetTabIndex() {
  int index = 0;
  // The tab strip comes first, then the rows in table order. Each label sits directly before its
  // font box, because a label's access key moves the focus to the control after it.
  TabStrip1.SetTabIndex(index++);
  const std::vector<Row>& rows = Rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int k = static_cast<int>(i);
    // The second row of tab 1 becomes "日付(&B):".
    Label1[k].SetCaption(std::string(rows[i].label) + "(&" + AccessLetter(rows[i].rowInTab) + "):");
    for (forms::Control* c : std::initializer_list<forms::Control*>{&Check3[k], &Label1[k], &Combo1[k], &Text1[k],
                                                                    &Check1[k], &Check2[k], &Text2[k], &Text3[k]}) {
      c->SetTabIndex(index++);
    }
    if (rows[i].printString) Text4[k].SetTabIndex(index++);
  }
  return true;
}

bool SFrm_SeikyuLayOut::Fnc_SetFKeyDisp() {
  invoice::SetRegisterBackCaptions(Command1[0], Command1[1]);
  return true;
}

bool SFrm_SeikyuLayOut::Fnc_SetDefData() {
  // All frames are enabled while they are filled; Fnc_SetTab at the end leaves just the selected
  // one enabled and visible.
  for (int t = 1; t <= 5; ++t) Frame1[t].SetEnabled(true);
  const std::vector<Row>& rows = Rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int k = static_cast<int>(i);
    const invoice::DefaultItem* d = invoice::DefaultItemOf(rows[i].record);
    // A row without a default keeps what the screen shows.
    if (d == nullptr) continue;
    invoice::SelectFont(Combo1[k], d->font);
    Text1[k].SetText(invoice::FloatText(d->size));
    Text2[k].SetText(invoice::FloatText(d->x));
    Text3[k].SetText(invoice::FloatText(d->y));
    Check1[k].SetValue(d->bold ? forms::vbChecked : forms::vbUnchecked);
    Check2[k].SetValue(d->underline ? forms::vbChecked : forms::vbUnchecked);
    Check3[k].SetValue(d->print ? forms::vbChecked : forms::vbUnchecked);
    // A default without a print string empties the box, so no earlier text stays behind.
    if (rows[i].printString) Text4[k].SetText(d->printString != nullptr ? d->printString : "");
  }
  Fnc_SetTab();
  return true;
}

bool SFrm_SeikyuLayOut::Fnc_WriteData() {
  const std::vector<Row>& rows = Rows();
  // Every row is checked before anything is written.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int k = static_cast<int>(i);
    forms::Control* failed = nullptr;
    // The first box that fails is the one reported, in the order font, size, X, Y. The size test
    // is written as !(x > 0), which would refuse a NaN as well as 0 and negative numbers.
    if (Combo1[k].ListIndex() < 0) {
      failed = &Combo1[k];
    } else if (!(NumberOr0(Text1[k]) > 0)) {
      failed = &Text1[k];
    } else if (NumberOr0(Text2[k]) < 0) {
      failed = &Text2[k];
    } else if (NumberOr0(Text3[k]) < 0) {
      failed = &Text3[k];
    }
    if (failed != nullptr) {
      // The callback brings the row's tab to the front, so that the failed box is visible and can
      // take the focus.
      invoice::RefuseRow(
          Ui(),
          [this, tab = rows[i].tab] {
            if (TabStrip1.SelectedIndex() != tab) {
              TabStrip1.SetSelectedIndex(tab);
            } else {
              // The tab is already selected, so its index does not change and the frames are set
              // directly.
              Fnc_SetTab();
            }
          },
          *failed);
      return false;
    }
  }
  bool ok = true;
  try {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const int k = static_cast<int>(i);
      // Starts from zero, not from the stored record, so fields without a control here, such as
      // BaseValue, CommaFlag and BaseOption, are stored as 0.
      Typ_SeikyuItem item{};
      item.ItemFontName.Set(Combo1[k].Text());
      item.ItemFontSize = NumberOr0(Text1[k]);
      item.ItemX = NumberOr0(Text2[k]);
      item.ItemY = NumberOr0(Text3[k]);
      item.ItemBold = Check1[k].Value() == forms::vbChecked ? -1 : 0;
      item.ItemUnderline = Check2[k].Value() == forms::vbChecked ? -1 : 0;
      item.ItemPrint = Check3[k].Value() == forms::vbChecked ? -1 : 0;
      // A failed write is noted and the loop goes on: the other rows are still stored, and the
      // outcome counts as a failure.
      if (!Fnc_WriteSeikyuItem(rows[i].record, item, true)) ok = false;
      if (rows[i].printString) {
        Typ_Text256 text{};
        // A print string that cannot be stored counts like an item that cannot.
        if (!text.TextData.Set(Text4[k].Text()) || !Fnc_WriteSprintText256(rows[i].record, text, true)) ok = false;
      }
    }
  } catch (const std::exception&) {
    return false;
  }
  return invoice::ShowRegisterOutcome(Ui(), ok);
}

forms::Control* SFrm_SeikyuLayOut::BoxOf(int row, int column) {
  switch (column) {
    case 0: return &Check3[row];
    case 1: return &Text1[row];
    case 2: return &Text2[row];
    case 3: return &Text3[row];
    // Column 4. Null tells UpDown that the row has no print string.
    default: return Rows()[static_cast<std::size_t>(row)].printString ? &Text4[row] : nullptr;
  }
}

void SFrm_SeikyuLayOut::UpDown(int row, int column, int16_t& keyCode) {
  if (keyCode != forms::vbKeyUp && keyCode != forms::vbKeyDown) return;
  const std::vector<Row>& rows = Rows();
  const int step = keyCode == forms::vbKeyUp ? -1 : 1;
  const int tab = rows[static_cast<std::size_t>(row)].tab;
  // The walk ends at the edge of the tab. The rows of a tab lie together in the table, so
  // comparing the tab number is enough.
  for (int r = row + step; r >= 0 && r < static_cast<int>(rows.size()) && rows[static_cast<std::size_t>(r)].tab == tab;
       r += step) {
    forms::Control* target = BoxOf(r, column);
    if (target == nullptr) {
      // From the print string of row 3 in tab 4, Down passes row 4, which has none, and lands on
      // row 5.
      if (column == 4) continue;  // the nearest row with a print string
      return;
    }
    if (target->IsUsable()) {
      // The key is consumed when the focus moves. At the edge of a tab, or before an unusable box,
      // it is passed on unchanged.
      keyCode = 0;
      target->SetFocus();
    }
    return;
  }
}

void SFrm_SeikyuLayOut::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  invoice::HandleSettingsKey(*this, keyCode, [this] { Fnc_WriteData(); });
}

}  // namespace seplin
