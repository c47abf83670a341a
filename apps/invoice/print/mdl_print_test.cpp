/*
 * Checks grid printing by running the print functions against a recording printer and comparing
 * its dump, which has one line per drawn item with position, font or pen, and colour. The fixture
 * sets a grid with rows 240 high and columns 110 wide, so the expected coordinates can be worked
 * out by hand. Font, colour and printer choice carry over from call to call within a test, so the
 * order of calls matters. The last test measures text on a device of its own, without the fixture.
 */
#include "apps/invoice/print/mdl_print.hpp"

#include <gtest/gtest.h>

#include "platform/printer/recording_device.hpp"

namespace seplin {

namespace invoice {
namespace {

printer::RecordingConfig TwoPrinters() {
  printer::RecordingConfig config;
  config.printers = {printer::MakeRecordedPrinter("PRN-A"), printer::MakeRecordedPrinter("prn-b")};
  config.defaultPrinter = "prn-b";
  return config;
}

class GridPrintTest : public ::testing::Test {
 protected:
  GridPrintTest() : device_(TwoPrinters()), scoped_(device_) {
    Fnc_SetGridRowHeight(240);
    Fnc_SetGridColWidth(110);
    // Top comes before left here: 480 is the top margin, as Fnc_GetGridMetrics reports further
    // down.
    Fnc_SetGridMargin(480, 0);
  }
  printer::RecordingPrinter device_;
  // Declared after device_, so it is destroyed first, while the device it was built on still
  // exists.
  printer::ScopedDevice scoped_;
};

TEST_F(GridPrintTest, TextsAndLinesLieOnTheGrid) {
  device_.SetForeColor(0x0000FF);
  device_.SetFontTransparent(false);  // grid texts switch the background to transparent
  // A text's column counts from 1 and its row from 0: x = (1 - 1) * 110 = 0 and y = 480 + 2 * 240
  // = 960. Row 0 of the next text lies right at the top margin.
  EXPECT_TRUE(Fnc_PrintGridText(1, 2, "A", 0));
  EXPECT_TRUE(Fnc_PrintGridText(10.5f, 0, "B", 0));
  // For ruled lines the row counts from 1 too, and the pen width is taken off y: 480 + (2 - 1) *
  // 240 - 1 = 719. The five-pixel box below starts at 480 + 16.5 * 240 - 5 = 4435.
  EXPECT_TRUE(Fnc_PrintGridLine(1, 2, 11, 2, 1, 0, kKeisenLine, 0));
  // Default ruled line 1, a box with a five-pixel pen.
  EXPECT_TRUE(Fnc_PrintGridLine(9, 17.5f, 68.5f, 21, 5, 0, kKeisenBox, 0));
  // The wide pen is put back to width 1 and solid once the box is drawn.
  EXPECT_EQ(device_.DrawWidth(), 1);
  EXPECT_EQ(device_.DrawStyle(), 0);
  // A grey filled box, and a line in the foreground colour.
  EXPECT_TRUE(Fnc_PrintGridLine(9, 17.5f, 68.5f, 19, 1, 0, kKeisenFilledBox, 0xCCCCCC));
  // With no colour given the line takes the foreground, still #0000FF after items drawn in colours
  // of their own.
  EXPECT_TRUE(Fnc_PrintGridLine(1, 1, 2, 1, 1, 0, kKeisenLine));
  // Any other kind draws nothing and leaves the pen alone.
  EXPECT_TRUE(Fnc_PrintGridLine(1, 1, 2, 1, 7, 2, 3, 0));
  EXPECT_EQ(device_.DrawWidth(), 1);
  EXPECT_EQ(device_.DrawStyle(), 0);
  // A dashed box with a wide pen comes out solid.
  EXPECT_TRUE(Fnc_PrintGridLine(1, 1, 2, 2, 3, 1, kKeisenBox, 0));
  EXPECT_TRUE(Fnc_PrintGridLine(1, 1, 2, 2, 1, 1, kKeisenBox, 0));
  EXPECT_EQ(device_.ItemDump(),
            "J1 P1 text 0.000 960.000 'A' ＭＳ 明朝 10 ---- #0000FF\n"
            "J1 P1 text 1045.000 480.000 'B' ＭＳ 明朝 10 ---- #0000FF\n"
            "J1 P1 line 0.000 719.000 1100.000 719.000 style 0 width 1 #000000\n"
            "J1 P1 box 880.000 4435.000 7425.000 5275.000 style 0 width 5 #000000\n"
            "J1 P1 fill 880.000 4439.000 7425.000 4799.000 style 0 width 1 #CCCCCC\n"
            "J1 P1 line 0.000 479.000 110.000 479.000 style 0 width 1 #0000FF\n"
            "J1 P1 box 0.000 477.000 110.000 717.000 style 0 width 3 #000000\n"
            "J1 P1 box 0.000 479.000 110.000 719.000 style 1 width 1 #000000\n");
}

TEST_F(GridPrintTest, APenTheDeviceRefusesDrawsNothing) {
  // Width 0 and style 7 are each refused before drawing starts, so not even a document is opened.
  EXPECT_FALSE(Fnc_PrintGridLine(1, 1, 2, 1, 0, 0, kKeisenLine, 0));
  EXPECT_FALSE(Fnc_PrintGridLine(1, 1, 2, 1, 1, 7, kKeisenLine, 0));
  EXPECT_EQ(device_.ItemDump(), "");
  EXPECT_FALSE(device_.DocumentOpen());
  EXPECT_EQ(device_.DrawWidth(), 1);
}

TEST_F(GridPrintTest, FontsKeepWhatTheItemLeavesOpen) {
  Typ_PrintFont font;
  font.FontName = "ＭＳ ゴシック";
  font.FontSize = 11;
  ASSERT_TRUE(Fnc_SetPrintFont(font));
  // A size other than 0 holds for this text alone: 'a' prints at 9, and 'b' with size 0 at the
  // font's own 11.
  EXPECT_TRUE(Fnc_PrintGridText(1, 1, "a", 9));
  EXPECT_TRUE(Fnc_PrintGridText(1, 1, "b", 0));

  Typ_SeikyuItem item{};
  item.ItemFontName.Set("ＭＳ 明朝");
  item.ItemFontSize = 14;
  item.ItemBold = -1;
  item.ItemUnderline = -1;
  ASSERT_TRUE(Fnc_SetItemFont(item));
  EXPECT_TRUE(Fnc_PrintGridText(1, 1, "c", 0));
  Typ_SeikyuItem blank{};  // no name, size 0: the previous ones stay
  // Bold and underline do not carry over as name and size do: the blank item switches both off for
  // 'd'.
  ASSERT_TRUE(Fnc_SetItemFont(blank));
  EXPECT_TRUE(Fnc_PrintGridText(1, 1, "d", 0));
  font.FontName = std::string("  ") + '\0' + "x";  // blank before the NUL
  font.FontSize = 0;
  font.FontItalic = true;
  font.FontStrikethru = true;
  ASSERT_TRUE(Fnc_SetPrintFont(font));
  EXPECT_TRUE(Fnc_PrintGridText(1, 1, "e", 0));
  EXPECT_EQ(device_.ItemDump(),
            "J1 P1 text 0.000 720.000 'a' ＭＳ ゴシック 9 ---- #000000\n"
            "J1 P1 text 0.000 720.000 'b' ＭＳ ゴシック 11 ---- #000000\n"
            "J1 P1 text 0.000 720.000 'c' ＭＳ 明朝 14 b-u- #000000\n"
            "J1 P1 text 0.000 720.000 'd' ＭＳ 明朝 14 ---- #000000\n"
            "J1 P1 text 0.000 720.000 'e' ＭＳ 明朝 14 -i-s #000000\n");
}

TEST_F(GridPrintTest, GridByFontMeasuresA) {
  Typ_PrintFont height{"ＭＳ ゴシック", false, false, 12, false, false};
  Typ_PrintFont width{"ＭＳ ゴシック", false, false, 11, false, false};
  // Row height comes from the first font, 12 * 20 = 240, and column width from the second, 11 * 10
  // = 110. The second font stays set on the printer; the margins are untouched.
  ASSERT_TRUE(Fnc_SetGridByFont(height, width));
  float row = 0, col = 0, left = -1, top = -1;
  ASSERT_TRUE(Fnc_GetGridMetrics(row, col, left, top));
  EXPECT_EQ(row, 240.0f);
  EXPECT_EQ(col, 110.0f);
  EXPECT_EQ(left, 0.0f);
  EXPECT_EQ(top, 480.0f);
  EXPECT_EQ(device_.FontSize(), 11.0f);
  // A blank basis keeps the printer's font.
  ASSERT_TRUE(Fnc_SetGridByFont(Typ_PrintFont{}, Typ_PrintFont{}));
  ASSERT_TRUE(Fnc_GetGridMetrics(row, col, left, top));
  EXPECT_EQ(row, 220.0f);
  EXPECT_EQ(col, 110.0f);
}

TEST_F(GridPrintTest, PrintersDocumentsAndPaper) {
  EXPECT_EQ(device_.DeviceName(), "prn-b");
  // Printer names match by exact case, and a failed choice leaves the current printer in place.
  EXPECT_FALSE(Fnc_SelectPrinter("prn-a"));
  EXPECT_EQ(device_.DeviceName(), "prn-b");
  EXPECT_TRUE(Fnc_SelectPrinter("PRN-A"));
  EXPECT_EQ(device_.DeviceName(), "PRN-A");

  EXPECT_EQ(device_.TwipsPerPixelX(), 2.4f);
  EXPECT_TRUE(device_.SetPaperSize(9));
  // 11906 by 16838 twips is A4, 210 by 297 mm at 1440 twips to the inch.
  EXPECT_EQ(device_.Width(), 11906);
  EXPECT_EQ(device_.Height(), 16838);
  EXPECT_FALSE(device_.SetPaperSize(0));
  EXPECT_EQ(device_.Width(), 11906);

  EXPECT_TRUE(Fnc_EndPrintDoc());  // nothing drawn: no job
  EXPECT_TRUE(device_.Documents().empty());
  EXPECT_TRUE(Fnc_PrintGridText(1, 1, "x", 0));
  // The killed job leaves no entry; the two jobs ended below leave one each.
  EXPECT_TRUE(device_.KillDoc());
  EXPECT_TRUE(device_.Documents().empty());
  EXPECT_TRUE(Fnc_PrintGridText(1, 1, "y", 0));
  EXPECT_TRUE(Fnc_EndPrintDoc());
  EXPECT_TRUE(Fnc_PrintGridText(1, 1, "z", 0));
  EXPECT_TRUE(Fnc_EndPrintDoc());
  EXPECT_EQ(device_.Documents(), (std::vector<int>{1, 1}));
}

TEST_F(GridPrintTest, AChosenPrinterOutlivesAChangeOfTheDefault) {
  EXPECT_EQ(device_.DeviceName(), "prn-b");
  device_.Config().defaultPrinter = "PRN-A";
  EXPECT_EQ(device_.DeviceName(), "PRN-A");  // following the default
  ASSERT_TRUE(Fnc_SetTrackDefault(false));
  device_.Config().defaultPrinter = "prn-b";
  EXPECT_EQ(device_.DeviceName(), "PRN-A");
  ASSERT_TRUE(Fnc_SetTrackDefault(true));
  // The default is prn-b by now, so an explicit choice wins even with tracking switched on again.
  ASSERT_TRUE(Fnc_SelectPrinter("PRN-A"));
  EXPECT_EQ(device_.DeviceName(), "PRN-A");  // chosen: stays
}

TEST(RecordingMeasure, FixedModel) {
  printer::RecordingPrinter device(TwoPrinters());
  ASSERT_TRUE(device.SetFontSize(11));
  EXPECT_EQ(device.TextWidth("A"), 110.0f);
  EXPECT_EQ(device.TextHeight("A"), 220.0f);
  ASSERT_TRUE(device.SetFontSize(10));
  EXPECT_EQ(device.TextWidth("個"), 200.0f);
}

}  // namespace
}  // namespace invoice

}  // namespace seplin
