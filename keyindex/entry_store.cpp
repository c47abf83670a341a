/*
 * Keeps an array of fixed-length records in memory behind byte-offset Read and Write, as if it
 * were a file. Each record has a small slot with its key, one copied field and the id of its bytes
 * in one of two pools: the narrow pool keeps just a window of the record, the wide pool the whole.
 * All-zero records take no pool entry. Write splits its bytes into records for Store, and Read
 * rebuilds them through Copy. MoveUp shifts slots and lets neighbours share an entry by reference
 * count, which Store later separates. Read and Write share the scratch record record_, so calls on
 * one store must not overlap.
 */
#include "keyindex/entry_store.hpp"

#include <algorithm>
#include <type_traits>

namespace keyindex::engine {
namespace {

// Compares the bytes with themselves shifted by one: if the first is 0 and each equals the next,
// they are all 0. An empty range counts as zero, as happens when the window touches an end of the
// record.
bool AllZero(const char* bytes, std::size_t len) {
  return len == 0 || (bytes[0] == 0 && std::memcmp(bytes, bytes + 1, len - 1) == 0);
}

}  // namespace

bool EntryStore::Pool::Reserve(std::size_t entries) {
  return memory_.Extend(static_cast<uint64_t>(entries) * length_);
}

// Returns 0 on failure, the id that also marks a blank slot. Released ids are used again before
// the memory grows.
uint32_t EntryStore::Pool::Allocate() {
  if (!free_.empty()) {
    const uint32_t id = free_.back();
    free_.pop_back();
    refs_[id] = 1;
    return id;
  }
  const uint64_t needed = (static_cast<uint64_t>(used_) + 1) * length_;
  // Grows by half at least, so that repeated calls seldom extend: 1000 bytes become 1500 unless
  // more is needed.
  if (needed > memory_.Size() && !memory_.Extend(std::max(needed, memory_.Size() + memory_.Size() / 2))) return 0;
  // kWide is a flag bit inside a slot's id, so the ids themselves must stay below it.
  if (used_ + 1 >= kWide) return 0;
  try {
    refs_.push_back(1);
  } catch (...) {
    return 0;
  }
  return ++used_;
}

// Gives equal texts the same number, through a hash table with linear probing. A cell holds the
// number plus 1, as 0 means empty.
uint32_t EntryStore::Keys::Number(std::string_view text) {
  const std::size_t count = starts_.size() - 1;
  // Keeps the table at most half full, so probing always meets an empty cell. With 64 cells, the
  // call made when 32 keys are stored doubles it to 128; sizes stay powers of two, as the mask
  // needs.
  if ((count + 1) * 2 > table_.size()) {
    // Twice the room, every key placed again.
    std::vector<uint32_t> grown(std::max<std::size_t>(64, table_.size() * 2), 0);
    const std::size_t mask = grown.size() - 1;
    for (uint32_t n = 0; n < count; ++n) {
      std::size_t at = std::hash<std::string_view>{}(Text(n)) & mask;
      while (grown[at] != 0) at = (at + 1) & mask;
      grown[at] = n + 1;
    }
    table_ = std::move(grown);
  }
  const std::size_t mask = table_.size() - 1;
  std::size_t at = std::hash<std::string_view>{}(text) & mask;
  for (; table_[at] != 0; at = (at + 1) & mask) {
    if (Text(table_[at] - 1) == text) return table_[at] - 1;
  }
  texts_.append(text);
  starts_.push_back(texts_.size());
  table_[at] = static_cast<uint32_t>(count) + 1;
  return static_cast<uint32_t>(count);
}

// The window is clamped to the record, so its length cannot be negative: a begin of 300 in a
// 256-byte record becomes 256, and so does the end. Members are initialized in the order of their
// declaration, so the window's bounds must be declared before narrow_.
EntryStore::EntryStore(const EntryShape& shape)
    : length_(shape.recordLength),
      fieldOffset_(shape.fieldOffset),
      windowBegin_(std::min(shape.windowBegin, shape.recordLength)),
      windowEnd_(std::clamp(shape.windowEnd, windowBegin_, shape.recordLength)),
      keyOf_(shape.keyOf),
      narrow_(windowEnd_ - windowBegin_),
      wide_(shape.recordLength),
      record_(shape.recordLength, 0) {
  static_assert(std::is_trivially_copyable_v<Slot>);
  // The key of a blank record is worked out once from zero bytes, as blank slots store none.
  keyOf_(record_.data(), blankKey_);
}

bool EntryStore::Reserve(std::size_t entries) { return narrow_.Reserve(entries); }

// The view points into the store's own memory, so it must not be used after the store changes.
std::string_view EntryStore::KeyOf(const Slot& slot) const {
  if (slot.id == 0) return blankKey_;
  if (slot.length != kLongKey) return {slot.text, slot.length};
  uint32_t number = 0;
  std::memcpy(&number, slot.text, sizeof number);
  return keys_.Text(number);
}

bool EntryStore::SameKey(int32_t a, int32_t b) const {
  const Slot& x = At(a);
  const Slot& y = At(b);
  if (x.id == 0 || y.id == 0) return KeyOf(x) == KeyOf(y);
  // Long keys are compared by number, which is enough because equal texts share one. An inline key
  // and a long one differ in length.
  return x.length == y.length && std::memcmp(x.text, y.text, x.length == kLongKey ? sizeof(uint32_t) : x.length) == 0;
}

void EntryStore::Copy(const Slot& slot, char* out) const {
  if (slot.id == 0) {
    std::memset(out, 0, length_);
  } else if (slot.id & kWide) {
    std::memcpy(out, wide_.Entry(slot.id & ~kWide), length_);
  } else {
    // Bytes outside the window are known to be zero; Store sends a record to the wide pool
    // otherwise.
    std::memset(out, 0, windowBegin_);
    std::memcpy(out + windowBegin_, narrow_.Entry(slot.id), windowEnd_ - windowBegin_);
    std::memset(out + windowEnd_, 0, length_ - windowEnd_);
  }
}

bool EntryStore::Store(int32_t index, const char* bytes) {
  Slot& slot = Slots()[index];
  if (AllZero(bytes, length_)) {
    // A record written blank holds no entry.
    Release(slot.id);
    std::memset(&slot, 0, sizeof slot);
    return true;
  }
  const bool wide = !AllZero(bytes, windowBegin_) || !AllZero(bytes + windowEnd_, length_ - windowEnd_);
  Pool& pool = wide ? wide_ : narrow_;
  // The record's own entry of the same kind is written over; else a fresh
  // one takes the bytes.
  uint32_t id = slot.id & ~kWide;
  // An entry shared with another slot since MoveUp must not be written over, or the neighbour's
  // record would change too.
  if (slot.id == 0 || ((slot.id & kWide) != 0) != wide || !pool.Owned(id)) {
    // The new entry is obtained before the old one is released, so a failure here leaves the slot
    // as it was.
    id = pool.Allocate();
    if (id == 0) return false;
    Release(slot.id);
    slot.id = id | (wide ? kWide : 0);
  }
  if (wide) {
    std::memcpy(pool.Entry(id), bytes, length_);
  } else {
    std::memcpy(pool.Entry(id), bytes + windowBegin_, windowEnd_ - windowBegin_);
  }
  std::memcpy(&slot.field, bytes + fieldOffset_, sizeof slot.field);
  keyOf_(bytes, scratch_);
  if (scratch_.size() <= kInlineKey) {
    slot.length = static_cast<uint8_t>(scratch_.size());
    std::memcpy(slot.text, scratch_.data(), scratch_.size());
  } else {
    slot.length = kLongKey;
    const uint32_t number = keys_.Number(scratch_);
    std::memcpy(slot.text, &number, sizeof number);
  }
  return true;
}

void EntryStore::Read(uint64_t offset, void* buffer, std::size_t len) const {
  auto* out = static_cast<char*>(buffer);
  while (len > 0) {
    const uint64_t index = offset / length_;
    const std::size_t at = static_cast<std::size_t>(offset % length_);
    const std::size_t part = std::min(len, length_ - at);
    // Everything past the last record reads as zeros, without an error.
    if (index >= static_cast<uint64_t>(records_)) {
      std::memset(out, 0, len);
      return;
    }
    const Slot& slot = At(static_cast<int32_t>(index));
    if (part == length_) {
      Copy(slot, out);
    } else {
      // With records of 256 bytes, reading 300 bytes at offset 300 takes 212 from record 1 by way
      // of record_, then 88 from record 2.
      Copy(slot, record_.data());
      std::memcpy(out, record_.data() + at, part);
    }
    out += part;
    offset += part;
    len -= part;
  }
}

bool EntryStore::Write(uint64_t offset, const void* data, std::size_t len) {
  if (len == 0) return true;
  const uint64_t end = offset + len;
  // Rounds up to whole records: an end at byte 600 with a length of 256 needs 3. The store is
  // extended first, so the slots exist before Store uses them.
  const uint64_t records = (end + length_ - 1) / length_;
  if (records > static_cast<uint64_t>(INT32_MAX) || !Extend(static_cast<int32_t>(records))) return false;
  const auto* in = static_cast<const char*>(data);
  while (len > 0) {
    const auto index = static_cast<int32_t>(offset / length_);
    const std::size_t at = static_cast<std::size_t>(offset % length_);
    const std::size_t part = std::min(len, length_ - at);
    if (part == length_) {
      // A failure part way leaves the records before this one written.
      if (!Store(index, in)) return false;
    } else {
      // Part of a record: the record laid out, changed and stored whole.
      Copy(At(index), record_.data());
      std::memcpy(record_.data() + at, in, part);
      if (!Store(index, record_.data())) return false;
    }
    in += part;
    offset += part;
    len -= part;
  }
  return true;
}

bool EntryStore::Extend(int32_t records) {
  if (records <= records_) return true;
  // New slots are zero bytes: blank records.
  if (!slots_.Extend(static_cast<uint64_t>(records) * sizeof(Slot))) return false;
  records_ = records;
  return true;
}

// For first 10 and count 3, slots 10 to 12 move to 11 to 13, so slot 13 must already exist. Slot
// 10 keeps its old content until it is stored anew.
void EntryStore::MoveUp(int32_t first, int32_t count) {
  if (count <= 0) return;
  Slot* from = Slots() + first;
  // The record moved over gives up its entry; the first one now shares its
  // entry with the record above it.
  Release(from[count].id);
  std::memmove(from + 1, from, static_cast<std::size_t>(count) * sizeof(Slot));
  Retain(from[0].id);
}

void EntryStore::Layout(int32_t first, int32_t count, char* out) const {
  // Needs room for count whole records in out. Unlike Read, it does not check the range against
  // records_.
  for (int32_t i = 0; i < count; ++i) Copy(At(first + i), out + static_cast<std::size_t>(i) * length_);
}

}  // namespace keyindex::engine
