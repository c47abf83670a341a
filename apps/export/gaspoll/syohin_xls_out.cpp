/*
 * Defines the product ledger's sheet columns and binds them, with the pattern record and
 * Fnc_ReadGoods, to XlsLedgerOut, which writes the rows.
 */
#include "apps/export/gaspoll/syohin_xls_out.hpp"

#include "apps/export/xls/cell_values.hpp"

namespace gaspoll {

namespace {

using G = Typ_Goods;

constexpr const char* kText = "@";

// Texts go out as stored, with their padding. Numbers differ in scale: a quantity of 125 becomes
// 12.5 and a cost price of 12345 becomes 123.45, but the selling price is passed on unscaled. The
// leading backslash in the price formats ends up as a yen sign in the file.
constexpr XlsLedgerItem<G> kItems[] = {
    {"商品№", kText, [](const G& g) { return Fnc_XlsFieldAsStored(g.SyouhinNo); }},
    {"品名", kText, [](const G& g) { return Fnc_XlsFieldAsStored(g.Hinmei); }},
    {"規格", kText, [](const G& g) { return Fnc_XlsFieldAsStored(g.Kikaku); }},
    {"商品コード1", kText, [](const G& g) { return Fnc_XlsFieldAsStored(g.SyouhinCode1); }},
    {"商品コード2", kText, [](const G& g) { return Fnc_XlsFieldAsStored(g.SyouhinCode2); }},
    {"色", kText, [](const G& g) { return Fnc_XlsFieldAsStored(g.Iro); }},
    {"入り数", "", [](const G& g) { return Fnc_XlsTenths(g.Irisu); }},
    {"サイズ", kText, [](const G& g) { return Fnc_XlsFieldAsStored(g.Size); }},
    {"単位", kText, [](const G& g) { return Fnc_XlsFieldAsStored(g.Tani); }},
    {"原単価", "\\#,##0.00;\\-#,##0.00", [](const G& g) { return Fnc_XlsHundredths(g.GenTanka); }},
    {"売単価", "\\#,##0", [](const G& g) { return sheet::Value::Currency(g.BaiTanka.raw); }},
};
// Keeps the table and the pattern record's item count equal at build time.
static_assert(std::size(kItems) == Kanri2RecXlsGoods.itemCount);

}  // namespace

std::span<const XlsLedgerItem<Typ_Goods>> Fnc_SyohinItems() { return kItems; }

Mdl_Syohin_xlsOut::Mdl_Syohin_xlsOut(XlsExport& xls)
    : XlsLedgerOut<Typ_Goods>(xls, Kanri2RecXlsGoods, kItems, Fnc_ReadGoods) {}

}  // namespace gaspoll
