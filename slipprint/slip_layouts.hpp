// The type 1 and type 2 turnaround slip layouts: where every value of a
// stored slip lands on the character grid of the form (10 columns and 6
// lines per inch), with its layout item, shaping and strike-through; and the
// fit checks that walk the same placements with sample texts for the values
// marked in the print check list.
//
// Both layouts expect the print settings of their type loaded and the
// printer device set up (print_denpyo.hpp); neither starts, ends or advances
// a page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/records/slip.hpp"

// The print check entries: one mark per entry (non-zero = marked) for the
// program run, shared by the print check dialog and both fit checks.
inline constexpr int kPrnCheckCount = 78;
extern int16_t PrnCheckBuff[kPrnCheckCount];
// 0 until the print check list was first filled (which marks every entry).
extern int16_t PrnCheckBuffInit;
// The name of entry 0-77 as the list shows it ("自社伝票番号", "A欄(1)", ...).
const char* Fnc_PrnCheckName(int entry);

// Places the slip: header, lines 1..lineCount from lines[0..lineCount-1],
// footer. The inputs are checked first: a line count outside the lines
// given, or an own slip number that is to be printed and does not read as a
// number, gives false with nothing placed. Field failures do not stop the
// layout.
bool Fnc_PrintDenpyouType1(const Typ_DHead& head, const std::vector<Typ_DMeisai>& lines, int16_t lineCount);
bool Fnc_PrintDenpyouType2(const Typ_DHead& head, const std::vector<Typ_DMeisai>& lines, int16_t lineCount);

// True when every marked placement fits the printable area (type 1 with six
// lines, type 2 with nine); else false with `message` naming the first that
// does not ("A欄(1)が正常に印刷できません。", "明細行6行目、品名が正常に印刷できません。").
bool Fnc_CheckDenpyouType1(std::string& message);
bool Fnc_CheckDenpyouType2(std::string& message);
