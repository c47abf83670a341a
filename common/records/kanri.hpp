// Records of the management ledger KANRI.QRV, of the per-installation file
// KANRI2.QRV and of the record shapes they share with the invoice layout files
// (SPRINT2.QRV holds Typ_Text256, SPRINT3.QRV holds Typ_Kanri).
// All these files have 256-byte slots.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/records/fixed_text.hpp"
#include "common/records/packed_number.hpp"
#include "common/records/record_bytes.hpp"

inline constexpr int kKanriSlotLength = 256;

#pragma pack(push, 1)

// The general management record (240 bytes used).
struct Typ_Kanri {
  FixedText<20> KanriName[3] = {};  // 0: three text lines
  PackedInt32 KanriLong[10] = {};   // 60: counters and numeric settings
  PackedInt32 KanriLong2[10] = {};  // 100
  uint8_t KanriByte[100] = {};      // 140: flags, codes, per-field settings
};

// The function-key table, the first 80 bytes of KANRI record 23.
struct Typ_FKeyTable {
  PackedInt16 KeyIdx[20] = {};   // 0: 0-15 = F1-F16, 16 = Esc
  PackedInt16 KeyCode[20] = {};  // 40: virtual-key code of each function slot
};

// One 256-byte text filling its slot (printer names, invoice print strings).
struct Typ_Text256 {
  FixedText<256> TextData = {};  // 0
};

// Slip print options (100 bytes used).
struct Typ_PrintOption {
  FixedText<64> FontName = {};  // 0
  PackedFloat FontSize = 0;     // 64: points
  PackedInt32 PaperWidth = 0;   // 68: inches
  PackedInt32 PaperHeight = 0;  // 72: inches
  uint8_t PSAssign = 0;         // 76: non-zero = size the page to PaperWidth x PaperHeight
  uint8_t PrtAlign[21] = {};    // 77: 0 left-aligned, 1 right-aligned, per slip field
  uint8_t DpNoPrint = 0;        // 98: where the own slip number is printed
  uint8_t SetDefPerChk = 0;     // 99: non-zero = one print job per slip
};

// KANRI2 coordinates and paper choice, read and written as raw numbers
// (240 bytes used).
struct Typ_KanriRaw {
  PackedInt32 RawLong[10] = {};   // 0
  PackedInt32 RawLong2[10] = {};  // 40
  uint8_t RawByte[160] = {};      // 80
};

#pragma pack(pop)

static_assert(sizeof(Typ_Kanri) == 240);
static_assert(offsetof(Typ_Kanri, KanriName) == 0);
static_assert(offsetof(Typ_Kanri, KanriLong) == 60);
static_assert(offsetof(Typ_Kanri, KanriLong2) == 100);
static_assert(offsetof(Typ_Kanri, KanriByte) == 140);

static_assert(sizeof(Typ_FKeyTable) == 80);
static_assert(offsetof(Typ_FKeyTable, KeyIdx) == 0);
static_assert(offsetof(Typ_FKeyTable, KeyCode) == 40);

static_assert(sizeof(Typ_Text256) == 256);
static_assert(offsetof(Typ_Text256, TextData) == 0);

static_assert(sizeof(Typ_PrintOption) == 100);
static_assert(offsetof(Typ_PrintOption, FontName) == 0);
static_assert(offsetof(Typ_PrintOption, FontSize) == 64);
static_assert(offsetof(Typ_PrintOption, PaperWidth) == 68);
static_assert(offsetof(Typ_PrintOption, PaperHeight) == 72);
static_assert(offsetof(Typ_PrintOption, PSAssign) == 76);
static_assert(offsetof(Typ_PrintOption, PrtAlign) == 77);
static_assert(offsetof(Typ_PrintOption, DpNoPrint) == 98);
static_assert(offsetof(Typ_PrintOption, SetDefPerChk) == 99);

static_assert(sizeof(Typ_KanriRaw) == 240);
static_assert(offsetof(Typ_KanriRaw, RawLong) == 0);
static_assert(offsetof(Typ_KanriRaw, RawLong2) == 40);
static_assert(offsetof(Typ_KanriRaw, RawByte) == 80);

static_assert(sizeof(Typ_Kanri) <= kKanriSlotLength && sizeof(Typ_Text256) <= kKanriSlotLength);

// Blank records: every number 0, every text NUL (all zero bytes).
inline Typ_Kanri Fnc_GetBlankKanri() { return Typ_Kanri{}; }
inline Typ_FKeyTable Fnc_GetBlankFKeyTable() { return Typ_FKeyTable{}; }
inline Typ_Text256 Fnc_GetBlankText256() { return Typ_Text256{}; }
inline Typ_PrintOption Fnc_GetBlankPrintOption() { return Typ_PrintOption{}; }
inline Typ_KanriRaw Fnc_GetBlankKanriRaw() { return Typ_KanriRaw{}; }
