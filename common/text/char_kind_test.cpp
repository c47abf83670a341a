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

}  // namespace
