// The line grid MText01: the editing form of the money columns, the keys,
// Enter and the product by its number or from the list, the display format
// when a box is left, and the line rows' insert and delete.
#include <string>
#include <vector>

#include "apps/slipentry/main/slip_editor.hpp"
#include "apps/slipentry/slip/slip_totals.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/numfmt/numfmt.hpp"
#include "common/records/currency.hpp"
#include "common/records/domains.hpp"
#include "common/search/ledger_search.hpp"
#include "common/search/match_modes.hpp"
#include "common/text/text_helpers.hpp"
#include "lookup/help_main.hpp"
#include "lookup/syouhin_help.hpp"

namespace tavrel {

namespace slipentry {

namespace {

std::string TrimText(const std::string& text) { return std::string(text::Trim(text)); }

// Builds the text from the number's own digits, so nothing is rounded and no separator appears;
// the point is written only when there are fraction digits.
std::string PlainText(const numfmt::Number& value) {
  std::string text = value.Negative() ? "-" : "";
  text += value.IntegerDigits();
  if (!value.FractionDigits().empty()) text += "." + value.FractionDigits();
  return text;
}

using numfmt::WithoutCommas;

// How a money column shows its value once the box is left: the unit prices
// with the decimals of the product ledger's prices, the amounts whole.
struct MoneyFormat {
  // modeIndex picks the rounding setting in fields_.HasuuMode; Fnc_FormatNumber takes the other
  // three as they stand.
  int16_t width, decimals, modeIndex, showPoint;
};
constexpr int16_t kCostDecimals = static_cast<int16_t>(field_domain::kCost.decimals);
constexpr int16_t kSellingDecimals = static_cast<int16_t>(field_domain::kSelling.decimals);
// Indexed by column - 14, so the entries must stay in column order: column 17 takes entry 3, which
// is 7 wide with the selling price's decimals and HasuuMode[3]. The modes for columns 15 to 19
// match those Fnc_ChangeMText01 rounds with.
constexpr MoneyFormat kMoneyFormat[6] = {
    {11, kCostDecimals, 0, 1}, {11, 0, 1, 0}, {11, 0, 2, 0}, {7, kSellingDecimals, 3, 0}, {11, 0, 4, 0}, {11, 0, 5, 0},
};

}  // namespace

// --- Focus, keys, Enter, leaving -----------------------------------------------------

bool SlipEditor::Fnc_EditMText01(int16_t index) {
  if (index < 0 || index >= kMText01Count) return false;
  // Clears a skip request that no leave has used up, so it cannot swallow the leave of this box.
  MText01SkipLostFocus = false;
  const int16_t row = static_cast<int16_t>(index / kLineColumns);
  const int16_t column = static_cast<int16_t>(index % kLineColumns);
  forms::TextBox& box = boxes_.MText01[index];
  std::string text = box.Text();
  if (column >= 14) {
    const numfmt::Number value = numfmt::Number::Grouped(text);
    text = value.Valid() ? PlainText(value) : WithoutCommas(text);
  }
  // One old text is kept per row, not per box: entering another column of the row overwrites it.
  MText01OldText[row] = text;
  if (column >= 14) box.SetText(text);
  return true;
}

// Handles Up, Down and the list key; a key dealt with here is set to 0, and any other passes
// through unchanged. In column 0 the arrows move from row to row, in the other columns from box to
// box.
bool SlipEditor::Fnc_KeyDownMText01(int16_t index, int16_t& keyCode, int16_t /*shift*/) {
  if (index < 0 || index >= kMText01Count) return false;
  const int16_t row = static_cast<int16_t>(index / kLineColumns);
  const int16_t column = static_cast<int16_t>(index % kLineColumns);
  if (keyCode == forms::vbKeyUp) {
    keyCode = 0;
    int16_t prev = -1;
    if (column != 0) {
      if (fields_.Fnc_GetPrevMText01(index, prev) && prev >= 0) return boxes_.MText01[prev].SetFocus();
      return boxes_.MText01[0].SetFocus();
    }
    if (row > 0) return boxes_.MText01[(row - 1) * kLineColumns].SetFocus();
    // Above the first row the focus goes back through the header: the last HText01 box that can
    // take it, then the last of RText01, then Text1. Passing the count starts each search behind
    // the last box.
    if (fields_.Fnc_GetPrevHText01(kHText01Count, prev) && prev >= 0) return boxes_.HText01[prev].SetFocus();
    if (fields_.Fnc_GetPrevRText01(kRText01Count, prev) && prev >= 0) return boxes_.RText01[prev].SetFocus();
    return boxes_.Text1.SetFocus();
  }
  if (keyCode == forms::vbKeyDown) {
    keyCode = 0;
    if (column != 0) {
      // Down counts as Enter here, but goSave is dropped, so Down past the last box does not ask
      // for a save as Enter can.
      int16_t enter = forms::vbKeyReturn;
      bool goSave = false;
      return Fnc_EnterMText01(index, enter, goSave);
    }
    if (row < kLineRows - 1) return boxes_.MText01[(row + 1) * kLineColumns].SetFocus();
    int16_t next = -1;
    if (fields_.Fnc_GetNextRText02(-1, next) && next >= 0) return boxes_.RText02[next].SetFocus();
    return true;
  }
  // The test against 0 keeps an empty table entry from matching a key code of 0.
  if (column == 0 && keyCode != 0 && keyCode == FKeyTable.KeyCode[fkey::kList]) {
    keyCode = 0;
    return ProductList(row);
  }
  return true;
}

bool SlipEditor::Fnc_EnterMText01(int16_t index, int16_t& keyAscii, bool& goSave) {
  goSave = false;
  if (keyAscii != forms::vbKeyReturn) return true;
  if (index < 0 || index >= kMText01Count) return false;
  const int16_t row = static_cast<int16_t>(index / kLineColumns);
  const int16_t column = static_cast<int16_t>(index % kLineColumns);
  Typ_DMeisai& line = slip_.DMeisaiBuff[kWorking][row];
  const std::string t = TrimText(boxes_.MText01[index].Text());
  bool stopAtEmpty = false;
  switch (column) {
    case 0: {
      bool onward = false;
      // EnterNumber decides whether the focus may move on and whether the move stops at an empty
      // box. Without onward the focus stays here, and the result still tells a failure from a
      // plain stay.
      const bool done = EnterNumber(ProductNumberBox(row), onward, stopAtEmpty);
      if (!done || !onward) {
        keyAscii = 0;
        return done;
      }
      break;
    }
    // The change processing stores these texts as cut to their bytes; Enter stores them again
    // trimmed.
    case 1: line.Hinmei.Set(t); break;
    case 2: line.Kikaku.Set(t); break;
    case 3: line.SyouhinCode1.Set(t); break;
    case 4: line.SyouhinCode2.Set(t); break;
    case 5: line.Iro.Set(t); break;
    case 7: line.Size.Set(t); break;
    case 6:
    case 8: {
      Currency value;
      // Stored in tenths: 12.5 has raw 125000, and 125000 / 1000 gives 125. Unreadable or too
      // large a number leaves the stored value alone.
      if (ReadsAsGroupedNumber(t, value) && value.raw / 1000 >= INT32_MIN && value.raw / 1000 <= INT32_MAX) {
        (column == 6 ? line.Irisu : line.Case) = static_cast<int32_t>(value.raw / 1000);
      }
      break;
    }
    default:
      break;
  }
  keyAscii = 0;
  return MoveOn(Section::MText01, index, stopAtEmpty, goSave);
}

// Runs when a line box is left. Column 0 goes to the number handling, columns 1 to 13 need nothing
// more, and the money columns get their display format. A value that is no number or does not fit
// leaves the box empty.
bool SlipEditor::Fnc_SetMText01ToDMeisai(int16_t index) {
  // The skip holds for one leave and is used up here.
  if (MText01SkipLostFocus) {
    MText01SkipLostFocus = false;
    return true;
  }
  if (index < 0 || index >= kMText01Count) return false;
  const int16_t row = static_cast<int16_t>(index / kLineColumns);
  const int16_t column = static_cast<int16_t>(index % kLineColumns);
  forms::TextBox& box = boxes_.MText01[index];
  if (column == 0) return LeaveNumber(ProductNumberBox(row));
  if (column < 14) return true;
  const MoneyFormat& f = kMoneyFormat[column - 14];
  // The number as typed, every digit of it, rounded once to the box's
  // decimals by the column's setting.
  const numfmt::Number value = numfmt::Number::Grouped(box.Text());
  std::string shown;
  if (value.Valid() &&
      Fnc_FormatNumber(value, f.width, f.decimals, 1, fields_.HasuuMode[f.modeIndex], "0", f.showPoint, shown)) {
    shown = TrimText(shown);
  } else {
    shown.clear();
  }
  box.SetText(shown);
  return true;
}

// --- Product ------------------------------------------------------------------------

bool SlipEditor::LookUpProduct(int16_t row, const std::string& number, bool& found) {
  found = false;
  std::vector<std::string> keys, names;
  std::vector<int32_t> recNos;
  int32_t count = 0, pos = 0;
  if (!Fnc_SearchSyouhin(0, 1, kMatchEqual, number, keys, names, recNos, count, pos)) return false;
  if (count <= 0 || recNos.empty() || recNos[0] <= 0) return true;
  // Blanked first, so nothing of the product read before remains. The buffer must be filled before
  // Fnc_SetSyouhinData runs.
  fields_.GoodsBuff = Typ_Goods{};
  if (!Fnc_ReadGoods(recNos[0], fields_.GoodsBuff)) return false;
  fields_.Fnc_SetSyouhinData(row, recNos[0]);
  found = true;
  return true;
}

bool SlipEditor::ProductList(int16_t row) {
  // The list reports its choice through these shared variables; without the reset, a closed list
  // could pass for the previous choice.
  HelpSelected = false;
  HelpRecordNo = 0;
  {
    SFrm_SyouhinHELP list(ui_);
    list.Show(forms::vbModal);
  }
  if (!HelpSelected) return true;
  const int32_t recNo = HelpRecordNo;
  fields_.GoodsBuff = Typ_Goods{};
  if (!Fnc_ReadGoods(recNo, fields_.GoodsBuff)) return false;
  fields_.Fnc_SetSyouhinData(row, recNo);
  // Must be set before the focus moves: otherwise leaving the number box would run LeaveNumber on
  // the product just applied.
  MText01SkipLostFocus = true;
  int16_t next = -1;
  if (fields_.Fnc_GetNextMText01(static_cast<int16_t>(row * kLineColumns), next, false) && next >= 0) {
    return boxes_.MText01[next].SetFocus();
  }
  if (fields_.Fnc_GetNextRText02(-1, next) && next >= 0) return boxes_.RText02[next].SetFocus();
  return true;
}

// --- Line rows ---------------------------------------------------------------------------

bool SlipEditor::SumLineTotals() {
  Typ_DHead& head = slip_.DHeadBuff[kWorking];
  const auto& lines = slip_.DMeisaiBuff[kWorking];
  int64_t quantity = 0, genka = 0, baika = 0;
  bool fits = true;
  for (const Typ_DMeisai& line : lines) {
    quantity += line.Suuryou;
    fits = fits && !__builtin_add_overflow(genka, line.GenkaKingaku.raw, &genka) &&
           !__builtin_add_overflow(baika, line.BaikaKingaku.raw, &baika);
  }
  if (!fits || quantity < INT32_MIN || quantity > INT32_MAX) return false;
  head.GoukeiSuuryou = static_cast<int32_t>(quantity);
  head.GenkaKingakuGoukei = Currency::FromRaw(genka);
  head.BaikaKingakuGoukei = Currency::FromRaw(baika);
  return SetCorrectedTotals(head, CorrectedTotalsOf(lines));
}

bool SlipEditor::Fnc_MeisaiDelete(int16_t row) {
  if (row < 0 || row >= kLineRows) return false;
  auto& lines = slip_.DMeisaiBuff[kWorking];
  // Copies upwards from the deleted row, so each line is read before it is overwritten. The freed
  // last row becomes blank.
  for (int i = row + 1; i < kLineRows; ++i) lines[i - 1] = lines[i];
  lines[kLineRows - 1] = Fnc_GetBlankDMeisai();
  // The sums come before Fnc_SetDispReadData, which runs even when they fail, because the rows
  // have already moved.
  const bool summed = SumLineTotals();
  Fnc_SetDispReadData();
  return summed;
}

bool SlipEditor::Fnc_MeisaiInsert(int16_t row) {
  if (row < 0 || row >= kLineRows) return false;
  auto& lines = slip_.DMeisaiBuff[kWorking];
  for (int i = kLineRows - 2; i >= row; --i) lines[i + 1] = lines[i];
  lines[row] = Fnc_GetBlankDMeisai();
  const bool summed = SumLineTotals();
  Fnc_SetDispReadData();
  return summed;
}

}  // namespace slipentry

}  // namespace tavrel
