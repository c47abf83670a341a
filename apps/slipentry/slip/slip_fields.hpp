// The shared field routines of the slip-entry form: the entry tables and the
// input order built from the administrator's settings, the next and previous
// box of each box array, the zero padding of typed customer and product
// numbers, the corrected totals, the closing-day date, and the copy of a
// looked-up customer or product into the slip and its boxes.
//
//   slipentry::SlipFields fields(boxes, slip);
//   fields.Fnc_InitEntryTables();
//   fields.MoveTargetBuff = record5; fields.MoveOrderBuff = record6;
//   fields.Fnc_MakeInputOrder();
//   slipentry::BoxRef first;
//   fields.Fnc_GetNextBox(slipentry::Section::RText01, -1, false, first);
//
// Every routine returns false only for an argument it cannot act on (a box
// index outside its array, a row outside 0-8, a date that is no date); it
// then leaves the boxes and the slip as far as it got, and shows nothing.
// Writing a box goes through its text, so its Change runs at once (the form
// model raises none when the text stays the same).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "apps/slipentry/slip/slip_boxes.hpp"
#include "apps/slipentry/slip/slip_buffers.hpp"
#include "common/records/customer.hpp"
#include "common/records/kanri.hpp"
#include "common/records/product.hpp"

namespace tavrel {

namespace slipentry {

// The input order of one box array, each table as long as the array:
// Seq(p) the box at order position p, SeqSkip(p) its move-target flag (0 a
// stop, 1 passed over by Enter), Skip(b) the flag of box b, Next(b) the box
// after b in the order (-1 after the last).
struct InputOrder {
  std::vector<int16_t> Seq, SeqSkip, Skip, Next;
};

// A box of one of the four arrays; index -1 = none.
struct BoxRef {
  Section section = Section::RText01;
  int16_t index = -1;
};

class SlipFields {
 public:
  // Both outlive this object; the form owns all three.
  SlipFields(SlipBoxes& boxes, SlipBuffers& slip) : boxes_(boxes), slip_(slip) {}
  SlipFields(const SlipFields&) = delete;
  SlipFields& operator=(const SlipFields&) = delete;

  // --- Entry tables ---------------------------------------------------------

  // MeisaiColIndex[k][r] = the MText01 index of column k (0-19) in row r (0-8).
  int16_t MeisaiColIndex[kLineColumns][kLineRows] = {};
  bool Fnc_InitEntryTables();

  // Management-ledger records 5 (byte f: 0 Enter stops at screen field f, 1
  // it passes over) and 6 (byte f: the position of field f in its group),
  // read by the form before Fnc_MakeInputOrder.
  Typ_Kanri MoveTargetBuff = Fnc_GetBlankKanri();
  Typ_Kanri MoveOrderBuff = Fnc_GetBlankKanri();

  // By section: RText01, HText01, MText01, RText02.
  InputOrder Orders[kSectionCount];
  const InputOrder& Order(Section section) const { return Orders[static_cast<int>(section)]; }

  // Builds the four input orders from MoveTargetBuff and MoveOrderBuff. A
  // group whose position bytes are not each of 0 to count-1 exactly once
  // (a record damaged or written by something else) gets the plain index
  // order, with its stop flags as stored; the other groups follow their bytes.
  // The line grid repeats the order of row 0 over the nine rows.
  bool Fnc_MakeInputOrder();

  // --- Navigation -----------------------------------------------------------
  // A box is usable when it is enabled and visible at the moment of the
  // question. Index -1 asks for the first usable stop of the array. From a
  // stop the answer is the next usable stop in the order; from a box Enter
  // passes over, the next usable box whatever its flag. StopAtEmpty (a real
  // Index only) answers the first usable box after Index whose text is blank,
  // unless the ordinary answer comes first. -1: no such box. False for an
  // Index outside -1..count-1 (or -1 with StopAtEmpty).
  bool Fnc_GetNextRText01(int16_t index, int16_t& nextIndex);
  bool Fnc_GetNextHText01(int16_t index, int16_t& nextIndex, bool stopAtEmpty);
  bool Fnc_GetNextMText01(int16_t index, int16_t& nextIndex, bool stopAtEmpty);
  bool Fnc_GetNextRText02(int16_t index, int16_t& nextIndex);
  // The highest usable box below Index, by index (the order is not used);
  // Index = count asks for the last usable box; -1: none. False for an Index
  // outside -1..count.
  bool Fnc_GetPrevRText01(int16_t index, int16_t& prevIndex);
  bool Fnc_GetPrevHText01(int16_t index, int16_t& prevIndex);
  bool Fnc_GetPrevMText01(int16_t index, int16_t& prevIndex);
  bool Fnc_GetPrevRText02(int16_t index, int16_t& prevIndex);

  // Enter's walk over the arrays: the next box of `section` after `index`,
  // else the first usable stop of each following array in the order
  // RText01, HText01, MText01, RText02. found.index -1: none after it (the
  // save-on-last-Enter option decides). The new-slip command asks with
  // RText01 and -1.
  bool Fnc_GetNextBox(Section section, int16_t index, bool stopAtEmpty, BoxRef& found);

  // --- Padding, totals, dates -------------------------------------------------

  // With option 62 on, the product-number box MText01(index) (column 0) is
  // trimmed and, when shorter than option 63 characters, zero-padded to it;
  // a blank box becomes "".
  bool Fnc_PadSyouhinNo(int16_t index);
  // With option 60 on, HText01(0) likewise to option 61 characters; "A-n"
  // (any case) becomes "A" and n zero-padded, or cut from the left, to 7.
  bool Fnc_PadTokuisakiNo();

  // Rounding modes for Fnc_FormatNumber (HasuuMode(7): corrected cost
  // total, (9): corrected selling total); the form fills them at start-up.
  int16_t HasuuMode[10] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5};

  // The corrected cost (selling) total of the nine working lines: blank in
  // the header and "" in RText02(24) (26) when no line has a corrected
  // amount; else the sum of each line's corrected amount where it has one
  // and its amount where not, as plain text in the header and with thousands
  // commas in the box. A total whose plain text does not fit the header's 9
  // characters gives false, with the header field blank and the box "".
  bool Fnc_SumTeiseiGenka();
  bool Fnc_SumTeiseiBaika();

  // --- Applying a looked-up record ------------------------------------------

  // The customer's two records, the product record; filled by the caller.
  Typ_Tokui TokuiBuff = {};
  Typ_Tokui2 Tokui2Buff = {};
  Typ_Goods GoodsBuff = {};

  // Copies the customer of TokuiBuff/Tokui2Buff (record recNo) into the
  // working header and the header boxes, and its slip type into RText02(27).
  bool Fnc_SetTokuisakiData(int32_t recNo);
  // Copies the product of GoodsBuff (record recNo, 0 = none) into working
  // line `row` and its boxes; the product number is read afresh from GOODS.
  // ケース, the quantities, 引合, 区分, the amounts and every corrected value
  // stay as they are. 原単価 is kept as its box shows it, to two decimals
  // rounded by HasuuMode(0).
  bool Fnc_SetSyouhinData(int16_t row, int32_t recNo);

 private:
  bool Usable(Section section, int16_t box);
  bool GetNext(Section section, int16_t index, int16_t& next, bool stopAtEmpty);
  bool GetPrev(Section section, int16_t index, int16_t& prev);
  bool SumTeisei(bool genka);

  SlipBoxes& boxes_;
  SlipBuffers& slip_;
};

// Result := "Y/M/D" (no leading zeros) of day `day` in the month of
// baseDate ("YYYY/MM/DD"), lowered to the month's last day; a day of 0 or
// less means the month's last day. False when baseDate names no month.
bool Fnc_MakeShimebiDate(const std::string& baseDate, int16_t day, std::string& result);

}  // namespace slipentry

}  // namespace tavrel
