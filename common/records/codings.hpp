// The texts that stand for the coded fields of a customer where the ledger
// leaves the suite as text (the customer export) and comes back (the CSV
// import): one table per field, code and text.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

struct CodeText {
  int16_t code;
  const char* text;
};

// Typ_Tokui2::DenpyouSyurui: the customer's slip type.
inline constexpr CodeText kDenpyouSyuruiTexts[] = {{0, "ターンアラウンド1型"}, {1, "ターンアラウンド2型"}};
// Typ_Tokui2::SeikyuTsuki: the month billed, counted from the closing day's.
inline constexpr CodeText kSeikyuTsukiTexts[] = {{0, "当月"}, {1, "翌月"}, {2, "翌々月"}};
// Typ_Tokui2::SyouhizeiUmu: consumption tax charged.
inline constexpr CodeText kSyouhizeiUmuTexts[] = {{1, "○"}};
// Typ_Tokui2::SeikyusyoKingaku: the amounts an invoice shows.
inline constexpr CodeText kSeikyusyoKingakuTexts[] = {{0, "原価金額"}, {1, "売価金額"}};
// Typ_Tokui2::SeikyusyoHikae: a copy of the invoice printed.
inline constexpr CodeText kSeikyusyoHikaeTexts[] = {{1, "○"}};

// The text of a code; "" for a code the table does not name.
inline std::string_view Fnc_CodeText(std::span<const CodeText> table, int code) {
  for (const CodeText& c : table) {
    if (c.code == code) return c.text;
  }
  return {};
}

// The code of a text; false (code unchanged) for a text the table does not name.
inline bool Fnc_TextCode(std::span<const CodeText> table, std::string_view text, int16_t& code) {
  for (const CodeText& c : table) {
    if (text == c.text) {
      code = c.code;
      return true;
    }
  }
  return false;
}
