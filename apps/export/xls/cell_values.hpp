// Fixed-width fields as sheet values, shared by the export writers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/records/currency.hpp"
#include "common/records/fixed_text.hpp"
#include "platform/sheet/workbook.hpp"

// The field as stored, at its full width (trailing blanks kept), up to its
// first NUL: a never-written field (all NUL) gives an empty cell.
template <std::size_t N>
sheet::Value Fnc_XlsFieldAsStored(const FixedText<N>& field) {
  const std::string_view bytes = field.Bytes();
  return sheet::Value::Text(DecodeCp932Lenient(bytes.substr(0, bytes.find('\0'))));
}

// The field cut at its first NUL and trimmed.
template <std::size_t N>
sheet::Value Fnc_XlsFieldTrimmed(const FixedText<N>& field) {
  return sheet::Value::Text(field.Text(1));
}

// A stored count of tenths (quantities, pieces per case).
inline sheet::Value Fnc_XlsTenths(int32_t stored) { return sheet::Value::Number(stored / 10.0); }
// The number format of a column of tenths: the tenth always shows, so 2.5
// is not shown as 3 and the rows add up to their total.
inline constexpr const char* kXlsTenthsFormat = "#,##0.0";

// A unit cost stored times 100, as the amount.
inline sheet::Value Fnc_XlsHundredths(const Currency& stored) {
  return sheet::Value::Number(static_cast<double>(stored.raw) / (100.0 * Currency::kScale));
}
