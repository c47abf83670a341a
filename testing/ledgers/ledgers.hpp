// A data folder filled with customers, products and slips the way the
// suite's writers store them: through the writer's transaction of each ledger
// (keyindex/transaction.hpp), so each record lands at the record number one
// above its counter in the management ledger (record 2 customers, 3
// products, 4 slips), under that counter's lock, with the entries of
// common/entries in every search index. The programs' lookups, selections and
// lists can then be tested against real index files.
//
//   fixture::Ledgers ledgers;
//   const int32_t shop = ledgers.AddCustomer("0012", "丸山商事", "本店");
//   ledgers.AddProduct("00001", "ボールペン黒");
//   fixture::SlipFields slip;
//   slip.ownNo = "123";
//   slip.customer = shop;
//   const int32_t recNo = ledgers.AddSlip(slip);
//   ledgers.DeleteSlip(recNo);
//
// Every routine returns the record number it wrote (0 after a failure, which
// also fails the running test).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/records/customer.hpp"
#include "common/records/product.hpp"
#include "common/records/slip.hpp"
#include "common/text/ledger_number.hpp"
#include "testing/datafolder/data_folder.hpp"

namespace fixture {

// The fields of a slip that the lists and selections look at. Texts are
// UTF-8; dates "YYYYMMDD" ("" = none).
struct SlipFields {
  // Own slip number: plain digits under numbering kind 0 ("123"), eight
  // digits "YYMMnnnn" under kinds 1-3.
  std::string ownNo = {};
  std::string aiteNo = {};           // partner slip number
  std::string hacchuDate = {};       // order date
  std::string nouhinDate = {};       // delivery date
  std::string jitsuNouhinDate = {};  // actual delivery date
  std::string seikyuDate = {};       // billing date
  int32_t customer = 0;              // TOKUI record number, 0 = none
  // Company and store name of the slip; empty: copied from the customer
  // record when `customer` is set.
  std::string company = {};
  std::string store = {};
  uint8_t syurui = 0;  // 0 type 1, 1 type 2
  // Lines 1-9 (GyouNo and DeleteMark are set when stored). None given: one
  // blank line, as the slip save stores no slip without lines.
  std::vector<Typ_DMeisai> lines = {};
};

class Ledgers {
 public:
  // A fresh data folder with the management ledger created and every
  // first-set file open, as a program has them after its start-up.
  Ledgers();
  Ledgers(const Ledgers&) = delete;
  Ledgers& operator=(const Ledgers&) = delete;

  DataFolder& Folder() { return folder_; }

  // The own-slip-number kind (management-ledger record 4 KanriLong(3)) and the
  // program's copy of it. Set it before the first slip.
  void SetDenpyouNoKind(int16_t kind);
  // Customer or product numbers zero-filled to `digits` (the option record
  // 24 of the management ledger, read by each program when it needs it).
  void SetZeroFill(LedgerNo ledger, int digits);
  // Every field of the slip, product and customer character-kind settings
  // (management-ledger records 7, 9 and 11) gets a kind, the five kinds in
  // turn (field n: n % 5 + 1), so that every box that has a kind keeps one.
  void SetCharKindsInTurn();

  int32_t AddCustomer(const std::string& number, const std::string& company, const std::string& store);
  int32_t AddCustomer(const Typ_Tokui& customer, const Typ_Tokui2& customer2);

  int32_t AddProduct(const std::string& number, const std::string& name, const std::string& code1 = {},
                     const std::string& code2 = {});
  int32_t AddProduct(const Typ_Goods& product);

  // Header, lines, billing-day count and the five slip index entries.
  int32_t AddSlip(const SlipFields& slip);
  // A header built by the caller: its line-record numbers are assigned here;
  // no lines given, one blank line; no own number, the next running one (the
  // slip save stores no slip without either).
  int32_t AddSlip(Typ_DHead head, std::vector<Typ_DMeisai> lines);

  // Marks slip `recNo` deleted as the slip delete does: the header, its lines
  // and its five index entries. False after a failure.
  bool DeleteSlip(int32_t recNo);

 private:
  DataFolder folder_;
};

}  // namespace fixture
