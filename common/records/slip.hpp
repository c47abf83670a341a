// Slip records: the header DHEAD.QRV (768-byte slots), the line DMEISAI.QRV
// (256-byte slots) and the billing-day counter SCHECK.QRV (4-byte slots).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "common/records/currency.hpp"
#include "common/records/fixed_text.hpp"
#include "common/records/packed_number.hpp"
#include "common/records/record_bytes.hpp"

// Maps slips to their disk bytes: a header points to its lines through MeisaiRecNo, and header and
// lines point to the customer and product records by number, with 0 for none. The billing date of
// a header selects the day counter that includes the slip. The structs are packed, so field order
// and width are the file format, and the assertions below stop the build when either moves.
// Records start from the blank routines and travel through ToBytes and FromBytes, which leave the
// rest of a slot alone.
inline constexpr int kDHeadSlotLength = 768;
// A line uses 170 of these bytes; the other 86 are slot tail, which ToBytes does not write.
inline constexpr int kDMeisaiSlotLength = 256;
// Equal to the record size, so a counter slot has no tail.
inline constexpr int kSCheckSlotLength = 4;
// SCHECK.QRV counts the slips of each billing day: record r stands for the
// day 2000-01-01 + (r - 1). The file is created with 37,000 records, the days
// up to 2101-04-20.
inline constexpr int32_t kSCheckRecordCount = 37000;
// Record numbers start at 1, so a day's record is its distance from this day plus 1: 2024-01-31
// lies 8,796 days later and is record 8,797. An earlier day gives 0 or less and has no record.
inline constexpr std::chrono::sys_days kSCheckFirstDay{std::chrono::year{2000} / 1 / 1};

#pragma pack(push, 1)

// One slip header (708 bytes used). Dates are "YYYYMMDD" texts.
struct Typ_DHead {
  // Elements of DenpyouFlag.
  static constexpr int PrintMark = 0;      // 1 = printed
  // The element numbers differ from those of the search entry, where EntryFlag[1] is the line
  // count. The two arrays therefore cannot be copied whole, only flag by flag.
  static constexpr int DenpyouKind = 1;    // slip family, 0 = turnaround slip
  static constexpr int DenpyouSyurui = 2;  // 0 = type 1, 1 = type 2

  // Keeps the following fields at their offsets, so it has to stay although it carries no data.
  uint8_t DHeadReserved[8] = {};               // 0
  uint8_t DeleteMark = 0;                      // 8: 1 = deleted
  // Starts at an odd offset, as many numbers here do, which is why the packed number types are
  // used instead of plain integers.
  PackedInt32 TokuiRecNo = 0;                  // 9: customer record number, 0 = none
  // The same number is held again as text in JisyaDenpyouNoText. Nothing in the struct links the
  // two, so code that changes one must set the other.
  Currency JisyaDenpyouNo = {};                // 13: own slip number as a number
  FixedText<20> SyaName = {};                  // 21
  FixedText<12> SyaTenCode = {};               // 41
  FixedText<20> TenName = {};                  // 53
  FixedText<4> BunruiCode = {};                // 73
  FixedText<11> AiteDenpyouNo = {};            // 77: partner slip number
  FixedText<2> DenpyouKubun = {};              // 88
  FixedText<6> TorihikisakiCode = {};          // 90
  // Delivery and order date have the same type and width and lie side by side, so swapping them
  // would leave the record size unchanged; only their offset assertions would catch it.
  FixedText<8> NouhinDate = {};                // 96: delivery date
  FixedText<8> HacchuDate = {};                // 104: order date
  FixedText<3> Bin = {};                       // 112
  // A total of 12.5 is stored as 125.
  PackedInt32 GoukeiSuuryou = 0;               // 115: tenths
  Currency GenkaKingakuGoukei = {};            // 119
  Currency BaikaKingakuGoukei = {};            // 127
  // Being text, it can be empty as well as "0", a difference the numeric total above cannot
  // express.
  FixedText<7> TeiseiGoukeiSuuryou = {};       // 135
  FixedText<9> TeiseiGenkaKingakuGoukei = {};  // 142
  FixedText<9> TeiseiBaikaKingakuGoukei = {};  // 151
  // The Ran fields follow the disk order B, A, D, C, E, F, G, K, H, I, J, L. Sorting them by
  // letter would break the file layout.
  FixedText<4> RanB[3] = {};                   // 160
  FixedText<4> RanA[3] = {};                   // 172
  FixedText<30> RanD[3] = {};                  // 184
  FixedText<4> RanC[3] = {};                   // 274
  FixedText<17> RanE[3] = {};                  // 286
  FixedText<17> RanF[2] = {};                  // 337
  FixedText<17> RanG[3] = {};                  // 371
  FixedText<4> RanK[3] = {};                   // 422
  FixedText<12> RanH[2] = {};                  // 434
  FixedText<4> RanI[3] = {};                   // 458
  FixedText<4> RanJ[3] = {};                   // 470
  FixedText<22> RanL[5] = {};                  // 482
  FixedText<8> JitsuNouhinDate = {};           // 592: actual delivery date
  uint8_t TeiseiKubun[2] = {};                 // 600
  // Ten bytes are stored but only three elements have names above; DenpyouSyurui, for example, is
  // byte 604.
  uint8_t DenpyouFlag[10] = {};                // 602
  PackedInt32 MeisaiRecNo[20] = {};            // 612: DMEISAI record of line i + 1
  FixedText<8> JisyaDenpyouNoText = {};        // 692
  // Ends the record at byte 708. As "YYYYMMDD" text it must be turned into a day before it can
  // select a record of SCHECK.QRV.
  FixedText<8> SeikyuDate = {};                // 700: billing date
};

// One slip line (170 bytes used).
struct Typ_DMeisai {
  uint8_t GyouNo = 0;                    // 0: line number 1-9
  PackedInt32 Irisu = 0;                 // 1: tenths
  PackedInt32 Suuryou = 0;               // 5: tenths
  // The line also carries its own product texts and codes, in the same widths as Typ_Goods, so
  // they can be read without the product record.
  PackedInt32 SyouhinRecNo = 0;          // 9: product record number, 0 = none
  FixedText<25> Hinmei = {};             // 13
  FixedText<25> Kikaku = {};             // 38
  FixedText<13> SyouhinCode2 = {};       // 63
  FixedText<7> Iro = {};                 // 76
  FixedText<5> Size = {};                // 83
  PackedInt32 Case = 0;                  // 88: tenths
  FixedText<3> Tani = {};                // 92
  FixedText<7> TeiseiSuuryou = {};       // 95
  FixedText<2> Hikiai = {};              // 102
  FixedText<2> Kubun = {};               // 104
  // A unit cost of 12.34 is held as 1234, which Currency itself stores as 12,340,000. With the
  // quantity in tenths, GenTanka times Suuryou is 1,000 times the real amount: 1234 x 125 =
  // 154,250 for 154.25.
  Currency GenTanka = {};                // 106: unit cost x 100
  Currency GenkaKingaku = {};            // 114
  FixedText<9> TeiseiGenkaKingaku = {};  // 122
  Currency BaiTanka = {};                // 131
  FixedText<9> TeiseiBaikaKingaku = {};  // 139
  Currency BaikaKingaku = {};            // 148
  // Lies near the end here but at byte 8 in the header, so code working on raw slots needs a
  // separate offset for each file.
  uint8_t DeleteMark = 0;                // 156
  // The two product codes are far apart, code 2 at 63 and code 1 here, and have the same width, so
  // a mix-up would not show in the size.
  FixedText<13> SyouhinCode1 = {};       // 157
};

// Slips per billing day; record r is the day 2000-01-01 plus r - 1.
struct Typ_SCheck {
  PackedInt32 SeikyuDayCount = 0;  // 0
};

#pragma pack(pop)

// The size alone would miss two equally wide fields trading places, so each field's offset is
// asserted as well. A new field has to fit the existing files, not just compile.
static_assert(sizeof(Typ_DHead) == 708);
static_assert(offsetof(Typ_DHead, DHeadReserved) == 0);
static_assert(offsetof(Typ_DHead, DeleteMark) == 8);
static_assert(offsetof(Typ_DHead, TokuiRecNo) == 9);
static_assert(offsetof(Typ_DHead, JisyaDenpyouNo) == 13);
static_assert(offsetof(Typ_DHead, SyaName) == 21);
static_assert(offsetof(Typ_DHead, SyaTenCode) == 41);
static_assert(offsetof(Typ_DHead, TenName) == 53);
static_assert(offsetof(Typ_DHead, BunruiCode) == 73);
static_assert(offsetof(Typ_DHead, AiteDenpyouNo) == 77);
static_assert(offsetof(Typ_DHead, DenpyouKubun) == 88);
static_assert(offsetof(Typ_DHead, TorihikisakiCode) == 90);
static_assert(offsetof(Typ_DHead, NouhinDate) == 96);
static_assert(offsetof(Typ_DHead, HacchuDate) == 104);
static_assert(offsetof(Typ_DHead, Bin) == 112);
static_assert(offsetof(Typ_DHead, GoukeiSuuryou) == 115);
static_assert(offsetof(Typ_DHead, GenkaKingakuGoukei) == 119);
static_assert(offsetof(Typ_DHead, BaikaKingakuGoukei) == 127);
static_assert(offsetof(Typ_DHead, TeiseiGoukeiSuuryou) == 135);
static_assert(offsetof(Typ_DHead, TeiseiGenkaKingakuGoukei) == 142);
static_assert(offsetof(Typ_DHead, TeiseiBaikaKingakuGoukei) == 151);
static_assert(offsetof(Typ_DHead, RanB) == 160);
static_assert(offsetof(Typ_DHead, RanA) == 172);
static_assert(offsetof(Typ_DHead, RanD) == 184);
static_assert(offsetof(Typ_DHead, RanC) == 274);
static_assert(offsetof(Typ_DHead, RanE) == 286);
static_assert(offsetof(Typ_DHead, RanF) == 337);
static_assert(offsetof(Typ_DHead, RanG) == 371);
static_assert(offsetof(Typ_DHead, RanK) == 422);
static_assert(offsetof(Typ_DHead, RanH) == 434);
static_assert(offsetof(Typ_DHead, RanI) == 458);
static_assert(offsetof(Typ_DHead, RanJ) == 470);
static_assert(offsetof(Typ_DHead, RanL) == 482);
static_assert(offsetof(Typ_DHead, JitsuNouhinDate) == 592);
static_assert(offsetof(Typ_DHead, TeiseiKubun) == 600);
static_assert(offsetof(Typ_DHead, DenpyouFlag) == 602);
static_assert(offsetof(Typ_DHead, MeisaiRecNo) == 612);
static_assert(offsetof(Typ_DHead, JisyaDenpyouNoText) == 692);
static_assert(offsetof(Typ_DHead, SeikyuDate) == 700);
// ToBytes refuses a buffer shorter than the record, so a header larger than its slot could not be
// written.
static_assert(sizeof(Typ_DHead) <= kDHeadSlotLength);

static_assert(sizeof(Typ_DMeisai) == 170);
static_assert(offsetof(Typ_DMeisai, GyouNo) == 0);
static_assert(offsetof(Typ_DMeisai, Irisu) == 1);
static_assert(offsetof(Typ_DMeisai, Suuryou) == 5);
static_assert(offsetof(Typ_DMeisai, SyouhinRecNo) == 9);
static_assert(offsetof(Typ_DMeisai, Hinmei) == 13);
static_assert(offsetof(Typ_DMeisai, Kikaku) == 38);
static_assert(offsetof(Typ_DMeisai, SyouhinCode2) == 63);
static_assert(offsetof(Typ_DMeisai, Iro) == 76);
static_assert(offsetof(Typ_DMeisai, Size) == 83);
static_assert(offsetof(Typ_DMeisai, Case) == 88);
static_assert(offsetof(Typ_DMeisai, Tani) == 92);
static_assert(offsetof(Typ_DMeisai, TeiseiSuuryou) == 95);
static_assert(offsetof(Typ_DMeisai, Hikiai) == 102);
static_assert(offsetof(Typ_DMeisai, Kubun) == 104);
static_assert(offsetof(Typ_DMeisai, GenTanka) == 106);
static_assert(offsetof(Typ_DMeisai, GenkaKingaku) == 114);
static_assert(offsetof(Typ_DMeisai, TeiseiGenkaKingaku) == 122);
static_assert(offsetof(Typ_DMeisai, BaiTanka) == 131);
static_assert(offsetof(Typ_DMeisai, TeiseiBaikaKingaku) == 139);
static_assert(offsetof(Typ_DMeisai, BaikaKingaku) == 148);
static_assert(offsetof(Typ_DMeisai, DeleteMark) == 156);
static_assert(offsetof(Typ_DMeisai, SyouhinCode1) == 157);
static_assert(sizeof(Typ_DMeisai) <= kDMeisaiSlotLength);

static_assert(sizeof(Typ_SCheck) == 4 && sizeof(Typ_SCheck) == kSCheckSlotLength);
static_assert(offsetof(Typ_SCheck, SeikyuDayCount) == 0);

// Blank records: every number 0, every text NUL (all zero bytes). The blank
// billing-day counter is Typ_SCheck{} (0).
inline Typ_DHead Fnc_GetBlankDHead() { return Typ_DHead{}; }
// GyouNo is 0 here, outside the 1 to 9 of a real line, so the caller has to number the line.
inline Typ_DMeisai Fnc_GetBlankDMeisai() { return Typ_DMeisai{}; }
