/*
 * Prints a stored slip onto the form grid, and tests whether the form fits the paper, from one set
 * of placement tables. Each table row pairs a function that takes one value's text out of the slip
 * with its position, shaping and sample text. Printing walks the header rows, then the line rows
 * once per slip line, then the footer rows, passing each text to the field printer. The fit check
 * walks the same rows in the same order with the samples. Both depend on the shared print
 * settings, which have to be loaded beforehand, and the check also on the marks in PrnCheckBuff.
 */
#include "slipprint/slip_layouts.hpp"

#include <exception>
#include <span>

#include "common/data/slot_table.hpp"
#include "common/records/currency.hpp"
#include "common/records/kanri2_map.hpp"
#include "slipprint/field_printers.hpp"

// All entries start unmarked. In that state the fit checks skip each row and return true, so
// entries have to be marked before a result means anything.
int16_t PrnCheckBuff[kPrnCheckCount] = {};
int16_t PrnCheckBuffInit = 0;

namespace {

// The index is the `check` number of the placement rows, so the order here must match the tables:
// entry 32 is 品名 and entry 72 is 合計数量. Inserting a name in the middle shifts all later entries,
// both in the tables and in PrnCheckBuff.
constexpr const char* kPrnCheckNames[kPrnCheckCount] = {
    "自社伝票番号", "A欄(1)", "A欄(2)", "A欄(3)", "B欄(1)", "B欄(2)", "B欄(3)", "C欄(1)", "C欄(2)", "C欄(3)",
    "D欄(1)", "D欄(2)", "D欄(3)", "社名", "店名", "社・店コード", "分類コード", "伝票区分", "伝票番号",
    "取引先コード", "訂正区分(有)", "訂正区分(無)", "実納品日", "取引先名(1)", "取引先名(2)", "取引先名(3)",
    "E欄(1)", "E欄(2)", "E欄(3)", "発注日", "納品日", "便", "品名", "規格", "商品コード1(上段)",
    "商品コード2(下段)", "色", "入り数", "サイズ", "ケース", "単位", "数量", "訂正後数量", "引合", "区分",
    "原単価", "原価金額", "訂正原価金額", "売単価", "売価金額", "訂正売価金額", "F欄(1)", "F欄(2)", "G欄(1)",
    "G欄(2)", "G欄(3)", "H欄(1)", "H欄(2)", "I欄(1)", "I欄(2)", "I欄(3)", "J欄(1)", "J欄(2)", "J欄(3)",
    "K欄(1)", "K欄(2)", "K欄(3)", "L欄(1)", "L欄(2)", "L欄(3)", "L欄(4)", "L欄(5)", "合計数量", "合計訂正数量",
    "原価金額合計", "売価金額合計", "訂正後原価金額合計", "訂正後売価金額合計",
};

// ---- Values of a slip

struct SlipView {
  // The view only borrows. The slip, its lines and the number text have to outlive the walk over
  // the rows.
  const Typ_DHead* head = nullptr;
  // Null while header and footer rows are placed, so the Line... sources below may appear only
  // among the line rows.
  const Typ_DMeisai* line = nullptr;  // the slip line of a line row
  // Points to an empty string when the settings do not print the own number; the rows reading it
  // are then skipped by their condition.
  const std::string* ownNumber = nullptr;
};
using Source = std::string (*)(const SlipView&);

// The last `count` characters of a UTF-8 text.
std::string LastChars(const std::string& text, int count) {
  std::size_t pos = text.size();
  for (int n = 0; n < count && pos > 0;) {
    --pos;
    // UTF-8 continuation bytes (10xxxxxx) are stepped over without counting, so the cut falls on
    // the first byte of a character. For "あいう" and a count of 2, pos moves from 9 to 3. A text
    // shorter than the count is returned whole.
    if ((static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) ++n;
  }
  return text.substr(pos);
}

// Tenths as the shortest decimal (120 -> "12", 125 -> "12.5").
std::string Tenths(int32_t tenths) {
  // Widened first, because negating the smallest int32_t would overflow in 32 bits.
  const int64_t v = tenths;
  const int64_t whole = (v < 0 ? -v : v) / 10, tenth = (v < 0 ? -v : v) % 10;
  // The sign is taken from the full value, not the whole part: -5 has a whole part of 0 and must
  // still become "-0.5".
  std::string text = (v < 0 ? "-" : "") + std::to_string(whole);
  if (tenth != 0) text += "." + std::to_string(tenth);
  return text;
}

// Half-width characters as full-width ones (the digits of a corrected total).
std::string FullWidth(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == ' ') {
      out += "\u3000";
    } else if (c > 0x20 && c < 0x7F) {
      // The full-width forms run parallel to printable ASCII starting at "!": '1' (0x31) becomes
      // 0xFF01 + 0x10 = 0xFF11.
      const char32_t wide = 0xFF01 + (c - 0x21);
      // Code points in this range take three UTF-8 bytes; 0xFF11 is written as EF BC 91.
      out += static_cast<char>(0xE0 | (wide >> 12));
      out += static_cast<char>(0x80 | ((wide >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (wide & 0x3F));
    } else {
      // Bytes of multi-byte characters pass through unchanged, so text that is already full-width
      // survives.
      out += static_cast<char>(c);
    }
  }
  return out;
}

// A corrected quantity of zero prints as "00", so that one zero is left
// once the tenths digit is dropped. `whole`: any text whose whole-number
// value is 0 counts (type 2), else only a value of exactly 0 (type 1).
std::string ZeroAsDoubleZero(const std::string& text, bool whole) {
  Currency value;
  if (!ReadsAsNumber(text, value)) return text;
  // "0.4" shows the difference: its whole-number value is 0, so type 2 turns it into "00", while
  // type 1 keeps it because the raw value is not 0.
  const bool zero = whole ? Currency::FromRaw(value.raw).ToInteger() == 0 : value.raw == 0;
  return zero ? std::string("00") : text;
}

// The member is a template argument, so each instantiation is a plain function without captures
// and its address can be stored as a Source in the tables.
template <auto F>
std::string Head(const SlipView& s) {
  return (s.head->*F).Text(0);
}
template <auto F, int I>
std::string HeadAt(const SlipView& s) {
  return (s.head->*F)[I].Text(0);
}
template <auto F>
std::string HeadDate(const SlipView& s) {
  // Drops the century of an eight-digit date: "20240121" becomes "240121", which fits the six
  // columns of the date boxes.
  return LastChars((s.head->*F).Text(0), 6);
}
template <auto F>
std::string HeadMoney(const SlipView& s) {
  return Currency(s.head->*F).ToText();
}
template <auto F>
std::string HeadWide(const SlipView& s) {
  return FullWidth((s.head->*F).Text(1));
}
template <bool Whole>
std::string HeadCorrectedQuantity(const SlipView& s) {
  return ZeroAsDoubleZero(s.head->TeiseiGoukeiSuuryou.Text(0), Whole);
}
std::string GoukeiSuuryou(const SlipView& s) { return std::to_string(static_cast<int32_t>(s.head->GoukeiSuuryou)); }
template <int I>
std::string Company(const SlipView&) {
  // Comes from the shared company settings rather than the slip, so it is the same on each slip of
  // a run.
  return PrtCompany.KanriName[I].Text(0);
}
// The own number is split over two grid lines: "01300123" gives "0130" here and "0123" from
// OwnRest.
std::string OwnFirst(const SlipView& s) { return s.ownNumber->substr(0, 4); }
// The size test is needed because substr throws when the start lies beyond the end of the text.
std::string OwnRest(const SlipView& s) { return s.ownNumber->size() > 4 ? s.ownNumber->substr(4) : std::string(); }
// The mark itself is constant; whether it is placed is decided by the row's condition.
std::string Circle(const SlipView&) { return "○"; }

template <auto F>
std::string Line(const SlipView& s) {
  return (s.line->*F).Text(0);
}
template <auto F>
std::string LineTenths(const SlipView& s) {
  // For fields stored in tenths, such as 125 for 12.5. The quantity does not go through here: it
  // prints its tenths as a bare last digit in a cell of its own.
  return Tenths(s.line->*F);
}
template <auto F>
std::string LineNumber(const SlipView& s) {
  return std::to_string(static_cast<int32_t>(s.line->*F));
}
template <auto F>
std::string LineMoney(const SlipView& s) {
  return Currency(s.line->*F).ToText();
}
template <bool Whole>
std::string LineCorrectedQuantity(const SlipView& s) {
  return ZeroAsDoubleZero(s.line->TeiseiSuuryou.Text(0), Whole);
}

// ---- Placements

enum class Cond : uint8_t { Always, OwnLeftOfA, OwnLeftOfG, CorrectionYes, CorrectionNo };

// One placement. The tables are built through the helpers T, A, N, Own and Mark below, which fill
// the fields a kind of box does not use.
struct Row {
  Source text;
  int16_t column;
  int16_t line;  // a line row: 0 the line's first grid line, 1 its second
  int16_t item;  // layout item, -1 margins only
  // Width of the box in bytes for right alignment; 0 leaves the text starting at `column`.
  int16_t align;
  int8_t alignSetting;  // PrtAlign entry that switches `align` on, -1 none
  // Trailing zeros that are left out while their cells stay empty. With 2, a unit cost text of
  // 12300 prints as 123 and 12345 prints in full, both starting in the same column.
  int16_t zeroDigits;
  bool blankIfZero;
  // Null means the value is never struck. Otherwise the text it returns goes to the field printer,
  // and a blank correction leaves the value unstruck.
  Source strike;  // the corrected value whose presence strikes this one
  Cond cond;
  // Index into both PrnCheckBuff and kPrnCheckNames, so it must stay within 0 to 77.
  int16_t check;  // print check entry
  // Used by the fit check in place of a real value, so it should be as wide as the box is meant to
  // hold.
  const char* sample;
};

// A text box: trimmed, blank if zero.
constexpr Row T(Source src, int16_t col, int16_t line, int16_t item, int16_t check, const char* sample) {
  return Row{src, col, line, item, 0, -1, 0, true, nullptr, Cond::Always, check, sample};
}
// A box that the settings may right-align in `width` bytes.
constexpr Row A(Source src, int16_t col, int16_t line, int16_t item, int8_t setting, int16_t width, int16_t check,
                const char* sample) {
  // The width is stored in `align` but takes effect only when AlignOf finds the named setting
  // switched on.
  return Row{src, col, line, item, width, setting, 0, true, nullptr, Cond::Always, check, sample};
}
// A number right-aligned in `width` bytes.
constexpr Row N(Source src, int16_t col, int16_t line, int16_t item, int16_t width, int16_t zeroDigits, bool blank,
                Source strike, int16_t check, const char* sample) {
  // With alignSetting at -1 the width applies whatever the settings say.
  return Row{src, col, line, item, width, -1, zeroDigits, blank, strike, Cond::Always, check, sample};
}
// Half of the own slip number, margins only.
constexpr Row Own(Source src, int16_t line, Cond cond) {
  // blankIfZero is false because a half of zeros still belongs to the number: 123 is padded to
  // "00000123", and its first half "0000" has to appear. Both halves share check entry 0.
  return Row{src, 0, line, -1, 0, -1, 0, false, nullptr, cond, 0, "9999"};
}
// A correction mark.
constexpr Row Mark(int16_t col, int16_t line, int16_t item, Cond cond, int16_t check) {
  return Row{&Circle, col, line, item, 0, -1, 0, true, nullptr, cond, check, "○"};
}

// The number in each of these names is the length of the sample, which is the box width in
// columns.
constexpr const char* kD30 = "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDD";
constexpr const char* kE18 = "EEEEEEEEEEEEEEEEEE";
constexpr const char* kF17 = "FFFFFFFFFFFFFFFFF";
constexpr const char* kG17 = "GGGGGGGGGGGGGGGGG";
constexpr const char* kH12 = "HHHHHHHHHHHH";
constexpr const char* kL22 = "LLLLLLLLLLLLLLLLLLLLLL";
constexpr const char* kName20 = "ABCDEFGHIJKLMNOPQRST";
constexpr const char* kDate = "999999";
constexpr const char* kAmount = "999999999";

using H = Typ_DHead;
using M = Typ_DMeisai;

// The rows of one slip line (both types).
template <bool WholeZero>
const Row* LineRows() {
  // A static table per template argument, built on first use, so the spans in the layouts stay
  // valid. Corrected amounts sit on the first grid line directly above the amounts they replace:
  // same column and width, one line apart.
  static const Row rows[] = {
      T(&Line<&M::Hinmei>, 5, 0, 19, 32, "A123456789012345678901234"),
      T(&Line<&M::SyouhinCode1>, 30, 0, 21, 34, "A123456789012"),
      T(&Line<&M::Iro>, 43, 0, 23, 36, "ABCDEFG"),
      T(&Line<&M::Size>, 50, 0, 25, 38, "ABCDE"),
      N(&Line<&M::TeiseiGenkaKingaku>, 85, 0, 34, 9, 0, false, nullptr, 47, kAmount),
      N(&Line<&M::TeiseiBaikaKingaku>, 100, 0, 37, 9, 0, false, nullptr, 50, kAmount),
      T(&Line<&M::Kikaku>, 5, 1, 20, 33, "A123456789012345678901234"),
      T(&Line<&M::SyouhinCode2>, 30, 1, 22, 35, "A123456789012"),
      N(&LineTenths<&M::Irisu>, 43, 1, 24, 7, 0, true, nullptr, 37, "9999999"),
      N(&LineTenths<&M::Case>, 50, 1, 26, 5, 0, true, nullptr, 39, "99999"),
      T(&Line<&M::Tani>, 55, 1, 27, 40, "ABC"),
      N(&LineNumber<&M::Suuryou>, 58, 1, 28, 6, 1, true, &Line<&M::TeiseiSuuryou>, 41, "999999"),
      N(&LineCorrectedQuantity<WholeZero>, 66, 1, 29, 7, 1, false, nullptr, 42, "999999"),
      A(&Line<&M::Hikiai>, 73, 1, 30, kAlignHikiai, 2, 43, "AA"),
      A(&Line<&M::Kubun>, 75, 1, 31, kAlignKubun, 2, 44, "AA"),
      N(&LineMoney<&M::GenTanka>, 77, 1, 32, 8, 2, true, nullptr, 45, "12345699"),
      N(&LineMoney<&M::GenkaKingaku>, 85, 1, 33, 9, 0, true, &Line<&M::TeiseiGenkaKingaku>, 46, kAmount),
      N(&LineMoney<&M::BaiTanka>, 94, 1, 35, 6, 0, true, nullptr, 48, "999999"),
      N(&LineMoney<&M::BaikaKingaku>, 100, 1, 36, 9, 0, true, &Line<&M::TeiseiBaikaKingaku>, 49, kAmount),
  };
  return rows;
}
// Must equal the number of rows in the table above, since LineRows returns a bare pointer. A
// smaller count silently drops the last rows and a larger one reads past the array.
constexpr std::size_t kLineRowCount = 19;

// The row order matters for the fit check, which reports the first marked row that does not fit.
// The two correction marks have independent conditions, so a slip can show both.
const Row kType1Header[] = {
    T(&HeadAt<&H::RanA, 0>, 5, 0, 0, 1, "AAAA"),
    T(&HeadAt<&H::RanB, 0>, 9, 0, 1, 4, "BBBB"),
    T(&HeadAt<&H::RanC, 0>, 13, 0, 2, 7, "CCCC"),
    T(&HeadAt<&H::RanD, 0>, 18, 0, 3, 10, kD30),
    T(&HeadAt<&H::RanE, 0>, 92, 0, 15, 26, kE18),
    Own(&OwnFirst, 1, Cond::OwnLeftOfA),
    T(&HeadAt<&H::RanA, 1>, 5, 1, 0, 2, "AAAA"),
    T(&HeadAt<&H::RanB, 1>, 9, 1, 1, 5, "BBBB"),
    T(&HeadAt<&H::RanC, 1>, 13, 1, 2, 8, "CCCC"),
    T(&HeadAt<&H::RanD, 1>, 18, 1, 3, 11, kD30),
    T(&HeadAt<&H::RanE, 1>, 92, 1, 15, 27, kE18),
    Own(&OwnRest, 2, Cond::OwnLeftOfA),
    T(&HeadAt<&H::RanA, 2>, 5, 2, 0, 3, "AAAA"),
    T(&HeadAt<&H::RanB, 2>, 9, 2, 1, 6, "BBBB"),
    T(&HeadAt<&H::RanC, 2>, 13, 2, 2, 9, "CCCC"),
    T(&HeadAt<&H::RanD, 2>, 18, 2, 3, 12, kD30),
    Mark(79, 2, 11, Cond::CorrectionYes, 20),
    Mark(82, 2, 12, Cond::CorrectionNo, 21),
    T(&HeadDate<&H::JitsuNouhinDate>, 85, 2, 13, 22, kDate),
    T(&HeadAt<&H::RanE, 2>, 92, 2, 15, 28, kE18),
    T(&Head<&H::SyaName>, 7, 4, 4, 13, kName20),
    T(&Company<0>, 71, 4, 14, 23, kName20),
    T(&Company<1>, 71, 5, 14, 24, kName20),
    T(&Head<&H::TenName>, 7, 6, 5, 14, kName20),
    T(&Head<&H::SyaTenCode>, 28, 6, 6, 15, "A12345678901"),
    T(&Head<&H::BunruiCode>, 41, 6, 7, 16, "1234"),
    T(&Head<&H::DenpyouKubun>, 46, 6, 8, 17, "12"),
    A(&Head<&H::AiteDenpyouNo>, 49, 6, 9, kAlignAiteDenpyouNo, 11, 18, "A0000000001"),
    A(&Head<&H::TorihikisakiCode>, 61, 6, 10, kAlignTorihikisakiCode, 6, 19, "A12345"),
    T(&Company<2>, 71, 6, 14, 25, kName20),
    T(&HeadDate<&H::HacchuDate>, 92, 6, 16, 29, kDate),
    T(&HeadDate<&H::NouhinDate>, 99, 6, 17, 30, kDate),
    A(&Head<&H::Bin>, 106, 6, 18, kAlignBin, 3, 31, "123"),
};

const Row kType2Header[] = {
    T(&HeadAt<&H::RanA, 0>, 5, 0, 0, 1, "AAAA"),
    T(&HeadAt<&H::RanB, 0>, 9, 0, 1, 4, "BBBB"),
    T(&HeadAt<&H::RanC, 0>, 13, 0, 2, 7, "CCCC"),
    T(&HeadAt<&H::RanD, 0>, 17, 0, 3, 10, kD30),
    T(&HeadAt<&H::RanE, 0>, 92, 0, 15, 26, kE18),
    Own(&OwnFirst, 1, Cond::OwnLeftOfA),
    T(&HeadAt<&H::RanA, 1>, 5, 1, 0, 2, "AAAA"),
    T(&HeadAt<&H::RanB, 1>, 9, 1, 1, 5, "BBBB"),
    T(&HeadAt<&H::RanC, 1>, 13, 1, 2, 8, "CCCC"),
    T(&HeadAt<&H::RanD, 1>, 17, 1, 3, 11, kD30),
    Mark(81, 1, 11, Cond::CorrectionYes, 20),
    Mark(84, 1, 12, Cond::CorrectionNo, 21),
    T(&HeadDate<&H::JitsuNouhinDate>, 86, 1, 13, 22, kDate),
    T(&HeadAt<&H::RanE, 1>, 92, 1, 15, 27, kE18),
    Own(&OwnRest, 2, Cond::OwnLeftOfA),
    T(&HeadAt<&H::RanA, 2>, 5, 2, 0, 3, "AAAA"),
    T(&HeadAt<&H::RanB, 2>, 9, 2, 1, 6, "BBBB"),
    T(&HeadAt<&H::RanC, 2>, 13, 2, 2, 9, "CCCC"),
    T(&HeadAt<&H::RanD, 2>, 17, 2, 3, 12, kD30),
    T(&Company<0>, 72, 2, 14, 23, kName20),
    T(&HeadAt<&H::RanE, 2>, 92, 2, 15, 28, kE18),
    T(&Head<&H::SyaName>, 7, 3, 4, 13, kName20),
    T(&Company<1>, 72, 3, 14, 24, kName20),
    T(&Head<&H::TenName>, 7, 4, 5, 14, kName20),
    T(&Head<&H::SyaTenCode>, 29, 4, 6, 15, "A12345678901"),
    T(&Head<&H::BunruiCode>, 42, 4, 7, 16, "1234"),
    T(&Head<&H::DenpyouKubun>, 47, 4, 8, 17, "12"),
    A(&Head<&H::AiteDenpyouNo>, 50, 4, 9, kAlignAiteDenpyouNo, 11, 18, "A0000000001"),
    A(&Head<&H::TorihikisakiCode>, 62, 4, 10, kAlignTorihikisakiCode, 6, 19, "A12345"),
    T(&Company<2>, 72, 4, 14, 25, kName20),
    T(&HeadDate<&H::HacchuDate>, 94, 4, 16, 29, kDate),
    T(&HeadDate<&H::NouhinDate>, 100, 4, 17, 30, kDate),
    A(&Head<&H::Bin>, 106, 4, 18, kAlignBin, 3, 31, "123"),
};

// The footers: type 1 has its totals on the first F/H/L line, type 2 on
// the second.
const Row kType1Footer[] = {
    T(&HeadAt<&H::RanF, 0>, 5, 23, 38, 51, kF17),
    T(&HeadAt<&H::RanH, 0>, 22, 23, 40, 56, kH12),
    T(&HeadAt<&H::RanL, 0>, 35, 23, 44, 67, kL22),
    N(&GoukeiSuuryou, 58, 23, 45, 6, 1, true, &Head<&H::TeiseiGoukeiSuuryou>, 72, "999999"),
    N(&HeadCorrectedQuantity<false>, 66, 23, 46, 7, 1, false, nullptr, 73, "999999"),
    N(&HeadMoney<&H::GenkaKingakuGoukei>, 85, 23, 47, 9, 0, true, &Head<&H::TeiseiGenkaKingakuGoukei>, 74, kAmount),
    N(&HeadMoney<&H::BaikaKingakuGoukei>, 100, 23, 48, 9, 0, true, &Head<&H::TeiseiBaikaKingakuGoukei>, 75, kAmount),
    T(&HeadAt<&H::RanF, 1>, 5, 24, 38, 52, kF17),
    T(&HeadAt<&H::RanH, 1>, 22, 24, 40, 57, kH12),
    T(&HeadAt<&H::RanL, 1>, 35, 24, 44, 68, kL22),
    Own(&OwnFirst, 25, Cond::OwnLeftOfG),
    T(&HeadAt<&H::RanG, 0>, 5, 25, 39, 53, kG17),
    T(&HeadAt<&H::RanI, 0>, 22, 25, 41, 58, "IIII"),
    T(&HeadAt<&H::RanJ, 0>, 26, 25, 42, 61, "JJJJ"),
    T(&HeadAt<&H::RanK, 0>, 30, 25, 43, 64, "KKKK"),
    T(&HeadAt<&H::RanL, 2>, 35, 25, 44, 69, kL22),
    Own(&OwnRest, 26, Cond::OwnLeftOfG),
    T(&HeadAt<&H::RanG, 1>, 5, 26, 39, 54, kG17),
    T(&HeadAt<&H::RanI, 1>, 22, 26, 41, 59, "IIII"),
    T(&HeadAt<&H::RanJ, 1>, 26, 26, 42, 62, "JJJJ"),
    T(&HeadAt<&H::RanK, 1>, 30, 26, 43, 65, "KKKK"),
    T(&HeadAt<&H::RanL, 3>, 35, 26, 44, 70, kL22),
    T(&HeadAt<&H::RanG, 2>, 5, 27, 39, 55, kG17),
    T(&HeadAt<&H::RanI, 2>, 22, 27, 41, 60, "IIII"),
    T(&HeadAt<&H::RanJ, 2>, 26, 27, 42, 63, "JJJJ"),
    T(&HeadAt<&H::RanK, 2>, 30, 27, 43, 66, "KKKK"),
    T(&HeadAt<&H::RanL, 4>, 35, 27, 44, 71, kL22),
    N(&HeadWide<&H::TeiseiGenkaKingakuGoukei>, 72, 27, 49, 18, 0, false, nullptr, 76, kAmount),
    N(&HeadWide<&H::TeiseiBaikaKingakuGoukei>, 91, 27, 50, 18, 0, false, nullptr, 77, kAmount),
};

// The last two rows print full-width digits, each taking two columns, so a width of 18 holds nine.
// "150" right-aligned from column 91 starts at 91 + 18 - 6 = 103.
const Row kType2Footer[] = {
    T(&HeadAt<&H::RanF, 0>, 5, 24, 38, 51, kF17),
    T(&HeadAt<&H::RanH, 0>, 22, 24, 40, 56, kH12),
    T(&HeadAt<&H::RanL, 0>, 34, 24, 44, 67, kL22),
    T(&HeadAt<&H::RanF, 1>, 5, 25, 38, 52, kF17),
    T(&HeadAt<&H::RanH, 1>, 22, 25, 40, 57, kH12),
    T(&HeadAt<&H::RanL, 1>, 34, 25, 44, 68, kL22),
    N(&GoukeiSuuryou, 58, 25, 45, 6, 1, true, &Head<&H::TeiseiGoukeiSuuryou>, 72, "999999"),
    N(&HeadCorrectedQuantity<true>, 66, 25, 46, 7, 1, false, nullptr, 73, "999999"),
    N(&HeadMoney<&H::GenkaKingakuGoukei>, 85, 25, 47, 9, 0, true, &Head<&H::TeiseiGenkaKingakuGoukei>, 74, kAmount),
    N(&HeadMoney<&H::BaikaKingakuGoukei>, 100, 25, 48, 9, 0, true, &Head<&H::TeiseiBaikaKingakuGoukei>, 75, kAmount),
    Own(&OwnFirst, 26, Cond::OwnLeftOfG),
    T(&HeadAt<&H::RanG, 0>, 5, 26, 39, 53, kG17),
    T(&HeadAt<&H::RanI, 0>, 22, 26, 41, 58, "IIII"),
    T(&HeadAt<&H::RanJ, 0>, 26, 26, 42, 61, "JJJJ"),
    T(&HeadAt<&H::RanK, 0>, 30, 26, 43, 64, "KKKK"),
    T(&HeadAt<&H::RanL, 2>, 34, 26, 44, 69, kL22),
    Own(&OwnRest, 27, Cond::OwnLeftOfG),
    T(&HeadAt<&H::RanG, 1>, 5, 27, 39, 54, kG17),
    T(&HeadAt<&H::RanI, 1>, 22, 27, 41, 59, "IIII"),
    T(&HeadAt<&H::RanJ, 1>, 26, 27, 42, 62, "JJJJ"),
    T(&HeadAt<&H::RanK, 1>, 30, 27, 43, 65, "KKKK"),
    T(&HeadAt<&H::RanL, 3>, 34, 27, 44, 70, kL22),
    T(&HeadAt<&H::RanG, 2>, 5, 28, 39, 55, kG17),
    T(&HeadAt<&H::RanI, 2>, 22, 28, 41, 60, "IIII"),
    T(&HeadAt<&H::RanJ, 2>, 26, 28, 42, 63, "JJJJ"),
    T(&HeadAt<&H::RanK, 2>, 30, 28, 43, 66, "KKKK"),
    T(&HeadAt<&H::RanL, 4>, 34, 28, 44, 71, kL22),
    N(&HeadWide<&H::TeiseiGenkaKingakuGoukei>, 73, 28, 49, 18, 0, false, nullptr, 76, kAmount),
    N(&HeadWide<&H::TeiseiBaikaKingakuGoukei>, 91, 28, 50, 18, 0, false, nullptr, 77, kAmount),
};

// Ties together the three tables of one slip type. The spans do not own their rows, so they may
// only refer to static tables.
struct Layout {
  std::span<const Row> header;
  std::span<const Row> lineRows;
  std::span<const Row> footer;
  int16_t lineBase;    // line k lies on grid lines lineBase + 2k and the next
  // Bounds the fit check only; when printing, the number of lines comes from the caller.
  int16_t checkLines;  // slip lines the fit check walks
};

const Layout& Type1() {
  static const Layout layout{kType1Header, {LineRows<false>(), kLineRowCount}, kType1Footer, 8, 6};
  return layout;
}
const Layout& Type2() {
  static const Layout layout{kType2Header, {LineRows<true>(), kLineRowCount}, kType2Footer, 4, 9};
  return layout;
}

bool OwnNumberShown(Cond cond) {
  // DpNoPrint holds one position at a time, so at most one of the two pairs of Own rows is active.
  // The other conditions give false here.
  return (cond == Cond::OwnLeftOfA && PrtOption.DpNoPrint == kOwnNumberLeftOfA) ||
         (cond == Cond::OwnLeftOfG && PrtOption.DpNoPrint == kOwnNumberLeftOfG);
}

bool Applies(const Row& row, const Typ_DHead& head) {
  switch (row.cond) {
    case Cond::Always: return true;
    case Cond::OwnLeftOfA:
    case Cond::OwnLeftOfG: return OwnNumberShown(row.cond);
    case Cond::CorrectionYes: return head.TeiseiKubun[0] == 1;
    case Cond::CorrectionNo: return head.TeiseiKubun[1] == 1;
  }
  return false;
}

int16_t AlignOf(const Row& row) {
  if (row.alignSetting < 0) return row.align;
  // With the setting on, "123" in the 11-byte box at column 49 starts at 49 + 11 - 3 = 57; with it
  // off, it starts at 49.
  return PrtOption.PrtAlign[row.alignSetting] == 1 ? row.align : 0;
}

// The own slip number as printed: the number (or, under the year-month
// kinds, the text) formatted with at least eight digits. False when it does
// not read as a number.
bool OwnNumberText(const Typ_DHead& head, std::string& text) {
  Currency value = head.JisyaDenpyouNo;
  // Kind 0 uses the numeric field and never looks at the text. For the other kinds the parsed text
  // replaces that value, and on failure `text` is left untouched.
  if (DenpyouNoKind != 0 && !ReadsAsNumber(head.JisyaDenpyouNoText.Text(0), value)) return false;
  const int64_t n = value.ToInteger();
  // The sign is held back so that the padding zeros go between it and the digits.
  std::string digits = std::to_string(n < 0 ? -n : n);
  // 1300123 becomes "01300123". Longer numbers are not cut; the extra digits end up in the second
  // half, which takes everything after the fourth character.
  if (digits.size() < 8) digits.insert(0, 8 - digits.size(), '0');
  text = (n < 0 ? "-" : "") + digits;
  return true;
}

bool PrintLayout(const Layout& layout, const Typ_DHead& head, const std::vector<Typ_DMeisai>& lines,
                 int16_t lineCount) {
  try {
    // Inputs first, so that a slip the layout cannot place leaves no half-
    // filled form in the document.
    if (lineCount < 0 || static_cast<std::size_t>(lineCount) > lines.size()) return false;
    std::string ownNumber;
    // The number is converted only when it will be printed, so one that does not read as a number
    // cannot block a slip whose settings leave it out.
    if (PrtOption.DpNoPrint == kOwnNumberLeftOfA || PrtOption.DpNoPrint == kOwnNumberLeftOfG) {
      if (!OwnNumberText(head, ownNumber)) return false;
    }
    SlipView view{&head, nullptr, &ownNumber};
    // Captures `view` by reference, so the loop below can switch slip lines by changing view.line
    // alone.
    const auto place = [&](const Row& row, int16_t line) {
      if (!Applies(row, head)) return;
      // The result of the field printer is not examined, so the remaining rows are still placed
      // after one fails.
      Fnc_PrintField(row.text(view), row.column, line, row.item, row.strike != nullptr ? 1 : 0,
                     row.strike != nullptr ? row.strike(view) : std::string(), AlignOf(row), row.zeroDigits,
                     row.blankIfZero);
    };
    for (const Row& row : layout.header) place(row, row.line);
    for (int16_t k = 1; k <= lineCount; ++k) {
      // Has to be set before the line rows are placed, because their sources dereference it.
      view.line = &lines[static_cast<std::size_t>(k - 1)];
      const int16_t r = static_cast<int16_t>(layout.lineBase + 2 * k);
      for (const Row& row : layout.lineRows) place(row, static_cast<int16_t>(r + row.line));
    }
    // Back to null for the footer, whose values come from the slip head and the own number.
    view.line = nullptr;
    for (const Row& row : layout.footer) place(row, row.line);
    return true;
  } catch (const std::exception&) {
    // An exception in the middle of the walk also ends as false, but rows placed before it stay in
    // the document.
    return false;
  }
}

bool CheckLayout(const Layout& layout, std::string& message) {
  try {
    // Walks one row with its sample text; false with the message when it
    // does not fit. The alignable boxes are tested unaligned: their samples
    // fill them.
    const auto fits = [&](const Row& row, int16_t line, int lineNo) {
      if (PrnCheckBuff[row.check] == 0) return true;
      // The own number is tested only at the position the settings print it in. The correction
      // marks are tested whenever marked, since their conditions depend on a slip and there is
      // none here.
      if ((row.cond == Cond::OwnLeftOfA || row.cond == Cond::OwnLeftOfG) && !OwnNumberShown(row.cond)) return true;
      const int16_t align = row.alignSetting >= 0 ? 0 : row.align;
      // The strike flag follows the row, but the corrected text is empty because the check has no
      // correction to pass.
      if (Fnc_CheckField(row.sample, row.column, line, row.item, row.strike != nullptr ? 1 : 0, "", align,
                         row.zeroDigits, row.blankIfZero)) {
        return true;
      }
      const std::string name = Fnc_PrnCheckName(row.check);
      // Line rows get the slip line number in front, header and footer rows pass 0 and get the
      // name alone.
      message = (lineNo > 0 ? "明細行" + std::to_string(lineNo) + "行目、" + name : name) + "が正常に印刷できません。";
      return false;
    };
    for (const Row& row : layout.header) {
      if (!fits(row, row.line, 0)) return false;
    }
    // Walks line by line rather than row by row, so the message names the uppermost slip line with
    // a misfit.
    for (int16_t k = 1; k <= layout.checkLines; ++k) {
      const int16_t r = static_cast<int16_t>(layout.lineBase + 2 * k);
      for (const Row& row : layout.lineRows) {
        if (!fits(row, static_cast<int16_t>(r + row.line), k)) return false;
      }
    }
    for (const Row& row : layout.footer) {
      if (!fits(row, row.line, 0)) return false;
    }
    return true;
  } catch (const std::exception&) {
    // Here the result is false without a message having been composed, so callers may find their
    // own text still in `message`.
    return false;
  }
}

}  // namespace

const char* Fnc_PrnCheckName(int entry) {
  // An entry outside the table gives an empty string, never null, so the result can go straight
  // into a std::string.
  return entry >= 0 && entry < kPrnCheckCount ? kPrnCheckNames[entry] : "";
}

bool Fnc_PrintDenpyouType1(const Typ_DHead& head, const std::vector<Typ_DMeisai>& lines, int16_t lineCount) {
  return PrintLayout(Type1(), head, lines, lineCount);
}

bool Fnc_PrintDenpyouType2(const Typ_DHead& head, const std::vector<Typ_DMeisai>& lines, int16_t lineCount) {
  return PrintLayout(Type2(), head, lines, lineCount);
}

bool Fnc_CheckDenpyouType1(std::string& message) { return CheckLayout(Type1(), message); }
bool Fnc_CheckDenpyouType2(std::string& message) { return CheckLayout(Type2(), message); }
