/*
 * Gives each dialog test the same start and clears up after it: the dialog state lives in globals,
 * which are reset before and after a test. Rows and RecNos walk a list box in the same order, so
 * entry i of both belongs to one row.
 */
#include "testing/lookup/lookup_test_support.hpp"

#include "common/data/fkeys.hpp"
#include "lookup/code_input.hpp"
#include "lookup/help_main.hpp"

namespace lookup_test {

namespace {
void ResetState() {
  HelpSelected = false;
  HelpRecordNo = 0;
  HelpListMode = 0;
  HelpSearchKind = 0;
  HelpSyouhinSearchKind = 0;
  HelpDenpyouSearchKind = 0;
  CodeInputNo.clear();
}
}  // namespace

DialogTest::DialogTest() {
  ResetState();
  Fnc_SetDefaultFKeyTable(FKeyTable);
  Fnc_SetInputColor();
}

DialogTest::~DialogTest() {
  ResetState();
  FKeyTable = Typ_FKeyTable{};
}

std::vector<std::string> Rows(const forms::ListBox& list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list.ListCount(); ++i) rows.push_back(list.List(i));
  return rows;
}

std::vector<int32_t> RecNos(const forms::ListBox& list) {
  std::vector<int32_t> recNos;
  for (int i = 0; i < list.ListCount(); ++i) recNos.push_back(list.ItemData(i));
  return recNos;
}

}  // namespace lookup_test
