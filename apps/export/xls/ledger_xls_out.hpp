// The writer of the ledger exports (customers, products): the caption row
// from the chosen column list, then one sheet row per record that can be
// read, six at a time; a record that cannot be read gives no row and leaves
// no gap. The items of a ledger are data: caption, number format and value.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "apps/export/xls/export_form.hpp"
#include "apps/export/xls/item_lists.hpp"
#include "apps/export/xls/xls_export.hpp"
#include "common/data/record_access.hpp"
#include "common/records/kanri2_map.hpp"

template <typename Record>
struct XlsLedgerItem {
  const char* caption;
  const char* format;  // in the locale's notation; "" keeps the General format
  sheet::Value (*value)(const Record&);
};

template <typename Record>
class XlsLedgerOut {
 public:
  using Reader = bool (*)(int32_t recNo, Record& record);

  XlsLedgerOut(XlsExport& xls, const Kanri2XlsList& list, std::span<const XlsLedgerItem<Record>> items, Reader read)
      : xls_(xls), list_(list), items_(items), read_(read) {}

  // The column list of the pattern (0 or 1), the sheet named `sheetName`,
  // the caption row and the column formats. NoItems (no workbook made) for a
  // list without columns; NoWorkbook when no sheet can be started.
  XlsStartResult Start(const std::string& sheetName, int pattern) {
    Fnc_ReadKanri(list_.record[pattern == 1 ? 1 : 0], ItemListRecord, true);  // unreadable: no columns
    Fnc_ReadXlsItemCodes(ItemListRecord, list_.itemCount, codes_);  // a damaged list gives its sound head
    if (codes_.empty()) return XlsStartResult::NoItems;
    if (!xls_.Fnc_XlsStart(sheetName)) return XlsStartResult::NoWorkbook;
    for (std::size_t p = 0; p < codes_.size(); ++p) {
      const auto& item = items_[codes_[p] - 1];
      const auto col = static_cast<int32_t>(p) + 1;
      xls_.Fnc_XlsCaption(col, item.caption);
      if (*item.format) xls_.Fnc_XlsColumnFormat(col, item.format);
    }
    xls_.Fnc_XlsDimBuffer(static_cast<int32_t>(codes_.size()));
    return XlsStartResult::Started;
  }

  // One record's row; with the last record the rows still buffered go to the
  // sheet. False (no row) when the record cannot be read.
  bool AddRow(int32_t recNo, bool isLast) {
    if (!xls_.XlsBook) return false;
    Record record{};
    if (!read_(recNo, record)) {
      if (isLast) xls_.Fnc_XlsFlush();
      return false;
    }
    auto& row = xls_.RowBuffer[static_cast<std::size_t>(xls_.BufferIndex)];
    for (std::size_t p = 0; p < codes_.size(); ++p) row[p] = items_[codes_[p] - 1].value(record);
    xls_.Fnc_XlsRowDone(isLast);
    return true;
  }

  // After the last record: what is still buffered, and the column widths
  // fitted to the contents.
  void End() {
    xls_.Fnc_XlsFlush();
    if (xls_.XlsBook) xls_.XlsBook->AutoFit();
  }

  Typ_Kanri ItemListRecord;

 private:
  XlsExport& xls_;
  const Kanri2XlsList& list_;
  std::span<const XlsLedgerItem<Record>> items_;
  Reader read_;
  std::vector<uint8_t> codes_;
};
