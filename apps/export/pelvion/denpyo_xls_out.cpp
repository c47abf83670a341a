/*
 * Turns stored slips into the rows of a sheet. The start call reads the user's column list and the
 * corrected-value mode, then writes captions and column formats; each later call reads one slip
 * and fills the shared row buffer, one row per line or one per slip. Both steps go through a
 * single table of 52 items, and codes by slip are first mapped to codes by line, so caption,
 * format and value agree. The start must come first and with the same unit, because the codes,
 * mode and numbering kind it keeps decide every later row.
 */
#include "apps/export/pelvion/denpyo_xls_out.hpp"

#include <span>

#include "apps/export/xls/cell_values.hpp"
#include "apps/export/xls/item_lists.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/fixed_text.hpp"
#include "common/search/slip_stored.hpp"

namespace pelvion {

namespace {

using sheet::Value;

// The text format keeps codes such as "0012" from being turned into numbers, so leading zeros
// survive.
constexpr const char* kText = "@";
constexpr const char* kDate = "yyyy/mm/dd";
constexpr const char* kTenths = kXlsTenthsFormat;
// In the locale's notation the backslash is the yen sign; it is not an escape for the character
// after it.
constexpr const char* kYen = "\\#,##0";
constexpr const char* kYenCents = "\\#,##0.00;\\-#,##0.00";

// An empty format leaves the column in the general format, which shows 2.5 as 2.5 and 12 as 12.
struct Item {
  const char* caption;
  const char* format;  // "" none; code 1 takes "#" or "@" by the numbering kind
};

// By line, codes 1-52.
constexpr Item kLineItems[] = {
    {"自社伝票№", ""},       {"A欄", kText},          {"B欄", kText},           {"C欄", kText},
    {"D欄", kText},          {"訂正区分", kText},     {"実納品日", kDate},      {"E欄", kText},
    {"社名", kText},         {"店名", kText},         {"社・店コード", kText},  {"分類コード", kText},
    {"伝票区分", kText},     {"伝票番号", kText},     {"取引先コード", kText},  {"発注日", kDate},
    {"納品日", kDate},       {"便", kText},           {"品名", kText},          {"規格", kText},
    {"商品コード1", kText},  {"商品コード2", kText},  {"色", kText},            {"入り数", ""},
    {"サイズ", kText},       {"ケース", ""},          {"単位", kText},          {"訂正数量", kTenths},
    {"数量", kTenths},       {"引合", kText},         {"区分", kText},          {"原単価", kYenCents},
    {"訂正原価金額", kYen},  {"原価金額", kYen},      {"売単価", kYen},         {"訂正売価金額", kYen},
    {"売価金額", kYen},      {"F欄", kText},          {"G欄", kText},           {"H欄", kText},
    {"I欄", kText},          {"J欄", kText},          {"K欄", kText},           {"L欄", kText},
    {"合計数量", kTenths},   {"合計訂正数量", kTenths}, {"原価金額合計", kYen},  {"訂正後原価金額合計", kYen},
    {"売価金額合計", kYen},  {"訂正後売価金額合計", kYen}, {"伝票種類", ""},    {"請求日", kDate},
};
// An item is found at index code - 1, so its position is its code. The assert guards the count
// only; an entry moved or inserted in the middle would shift the codes held in stored column lists
// and the cases of LineValue.
static_assert(std::size(kLineItems) == 52);
constexpr int kSlipFirstTotalsCode = 19;  // by slip, codes 19-33 are codes 38-52 by line
constexpr int kLineFirstTotalsCode = 38;

// The code by line of a code of the unit; 0 for none.
int LineCode(int unit, int code) {
  // By slip the items of a single line, codes 19-37 by line, have no place, so the numbering
  // closes up: 18 stays 18, 19 becomes 38, and 27 becomes 27 - 19 + 38 = 46.
  if (unit == kUnitSlip) {
    if (code < 1 || code > Kanri2RecXlsDenpyou.itemCount) return 0;
    return code < kSlipFirstTotalsCode ? code : code - kSlipFirstTotalsCode + kLineFirstTotalsCode;
  }
  return code >= 1 && code <= Kanri2RecXlsMeisai.itemCount ? code : 0;
}

// Rule F: the field at its full width, trailing blanks included.
template <std::size_t N>
Value Fixed(const FixedText<N>& field) {
  return Fnc_XlsFieldAsStored(field);
}

// Rule T: the parts of a column field, each cut at NUL and trimmed, joined.
template <std::size_t N>
Value Joined(std::span<const FixedText<N>> parts) {
  // Blank parts add nothing and no separator is put between parts: "AB ", "" and "C" give "ABC".
  std::string out;
  for (const auto& part : parts) out += part.Text(1);
  return Value::Text(out);
}

// Rule D: "YYYYMMDD" as "YYYY/MM/DD"; the column's date format makes it a
// date. A field of blanks stays its blanks with the slashes; a never-written
// one gives an empty cell.
Value Date(const FixedText<8>& field) {
  // Works on the raw bytes, as the NULs of a never-written field must still be there for the cut
  // below.
  const std::string_view b = field.Bytes();
  std::string text = std::string(b.substr(0, 4)) + "/" + std::string(b.substr(4, 2)) + "/" + std::string(b.substr(6, 2));
  // A never-written field starts with NUL, so the cut leaves nothing, not even the slashes.
  // Without a NUL, find gives npos and the whole text stays.
  text = text.substr(0, text.find('\0'));
  return Value::Text(DecodeCp932Lenient(text));
}

// Rule C: the corrected text, when it reads as a number; quantities are kept
// in tenths.
template <std::size_t N>
bool Corrected(const FixedText<N>& field, bool quantity, Value& value) {
  // On false `value` is left untouched; both callers below rely on that. "0" reads as a number and
  // so counts as a correction, while blanks and "1,000" do not.
  Currency c;
  if (!ReadsAsNumber(field.Text(1), c)) return false;
  // A quantity text counts tenths, so "250" becomes 25; an amount is taken as it reads, "6500" as
  // 6500.
  value = quantity ? Value::Number(static_cast<double>(c.raw) / (10.0 * Currency::kScale)) : Value::Currency(c.raw);
  return true;
}
template <std::size_t N>
Value CorrectedOnly(const FixedText<N>& field, bool quantity) {
  // A default Value is an empty cell, which is what remains when there is no correction.
  Value v;
  Corrected(field, quantity, v);
  return v;
}
// Rule S: the uncorrected value, or in mode 0 the corrected one when there is one.
template <std::size_t N>
Value WithCorrection(Value uncorrected, const FixedText<N>& field, bool quantity, int mode) {
  // In mode 1 the correction is not even looked at here; it shows only in its own column.
  Value corrected;
  if (mode == 0 && Corrected(field, quantity, corrected)) return corrected;
  return uncorrected;
}

Value Tenths(int32_t stored) { return Fnc_XlsTenths(stored); }

// Rule K.
Value SlipType(const Typ_DHead& h) {
  // Any other slip family gets an empty cell, whatever its type byte holds.
  if (h.DenpyouFlag[Typ_DHead::DenpyouKind] != 0) return Value::Text("");
  static const char* kTypes[] = {"1型", "2型", "3型", "4型"};
  const uint8_t type = h.DenpyouFlag[Typ_DHead::DenpyouSyurui];
  // The stored type counts from 0, so 3 gives 4型. From 4 up the name stands without a type, and
  // the test also keeps the index inside the array.
  return Value::Text(std::string("ターンアラウンド") + (type < 4 ? kTypes[type] : ""));
}

Value Corrections(const Typ_DHead& h) {
  std::string marks;
  if (h.TeiseiKubun[0] != 0) marks += "有";
  if (h.TeiseiKubun[1] != 0) marks += "無";
  return Value::Text(marks);
}

// Takes the number of parts from the array itself, so column fields of different sizes need no
// count at the call.
template <std::size_t N, std::size_t K>
Value Joined(const FixedText<N> (&parts)[K]) {
  return Joined(std::span<const FixedText<N>>(parts, K));
}

// Codes 1-18 and 38-52 read the slip head, 19-37 the line. Code 0, which LineCode gives for an
// unknown code, falls to the default and yields an empty cell.
Value LineValue(int code, const Typ_DHead& h, const Typ_DMeisai& m, int mode, int16_t kind) {
  switch (code) {
    // The kind must be the one the column format was chosen with: a number goes under "#", the
    // text form under "@".
    case 1: return kind == 0 ? Value::Currency(h.JisyaDenpyouNo.raw) : Fixed(h.JisyaDenpyouNoText);
    case 2: return Joined(h.RanA);
    case 3: return Joined(h.RanB);
    case 4: return Joined(h.RanC);
    case 5: return Joined(h.RanD);
    case 6: return Corrections(h);
    case 7: return Date(h.JitsuNouhinDate);
    case 8: return Joined(h.RanE);
    case 9: return Fixed(h.SyaName);
    case 10: return Fixed(h.TenName);
    case 11: return Fixed(h.SyaTenCode);
    case 12: return Fixed(h.BunruiCode);
    case 13: return Fixed(h.DenpyouKubun);
    case 14: return Fixed(h.AiteDenpyouNo);
    case 15: return Fixed(h.TorihikisakiCode);
    case 16: return Date(h.HacchuDate);
    case 17: return Date(h.NouhinDate);
    case 18: return Fixed(h.Bin);
    case 19: return Fixed(m.Hinmei);
    case 20: return Fixed(m.Kikaku);
    case 21: return Fixed(m.SyouhinCode1);
    case 22: return Fixed(m.SyouhinCode2);
    case 23: return Fixed(m.Iro);
    case 24: return Tenths(m.Irisu);
    case 25: return Fixed(m.Size);
    case 26: return Tenths(m.Case);
    case 27: return Fixed(m.Tani);
    case 28: return CorrectedOnly(m.TeiseiSuuryou, true);
    case 29: return WithCorrection(Tenths(m.Suuryou), m.TeiseiSuuryou, true, mode);
    case 30: return Fixed(m.Hikiai);
    case 31: return Fixed(m.Kubun);
    case 32: return Fnc_XlsHundredths(m.GenTanka);
    case 33: return CorrectedOnly(m.TeiseiGenkaKingaku, false);
    case 34: return WithCorrection(Value::Currency(m.GenkaKingaku.raw), m.TeiseiGenkaKingaku, false, mode);
    case 35: return Value::Currency(m.BaiTanka.raw);
    case 36: return CorrectedOnly(m.TeiseiBaikaKingaku, false);
    case 37: return WithCorrection(Value::Currency(m.BaikaKingaku.raw), m.TeiseiBaikaKingaku, false, mode);
    case 38: return Joined(h.RanF);
    case 39: return Joined(h.RanG);
    case 40: return Joined(h.RanH);
    case 41: return Joined(h.RanI);
    case 42: return Joined(h.RanJ);
    case 43: return Joined(h.RanK);
    case 44: return Joined(h.RanL);
    // The totals run uncorrected first, then corrected, the reverse of the line items, where 訂正数量
    // (28) comes before 数量 (29).
    case 45: return WithCorrection(Tenths(h.GoukeiSuuryou), h.TeiseiGoukeiSuuryou, true, mode);
    case 46: return CorrectedOnly(h.TeiseiGoukeiSuuryou, true);
    case 47:
      return WithCorrection(Value::Currency(h.GenkaKingakuGoukei.raw), h.TeiseiGenkaKingakuGoukei, false, mode);
    case 48: return CorrectedOnly(h.TeiseiGenkaKingakuGoukei, false);
    case 49:
      return WithCorrection(Value::Currency(h.BaikaKingakuGoukei.raw), h.TeiseiBaikaKingakuGoukei, false, mode);
    case 50: return CorrectedOnly(h.TeiseiBaikaKingakuGoukei, false);
    case 51: return SlipType(h);
    case 52: return Date(h.SeikyuDate);
    default: return Value{};
  }
}

}  // namespace

const Kanri2XlsList& Fnc_DenpyoItemList(int unit) {
  return unit == kUnitSlip ? Kanri2RecXlsDenpyou : Kanri2RecXlsMeisai;
}

std::string Fnc_DenpyoItemCaption(int unit, int code) {
  const int line = LineCode(unit, code);
  return line == 0 ? std::string() : kLineItems[line - 1].caption;
}

std::string Fnc_DenpyoItemFormat(int unit, int code, int16_t denpyouNoKind) {
  const int line = LineCode(unit, code);
  if (line == 1) return denpyouNoKind == 0 ? "#" : kText;
  return line == 0 ? std::string() : kLineItems[line - 1].format;
}

sheet::Value Fnc_DenpyoItemValue(int unit, int code, const Typ_DHead& head, const Typ_DMeisai& line, int mode,
                                 int16_t denpyouNoKind) {
  return LineValue(LineCode(unit, code), head, line, mode, denpyouNoKind);
}

XlsStartResult Mdl_Denpyo_xlsOut::Fnc_DenpyoXlsStart(const std::string& sheetName, int pattern, int unit) {
  LinesDone = 0;
  // The numbering kind is copied once, so the formats set below and the values of later rows
  // follow the same kind.
  kind_ = DenpyouNoKind;
  const Kanri2XlsList& list = Fnc_DenpyoItemList(unit);
  // Pattern 1 takes the second list; any other value takes the first.
  Fnc_ReadKanri(list.record[pattern == 1 ? 1 : 0], ItemListRecord, true);  // unreadable: no columns
  Fnc_ReadKanri(Kanri2RecXlsOption, OutOptionRecord, true);                // unreadable: mode 0
  mode_ = OutOptionRecord.KanriByte[kXlsCorrectMode] == 1 ? 1 : 0;
  Fnc_ReadXlsItemCodes(ItemListRecord, list.itemCount, codes_);  // a damaged list gives its sound head
  // Checked before the workbook is started, so an empty list leaves none behind.
  if (codes_.empty()) return XlsStartResult::NoItems;
  if (!xls_.Fnc_XlsStart(sheetName)) return XlsStartResult::NoWorkbook;
  for (std::size_t p = 0; p < codes_.size(); ++p) {
    const auto col = static_cast<int32_t>(p) + 1;
    // The column is the position in the user's list, not the code: a list of 29, 28 puts 数量 in A
    // and 訂正数量 in B.
    xls_.Fnc_XlsCaption(col, Fnc_DenpyoItemCaption(unit, codes_[p]));
    const std::string format = Fnc_DenpyoItemFormat(unit, codes_[p], kind_);
    if (!format.empty()) xls_.Fnc_XlsColumnFormat(col, format);
  }
  xls_.Fnc_XlsDimBuffer(static_cast<int32_t>(codes_.size()));
  return XlsStartResult::Started;
}

bool Mdl_Denpyo_xlsOut::Fnc_DenpyoAddDenpyou(int32_t recNo, Currency lineTotal, int unit) {
  if (!xls_.XlsBook) return false;
  Typ_DHead head;
  std::vector<Typ_DMeisai> lines;
  int16_t count = 0;
  if (!Fnc_ReadDenpyou(recNo, head, lines, count)) return false;  // also a slip not stored
  // The slip's lines in line order (a line-record number of 0 is no line).
  std::vector<const Typ_DMeisai*> present;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Pointers into `lines` stay valid because the vector is not changed after the read.
    if (head.MeisaiRecNo[i] != 0) present.push_back(&lines[i]);
  }
  const int64_t total = lineTotal.ToInteger();
  for (const Typ_DMeisai* line : present) {
    // The buffer index is looked up anew for each row, since finishing a row moves the buffer on.
    auto& row = xls_.RowBuffer[static_cast<std::size_t>(xls_.BufferIndex)];
    for (std::size_t p = 0; p < codes_.size(); ++p) row[p] = Fnc_DenpyoItemValue(unit, codes_[p], head, *line, mode_, kind_);
    // Progress counts lines in both units, as `lineTotal` does: a slip of 3 lines adds 3 by slip
    // although it makes one row. Counting rows here would keep the last block from being written
    // on reaching the total.
    LinesDone += unit == kUnitSlip ? static_cast<int32_t>(present.size()) : 1;
    xls_.Fnc_XlsRowDone(LinesDone == total);
    // By slip the first present line only carries the row; the head fields are the same for the
    // others. A slip without a present line makes no row and still returns true.
    if (unit == kUnitSlip) break;
  }
  xls_.XlsBook->AutoFit();
  return true;
}

}  // namespace pelvion
