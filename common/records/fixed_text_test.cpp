#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "common/records/fixed_text.hpp"

namespace {

using namespace std::string_literals;

TEST(CutNullTrim, CutsAtTheFirstNulThenTrimsByMode) {
  struct Case {
    std::string text;
    std::string byMode[4];  // modes 0, 1, 2, 3
  };
  const std::string abc = "ABC" + std::string(17, ' ');
  const Case cases[] = {
      {std::string(20, '\0'), {"", "", "", ""}},
      {abc, {abc, "ABC", abc, "ABC"}},
      {"  AB\0CD"s, {"  AB", "AB", "AB", "  AB"}},
      {"    ", {"    ", "", "", ""}},
      // Ideographic spaces are text, not padding.
      {"　あ　 ", {"　あ　 ", "　あ　", "　あ　 ", "　あ　"}},
  };
  for (const Case& c : cases) {
    for (int16_t mode = 0; mode < 4; ++mode) {
      EXPECT_EQ(Fnc_CutNullTrim(c.text, mode), c.byMode[mode]) << "mode " << mode;
    }
    EXPECT_EQ(Fnc_CutNullTrim(c.text, 4), "");
    EXPECT_EQ(Fnc_CutNullTrim(c.text, -1), "");
  }
}

TEST(FixedText, SetPadsWithSpacesAndCutsAtAWholeCharacter) {
  FixedText<5> f;
  EXPECT_EQ(f.Bytes(), std::string(5, '\0'));
  EXPECT_EQ(f.Text(), "");

  ASSERT_TRUE(f.Set("AB"));
  EXPECT_EQ(f.Bytes(), "AB   ");
  EXPECT_EQ(f.Text(), "AB");
  EXPECT_EQ(f.Text(0), "AB   ");

  // Six bytes into five: the third two-byte character does not fit at all.
  ASSERT_TRUE(f.Set("あいう"));
  EXPECT_EQ(f.Bytes(), "\x82\xA0\x82\xA2 ");
  EXPECT_EQ(f.Text(), "あい");

  ASSERT_TRUE(f.Set("ｱｲｳｴｵｶ"));  // half-width katakana are one byte each
  EXPECT_EQ(f.Text(), "ｱｲｳｴｵ");

  // A text with no CP932 form leaves the field as it was.
  EXPECT_FALSE(f.Set("A\xF0\x9F\x98\x80"));
  EXPECT_FALSE(f.Set("\xFF"));
  EXPECT_EQ(f.Text(), "ｱｲｳｴｵ");

  f.Clear();
  EXPECT_EQ(f.Bytes(), std::string(5, '\0'));
}

TEST(FixedText, TextDecodesWhatIsValidAndDropsStrayBytes) {
  struct Case {
    std::string raw;  // 8 bytes as found in a file
    std::string text;
  };
  const Case cases[] = {
      {"AB\x82     "s, "AB"},              // lone lead byte left by a cut, then padding
      {"\x82\xA0\x82 X   "s, "あ X"},      // lead byte followed by a space
      {"\x85\x40" "C     "s, "C"},         // well-formed pair without a mapping
      {"\x80\xA0\xFD" "D    "s, "D"},      // unused single bytes
      {"AB\0\x82\xA0   "s, "AB"},          // everything after the first NUL is ignored
      {"\xED\x40\x81\x5F    "s, "纊＼"},   // NEC-selected IBM code and the full-width backslash
      {"AB\x82"s + std::string(5, '\0'), "AB"},
  };
  for (const Case& c : cases) {
    FixedText<8> f;
    ASSERT_EQ(c.raw.size(), 8u);
    std::copy(c.raw.begin(), c.raw.end(), f.bytes);
    EXPECT_EQ(f.Text(), c.text);
  }
}

TEST(FixedText, SetBytesCopiesWithoutReencoding) {
  FixedText<5> f;
  f.SetBytes("\xED\x40");  // re-encoding the decoded character would give FA 5C
  EXPECT_EQ(f.Bytes(), "\xED\x40   ");
  f.SetBytes("\x82\xA0\x82\xA2\x82\xA4");
  EXPECT_EQ(f.Bytes(), "\x82\xA0\x82\xA2 ");

  ASSERT_TRUE(f.Set("纊"));
  EXPECT_EQ(f.Bytes(), "\xFA\x5C   ");
}

TEST(FixedText, IsBlankWhenNothingButSpacesComesBeforeTheFirstNul) {
  const std::pair<std::string, bool> cases[] = {
      {std::string(6, '\0'), true},
      {std::string(6, ' '), true},
      {"  \0AB "s, true},        // what follows the NUL is no value
      {" A    "s, false},
      {"\x82\xA0    "s, false},  // a full-width character
      {"\x82    \0"s, false},    // a stray lead byte is still a stored byte
      {"\x81\x40    "s, false},  // an ideographic space is text
  };
  for (const auto& [raw, blank] : cases) {
    FixedText<6> f;
    ASSERT_EQ(raw.size(), 6u);
    std::copy(raw.begin(), raw.end(), f.bytes);
    EXPECT_EQ(f.IsBlank(), blank) << raw;
  }
}

}  // namespace
