// The product save: the boxes of the product form stored as one product
// record of GOODS.QRV (new, or the product loaded in the form) with its
// entries in the four product search tables, under the product lock
// (management-ledger record 3).
#pragma once

#include <cstdint>

#include "apps/product/product_buffers.hpp"
#include "common/records/product.hpp"
#include "keyindex/transaction.hpp"
#include "platform/forms/services.hpp"

namespace gorvash {

// The save of the form's product, after the user confirmed it.
//
// - Box 0 empty: "商品№を入力して下さい。", then the number prompt; the
//   prompt left without a number ends the save (false, nothing written).
// - 品名 and 規格 both blank: "品名又は規格を入力して下さい。", false.
// - `goodsBuff` takes the boxes (Fnc_ProductBoxesToBuff; the reserved fields
//   keep what it held) and is the record written.
// - Under the lock, a number new to the record (a new product, or a loaded
//   one whose stored number differs) that GOODSS1 holds for another product
//   gives "同一商品№が存在します。" and nothing is written.
// - `loadGoodsRecNo` 0 stores a new product at the count + 1; otherwise
//   product `loadGoodsRecNo` is rewritten, its old entries made from the
//   record read under the lock. On success `loadGoodsRecNo` is the record
//   written and "登録しました。" is shown.
// - Any failure (the second handle sets, the lock, a read, a write, an
//   index update, a value that does not fit its field) stops at once:
//   "登録に失敗しました。" once the lock is released and the handles are
//   closed, false, `loadGoodsRecNo` unchanged. Where the counter does not
//   fit GOODS.QRV or a search table breaks its rules (other than by the
//   entries of a new save that stopped, which the next new save clears), the
//   message asks for the rebuild of the product search keys instead.
//
// The engine's moves run with a yield that lets the windows repaint but
// takes no user input, so no other handler of the form runs meanwhile. The
// caller enables the number change and refreshes the count: `seen`, when
// given, receives what the save saw of it (keyindex::SavedCount).
bool Fnc_SyouhinWrite4(forms::Services& ui, const ProductBoxTexts& boxes, int32_t& loadGoodsRecNo,
                       Typ_Goods& goodsBuff, const KeptPrices& kept = {}, keyindex::SavedCount* seen = nullptr);

}  // namespace gorvash
