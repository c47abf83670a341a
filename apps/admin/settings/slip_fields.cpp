/*
 * Translates between slip item numbers, screen indexes and running field positions, and names the
 * fields. Screen indexes have gaps between the groups, so the lookups go group by group, while
 * item numbers and positions run without gaps.
 */
#include "apps/admin/settings/slip_fields.hpp"

namespace morvane {

namespace slipfield {

namespace {

// Names by group, in screen-index order.
constexpr const char* kHeader1[] = {"A欄", "B欄", "C欄", "D欄", "訂正区分", "実納品日", "E欄"};
constexpr const char* kHeader2[] = {"得意先", "社名", "店名", "社・店コード", "分類コード", "伝票区分",
                                    "伝票番号", "取引先コード", "発注日", "納品日", "便"};
constexpr const char* kLines[] = {"商品", "品名", "規格", "商品コード1", "商品コード2", "色", "入数",
                                  "サイズ", "ケース", "単位", "訂正後数量", "数量", "引合", "区分",
                                  "原単価", "訂正後原価金額", "原価金額", "売単価", "訂正後売価金額",
                                  "売価金額"};
constexpr const char* kHeader3[] = {"F欄", "G欄", "H欄", "I欄", "J欄", "K欄", "L欄", "合計数量",
                                    "合計訂正後数量", "原価金額合計", "訂正後原価金額合計", "売価金額合計",
                                    "訂正後売価金額合計", "伝票種類", "請求日"};
constexpr const char* const* kNames[kGroupCount] = {kHeader1, kHeader2, kLines, kHeader3};

// FieldName bounds its index by kGroups[g].count, not by the table's length, so each table needs
// at least that many names. Adding a field means changing the group, the table and the number here
// together.
static_assert(sizeof(kHeader1) / sizeof(kHeader1[0]) == 7);
static_assert(sizeof(kHeader2) / sizeof(kHeader2[0]) == 11);
static_assert(sizeof(kLines) / sizeof(kLines[0]) == 20);
static_assert(sizeof(kHeader3) / sizeof(kHeader3[0]) == 15);

constexpr int kTotalOrderIndex = 83;  // 合計訂正後数量

}  // namespace

const char* FieldName(int screenIndex) {
  for (int g = 0; g < kGroupCount; ++g) {
    const int i = screenIndex - kGroups[g].base;
    if (i >= 0 && i < kGroups[g].count) return kNames[g][i];
  }
  return nullptr;
}

const char* OrderFieldName(int screenIndex) {
  return screenIndex == kTotalOrderIndex ? "訂正後合計数量" : FieldName(screenIndex);
}

// Each step adds the gap before a group plus the field left out. Item 6 stays 6, item 7 becomes 26
// (25 is the customer number), item 17 becomes 51 (50 is the product number), and item 36 becomes
// 75.
int ItemScreenIndex(int item) {
  // Items are the fields without the customer and the product number.
  if (item < 0 || item >= kItemCount) return -1;
  if (item <= 6) return item;
  if (item <= 16) return item + 19;
  if (item <= 35) return item + 34;
  return item + 39;
}

int FieldScreenIndex(int position) {
  if (position < 0) return -1;
  for (const Group& g : kGroups) {
    if (position < g.count) return g.base + position;
    // What is left counts from the start of the next group: position 20 becomes 13, then 2, which
    // gives index 52 in the third group.
    position -= g.count;
  }
  return -1;
}

}  // namespace slipfield

}  // namespace morvane
