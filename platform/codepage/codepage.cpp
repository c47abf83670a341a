#include "platform/codepage/codepage.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <mutex>

#include "platform/codepage/utf8.hpp"

namespace cp932 {
namespace {

// One descriptor per direction and thread; iconv keeps shift state, so every
// conversion starts with a reset.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Run(std::string_view in, std::string& out, ConvertError* error) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      if (error) error->position = 0;
      return false;
    }
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string result;
    result.resize(in.size() * 2 + 8);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    std::size_t produced = 0;
    while (true) {
      char* dst = result.data() + produced;
      std::size_t dstLeft = result.size() - produced;
      std::size_t rc = iconv(cd_, srcLeft ? &src : nullptr, &srcLeft, &dst, &dstLeft);
      produced = result.size() - dstLeft;
      if (rc != static_cast<std::size_t>(-1)) {
        if (srcLeft == 0) break;
        continue;
      }
      if (errno == E2BIG) {
        result.resize(result.size() * 2);
        continue;
      }
      // EILSEQ (no mapping / invalid byte) or EINVAL (incomplete at the end).
      if (error) error->position = static_cast<std::size_t>(src - in.data());
      return false;
    }
    result.resize(produced);
    out = std::move(result);
    return true;
  }

 private:
  iconv_t cd_;
};

Converter& ToSjis() {
  thread_local Converter c("CP932", "UTF-8");
  return c;
}
Converter& FromSjis() {
  thread_local Converter c("UTF-8", "CP932");
  return c;
}

// Byte offsets at which the characters of a CP932 string start.
template <typename F>
void ForEachChar(std::string_view sjis, F f) {
  std::size_t i = 0;
  while (i < sjis.size()) {
    std::size_t len = IsLeadByte(static_cast<unsigned char>(sjis[i])) ? 2 : 1;
    f(i, len);
    i += len;
  }
}

// The UTF-8 form of single bytes and two-byte pairs, as iconv decodes each
// alone: up to three bytes, their count in the top byte; 0 where iconv finds
// no one character. CP932 maps into the basic plane only.
using Utf8Form = uint32_t;

Utf8Form OneCharacter(std::string_view sjis) {
  std::string utf8;
  char32_t cp = 0;
  std::size_t length = 0;
  if (!FromSjis().Run(sjis, utf8, nullptr) || utf8.empty() || utf8.size() > 3 ||
      !utf8::DecodeAt(utf8, 0, cp, length) || length != utf8.size()) {
    return 0;
  }
  Utf8Form form = static_cast<Utf8Form>(utf8.size()) << 24;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    form |= static_cast<Utf8Form>(static_cast<unsigned char>(utf8[i])) << (8 * i);
  }
  return form;
}

using ByteTable = std::array<Utf8Form, 256>;

const ByteTable& Singles() {
  static const ByteTable table = [] {
    ByteTable t;
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      t[static_cast<std::size_t>(b)] = IsLeadByte(static_cast<unsigned char>(b)) ? 0 : OneCharacter({&byte, 1});
    }
    return t;
  }();
  return table;
}

// The pairs that lead byte `lead` starts, by trail byte.
const ByteTable& Pairs(unsigned char lead) {
  static std::array<std::once_flag, 256> made;
  static std::array<ByteTable, 256> rows;
  // Set once a row is made, so that a row in use costs one load, not a
  // call_once.
  static std::array<std::atomic<bool>, 256> ready{};
  if (!ready[lead].load(std::memory_order_acquire)) {
    std::call_once(made[lead], [lead] {
      for (int trail = 0; trail < 256; ++trail) {
        const char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
        rows[lead][static_cast<std::size_t>(trail)] = OneCharacter({pair, 2});
      }
    });
    ready[lead].store(true, std::memory_order_release);
  }
  return rows[lead];
}

}  // namespace

void ToUtf8Lenient(std::string_view sjis, std::string& out) {
  const ByteTable& singles = Singles();
  // Room for three bytes a byte, the most a character takes: each form is
  // put down whole and the end moves on by its length (0 for none).
  out.resize(sjis.size() * 3);
  char* const begin = out.data();
  char* to = begin;
  auto put = [&to](Utf8Form form) {
    to[0] = static_cast<char>(form);
    to[1] = static_cast<char>(form >> 8);
    to[2] = static_cast<char>(form >> 16);
    to += form >> 24;
  };
  for (std::size_t i = 0; i < sjis.size();) {
    const auto b = static_cast<unsigned char>(sjis[i]);
    if (!IsLeadByte(b)) {
      put(singles[b]);
      ++i;
      continue;
    }
    if (i + 1 == sjis.size()) break;  // a lead byte at the end
    const auto trail = static_cast<unsigned char>(sjis[i + 1]);
    const Utf8Form form = Pairs(b)[trail];
    if (form != 0) {
      put(form);
      i += 2;
    } else {
      // A pair of lead and trail byte without a mapping is one character.
      i += IsTrailByte(trail) ? 2 : 1;
    }
  }
  out.resize(static_cast<std::size_t>(to - begin));
}

bool FromUtf8(std::string_view utf8, std::string& out, ConvertError* error) {
  return ToSjis().Run(utf8, out, error);
}

bool ToUtf8(std::string_view sjis, std::string& out, ConvertError* error) {
  return FromSjis().Run(sjis, out, error);
}

std::string Encode(std::string_view utf8) {
  std::string out;
  return FromUtf8(utf8, out) ? out : std::string();
}

std::string Decode(std::string_view sjis) {
  std::string out;
  return ToUtf8(sjis, out) ? out : std::string();
}

bool ByteLength(std::string_view utf8, std::size_t& length) {
  std::string sjis;
  if (!FromUtf8(utf8, sjis)) return false;
  length = sjis.size();
  return true;
}

std::size_t CutLeftLength(std::string_view sjis, std::size_t count) {
  std::size_t end = 0;
  while (end < sjis.size()) {
    const std::size_t len = IsLeadByte(static_cast<unsigned char>(sjis[end])) ? 2 : 1;
    if (end + len > count) break;
    end += len;
  }
  // A lead byte that ends the text counts as two bytes.
  return std::min(end, sjis.size());
}

std::string CutLeftBytes(std::string_view sjis, std::size_t count) {
  return std::string(sjis.substr(0, CutLeftLength(sjis, count)));
}

std::string CutRightBytes(std::string_view sjis, std::size_t count) {
  if (count >= sjis.size()) return std::string(sjis);
  std::size_t from = sjis.size() - count;
  std::size_t start = sjis.size();
  ForEachChar(sjis, [&](std::size_t at, std::size_t) {
    if (at >= from && start == sjis.size()) start = at;
  });
  return std::string(sjis.substr(start));
}

std::u16string ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    std::size_t length = 1;
    if (!utf8::DecodeAt(s, i, cp, length)) cp = 0xFFFD;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += length;
  }
  return out;
}

namespace {

// The code point at `pos` as ToUtf16 reads it (U+FFFD for a byte that does
// not start a well-formed sequence), and its length in bytes.
char32_t CodePointAt(std::string_view s, std::size_t pos, std::size_t& length) {
  char32_t cp = 0;
  length = 1;
  if (!utf8::DecodeAt(s, pos, cp, length)) cp = 0xFFFD;
  if (length == 0) length = 1;
  return cp;
}

// The UTF-16 code units of a code point: a supplementary character is a
// surrogate pair, which sorts below U+E000..U+FFFF.
char32_t FirstUnit(char32_t cp) { return cp >= 0x10000 ? 0xD800 + ((cp - 0x10000) >> 10) : cp; }
char32_t SecondUnit(char32_t cp) { return 0xDC00 + ((cp - 0x10000) & 0x3FF); }

// Character by character from byte `from` of both, a place where each text
// starts a character, without building either UTF-16 form.
int CompareUtf16From(std::string_view a, std::string_view b, std::size_t from) {
  std::size_t i = from, j = from;
  while (i < a.size() && j < b.size()) {
    const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
    if (ca < 0x80 && cb < 0x80) {
      if (ca != cb) return ca < cb ? -1 : 1;
      ++i;
      ++j;
      continue;
    }
    std::size_t la = 1, lb = 1;
    const char32_t pa = CodePointAt(a, i, la), pb = CodePointAt(b, j, lb);
    if (pa != pb) {
      const char32_t ua = FirstUnit(pa), ub = FirstUnit(pb);
      if (ua != ub) return ua < ub ? -1 : 1;
      if (pa >= 0x10000 && pb >= 0x10000) return SecondUnit(pa) < SecondUnit(pb) ? -1 : 1;
      // A lone surrogate against a pair that begins with it: the units after.
      const int c = ToUtf16(a.substr(i)).compare(ToUtf16(b.substr(j)));
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    i += la;
    j += lb;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

// How many bytes the first n of a and b have in common, eight at a time.
std::size_t CommonPrefix(std::string_view a, std::string_view b, std::size_t n) {
  std::size_t k = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; k + 8 <= n; k += 8) {
      uint64_t x = 0, y = 0;
      std::memcpy(&x, a.data() + k, sizeof x);
      std::memcpy(&y, b.data() + k, sizeof y);
      // The lowest differing bit lies in the first differing byte.
      if (x != y) return k + static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
    }
  }
  while (k < n && a[k] == b[k]) ++k;
  return k;
}

}  // namespace

// The bytes both texts begin with are the same characters: the comparison
// goes on from the first byte that differs. Where that byte and its
// counterpart are ASCII (each a character of its own) they decide; else the
// characters are compared from the last place before it where both start a
// character (after an ASCII byte).
int CompareUtf16(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  const std::size_t k = CommonPrefix(a, b, n);
  if (k < n) {
    const auto ca = static_cast<unsigned char>(a[k]), cb = static_cast<unsigned char>(b[k]);
    if (ca < 0x80 && cb < 0x80) return ca < cb ? -1 : 1;
  } else {
    if (a.size() == b.size()) return 0;
    // The longer text goes on with a character of its own.
    if (static_cast<unsigned char>((a.size() > n ? a : b)[n]) < 0x80) return a.size() < b.size() ? -1 : 1;
  }
  std::size_t from = k;
  while (from > 0 && static_cast<unsigned char>(a[from - 1]) >= 0x80) --from;
  return CompareUtf16From(a, b, from);
}

}  // namespace cp932
