#include "apps/admin/main/admin_common.hpp"

#include "apps/admin/ledger/ledger_file.hpp"
#include "common/data/fkeys.hpp"
#include "common/text/text_helpers.hpp"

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

std::string FKeyCaption(const std::string& caption, int slot) {
  std::string label;
  Fnc_GetFKeyLabel(static_cast<int16_t>(FKeyTable.KeyCode[slot]), label);
  return caption + "[" + label + "]";
}

int FKeySlotOf(int16_t keyCode) {
  static constexpr int kOrder[] = {fkey::kDelete,  fkey::kList,     fkey::kPrint, fkey::kRegister,
                                   fkey::kSearch,  fkey::kPrevious, fkey::kNext,  fkey::kClose};
  for (int slot : kOrder) {
    if (FKeyTable.KeyCode[slot] == keyCode) return slot;
  }
  return -1;
}

}  // namespace admin
