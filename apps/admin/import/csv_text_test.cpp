/*
 * Checks the text steps of the CSV import one at a time: cutting bytes into lines, decoding a line
 * from CP932, and cutting a line into fields. ConvertImportText runs them in that order, while the
 * tests here give each step literal input of its own. They share no state and open no data file.
 */
#include "apps/admin/import/csv_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvane {

namespace {

using Fields = std::vector<std::string>;

struct FieldCase {
  std::string line;
  bool ok;
  Fields fields;     // when ok
  // Counted from 1, so `1,"abc` fails with 2.
  int32_t badField;  // when not
};

TEST(CsvFields, SplitsQuotedAndPlainFieldsAndRefusesMalformedLines) {
  const FieldCase cases[] = {
      {"7,\"東京, 本店\",8", true, {"7", "東京, 本店", "8"}, 0},
      {"\"x\"\"y\",z", true, {"x\"y", "z"}, 0},
      {"1,\"abc\"", true, {"1", "abc"}, 0},
      {"1,\"a,b\",2", true, {"1", "a,b", "2"}, 0},
      {",\"x\",2", true, {"", "x", "2"}, 0},
      {"1,\"\",2", true, {"1", "", "2"}, 0},
      {"3.5\"FD,x\"", true, {"3.5\"FD", "x\""}, 0},  // a quote inside a plain field is text
      {"a,", true, {"a", ""}, 0},
      {"", true, {""}, 0},
      {"1,\"abc", false, {}, 2},    // the quote does not close on its line
      {"\"ab\"c,d", false, {}, 1},  // text after the closing quote
      {"1,\",2", false, {}, 2},
      {"1,\"a\"\"", false, {}, 2},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.line);
    Fields fields;
    // Starts at -1, which is no column number, so a refusal that leaves it unset shows up.
    int32_t bad = -1;
    ASSERT_EQ(csvimport::SplitFields(c.line, fields, bad), c.ok);
    if (c.ok) {
      EXPECT_EQ(fields, c.fields);
    } else {
      EXPECT_EQ(bad, c.badField);
    }
  }
}

TEST(CsvFields, GetCsvFieldTakesOneFieldWithOrWithoutItsQuotes) {
  std::string field = "left over";
  EXPECT_TRUE(Fnc_GetCsvField("1,\"a\"\"b\",2", ",", "\"", true, 2, field));
  EXPECT_EQ(field, "a\"b");
  EXPECT_TRUE(Fnc_GetCsvField("1,\"a\"\"b\",2", ",", "\"", false, 2, field));
  EXPECT_EQ(field, "\"a\"\"b\"");
  // `field` still holds the quoted text of the call before, so the empty result shows that a
  // missing field clears it.
  EXPECT_TRUE(Fnc_GetCsvField("1,2", ",", "\"", true, 3, field));  // past the last field
  EXPECT_EQ(field, "");
  EXPECT_TRUE(Fnc_GetCsvField("1,2", ",", "\"", true, 0, field));
  EXPECT_EQ(field, "");
  EXPECT_TRUE(Fnc_GetCsvField("1\t\"2", "\t", "", true, 2, field));  // no quoting: a quote is text
  EXPECT_EQ(field, "\"2");
  // Field 1 is well formed, yet the call fails: the open quote in field 2 spoils the whole line,
  // and the old text is cleared.
  EXPECT_FALSE(Fnc_GetCsvField("1,\"abc", ",", "\"", true, 1, field));
  EXPECT_EQ(field, "");
}

TEST(CsvFields, SpaceAnalysisSplitsAtTheFirstHalfWidthSpace) {
  struct Case {
    std::string source, first, second;
  };
  const Case cases[] = {
      {" x y", "", "x y"},
      {"東京都 港区 1-1", "東京都", "港区 1-1"},
      {"東京都　港区", "東京都　港区", ""},  // a full-width space is text
      {"", "", ""},
  };
  for (const Case& c : cases) {
    // The marks show that an empty half is really written and not just left alone.
    std::string a = "?", b = "?";
    EXPECT_TRUE(Fnc_SpaceAnalysis(c.source, a, b));
    EXPECT_EQ(a, c.first) << c.source;
    EXPECT_EQ(b, c.second) << c.source;
  }
}

TEST(CsvLines, EndAtCrLfCrOrLfAndTheLastNeedsNoEnd) {
  using Lines = std::vector<std::string_view>;
  EXPECT_EQ(csvimport::SplitLines("1,a\n2,b\r\n3,c\r4,d"), (Lines{"1,a", "2,b", "3,c", "4,d"}));
  EXPECT_EQ(csvimport::SplitLines("1,a\r\n"), (Lines{"1,a"}));
  // The blank line in the middle is kept, so that the numbers of the lines after it stay those of
  // the file.
  EXPECT_EQ(csvimport::SplitLines("1,a\r\n\r\n2"), (Lines{"1,a", "", "2"}));
  // CR LF is one line end, but LF CR is two, each closing an empty line.
  EXPECT_EQ(csvimport::SplitLines("\n\r"), (Lines{"", ""}));
  EXPECT_TRUE(csvimport::SplitLines("").empty());
}

TEST(CsvLines, DecodeRefusesBytesThatAreNoCp932) {
  std::string text;
  EXPECT_TRUE(csvimport::DecodeLine("1,\x93\x8c\x8b\x9e", text));  // 東京
  EXPECT_EQ(text, "1,東京");
  text = "kept";
  EXPECT_FALSE(csvimport::DecodeLine(std::string("1,\x81\x20", 4), text));
  EXPECT_FALSE(csvimport::DecodeLine("1,\x93", text));  // a lead byte at the end of the line
  // Neither refusal touched the output.
  EXPECT_EQ(text, "kept");
}

}  // namespace

}  // namespace morvane
