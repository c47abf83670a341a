// Block location in the search tables: the block record at which a reader's
// scan for a key begins. Read-only, first handle set, no lock.
#pragma once

#include <cstdint>
#include <string>

// `LngPara_BlockNo` = the block at which the scan for `StrPara_Key` starts
// (0 when the index has no block): the last block whose lower bound is below
// the key, block 1 when the key is at or below the first lower bound. When a
// block's lower bound equals the key the scan starts before it, at the first
// block that may still hold the key (the block before has an upper bound at
// or above it), so that equal keys spread over several blocks are all met.
// The key is used as passed (not trimmed, not cut); the own slip number
// index compares as numbers while DenpyouNoKind is 0, the composite slip
// index (key number 4) on "customer record number" + " " + "billing part".
// False when a read failed or the key number is outside the family;
// `LngPara_BlockNo` is written only on success.
bool Fnc_FindBlockNoDenpyou(int16_t IntPara_KeyNo, const std::string& StrPara_Key, int32_t& LngPara_BlockNo);  // 0-4
bool Fnc_FindBlockNoSyouhin(int16_t IntPara_KeyNo, const std::string& StrPara_Key, int32_t& LngPara_BlockNo);  // 0-3
bool Fnc_FindBlockNoCustomer(int16_t IntPara_KeyNo, const std::string& StrPara_Key, int32_t& LngPara_BlockNo); // 0-2
