/*
 * Words the question that confirms the numbering kind in SelDenpyouNoKind, which the caller must
 * set first; a kind outside 0-3 gets an empty name, so the table is not read past its end.
 */
#include "apps/admin/main/admin_common.hpp"

#include "apps/admin/ledger/ledger_file.hpp"
#include "common/data/fkeys.hpp"
#include "common/text/text_helpers.hpp"

namespace morvane {

namespace admin {

std::string DenpyouNoKindName(int32_t kind) {
  static const char* const kNames[] = {"連番", "入力年月", "発注日年月", "納品日年月"};
  return kind >= 0 && kind < 4 ? kNames[kind] : "";
}

bool Fnc_DenpyouNoKindMsg(forms::Services& ui) {
  const std::string text =
      "自社伝票№の自動割り振りは、" + DenpyouNoKindName(SelDenpyouNoKind) + "で行います。\r\nよろしいですか？";
  return ui.MsgBox(text, forms::MsgKind::Plain, forms::MsgButtons::YesNo, forms::MsgResult::No) ==
         forms::MsgResult::Yes;
}



}  // namespace admin

}  // namespace morvane
