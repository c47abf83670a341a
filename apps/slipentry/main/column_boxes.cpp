// The column boxes above the header (RText01: A-E, the correction marks, the
// actual delivery date) and below the lines (RText02: F-L, the six totals,
// the slip type and the billing date).
#include <string>

#include "apps/slipentry/main/slip_editor.hpp"
#include "common/focus/date_box.hpp"
#include "common/numfmt/numfmt.hpp"
#include "common/records/currency.hpp"
#include "common/text/text_helpers.hpp"

namespace tavrel {

namespace slipentry {

namespace {

// Moves the column boxes' text into the working slip header and drives the focus between these
// boxes. Each store method trims the text, picks the header field from the box index, and usually
// writes the accepted form back to the box. Such rewrites go through RewriteBox with the array's
// Changing flag, which makes the length limiters return at once. A refused date is reported
// through DateRefused and leaves the header's date as it was, while the method itself still
// returns true.
std::string RightTrimmed(const std::string& text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// Turns a date as shown into the form the header stores: 2024/05/01 becomes 20240501. An empty
// date stays empty.
std::string WithoutSlashes(const std::string& date) {
  std::string out;
  for (char c : date) {
    if (c != '/') out += c;
  }
  return out;
}

// Ten times a value, rounded to a whole number with halves to even.
bool TenTimes(const Currency& value, int64_t& out) {
  int64_t raw = 0;
  // Multiplying the scaled raw value first keeps the tenth that rounding would lose: 12.34 gives
  // 123, and 12.25 gives 122.5 and so 122. On overflow the result is false and out is left
  // untouched.
  if (__builtin_mul_overflow(static_cast<int64_t>(value.raw), int64_t{10}, &raw)) return false;
  out = Currency::FromRaw(raw).ToInteger();
  return true;
}

// The text a stored corrected total shows, as the display writes it.
std::string ShownCorrected(const std::string& stored, int16_t mode) {
  const std::string t(text::Trim(stored));
  Currency v;
  // An empty or unreadable stored text is returned as it stands, so the comparison in
  // Fnc_SetRText02ToDHead also works for those.
  if (t.empty() || !ReadsAsGroupedNumber(t, v)) return t;
  return display::Amount(v, 11, mode);
}

}  // namespace

// --- Keys and Enter ----------------------------------------------------------------

bool SlipEditor::Fnc_KeyDownRText01(int16_t index, int16_t& keyCode, int16_t /*shift*/) {
  if (index < 0 || index >= kRText01Count) return false;
  if (keyCode == forms::vbKeyUp) {
    keyCode = 0;
    int16_t prev = -1;
    // Up goes to the previous box that the field rules offer, and from the first one to the own
    // slip number box.
    if (fields_.Fnc_GetPrevRText01(index, prev) && prev >= 0) return boxes_.RText01[prev].SetFocus();
    return boxes_.Text1.SetFocus();
  }
  if (keyCode == forms::vbKeyDown) {
    keyCode = 0;
    // Down is handled as Enter, with a local key code because the caller's was already set to 0.
    int16_t enter = forms::vbKeyReturn;
    bool goSave = false;
    return Fnc_EnterRText01(index, enter, goSave);
  }
  return true;
}

bool SlipEditor::Fnc_KeyDownRText02(int16_t index, int16_t& keyCode, int16_t /*shift*/) {
  if (index < 0 || index >= kRText02Count) return false;
  if (keyCode == forms::vbKeyUp) {
    keyCode = 0;
    int16_t prev = -1;
    if (fields_.Fnc_GetPrevRText02(index, prev) && prev >= 0) return boxes_.RText02[prev].SetFocus();
    // With no earlier box below the lines, Up returns to the line boxes.
    return boxes_.MText01[160].SetFocus();
  }
  if (keyCode == forms::vbKeyDown) {
    keyCode = 0;
    int16_t enter = forms::vbKeyReturn;
    // The wish to save is dropped here, so Down moves like Enter but never starts the register
    // command.
    bool goSave = false;
    return Fnc_EnterRText02(index, enter, goSave);
  }
  return true;
}

bool SlipEditor::Fnc_EnterRText01(int16_t index, int16_t& keyAscii, bool& goSave) {
  // Cleared before any return, so a caller never acts on a leftover value. Keys other than Enter
  // pass through unchanged.
  goSave = false;
  if (keyAscii != forms::vbKeyReturn) return true;
  if (index < 0 || index >= kRText01Count) return false;
  return MoveOn(Section::RText01, index, false, goSave);
}

bool SlipEditor::Fnc_EnterRText02(int16_t index, int16_t& keyAscii, bool& goSave) {
  goSave = false;
  if (keyAscii != forms::vbKeyReturn) return true;
  if (index < 0 || index >= kRText02Count) return false;
  return MoveOn(Section::RText02, index, false, goSave);
}

// --- Store ---------------------------------------------------------------------------

bool SlipEditor::Fnc_SetRText01ToDHead(int16_t index) {
  if (index < 0 || index >= kRText01Count) return false;
  Typ_DHead& head = slip_.DHeadBuff[kWorking];
  forms::TextBox& box = boxes_.RText01[index];
  const std::string text = RightTrimmed(box.Text());
  if (index <= 11 || index >= 15) {
    FixedText<4>* narrow[] = {head.RanA, head.RanB, head.RanC};
    // Boxes 0 to 8 are three groups of three: box 7 gives group 2, entry 1, which is RanC[1].
    // Boxes 9 to 11 and 15 to 17 fill RanD and RanE, leaving 12 and 13 for the marks and 14 for
    // the date.
    if (index <= 8) return narrow[index / 3][index % 3].Set(text);
    if (index <= 11) return head.RanD[index - 9].Set(text);
    return head.RanE[index - 15].Set(text);
  }
  if (index == 12 || index == 13) {
    uint8_t& mark = head.TeiseiKubun[index - 12];
    if (text == "0" || text == "1") {
      mark = static_cast<uint8_t>(text[0] - '0');
    } else {
      // Anything but 0 or 1 leaves the mark alone and puts the stored value back in the box.
      box.SetText(std::to_string(mark));
    }
    return true;
  }
  std::string date;
  if (!Fnc_LeaveDateBox(box, date, true)) {
    DateRefused = true;
    return true;
  }
  box.SetText(date);
  head.JitsuNouhinDate.Set(WithoutSlashes(date));
  return true;
}

bool SlipEditor::Fnc_SetRText02ToDHead(int16_t index) {
  if (index < 0 || index >= kRText02Count) return false;
  Typ_DHead& head = slip_.DHeadBuff[kWorking];
  forms::TextBox& box = boxes_.RText02[index];
  const std::string s = RightTrimmed(box.Text());
  Currency value;
  // Read once for all cases; the text columns up to box 20 ignore it.
  const bool numeric = ReadsAsGroupedNumber(s, value);
  const int16_t* mode = fields_.HasuuMode;

  if (index <= 20) {
    // Each column is stored and then read back, so the box shows what the field holds and not what
    // was typed. The subtracted number is the group's first box: box 8 is RanI[1].
    auto field = [&]() -> std::string {
      if (index <= 1) { head.RanF[index].Set(s); return head.RanF[index].Text(1); }
      if (index <= 4) { head.RanG[index - 2].Set(s); return head.RanG[index - 2].Text(1); }
      if (index <= 6) { head.RanH[index - 5].Set(s); return head.RanH[index - 5].Text(1); }
      if (index <= 9) { head.RanI[index - 7].Set(s); return head.RanI[index - 7].Text(1); }
      if (index <= 12) { head.RanJ[index - 10].Set(s); return head.RanJ[index - 10].Text(1); }
      if (index <= 15) { head.RanK[index - 13].Set(s); return head.RanK[index - 13].Text(1); }
      head.RanL[index - 16].Set(s);
      return head.RanL[index - 16].Text(1);
    }();
    RewriteBox(box, field, RText02Changing);
    return true;
  }
  switch (index) {
    case 21: {
      int64_t tenths = 0;
      // The quantity is kept in tenths in 32 bits, so 12.5 is stored as 125. Text that is no
      // number, or a value outside that range, sets both header and box to 0.
      if (numeric && TenTimes(value, tenths) && tenths >= INT32_MIN && tenths <= INT32_MAX) {
        head.GoukeiSuuryou = static_cast<int32_t>(tenths);
        RewriteBox(box, value.ToText(), RText02Changing);
      } else {
        head.GoukeiSuuryou = 0;
        RewriteBox(box, "0", RText02Changing);
      }
      return true;
    }
    case 22: {
      int64_t tenths = 0;
      // Here an empty field is a state of its own, distinct from a corrected total of 0, so
      // unreadable text clears the field instead of storing a zero.
      if (!numeric || !TenTimes(value, tenths)) {
        head.TeiseiGoukeiSuuryou.Set("");
        RewriteBox(box, "", RText02Changing);
      } else if (value.raw == 0) {
        head.TeiseiGoukeiSuuryou.Set("0");
        RewriteBox(box, "0", RText02Changing);
      } else if (std::to_string(tenths).size() > sizeof head.TeiseiGoukeiSuuryou) {
        // Beyond the field's 7 characters: nothing that could be stored.
        head.TeiseiGoukeiSuuryou.Set("");
        RewriteBox(box, "", RText02Changing);
      } else {
        // Stored in tenths as text: 999999.9 becomes 9999999 and just fits, while 1000000 would
        // need eight characters and was cleared above.
        head.TeiseiGoukeiSuuryou.Set(std::to_string(tenths));
      }
      return true;
    }
    case 23:
    case 25: {
      Currency& total = index == 23 ? head.GenkaKingakuGoukei : head.BaikaKingakuGoukei;
      // Text the display or the amounts put there stores nothing: a total too
      // wide for the box shows empty while the header keeps the sum.
      if (box.Text() == display::Amount(total, 11, mode[index == 23 ? 6 : 8])) return true;
      // Unreadable text, an emptied box included, counts as zero, and the box then shows that
      // zero.
      total = numeric ? value : Currency{};
      RewriteBox(box, total.ToText(), RText02Changing);
      return true;
    }
    case 24:
    case 26: {
      FixedText<9>& total = index == 24 ? head.TeiseiGenkaKingakuGoukei : head.TeiseiBaikaKingakuGoukei;
      // A box still showing the stored total in display form was not edited. Storing it would
      // replace the stored digits with the formatted text.
      if (box.Text() == ShownCorrected(total.Text(1), mode[index == 24 ? 7 : 9])) return true;
      if (numeric) {
        std::string kept;
        for (char c : s) {
          if (kept.size() == sizeof total) break;
          kept += c;
        }
        total.Set(kept);
      } else {
        total.Set("");
      }
      RewriteBox(box, RightTrimmed(total.Text(0)), RText02Changing);
      return true;
    }
    case 27: {
      uint8_t& type = head.DenpyouFlag[Typ_DHead::DenpyouSyurui];
      // Exactly 1 stores type 0 and any other number stores type 1, so typing 5 shows 2
      // afterwards. Text that is no number keeps the type, and the rewrite restores its digit.
      if (numeric) type = value.raw == Currency::kScale ? 0 : 1;
      RewriteBox(box, std::to_string(type + 1), RText02Changing);
      return true;
    }
    case 28: {
      std::string date;
      if (!Fnc_LeaveDateBox(box, date, true)) {
        DateRefused = true;
        return true;
      }
      RewriteBox(box, date, RText02Changing);
      std::string stored = WithoutSlashes(date);
      // Dates written as year, month and day digits sort as text in date order, so 19991231 is
      // found too early and is cleared from both box and header.
      if (!stored.empty() && stored < "20000101") {
        stored.clear();
        RewriteBox(box, "", RText02Changing);
      }
      head.SeikyuDate.Set(stored);
      return true;
    }
    default:
      return false;
  }
}

// --- Length limits -----------------------------------------------------------------------

bool SlipEditor::Fnc_LimitRText01(int16_t index) {
  // This flag is the one handed to RewriteBox below, so a change raised by the limiter's own
  // rewrite ends here. It is separate from the skip flag tested in BoxChange.
  if (RText01Changing) return true;
  if (index < 0 || index >= kRText01Count) return false;
  forms::TextBox& box = boxes_.RText01[index];
  std::string cut;
  Fnc_CutAnsiLeft(box.Text(), RText01Bytes(index), cut);
  if (cut != box.Text()) RewriteBox(box, cut, RText01Changing);
  return true;
}

bool SlipEditor::Fnc_LimitRText02(int16_t index) {
  if (RText02Changing) return true;
  if (index < 0 || index >= kRText02Count) return false;
  forms::TextBox& box = boxes_.RText02[index];
  std::string cut;
  Fnc_CutAnsiLeft(box.Text(), RText02Bytes(index), cut);
  // The limit counts bytes, not characters. The box is rewritten only when something was cut, so
  // ordinary typing leaves the text and caret alone.
  if (cut != box.Text()) RewriteBox(box, cut, RText02Changing);
  return true;
}

}  // namespace slipentry

}  // namespace tavrel
