#include "apps/slipentry/slip/slip_save.hpp"

#include <limits>
#include <string>
#include <vector>

#include "apps/slipentry/slip/input_check.hpp"
#include "apps/slipentry/slip/numbering.hpp"
#include "apps/slipentry/slip/slip_messages.hpp"
#include "apps/slipentry/slip/slip_totals.hpp"
#include "common/entries/entries.hpp"
#include "common/records/kanri_map.hpp"
#include "keyindex/keyindex.hpp"
#include "keyindex/ledger_check.hpp"
#include "keyindex/transaction.hpp"

namespace tavrel {

namespace slipentry {
namespace {

SaveResult Refused(int16_t item = -1, int16_t row = 0) { return SaveResult{SaveOutcome::Refused, item, row}; }
SaveResult Failed() { return SaveResult{SaveOutcome::Failed}; }

// The working lines that hold input, moved up and numbered 1..n; the rows
// after them blank. `rows` gets all nine rows in that order.
std::vector<Typ_DMeisai> CompactedLines(const SlipBuffers& slip, Typ_DMeisai (&rows)[kLineRows]) {
  std::vector<Typ_DMeisai> lines;
  for (const Typ_DMeisai& row : slip.DMeisaiBuff[kWorking]) {
    bool hasInput = false;
    Fnc_CheckMeisaiInput(row, hasInput);
    if (!hasInput) continue;
    Typ_DMeisai line = Fnc_CopyDMeisaiRecord(row);
    line.GyouNo = static_cast<uint8_t>(lines.size() + 1);
    lines.push_back(line);
  }
  for (int r = 0; r < kLineRows; ++r) {
    rows[r] = static_cast<std::size_t>(r) < lines.size() ? lines[static_cast<std::size_t>(r)] : Fnc_GetBlankDMeisai();
  }
  return lines;
}

// The own number of a dated kind with the prefix, or the reason why none.
enum class Number { Given, NoDate, Exhausted, Failed };
Number DatedNumber(int16_t kind, const Typ_DHead& head, Typ_DHead& target) {
  std::string prefix;
  if (!DenpyouNoPrefix(kind, head, prefix)) return Number::NoDate;
  std::string next;
  switch (NextDenpyouNoOfPrefix(prefix, next)) {
    case Numbering::Exhausted: return Number::Exhausted;
    case Numbering::Failed: return Number::Failed;
    case Numbering::Numbered: break;
  }
  Currency value;
  if (!ReadsAsNumber(next, value)) return Number::Failed;
  target.JisyaDenpyouNoText.Set(next);
  target.JisyaDenpyouNo = value;
  return Number::Given;
}

// The item whose date gives the month of a dated own number.
int16_t DateItem(int16_t kind) { return kind == 2 ? kItemHacchuDate : kItemNouhinDate; }

// Whether a save that failed after its checks left, or met, a state that
// only the rebuild of the search keys mends: an index that breaks its rules,
// an entry that is not what its header gives, a billing-day count that is
// not the headers'. Read through the save's handles, on its retry budget.
bool NeedsRebuild(keyindex::SlipTransaction& tx) {
  keyindex::LedgerReport report;
  return Fnc_CheckLedgerDenpyou(report, -1, tx.Rules(), &tx.Retry()) && !report.Ok();
}

}  // namespace

SaveResult Fnc_DenpyouWrite4(SlipBuffers& slip, forms::Services& ui) {
  const Typ_Kanri& options = slip.Settings().OptionSetting;

  // Checks on the slip as typed.
  int16_t item = -1, row = 0;
  Fnc_InputNecessaryCheck(slip, item, row);
  if (item != -1) {
    ui.MsgBox(msg::kRequired, forms::MsgKind::Warning);
    return Refused(item, row);
  }
  Typ_DHead head = Fnc_CopyDHeadRecord(slip.DHeadBuff[kWorking]);
  Typ_DMeisai rows[kLineRows];
  std::vector<Typ_DMeisai> lines = CompactedLines(slip, rows);
  if (lines.empty()) {
    ui.MsgBox(msg::kNoLines, forms::MsgKind::Warning);
    return Refused();
  }
  if (head.DenpyouFlag[Typ_DHead::DenpyouSyurui] == 0 && lines.size() > 6) {
    ui.MsgBox(msg::kTooManyLines, forms::MsgKind::Plain);
    return Refused();
  }
  // The corrected totals follow the lines. A recalled slip whose lines are
  // as stored keeps the totals its header holds.
  const bool linesKept = slip.LoadDHeadRecNo != 0 && !slip.LinesDiffer();
  if (!linesKept && !SetCorrectedTotals(head, CorrectedTotalsOf(rows))) {
    ui.MsgBox(msg::kTotalTooLong, forms::MsgKind::Warning);
    return Refused();
  }

  auto fail = [&ui](const char* text = msg::kSaveFailed) {
    ui.MsgBox(text, forms::MsgKind::Critical);
    return Failed();
  };
  entries::SlipKeyRules rules;
  if (!entries::ReadSlipKeyRules(rules)) return fail();
  keyindex::SlipTransaction tx(rules);
  if (!tx.Locked() || !tx.Ok()) return fail();
  const int16_t kind = tx.Rules().numberingKind;

  // Checks under the lock, before the first write.
  int32_t recNo = slip.LoadDHeadRecNo;
  const bool isNew = recNo == 0;
  keyindex::StoredSlip stored;
  if (!isNew) {
    const keyindex::MirrorEntry found = tx.ReadStoredSlip(recNo, stored);
    if (found == keyindex::MirrorEntry::Failed) return fail();
    if (stored.head.DeleteMark == 1) {
      ui.MsgBox(msg::kSlipDeleted, forms::MsgKind::Critical);
      return Refused();
    }
    if (found == keyindex::MirrorEntry::Mismatch) return fail(msg::kRebuildKeys);
  }

  // The own slip number: a new slip always gets one, a changed slip under
  // kinds 2 and 3 when the month of its governing date changed.
  bool renumber = isNew && kind != 0;
  if (!isNew && (kind == 2 || kind == 3)) {
    std::string before, after;
    const bool hadDate = DenpyouNoPrefix(kind, stored.head, before);
    const bool hasDate = DenpyouNoPrefix(kind, head, after);
    renumber = hasDate ? !hadDate || before != after : hadDate;
  }
  if (renumber) {
    switch (DatedNumber(kind, head, head)) {
      case Number::Given: break;
      case Number::NoDate:
        ui.MsgBox(msg::kRequired, forms::MsgKind::Warning);
        return Refused(DateItem(kind));
      case Number::Exhausted:
        ui.MsgBox(msg::kSerialExhausted, forms::MsgKind::Critical);
        return Refused();
      case Number::Failed: return fail();
    }
  }
  if (isNew) {
    Typ_Kanri& counter = tx.Counter();
    if (counter.KanriLong[kanri4::kDenpyouNoCounter] == std::numeric_limits<int32_t>::max()) return fail();
    counter.KanriLong[kanri4::kDenpyouNoCounter] += 1;
    if (kind == 0) {
      Fnc_GetNewDenpyouNo(counter.KanriLong[kanri4::kDenpyouNoCounter], head.JisyaDenpyouNo);
      head.JisyaDenpyouNoText.Set(head.JisyaDenpyouNo.ToText());
    }
    // A slip made from a printed one is not printed.
    head.DenpyouFlag[Typ_DHead::PrintMark] = 0;
  } else if (options.KanriByte[kanri_option::kSaveClearsPrinted] == 1) {
    head.DenpyouFlag[Typ_DHead::PrintMark] = 0;
  } else {
    // The printed mark is the prints' own, never the editor's: a changed
    // slip keeps the mark it holds now, also one a print on another
    // workstation gave it after it was recalled here.
    head.DenpyouFlag[Typ_DHead::PrintMark] = stored.head.DenpyouFlag[Typ_DHead::PrintMark];
  }
  FillPartnerNo(head, options);

  // The writes.
  if (!tx.WriteSlip(recNo, head, lines, isNew ? nullptr : &stored)) {
    if (!isNew) return fail(NeedsRebuild(tx) ? msg::kRebuildKeys : msg::kSaveFailed);
    // What the new slip left before its last write is no slip: it is
    // cleared at once, under the lock still held, where the files let it be,
    // else by the next slip save. A clear that the files stop (a full disk,
    // a record held elsewhere) leaves it to the next save; what the checker
    // finds wrong after a clear that went through, or that a table stopped,
    // asks for the rebuild.
    const bool cleared = tx.Resume() && tx.ClearUnfinished();
    if (!cleared && tx.Retry().LastError() != 0) return fail();
    return fail(NeedsRebuild(tx) ? msg::kRebuildKeys : msg::kSaveFailed);
  }
  tx.Unlock();

  // The slip as stored is on screen now, counted as recalled.
  slip.DHeadBuff[kWorking] = head;
  slip.DHeadBuff[kStored] = head;
  for (int r = 0; r < kLineRows; ++r) {
    const Typ_DMeisai line = static_cast<std::size_t>(r) < lines.size() ? lines[static_cast<std::size_t>(r)]
                                                                          : Fnc_GetBlankDMeisai();
    slip.DMeisaiBuff[kWorking][r] = line;
    slip.DMeisaiBuff[kStored][r] = line;
  }
  slip.LoadDHeadRecNo = recNo;
  const std::string number =
      kind == 0 ? head.JisyaDenpyouNo.ToText() : std::string(head.JisyaDenpyouNoText.Text(0));
  ui.MsgBox(std::string(msg::kSaved) + number, forms::MsgKind::Information);
  return SaveResult{SaveOutcome::Stored};
}

}  // namespace slipentry

}  // namespace tavrel
