// The required-field check of the slip save: which slip item that the
// settings mark as required (record 1, input mode 1) is still empty on the
// working slip, and the box that receives the focus for it.
#pragma once

#include <cstdint>

#include "apps/slipentry/slip/slip_buffers.hpp"

namespace tavrel {

namespace slipentry {

// The four box arrays of the slip form: RText01(0..17) columns A-E with the
// correction marks and the actual delivery date, HText01(0..10) the header,
// MText01(0..179) the line grid (index 20 x row + column), RText02(0..28)
// columns F-L, the totals, the slip type and the billing date.
enum class BoxArray { RText01, HText01, MText01, RText02 };

struct FocusBox {
  BoxArray array = BoxArray::HText01;
  int16_t index = 0;
};

// Slip item numbers that the save names on its own.
inline constexpr int16_t kItemHacchuDate = 14;  // 発注日
inline constexpr int16_t kItemNouhinDate = 15;  // 納品日

// IntPara_NecessaryCheckNo = -1 when every required item is filled, else the
// number (0-50) of the first missing one in the order items 0-16, then the
// line rows from top to bottom with items 17-35 in each row that holds any
// input (Fnc_CheckMeisaiInput), then items 36-50; IntPara_GyouNo = the row
// (0-8) of a missing line item. A required partner slip number (item 12)
// counts as filled while option 50 fills it at the save. Reads only the
// working copy and the settings; changes nothing.
bool Fnc_InputNecessaryCheck(const SlipBuffers& slip, int16_t& IntPara_NecessaryCheckNo, int16_t& IntPara_GyouNo);

// The box of item `item` (0-50; a line item in row `row`, 0-8). False for a
// number or row outside, which moves no focus.
bool NecessaryFocusBox(int16_t item, int16_t row, FocusBox& box);

}  // namespace slipentry

}  // namespace tavrel
