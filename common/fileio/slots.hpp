// The process-wide table of open data files, by fixed slot, and the program's
// copy of the own-slip-number kind.
#pragma once

#include <array>
#include <cstdint>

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

// The second handle set: a slot of the first set plus 100, except SCHECK.
inline constexpr int kSecond = 100;
inline constexpr int kSCheck2 = 143;

inline constexpr int Second(int slot) { return slot == kSCheck ? kSCheck2 : slot + kSecond; }

// Record length of the file in a slot; 0 for a slot that is never opened.
int RecordLength(int slot);
// The file's name in the system's words ("管理ファイル", "商品台帳", ...); "" for
// a slot that is never opened.
const char* Title(int slot);
// The file name (e.g. "GOODSS1M.QRV") of a slot; "" for an unused slot.
const char* FileName(int slot);

// Checked access to FileNoTable; a slot outside 0-255 gives false.
bool FileNoOf(int slot, int16_t& fileNo);

}  // namespace dataslot
