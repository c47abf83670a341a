/*
 * Converts between the two customer records and the texts of the form's boxes, in both directions.
 * Storing first turns the records into texts again and compares, so a text box left alone does not
 * rewrite its field; number boxes are converted each time. A box that fails does not stop the
 * others, so after a false result the records hold a mixture and must not be saved.
 */
#include "apps/customer/customer_buffers.hpp"

#include <cstring>
#include <limits>

#include "common/records/currency.hpp"
#include "common/records/fixed_text.hpp"
#include "platform/forms/keys.hpp"

namespace kulmeth {

namespace {

// The second argument picks the sides: 1 trims both ends, 3 only the trailing blanks, so an
// address keeps its leading ones.
std::string Trimmed(const std::string& s) { return Fnc_CutNullTrim(s, 1); }
std::string RightTrimmed(const std::string& s) { return Fnc_CutNullTrim(s, 3); }

// The whole number a numeric box holds, when it lies within [low, high]
// (the field's own range).
bool WholeIn(const std::string& text, int64_t low, int64_t high, int64_t& whole) {
  Currency value;
  // raw counts ten-thousandths, so "2.5" is 25000 and leaves a remainder, while "1.0" is 10000 and
  // passes as 1.
  if (!ReadsAsNumber(text, value) || value.raw % Currency::kScale != 0) return false;
  whole = value.raw / Currency::kScale;
  return whole >= low && whole <= high;
}

bool Int16Of(const std::string& text, PackedInt16& field) {
  int64_t whole = 0;
  if (!WholeIn(text, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max(), whole)) return false;
  field = static_cast<int16_t>(whole);
  return true;
}

// offset is how much higher the box shows the value than the field stores it: with 1, "2" is
// stored as 1, "0" is refused and "256" is the highest text taken.
bool ByteOf(const std::string& text, int64_t offset, uint8_t& field) {
  int64_t whole = 0;
  if (!WholeIn(text, offset, offset + std::numeric_limits<uint8_t>::max(), whole)) return false;
  field = static_cast<uint8_t>(whole - offset);
  return true;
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
  // The length given for the rest is the count of the whole text, more than remains, so everything
  // after the third character is taken: "1234" shows as "123-4".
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

bool Fnc_CustomerBoxesToBuff(const CustomerBoxTexts& b, const std::string& number, Typ_Tokui& tokui,
                             Typ_Tokui2& tokui2) {
  // What the buffers' record shows, box by box: a text box that still shows
  // it keeps its field's bytes.
  const CustomerBoxTexts shown = Fnc_CustomerBuffToBoxes(tokui, tokui2);
  bool ok = true;
  auto text = [&](int box, auto& field, const std::string& value) {
    // Box 0 is compared by the number passed in, which may come from the prompt and differ from
    // the box.
    const std::string& now = box == 0 ? number : b[static_cast<std::size_t>(box)];
    // An empty box goes on to Set even when its field shows empty too: that turns the NUL bytes of
    // a new record into blanks.
    if (!now.empty() && now == shown[static_cast<std::size_t>(box)]) return;
    // Set stands before "&& ok" so that it still runs after an earlier failure; the lines below
    // keep the same order.
    ok = field.Set(value) && ok;
  };
  text(0, tokui.TokuisakiNo, number);
  text(1, tokui.SyaName, Trimmed(b[1]));
  text(2, tokui.TenName, Trimmed(b[2]));
  text(3, tokui.TenCode, Trimmed(b[3]));
  text(4, tokui.BunruiCode, Trimmed(b[4]));
  text(5, tokui.DenpyouKubun, Trimmed(b[5]));
  text(6, tokui.TorihikisakiCode, Trimmed(b[6]));
  text(8, tokui2.YuubinNo, Trimmed(b[8]));
  text(9, tokui2.Address[0], RightTrimmed(b[9]));
  text(10, tokui2.Address[1], RightTrimmed(b[10]));
  text(11, tokui2.Denwa[0], RightTrimmed(b[11]));
  text(12, tokui2.Denwa[1], RightTrimmed(b[12]));
  text(13, tokui2.Fax, RightTrimmed(b[13]));
  text(14, tokui2.SeikyusyoName, RightTrimmed(b[14]));
  text(22, tokui2.Bikou[0], RightTrimmed(b[22]));
  text(23, tokui2.Bikou[1], RightTrimmed(b[23]));

  // 伝票種類 is shown as the stored value + 1.
  ok = ByteOf(b[7], 1, tokui2.DenpyouSyurui) && ok;
  ok = Int16Of(b[15], tokui2.Shimebi) && ok;
  ok = Int16Of(b[16], tokui2.SeikyuTsuki) && ok;
  ok = Int16Of(b[17], tokui2.SeikyuBi) && ok;
  ok = ByteOf(b[18], 0, tokui2.SyouhizeiUmu) && ok;
  ok = ReadsAsNumber(b[19], tokui2.SyouhizeiRitsu) && ok;
  ok = ByteOf(b[20], 0, tokui2.SeikyusyoKingaku) && ok;
  ok = ByteOf(b[21], 0, tokui2.SeikyusyoHikae) && ok;
  return ok;
}

// Needed when the buffers may hold an earlier customer, since Fnc_CustomerBoxesToBuff leaves these
// fields untouched and their old values would be stored along.
void Fnc_ClearCustomerReserved(Typ_Tokui& tokui, Typ_Tokui2& tokui2) {
  std::memset(tokui.TokuiReserved, 0, sizeof tokui.TokuiReserved);
  tokui.TokuiReservedLong = 0;
  tokui.TokuiReservedInt1 = 0;
  tokui.TokuiReservedInt2 = 0;
  std::memset(tokui2.Tokui2Reserved, 0, sizeof tokui2.Tokui2Reserved);
}

}  // namespace kulmeth
