// Slip search, slip selection by key range and the highest own slip number of
// a prefix, over the slip search tables DHEADS1-DHEADS5 (key numbers 0-4: own
// slip number, partner slip number, order date, delivery date, customer record
// number + billing date). Read-only, first handle set, no lock.
//
// Keys compare as in the block location: DHEADS1 as numbers while
// DenpyouNoKind is 0 (a key that does not read as a number counts as 0),
// DHEADS5 on "part 1" + " " + "part 2", everything else as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/records/currency.hpp"
#include "common/search/match_modes.hpp"

// Slips whose key equals, begins with or follows `StrPara_Key`, in key order,
// with the display copies of their entries; result i is element i of all nine
// arrays. `LngPara_MaxCount` > 0: at most that many results, and the arrays
// are made anew with exactly that many elements (the unused ones empty) as
// soon as the table has a block. 0: no limit; every result extends the
// arrays by one element (mode 0 makes them anew with its one result), so that
// they end with exactly `LngPara_Count` elements; with no result they stay as
// passed. A negative maximum is refused (false, nothing touched but the
// count). `IntPara_LiveOnly` 1 leaves out every slip that is not stored
// (common/search/slip_stored.hpp): an entry marked deleted, or one whose
// header is marked deleted, a new slip whose save has not ended; in mode 0 the
// search then walks over such equal entries, into the following blocks too,
// to the first stored one. A header that cannot be read ends the search
// (false). `LngPara_Pos` = the table slot where the results
// begin (mode 0: of the equal entry taken or last passed over); no caller
// needs it. Match modes other than 0-2 find nothing.
// True when the search ran to its end, also with no result; false when a read
// failed (the arrays and count keep what was gathered) or the key number is
// outside 0-4.
bool Fnc_SearchDenpyou(int16_t IntPara_KeyNo, int32_t LngPara_MaxCount, int32_t LngPara_Match,
                       const std::string& StrPara_Key, std::vector<std::string>& StrPara_Keys,
                       std::vector<Currency>& CurPara_JisyaDenpyouNos, std::vector<std::string>& StrPara_SyaNames,
                       std::vector<std::string>& StrPara_TenNames, std::vector<std::string>& StrPara_AiteDenpyouNos,
                       std::vector<std::string>& StrPara_HacchuDates, std::vector<std::string>& StrPara_NouhinDates,
                       std::vector<std::string>& StrPara_JitsuNouhinDates, std::vector<int32_t>& LngPara_RecNos,
                       int32_t& LngPara_Count, int32_t& LngPara_Pos, int16_t IntPara_LiveOnly);

// Issue filters of the selection.
inline constexpr int16_t kIssueUnprinted = 0;
inline constexpr int16_t kIssuePrinted = 1;
inline constexpr int16_t kIssueAll = 2;

// The DHEAD record numbers of the stored slips (entry not marked deleted,
// header stored: common/search/slip_stored.hpp) whose key lies between
// `StrPara_From` and `StrPara_To` (both included), in key order, filtered by
// `IntPara_Issue` (0 not printed yet, 1 printed, anything else all), and the
// sum of their line counts. For the dates (key numbers 2 and 3) every "/" and
// "-" is removed from the bounds first. DHEADS1 under DenpyouNoKind 0 compares
// the own slip numbers as numbers. `LngPara_RecNos` gets one element per slip
// (ending with exactly `LngPara_Count` of them; left as passed when nothing is
// selected). False when a read failed (what was gathered stays) or the key
// number is outside 0-4.
bool Fnc_SelectDenpyou(int16_t IntPara_KeyNo, const std::string& StrPara_From, const std::string& StrPara_To,
                       std::vector<int32_t>& LngPara_RecNos, int32_t& LngPara_Count, int16_t IntPara_Issue,
                       Currency& CurPara_LineTotal);

// The highest own slip number stored in DHEADS1 that begins with the
// four-digit `StrPara_Prefix` (year and month of a dated numbering kind),
// deleted slips included, and so a new slip whose save stopped before its
// last write, which the next slip save makes a deleted one; the empty text
// when the prefix has none. Read from the entries only: the entry before the
// first number of the next prefix.
// Called by the slip save while it holds the slip writers' lock. False when a
// read failed or the prefix is not four digits (`StrPara_DenpyouNo` is then
// not assigned).
bool Fnc_GetMaxDenpyouNo(const std::string& StrPara_Prefix, std::string& StrPara_DenpyouNo);
