/*
 * Builds ledger data for tests: settings records are read, changed and written back, while
 * customers, products and slips go through a keyindex transaction. The Add methods taking plain
 * texts start from a blank record, fill its fields and hand it to the overload that writes it. A
 * failure is recorded as a non-fatal gtest failure, so the test runs on; the Add methods then
 * return 0 in place of a record number. A slip that names a customer reads that customer's record,
 * so the customer must be added first.
 */
#include "testing/ledgers/ledgers.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <string_view>

#include "common/data/record_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/currency.hpp"
#include "common/records/kanri_map.hpp"
#include "keyindex/transaction.hpp"

namespace fixture {
namespace {

// Copies a field's bytes up to its first NUL (no re-encoding).
template <std::size_t N, std::size_t M>
void CopyField(FixedText<N>& to, const FixedText<M>& from) {
  std::string_view bytes = from.Bytes();
  // Without a NUL, find gives npos and substr keeps the whole field.
  bytes = bytes.substr(0, bytes.find('\0'));
  to.SetBytes(bytes);
}

// Reports the failure itself, so callers can chain calls with && and just return; the chain stops
// at the first text that doesn't fit, and later fields stay unset.
template <std::size_t N>
bool SetText(FixedText<N>& field, const std::string& text, const char* what) {
  if (field.Set(text)) return true;
  ADD_FAILURE() << what << " \"" << text << "\" has no CP932 form";
  return false;
}

const char* FailureName(keyindex::TxFailure failure) {
  switch (failure) {
    case keyindex::TxFailure::None: return "none";
    case keyindex::TxFailure::Open: return "open";
    case keyindex::TxFailure::Lock: return "lock";
    case keyindex::TxFailure::Read: return "read";
    case keyindex::TxFailure::Counter: return "counter";
    case keyindex::TxFailure::Write: return "write";
    case keyindex::TxFailure::Index: return "index";
  }
  // Reached only by a value outside the cases above.
  return "?";
}

}  // namespace

Ledgers::Ledgers() {
  folder_.CreateLedger();
  folder_.OpenAll();
}

void Ledgers::SetDenpyouNoKind(int16_t kind) {
  Typ_Kanri rec;
  // The comma expression makes the assignment count as true whatever its value; without it a kind
  // of 0 would end the && chain before the write.
  const bool ok = Fnc_ReadKanri(KanriRecDenpyou, rec, false) && (rec.KanriLong[kanri4::kDenpyouNoKind] = kind, true) &&
                  Fnc_WriteKanri(KanriRecDenpyou, rec, false);
  EXPECT_TRUE(ok) << "numbering kind not stored";
  // Keeps the value in memory in step with the record. EXPECT_TRUE doesn't return, so this is set
  // even when storing failed.
  DenpyouNoKind = kind;
}

// Switches fixed digits on and sets their count; no call switches them off. Any ledger other than
// Customers changes the goods settings. The count is stored in one byte, so digits must lie within
// 0 to 255.
void Ledgers::SetZeroFill(LedgerNo ledger, int digits) {
  const bool customers = ledger == LedgerNo::Customers;
  Typ_Kanri rec;
  bool ok = Fnc_ReadKanri(KanriRecOption, rec, false);
  rec.KanriByte[customers ? kanri_option::kTokuiFixedDigits : kanri_option::kGoodsFixedDigits] = 1;
  rec.KanriByte[customers ? kanri_option::kTokuiDigits : kanri_option::kGoodsDigits] = static_cast<uint8_t>(digits);
  // After a failed read, ok is already false and the && skips the write, so the half-filled record
  // isn't stored.
  ok = ok && Fnc_WriteKanri(KanriRecOption, rec, false);
  EXPECT_TRUE(ok) << "zero fill not stored";
}

void Ledgers::SetCharKindsInTurn() {
  for (const int32_t record : {KanriRecDenpyouCharKind, KanriRecGoodsCharKind, KanriRecTokuiCharKind}) {
    Typ_Kanri rec;
    bool ok = Fnc_ReadKanri(record, rec, false);
    for (std::size_t field = 0; field < std::size(rec.KanriByte); ++field) {
      // Cycles through 1 to 5: fields 0 to 4 get 1 to 5, and field 5 starts again at 1.
      // Neighbouring fields thus differ, which shows up a field read at the wrong index.
      rec.KanriByte[field] = static_cast<uint8_t>(field % 5 + 1);
    }
    ok = ok && Fnc_WriteKanri(record, rec, false);
    EXPECT_TRUE(ok) << "character kinds of record " << record << " not stored";
  }
}

int32_t Ledgers::AddCustomer(const std::string& number, const std::string& company, const std::string& store) {
  Typ_Tokui customer = Fnc_GetBlankTokui();
  Typ_Tokui2 customer2 = Fnc_GetBlankTokui2();
  if (!SetText(customer.TokuisakiNo, number, "customer number") || !SetText(customer.SyaName, company, "company") ||
      !SetText(customer.TenName, store, "store")) {
    return 0;
  }
  return AddCustomer(customer, customer2);
}

int32_t Ledgers::AddCustomer(const Typ_Tokui& customer, const Typ_Tokui2& customer2) {
  keyindex::CustomerTransaction tx;
  int32_t recNo = 0;
  if (!tx.Write(recNo, customer, customer2)) {
    ADD_FAILURE() << "customer " << customer.TokuisakiNo.Text(1) << " not stored (" << FailureName(tx.Failure())
                  << ")";
    return 0;
  }
  return recNo;
}

int32_t Ledgers::AddProduct(const std::string& number, const std::string& name, const std::string& code1,
                            const std::string& code2) {
  Typ_Goods product = Fnc_GetBlankGoods();
  if (!SetText(product.SyouhinNo, number, "product number") || !SetText(product.Hinmei, name, "product name") ||
      !SetText(product.SyouhinCode1, code1, "product code 1") ||
      !SetText(product.SyouhinCode2, code2, "product code 2")) {
    return 0;
  }
  return AddProduct(product);
}

int32_t Ledgers::AddProduct(const Typ_Goods& product) {
  keyindex::ProductTransaction tx;
  int32_t recNo = 0;
  if (!tx.Write(recNo, product)) {
    ADD_FAILURE() << "product " << product.SyouhinNo.Text(1) << " not stored (" << FailureName(tx.Failure()) << ")";
    return 0;
  }
  return recNo;
}

int32_t Ledgers::AddSlip(const SlipFields& slip) {
  Typ_DHead head = Fnc_GetBlankDHead();
  Currency number;
  // An empty ownNo isn't parsed, which leaves the choice of a number to the overload below.
  // Otherwise the head carries the number both as a value and as text.
  if (!slip.ownNo.empty() && !ReadsAsNumber(slip.ownNo, number)) {
    ADD_FAILURE() << "own slip number \"" << slip.ownNo << "\" is no number";
    return 0;
  }
  head.JisyaDenpyouNo = number;
  head.TokuiRecNo = slip.customer;
  head.DenpyouFlag[Typ_DHead::DenpyouSyurui] = slip.syurui;
  bool ok = SetText(head.JisyaDenpyouNoText, slip.ownNo, "own slip number") &&
            SetText(head.AiteDenpyouNo, slip.aiteNo, "partner slip number") &&
            SetText(head.HacchuDate, slip.hacchuDate, "order date") &&
            SetText(head.NouhinDate, slip.nouhinDate, "delivery date") &&
            SetText(head.JitsuNouhinDate, slip.jitsuNouhinDate, "actual delivery date") &&
            SetText(head.SeikyuDate, slip.seikyuDate, "billing date") &&
            SetText(head.SyaName, slip.company, "company") && SetText(head.TenName, slip.store, "store");
  if (!ok) return 0;
  if (slip.customer != 0) {
    Typ_Tokui customer;
    if (!Fnc_ReadTokui(slip.customer, customer)) {
      ADD_FAILURE() << "customer record " << slip.customer << " not read";
      return 0;
    }
    // Names given in the slip win over the customer's; the store code has no slip counterpart and
    // comes from the customer record. This must follow the SetText calls, which would overwrite
    // the copied names with empty texts.
    if (slip.company.empty()) CopyField(head.SyaName, customer.SyaName);
    if (slip.store.empty()) CopyField(head.TenName, customer.TenName);
    CopyField(head.SyaTenCode, customer.TenCode);
  }
  return AddSlip(head, slip.lines.empty() ? std::vector<Typ_DMeisai>{Fnc_GetBlankDMeisai()} : slip.lines);
}

// Takes head and lines by value, so the changes below, including an assigned number, don't reach
// the caller.
int32_t Ledgers::AddSlip(Typ_DHead head, std::vector<Typ_DMeisai> lines) {
  if (lines.size() > 9) {
    ADD_FAILURE() << "a slip holds at most nine lines";
    return 0;
  }
  // A head copied from a stored slip may still hold that slip's line record numbers.
  for (auto& r : head.MeisaiRecNo) r = 0;
  // As the slip save stores a slip: with at least one line, and with the
  // next running own number when none is given.
  if (lines.empty()) lines.push_back(Fnc_GetBlankDMeisai());
  keyindex::SlipTransaction tx;
  // Both forms of the number must be empty, so a head with only a text keeps it. The counter is
  // touched only while the transaction is locked and without failure.
  if (head.JisyaDenpyouNo.raw == 0 && head.JisyaDenpyouNoText.IsBlank() && tx.Locked() && tx.Ok()) {
    // The counter holds the last number used: at 41 it moves to 42, and the slip gets 42 as value
    // and text. The value is widened to 64 bits before scaling, so the product can't overflow 32
    // bits.
    const int32_t number = ++tx.Counter().KanriLong[kanri4::kDenpyouNoCounter];
    head.JisyaDenpyouNo = Currency::FromRaw(int64_t{number} * Currency::kScale);
    head.JisyaDenpyouNoText.Set(std::to_string(number));
  }
  int32_t recNo = 0;
  if (!tx.Write(recNo, head, lines)) {
    ADD_FAILURE() << "slip " << head.JisyaDenpyouNoText.Text(1) << " not stored (" << FailureName(tx.Failure())
                  << ")";
    return 0;
  }
  return recNo;
}

bool Ledgers::DeleteSlip(int32_t recNo) {
  keyindex::SlipTransaction tx;
  Typ_DHead head;
  // The order matters: the head passed to the marking step is then used for the key update, as
  // both the old and the new state. If marking fails, the keys are left alone.
  const bool ok = tx.MarkStoredDeleted(recNo, head) && tx.UpdateKeys(recNo, &head, head);
  EXPECT_TRUE(ok) << "slip record " << recNo << " not deleted (" << FailureName(tx.Failure()) << ")";
  return ok;
}

}  // namespace fixture
