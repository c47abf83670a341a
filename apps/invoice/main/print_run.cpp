// The invoice print run of Seplin's main form.
#include <string>
#include <vector>

#include "apps/invoice/blocks/arithmetic.hpp"
#include "apps/invoice/blocks/layout_tables.hpp"
#include "apps/invoice/blocks/page_blocks.hpp"
#include "apps/invoice/layout/seikyu_layout.hpp"
#include "apps/invoice/main/main_form.hpp"
#include "apps/invoice/print/mdl_print.hpp"
#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/dates/dates.hpp"
#include "common/search/billing_select.hpp"
#include "common/search/ledger_search.hpp"
#include "platform/printer/printer_device.hpp"
#include "common/search/slip_stored.hpp"

namespace seplin {

using namespace invoice;

namespace {

// The page being printed, shared by the steps of one customer.
struct PageRun {
  PageCursor cursor{0, 0};
  PageMemory memory;
};
PageRun& Page() {
  static PageRun page;
  return page;
}

}  // namespace

std::string PrintFailureMessage(const std::string& customerNo) {
  const std::string what = customerNo.empty() ? "請求書" : "得意先№ " + customerNo + " の請求書";
  return what + "を印刷できませんでした。\r\n印刷は中断されます。";
}

void SFrm_Main::Cmd_Print_Click() {
  // Started inside a date box by its key: the box is settled first.
  if (run_.busy || !LeaveInPlace()) return;
  run_.abort = false;
  failed_ = false;
  pageOpen_ = false;
  customerNo_.clear();
  Fnc_SetIdleState(false);
  PBar_Print.SetValue(0);
  RunEnd end = RunEnd::Failed;
  const uint64_t writtenBefore = printer::Device().WrittenCount();
  try {
    end = PrintRun();
  } catch (...) {
    end = RunEnd::Failed;
  }
  // Said before the open page goes: the device tells why a page failed.
  const std::string failure =
      end == RunEnd::Failed ? printer::WithFailureText(PrintFailureMessage(customerNo_)) : std::string();
  // A page left open by a failure or by closing is dropped: nothing of it prints.
  if (end == RunEnd::Failed || end == RunEnd::Closed) printer::Device().KillDoc();
  pageOpen_ = false;
  if (end == RunEnd::Closed) {
    // The form was unloaded during the run: only the files are left to close.
    Fnc_CloseAllFiles();
    return;
  }
  if (end == RunEnd::Failed) {
    Ui().MsgBox(failure, forms::MsgKind::Critical);
  } else if (end == RunEnd::Aborted) {
    Ui().MsgBox(printer::WithWrittenFolder(kMsgPrintAborted, writtenBefore), forms::MsgKind::Information);
  } else if (end == RunEnd::Done && !failed_) {
    Ui().MsgBox(printer::WithWrittenFolder(kMsgPrintFinished, writtenBefore), forms::MsgKind::Information);
  }
  Fnc_SetIdleState(true);
  PBar_Print.SetValue(0);
  Text1.SetVisible(false);
}

bool SFrm_Main::Yield() {
  Ui().DoEvents();
  return !run_.ending;
}

void SFrm_Main::SetUpPrinter() {
  Typ_Text256 printerName{};
  Typ_Kanri paper{};
  (void)Fnc_ReadSprintText256(SprintRecPaper, printerName, true);
  (void)Fnc_ReadSprintKanri(SprintRecPaper, paper, true);
  const InvoiceLayout& layout = Layout();
  printer::PrinterDevice& device = printer::Device();
  (void)Fnc_SetTrackDefault(false);
  if (const std::string name = printerName.TextData.Text(1); !name.empty()) (void)Fnc_SelectPrinter(name);
  (void)device.SetScaleMode(printer::kScaleTwips);
  // A code the printer lacks is refused and leaves the printer's own paper.
  if (paper.KanriLong2[0] == 1) (void)device.SetPaperSize(static_cast<int16_t>(paper.KanriLong[0]));
  (void)Fnc_SetGridByFont(layout.HeightFont, layout.WidthFont);
  if (layout.FixedRowHeight != 0) (void)Fnc_SetGridRowHeight(layout.FixedRowHeight);
  if (layout.FixedColWidth != 0) (void)Fnc_SetGridColWidth(layout.FixedColWidth);
  (void)Fnc_SetGridMargin(layout.TopMargin, layout.LeftMargin);
}

SFrm_Main::RunEnd SFrm_Main::PrintRun() {
  Typ_Kanri settings{};
  (void)Fnc_ReadKanri(KanriRecSeikyu, settings, false);
  taxRate_ = settings.KanriLong[kanri37::kTaxRate];
  taxRounding_ = settings.KanriLong[kanri37::kTaxRounding];
  dateBasis_ = settings.KanriLong[kanri37::kInvoiceDateBasis];
  (void)Fnc_ReadKeisenData();
  (void)Fnc_ReadStdFontData();
  (void)Fnc_ReadFontData();
  SetUpPrinter();

  // A run started by its key or menu leaves no box first.
  PadCustomerNo(2);
  PadCustomerNo(3);
  const std::string from = Fnc_CutNullTrim(Txt_Range[2].Text(), 1);
  const std::string to = Fnc_CutNullTrim(Txt_Range[3].Text(), 1);
  std::vector<int32_t> customers;
  int32_t count = 0;
  const bool all = from.empty() && to.empty();
  if (!Fnc_SelectCustomer(all ? kSelectAllByNumber : 0, from, to, customers, count)) return RunEnd::Failed;

  std::string billingDate;
  if (!Fnc_NormalizeDateTime(Txt_Range[0].Text(), billingDate, 1)) billingDate.clear();
  std::string issueDate;
  if (!Fnc_NormalizeDateTime(Txt_Range[1].Text(), issueDate, 1)) issueDate.clear();
  Invoice().IssueDate = issueDate;
  if (billingDate.empty()) {
    Ui().MsgBox(kMsgBadBillingDate, forms::MsgKind::Plain);
    return RunEnd::BadDate;
  }
  if (count > 0) PBar_Print.SetMax(count == 1 ? 1 : count - 1);

  for (int32_t i = 0; i < count; ++i) {
    PBar_Print.SetValue(i);
    if (!Yield()) return RunEnd::Closed;
    if (run_.abort) return RunEnd::Aborted;
    const RunEnd end = PrintCustomer(customers[static_cast<std::size_t>(i)], billingDate);
    if (end != RunEnd::Done) return end;
  }
  return run_.abort ? RunEnd::Aborted : RunEnd::Done;
}

SFrm_Main::RunEnd SFrm_Main::PrintCustomer(int32_t recNo, const std::string& billingDate) {
  customerNo_.clear();
  InvoiceValues& invoice = Invoice();
  if (!Fnc_ReadCustomer(recNo, invoice.CurTokui, invoice.CurTokui2)) return RunEnd::Failed;
  customerNo_ = invoice.CurTokui.TokuisakiNo.Text(1);
  Text1.SetText(invoice.CurTokui2.SeikyusyoName.Text(1));
  Text1.SetVisible(true);
  if (!Yield()) return RunEnd::Closed;
  pageOpen_ = false;

  std::vector<int32_t> slips;
  int32_t slipCount = 0;
  Currency lineTotal;
  if (!Fnc_SelectCustomerDenpyou(recNo, billingDate, slips, slipCount, lineTotal, "")) return RunEnd::Failed;
  if (slipCount == 0) return RunEnd::Done;

  // A: the amount over every slip of the billing date.
  const bool selling = SellingSide(invoice.CurTokui2);
  Currency amount;
  for (int32_t s = 0; s < slipCount; ++s) {
    if (!Yield()) return RunEnd::Closed;
    if (run_.abort) break;
    Typ_DHead head{};
    // A header that cannot be read would print a short amount: stop first.
    if (!Fnc_ReadDHead(slips[static_cast<std::size_t>(s)], head)) return RunEnd::Failed;
    amount.raw += SlipInvoiceAmount(head, selling).raw;
  }
  invoice.InvoiceAmount = amount;
  invoice.InvoiceTax = InvoiceTaxOf(amount, invoice.CurTokui2, taxRate_, taxRounding_);

  const InvoiceLayout& layout = Layout();
  PageRun& page = Page();
  page.cursor = PageCursor(layout.ItemsPerPage, layout.LinesPerItem);
  pageTotal_ = 0;
  Hikae().clear();
  for (int32_t s = 0; s < slipCount && !run_.abort; ++s) {
    if (!Yield()) return RunEnd::Closed;
    if (run_.abort) break;
    Typ_DHead head{};
    std::vector<Typ_DMeisai> lines;
    int16_t lineCount = 0;
    if (!Fnc_ReadDenpyou(slips[static_cast<std::size_t>(s)], head, lines, lineCount)) {
      failed_ = true;  // the customer's other slips are skipped; the open page is ended
      break;
    }
    for (int16_t k = 0; k < lineCount && k < static_cast<int16_t>(lines.size()); ++k) {
      if (!Yield()) return RunEnd::Closed;
      if (run_.abort) break;
      // C: a page starts with its blocks.
      if (page.cursor.AtPageStart()) {
        pageOpen_ = true;
        Hikae().clear();
        (void)Fnc_PrintKeisen();
        (void)Fnc_PrintTitle();
        (void)Fnc_PrintAddress();
        (void)Fnc_PrintMiDashi(page.cursor.PageNumber() > 0);
        (void)Fnc_PrintPageNo(page.cursor.PageNumber() + 1);
        page.cursor.StartPage();
        page.memory = PageMemory{};
        pageTotal_ = 0;
      }
      pageTotal_ += Fnc_PrintDetailLine(head, lines[static_cast<std::size_t>(k)], page.cursor.RowOffset(),
                                        dateBasis_, page.memory)
                        .raw;
      // D: the next row, or the page is full.
      if (page.cursor.Advance() && !EndPage()) return RunEnd::Failed;
    }
  }
  if (pageOpen_ && !EndPage()) return RunEnd::Failed;
  return RunEnd::Done;
}

bool SFrm_Main::EndPage() {
  Fnc_PrintPageTotal(Currency::FromRaw(pageTotal_));
  const bool sent = Fnc_EndPrintDoc();
  pageOpen_ = false;
  // A page that did not reach the print system gets no copy: the run stops.
  const bool copied = !sent || Invoice().CurTokui2.SeikyusyoHikae != 1 || Fnc_PrintHikae();
  Page().cursor.EndPage();
  return sent && copied;
}

}  // namespace seplin
