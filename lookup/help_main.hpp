// The state that a program's lookup dialogs share, and the tab stops of their
// result lists.
//
// Opening a list dialog: the opener sets HelpSelected to false and
// HelpRecordNo to 0, shows the dialog modally and, once it has closed, uses
// HelpRecordNo only when HelpSelected is true:
//
//   HelpSelected = false;
//   HelpRecordNo = 0;
//   SFrm_TokuisakiHELP dlg(ui);
//   dlg.Show(forms::vbModal);
//   if (HelpSelected) Fnc_ReadCustomer(HelpRecordNo, customer, customer2);
#pragma once

#include <cstdint>
#include <vector>

#include "platform/forms/controls.hpp"

// True once the user chose a row; the record number that row carries (TOKUI
// for customers, GOODS for products, DHEAD for slips).
extern bool HelpSelected;
extern int32_t HelpRecordNo;
// Customer lookup only: 0 = normal lookup, 1 = company-name list.
extern int16_t HelpListMode;
// The search item each list dialog last had, restored at its next opening.
extern int16_t HelpSearchKind;
extern int16_t HelpSyouhinSearchKind;
extern int16_t HelpDenpyouSearchKind;

// Sets the first `count` stops of `stops` as the list's tab stops. Each value
// counts in dialog units of the system font (twice the character column of
// the fixed-pitch list font, so 20 stands at column 10). False, and the list
// unchanged, when `count` is negative or beyond the array, or a stop
// overflows.
bool Fnc_SetListTabStops(forms::ListBox& list, int16_t count, const std::vector<int32_t>& stops);
