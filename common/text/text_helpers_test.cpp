/*
 * Table-driven checks of the text helpers, with inputs on both sides of each boundary: half-width
 * and full-width characters, cuts inside a character, missing pieces and neighbouring key codes.
 * Results are preset to a marker value, so a case also shows whether a call wrote to its result or
 * left it alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/text/text_helpers.hpp"

namespace {

TEST(AnsiBytes, LengthCountsCp932Bytes) {
  struct Case {
    const char* text;
    int32_t length;
  };
  // The first text is 1 + 2 + 1 + 1 = 5 bytes, as the half-width kana takes one; the last has five
  // symbols of two bytes each.
  const Case cases[] = {{"Aあｱ" "B", 5}, {"ｱｲ", 2}, {"あい", 4}, {"A1", 2}, {"", 0}, {"№①～髙㈱", 10}};
  for (const Case& c : cases) {
    int32_t length = -1;
    EXPECT_TRUE(Fnc_GetAnsiLen(c.text, length)) << c.text;
    EXPECT_EQ(length, c.length) << c.text;
  }
  int32_t length = 42;
  EXPECT_FALSE(Fnc_GetAnsiLen("A\xF0\x9F\x98\x80", length));  // no CP932 form
  EXPECT_EQ(length, 42);
}

TEST(AnsiBytes, CutsNeverSplitATwoByteCharacter) {
  struct Case {
    bool left;
    const char* text;
    int32_t count;
    std::string result;
  };
  // Three bytes of "AあｱB" end just after "あ" (1 + 2), while two would split it and leave "A". The
  // padded number has 8 spaces and 3 digits, so its last 8 bytes keep 5 of the spaces.
  const Case cases[] = {
      {true, "abc", 5, "abc"},
      {true, "abc", 0, ""},
      {true, "あいう", 4, "あい"},
      {true, "あいう", 3, "あ"},
      {true, "AあｱB", 3, "Aあ"},
      {true, "AあｱB", 2, "A"},
      {false, "        123", 8, "     123"},
      {false, "あいう", 3, "う"},
      {false, "あいう", 4, "いう"},
      {false, "abc", 9, "abc"},
      {false, "abc", 0, ""},
  };
  for (const Case& c : cases) {
    std::string result = "unchanged";
    EXPECT_TRUE(c.left ? Fnc_CutAnsiLeft(c.text, c.count, result)
                       : Fnc_CutAnsiRight(c.text, c.count, result))
        << c.text << " " << c.count;
    EXPECT_EQ(result, c.result) << c.text << " " << c.count;
  }

  // One string passes through all three failing calls, so a write by any of them would show at the
  // end.
  std::string result = "unchanged";
  EXPECT_FALSE(Fnc_CutAnsiLeft("abc", -1, result));
  EXPECT_FALSE(Fnc_CutAnsiRight("abc", -1, result));
  EXPECT_FALSE(Fnc_CutAnsiLeft("\xF0\x9F\x98\x80", 2, result));
  EXPECT_EQ(result, "unchanged");
}

TEST(Token, SplitsAtEveryDelimiter) {
  struct Case {
    const char* text;
    const char* delimiter;
    int32_t n;
    const char* token;
  };
  // "a,b," has an empty third piece after its last comma, which looks the same to the caller as a
  // piece beyond the end, as in "12" with n = 2.
  const Case cases[] = {
      {"12.345", ".", 1, "12"}, {"12.345", ".", 2, "345"}, {"12.345", ".", 3, ""},
      {"12", ".", 1, "12"},     {"12", ".", 2, ""},        {"a,,b", ",", 2, ""},
      {"a,,b", ",", 3, "b"},    {"1::2::3", "::", 3, "3"}, {"1::2::3", "::", 2, "2"},
      {"a,b,", ",", 3, ""},     {"abc", "", 1, ""},        {"", ",", 1, ""},
      {"a,b", ",", 0, ""},      {"a,b", ",", -1, ""},      {"あ、い", "、", 2, "い"},
  };
  for (const Case& c : cases) {
    // The marker makes an expected empty token prove that the call cleared it.
    std::string token = "unchanged";
    EXPECT_TRUE(Fnc_GetToken(c.text, c.delimiter, c.n, token));
    EXPECT_EQ(token, c.token) << c.text << " " << c.delimiter << " " << c.n;
  }
}

TEST(FKeyLabel, NamesFunctionKeysAndEscape) {
  struct Case {
    int16_t code;
    const char* label;
  };
  // 111 and 128 lie just outside the function key range.
  const Case cases[] = {{112, "F1"}, {121, "F10"}, {127, "F16"}, {27, "ESC"}, {13, ""}, {128, ""}, {111, ""}};
  for (const Case& c : cases) {
    std::string label = "old";
    EXPECT_EQ(Fnc_GetFKeyLabel(c.code, label), c.label);
    EXPECT_EQ(label, c.label);
  }
}

TEST(Trim, DropsHalfWidthSpacesOnly) {
  EXPECT_EQ(text::Trim("  /data/売上 "), "/data/売上");
  EXPECT_EQ(text::Trim("\t x\t"), "\t x\t");
  EXPECT_EQ(text::Trim("　あ　"), "　あ　");
  EXPECT_EQ(text::Trim("   "), "");
  EXPECT_EQ(text::Trim(std::u32string_view(U" 令和 ")), U"令和");
  EXPECT_EQ(text::WithSlash("/data"), "/data/");
  EXPECT_EQ(text::WithSlash("/data/"), "/data/");
  EXPECT_EQ(text::WithSlash(""), "/");
}

}  // namespace
