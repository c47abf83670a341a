// The header boxes HText01: the customer by its number or from the list, the
// order and delivery dates with the delivery-date preset and the billing
// date, the texts, and the shared moves of the field logic.
#include <string>
#include <vector>

#include "apps/slipentry/main/slip_editor.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/dates/dates.hpp"
#include "common/focus/date_box.hpp"
#include "common/records/kanri_map.hpp"
#include "common/search/ledger_search.hpp"
#include "common/search/match_modes.hpp"
#include "common/text/text_helpers.hpp"
#include "lookup/help_main.hpp"
#include "lookup/tokuisaki_help.hpp"
#include "platform/forms/keys.hpp"

namespace tavrel {

namespace slipentry {

namespace {

std::string TrimText(const std::string& text) { return std::string(text::Trim(text)); }

std::string WithoutSlashes(const std::string& date) {
  std::string out;
  for (char c : date) {
    if (c != '/') out += c;
  }
  return out;
}

// A date box's text normalised as a date: "yyyy/mm/dd", or "" for no date (a
// time typed alone counts as no date).
std::string NormalisedDate(const std::string& typed) {
  std::string out;
  dates::NormalizeDetail detail;
  if (!Fnc_NormalizeDateTime(TrimText(typed), out, 1, detail) || detail.timeOnly) return {};
  return TrimText(out);
}

}  // namespace

// --- Shared moves -----------------------------------------------------------------

void SlipEditor::RewriteBox(forms::TextBox& box, const std::string& text, bool& guard) {
  const int caret = box.SelStart();
  guard = true;
  box.SetText(text);
  guard = false;
  if (caret != 0 && box.SelStart() == 0) box.SetSelStart(forms::CharCount(text));
}

bool SlipEditor::FocusBox(const BoxRef& box) {
  if (box.index < 0) return false;
  return boxes_.Array(box.section)[box.index].SetFocus();
}

bool SlipEditor::MoveOn(Section section, int16_t index, bool stopAtEmpty, bool& goSave) {
  BoxRef next;
  if (!fields_.Fnc_GetNextBox(section, index, stopAtEmpty, next)) return false;
  if (next.index >= 0) {
    FocusBox(next);
  } else if (slip_.Settings().OptionSetting.KanriByte[kanri_option::kSaveOnLastEnter] == 1) {
    goSave = true;
  }
  return true;
}

// --- Customer ----------------------------------------------------------------------

bool SlipEditor::LookUpCustomer(const std::string& number, bool& found) {
  found = false;
  std::vector<std::string> keys, names;
  std::vector<int32_t> recNos;
  int32_t count = 0, pos = 0;
  if (!Fnc_SearchCustomer(0, 1, kMatchEqual, number, keys, names, recNos, count, pos)) return false;
  if (count <= 0 || recNos.empty() || recNos[0] <= 0) return true;
  if (!ApplyCustomer(recNos[0])) return false;
  found = true;
  return true;
}

bool SlipEditor::ApplyCustomer(int32_t recNo) {
  if (!Fnc_ReadCustomer(recNo, fields_.TokuiBuff, fields_.Tokui2Buff)) return false;
  fields_.Fnc_SetTokuisakiData(recNo);
  // The billing date follows the customer's terms as it follows the order
  // date: a date typed for the previous customer gives way.
  return SetBillingDate();
}

bool SlipEditor::DropCustomer() {
  Typ_DHead& head = slip_.DHeadBuff[kWorking];
  if (head.TokuiRecNo == 0) return true;
  head.TokuiRecNo = 0;
  return SetBillingDate();
}

bool SlipEditor::CustomerList() {
  HelpSelected = false;
  HelpRecordNo = 0;
  {
    SFrm_TokuisakiHELP list(ui_);
    list.Show(forms::vbModal);
  }
  if (!HelpSelected) return true;
  if (!ApplyCustomer(HelpRecordNo)) return false;
  HText01OldText[kHTextTokuisakiNo] = boxes_.HText01[kHTextTokuisakiNo].Text();
  int16_t enter = forms::vbKeyReturn;
  bool goSave = false;
  return Fnc_EnterHText01(kHTextTokuisakiNo, enter, goSave);
}

bool SlipEditor::SetBillingDate() {
  Typ_DHead& head = slip_.DHeadBuff[kWorking];
  forms::TextBox& box = boxes_.RText02[28];
  const std::string ordered = head.HacchuDate.Text(1);
  if (ordered.size() != 8 || head.TokuiRecNo == 0) {
    head.SeikyuDate.Set("");
    box.SetText("");
    return true;
  }
  Typ_Tokui customer{};
  Typ_Tokui2 terms{};
  if (!Fnc_ReadCustomer(head.TokuiRecNo, customer, terms)) return false;
  const int closing = terms.Shimebi == 0 ? 31 : static_cast<int>(terms.Shimebi);
  const int offsetMonths = terms.SeikyuTsuki;
  const int orderDay = std::stoi(ordered.substr(6, 2));
  const int offset = closing == 31 || orderDay < closing ? offsetMonths : offsetMonths + 1;
  const int months = std::stoi(ordered.substr(0, 4)) * 12 + (std::stoi(ordered.substr(4, 2)) - 1) + offset;
  if (months < 12 || months >= 10000 * 12) return false;
  char base[32];
  std::snprintf(base, sizeof base, "%04d/%02d/01", months / 12, months % 12 + 1);
  std::string billing;
  if (!Fnc_MakeShimebiDate(base, static_cast<int16_t>(terms.SeikyuBi), billing)) return false;
  const std::string shown = NormalisedDate(billing);
  head.SeikyuDate.Set(WithoutSlashes(shown));
  box.SetText(shown);
  return true;
}

// --- The routines of the header boxes ---------------------------------------------------

bool SlipEditor::Fnc_SaveHText01Text(int16_t index) {
  if (index < 0 || index >= kHText01Count) return false;
  HText01SkipLostFocus = false;
  HText01OldText[index] = boxes_.HText01[index].Text();
  return true;
}

bool SlipEditor::Fnc_KeyDownHText01(int16_t index, int16_t& keyCode, int16_t /*shift*/) {
  if (index < 0 || index >= kHText01Count) return false;
  if (keyCode == forms::vbKeyUp) {
    keyCode = 0;
    int16_t prev = -1;
    if (fields_.Fnc_GetPrevHText01(index, prev) && prev >= 0) return boxes_.HText01[prev].SetFocus();
    if (fields_.Fnc_GetPrevRText01(kRText01Count, prev) && prev >= 0) return boxes_.RText01[prev].SetFocus();
    return boxes_.Text1.SetFocus();
  }
  if (keyCode == forms::vbKeyDown) {
    keyCode = 0;
    int16_t enter = forms::vbKeyReturn;
    bool goSave = false;
    return Fnc_EnterHText01(index, enter, goSave);
  }
  if (index == kHTextTokuisakiNo && keyCode != 0 && keyCode == FKeyTable.KeyCode[fkey::kList]) {
    keyCode = 0;
    return CustomerList();
  }
  return true;
}

bool SlipEditor::Fnc_EnterHText01(int16_t index, int16_t& keyAscii, bool& goSave) {
  goSave = false;
  if (keyAscii != forms::vbKeyReturn) return true;
  if (index < 0 || index >= kHText01Count) return false;
  bool stopAtEmpty = false;
  if (index == kHTextTokuisakiNo) {
    bool onward = false;
    if (!EnterNumber(CustomerNumberBox(), onward, stopAtEmpty)) return false;
    if (!onward) return true;
  }
  return MoveOn(Section::HText01, index, stopAtEmpty, goSave);
}

bool SlipEditor::Fnc_SetHText01ToDHead(int16_t index) {
  if (HText01SkipLostFocus) {
    HText01SkipLostFocus = false;
    return true;
  }
  if (index < 0 || index >= kHText01Count) return false;
  Typ_DHead& head = slip_.DHeadBuff[kWorking];
  forms::TextBox& box = boxes_.HText01[index];
  const std::string t = TrimText(box.Text());
  switch (index) {
    case kHTextTokuisakiNo: return LeaveNumber(CustomerNumberBox());
    case 1: head.SyaName.Set(t); return true;
    case 2: head.TenName.Set(t); return true;
    case 3: head.SyaTenCode.Set(t); return true;
    case 4: head.BunruiCode.Set(t); return true;
    case 5: head.DenpyouKubun.Set(t); return true;
    case 6: head.AiteDenpyouNo.Set(t); return true;
    case 7: head.TorihikisakiCode.Set(t); return true;
    case 10: head.Bin.Set(t); return true;
    case 8: {
      std::string date;
      if (!Fnc_LeaveDateBox(box, date, true)) {
        DateRefused = true;
        return true;
      }
      box.SetText(date);
      const std::string before = head.HacchuDate.Text(1);
      head.HacchuDate.Set(WithoutSlashes(date));
      // The delivery date the program preset follows a changed order date
      // (an emptied order date takes it along); an empty one is preset; one
      // the user typed stands. An order date only passed through presets
      // nothing on a stored slip, which stays as stored; a new slip gets its
      // delivery date then too.
      const bool changed = head.HacchuDate.Text(1) != before;
      if ((changed || slip_.LoadDHeadRecNo == 0) &&
          (slip_.DeliveryPreset || TrimText(boxes_.HText01[9].Text()).empty())) {
        if (slip_.Fnc_PresetDeliveryDate()) {
          boxes_.HText01[9].SetText(display::Date(head.NouhinDate.Text(1)));
        }
      }
      // Worked out again when the order date changed; a billing date typed
      // since stands while the date is only passed through.
      if (!changed) return true;
      return SetBillingDate();
    }
    case 9: {
      std::string date;
      if (!Fnc_LeaveDateBox(box, date, true)) {
        DateRefused = true;
        return true;
      }
      // A date the user typed here is theirs: a later order date leaves it.
      if (TrimText(box.Text()) != TrimText(HText01OldText[9])) slip_.DeliveryPreset = false;
      box.SetText(date);
      head.NouhinDate.Set(WithoutSlashes(date));
      return true;
    }
    default:
      return false;
  }
}

bool SlipEditor::Fnc_LimitHText01(int16_t index) {
  if (HText01Changing) return true;
  if (index < 0 || index >= kHText01Count) return false;
  forms::TextBox& box = boxes_.HText01[index];
  std::string cut;
  Fnc_CutAnsiLeft(box.Text(), HText01Bytes(index), cut);
  if (cut != box.Text()) RewriteBox(box, cut, HText01Changing);
  return true;
}

}  // namespace slipentry

}  // namespace tavrel
