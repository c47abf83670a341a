// The first or last record in the order of the number key: the lowest or
// highest stored own slip number (DHEADS1), customer number (TOKUIS1) or
// product number (GOODSS1). Read-only, first handle set, no lock.
#pragma once

#include <cstdint>

// `IntPara_Dir` not 0 = first (callers pass -1), 0 = last. `LngPara_RecNo` =
// the DHEAD, TOKUI or GOODS record number found; 0 when the table is empty
// (for slips also when no entry's slip is stored, common/search/slip_stored.hpp).
// True when the routine ran to its end, also when it found nothing; false when a read failed
// (`LngPara_RecNo` is then 0, or as passed when the index header itself could
// not be read).
bool Fnc_GetFirstLastDenpyou(int16_t IntPara_Dir, int32_t& LngPara_RecNo);
bool Fnc_GetFirstLastCustomer(int16_t IntPara_Dir, int32_t& LngPara_RecNo);
bool Fnc_GetFirstLastSyouhin(int16_t IntPara_Dir, int32_t& LngPara_RecNo);

// The customer (product) after (`IntPara_Dir` not 0, callers pass -1) or
// before (0) record `LngPara_RecNo` in the order of the number key (TOKUIS1,
// GOODSS1):
// the record of the entry next to that record's own entry, over block
// boundaries. `LngPara_Next` = 0 when the record's entry is the last (first)
// one, or when the record has no entry. True when the routine ran to its end;
// false when a read failed (`LngPara_Next` is then 0).
bool Fnc_GetNextPrevCustomer(int16_t IntPara_Dir, int32_t LngPara_RecNo, int32_t& LngPara_Next);
bool Fnc_GetNextPrevSyouhin(int16_t IntPara_Dir, int32_t LngPara_RecNo, int32_t& LngPara_Next);
