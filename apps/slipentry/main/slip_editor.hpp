// The field logic behind the boxes of the slip form: showing the working slip
// in every box, loading a stored slip, and what each box does when it gets
// the focus, when a key goes down in it, when Enter is typed, when its text
// changes and when it is left. The slip form owns one and calls it from the
// events of its four box arrays; the routines move the focus themselves and
// open the customer and product lists.
//
//   slipentry::SlipEditor editor(ui, boxes, slip, fields);
//   editor.Fnc_LoadDenpyou(recNo);          // a stored slip on screen
//   editor.Fnc_SetDispReadData();           // the working copy in the boxes
//
// Routines return false only after a failure they caught (a record that
// cannot be read, a value beyond the range of a currency amount); what was
// stored before it stays, and nothing is shown to the user.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "apps/slipentry/slip/slip_boxes.hpp"
#include "apps/slipentry/slip/slip_buffers.hpp"
#include "apps/slipentry/slip/slip_fields.hpp"
#include "platform/forms/services.hpp"

namespace tavrel {

namespace slipentry {

// Byte widths the boxes keep on every change, and the boxes' own maximum
// lengths (one more, as typed characters).
int16_t RText01Bytes(int16_t index);
int16_t HText01Bytes(int16_t index);
int16_t MText01Bytes(int16_t column);
int16_t RText02Bytes(int16_t index);
int16_t RText01MaxLength(int16_t index);
int16_t HText01MaxLength(int16_t index);
int16_t MText01MaxLength(int16_t column);
int16_t RText02MaxLength(int16_t index);

class SlipEditor {
 public:
  SlipEditor(forms::Services& ui, SlipBoxes& boxes, SlipBuffers& slip, SlipFields& fields)
      : ui_(ui), boxes_(boxes), slip_(slip), fields_(fields) {}
  SlipEditor(const SlipEditor&) = delete;
  SlipEditor& operator=(const SlipEditor&) = delete;

  // --- Showing and loading --------------------------------------------------

  // While one is set, the Change event of that array does nothing; the
  // display sets all four while it fills the boxes.
  bool ChangeSkipRText01 = false;
  bool ChangeSkipHText01 = false;
  bool ChangeSkipMText01 = false;
  bool ChangeSkipRText02 = false;

  // Every box, Text1 included, from the working copy. The flags are cleared
  // on every way out.
  bool Fnc_SetDispReadData();

  // Reads stored slip `recNo` (header and its lines 1-9) into temporaries;
  // only when every read succeeded both copies of the slip are replaced,
  // LoadDHeadRecNo becomes recNo and the slip is shown. A failed read leaves
  // the previous slip loaded and shown.
  bool Fnc_LoadDenpyou(int32_t recNo);

  // A new, empty slip: cleared buffers, LoadDHeadRecNo 0, shown.
  bool Fnc_NewDenpyou();

  // Leaving the own slip number box recalls only when the user edited it
  // (its modify flag: typed a digit, even the one it held, pasted, emptied).
  // Text1OldText is what the box held when it got the focus: an empty box
  // that is empty again asks for nothing. The form clears the flag and sets
  // the text when the box gets the focus; showing a slip does both again,
  // for the box then names the slip on screen.
  std::string Text1OldText;

  // Text1 := the own slip number of the slip on screen ("" for a new slip).
  void ShowOwnNumber();

  // The number of the customer the working slip holds, or of the product
  // working line `row` holds: "" for none, or when its record cannot be read.
  std::string HeldCustomerNumber() const;
  std::string HeldProductNumber(int16_t row) const;

  // Set by a store of a date box that kept a text that is no date (the user
  // was told, the box has the focus, the field is unchanged); the caller
  // clears it before the store.
  bool DateRefused = false;

  // --- Header boxes HText01 -------------------------------------------------

  std::string HText01OldText[kHText01Count];
  bool HText01SkipLostFocus = false;
  bool HText01Changing = false;

  bool Fnc_SaveHText01Text(int16_t index);
  bool Fnc_KeyDownHText01(int16_t index, int16_t& keyCode, int16_t shift);
  bool Fnc_EnterHText01(int16_t index, int16_t& keyAscii, bool& goSave);
  bool Fnc_SetHText01ToDHead(int16_t index);
  bool Fnc_LimitHText01(int16_t index);

  // --- Column and total boxes RText01, RText02 --------------------------------

  bool RText01Changing = false;
  bool RText02Changing = false;

  bool Fnc_KeyDownRText01(int16_t index, int16_t& keyCode, int16_t shift);
  bool Fnc_EnterRText01(int16_t index, int16_t& keyAscii, bool& goSave);
  bool Fnc_SetRText01ToDHead(int16_t index);
  bool Fnc_LimitRText01(int16_t index);
  bool Fnc_KeyDownRText02(int16_t index, int16_t& keyCode, int16_t shift);
  bool Fnc_EnterRText02(int16_t index, int16_t& keyAscii, bool& goSave);
  bool Fnc_SetRText02ToDHead(int16_t index);
  bool Fnc_LimitRText02(int16_t index);

  // --- Line grid MText01 ------------------------------------------------------

  std::string MText01OldText[kLineRows];
  bool MText01SkipLostFocus = false;
  bool MText01Changing = false;

  bool Fnc_EditMText01(int16_t index);
  bool Fnc_KeyDownMText01(int16_t index, int16_t& keyCode, int16_t shift);
  bool Fnc_EnterMText01(int16_t index, int16_t& keyAscii, bool& goSave);
  bool Fnc_SetMText01ToDMeisai(int16_t index);
  // The change processing of a line box: byte limit, the value into the
  // working line, and the cascade of quantities, amounts and totals.
  bool Fnc_ChangeMText01(int16_t index);

  // --- Line rows ----------------------------------------------------------------

  // Removes row `row` (the rows below move up, row 8 becomes blank) or
  // opens a blank row there (rows from it move down, row 8 is lost); the
  // totals of the working header are summed again and the slip is shown.
  bool Fnc_MeisaiDelete(int16_t row);
  bool Fnc_MeisaiInsert(int16_t row);

  // The six totals of the working header from the nine working lines.
  bool SumLineTotals();

 private:
  // Box writes that keep the caret at the end when the write moved it to the
  // start, under the array's own guard.
  void RewriteBox(forms::TextBox& box, const std::string& text, bool& guard);
  bool FocusBox(const BoxRef& box);
  bool FocusFirstFrom(Section section, int16_t index, bool stopAtEmpty, bool& none);
  bool MoveOn(Section section, int16_t index, bool stopAtEmpty, bool& goSave);

  // A number box that names a ledger record, the customer box of the header
  // or the product box of a line row: what differs between the two. The
  // steps below are the same for both. The box shows the number of the
  // record the slip holds, or what the user is typing: a typed number is
  // zero-filled and looked up when the box is left by any means, one that
  // names no record is told and the box goes back to the held record's
  // number; an emptied box takes the record off.
  struct LinkedNumberBox {
    forms::TextBox& box;
    std::string& oldText;  // what the box held when it got the focus
    bool& skipLeave;       // set once Enter has applied a record
    const PackedInt32& linked;  // the held record number, 0 = none
    std::function<void()> pad;
    // Looks `number` up and, when found, applies the record to the slip.
    std::function<bool(const std::string& number, bool& found)> lookUp;
    // The record off the slip (the texts copied from it stay).
    std::function<bool()> drop;
    std::function<std::string()> heldNumber;
    std::string (*noSuch)(const std::string& number);  // the message
  };
  LinkedNumberBox CustomerNumberBox();
  LinkedNumberBox ProductNumberBox(int16_t row);
  // Enter in a number box: zero-fills, then takes the record off (emptied),
  // looks a changed number up, or keeps an unchanged one. `onward` false:
  // the focus stays (a number that names no record, or an unchanged box
  // without a record); `fromEmpty`: the box was empty.
  bool EnterNumber(const LinkedNumberBox& b, bool& onward, bool& fromEmpty);
  // Leaving a number box by Tab, a click or before a save.
  bool LeaveNumber(const LinkedNumberBox& b);
  // Looks `number` up; a number that names no record is told and the box
  // goes back to the held one, as after a lookup that could not be read
  // (not told, false).
  bool LookUpNumber(const LinkedNumberBox& b, const std::string& number, bool& found);
  void RestoreNumber(const LinkedNumberBox& b, const std::string& told);

  // Customer and product.
  bool LookUpCustomer(const std::string& number, bool& found);
  // Customer `recNo` into the slip and its boxes, and the billing date worked
  // out again for it.
  bool ApplyCustomer(int32_t recNo);
  // The slip without a customer (the names copied from it stay), and the
  // billing date worked out again; nothing when it has none.
  bool DropCustomer();
  bool CustomerList();
  bool LookUpProduct(int16_t row, const std::string& number, bool& found);
  bool ProductList(int16_t row);
  bool SetBillingDate();

  // The cascade of the line grid.
  void SetGridBox(int16_t row, int16_t column, const std::string& text);
  bool QuantityFromCases(int16_t row);
  bool AmountsFromQuantity(int16_t row);
  bool CorrectedFromQuantity(int16_t row);
  bool AmountsFromPrice(int16_t row, bool cost);
  bool PlainTotal(bool cost);
  bool QuantityTotal();
  bool CorrectedQuantityTotal();

  forms::Services& ui_;
  SlipBoxes& boxes_;
  SlipBuffers& slip_;
  SlipFields& fields_;
};

// Texts of the display, for the form and the tests.
namespace display {
// A Long of tenths as a plain decimal: 125 -> "12.5", 120 -> "12", 5 -> "0.5".
std::string Tenths(int64_t tenths);
// Fnc_FormatNumber with width `width`, no decimals, separators, mode `mode`,
// trimmed; "" when it does not fit.
std::string Amount(const Currency& value, int16_t width, int16_t mode);
// 原単価: the stored value / 100 with two decimals and separators.
std::string UnitCost(const Currency& genTanka, int16_t mode);
// A stored "YYYYMMDD" as "yyyy/mm/dd"; "" for a blank or invalid date.
std::string Date(const std::string& stored);
}  // namespace display

}  // namespace slipentry

}  // namespace tavrel
