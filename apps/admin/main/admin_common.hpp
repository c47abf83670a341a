// What the forms of the administration program share: the question that
// confirms the own-slip-number kind, the function-key captions and the lookup
// of a pressed key in the function-key table.
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/services.hpp"

namespace admin {

// "連番", "入力年月", "発注日年月", "納品日年月" for the kinds 0-3; "" otherwise.
std::string DenpyouNoKindName(int32_t kind);

// "自社伝票№の自動割り振りは、<kind>で行います。" + CRLF + "よろしいですか？"
// for SelDenpyouNoKind (Yes and No, No the default, no icon); true on Yes.
bool Fnc_DenpyouNoKindMsg(forms::Services& ui);

// caption + "[" + the key name of the function slot in FKeyTable + "]".
std::string FKeyCaption(const std::string& caption, int slot);

// The first function slot, in the order 0, 1, 2, 4, 5, 6, 7, 9, whose key
// code in FKeyTable is `keyCode`; -1 for none.
int FKeySlotOf(int16_t keyCode);


}  // namespace admin
