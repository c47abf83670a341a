// The export column lists: which items of a list kind become columns, in
// which order, in two stored patterns per kind (KANRI2, kanri2_map.hpp), and
// the names the item dialog shows for them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/records/kanri.hpp"
#include "common/records/kanri2_map.hpp"

enum class XlsListKind {
  SlipLines = 0,  // slips, one row per line (明細)
  Slips = 1,      // slips, one row per slip (伝票)
  Customers = 2,
  Products = 3,
};

struct XlsItemList {
  // The dialog's caption is "Excel出力項目設定 [" + name + "]".
  const char* name;
  Kanri2XlsList records;
  // The item names by code (1 to records.itemCount); entry 0 is empty.
  std::vector<std::string> names;
};

const XlsItemList& Fnc_XlsItemList(XlsListKind kind);

// The item codes of a list record in column order: KanriByte up to its first
// 0. False when the list is damaged (a code above `itemCount`, or one that
// comes twice): `codes` then holds the codes before that byte.
bool Fnc_ReadXlsItemCodes(const Typ_Kanri& rec, int itemCount, std::vector<uint8_t>& codes);
