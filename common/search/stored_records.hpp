// Which customers and products are stored. A new customer or product is
// stored once its ledger's counter (KanriLong(0) of management-ledger record
// 2 customers, 3 products) covers it: its save writes the record and its
// search entries first and the counter last, so a save that stopped leaves
// one record past the counter, perhaps with some of its entries. No reader
// shows or uses a record past the counter, whatever the search tables hold:
// the readers of common/search pass over its entries, and the writers' number
// checks go through those readers.
#pragma once

#include <cstdint>

// The count of stored records of the ledger whose counter is
// `counterRecord` (KanriRecTokui, KanriRecGoods), read through the first
// management-ledger handle. While another writer holds the record locked,
// the read waits for it as a save waits for the lock (dataio::LockWait::
// Bounded, at most kCounterLockWaitMs). While a writer's transaction of this
// program holds it (StoredCountHeld), the count that transaction has stored,
// without a read. A count below 0 reads as 0. False when the read failed.
bool Fnc_StoredRecordCount(int32_t counterRecord, int32_t& count);

// Whether customer (product) record `recNo` is stored: 1..the stored count.
// False when the count could not be read (`stored` is then false).
bool Fnc_CustomerStored(int32_t recNo, bool& stored);
bool Fnc_SyouhinStored(int32_t recNo, bool& stored);

// What a writer's transaction of this program publishes while it holds a
// counter record locked: the count as stored through its own handle. The
// readers it calls meanwhile (its number checks) take the count from here, as
// their own read of the locked record would wait for the lock this program
// holds. The most recent one of a record stands; each ends its own.
class StoredCountHeld {
 public:
  StoredCountHeld(int32_t counterRecord, int32_t count);
  ~StoredCountHeld();
  StoredCountHeld(const StoredCountHeld&) = delete;
  StoredCountHeld& operator=(const StoredCountHeld&) = delete;

  // The counter as written now.
  void Set(int32_t count) { count_ = count; }
  static bool Get(int32_t counterRecord, int32_t& count);

 private:
  int32_t record_;
  int32_t count_;
  StoredCountHeld* previous_;
};
