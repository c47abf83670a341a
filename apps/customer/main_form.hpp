// The main form of the customer program Kulmeth: one customer shown in 24
// boxes over its two records, recalled by number, from the customer list or
// in number order (▲▼), written with its three search tables, renumbered, and
// its address filled in from the postal code.
#pragma once

#include <cstdint>
#include <string>

#include "apps/customer/customer_buffers.hpp"
#include "common/records/customer.hpp"
#include "common/records/kanri.hpp"
#include "platform/forms/forms.hpp"

class SFrm_Main : public forms::Form {
 public:
  explicit SFrm_Main(forms::Services& ui);

  forms::ControlArray<forms::Label> Label1;      // the box labels, by box number
  forms::ControlArray<forms::TextBox> Text1;     // the 24 boxes
  forms::Label Label3;                           // the slip-type hint
  forms::CommandButton Cmd_Address;              // 住所: the address from the postal code
  forms::ControlArray<forms::CommandButton> Command2;  // (0) ▼ next, (1) ▲ previous
  forms::CommandButton Command4;                 // 一覧
  forms::CommandButton Command1;                 // 登録
  forms::CommandButton Command3;                 // 閉じる
  forms::CommandButton Command5;                 // 新規
  forms::Label Label2;                           // 登録数(n件)
  forms::TextBox Text2;                          // 登録中です。 while a write runs
  forms::StatusBar StatusBar1;

  forms::Menu MENU01;
  forms::Menu MENU_WRITE;
  forms::Menu MENU_NEW;
  forms::Menu MENU_NO;
  forms::Menu MENU_END;
  forms::Menu MENU_OPTION;
  forms::Menu MENU_ChangeCode;
  forms::Menu MENU_HELP;
  forms::Menu MENU_HELP1;
  forms::Menu MENU_H1;
  forms::Menu MENU_HELP2;
  forms::Menu MENU_H2;
  forms::Menu MENU_HELP_SUB;

  // The customer shown: its record number, 0 for a new entry.
  int32_t LoadedRecNo = 0;
  // The records behind the boxes; their reserved fields go into the next write.
  Typ_Tokui TokuiData{};
  Typ_Tokui2 Tokui2Data{};
  // Settings read at start-up: records 10, 11 and 24 of the management ledger.
  Typ_Kanri ImeModeData{};
  Typ_Kanri CharKindData{};
  Typ_Kanri OptionData{};
  // True while a write runs.
  bool WriteBusy = false;

  bool Fnc_SetTokuisakiNoToText(int index);
  bool Fnc_SetFKeyDisp();
  bool Fnc_ClearData();
  bool Fnc_DispDataCount();
  bool Fnc_CustomerBuffToText();
  bool Fnc_SetNextFocus(int index);
  bool Fnc_SetBeforeFoucs(int index);
  // The write of the customer shown (after the question): true when the
  // customer and its three search entries were stored.
  bool Fnc_CustomerWrite4();

  // The setting item (records 10 and 11) of a box.
  static int SettingItemOf(int box);
  // The texts of the 24 boxes.
  CustomerBoxTexts BoxTexts() const;

 private:
  void Form_Load();
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void Form_Unload(bool& cancel);
  void Text1_Change(int index);
  void Text1_GotFocus(int index);
  void Text1_LostFocus(int index);
  void Text1_KeyDown(int index, int16_t& keyCode, int16_t shift);
  void Text1_KeyPress(int index, int16_t& keyAscii);
  void Command1_Click();
  void Command2_Click(int index);
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();
  void Cmd_Address_Click();
  void MENU_ChangeCode_Click();
  void MENU_HELP1_Click();
  void MENU_HELP2_Click();
  void MENU_HELP_SUB_Click();

  // Shows a customer read afresh; a failed read leaves everything as it was.
  bool ShowCustomer(int32_t recNo);
  // No customer loaded: LoadedRecNo 0, the renumbering menu off, blank buffers.
  void ForgetCustomer();
  void AskClear();
  void Recall();
  void ReadHelpSettings();

  bool text1Changing_ = false;
  // Set while the new-entry copy moves the focus out of the number box, which
  // must not recall the customer it copies.
  bool skipRecall_ = false;
  // Set when the program ends without asking (another copy runs, start-up failed).
  bool ending_ = false;
  std::string webPage_;
};
