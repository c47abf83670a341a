// The character-kind key filter of the editing forms.
#include <gtest/gtest.h>

#include "common/text/char_kind.hpp"
#include "platform/forms/keys.hpp"

namespace {

TEST(CharKind, KeyFilter) {
  int16_t fullWidthA = 0;
  ASSERT_TRUE(forms::CharToKeyAscii("Ａ", fullWidthA));
  int16_t halfKana = 0;
  ASSERT_TRUE(forms::CharToKeyAscii("ｱ", halfKana));
  struct Case {
    int16_t kind;
    int16_t key;
    bool passes;
  };
  // Half-width kana takes one CP932 byte and so passes kind 1 without being ASCII. Kinds 0 and 9
  // lie outside 1-5, and the keys 13, 8, 9 and 27 pass even the digits kind.
  const Case cases[] = {
      {1, 'a', true},  {1, halfKana, true}, {1, fullWidthA, false}, {2, fullWidthA, true}, {2, 'a', false},
      {3, '7', true},  {3, '.', false},     {4, '.', true},         {4, '-', true},        {4, '/', false},
      {5, '/', true},  {5, '.', false},     {0, fullWidthA, true},  {9, 'x', true},        {3, 13, true},
      {3, 8, true},    {3, 9, true},        {3, 27, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fnc_InputCodeCheck(c.kind, c.key), c.passes) << "kind " << c.kind << " key " << c.key;
  }
}

// The date kind takes the era marks the date recognition reads, in either
// case, and no other letter.
TEST(CharKind, TheDateKindTakesTheEraMarks) {
  for (char c = 'A'; c <= 'z'; ++c) {
    // Skips the six punctuation characters between 'Z' and 'a', which leaves the 52 letters.
    if (c > 'Z' && c < 'a') continue;
    const char upper = c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c;
    // The five marks are spelled out apart from the filter, so a mark added or dropped there fails
    // here.
    const bool era = upper == 'M' || upper == 'T' || upper == 'S' || upper == 'H' || upper == 'R';
    EXPECT_EQ(Fnc_InputCodeCheck(char_kind::kDate, c), era) << c;
    EXPECT_FALSE(Fnc_InputCodeCheck(char_kind::kNumber, c)) << c;
  }
  // A two-byte code equals none of the single-byte characters the date kind compares with, so the
  // full-width R fails where the plain one passes.
  for (const char* wide : {"令", "年", "Ｒ"}) {
    int16_t key = 0;
    ASSERT_TRUE(forms::CharToKeyAscii(wide, key)) << wide;
    EXPECT_FALSE(Fnc_InputCodeCheck(char_kind::kDate, key)) << wide;
  }
}

TEST(CharKind, ControlCodesLettersAndFullWidthDigits) {
  int16_t fullWidthSeven = 0;
  ASSERT_TRUE(forms::CharToKeyAscii("７", fullWidthSeven));
  // Kinds 3 to 5 compare with '0' to '9' by code, which a full-width digit does not match.
  for (int16_t kind = 3; kind <= 5; ++kind) EXPECT_FALSE(Fnc_InputCodeCheck(kind, fullWidthSeven)) << kind;
  EXPECT_TRUE(Fnc_InputCodeCheck(5, '-'));
  // The paste key's control code is judged like any character.
  for (int16_t kind = 0; kind <= 5; ++kind) EXPECT_EQ(Fnc_InputCodeCheck(kind, 22), kind <= 1) << kind;
  for (char c = 'A'; c <= 'z'; ++c) {
    if (c > 'Z' && c < 'a') continue;
    EXPECT_FALSE(Fnc_InputCodeCheck(2, c)) << c;
  }
  // Each of these takes two CP932 bytes, letters, digits and symbols alike, so kinds 1 and 2 must
  // give opposite answers.
  for (const char* wide : {"あ", "漢", "Ａ", "１", "ー", "№", "①"}) {
    int16_t key = 0;
    ASSERT_TRUE(forms::CharToKeyAscii(wide, key)) << wide;
    EXPECT_FALSE(Fnc_InputCodeCheck(1, key)) << wide;
    EXPECT_TRUE(Fnc_InputCodeCheck(2, key)) << wide;
  }
}

}  // namespace
