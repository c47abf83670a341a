// Customer and product search and selection over the customer search tables
// TOKUIS1-TOKUIS3 (key numbers 0-2: customer number, company name, store
// name) and the product search tables GOODSS1-GOODSS4 (0-3: product number,
// product code 1, product code 2, product name). Read-only, first handle set,
// no lock. Keys always compare as text (customer and product numbers sort by
// value only when stored zero-padded).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/search/match_modes.hpp"

// Entries whose key equals (kMatchEqual), begins with (kMatchPrefix) or
// follows (kMatchFrom) `StrPara_Key`, in key order: key text, display text
// (customers: company name, a blank, store name; products: product name) and
// ledger record number; result i is element i of the three arrays.
// `LngPara_MaxCount` > 0: at most that many, and the arrays are made anew with
// exactly that many elements (the unused ones empty) as soon as the table has
// a block. 0: no limit, every result extends the arrays by one element
// (kMatchEqual makes them anew with its one result); with no result they stay
// as passed. A negative maximum is refused (false). `LngPara_Pos` = the table
// slot where the results begin (kMatchEqual: only when the key was found).
// Other match modes find nothing. True when the search ran to its end, also
// with no result; false when a read failed (what was gathered stays) or the
// key number is outside the family.
bool Fnc_SearchCustomer(int16_t IntPara_KeyNo, int32_t LngPara_MaxCount, int32_t LngPara_Match,
                        const std::string& StrPara_Key, std::vector<std::string>& StrPara_Keys,
                        std::vector<std::string>& StrPara_Names, std::vector<int32_t>& LngPara_RecNos,
                        int32_t& LngPara_Count, int32_t& LngPara_Pos);
bool Fnc_SearchSyouhin(int16_t IntPara_KeyNo, int32_t LngPara_MaxCount, int32_t LngPara_Match,
                       const std::string& StrPara_Key, std::vector<std::string>& StrPara_Keys,
                       std::vector<std::string>& StrPara_Names, std::vector<int32_t>& LngPara_RecNos,
                       int32_t& LngPara_Count, int32_t& LngPara_Pos);

// Whether the number table (key 0) holds `number` (an exact search, under
// the search's own equality) for a record other than `exceptRecNo` (0: for
// any record). False when the search failed.
bool Fnc_CustomerNumberHeld(const std::string& number, int32_t exceptRecNo, bool& held);
bool Fnc_SyouhinNumberHeld(const std::string& number, int32_t exceptRecNo, bool& held);

// Selection modes.
inline constexpr int16_t kSelectAllByName = -2;    // customers only: every customer, company-name order
inline constexpr int16_t kSelectAllByNumber = -1;  // every record, number order
// 0 and up: a range of the key of that number.

// Ledger record numbers in the order of one key. Modes -2 and -1 list every
// entry, appended after the `LngPara_Count` elements already counted. Range
// modes (0 and up = key number) set the count to 0 and list the entries whose
// key k has `StrPara_From` <= k <= `StrPara_To`; an empty `StrPara_To` leaves
// the range open at the top. The bounds are used as passed (callers trim).
// `LngPara_RecNos` gets one element per result (ending with exactly
// `LngPara_Count`; left as passed when there is none). False when a read
// failed (what was gathered stays) or the mode is not offered.
bool Fnc_SelectCustomer(int16_t IntPara_Mode, const std::string& StrPara_From, const std::string& StrPara_To,
                        std::vector<int32_t>& LngPara_RecNos, int32_t& LngPara_Count);
bool Fnc_SelectSyouhin(int16_t IntPara_Mode, const std::string& StrPara_From, const std::string& StrPara_To,
                       std::vector<int32_t>& LngPara_RecNos, int32_t& LngPara_Count);
