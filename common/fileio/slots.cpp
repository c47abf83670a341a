/*
 * Holds the table of open file numbers and the fixed description of the file belonging to each
 * slot. The lookups for record length, title and file name all go through one function that maps a
 * slot of the second handle set back to its row in the first, so both sets share one description.
 */
#include "slots.hpp"

std::array<int16_t, 256> FileNoTable{};
int16_t DenpyouNoKind = 0;

namespace dataslot {
namespace {

struct SlotInfo {
  int recordLength;
  const char* title;
  const char* fileName;
};

// The row position is the slot number, so rows must stay in step with the constants in slots.hpp.
// The blank row 46 keeps SPRINT3.QRV at 47.
constexpr SlotInfo kFirstSet[48] = {
    {256, "管理ファイル", "KANRI.QRV"},
    {256, "管理ファイル", "KANRI2.QRV"},
    {256, "商品台帳", "GOODS.QRV"},
    {256, "商品№検索テーブル", "GOODSS1.QRV"},
    {256, "商品コード1検索テーブル", "GOODSS2.QRV"},
    {256, "商品コード2検索テーブル", "GOODSS3.QRV"},
    {256, "品名検索テーブル", "GOODSS4.QRV"},
    {4, "商品№検索テーブルミラー用", "GOODSS1M.QRV"},
    {4, "商品コード1検索テーブルミラー用", "GOODSS2M.QRV"},
    {4, "商品コード2検索テーブルミラー用", "GOODSS3M.QRV"},
    {4, "品名検索テーブルミラー用", "GOODSS4M.QRV"},
    {128, "商品№検索テーブルレコード情報", "GOODSS1S.QRV"},
    {128, "商品コード1検索テーブルレコード用", "GOODSS2S.QRV"},
    {128, "商品コード2検索テーブルレコード用", "GOODSS3S.QRV"},
    {128, "品名検索テーブルレコード用", "GOODSS4S.QRV"},
    {256, "得意先台帳", "TOKUI.QRV"},
    {512, "得意先台帳2", "TOKUI2.QRV"},
    {256, "得意先№検索テーブル", "TOKUIS1.QRV"},
    {256, "社名検索テーブル", "TOKUIS2.QRV"},
    {256, "店名検索テーブル", "TOKUIS3.QRV"},
    {4, "得意先№検索テーブルミラー用", "TOKUIS1M.QRV"},
    {4, "社名検索テーブルミラー用", "TOKUIS2M.QRV"},
    {4, "店名検索テーブルミラー用", "TOKUIS3M.QRV"},
    {128, "得意先№検索レコード管理用", "TOKUIS1S.QRV"},
    {128, "社名検索レコード管理用", "TOKUIS2S.QRV"},
    {128, "店名検索レコード管理用", "TOKUIS3S.QRV"},
    {768, "伝票頭書台帳", "DHEAD.QRV"},
    {256, "伝票明細台帳", "DMEISAI.QRV"},
    {256, "自社伝票№検索テーブル", "DHEADS1.QRV"},
    {256, "相手先伝票№検索テーブル", "DHEADS2.QRV"},
    {256, "発注日検索テーブル", "DHEADS3.QRV"},
    {256, "納品日検索テーブル", "DHEADS4.QRV"},
    {256, "社名+請求日検索テーブル", "DHEADS5.QRV"},
    {4, "自社伝票№検索テーブルミラー用", "DHEADS1M.QRV"},
    {4, "相手先伝票№検索テーブルミラー用", "DHEADS2M.QRV"},
    {4, "発注日検索テーブルミラー用", "DHEADS3M.QRV"},
    {4, "納品日検索テーブルミラー用", "DHEADS4M.QRV"},
    {4, "社名+請求日検索テーブルミラー用", "DHEADS5M.QRV"},
    {128, "自社伝票№検索レコード管理用", "DHEADS1S.QRV"},
    {128, "相手先伝票№検索レコード管理用", "DHEADS2S.QRV"},
    {128, "発注日検索レコード管理用", "DHEADS3S.QRV"},
    {128, "納品日検索レコード管理用", "DHEADS4S.QRV"},
    {128, "社名+請求日検索レコード管理用", "DHEADS5S.QRV"},
    {256, "管理ファイル", "SPRINT.QRV"},
    {256, "管理ファイル", "SPRINT2.QRV"},
    {4, "請求日チェックファイル", "SCHECK.QRV"},
    {0, "", ""},
    {256, "管理ファイル", "SPRINT3.QRV"},
};

// Never returns null, so callers may dereference the result directly. Slot 133 gives row 33,
// DHEADS1M.QRV; 143 is the exception and gives row 45, SCHECK.QRV. Slot 101 has no second-set
// counterpart and gets the empty entry, as does anything above 143 or below 0.
const SlotInfo* Info(int slot) {
  static constexpr SlotInfo kNone{0, "", ""};
  if (slot >= 0 && slot < 48) return &kFirstSet[slot];
  if (slot == kSecond + kKanri) return &kFirstSet[kKanri];
  if (slot == kSCheck2) return &kFirstSet[kSCheck];
  if (slot >= kSecond + kGoods && slot <= kSecond + kDHeadS1S + 4) return &kFirstSet[slot - kSecond];
  return &kNone;
}

}  // namespace

int RecordLength(int slot) { return Info(slot)->recordLength; }
const char* Title(int slot) { return Info(slot)->title; }
const char* FileName(int slot) { return Info(slot)->fileName; }

// Checks only the table bounds, so a slot without a file also succeeds. On false, fileNo is left
// unchanged.
bool FileNoOf(int slot, int16_t& fileNo) {
  if (slot < 0 || slot >= static_cast<int>(FileNoTable.size())) return false;
  fileNo = FileNoTable[static_cast<std::size_t>(slot)];
  return true;
}

}  // namespace dataslot
