// The writers of imported records: one product (GOODS) or one customer
// (TOKUI and TOKUI2 at one record number) appended to its ledger with its
// entry in the number table (GOODSS1, TOKUIS1). The other search tables of
// the kind are left alone: the import rebuilds them all after its last line.
//
// Needs: the data paths built, the management ledger open on its reading
// slot and the kind's reading set open (the number lookups read through it;
// the import holds them for its whole run). Every call opens the writer's
// handle set and slot 100 and closes them again (handles already open are
// used and left open), and takes the kind's counter record lock (record 3
// products, 2 customers) for its own record only, so other workstations can
// write between two imported lines. One retry budget serves the whole call.
//
// A record counts only from its last write on: the record and its
// number-table entry are written first, the counter record last. A call that
// stops part way leaves a record past the counter, which no reader shows and
// the next new record of the ledger (the next line, or a rerun) takes over,
// its entry cleared. Nothing else is undone; the final rebuild of the import
// makes the tables from the ledger.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "apps/admin/import/import_convert.hpp"
#include "common/data/retry.hpp"
#include "common/records/customer.hpp"
#include "common/records/product.hpp"

namespace morvane {

namespace csvimport {

enum class WriteOutcome {
  Written,       // the record and its number-table entry were written
  NumberExists,  // without automatic numbering: the number is taken; nothing written
  NoFreeNumber,  // automatic numbering passed 99,999,999; nothing written
  Failed,        // the lock was not obtained or a file operation failed
};

// The numbers of every record a ledger's main file (GOODS, TOKUI) holds, as
// the number table would key them. The number table alone does not see every
// stored record: a run killed part way, or a save that broke off, leaves
// records that it lacks until the next rebuild, and the import's own final
// rebuild empties it. One object serves a whole run: it reads the file once
// and then, each time it is brought up to date under the counter lock, only
// the records added since.
class StoredNumbers {
 public:
  explicit StoredNumbers(Kind kind) : kind_(kind) {}

  // Reads the records up to `records` (the stored count, as a writer's
  // transaction holds it) past those already read, through the kind's reading set (GOODS or TOKUI open in the
  // first set). False when a read failed; the records read so far stay known.
  bool CatchUp(int32_t records, dataio::Retry& retry);
  // Whether a record read holds `number` (its number cut at the first NUL and
  // trimmed, compared as the number table compares it).
  bool Holds(const std::string& number) const { return numbers_.count(number) != 0; }

 private:
  Kind kind_;
  int32_t read_ = 0;
  std::unordered_set<std::string> numbers_;
};

}  // namespace csvimport

// Writes `goods` as a new product. Under the counter lock the number field is
// looked up in GOODSS1 and among the records `stored` knows, brought up to
// date first: when taken, with `autoNumber` the next automatic
// number (`autoCounter` + 1, AutoNumberText) is tried until a free one
// is found, `autoCounter` ending at the number written; without it nothing is
// written. Then the record goes to the number after the counted ones (the
// file padded with blank records up to it), its GOODSS1 entry is inserted,
// and the counter record, written last, counts it. `goods.SyouhinNo`
// ends as the number written. The counter lock is released on every path.
csvimport::WriteOutcome Fnc_SyouhinWrite(bool autoNumber, int32_t& autoCounter, const csvimport::NumberFill& fill,
                                        csvimport::StoredNumbers& stored, Typ_Goods& goods);
// The same for a customer: TOKUI, then TOKUI2, at one record number, and the
// TOKUIS1 entry with both display names.
csvimport::WriteOutcome Fnc_CustomerWrite(bool autoNumber, int32_t& autoCounter, const csvimport::NumberFill& fill,
                                         csvimport::StoredNumbers& stored, Typ_Tokui& tokui,
                                         const Typ_Tokui2& tokui2);

}  // namespace morvane
