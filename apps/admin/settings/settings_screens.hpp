// How the administration main form opens its settings screens: each function
// shows one screen modally over the active form on the management ledger at
// `kanriPath`, and returns once the screen has closed. The caller checks the
// data folder and the data version first.
#pragma once

#include <string>

#include "platform/forms/services.hpp"

namespace morvane {

namespace admin_settings {

// ツール > Tavrel項目設定 (SFrm_Sub02): slip input items, record 1.
void ShowSlipInputItems(forms::Services& ui, const std::string& kanriPath);
// ツール > 項目移動順設定 (SFrm_Sub03): slip input order, records 5 and 6.
void ShowInputOrder(forms::Services& ui, const std::string& kanriPath);
// ツール > 入力時IMEモード設定 (SFrm_Sub05): IME modes, records 8, 10, 22.
void ShowImeModes(forms::Services& ui, const std::string& kanriPath);
// ツール > 入力文字種設定 (SFrm_Sub06): character kinds, records 9, 11, 7.
void ShowCharKinds(forms::Services& ui, const std::string& kanriPath);
// ツール > 入力&登録処理設定 (SFrm_Sub09): entry and registration options, record 24.
void ShowEntryOptions(forms::Services& ui, const std::string& kanriPath);
// ツール > キー設定 (SFrm_Sub07): function keys, record 23. True when a new
// assignment was registered: FKeyTable then holds it, and the owner may
// rebuild its button captions.
bool ShowFunctionKeys(forms::Services& ui, const std::string& kanriPath);
// ツール > 請求書日付設定 (SFrm_Sub14): invoice date basis, record 37.
void ShowInvoiceDateBasis(forms::Services& ui, const std::string& kanriPath);

}  // namespace admin_settings

}  // namespace morvane
