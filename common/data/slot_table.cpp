/*
 * Holds the fixed description of each data file and answers lookups by slot number. FirstSetSlot
 * maps a slot of either handle set to its index in kFirstSet, or to -1. Info turns that index into
 * a SlotInfo, and the small accessors each return one field of it, so both sets share one
 * description. FileNoTable is separate, changing state: it holds the file numbers of what is open
 * now, and FileNoOf is the range-checked way to read it.
 */
#include "common/data/slot_table.hpp"

#include "common/records/customer.hpp"
#include "common/records/invoice_layout.hpp"
#include "common/records/kanri.hpp"
#include "common/records/product.hpp"
#include "common/records/search_entry.hpp"
#include "common/records/slip.hpp"

// Zero-initialised, which means that no slot is open at start.
std::array<int16_t, 256> FileNoTable{};
int16_t DenpyouNoKind = 0;

namespace dataslot {
namespace {

// The defaults describe a slot that holds no file. FirstSetSlot recognises such an entry by
// slotLength 0, so a real file needs a positive length.
struct SlotInfo {
  const char* fileName = "";
  const char* title = "";
  int slotLength = 0;
  std::size_t usedLength = 0;
  bool perInstallation = false;
};

// A file whose slots hold records of type Record.
template <typename Record>
constexpr SlotInfo File(const char* fileName, const char* title, int slotLength, bool perInstallation = false) {
  static_assert(sizeof(Record) > 0);
  // kFirstSet is constexpr, so reaching this throw while it is built stops compilation: a record
  // type that outgrows its slot is caught before the program runs.
  if (sizeof(Record) > static_cast<std::size_t>(slotLength)) throw "record longer than its slot";
  return {fileName, title, slotLength, sizeof(Record), perInstallation};
}

// A management-ledger file: records of several shapes, never padded.
constexpr SlotInfo Ledger(const char* fileName, bool perInstallation) {
  // Used length 0 is the mark by which Fnc_PadRandomFile leaves the file alone. The slot length is
  // still set, so the records can be addressed.
  return {fileName, "管理ファイル", kKanriSlotLength, 0, perInstallation};
}

// The position in this array is the slot number, so the order must match the constants in the
// header: GOODS stands third because kGoods is 2. An entry added or removed in the middle shifts
// all later slots onto other files. The empty entry near the end keeps slot 46 free and SPRINT3 at
// 47.
constexpr SlotInfo kFirstSet[kFirstSetSlots] = {
    Ledger("KANRI.QRV", false),
    Ledger("KANRI2.QRV", true),
    File<Typ_Goods>("GOODS.QRV", "商品台帳", kGoodsSlotLength),
    File<Typ_GoodsSearchEntry>("GOODSS1.QRV", "商品№検索テーブル", kSearchEntrySlotLength),
    File<Typ_GoodsSearchEntry>("GOODSS2.QRV", "商品コード1検索テーブル", kSearchEntrySlotLength),
    File<Typ_GoodsSearchEntry>("GOODSS3.QRV", "商品コード2検索テーブル", kSearchEntrySlotLength),
    File<Typ_GoodsSearchEntry>("GOODSS4.QRV", "品名検索テーブル", kSearchEntrySlotLength),
    File<Typ_SearchMirror>("GOODSS1M.QRV", "商品№検索テーブルミラー用", kSearchMirrorSlotLength),
    File<Typ_SearchMirror>("GOODSS2M.QRV", "商品コード1検索テーブルミラー用", kSearchMirrorSlotLength),
    File<Typ_SearchMirror>("GOODSS3M.QRV", "商品コード2検索テーブルミラー用", kSearchMirrorSlotLength),
    File<Typ_SearchMirror>("GOODSS4M.QRV", "品名検索テーブルミラー用", kSearchMirrorSlotLength),
    File<Typ_SearchBlock>("GOODSS1S.QRV", "商品№検索テーブルレコード情報", kSearchBlockSlotLength),
    File<Typ_SearchBlock>("GOODSS2S.QRV", "商品コード1検索テーブルレコード用", kSearchBlockSlotLength),
    File<Typ_SearchBlock>("GOODSS3S.QRV", "商品コード2検索テーブルレコード用", kSearchBlockSlotLength),
    File<Typ_SearchBlock>("GOODSS4S.QRV", "品名検索テーブルレコード用", kSearchBlockSlotLength),
    File<Typ_Tokui>("TOKUI.QRV", "得意先台帳", kTokuiSlotLength),
    File<Typ_Tokui2>("TOKUI2.QRV", "得意先台帳2", kTokui2SlotLength),
    File<Typ_TokuiSearchEntry>("TOKUIS1.QRV", "得意先№検索テーブル", kSearchEntrySlotLength),
    File<Typ_TokuiSearchEntry>("TOKUIS2.QRV", "社名検索テーブル", kSearchEntrySlotLength),
    File<Typ_TokuiSearchEntry>("TOKUIS3.QRV", "店名検索テーブル", kSearchEntrySlotLength),
    File<Typ_SearchMirror>("TOKUIS1M.QRV", "得意先№検索テーブルミラー用", kSearchMirrorSlotLength),
    File<Typ_SearchMirror>("TOKUIS2M.QRV", "社名検索テーブルミラー用", kSearchMirrorSlotLength),
    File<Typ_SearchMirror>("TOKUIS3M.QRV", "店名検索テーブルミラー用", kSearchMirrorSlotLength),
    File<Typ_SearchBlock>("TOKUIS1S.QRV", "得意先№検索レコード管理用", kSearchBlockSlotLength),
    File<Typ_SearchBlock>("TOKUIS2S.QRV", "社名検索レコード管理用", kSearchBlockSlotLength),
    File<Typ_SearchBlock>("TOKUIS3S.QRV", "店名検索レコード管理用", kSearchBlockSlotLength),
    File<Typ_DHead>("DHEAD.QRV", "伝票頭書台帳", kDHeadSlotLength),
    File<Typ_DMeisai>("DMEISAI.QRV", "伝票明細台帳", kDMeisaiSlotLength),
    File<Typ_DHeadSearchEntry>("DHEADS1.QRV", "自社伝票№検索テーブル", kSearchEntrySlotLength),
    File<Typ_DHeadSearchEntry>("DHEADS2.QRV", "相手先伝票№検索テーブル", kSearchEntrySlotLength),
    File<Typ_DHeadSearchEntry>("DHEADS3.QRV", "発注日検索テーブル", kSearchEntrySlotLength),
    File<Typ_DHeadSearchEntry>("DHEADS4.QRV", "納品日検索テーブル", kSearchEntrySlotLength),
    File<Typ_DHeadSearchEntry>("DHEADS5.QRV", "社名+請求日検索テーブル", kSearchEntrySlotLength),
    File<Typ_SearchMirror>("DHEADS1M.QRV", "自社伝票№検索テーブルミラー用", kSearchMirrorSlotLength),
    File<Typ_SearchMirror>("DHEADS2M.QRV", "相手先伝票№検索テーブルミラー用", kSearchMirrorSlotLength),
    File<Typ_SearchMirror>("DHEADS3M.QRV", "発注日検索テーブルミラー用", kSearchMirrorSlotLength),
    File<Typ_SearchMirror>("DHEADS4M.QRV", "納品日検索テーブルミラー用", kSearchMirrorSlotLength),
    File<Typ_SearchMirror>("DHEADS5M.QRV", "社名+請求日検索テーブルミラー用", kSearchMirrorSlotLength),
    File<Typ_SearchBlock>("DHEADS1S.QRV", "自社伝票№検索レコード管理用", kSearchBlockSlotLength),
    File<Typ_SearchBlock>("DHEADS2S.QRV", "相手先伝票№検索レコード管理用", kSearchBlockSlotLength),
    File<Typ_SearchBlock>("DHEADS3S.QRV", "発注日検索レコード管理用", kSearchBlockSlotLength),
    File<Typ_SearchBlock>("DHEADS4S.QRV", "納品日検索レコード管理用", kSearchBlockSlotLength),
    File<Typ_SearchBlock>("DHEADS5S.QRV", "社名+請求日検索レコード管理用", kSearchBlockSlotLength),
    // The invoice layout: items and ruled lines share SPRINT's slots; padding
    // writes blank items.
    File<Typ_SeikyuItem>("SPRINT.QRV", "管理ファイル", kSprintSlotLength, true),
    File<Typ_Text256>("SPRINT2.QRV", "管理ファイル", kSprintSlotLength, true),
    File<Typ_SCheck>("SCHECK.QRV", "請求日チェックファイル", kSCheckSlotLength),
    SlotInfo{},
    File<Typ_Kanri>("SPRINT3.QRV", "管理ファイル", kSprintSlotLength, true),
};

// Falls back to a static empty entry, so the reference stays valid after the call and the
// accessors below need no check of their own: an unknown slot gives length 0, empty strings and
// false.
const SlotInfo& Info(int slot) {
  static constexpr SlotInfo kNone{};
  const int first = FirstSetSlot(slot);
  return first < 0 ? kNone : kFirstSet[first];
}

}  // namespace

// Slot 126 gives 26 and 143 gives 45. SCHECK's second slot has its own branch because it does not
// follow the plus-100 rule: 143 - 100 would be 43, which is SPRINT. The last branch takes 100 and
// 102 to 142, leaving out 101, as KANRI2 has no second slot.
int FirstSetSlot(int slot) {
  int first = -1;
  if (slot >= 0 && slot < kFirstSetSlots) {
    first = slot;
  } else if (slot == kSCheck2) {
    first = kSCheck;
  } else if (slot == kSecond + kKanri || (slot >= kSecond + kGoods && slot <= kSecond + kDHeadS1S + kDenpyouIndexCount - 1)) {
    first = slot - kSecond;
  }
  // Drops slot 46, which is inside the range but has an empty entry. The test for first >= 0 must
  // stand first, as it guards the array index.
  return first >= 0 && kFirstSet[first].slotLength > 0 ? first : -1;
}

int RecordLength(int slot) { return Info(slot).slotLength; }
std::size_t UsedLength(int slot) { return Info(slot).usedLength; }
const char* Title(int slot) { return Info(slot).title; }
const char* FileName(int slot) { return Info(slot).fileName; }
bool PerInstallation(int slot) { return Info(slot).perInstallation; }

// True says only that the slot number is in range. A closed slot also gives true, with fileNo 0,
// so callers test both; on false fileNo is left unchanged.
bool FileNoOf(int slot, int16_t& fileNo) {
  if (slot < 0 || slot >= static_cast<int>(FileNoTable.size())) return false;
  fileNo = FileNoTable[static_cast<std::size_t>(slot)];
  return true;
}

}  // namespace dataslot
