/*
 * Finds the first required slip item that is still empty and turns an item number into the box to
 * focus. Both functions work from one table, in which an entry's position is its item number and
 * the entry holds a test for being filled and the box. The check asks the settings whether an item
 * is required and the table whether it is filled, going through the header, then the rows in use,
 * then the remaining items. It stops at the first gap, and the item and row it reports are what
 * NecessaryFocusBox takes. Neither function keeps state between calls.
 */
#include "apps/slipentry/slip/input_check.hpp"

#include <iterator>

#include "common/records/kanri_map.hpp"

namespace tavrel {

namespace slipentry {
namespace {

constexpr int kLastHeadItem = 16;  // items 0-16: the header before the lines
constexpr int kFirstLineItem = 17;
constexpr int kLastLineItem = 35;  // items 17-35: one line, column = item - 16
// Also the step between rows in MText01, so it has to match the way the grid numbers its boxes.
constexpr int kLineColumns = 20;

template <std::size_t N>
bool Filled(const FixedText<N>& field) {
  return !field.IsBlank();
}
// A field stored as several column values counts as filled as soon as one of them is not blank.
template <std::size_t N, std::size_t M>
bool Filled(const FixedText<N> (&values)[M]) {
  for (const FixedText<N>& value : values) {
    if (!value.IsBlank()) return true;
  }
  return false;
}
// Zero counts as empty for numbers and amounts alike, so a required quantity or total of 0 is
// reported as missing. A negative value counts as filled.
bool Filled(int32_t number) { return number != 0; }
bool Filled(const Currency& amount) { return amount != Currency{}; }

// What an item's test looks at.
struct Context {
  // Holds references only, so it is built for a single test and must not outlive the slip it looks
  // at.
  const Typ_DHead& head;
  const Typ_DMeisai& line;
  const Typ_Kanri& options;
};
using Test = bool (*)(const Context&);

// The tests are lambdas without captures, which convert to plain function pointers; whatever a
// test needs has to come through Context.
struct Item {
  Test filled;
  BoxArray array;
  int16_t index;  // a line item: its column
};

// Slip items 0-50 in number order.
const Item kItems[] = {
    {[](const Context& c) { return Filled(c.head.RanA); }, BoxArray::RText01, 0},
    {[](const Context& c) { return Filled(c.head.RanB); }, BoxArray::RText01, 3},
    {[](const Context& c) { return Filled(c.head.RanC); }, BoxArray::RText01, 6},
    {[](const Context& c) { return Filled(c.head.RanD); }, BoxArray::RText01, 9},
    // 訂正区分: the entry field stores only 0 or 1 in the 無 mark.
    {[](const Context& c) { return c.head.TeiseiKubun[1] <= 1; }, BoxArray::RText01, 12},
    {[](const Context& c) { return Filled(c.head.JitsuNouhinDate); }, BoxArray::RText01, 14},
    {[](const Context& c) { return Filled(c.head.RanE); }, BoxArray::RText01, 15},
    {[](const Context& c) { return Filled(c.head.SyaName); }, BoxArray::HText01, 1},
    {[](const Context& c) { return Filled(c.head.TenName); }, BoxArray::HText01, 2},
    {[](const Context& c) { return Filled(c.head.SyaTenCode); }, BoxArray::HText01, 3},
    {[](const Context& c) { return Filled(c.head.BunruiCode); }, BoxArray::HText01, 4},
    {[](const Context& c) { return Filled(c.head.DenpyouKubun); }, BoxArray::HText01, 5},
    {[](const Context& c) {
       // While the option fills the partner number, an empty one is accepted here.
       return c.options.KanriByte[kanri_option::kFillPartnerNo] == 1 || Filled(c.head.AiteDenpyouNo);
     },
     BoxArray::HText01, 6},
    {[](const Context& c) { return Filled(c.head.TorihikisakiCode); }, BoxArray::HText01, 7},
    {[](const Context& c) { return Filled(c.head.HacchuDate); }, BoxArray::HText01, 8},
    {[](const Context& c) { return Filled(c.head.NouhinDate); }, BoxArray::HText01, 9},
    {[](const Context& c) { return Filled(c.head.Bin); }, BoxArray::HText01, 10},
    {[](const Context& c) { return Filled(c.line.Hinmei); }, BoxArray::MText01, 1},
    {[](const Context& c) { return Filled(c.line.Kikaku); }, BoxArray::MText01, 2},
    {[](const Context& c) { return Filled(c.line.SyouhinCode1); }, BoxArray::MText01, 3},
    {[](const Context& c) { return Filled(c.line.SyouhinCode2); }, BoxArray::MText01, 4},
    {[](const Context& c) { return Filled(c.line.Iro); }, BoxArray::MText01, 5},
    {[](const Context& c) { return Filled(c.line.Irisu); }, BoxArray::MText01, 6},
    {[](const Context& c) { return Filled(c.line.Size); }, BoxArray::MText01, 7},
    {[](const Context& c) { return Filled(c.line.Case); }, BoxArray::MText01, 8},
    {[](const Context& c) { return Filled(c.line.Tani); }, BoxArray::MText01, 9},
    {[](const Context& c) { return Filled(c.line.TeiseiSuuryou); }, BoxArray::MText01, 10},
    {[](const Context& c) { return Filled(c.line.Suuryou); }, BoxArray::MText01, 11},
    {[](const Context& c) { return Filled(c.line.Hikiai); }, BoxArray::MText01, 12},
    {[](const Context& c) { return Filled(c.line.Kubun); }, BoxArray::MText01, 13},
    {[](const Context& c) { return Filled(c.line.GenTanka); }, BoxArray::MText01, 14},
    {[](const Context& c) { return Filled(c.line.TeiseiGenkaKingaku); }, BoxArray::MText01, 15},
    {[](const Context& c) { return Filled(c.line.GenkaKingaku); }, BoxArray::MText01, 16},
    {[](const Context& c) { return Filled(c.line.BaiTanka); }, BoxArray::MText01, 17},
    {[](const Context& c) { return Filled(c.line.TeiseiBaikaKingaku); }, BoxArray::MText01, 18},
    {[](const Context& c) { return Filled(c.line.BaikaKingaku); }, BoxArray::MText01, 19},
    {[](const Context& c) { return Filled(c.head.RanF); }, BoxArray::RText02, 0},
    {[](const Context& c) { return Filled(c.head.RanG); }, BoxArray::RText02, 2},
    {[](const Context& c) { return Filled(c.head.RanH); }, BoxArray::RText02, 5},
    {[](const Context& c) { return Filled(c.head.RanI); }, BoxArray::RText02, 7},
    {[](const Context& c) { return Filled(c.head.RanJ); }, BoxArray::RText02, 10},
    {[](const Context& c) { return Filled(c.head.RanK); }, BoxArray::RText02, 13},
    {[](const Context& c) { return Filled(c.head.RanL); }, BoxArray::RText02, 16},
    {[](const Context& c) { return Filled(c.head.GoukeiSuuryou); }, BoxArray::RText02, 21},
    {[](const Context& c) { return Filled(c.head.TeiseiGoukeiSuuryou); }, BoxArray::RText02, 22},
    {[](const Context& c) { return Filled(c.head.GenkaKingakuGoukei); }, BoxArray::RText02, 23},
    {[](const Context& c) { return Filled(c.head.TeiseiGenkaKingakuGoukei); }, BoxArray::RText02, 24},
    {[](const Context& c) { return Filled(c.head.BaikaKingakuGoukei); }, BoxArray::RText02, 25},
    {[](const Context& c) { return Filled(c.head.TeiseiBaikaKingakuGoukei); }, BoxArray::RText02, 26},
    {[](const Context& c) {
       // This item is a choice and not a text, so 0 is a valid value and any value above 1 counts
       // as missing.
       const uint8_t type = c.head.DenpyouFlag[Typ_DHead::DenpyouSyurui];
       return type == 0 || type == 1;
     },
     BoxArray::RText02, 27},
    {[](const Context& c) { return Filled(c.head.SeikyuDate); }, BoxArray::RText02, 28},
};
// Catches an entry added or dropped, but not two that are swapped. Settings bytes and reported
// numbers use the same positions, so the order must stay as it is.
static_assert(std::size(kItems) == kanri_company::kItemCount);

}  // namespace

// True means that the check ran to its end or found a gap, and the item number tells which; false
// means that a row could not be examined. The row is written only once the line loop starts, so it
// says nothing when a header item is missing.
bool Fnc_InputNecessaryCheck(const SlipBuffers& slip, int16_t& IntPara_NecessaryCheckNo, int16_t& IntPara_GyouNo) {
  IntPara_NecessaryCheckNo = -1;
  const Typ_Kanri& required = slip.Settings().InputSetting;
  const Typ_DHead& head = slip.DHeadBuff[kWorking];
  const Typ_Kanri& options = slip.Settings().OptionSetting;
  auto missing = [&](int item, const Typ_DMeisai& line) {
    // The setting is tested first, so a mode other than the required one never reaches the item's
    // test.
    return required.KanriByte[item] == kanri_company::kItemRequired &&
           !kItems[item].filled(Context{head, line, options});
  };

  // Stands in for the line in tests of header and total items, which look only at the header or
  // the options.
  const Typ_DMeisai blank = Fnc_GetBlankDMeisai();
  for (int item = 0; item <= kLastHeadItem; ++item) {
    if (missing(item, blank)) {
      IntPara_NecessaryCheckNo = static_cast<int16_t>(item);
      return true;
    }
  }
  for (int16_t row = 0; row < kLineRows; ++row) {
    IntPara_GyouNo = row;
    const Typ_DMeisai& line = slip.DMeisaiBuff[kWorking][row];
    bool hasInput = false;
    // On this failure the item number is still -1, as on a complete slip, so the caller has to
    // look at the return value first.
    if (!Fnc_CheckMeisaiInput(line, hasInput)) return false;
    // Rows without input are passed over, so required line items do not force every row to be
    // filled. A slip without any lines reports no line item at all.
    if (!hasInput) continue;
    for (int item = kFirstLineItem; item <= kLastLineItem; ++item) {
      if (missing(item, line)) {
        // Rows come before items: a gap at item 30 in row 0 is reported ahead of one at item 17 in
        // row 1.
        IntPara_NecessaryCheckNo = static_cast<int16_t>(item);
        return true;
      }
    }
  }
  // Reached only when no row in use has a gap, so a missing total never hides a missing line item.
  for (int item = kLastLineItem + 1; item < kanri_company::kItemCount; ++item) {
    if (missing(item, blank)) {
      IntPara_NecessaryCheckNo = static_cast<int16_t>(item);
      return true;
    }
  }
  return true;
}

bool NecessaryFocusBox(int16_t item, int16_t row, FocusBox& box) {
  if (item < 0 || item >= kanri_company::kItemCount) return false;
  const Item& it = kItems[item];
  // Outside the grid an item has just one box, so the row is not even checked.
  if (it.array != BoxArray::MText01) {
    box = FocusBox{it.array, it.index};
    return true;
  }
  if (row < 0 || row >= kLineRows) return false;
  // Item 17 in row 2 gives 2 x 20 + 1 = 41, and item 35 in row 8 gives 179, the last box of the
  // grid.
  box = FocusBox{it.array, static_cast<int16_t>(row * kLineColumns + it.index)};
  return true;
}

}  // namespace slipentry

}  // namespace tavrel
