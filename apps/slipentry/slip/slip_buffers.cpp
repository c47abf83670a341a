/*
 * Keeps a stored and a working copy of a slip and tells whether they differ. Clearing blanks both
 * copies and then writes the preset dates into the working one only. For a comparison each copy is
 * flattened into a list of texts, the header by HeaderValues and the lines by LineValues, and the
 * lists are compared. A field left out of these two functions can change without WorkingDiffers
 * noticing.
 */
#include "apps/slipentry/slip/slip_buffers.hpp"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "common/dates/dates.hpp"
#include "common/records/kanri_map.hpp"

namespace tavrel {

namespace slipentry {

namespace {

// "YYYYMMDD" plus `days` days as "YYYYMMDD"; "" for a text that is no date.
std::string PlusDays(const std::string& date, int days) {
  using namespace std::chrono;
  // Rejects other lengths and non-digits before std::stoi, which would throw on text without a
  // number.
  if (date.size() != 8 || date.find_first_not_of("0123456789") != std::string::npos) return {};
  const year_month_day ymd{year{std::stoi(date.substr(0, 4))}, month{static_cast<unsigned>(std::stoi(date.substr(4, 2)))},
                           day{static_cast<unsigned>(std::stoi(date.substr(6, 2)))}};
  if (!ymd.ok()) return {};
  // Counting in sys_days carries over month and year ends: "20240228" plus 2 days gives
  // "20240301".
  const year_month_day later{sys_days{ymd} + std::chrono::days{days}};
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(later.year()), static_cast<unsigned>(later.month()),
                static_cast<unsigned>(later.day()));
  return text;
}

// The values of a record's fields as the slip shows and prints them, one
// text each: a text field by what it holds, a number by its value.
class FieldValues {
 public:
  template <std::size_t N>
  FieldValues& operator<<(const FixedText<N>& text) {
    values_.push_back(text.Text(1));
    return *this;
  }
  template <class T, std::size_t M>
  FieldValues& operator<<(const T (&array)[M]) {
    // Each element becomes an entry of its own, so a value that moves to another position in the
    // array counts as a difference.
    for (const T& item : array) *this << item;
    return *this;
  }
  FieldValues& operator<<(const Currency& value) { return *this << value.raw; }
  FieldValues& operator<<(int64_t value) {
    values_.push_back(std::to_string(value));
    return *this;
  }
  FieldValues& operator<<(const PackedInt32& value) { return *this << int64_t{value}; }
  // The widening picks the int64_t overload; passing the uint8_t on as it is would call this same
  // operator without end.
  FieldValues& operator<<(uint8_t value) { return *this << int64_t{value}; }

  bool operator==(const FieldValues&) const = default;

 private:
  std::vector<std::string> values_;
};

// Every field the save stores from the working header. The line record
// numbers are the lines' business (compared line by line).
FieldValues HeaderValues(const Typ_DHead& h) {
  FieldValues v;
  v << h.DeleteMark << h.TokuiRecNo << h.JisyaDenpyouNo << h.SyaName << h.SyaTenCode << h.TenName << h.BunruiCode
    << h.AiteDenpyouNo << h.DenpyouKubun << h.TorihikisakiCode << h.NouhinDate << h.HacchuDate << h.Bin
    << h.GoukeiSuuryou << h.GenkaKingakuGoukei << h.BaikaKingakuGoukei << h.TeiseiGoukeiSuuryou
    << h.TeiseiGenkaKingakuGoukei << h.TeiseiBaikaKingakuGoukei << h.RanB << h.RanA << h.RanD << h.RanC << h.RanE
    << h.RanF << h.RanG << h.RanK << h.RanH << h.RanI << h.RanJ << h.RanL << h.JitsuNouhinDate << h.TeiseiKubun
    << h.DenpyouFlag << h.JisyaDenpyouNoText << h.SeikyuDate;
  return v;
}

// The lines with input, in row order, without their line numbers (the save
// numbers them anew).
FieldValues LineValues(const Typ_DMeisai (&rows)[kLineRows]) {
  FieldValues v;
  for (const Typ_DMeisai& l : rows) {
    bool hasInput = false;
    Fnc_CheckMeisaiInput(l, hasInput);
    // Rows without input add nothing, so the same line in row 1 of one copy and row 3 of the other
    // compares equal as long as the sequence of filled lines is the same.
    if (!hasInput) continue;
    v << l.Irisu << l.Suuryou << l.SyouhinRecNo << l.Hinmei << l.Kikaku << l.SyouhinCode2 << l.Iro << l.Size << l.Case
      << l.Tani << l.TeiseiSuuryou << l.Hikiai << l.Kubun << l.GenTanka << l.GenkaKingaku << l.TeiseiGenkaKingaku
      << l.BaiTanka << l.TeiseiBaikaKingaku << l.BaikaKingaku << l.DeleteMark << l.SyouhinCode1;
  }
  return v;
}

}  // namespace

bool SlipBuffers::Fnc_ClearDenpyouBuff() {
  for (int copy : {kStored, kWorking}) {
    DHeadBuff[copy] = Fnc_GetBlankDHead();
    for (Typ_DMeisai& line : DMeisaiBuff[copy]) line = Fnc_GetBlankDMeisai();
  }
  // Reset before the option is looked at; only Fnc_PresetDeliveryDate sets it again.
  DeliveryPreset = false;
  if (settings_.OptionSetting.KanriByte[kanri_option::kOrderDateToday] == 1) {
    const dates::Ymd today = dates::Today();
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", today.year, today.month, today.day);
    // The order date goes into the working copy alone and must be set before the delivery date,
    // which is counted from it.
    if (!DHeadBuff[kWorking].HacchuDate.Set(text)) return false;
    Fnc_PresetDeliveryDate();
  }
  return true;
}

bool SlipBuffers::Fnc_PresetDeliveryDate() {
  const uint8_t* option = settings_.OptionSetting.KanriByte;
  // With the option off, the header and DeliveryPreset stay as they are. Fnc_ClearDenpyouBuff
  // ignores this false, since it is no failure there.
  if (option[kanri_option::kPresetDelivery] != 1) return false;
  Typ_DHead& head = DHeadBuff[kWorking];
  // PlusDays returns "" when the order date is no calendar date, so that empty text is what is
  // passed on.
  head.NouhinDate.Set(PlusDays(head.HacchuDate.Text(1), option[kanri_option::kDeliveryDays]));
  DeliveryPreset = true;
  return true;
}

bool SlipBuffers::WorkingDiffers() const {
  // The lines are compared only when the headers are equal.
  return !(HeaderValues(DHeadBuff[kWorking]) == HeaderValues(DHeadBuff[kStored])) || LinesDiffer();
}

bool SlipBuffers::LinesDiffer() const {
  return !(LineValues(DMeisaiBuff[kWorking]) == LineValues(DMeisaiBuff[kStored]));
}

Typ_DHead Fnc_CopyDHeadRecord(const Typ_DHead& head) { return head; }
Typ_DMeisai Fnc_CopyDMeisaiRecord(const Typ_DMeisai& line) { return line; }

// The answer is in hasInput; the return value is true in every case. A line number alone counts as
// input, a DeleteMark alone does not. The numeric fields count when they are not zero, the text
// fields when they are not blank.
bool Fnc_CheckMeisaiInput(const Typ_DMeisai& line, bool& hasInput) {
  const Currency zero{};
  hasInput = line.GyouNo != 0 || line.SyouhinRecNo != 0 || line.Irisu != 0 || line.Suuryou != 0 ||
             line.Case != 0 || line.GenTanka != zero || line.GenkaKingaku != zero || line.BaiTanka != zero ||
             line.BaikaKingaku != zero || !line.Hinmei.IsBlank() || !line.Kikaku.IsBlank() ||
             !line.SyouhinCode1.IsBlank() || !line.SyouhinCode2.IsBlank() || !line.Iro.IsBlank() ||
             !line.Size.IsBlank() || !line.Tani.IsBlank() || !line.TeiseiSuuryou.IsBlank() ||
             !line.Hikiai.IsBlank() || !line.Kubun.IsBlank() || !line.TeiseiGenkaKingaku.IsBlank() ||
             !line.TeiseiBaikaKingaku.IsBlank();
  return true;
}

}  // namespace slipentry

}  // namespace tavrel
