// The main form of the product program Gorvash: one product shown in eleven
// boxes over its record, recalled by number, from the product list or in
// number order (▲▼), registered with its four search tables, and renumbered.
#pragma once

#include <cstdint>
#include <string>

#include "apps/product/product_buffers.hpp"
#include "common/records/kanri.hpp"
#include "common/records/product.hpp"
#include "platform/forms/forms.hpp"

class SFrm_Main : public forms::Form {
 public:
  explicit SFrm_Main(forms::Services& ui);

  forms::ControlArray<forms::Label> Label1;            // the box labels, by box number
  forms::ControlArray<forms::TextBox> Text1;           // the eleven boxes
  forms::ControlArray<forms::CommandButton> Command2;  // (0) ▼ next, (1) ▲ previous
  forms::CommandButton Command4;                       // 一覧
  forms::CommandButton Command1;                       // 登録
  forms::CommandButton Command3;                       // 閉じる
  forms::CommandButton Command5;                       // 新規
  forms::Label Label2;                                 // 登録数(n件)
  forms::TextBox Text2;                                // 登録中です。 while a save runs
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
  forms::Menu MENU_HELP_SUB;

  // The product shown: its record number, 0 for a new product.
  int32_t LoadGoodsRecNo = 0;
  // The record behind the boxes; its reserved fields go into the next save.
  Typ_Goods GoodsBuff{};
  // Settings read at start-up: records 8, 9 and 24 of the management ledger.
  Typ_Kanri ImeModeData{};
  Typ_Kanri CharKindData{};
  Typ_Kanri OptionData{};
  // True while a save runs.
  bool WriteBusy = false;
  // The stored values behind price boxes that show empty because the value
  // does not fit them; the save stores them in place of the empty text.
  KeptPrices Kept;

  bool Fnc_SetSyouhinNoToText(int index);
  bool Fnc_SetFKeyDisp();
  bool Fnc_ClearData();
  bool Fnc_DispDataCount();
  bool Fnc_GoodsBuffToText();
  bool Fnc_SetNextFocus(int index);
  bool Fnc_SetBeforeFoucs(int index);
  // The save of the product shown (after the question): true when the
  // product and its four search entries were stored.
  bool Fnc_SyouhinWrite4();

  // The texts of the eleven boxes.
  ProductBoxTexts BoxTexts() const;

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
  void MENU_ChangeCode_Click();
  void MENU_HELP1_Click();
  void MENU_HELP_SUB_Click();

  // Shows a product read afresh; a failed read leaves everything as it was.
  bool ShowProduct(int32_t recNo);
  // No product loaded: LoadGoodsRecNo 0, the number change menu off, a blank record.
  void ForgetProduct();
  void AskClear();
  void Recall();
  void ReformatPrice(int index);
  // Puts a text into a box from the program (not typed by the user).
  void SetBox(int index, const std::string& text);

  bool text1Changing_ = false;
  // Set while the program itself writes a box (a typed change forgets the
  // value kept behind a price box).
  bool showing_ = false;
  // Set while the copy of 新規 moves the focus out of the number box, which
  // must not recall the product it copies.
  bool skipRecall_ = false;
  // Set when the program ends without asking (another copy runs, start-up failed).
  bool ending_ = false;
};
