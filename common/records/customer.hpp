// Customer records: TOKUI.QRV (256-byte slots) and TOKUI2.QRV (512-byte
// slots), one customer at the same record number of both files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/records/currency.hpp"
#include "common/records/fixed_text.hpp"
#include "common/records/packed_number.hpp"
#include "common/records/record_bytes.hpp"

inline constexpr int kTokuiSlotLength = 256;
inline constexpr int kTokui2SlotLength = 512;

#pragma pack(push, 1)

// Customer part 1 (88 bytes used).
struct Typ_Tokui {
  uint8_t TokuiReserved[8] = {};       // 0
  FixedText<12> TenCode = {};          // 8: store code
  FixedText<8> TokuisakiNo = {};       // 20: customer number, key of TOKUIS1
  FixedText<20> TenName = {};          // 28: store name, key of TOKUIS3
  FixedText<20> SyaName = {};          // 48: company name, key of TOKUIS2
  FixedText<4> BunruiCode = {};        // 68
  FixedText<2> DenpyouKubun = {};      // 72
  FixedText<6> TorihikisakiCode = {};  // 74
  PackedInt32 TokuiReservedLong = 0;   // 80
  PackedInt16 TokuiReservedInt1 = 0;   // 84
  PackedInt16 TokuiReservedInt2 = 0;   // 86
};

// Customer part 2 (342 bytes used).
struct Typ_Tokui2 {
  FixedText<8> YuubinNo = {};        // 0: postal code
  FixedText<50> Address[2] = {};     // 8
  FixedText<20> Denwa[2] = {};       // 108
  FixedText<20> Fax = {};            // 148
  FixedText<50> SeikyusyoName = {};  // 168: name printed on invoices
  FixedText<50> Bikou[2] = {};       // 218
  PackedInt16 Shimebi = 0;           // 318: closing day, 31 = month end
  PackedInt16 SeikyuTsuki = 0;       // 320: billing month offset
  PackedInt16 SeikyuBi = 0;          // 322: billing day, 31 = month end
  Currency SyouhizeiRitsu = {};      // 324: tax rate in percent, 0 = base rate
  uint8_t DenpyouSyurui = 0;         // 332: 0 type 1, 1 type 2
  uint8_t SyouhizeiUmu = 0;          // 333
  uint8_t SeikyusyoKingaku = 0;      // 334: 0 cost side, 1 selling side
  uint8_t SeikyusyoHikae = 0;        // 335
  uint8_t Tokui2Reserved[6] = {};    // 336
};

#pragma pack(pop)

static_assert(sizeof(Typ_Tokui) == 88);
static_assert(offsetof(Typ_Tokui, TokuiReserved) == 0);
static_assert(offsetof(Typ_Tokui, TenCode) == 8);
static_assert(offsetof(Typ_Tokui, TokuisakiNo) == 20);
static_assert(offsetof(Typ_Tokui, TenName) == 28);
static_assert(offsetof(Typ_Tokui, SyaName) == 48);
static_assert(offsetof(Typ_Tokui, BunruiCode) == 68);
static_assert(offsetof(Typ_Tokui, DenpyouKubun) == 72);
static_assert(offsetof(Typ_Tokui, TorihikisakiCode) == 74);
static_assert(offsetof(Typ_Tokui, TokuiReservedLong) == 80);
static_assert(offsetof(Typ_Tokui, TokuiReservedInt1) == 84);
static_assert(offsetof(Typ_Tokui, TokuiReservedInt2) == 86);
static_assert(sizeof(Typ_Tokui) <= kTokuiSlotLength);

static_assert(sizeof(Typ_Tokui2) == 342);
static_assert(offsetof(Typ_Tokui2, YuubinNo) == 0);
static_assert(offsetof(Typ_Tokui2, Address) == 8);
static_assert(offsetof(Typ_Tokui2, Denwa) == 108);
static_assert(offsetof(Typ_Tokui2, Fax) == 148);
static_assert(offsetof(Typ_Tokui2, SeikyusyoName) == 168);
static_assert(offsetof(Typ_Tokui2, Bikou) == 218);
static_assert(offsetof(Typ_Tokui2, Shimebi) == 318);
static_assert(offsetof(Typ_Tokui2, SeikyuTsuki) == 320);
static_assert(offsetof(Typ_Tokui2, SeikyuBi) == 322);
static_assert(offsetof(Typ_Tokui2, SyouhizeiRitsu) == 324);
static_assert(offsetof(Typ_Tokui2, DenpyouSyurui) == 332);
static_assert(offsetof(Typ_Tokui2, SyouhizeiUmu) == 333);
static_assert(offsetof(Typ_Tokui2, SeikyusyoKingaku) == 334);
static_assert(offsetof(Typ_Tokui2, SeikyusyoHikae) == 335);
static_assert(offsetof(Typ_Tokui2, Tokui2Reserved) == 336);
static_assert(sizeof(Typ_Tokui2) <= kTokui2SlotLength);

inline Typ_Tokui Fnc_GetBlankTokui() { return Typ_Tokui{}; }
inline Typ_Tokui2 Fnc_GetBlankTokui2() { return Typ_Tokui2{}; }
