/*
 * Tests the search for the first missing required item and the mapping from an item to its focus
 * box. The first test is a table of cases: each marks some items as required, fills a cleared slip
 * through a function, and states which item and row must be reported. The second calls the mapping
 * directly with line items, a header item and numbers outside the range. Besides the result, the
 * table test checks that the header is unchanged byte for byte.
 */
#include "apps/slipentry/slip/input_check.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>

#include "common/records/kanri_map.hpp"

namespace tavrel {

namespace slipentry {
namespace {

// `fill` receives the settings as well as the slip, so a case can change options or input modes
// that the list of required items cannot express.
struct Case {
  const char* what;
  std::initializer_list<int> required;  // items whose input mode is 1
  std::function<void(SlipSettings&, Typ_DHead&, Typ_DMeisai (&)[kLineRows])> fill;
  int16_t item;  // -1: nothing missing
  // Compared only when a line item is expected.
  int16_t row = 0;
};

TEST(InputNecessaryCheck, ReportsTheFirstMissingRequiredItemInItsOrder) {
  const Case cases[] = {
      {"nothing required", {}, [](auto&, auto&, auto& lines) { lines[4].Suuryou = 10; }, -1},
      {"modes other than 1 require nothing",
       {},
       [](SlipSettings& s, auto&, auto&) {
         // Gives every item a mode other than the required one on an otherwise empty slip, so
         // treating any nonzero mode as required would fail here.
         for (int i = 0; i < kanri_company::kItemCount; ++i) s.InputSetting.KanriByte[i] = 2;
         s.InputSetting.KanriByte[7] = 3;
       },
       -1},
      {"name on row 0 only, input on rows 0 and 2",
       {17},
       [](auto&, auto&, auto& lines) {
         lines[0].Hinmei.Set("ボールペン");
         lines[2].Suuryou = 10;
       },
       17, 2},
      {"an empty row is never tested", {17}, [](auto&, auto&, auto& lines) { lines[0].Hinmei.Set("A"); }, -1},
      {"a header item of the first part before a line item",
       {10, 17},
       [](auto&, auto&, auto& lines) { lines[0].Suuryou = 1; },
       10},
      {"a line item before an item of the last part",
       {18, 43},
       [](auto&, auto&, auto& lines) { lines[5].Suuryou = 1; },
       18, 5},
      {"one of three column values is enough", {0}, [](auto&, Typ_DHead& h, auto&) { h.RanA[2].Set("1"); }, -1},
      {"three blank column values", {0}, [](auto&, Typ_DHead& h, auto&) { h.RanA[1].Set("   "); }, 0},
      {"spaces are no value", {50}, [](auto&, Typ_DHead& h, auto&) { h.SeikyuDate.Set("        "); }, 50},
      {"partner number empty without the fill", {12}, [](auto&, auto&, auto&) {}, 12},
      {"partner number empty with the fill",
       {12},
       [](SlipSettings& s, auto&, auto&) { s.OptionSetting.KanriByte[kanri_option::kFillPartnerNo] = 1; },
       -1},
      {"a total of 0 is missing", {45}, [](auto&, auto&, auto&) {}, 45},
      {"a negative total is a value",
       {45},
       [](auto&, Typ_DHead& h, auto&) { h.GenkaKingakuGoukei = Currency::FromRaw(-5); },
       -1},
      {"a required correction mark never stops the save", {4}, [](auto&, auto&, auto&) {}, -1},
      {"slip type 2 is no type", {49}, [](auto&, Typ_DHead& h, auto&) { h.DenpyouFlag[2] = 2; }, 49},
      {"slip type 1 (stored 1)", {49}, [](auto&, Typ_DHead& h, auto&) { h.DenpyouFlag[2] = 1; }, -1},
      {"a corrected line total in spaces",
       {34},
       [](auto&, auto&, auto& lines) {
         // Row 8 has to count as holding input, or its corrected total of a single space would
         // never be tested.
         lines[8].GyouNo = 9;
         lines[8].TeiseiBaikaKingaku.Set(" ");
       },
       34, 8},
  };
  for (const Case& c : cases) {
    SlipSettings settings;
    for (int item : c.required) settings.InputSetting.KanriByte[item] = kanri_company::kItemRequired;
    SlipBuffers slip(settings);
    slip.Fnc_ClearDenpyouBuff();
    // Runs after the slip was built on the settings, so cases that change settings rely on the
    // slip seeing this same object.
    c.fill(settings, slip.DHeadBuff[kWorking], slip.DMeisaiBuff[kWorking]);
    const Typ_DHead before = slip.DHeadBuff[kWorking];

    // Starting from 99, which is no valid item or row, shows that the check itself wrote the -1 or
    // the number.
    int16_t item = 99, row = 99;
    ASSERT_TRUE(Fnc_InputNecessaryCheck(slip, item, row)) << c.what;
    EXPECT_EQ(item, c.item) << c.what;
    if (c.item >= 17 && c.item <= 35) {
      EXPECT_EQ(row, c.row) << c.what;
    }
    EXPECT_EQ(std::memcmp(&before, &slip.DHeadBuff[kWorking], sizeof before), 0) << c.what;
  }
}

TEST(InputNecessaryCheck, LineItemsFocusTheirColumnInTheirRow) {
  FocusBox box;
  ASSERT_TRUE(NecessaryFocusBox(17, 2, box));
  EXPECT_EQ(box.array, BoxArray::MText01);
  // Row 2 x 20 + column 1.
  EXPECT_EQ(box.index, 41);
  ASSERT_TRUE(NecessaryFocusBox(35, 8, box));
  EXPECT_EQ(box.index, 179);
  // Row 9 is one past the last row.
  EXPECT_FALSE(NecessaryFocusBox(17, 9, box));
  // Header items ignore the row.
  ASSERT_TRUE(NecessaryFocusBox(kItemNouhinDate, 12, box));
  // Row 12 would be refused for a line item but has no effect here.
  EXPECT_EQ(box.array, BoxArray::HText01);
  EXPECT_EQ(box.index, 9);
  EXPECT_FALSE(NecessaryFocusBox(-1, 0, box));
  // Item numbers end at 50.
  EXPECT_FALSE(NecessaryFocusBox(51, 0, box));
}

}  // namespace
}  // namespace slipentry

}  // namespace tavrel
