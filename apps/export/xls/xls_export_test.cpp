// The spreadsheet side of a run: addresses, blocks of rows, the print style
// on both backends, and a run from start to close.
#include "apps/export/xls/xls_export.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "testing/ui/scripted_ui.hpp"
#include "testing/xlsx/sheet_view.hpp"

namespace {

namespace fs = std::filesystem;
using sheet::BorderWeight;
using sheet::Edge;
using sheet::LineStyle;
using sheet::Value;

// A default Edge means no line; the checks outside the table compare against it.
constexpr Edge kNone{};
constexpr Edge kHair{LineStyle::Continuous, BorderWeight::Hairline};
constexpr Edge kThin{LineStyle::Continuous, BorderWeight::Thin};

// With this clock, sheet names end in 20240229103000, which is why that suffix appears throughout
// the tests.
XlsTime FixedTime() { return {2024, 2, 29, 10, 30, 0}; }

// The cases sit at the points where the letter count changes (26 to 27, 702 to 703) and pair each
// mode with input it turns down.
TEST(XlsAddress, ColumnNamesAndAddresses) {
  const struct {
    XlsVariant value;
    int16_t mode;
    XlsVariant expected;
  } names[] = {
      {int64_t{1}, 0, "A"},       {int64_t{26}, 0, "Z"},   {int64_t{27}, 0, "AA"},  {int64_t{52}, 0, "AZ"},
      {int64_t{53}, 0, "BA"},     {int64_t{702}, 0, "ZZ"}, {int64_t{703}, 1, "AAA"}, {int64_t{0}, 0, ""},
      {int64_t{-1}, 0, ""},       {"A", 0, int64_t{1}},    {"AB", 2, int64_t{28}},   {"az", 0, int64_t{52}},
      {"ａｂ", 2, int64_t{28}},   {"A1", 0, ""},           {"A1", 2, ""},            {"AB", 1, ""},
      {"27", 0, "AA"},            {"27", 2, ""},           {int64_t{27}, 2, ""},     {"", 0, ""},
      {"A B", 0, ""},             {int64_t{1}, 3, ""},     {"XFD", 0, int64_t{16384}},
  };
  for (const auto& c : names) {
    const XlsVariant got = Fnc_XlsColumnName(c.value, c.mode);
    // Comparing variants also compares which alternative they hold, so a column number returned as
    // text would fail.
    EXPECT_EQ(got, c.expected) << (std::holds_alternative<std::string>(c.value) ? std::get<std::string>(c.value)
                                                                                : std::to_string(std::get<int64_t>(c.value)))
                               << " mode " << c.mode;
  }

  const struct {
    int32_t col1, row1, col2, row2;
    const char* expected;
  } addresses[] = {
      {3, 1, 0, 0, "C1"}, {3, 0, 3, 0, "C:C"}, {1, 2, 5, 7, "A2:E7"}, {0, 1, 0, 0, "1:1"},
      {0, 0, 4, 4, ""},   {-1, 1, 0, 0, ""},   {1, -1, 0, 0, ""},     {27, 1, 52, 1, "AA1:AZ1"},
  };
  for (const auto& c : addresses) {
    // The function writes to its last two arguments, so each case passes copies of the constant
    // table's values.
    int32_t col2 = c.col2, row2 = c.row2;
    EXPECT_EQ(Fnc_XlsAddress(c.col1, c.row1, col2, row2), c.expected) << c.col1 << "," << c.row1;
  }
  // The fives are markers: a rejected address must leave both of them unchanged.
  int32_t col2 = 5, row2 = 5;
  EXPECT_EQ(Fnc_XlsAddress(0, 0, col2, row2), "");
  EXPECT_EQ(col2, 5);
  EXPECT_EQ(row2, 5);
  col2 = 9;
  row2 = 9;
  // Column 4 with row 0 overwrites col2, 9 becoming 4, while row2 stays 9 and still appears in the
  // address.
  EXPECT_EQ(Fnc_XlsAddress(4, 0, col2, row2), "D:D9") << "a whole column keeps the row given";
  EXPECT_EQ(col2, 4);
}

// Fills `rows` rows of three columns, the last one marked last, and notes
// after each row how many sheet rows hold data.
std::vector<int32_t> RowsOnSheetAfterEachRow(int rows) {
  sheet::RecordingBackend backend;
  XlsExport xls(backend, FixedTime);
  EXPECT_TRUE(xls.Fnc_XlsStart("Pelvion20240229103000"));
  for (int c = 1; c <= 3; ++c) xls.Fnc_XlsCaption(c, "列" + std::to_string(c));
  xls.Fnc_XlsDimBuffer(3);
  std::vector<int32_t> seen;
  for (int i = 1; i <= rows; ++i) {
    // The value encodes its place: row 7, index 2 holds 72, so a row written twice or shifted
    // shows up in the check below.
    for (int c = 0; c < 3; ++c) xls.RowBuffer[xls.BufferIndex][c] = Value::Number(i * 10 + c);
    EXPECT_TRUE(xls.Fnc_XlsRowDone(i == rows));
    // Subtracting 1 leaves out the caption row, so the count is 0 until the first block is
    // written.
    seen.push_back(xls.XlsBook->UsedRange().row2 - 1);
  }
  // Data row i lies one row lower on the sheet because of the captions, and sheet column 3 is
  // buffer index 2.
  for (int i = 1; i <= rows; ++i) EXPECT_EQ(xls.XlsBook->CellAt(i + 1, 3).number, i * 10 + 2) << "row " << i;
  EXPECT_EQ(xls.XlsBook->UsedRange().row2, rows + 1);
  return seen;
}

// With 7 rows, five calls write nothing, the sixth writes six rows and the seventh, marked last,
// writes one. The single-row run shows that `last` alone forces a write.
TEST(XlsBlocks, SixRowsGoToTheSheetAtATimeAndTheLastBlockWhenTheRunEnds) {
  EXPECT_EQ(RowsOnSheetAfterEachRow(1), (std::vector<int32_t>{1}));
  EXPECT_EQ(RowsOnSheetAfterEachRow(7), (std::vector<int32_t>{0, 0, 0, 0, 0, 6, 7}));
  EXPECT_EQ(RowsOnSheetAfterEachRow(13), (std::vector<int32_t>{0, 0, 0, 0, 0, 6, 6, 6, 6, 6, 6, 12, 13}));
}

TEST(XlsBlocks, AFlushWritesTheRowsBufferedSoFar) {
  sheet::RecordingBackend backend;
  XlsExport xls(backend, FixedTime);
  ASSERT_TRUE(xls.Fnc_XlsStart("Brennick20240229103000"));
  xls.Fnc_XlsDimBuffer(2);
  EXPECT_TRUE(xls.Fnc_XlsFlush()) << "nothing buffered: nothing to write";
  // The sixth pass writes sheet rows 2 to 7 and sets BufferIndex back to 0; the last two rows stay
  // buffered with BufferIndex at 2.
  for (int i = 0; i < 8; ++i) {
    xls.RowBuffer[xls.BufferIndex][0] = Value::Text("r" + std::to_string(i));
    xls.Fnc_XlsRowDone(false);
  }
  EXPECT_EQ(xls.XlsBook->UsedRange().row2, 7);
  EXPECT_TRUE(xls.Fnc_XlsFlush());
  // The flush puts the two waiting rows on sheet rows 8 and 9.
  EXPECT_EQ(xls.XlsBook->UsedRange().row2, 9);
  EXPECT_EQ(xls.XlsBook->CellAt(10, 1).type, sheet::CellType::Empty) << "no empty row is written";
  EXPECT_EQ(xls.NextBlockRow, 10) << "the next row follows the short block";
}

enum class Kind { Recording, Xlsx };

// Runs the same expectations against both backends. Show converts either result into one
// SheetView: the recorded workbook directly, the xlsx output by reading the written file back, so
// the file format is tested as well.
class DecorateCases : public ::testing::TestWithParam<Kind> {
 protected:
  ~DecorateCases() override { fs::remove_all(folder_); }

  const sheetview::SheetView& Show(XlsExport& xls) {
    EXPECT_TRUE(xls.Fnc_XlsShow());
    if (GetParam() == Kind::Recording) {
      // The view is kept in a member so that the reference Show returns stays valid after the
      // call.
      view_ = sheetview::ViewOf(recording_.shown.back());
    } else {
      std::string error;
      EXPECT_TRUE(xlsxread::ReadXlsx(xlsx_.LastPath(), read_, error)) << error;
      view_ = sheetview::ViewOf(read_);
    }
    return *view_;
  }
  // The cast gives both branches of the conditional a common type, since the two backends are
  // unrelated classes apart from their base.
  sheet::Backend& Backend() { return GetParam() == Kind::Recording ? static_cast<sheet::Backend&>(recording_) : xlsx_; }

 private:
  static fs::path MakeFolder() {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a literal.
    char pattern[] = "/tmp/xls-test-XXXXXX";
    return ::mkdtemp(pattern);
  }
  // Members are initialised in declaration order, and xlsx_ uses folder_ and ui_, so both must
  // stay declared before it.
  fs::path folder_ = MakeFolder();
  testui::ScriptedUi ui_;
  sheet::RecordingBackend recording_;
  sheet::XlsxBackend xlsx_{ui_, (folder_ / "export").string()};
  xlsxread::Book read_;
  std::unique_ptr<sheetview::SheetView> view_;
};

TEST_P(DecorateCases, PrintStyleFramesTheTableAndMarksTheCaptionRow) {
  XlsExport xls(Backend(), FixedTime);
  ASSERT_TRUE(xls.Fnc_XlsStart(xls.Fnc_XlsSheetName("Pelvion")));
  for (int c = 1; c <= 3; ++c) xls.Fnc_XlsCaption(c, "項目" + std::to_string(c));
  xls.Fnc_XlsColumnFormat(5, "@");  // a format alone does not widen the table
  // The buffer is four columns wide, but the fourth gets just empty texts; the checks below expect
  // the frame to end at column 3.
  xls.Fnc_XlsDimBuffer(4);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) xls.RowBuffer[xls.BufferIndex][c] = Value::Number(r * 3 + c);
    xls.RowBuffer[xls.BufferIndex][3] = Value::Text("");  // an empty text in column D
    // The third row is marked last, so the three rows go out as one short block on sheet rows 2 to
    // 4.
    xls.Fnc_XlsRowDone(r == 2);
  }
  ASSERT_TRUE(xls.Fnc_XlsDecorate());
  const auto& view = Show(xls);

  EXPECT_EQ(view.Name(), "Pelvion20240229103000");
  for (int c = 1; c <= 3; ++c) {
    EXPECT_EQ(view.TopEdge(1, c), kThin) << c;
    EXPECT_EQ(view.TopEdge(2, c), kThin) << "under the caption row, column " << c;
    EXPECT_EQ(view.TopEdge(3, c), kHair) << c;
    EXPECT_EQ(view.TopEdge(4, c), kHair) << c;
    // The top edge of row 5 is the bottom frame of the table, just as the left edge of column 4
    // further down is its right frame.
    EXPECT_EQ(view.TopEdge(5, c), kThin) << c;
    EXPECT_EQ(view.Fill(1, c), 0xAEAEAEu) << c;
    EXPECT_EQ(view.Fill(2, c), std::nullopt) << c;
  }
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(view.LeftEdge(r, 1), kThin) << r;
    EXPECT_EQ(view.LeftEdge(r, 2), kHair) << r;
    EXPECT_EQ(view.LeftEdge(r, 3), kHair) << r;
    EXPECT_EQ(view.LeftEdge(r, 4), kThin) << r;
    EXPECT_EQ(view.LeftEdge(r, 5), kNone) << r;
    EXPECT_EQ(view.Font(r, 1), std::nullopt) << "no font is set";
  }
  EXPECT_EQ(view.TopEdge(6, 1), kNone);
  EXPECT_EQ(view.Fill(1, 4), std::nullopt);
  EXPECT_EQ(view.PrintTitles(), "Pelvion20240229103000!$1:$1");
  EXPECT_TRUE(view.Gridlines());
  // Sheet row 4, column 3 was filled with r = 2 and c = 2, hence 2 * 3 + 2 = 8.
  EXPECT_EQ(view.Cell(4, 3), sheetview::CellView::Number(8));
}

// The lambda puts the backend's name into the test name, so a failure tells which of the two is
// affected.
INSTANTIATE_TEST_SUITE_P(Backends, DecorateCases, ::testing::Values(Kind::Recording, Kind::Xlsx),
                         [](const auto& info) { return info.param == Kind::Recording ? "Recording" : "Xlsx"; });

// Gives each test its own temporary folder, deleted afterwards. The tests place the export folder
// below it, where it does not exist beforehand.
class XlsRunTest : public ::testing::Test {
 protected:
  XlsRunTest() {
    char pattern[] = "/tmp/xls-run-XXXXXX";
    root = ::mkdtemp(pattern);
  }
  ~XlsRunTest() override { fs::remove_all(root); }
  fs::path root;
  testui::ScriptedUi ui;
};

TEST_F(XlsRunTest, AShownRunWritesOneFileAndOpensItOnce) {
  sheet::XlsxBackend backend(ui, (root / "export").string());
  XlsExport xls(backend, FixedTime);
  ASSERT_TRUE(xls.Fnc_XlsStart(xls.Fnc_XlsSheetName("Gaspoll")));
  xls.Fnc_XlsCaption(1, "商品№");
  xls.Fnc_XlsDimBuffer(1);
  xls.RowBuffer[0][0] = Value::Text("00000001");
  xls.Fnc_XlsRowDone(true);
  ASSERT_TRUE(xls.Fnc_XlsShow());
  EXPECT_TRUE(xls.Fnc_XlsClose(true));
  EXPECT_EQ(xls.XlsBook, nullptr);
  const std::string path = (root / "export" / "Gaspoll20240229103000.xlsx").string();
  // Comparing with a one-element list checks the path and also that closing did not open the file
  // a second time.
  EXPECT_EQ(ui.OpenedDocuments(), std::vector<std::string>{path});
  EXPECT_TRUE(fs::exists(path));
}

TEST_F(XlsRunTest, AnAbortedRunLeavesNoFileAndOpensNothing) {
  sheet::XlsxBackend backend(ui, (root / "export").string());
  XlsExport xls(backend, FixedTime);
  ASSERT_TRUE(xls.Fnc_XlsStart("Pelvion20240229103000"));
  xls.Fnc_XlsCaption(1, "自社伝票№");
  EXPECT_TRUE(xls.Fnc_XlsClose(false));
  // Starting the run has already created the folder, so the check is that it exists and holds
  // nothing.
  EXPECT_TRUE(fs::is_empty(root / "export"));
  EXPECT_TRUE(ui.OpenedDocuments().empty());
  // Closing dropped the workbook, and every later step has to report failure instead of using it.
  EXPECT_FALSE(xls.Fnc_XlsShow()) << "nothing left to show";
  EXPECT_FALSE(xls.Fnc_XlsClose(false));
  EXPECT_FALSE(xls.Fnc_XlsDecorate());
  EXPECT_FALSE(xls.Fnc_XlsWriteBlock(2, 1));
}

TEST_F(XlsRunTest, AnExportFolderThatCannotBeMadeFailsTheStart) {
  // A regular file takes the name of the parent folder, so the "sub" folder below it cannot be
  // created.
  std::ofstream(root / "export") << "a file in the way";
  sheet::XlsxBackend backend(ui, (root / "export" / "sub").string());
  XlsExport xls(backend, FixedTime);
  EXPECT_FALSE(xls.Fnc_XlsStart("Pelvion20240229103000"));
  EXPECT_EQ(xls.XlsBook, nullptr);
  EXPECT_FALSE(xls.Fnc_XlsCaption(1, "x"));
}

TEST_F(XlsRunTest, ASheetTheDesktopCannotOpenIsShownAsWrittenAndNamed) {
  // The file is written but the desktop refuses to open it. Showing still counts as successful,
  // and the opening state and path let a caller tell the user where the file is.
  ui.SetOpenDocumentResult(false);
  sheet::XlsxBackend backend(ui, (root / "export").string());
  XlsExport xls(backend, FixedTime);
  ASSERT_TRUE(xls.Fnc_XlsStart("Ursanth20240229103000"));
  EXPECT_TRUE(xls.Fnc_XlsShow());
  EXPECT_TRUE(xls.Shown());
  EXPECT_EQ(xls.ShownOpening(), sheet::Opening::Failed);
  EXPECT_EQ(xls.ShownPath(), (root / "export" / "Ursanth20240229103000.xlsx").string());
}

TEST(XlsRun, BlockWritesNeedRowsBetweenOneAndSix) {
  sheet::RecordingBackend backend;
  XlsExport xls(backend, FixedTime);
  ASSERT_TRUE(xls.Fnc_XlsStart("Pelvion20240229103000"));
  xls.Fnc_XlsDimBuffer(2);
  EXPECT_FALSE(xls.Fnc_XlsWriteBlock(2, 0));
  EXPECT_FALSE(xls.Fnc_XlsWriteBlock(2, 7));
  // Six rows from 65530 end at row 65535, so a block far down the sheet is accepted with the
  // largest row count.
  EXPECT_TRUE(xls.Fnc_XlsWriteBlock(65530, 6));
  EXPECT_FALSE(xls.Fnc_XlsStart("bad/name"));
  // The second start fails because of the slash in the name, yet it is counted, since the backend
  // is prepared before the name is tested.
  EXPECT_EQ(backend.prepareCount, 2);
}

}  // namespace
