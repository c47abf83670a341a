// The slip export's writer: value rules, rows and blocks, and a by-line
// export of the default list read back from the written file.
#include "apps/export/pelvion/denpyo_xls_out.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/data/kanri2_defaults.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_table.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/scripted_ui.hpp"
#include "testing/xlsx/sheet_view.hpp"

namespace pelvion {

namespace {

namespace fs = std::filesystem;
using sheet::Cell;
using sheet::CellType;

// These build the expected cells in the order type, text, number; the member that does not apply
// stays empty or 0, since whole cells are compared.
Cell Text(std::string t) { return {CellType::Text, std::move(t), 0}; }
Cell Number(double n) { return {CellType::Number, {}, n}; }
Cell Date(double serial) { return {CellType::Date, {}, serial}; }
// A default cell stands for an empty one, so a rule that gives an empty text must leave no text
// cell behind.
const Cell kEmpty{};

// The value of an item as the sheet holds it: written into a column with the
// item's format.
Cell Resolved(int unit, int code, const Typ_DHead& head, const Typ_DMeisai& line, int mode, int16_t kind) {
  // A fresh workbook for each value keeps the format of one case from reaching the next.
  sheet::Workbook book;
  const std::string format = Fnc_DenpyoItemFormat(unit, code, kind);
  // The format has to be set before the value, because it decides what the value becomes:
  // "2025/01/31" turns into a date only in a date column, and digits stay text only under "@".
  if (!format.empty()) book.SetNumberFormatLocal(*sheet::ParseAddress("A:A"), format);
  book.SetValue(1, 1, Fnc_DenpyoItemValue(unit, code, head, line, mode, kind));
  return book.CellAt(1, 1);
}

// Each case starts from a zeroed head and line, so fields it does not set count as never written.
// That differs from Set(""), which fills the field with blanks: a date set that way shows as
// blanks with slashes, a never-written one as an empty cell.
TEST(DenpyoItems, ValueRules) {
  const struct {
    const char* what;
    int unit;
    int code;
    std::function<void(Typ_DHead&, Typ_DMeisai&)> set;
    Cell expected;
  } cases[] = {
      {"T joins trimmed parts", kUnitLine, 2,
       [](Typ_DHead& h, Typ_DMeisai&) {
         // The trailing blank has to go and the blank middle part must leave no gap.
         h.RanA[0].Set("AB ");
         h.RanA[1].Set("");
         h.RanA[2].Set("C");
       },
       Text("ABC")},
      {"T of never-written parts is empty", kUnitLine, 44, [](Typ_DHead&, Typ_DMeisai&) {}, kEmpty},
      {"T of L by slip", kUnitSlip, 25, [](Typ_DHead& h, Typ_DMeisai&) { h.RanL[4].Set(" 末尾"); }, Text("末尾")},
      {"F keeps the field's width", kUnitLine, 9, [](Typ_DHead& h, Typ_DMeisai&) { h.SyaName.Set("山田"); },
       Text("山田" + std::string(16, ' '))},
      {"F of a never-written field is empty", kUnitLine, 10, [](Typ_DHead&, Typ_DMeisai&) {}, kEmpty},
      {"F of a line field", kUnitLine, 19, [](Typ_DHead&, Typ_DMeisai& m) { m.Hinmei.Set("ボールペン"); },
       Text("ボールペン" + std::string(15, ' '))},
      {"K turnaround type 4", kUnitLine, 51,
       [](Typ_DHead& h, Typ_DMeisai&) { h.DenpyouFlag[Typ_DHead::DenpyouSyurui] = 3; }, Text("ターンアラウンド4型")},
      {"K type 1 by slip", kUnitSlip, 32, [](Typ_DHead&, Typ_DMeisai&) {}, Text("ターンアラウンド1型")},
      {"K an unknown type", kUnitLine, 51,
       [](Typ_DHead& h, Typ_DMeisai&) { h.DenpyouFlag[Typ_DHead::DenpyouSyurui] = 7; }, Text("ターンアラウンド")},
      {"K another slip family", kUnitLine, 51,
       [](Typ_DHead& h, Typ_DMeisai&) { h.DenpyouFlag[Typ_DHead::DenpyouKind] = 1; }, kEmpty},
      {"訂正区分 both marks", kUnitLine, 6,
       [](Typ_DHead& h, Typ_DMeisai&) { h.TeiseiKubun[0] = h.TeiseiKubun[1] = 1; }, Text("有無")},
      {"訂正区分 the second mark", kUnitLine, 6, [](Typ_DHead& h, Typ_DMeisai&) { h.TeiseiKubun[1] = 1; },
       Text("無")},
      {"訂正区分 no mark", kUnitLine, 6, [](Typ_DHead&, Typ_DMeisai&) {}, kEmpty},
      {"D a date", kUnitLine, 16, [](Typ_DHead& h, Typ_DMeisai&) { h.HacchuDate.Set("20250131"); }, Date(45688)},
      {"D blanks", kUnitLine, 17, [](Typ_DHead& h, Typ_DMeisai&) { h.NouhinDate.Set(""); }, Text("    /  /  ")},
      {"D never written", kUnitLine, 7, [](Typ_DHead&, Typ_DMeisai&) {}, kEmpty},
      {"D the billing date by slip", kUnitSlip, 33, [](Typ_DHead& h, Typ_DMeisai&) { h.SeikyuDate.Set("20240229"); },
       Date(45351)},
      {"原単価 in hundredths", kUnitLine, 32, [](Typ_DHead&, Typ_DMeisai& m) { m.GenTanka = Currency::FromRaw(995 * 10000); },
       Number(9.95)},
      {"入り数 in tenths", kUnitLine, 24, [](Typ_DHead&, Typ_DMeisai& m) { m.Irisu = 25; }, Number(2.5)},
      {"ケース in tenths", kUnitLine, 26, [](Typ_DHead&, Typ_DMeisai& m) { m.Case = 120; }, Number(12)},
      {"売単価", kUnitLine, 35, [](Typ_DHead&, Typ_DMeisai& m) { m.BaiTanka = Currency::FromRaw(1500000); }, Number(150)},
  };
  // Mode 0 and numbering kind 0 hold for the whole table; other modes and kinds have their own
  // tests below.
  for (const auto& c : cases) {
    Typ_DHead head{};
    Typ_DMeisai line{};
    c.set(head, line);
    EXPECT_EQ(Resolved(c.unit, c.code, head, line, 0, 0), c.expected) << c.what;
  }
}

// Values and corrections differ on purpose, so each expected number shows which field it came
// from: 2000 tenths is 200, the text "250" is 25, and the amounts 7000 and 6500 are not divided.
TEST(DenpyoItems, CorrectedValuesByMode) {
  Typ_DHead head{};
  Typ_DMeisai line{};
  line.Suuryou = 2000;
  line.TeiseiSuuryou.Set("250");
  line.GenkaKingaku = Currency::FromRaw(7000 * 10000);
  line.TeiseiGenkaKingaku.Set("6500");
  // 数量 29, 訂正数量 28, 原価金額 34, 訂正原価金額 33.
  EXPECT_EQ(Resolved(kUnitLine, 29, head, line, 0, 0), Number(25));
  // The column for the correction shows it in mode 0 too, so both quantity columns read 25 here.
  EXPECT_EQ(Resolved(kUnitLine, 28, head, line, 0, 0), Number(25));
  EXPECT_EQ(Resolved(kUnitLine, 34, head, line, 0, 0), Number(6500));
  // In mode 1 the uncorrected value comes back in its own column while 28 and 33 still hold the
  // corrections.
  EXPECT_EQ(Resolved(kUnitLine, 29, head, line, 1, 0), Number(200));
  EXPECT_EQ(Resolved(kUnitLine, 28, head, line, 1, 0), Number(25));
  EXPECT_EQ(Resolved(kUnitLine, 34, head, line, 1, 0), Number(7000));
  EXPECT_EQ(Resolved(kUnitLine, 33, head, line, 1, 0), Number(6500));
  // A field of blanks is no correction: its own column empties and 数量 falls back to 200 in both
  // modes.
  line.TeiseiSuuryou.Set("");
  for (int mode : {0, 1}) {
    EXPECT_EQ(Resolved(kUnitLine, 28, head, line, mode, 0), kEmpty) << mode;
    EXPECT_EQ(Resolved(kUnitLine, 29, head, line, mode, 0), Number(200)) << mode;
  }
  // A corrected total of "0" is a correction; text that is no number is none.
  head.BaikaKingakuGoukei = Currency::FromRaw(9000 * 10000);
  // Codes 30 and 31 by slip are 49 and 50 by line, the sales total and its correction. A zero has
  // to win over 9000, so a test for a nonzero value would not do.
  head.TeiseiBaikaKingakuGoukei.Set("0");
  EXPECT_EQ(Resolved(kUnitSlip, 30, head, line, 0, 0), Number(0));
  // The thousands comma makes the text unreadable as a number, so the total stays 9000 and the
  // correction column is empty.
  head.TeiseiBaikaKingakuGoukei.Set("1,000");
  EXPECT_EQ(Resolved(kUnitSlip, 30, head, line, 0, 0), Number(9000));
  EXPECT_EQ(Resolved(kUnitSlip, 31, head, line, 0, 0), kEmpty);
}

// The number and the text form are given different contents, so a value taken from the wrong field
// shows up at once.
TEST(DenpyoItems, OwnSlipNumberByNumberingKind) {
  Typ_DHead head{};
  Typ_DMeisai line{};
  head.JisyaDenpyouNo = Currency::FromRaw(1234 * 10000);
  head.JisyaDenpyouNoText.Set("24020001");
  EXPECT_EQ(Fnc_DenpyoItemFormat(kUnitLine, 1, 0), "#");
  EXPECT_EQ(Resolved(kUnitLine, 1, head, line, 0, 0), Number(1234));
  // Every kind other than 0 takes the text form; under "@" its eight digits must stay text and not
  // become a number.
  for (int16_t kind : {1, 2, 3}) {
    EXPECT_EQ(Fnc_DenpyoItemFormat(kUnitSlip, 1, kind), "@");
    EXPECT_EQ(Resolved(kUnitSlip, 1, head, line, 0, kind), Text("24020001")) << kind;
  }
  EXPECT_EQ(Fnc_DenpyoItemFormat(kUnitLine, 32, 0), "\\#,##0.00;\\-#,##0.00");
  // Code 27 by slip is 46 by line, while 24 by line stays as it is.
  EXPECT_EQ(Fnc_DenpyoItemCaption(kUnitSlip, 27), "合計訂正数量");
  EXPECT_EQ(Fnc_DenpyoItemCaption(kUnitLine, 24), "入り数");
  // One past the last code of each unit gives an empty caption, not an entry outside the table.
  EXPECT_EQ(Fnc_DenpyoItemCaption(kUnitSlip, 34), "");
  EXPECT_EQ(Fnc_DenpyoItemCaption(kUnitLine, 53), "");
}

// Slips in a data folder with the default lists, written by the writer to
// the recording backend.
class DenpyoWriter : public ::testing::Test {
 protected:
  // The body runs after the members are built, so the default lists are written once the ledgers
  // exist.
  DenpyoWriter() { Fnc_WriteKanri2Default(); }

  // Stores a slip whose line i, counted from 1, is named 品i and has the quantity i, kept as i * 10
  // tenths. The own number goes into both the number and the text field, and must be numeric
  // because it is parsed.
  int32_t Slip(const std::string& ownNo, int lines) {
    Typ_DHead head{};
    head.JisyaDenpyouNo = Currency::FromRaw(std::stoll(ownNo) * 10000);
    head.JisyaDenpyouNoText.Set(ownNo);
    head.HacchuDate.Set("20250314");
    head.SyaName.Set("丸山商事");
    std::vector<Typ_DMeisai> items(static_cast<std::size_t>(lines));
    for (int i = 0; i < lines; ++i) {
      items[static_cast<std::size_t>(i)].Hinmei.Set("品" + std::to_string(i + 1));
      items[static_cast<std::size_t>(i)].Suuryou = (i + 1) * 10;
    }
    return ledgers.AddSlip(head, items);
  }
  // The data rows on the sheet so far.
  int32_t Rows() const { return xls.XlsBook->UsedRange().row2 - 1; }

  // The order of the members matters: the writer keeps a reference to `xls`, which is built on
  // `backend`, so each must be declared after the one it uses.
  fixture::Ledgers ledgers;
  sheet::RecordingBackend backend;
  XlsExport xls{backend, [] { return XlsTime{2024, 2, 29, 10, 30, 0}; }};
  Mdl_Denpyo_xlsOut writer{xls};
};

// The total handed over is 7 lines, not 2 slips. The first slip brings the count to 3 and its row
// waits in the block of six; the second brings it to 7, which equals the total and sends both rows
// out.
TEST_F(DenpyoWriter, BySlipTwoSlipsMakeOneBlockOfTwoRows) {
  const int32_t a = Slip("1", 3), b = Slip("2", 4);
  ASSERT_EQ(writer.Fnc_DenpyoXlsStart("Pelvion20240229103000", 0, kUnitSlip), XlsStartResult::Started);
  const Currency total = Currency::FromRaw(7 * 10000);
  ASSERT_TRUE(writer.Fnc_DenpyoAddDenpyou(a, total, kUnitSlip));
  EXPECT_EQ(writer.LinesDone, 3);
  EXPECT_EQ(Rows(), 0) << "still in the buffer";
  ASSERT_TRUE(writer.Fnc_DenpyoAddDenpyou(b, total, kUnitSlip));
  EXPECT_EQ(writer.LinesDone, 7);
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(xls.XlsBook->CellAt(2, 1).number, 1);
  EXPECT_EQ(xls.XlsBook->CellAt(3, 1).number, 2);
  // Column 26 holds code 26 by slip, which is 45 by line.
  EXPECT_EQ(xls.XlsBook->CellAt(1, 26).text, "合計数量");
  EXPECT_TRUE(xls.XlsBook->AutoFitted());
}

TEST_F(DenpyoWriter, ByLineThirteenLinesMakeBlocksAtRowsTwoEightAndFourteen) {
  const int32_t a = Slip("1", 9), b = Slip("2", 4);
  ASSERT_EQ(writer.Fnc_DenpyoXlsStart("Pelvion20240229103000", 0, kUnitLine), XlsStartResult::Started);
  const Currency total = Currency::FromRaw(13 * 10000);
  ASSERT_TRUE(writer.Fnc_DenpyoAddDenpyou(a, total, kUnitLine));
  EXPECT_EQ(Rows(), 6);
  ASSERT_TRUE(writer.Fnc_DenpyoAddDenpyou(b, total, kUnitLine));
  EXPECT_EQ(Rows(), 13);
  // Every line repeats the header items; its own fields are its own.
  for (int r = 2; r <= 14; ++r) {
    // The name takes 8 bytes of a field of 20, so 12 blanks follow.
    EXPECT_EQ(xls.XlsBook->CellAt(r, 9).text, "丸山商事" + std::string(12, ' ')) << r;
    EXPECT_EQ(xls.XlsBook->CellAt(r, 16).type, CellType::Date) << r;
  }
  // Row 10 is the ninth line of the first slip and row 11 the first line of the second, so one
  // block holds lines of two slips.
  EXPECT_EQ(xls.XlsBook->CellAt(10, 1).number, 1);
  EXPECT_EQ(xls.XlsBook->CellAt(11, 1).number, 2);
  // The first four bytes in UTF-8 are the three of 品 and the digit.
  EXPECT_EQ(xls.XlsBook->CellAt(11, 19).text.substr(0, 4), "品1");
  // The fourth line of the second slip has 40 tenths, shown as 4.
  EXPECT_EQ(xls.XlsBook->CellAt(14, 29).number, 4);
}

// With one slip unreadable the line count stops at 3 and never reaches 7, so neither a full block
// nor the total sends the rows out. Only the closing flush does, which is why a caller has to make
// it after the last slip.
TEST_F(DenpyoWriter, TheFinalFlushWritesTheRowsOfASlipBeforeAnUnreadableOne) {
  const int32_t a = Slip("1", 3), b = Slip("2", 4);
  fixture::OtherHandle other(dataslot::kDHead);
  // The lock held through another handle is what makes the read of the second slip fail.
  ASSERT_TRUE(other.Lock(b));
  ASSERT_EQ(writer.Fnc_DenpyoXlsStart("Pelvion20240229103000", 0, kUnitLine), XlsStartResult::Started);
  const Currency total = Currency::FromRaw(7 * 10000);
  EXPECT_TRUE(writer.Fnc_DenpyoAddDenpyou(a, total, kUnitLine));
  EXPECT_FALSE(writer.Fnc_DenpyoAddDenpyou(b, total, kUnitLine));
  EXPECT_EQ(Rows(), 0);
  EXPECT_TRUE(writer.Fnc_DenpyoXlsFlush());
  EXPECT_EQ(Rows(), 3);
  EXPECT_TRUE(other.Unlock(b));
  // A slip deleted by another workstation gives no row either.
  ASSERT_TRUE(ledgers.DeleteSlip(a));
  EXPECT_FALSE(writer.Fnc_DenpyoAddDenpyou(a, total, kUnitLine));
}

TEST_F(DenpyoWriter, AListWithoutColumnsMakesNoWorkbook) {
  Typ_Kanri empty{};
  // Record 13 is the second list by line, the one pattern 1 reads. A zeroed record holds no item
  // code.
  ASSERT_TRUE(Fnc_WriteKanri(13, empty, true));
  EXPECT_EQ(writer.Fnc_DenpyoXlsStart("Pelvion20240229103000", 1, kUnitLine), XlsStartResult::NoItems);
  EXPECT_EQ(xls.XlsBook, nullptr);
  // The backend must not even be asked, since the list is checked first.
  EXPECT_EQ(backend.prepareCount, 0);
  // Pattern 0 still has its default columns, so this time the start gets as far as the backend,
  // and its refusal is reported as NoWorkbook.
  backend.prepareResult = false;
  EXPECT_EQ(writer.Fnc_DenpyoXlsStart("Pelvion20240229103000", 0, kUnitLine), XlsStartResult::NoWorkbook);
}

TEST_F(DenpyoWriter, PatternTwoAndTheOptionRecordAreRead) {
  Typ_Kanri list{};
  // 数量 is placed before 訂正数量, against the order of their codes, to show that the list decides the
  // columns. The zero bytes after the two codes add none, hence the used range A1:B2.
  list.KanriByte[0] = 29;  // 数量
  list.KanriByte[1] = 28;  // 訂正数量
  ASSERT_TRUE(Fnc_WriteKanri(13, list, true));
  Typ_Kanri option{};
  // A first option byte of 1 selects mode 1. In mode 0 the first column would show 12.5 as well,
  // and the two columns could not be told apart.
  option.KanriByte[0] = 1;
  ASSERT_TRUE(Fnc_WriteKanri(8, option, true));
  Typ_DHead head{};
  head.JisyaDenpyouNoText.Set("1");
  Typ_DMeisai line{};
  line.Suuryou = 1000;
  line.TeiseiSuuryou.Set("125");
  const int32_t recNo = ledgers.AddSlip(head, {line});
  ASSERT_EQ(writer.Fnc_DenpyoXlsStart("Pelvion20240229103000", 1, kUnitLine), XlsStartResult::Started);
  // A raw value of 10000 is a total of one line, so the row is written at once without a flush.
  ASSERT_TRUE(writer.Fnc_DenpyoAddDenpyou(recNo, Currency::FromRaw(10000), kUnitLine));
  EXPECT_EQ(xls.XlsBook->UsedRange(), *sheet::ParseAddress("A1:B2"));
  EXPECT_EQ(xls.XlsBook->CellAt(1, 1).text, "数量");
  EXPECT_EQ(xls.XlsBook->CellAt(2, 1).number, 100) << "separate columns";
  EXPECT_EQ(xls.XlsBook->CellAt(2, 2).number, 12.5);
  EXPECT_EQ(xls.XlsBook->NumberFormat(1), "#,##0.0");
}

// The format codes of the file for the locale's codes of the item table.
std::string FileFormat(const std::string& local) {
  if (local.empty()) return "";
  // The file spells the yen sign out as a quoted U+00A5 where the locale's notation has a
  // backslash. Formats not named here pass unchanged, so another yen format in the item table
  // needs its own branch.
  if (local == "\\#,##0") return "\"\u00A5\"#,##0";
  if (local == "\\#,##0.00;\\-#,##0.00") return "\"\u00A5\"#,##0.00;\"\u00A5\"\\-#,##0.00";
  return local;
}

// Goes through the real backend and a reader of the written file, so it also covers what the
// recording backend cannot: the format codes and values as they are stored.
TEST(DenpyoExport, TheDefaultListByLineReadsBackFromTheFile) {
  fixture::Ledgers ledgers;
  Fnc_WriteKanri2Default();
  testui::ScriptedUi ui;
  const fs::path folder = ledgers.Folder().Root() / "export";
  sheet::XlsxBackend backend(ui, folder.string());
  XlsExport xls(backend, [] { return XlsTime{2024, 2, 29, 10, 30, 0}; });
  Mdl_Denpyo_xlsOut writer(xls);

  Typ_DHead head{};
  head.JisyaDenpyouNo = Currency::FromRaw(57 * 10000);
  head.JisyaDenpyouNoText.Set("57");
  // The middle part is left unwritten; the joined column must still read "1234".
  head.RanB[0].Set("12");
  head.RanB[2].Set("34");
  head.SyaName.Set("山田商事");
  head.HacchuDate.Set("20240220");
  head.GoukeiSuuryou = 300;
  Typ_DMeisai line{};
  line.Hinmei.Set("ボールペン黒");
  line.Suuryou = 300;
  line.GenTanka = Currency::FromRaw(995 * 10000);
  line.GenkaKingaku = Currency::FromRaw(2985 * 10000);
  const int32_t recNo = ledgers.AddSlip(head, {line});

  ASSERT_EQ(writer.Fnc_DenpyoXlsStart(xls.Fnc_XlsSheetName("Pelvion"), 0, kUnitLine), XlsStartResult::Started);
  // The only line reaches the total of 1, so the row is written here and the flush that follows
  // has nothing left to add.
  ASSERT_TRUE(writer.Fnc_DenpyoAddDenpyou(recNo, Currency::FromRaw(10000), kUnitLine));
  ASSERT_TRUE(writer.Fnc_DenpyoXlsFlush());
  ASSERT_TRUE(xls.Fnc_XlsShow()) << backend.LastError();
  xlsxread::Book read;
  std::string error;
  ASSERT_TRUE(xlsxread::ReadXlsx(backend.LastPath(), read, error)) << error;
  const auto view = sheetview::ViewOf(read);
  EXPECT_EQ(view->Name(), "Pelvion20240229103000");
  // The default list by line has the codes in order, so column number and code are the same
  // throughout.
  for (int code = 1; code <= 52; ++code) {
    EXPECT_EQ(view->Cell(1, code), sheetview::CellView::Text(Fnc_DenpyoItemCaption(kUnitLine, code))) << code;
    EXPECT_EQ(view->Format(2, code), FileFormat(Fnc_DenpyoItemFormat(kUnitLine, code, 0))) << code;
  }
  using sheetview::CellView;
  EXPECT_EQ(view->Cell(2, 1), CellView::Number(57));
  EXPECT_EQ(view->Cell(2, 3), CellView::Text("1234"));
  EXPECT_EQ(view->Cell(2, 9), CellView::Text("山田商事" + std::string(12, ' ')));
  // In the file a date is its serial number, 45342 for 2024/02/20.
  EXPECT_EQ(view->Cell(2, 16), CellView::Number(45342));
  EXPECT_EQ(view->Cell(2, 7), CellView{}) << "a never-written date";
  EXPECT_EQ(view->Cell(2, 19), CellView::Text("ボールペン黒" + std::string(13, ' ')));
  EXPECT_EQ(view->Cell(2, 29), CellView::Number(30));
  EXPECT_EQ(view->Cell(2, 32), CellView::Number(9.95));
  EXPECT_EQ(view->Cell(2, 34), CellView::Number(2985));
  EXPECT_EQ(view->Cell(2, 45), CellView::Number(30));
  // No type was set, and the stored 0 is the first type.
  EXPECT_EQ(view->Cell(2, 51), CellView::Text("ターンアラウンド1型"));
  // No second row may appear after the flush.
  EXPECT_EQ(view->Cell(3, 1), CellView{});
  EXPECT_EQ(view->ColumnWidth(9), 21) << "the fitted width of 社名";
}

// Quantities are kept in tenths, and the sheet shows each with its tenth, by
// line and by slip: 2.5 stays 2.5, and the rows add up to the totals beside
// them. Written to a real file and read back.
TEST(DenpyoExport, QuantitiesShowTheirTenthByLineAndBySlip) {
  fixture::Ledgers ledgers;
  Fnc_WriteKanri2Default();
  Typ_Kanri option{};
  option.KanriByte[0] = 1;  // corrected values in columns of their own
  // Mode 1 is needed here: in mode 0 the 数量 of the first line would show its correction, 2.5, and
  // the total 1,234, so the rows would not add up to the total beside them.
  ASSERT_TRUE(Fnc_WriteKanri(8, option, true));
  const std::vector<int> byLine = {24, 26, 28, 29, 45, 46};  // 入り数 ケース 訂正数量 数量 合計数量 合計訂正数量
  const std::vector<int> bySlip = {26, 27};                  // 合計数量 合計訂正数量
  for (int unit : {kUnitLine, kUnitSlip}) {
    Typ_Kanri list{};
    const std::vector<int>& codes = unit == kUnitLine ? byLine : bySlip;
    for (std::size_t i = 0; i < codes.size(); ++i) list.KanriByte[i] = static_cast<uint8_t>(codes[i]);
    // Records 12 and 15 are the first lists by line and by slip, the ones pattern 0 reads below.
    ASSERT_TRUE(Fnc_WriteKanri(unit == kUnitLine ? 12 : 15, list, true));
  }

  Typ_DHead head{};
  head.JisyaDenpyouNoText.Set("1");
  // The stored total equals the lines' quantities, 30 + 12315 = 12345 tenths, that is 3 + 1231.5 =
  // 1234.5.
  head.GoukeiSuuryou = 12345;  // 1,234.5
  head.TeiseiGoukeiSuuryou.Set("12340");
  std::vector<Typ_DMeisai> lines(2);
  lines[0].Irisu = 25;
  lines[0].Case = 4;
  lines[0].Suuryou = 30;
  lines[0].TeiseiSuuryou.Set("25");
  lines[1].Irisu = 120;
  // This line gets no correction and no ケース: the first leaves an empty cell, while the second is a
  // number field and shows 0.
  lines[1].Suuryou = 12315;
  const int32_t recNo = ledgers.AddSlip(head, lines);

  using sheetview::CellView;
  const CellView empty{};
  const struct {
    int unit;
    std::vector<std::vector<CellView>> rows;
  } runs[] = {
      {kUnitLine,
       {{CellView::Number(2.5), CellView::Number(0.4), CellView::Number(2.5), CellView::Number(3),
         CellView::Number(1234.5), CellView::Number(1234)},
        {CellView::Number(12), CellView::Number(0), empty, CellView::Number(1231.5), CellView::Number(1234.5),
         CellView::Number(1234)}}},
      {kUnitSlip, {{CellView::Number(1234.5), CellView::Number(1234)}}},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.unit == kUnitLine ? "by line" : "by slip");
    testui::ScriptedUi ui;
    // Each run writes into a folder of its own, so the file read back is the one this run made.
    const fs::path folder = ledgers.Folder().Root() / (run.unit == kUnitLine ? "line" : "slip");
    sheet::XlsxBackend backend(ui, folder.string());
    XlsExport xls(backend, [] { return XlsTime{2024, 2, 29, 10, 30, 0}; });
    Mdl_Denpyo_xlsOut writer(xls);
    ASSERT_EQ(writer.Fnc_DenpyoXlsStart(xls.Fnc_XlsSheetName("Pelvion"), 0, run.unit), XlsStartResult::Started);
    // The total is 2 lines in both runs; by slip the single row counts for both lines and reaches
    // it as well.
    ASSERT_TRUE(writer.Fnc_DenpyoAddDenpyou(recNo, Currency::FromRaw(2 * Currency::kScale), run.unit));
    ASSERT_TRUE(writer.Fnc_DenpyoXlsFlush());
    ASSERT_TRUE(xls.Fnc_XlsShow()) << backend.LastError();
    xlsxread::Book read;
    std::string error;
    ASSERT_TRUE(xlsxread::ReadXlsx(backend.LastPath(), read, error)) << error;
    const auto view = sheetview::ViewOf(read);
    for (std::size_t r = 0; r < run.rows.size(); ++r) {
      for (std::size_t c = 0; c < run.rows[r].size(); ++c) {
        const int row = static_cast<int>(r) + 2, col = static_cast<int>(c) + 1;
        EXPECT_EQ(view->Cell(row, col), run.rows[r][c]) << row << "," << col;
        // 入り数 and ケース keep the general format, which shows a tenth as it is.
        const bool general = run.unit == kUnitLine && c < 2;
        EXPECT_EQ(view->Format(row, col), general ? "" : "#,##0.0") << row << "," << col;
      }
    }
    // The row after the last expected one must be empty, so by slip the second line may not add a
    // row.
    EXPECT_EQ(view->Cell(static_cast<int>(run.rows.size()) + 2, 1), empty);
  }
}

}  // namespace

}  // namespace pelvion
