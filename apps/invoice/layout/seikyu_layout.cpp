/*
 * Holds the default invoice layout as tables and writes it to the layout files when SPRINT.QRV is
 * empty. The tables are turned into file records by the Default...Record functions, which start
 * from a blank record and fill in what the table gives. Fnc_SeikyuLayoutFileInit then writes ruled
 * lines, the two basis records, the items with their print strings, and last the own-company
 * texts. Items and texts share record numbers across SPRINT.QRV and SPRINT2.QRV, so the order of
 * those last two steps matters. The slot functions translate between record numbers and the
 * continuous slots through kItemGroups.
 */
#include "apps/invoice/layout/seikyu_layout.hpp"

#include "common/data/record_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/fileio/file_numbers.hpp"
#include "common/records/kanri.hpp"

namespace seplin {

namespace invoice {

namespace {

constexpr const char* kMincho = "ＭＳ 明朝";
constexpr const char* kGothic = "ＭＳ ゴシック";
constexpr bool Y = true;
constexpr bool N = false;

// record, font, size, bold, underline, print, X, Y, print string
constexpr DefaultItem kItems[] = {
    // 自社情報欄
    {50, kMincho, 18, Y, N, Y, 60, 1, "ご請求書"},
    {51, kGothic, 11, N, N, Y, 80, 3, "YYYY 年 MM 月 DD 日"},
    {52, kMincho, 11, N, Y, Y, 91, 1, "頁№ @@@"},
    {53, kGothic, 11, N, N, Y, 75, 5, nullptr},
    {54, kGothic, 11, N, N, Y, 75, 6, nullptr},
    {55, kGothic, 11, N, N, Y, 75, 7, nullptr},
    {56, kGothic, 11, N, N, Y, 83, 8, nullptr},
    {57, kGothic, 11, N, N, Y, 83, 9, nullptr},
    {58, kGothic, 11, N, N, Y, 61, 13, nullptr},
    {59, kGothic, 11, N, N, Y, 61, 14, nullptr},
    {60, kGothic, 11, N, N, N, 0, 0, nullptr},
    {61, kGothic, 11, N, N, N, 0, 0, nullptr},
    {62, kGothic, 11, N, N, N, 0, 0, nullptr},
    {63, kMincho, 11, N, N, Y, 9, 13, nullptr},
    {64, kMincho, 11, N, N, Y, 9, 14, nullptr},
    {65, kGothic, 11, N, N, N, 0, 0, nullptr},
    {66, kGothic, 11, N, N, N, 0, 0, nullptr},
    {67, kMincho, 11, N, N, Y, 9, 18.5f, nullptr},
    // 得意先住所欄
    {100, kMincho, 11, N, N, Y, 10, 4, "〒"},
    {101, kMincho, 11, N, N, Y, 10, 6, nullptr},
    {102, kMincho, 11, N, N, Y, 10, 7, nullptr},
    {103, kMincho, 11, Y, Y, Y, 10, 9, " 様"},
    // 請求額欄
    {150, kGothic, 11, N, N, Y, 10, 16.75f, "前回請求額"},
    {151, kGothic, 11, N, N, Y, 23, 16.75f, "御入金額"},
    {152, kGothic, 11, N, N, Y, 35, 16.75f, "繰越金額"},
    {153, kGothic, 11, N, N, Y, 47, 16.75f, "今回金額"},
    {154, kMincho, 11, N, N, Y, 45, 18.5f, nullptr},
    {155, kGothic, 11, N, N, Y, 58, 16.75f, "消費税額"},
    {156, kMincho, 11, N, N, Y, 57, 18.5f, nullptr},
    {157, kGothic, 11, N, N, Y, 81, 16.75f, "今 回 御 請 求 額"},
    {158, kMincho, 14, Y, N, Y, 85, 18.5f, nullptr},
    // 明細欄
    {200, kGothic, 10, N, N, Y, 10, 21.425f, "日 付"},
    {201, kMincho, 10, N, N, Y, 10, 22.625f, "MM/DD"},
    {202, kGothic, 10, N, N, Y, 17, 21.425f, "伝票番号"},
    {203, kMincho, 10, N, N, Y, 16, 22.625f, nullptr},
    {204, kGothic, 10, N, N, Y, 27, 21.425f, "品名・規格"},
    {205, kMincho, 10, N, N, Y, 27, 22.625f, nullptr},
    {206, kMincho, 10, N, N, Y, 27, 23.625f, nullptr},
    {207, kGothic, 10, N, N, N, 51, 21.425f, "商品コード"},
    {208, kMincho, 10, N, N, N, 0, 0, nullptr},
    {209, kMincho, 10, N, N, N, 0, 0, nullptr},
    {210, kGothic, 10, N, N, Y, 51, 21.425f, "色/入数"},
    {211, kMincho, 10, N, N, Y, 51, 22.625f, nullptr},
    {212, kMincho, 10, N, N, Y, 51, 23.625f, nullptr},
    {213, kGothic, 10, N, N, Y, 59, 21.425f, "ｻｲｽﾞ/ｹｰｽ"},
    {214, kMincho, 10, N, N, Y, 60, 22.625f, nullptr},
    {215, kMincho, 10, N, N, Y, 60, 23.625f, nullptr},
    {216, kGothic, 10, N, N, Y, 67, 21.425f, "単位"},
    {217, kMincho, 10, N, N, Y, 67.5f, 23.625f, nullptr},
    {218, kGothic, 10, N, N, Y, 73, 21.425f, "数 量"},
    {219, kMincho, 10, N, N, Y, 72, 23.625f, nullptr},
    {220, kGothic, 10, N, N, Y, 82, 21.425f, "単  価"},
    {221, kMincho, 10, N, N, Y, 80, 23.625f, nullptr},
    {222, kGothic, 10, N, N, Y, 93, 21.425f, "金  額"},
    {223, kMincho, 10, N, N, Y, 90, 23.625f, nullptr},
    // 頁計欄
    {250, kGothic, 11, N, N, Y, 73, 60.75f, "頁計 (御買上額)"},
    {251, kMincho, 10, N, N, Y, 90, 60.75f, nullptr},
};
// 57 of the 61 slots have a default. Records 104, 159, 224 and 252, the last of their groups, have
// none.
static_assert(std::size(kItems) == 57);

// All three colour bytes are equal, so the grey does not depend on the byte order of red and blue.
constexpr int32_t kGrey = 0xCCCCCC;

// x1, x2, y1, y2, width, style, kind, colour
constexpr DefaultKeisen kKeisens[] = {
    {9, 68.5f, 17.5f, 19, 1, 0, 2, kGrey},
    {9, 68.5f, 17.5f, 21, 5, 0, 0, 0},
    {9, 68.5f, 19, 19, 1, 0, 0, 0},
    {21.5f, 32.5f, 17.5f, 21, 1, 0, 0, 0},
    {44.5f, 56.5f, 17.5f, 21, 1, 0, 0, 0},
    {80, 100.5f, 17.5f, 19, 1, 0, 2, kGrey},
    {80, 100.5f, 17.5f, 21, 5, 0, 0, 0},
    {80, 100.5f, 19, 19, 1, 0, 0, 0},
    {9, 100.5f, 22, 23.5f, 1, 0, 2, kGrey},
    {9, 100.5f, 22, 22, 5, 0, 0, 0},
    {9, 9, 22, 61.5f, 5, 0, 0, 0},
    {9, 85.5f, 61.5f, 61.5f, 5, 0, 0, 0},
    {9, 100.5f, 22, 61.5f, 5, 0, 0, 0},
    {71.5f, 100.5f, 61.5f, 63, 5, 0, 0, 0},
    {89.5f, 89.5f, 61.5f, 63, 1, 0, 0, 0},
    {15.5f, 26.5f, 22, 61.5f, 1, 0, 0, 0},
    {50.5f, 58.5f, 22, 61.5f, 1, 0, 0, 0},
    {66.5f, 71.5f, 22, 61.5f, 1, 0, 0, 0},
    {79.5f, 89.5f, 22, 61.5f, 1, 0, 0, 0},
    {9, 100.5f, 23.5f, 23.5f, 3, 0, 0, 0},
    // the detail rows, k = 0 .. 8: rows 25.5 + 4k to 27.5 + 4k
    {9, 100.5f, 25.5f, 27.5f, 1, 0, 0, 0},
    {9, 100.5f, 29.5f, 31.5f, 1, 0, 0, 0},
    {9, 100.5f, 33.5f, 35.5f, 1, 0, 0, 0},
    {9, 100.5f, 37.5f, 39.5f, 1, 0, 0, 0},
    {9, 100.5f, 41.5f, 43.5f, 1, 0, 0, 0},
    {9, 100.5f, 45.5f, 47.5f, 1, 0, 0, 0},
    {9, 100.5f, 49.5f, 51.5f, 1, 0, 0, 0},
    {9, 100.5f, 53.5f, 55.5f, 1, 0, 0, 0},
    {9, 100.5f, 57.5f, 59.5f, 1, 0, 0, 0},
};
// 29 lines fill records 3 to 5 and five positions of record 6. The 20 records have room for 160,
// and DefaultKeisenRecords does not check for more than that.
static_assert(std::size(kKeisens) == 29);

constexpr DefaultText kOwnCompanyTexts[] = {
    {53, "〒 123-4567"},
    {54, "東京都○○区○○1-2-3"},
    {55, "株式会社○○○○"},
    {56, "TEL:03-0000-0000"},
    {57, "FAX:03-0000-0001"},
    {58, "取引先銀行　銀行名　口座種類　口座番号"},
    {59, "　　　　　　銀行名　口座種類　口座番号"},
    {60, ""},
    {61, ""},
    {62, ""},
    {63, "毎度ありがとうございます｡"},
    {64, "下記の通り御請求申し上げます｡"},
    {65, ""},
    {66, ""},
    {67, "*********************    請求金額は1頁目に表示しています。          *********************"},
};
// Ties the table to the record range 53 to 67, 15 texts. An unused one needs an entry with an
// empty string.
static_assert(std::size(kOwnCompanyTexts) == kOwnCompanyLastRecord - kOwnCompanyFirstRecord + 1);

// True is -1, all 16 bits set, and appears in the file as FF FF. The comma flags of record 2 are
// bytes and use 1 instead.
constexpr int16_t Flag(bool b) { return b ? -1 : 0; }

// A null pointer is taken as an empty text, so an item without a print string still gets a record,
// and that record replaces whatever was stored there.
Typ_Text256 TextRecord(const char* text) {
  Typ_Text256 rec{};
  rec.TextData.Set(text == nullptr ? "" : text);
  return rec;
}

}  // namespace

// The record numbers have gaps between the groups, so the group is looked up first. Slot 34 lies
// in the group that starts at slot 33 with record 200, giving 200 + 1 = 201.
int32_t SprintRecItem(int slot) {
  for (const ItemGroup& g : kItemGroups) {
    if (slot >= g.firstSlot && slot < g.firstSlot + g.count) return g.firstRecord + (slot - g.firstSlot);
  }
  return 0;
}

// The reverse of SprintRecItem: record 251 gives 58 + 1 = 59. Record 68 falls between two groups
// and gives -1, as 0 is a valid slot.
int SlotOfSprintRecord(int32_t recordNo) {
  for (const ItemGroup& g : kItemGroups) {
    if (recordNo >= g.firstRecord && recordNo < g.firstRecord + g.count) {
      return g.firstSlot + static_cast<int>(recordNo - g.firstRecord);
    }
  }
  return -1;
}

std::span<const DefaultItem> DefaultItems() { return kItems; }

// Null does not mean that the record has no slot: 104 belongs to slot 22 but has no default.
const DefaultItem* DefaultItemOf(int32_t recordNo) {
  for (const DefaultItem& item : kItems) {
    if (item.record == recordNo) return &item;
  }
  return nullptr;
}

std::span<const DefaultKeisen> DefaultKeisens() { return kKeisens; }
std::span<const DefaultText> DefaultOwnCompanyTexts() { return kOwnCompanyTexts; }

// The print string is not part of this record. It goes to SPRINT2.QRV under the same number, so a
// caller that restores an item has to write both.
Typ_SeikyuItem DefaultItemRecord(const DefaultItem& item) {
  Typ_SeikyuItem rec = Fnc_GetBlankSeikyuItem();
  rec.ItemFontName.Set(item.font);
  rec.ItemFontSize = item.size;
  rec.ItemBold = Flag(item.bold);
  rec.ItemUnderline = Flag(item.underline);
  rec.ItemPrint = Flag(item.print);
  rec.ItemX = item.x;
  rec.ItemY = item.y;
  return rec;
}

// The row height of 240 twips equals the 12 point font at 20 twips to the point, and the top
// margin is two such rows.
Typ_SeikyuItem DefaultHeightRecord() {
  Typ_SeikyuItem rec = Fnc_GetBlankSeikyuItem();
  rec.ItemFontName.Set(kGothic);
  rec.ItemFontSize = 12;
  rec.BaseValue[0] = 240;  // row height in twips
  rec.BaseValue[1] = 480;  // top margin
  rec.BaseValue[2] = 0;    // left margin
  rec.BaseValue[3] = 2;    // printed lines per detail item
  // 19 items of 2 lines take 38 rows, which is the distance from the rule at 23.5 to the bottom of
  // the detail box at 61.5. Changing either count means moving the ruled lines as well.
  rec.BaseValue[4] = 19;   // detail items per page
  rec.BaseOption = 0;      // fixed row height
  return rec;
}

// The column width of 110 twips is half of the 11 point font size, 220 twips, the width of a
// half-width character.
Typ_SeikyuItem DefaultWidthRecord() {
  Typ_SeikyuItem rec = Fnc_GetBlankSeikyuItem();
  rec.ItemFontName.Set(kGothic);
  rec.ItemFontSize = 11;
  rec.BaseValue[0] = 110;  // column width in twips
  rec.BaseOption = 0;      // fixed column width
  // The value must be exactly 1: FormatAmount takes any other value as no separators.
  for (uint8_t& flag : rec.CommaFlag) flag = 1;
  return rec;
}

std::array<Typ_Keisen, kKeisenRecordCount> DefaultKeisenRecords() {
  std::array<Typ_Keisen, kKeisenRecordCount> recs;
  // Every record is blanked first, so the positions after the last line and the records without
  // lines do not hold leftover memory.
  recs.fill(Fnc_GetBlankKeisen());
  // The count stands in the first record alone and covers the lines of all twenty.
  recs[0].KeisenCount = static_cast<int16_t>(std::size(kKeisens));
  for (int n = 0; n < static_cast<int>(std::size(kKeisens)); ++n) {
    Typ_Keisen& rec = recs[static_cast<std::size_t>(KeisenRecordOf(n) - SprintRecKeisen)];
    const int p = KeisenPositionOf(n);
    const DefaultKeisen& line = kKeisens[n];
    rec.KeisenX1[p] = line.x1;
    rec.KeisenX2[p] = line.x2;
    rec.KeisenY1[p] = line.y1;
    rec.KeisenY2[p] = line.y2;
    rec.KeisenWidth[p] = line.width;
    rec.KeisenStyle[p] = line.style;
    rec.KeisenKind[p] = line.kind;
    rec.KeisenColor[p] = line.color;
  }
  return recs;
}

// Needs the layout files open. The result tells whether the state of SPRINT.QRV could be found
// out, not whether the writes went through.
bool Fnc_SeikyuLayoutFileInit() {
  int16_t fileNo = 0;
  if (!dataslot::FileNoOf(dataslot::kSPrint, fileNo)) return false;
  uint64_t length = 0;
  int16_t errNo = 0;
  if (!fileio::FileLength(fileNo, length, errNo)) return false;
  // The length of SPRINT.QRV alone decides. A single record counts as an existing layout, and what
  // SPRINT2.QRV holds plays no part.
  if (length != 0) return true;

  // Every write below stands alone: one that fails is skipped, the rest go on.
  const auto keisens = DefaultKeisenRecords();
  for (int32_t i = 0; i < kKeisenRecordCount; ++i) {
    (void)Fnc_WriteKeisen(SprintRecKeisen + i, keisens[static_cast<std::size_t>(i)], true);
  }
  (void)Fnc_WriteSeikyuItem(SprintRecHeight, DefaultHeightRecord(), true);
  (void)Fnc_WriteSeikyuItem(SprintRecWidth, DefaultWidthRecord(), true);
  // Goes through the table in ascending record order, so record 251 is the last written to
  // SPRINT.QRV and sets the length of the file.
  for (const DefaultItem& item : kItems) {
    (void)Fnc_WriteSeikyuItem(item.record, DefaultItemRecord(item), true);
    (void)Fnc_WriteSprintText256(item.record, TextRecord(item.printString), true);
  }
  // Has to follow the item loop: items 53 to 67 have no print string, so that loop writes blanks
  // to these same SPRINT2.QRV records. In the other order the own-company texts would be lost.
  for (const DefaultText& text : kOwnCompanyTexts) {
    (void)Fnc_WriteSprintText256(text.record, TextRecord(text.text), true);
  }
  return true;
}

}  // namespace invoice

}  // namespace seplin
