// The slots of FileNoTable and what each one holds: the data file (its name
// and its title in the system's words), the slot length of the file, the used
// length of its record type, the first-set slot a second-set slot stands for,
// and the file sets that open slots together. With the process-wide table of
// open data files and the program's copy of the own-slip-number kind.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/records/kanri_map.hpp"

// File number of each slot; 0 = not open. Slots 0-47 are the first handle set,
// 100-143 the second set the writers open for one update.
extern std::array<int16_t, 256> FileNoTable;

// Own-slip-number kind of the management ledger: 0 = running numbers (own
// slip numbers compare as numbers), 1-3 = year-and-month prefix + serial.
extern int16_t DenpyouNoKind;

namespace dataslot {

inline constexpr int kKanri = 0;
inline constexpr int kKanri2 = 1;
inline constexpr int kGoods = 2;
inline constexpr int kGoodsS1 = 3;        // GOODSS1-4: 3-6
inline constexpr int kGoodsS1M = 7;       // mirrors: 7-10
inline constexpr int kGoodsS1S = 11;      // block files: 11-14
inline constexpr int kTokui = 15;
inline constexpr int kTokui2 = 16;
inline constexpr int kTokuiS1 = 17;       // TOKUIS1-3: 17-19
inline constexpr int kTokuiS1M = 20;      // 20-22
inline constexpr int kTokuiS1S = 23;      // 23-25
inline constexpr int kDHead = 26;
inline constexpr int kDMeisai = 27;
inline constexpr int kDHeadS1 = 28;       // DHEADS1-5: 28-32
inline constexpr int kDHeadS1M = 33;      // 33-37
inline constexpr int kDHeadS1S = 38;      // 38-42
inline constexpr int kSPrint = 43;
inline constexpr int kSPrint2 = 44;
inline constexpr int kSCheck = 45;
inline constexpr int kSPrint3 = 47;
inline constexpr int kFirstSetSlots = 48;

// The second handle set: a slot of the first set plus 100, except SCHECK.
inline constexpr int kSecond = 100;
inline constexpr int kSCheck2 = 143;

inline constexpr int Second(int slot) { return slot == kSCheck ? kSCheck2 : slot + kSecond; }

// The first-set slot whose file a slot of either set holds; -1 for a slot
// that holds no file (46, the second KANRI2 slot 101, ...).
int FirstSetSlot(int slot);

// Slot length of the file in a slot; 0 for a slot that holds no file.
int RecordLength(int slot);
// The bytes of a slot that its record type fills (sizeof the record), which a
// padding record writes; 0 for the management-ledger files KANRI and KANRI2,
// which hold records of several shapes and are never padded, and for a slot
// that holds no file.
std::size_t UsedLength(int slot);
// The file's name in the system's words ("管理ファイル", "商品台帳", ...); "" for
// a slot that holds no file.
const char* Title(int slot);
// The file name (e.g. "GOODSS1M.QRV") of a slot; "" for a slot that holds no file.
const char* FileName(int slot);
// True for the files of one installation (KANRI2, SPRINT, SPRINT2, SPRINT3),
// which live in "Data2" beside the programs rather than in the data folder.
bool PerInstallation(int slot);

// Checked access to FileNoTable; a slot outside 0-255 gives false.
bool FileNoOf(int slot, int16_t& fileNo);

// The file sets, in the order each opens its files: the main file(s), then
// per key kind its search table, mirror and block file.
inline constexpr int kKanriSet[] = {kKanri, kKanri2, kSPrint, kSPrint2, kSPrint3};
inline constexpr int kGoodsSet[] = {kGoods,
                                    kGoodsS1,     kGoodsS1M,     kGoodsS1S,
                                    kGoodsS1 + 1, kGoodsS1M + 1, kGoodsS1S + 1,
                                    kGoodsS1 + 2, kGoodsS1M + 2, kGoodsS1S + 2,
                                    kGoodsS1 + 3, kGoodsS1M + 3, kGoodsS1S + 3};
inline constexpr int kCustomerSet[] = {kTokui,        kTokui2,
                                       kTokuiS1,      kTokuiS1M,     kTokuiS1S,
                                       kTokuiS1 + 1,  kTokuiS1M + 1, kTokuiS1S + 1,
                                       kTokuiS1 + 2,  kTokuiS1M + 2, kTokuiS1S + 2};
inline constexpr int kSlipSet[] = {kDHead,        kDMeisai,
                                   kDHeadS1,      kDHeadS1M,     kDHeadS1S,
                                   kDHeadS1 + 1,  kDHeadS1M + 1, kDHeadS1S + 1,
                                   kDHeadS1 + 2,  kDHeadS1M + 2, kDHeadS1S + 2,
                                   kDHeadS1 + 3,  kDHeadS1M + 3, kDHeadS1S + 3,
                                   kDHeadS1 + 4,  kDHeadS1M + 4, kDHeadS1S + 4,
                                   kSCheck};
static_assert(std::size(kGoodsSet) == 1 + 3 * kGoodsIndexCount);
static_assert(std::size(kCustomerSet) == 2 + 3 * kTokuiIndexCount);
static_assert(std::size(kSlipSet) == 3 + 3 * kDenpyouIndexCount);

}  // namespace dataslot
