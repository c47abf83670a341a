// The working slip in the boxes, the loading of a stored slip, and the byte
// widths of every box.
#include <string>
#include <vector>

#include "apps/slipentry/main/slip_editor.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/dates/dates.hpp"
#include "common/numfmt/numfmt.hpp"
#include "common/records/currency.hpp"
#include "common/records/domains.hpp"
#include "common/text/text_helpers.hpp"
#include "common/search/slip_stored.hpp"

namespace tavrel {

namespace slipentry {

namespace {

// Each entry is the byte width of one grid column, in the order in which Fnc_SetDispReadData fills
// columns 0 to 19; moving a column means moving its entry here too.
constexpr int16_t kMText01BytesByColumn[kLineColumns] = {8, 25, 25, 13, 13, 7, 7, 5, 5, 3,
                                                         6, 6,  2,  2,  10, 11, 11, 7, 11, 11};
constexpr int16_t kHText01BytesByBox[kHText01Count] = {8, 20, 20, 12, 4, 2, 11, 6, 10, 11, 3};

// Builds the text without separators or padding: sign, integer digits, then a point only when
// there are fraction digits. This keeps 12.5 as "12.5" and 12 as "12", with no dangling point.
std::string PlainText(const numfmt::Number& value) {
  std::string text = value.Negative() ? "-" : "";
  text += value.IntegerDigits();
  if (!value.FractionDigits().empty()) text += "." + value.FractionDigits();
  return text;
}

// A stored corrected value: "" when blank, its number formatted by `shown`,
// or its trimmed text when it is no number.
template <class F>
std::string Corrected(const std::string& stored, F shown) {
  const std::string t(text::Trim(stored));
  if (t.empty()) return {};
  Currency value;
  // Text that does not read as a number is shown as it was stored, so a correction entered as
  // words survives the display instead of turning into a blank or a zero.
  if (!ReadsAsGroupedNumber(t, value)) return t;
  return shown(value);
}

}  // namespace

// The steps follow the display's box order: 0-8 the three short columns, 9-11 the wide one, 12-13
// the one-digit flags, 14 the date, and from 15 on the last column. There is no range check, so a
// negative index gets 4 and one past the end gets 17.
int16_t RText01Bytes(int16_t index) {
  if (index <= 8) return 4;
  if (index <= 11) return 30;
  if (index <= 13) return 1;
  if (index == 14) return 10;
  return 17;
}
// An index outside the table gives 0 instead of reading past it; HText01MaxLength then returns 1
// for such an index.
int16_t HText01Bytes(int16_t index) { return index >= 0 && index < kHText01Count ? kHText01BytesByBox[index] : 0; }
int16_t MText01Bytes(int16_t column) {
  return column >= 0 && column < kLineColumns ? kMText01BytesByColumn[column] : 0;
}
// 0-4 and 5-6 are free columns, 7-15 three groups of three, 16-20 the long texts, 21-22 the
// quantity totals, 23-26 the amount totals. As in RText01Bytes, an index beyond the listed ranges
// falls through to the last width.
int16_t RText02Bytes(int16_t index) {
  if (index <= 4) return 17;
  if (index <= 6) return 12;
  if (index <= 15) return 4;
  if (index <= 20) return 22;
  if (index <= 22) return 7;
  if (index <= 26) return 11;
  if (index == 27) return 1;
  return 10;
}
int16_t RText01MaxLength(int16_t index) { return static_cast<int16_t>(RText01Bytes(index) + 1); }
// Box 9 is the exception to width plus one: its limit equals its byte width, 11.
int16_t HText01MaxLength(int16_t index) {
  return static_cast<int16_t>(index == 9 ? 11 : HText01Bytes(index) + 1);
}
// Columns 10 and 11, the two quantities, accept 8 characters against a width of 6 bytes, two more
// instead of one.
int16_t MText01MaxLength(int16_t column) {
  if (column == 10 || column == 11) return 8;
  return static_cast<int16_t>(MText01Bytes(column) + 1);
}
int16_t RText02MaxLength(int16_t index) {
  return static_cast<int16_t>(index == 27 ? 10 : RText02Bytes(index) + 1);
}

namespace display {

std::string Tenths(int64_t tenths) { return PlainText(numfmt::Number::Scaled(tenths, 1)); }

// A value that does not fit the width comes back as an empty text, never as cut digits, so a blank
// amount box can also stand for a number that is too long.
std::string Amount(const Currency& value, int16_t width, int16_t mode) {
  std::string out;
  if (!Fnc_FormatNumber(numfmt::Number(value), width, 0, 1, mode, "0", 0, out)) return {};
  return std::string(text::Trim(out));
}

std::string UnitCost(const Currency& genTanka, int16_t mode) {
  // The raw amount carries four decimals, and scaling by six divides by a further 100: a stored
  // 12345 has raw 123450000 and is shown as 123.45.
  std::string out;
  if (!Fnc_FormatNumber(numfmt::Number::Scaled(genTanka.raw, 6), 11, static_cast<int16_t>(field_domain::kCost.decimals),
                        1, mode, "0", 1, out)) {
    return {};
  }
  return std::string(text::Trim(out));
}

std::string Date(const std::string& stored) {
  const std::string t(text::Trim(stored));
  if (t.empty()) return {};
  std::string out;
  if (!Fnc_NormalizeDateTime(t, out, 1)) return {};
  return out;
}

}  // namespace display

void SlipEditor::ShowOwnNumber() {
  const Typ_DHead& h = slip_.DHeadBuff[kWorking];
  // A slip that is not stored (new, or new from a loaded one) has no number
  // yet, whatever its header carries over.
  if (slip_.LoadDHeadRecNo == 0 || h.JisyaDenpyouNo.raw == 0) {
    boxes_.Text1.SetText("");
  } else if (DenpyouNoKind == 0) {
    boxes_.Text1.SetText(PlainText(numfmt::Number(h.JisyaDenpyouNo)));
  } else {
    // With the text kind the box shows the text field, yet the numeric field still decides above
    // whether there is a number at all.
    boxes_.Text1.SetText(h.JisyaDenpyouNoText.Text(1));
  }
  // SetText is not an edit by the user. With the flag cleared and the old text renewed, leaving
  // the box does not recall the slip that is already shown.
  boxes_.Text1.SetModified(false);
  Text1OldText = boxes_.Text1.Text();
}

// The slip holds only the record number, so the customer number is read from the ledger on every
// call. RestoreNumber relies on this to put back the held number after a failed lookup.
std::string SlipEditor::HeldCustomerNumber() const {
  const int32_t recNo = slip_.DHeadBuff[kWorking].TokuiRecNo;
  if (recNo == 0) return {};
  Typ_Tokui customer{};
  Typ_Tokui2 customer2{};
  if (!Fnc_ReadCustomer(recNo, customer, customer2)) return {};
  return customer.TokuisakiNo.Text(1);
}

// `row` is used as an index unchecked and must be below kLineRows. A full display calls this for
// each row, which means one product read per linked line.
std::string SlipEditor::HeldProductNumber(int16_t row) const {
  const int32_t recNo = slip_.DMeisaiBuff[kWorking][row].SyouhinRecNo;
  if (recNo == 0) return {};
  Typ_Goods goods{};
  if (!Fnc_ReadGoods(recNo, goods)) return {};
  return goods.SyouhinNo.Text(1);
}

bool SlipEditor::Fnc_SetDispReadData() {
  // Filling the boxes raises their Change events, which would otherwise treat the shown texts as
  // typing. The destructor clears the flags on a return and on an exception alike; it sets them to
  // false and does not restore earlier values.
  struct Guard {
    SlipEditor& e;
    explicit Guard(SlipEditor& editor) : e(editor) {
      e.ChangeSkipHText01 = e.ChangeSkipRText01 = e.ChangeSkipRText02 = e.ChangeSkipMText01 = true;
    }
    ~Guard() { e.ChangeSkipHText01 = e.ChangeSkipRText01 = e.ChangeSkipRText02 = e.ChangeSkipMText01 = false; }
  } guard(*this);
  try {
    const Typ_DHead& h = slip_.DHeadBuff[kWorking];
    // The rounding modes run in box order: line columns 14-19 use entries 0-5, and total boxes
    // 23-26 use entries 6-9.
    const int16_t* mode = fields_.HasuuMode;

    ShowOwnNumber();

    auto& r1 = boxes_.RText01;
    for (int i = 0; i < 3; ++i) {
      r1[i].SetText(h.RanA[i].Text(1));
      r1[3 + i].SetText(h.RanB[i].Text(1));
      r1[6 + i].SetText(h.RanC[i].Text(1));
      r1[9 + i].SetText(h.RanD[i].Text(1));
      r1[15 + i].SetText(h.RanE[i].Text(1));
    }
    r1[12].SetText(std::to_string(h.TeiseiKubun[0]));
    r1[13].SetText(std::to_string(h.TeiseiKubun[1]));
    r1[14].SetText(display::Date(h.JitsuNouhinDate.Text(1)));

    auto& hb = boxes_.HText01;
    hb[0].SetText(HeldCustomerNumber());
    hb[1].SetText(h.SyaName.Text(1));
    hb[2].SetText(h.TenName.Text(1));
    hb[3].SetText(h.SyaTenCode.Text(1));
    hb[4].SetText(h.BunruiCode.Text(1));
    hb[5].SetText(h.DenpyouKubun.Text(1));
    hb[6].SetText(h.AiteDenpyouNo.Text(1));
    hb[7].SetText(h.TorihikisakiCode.Text(1));
    hb[8].SetText(display::Date(h.HacchuDate.Text(1)));
    hb[9].SetText(display::Date(h.NouhinDate.Text(1)));
    hb[10].SetText(h.Bin.Text(1));

    for (int r = 0; r < kLineRows; ++r) {
      const Typ_DMeisai& m = slip_.DMeisaiBuff[kWorking][r];
      // The grid is one flat array, row by row: row 2, column 5 is box 45.
      auto box = [&](int k) -> forms::TextBox& { return boxes_.MText01[r * kLineColumns + k]; };
      box(0).SetText(HeldProductNumber(static_cast<int16_t>(r)));
      box(1).SetText(m.Hinmei.Text(1));
      box(2).SetText(m.Kikaku.Text(1));
      box(3).SetText(m.SyouhinCode1.Text(1));
      box(4).SetText(m.SyouhinCode2.Text(1));
      box(5).SetText(m.Iro.Text(1));
      box(6).SetText(display::Tenths(m.Irisu));
      box(7).SetText(m.Size.Text(1));
      box(8).SetText(display::Tenths(m.Case));
      box(9).SetText(m.Tani.Text(1));
      // Scaling by five divides the typed number by ten, because quantities are kept in tenths: a
      // stored "125" is shown as 12.5, matching column 11.
      box(10).SetText(Corrected(m.TeiseiSuuryou.Text(1), [](const Currency& v) {
        return PlainText(numfmt::Number::Scaled(v.raw, 5));
      }));
      box(11).SetText(display::Tenths(m.Suuryou));
      box(12).SetText(m.Hikiai.Text(1));
      box(13).SetText(m.Kubun.Text(1));
      box(14).SetText(display::UnitCost(m.GenTanka, mode[0]));
      box(15).SetText(Corrected(m.TeiseiGenkaKingaku.Text(1),
                                [&](const Currency& v) { return display::Amount(v, 11, mode[1]); }));
      box(16).SetText(display::Amount(m.GenkaKingaku, 11, mode[2]));
      box(17).SetText(display::Amount(m.BaiTanka, 7, mode[3]));
      box(18).SetText(Corrected(m.TeiseiBaikaKingaku.Text(1),
                                [&](const Currency& v) { return display::Amount(v, 11, mode[4]); }));
      box(19).SetText(display::Amount(m.BaikaKingaku, 11, mode[5]));
    }

    auto& r2 = boxes_.RText02;
    for (int i = 0; i < 2; ++i) r2[i].SetText(h.RanF[i].Text(1));
    for (int i = 0; i < 3; ++i) r2[2 + i].SetText(h.RanG[i].Text(1));
    for (int i = 0; i < 2; ++i) r2[5 + i].SetText(h.RanH[i].Text(1));
    for (int i = 0; i < 3; ++i) r2[7 + i].SetText(h.RanI[i].Text(1));
    for (int i = 0; i < 3; ++i) r2[10 + i].SetText(h.RanJ[i].Text(1));
    for (int i = 0; i < 3; ++i) r2[13 + i].SetText(h.RanK[i].Text(1));
    for (int i = 0; i < 5; ++i) r2[16 + i].SetText(h.RanL[i].Text(1));
    r2[21].SetText(display::Tenths(h.GoukeiSuuryou));
    {
      const std::string t = h.TeiseiGoukeiSuuryou.Text(1);
      Currency v;
      // Unlike the line corrections, a zero is not reformatted here: it is shown exactly as
      // stored, as are blanks and words.
      if (!t.empty() && ReadsAsNumber(t, v) && v.raw != 0) {
        r2[22].SetText(PlainText(numfmt::Number::Scaled(v.raw, 5)));
      } else {
        r2[22].SetText(t);
      }
    }
    r2[23].SetText(display::Amount(h.GenkaKingakuGoukei, 11, mode[6]));
    r2[24].SetText(Corrected(h.TeiseiGenkaKingakuGoukei.Text(1),
                             [&](const Currency& v) { return display::Amount(v, 11, mode[7]); }));
    r2[25].SetText(display::Amount(h.BaikaKingakuGoukei, 11, mode[8]));
    r2[26].SetText(Corrected(h.TeiseiBaikaKingakuGoukei.Text(1),
                             [&](const Currency& v) { return display::Amount(v, 11, mode[9]); }));
    // The kind is stored from 0 and shown from 1, so a stored 0 appears as "1".
    r2[kRText02DenpyouSyurui].SetText(std::to_string(h.DenpyouFlag[Typ_DHead::DenpyouSyurui] + 1));
    r2[28].SetText(display::Date(h.SeikyuDate.Text(1)));

    // The box that has the focus compares with what it shows now.
    const forms::Control* active = boxes_.Text1.Parent() ? boxes_.Text1.Parent()->ActiveControl() : nullptr;
    if (active != nullptr && active->Index() >= 0) {
      const int i = active->Index();
      // The box arrays share index numbers, so only the address tells which array the active box
      // belongs to; Exists comes first to keep the subscript in range. With a stale old text,
      // LeaveNumber would take the newly shown number for a typed one and look it up.
      if (boxes_.HText01.Exists(i) && &boxes_.HText01[i] == active) HText01OldText[i] = boxes_.HText01[i].Text();
      if (boxes_.MText01.Exists(i) && &boxes_.MText01[i] == active) {
        // Old texts are kept per row, not per box, so the flat index is divided: box 45 belongs to
        // row 2.
        MText01OldText[i / kLineColumns] = boxes_.MText01[i].Text();
      }
    }
    return true;
  } catch (...) {
    // The boxes filled before the failure keep their new texts while the later ones still show the
    // old slip.
    return false;
  }
}

bool SlipEditor::Fnc_LoadDenpyou(int32_t recNo) {
  Typ_DHead head{};
  std::vector<Typ_DMeisai> lines;
  int16_t count = 0;
  // The size check covers the loop below, which indexes `lines` up to kLineRows - 1.
  if (recNo <= 0 || !Fnc_ReadDenpyou(recNo, head, lines, count) || lines.size() < kLineRows) return false;
  // Every read succeeded: only now the slip on screen is replaced.
  slip_.Fnc_ClearDenpyouBuff();
  slip_.DHeadBuff[kStored] = head;
  slip_.DHeadBuff[kWorking] = Fnc_CopyDHeadRecord(head);
  for (int r = 0; r < kLineRows; ++r) {
    // A row without a line record stays as the clearing left it, and later lines keep their own
    // row, so gaps between lines are preserved.
    if (head.MeisaiRecNo[r] == 0) continue;
    slip_.DMeisaiBuff[kStored][r] = lines[r];
    slip_.DMeisaiBuff[kWorking][r] = Fnc_CopyDMeisaiRecord(lines[r]);
  }
  // Must be set before the display, since ShowOwnNumber leaves the number box empty while this is
  // 0.
  slip_.LoadDHeadRecNo = recNo;
  // The stored delivery date stands, whoever set it.
  slip_.DeliveryPreset = false;
  Fnc_SetDispReadData();
  return true;
}

bool SlipEditor::Fnc_NewDenpyou() {
  const bool cleared = slip_.Fnc_ClearDenpyouBuff();
  // Set whatever the clearing returned, and before the display, so the own number box comes up
  // empty.
  slip_.LoadDHeadRecNo = 0;
  Fnc_SetDispReadData();
  return cleared;
}

}  // namespace slipentry

}  // namespace tavrel
