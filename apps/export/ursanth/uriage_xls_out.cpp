/*
 * Turns slips that arrive one at a time into sheet rows, holding back a group's sum until a slip
 * with another key, or the last slip, closes the group. Fnc_UriageXlsStart has to come first, as
 * it clears the running state and sizes the row buffer. Slips then go through
 * Fnc_UriageAddDenpyou, whose Put methods fill the current buffer row and hand it to
 * Fnc_UriageNextRow. That method passes full blocks to the workbook and needs a final call with
 * flush true for the remainder. Equal keys merge just while they are neighbours, so the order of
 * delivery decides the rows.
 */
#include "apps/export/ursanth/uriage_xls_out.hpp"

#include "common/data/record_access.hpp"

namespace ursanth {

namespace {

using sheet::BorderIndex;
using sheet::BorderWeight;
using sheet::LineStyle;
using sheet::Value;

constexpr int32_t kColumns = 4;  // A company, B billing date, C store, D amount
constexpr const char* kTotal = "合　計";
constexpr const char* kGrandTotal = "総　合　計";
constexpr const char* kMsgRowLimit = "Microsoft Excel の許容する行数をオーバーしました。\r\nこれ以上出力することはできません。";

struct Column {
  const char* caption;
  const char* format;
};
constexpr Column kSheetColumns[kColumns] = {
    {"社名", "@"}, {"〆日", "yyyy/mm/dd"}, {"店名", "@"}, {"金額", "#,##0"}};

// Adds the raw scaled integers, so the sums involve no rounding.
Currency Plus(Currency a, Currency b) { return Currency::FromRaw(a.raw + b.raw); }

// "YYYYMMDD" as "YYYY/MM/DD" (characters 7 on for the day).
std::string BillingDate(const std::string& stored) {
  // substr throws when it starts past the end, so a short text gives empty parts instead:
  // "20240215" becomes "2024/02/15" and "2024" becomes "2024//".
  auto part = [&](std::size_t at, std::size_t n) { return at < stored.size() ? stored.substr(at, n) : std::string(); };
  return part(0, 4) + "/" + part(4, 2) + "/" + part(6, std::string::npos);
}

}  // namespace

Mdl_Uriage_xlsOut::Mdl_Uriage_xlsOut(XlsExport& xls, forms::Services& ui, UriageReaders readers)
    : xls_(xls), ui_(ui), readers_(std::move(readers)) {
  if (!readers_.head) readers_.head = Fnc_ReadDHead;
  if (!readers_.customer) readers_.customer = Fnc_ReadCustomer;
}

XlsStartResult Mdl_Uriage_xlsOut::Fnc_UriageXlsStart(const std::string& sheetName, bool printStyle) {
  // The form keeps one writer for all its runs. A LastWritten left from an earlier run would
  // suppress the company name on the first row if the names matched.
  RowsPlaced = 0;
  LastWritten = Typ_UriageGroup{};
  CurrentGroup = Typ_UriageGroup{};
  GrandTotal = Currency{};
  RowLimitHit = false;
  grouped_ = false;
  if (!xls_.Fnc_XlsStart(sheetName)) return XlsStartResult::NoWorkbook;
  for (int32_t c = 1; c <= kColumns; ++c) {
    xls_.Fnc_XlsCaption(c, kSheetColumns[c - 1].caption);
    xls_.Fnc_XlsColumnFormat(c, kSheetColumns[c - 1].format);
  }
  xls_.Fnc_XlsDimBuffer(kColumns);
  PrintStyle = printStyle;
  return XlsStartResult::Started;
}

XlsRecordResult Mdl_Uriage_xlsOut::Fnc_UriageAddDenpyou(int32_t recNo, bool /*first*/, bool last) {
  if (!xls_.XlsBook) return XlsRecordResult::Failed;
  Typ_DHead head;
  if (!readers_.head(recNo, head)) return XlsRecordResult::Failed;
  // A deleted slip adds no amount but still reaches the last-slip step below; leaving here would
  // lose the closing rows when it ends the run.
  const bool live = head.DeleteMark != 1;
  if (live) {
    Typ_Tokui customer;
    Typ_Tokui2 customer2;
    if (!readers_.customer(head.TokuiRecNo, customer, customer2)) {
      customer = Fnc_GetBlankTokui();  // summed on the cost side, without names
      customer2 = Fnc_GetBlankTokui2();
    }
    // The amount: the corrected total when it reads as a number ("0" too);
    // selling side 1, every other side the cost side.
    const bool selling = customer2.SeikyusyoKingaku == 1;
    Currency amount = selling ? head.BaikaKingakuGoukei : head.GenkaKingakuGoukei;
    Currency corrected;
    if (ReadsAsNumber((selling ? head.TeiseiBaikaKingakuGoukei : head.TeiseiGenkaKingakuGoukei).Text(1), corrected)) {
      amount = corrected;
    }
    const std::string company = customer.SyaName.Text(1), store = customer.TenName.Text(1);
    const std::string date = BillingDate(head.SeikyuDate.Text(1));

    // The first live slip just sets the keys; a row is placed when a group closes.
    if (!grouped_) {
      CurrentGroup = Typ_UriageGroup{company, date, store, {}, {}, {}};
      grouped_ = true;
    } else if (company != CurrentGroup.KeySyaName) {
      // A new company closes all three levels, even when the date and store read the same. The
      // store row goes first because it prints the old keys, which are overwritten afterwards.
      Fnc_UriagePutStoreRow();
      CurrentGroup.KeyTenName = store;
      Fnc_UriagePutDateTotal();
      CurrentGroup.KeySeikyuDate = date;
      Fnc_UriagePutCompanyTotal();
      CurrentGroup.KeySyaName = company;
    } else if (date != CurrentGroup.KeySeikyuDate) {
      Fnc_UriagePutStoreRow();
      CurrentGroup.KeyTenName = store;
      Fnc_UriagePutDateTotal();
      CurrentGroup.KeySeikyuDate = date;
    } else if (store != CurrentGroup.KeyTenName) {
      Fnc_UriagePutStoreRow();
      CurrentGroup.KeyTenName = store;
    }
    // Added after the closing rows, so the slip that broke the group counts towards the new one.
    CurrentGroup.CompanySum = Plus(CurrentGroup.CompanySum, amount);
    CurrentGroup.DateSum = Plus(CurrentGroup.DateSum, amount);
    CurrentGroup.StoreSum = Plus(CurrentGroup.StoreSum, amount);
    GrandTotal = Plus(GrandTotal, amount);
  }
  // With every slip deleted no group was started, and the sheet gets no totals.
  if (last && grouped_) {
    Fnc_UriagePutStoreRow();
    Fnc_UriagePutDateTotal();
    Fnc_UriagePutCompanyTotal();
    Fnc_UriagePutGrandTotal();
  }
  if (RowLimitHit) {
    ui_.MsgBox(kMsgRowLimit, forms::MsgKind::Critical);
    return XlsRecordResult::Failed;
  }
  return live ? XlsRecordResult::Added : XlsRecordResult::Skipped;
}

// The reference points into the buffer, so the row must be filled before Fnc_UriageNextRow moves
// on or sizes the buffer anew.
std::vector<sheet::Value>& Mdl_Uriage_xlsOut::FreshRow() {
  auto& row = xls_.RowBuffer[static_cast<std::size_t>(xls_.BufferIndex)];
  for (auto& cell : row) cell = Value::Text("");
  return row;
}

// Call it after RowsPlaced has been raised. The header takes sheet row 1, so the first placed row
// is sheet row 2: RowsPlaced 1 and `rows` 1 span rows 1 to 2, and their inside line lies above the
// new row.
void Mdl_Uriage_xlsOut::Line(int32_t firstCol, int32_t rows, BorderWeight weight) {
  if (!PrintStyle || !xls_.XlsBook) return;
  const auto range = sheet::ParseAddress(Fnc_XlsAddressOf(firstCol, RowsPlaced, kColumns, RowsPlaced + rows));
  if (range) xls_.XlsBook->SetBorder(*range, BorderIndex::InsideHorizontal, LineStyle::Continuous, weight);
}

bool Mdl_Uriage_xlsOut::Fnc_UriagePutStoreRow() {
  if (RowLimitHit) return false;
  auto& row = FreshRow();
  int32_t firstCol = 0;
  // Print style shows a company once, on its first row; data style repeats the keys on every row.
  if (CurrentGroup.KeySyaName != LastWritten.KeySyaName || !PrintStyle) {
    row[0] = Value::Text(CurrentGroup.KeySyaName);
    firstCol = 1;
  }
  // A date shown again under a new company needs the firstCol test, since the date itself may not
  // have changed.
  if (CurrentGroup.KeySeikyuDate != LastWritten.KeySeikyuDate || firstCol == 1 || !PrintStyle) {
    row[1] = Value::Text(CurrentGroup.KeySeikyuDate);
    if (firstCol == 0) firstCol = 2;
  }
  row[2] = Value::Text(CurrentGroup.KeyTenName);
  if (firstCol == 0) firstCol = 3;
  row[3] = Value::Currency(CurrentGroup.StoreSum.raw);
  ++RowsPlaced;
  Fnc_UriageNextRow(false);
  CurrentGroup.StoreSum = Currency{};
  LastWritten.KeySyaName = CurrentGroup.KeySyaName;
  LastWritten.KeySeikyuDate = CurrentGroup.KeySeikyuDate;
  // Thin where a company or date begins, hairline where just the store changes.
  Line(firstCol, 1, firstCol <= 2 ? BorderWeight::Thin : BorderWeight::Hairline);
  return !RowLimitHit;
}

bool Mdl_Uriage_xlsOut::Fnc_UriagePutDateTotal() {
  if (!PrintStyle) return true;
  if (RowLimitHit) return false;
  auto& row = FreshRow();
  row[2] = Value::Text(kTotal);
  row[3] = Value::Currency(CurrentGroup.DateSum.raw);
  ++RowsPlaced;
  Fnc_UriageNextRow(false);
  CurrentGroup.DateSum = Currency{};
  Line(3, 1, BorderWeight::Thin);
  return !RowLimitHit;
}

bool Mdl_Uriage_xlsOut::Fnc_UriagePutCompanyTotal() {
  if (!PrintStyle) return true;
  if (RowLimitHit) return false;
  auto& row = FreshRow();
  row[1] = Value::Text(kTotal);
  row[3] = Value::Currency(CurrentGroup.CompanySum.raw);
  ++RowsPlaced;
  Fnc_UriageNextRow(false);
  CurrentGroup.CompanySum = Currency{};
  Line(2, 1, BorderWeight::Thin);
  return !RowLimitHit;
}

bool Mdl_Uriage_xlsOut::Fnc_UriagePutGrandTotal() {
  if (!PrintStyle) return true;
  if (RowLimitHit) return false;
  auto& row = FreshRow();
  row[0] = Value::Text(kGrandTotal);
  row[3] = Value::Currency(GrandTotal.raw);
  ++RowsPlaced;
  Fnc_UriageNextRow(false);
  // With the total on sheet row 5, RowsPlaced is 4 and the range covers rows 4 to 6, which has two
  // inside lines.
  Line(1, 2, BorderWeight::Thin);  // above and below the grand total
  return !RowLimitHit;
}

bool Mdl_Uriage_xlsOut::Fnc_UriageNextRow(bool flush) {
  // The row just filled belongs on sheet row NextBlockRow + BufferIndex. Row 65534 still passes;
  // row 65535 sets the flag, and the Put methods then refuse further rows.
  if (!flush && xls_.NextBlockRow + xls_.BufferIndex > kUriageLastRow) {
    RowLimitHit = true;
    return false;
  }
  if (flush || xls_.BufferIndex == XlsExport::kBlockRows - 1) {
    // BufferIndex counts from 0, hence the + 1. On a flush it already points past the last placed
    // row, so one unfilled row goes along.
    const bool written = xls_.Fnc_XlsWriteBlock(xls_.NextBlockRow, xls_.BufferIndex + 1);
    xls_.NextBlockRow += XlsExport::kBlockRows;
    xls_.BufferIndex = 0;
    xls_.Fnc_XlsDimBuffer(kColumns);
    return written;
  }
  ++xls_.BufferIndex;
  return true;
}

bool Mdl_Uriage_xlsOut::Fnc_UriageXlsDecorate() {
  if (!xls_.XlsBook) return false;
  sheet::Workbook& book = *xls_.XlsBook;
  const sheet::Range used = book.UsedRange();
  const int32_t lastCol = used.col2, lastRow = used.row2;
  auto range = [](int32_t c1, int32_t r1, int32_t c2, int32_t r2) {
    return *sheet::ParseAddress(Fnc_XlsAddressOf(c1, r1, c2, r2));
  };
  book.SetFont("ＭＳ 明朝", 11);
  book.SetBorder(range(1, 1, lastCol, 1), BorderIndex::EdgeTop, LineStyle::Continuous, BorderWeight::Thin);
  // The inside line of rows 1 and 2 is the one under the header.
  book.SetBorder(range(1, 1, lastCol, 2), BorderIndex::InsideHorizontal, LineStyle::Continuous, BorderWeight::Thin);
  book.SetHorizontalAlignment(range(lastCol, 1, lastCol, 1), sheet::HAlign::Right);
  // Row 1 is left out so that the date caption keeps its own alignment; a sheet with just the
  // header has nothing to align.
  if (lastRow >= 2) book.SetHorizontalAlignment(range(2, 2, 2, lastRow), sheet::HAlign::Left);
  book.SetRowHeight(used, 18);
  book.SetVerticalAlignment(used, sheet::VAlign::Center);
  return book.SetPrintTitleRows(Fnc_XlsAddressOf(0, 1, 0, 0));
}

bool Mdl_Uriage_xlsOut::Fnc_UriageXlsShow() {
  if (!xls_.XlsBook) return false;
  // Fitted here because data style, which goes without the decoration, needs its widths too.
  xls_.XlsBook->AutoFit();
  if (PrintStyle) xls_.XlsBook->SetDisplayGridlines(false);
  return xls_.Fnc_XlsShow();
}

}  // namespace ursanth
