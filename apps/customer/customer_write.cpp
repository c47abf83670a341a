// Fnc_CustomerWrite4: the boxes into the two customer records, then the
// customer writer's transaction under the customer lock (management-ledger
// record 2): record number, TOKUI and TOKUI2, the three search tables.
#include <vector>

#include "apps/customer/main_form.hpp"
#include "common/records/fixed_text.hpp"
#include "common/search/ledger_search.hpp"
#include "common/search/match_modes.hpp"
#include "keyindex/keyindex.hpp"
#include "keyindex/transaction.hpp"
#include "lookup/code_input.hpp"

namespace kulmeth {

namespace {

const char* const kMsgFailed = "登録に失敗しました。";
const char* const kMsgRebuildKeys =
    "得意先検索キーが正しくありません。\r\n[検索キー再構築]で得意先検索キーを再構築してください。";

// The engine's moves let the windows repaint, never the user's input in: no
// other handler of the form runs while the write is under way.
class QuietYield {
 public:
  explicit QuietYield(forms::Services& ui) { keyindex::SetYieldHook([&ui] { ui.DoEventsWithoutInput(); }); }
  ~QuietYield() { keyindex::SetYieldHook(nullptr); }
  QuietYield(const QuietYield&) = delete;
  QuietYield& operator=(const QuietYield&) = delete;
};

}  // namespace

bool SFrm_Main::Fnc_CustomerWrite4() {
  forms::Services& ui = Ui();
  // The count label on every way out, from what the transaction saw.
  struct CountOnExit {
    SFrm_Main& form;
    keyindex::SavedCount seen;
    ~CountOnExit() { form.ShowSavedCount(seen); }
  } countOnExit{*this, {}};

  // Fill and check: nothing is opened or written yet.
  std::string number = Fnc_CutNullTrim(Text1[customer_box::kNumber].Text(), 1);
  if (number.empty()) {
    ui.MsgBox("得意先№を入力して下さい。", forms::MsgKind::Warning);
    CodeInputNo.clear();
    SFrm_CodeInput prompt(ui, CodeInputLedger::Customer);
    prompt.Show(forms::vbModal);
    if (CodeInputNo.empty()) return false;
    number = CodeInputNo;
  }
  const CustomerBoxTexts boxes = BoxTexts();
  if (Fnc_CutNullTrim(boxes[customer_box::kCompany], 1).empty() &&
      Fnc_CutNullTrim(boxes[customer_box::kStore], 1).empty()) {
    ui.MsgBox("社名又は店名を入力して下さい。", forms::MsgKind::Warning);
    return false;
  }
  Typ_Tokui tokui = TokuiData;
  Typ_Tokui2 tokui2 = Tokui2Data;
  if (!Fnc_CustomerBoxesToBuff(boxes, number, tokui, tokui2)) {
    ui.MsgBox(kMsgFailed, forms::MsgKind::Critical);
    return false;
  }
  TokuiData = tokui;
  Tokui2Data = tokui2;

  QuietYield yield(ui);
  keyindex::CustomerTransaction tx;
  struct SeenOnExit {
    CountOnExit& count;
    const keyindex::CustomerTransaction& tx;
    ~SeenOnExit() { count.seen = tx.Seen(); }
  } seenOnExit{countOnExit, tx};
  if (!tx.Locked()) {
    ui.MsgBox(kMsgFailed, forms::MsgKind::Critical);
    return false;
  }
  // Under the lock no other writer can take the number meanwhile. The
  // entries of the record a new save writes are those of a new save that
  // stopped, which this one replaces: they hold no number. (A recalled
  // record past the counter is such a record: its save completes it.)
  bool unfinished = false;
  bool held = false;
  if ((LoadedRecNo != 0 && !tx.Unfinished(LoadedRecNo, unfinished)) ||
      !Fnc_CustomerNumberHeld(number, LoadedRecNo == 0 || unfinished ? tx.NewRecordNo() : LoadedRecNo, held)) {
    tx.Unlock();
    ui.MsgBox(kMsgFailed, forms::MsgKind::Critical);
    return false;
  }
  if (held) {
    tx.Unlock();
    ui.MsgBox("同一得意先№が存在します。", forms::MsgKind::Warning);
    return false;
  }
  int32_t recNo = LoadedRecNo;
  if (!tx.Write(recNo, tokui, tokui2)) {
    // A counter or a table that only the rebuild of the search keys mends
    // fails every later save too: say so.
    const bool rebuild = tx.NeedsRebuild();
    tx.Unlock();
    ui.MsgBox(rebuild ? kMsgRebuildKeys : kMsgFailed, forms::MsgKind::Critical);
    return false;
  }
  tx.Unlock();
  LoadedRecNo = recNo;
  MENU_ChangeCode.SetEnabled(true);
  ui.MsgBox("登録しました。", forms::MsgKind::Information);
  return true;
}

}  // namespace kulmeth
