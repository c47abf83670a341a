#include "platform/codepage/codepage.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

TEST(Codepage, LengthsCountCp932Bytes) {
  struct Case { const char* text; std::size_t bytes; } cases[] = {
      {"", 0}, {"A1", 2}, {"ｱｲ", 2}, {"あい", 4}, {"Aあｱ" "B", 5}, {"ﾊﾞｰｼﾞｮﾝ情報", 11},
  };
  for (const auto& c : cases) {
    std::size_t n = 99;
    ASSERT_TRUE(cp932::ByteLength(c.text, n)) << c.text;
    EXPECT_EQ(n, c.bytes) << c.text;
  }
}

TEST(Codepage, WindowsCharactersRoundTrip) {
  for (const char* text : {"№", "①", "～", "髙", "㈱", "＼", "￢", "∥", "－"}) {
    std::string sjis, back;
    ASSERT_TRUE(cp932::FromUtf8(text, sjis)) << text;
    ASSERT_TRUE(cp932::ToUtf8(sjis, back)) << text;
    EXPECT_EQ(back, text);
  }
  // 0x5C is a backslash in CP932, not a yen sign.
  EXPECT_EQ(cp932::Decode("\x5C"), "\\");
}

TEST(Codepage, UnmappableCharacterIsAnErrorAtItsPosition) {
  std::string out = "untouched";
  cp932::ConvertError err;
  EXPECT_FALSE(cp932::FromUtf8("AB\xF0\x9F\x98\x80" "C", out, &err));
  EXPECT_EQ(err.position, 2u);
  EXPECT_EQ(out, "untouched");

  EXPECT_FALSE(cp932::ToUtf8("A\x82", out, &err));  // lone lead byte at the end
  EXPECT_EQ(err.position, 1u);
  EXPECT_FALSE(cp932::ToUtf8("\xA0", out, &err));
}

TEST(Codepage, CutsNeverSplitATwoByteCharacter) {
  const std::string abc = cp932::Encode("あいう");
  struct Case { std::size_t n; const char* left; const char* right; } cases[] = {
      {0, "", ""}, {1, "", ""}, {2, "あ", "う"}, {3, "あ", "う"}, {4, "あい", "いう"}, {6, "あいう", "あいう"}, {9, "あいう", "あいう"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp932::Decode(cp932::CutLeftBytes(abc, c.n)), c.left) << c.n;
    EXPECT_EQ(cp932::Decode(cp932::CutRightBytes(abc, c.n)), c.right) << c.n;
  }
  // A trail byte that looks like ASCII is not mistaken for a character start.
  const std::string so = cp932::Encode("ソA");  // 0x83 0x5C 0x41
  EXPECT_EQ(cp932::Decode(cp932::CutRightBytes(so, 2)), "A");
}

TEST(Codepage, ComparesByUtf16CodeUnit) {
  EXPECT_LT(cp932::CompareUtf16("10", "9"), 0);
  EXPECT_LT(cp932::CompareUtf16("B", "BC"), 0);
  EXPECT_LT(cp932::CompareUtf16("あ", "ｱ"), 0);  // U+3042 < U+FF71
  EXPECT_EQ(cp932::CompareUtf16("髙", "髙"), 0);
  // A supplementary character (surrogates D800+) sorts before U+FF71.
  EXPECT_LT(cp932::CompareUtf16("\xF0\x9F\x98\x80", "ｱ"), 0);

  // The comparison without building the UTF-16 forms orders every pair as
  // their UTF-16 forms do: texts made of ASCII, kana, kanji, supplementary
  // characters, an encoded lone surrogate and broken sequences.
  const char* const pieces[] = {"", "A", "B", "0", " ", "\x7F", "あ", "ｱ", "髙", "\xEF\xBF\xBF",
                                "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x81", "\xF0\xA0\x80\x80", "\xED\xA0\xBD",
                                "\xFF", "\xC3", "\x80"};
  std::mt19937 random(5);
  auto text = [&] {
    std::string t;
    for (int n = static_cast<int>(random() % 4); n > 0; --n) t += pieces[random() % std::size(pieces)];
    return t;
  };
  for (int i = 0; i < 20000; ++i) {
    const std::string a = text(), b = random() % 4 == 0 ? a + text() : text();
    const int expected = cp932::ToUtf16(a).compare(cp932::ToUtf16(b));
    const int got = cp932::CompareUtf16(a, b);
    ASSERT_EQ(got, expected < 0 ? -1 : (expected > 0 ? 1 : 0)) << a << " / " << b;
    ASSERT_EQ(cp932::CompareUtf16(b, a), -got);
  }
}

}  // namespace
