/*
 * Runs the blocks of an invoice page against a recording printer and checks both what was drawn
 * and what was kept for the copy. The tests write layout records to a data folder, read them into
 * Layout(), fill Invoice() and call the print functions. They then compare the recorded events, or
 * the entries of Hikae(), which Fnc_PrintHikae later draws as the copy. Layout(), Invoice() and
 * Hikae() are reached through calls and do not belong to the fixture, so a test sets or clears the
 * parts it counts on. Fnc_EndPrintDoc closes a job, and the next output belongs to the job after
 * it.
 */
#include "apps/invoice/blocks/page_blocks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "apps/invoice/blocks/layout_tables.hpp"
#include "apps/invoice/layout/seikyu_layout.hpp"
#include "apps/invoice/print/mdl_print.hpp"
#include "common/data/record_access.hpp"
#include "platform/printer/recording_device.hpp"
#include "testing/datafolder/data_folder.hpp"

namespace seplin {

namespace invoice {
namespace {

printer::RecordingConfig OnePrinter() {
  printer::RecordingConfig config;
  config.printers = {printer::MakeRecordedPrinter("PRN-A")};
  return config;
}

// scoped_ is built from device_, so device_ must stay declared before it. Members are destroyed in
// reverse order, which also ends scoped_ while the device still exists.
class PageBlockTest : public ::testing::Test {
 protected:
  PageBlockTest() : device_(OnePrinter()), scoped_(device_) { folder_.CreateLedger(); }

  // The default layout loaded and the grid set up as the print run does.
  void LoadDefault() {
    // The default is written because the new SPRINT.QRV is still empty. An ASSERT that fails in
    // this helper or in Load() ends just that function; the calling test runs on with the failure
    // recorded.
    ASSERT_TRUE(Fnc_SeikyuLayoutFileInit());
    Load();
  }
  // Call this again after changing a record in the files: the print functions work from Layout(),
  // which keeps what was last read.
  void Load() {
    ASSERT_TRUE(Fnc_ReadKeisenData());
    ASSERT_TRUE(Fnc_ReadStdFontData());
    ASSERT_TRUE(Fnc_ReadFontData());
    const InvoiceLayout& l = Layout();
    // The fonts give a first row height and column width, and a fixed size other than 0 then
    // replaces them. In the other order the font would overwrite the fixed sizes.
    Fnc_SetGridByFont(l.HeightFont, l.WidthFont);
    if (l.FixedRowHeight != 0) Fnc_SetGridRowHeight(l.FixedRowHeight);
    if (l.FixedColWidth != 0) Fnc_SetGridColWidth(l.FixedColWidth);
    Fnc_SetGridMargin(l.TopMargin, l.LeftMargin);
  }
  void SetPrintString(int32_t record, const std::string& text) {
    Typ_Text256 rec{};
    ASSERT_TRUE(rec.TextData.Set(text));
    ASSERT_TRUE(Fnc_WriteSprintText256(record, rec, true));
  }
  // The texts of one job, one a line: "x y 'text' font size styles".
  std::string Texts(int job) const {
    std::ostringstream out;
    for (const printer::PrintEvent& e : device_.EventsOf(printer::PrintEvent::Text)) {
      // The device keeps the events of all jobs together, so an invoice and its copy are told
      // apart by the job number.
      if (e.job != job) continue;
      out << e.twipsX << ' ' << e.twipsY << " '" << e.name << "' " << e.fontName << ' ' << e.fontSize
          << (e.bold ? " b" : "") << (e.underline ? " u" : "") << '\n';
    }
    return out.str();
  }
  int LinesOf(int job) const {
    int n = 0;
    for (const printer::PrintEvent& e : device_.EventsOf(printer::PrintEvent::Line)) n += e.job == job ? 1 : 0;
    return n;
  }

  fixture::DataFolder folder_;
  printer::RecordingPrinter device_;
  printer::ScopedDevice scoped_;
};

// Ruled-line records where line n has X1 = n + 1 and the count given.
void WriteNumberedLines(int16_t count) {
  for (int32_t r = 0; r < kKeisenRecordCount; ++r) {
    Typ_Keisen rec{};
    if (r == 0) rec.KeisenCount = count;
    for (int p = 0; p < kKeisenPerRecord; ++p) {
      rec.KeisenX1[p] = static_cast<float>(r * kKeisenPerRecord + p + 1);
      rec.KeisenKind[p] = 1;
      rec.KeisenWidth[p] = 1;
    }
    ASSERT_TRUE(Fnc_WriteKeisen(SprintRecKeisen + r, rec, true));
  }
}

TEST_F(PageBlockTest, RuledLinesAreReadWithinTheTwentyRecords) {
  struct CountCase {
    int16_t stored;
    std::size_t lines;
  };
  // The stored count is held to the 160 lines that the records can carry, and a negative count
  // reads as no lines.
  for (const CountCase& c : {CountCase{9, 9}, CountCase{200, 160}, CountCase{160, 160}, CountCase{0, 0},
                             CountCase{-1, 0}}) {
    SCOPED_TRACE(c.stored);
    WriteNumberedLines(c.stored);
    ASSERT_TRUE(Fnc_ReadKeisenData());
    const std::vector<KeisenLine>& lines = Layout().Keisen;
    ASSERT_EQ(lines.size(), c.lines);
    for (std::size_t n = 0; n < lines.size(); ++n) EXPECT_EQ(lines[n].x1, static_cast<float>(n + 1));
  }
  // A count of 9: lines 0-7 of record 3 and line 0 of record 4.
  WriteNumberedLines(9);
  ASSERT_TRUE(Fnc_ReadKeisenData());
  EXPECT_EQ(Layout().Keisen.back().x1, 9.0f);
}

TEST_F(PageBlockTest, GridBasisOfTheDefaultAndOfDamagedRecords) {
  LoadDefault();
  float row = 0, col = 0, left = 0, top = 0;
  ASSERT_TRUE(Fnc_GetGridMetrics(row, col, left, top));
  EXPECT_EQ(row, 240.0f);
  EXPECT_EQ(col, 110.0f);
  EXPECT_EQ(top, 480.0f);
  EXPECT_EQ(left, 0.0f);
  EXPECT_EQ(Layout().LinesPerItem, 2);
  EXPECT_EQ(Layout().ItemsPerPage, 19);
  // Slot 21 is the fourth of the group that starts at slot 18 with record 100, hence record 103.
  // Slot 59 below is record 251 in the same way.
  EXPECT_EQ(Layout().PrintString(21), " 様");
  EXPECT_EQ(Layout().SeikyuItems[59].ItemX, 90.0f);

  // Counts are rounded half to even; values no count can hold take the defaults.
  struct CountCase {
    float lines, items;
    int32_t linesPerItem, itemsPerPage;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // 2.5 becomes 2 and 3.5 becomes 4. NaN, infinity and 3e9, which is beyond 32 bits, fall back to
  // 2 and 19, while -1 and 0 are whole numbers and stay as they are.
  for (const CountCase& c : {CountCase{2.5f, 3.5f, 2, 4}, CountCase{std::nanf(""), inf, 2, 19},
                             CountCase{3e9f, -3e9f, 2, 19}, CountCase{-1, 0, -1, 0}}) {
    Typ_SeikyuItem rec = DefaultHeightRecord();
    rec.BaseValue[3] = c.lines;
    rec.BaseValue[4] = c.items;
    // A top margin or font size that is not finite reads as 0, unlike the two counts, which have
    // defaults to fall back on.
    rec.BaseValue[1] = std::nanf("");
    rec.ItemFontSize = inf;
    ASSERT_TRUE(Fnc_WriteSeikyuItem(SprintRecHeight, rec, true));
    ASSERT_TRUE(Fnc_ReadStdFontData());
    EXPECT_EQ(Layout().LinesPerItem, c.linesPerItem) << c.lines;
    EXPECT_EQ(Layout().ItemsPerPage, c.itemsPerPage) << c.items;
    EXPECT_EQ(Layout().TopMargin, 0.0f);
    EXPECT_EQ(Layout().HeightFont.FontSize, 0.0f);
  }
  // A fixed size counts only while the option is 0.
  Typ_SeikyuItem width = DefaultWidthRecord();
  // The option belongs to its own record: setting it in the width record drops the fixed column
  // width, and the row height in record 1 stays 240.
  width.BaseOption = 1;
  ASSERT_TRUE(Fnc_WriteSeikyuItem(SprintRecWidth, width, true));
  ASSERT_TRUE(Fnc_ReadStdFontData());
  EXPECT_EQ(Layout().FixedColWidth, 0.0f);
  EXPECT_EQ(Layout().FixedRowHeight, 240.0f);
}

TEST_F(PageBlockTest, DefaultRuledLinesInTheirOrder) {
  LoadDefault();
  ASSERT_TRUE(Fnc_PrintKeisen());
  ASSERT_TRUE(Fnc_EndPrintDoc());
  const std::vector<printer::PrintEvent> lines = device_.EventsOf(printer::PrintEvent::Line);
  ASSERT_EQ(lines.size(), 29u);
  std::istringstream dump(device_.ItemDump());
  std::vector<std::string> rows;
  for (std::string row; std::getline(dump, row);) rows.push_back(row);
  ASSERT_EQ(rows.size(), 29u);
  // x is (9 - 1) * 110 = 880. y is 480 + (17.5 - 1) * 240 = 4440, less the line width of 1, so
  // 4439. The box in the next row has width 5 and starts at 4435.
  EXPECT_EQ(rows[0], "J1 P1 fill 880.000 4439.000 7425.000 4799.000 style 0 width 1 #CCCCCC");
  EXPECT_EQ(rows[1], "J1 P1 box 880.000 4435.000 7425.000 5275.000 style 0 width 5 #000000");
  EXPECT_EQ(rows[12], "J1 P1 box 880.000 5515.000 10945.000 14995.000 style 0 width 5 #000000");
  // A horizontal rule of kind 0 is recorded as a box whose top and bottom are the same.
  EXPECT_EQ(rows[19], "J1 P1 box 880.000 5877.000 10945.000 5877.000 style 0 width 3 #000000");
}

// Both calls come before Fnc_EndPrintDoc, so their texts land in one job. Text rows are counted
// from 0 and columns from 1: row 4 is 480 + 4 * 240 = 1440, column 10 is 9 * 110 = 990. The suffix
// " 様" is the item's print string and prints even after an empty name.
TEST_F(PageBlockTest, AddressBlockOfACustomer) {
  LoadDefault();
  Typ_Tokui2& c = Invoice().CurTokui2;
  c = Typ_Tokui2{};
  ASSERT_TRUE(c.YuubinNo.Set("100-0001"));
  ASSERT_TRUE(c.Address[0].Set("東京都千代田区"));
  ASSERT_TRUE(c.SeikyusyoName.Set("株式会社テスト"));
  Hikae().clear();
  ASSERT_TRUE(Fnc_PrintAddress());
  c.SeikyusyoName.Clear();
  ASSERT_TRUE(Fnc_PrintAddress());
  ASSERT_TRUE(Fnc_EndPrintDoc());
  EXPECT_EQ(Texts(1),
            "990 1440 '〒100-0001' ＭＳ 明朝 11\n"
            "990 1920 '東京都千代田区' ＭＳ 明朝 11\n"
            "990 2640 '株式会社テスト 様' ＭＳ 明朝 11 b u\n"
            "990 1440 '〒100-0001' ＭＳ 明朝 11\n"
            "990 1920 '東京都千代田区' ＭＳ 明朝 11\n"
            "990 2640 ' 様' ＭＳ 明朝 11 b u\n");
  // The empty address line 2 is printed (nothing shows) and entered too.
  EXPECT_EQ(Hikae().size(), 8u);
}

TEST_F(PageBlockTest, AmountsOnTheFirstPageAndTheMessageOnLaterOnes) {
  LoadDefault();
  // Raw amounts count ten-thousandths, so 20100000 is 2,010 and 1010000 is 101. The amount due is
  // their sum, 2,111. Each text is padded to 11 characters because the default comma flags are 1.
  Invoice().InvoiceAmount = Currency::FromRaw(20100000);
  Invoice().InvoiceTax = Currency::FromRaw(1010000);
  Invoice().IssueDate = "2025/01/09";
  Hikae().clear();
  ASSERT_TRUE(Fnc_PrintMiDashi(false));
  ASSERT_TRUE(Fnc_PrintTitle());
  ASSERT_TRUE(Fnc_EndPrintDoc());
  const std::string page = Texts(1);
  EXPECT_NE(page.find("'      2,010' ＭＳ 明朝 11\n"), std::string::npos) << page;
  EXPECT_NE(page.find("'        101' ＭＳ 明朝 11\n"), std::string::npos) << page;
  EXPECT_NE(page.find("'      2,111' ＭＳ 明朝 14 b\n"), std::string::npos) << page;
  EXPECT_NE(page.find("'2025 年 01 月 09 日' ＭＳ ゴシック 11\n"), std::string::npos) << page;

  // An empty date pattern prints no date; a blank issue date an empty one.
  SetPrintString(51, "");
  Load();
  Invoice().IssueDate = "";
  Hikae().clear();
  ASSERT_TRUE(Fnc_PrintTitle());
  // An empty date still makes its entry, so the title stays at index 0 and the date at index 1.
  EXPECT_EQ(Hikae().at(1).text, "");
  EXPECT_EQ(Hikae().at(0).text, "ご請求書(控え)");
}

TEST_F(PageBlockTest, ALaterPageAndItsCopy) {
  LoadDefault();
  Invoice().CurTokui2 = Typ_Tokui2{};
  ASSERT_TRUE(Invoice().CurTokui2.SeikyusyoName.Set("株式会社テスト"));
  Invoice().IssueDate = "2025/01/09";
  Hikae().clear();
  ASSERT_TRUE(Fnc_PrintKeisen());
  ASSERT_TRUE(Fnc_PrintTitle());
  // The ruled lines make no entries. The 27 match the default items that print here: title and
  // date, nine own-company texts, six amount headings, nine detail headings and the page total
  // heading.
  EXPECT_EQ(Hikae().size(), 27u);
  ASSERT_TRUE(Fnc_PrintAddress());
  ASSERT_TRUE(Fnc_PrintMiDashi(true));
  ASSERT_TRUE(Fnc_PrintPageNo(2));
  // Four address entries, the message that stands in for the amounts, and the page number bring 27
  // to 33.
  ASSERT_EQ(Hikae().size(), 33u);
  ASSERT_TRUE(Fnc_EndPrintDoc());
  ASSERT_TRUE(Fnc_PrintHikae());
  EXPECT_EQ(device_.Documents(), (std::vector<int>{1, 1}));

  const std::string page = Texts(1), copy = Texts(2);
  EXPECT_NE(page.find("'頁№   2'"), std::string::npos);
  EXPECT_NE(page.find("'*********************    請求金額は1頁目に表示しています。"), std::string::npos);
  // Record 158 is the one default item in 14 point, so this font marks the amount due.
  EXPECT_EQ(page.find("ＭＳ 明朝 14 b"), std::string::npos) << "no 今回御請求額 on a later page";
  EXPECT_EQ(LinesOf(2), 29);
  // The copy repeats the page text for text, but for its title.
  std::string expected = page;
  const std::string title = "'ご請求書'";
  ASSERT_NE(expected.find(title), std::string::npos);
  expected.replace(expected.find(title), title.size(), "'ご請求書(控え)'");
  EXPECT_EQ(copy, expected);

  // An empty title: nothing on the invoice, "(控え)" alone on its copy.
  SetPrintString(50, "");
  Load();
  Hikae().clear();
  ASSERT_TRUE(Fnc_PrintTitle());
  ASSERT_TRUE(Fnc_EndPrintDoc());
  ASSERT_TRUE(Fnc_PrintHikae());
  // The first two documents were jobs 1 and 2, so this title page is job 3 and its copy job 4.
  // Column 60 gives 59 * 110 = 6490, and row 1 gives 480 + 240 = 720.
  EXPECT_EQ(Texts(4).substr(0, Texts(4).find('\n')), "6490 720 '(控え)' ＭＳ 明朝 18 b");
}

TEST_F(PageBlockTest, DetailLinesPrintARepeatedDateAndSlipNumberOnce) {
  LoadDefault();
  Invoice().CurTokui2 = Typ_Tokui2{};
  Invoice().CurTokui2.SeikyusyoKingaku = 1;
  Typ_DHead first{}, second{};
  first.NouhinDate.Set("20250107");
  first.AiteDenpyouNo.Set("A-1");
  second = first;
  second.AiteDenpyouNo.Set("A-2");
  Typ_DMeisai line{};
  line.Hinmei.Set("タオル");
  line.Suuryou = 20;
  line.BaikaKingaku = Currency::FromRaw(10000000);
  PageMemory memory;
  Hikae().clear();
  Currency total;
  const Typ_DHead* heads[] = {&first, &first, &second};
  // The same memory goes to all three calls, which is how a line knows what was printed above it.
  // Each line moves down two rows: the third is at 22.625 + 4 = 26.625. The returned amounts,
  // 1,000 each, add up to the page total.
  for (int k = 0; k < 3; ++k) total.raw += Fnc_PrintDetailLine(*heads[k], line, 2.0f * k, 1, memory).raw;
  Fnc_PrintPageTotal(total);
  ASSERT_TRUE(Fnc_EndPrintDoc());
  std::ostringstream dates, numbers;
  for (const HikaeEntry& e : Hikae()) {
    if (e.text == "01/07") dates << e.y << ' ';
    if (e.text.rfind("A-", 0) == 0) numbers << e.text << '@' << e.y << ' ';
  }
  EXPECT_EQ(dates.str(), "22.625 ");
  EXPECT_EQ(numbers.str(), "A-1@22.625 A-2@26.625 ");
  EXPECT_EQ(Hikae().back().text, "      3,000");
  EXPECT_EQ(Hikae().back().y, 60.75f);
}

TEST_F(PageBlockTest, ASlotThatIsNotPrintedIsNotCopied) {
  LoadDefault();
  // Changes the loaded layout alone, without touching the files. One entry fewer than the usual 27
  // shows that the copy follows the print flag.
  Layout().SeikyuItems[0].ItemPrint = 0;
  Hikae().clear();
  ASSERT_TRUE(Fnc_PrintTitle());
  EXPECT_EQ(Hikae().size(), 26u);
  for (const HikaeEntry& e : Hikae()) EXPECT_EQ(e.text.find("ご請求書"), std::string::npos);
}

}  // namespace
}  // namespace invoice

}  // namespace seplin
