// The frame the three list dialogs share: a search item, a search text, the
// search button, the result list with tab-separated columns and a status bar
// that shows the tooltip of the focused control. A row carries the record
// number of its record; a chosen row sets HelpRecordNo and HelpSelected.
//
// A dialog derives from it, declares the five controls in its own tab order
// and places them, then calls DeclareFrame; it supplies its search items and
// its search.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"

namespace lookup {

// "検索データが見つかりません。"
extern const char* const kNothingFound;

// What a search gave: the number of entries the search returned (0 = nothing
// found), the tab stops of the rows and the rows with their record numbers.
struct HelpRows {
  int32_t count = 0;
  std::vector<int32_t> tabStops;
  struct Row {
    std::string text;
    int32_t recNo = 0;
  };
  std::vector<Row> rows;
};

class HelpListForm : public forms::Form {
 public:
  forms::TextBox Text1;
  forms::ListBox List1;
  forms::CommandButton Command1;
  forms::ComboBox Combo1;
  forms::StatusBar StatusBar1;

  // The selected row's record number into HelpRecordNo, then HelpSelected
  // true; false (both untouched) when no row is selected.
  bool Fnc_SelectListData();

 protected:
  // `searchKind` is the program-wide variable that remembers the search item.
  HelpListForm(forms::Services& ui, std::string name, int16_t& searchKind);

  // Window style, texts and fonts of the frame, and its event handlers. Call
  // after the controls are declared.
  void DeclareFrame(int clientWidth, int clientHeight);

  virtual std::vector<std::string> SearchItems() const = 0;
  // Runs the search of `item` from `key` (trimmed) and builds the rows.
  virtual void Find(int16_t item, const std::string& key, HelpRows& found) = 0;

 private:
  void Form_Load();
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void Combo1_Click();
  void Combo1_KeyDown(int16_t& keyCode, int16_t shift);
  void Text1_KeyDown(int16_t& keyCode, int16_t shift);
  void Text1_KeyPress(int16_t& keyAscii);
  void Text1_GotFocus();
  void List1_KeyDown(int16_t& keyCode, int16_t shift);
  void List1_KeyPress(int16_t& keyAscii);
  void List1_DblClick();
  void ShowToolTip(const forms::Control& control);
  void Search();

  int16_t& searchKind_;
};

}  // namespace lookup
