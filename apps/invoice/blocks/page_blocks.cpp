/*
 * Prints the blocks and detail rows of an invoice page from the shared Layout() and Invoice(), and
 * keeps a list from which the page's copy is printed. Slot texts pass through PrintItemText, which
 * sends them to the printer and enters them in Hikae(); Fnc_PrintHikae later replays that list
 * with the ruled lines. Both must therefore be filled before the blocks run. No function here
 * empties the list, so it has to be cleared between pages by the caller.
 */
#include "apps/invoice/blocks/page_blocks.hpp"

#include <exception>

#include "apps/invoice/blocks/arithmetic.hpp"
#include "apps/invoice/blocks/layout_tables.hpp"
#include "apps/invoice/blocks/patterns.hpp"
#include "apps/invoice/print/mdl_print.hpp"

namespace seplin {

namespace invoice {

namespace {

// Slots of the blocks.
constexpr int kSlotTitle = 0;
constexpr int kSlotIssueDate = 1;
constexpr int kSlotPageNo = 2;
constexpr int kSlotLaterPages = 17;
constexpr int kSlotPostal = 18;
constexpr int kSlotAddress1 = 19;
constexpr int kSlotAddress2 = 20;
constexpr int kSlotName = 21;
constexpr int kSlotAmount = 27;
constexpr int kSlotTax = 29;
constexpr int kSlotTotal = 31;
// Headings printed from their print strings on every page.
constexpr int kAmountHeadings[] = {23, 24, 25, 26, 28, 30};
constexpr int kDetailHeadings[] = {33, 35, 37, 40, 43, 46, 49, 51, 53, 55};
constexpr int kSlotPageTotalHeading = 58;
constexpr int kSlotPageTotal = 59;
// The detail items.
constexpr int kSlotDate = 34;
constexpr int kSlotSlipNo = 36;

const Typ_SeikyuItem& Item(int slot) { return Layout().SeikyuItems[static_cast<std::size_t>(slot)]; }

// Runs a block, turning anything thrown into false.
template <class F>
bool Block(F&& f) {
  // False means the block stopped partway: texts before the throw are already printed and entered
  // in the copy list. Printer calls report by return value, which the blocks discard, so a failed
  // text does not stop the rest.
  try {
    f();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

InvoiceValues& Invoice() {
  static InvoiceValues values;
  return values;
}

std::vector<HikaeEntry>& Hikae() {
  static std::vector<HikaeEntry> list;
  return list;
}

bool Fnc_RecordHikaeText(float x, float y, const std::string& text, const Typ_SeikyuItem& item) {
  try {
    // The entry is completed before it is added, so a failed allocation leaves the list as it was.
    HikaeEntry e;
    e.x = x;
    e.y = y;
    e.text = text;
    e.fontName = item.ItemFontName;
    e.fontSize = item.ItemFontSize;
    e.bold = item.ItemBold;
    e.underline = item.ItemUnderline;
    Hikae().push_back(std::move(e));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void PrintItemText(const Typ_SeikyuItem& item, float x, float y, const std::string& text,
                   const std::string& hikaeText) {
  // Checked ahead of both calls so that page and copy leave out the same slots. The text is
  // entered even when printing it fails.
  if (item.ItemPrint == 0) return;
  (void)Fnc_SetItemFont(item);
  (void)Fnc_PrintGridText(x, y, text, 0);
  (void)Fnc_RecordHikaeText(x, y, hikaeText, item);
}

void PrintSlot(int slot, const std::string& text) {
  const Typ_SeikyuItem& item = Item(slot);
  PrintItemText(item, item.ItemX, item.ItemY, text, text);
}

bool Fnc_PrintKeisen() {
  return Block([] {
    // Ruled lines are not entered in the copy list; the copy draws them by calling this function
    // again.
    for (const KeisenLine& l : Layout().Keisen) {
      (void)Fnc_PrintGridLine(l.x1, l.y1, l.x2, l.y2, l.width, l.style, l.kind, l.color);
    }
  });
}

bool Fnc_PrintTitle() {
  return Block([] {
    const InvoiceLayout& layout = Layout();
    const Typ_SeikyuItem& title = Item(kSlotTitle);
    const std::string titleText = layout.PrintString(kSlotTitle);
    // The title is the one text whose copy differs from the page: the copy's carries the added
    // mark.
    PrintItemText(title, title.ItemX, title.ItemY, titleText, titleText + "(控え)");
    const std::string datePattern = layout.PrintString(kSlotIssueDate);
    // A blank pattern prints no issue date, unlike slot 34, where it gives the plain yyyy/mm/dd
    // date.
    PrintSlot(kSlotIssueDate, datePattern.empty() ? std::string() : FormatDatePattern(Invoice().IssueDate, datePattern));
    for (int slot = 3; slot <= 16; ++slot) PrintSlot(slot, layout.PrintString(slot));
    for (int slot : kAmountHeadings) PrintSlot(slot, layout.PrintString(slot));
    for (int slot : kDetailHeadings) PrintSlot(slot, layout.PrintString(slot));
    PrintSlot(kSlotPageTotalHeading, layout.PrintString(kSlotPageTotalHeading));
  });
}

bool Fnc_PrintAddress() {
  return Block([] {
    const InvoiceLayout& layout = Layout();
    const Typ_Tokui2& c = Invoice().CurTokui2;
    // Print strings lose their trailing blanks, so the postal number follows the prefix directly.
    PrintSlot(kSlotPostal, layout.PrintString(kSlotPostal) + c.YuubinNo.Text(3));
    PrintSlot(kSlotAddress1, c.Address[0].Text(3));
    PrintSlot(kSlotAddress2, c.Address[1].Text(3));
    // Here the print string comes after the name. The name is trimmed on the right, so a gap
    // between them must come from leading blanks in the print string.
    PrintSlot(kSlotName, c.SeikyusyoName.Text(3) + layout.PrintString(kSlotName));
  });
}

bool Fnc_PrintMiDashi(bool laterPage) {
  return Block([laterPage] {
    const InvoiceLayout& layout = Layout();
    if (laterPage) {
      // Returning here keeps the three amounts off later pages.
      PrintSlot(kSlotLaterPages, layout.PrintString(kSlotLaterPages));
      return;
    }
    const InvoiceValues& v = Invoice();
    // Both raw values share one scale, so they add without conversion: 2010 and a tax of 101 give
    // 2111. Each of the three amounts has its own comma flag.
    const Currency total = Currency::FromRaw(v.InvoiceAmount.raw + v.InvoiceTax.raw);
    PrintSlot(kSlotAmount, FormatAmount(v.InvoiceAmount, layout.CommaFlag(kCommaKonkai)));
    PrintSlot(kSlotTax, FormatAmount(v.InvoiceTax, layout.CommaFlag(kCommaTax)));
    PrintSlot(kSlotTotal, FormatAmount(total, layout.CommaFlag(kCommaSeikyu)));
  });
}

bool Fnc_PrintPageNo(int32_t pageCount) {
  return Block([pageCount] {
    PrintSlot(kSlotPageNo, FormatNumberPattern(std::to_string(pageCount), Layout().PrintString(kSlotPageNo)));
  });
}

bool Fnc_PrintHikae() {
  // Stays false if the block throws before the job is ended. The return expression runs Block
  // first and reads this afterwards.
  bool sent = false;
  return Block([&sent] {
    (void)Fnc_PrintKeisen();
    // Prints directly instead of through PrintItemText, which would append to the list while it is
    // being walked and could invalidate the loop.
    for (const HikaeEntry& e : Hikae()) {
      // Only the font fields matter here; position and text come from the entry, with any row
      // offset already included.
      Typ_SeikyuItem font = Fnc_GetBlankSeikyuItem();
      font.ItemFontName = e.fontName;
      font.ItemFontSize = e.fontSize;
      font.ItemBold = e.bold;
      font.ItemUnderline = e.underline;
      (void)Fnc_SetItemFont(font);
      (void)Fnc_PrintGridText(e.x, e.y, e.text, 0);
    }
    sent = Fnc_EndPrintDoc();
  }) && sent;
}

Currency Fnc_PrintDetailLine(const Typ_DHead& head, const Typ_DMeisai& line, float rowOffset, int32_t dateBasis,
                             PageMemory& memory) {
  const InvoiceLayout& layout = Layout();
  const DetailTexts t = DetailTextsOf(line, SellingSide(Invoice().CurTokui2), layout.WidthRecord);
  const auto print = [&](int slot, const std::string& text) {
    const Typ_SeikyuItem& item = Item(slot);
    PrintItemText(item, item.ItemX, item.ItemY + rowOffset, text, text);
  };
  // With the flag at 0 the date is not worked out and the memory stays untouched.
  if (Item(kSlotDate).ItemPrint != 0) {
    const std::string date = InvoiceDateText(head, dateBasis, layout.PrintString(kSlotDate));
    // Rows dated 01/07, 01/07 and 01/08 print the date on the first and third. The memory must be
    // blank at each page start, or a page continuing the same date would show none. A blank date
    // after 01/07 also counts as a change, so a following 01/07 prints again.
    if (date != memory.lastDate) {
      print(kSlotDate, date);
      memory.lastDate = date;
    }
  }
  if (Item(kSlotSlipNo).ItemPrint != 0) {
    const std::string number = SlipNumberText(head);
    // Compared apart from the date, so a new slip of the same day prints its number alone.
    if (number != memory.lastSlipNo) {
      print(kSlotSlipNo, number);
      memory.lastSlipNo = number;
    }
  }
  // Unlike the date and slip number, these repeat on every row, even when equal to the row above.
  print(38, t.hinmei);
  print(39, t.kikaku);
  print(41, t.code1);
  print(42, t.code2);
  print(44, t.iro);
  print(45, t.irisu);
  print(47, t.size);
  print(48, t.cases);
  print(50, t.tani);
  print(52, t.quantity);
  print(54, t.unitPrice);
  print(56, t.amount);
  return t.pageAmount;
}

void Fnc_PrintPageTotal(Currency pageTotal) {
  // An amount too long for its field comes out of FormatAmount blank, so a total of 1,000,000,000
  // prints no digits.
  PrintSlot(kSlotPageTotal, FormatAmount(pageTotal, Layout().CommaFlag(kCommaPageTotal)));
}

}  // namespace invoice

}  // namespace seplin
