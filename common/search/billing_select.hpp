// Slips billed to customers on given billing days, through the composite slip
// search table DHEADS5 (customer record number, billing date) and the
// billing-day counters of SCHECK.QRV. Read-only, no lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/data/retry.hpp"
#include "common/records/currency.hpp"
#include "common/records/slip.hpp"

// The stored slips (common/search/slip_stored.hpp) of TOKUI record
// `LngPara_CustRecNo` whose billing date lies
// from `StrPara_DateFrom` to `StrPara_DateTo` (an empty `StrPara_DateTo`: the
// one day `StrPara_DateFrom`), day by day in DHEADS5 order, with the sum of
// their line counts. Dates are what the date normaliser accepts once every
// "/" and "-" is removed. `LngPara_RecNos` gets one element per slip (ending
// with exactly `LngPara_Count`; left as passed when there is none). True when
// every day was searched, also with no slip or an end before the start; false
// when a date is not valid or a read failed (what was gathered stays).
bool Fnc_SelectCustomerDenpyou(int32_t LngPara_CustRecNo, const std::string& StrPara_DateFrom,
                               std::vector<int32_t>& LngPara_RecNos, int32_t& LngPara_Count,
                               Currency& CurPara_LineTotal, const std::string& StrPara_DateTo);

// The slips of the billing days `StrPara_DateFrom` to `StrPara_DateTo` (both
// required) for the customers of the company-name range `StrPara_NameFrom` to
// `StrPara_NameTo` (trimmed; both empty = every customer; an empty end is
// open): by billing day, within a day by customer in company-name order,
// within a customer in DHEADS5 order. Days whose SCHECK counter is 0 are
// passed over; the file holds the days 2000-01-01 to 2101-04-20, later days
// count as days without slips. `LngPara_RecNos` is emptied first and ends with
// exactly `LngPara_Count` elements. False when a date is empty or not valid,
// lies before 2000-01-01, the end lies before the start, or anything failed
// (SCHECK included); what was gathered then stays.
bool Fnc_SelectSeikyuDenpyou(const std::string& StrPara_NameFrom, const std::string& StrPara_NameTo,
                             const std::string& StrPara_DateFrom, const std::string& StrPara_DateTo,
                             std::vector<int32_t>& LngPara_RecNos, int32_t& LngPara_Count);

// The counters of SCHECK.QRV for `count` days from day index `first` (0 is
// 2000-01-01), in one read through a file number of its own that waits and
// retries (drawing from `retry`) while a slip save holds a counter; days past
// the end of the file read 0. False when the file cannot be opened or read.
bool Fnc_ReadBillingDayCounts(int32_t first, int32_t count, std::vector<Typ_SCheck>& counters, dataio::Retry& retry);
