/*
 * Fills an empty KANRI2 with default records, each built from a blank record and written as a full
 * slot under its own lock. The file length is the only sign that defaults are needed, so it is
 * tested before the first write.
 */
#include "common/data/kanri2_defaults.hpp"

#include <array>
#include <cstring>

#include "common/data/record_lock.hpp"
#include "common/data/slot_table.hpp"
#include "common/fileio/file_numbers.hpp"
#include "common/records/kanri.hpp"
#include "common/records/kanri2_map.hpp"

namespace {

// The record as a whole slot with a zero tail, under the record's lock.
template <typename T>
void WriteWholeSlot(int32_t recordNo, const T& rec) {
  static_assert(sizeof(T) <= kKanriSlotLength);
  // A shape can be shorter than its slot: Typ_Kanri fills 240 of the 256 bytes, and the zeroed
  // array supplies the other 16.
  std::array<uint8_t, kKanriSlotLength> slot{};
  std::memcpy(slot.data(), &rec, sizeof(T));
  const dataio::RecordLock lock(dataslot::kKanri2, recordNo);
  if (!lock.Held()) return;
  dataio::Retry retry;
  lock.Write(slot, retry);
}

void WriteList(const Kanri2XlsList& list) {
  Typ_Kanri rec = Fnc_GetBlankKanri();
  // Codes start at 1 and the blank record leaves 0 after the last item: 11 items give 1 to 11,
  // then zeros.
  for (uint8_t i = 0; i < list.itemCount; ++i) rec.KanriByte[i] = static_cast<uint8_t>(i + 1);
  for (int32_t recordNo : list.record) WriteWholeSlot(recordNo, rec);
}

}  // namespace

bool Fnc_WriteKanri2Default() {
  int16_t fileNo = 0, err = 0;
  uint64_t length = 0;
  if (!dataslot::FileNoOf(dataslot::kKanri2, fileNo) || fileNo == 0 || !fileio::FileLength(fileNo, length, err)) {
    return false;
  }
  if (length > 0) return true;

  Typ_Text256 printer = Fnc_GetBlankText256();
  printer.TextData.SetBytes("");  // 256 spaces: no printer chosen
  for (int32_t recordNo : Kanri2RecPrinterName) WriteWholeSlot(recordNo, printer);

  Typ_PrintOption option = Fnc_GetBlankPrintOption();
  option.FontName.Set("ＭＳ 明朝");
  option.FontSize = 11.0f;
  option.PaperWidth = 11;
  option.PaperHeight = 5;
  for (int32_t recordNo : Kanri2RecPrintOption) WriteWholeSlot(recordNo, option);

  Typ_KanriRaw coord = Fnc_GetBlankKanriRaw();
  // 127 in each of these bytes means no offset.
  std::memset(coord.RawByte, 127, sizeof coord.RawByte);
  coord.RawLong[kPrintCoordTopMargin] = 200;
  WriteWholeSlot(Kanri2RecPrintCoord[0], coord);
  // The record is reused, so the second type differs from the first in this field only.
  coord.RawLong[kPrintCoordTopMargin] = 0;
  WriteWholeSlot(Kanri2RecPrintCoord[1], coord);

  for (const Kanri2XlsList& list : {Kanri2RecXlsTokui, Kanri2RecXlsGoods, Kanri2RecXlsMeisai, Kanri2RecXlsDenpyou}) {
    WriteList(list);
  }
  return true;
}
