// The sheet as the user sees it, checked on both backends: the workbook the
// recording backend keeps, and the .xlsx file written and read back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/sheet/backend.hpp"
#include "testing/ui/scripted_ui.hpp"
#include "testing/xlsx/sheet_view.hpp"

namespace {

namespace fs = std::filesystem;
using sheet::BorderIndex;
using sheet::BorderWeight;
using sheet::Edge;
using sheet::LineStyle;
using sheet::Value;
using sheetview::CellView;

// The edge of a cell no border was drawn on; Decode gives this same default Edge for a code
// without a line style, so a plain comparison works.
constexpr Edge kNone{};
constexpr Edge kHair{LineStyle::Continuous, BorderWeight::Hairline};
constexpr Edge kThin{LineStyle::Continuous, BorderWeight::Thin};

// An address that doesn't parse fails the test but doesn't stop it: the default Range comes back,
// so the caller never dereferences an empty optional.
sheet::Range At(std::string_view address) {
  auto r = sheet::ParseAddress(address);
  EXPECT_TRUE(r) << address;
  return r.value_or(sheet::Range{});
}

// Gives each object a folder of its own and deletes the whole tree when the object goes, so tests
// can run side by side and leave no files.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable string
    // and not a literal.
    std::string pattern = (fs::temp_directory_path() / "sheet-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

enum class Kind { Recording, Xlsx };

// Shows a workbook through one backend and gives the view of what was shown.
class Shown {
 public:
  // The "export" folder does not exist yet at this point. Of calls Show without Prepare, so the
  // cases on the .xlsx backend also rely on Show creating its folder.
  explicit Shown(Kind kind) : kind_(kind), xlsx_(ui_, (folder_.Path() / "export").string()) {}
  // The returned reference points into view_, which the next call replaces; keep one view per
  // workbook or finish with the first before asking again.
  const sheetview::SheetView& Of(const sheet::Workbook& book) {
    if (kind_ == Kind::Recording) {
      EXPECT_TRUE(recording_.Show(book));
      view_ = sheetview::ViewOf(recording_.shown.back());
    } else {
      EXPECT_TRUE(xlsx_.Show(book)) << xlsx_.LastError();
      std::string error;
      // The view is built from the file on disk and not from the workbook, so a value lost or
      // changed by the writer shows up as a difference between the two kinds.
      EXPECT_TRUE(xlsxread::ReadXlsx(xlsx_.LastPath(), read_, error)) << error;
      EXPECT_EQ(read_.sheets.size(), 1u);
      // After a failed read there may be no sheet at all; an empty one lets the test go on to
      // report its mismatches.
      if (read_.sheets.empty()) read_.sheets.emplace_back();
      view_ = sheetview::ViewOf(read_);
    }
    return *view_;
  }
  // Filled only by Of on the .xlsx backend; with the recording backend it stays an empty book.
  const xlsxread::Book& FileRead() const { return read_; }

 private:
  // The order of these members matters: xlsx_ is built from ui_ and the path of folder_, so both
  // must be declared before it. They are then also destroyed after it.
  Kind kind_;
  TempFolder folder_;
  testui::ScriptedUi ui_;
  sheet::RecordingBackend recording_;
  sheet::XlsxBackend xlsx_;
  xlsxread::Book read_;
  std::unique_ptr<sheetview::SheetView> view_;
};

class SheetCases : public ::testing::TestWithParam<Kind> {
 protected:
  // GoogleTest builds a new fixture for each case and kind, so no workbook, file or view carries
  // over from one test to the next.
  Shown shown{GetParam()};
};

TEST_P(SheetCases, ValuesReadBackAsWritten) {
  sheet::Workbook book("Pelvion20240229103000");
  // The formats must come before the values: a text is turned into a date serial while it is
  // stored, and only if its column already has the date format.
  book.SetNumberFormatLocal(At("A:A"), "yyyy/mm/dd");
  book.SetNumberFormatLocal(At("B:B"), "@");
  // Column A tries the date format: 2024/02/20 becomes serial 45342, while month 13, 29 February
  // of a common year and the blank date stay text. Column B tries texts: an empty one leaves no
  // value, a NUL ends the text, a leading "=" makes no formula, and "_x0041_" must not come back
  // as "A", which is how .xlsx readers take an unescaped one. Column C tries amounts in
  // ten-thousandths, so 99500 reads as 9.95.
  const struct {
    const char* cell;
    Value value;
    CellView expected;
  } cases[] = {
      {"A1", Value::Text("発注日"), CellView::Text("発注日")},
      {"A2", Value::Text("2024/02/20"), CellView::Number(45342)},
      {"A3", Value::Text("    /  /  "), CellView::Text("    /  /  ")},
      {"A4", Value::Text("2024/13/01"), CellView::Text("2024/13/01")},
      {"A5", Value::Text("2023/02/29"), CellView::Text("2023/02/29")},
      {"A6", Value::Text("1900/03/01"), CellView::Number(61)},
      {"B1", Value::Text(""), CellView{}},
      {"B2", Value::Text("=1+1"), CellView::Text("=1+1")},
      {"B3", Value::Text(std::string("AB\0CD", 5)), CellView::Text("AB")},
      {"B4", Value::Text("bell\a and\x1F unit"), CellView::Text("bell\a and\x1F unit")},
      {"B5", Value::Text("_x0041_ stays"), CellView::Text("_x0041_ stays")},
      {"B6", Value::Text("山田商事  "), CellView::Text("山田商事  ")},
      {"B7", Value::Text("tab\tand\nline"), CellView::Text("tab\tand\nline")},
      {"C1", Value::Currency(99500), CellView::Number(9.95)},
      {"C2", Value::Currency(-12345678901234), CellView::Number(-1234567890.1234)},
      {"C3", Value::Number(12.5), CellView::Number(12.5)},
      {"C4", Value{}, CellView{}},
  };
  // All cells are stored before the view is made, so a later store that damaged an earlier cell
  // would be noticed as well.
  for (const auto& c : cases) {
    const auto r = At(c.cell);
    ASSERT_TRUE(book.SetValue(r.row1, r.col1, c.value)) << c.cell;
  }
  const auto& view = shown.Of(book);
  for (const auto& c : cases) {
    const auto r = At(c.cell);
    EXPECT_EQ(view.Cell(r.row1, r.col1), c.expected) << c.cell;
  }
  // A2 became a number and A3 stayed text, yet both carry the format of their column.
  EXPECT_EQ(view.Format(2, 1), "yyyy/mm/dd");
  EXPECT_EQ(view.Format(3, 1), "yyyy/mm/dd");
  EXPECT_EQ(view.Format(2, 2), "@");
  EXPECT_EQ(view.Name(), "Pelvion20240229103000");
}

TEST_P(SheetCases, NumberFormatsTakeTheFilesNotation) {
  sheet::Workbook book;
  // The rows stand in column order, A to G, so that cases[col - 1] below is the row for column
  // number col. The last two differ in the file, where the yen sign is quoted instead of written
  // as a backslash.
  const struct {
    const char* column;
    const char* local;
    const char* file;
  } cases[] = {
      {"A:A", "@", "@"},
      {"B:B", "#", "#"},
      {"C:C", "#,##0", "#,##0"},
      {"D:D", "yyyy/mm/dd", "yyyy/mm/dd"},
      {"E:E", "0\"%\"", "0\"%\""},
      {"F:F", "\\#,##0", "\"\u00A5\"#,##0"},
      {"G:G", "\\#,##0.00;\\-#,##0.00", "\"\u00A5\"#,##0.00;\"\u00A5\"\\-#,##0.00"},
  };
  for (const auto& c : cases) ASSERT_TRUE(book.SetNumberFormatLocal(At(c.column), c.local)) << c.column;
  for (int col = 1; col <= 7; ++col) book.SetValue(2, col, Value::Number(5));
  // The refused call must also leave column A alone; the loop below would otherwise find its
  // format changed.
  EXPECT_FALSE(book.SetNumberFormatLocal(At("A1:A5"), "@")) << "only whole columns take a format";
  const auto& view = shown.Of(book);
  for (int col = 1; col <= 7; ++col) {
    EXPECT_EQ(view.Format(2, col), cases[col - 1].file) << "a cell keeps its column's format";
    EXPECT_EQ(view.Format(9, col), cases[col - 1].file) << "an empty cell shows the column's format";
  }
  // Column H was given no format, which reads as an empty code.
  EXPECT_EQ(view.Format(2, 8), "");
}

TEST_P(SheetCases, EdgesFormOneGridWhereTheLaterCallWins) {
  sheet::Workbook book;
  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= 3; ++c) book.SetValue(r, c, Value::Number(r * 10 + c));
  }
  const auto table = At("A1:C3");
  book.BorderAround(table, LineStyle::Continuous, BorderWeight::Thin);
  // Inside edges are the lines between cells of the range: for A1:C3 the left sides of columns B
  // and C, not the frame drawn just before.
  book.SetBorder(table, BorderIndex::InsideVertical, LineStyle::Continuous, BorderWeight::Hairline);
  book.SetBorder(table, BorderIndex::InsideHorizontal, LineStyle::Continuous, BorderWeight::Hairline);
  // Within A1:C2 there is a single inside line, between rows 1 and 2, so this thickens the top of
  // row 2 and leaves the top of row 3 hairline.
  book.SetBorder(At("A1:C2"), BorderIndex::InsideHorizontal, LineStyle::Continuous, BorderWeight::Thin);
  // The same edge once more, hairline then thin: thin stays.
  book.SetBorder(At("A2:C3"), BorderIndex::InsideHorizontal, LineStyle::Continuous, BorderWeight::Hairline);
  book.SetBorder(At("A2:C3"), BorderIndex::InsideHorizontal, LineStyle::Continuous, BorderWeight::Thin);
  // Starts at column B so that A5 can show that a border does not spill over to its neighbour.
  book.SetBorder(At("B5:C5"), BorderIndex::EdgeTop, LineStyle::Continuous, BorderWeight::Thin);
  const auto& view = shown.Of(book);
  // Row 4 lies below the table: its top edge is the bottom of row 3, seen from the other side. In
  // the same way the left edge of column 4 in the next loop is the right side of column C.
  for (int c = 1; c <= 3; ++c) {
    EXPECT_EQ(view.TopEdge(1, c), kThin) << c;
    EXPECT_EQ(view.TopEdge(2, c), kThin) << c;
    EXPECT_EQ(view.TopEdge(3, c), kThin) << c;
    EXPECT_EQ(view.TopEdge(4, c), kThin) << c;
    EXPECT_EQ(view.TopEdge(5, c), c == 1 ? kNone : kThin) << c;
  }
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(view.LeftEdge(r, 1), kThin) << r;
    EXPECT_EQ(view.LeftEdge(r, 2), kHair) << r;
    EXPECT_EQ(view.LeftEdge(r, 3), kHair) << r;
    EXPECT_EQ(view.LeftEdge(r, 4), kThin) << r;
  }
  // The inside verticals end with row 3, so nothing may run on into row 4.
  EXPECT_EQ(view.LeftEdge(4, 2), kNone);
}

TEST_P(SheetCases, FillFontAlignmentsHeightsTitlesAndGridlines) {
  sheet::Workbook book("Ursanth20240229103000");
  book.SetValue(1, 1, Value::Text("社名"));
  book.SetValue(1, 4, Value::Text("金額"));
  book.SetValue(2, 2, Value::Text("2024/02/20"));
  book.SetValue(3, 4, Value::Currency(12340000));
  book.SetInteriorColor(At("A1:D1"), 0xAEAEAE);
  book.SetInteriorColor(At("B3"), 0x0000FF);  // OLE colours are blue-green-red
  book.SetFont("ＭＳ 明朝", 11);
  book.SetHorizontalAlignment(At("D1"), sheet::HAlign::Right);
  book.SetHorizontalAlignment(At("B2:B3"), sheet::HAlign::Left);
  // UsedRange is worked out from the values at the moment of the call, here A1:D3, so the heights
  // and alignments have to follow the values. Row 4 keeps height 0, which means none was set.
  book.SetRowHeight(book.UsedRange(), 18);
  book.SetVerticalAlignment(book.UsedRange(), sheet::VAlign::Center);
  ASSERT_TRUE(book.SetPrintTitleRows("$1:$1"));
  book.SetDisplayGridlines(false);
  const auto& view = shown.Of(book);
  EXPECT_EQ(view.Fill(1, 1), 0xAEAEAEu);
  EXPECT_EQ(view.Fill(1, 4), 0xAEAEAEu);
  // Shows that the colour arrives in red-green-blue order; the grey of row 1 reads the same both
  // ways and could not show it.
  EXPECT_EQ(view.Fill(3, 2), 0xFF0000u);
  // A cell without a fill must answer with no colour at all, since 0 would mean black.
  EXPECT_EQ(view.Fill(2, 1), std::nullopt);
  EXPECT_EQ(view.Fill(1, 5), std::nullopt);
  const sheet::FontSpec mincho{"ＭＳ 明朝", 11};
  EXPECT_EQ(view.Font(1, 1), mincho);
  EXPECT_EQ(view.Font(3, 4), mincho);
  EXPECT_EQ(view.Font(2, 3), mincho) << "an empty cell of the table";
  EXPECT_EQ(view.HAlign(1, 4), sheet::HAlign::Right);
  EXPECT_EQ(view.HAlign(3, 2), sheet::HAlign::Left);
  EXPECT_EQ(view.HAlign(1, 1), sheet::HAlign::General);
  EXPECT_EQ(view.VAlign(2, 3), sheet::VAlign::Center);
  EXPECT_EQ(view.RowHeight(3), 18);
  EXPECT_EQ(view.RowHeight(4), 0);
  // The print titles carry the sheet name in front, so this also depends on the name given to the
  // constructor.
  EXPECT_EQ(view.PrintTitles(), "Ursanth20240229103000!$1:$1");
  EXPECT_FALSE(view.Gridlines());
}

TEST_P(SheetCases, AutoFitTakesTheWidestFormattedTextPlusOne) {
  sheet::Workbook book;
  book.SetNumberFormatLocal(At("B:B"), "#,##0");
  book.SetNumberFormatLocal(At("C:C"), "yyyy/mm/dd");
  book.SetNumberFormatLocal(At("D:D"), "\\#,##0.00;\\-#,##0.00");
  book.SetValue(1, 1, Value::Text("社名"));
  book.SetValue(2, 1, Value::Text("山田商事"));
  book.SetValue(3, 1, Value::Text("ﾔﾏﾀﾞ ｼｮｳｼﾞ"));  // half-width: 10
  book.SetValue(1, 2, Value::Text("数量"));
  book.SetValue(2, 2, Value::Number(1234567));  // 1,234,567
  book.SetValue(2, 3, Value::Text("2024/02/20"));
  book.SetValue(2, 4, Value::Currency(-12345000));  // ¥-1,234.50
  book.AutoFit();
  const auto& view = shown.Of(book);
  // Column A: the half-width text takes 10 and beats the four full-width characters at 8, then one
  // is added. Column B: "1,234,567" is 9 plus 1. Columns C and D both show ten narrow characters,
  // so 11.
  EXPECT_EQ(view.ColumnWidth(1), 11);
  EXPECT_EQ(view.ColumnWidth(2), 10);
  EXPECT_EQ(view.ColumnWidth(3), 11);
  EXPECT_EQ(view.ColumnWidth(4), 11);
  // A column without values has no fitted width.
  EXPECT_EQ(view.ColumnWidth(5), 0);
}

TEST_P(SheetCases, CaptionedColumnFitsItsWidestValue) {
  sheet::Workbook book;
  book.SetValue(1, 1, Value::Text("社名"));
  book.SetValue(2, 1, Value::Text("山田商事"));
  book.AutoFit();
  // Four full-width characters make 8, plus 1; the caption above needs just 4 plus 1.
  EXPECT_EQ(shown.Of(book).ColumnWidth(1), 9);
}

// The lambda puts the backend's name into the test name, so a failure tells at once which of the
// two it came from.
INSTANTIATE_TEST_SUITE_P(Backends, SheetCases, ::testing::Values(Kind::Recording, Kind::Xlsx),
                         [](const auto& info) { return info.param == Kind::Recording ? "Recording" : "Xlsx"; });

TEST(Workbook, UsedRangeCountsValuesOnly) {
  sheet::Workbook book;
  EXPECT_EQ(book.UsedRange(), At("A1"));
  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= 3; ++c) book.SetValue(r, c, Value::Text("x"));
  }
  // None of these four may widen the range: an empty text, a border as far as column F, a column
  // format and a fill at G9.
  book.SetValue(2, 4, Value::Text(""));
  book.SetBorder(At("A3:F3"), BorderIndex::EdgeBottom, LineStyle::Continuous, BorderWeight::Thin);
  book.SetNumberFormatLocal(At("E:E"), "@");
  book.SetInteriorColor(At("G9"), 0xAEAEAE);
  EXPECT_EQ(book.UsedRange(), At("A1:C3"));
  // Row 3 is emptied in both ways a cell can lose its value: an Empty value and a text that is
  // empty once cut at its NUL.
  book.SetValue(3, 3, Value{});
  book.SetValue(3, 2, Value{});
  book.SetValue(3, 1, Value::Text(std::string("\0", 1)));
  EXPECT_EQ(book.UsedRange(), At("A1:C2")) << "an emptied row leaves the range";
}

TEST(Workbook, AddressesAndNames) {
  EXPECT_EQ(At("$A$1:$C$3"), (sheet::Range{1, 1, 3, 3}));
  EXPECT_EQ(At("C:C"), (sheet::Range{1, 3, sheet::kMaxRows, 3}));
  EXPECT_EQ(At("1:1"), (sheet::Range{1, 1, 1, sheet::kMaxColumns}));
  // Corners given in the wrong order are sorted, so Range always runs from top left to bottom
  // right.
  EXPECT_EQ(At("E7:A2"), (sheet::Range{2, 1, 7, 5}));
  // These are a lone column or row, row 0, a column past the last, a cell paired with a column, a
  // column paired with a row, a row past the last, and a sign.
  for (const char* bad : {"", "A", "1", "A0", "XFE1", "A1:B", "A:1", "A1048577", "A-1"}) {
    EXPECT_FALSE(sheet::ParseAddress(bad)) << bad;
  }
  EXPECT_EQ(sheet::AddressOf({2, 1, 7, 5}), "A2:E7");
  EXPECT_EQ(sheet::AddressOf({1, 27, 1, 27}), "AA1");

  sheet::Workbook book;
  // The last name has 32 characters, one more than allowed.
  for (const char* bad : {"", "a/b", "a:b", "'quoted'", "[x]", "1234567890123456789012345678901X"}) {
    EXPECT_FALSE(book.SetName(bad)) << bad;
  }
  EXPECT_TRUE(book.SetName("請求書一覧"));
  EXPECT_EQ(book.Name(), "請求書一覧");
  // Rows and columns count from 1, so 0 is already outside.
  EXPECT_FALSE(book.SetValue(0, 1, Value::Text("x")));
  EXPECT_FALSE(book.SetValue(1, sheet::kMaxColumns + 1, Value::Text("x")));
}

// The file holds a border only on cells inside the ranges that drew it, so a
// frame adds no blank cells below or beside the table.
TEST(XlsxBackend, BordersStayOnTheCellsTheyWereDrawnOn) {
  Shown shown(Kind::Xlsx);
  sheet::Workbook book;
  book.SetValue(1, 1, Value::Text("a"));
  book.BorderAround(At("A1:C3"), LineStyle::Continuous, BorderWeight::Thin);
  shown.Of(book);
  const auto& sheet = shown.FileRead().sheets.at(0);
  // The bottom line of row 3 is stored as the top edge of row 4, yet A4 must not appear in the
  // file because the frame was not drawn on it.
  EXPECT_EQ(shown.FileRead().Cell(sheet, 4, 1), nullptr);
  EXPECT_EQ(shown.FileRead().Cell(sheet, 1, 4), nullptr);
  // C3 holds no value; it has to exist in the file to carry its part of the frame.
  ASSERT_NE(shown.FileRead().Cell(sheet, 3, 3), nullptr);
  EXPECT_EQ(sheet.dimension, "A1:C3");
}

class XlsxBackendTest : public ::testing::Test {
 protected:
  TempFolder temp;
  testui::ScriptedUi ui;
  // Two levels below the temporary folder, with "cache" missing at first, so that creating the
  // folder has to create its parent too.
  std::string Folder() const { return (temp.Path() / "cache" / "qrv-export").string(); }
};

TEST_F(XlsxBackendTest, ShowWritesOnePrivateFileAndOpensItOnce) {
  sheet::XlsxBackend backend(ui, Folder());
  ASSERT_TRUE(backend.Prepare()) << backend.LastError();
  struct stat st {};
  ASSERT_EQ(::stat(Folder().c_str(), &st), 0);
  // The mask drops the file type bits of st_mode and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::is_empty(Folder())) << "the write test leaves nothing behind";

  sheet::Workbook book("Brennick20240229103000");
  book.SetValue(1, 1, Value::Text("得意先№"));
  ASSERT_TRUE(backend.Show(book)) << backend.LastError();
  const std::string path = Folder() + "/Brennick20240229103000.xlsx";
  EXPECT_EQ(backend.LastPath(), path);
  EXPECT_EQ(backend.LastOpening(), sheet::Opening::Opened);
  // One question about the program and one opening: a second of either would make the vectors
  // differ.
  EXPECT_EQ(ui.ProgramQueries(), std::vector<std::string>{sheet::kXlsxMimeType});
  EXPECT_EQ(ui.OpenedDocuments(), std::vector<std::string>{path});
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Counts the entries of the folder: a helper file left beside the workbook would make it two.
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1);

  // A file of that name is replaced.
  book.SetValue(1, 1, Value::Text("社名"));
  ASSERT_TRUE(backend.Show(book));
  xlsxread::Book read;
  std::string error;
  ASSERT_TRUE(xlsxread::ReadXlsx(path, read, error)) << error;
  EXPECT_EQ(sheetview::ViewOf(read)->Cell(1, 1), CellView::Text("社名"));
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1);
}

TEST_F(XlsxBackendTest, AFolderThatCannotBeMadeFailsThePreparation) {
  // The stream is a temporary, closed at the end of this statement, so the file is there before
  // the backend meets it.
  std::ofstream(temp.Path() / "cache") << "a file where the folder should be";
  sheet::XlsxBackend backend(ui, Folder());
  EXPECT_FALSE(backend.Prepare());
  EXPECT_FALSE(backend.LastError().empty());
  // Show has to fail by itself here, without opening a document, even if the caller ignored the
  // failed Prepare.
  EXPECT_FALSE(backend.Show(sheet::Workbook{}));
  EXPECT_TRUE(ui.OpenedDocuments().empty());

  sheet::XlsxBackend relative(ui, "relative/folder");
  EXPECT_FALSE(relative.Prepare());
}

TEST_F(XlsxBackendTest, AFolderThatCannotBeWrittenFailsThePreparation) {
  // Permission bits do not hold root back, so the folder below would be writable and the
  // expectation would not apply.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  fs::create_directories(Folder());
  fs::permissions(Folder(), fs::perms::owner_read | fs::perms::owner_exec);
  sheet::XlsxBackend backend(ui, Folder());
  EXPECT_FALSE(backend.Prepare());
  // Gives the owner full rights again so that TempFolder can clear the folder.
  fs::permissions(Folder(), fs::perms::owner_all);
}

// The file is written whatever the desktop does with it; a desktop without
// a program for .xlsx files is not asked to open it, and one that cannot be
// asked is.
TEST_F(XlsxBackendTest, TheDesktopsAnswerIsReportedBesideTheWrittenFile) {
  const std::string path = Folder() + "/Gaspoll20240229103000.xlsx";
  const struct {
    forms::DesktopProgram program;
    bool opens;
    sheet::Opening opening;
    // How often the desktop was asked to open a document. The first case would succeed if asked,
    // so its 0 shows that the backend did not even try.
    std::size_t opened;
  } cases[] = {
      {forms::DesktopProgram::None, true, sheet::Opening::NoProgram, 0},
      {forms::DesktopProgram::Known, false, sheet::Opening::Failed, 1},
      {forms::DesktopProgram::Unknown, false, sheet::Opening::Failed, 1},
      {forms::DesktopProgram::Unknown, true, sheet::Opening::Opened, 1},
  };
  for (const auto& c : cases) {
    testui::ScriptedUi desktop;
    desktop.SetDesktopProgram(c.program);
    desktop.SetOpenDocumentResult(c.opens);
    sheet::XlsxBackend backend(desktop, Folder());
    // The cases share one path. Without this, the file of the case before would satisfy the check
    // that the file exists; in the first round there is nothing to remove, which is no error.
    fs::remove(path);
    ASSERT_TRUE(backend.Show(sheet::Workbook("Gaspoll20240229103000")));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(backend.LastPath(), path);
    EXPECT_EQ(backend.LastOpening(), c.opening);
    EXPECT_EQ(desktop.OpenedDocuments().size(), c.opened);
  }
}

TEST(ExportFolder, FollowsTheCacheFolderOfTheDesktop) {
  const char* savedCache = std::getenv("XDG_CACHE_HOME");
  // Copied before the setenv calls below, because they may invalidate the pointers getenv
  // returned.
  const std::string cache = savedCache ? savedCache : "";
  const char* savedHome = std::getenv("HOME");
  const std::string home = savedHome ? savedHome : "";
  ::setenv("HOME", "/home/tanaka", 1);
  ::setenv("XDG_CACHE_HOME", "/var/cache/tanaka/", 1);
  // The slash at the end of the variable must not be doubled in the result.
  EXPECT_EQ(sheet::DefaultExportFolder(), "/var/cache/tanaka/qrv-export");
  ::setenv("XDG_CACHE_HOME", "relative", 1);
  // A relative cache folder is ignored, as if the variable were not set.
  EXPECT_EQ(sheet::DefaultExportFolder(), "/home/tanaka/.cache/qrv-export");
  ::unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(sheet::DefaultExportFolder(), "/home/tanaka/.cache/qrv-export");
  // Put back only when it was set before; otherwise the unsetenv above has already left it as it
  // was.
  if (savedCache) ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  if (savedHome) ::setenv("HOME", home.c_str(), 1);
}

TEST(Display, FormatsAndWidths) {
  using sheet::Cell;
  using sheet::CellType;
  // Halves round away from zero, so -1234.5 shows as -1,235. A negative number that rounds to zero
  // loses its sign, and "#" shows zero as nothing. The two yen formats differ in where the minus
  // stands: before the sign without decimals, after it with them.
  const struct {
    double number;
    const char* code;
    const char* shown;
  } cases[] = {
      {1234567, "#,##0", "1,234,567"},   {-1234.5, "#,##0", "-1,235"},
      {1234.5, "#,##0.0", "1,234.5"},    {-3, "#,##0.0", "-3.0"},
      {-0.04, "#,##0.0", "0.0"},
      {0, "#", ""},                      {20240001, "#", "20240001"},
      {5, "0\"%\"", "5%"},               {1234, "\"\u00A5\"#,##0", "\u00A51,234"},
      {-1234, "\"\u00A5\"#,##0", "-\u00A51,234"},
      {9.95, "\"\u00A5\"#,##0.00;\"\u00A5\"\\-#,##0.00", "\u00A59.95"},
      {-1234.5, "\"\u00A5\"#,##0.00;\"\u00A5\"\\-#,##0.00", "\u00A5-1,234.50"},
      {45342, "yyyy/mm/dd", "2024/02/20"}, {12.5, "", "12.5"},
      {2.5, "@", "2.5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sheet::FormatForDisplay(Cell{CellType::Number, {}, c.number}, c.code), c.shown) << c.code;
  }
  EXPECT_EQ(sheet::DisplayWidth("山田商事"), 8);
  // Three half-width katakana, a space and three Latin letters count one each.
  EXPECT_EQ(sheet::DisplayWidth("ｱｲｳ abc"), 7);
  // The yen sign counts as narrow, one column like the digits.
  EXPECT_EQ(sheet::DisplayWidth("\u00A51,234"), 6);
}

}  // namespace
