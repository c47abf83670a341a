// Helpers of the slip tests: the bytes of a data folder before and after, the
// counters of record 4, and the invariant check of the five slip indexes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/records/search_entry.hpp"
#include "common/records/slip.hpp"
#include "testing/datafolder/data_folder.hpp"

namespace tavrel::slipentry::test {

// Every file of the data folder (Data and Data2) with its bytes.
using Snapshot = std::map<std::string, std::string>;
Snapshot TakeSnapshot(const fixture::DataFolder& folder);
// The files whose bytes differ between two snapshots (or that only one has).
std::vector<std::string> ChangedFiles(const Snapshot& before, const Snapshot& after);

// KanriLong(index) of management-ledger record 4.
int32_t Kanri4(int index);

// Records read through the first handle set.
Typ_DHead Head(int32_t recNo);
Typ_DMeisai Line(int32_t recNo);
int32_t MirrorSlot(int16_t keyKind, int32_t recNo);
Typ_DHeadSearchEntry Entry(int16_t keyKind, int32_t slot);
int32_t SCheck(int32_t recNo);

// The checker of the slip ledger finds nothing a rebuild would change: the
// five tables sound, every entry what its header gives, SCHECK the count of
// the headers' billing days.
void ExpectSlipIndexesSound();

}  // namespace tavrel::slipentry::test
