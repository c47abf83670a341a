// Records of the invoice layout file SPRINT.QRV (256-byte slots): layout
// items (records 1, 2, 50 and above, 300) and ruled lines (records 3-22).
// SPRINT2.QRV holds Typ_Text256 and SPRINT3.QRV Typ_Kanri (kanri.hpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/records/fixed_text.hpp"
#include "common/records/packed_number.hpp"
#include "common/records/record_bytes.hpp"

inline constexpr int kSprintSlotLength = 256;

#pragma pack(push, 1)

// One layout item, or the grid basis (records 1 and 2) or the paper (300).
// Flags are 16-bit integers, -1 true and 0 false. 132 bytes used.
struct Typ_SeikyuItem {
  FixedText<64> ItemFontName = {};  // 0
  PackedFloat ItemFontSize = 0;     // 64: points
  PackedInt16 ItemBold = 0;         // 68
  PackedFloat ItemX = 0;            // 70: grid column
  PackedFloat ItemY = 0;            // 74: grid row
  PackedFloat BaseValue[5] = {};    // 78: records 1, 2 and 300 only
  uint8_t ItemReserved[20] = {};    // 98
  uint8_t BaseOption = 0;           // 118: records 1, 2 and 300 only
  uint8_t CommaFlag[6] = {};        // 119: record 2 only
  uint8_t OptionReserved[3] = {};   // 125
  PackedInt16 ItemUnderline = 0;    // 128
  PackedInt16 ItemPrint = 0;        // 130: printed only when non-zero
};

// Eight ruled lines; line n lies in record 3 + n / 8 at position n % 8.
// 256 bytes used.
struct Typ_Keisen {
  PackedInt16 KeisenCount = 0;      // 0: lines in use, record 3 only
  PackedFloat KeisenX1[8] = {};     // 2
  PackedFloat KeisenX2[8] = {};     // 34
  PackedFloat KeisenY1[8] = {};     // 66
  PackedFloat KeisenY2[8] = {};     // 98
  PackedInt16 KeisenWidth[8] = {};  // 130
  PackedInt16 KeisenStyle[8] = {};  // 146
  PackedInt16 KeisenKind[8] = {};   // 162: 0 box, 1 line, 2 filled box
  PackedInt32 KeisenColor[8] = {};  // 178: RGB, red in the low byte
  uint8_t KeisenReserved[46] = {};  // 210
};

#pragma pack(pop)

static_assert(sizeof(Typ_SeikyuItem) == 132);
static_assert(offsetof(Typ_SeikyuItem, ItemFontName) == 0);
static_assert(offsetof(Typ_SeikyuItem, ItemFontSize) == 64);
static_assert(offsetof(Typ_SeikyuItem, ItemBold) == 68);
static_assert(offsetof(Typ_SeikyuItem, ItemX) == 70);
static_assert(offsetof(Typ_SeikyuItem, ItemY) == 74);
static_assert(offsetof(Typ_SeikyuItem, BaseValue) == 78);
static_assert(offsetof(Typ_SeikyuItem, ItemReserved) == 98);
static_assert(offsetof(Typ_SeikyuItem, BaseOption) == 118);
static_assert(offsetof(Typ_SeikyuItem, CommaFlag) == 119);
static_assert(offsetof(Typ_SeikyuItem, OptionReserved) == 125);
static_assert(offsetof(Typ_SeikyuItem, ItemUnderline) == 128);
static_assert(offsetof(Typ_SeikyuItem, ItemPrint) == 130);
static_assert(sizeof(Typ_SeikyuItem) <= kSprintSlotLength);

static_assert(sizeof(Typ_Keisen) == 256 && sizeof(Typ_Keisen) <= kSprintSlotLength);
static_assert(offsetof(Typ_Keisen, KeisenCount) == 0);
static_assert(offsetof(Typ_Keisen, KeisenX1) == 2);
static_assert(offsetof(Typ_Keisen, KeisenX2) == 34);
static_assert(offsetof(Typ_Keisen, KeisenY1) == 66);
static_assert(offsetof(Typ_Keisen, KeisenY2) == 98);
static_assert(offsetof(Typ_Keisen, KeisenWidth) == 130);
static_assert(offsetof(Typ_Keisen, KeisenStyle) == 146);
static_assert(offsetof(Typ_Keisen, KeisenKind) == 162);
static_assert(offsetof(Typ_Keisen, KeisenColor) == 178);
static_assert(offsetof(Typ_Keisen, KeisenReserved) == 210);

inline Typ_SeikyuItem Fnc_GetBlankSeikyuItem() { return Typ_SeikyuItem{}; }
inline Typ_Keisen Fnc_GetBlankKeisen() { return Typ_Keisen{}; }
