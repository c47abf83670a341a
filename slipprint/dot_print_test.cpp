/*
 * Runs the grid printing routines against a recording printer and compares its events, dumps and
 * return values with exact expectations. The fixture makes the recorder the process-wide device,
 * so the free functions under test reach it without being handed it. Init then starts a job on the
 * borderless slip paper and clears the setup events, so a log read afterwards begins with the
 * test's own output. The page counters are globals that outlive a test, which is why a test sets
 * up a job before it prints.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/printer/recording_device.hpp"
#include "slipprint/dot_print.hpp"

namespace {

using printer::PrintEvent;

// FromRaw takes scaled units, so whole millimetres are multiplied by kScale first; negative values
// are allowed.
Currency Mm(int64_t mm) { return Currency::FromRaw(mm * Currency::kScale); }

// Printers without margins (the slip paper of 11 x 5 inches is then all
// printable) and one with a sixth of an inch unprintable all round.
class DotPrintTest : public ::testing::Test {
 protected:
  // device_ is declared before scope_, so it is built first and destroyed last, and scope_ does
  // not outlive the recorder it refers to.
  DotPrintTest() : device_(Config()), scope_(device_) {}

  static printer::RecordingConfig Config() {
    printer::RecordingConfig config;
    // "Slip" and "slip" differ in case alone, which lets the tests show that names are matched
    // exactly. Index 3 below is "Wide": at 1440 twips to the inch, 15912 and 7272 give its 11.05
    // and 5.05 inches.
    config.printers = {printer::MakeBorderlessPrinter("Slip"), printer::MakeRecordedPrinter("Margins"),
                       printer::MakeBorderlessPrinter("slip"), printer::MakeBorderlessPrinter("Wide")};
    // A printable area of 11.05 x 5.05 inches: no cell edge lies on its edges.
    config.printers[3].papers = {printer::RecordedPaper{9, 15912, 7272, 0, 0, 15912, 7272}};
    return config;
  }
  // The slip paper on the borderless printer, events cleared.
  void Init(int16_t startPage = 1) {
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(Fnc_DotPrintInit(11, 5, "Slip", "ＭＳ 明朝", 10, startPage, true));
    device_.ClearEvents();
  }

  printer::RecordingPrinter device_;
  printer::ScopedDevice scope_;
};

TEST_F(DotPrintTest, FirstCellLiesAtTheOffsetsPlusTheGrid) {
  Init();
  ASSERT_TRUE(Fnc_DotPrintText(12, 3, "1", Mm(10), Mm(5), 10, 6));
  const PrintEvent e = device_.EventsOf(PrintEvent::Text).at(0);
  EXPECT_EQ(e.x, 1.59375f);
  EXPECT_EQ(e.y, 0.696875f);
  ASSERT_TRUE(Fnc_DotPrintText(0, 0, "A", Mm(0), Mm(0), 10, 6));
  EXPECT_EQ(device_.EventsOf(PrintEvent::Text).at(1).x, 0.0f);
  EXPECT_EQ(device_.EventsOf(PrintEvent::Text).at(1).y, 0.0f);
}

TEST_F(DotPrintTest, DoubleByteCharactersTakeTwoCells) {
  Init();
  ASSERT_TRUE(Fnc_DotPrintText(0, 0, "AB漢Cｱ", Mm(0), Mm(0), 10, 6));
  // 漢 fills cells 2 and 3, so C lands in 4; the half-width kana is one byte in CP932 and takes one
  // cell.
  EXPECT_EQ(device_.GridDump(0, 0), "S1 L0 C0 'A'\nS1 L0 C1 'B'\nS1 L0 C2 '漢'\nS1 L0 C4 'C'\nS1 L0 C5 'ｱ'\n");
}

// The row and cell tests, for printing and for the fit test alike.
TEST_F(DotPrintTest, RowAndCellTests) {
  struct Case {
    const char* name;
    int16_t column, line;
    const char* text;
    int64_t offsetX, offsetY;
    bool fits;
    const char* printed;  // grid dump of what Fnc_DotPrintText leaves
  };
  const Case cases[] = {
      // 5.05 inches hold lines 0-29.
      {"last line", 0, 29, "A", 0, 0, true, "S1 L29 C0 'A'\n"},
      {"row below the area", 0, 30, "A", 0, 0, false, ""},
      {"empty text below the area", 0, 30, "", 0, 0, false, ""},
      {"empty text inside", 0, 0, "", 0, 0, true, ""},
      // 11.05 inches hold columns 0-109; the fifth cell of 106-110 crosses.
      {"fifth cell crosses the right edge", 106, 0, "12345", 0, 0, false,
       "S1 L0 C106 '1'\nS1 L0 C107 '2'\nS1 L0 C108 '3'\nS1 L0 C109 '4'\n"},
      {"two-cell character in the last cell passes", 109, 0, "漢", 0, 0, true, "S1 L0 C109 '漢'\n"},
      {"negative offset left of the area", 0, 0, "A", -1, 0, false, ""},
      {"negative offset above the area", 0, 0, "A", 0, -1, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new recorder for each case keeps the dump free of output from earlier cases.
    printer::RecordingPrinter device(Config());
    printer::ScopedDevice scope(device);
    ASSERT_TRUE(Fnc_DotPrintInit(11, 5, "Wide", "ＭＳ 明朝", 10, 1, false));
    device.ClearEvents();
    EXPECT_EQ(Fnc_DotPrintTextCheck(c.column, c.line, c.text, Mm(c.offsetX), Mm(c.offsetY), 10, 6), c.fits);
    // Checked between the two calls, so the dump below can come from Fnc_DotPrintText alone.
    EXPECT_TRUE(device.Events().empty());
    EXPECT_EQ(Fnc_DotPrintText(c.column, c.line, c.text, Mm(c.offsetX), Mm(c.offsetY), 10, 6), c.fits);
    EXPECT_EQ(device.GridDump(0, 0), c.printed);
  }
}

TEST_F(DotPrintTest, LinesAreShiftedAndClamped) {
  Init();
  // 5/10 and 15/10 less 0.01 give 0.49 and 1.49, at height 2.5/6. The second line runs past all
  // four edges and is cut to 0, 0, 11, 5.
  ASSERT_TRUE(Fnc_DotPrintLine(5, 2.5f, 15, 2.5f, 0, 0, 0, 10, 6));
  ASSERT_TRUE(Fnc_DotPrintLine(-3, -1, 200, 40, 2, 0, 0, 10, 6));
  EXPECT_EQ(device_.Log(),
            "begin\n"
            "line S1 0.49 0.41666666 1.49 0.41666666 style 0\n"
            "line S1 0 0 11 5 style 2\n");
  EXPECT_FALSE(Fnc_DotPrintLine(0, 0, 1, 1, 9, 0, 0, 10, 6));  // no such draw style
}

TEST_F(DotPrintTest, PagesBelowTheStartPageProduceNothing) {
  Init(2);
  EXPECT_TRUE(Fnc_DotPrintText(0, 0, "A", Mm(0), Mm(0), 10, 6));
  EXPECT_TRUE(Fnc_DotPrintLine(0, 0, 1, 1, 0, 0, 0, 10, 6));
  EXPECT_TRUE(Fnc_DotPrintTextCheck(0, 99, "A", Mm(0), Mm(0), 10, 6));
  EXPECT_TRUE(Fnc_DotPrintNewPage());
  EXPECT_EQ(DotPrintPage, 2);
  EXPECT_TRUE(device_.Events().empty());
  EXPECT_TRUE(Fnc_DotPrintText(0, 1, "B", Mm(0), Mm(0), 10, 6));
  EXPECT_TRUE(Fnc_DotPrintNewPage());
  EXPECT_TRUE(Fnc_DotPrintEndDoc());  // right after a new page: no further sheet
  EXPECT_EQ(device_.Log(), "begin\ntext S1 0 0.16666667 'B'\nend\n");
  EXPECT_EQ(device_.Documents(), std::vector<int>{1});
}

TEST_F(DotPrintTest, PaperAssignmentGrowsUntilThePrintableAreaReachesTheInches) {
  // With margins the printable extent never reaches 5 x 11 inches: every
  // twip up to 21 more is tried.
  ASSERT_TRUE(Fnc_DotPrintInit(11, 5, "Margins", "ＭＳ 明朝", 10, 1, true));
  // The font is logged twice because the name is set while the old size still applies, and the
  // size follows. The second job below shows it as 10, then 10.5.
  std::string expected = "select Margins\nfont ＭＳ 明朝 10\nfont ＭＳ 明朝 10\n";
  // Height goes first, from 5 x 1440 = 7200, while the width is still 11906. Width follows from 11
  // x 1440 = 15840 with the height left at its last try, 7221.
  for (int h = 7200; h <= 7221; ++h) expected += "extent 11906 " + std::to_string(h) + "\n";
  for (int w = 15840; w <= 15861; ++w) expected += "extent " + std::to_string(w) + " 7221\n";
  EXPECT_EQ(device_.Log(), expected);

  device_.ClearEvents();
  ASSERT_TRUE(Fnc_DotPrintInit(11, 5, "Slip", "ＭＳ ゴシック", 10.5f, 1, true));
  EXPECT_EQ(device_.Log(), "select Slip\nfont ＭＳ ゴシック 10\nfont ＭＳ ゴシック 10.5\nextent 11906 7200\nextent 15840 7200\n");
  EXPECT_EQ(device_.ScaleMode(), printer::kScaleInches);

  device_.ClearEvents();
  ASSERT_TRUE(Fnc_DotPrintInit(11, 5, "Slip", "ＭＳ 明朝", 10, 1, false));
  EXPECT_EQ(device_.EventsOf(PrintEvent::Extent).size(), 0u);
}

TEST_F(DotPrintTest, InitFailsOnAnUnknownPrinterOrARefusal) {
  Init();
  DotPrintPage = 7;
  EXPECT_FALSE(Fnc_DotPrintInit(11, 5, "SLIP", "ＭＳ ゴシック", 12, 3, true));
  EXPECT_EQ(DotPrintPage, 1);  // the counters are reset first
  EXPECT_EQ(DotPrintStartPage, 3);
  EXPECT_EQ(device_.DeviceName(), "Slip");
  EXPECT_EQ(device_.FontName(), "ＭＳ 明朝");
  EXPECT_TRUE(device_.Events().empty());
  EXPECT_TRUE(Fnc_SelectPrinter("slip"));
  EXPECT_FALSE(Fnc_SelectPrinter("Nowhere"));
  EXPECT_EQ(device_.DeviceName(), "slip");

  device_.Config().refusedFonts = {"Bad"};
  EXPECT_FALSE(Fnc_DotPrintInit(11, 5, "Slip", "Bad", 10, 1, true));
  EXPECT_FALSE(Fnc_DotPrintInit(11, 5, "Slip", "", 10, 1, true));
  // 7200 is the first height tried for 5 inches, so this job gets past the font and fails at the
  // paper.
  device_.Config().refusedExtents = {7200};
  EXPECT_FALSE(Fnc_DotPrintInit(11, 5, "Slip", "ＭＳ 明朝", 10, 1, true));
}

TEST_F(DotPrintTest, DeviceFailuresAreFalse) {
  Init();
  device_.Config().failText = true;
  EXPECT_FALSE(Fnc_DotPrintText(0, 0, "A", Mm(0), Mm(0), 10, 6));
  device_.Config().failLine = true;
  EXPECT_FALSE(Fnc_DotPrintLine(0, 0, 1, 1, 0, 0, 0, 10, 6));
  device_.Config().failEnd = true;
  EXPECT_FALSE(Fnc_DotPrintEndDoc());
  EXPECT_FALSE(Fnc_DotPrintText(0, 0, "A", Mm(0), Mm(0), 0, 6));
  // The largest int16_t value: the next page cannot be counted.
  DotPrintPage = 32767;
  EXPECT_FALSE(Fnc_DotPrintNewPage());
}

}  // namespace
