// The bytes of a table file held in memory during a build, as records that
// refer to entries in a pool: record r holds the id of its bytes (0 for a
// blank record, all zero bytes), so that a move of records moves a small slot
// a record, not records of 256 bytes. Records that a move leaves alike share
// one entry until one of them is written (copy on write).
//
// The pool keeps of an entry only the bytes in which the ledger's entries
// hold their fields (EntryShape's window) when the bytes outside it are 0, as
// in every entry the writers build; an entry with other bytes is kept whole.
//
// Beside its id each record keeps what the insertion asks of many records
// in a row, so that it reads them without visiting each record's bytes: the
// entry's record number (a 32-bit field), and its key as the comparisons
// read it, made once when the record is written.
//
// It reads and writes as the file would: bytes past the end read as 0, a
// write past the end extends the file with blank records. It holds only
// whole records. Its memory grows in place as the file grows, from pages
// that take no memory until they are used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/memory_file.hpp"

namespace keyindex::engine {

// What a table's records are made of, for EntryStore.
struct EntryShape {
  std::size_t recordLength;
  std::size_t fieldOffset;  // the kept 32-bit field
  // The bytes in which an entry holds its fields: [windowBegin, windowEnd).
  std::size_t windowBegin;
  std::size_t windowEnd;
  // The key of an entry's bytes as the comparisons read it.
  std::function<void(const char* entry, std::string& key)> keyOf;
};

class EntryStore {
 public:
  explicit EntryStore(const EntryShape& shape);
  EntryStore(const EntryStore&) = delete;
  EntryStore& operator=(const EntryStore&) = delete;

  // Room for `entries` entries in the pool from the start (more are added as
  // needed); false when no memory is left.
  bool Reserve(std::size_t entries);

  int32_t Records() const { return records_; }
  uint64_t Size() const { return static_cast<uint64_t>(records_) * length_; }

  void Read(uint64_t offset, void* buffer, std::size_t len) const;
  // False when no memory is left; what was held before stays readable.
  bool Write(uint64_t offset, const void* data, std::size_t len);
  // Blank records up to `records` records in all.
  bool Extend(int32_t records);

  // Of record `index` (from 0): the kept field and the key.
  int32_t Field(int32_t index) const { return At(index).field; }
  std::size_t FieldOffset() const { return fieldOffset_; }
  std::string_view Key(int32_t index) const { return KeyOf(At(index)); }
  // Whether two records' keys are the same text.
  bool SameKey(int32_t a, int32_t b) const;
  // Asks for the slots of records first..first + count - 1 (from 0) to be
  // brought into the cache at once, rather than one miss after the other as
  // a search reaches them.
  void Prefetch(int32_t first, int32_t count) const {
    const char* at = reinterpret_cast<const char*>(Slots() + first);
    const char* end = reinterpret_cast<const char*>(Slots() + first + count);
    for (; at < end; at += 64) __builtin_prefetch(at);
  }

  // Records first..first + count - 1 (from 0) one record up, over the
  // record first + count, which must be held.
  void MoveUp(int32_t first, int32_t count);

  // Lays out the bytes of records first..first + count - 1 into `out`.
  void Layout(int32_t first, int32_t count, char* out) const;

 private:
  // A key of up to kInlineKey bytes lies in the slot, where a search finds
  // it with the slot; a longer one in `keys_`, its number in the slot. A
  // slot of zero bytes is a blank record, whose key is the blank entry's.
  static constexpr std::size_t kInlineKey = 39;
  static constexpr uint8_t kLongKey = 0xFF;
  struct Slot {
    uint32_t id;  // kWide set: an entry kept whole
    int32_t field;
    uint8_t length;
    char text[kInlineKey];
  };
  static constexpr uint32_t kWide = 0x80000000u;

  // Entries of one length, by id from 1, with their reference counts.
  class Pool {
   public:
    explicit Pool(std::size_t length) : length_(length), refs_(1, 0) {}
    bool Reserve(std::size_t entries);
    char* Entry(uint32_t id) const { return memory_.Data() + static_cast<std::size_t>(id - 1) * length_; }
    // A fresh entry (bytes undefined), reference count 1; 0 when no memory is left.
    uint32_t Allocate();
    void Retain(uint32_t id) { ++refs_[id]; }
    void Release(uint32_t id) {
      if (--refs_[id] == 0) free_.push_back(id);
    }
    bool Owned(uint32_t id) const { return refs_[id] == 1; }

   private:
    std::size_t length_;
    files::MemoryFile memory_;
    std::vector<uint32_t> refs_;  // by id; refs_[0] unused
    std::vector<uint32_t> free_;  // ids whose entries serve again
    uint32_t used_ = 0;           // ids handed out so far
  };

  // The distinct long keys, each held once, numbered from 0 in the order met.
  class Keys {
   public:
    uint32_t Number(std::string_view text);
    std::string_view Text(uint32_t number) const {
      return std::string_view(texts_).substr(starts_[number], starts_[number + 1] - starts_[number]);
    }

   private:
    std::string texts_;
    std::vector<std::size_t> starts_{0};
    std::vector<uint32_t> table_;  // open addressing: key number + 1, 0 free
  };

  Slot* Slots() const { return reinterpret_cast<Slot*>(slots_.Data()); }
  const Slot& At(int32_t index) const { return Slots()[index]; }
  std::string_view KeyOf(const Slot& slot) const;
  void Retain(uint32_t id) {
    if (id != 0) (id & kWide ? wide_ : narrow_).Retain(id & ~kWide);
  }
  void Release(uint32_t id) {
    if (id != 0) (id & kWide ? wide_ : narrow_).Release(id & ~kWide);
  }
  // Record `index`'s bytes laid out into `out` (recordLength bytes).
  void Copy(const Slot& slot, char* out) const;
  // Record `index` set to the whole record `bytes`.
  bool Store(int32_t index, const char* bytes);

  std::size_t length_;
  std::size_t fieldOffset_;
  std::size_t windowBegin_;
  std::size_t windowEnd_;
  std::function<void(const char*, std::string&)> keyOf_;
  std::string blankKey_;
  int32_t records_ = 0;
  files::MemoryFile slots_;
  Pool narrow_;
  Pool wide_;
  Keys keys_;
  std::string scratch_;
  mutable std::vector<char> record_;  // one record laid out
};

}  // namespace keyindex::engine
