/*
 * Deletes a slip by rewriting its records with their deleted mark, in two phases under one lock.
 * The first phase reads and checks the records and queues a Mark for each, holding both the marked
 * and the original form; the second writes the queue in order and, when a write fails, restores
 * the earlier ones. No record is written before the reading is complete, so a failed check needs
 * no undoing. The number lookup for the delete's question stands apart and takes no lock.
 */
#include "apps/slipentry/slip/slip_delete.hpp"

#include <functional>
#include <vector>

#include "apps/slipentry/slip/slip_messages.hpp"
#include "common/data/record_access.hpp"
#include "common/data/record_lock.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri_map.hpp"
#include "keyindex/slip_marks.hpp"

namespace tavrel {

namespace slipentry {
namespace {

// One record of the delete: the write of its marked form, and the write of
// the form it was read in.
struct Mark {
  std::function<bool(dataio::Retry&)> write;
  std::function<bool(dataio::Retry&)> restore;
};

// The inner lambda holds its record by value, so a Mark stays valid after the locals it was made
// from are gone. Before and after go through the same write path.
template <typename T>
Mark MarkOf(int slot, int32_t recNo, const T& before, const T& after) {
  auto put = [slot, recNo](const T& record) {
    return [slot, recNo, record](dataio::Retry& retry) {
      return Fnc_PadRandomFile(static_cast<int16_t>(slot), recNo) && dataio::WriteRecord(slot, recNo, record, retry);
    };
  };
  return Mark{put(after), put(before)};
}

}  // namespace

bool Fnc_GetDenpyoNo(int32_t LngPara_RecodeNo, std::string& StrPara_DenpyoNo) {
  StrPara_DenpyoNo.clear();
  if (LngPara_RecodeNo <= 0) return true;
  Typ_DHead head;
  if (!Fnc_ReadDHead(LngPara_RecodeNo, head)) return false;
  // The numbering kind in force at the call picks the field, not the kind the slip was entered
  // under.
  StrPara_DenpyoNo = DenpyouNoKind == 0 ? head.JisyaDenpyouNo.ToText() : head.JisyaDenpyouNoText.Text(1);
  return true;
}

DeleteOutcome Fnc_DenpyouDelete(SlipBuffers& slip, forms::Services& ui) {
  const int32_t recNo = slip.LoadDHeadRecNo;
  if (recNo == 0) return DeleteOutcome::NothingLoaded;

  std::vector<Mark> marks;
  const char* problem = msg::kDeleteFailed;
  bool alreadyDeleted = false;
  {
    dataio::RecordLock lock(dataslot::kKanri, KanriRecDenpyou, dataio::LockWait::Bounded);
    // Reads and writes draw on this one budget, which bounds the waiting of the whole delete while
    // the lock is held.
    dataio::Retry retry;
    auto readAll = [&]() {
      Typ_Kanri counter;
      if (!lock.Read(counter, retry)) return false;
      // The upper limit is the number of header records, which a delete does not lower, and not
      // the count of live slips.
      if (recNo < 1 || recNo > counter.KanriLong[kanri4::kDHeadCount]) return false;
      Typ_DHead head;
      if (!dataio::ReadRecord(dataslot::kDHead, recNo, head, retry)) return false;
      if (head.DeleteMark == 1) {
        alreadyDeleted = true;
        // Success with an empty queue: the write phase is skipped, the live count stays, and the
        // user still gets the deleted message.
        return true;
      }
      Typ_DHead markedHead = head;
      markedHead.DeleteMark = 1;
      marks.push_back(MarkOf(dataslot::kDHead, recNo, head, markedHead));
      for (int i = 0; i < kLineRows; ++i) {
        const int32_t lineRec = head.MeisaiRecNo[i];
        // An empty entry is skipped rather than taken as the end, so lines after a gap are marked
        // too.
        if (lineRec == 0) continue;
        Typ_DMeisai line;
        if (!dataio::ReadRecord(dataslot::kDMeisai, lineRec, line, retry)) return false;
        Typ_DMeisai marked = line;
        marked.DeleteMark = 1;
        marks.push_back(MarkOf(dataslot::kDMeisai, lineRec, line, marked));
      }
      for (int16_t k = 0; k < kDenpyouIndexCount; ++k) {
        int32_t slot = 0;
        Typ_DHeadSearchEntry entry;
        const keyindex::MirrorEntry found = Fnc_ReadMirrorEntryDenpyou(k, recNo, slot, entry, 0, retry);
        if (found == keyindex::MirrorEntry::Mismatch) problem = msg::kRebuildKeys;
        // A mismatch has already chosen the rebuild message; other failures keep the general one.
        if (found != keyindex::MirrorEntry::Found) return false;
        Typ_DHeadSearchEntry marked = entry;
        marked.DeleteMark = 1;
        marks.push_back(MarkOf(dataslot::kDHeadS1 + k, slot, entry, marked));
      }
      Typ_Kanri counted = counter;
      counted.KanriLong[kanri4::kDenpyouCount] -= 1;
      // Queued last, so the count falls only after the other records are marked. A slip with three
      // lines gives 1 + 3 + 5 + 1 = 10 marks.
      marks.push_back(MarkOf(lock.Slot(), lock.RecordNo(), counter, counted));
      return true;
    };
    auto writeAll = [&]() {
      for (std::size_t i = 0; i < marks.size(); ++i) {
        if (marks[i].write(retry)) continue;
        // Put back what was marked, so the slip is deleted wholly or not at all.
        dataio::Retry undo;
        // Runs backwards from the record before the failed one: a failure at index 2 restores 1,
        // then 0.
        for (std::size_t j = i; j-- > 0;) marks[j].restore(undo);
        return false;
      }
      return true;
    };
    const bool ok = lock.Held() && readAll() && (alreadyDeleted || writeAll());
    // Released before either message box, so other workstations need not wait until the user
    // answers.
    lock.Release();
    if (!ok) {
      ui.MsgBox(problem, forms::MsgKind::Critical);
      return DeleteOutcome::Failed;
    }
  }
  ui.MsgBox(msg::kDeleted, forms::MsgKind::Information);
  slip.Fnc_ClearDenpyouBuff();
  // The clear leaves this number to its caller; a nonzero value would keep the deleted slip as the
  // target of the next delete.
  slip.LoadDHeadRecNo = 0;
  return DeleteOutcome::Deleted;
}

}  // namespace slipentry

}  // namespace tavrel
