/*
 * Turns stored slip headers, customers and products into the entries of their search tables, and
 * decides which slip headers may be indexed as live. The single-entry builders start from a blank
 * entry, choose the key by kind, then add the record number and the copied display fields; the
 * array builders run them once per kind. The rebuild sources wrap the same builders around a
 * record read, so both paths give equal entries for equal records and rules. Slip keys also depend
 * on two settings, which are read first and passed in by value. The header checks and the
 * billing-day calculation stand apart and work on their arguments alone.
 */
#include "common/entries/entries.hpp"

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/dates/dates.hpp"

namespace entries {
namespace {

// Copies a field's stored bytes up to its first NUL; the target pads with spaces.
template <std::size_t N, std::size_t M>
void CopyField(FixedText<N>& to, const FixedText<M>& from) {
  // Without a NUL, find gives npos and substr keeps the whole field, so a full-width text is
  // copied uncut.
  std::string_view bytes = from.Bytes();
  to.SetBytes(bytes.substr(0, bytes.find('\0')));
}

// A date as part of the DHEADS5 key: the trimmed date after ten zeros, its
// last ten characters (a date gives "00" and its eight digits, no date ten
// zeros).
void SetDatePart(FixedText<10>& part, const FixedText<8>& date) {
  // The ten zeros guarantee ten characters to take, even when the date is empty.
  const std::string padded = "0000000000" + date.Text(1);
  // Back from the end over ten characters, not bytes.
  std::size_t start = padded.size();
  for (int chars = 0; chars < 10 && start > 0; ++chars) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so stepping back over them lands on
    // its first byte and the cut never splits a character. For "20240131" the padded text has 18
    // bytes and start ends at 8, which leaves "0020240131".
    do {
      --start;
    } while (start > 0 && (static_cast<unsigned char>(padded[start]) & 0xC0) == 0x80);
  }
  part.Set(std::string_view(padded).substr(start));
}

// Counts the non-zero references among the first nine, wherever they stand: 7, 8, 0, 0, 9 gives 3.
// Unlike LinesHold it accepts gaps, and it ignores the elements of MeisaiRecNo after the ninth.
uint8_t LineCount(const Typ_DHead& head) {
  uint8_t n = 0;
  for (int i = 0; i < 9; ++i) n += head.MeisaiRecNo[i] != 0 ? 1 : 0;
  return n;
}

// Makes the reader behind the three Stored...Entries functions. The lambda holds the slot and the
// builder by value, so it can outlive this call inside a std::function. The slot is given as its
// first-set number and mapped to the second set at each read; when the read fails, `entry` is left
// as it was.
template <typename Record, typename Build>
auto Stored(int firstSetSlot, Build build) {
  return [firstSetSlot, build](int32_t recNo, auto& entry) {
    Record record;
    dataio::Retry retry;
    if (!dataio::ReadRecord(dataslot::Second(firstSetSlot), recNo, record, retry)) return false;
    entry = build(record, recNo);
    return true;
  };
}

// A text field's stored bytes cut at the first NUL, with surrounding spaces cut.
std::string_view CutTrim(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\0'));
  while (!bytes.empty() && bytes.front() == ' ') bytes.remove_prefix(1);
  while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
  return bytes;
}

// Looks at characters, not at the calendar: "20240230" passes, and so does a blank date, because
// nothing is left to test after trimming. A space between digits fails.
bool DigitsOnly(const FixedText<8>& date) {
  for (char c : CutTrim(date.Bytes())) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool ZeroOrOne(uint8_t value) { return value == 0 || value == 1; }

// In whole units; the comparison multiplies it by Currency::kScale because `raw` holds the scaled
// value.
constexpr int64_t kLargestOwnNumber = 99999999;
constexpr int kLineReferences = 9;

}  // namespace

// The result of the read can be dropped, because ReadSlipKeyRules fills `rules` in either case.
SlipKeyRules CurrentSlipKeyRules() {
  SlipKeyRules rules;
  ReadSlipKeyRules(rules);
  return rules;
}

bool ReadSlipKeyRules(SlipKeyRules& rules) {
  Typ_Kanri seikyu;
  const bool read = Fnc_ReadKanri(KanriRecSeikyu, seikyu, false);
  // Replacing the record after a failed read keeps whatever the buffer holds out of the rules. The
  // numbering kind does not come from this record and stays in force.
  if (!read) seikyu = Fnc_GetBlankKanri();
  rules = SlipKeyRules{DenpyouNoKind, seikyu.KanriLong[kanri37::kInvoiceDateBasis]};
  return read;
}

int32_t BillingDayRecord(const FixedText<8>& seikyuDate) {
  namespace chr = std::chrono;
  std::string normal;
  // The fixed positions used below need the ten-character form, with the year at 0, the month at 5
  // and the day at 8. The length test comes before stoi for that reason.
  if (!Fnc_NormalizeDateTime(seikyuDate.Text(1), normal, 1) || normal.size() != 10) return 0;
  const chr::year_month_day ymd{chr::year{std::stoi(normal.substr(0, 4))},
                                chr::month{static_cast<unsigned>(std::stoi(normal.substr(5, 2)))},
                                chr::day{static_cast<unsigned>(std::stoi(normal.substr(8, 2)))}};
  if (!ymd.ok()) return 0;
  // The index counts from 0 and records from 1. For 2024-02-29 there are 8766 days up to
  // 2024-01-01 and 59 more, so index 8825 gives record 8826. The range test uses the index, so the
  // last valid one is kSCheckRecordCount - 1.
  const auto index = (chr::sys_days{ymd} - kSCheckFirstDay).count();
  return index < 0 || index >= kSCheckRecordCount ? 0 : static_cast<int32_t>(index) + 1;
}

bool HeaderFailsCheck(const Typ_DHead& head) {
  // Both must be empty: a header with number 0 but some text in JisyaDenpyouNoText counts as
  // written.
  const bool neverWritten = head.JisyaDenpyouNo.raw == 0 && CutTrim(head.JisyaDenpyouNoText.Bytes()).empty();
  const bool badValue = !ZeroOrOne(head.DeleteMark) ||
                        head.JisyaDenpyouNo.raw > kLargestOwnNumber * Currency::kScale ||
                        !ZeroOrOne(head.TeiseiKubun[0]) || !ZeroOrOne(head.TeiseiKubun[1]) ||
                        !ZeroOrOne(head.DenpyouFlag[Typ_DHead::PrintMark]) ||
                        head.DenpyouFlag[Typ_DHead::DenpyouKind] != 0 ||
                        head.DenpyouFlag[Typ_DHead::DenpyouSyurui] > 3;
  const bool badDate = !badValue && !(DigitsOnly(head.NouhinDate) && DigitsOnly(head.HacchuDate) &&
                                      DigitsOnly(head.JitsuNouhinDate) && DigitsOnly(head.SeikyuDate));
  return neverWritten || badValue || badDate;
}

// Expects the references packed from the front. `ended` stays set after the first 0, so 4, 0, 6
// fails at the 6, while 4, 5, 6 followed by zeros passes. The same record listed twice is
// accepted, and a header with no line at all fails.
bool LinesHold(const Typ_DHead& head, int32_t lineRecords) {
  int lines = 0;
  bool ended = false;
  for (int i = 0; i < kLineReferences; ++i) {
    const int32_t lineRec = head.MeisaiRecNo[i];
    if (lineRec == 0) {
      ended = true;
      continue;
    }
    if (ended || lineRec < 1 || lineRec > lineRecords) return false;
    ++lines;
  }
  return lines > 0;
}

// A header already stored as deleted is not refused for missing lines, but it must still pass
// HeaderFailsCheck.
bool SlipHeaderRefused(const Typ_DHead& head, int32_t lineRecords) {
  return HeaderFailsCheck(head) || (head.DeleteMark == 0 && !LinesHold(head, lineRecords));
}

Typ_DHeadSearchEntry SlipEntry(int16_t kind, const Typ_DHead& head, int32_t recNo, const SlipKeyRules& rules) {
  Typ_DHeadSearchEntry e = Fnc_GetBlankDHeadSearchEntry();
  switch (kind) {
    case 0:
      // The two sources can differ for one slip: the text "09050012" keeps its leading zero, while
      // the number gives "9050012". Entries built under different numbering kinds therefore do not
      // match.
      if (rules.numberingKind == 0) {
        e.EntryKey.Set(head.JisyaDenpyouNo.ToText());
      } else {
        CopyField(e.EntryKey, head.JisyaDenpyouNoText);
      }
      break;
    case 1: CopyField(e.EntryKey, head.AiteDenpyouNo); break;
    case 2: CopyField(e.EntryKey, head.HacchuDate); break;
    case 3: CopyField(e.EntryKey, head.NouhinDate); break;
    case 4: {
      char digits[16];
      // Zero padding to ten digits makes non-negative record numbers compare as text in numeric
      // order: 12 becomes "0000000012". The buffer also has room for the longest negative int32_t,
      // 11 characters and the NUL.
      std::snprintf(digits, sizeof digits, "%010d", static_cast<int>(head.TokuiRecNo));
      e.EntryKey.Set(digits);
      break;
    }
    // Returns before RecNo and the copied fields are set, so an unknown kind leaves the entry
    // wholly blank.
    default: return e;
  }
  if (kind == 4) {
    // Any basis other than 1 and 2 falls to HacchuDate, including the 0 that stands in when the
    // settings record cannot be read.
    const FixedText<8>& third = rules.dateBasis == 1   ? head.NouhinDate
                                : rules.dateBasis == 2 ? head.JitsuNouhinDate
                                                       : head.HacchuDate;
    SetDatePart(e.EntryKeyPart2, head.SeikyuDate);
    SetDatePart(e.EntryKeyPart3, third);
  } else {
    e.EntryKeyPart2.Set("");
    e.EntryKeyPart3.Set("");
  }
  e.RecNo = recNo;
  e.JisyaDenpyouNo = head.JisyaDenpyouNo;
  CopyField(e.SyaName, head.SyaName);
  CopyField(e.TenName, head.TenName);
  CopyField(e.AiteDenpyouNo, head.AiteDenpyouNo);
  CopyField(e.HacchuDate, head.HacchuDate);
  CopyField(e.NouhinDate, head.NouhinDate);
  CopyField(e.JitsuNouhinDate, head.JitsuNouhinDate);
  e.DeleteMark = head.DeleteMark;
  e.EntryFlag[Typ_DHeadSearchEntry::PrintMark] = head.DenpyouFlag[Typ_DHead::PrintMark];
  e.EntryFlag[Typ_DHeadSearchEntry::MeisaiCount] = LineCount(head);
  return e;
}

// The position in the array is the kind, so all[3] is the entry for table kind 3. One set of rules
// serves all of them.
std::array<Typ_DHeadSearchEntry, kDenpyouIndexCount> SlipEntries(const Typ_DHead& head, int32_t recNo,
                                                                 const SlipKeyRules& rules) {
  std::array<Typ_DHeadSearchEntry, kDenpyouIndexCount> all;
  for (int16_t kind = 0; kind < kDenpyouIndexCount; ++kind) all[kind] = SlipEntry(kind, head, recNo, rules);
  return all;
}

// As with slips, an unknown kind returns before RecNo is set. The key and the name copies are cut
// and padded separately, since their fields may differ in width.
Typ_TokuiSearchEntry CustomerEntry(int16_t kind, const Typ_Tokui& customer, int32_t recNo) {
  Typ_TokuiSearchEntry e = Fnc_GetBlankTokuiSearchEntry();
  switch (kind) {
    case 0: CopyField(e.EntryKey, customer.TokuisakiNo); break;
    case 1: CopyField(e.EntryKey, customer.SyaName); break;
    case 2: CopyField(e.EntryKey, customer.TenName); break;
    default: return e;
  }
  e.RecNo = recNo;
  CopyField(e.SyaName, customer.SyaName);
  CopyField(e.TenName, customer.TenName);
  return e;
}

std::array<Typ_TokuiSearchEntry, kTokuiIndexCount> CustomerEntries(const Typ_Tokui& customer, int32_t recNo) {
  std::array<Typ_TokuiSearchEntry, kTokuiIndexCount> all;
  for (int16_t kind = 0; kind < kTokuiIndexCount; ++kind) all[kind] = CustomerEntry(kind, customer, recNo);
  return all;
}

Typ_GoodsSearchEntry ProductEntry(int16_t kind, const Typ_Goods& product, int32_t recNo) {
  Typ_GoodsSearchEntry e = Fnc_GetBlankGoodsSearchEntry();
  switch (kind) {
    case 0: CopyField(e.EntryKey, product.SyouhinNo); break;
    case 1: CopyField(e.EntryKey, product.SyouhinCode1); break;
    case 2: CopyField(e.EntryKey, product.SyouhinCode2); break;
    case 3: CopyField(e.EntryKey, product.Hinmei); break;
    default: return e;
  }
  e.RecNo = recNo;
  CopyField(e.Hinmei, product.Hinmei);
  return e;
}

// Calls ProductEntry for each table, so a new product table needs both a case there and a larger
// kGoodsIndexCount.
std::array<Typ_GoodsSearchEntry, kGoodsIndexCount> ProductEntries(const Typ_Goods& product, int32_t recNo) {
  std::array<Typ_GoodsSearchEntry, kGoodsIndexCount> all;
  for (int16_t kind = 0; kind < kGoodsIndexCount; ++kind) all[kind] = ProductEntry(kind, product, recNo);
  return all;
}

// The rules are captured by value, so a rebuild keeps one set of them from its first record to its
// last, even if the settings change meanwhile. A source with new rules must be made anew.
std::function<bool(int32_t, Typ_DHeadSearchEntry&)> StoredSlipEntries(int16_t kind, const SlipKeyRules& rules) {
  return Stored<Typ_DHead>(dataslot::kDHead, [kind, rules](const Typ_DHead& head, int32_t recNo) {
    return SlipEntry(kind, head, recNo, rules);
  });
}

std::function<bool(int32_t, Typ_TokuiSearchEntry&)> StoredCustomerEntries(int16_t kind) {
  return Stored<Typ_Tokui>(dataslot::kTokui, [kind](const Typ_Tokui& customer, int32_t recNo) {
    return CustomerEntry(kind, customer, recNo);
  });
}

std::function<bool(int32_t, Typ_GoodsSearchEntry&)> StoredProductEntries(int16_t kind) {
  return Stored<Typ_Goods>(dataslot::kGoods, [kind](const Typ_Goods& product, int32_t recNo) {
    return ProductEntry(kind, product, recNo);
  });
}

}  // namespace entries
