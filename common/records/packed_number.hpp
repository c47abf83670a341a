// Numbers as they sit in a packed record: a 16/32-bit integer or a 32-bit
// float at any byte offset. The wrapper has alignment 1, so a reference to a
// record field is always valid (a plain int32_t member of a packed struct
// would hand out misaligned references to any code taking `const int&`, e.g.
// std::vector::push_back or std::max). It converts to and from its number
// implicitly: `rec.RecNo = 7; int32_t n = rec.RecNo; rec.RecNo += 1;`.
#pragma once

#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
template <class T>
struct Unaligned {
  static_assert(std::is_arithmetic_v<T>);

  T value = T{};

  constexpr Unaligned() = default;
  constexpr Unaligned(T v) : value(v) {}  // NOLINT: implicit by design
  constexpr operator T() const { return value; }
  constexpr Unaligned& operator=(T v) {
    value = v;
    return *this;
  }
  constexpr Unaligned& operator+=(T v) {
    value = static_cast<T>(value + v);
    return *this;
  }
  constexpr Unaligned& operator-=(T v) {
    value = static_cast<T>(value - v);
    return *this;
  }
  constexpr Unaligned& operator++() { return *this += T{1}; }
  constexpr Unaligned& operator--() { return *this -= T{1}; }
  constexpr T operator++(int) {
    T old = value;
    ++*this;
    return old;
  }
  constexpr T operator--(int) {
    T old = value;
    --*this;
    return old;
  }
};
#pragma pack(pop)

using PackedInt16 = Unaligned<int16_t>;  // "Integer" of the file layouts
using PackedInt32 = Unaligned<int32_t>;  // "Long"
using PackedFloat = Unaligned<float>;    // "Single"

static_assert(sizeof(PackedInt16) == 2 && alignof(PackedInt16) == 1);
static_assert(sizeof(PackedInt32) == 4 && alignof(PackedInt32) == 1);
static_assert(sizeof(PackedFloat) == 4 && alignof(PackedFloat) == 1);
static_assert(std::is_trivially_copyable_v<PackedInt32> && std::is_standard_layout_v<PackedInt32>);
