// What the settings screens of the administration program share: the
// management ledger held in slot 0 while a screen is loaded, the
// read-modify-write of a settings record under one retry budget (each record
// held by a dataio::RecordLock), the registration question and its answers,
// the function-key captions and keys and the tooltip in the status bar.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/data/fkeys.hpp"
#include "common/data/record_lock.hpp"
#include "common/data/retry.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "platform/forms/forms.hpp"

namespace morvane {

namespace admin_settings {

inline constexpr const char* kMsgOpenFailed = "管理ファイルのオープンに失敗しました。";
inline constexpr const char* kAskRegister = "登録します。\r\nよろしいですか？";
inline constexpr const char* kMsgRegistered = "登録しました。";
inline constexpr const char* kMsgRegisterFailed = "登録に失敗しました。";
inline constexpr const char* kTipRegister = "設定内容を登録します。";
inline constexpr const char* kTipBack = "前の画面に戻ります。";

// The management ledger in slot 0 of FileNoTable (random access, 256-byte
// records, read and write, shared) for the life of a screen, closed when the
// screen unloads or goes away.
class LedgerSlot {
 public:
  LedgerSlot() = default;
  LedgerSlot(const LedgerSlot&) = delete;
  LedgerSlot& operator=(const LedgerSlot&) = delete;
  ~LedgerSlot() { Close(); }

  bool Open(const std::string& path);
  // Closes the slot when this object opened it.
  void Close();
  bool IsOpen() const { return open_; }

 private:
  bool open_ = false;
};

// Reads and writes of the ledger in slot 0 for routines that store several
// records under one retry budget (single records go through
// Fnc_UpdateKanriRecord). A failed read leaves the blank record in `rec`: a caller
// must never write that back.
template <typename T>
bool ReadLedger(int32_t recordNo, T& rec, dataio::Retry& retry) {
  return dataio::ReadRecord(dataslot::kKanri, recordNo, rec, retry);
}
template <typename T>
bool WriteLedger(int32_t recordNo, const T& rec, dataio::Retry& retry) {
  return dataio::WriteRecord(dataslot::kKanri, recordNo, rec, retry);
}

// The registration of every screen: the question "登録します。" (Yes/No); on
// Yes `write` runs and "登録しました。" or "登録に失敗しました。" follows.
enum class RegisterResult { Declined, Written, Failed };
RegisterResult ConfirmAndRegister(forms::Services& ui, const std::function<bool()>& write);

// The function keys of every settings screen (its form's KeyDown): the
// register key runs `registerAction`, the close key unloads the screen;
// either key is consumed, every other key passes on.
void HandleScreenKeys(forms::Form& screen, int16_t& keyCode, const std::function<void()>& registerAction);

// The status bar shows the control's tooltip whenever it gets the focus (kept
// in front of a GotFocus handler the control already has).
void ShowTipOnFocus(forms::Control& control, forms::StatusBar& bar);

}  // namespace admin_settings

}  // namespace morvane
