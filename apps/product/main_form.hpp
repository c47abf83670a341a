// The main form of the product program Gorvash: one product shown in eleven
// boxes over its record, recalled by number, from the product list or in
// number order (▲▼), registered with its four search tables, and renumbered.
// The ledger form it shares with the customer program does the rest; the
// product adds its price boxes.
#pragma once

#include <cstdint>
#include <string>

#include "apps/product/product_buffers.hpp"
#include "common/records/product.hpp"
#include "lookup/ledger_form.hpp"

namespace gorvash {

class SFrm_Main : public lookup::LedgerForm {
 public:
  explicit SFrm_Main(forms::Services& ui);

  // The product shown: its record number, 0 for a new product.
  int32_t LoadGoodsRecNo = 0;
  // The record behind the boxes; its reserved fields go into the next save.
  Typ_Goods GoodsBuff{};
  // The stored values behind price boxes that show empty because the value
  // does not fit them; the save stores them in place of the empty text.
  KeptPrices Kept;

  bool Fnc_SetSyouhinNoToText(int index) { return FillNumber(index); }
  bool Fnc_GoodsBuffToText();
  // The save of the product shown (after the question): true when the
  // product and its four search entries were stored.
  bool Fnc_SyouhinWrite4();

  // The texts of the eleven boxes.
  ProductBoxTexts BoxTexts() const;

 private:
  int32_t& LoadedRecord() override { return LoadGoodsRecNo; }
  bool ReadAndShow(int32_t recNo) override;
  void BlankBuffers() override;
  void ClearReserved() override;
  bool WriteShown() override { return Fnc_SyouhinWrite4(); }
  void ShowListDialog() override;
  // Leaving a price box shows it in its format.
  void BoxLeft(int index) override;
  // Typed into a price box: the value kept behind its empty text is gone.
  void BoxTyped(int index) override;
  void BoxesCleared() override { Kept = KeptPrices{}; }

  void ReformatPrice(int index);
};

}  // namespace gorvash
