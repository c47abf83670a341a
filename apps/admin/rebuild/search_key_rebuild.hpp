// The rebuild of a ledger's search tables from its main file: every record,
// in record order, entered into each table of the ledger by the engine's
// insertion, with the entries the writers build (common/entries). The slip
// run also checks each header for values no writer stores (such a header is
// marked deleted) and counts its billing day in SCHECK.
//
// What the caller has done before: emptied the tables (Fnc_ResetSearchIndex*,
// which also zeroes their headers), for slips recreated SCHECK
// (Fnc_ResetSCheckFile), left the management ledger open in slot 0 (the
// engine reads the headers there) and cleared SearchKeyReNewCancel.
//
// The ledger's counter record (3 products, 2 customers, 4 slips) stays locked
// through slot 100 for the whole run, so no writer elsewhere saves meanwhile.
// A caller that emptied the tables under that lock hands it over; otherwise
// the run takes it. On every way out the lock is released and slot 100 and
// the writer set are closed.
//
// One retry budget serves the whole run: at most 11 waits of RetryWait for
// all its record accesses together. A failed read, write or insertion ends
// the run with false; what was written stays and a new rebuild mends it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/data/record_lock.hpp"
#include "common/entries/entries.hpp"
#include "common/records/slip.hpp"
#include "platform/forms/controls.hpp"

namespace morvane {

// The abort request of the maintenance runs, tested once per record; the
// rebuild screen sets it when the user confirms the abort.
extern int16_t SearchKeyReNewCancel;

namespace rebuild {

// Where a run shows its progress: a label's caption, a bar's Min, Max and
// Value. `yield` lets the event loop run after each update.
struct Progress {
  forms::Label* label = nullptr;
  forms::ProgressBar* bar = nullptr;
  std::function<void()> yield;
};

// The percentage shown for record i of n: i / n x 100 in double precision,
// cut toward zero.
int32_t Percent(int32_t i, int32_t n);

// The counter record's lock through slot 100, as the caller took it.
using HeldLock = std::unique_ptr<dataio::RecordLock>;

// A counter of a ledger's counter record that did not fit the file it counts
// and was set to that file's record count.
struct FittedCounter {
  const char* what;  // what it counts, as messages name it: "商品", "得意先", "伝票", "伝票明細"
  const char* file;  // the file: "商品ファイル", ...
  int32_t was;
  int32_t now;
};

// What the rebuild of the ledger whose counter record is `counterRecord` (3
// products, 2 customers, 4 slips) needs, checked before the caller empties
// any table, and a damaged counter given a way back: the ledger's writer set
// opens (what this opens it closes again), and the counter record, held
// locked through slot 100 by `lock`, reads. Each counter of that record that
// does not fit the file it counts (dataio::CounterFitsFile: below 0, or
// further past the file's end than a failed write leaves it) is set to the
// file's record count and the record written back; `fitted` lists them (the
// customer or product count, for slips the slip and the line count). False,
// with nothing written, when a file does not open or a read fails, or when
// the write back fails: nothing is to be emptied then.
bool Prepare(int32_t counterRecord, dataio::RecordLock& lock, std::vector<FittedCounter>& fitted);

}  // namespace rebuild

// True when the walk reached its last record or stopped at an abort; false
// when the counter record was not locked (nothing written) or a step failed.
bool Fnc_RebuildSyouhinKeys(const rebuild::Progress& progress, rebuild::HeldLock heldLock = nullptr);
bool Fnc_RebuildTokuisakiKeys(const rebuild::Progress& progress, rebuild::HeldLock heldLock = nullptr);
bool Fnc_RebuildDenpyouKeys(const rebuild::Progress& progress, rebuild::HeldLock heldLock = nullptr);

namespace rebuild {

// The check of a stored slip header before it is indexed (common/entries).
using entries::HeaderFailsCheck;

}  // namespace rebuild

}  // namespace morvane
