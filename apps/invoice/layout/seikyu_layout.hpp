// The invoice layout of one installation: where each record of SPRINT.QRV,
// SPRINT2.QRV and SPRINT3.QRV lies, the 61 item slots the print run reads,
// and the default layout. The first-start writer and the resets of the layout
// editors all take their defaults from the tables here.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/records/invoice_layout.hpp"

namespace seplin {

namespace invoice {

// Record map of SPRINT.QRV (and, under the same numbers, SPRINT2/SPRINT3).
inline constexpr int32_t SprintRecHeight = 1;   // row-height basis, margins, lines and items per page
inline constexpr int32_t SprintRecWidth = 2;    // column-width basis and the six comma flags
inline constexpr int32_t SprintRecKeisen = 3;   // first of the ruled-line records
inline constexpr int32_t kKeisenRecordCount = 20;  // records 3-22
inline constexpr int32_t kKeisenPerRecord = 8;
inline constexpr int32_t kMaxKeisen = 150;      // the ruled-line editor keeps at most this many
inline constexpr int32_t SprintRecPaper = 300;  // paper (SPRINT), printer name (SPRINT2), paper code (SPRINT3)

// SPRINT2.QRV records 53-67: the own-company texts.
inline constexpr int32_t kOwnCompanyFirstRecord = 53;
inline constexpr int32_t kOwnCompanyLastRecord = 67;

// Indexes of CommaFlag in record 2.
enum CommaFlagIndex : int {
  kCommaKonkai = 0,     // 今回金額
  kCommaTax = 1,        // 消費税額
  kCommaSeikyu = 2,     // 今回御請求額
  kCommaUnitPrice = 3,  // detail unit price
  kCommaAmount = 4,     // detail amount
  kCommaPageTotal = 5,  // page total
};

// One group of layout items: the records firstRecord .. firstRecord+count-1
// fill the slots firstSlot .. firstSlot+count-1. The last record of every
// group but the first is read and never written.
struct ItemGroup {
  int32_t firstRecord;
  int16_t firstSlot;
  int16_t count;
};
inline constexpr std::array<ItemGroup, 5> kItemGroups = {{
    {50, 0, 18},    // 自社情報欄
    {100, 18, 5},   // 得意先住所欄
    {150, 23, 10},  // 請求額欄
    {200, 33, 25},  // 明細欄
    {250, 58, 3},   // 頁計欄
}};
inline constexpr int kItemSlotCount = 61;

// The SPRINT.QRV record of an item slot (0-60); 0 for any other slot.
int32_t SprintRecItem(int slot);
// The item slot of a SPRINT.QRV record; -1 when the record holds no item.
int SlotOfSprintRecord(int32_t recordNo);

// The ruled line n (from 0) lies in this record, at this position.
inline constexpr int32_t KeisenRecordOf(int n) { return SprintRecKeisen + n / kKeisenPerRecord; }
inline constexpr int KeisenPositionOf(int n) { return n % kKeisenPerRecord; }

// One item of the default layout. printString is null for an item that has no
// print string of its own (its SPRINT2.QRV record is written blank).
struct DefaultItem {
  int32_t record;
  const char* font;
  float size;
  bool bold;
  bool underline;
  bool print;
  float x;
  float y;
  const char* printString;
};

// One ruled line of the default layout.
struct DefaultKeisen {
  float x1, x2, y1, y2;
  int16_t width;
  int16_t style;
  int16_t kind;  // 0 box, 1 line, 2 filled box
  int32_t color;  // RGB, red in the low byte
};

// One own-company text (SPRINT2.QRV records 53-67).
struct DefaultText {
  int32_t record;
  const char* text;
};

// The 57 items in writing order (group by group, ascending records).
std::span<const DefaultItem> DefaultItems();
// The default of one item record; null when the record holds no item of the layout.
const DefaultItem* DefaultItemOf(int32_t recordNo);
// The 29 default ruled lines in order.
std::span<const DefaultKeisen> DefaultKeisens();
// The 15 own-company texts, records 53 to 67.
std::span<const DefaultText> DefaultOwnCompanyTexts();

// The records built from the tables.
Typ_SeikyuItem DefaultItemRecord(const DefaultItem& item);
Typ_SeikyuItem DefaultHeightRecord();  // record 1
Typ_SeikyuItem DefaultWidthRecord();   // record 2
// Records 3-22 in order, with KeisenCount in the first.
std::array<Typ_Keisen, kKeisenRecordCount> DefaultKeisenRecords();

// At the start of Seplin, once the layout files are open: writes the default
// layout when SPRINT.QRV is empty and leaves the files alone otherwise. A
// record that cannot be written is skipped. False only when the length of
// SPRINT.QRV cannot be read.
bool Fnc_SeikyuLayoutFileInit();

}  // namespace invoice

}  // namespace seplin
