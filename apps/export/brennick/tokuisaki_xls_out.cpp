/*
 * Turns the two records of a customer into the cells of one sheet row. Each entry of kItems joins
 * a caption and a cell format to a function that derives the value from a TokuisakiRecord. The
 * constructor hands that table to XlsLedgerOut together with the pattern record and ReadTokuisaki,
 * and Start, AddRow and End of that base do the run.
 */
#include "apps/export/brennick/tokuisaki_xls_out.hpp"

#include "apps/export/xls/cell_values.hpp"
#include "common/records/codings.hpp"

namespace brennick {

namespace {

using sheet::Value;
using R = TokuisakiRecord;

// The sheet's text format, which keeps a number such as 00012 from losing its leading zeros.
constexpr const char* kText = "@";
// The percent sign is quoted to make it a plain character: 10 shows as 10%. Unquoted, it would
// multiply the value by 100 and show 1000%.
constexpr const char* kPercent = "0\"%\"";

// Two lines of a field, each trimmed, joined by one blank (one line alone
// when the other is empty).
Value Lines(const FixedText<50> (&lines)[2]) {
  // If either line is empty, the plain sum is just the other one, so no stray blank is left; two
  // empty lines give an empty text.
  const std::string first = lines[0].Text(1), second = lines[1].Text(1);
  return Value::Text(first.empty() || second.empty() ? first + second : first + " " + second);
}

Value Coded(std::span<const CodeText> table, int code) { return Value::Text(std::string(Fnc_CodeText(table, code))); }

// The code and customer number columns are texts, while the two day columns are numbers without a
// format. The tax rate is passed as raw currency, in ten-thousandths: raw 100000 is 10 and shows
// as 10%.
constexpr XlsLedgerItem<R> kItems[] = {
    {"得意先№", kText, [](const R& r) { return Fnc_XlsFieldTrimmed(r.tokui.TokuisakiNo); }},
    {"社名", kText, [](const R& r) { return Fnc_XlsFieldTrimmed(r.tokui.SyaName); }},
    {"店名", kText, [](const R& r) { return Fnc_XlsFieldTrimmed(r.tokui.TenName); }},
    {"店コード", kText, [](const R& r) { return Fnc_XlsFieldTrimmed(r.tokui.TenCode); }},
    {"分類コード", kText, [](const R& r) { return Fnc_XlsFieldTrimmed(r.tokui.BunruiCode); }},
    {"伝票区分", kText, [](const R& r) { return Fnc_XlsFieldTrimmed(r.tokui.DenpyouKubun); }},
    {"取引先コード", kText, [](const R& r) { return Fnc_XlsFieldTrimmed(r.tokui.TorihikisakiCode); }},
    {"伝票種類", kText, [](const R& r) { return Coded(kDenpyouSyuruiTexts, r.tokui2.DenpyouSyurui); }},
    {"郵便番号", kText, [](const R& r) { return Fnc_XlsFieldTrimmed(r.tokui2.YuubinNo); }},
    {"住所", kText, [](const R& r) { return Lines(r.tokui2.Address); }},
    {"電話(1)", kText, [](const R& r) { return Fnc_XlsFieldTrimmed(r.tokui2.Denwa[0]); }},
    {"電話(2)", kText, [](const R& r) { return Fnc_XlsFieldTrimmed(r.tokui2.Denwa[1]); }},
    {"FAX", kText, [](const R& r) { return Fnc_XlsFieldTrimmed(r.tokui2.Fax); }},
    {"請求書名称", kText, [](const R& r) { return Fnc_XlsFieldTrimmed(r.tokui2.SeikyusyoName); }},
    {"〆日", "", [](const R& r) { return Value::Number(r.tokui2.Shimebi); }},
    {"請求月", kText, [](const R& r) { return Coded(kSeikyuTsukiTexts, r.tokui2.SeikyuTsuki); }},
    {"請求日", "", [](const R& r) { return Value::Number(r.tokui2.SeikyuBi); }},
    {"消費税", kText, [](const R& r) { return Coded(kSyouhizeiUmuTexts, r.tokui2.SyouhizeiUmu); }},
    {"請求消費税率", kPercent, [](const R& r) { return Value::Currency(r.tokui2.SyouhizeiRitsu.raw); }},
    {"請求書金額", kText, [](const R& r) { return Coded(kSeikyusyoKingakuTexts, r.tokui2.SeikyusyoKingaku); }},
    {"請求書控え", kText, [](const R& r) { return Coded(kSeikyusyoHikaeTexts, r.tokui2.SeikyusyoHikae); }},
    {"備考", kText, [](const R& r) { return Lines(r.tokui2.Bikou); }},
};
// An item added or removed here without the same change to itemCount stops the build.
static_assert(std::size(kItems) == Kanri2RecXlsTokui.itemCount);

// Fits the two-record read to the single record type that XlsLedgerOut is built on.
bool ReadTokuisaki(int32_t recNo, R& record) { return Fnc_ReadCustomer(recNo, record.tokui, record.tokui2); }

}  // namespace

// The span points at a table with static storage, so callers may keep it.
std::span<const XlsLedgerItem<TokuisakiRecord>> Fnc_TokuisakiItems() { return kItems; }

Mdl_Tokuisaki_xlsOut::Mdl_Tokuisaki_xlsOut(XlsExport& xls)
    : XlsLedgerOut<TokuisakiRecord>(xls, Kanri2RecXlsTokui, kItems, ReadTokuisaki) {}

}  // namespace brennick
