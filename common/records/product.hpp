// The product record GOODS.QRV (256-byte slots).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "common/numfmt/numfmt.hpp"
#include "common/records/currency.hpp"
#include "common/records/fixed_text.hpp"
#include "common/records/packed_number.hpp"
#include "common/records/record_bytes.hpp"

inline constexpr int kGoodsSlotLength = 256;

#pragma pack(push, 1)

// One product (152 bytes used). Product code 2 comes first on disk, code 1 last.
struct Typ_Goods {
  uint8_t GoodsReserved[8] = {};         // 0
  FixedText<13> SyouhinCode2 = {};       // 8: key of GOODSS3
  FixedText<8> SyouhinNo = {};           // 21: product number, key of GOODSS1
  FixedText<25> Hinmei = {};             // 29: product name, key of GOODSS4
  FixedText<25> Kikaku = {};             // 54
  FixedText<25> GoodsReservedText = {};  // 79: never written
  FixedText<7> Iro = {};                 // 104
  PackedInt32 Irisu = 0;                 // 111: pieces per case x 10
  FixedText<5> Size = {};                // 115
  FixedText<3> Tani = {};                // 120
  Currency GenTanka = {};                // 123: cost unit price x 100
  Currency BaiTanka = {};                // 131: selling unit price
  FixedText<13> SyouhinCode1 = {};       // 139: key of GOODSS2
};

#pragma pack(pop)

static_assert(sizeof(Typ_Goods) == 152);
static_assert(offsetof(Typ_Goods, GoodsReserved) == 0);
static_assert(offsetof(Typ_Goods, SyouhinCode2) == 8);
static_assert(offsetof(Typ_Goods, SyouhinNo) == 21);
static_assert(offsetof(Typ_Goods, Hinmei) == 29);
static_assert(offsetof(Typ_Goods, Kikaku) == 54);
static_assert(offsetof(Typ_Goods, GoodsReservedText) == 79);
static_assert(offsetof(Typ_Goods, Iro) == 104);
static_assert(offsetof(Typ_Goods, Irisu) == 111);
static_assert(offsetof(Typ_Goods, Size) == 115);
static_assert(offsetof(Typ_Goods, Tani) == 120);
static_assert(offsetof(Typ_Goods, GenTanka) == 123);
static_assert(offsetof(Typ_Goods, BaiTanka) == 131);
static_assert(offsetof(Typ_Goods, SyouhinCode1) == 139);
static_assert(sizeof(Typ_Goods) <= kGoodsSlotLength);

inline Typ_Goods Fnc_GetBlankGoods() { return Typ_Goods{}; }

// 入り数 as Irisu stores it: the number times 10, rounded half to even (1.25
// gives 12, 12.35 gives 124); a text that is no number gives 0. False (irisu
// unchanged) when it does not fit 32 bits.
inline bool Fnc_IrisuOfText(std::string_view text, bool grouped, int32_t& irisu) {
  Currency tenths;
  if (!ScaledNumber(text, grouped, 10, tenths)) return false;
  const int64_t value = tenths.ToInteger();
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return false;
  irisu = static_cast<int32_t>(value);
  return true;
}

// A price as the product ledger keeps it (`cost`: 原単価, else 売単価), from
// the number as typed or imported (numfmt::Number, every digit written):
// rounded once to the decimals its box shows (the domains field_domain::kCost
// and kSelling: 原単価 two, 売単価 none) by field_domain::kPriceRounding, half
// up on the magnitude (88.12499 gives 88.12, 88.125 gives 88.13, -1.5 gives
// -2), the way the box formats it; then 原単価 times 100 (GenTanka, a whole
// number) and 売単価 as it is (BaiTanka). False (`field` unchanged) when
// `price` is no number or the rounded value does not fit the field.
bool Fnc_LedgerPrice(bool cost, const numfmt::Number& price, Currency& field);

// `price` rounded to `decimals` by `roundMode` (the modes of
// Fnc_FormatNumber, on the magnitude), then times `factor`. False (`field`
// unchanged) when the result leaves the range of Currency.
bool Fnc_RoundedPrice(const numfmt::Number& price, int16_t decimals, int16_t roundMode, int64_t factor,
                      Currency& field);
