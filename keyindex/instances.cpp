// The named routines of each ledger over the one engine.
#include "common/entries/entries.hpp"
#include "keyindex/engine.hpp"
#include "keyindex/keyindex.hpp"
#include "keyindex/session.hpp"

namespace {

using keyindex::engine::FromRaw;
using keyindex::engine::Index;
using keyindex::engine::RawEntry;
using keyindex::engine::ToRaw;

// Gives each ledger its own set of named, typed routines over the engine, which knows only raw
// entries. A call builds an Index from the ledger's description and the key kind, turns typed
// entries into raw ones where there are any, and returns the engine's result unchanged. The
// templates do the conversion for updates and rebuilds, and a macro writes out the routines once
// per ledger. LedgerBuild passes its calls on to the engine's MemoryBuild in the same way. No
// state is kept between calls apart from the build that a LedgerBuild owns.
template <typename Entry>
bool UpdateTyped(const Index& ix, int32_t recNo, const Entry* oldEntry, const Entry& newEntry) {
  const RawEntry fresh = ToRaw(newEntry);
  // A null old entry means a new record and must reach the engine as null; converting it would
  // dereference the pointer.
  if (oldEntry == nullptr) return keyindex::engine::Update(ix, recNo, nullptr, fresh);
  const RawEntry old = ToRaw(*oldEntry);
  return keyindex::engine::Update(ix, recNo, &old, fresh);
}

// The same conversion for callers that bring their own retry budget, which is handed on by
// reference so that its use carries over to their next call. The raw copies are locals, valid only
// until Update returns.
template <typename Entry>
bool UpdateTyped(const Index& ix, int32_t recNo, const Entry* oldEntry, const Entry& newEntry,
                 dataio::Retry& retry) {
  const RawEntry fresh = ToRaw(newEntry);
  if (oldEntry == nullptr) return keyindex::engine::Update(ix, recNo, nullptr, fresh, retry);
  const RawEntry old = ToRaw(*oldEntry);
  return keyindex::engine::Update(ix, recNo, &old, fresh, retry);
}

// Wraps the typed entry source in one that fills raw entries. The lambda holds entryOf by
// reference, so it may be called only while this call runs.
template <typename Entry>
bool RebuildTyped(const Index& ix, const std::function<bool(int32_t, Entry&)>& entryOf) {
  return keyindex::engine::Rebuild(ix, [&](int32_t recNo, RawEntry& raw) {
    // Made anew for each record, so a field that entryOf leaves unset is blank and does not carry
    // over from the record before.
    Entry entry{};
    // A refusal goes to the engine as it is, with raw left untouched.
    if (!entryOf(recNo, entry)) return false;
    raw = ToRaw(entry);
    return true;
  });
}

}  // namespace

namespace keyindex {

namespace {

// Returns a reference to the shared description, not a copy, because the engine recognises a
// ledger by the address of that object.
const engine::Ledger& LedgerFor(LedgerOf ledger) {
  switch (ledger) {
    case LedgerOf::Slips: return engine::kSlips;
    case LedgerOf::Customers: return engine::kCustomers;
    // Products share the default branch, so every value of the enum leads to a return.
    default: return engine::kProducts;
  }
}

}  // namespace

// Only creates the build object; no build stands until Begin has returned true.
LedgerBuild::LedgerBuild(LedgerOf ledger) : build_(std::make_unique<engine::MemoryBuild>(LedgerFor(ledger))) {}
// Defined here and not in the header, where MemoryBuild is only declared: unique_ptr needs the
// complete type to delete it.
LedgerBuild::~LedgerBuild() = default;
bool LedgerBuild::Begin(dataio::Retry& retry) { return build_->Begin(retry); }
bool LedgerBuild::WriteOut(dataio::Retry& retry) { return build_->WriteOut(retry); }

}  // namespace keyindex

// Each routine builds its Index afresh, so calls for different key kinds share nothing here. A
// non-zero secondSet becomes true, the second handle set. The two ShiftEntries routines differ
// only in the last argument: true moves the entry at LastSlot along, false lets it be overwritten.
// The unnamed int16_t of SearchEntryPos is accepted and ignored. keyKind is passed on unchecked.
#define KEYINDEX_INSTANCE(Suffix, Ledger, EntryType)                                                           \
  bool Fnc_UpdateSearchIndex##Suffix(int16_t keyKind, int32_t recNo, const EntryType* oldEntry,              \
                                     const EntryType& newEntry) {                                            \
    return UpdateTyped(Index{Ledger, keyKind}, recNo, oldEntry, newEntry);                                   \
  }                                                                                                          \
  bool Fnc_UpdateSearchIndex##Suffix(int16_t keyKind, int32_t recNo, const EntryType* oldEntry,              \
                                     const EntryType& newEntry, dataio::Retry& retry) {                      \
    return UpdateTyped(Index{Ledger, keyKind}, recNo, oldEntry, newEntry, retry);                            \
  }                                                                                                          \
  bool Fnc_ResetSearchIndex##Suffix(int16_t keyKind) {                                                       \
    return keyindex::engine::Reset(Index{Ledger, keyKind});                                                  \
  }                                                                                                          \
  bool Fnc_RebuildSearchIndex##Suffix(int16_t keyKind,                                                       \
                                      const std::function<bool(int32_t, EntryType&)>& entryOf) {             \
    return RebuildTyped(Index{Ledger, keyKind}, entryOf);                                                    \
  }                                                                                                          \
  bool Fnc_CheckSearchIndex##Suffix(int16_t keyKind, keyindex::IndexReport& report, int16_t secondSet) {     \
    return keyindex::engine::Check(Index{Ledger, keyKind}, report, secondSet != 0);                          \
  }                                                                                                          \
  bool Fnc_SearchInsertBlock##Suffix(int16_t keyKind, const std::string& key, int32_t& blockNo,              \
                                     Typ_SearchBlock& block, int16_t secondSet) {                            \
    return keyindex::engine::SearchInsertBlock(Index{Ledger, keyKind}, key, blockNo, block, secondSet != 0); \
  }                                                                                                          \
  bool Fnc_SearchEntryPos##Suffix(int16_t keyKind, int32_t blockNo, const std::string& key, int32_t& slot,   \
                                  int16_t, int16_t secondSet) {                                              \
    return keyindex::engine::SearchEntryPos(Index{Ledger, keyKind}, blockNo, key, slot, secondSet != 0);     \
  }                                                                                                          \
  bool Fnc_ShiftEntriesPastLast##Suffix(int16_t keyKind, int32_t blockNo, int32_t slot) {                    \
    return keyindex::engine::ShiftEntries(Index{Ledger, keyKind}, blockNo, slot, true);                      \
  }                                                                                                          \
  bool Fnc_ShiftEntriesOverLast##Suffix(int16_t keyKind, int32_t blockNo, int32_t slot) {                    \
    return keyindex::engine::ShiftEntries(Index{Ledger, keyKind}, blockNo, slot, false);                     \
  }                                                                                                          \
  bool Fnc_SearchBlockNo##Suffix(int16_t keyKind, const std::string& key, int32_t& blockPos,                 \
                                 int16_t secondSet) {                                                        \
    return keyindex::engine::SearchBlockNo(Index{Ledger, keyKind}, key, blockPos, secondSet != 0);           \
  }                                                                                                          \
  bool Fnc_ShiftBlockRecords##Suffix(int16_t keyKind, int32_t blockPos) {                                    \
    return keyindex::engine::ShiftBlockRecords(Index{Ledger, keyKind}, blockPos);                            \
  }                                                                                                          \
  bool Fnc_SearchBlockOfPos##Suffix(int16_t keyKind, int32_t slot, int32_t& blockNo, int16_t secondSet) {    \
    return keyindex::engine::SearchBlockOfPos(Index{Ledger, keyKind}, slot, blockNo, secondSet != 0);        \
  }                                                                                                          \
  bool Fnc_DeleteSearchEntry##Suffix(int16_t keyKind, int32_t slot, int32_t blockNo) {                       \
    return keyindex::engine::DeleteSearchEntry(Index{Ledger, keyKind}, slot, blockNo);                       \
  }

// Ledger and entry type must belong together: the description holds the offset of RecNo in exactly
// this type, and the compiler would not notice a wrong pair.
KEYINDEX_INSTANCE(Denpyou, keyindex::engine::kSlips, Typ_DHeadSearchEntry)
KEYINDEX_INSTANCE(Tokuisaki, keyindex::engine::kCustomers, Typ_TokuiSearchEntry)
KEYINDEX_INSTANCE(Syouhin, keyindex::engine::kProducts, Typ_GoodsSearchEntry)

#undef KEYINDEX_INSTANCE

bool Fnc_RebuildSearchIndexDenpyou(int16_t keyKind) {
  // Calls the two-argument overload made by the macro, so this is no recursion. The key rules are
  // fetched once, before the rebuild starts, and serve for all its records.
  return Fnc_RebuildSearchIndexDenpyou(keyKind, entries::StoredSlipEntries(keyKind, entries::CurrentSlipKeyRules()));
}
bool Fnc_RebuildSearchIndexTokuisaki(int16_t keyKind) {
  // Customers need no key rules; the key kind alone selects how the entries are built.
  return Fnc_RebuildSearchIndexTokuisaki(keyKind, entries::StoredCustomerEntries(keyKind));
}
bool Fnc_RebuildSearchIndexSyouhin(int16_t keyKind) {
  return Fnc_RebuildSearchIndexSyouhin(keyKind, entries::StoredProductEntries(keyKind));
}

bool Fnc_ChangeOwnSlipNumberDenpyou(int32_t recNo, const Typ_DHeadSearchEntry& oldEntry,
                                    const Typ_DHeadSearchEntry& newEntry) {
  // Key kind 0 is DHEADS1, the one index this touches. The old entry is a reference, so the update
  // never takes the path for a new record.
  return Fnc_UpdateSearchIndexDenpyou(0, recNo, &oldEntry, newEntry);
}
