/*
 * Exports the slips of a billing date range, for one customer name if given, to a sheet. The
 * constructor lays out the inputs, and SetUpInputs fills in the current month. PrepareRun selects
 * the slips and asks the user; after a Yes, StartSheet opens the sheet and AddRecord passes each
 * slip to writer_. The print style option is read both for the limit and for the sheet.
 */
#include "apps/export/ursanth/main_form.hpp"

#include <cstdio>

#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/dates/dates.hpp"
#include "common/search/billing_select.hpp"
#include "lookup/help_main.hpp"
#include "lookup/tokuisaki_help.hpp"

namespace ursanth {

namespace {

// The search of print style stops short of a sheet's rows by its totals.
constexpr int32_t kPrintStyleLimit = 20000;
// A sheet's 65535 rows less the heading.
constexpr int32_t kDataStyleLimit = 65534;

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

// Writes the last day of the month in text to result as yyyy/mm/dd; the day given plays no part.
// With mode 1, 2024/02/10 gives 2024/02/29. On failure result is empty. The two arguments must be
// different strings, since result is cleared before text is read.
bool Fnc_GetMonthEnd(const std::string& text, int16_t mode, std::string& result) {
  result.clear();
  std::string normal;
  if ((mode != 1 && mode != 3 && mode != 4) || !Fnc_NormalizeDateTime(text, normal, mode)) return false;
  int y = 0, m = 0;
  // Reads year and month and stops there. The range check also keeps the index into kDays valid.
  if (std::sscanf(normal.c_str(), "%d/%d", &y, &m) != 2 || m < 1 || m > 12) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d", y, m, kDays[m - 1] + (m == 2 && Leap(y) ? 1 : 0));
  result = buffer;
  return true;
}

SFrm_Main::SFrm_Main(forms::Services& ui, const UrsanthEnv& env)
    : XlsExportForm(ui, "Ursanth4", env), writer_(xls_, ui, env.readers), select_(env.select) {
  // Without a selection in env, the billing search over the slip files is used.
  if (!select_) select_ = Fnc_SelectSeikyuDenpyou;
  Add(Fram_PrintRange, "Fram_PrintRange").Move(120, 120, 6195, 1095);
  Fram_PrintRange.SetCaption("出力範囲指定");
  forms::Label& dates = Add(Lbl_Name, "Lbl_Name", 0, &Fram_PrintRange);
  dates.Move(120, 300, 1500, 255);
  dates.SetCaption("請求日(&S):");
  Add(Txt_Range, "Txt_Range", 0, &Fram_PrintRange).Move(1680, 262, 1400, 285);
  Add(Lbl_Wave, "Lbl_Wave", &Fram_PrintRange).Move(3120, 300, 330, 255);
  Lbl_Wave.SetCaption("～");
  Lbl_Wave.SetAlignment(forms::Alignment::Center);
  Add(Txt_Range, "Txt_Range", 1, &Fram_PrintRange).Move(3480, 262, 1400, 285);
  forms::Label& company = Add(Lbl_Name, "Lbl_Name", 1, &Fram_PrintRange);
  company.Move(120, 660, 1500, 255);
  company.SetCaption("得意先社名(&C):");
  Add(Txt_Range, "Txt_Range", 2, &Fram_PrintRange).Move(1680, 622, 2900, 285);
  // Indexed like Txt_Range, each one more than the width in rangeItems_: 10, 10 and 20.
  const int maxLengths[] = {11, 11, 21};
  for (int i : Txt_Range.Indexes()) {
    Txt_Range[i].SetToolTipText("検索範囲を入力します。");
    Txt_Range[i].SetMaxLength(maxLengths[i]);
  }
  Add(Cmd_CustRef, "Cmd_CustRef", &Fram_PrintRange).Move(4680, 600, 1395, 330);
  Cmd_CustRef.SetCaption("一覧...");
  Cmd_CustRef.SetToolTipText("得意先一覧画面を開きます。");
  const char* levels[2] = {"データ分析用\u3000[合計行なし、装飾を行わない] (&N)",
                           "印刷用\u3000\u3000\u3000\u3000[合計行有り、装飾を行う] (&O)"};
  AddOptionGroup(Fram_OutLevel, "Fram_OutLevel", Opt_OutLevel, "Opt_OutLevel", 1320, "装飾", levels,
                 "出力結果の装飾の有無を選択します。");
  Fram_OutLevel.SetWidth(6195);
  Fram_OutLevel.SetHeight(855);
  // Places the options again, 285 apart, to suit the wider frame set just before.
  for (int i : Opt_OutLevel.Indexes()) Opt_OutLevel[i].Move(240, 240 + 285 * i, 5800, 255);
  AddButtonsAndBars(2340, 2820, 3540);
  Cmd_Print.SetLeft(3060);
  Cmd_Cancel.SetLeft(4740);
  PBar_Print.SetWidth(6195);
  SBar_Bottom.SetWidth(6435);
  SetClientSize(6435, 3540);
  SetStartUpPosition(forms::StartUpPosition::CenterOwner);

  AddFileMenu();
  AddHelpMenu();
  ConnectEvents();
  Cmd_CustRef.OnClick = [this] { Cmd_CustRef_Click(); };
}

std::vector<XlsExportForm::FileSet> SFrm_Main::FileSets() const {
  return {
      {Fnc_OpenKanriFiles, "管理ファイルがオープンできません。"},
      {Fnc_OpenSyouhinFiles, "商品ファイルがオープンできません。"},
      {Fnc_OpenCustomerFiles, "得意先ファイルがオープンできません。"},
      {Fnc_OpenDenpyouFiles, "伝票ファイルがオープンできません。"},
  };
}

void SFrm_Main::SetUpInputs() {
  // The order must match the Txt_Range indexes, because RangeItem looks up a box's rule by its
  // index.
  rangeItems_ = {
      {"請求日", 'D', 10, "yyyy/mm/dd"},
      {"請求日", 'D', 10, "yyyy/mm/dd"},
      {"得意先社名", 'S', 20, ""},
  };
  // The range starts as the whole current month: on 2025-03-14 it runs from 2025/03/01 to
  // 2025/03/31.
  const dates::Ymd today = dates::Today();
  char first[16];
  std::snprintf(first, sizeof first, "%04d/%02d/01", today.year, today.month);
  std::string last;
  Fnc_GetMonthEnd(first, 1, last);
  Txt_Range[0].SetText(first);
  Txt_Range[1].SetText(last);
}

// An index outside the table gives null, so callers have to check. The pointer stays good as long
// as rangeItems_ is not refilled.
const XlsSearchItem* SFrm_Main::RangeItem(int index) const {
  return index >= 0 && index < static_cast<int>(rangeItems_.size()) ? &rangeItems_[static_cast<std::size_t>(index)]
                                                                     : nullptr;
}

bool SFrm_Main::Fnc_SetFKeyDisp() {
  XlsExportForm::Fnc_SetFKeyDisp();
  Cmd_CustRef.SetCaption(Fnc_FKeyCaption("一覧", fkey::kList));
  return true;
}

void SFrm_Main::Cmd_CustRef_Click() {
  // The list kind is set at the first opening only, so later openings keep what the user chose
  // last.
  if (!custListPrepared_) {
    HelpListMode = 1;    // the company-name list
    HelpSearchKind = 1;  // "社名リスト" the first time; later the kind last used
    custListPrepared_ = true;
  }
  // Cleared before each opening; otherwise closing the dialog without a choice would look like the
  // previous selection.
  HelpSelected = false;
  HelpRecordNo = 0;
  SFrm_TokuisakiHELP dialog(Ui());
  dialog.Show(forms::vbModal);
  if (!HelpSelected) return;
  Typ_Tokui customer;
  // If the customer cannot be read, the box keeps its text.
  if (Fnc_ReadTokui(HelpRecordNo, customer)) Txt_Range[2].SetText(customer.SyaName.Text(1));
}

// Returns true only when slips were found and the user answered Yes. A failed search and an empty
// result each show their own message and end the run.
bool SFrm_Main::PrepareRun(XlsFound& found) {
  using forms::MsgButtons;
  using forms::MsgKind;
  using forms::MsgResult;
  const std::string company = RangeText(2);
  found = XlsFound{};
  // One company box serves as both ends of the name range.
  if (!select_(company, company, RangeText(0), RangeText(1), found.recNos, found.count)) {
    Ui().MsgBox("伝票の検索に失敗しました。", MsgKind::Critical);
    return false;
  }
  if (found.count == 0) {
    Ui().MsgBox("指定された範囲の伝票が存在しません。\r\n検索の内容を変更し、再度出力してください。", MsgKind::Warning);
    return false;
  }
  const int32_t limit = Opt_OutLevel[1].Value() ? kPrintStyleLimit : kDataStyleLimit;
  std::string question = "該当する伝票が " + std::to_string(found.count) + " 件検索されました。\r\n出力を実行しますか？";
  // Going over the limit only adds a warning, and the user may still go on. In print style 20000
  // slips pass without it and 20001 bring it up.
  if (found.count > limit) {
    question += "\r\n\r\n該当する伝票が " + std::to_string(limit) +
                " 件を越えています！\r\nMicrosoft Excel は、ひとつのシートに 65534 行までしか使用できません。\r\n"
                "出力を実行しても、データを全て出力できない可能性があります。";
  }
  return Ui().MsgBox(question, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes) == MsgResult::Yes;
}

XlsStartResult SFrm_Main::StartSheet(const std::string& sheetName) {
  return writer_.Fnc_UriageXlsStart(sheetName, Opt_OutLevel[1].Value());
}

XlsRecordResult SFrm_Main::AddRecord(int32_t recNo, const XlsFound& found, int32_t index) {
  // index counts from 0, so a run with a single slip is marked as first and last at once.
  return writer_.Fnc_UriageAddDenpyou(recNo, index == 0, index == found.count - 1);
}

}  // namespace ursanth
