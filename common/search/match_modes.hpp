// The match modes of the slip, customer and product searches.
#pragma once

#include <cstdint>

inline constexpr int32_t kMatchEqual = 0;   // key equal
inline constexpr int32_t kMatchPrefix = 1;  // key begins with the search key
inline constexpr int32_t kMatchFrom = 2;    // every entry from the search key onward
