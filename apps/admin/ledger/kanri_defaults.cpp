/*
 * Builds the contents of every record of a new management ledger and writes them.
 * Fnc_GetDefaultKanriRecord fills a Typ_Kanri with the defaults of one record; Fnc_GetNewKanriSlot
 * adds the values that only a new ledger needs and turns the result into slot bytes, for some
 * records from another record type altogether. Fnc_WriteNewKanriRecords sends each slot to the
 * ledger, with the option record last.
 */
#include <cstring>
#include <initializer_list>
#include <utility>

#include "apps/admin/ledger/kanri_defaults.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/slip_screen.hpp"

namespace morvane {

namespace {

// Inclusive ranges of byte positions.
using Ranges = std::initializer_list<std::pair<int, int>>;

// Both ends of a range are written: {4, 4} sets one byte, {28, 32} sets five. Bytes outside the
// ranges keep their value, so the record must be blank beforehand.
void Fill(Typ_Kanri& rec, uint8_t value, Ranges ranges) {
  for (auto [first, last] : ranges) {
    for (int i = first; i <= last; ++i) rec.KanriByte[i] = value;
  }
}

// Byte 0 gets 1 and byte 49 gets 50; the bytes after that stay blank.
void FillXlsPattern(Typ_Kanri& rec) {
  for (int i = 0; i < 50; ++i) rec.KanriByte[i] = static_cast<uint8_t>(i + 1);
}

void FillOptions(Typ_Kanri& rec) {
  using namespace kanri_option;
  // Pairs of byte position and value. The last one stores the data version, which is why this
  // record is the one that completes a new ledger.
  const std::pair<int, uint8_t> defaults[] = {
      {kClearAfterSave, 1},    {kSaveOnLastEnter, 1},  {kAddressProgram, 0},   {kFillPartnerNo, 1},
      {kPartnerNoDigits, 11},  {kPartnerNoZeroPad, 1}, {kPrintAfterSave, 1},   {kOrderDateToday, 1},
      {kPresetDelivery, 1},    {kDeliveryDays, 1},     {kSaveClearsPrinted, 1}, {kTokuiFixedDigits, 1},
      {kTokuiDigits, 5},       {kGoodsFixedDigits, 1}, {kGoodsDigits, 5},      {kCostRounding, 1},
      {kDataVersionByte, kDataVersion},
  };
  for (auto [pos, value] : defaults) rec.KanriByte[pos] = value;
}

// Copies the record to the start of the slot and leaves the bytes behind it alone, so the slot
// must be zeroed first. A type longer than a slot does not compile.
template <typename T>
void Place(const T& rec, KanriSlot& slot) {
  static_assert(sizeof(T) <= kKanriSlotLength);
  std::memcpy(slot.data(), &rec, sizeof(T));
}

}  // namespace

void Fnc_ClearKanriRecord(Typ_Kanri& rec) {
  rec = Fnc_GetBlankKanri();
  for (auto& line : rec.KanriName) line.SetBytes("");
}

// Clears the record first, so nothing of its former contents survives, and returns true for any
// number, with or without defaults.
bool Fnc_GetDefaultKanriRecord(int32_t recordNo, Typ_Kanri& rec) {
  Fnc_ClearKanriRecord(rec);
  switch (recordNo) {
    case KanriRecMoveTarget:
      slipfield::Fnc_FillDefaultMoveTarget(rec);
      break;
    case KanriRecMoveOrder:
      slipfield::Fnc_FillDefaultMoveOrder(rec);
      break;
    case KanriRecDenpyouCharKind:
      Fill(rec, 3, {{4, 4}, {25, 25}, {28, 32}, {35, 35}, {50, 50}, {53, 54}, {88, 88}});
      Fill(rec, 4, {{56, 56}, {58, 58}, {60, 61}, {64, 69}, {82, 87}});
      Fill(rec, 5, {{5, 5}, {33, 34}, {89, 89}});
      break;
    case KanriRecGoodsIme:
      Fill(rec, 3, {{0, 0}, {3, 4}, {6, 6}, {9, 10}});
      Fill(rec, 4, {{1, 2}, {5, 5}, {7, 8}});
      break;
    case KanriRecGoodsCharKind:
      Fill(rec, 3, {{0, 0}, {3, 4}});
      Fill(rec, 4, {{6, 6}, {9, 10}});
      break;
    case KanriRecTokuiIme:
      Fill(rec, 3, {{0, 0}, {3, 6}});
      Fill(rec, 4, {{1, 2}});
      break;
    case KanriRecTokuiCharKind:
      Fill(rec, 3, {{0, 0}, {3, 6}});
      break;
    case KanriRecXlsPattern1:
    case KanriRecXlsPattern2:
      FillXlsPattern(rec);
      break;
    case KanriRecDenpyouIme:
      Fill(rec, 3, {{4, 5}, {7, 7}, {10, 18}, {25, 25}, {28, 35}, {50, 50}, {53, 54}, {56, 56},
                    {58, 58}, {60, 61}, {64, 69}, {82, 89}});
      Fill(rec, 4, {{8, 9}, {19, 19}, {26, 27}, {51, 52}, {55, 55}, {57, 57}, {59, 59}});
      break;
    case KanriRecOption:
      FillOptions(rec);
      break;
    default:
      break;
  }
  return true;
}

bool Fnc_GetNewKanriSlot(int32_t recordNo, int16_t denpyouNoKind, int32_t denpyouNoCounter,
                         KanriSlot& slot) {
  // Zeroed before the range check, so a refused record number still leaves a defined slot.
  slot.fill(0);
  if (recordNo < 1 || recordNo > kKanriRecordCount) return false;
  Typ_Kanri rec;
  Fnc_GetDefaultKanriRecord(recordNo, rec);
  switch (recordNo) {
    case KanriRecDenpyou:
      rec.KanriLong[kanri4::kDenpyouNoCounter] = denpyouNoCounter;
      rec.KanriLong[kanri4::kDenpyouNoKind] = denpyouNoKind;
      break;
    case KanriRecReservedText: {
      // This record, the print record and the key table have layouts of their own: they are placed
      // directly and return, because the Place at the end would overwrite them with rec.
      Typ_Text256 text;
      text.TextData.SetBytes("");
      Place(text, slot);
      return true;
    }
    case KanriRecReservedPrint: {
      Typ_PrintOption print;
      print.FontName.Set("ＭＳ 明朝");
      print.FontSize = 11.0f;
      print.PaperWidth = 11;
      print.PaperHeight = 5;
      Place(print, slot);
      return true;
    }
    case KanriRecReservedFilled:
    case KanriRecReservedFilled + 1:
    case KanriRecReservedFilled + 2:
      // Ties the case labels above to the constant: a changed count stops the build until the
      // labels are adapted.
      static_assert(kReservedFilledCount == 3);
      std::memset(rec.KanriByte, 127, sizeof rec.KanriByte);
      break;
    case KanriRecReservedPattern:
    case KanriRecReservedPattern + 1:
      static_assert(kReservedPatternCount == 2);
      // Clears and refills rec with the defaults of another record number, so both reserved
      // records start as copies of the first pattern.
      Fnc_GetDefaultKanriRecord(KanriRecXlsPattern1, rec);
      break;
    case KanriRecFKey: {
      Typ_FKeyTable keys;
      Fnc_SetDefaultFKeyTable(keys);
      Place(keys, slot);
      return true;
    }
    case KanriRecSeikyu:
      rec.KanriLong[kanri37::kTaxRate] = 5;
      rec.KanriLong[kanri37::kTaxRounding] = 1;
      break;
    default:
      break;
  }
  Place(rec, slot);
  return true;
}

bool Fnc_WriteNewKanriRecords(int16_t denpyouNoKind, int32_t denpyouNoCounter) {
  auto write = [&](int32_t recordNo) {
    KanriSlot slot;
    Fnc_GetNewKanriSlot(recordNo, denpyouNoKind, denpyouNoCounter, slot);
    // A new retry budget for each record, so a delay at one does not shorten the attempts at the
    // next.
    dataio::Retry retry;
    return dataio::WriteSlot(dataslot::kKanri, recordNo, slot.data(), slot.size(), retry);
  };
  for (int32_t r = 1; r <= kKanriRecordCount; ++r) {
    if (r != KanriRecOption && !write(r)) return false;
  }
  return write(KanriRecOption);
}

}  // namespace morvane
