/*
 * Decides whether a header record holds a stored slip, and reads such slips with their lines.
 * Stored and Fnc_ReadDenpyou both go through StoredDenpyou::Read, which gets the length of
 * DMEISAI, then the header, and leaves the decision to Fnc_DenpyouHeaderStored.
 */
#include "common/search/slip_stored.hpp"

#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/entries/entries.hpp"

bool Fnc_DenpyouHeaderStored(const Typ_DHead& head, int32_t lineRecords) {
  return head.DeleteMark == 0 && !entries::SlipHeaderRefused(head, lineRecords);
}

bool StoredDenpyou::Read(int32_t recNo, Typ_DHead& head, bool& stored) {
  stored = false;
  // A negative length means not asked yet; it is put back after a failure, so that the next call
  // asks again.
  if (lineRecords_ < 0 && !dataio::RecordCount(dataslot::kDMeisai, lineRecords_)) {
    lineRecords_ = -1;
    return false;
  }
  // No record has such a number: not stored, yet no failed read, and `head` stays untouched.
  if (recNo < 1) return true;
  // A record past the end of the file reads blank: a header never written.
  if (!dataio::ReadRecord(dataslot::kDHead, recNo, head, retry_)) return false;
  stored = Fnc_DenpyouHeaderStored(head, lineRecords_);
  return true;
}

bool StoredDenpyou::Stored(int32_t recNo, bool& stored) {
  Typ_DHead head;
  return Read(recNo, head, stored);
}

bool Fnc_ReadDenpyou(int32_t recordNo, Typ_DHead& head, std::vector<Typ_DMeisai>& lines, int16_t& lineCount) {
  lines.assign(9, Fnc_GetBlankDMeisai());
  lineCount = 0;
  dataio::Retry retry;
  bool stored = false;
  if (!StoredDenpyou(retry).Read(recordNo, head, stored) || !stored) return false;
  for (std::size_t i = 0; i < 9; ++i) {
    if (head.MeisaiRecNo[i] == 0) continue;
    if (!dataio::ReadRecord(dataslot::kDMeisai, head.MeisaiRecNo[i], lines[i], retry)) return false;
    ++lineCount;
  }
  return true;
}
