/*
 * Draws a preview of the printed invoice into a picture box that slides behind a smaller viewport.
 * Form_Load selects the stored printer and paper, sets up the grid, and keeps row height, column
 * width, origin and pixel ratio in members that the drawing methods rely on. The layers go down in
 * a fixed order: printable area, ruled lines, then items. Switching between invoice and copy flips
 * invoiceView_ and redraws with the same measurements, and the scroll bars merely move the
 * finished picture.
 */
#include "apps/invoice/settings/print_image.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "apps/invoice/blocks/layout_tables.hpp"
#include "apps/invoice/blocks/patterns.hpp"
#include "apps/invoice/layout/seikyu_layout.hpp"
#include "apps/invoice/settings/settings_form.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/numfmt/numfmt.hpp"
#include "platform/printer/printer_device.hpp"

namespace seplin {

using namespace invoice;

namespace {

// Twips per pixel of the screen the image is shown on.
constexpr float kScreenTwipsPerPixel = 15;

// The UTF-8 characters of a text.
std::vector<std::string> Characters(const std::string& text) {
  // The lead byte gives the length: "A名" splits into one byte and three bytes. A stray
  // continuation byte counts as a character of its own, and a sequence cut off at the end yields
  // the bytes that are left, so the loop always advances and ends.
  std::vector<std::string> chars;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    chars.push_back(text.substr(i, n));
    i += n;
  }
  return chars;
}

// Rounds to the nearest twip, halves away from zero: 284.5 becomes 285.
int Twips(float v) { return static_cast<int>(std::lround(v)); }

// Only a flag of exactly 1 turns the commas on. The width has to include them, so the caller
// passes a larger one in that case.
std::string Sample(const char* digits, int16_t width, int16_t decimals, uint8_t commaFlag, const char* fill) {
  std::string text;
  (void)Fnc_FormatNumber(numfmt::Number(digits), width, decimals, commaFlag == 1 ? 1 : 0, 10, fill, 0, text);
  return text;
}

}  // namespace

SFrm_PrintImage::SFrm_PrintImage(forms::Services& ui) : Form(ui, "SFrm_PrintImage") {
  SetCaption("レイアウトイメージ");
  SetBorderStyle(forms::FormBorder::FixedSingle);
  SetMaxButton(false);
  // Lets the form see keys before the focused control does, which Form_KeyDown needs.
  SetKeyPreview(true);
  SetStartUpPosition(forms::StartUpPosition::CenterOwner);
  SetFont({"ＭＳ ゴシック", 9.75});
  Add(Picture2, "Picture2").Move(120, 120, kViewportWidth, kViewportHeight);
  // Image1 is a child of Picture2, so the parent clips it and negative positions scroll it.
  // Form_Load later gives it the size of the sheet.
  Add(Image1, "Image1", &Picture2).Move(0, 0, kViewportWidth, kViewportHeight);
  Image1.SetBorderNone(true);
  Image1.SetBackColor(kSheetColor);
  Add(VScroll1, "VScroll1").Move(120 + kViewportWidth, 120, 255, kViewportHeight);
  Add(HScroll1, "HScroll1").Move(120, 120 + kViewportHeight, kViewportWidth, 255);
  Add(Command1, "Command1", 1).Move(10560, 8040, 1575, 375);
  Command1[1].SetCaption("切替");
  Command1[1].SetToolTipText("請求書と請求書控えを切り替えます。");
  Add(Command1, "Command1", 0).Move(12240, 8040, 1575, 375);
  Command1[0].SetCaption("戻る");
  Command1[0].SetToolTipText("前の画面に戻ります。");
  SetClientSize(14205, 8535);

  OnLoad = [this] { Form_Load(); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  for (int i : Command1.Indexes()) Command1[i].OnClick = [this, i] { Command1_Click(i); };
  // Both events lead to ShowAt, so the sheet follows while the thumb is dragged as well as after a
  // finished change.
  VScroll1.OnChange = [this] { ShowAt(); };
  VScroll1.OnScroll = [this] { ShowAt(); };
  HScroll1.OnChange = [this] { ShowAt(); };
  HScroll1.OnScroll = [this] { ShowAt(); };
}

// The order matters: printer, scale mode and paper come first because the grid and the sheet size
// are measured on them, and the origin and ratio must be known before anything is drawn on the
// grid.
void SFrm_PrintImage::Form_Load() {
  try {
    (void)Fnc_ReadStdFontData();
    (void)Fnc_ReadFontData();
    const InvoiceLayout& layout = Layout();
    (void)Fnc_SetTrackDefault(false);
    Typ_Text256 printerName{};
    Typ_Kanri paper{};
    (void)Fnc_ReadSprintText256(SprintRecPaper, printerName, true);
    (void)Fnc_ReadSprintKanri(SprintRecPaper, paper, true);
    // With no stored name the current printer stays selected.
    if (const std::string name = printerName.TextData.Text(1); !name.empty()) (void)Fnc_SelectPrinter(name);
    printer::PrinterDevice& device = printer::Device();
    (void)device.SetScaleMode(printer::kScaleTwips);
    // A code the printer lacks leaves its own paper: the image is drawn on that.
    if (paper.KanriLong2[0] == 1) (void)device.SetPaperSize(static_cast<int16_t>(paper.KanriLong[0]));
    (void)Fnc_SetGridByFont(layout.HeightFont, layout.WidthFont);
    // The grid was just derived from the fonts; a fixed size other than 0 then replaces the row
    // height or the column width, independently of each other.
    if (layout.FixedRowHeight != 0) (void)Fnc_SetGridRowHeight(layout.FixedRowHeight);
    if (layout.FixedColWidth != 0) (void)Fnc_SetGridColWidth(layout.FixedColWidth);

    const int sheetWidth = device.Width();
    const int sheetHeight = device.Height();
    Image1.Move(0, 0, sheetWidth, sheetHeight);
    // The grid's own margins are not used, since top_ and left_ are worked out below from the
    // sheet.
    float ignoredLeft = 0, ignoredTop = 0;
    (void)Fnc_GetGridMetrics(row_, col_, ignoredLeft, ignoredTop);
    printWidth_ = device.ScaleWidth();
    printHeight_ = device.ScaleHeight();
    // Splits the unprintable border evenly between both sides: a sheet 11906 wide with 11338
    // printable gives (11906 - 11338) / 2 = 284.
    offsetX_ = (static_cast<float>(sheetWidth) - printWidth_) / 2;
    offsetY_ = (static_cast<float>(sheetHeight) - printHeight_) / 2;
    FillPrintableArea();
    // The layout's margins count from the printable area while the picture starts at the sheet's
    // edge, so the offset is added: 480 + 284 = 764.
    top_ = layout.TopMargin + offsetY_;
    left_ = layout.LeftMargin + offsetX_;
    (void)Fnc_SetGridMargin(top_, left_);
    // Printer pixels per screen pixel: at 2.4 twips per printer pixel it is 15 / 2.4 = 6.25. A
    // width of 0 falls back to 1 and avoids the division.
    const float pixel = device.TwipsPerPixelX();
    ratio_ = pixel > 0 ? kScreenTwipsPerPixel / pixel : 1;
    (void)Fnc_PatintKeisen();
    (void)Fnc_ReadFontData();
    invoiceView_ = true;
    (void)Fnc_PicPrintData();

    // The range is the part of the sheet that does not fit. A height of 16838 leaves 16838 - 7545
    // = 9293; a width of 11906 is below 12075, so that bar gets 0 and is disabled.
    const struct {
      forms::ScrollBar& bar;
      int max;
    } bars[] = {{VScroll1, sheetHeight - kViewportHeight}, {HScroll1, sheetWidth - kViewportWidth}};
    for (const auto& b : bars) {
      b.bar.SetLargeChange(100);
      b.bar.SetMax(std::max(0, b.max));
      b.bar.SetValue(0);
      b.bar.SetEnabled(b.max > 0);
    }
  } catch (const std::exception&) {
    // The image stays as far as it was drawn.
  }
  // Outside the try block, so the button gets its caption even when drawing failed.
  Fnc_SetFKeyDisp();
}

bool SFrm_PrintImage::Fnc_SetFKeyDisp() {
  // Adds the key assigned to closing, as in "戻る[ESC]".
  Command1[0].SetCaption(Fnc_FKeyCaption("戻る", fkey::kClose));
  return true;
}

void SFrm_PrintImage::FillPrintableArea() {
  // A filled box covers what lies beneath it, so this must be drawn before lines and items.
  Image1.DrawBox(Twips(offsetX_), Twips(offsetY_), Twips(offsetX_ + printWidth_), Twips(offsetY_ + printHeight_),
                 forms::vbWindowBackground, true);
}

// Scrolling to 500 puts the top of the sheet at -500; its size stays the same.
void SFrm_PrintImage::ShowAt() { Image1.Move(-HScroll1.Value(), -VScroll1.Value(), Image1.Width(), Image1.Height()); }

bool SFrm_PrintImage::Fnc_PatintKeisen() {
  try {
    // Each record starts blank because the read result is ignored. The lines are read anew on
    // every drawing, also when the view is switched.
    std::vector<Typ_Keisen> recs(static_cast<std::size_t>(kKeisenRecordCount));
    for (int32_t i = 0; i < kKeisenRecordCount; ++i) {
      recs[static_cast<std::size_t>(i)] = Fnc_GetBlankKeisen();
      (void)Fnc_ReadKeisen(SprintRecKeisen + i, recs[static_cast<std::size_t>(i)], true);
    }
    // The total stands in the first record alone. It is clamped to what the records can hold, so a
    // stored 170 draws 160 lines and a negative count none.
    const int count = std::clamp<int>(recs[0].KeisenCount, 0, kKeisenCapacity);
    for (int n = 0; n < count; ++n) {
      const Typ_Keisen& rec = recs[static_cast<std::size_t>(KeisenRecordOf(n) - SprintRecKeisen)];
      const int p = KeisenPositionOf(n);
      // NaN or infinity would give no defined result in the later rounding to twips, so such a
      // coordinate becomes 0.
      const auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
      (void)Fnc_PicLineApointColor(finite(rec.KeisenX1[p]), finite(rec.KeisenY1[p]), finite(rec.KeisenX2[p]),
                                   finite(rec.KeisenY2[p]), rec.KeisenWidth[p], rec.KeisenStyle[p],
                                   rec.KeisenKind[p], rec.KeisenColor[p]);
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool SFrm_PrintImage::Fnc_PicLineApointColor(float x1, float y1, float x2, float y2, int16_t width,
                                             int16_t /*style: shown solid*/, int16_t kind, int32_t color) {
  // With a ratio of 6.25, width 5 gives 1.8 and so 2 pixels, width 99 gives 16.84 and so 17. The
  // added 1 keeps a width of 0 visible.
  const int pixels = static_cast<int>(std::nearbyint(static_cast<double>(width) / ratio_ + 1));
  // Grid points count from 1: column 11 at 110 twips and a left edge of 284 lies at 10 * 110 + 284
  // = 1384.
  const int ax = Twips((x1 - 1) * col_ + left_), ay = Twips((y1 - 1) * row_ + top_);
  const int bx = Twips((x2 - 1) * col_ + left_), by = Twips((y2 - 1) * row_ + top_);
  // Keeps the three colour bytes and drops the top one.
  const forms::OleColor c = static_cast<uint32_t>(color) & 0xFFFFFF;
  // 0 is an outlined box, 1 a line, 2 a filled box. Another kind draws nothing and still counts as
  // success.
  switch (kind) {
    case 0: Image1.DrawBox(ax, ay, bx, by, c, false, pixels); break;
    case 1: Image1.DrawLine(ax, ay, bx, by, c, pixels, 0); break;
    case 2: Image1.DrawBox(ax, ay, bx, by, c, true); break;
    default: break;
  }
  return true;
}

bool SFrm_PrintImage::Fnc_PicString(float x, float y, const std::string& text, float fontSize) {
  try {
    float px = (x - 1) * col_ + left_;
    // Unlike x, and unlike the ruled lines, y counts from 0: row 22.625 at 240 twips with top 764
    // gives 6194.
    const float py = y * row_ + top_;
    // Kept as a copy, because the size change below alters the picture's font. A fontSize of 0
    // means the current font is used as it is.
    const forms::Font saved = Image1.Font();
    if (fontSize != 0) Image1.SetFontSize(fontSize);
    const forms::Font& font = Image1.Font();
    // The printer measures the advance, so it needs the same font as the picture, taken after the
    // size was changed.
    printer::PrinterDevice& device = printer::Device();
    (void)device.SetFontName(font.name);
    (void)device.SetFontSize(static_cast<float>(font.size));
    (void)device.SetFontBold(font.bold);
    (void)device.SetFontUnderline(font.underline);
    // px stays unrounded and is rounded just for drawing, so rounding errors do not add up along
    // the text.
    for (const std::string& ch : Characters(text)) {
      Image1.DrawText(Twips(px), Twips(py), ch, kItemColor);
      px += device.TextWidth(ch);
    }
    if (fontSize != 0) Image1.SetFont(saved);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Starts from the picture's current font, so a slot without a name or a positive size takes over
// that of the slot drawn before it.
void SFrm_PrintImage::SetSlotFont(const Typ_SeikyuItem& item) {
  forms::Font font = Image1.Font();
  if (const std::string name = item.ItemFontName.Text(1); !name.empty()) font.name = name;
  font.bold = item.ItemBold != 0;
  if (item.ItemFontSize > 0) font.size = item.ItemFontSize;
  font.underline = item.ItemUnderline != 0;
  font.italic = false;
  font.strikethrough = false;
  Image1.SetFont(font);
}

bool SFrm_PrintImage::Fnc_PicPrintData() {
  try {
    const InvoiceLayout& layout = Layout();
    // Skips slots whose ItemPrint is 0. A repeated slot moves down by LinesPerItem rows each time:
    // with 2 lines of 240 twips the samples stand 480 twips apart.
    const auto slot = [&](int s, const std::string& text, int times = 1) {
      const Typ_SeikyuItem& item = layout.SeikyuItems[static_cast<std::size_t>(s)];
      if (item.ItemPrint == 0) return;
      SetSlotFont(item);
      for (int k = 0; k < times; ++k) {
        (void)Fnc_PicString(item.ItemX, item.ItemY + static_cast<float>(k * layout.LinesPerItem), text, 0);
      }
    };
    const auto print = [&](int s) { return layout.PrintString(s); };
    // The copy differs from the invoice in three ways: this suffix, slot 17, and the absence of
    // the amounts in slots 27, 29 and 31.
    slot(0, invoiceView_ ? print(0) : print(0) + "(控え)");
    for (int s = 1; s <= 16; ++s) slot(s, print(s));
    if (!invoiceView_) slot(17, print(17));
    slot(18, print(18) + "999-9999");
    slot(19, "********************* 住  所  1 ******************");
    slot(20, "********************* 住  所  2 ******************");
    slot(21, "● -------------  請 求 書 名 称  ------------- ●" + print(21));
    for (int s : {23, 24, 25, 26, 28, 30}) slot(s, print(s));
    if (invoiceView_) {
      slot(27, FormatAmount(numfmt::Number("999999999"), layout.CommaFlag(kCommaKonkai)));
      slot(29, FormatAmount(numfmt::Number("999999999"), layout.CommaFlag(kCommaTax)));
      slot(31, FormatAmount(numfmt::Number("999999999"), layout.CommaFlag(kCommaSeikyu)));
    }
    for (int s : {33, 35, 37, 40, 43, 46, 49, 51, 53, 55}) slot(s, print(s));
    // A negative count becomes 0, and the detail slots below are then not drawn.
    const int rows = std::max(0, layout.ItemsPerPage);
    // The unit price sample needs 9 characters as 999999.99 and 10 as 999,999.99, so this flag
    // sets its width as well as its commas.
    const uint8_t priceFlag = layout.CommaFlag(kCommaUnitPrice);
    const struct {
      int slot;
      std::string text;
    } details[] = {
        {34, print(34)},
        {36, "99999999999"},
        {38, "* ------  品名  ------- *"},
        {39, "* ------  規格  ------- *"},
        {41, "* 商品コード1*"},
        {42, "* 商品コード2*"},
        {44, "Color**"},
        {45, "9999999"},
        {47, "SIZE*"},
        {48, "99999"},
        {50, "個"},
        {52, "999999.9"},
        {54, Sample("999999.99", priceFlag == 1 ? 10 : 9, 2, priceFlag, "0")},
        {56, FormatAmount(numfmt::Number("999999999"), layout.CommaFlag(kCommaAmount))},
    };
    for (const auto& d : details) slot(d.slot, d.text, rows);
    slot(58, print(58));
    slot(59, FormatAmount(numfmt::Number("999999999"), layout.CommaFlag(kCommaPageTotal)));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Reuses the grid and offsets from Form_Load without measuring the printer again, and repeats the
// layers in the same order after clearing.
void SFrm_PrintImage::Redraw() {
  try {
    Image1.Cls();
    FillPrintableArea();
    (void)Fnc_PatintKeisen();
    (void)Fnc_PicPrintData();
  } catch (const std::exception&) {
    // The redraw ends where it failed.
  }
}

void SFrm_PrintImage::Command1_Click(int index) {
  // The form is being closed, so nothing below may run after Unload.
  if (index == 0) {
    Unload();
    return;
  }
  invoiceView_ = !invoiceView_;
  for (forms::ScrollBar* bar : {static_cast<forms::ScrollBar*>(&VScroll1), static_cast<forms::ScrollBar*>(&HScroll1)}) {
    // Setting the value raises OnChange, which moves the sheet back through ShowAt. A disabled bar
    // already stands at 0.
    if (bar->Enabled()) bar->SetValue(0);
  }
  Redraw();
}

void SFrm_PrintImage::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  // There is nothing to register here, so no action is passed.
  invoice::HandleSettingsKey(*this, keyCode, nullptr);
}

}  // namespace seplin
