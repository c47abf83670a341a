// The main form of the customer program Kulmeth: one customer shown in 24
// boxes over its two records, recalled by number, from the customer list or
// in number order (▲▼), written with its three search tables, renumbered, and
// its address filled in from the postal code. The ledger form it shares with
// the product program does the rest.
#pragma once

#include <cstdint>
#include <string>

#include "apps/customer/customer_buffers.hpp"
#include "common/records/customer.hpp"
#include "lookup/ledger_form.hpp"

namespace kulmeth {

class SFrm_Main : public lookup::LedgerForm {
 public:
  explicit SFrm_Main(forms::Services& ui);

  forms::Label Label3;                           // the slip-type hint
  forms::CommandButton Cmd_Address;              // 住所: the address from the postal code
  forms::Menu MENU_HELP2;                        // the web page of the help settings
  forms::Menu MENU_H2;

  // The customer shown: its record number, 0 for a new entry.
  int32_t LoadedRecNo = 0;
  // The records behind the boxes; their reserved fields go into the next write.
  Typ_Tokui TokuiData{};
  Typ_Tokui2 Tokui2Data{};

  bool Fnc_SetTokuisakiNoToText(int index) { return FillNumber(index); }
  bool Fnc_CustomerBuffToText();
  // The write of the customer shown (after the question): true when the
  // customer and its three search entries were stored.
  bool Fnc_CustomerWrite4();

  // The texts of the 24 boxes.
  CustomerBoxTexts BoxTexts() const;

 private:
  int32_t& LoadedRecord() override { return LoadedRecNo; }
  bool ReadAndShow(int32_t recNo) override;
  void BlankBuffers() override;
  void ClearReserved() override;
  bool WriteShown() override { return Fnc_CustomerWrite4(); }
  void ShowListDialog() override;
  // The number change rewrites TOKUI only: TOKUI2 is not read again.
  void ShowRenumbered() override;
  void SettingsRead() override;
  void EnterPressed(int index) override;

  void Cmd_Address_Click();
  void MENU_HELP2_Click();

  std::string webPage_;
};

}  // namespace kulmeth
