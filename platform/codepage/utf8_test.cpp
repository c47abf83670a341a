/*
 * Checks that decoding and encoding undo each other on well-formed text, that malformed input is
 * refused with the output cleared, and that cp932::ToUtf16 puts U+FFFD for a bad byte.
 */
#include "platform/codepage/utf8.hpp"

#include <gtest/gtest.h>

#include "platform/codepage/codepage.hpp"

namespace {

using namespace std::string_literals;

TEST(Utf8, DecodesWellFormedTextAndEncodesItBack) {
  // The last text holds U+007F, U+0080 and U+FFFF, at the edges of the one-, two- and three-byte
  // forms.
  for (const char* text : {"", "A", "Aあｱ", "令和元年", "¥～№", "\xF0\x9F\x98\x80", "\x7F\xC2\x80\xEF\xBF\xBF"}) {
    std::u32string points;
    ASSERT_TRUE(utf8::Decode(text, points)) << text;
    EXPECT_EQ(utf8::Encode(points), text);
  }
  std::u32string points;
  ASSERT_TRUE(utf8::Decode("Aあ\xF0\x9F\x98\x80", points));
  EXPECT_EQ(points, (std::u32string{U'A', U'あ', U'\U0001F600'}));
}

TEST(Utf8, RefusesMalformedSequences) {
  struct Case { std::string bytes; const char* what; } cases[] = {
      {"\x80", "stray continuation byte"},
      {"A\xE3\x81", "sequence cut at the end"},
      {"\xE3\x41\x42", "missing continuation byte"},
      {"\xC0\xAF", "overlong form of /"},
      {"\xE0\x80\xAF", "overlong three-byte form"},
      {"\xED\xA0\x80", "surrogate"},
      {"\xF4\x90\x80\x80", "above U+10FFFF"},
      {"\xFF", "no lead byte"},
  };
  for (const auto& c : cases) {
    // Starts non-empty, so that the emptiness check below proves Decode cleared it.
    std::u32string points = U"old";
    EXPECT_FALSE(utf8::Decode(c.bytes, points)) << c.what;
    EXPECT_TRUE(points.empty()) << c.what;
  }
}

TEST(Utf8, MalformedBytesCompareAsReplacementCharacters) {
  EXPECT_EQ(cp932::ToUtf16("A\xFF" "B"), u"A\uFFFDB");
  EXPECT_EQ(cp932::ToUtf16("\xF0\x9F\x98\x80"), u"\U0001F600");
  // Append replaces the surrogate, so the bytes are those of U+FFFD.
  EXPECT_EQ(utf8::Encode(U"\xD800"), "\xEF\xBF\xBD");
}

}  // namespace
