/*
 * Holds the column names each export can write and decodes the column choice kept in a settings
 * record. The two meet in the code: a stored byte is the position of a name in its list, counted
 * from 1, and 0 ends the choice.
 */
#include "apps/export/xls/item_lists.hpp"

#include <algorithm>
#include <iterator>

namespace {

// The empty name at 0 lets a code index the list directly: in the product list code 2 is 品名.
std::vector<std::string> Names(std::initializer_list<const char*> names) {
  std::vector<std::string> out{""};
  out.insert(out.end(), names.begin(), names.end());
  return out;
}

}  // namespace

// The lists are built on the first call and live until the program ends, so the reference may be
// kept. Stored codes are positions: add new names at the end, or saved choices change meaning.
const XlsItemList& Fnc_XlsItemList(XlsListKind kind) {
  static const XlsItemList kSlipLines{
      "明細", Kanri2RecXlsMeisai,
      Names({"自社伝票№", "A欄", "B欄", "C欄", "D欄", "訂正区分", "実納品日", "E欄", "社名", "店名",
             "社・店コード", "分類コード", "伝票区分", "伝票番号", "取引先コード", "発注日", "納品日", "便",
             "品名", "規格", "商品コード1", "商品コード2", "色", "入数", "サイズ", "ケース", "単位",
             "訂正後数量", "数量", "引合", "区分", "原単価", "訂正後原価金額", "原価金額", "売単価",
             "訂正後売価金額", "売価金額", "F欄", "G欄", "H欄", "I欄", "J欄", "K欄", "L欄", "合計数量",
             "合計訂正後数量", "原価金額合計", "訂正後原価金額合計", "売価金額合計", "訂正後売価金額合計",
             "伝票種類", "請求日"})};
  static const XlsItemList kSlips{
      "伝票", Kanri2RecXlsDenpyou,
      Names({"自社伝票№", "A欄", "B欄", "C欄", "D欄", "訂正区分", "実納品日", "E欄", "社名", "店名",
             "社・店コード", "分類コード", "伝票区分", "伝票番号", "取引先コード", "発注日", "納品日", "便",
             "F欄", "G欄", "H欄", "I欄", "J欄", "K欄", "L欄", "合計数量", "合計訂正後数量", "原価金額合計",
             "訂正後原価金額合計", "売価金額合計", "訂正後売価金額合計", "伝票種類", "請求日"})};
  static const XlsItemList kCustomers{
      "得意先", Kanri2RecXlsTokui,
      Names({"得意先№", "社名", "店名", "店コード", "分類コード", "伝票区分", "取引先コード", "伝票種類",
             "郵便番号", "住所", "電話(1)", "電話(2)", "FAX", "請求書名称", "〆日", "請求月", "請求日",
             "消費税有無", "請求消費税率", "請求書金額", "請求書控え", "備考"})};
  static const XlsItemList kProducts{
      "商品", Kanri2RecXlsGoods,
      Names({"商品№", "品名", "規格", "商品コード1", "商品コード2", "色", "入り数", "サイズ", "単位", "原単価",
             "売単価"})};
  switch (kind) {
    case XlsListKind::SlipLines: return kSlipLines;
    case XlsListKind::Slips: return kSlips;
    case XlsListKind::Customers: return kCustomers;
    default: return kProducts;
  }
}

// Keeps the stored order. With 11 items, 3, 1, 0 gives {3, 1} and true; 3, 1, 3 gives false for
// the repeat, with {3, 1} left in codes.
bool Fnc_ReadXlsItemCodes(const Typ_Kanri& rec, int itemCount, std::vector<uint8_t>& codes) {
  codes.clear();
  for (uint8_t code : rec.KanriByte) {
    if (code == 0) break;
    if (code > itemCount || std::find(codes.begin(), codes.end(), code) != codes.end()) return false;
    codes.push_back(code);
  }
  return true;
}
