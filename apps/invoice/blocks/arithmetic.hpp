// The arithmetic of an invoice: the amount of a customer's slips, its
// consumption tax, the texts of a detail row with what the row adds to the
// page total, the invoice date of a slip and the placing of rows on pages.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "common/records/currency.hpp"
#include "common/records/customer.hpp"
#include "common/records/invoice_layout.hpp"
#include "common/records/slip.hpp"

namespace seplin {

namespace invoice {

// Tax rounding modes of management-ledger record 37.
inline constexpr int32_t kTaxTruncate = 0;  // 切り捨て
inline constexpr int32_t kTaxRound = 1;     // 四捨五入
inline constexpr int32_t kTaxRoundUp = 2;   // 切り上げ: adds 0.9, so a fraction below 0.1 is dropped

// What one slip adds to the invoice amount: on the selling side (sellingSide
// true) the corrected total when it reads as a number, the stored total when
// the corrected one is blank, nothing for any other text; on the cost side
// the same with the cost totals.
Currency SlipInvoiceAmount(const Typ_DHead& head, bool sellingSide);
// The sum over the slips, in order.
Currency InvoiceAmountOf(std::span<const Typ_DHead> heads, bool sellingSide);
// The selling side is every SeikyusyoKingaku other than 0.
inline bool SellingSide(const Typ_Tokui2& customer) { return customer.SeikyusyoKingaku != 0; }

// The consumption tax: 0 unless SyouhizeiUmu is 1; the customer's rate when
// it is not 0, else `baseRate` (percent). amount x rate / 100 is computed in
// double and taken to four decimals (halves to even), then rounded by
// `mode` on its magnitude with the sign put back: 0 truncates, 1 adds 0.5
// and truncates, 2 adds 0.9 and truncates; any other mode keeps the four
// decimals.
Currency InvoiceTaxOf(Currency amount, const Typ_Tokui2& customer, int32_t baseRate, int32_t mode);

// The texts of one detail row (slot 34 and 36 aside) and what it adds to the
// page total.
struct DetailTexts {
  std::string hinmei;        // slot 38
  std::string kikaku;        // 39
  std::string code1;         // 41
  std::string code2;         // 42
  std::string iro;           // 44
  std::string irisu;         // 45
  std::string size;          // 47
  std::string cases;         // 48
  std::string tani;          // 50
  std::string quantity;      // 52
  std::string unitPrice;     // 54
  std::string amount;        // 56
  Currency pageAmount;       // added to the page total
};
// `widthRecord` is record 2 of the layout (comma flags 3 and 4).
DetailTexts DetailTextsOf(const Typ_DMeisai& line, bool sellingSide, const Typ_SeikyuItem& widthRecord);
// A count kept in tenths as its shortest decimal text ("12", "1.5"),
// right-aligned in 7 characters; a longer text shows whole.
std::string TenthsText(int32_t tenths);

// The slip number text of slot 36.
std::string SlipNumberText(const Typ_DHead& head);
// The invoice date of a slip by the date basis of record 37 (1 delivery
// date, 2 actual delivery date, any other the order date), normalised to
// "yyyy/mm/dd" (blank when empty or invalid), laid out by `pattern` (slot
// 34's print string) when that is not blank.
std::string InvoiceDateText(const Typ_DHead& head, int32_t basis, const std::string& pattern);

// The rows of detail items on pages: `itemsPerPage` rows a page (one when it
// is 1 or less), row k of a page `linesPerItem` x k grid rows below the
// first; page numbers count on within a customer.
class PageCursor {
 public:
  PageCursor(int32_t itemsPerPage, int32_t linesPerItem) : items_(itemsPerPage), lines_(linesPerItem) {}
  // Whether the next row starts a page.
  bool AtPageStart() const { return row_ == 0; }
  // Starts a page: its number, from 1.
  int32_t StartPage() { return ++page_; }
  int32_t PageNumber() const { return page_; }
  // Grid rows added to the items' rows for the current row.
  float RowOffset() const { return offset_; }
  // After a row: true when the page is full and must be ended.
  bool Advance();
  // After ending a page: the next row starts a new one.
  void EndPage() {
    row_ = 0;
    offset_ = 0;
  }

 private:
  int32_t items_;
  int32_t lines_;
  int32_t row_ = 0;
  float offset_ = 0;
  int32_t page_ = 0;
};

}  // namespace invoice

}  // namespace seplin
