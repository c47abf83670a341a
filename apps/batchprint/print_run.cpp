// The batch print run of Dakrit's main form: select the stored slips of the
// range, count them by turnaround type, and print them in one pass per type
// after a paper prompt, marking every printed slip in its header and its five
// search-table entries.
#include <array>
#include <string>
#include <vector>

#include "apps/batchprint/main_form.hpp"
#include "apps/batchprint/print_message.hpp"
#include "common/data/record_access.hpp"
#include "common/records/kanri2_map.hpp"
#include "common/search/slip_search.hpp"
#include "keyindex/slip_marks.hpp"
#include "platform/printer/printer_device.hpp"
#include "slipprint/print_denpyo.hpp"

namespace dakrit {

namespace {

const char* const kTypeNames[2] = {"ターンアラウンド1型", "ターンアラウンド2型"};
const char* const kMsgPrintProblem = "印刷時に問題が発生しました。印刷状態を確認してください。\r\n印刷は中断されます。";

// Marks the slips of a document that reached the print system; the count of
// marks that could not be written grows.
void MarkPrinted(const std::vector<int32_t>& recNos, int32_t& unmarked) {
  for (const int32_t recNo : recNos) {
    if (!Fnc_MarkDenpyouPrinted(recNo)) ++unmarked;
  }
}

}  // namespace

bool Fnc_CountDenpyouSyurui(const std::vector<int32_t>& recNos, std::array<int32_t, 3>& counts) {
  try {
    counts = {0, 0, 0};
    for (const int32_t recNo : recNos) {
      Typ_DHead head = Fnc_GetBlankDHead();
      Fnc_ReadDHead(recNo, head);
      switch (head.DenpyouFlag[Typ_DHead::DenpyouSyurui]) {
        case 0: ++counts[0]; break;
        case 1: ++counts[1]; break;
        default: ++counts[2]; break;
      }
    }
    return true;
  } catch (...) {
    return false;
  }
}

void SFrm_Main::Cmd_Print_Click() {
  if (run_.busy) return;
  // Started inside a date box by its key: the box is settled first.
  if (!LeaveInPlace()) return;
  RunPrint();
}

void SFrm_Main::UnwindForClose(bool documentOpen, const std::vector<int32_t>& inDocument) {
  // What was drawn is sent; its slips are printed once it has gone.
  int32_t unmarked = 0;
  if (documentOpen && Fnc_EndPrintJob()) MarkPrinted(inDocument, unmarked);
  Fnc_RestorePrinterPaper();
  EndProgram();
}

void SFrm_Main::RunPrint() {
  try {
    RunSteps();
  } catch (...) {
    // An unexpected failure ends the run like the others: in the idle state.
  }
  if (run_.ending) return;
  // 8. Every way out of the run ends here.
  Fnc_SetIdleState(true);
  PBar_Print.SetValue(0);
}

void SFrm_Main::RunSteps() {
  using forms::MsgKind;
  {
    // 1. The inputs. A date box that still holds what was typed is read as
    // its leave handling would make it.
    const int16_t keyNo = static_cast<int16_t>(Cmb_SearchItem.ListIndex());
    const std::string from = RangeForRun(0);
    const std::string to = RangeForRun(1);
    const int16_t issue = Opt_NewOrAgain[0].Value() ? kIssueUnprinted : Opt_NewOrAgain[1].Value() ? kIssuePrinted
                                                                                                  : kIssueAll;
    const bool onlyType1 = Opt_DenpyoType[1].Value();
    const bool onlyType2 = Opt_DenpyoType[2].Value();
    run_.abort = false;

    // 2. The selection; an empty end of the range selects nothing.
    std::vector<int32_t> recNos;
    int32_t total = 0;
    if (!to.empty()) {
      Currency lineTotal;
      if (!Fnc_SelectDenpyou(keyNo, from, to, recNos, total, issue, lineTotal)) {
        Ui().MsgBox("伝票の検索に失敗しました。", MsgKind::Critical);
        return;
      }
      recNos.resize(static_cast<std::size_t>(total));
    }
    // 3. The count by type.
    std::array<int32_t, 3> counts = {0, 0, 0};
    if (total > 0 && !Fnc_CountDenpyouSyurui(recNos, counts)) {
      Ui().MsgBox("伝票の種別ごとのカウントに失敗しました。", MsgKind::Critical);
      return;
    }
    // 4. Something to print for the chosen types.
    if ((onlyType2 && counts[1] == 0) || (onlyType1 && counts[0] == 0) || (!onlyType1 && !onlyType2 && total == 0)) {
      Ui().MsgBox("指定された範囲の伝票が存在しません。\r\n検索の内容を変更し、再度印刷してください。",
                  MsgKind::Warning);
      return;
    }

    // 5. One pass per type. Each pass ends its own document before its
    // paper is put back and before the next prompt.
    bool failed = false;
    int32_t unmarked = 0;
    const uint64_t writtenBefore = printer::Device().WrittenCount();
    for (int16_t p = 0; p < 2; ++p) {
      if ((onlyType1 && p == 1) || (onlyType2 && p == 0) || counts[static_cast<std::size_t>(p)] == 0) continue;
      const std::string typeName = kTypeNames[p];
      const int32_t passCount = counts[static_cast<std::size_t>(p)];
      Typ_Text256 printerRec = Fnc_GetBlankText256();
      Typ_PrintOption option = Fnc_GetBlankPrintOption();
      Fnc_ReadText256(Kanri2RecPrinterName[p], printerRec, true);
      Fnc_ReadPrintOption(Kanri2RecPrintOption[p], option, true);
      const std::string prompt = "伝票が " + std::to_string(passCount) + " 件検索されました。\r\n\r\nプリンタ " +
                                 printerRec.TextData.Text(1) + " に" + typeName + "用紙をセットし、\r\n" +
                                 "<OK>ボタンを押してください。";
      // A printer that is not there is told before the user loads paper for
      // it: the run ends as its first slip would end it.
      Fnc_LoadPrintSetting(p);
      if (!Fnc_CheckPrintPrinter(Ui())) {
        failed = true;
        break;
      }
      if (Fnc_ShowPrintMessage(Ui(), typeName, prompt) == 2) continue;
      Fnc_SetIdleState(false);
      PBar_Print.SetMax(passCount);
      PBar_Print.SetValue(0);
      const bool perSlip = option.SetDefPerChk == 1;
      bool first = true;
      // Without a document per slip the pass is one document: its slips
      // are marked once it has ended well.
      bool documentOpen = false;
      std::vector<int32_t> inDocument;
      for (const int32_t recNo : recNos) {
        Ui().DoEvents();
        if (ClosingDuringRun()) {
          UnwindForClose(documentOpen, inDocument);
          return;
        }
        if (run_.abort) break;
        Typ_DHead head = Fnc_GetBlankDHead();
        Fnc_ReadDHead(recNo, head);
        if (head.DenpyouFlag[Typ_DHead::DenpyouSyurui] != p) continue;
        if (first || perSlip) {
          int16_t reason = 0;
          if (!Fnc_StartPrintJob(1, reason, Ui())) {
            // A printer that refused the set-up prints nothing: the run's
            // failure (a missing printer has had its own message).
            if (reason == 2) Ui().MsgBox(kMsgPrintProblem, MsgKind::Critical);
            failed = true;
            break;
          }
          first = false;
          documentOpen = !perSlip;
        }
        PBar_Print.SetValue(PBar_Print.Value() + 1);
        SBar_Bottom.SetSimpleText("印刷中 - " + typeName + " (" + std::to_string(PBar_Print.Value()) + "/" +
                                  std::to_string(passCount) + ")...");
        // With a document per slip this ends the slip's document.
        if (!Fnc_PrintDenpyou(recNo)) {
          Ui().MsgBox(printer::WithFailureText(kMsgPrintProblem), MsgKind::Critical);
          failed = true;
          break;
        }
        if (perSlip) {
          MarkPrinted({recNo}, unmarked);
        } else {
          inDocument.push_back(recNo);
        }
      }
      if (documentOpen) {
        if (Fnc_EndPrintJob()) {
          MarkPrinted(inDocument, unmarked);
        } else if (!failed) {
          Ui().MsgBox(printer::WithFailureText(kMsgPrintProblem), MsgKind::Critical);
          failed = true;
        }
      }
      Fnc_RestorePrinterPaper();
      if (failed || run_.abort) break;
    }

    // 7. The end message.
    const std::string unmarkedLine =
        unmarked > 0 ? "\r\n印刷済みにできなかった伝票が " + std::to_string(unmarked) + " 件あります。" : "";
    if (!failed) {
      const std::string text = printer::WithWrittenFolder(
          std::string(run_.abort ? "印刷を中断しました。" : "印刷が終了しました。") + unmarkedLine, writtenBefore);
      Ui().MsgBox(text, unmarked > 0 ? MsgKind::Warning : MsgKind::Information);
    }
  }
}

}  // namespace dakrit
