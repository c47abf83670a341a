// Record access through the slots of FileNoTable, under the retry protocol,
// and the padding of a file with blank records before a write past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/data/retry.hpp"

namespace dataio {

// Reads `len` bytes of record `recordNo` of the slot's file. A slot that is
// not open fails at once.
bool ReadSlot(int slot, int32_t recordNo, void* buffer, std::size_t len, Retry& retry);
bool WriteSlot(int slot, int32_t recordNo, const void* data, std::size_t len, Retry& retry);

// Reads a record into `record`, which is reset to its blank form (all zero
// bytes) first, so that a failed read leaves the blank record.
template <typename T>
bool ReadRecord(int slot, int32_t recordNo, T& record, Retry& retry) {
  static_assert(std::is_trivially_copyable_v<T>);
  record = T{};
  return ReadSlot(slot, recordNo, &record, sizeof(T), retry);
}

template <typename T>
bool WriteRecord(int slot, int32_t recordNo, const T& record, Retry& retry) {
  static_assert(std::is_trivially_copyable_v<T>);
  return WriteSlot(slot, recordNo, &record, sizeof(T), retry);
}

// Writes `len` bytes at byte `offset` of record `recordNo` (one field of it)
// in a single write, leaving the rest of the record as it is. The range must
// lie inside the record's slot.
bool WriteSlotField(int slot, int32_t recordNo, std::size_t offset, const void* data, std::size_t len, Retry& retry);

// Number of records present in the slot's file: a last record written only in
// its used part still counts when it holds at least a tenth of the slot.
bool RecordCount(int slot, int32_t& count);

// How far a ledger's counter (KanriLong(0) of its counter record) may run
// ahead of its main file. A writer counts a record before it writes it, so a
// write that fails leaves the counter a record ahead, and the next record
// pads the file with blank records up to its own number. A counter further
// ahead, or below 0, is damage: acting on it would pad the file, or walk and
// index, that many records that were never written.
inline constexpr int32_t kCounterAheadOfFile = 100;
inline bool CounterFitsFile(int32_t counter, int32_t fileRecords) {
  return counter >= 0 && int64_t{counter} <= int64_t{fileRecords} + kCounterAheadOfFile;
}

}  // namespace dataio

// Fills the slot's file from its end up to the record before `recordNo` with
// blank records, one at a time. The management-ledger files are never padded.
bool Fnc_PadRandomFile(int16_t slot, int32_t recordNo);
