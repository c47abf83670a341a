// The search entries of a record: the one place that says which entry a slip
// header, a customer or a product has in each of its ledger's search tables.
// The writers, the rebuild of an index and the imports all build entries here,
// so an index rebuilt from the records holds exactly what the writers put in.
//
// Key kinds: slips 0-4 (DHEADS1 own slip number, DHEADS2 partner slip number,
// DHEADS3 order date, DHEADS4 delivery date, DHEADS5 customer record number
// with billing date and one more date), customers 0-2 (TOKUIS1 number, TOKUIS2
// company name, TOKUIS3 store name), products 0-3 (GOODSS1 number, GOODSS2
// code 1, GOODSS3 code 2, GOODSS4 name).
//
// Text fields are copied as stored bytes up to their first NUL, then padded
// with spaces to the entry's width (no re-encoding).
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "common/records/customer.hpp"
#include "common/records/kanri_map.hpp"
#include "common/records/product.hpp"
#include "common/records/search_entry.hpp"
#include "common/records/slip.hpp"

namespace entries {

// The two settings the keys of a slip depend on.
struct SlipKeyRules {
  // The own-slip-number kind (management-ledger record 4): 0 puts the digits
  // of JisyaDenpyouNo into DHEADS1, 1-3 JisyaDenpyouNoText as stored.
  int16_t numberingKind = 0;
  // The invoice date basis (record 37): the third part of the DHEADS5 key is
  // NouhinDate for 1, JitsuNouhinDate for 2, HacchuDate for any other value.
  int32_t dateBasis = 0;
};

// The rules in force: the program's own-slip-number kind (DenpyouNoKind) and
// the date basis of record 37 read through the first management-ledger
// handle; a record 37 that cannot be read counts as blank (basis 0).
SlipKeyRules CurrentSlipKeyRules();
// The same, for a writer that must not go on without record 37: false when
// it cannot be read (`rules` then holds basis 0).
bool ReadSlipKeyRules(SlipKeyRules& rules);

// The record of SCHECK.QRV that counts the slips of billing date
// `seikyuDate`: the day - 2000-01-01 + 1 (2024-02-29 is record 8826). 0, which
// counts nowhere, for a text that is no date (Fnc_NormalizeDateTime) and for a
// day before 2000-01-01 or after 2101-04-20, the last of the file's 37,000
// records.
int32_t BillingDayRecord(const FixedText<8>& seikyuDate);

// The checks of a stored slip header before the rebuild indexes it. A header
// that fails them is marked deleted (and indexed so); the checker of the
// slip ledger expects the same.
//
// HeaderFailsCheck: a header never written (own number 0 and its text
// blank), or one holding a value no slip writer stores (a DeleteMark, printed
// mark or correction mark other than 0 and 1, an own number above 99,999,999,
// a slip family other than 0, a slip type above 3, a date with anything but
// digits).
bool HeaderFailsCheck(const Typ_DHead& head);
// LinesHold: the line references of a header: lines 1..n in MeisaiRecNo(0) to
// MeisaiRecNo(n - 1), n at least 1, nothing after the first 0, each a record
// DMEISAI holds (1..`lineRecords`). A save writes its lines before the
// header, so a live header without them is the remains of a write that
// stopped (a header written in part) or damage.
bool LinesHold(const Typ_DHead& head, int32_t lineRecords);
// Whether the rebuild marks `head` deleted: it fails the check, or it is
// stored live and its line references do not hold.
bool SlipHeaderRefused(const Typ_DHead& head, int32_t lineRecords);

// The entry of slip header `head`, stored at DHEAD record `recNo`, in table
// `kind` (0-4). DeleteMark, the printed mark and the line count (non-zero
// line-record numbers) come from the header. A kind outside 0-4 gives the
// blank entry.
Typ_DHeadSearchEntry SlipEntry(int16_t kind, const Typ_DHead& head, int32_t recNo, const SlipKeyRules& rules);
std::array<Typ_DHeadSearchEntry, kDenpyouIndexCount> SlipEntries(const Typ_DHead& head, int32_t recNo,
                                                                 const SlipKeyRules& rules);

// The entry of customer `customer` (its TOKUI part) at record `recNo` in
// table `kind` (0-2); every entry carries the company and store name.
Typ_TokuiSearchEntry CustomerEntry(int16_t kind, const Typ_Tokui& customer, int32_t recNo);
std::array<Typ_TokuiSearchEntry, kTokuiIndexCount> CustomerEntries(const Typ_Tokui& customer, int32_t recNo);

// The entry of product `product` at record `recNo` in table `kind` (0-3);
// every entry carries the product name.
Typ_GoodsSearchEntry ProductEntry(int16_t kind, const Typ_Goods& product, int32_t recNo);
std::array<Typ_GoodsSearchEntry, kGoodsIndexCount> ProductEntries(const Typ_Goods& product, int32_t recNo);

// Entry sources for the rebuild of one index from the stored records: main
// record `recNo` read through the second handle set (the writer's handles,
// under the ledger's counter lock) and its entry for `kind` built as above.
// False when the record cannot be read.
std::function<bool(int32_t recNo, Typ_DHeadSearchEntry& entry)> StoredSlipEntries(int16_t kind,
                                                                                  const SlipKeyRules& rules);
std::function<bool(int32_t recNo, Typ_TokuiSearchEntry& entry)> StoredCustomerEntries(int16_t kind);
std::function<bool(int32_t recNo, Typ_GoodsSearchEntry& entry)> StoredProductEntries(int16_t kind);

}  // namespace entries
