// What the forms of the administration program share: the question that
// confirms the own-slip-number kind. Function-key captions and the lookup of
// a pressed key come from common/data/fkeys.hpp.
#pragma once

#include <cstdint>
#include <string>

#include "common/data/fkeys.hpp"
#include "platform/forms/services.hpp"

namespace morvane {

namespace admin {

// "連番", "入力年月", "発注日年月", "納品日年月" for the kinds 0-3; "" otherwise.
std::string DenpyouNoKindName(int32_t kind);

// "自社伝票№の自動割り振りは、<kind>で行います。" + CRLF + "よろしいですか？"
// for SelDenpyouNoKind (Yes and No, No the default, no icon); true on Yes.
bool Fnc_DenpyouNoKindMsg(forms::Services& ui);

}  // namespace admin

}  // namespace morvane
