// Own slip numbers (自社伝票№) of new and changed slips. Kind 0 numbers run
// from 1 to 99999999; kinds 1-3 are "YYMM" and a four-digit serial, the month
// being that of the day of entry (1), of the order date (2) or of the
// delivery date (3).
#pragma once

#include <cstdint>
#include <string>

#include "common/records/currency.hpp"
#include "common/records/kanri.hpp"
#include "common/records/slip.hpp"

namespace tavrel {

namespace slipentry {

// CurPara_RetNo = LngPara_SourceNo as a currency value, lowered by 99999999
// as often as needed to reach 99999999 or less (100000000 gives 1).
bool Fnc_GetNewDenpyouNo(int32_t LngPara_SourceNo, Currency& CurPara_RetNo);

// The four-character prefix "YYMM" of a dated own number under kind 1 (today,
// dates::Today()), 2 (the order date) or 3 (the delivery date) of `head`.
// False when the date that governs it is empty or not a calendar date
// "YYYYMMDD", or for a kind outside 1-3.
bool DenpyouNoPrefix(int16_t kind, const Typ_DHead& head, std::string& prefix);

// The serial rule: the own number that follows `found`, the highest stored
// number of `prefix` (Fnc_GetMaxDenpyouNo, trimmed). A found number that is
// not eight digits beginning with the prefix is passed over: the next number
// is then serial 0001. False when `found` holds serial 9999: the month has no
// number left, and no number may be issued twice.
bool NextSerialDenpyouNo(const std::string& prefix, const std::string& found, std::string& next);

// What the numbering of one save came to.
enum class Numbering {
  Numbered,   // `next` holds the new number
  Exhausted,  // serial 9999 of the month is taken
  Failed,     // the highest number could not be read
};
// The next own number of `prefix` from the slip search table DHEADS1 (first
// handle set, read under the caller's slip lock).
Numbering NextDenpyouNoOfPrefix(const std::string& prefix, std::string& next);

// The partner slip number filled from the own number at the save, when
// option 50 is on and the header's partner number is blank: the digits of
// JisyaDenpyouNo (a dated number loses its leading zero), with option 52 on
// left-padded with zeros to option 51 digits and cut to its last 51 digits,
// else cut to its last 51 digits when longer. 51 digits 0 leave the field
// blank; more than the field's 11 count as 11.
void FillPartnerNo(Typ_DHead& head, const Typ_Kanri& optionSetting);

}  // namespace slipentry

}  // namespace tavrel
