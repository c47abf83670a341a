// Moving a record between its packed struct and the bytes of a file slot.
//
// Every record type of the data files is a packed struct whose bytes are the
// disk layout, so a record is written by copying exactly sizeof(T) bytes (its
// used length) to the start of its slot, and read by copying them back. The
// slot bytes behind the record are never touched by a write.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>
#include <span>
#include <type_traits>

// The numbers of the data files are little-endian and the records map them
// byte for byte; floats are 32-bit IEEE 754 singles.
static_assert(std::endian::native == std::endian::little,
              "the record structs map the little-endian data files byte for byte");
static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4,
              "single-precision fields must be 32-bit IEEE 754");

// A record type that can be copied to and from its disk bytes.
template <class T>
concept DiskRecord = std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T> &&
                     std::is_default_constructible_v<T>;

// The number of bytes a record occupies at the start of its slot.
template <DiskRecord T>
inline constexpr std::size_t kUsedLength = sizeof(T);

// Copies the record into the first sizeof(T) bytes of `slot`; the rest of the
// slot keeps what it holds. False (nothing written) when the buffer is shorter
// than the record.
template <DiskRecord T>
bool ToBytes(const T& record, std::span<char> slot) {
  if (slot.size() < sizeof(T)) return false;
  std::memcpy(slot.data(), &record, sizeof(T));
  return true;
}

// Fills the record from `bytes`. The record starts blank (all zero), so bytes
// missing at the end of a short buffer (a file that ends inside the record)
// read as zero, and bytes beyond sizeof(T) are ignored.
template <DiskRecord T>
void FromBytes(std::span<const char> bytes, T& record) {
  record = T{};
  std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof(T)));
}

// The record's own bytes, for code that moves records as raw slots.
template <DiskRecord T>
std::span<const char, sizeof(T)> RecordBytes(const T& record) {
  return std::span<const char, sizeof(T)>(reinterpret_cast<const char*>(&record), sizeof(T));
}
template <DiskRecord T>
std::span<char, sizeof(T)> RecordBytes(T& record) {
  return std::span<char, sizeof(T)>(reinterpret_cast<char*>(&record), sizeof(T));
}
