#include "apps/customer/customer_buffers.hpp"

#include <cstring>
#include <limits>

#include "common/records/currency.hpp"
#include "common/records/fixed_text.hpp"
#include "platform/forms/keys.hpp"

namespace kulmeth {

namespace {

std::string Trimmed(const std::string& s) { return Fnc_CutNullTrim(s, 1); }
std::string RightTrimmed(const std::string& s) { return Fnc_CutNullTrim(s, 3); }

// The value of a numeric box, rounded to a whole number (halves to even);
// false when the text is no number or the whole number does not fit 16 bits.
bool WholeNumber(const std::string& text, Currency& value, int64_t& whole) {
  if (!ReadsAsNumber(text, value)) return false;
  whole = value.ToInteger();
  return whole >= std::numeric_limits<int16_t>::min() && whole <= std::numeric_limits<int16_t>::max();
}

int16_t DayOfMonth(const std::string& text) {
  Currency value;
  int64_t whole = 0;
  Currency one, last;
  Currency::FromInteger(1, one);
  Currency::FromInteger(31, last);
  if (!WholeNumber(text, value, whole) || value < one || value > last) return 31;
  return static_cast<int16_t>(whole);
}

uint8_t Flag(const std::string& text) {
  Currency value;
  return ReadsAsNumber(text, value) && value.raw != 0 ? 1 : 0;
}

}  // namespace

CustomerBoxTexts Fnc_CustomerBuffToBoxes(const Typ_Tokui& tokui, const Typ_Tokui2& tokui2) {
  CustomerBoxTexts t;
  t[0] = tokui.TokuisakiNo.Text(1);
  t[1] = tokui.SyaName.Text(1);
  t[2] = tokui.TenName.Text(1);
  t[3] = tokui.TenCode.Text(1);
  t[4] = tokui.BunruiCode.Text(1);
  t[5] = tokui.DenpyouKubun.Text(1);
  t[6] = tokui.TorihikisakiCode.Text(1);
  t[7] = std::to_string(tokui2.DenpyouSyurui + 1);
  const std::string postal = tokui2.YuubinNo.Text(1);
  t[8] = postal.find('-') != std::string::npos
             ? postal
             : forms::CharMid(postal, 0, 3) + "-" + forms::CharMid(postal, 3, forms::CharCount(postal));
  t[9] = tokui2.Address[0].Text(1);
  t[10] = tokui2.Address[1].Text(1);
  t[11] = tokui2.Denwa[0].Text(1);
  t[12] = tokui2.Denwa[1].Text(1);
  t[13] = tokui2.Fax.Text(1);
  t[14] = tokui2.SeikyusyoName.Text(1);
  t[15] = std::to_string(static_cast<int16_t>(tokui2.Shimebi));
  t[16] = std::to_string(static_cast<int16_t>(tokui2.SeikyuTsuki));
  t[17] = std::to_string(static_cast<int16_t>(tokui2.SeikyuBi));
  t[18] = std::to_string(tokui2.SyouhizeiUmu);
  t[19] = tokui2.SyouhizeiRitsu.ToText();
  t[20] = std::to_string(tokui2.SeikyusyoKingaku);
  t[21] = std::to_string(tokui2.SeikyusyoHikae);
  t[22] = tokui2.Bikou[0].Text(1);
  t[23] = tokui2.Bikou[1].Text(1);
  return t;
}

void Fnc_CustomerBoxesToBuff(const CustomerBoxTexts& b, const std::string& number, Typ_Tokui& tokui,
                             Typ_Tokui2& tokui2) {
  tokui.TokuisakiNo.Set(number);
  tokui.SyaName.Set(Trimmed(b[1]));
  tokui.TenName.Set(Trimmed(b[2]));
  tokui.TenCode.Set(Trimmed(b[3]));
  tokui.BunruiCode.Set(Trimmed(b[4]));
  tokui.DenpyouKubun.Set(Trimmed(b[5]));
  tokui.TorihikisakiCode.Set(Trimmed(b[6]));

  Currency value;
  Currency one;
  Currency::FromInteger(1, one);
  tokui2.DenpyouSyurui = ReadsAsNumber(b[7], value) && value == one ? 0 : 1;
  tokui2.YuubinNo.Set(Trimmed(b[8]));
  tokui2.Address[0].Set(RightTrimmed(b[9]));
  tokui2.Address[1].Set(RightTrimmed(b[10]));
  tokui2.Denwa[0].Set(RightTrimmed(b[11]));
  tokui2.Denwa[1].Set(RightTrimmed(b[12]));
  tokui2.Fax.Set(RightTrimmed(b[13]));
  tokui2.SeikyusyoName.Set(RightTrimmed(b[14]));
  tokui2.Shimebi = DayOfMonth(b[15]);
  int64_t whole = 0;
  tokui2.SeikyuTsuki = WholeNumber(b[16], value, whole) && value.raw >= 0 ? static_cast<int16_t>(whole) : 0;
  tokui2.SeikyuBi = DayOfMonth(b[17]);
  tokui2.SyouhizeiUmu = Flag(b[18]);
  tokui2.SyouhizeiRitsu = ReadsAsNumber(b[19], value) ? value : Currency{};
  tokui2.SeikyusyoKingaku = Flag(b[20]);
  tokui2.SeikyusyoHikae = Flag(b[21]);
  tokui2.Bikou[0].Set(RightTrimmed(b[22]));
  tokui2.Bikou[1].Set(RightTrimmed(b[23]));
}

void Fnc_ClearCustomerReserved(Typ_Tokui& tokui, Typ_Tokui2& tokui2) {
  std::memset(tokui.TokuiReserved, 0, sizeof tokui.TokuiReserved);
  tokui.TokuiReservedLong = 0;
  tokui.TokuiReservedInt1 = 0;
  tokui.TokuiReservedInt2 = 0;
  std::memset(tokui2.Tokui2Reserved, 0, sizeof tokui2.Tokui2Reserved);
}

}  // namespace kulmeth
