// The save of the slip on screen: its checks, the own slip number, and the
// writes of its lines, its header, its billing-day count and its five search
// table entries, all under the slip writers' lock (management-ledger record 4).
#pragma once

#include <cstdint>

#include "apps/slipentry/slip/slip_buffers.hpp"
#include "platform/forms/services.hpp"

namespace tavrel {

namespace slipentry {

enum class SaveOutcome {
  Stored,   // the slip is stored; the buffers hold it as stored
  Refused,  // a check stopped it (after its message); nothing was written
  Failed,   // it could not be stored (after its message)
};

struct SaveResult {
  SaveOutcome outcome = SaveOutcome::Failed;
  // A refusal for a missing required item: the item (0-50) and its line row
  // (0-8, for items 17-35), whose box the form focuses (NecessaryFocusBox).
  // -1 for every other outcome.
  int16_t item = -1;
  int16_t row = 0;
};

// Stores the working copy of `slip`: a new slip when LoadDHeadRecNo is 0,
// else the recalled one. Asks nothing; the caller has asked "登録します。".
//
// Checks, each refusing with its message before anything is written: the
// required items; at least one line ("明細行が入力されていません。"); at most
// six lines on a type 1 slip; corrected totals, summed again from the lines,
// that fit their fields (a recalled slip whose lines are as stored keeps the
// corrected totals its header holds, and skips this check). Then,
// under the lock: a changed slip whose stored header another workstation
// marked deleted; the order or delivery date that gives the month of a dated
// own number (kinds 2 and 3) missing or no date (reported as that required
// item, 14 or 15); a month whose serial 9999 is taken; a search-table entry
// that its mirror does not find (the rebuild message).
//
// The lines are compacted on a copy (rows with input move up, numbered 1..n);
// the buffers and LoadDHeadRecNo change only when the slip is stored, to the
// slip as stored (both copies). A refused or failed save leaves them as typed.
// Every failure shows "登録に失敗しました。", or the rebuild message when the
// slip ledger's checker then finds a state the rebuild mends (an index
// broken, an entry not what its header gives, a billing-day count off); what
// was written before a failure stays written, the changed slip's header
// live, a new slip's header deleted until its last write. What a failed new
// save left is cleared at once, under the lock taken again
// (SlipTransaction::ClearUnfinished), or by the next slip save.
SaveResult Fnc_DenpyouWrite4(SlipBuffers& slip, forms::Services& ui);

}  // namespace slipentry

}  // namespace tavrel
