// The fixed blocks of every invoice page (ruled lines, title and own-company
// texts, headings, the customer's address, the amounts or the continuation
// message, the page number) and the copy of a page. Every text a block
// prints is entered in the copy list, so the copy can repeat the page.
//
// The blocks read the process-wide layout (layout_tables.hpp) and the
// invoice being printed (Invoice()). A text printed from a print string or a
// customer field is cut at its first NUL and trimmed on the right only. A
// slot whose print flag is 0 prints nothing and enters nothing. A printer
// failure does not stop a block; a block returns false only when it could
// not go on at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/records/currency.hpp"
#include "common/records/customer.hpp"
#include "common/records/fixed_text.hpp"
#include "common/records/invoice_layout.hpp"
#include "common/records/slip.hpp"

namespace seplin {

namespace invoice {

// The invoice being printed, set by the print run.
struct InvoiceValues {
  Typ_Tokui CurTokui{};
  Typ_Tokui2 CurTokui2{};
  Currency InvoiceAmount;  // 今回金額
  Currency InvoiceTax;     // 消費税額
  std::string IssueDate;   // "yyyy/mm/dd" or blank
};
InvoiceValues& Invoice();

// One text of the page for its copy.
struct HikaeEntry {
  float x = 0;
  float y = 0;
  std::string text;
  FixedText<64> fontName{};  // the slot's font name, all its bytes
  float fontSize = 0;
  int16_t bold = 0;
  int16_t underline = 0;
};
// The copy list of the page being printed; its size is the copy count.
std::vector<HikaeEntry>& Hikae();

// Enters a text with the item's font in the copy list.
bool Fnc_RecordHikaeText(float x, float y, const std::string& text, const Typ_SeikyuItem& item);
// Prints `text` with the item's font at (x, y) and enters `hikaeText` in the
// copy list; nothing at all when the item's print flag is 0.
void PrintItemText(const Typ_SeikyuItem& item, float x, float y, const std::string& text,
                   const std::string& hikaeText);
// The same for a slot at its own place.
void PrintSlot(int slot, const std::string& text);

bool Fnc_PrintKeisen();
bool Fnc_PrintTitle();
bool Fnc_PrintAddress();
// laterPage false: the three amounts; true: the continuation message of slot 17.
bool Fnc_PrintMiDashi(bool laterPage);
bool Fnc_PrintPageNo(int32_t pageCount);
// The copy of the page just ended, as a print job of its own; false when
// it did not reach the print system.
bool Fnc_PrintHikae();

// The date and slip number texts last printed on the page; blank at the
// start of a page.
struct PageMemory {
  std::string lastDate;
  std::string lastSlipNo;
};
// The detail items of one slip line, each at its row plus `rowOffset`, on
// the customer's side (Invoice().CurTokui2), with the invoice date by
// `dateBasis`. The date and the slip number print only where they differ
// from the last ones printed on the page. Returns what the line adds to the
// page total, whether its amount item prints or not.
Currency Fnc_PrintDetailLine(const Typ_DHead& head, const Typ_DMeisai& line, float rowOffset, int32_t dateBasis,
                             PageMemory& memory);
// The page total at slot 59's own place.
void Fnc_PrintPageTotal(Currency pageTotal);

}  // namespace invoice

}  // namespace seplin
