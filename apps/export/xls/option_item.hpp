// "Excel出力項目設定 [...]": which items of one list kind become columns and
// in which order, in two patterns (KANRI2, item_lists.hpp). The left list
// holds the output columns in order, the right one the items not output;
// buttons move items across and up and down; 登録 stores both patterns,
// 戻る discards the edits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "apps/export/xls/item_lists.hpp"
#include "common/records/kanri.hpp"
#include "platform/forms/forms.hpp"

class SFrm_Option_Item : public forms::Form {
 public:
  SFrm_Option_Item(forms::Services& ui, XlsListKind kind);

  forms::ComboBox Combo1;
  forms::ControlArray<forms::Label> Label1;
  forms::ControlArray<forms::ListBox> List1;           // 0 output, 1 not output
  forms::ControlArray<forms::CommandButton> Command1;  // moves
  forms::ControlArray<forms::CommandButton> Command2;  // 0 登録, 1 戻る
  forms::ControlArray<forms::CommandButton> Command3;  // 0 ▼, 1 ▲
  forms::StatusBar StatusBar1;

  // The names by code (entry 0 empty), a false flag per code, and the count
  // of entries (the item count + 1).
  void Fnc_SetItemString(std::vector<std::string>& names, std::vector<bool>& itemCheck, int& itemCount) const;
  // Fills both lists from the pattern shown.
  bool Fnc_InputOnOffRead();
  // Sorts list `index` by item code.
  void Fnc_Shellsort(int index);
  // Stores both patterns (the shown one from the output list), each under
  // its record lock, the fields besides the item codes as stored. Both
  // records are locked before either is written; false, and nothing
  // written, when a lock or a read fails.
  bool Fnc_KanriWrite();
  bool Fnc_SetFKeyDisp();

 private:
  void Form_Load();
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void List1_KeyDown(int16_t& keyCode, int16_t shift);
  void Combo1_Click();
  void Command1_Click(int index);
  void Command2_Click(int index);
  void Command3_Click(int index);
  // The output list as shown into the item bytes of `pattern`.
  void StorePattern(int pattern);
  // Appends list entry `at` of `from` to `to` and removes it from `from`.
  void MoveEntry(forms::ListBox& from, int at, forms::ListBox& to);
  void Swap(forms::ListBox& list, int a, int b);

  const XlsItemList& list_;
  Typ_Kanri patterns_[2];
  int shown_ = 0;
  bool filled_ = false;
};
