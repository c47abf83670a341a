// The four box arrays of the slip-entry form and the own-slip-number box, in
// one holder that the form owns and the field routines work on. The holder
// only names the boxes; the form places them and connects their events.
#pragma once

#include <cstdint>

#include "platform/forms/control_array.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"

namespace tavrel {

namespace slipentry {

// The blocks of the slip form in the order Enter walks them: 頭書① (RText01,
// the column boxes A-E above the header), 頭書② (HText01, the header), 明細
// (MText01, the line grid) and 頭書③ (RText02, the column boxes F-L, the
// totals, the slip type and the billing date).
enum class Section : int16_t { RText01 = 0, HText01 = 1, MText01 = 2, RText02 = 3 };
inline constexpr int kSectionCount = 4;

inline constexpr int16_t kRText01Count = 18;
inline constexpr int16_t kHText01Count = 11;
inline constexpr int16_t kMText01Count = 180;  // 20 x row + column
inline constexpr int16_t kRText02Count = 29;
inline constexpr int16_t kLineColumns = 20;
inline constexpr int16_t kBoxCount[kSectionCount] = {kRText01Count, kHText01Count, kMText01Count,
                                                     kRText02Count};

// Boxes of the header and the lower block that the field routines fill.
inline constexpr int16_t kHTextTokuisakiNo = 0;  // customer number
inline constexpr int16_t kRText02TeiseiGenkaGoukei = 24;
inline constexpr int16_t kRText02TeiseiBaikaGoukei = 26;
inline constexpr int16_t kRText02DenpyouSyurui = 27;  // slip type "1" or "2"

struct SlipBoxes {
  forms::ControlArray<forms::TextBox> RText01, HText01, MText01, RText02;
  forms::TextBox Text1;

  // Creates every element (RText01(0..17), HText01(0..10), MText01(0..179),
  // RText02(0..28)) and Text1 on `form`, in that order.
  void AddTo(forms::Form& form);

  forms::ControlArray<forms::TextBox>& Array(Section section);
};

}  // namespace slipentry

}  // namespace tavrel
