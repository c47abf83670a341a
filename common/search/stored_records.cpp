#include "common/search/stored_records.hpp"

#include <algorithm>

#include "common/data/record_lock.hpp"
#include "common/data/retry.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri.hpp"
#include "common/records/kanri_map.hpp"
#include "common/search/index_reader.hpp"
#include "platform/files/file_handle.hpp"

namespace {

// The transactions of this program that hold a counter record, the most
// recent first (one thread).
StoredCountHeld* g_held = nullptr;

}  // namespace

StoredCountHeld::StoredCountHeld(int32_t counterRecord, int32_t count)
    : record_(counterRecord), count_(count), previous_(g_held) {
  g_held = this;
}

StoredCountHeld::~StoredCountHeld() {
  // Out of order only where a caller ends one early: unlink it wherever it is.
  for (StoredCountHeld** at = &g_held; *at != nullptr; at = &(*at)->previous_) {
    if (*at == this) {
      *at = previous_;
      break;
    }
  }
}

bool StoredCountHeld::Get(int32_t counterRecord, int32_t& count) {
  for (const StoredCountHeld* held = g_held; held != nullptr; held = held->previous_) {
    if (held->record_ == counterRecord) {
      count = held->count_;
      return true;
    }
  }
  return false;
}

bool Fnc_StoredRecordCount(int32_t counterRecord, int32_t& count) {
  int32_t known = 0;
  if (StoredCountHeld::Get(counterRecord, known)) {
    count = std::max(known, 0);
    return true;
  }
  // A writer holds the record for the moment of its save: wait as long as a
  // save waits for it, by the number of waits and by the clock.
  // Read as the readers read the index headers: through the mapping where
  // there is one, the lock asked before each read.
  if (counterRecord < 1) return false;
  search_detail::ReaderFile kanri(dataslot::kKanri, dataslot::RecordLength(dataslot::kKanri),
                                  search_detail::ReaderFile::Check::EachRead);
  const uint64_t offset = static_cast<uint64_t>(counterRecord - 1) * static_cast<uint64_t>(kanri.RecordLength());
  dataio::CounterWait bound;
  dataio::Retry retry;
  while (true) {
    Typ_Kanri counter{};
    if (kanri.Read(offset, &counter, sizeof counter, retry)) {
      count = std::max<int32_t>(counter.KanriLong[0], 0);
      return true;
    }
    if (retry.LastError() != files::kErrSharing || !bound.Next(retry)) return false;
  }
}

namespace {

bool Stored(int32_t counterRecord, int32_t recNo, bool& stored) {
  stored = false;
  int32_t count = 0;
  if (!Fnc_StoredRecordCount(counterRecord, count)) return false;
  stored = recNo >= 1 && recNo <= count;
  return true;
}

}  // namespace

bool Fnc_CustomerStored(int32_t recNo, bool& stored) { return Stored(KanriRecTokui, recNo, stored); }
bool Fnc_SyouhinStored(int32_t recNo, bool& stored) { return Stored(KanriRecGoods, recNo, stored); }
