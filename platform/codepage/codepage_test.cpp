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
  // A lead byte that ends the text is cut as a character of two bytes.
  EXPECT_EQ(cp932::CutLeftBytes("A\x82", 2), "A");
  EXPECT_EQ(cp932::CutLeftBytes("A\x82", 3), "A\x82");
  EXPECT_EQ(cp932::CutLeftLength(so + "B", 1), 0u);
  EXPECT_EQ(cp932::CutLeftLength(so + "B", 3), 3u);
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
    // Often with a beginning in common, which the comparison passes by its
    // bytes.
    const std::string common = random() % 2 == 0 ? text() : "";
    const std::string a = common + text(), b = random() % 4 == 0 ? a + text() : common + text();
    const int expected = cp932::ToUtf16(a).compare(cp932::ToUtf16(b));
    const int got = cp932::CompareUtf16(a, b);
    ASSERT_EQ(got, expected < 0 ? -1 : (expected > 0 ? 1 : 0)) << a << " / " << b;
    ASSERT_EQ(cp932::CompareUtf16(b, a), -got);
  }
}

// The lenient decoding through tables drops and decodes exactly what a walk
// of iconv conversions does, which skips each character iconv refuses (a
// well-formed pair as one character, any other byte alone): every single
// byte, every pair (alone, and before a letter) and random texts.
TEST(Codepage, LenientDecodingDropsWhatIconvRefuses) {
  auto walk = [](std::string_view sjis) {
    std::string out;
    std::size_t at = 0;
    while (at < sjis.size()) {
      const std::string_view rest = sjis.substr(at);
      std::string part;
      cp932::ConvertError error;
      if (cp932::ToUtf8(rest, part, &error)) return out + part;
      if (error.position > 0 && cp932::ToUtf8(rest.substr(0, error.position), part)) out += part;
      const std::size_t bad = at + error.position;
      const bool pair = bad + 1 < sjis.size() && cp932::IsLeadByte(static_cast<unsigned char>(sjis[bad])) &&
                        cp932::IsTrailByte(static_cast<unsigned char>(sjis[bad + 1]));
      at = bad + (pair ? 2 : 1);
    }
    return out;
  };
  auto lenient = [](std::string_view sjis) {
    std::string out = "stale";
    cp932::ToUtf8Lenient(sjis, out);
    return out;
  };
  for (int first = 0; first < 256; ++first) {
    const std::string one(1, static_cast<char>(first));
    ASSERT_EQ(lenient(one), walk(one)) << first;
    for (int second = 0; second < 256; ++second) {
      const std::string two = one + static_cast<char>(second);
      ASSERT_EQ(lenient(two), walk(two)) << first << " " << second;
      ASSERT_EQ(lenient(two + "A"), walk(two + "A")) << first << " " << second;
    }
  }
  std::mt19937 random(932);
  const unsigned char bytes[] = {0x20, 0x41, 0x5C, 0x7E, 0x7F, 0x80, 0x81, 0x82, 0x88, 0x9F, 0xA0, 0xA1,
                                 0xDF, 0xE0, 0xED, 0xEE, 0xEF, 0xF0, 0xFA, 0xFC, 0xFD, 0xFF, 0x40, 0xA0};
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    for (int n = static_cast<int>(random() % 12); n > 0; --n) text += static_cast<char>(bytes[random() % std::size(bytes)]);
    ASSERT_EQ(lenient(text), walk(text)) << i;
  }
}

}  // namespace
