// Test support for the readers of the search indexes: a data folder whose
// indexes are built by the writers' transaction with the entries of
// common/entries, so that the readers are tested on the layout the writers
// produce. Only the index entries are stored, at the record numbers given.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "common/records/customer.hpp"
#include "common/records/product.hpp"
#include "common/records/search_entry.hpp"
#include "common/records/slip.hpp"
#include "testing/datafolder/data_folder.hpp"

namespace search_test {

// A stored slip, as far as its index entries tell.
struct Slip {
  int32_t recNo = 0;
  std::string ownNo = {};       // DHEADS1 key: "123" under kind 0, "24010001" under kinds 1-3
  std::string aiteNo = {};      // DHEADS2
  std::string hacchuDate = {};  // DHEADS3
  std::string nouhinDate = {};  // DHEADS4
  int32_t customer = 0;          // DHEADS5 part 1: TOKUI record number
  std::string seikyuDate = {};  // DHEADS5 part 2
  uint8_t lines = 0;
  bool printed = false;
  bool deleted = false;
  std::string syaName = {};
  // Its entries are in, its header still marked deleted: a new slip whose
  // save has not ended.
  bool unfinished = false;
};

struct Customer {
  int32_t recNo = 0;
  std::string number = {};   // TOKUIS1
  std::string company = {};  // TOKUIS2
  std::string store = {};    // TOKUIS3
};

struct Product {
  int32_t recNo = 0;
  std::string number = {};  // GOODSS1
  std::string code1 = {};   // GOODSS2
  std::string code2 = {};   // GOODSS3
  std::string name = {};    // GOODSS4
};

// The records whose entries the tests describe.
Typ_DHead HeadOf(const Slip& slip);
// The header as a save stores it: HeadOf with at least one line and an own
// number text, so that a live one holds a stored slip; marked deleted while
// the slip is unfinished.
Typ_DHead StoredHeadOf(const Slip& slip);
Typ_Tokui CustomerOf(const Customer& customer);
Typ_Goods ProductOf(const Product& product);

inline constexpr std::initializer_list<int16_t> kAllSlipKinds = {0, 1, 2, 3, 4};

// A data folder with the management ledger and every first- and second-set
// file open.
class SearchTest : public ::testing::Test {
 protected:
  SearchTest();

  // New records, stored in the given indexes through the engine; a slip's
  // header goes to DHEAD as a save stores it (StoredHeadOf).
  void AddSlip(const Slip& slip, std::initializer_list<int16_t> kinds = kAllSlipKinds);
  void AddCustomer(const Customer& customer, std::initializer_list<int16_t> kinds = {0, 1, 2});
  void AddProduct(const Product& product, std::initializer_list<int16_t> kinds = {0, 1, 2, 3});
  // A stored slip changed (a key change removes and inserts; the deleted or
  // printed mark is rewritten in place).
  void ChangeSlip(const Slip& before, const Slip& after, std::initializer_list<int16_t> kinds = kAllSlipKinds);

  // Slip `slip`'s header written to DHEAD (StoredHeadOf).
  void StoreHead(const Slip& slip);

  // Raw access for the checks of a layout.
  int32_t BlockCount(int32_t headerRecord);
  Typ_SearchBlock Block(int slot, int32_t blockNo);
  Typ_DHeadSearchEntry SlipEntryAt(int16_t kind, int32_t slot);
  // The layout that a run of equal keys over several blocks must be found
  // in: block 1 of the index ends with `key`, and the block where a binary
  // search over the lower bounds looks first, (1 + BlockCount) / 2, is a later
  // block that begins with it. `parts`: key parts compared (2 for DHEADS5).
  void ExpectRunFromBlockOne(int blockSlot, int32_t headerRecord, int parts, const std::string& key);
  // Writes the billing-day counter of `date` ("YYYYMMDD", from 2000-01-01 on).
  void SetDayCount(const std::string& date, int32_t count);

  fixture::DataFolder data;
};

using fixture::OtherHandle;

}  // namespace search_test
