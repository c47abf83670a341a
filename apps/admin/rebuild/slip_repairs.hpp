// The two slip repairs that can run before the slip tables are rebuilt.
//
// Duplicate own slip numbers: the stored slips of DHEADS1 (entry live, header
// stored: common/search/slip_stored.hpp) are walked in key order and every slip whose own slip number (text, trimmed) equals the one
// before it gets a new number that no slip holds, in the pattern of the
// numbering kind of record 4: kind 0 the next free running number (number
// and text, the text without leading zeros as the writers store it), kinds
// 1-3 the same year-month with the next free serial. Record 4, the slip
// writers' lock, is held from before the numbers are chosen until they are
// written.
//
// Linked lines: a line record listed by several slip headers stays with the
// first; every later listing gets its own copy in a new line record. What was
// found goes into a report on the user's desktop,
// "YYYYMMDDHHNNSS_連動明細の伝票.txt" (CP932, CR LF).
//
// Both test SearchKeyReNewCancel at every step that yields; an abort before
// anything is rewritten changes nothing.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "platform/forms/forms.hpp"

namespace morvane {

// True when the run ended normally (also: nothing to repair, an abort, or
// record 4 held elsewhere, which rewrites nothing); false when a step failed.
// `exists` answers whether an own slip number is in use (Fnc_ExistDenpyouNo
// when empty).
bool Fnc_RepairDuplicateDenpyouNo(forms::Services& ui, forms::Label& progressLabel,
                                  const std::function<bool(const std::string&)>& exists = {});

// True when DHEADS1 holds exactly one entry, deleted or not, whose key equals
// `number` (compared as the numbering kind in force requires).
bool Fnc_ExistDenpyouNo(const std::string& number);

// The block of slip table `kind` (0-4) whose slots hold `slot`; `blockNo`
// keeps its value when none does. `secondSet` non-zero reads the writer
// handles.
bool Fnc_FindBlockOfPosDenpyou(int16_t kind, int32_t slot, int32_t& blockNo, int16_t secondSet);

// The local date and time of the report's name and first line.
using ReportClock = std::function<std::tm()>;

// True at the end of the run (also after an abort); false when the report
// cannot be made (with its message), record 4 is held elsewhere, or a step
// failed. `reportPath` is the report's path once it is made, "" before.
// `desktop` empty: the user's desktop folder.
bool Fnc_RepairLinkedMeisai(forms::Services& ui, forms::Label& progressLabel, forms::ProgressBar& progressBar,
                            std::string& reportPath, const ReportClock& now = {}, const std::string& desktop = {});

}  // namespace morvane
