// The delete of the slip on screen and the own slip number that names it in
// the delete's question. A delete is logical: the header, its lines and its
// five search-table entries get their deleted mark in place, and the count
// of live slips (record 4) falls by one; nothing moves.
#pragma once

#include <cstdint>
#include <string>

#include "apps/slipentry/slip/slip_buffers.hpp"
#include "platform/forms/services.hpp"

namespace tavrel {

namespace slipentry {

// StrPara_DenpyoNo = the own slip number of DHEAD record LngPara_RecodeNo as
// the user knows it: under numbering kind 0 (DenpyouNoKind) the digits of
// JisyaDenpyouNo, under kinds 1-3 JisyaDenpyouNoText trimmed. Empty for a
// record number of 0 or less. No lock; the deleted mark is not looked at.
// False after a failed read (the text stays empty).
bool Fnc_GetDenpyoNo(int32_t LngPara_RecodeNo, std::string& StrPara_DenpyoNo);

enum class DeleteOutcome {
  NothingLoaded,  // LoadDHeadRecNo was 0: nothing happened
  Deleted,        // the slip is deleted; the buffers are cleared and LoadDHeadRecNo is 0
  Failed,         // after its message; every record and the buffers are as they were
};

// Deletes slip LoadDHeadRecNo through the program's own handles (first set),
// under the lock of management-ledger record 4, with one retry budget.
// Everything is read and checked first (record 4, the header, its lines, its
// five entries through their mirrors) and written only then: header, lines,
// entries, record 4. A slip another workstation deleted meanwhile is left as
// it is (no second count). Messages: "削除しました。" (information); a lock or
// a read or write that fails "削除に失敗しました。" (critical; marks already
// written are put back); an entry its mirror does not find the rebuild
// message (critical, nothing written). The form shows the cleared slip and
// puts the focus into the slip number box after Deleted.
DeleteOutcome Fnc_DenpyouDelete(SlipBuffers& slip, forms::Services& ui);

}  // namespace slipentry

}  // namespace tavrel
