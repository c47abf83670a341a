/*
 * Checks how import lines become product and customer records, and which line and column are
 * reported when one cannot be imported. The column table builds a line with LineWith, encodes it
 * to CP932 and sends it through ConvertImportText, so that decoding and field splitting run too.
 * Other tests give UTF-8 text straight to ConvertGoodsLine or ConvertCustomerLine, to look at the
 * stored bytes and at the number and name tests. The whole-file test covers line ends, the skipped
 * header and the first bad line. Input is built in memory, so no file is opened.
 */
#include "apps/admin/import/import_convert.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/codepage/codepage.hpp"

namespace morvane {

namespace {

using csvimport::ImportLine;
using csvimport::Kind;

// With this fill a number is stored as typed: "12" stays "12" and "0012" keeps its zeros.
const csvimport::NumberFill kNoFill{};

// A line of `columns` columns: "1" in column 1, a name in column 2, `text`
// in column `column`, quoted when it holds a comma or a quote.
std::string LineWith(int columns, int column, const std::string& text) {
  std::vector<std::string> fields(static_cast<std::size_t>(columns));
  fields[0] = "1";
  fields[1] = "名前";
  std::string t = text;
  // Without quotes "1,000" would split into two fields and shift the columns after it; quoted, it
  // reaches the converter as one text.
  if (t.find_first_of(",\"") != std::string::npos) {
    std::string quoted = "\"";
    for (char ch : t) {
      quoted += ch;
      // A quote inside a quoted field is written twice, which SplitFields reads back as one.
      if (ch == '"') quoted += '"';
    }
    t = quoted + "\"";
  }
  fields[static_cast<std::size_t>(column - 1)] = t;
  std::string line;
  // The comma goes before each field but the first, so 11 columns give ten commas even when most
  // are empty, and no column moves.
  for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + fields[i];
  return line;
}

// One column text and what it must become. `field` picks the stored value out of the converted
// line, and `expected` is in the units of that field, not of the text: tenths for 入り数, the raw
// Currency integer for prices and the tax rate.
struct ConvertCase {
  Kind kind;
  int column;
  std::string text;
  std::function<int64_t(const ImportLine&)> field;
  int64_t expected;  // ignored for a bad line
  bool bad = false;
};

int64_t Irisu(const ImportLine& l) { return l.goods.Irisu; }
// 原単価 is kept as a Currency of hundredths, and the raw value counts ten-thousandths of that: "0.5"
// is 50 hundredths, raw 500000. 売単価 below has no such factor: "199.5" rounds to 200, raw 2000000.
int64_t GenTanka(const ImportLine& l) { return l.goods.GenTanka.raw; }
int64_t BaiTanka(const ImportLine& l) { return l.goods.BaiTanka.raw; }
int64_t Shimebi(const ImportLine& l) { return l.tokui2.Shimebi; }
int64_t SeikyuBi(const ImportLine& l) { return l.tokui2.SeikyuBi; }
int64_t Syurui(const ImportLine& l) { return l.tokui2.DenpyouSyurui; }
int64_t Tsuki(const ImportLine& l) { return l.tokui2.SeikyuTsuki; }
int64_t Umu(const ImportLine& l) { return l.tokui2.SyouhizeiUmu; }
// The rate is a percentage, not a fraction: "8.5" gives raw 85000.
int64_t Ritsu(const ImportLine& l) { return l.tokui2.SyouhizeiRitsu.raw; }
int64_t Kingaku(const ImportLine& l) { return l.tokui2.SeikyusyoKingaku; }
int64_t Hikae(const ImportLine& l) { return l.tokui2.SeikyusyoHikae; }

// Column types treat surplus decimals differently. A price is rounded, with halves going away from
// zero: "88.125" gives 88.13 and "-1.5" gives -2. For 入り数, days, codes and the tax rate the line
// is refused instead. A coded column is looked up as a word first and then read as a number, so
// "1.0" is code 1 while "1.00001" is bad.
TEST(ImportConvert, ColumnsConvertAsTheTablesSay) {
  const Kind P = Kind::Products, C = Kind::Customers;
  // To follow one case: "12.5" in column 7 is read as a Currency of raw 125000, and Pieces divides
  // that by 1000 to store 125 tenths.
  const ConvertCase cases[] = {
      // 入り数: what Gorvash's box takes, one decimal at most within its
      // seven characters; a longer fraction is no value there, not rounded.
      {P, 7, "12.5", Irisu, 125},
      {P, 7, "12.50", Irisu, 125},
      {P, 7, " 12 ", Irisu, 120},
      {P, 7, "0012", Irisu, 120},
      {P, 7, "-3", Irisu, -30},
      {P, 7, "", Irisu, 0},
      {P, 7, "  ", Irisu, 0},
      {P, 7, "9999999", Irisu, 99999990},
      {P, 7, "99999.9", Irisu, 999999},
      {P, 7, "-999999", Irisu, -9999990},
      {P, 7, "-9999.9", Irisu, -99999},
      {P, 7, "1.25", Irisu, 0, true},
      {P, 7, "12.35", Irisu, 0, true},
      {P, 7, "1.20001", Irisu, 0, true},
      {P, 7, "12345678", Irisu, 0, true},  // shown as 1234567
      {P, 7, "123456.5", Irisu, 0, true},
      {P, 7, "-1000000", Irisu, 0, true},
      {P, 7, "300000000", Irisu, 0, true},
      {P, 7, "214748364.7", Irisu, 0, true},
      {P, 7, "1e3", Irisu, 0, true},  // a numeric column that is no number
      {P, 7, "1,000", Irisu, 0, true},
      {P, 10, "0.5", GenTanka, 50 * 10000},
      {P, 10, "123.45", GenTanka, 12345 * 10000},
      {P, 10, "abc", GenTanka, 0, true},
      {P, 10, "1,234", GenTanka, 0, true},
      {P, 10, "", GenTanka, 0},
      {P, 10, "900000000000000", GenTanka, 0, true},  // x 100 leaves the range
      // The prices keep the decimals of the product ledger's boxes, a
      // longer fraction rounded once, half up, from the digits as written,
      // as the boxes round it.
      {P, 10, "88.1256", GenTanka, 8813 * 10000},
      {P, 10, "88.125", GenTanka, 8813 * 10000},
      {P, 10, "88.1249", GenTanka, 8812 * 10000},
      {P, 10, "88.12499", GenTanka, 8812 * 10000},
      {P, 10, "-88.12499", GenTanka, -8812 * 10000},
      {P, 10, "-88.125", GenTanka, -8813 * 10000},
      {P, 10, "0.00499", GenTanka, 0},
      {P, 10, "-0.00499", GenTanka, 0},
      {P, 10, "9223372036854.7758", GenTanka, 0, true},  // past the field once rounded
      {P, 11, "1.2345", BaiTanka, 10000},
      {P, 11, "199.5", BaiTanka, 200 * 10000},
      {P, 11, "199.49995", BaiTanka, 199 * 10000},
      {P, 11, "-199.49995", BaiTanka, -199 * 10000},
      {P, 11, "0.00499", BaiTanka, 0},
      {P, 11, "-0.00499", BaiTanka, 0},
      {P, 11, "-1.5", BaiTanka, -2 * 10000},
      {P, 11, "-0.4", BaiTanka, 0},
      {P, 11, "922337203685477.5", BaiTanka, 0, true},
      {P, 11, "9a8", BaiTanka, 0, true},
      {P, 11, "", BaiTanka, 0},
      {C, 15, "0", Shimebi, 31},  // the month's end, as 31
      {C, 15, "32", Shimebi, 0, true},  // days the customer ledger refuses
      {C, 15, "abc", Shimebi, 0, true},
      {C, 15, "", Shimebi, 31},
      {C, 15, "15.5", Shimebi, 0, true},
      {C, 15, "20", Shimebi, 20},
      {C, 17, "0.5", SeikyuBi, 0, true},
      {C, 17, "-5", SeikyuBi, 0, true},
      {C, 17, "31", SeikyuBi, 31},
      {C, 17, "1O", SeikyuBi, 0, true},
      {C, 8, "2", Syurui, 0, true},
      {C, 8, "1", Syurui, 1},
      {C, 8, "ターンアラウンド2型", Syurui, 1},
      {C, 8, " ターンアラウンド1型 ", Syurui, 0},
      {C, 16, "翌月", Tsuki, 1},
      {C, 16, "翌々月", Tsuki, 2},
      {C, 16, "当月", Tsuki, 0},
      {C, 16, "3", Tsuki, 0, true},
      {C, 16, "2", Tsuki, 2},
      {C, 16, "1", Tsuki, 1},
      {C, 16, "-1", Tsuki, 0, true},
      {C, 16, "10", Tsuki, 0, true},
      {C, 16, "1ヶ月", Tsuki, 0, true},
      {C, 18, "○", Umu, 1},
      {C, 18, "×", Umu, 0, true},
      {C, 18, "1", Umu, 1},
      {C, 18, "099", Umu, 0, true},
      {C, 18, "1.0", Umu, 1},
      {C, 18, "1.00001", Umu, 0, true},  // no code, though it reads as 1.0000
      {C, 16, "2.00001", Tsuki, 0, true},
      {C, 8, "0.00001", Syurui, 0, true},
      {C, 19, "8", Ritsu, 80000},
      {C, 19, "x", Ritsu, 0, true},
      {C, 19, " ", Ritsu, 0},
      {C, 19, "0", Ritsu, 0},
      {C, 19, "100", Ritsu, 100 * 10000},
      {C, 19, "8.5", Ritsu, 85000},
      {C, 19, "-5", Ritsu, 0, true},  // a rate the customer ledger does not take
      {C, 19, "100.5", Ritsu, 0, true},
      {C, 19, "8.12345", Ritsu, 0, true},  // a fraction the ledger's box does not keep
      // 請求消費税率 within the three characters of Kulmeth's box.
      {C, 19, "9.9", Ritsu, 99000},
      {C, 19, "0.5", Ritsu, 5000},
      {C, 19, "8.50", Ritsu, 85000},
      {C, 19, "100.0", Ritsu, 100 * 10000},
      {C, 19, "8.125", Ritsu, 0, true},  // shown as 8.1
      {C, 19, "12.3456", Ritsu, 0, true},  // shown as 12.
      {C, 19, "12.5", Ritsu, 0, true},
      {C, 19, "8.25", Ritsu, 0, true},
      {C, 20, "売価金額", Kingaku, 1},
      {C, 20, "原価金額", Kingaku, 0},
      {C, 20, "0", Kingaku, 0},
      {C, 21, "○", Hikae, 1},
      {C, 21, "05", Hikae, 0, true},
  };
  for (const ConvertCase& c : cases) {
    const std::string line = LineWith(c.kind == P ? 11 : 22, c.column, c.text);
    SCOPED_TRACE(line);
    std::vector<ImportLine> lines;
    csvimport::LineError error;
    // ConvertImportText takes the bytes of a file, hence the encoding. Automatic numbering is off,
    // so the "1" in column 1 is read and tested as well.
    const bool ok = csvimport::ConvertImportText(cp932::Encode(line), c.kind, false, kNoFill, false, lines, error);
    if (c.bad) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(error.line, 1);
      EXPECT_EQ(error.column, c.column);
      EXPECT_TRUE(lines.empty());
    } else {
      // Stops the test here, since reading lines[0] below needs a converted line.
      ASSERT_TRUE(ok);
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(c.field(lines[0]), c.expected);
    }
  }
}

TEST(ImportConvert, TextsAreCutAtAWholeCharacterAndSplitIntoTwoLines) {
  Typ_Goods goods;
  csvimport::LineTests tests;
  int32_t bad = 0;
  const std::string thirteen = "あいうえおかきくけこさしす";
  ASSERT_TRUE(csvimport::ConvertGoodsLine("1, " + thirteen + " ,, A1 ", false, kNoFill, goods, tests, bad));
  // Thirteen characters of two bytes need 26, one more than the field's 25. A cut at 25 would
  // halve the last character, so twelve remain, 24 bytes, and a space fills the field.
  EXPECT_EQ(goods.Hinmei.Bytes(), cp932::Encode("あいうえおかきくけこさしす").substr(0, 24) + " ");
  EXPECT_EQ(goods.SyouhinCode1.Bytes(), " A1          ");  // as read, not trimmed
  EXPECT_EQ(goods.SyouhinNo.Bytes(), "1       ");
  EXPECT_TRUE(tests.Pass());

  Typ_Tokui tokui;
  Typ_Tokui2 tokui2;
  // Column 10 is split untrimmed, so the leading space is the split point: the first address line
  // is empty and the rest, with its own space, goes to the second.
  std::string line = LineWith(22, 10, " 東京都 港区 1-1");
  ASSERT_TRUE(csvimport::ConvertCustomerLine(line, false, kNoFill, tokui, tokui2, tests, bad));
  EXPECT_EQ(tokui2.Address[0].Text(0), std::string(50, ' '));
  EXPECT_EQ(tokui2.Address[1].Text(1), "東京都 港区 1-1");
  line = LineWith(22, 22, "午前着 指定");
  // The buffers are used again without a reset, because ConvertCustomerLine starts from blank
  // records.
  ASSERT_TRUE(csvimport::ConvertCustomerLine(line, false, kNoFill, tokui, tokui2, tests, bad));
  EXPECT_EQ(tokui2.Bikou[0].Text(1), "午前着");
  EXPECT_EQ(tokui2.Bikou[1].Text(1), "指定");
  // The fields no column fills keep the blank record's zeros.
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(tokui.TokuiReserved), 8), std::string(8, '\0'));
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(tokui2.Tokui2Reserved), 6), std::string(6, '\0'));
}

// The line has one column, and the 21 missing ones read as empty text. Day takes a blank as 0 and
// stores 31, Coded gives code 0, and the line still converts.
TEST(ImportConvert, AShortCustomerLineHasMonthEndDaysAndZeroCodes) {
  Typ_Tokui tokui;
  Typ_Tokui2 tokui2;
  csvimport::LineTests tests;
  int32_t bad = 0;
  ASSERT_TRUE(csvimport::ConvertCustomerLine("12", false, kNoFill, tokui, tokui2, tests, bad));
  EXPECT_EQ(tokui2.Shimebi, 31);
  EXPECT_EQ(tokui2.SeikyuBi, 31);
  EXPECT_EQ(tokui2.SeikyuTsuki, 0);
  EXPECT_EQ(tokui2.DenpyouSyurui, 0);
  EXPECT_EQ(tokui2.SyouhizeiUmu, 0);
  EXPECT_EQ(tokui2.SeikyusyoKingaku, 0);
  EXPECT_EQ(tokui2.SeikyusyoHikae, 0);
  EXPECT_EQ(int64_t{tokui2.SyouhizeiRitsu.raw}, 0);
  EXPECT_TRUE(tests.number);
  EXPECT_FALSE(tests.name);  // no company or store name
}

// `ok` and the two tests are separate outcomes. A header text or a sign in column 1 fails the
// number test but converts, and such a line is left unwritten; too many digits for the field make
// the line bad, which ends the import of a file.
TEST(ImportConvert, NumberAndNameTests) {
  // Zero fill to five digits: "12" becomes "00012", while "12345678" is already longer and is kept
  // whole.
  const csvimport::NumberFill five{true, 5};
  struct Case {
    std::string line;
    bool autoNumber;
    csvimport::NumberFill fill;
    bool ok, number, name;
    std::string stored;  // the number field, trimmed
  };
  const Case cases[] = {
      {"0012,ペン", false, kNoFill, true, true, true, "0012"},
      {" 12 ,ペン", false, kNoFill, true, true, true, "12"},
      {" 12 ,ペン", false, five, true, true, true, "00012"},
      {"-3,ペン", false, kNoFill, true, false, true, ""},  // a sign: no ledger number
      {"商品№,品名", false, kNoFill, true, false, true, ""},
      {"12,,", false, kNoFill, true, true, false, "12"},
      {"12,, 黒 ", false, kNoFill, true, true, true, "12"},  // 規格 alone names it
      {"", false, kNoFill, true, false, false, ""},
      {"", true, kNoFill, true, true, false, ""},
      {"123456789,ペン", false, kNoFill, false, false, false, ""},  // a number the field cannot hold
      {"123456789,ペン", true, kNoFill, true, true, true, ""},      // column 1 is not read
      {"12345678,ペン", false, kNoFill, true, true, true, "12345678"},
      {"12345678,ペン", false, five, true, true, true, "12345678"},
      {"-1234567,ペン", false, kNoFill, true, false, true, ""},
      {"12,ペン", false, {true, 9}, false, false, false, ""},  // filled past the field
  };
  for (const Case& c : cases) {
    // The same line occurs with and without fill, so the trace tells the two apart.
    SCOPED_TRACE(c.line + (c.fill.zeroFill ? " filled" : ""));
    Typ_Goods goods;
    csvimport::LineTests tests;
    int32_t bad = 0;
    ASSERT_EQ(csvimport::ConvertGoodsLine(c.line, c.autoNumber, c.fill, goods, tests, bad), c.ok);
    // After a refusal the buffers and tests are undefined, so nothing but the column is checked.
    if (!c.ok) {
      EXPECT_EQ(bad, 1);
      continue;
    }
    EXPECT_EQ(tests.number, c.number);
    EXPECT_EQ(tests.name, c.name);
    // When the number test fails, the field holds the refused text, such as "-3", and not the
    // empty `stored` of the table, so it is not compared.
    if (c.number) {
      EXPECT_EQ(goods.SyouhinNo.Text(1), c.stored);
    }
  }
}

TEST(ImportConvert, AWholeFileGivesEveryLineOrTheFirstBadOne) {
  std::vector<ImportLine> lines;
  csvimport::LineError error;
  // Line ends of every kind; the header skipped.
  const std::string text = cp932::Encode("商品№,品名\r\n1,ペン\n2,ノート\r3,,\r\n");
  ASSERT_TRUE(csvimport::ConvertImportText(text, Kind::Products, false, kNoFill, true, lines, error));
  ASSERT_EQ(lines.size(), 3u);
  // Numbers are places in the file, not in the list, so the first converted line is 2.
  EXPECT_EQ(lines[0].line, 2);
  EXPECT_EQ(lines[1].goods.Hinmei.Text(1), "ノート");
  EXPECT_EQ(lines[2].line, 4);
  // The nameless line stays in the list, because under automatic numbering it still uses up a
  // number.
  EXPECT_FALSE(lines[2].tests.name);

  // A bad byte in line 3, a malformed line 2: the first bad line is named.
  const std::string bad = cp932::Encode("1,ペン\r\n2,\"ノート\r\n") + std::string("3,\x81\x20", 4);
  EXPECT_FALSE(csvimport::ConvertImportText(bad, Kind::Products, false, kNoFill, false, lines, error));
  EXPECT_EQ(error.line, 2);
  EXPECT_EQ(error.column, 2);
  // The list held three lines from the successful call above, so this shows that a failure empties
  // it.
  EXPECT_TRUE(lines.empty());
  EXPECT_FALSE(
      csvimport::ConvertImportText(std::string("1,a\r\n3,\x81\x20", 8), Kind::Products, false, kNoFill, false, lines,
                                   error));
  EXPECT_EQ(error.line, 2);
  // Text that cannot be decoded is not split into fields, so there is no column to name and 0 is
  // reported.
  EXPECT_EQ(error.column, 0);
  // A skipped header is not read at all.
  EXPECT_TRUE(csvimport::ConvertImportText(std::string("\x81\x20\r\n1,a", 7), Kind::Products, false, kNoFill, true,
                                           lines, error));
  EXPECT_EQ(lines.size(), 1u);
  // An empty file has no lines, and that is a success with an empty list, not an error.
  EXPECT_TRUE(csvimport::ConvertImportText("", Kind::Customers, true, kNoFill, false, lines, error));
  EXPECT_TRUE(lines.empty());
}

// The width is a minimum and cuts nothing: 12345 at width 4 keeps its five digits. With zero fill
// off the width has no effect.
TEST(ImportConvert, AutomaticNumbersAreZeroFilledToTheWidth) {
  EXPECT_EQ(csvimport::AutoNumberText(1, {true, 4}), "0001");
  EXPECT_EQ(csvimport::AutoNumberText(12345, {true, 4}), "12345");
  EXPECT_EQ(csvimport::AutoNumberText(1, {false, 4}), "1");
  // Eight digits is the most the number field holds.
  EXPECT_EQ(csvimport::AutoNumberText(99999999, {true, 8}), "99999999");
}

}  // namespace

}  // namespace morvane
