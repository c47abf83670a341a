// The state that a program's lookup dialogs share.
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
