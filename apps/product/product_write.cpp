#include "apps/product/product_write.hpp"

#include <string>
#include <vector>

#include "common/records/fixed_text.hpp"
#include "common/search/ledger_search.hpp"
#include "common/search/match_modes.hpp"
#include "keyindex/keyindex.hpp"
#include "keyindex/transaction.hpp"
#include "lookup/code_input.hpp"

namespace gorvash {

namespace {

const char* const kMsgFailed = "登録に失敗しました。";
const char* const kMsgRebuildKeys =
    "商品検索キーが正しくありません。\r\n[検索キー再構築]で商品検索キーを再構築してください。";

enum class Outcome { Saved, Duplicate, Failed, NeedsRebuild };

Outcome Writes(keyindex::ProductTransaction& tx, int32_t& recNo, const Typ_Goods& goods);

// The writes under the lock. The transaction releases the lock and closes
// the second handle sets when it goes out of scope, before any message. A
// failed write that met a counter or a table only the rebuild of the search
// keys mends asks for that rebuild.
Outcome Store(int32_t& recNo, const Typ_Goods& goods, keyindex::SavedCount& seen) {
  keyindex::ProductTransaction tx;
  Outcome outcome = Writes(tx, recNo, goods);
  if (outcome == Outcome::Failed && tx.Locked() && tx.NeedsRebuild()) outcome = Outcome::NeedsRebuild;
  seen = tx.Seen();
  return outcome;
}

Outcome Writes(keyindex::ProductTransaction& tx, int32_t& recNo, const Typ_Goods& goods) {
  if (!tx.Locked()) return Outcome::Failed;
  // The record past the counter that a new save left unfinished (recalled
  // through its entries) is saved as new: that completes it.
  bool unfinished = false;
  if (recNo != 0 && !tx.Unfinished(recNo, unfinished)) return Outcome::Failed;
  const bool isNew = recNo == 0 || unfinished;
  Typ_Goods stored;
  if (!isNew && !tx.ReadStored(recNo, stored)) return Outcome::Failed;
  // A product keeps its own number even where an imported record shares it.
  // The entries of the record a new save writes are those of an unfinished
  // save, which this one replaces: they hold no number.
  const std::string number = goods.SyouhinNo.Text(1);
  if (isNew || stored.SyouhinNo.Text(1) != number) {
    bool held = false;
    if (!Fnc_SyouhinNumberHeld(number, isNew ? tx.NewRecordNo() : recNo, held)) return Outcome::Failed;
    if (held) return Outcome::Duplicate;
  }
  int32_t at = recNo;
  if (isNew) {
    if (!tx.ReserveNewRecord(at)) return Outcome::Failed;
  } else if (!tx.WriteCounter()) {
    return Outcome::Failed;
  }
  if (!tx.WriteRecord(at, goods) || !tx.UpdateKeys(at, isNew ? nullptr : &stored, goods)) return Outcome::Failed;
  // A new product counts from the last write on.
  if (isNew && !tx.CommitNewRecord()) return Outcome::Failed;
  recNo = at;
  return Outcome::Saved;
}

}  // namespace

bool Fnc_SyouhinWrite4(forms::Services& ui, const ProductBoxTexts& boxes, int32_t& loadGoodsRecNo,
                       Typ_Goods& goodsBuff, const KeptPrices& kept, keyindex::SavedCount* seen) {
  if (seen != nullptr) *seen = {};
  std::string number = Fnc_CutNullTrim(boxes[product_box::kNumber], 1);
  if (number.empty()) {
    ui.MsgBox("商品№を入力して下さい。", forms::MsgKind::Warning);
    CodeInputNo.clear();
    SFrm_CodeInput prompt(ui, CodeInputLedger::Product);
    prompt.Show(forms::vbModal);
    number = Fnc_CutNullTrim(CodeInputNo, 1);
    if (number.empty()) return false;
  }
  if (Fnc_CutNullTrim(boxes[product_box::kName], 1).empty() &&
      Fnc_CutNullTrim(boxes[product_box::kSpec], 1).empty()) {
    ui.MsgBox("品名又は規格を入力して下さい。", forms::MsgKind::Warning);
    return false;
  }
  Typ_Goods goods = goodsBuff;
  if (!Fnc_ProductBoxesToBuff(boxes, number, kept, goods)) {
    ui.MsgBox(kMsgFailed, forms::MsgKind::Critical);
    return false;
  }
  goodsBuff = goods;

  int32_t recNo = loadGoodsRecNo;
  Outcome outcome;
  {
    keyindex::ScopedYieldHook yield([&ui] { ui.DoEventsWithoutInput(); });
    keyindex::SavedCount saved;
    outcome = Store(recNo, goods, saved);
    if (seen != nullptr) *seen = saved;
  }
  switch (outcome) {
    case Outcome::Saved:
      loadGoodsRecNo = recNo;
      ui.MsgBox("登録しました。", forms::MsgKind::Information);
      return true;
    case Outcome::Duplicate:
      ui.MsgBox("同一商品№が存在します。", forms::MsgKind::Warning);
      return false;
    case Outcome::NeedsRebuild:
      ui.MsgBox(kMsgRebuildKeys, forms::MsgKind::Critical);
      return false;
    case Outcome::Failed:
    default:
      ui.MsgBox(kMsgFailed, forms::MsgKind::Critical);
      return false;
  }
}

}  // namespace gorvash
