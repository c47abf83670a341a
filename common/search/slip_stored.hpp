// Whether a slip is stored. A new slip becomes stored at one point: when its
// header's delete mark is cleared, the last write of its save. Until then its
// header is marked deleted, whatever its search entries already say, and no
// reader shows or uses it. Every reader of slips asks here: the lists and
// lookups, recall and paging, the selections of the batch print, the
// invoices, the exports and the summary.
//
// A header is stored when its delete mark is 0 and the rebuild of the slip
// keys would index it as it stands (entries::SlipHeaderRefused): the rebuild
// keeps exactly the slips the readers show.
//
// Read-only, first handle set, no lock.
#pragma once

#include <cstdint>
#include <vector>

#include "common/data/retry.hpp"
#include "common/records/slip.hpp"

// The decision on a header as read; `lineRecords` = the records DMEISAI holds.
bool Fnc_DenpyouHeaderStored(const Typ_DHead& head, int32_t lineRecords);

// The stored slips as one reader's call sees them: DHEAD records read through
// the first handle set on the caller's retry budget, the length of DMEISAI
// asked once.
class StoredDenpyou {
 public:
  explicit StoredDenpyou(dataio::Retry& retry) : retry_(retry) {}

  // Header `recNo` and whether it holds a stored slip. False when a read
  // failed (`stored` false then).
  bool Read(int32_t recNo, Typ_DHead& head, bool& stored);
  bool Stored(int32_t recNo, bool& stored);

 private:
  dataio::Retry& retry_;
  int32_t lineRecords_ = -1;
};

// Slip `recordNo`, stored: the header and its lines 1-9 at their positions
// (a line-record number of 0 leaves that line blank); `lineCount` counts the
// lines read. False when a read failed or the record holds no stored slip
// (a deleted one, or a new one whose save has not ended).
bool Fnc_ReadDenpyou(int32_t recordNo, Typ_DHead& head, std::vector<Typ_DMeisai>& lines, int16_t& lineCount);
