/*
 * Maps each record shape to the slot of its file and hands it to one of two shared templates. The
 * readers take no RecordLock, while a writer holds one until its write is over. Reading and
 * writing back are separate calls here, so a change that must not undo another program's needs a
 * RecordLock held across both.
 */
#include "common/data/record_access.hpp"

#include "common/data/record_lock.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"

using dataio::ReadRecord;
using dataio::Retry;
using dataio::WriteRecord;

namespace {

int SlotOf(bool alternate, int alternateSlot) { return alternate ? alternateSlot : dataslot::kKanri; }

template <typename T>
bool ReadShape(int slot, int32_t recordNo, T& rec) {
  // The budget is new for each call, so waits spent on one record do not shorten those for the
  // next.
  Retry retry;
  return ReadRecord(slot, recordNo, rec, retry);
}

template <typename T>
bool WriteShape(int slot, int32_t recordNo, const T& rec) {
  // The lock lives until the function returns, so the record is freed only after the write,
  // whether that succeeded or not.
  dataio::RecordLock lock(slot, recordNo);
  Retry retry;
  // Write gives false without touching the file when the lock was not taken, so Held is not tested
  // here.
  return lock.Write(rec, retry);
}

}  // namespace

bool Fnc_ReadDHead(int32_t recordNo, Typ_DHead& head) { return ReadShape(dataslot::kDHead, recordNo, head); }

bool Fnc_ReadCustomer(int32_t recordNo, Typ_Tokui& customer, Typ_Tokui2& customer2) {
  Retry retry;
  // Blanked first because a failed first read skips the second, which would leave the caller's old
  // contents here.
  customer2 = Fnc_GetBlankTokui2();
  // Both reads draw on one retry budget. If only the second fails, the result is false although
  // `customer` already holds its record.
  return ReadRecord(dataslot::kTokui, recordNo, customer, retry) &&
         ReadRecord(dataslot::kTokui2, recordNo, customer2, retry);
}

bool Fnc_ReadTokui(int32_t recordNo, Typ_Tokui& customer) { return ReadShape(dataslot::kTokui, recordNo, customer); }
bool Fnc_ReadGoods(int32_t recordNo, Typ_Goods& goods) { return ReadShape(dataslot::kGoods, recordNo, goods); }

bool Fnc_ReadKanri(int32_t r, Typ_Kanri& rec, bool alt) { return ReadShape(SlotOf(alt, dataslot::kKanri2), r, rec); }
bool Fnc_ReadKanriRaw(int32_t r, Typ_KanriRaw& rec, bool alt) { return ReadShape(SlotOf(alt, dataslot::kKanri2), r, rec); }
bool Fnc_ReadText256(int32_t r, Typ_Text256& rec, bool alt) { return ReadShape(SlotOf(alt, dataslot::kKanri2), r, rec); }
bool Fnc_ReadPrintOption(int32_t r, Typ_PrintOption& rec, bool alt) { return ReadShape(SlotOf(alt, dataslot::kKanri2), r, rec); }
bool Fnc_ReadSeikyuItem(int32_t r, Typ_SeikyuItem& rec, bool alt) { return ReadShape(SlotOf(alt, dataslot::kSPrint), r, rec); }
bool Fnc_ReadKeisen(int32_t r, Typ_Keisen& rec, bool alt) { return ReadShape(SlotOf(alt, dataslot::kSPrint), r, rec); }
// This shape and the next are also stored in KANRI2, hence the second pair of readers; with `alt`
// false both pairs read the same ledger record.
bool Fnc_ReadSprintText256(int32_t r, Typ_Text256& rec, bool alt) { return ReadShape(SlotOf(alt, dataslot::kSPrint2), r, rec); }
bool Fnc_ReadSprintKanri(int32_t r, Typ_Kanri& rec, bool alt) { return ReadShape(SlotOf(alt, dataslot::kSPrint3), r, rec); }

// Each writer must name the same alternate slot as its reader, or a stored record would not be
// found again.
bool Fnc_WriteKanri(int32_t r, const Typ_Kanri& rec, bool alt) { return WriteShape(SlotOf(alt, dataslot::kKanri2), r, rec); }
bool Fnc_WriteKanriRaw(int32_t r, const Typ_KanriRaw& rec, bool alt) { return WriteShape(SlotOf(alt, dataslot::kKanri2), r, rec); }
bool Fnc_WriteText256(int32_t r, const Typ_Text256& rec, bool alt) { return WriteShape(SlotOf(alt, dataslot::kKanri2), r, rec); }
bool Fnc_WritePrintOption(int32_t r, const Typ_PrintOption& rec, bool alt) { return WriteShape(SlotOf(alt, dataslot::kKanri2), r, rec); }
bool Fnc_WriteSeikyuItem(int32_t r, const Typ_SeikyuItem& rec, bool alt) { return WriteShape(SlotOf(alt, dataslot::kSPrint), r, rec); }
bool Fnc_WriteKeisen(int32_t r, const Typ_Keisen& rec, bool alt) { return WriteShape(SlotOf(alt, dataslot::kSPrint), r, rec); }
bool Fnc_WriteSprintText256(int32_t r, const Typ_Text256& rec, bool alt) { return WriteShape(SlotOf(alt, dataslot::kSPrint2), r, rec); }
bool Fnc_WriteSprintKanri(int32_t r, const Typ_Kanri& rec, bool alt) { return WriteShape(SlotOf(alt, dataslot::kSPrint3), r, rec); }
