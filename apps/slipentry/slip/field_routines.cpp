// Number padding, the corrected totals, the closing-day date and the copy of
// a looked-up customer or product into the slip.
#include <string>
#include <string_view>

#include "apps/slipentry/slip/slip_fields.hpp"
#include "common/data/record_access.hpp"
#include "common/numfmt/numfmt.hpp"
#include "common/records/currency.hpp"
#include "common/records/domains.hpp"
#include "common/records/kanri_map.hpp"
#include "common/records/product.hpp"
#include "common/text/ledger_number.hpp"

namespace tavrel {

namespace slipentry {

namespace {

// Strips only the ASCII space, so tabs and full-width spaces stay. Text made of spaces alone comes
// back empty; that early return also keeps npos out of the length arithmetic below.
std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Characters of a UTF-8 text (a continuation byte starts none).
std::size_t CharCount(std::string_view text) {
  std::size_t n = 0;
  // Counts the bytes that do not have the form 10xxxxxx. "ａ1" is four bytes long but counts as 2.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// The last `count` characters of a UTF-8 text.
std::string LastChars(std::string_view text, std::size_t count) {
  std::size_t total = CharCount(text);
  std::size_t i = 0;
  // Each pass drops one whole character from the front, its lead byte and then its continuation
  // bytes, so the cut never lands inside a character. Text of `count` characters or fewer is
  // returned whole.
  while (total > count && i < text.size()) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    --total;
  }
  return std::string(text.substr(i));
}

// A number as plain decimal text: "-", the integer digits, and the fraction
// only when there is one ("123.45", "150", "0").
std::string PlainText(const numfmt::Number& value) {
  std::string text = value.Negative() ? "-" : "";
  text += value.IntegerDigits();
  if (!value.FractionDigits().empty()) text += "." + value.FractionDigits();
  return text;
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must already be 1-12, because it indexes the table directly; Fnc_MakeShimebiDate
  // checks this before it calls.
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Does not guard against overflow, so it suits short pieces such as the four-digit year. On
// failure `value` may already hold 0 or the digits read so far, and callers must not use it.
bool Digits(std::string_view text, int& value) {
  if (text.empty()) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

bool SlipFields::Fnc_PadSyouhinNo(int16_t index) {
  if (index < 0 || index >= kMText01Count) return false;
  const LedgerNoFill fill = Fnc_LedgerNoFill(slip_.Settings().OptionSetting, LedgerNo::Products);
  // Without zero fill the box keeps exactly what was typed, outer spaces included, and the call
  // still succeeds.
  if (!fill.zeroFill) return true;
  forms::TextBox& box = boxes_.MText01[index];
  box.SetText(Fnc_PadLedgerNo(box.Text(), fill));
  return true;
}

bool SlipFields::Fnc_PadTokuisakiNo() {
  const LedgerNoFill fill = Fnc_LedgerNoFill(slip_.Settings().OptionSetting, LedgerNo::Customers);
  if (!fill.zeroFill) return true;
  forms::TextBox& box = boxes_.HText01[kHTextTokuisakiNo];
  const std::string t = Trim(box.Text());
  // A number typed as "A-" or "a-" takes a fixed form of "A" and seven characters, whatever digit
  // count is set. "a-42" gives "0000000042", whose last seven characters make "A0000042";
  // "A-123456789" loses its leading digits and becomes "A3456789".
  if (t.size() >= 2 && (t[0] == 'A' || t[0] == 'a') && t[1] == '-') {
    box.SetText("A" + LastChars("00000000" + t.substr(2), 7));
  } else {
    box.SetText(Fnc_PadLedgerNo(t, fill));
  }
  return true;
}

// Adds up one amount column of the working lines, taking a line's corrected amount where it has
// one and its own amount otherwise. The result goes to the header field and to its box, and both
// are blanked together when there is no total to show.
bool SlipFields::SumTeisei(bool genka) {
  Typ_DHead& head = slip_.DHeadBuff[kWorking];
  FixedText<9>& total = genka ? head.TeiseiGenkaKingakuGoukei : head.TeiseiBaikaKingakuGoukei;
  forms::TextBox& box = boxes_.RText02[genka ? kRText02TeiseiGenkaGoukei : kRText02TeiseiBaikaGoukei];
  bool anyCorrected = false;
  bool fits = true;
  int64_t sum = 0;
  for (const Typ_DMeisai& line : slip_.DMeisaiBuff[kWorking]) {
    Currency corrected;
    // Whether a correction exists depends on its text reading as a number, not on its value, so a
    // corrected "0" replaces the line's amount with zero.
    const bool hasCorrected =
        ReadsAsGroupedNumber((genka ? line.TeiseiGenkaKingaku : line.TeiseiBaikaKingaku).Text(1), corrected);
    anyCorrected = anyCorrected || hasCorrected;
    const Currency amount = hasCorrected ? corrected : genka ? line.GenkaKingaku : line.BaikaKingaku;
    // After the first overflow `fits` stays false and the short circuit stops further adding, so
    // the unusable sum is never turned into text.
    fits = fits && !__builtin_add_overflow(sum, amount.raw, &sum);
  }
  // Without a single correction there is no corrected total: field and box are blanked and the
  // call succeeds, unlike the case below where the total is too long.
  if (!anyCorrected) {
    total.SetBytes("");
    box.SetText(total.Text(1));
    return true;
  }
  const std::string text = fits ? Currency::FromRaw(sum).ToText() : std::string();
  if (text.empty() || text.size() > sizeof total) {
    // A total the header cannot hold: no total rather than a cut number.
    total.SetBytes("");
    box.SetText("");
    return false;
  }
  // The header keeps the exact decimals while the box shows a grouped, rounded number: a stored
  // "1234567.5" can appear as "1,234,568".
  total.SetBytes(text);
  std::string shown;
  Fnc_FormatNumber(numfmt::Number(text), 11, 0, 1, HasuuMode[genka ? 7 : 9], "0", 0, shown);
  box.SetText(Trim(shown));
  return true;
}

bool SlipFields::Fnc_SumTeiseiGenka() { return SumTeisei(true); }
bool SlipFields::Fnc_SumTeiseiBaika() { return SumTeisei(false); }

// Takes the year from characters 0-3 and the month from characters 5-6; the separator and the day
// of `baseDate` are not looked at. Month and day are written without leading zeros, so
// "2013/02/01" with day 31 gives "2013/2/28". On false `result` is left as it was.
bool Fnc_MakeShimebiDate(const std::string& baseDate, int16_t day, std::string& result) {
  int y = 0, m = 0;
  if (baseDate.size() < 7 || !Digits(std::string_view(baseDate).substr(0, 4), y) ||
      !Digits(std::string_view(baseDate).substr(5, 2), m) || y < 1 || m < 1 || m > 12) {
    return false;
  }
  // 0 and below mean the month's end; beyond it the day is lowered to it.
  const int last = DaysInMonth(y, m);
  const int d = day <= 0 || day > last ? last : day;
  result = std::to_string(y) + "/" + std::to_string(m) + "/" + std::to_string(d);
  return true;
}

// TokuiBuff and Tokui2Buff must already hold the customer, since `recNo` is only stored and
// nothing is read with it. Box 6, the partner slip number, is left out because the user enters it.
bool SlipFields::Fnc_SetTokuisakiData(int32_t recNo) {
  Typ_DHead& head = slip_.DHeadBuff[kWorking];
  forms::ControlArray<forms::TextBox>& h = boxes_.HText01;
  h[kHTextTokuisakiNo].SetText(TokuiBuff.TokuisakiNo.Text(3));
  head.TokuiRecNo = recNo;
  head.SyaName = TokuiBuff.SyaName;
  h[1].SetText(TokuiBuff.SyaName.Text(3));
  head.TenName = TokuiBuff.TenName;
  h[2].SetText(TokuiBuff.TenName.Text(3));
  head.SyaTenCode = TokuiBuff.TenCode;
  h[3].SetText(TokuiBuff.TenCode.Text(3));
  head.BunruiCode = TokuiBuff.BunruiCode;
  h[4].SetText(TokuiBuff.BunruiCode.Text(3));
  head.DenpyouKubun = TokuiBuff.DenpyouKubun;
  h[5].SetText(TokuiBuff.DenpyouKubun.Text(3));
  head.TorihikisakiCode = TokuiBuff.TorihikisakiCode;
  h[7].SetText(TokuiBuff.TorihikisakiCode.Text(3));
  head.DenpyouFlag[Typ_DHead::DenpyouSyurui] = Tokui2Buff.DenpyouSyurui;
  // The slip type is stored from 0 but shown from 1, so a stored 1 appears as "2".
  boxes_.RText02[kRText02DenpyouSyurui].SetText(std::to_string(Tokui2Buff.DenpyouSyurui + 1));
  return true;
}

// Needs GoodsBuff filled and the column table built by Fnc_InitEntryTables. Columns 8, 10-13, 15,
// 16, 18 and 19 are not written here, so quantities, corrections and amounts already entered in
// the row stay.
bool SlipFields::Fnc_SetSyouhinData(int16_t row, int32_t recNo) {
  if (row < 0 || row >= kLineRows) return false;
  Typ_DMeisai& line = slip_.DMeisaiBuff[kWorking][row];
  auto box = [&](int column) -> forms::TextBox& { return boxes_.MText01[MeisaiColIndex[column][row]]; };
  const Typ_Goods goods = GoodsBuff;  // the boxes' Change handlers may look another product up

  line.SyouhinRecNo = recNo;
  std::string number;
  // The number box is filled from a fresh read of the record, not from GoodsBuff. With record
  // number 0 or a failed read it is emptied, while the other columns are still filled and the call
  // succeeds.
  if (recNo != 0) {
    Typ_Goods fresh;
    if (Fnc_ReadGoods(recNo, fresh)) number = fresh.SyouhinNo.Text(1);
  }
  box(0).SetText(number);
  line.Hinmei = goods.Hinmei;
  box(1).SetText(goods.Hinmei.Text(3));
  line.Kikaku = goods.Kikaku;
  box(2).SetText(goods.Kikaku.Text(3));
  line.SyouhinCode1 = goods.SyouhinCode1;
  box(3).SetText(goods.SyouhinCode1.Text(3));
  line.SyouhinCode2 = goods.SyouhinCode2;
  box(4).SetText(goods.SyouhinCode2.Text(3));
  line.Iro = goods.Iro;
  box(5).SetText(goods.Iro.Text(3));
  line.Irisu = goods.Irisu;
  // The stored value is in tenths: 125 shows as "12.5".
  box(6).SetText(PlainText(numfmt::Number::Scaled(goods.Irisu, 1)));
  line.Size = goods.Size;
  box(7).SetText(goods.Size.Text(3));
  line.Tani = goods.Tani;
  box(9).SetText(goods.Tani.Text(3));
  // The line keeps the cost as its box shows it: the cost's decimals, rounded
  // by the cost price's setting, which the slip prints and the invoices sum.
  Currency genTanka = goods.GenTanka;
  Fnc_RoundedPrice(numfmt::Number::Scaled(goods.GenTanka.raw, 6), static_cast<int16_t>(field_domain::kCost.decimals),
                   HasuuMode[0], 100, genTanka);
  // `genTanka` starts as the product's own cost, so that is what the line gets if the rounding
  // call leaves it unwritten.
  line.GenTanka = genTanka;
  // The raw cost counts millionths, so 123450000 shows as "123.45". The selling price below goes
  // through the ordinary Currency conversion in ten-thousandths, where 1500000 shows as "150"; the
  // two raw values must not be mixed.
  box(14).SetText(PlainText(numfmt::Number::Scaled(line.GenTanka.raw, 6)));
  line.BaiTanka = goods.BaiTanka;
  box(17).SetText(PlainText(numfmt::Number(goods.BaiTanka)));
  return true;
}

}  // namespace slipentry

}  // namespace tavrel
