/*
 * Supplies the launcher's text, path, number-test and user-name rules as free functions that keep
 * no state between calls. Text is handled as UTF-8 bytes; only the folding for groups decodes it
 * into code points, changes them and encodes them again, and the common-character test compares
 * two texts folded that way. Path routines work on the Windows syntax, and the file test converts
 * to "/" just before asking the system. Several routines catch exceptions and turn them into false
 * or an empty result.
 */
#include "apps/menu/launcher/utility.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "apps/menu/launcher/numeric.hpp"
#include "platform/codepage/codepage.hpp"

namespace menu {
namespace {

// A plain range test, independent of the locale. Bytes of 0x80 and above pass unchanged, so it can
// run over UTF-8 byte by byte.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// One code point of UTF-8 text at `pos` (advanced past it); invalid bytes
// count as one code point each, kept as they are.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
  // `pos` must be below the text's size. The byte is made unsigned because a signed char would
  // give wrong results in the shifts and comparisons below.
  const auto b = static_cast<unsigned char>(text[pos]);
  // The lead byte gives the length: 0xE3 >> 4 is 14, so three bytes. A continuation byte such as
  // 0x81 matches no pattern and gives 0.
  int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  // A sequence cut off by the end of the text is also taken as a lone byte, so the loop below
  // stays inside the text.
  if (len == 0 || pos + static_cast<std::size_t>(len) > text.size()) {
    ++pos;
    return 0xDC00 + b;  // a lone byte, kept apart from every real character
  }
  // The mask strips the length bits, then each further byte adds six bits: E3 82 A2 gives 3, then
  // 0xC2, then 0x30A2 (ア).
  char32_t cp = len == 1 ? b : b & (0x7F >> len);
  for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[pos + k]) & 0x3F);
  pos += static_cast<std::size_t>(len);
  return cp;
}

// The reverse of NextCodePoint for decoded characters: 0xFF71 (ｱ) becomes EF BD B1. Lone-byte
// codes must not come here, as they would be written as three bytes.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Full-width katakana U+30A1 (ァ) to U+30F6 (ヶ) in half width; voiced
// sounds take two characters; "" where half width has no form.
const char* const kHalfKatakana[] = {
    "ｧ", "ｱ", "ｨ", "ｲ", "ｩ", "ｳ", "ｪ", "ｴ", "ｫ", "ｵ", "ｶ", "ｶﾞ",
    "ｷ", "ｷﾞ", "ｸ", "ｸﾞ", "ｹ", "ｹﾞ", "ｺ", "ｺﾞ", "ｻ", "ｻﾞ", "ｼ", "ｼﾞ",
    "ｽ", "ｽﾞ", "ｾ", "ｾﾞ", "ｿ", "ｿﾞ", "ﾀ", "ﾀﾞ", "ﾁ", "ﾁﾞ", "ｯ", "ﾂ",
    "ﾂﾞ", "ﾃ", "ﾃﾞ", "ﾄ", "ﾄﾞ", "ﾅ", "ﾆ", "ﾇ", "ﾈ", "ﾉ", "ﾊ", "ﾊﾞ",
    "ﾊﾟ", "ﾋ", "ﾋﾞ", "ﾋﾟ", "ﾌ", "ﾌﾞ", "ﾌﾟ", "ﾍ", "ﾍﾞ", "ﾍﾟ", "ﾎ", "ﾎﾞ",
    "ﾎﾟ", "ﾏ", "ﾐ", "ﾑ", "ﾒ", "ﾓ", "ｬ", "ﾔ", "ｭ", "ﾕ", "ｮ", "ﾖ",
    "ﾗ", "ﾘ", "ﾙ", "ﾚ", "ﾛ", "", "ﾜ", "", "", "ｦ", "ﾝ", "ｳﾞ",
    "", "",
};

// Full-width punctuation of the kana block with a half-width form.
char32_t HalfPunctuation(char32_t cp) {
  switch (cp) {
    case 0x3000: return U' ';
    case 0x3001: return 0xFF64;  // 、
    case 0x3002: return 0xFF61;  // 。
    case 0x300C: return 0xFF62;  // 「
    case 0x300D: return 0xFF63;  // 」
    case 0x30FB: return 0xFF65;  // ・
    case 0x30FC: return 0xFF70;  // ー
    // The combining and the free-standing sound mark share one half-width form.
    case 0x3099:
    case 0x309B: return 0xFF9E;  // ゛
    case 0x309A:
    case 0x309C: return 0xFF9F;  // ゜
    // 0 reads as false in Fnc_FoldForGroup, which then keeps the character.
    default: return 0;
  }
}

}  // namespace

std::string Fnc_Trim(std::string_view text) {
  std::size_t b = 0;
  // `e` is one past the last kept character; for a text of spaces only, `b` meets it and the
  // result is empty.
  std::size_t e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  return std::string(text.substr(b, e - b));
}

std::string Fnc_UpperCase(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto b = static_cast<unsigned char>(out[i]);
    if (b < 0x80) {
      out[i] = AsciiUpper(out[i]);
    } else if (b == 0xEF && i + 2 < out.size() && static_cast<unsigned char>(out[i + 1]) == 0xBD &&
               static_cast<unsigned char>(out[i + 2]) >= 0x81 && static_cast<unsigned char>(out[i + 2]) <= 0x9A) {
      // ａ..ｚ (EF BD 81..9A) -> Ａ..Ｚ (EF BC A1..BA): three bytes each.
      out[i + 1] = static_cast<char>(0xBC);
      // 0x81 becomes 0xA1 and 0x9A becomes 0xBA. The lead byte EF is the same in both cases, so
      // the byte length does not change.
      out[i + 2] = static_cast<char>(static_cast<unsigned char>(out[i + 2]) + 0x20);
      i += 2;
    }
  }
  return out;
}

bool Fnc_EqualsNoCase(std::string_view a, std::string_view b) {
  // Byte lengths must agree before the loop may index both texts. Full-width letters get no case
  // folding here, unlike in Fnc_UpperCase.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

bool Fnc_StartsNoCase(std::string_view text, std::string_view prefix) {
  // The size test comes first, as a shorter text cannot match; an empty prefix matches any text.
  return text.size() >= prefix.size() && Fnc_EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool Fnc_CreatePath(const std::string& StrPara_Folder, const std::string& StrPara_Name, std::string& StrPara_Path) {
  try {
    // Folder and name are copied before the result is assigned, so the result may be the same
    // string as either of them.
    const std::string folder = Fnc_Trim(StrPara_Folder);
    std::string name = Fnc_Trim(StrPara_Name);
    if (!name.empty() && name[0] == '\\') name.erase(0, 1);
    StrPara_Path = folder;
    // An empty folder is tested before back(), which needs a character; the path then starts with
    // "\".
    if (folder.empty() || folder.back() != '\\') StrPara_Path += '\\';
    StrPara_Path += name;
    return true;
  } catch (...) {
    StrPara_Path.clear();
    return false;
  }
}

std::string Fnc_LocalPath(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    // Byte-wise replacement is enough for UTF-8, where the code of "\" never occurs inside a
    // longer character.
    if (c == '\\') c = '/';
  }
  return out;
}

bool Fnc_IsNumericType(const std::string& StrPara_Value, const std::string& StrPara_TypeName) {
  Number n;
  if (!ParseNumber(StrPara_Value, n)) return false;
  const std::string type = Fnc_UpperCase(StrPara_TypeName);
  // The converted values are thrown away; only whether the conversion succeeds counts.
  int64_t v = 0;
  if (type == "INT" || type == "LONG" || type == "LNG") return NumberToInteger(n, INT32_MIN, INT32_MAX, v);
  if (type == "SINT" || type == "INTEGER") return NumberToInteger(n, INT16_MIN, INT16_MAX, v);
  // Limits apply to the value times 10000: 214748.3647 gives 2147483647 and fits, 214748.3648 does
  // not.
  if (type == "SMNY") return NumberToScaled(n, 4, -2147483647, 2147483647, v);
  if (type == "MNY" || type == "CURRENCY" || type == "CUR") return NumberToScaled(n, 4, INT64_MIN, INT64_MAX, v);
  if (type == "SINGLE" || type == "SNG") {
    float f = 0;
    return NumberToSingle(n, f);
  }
  if (type == "DOUBLE" || type == "DBL") {
    double d = 0;
    return NumberToDouble(n, d);
  }
  return false;
}

std::string Fnc_FoldForGroup(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    char32_t cp = NextCodePoint(text, pos);
    // NextCodePoint returns 0xDC00 plus the byte for invalid input. The original byte is copied,
    // since encoding that code would change the text.
    if (cp >= 0xDC80 && cp <= 0xDCFF) {  // an invalid byte: kept
      out += text.substr(start, pos - start);
      continue;
    }
    // Hiragana to katakana.
    if ((cp >= 0x3041 && cp <= 0x3096) || cp == 0x309D || cp == 0x309E) cp += 0x60;
    // Full width to half width.
    if (cp >= 0xFF01 && cp <= 0xFF5E) {
      // ａ 0xFF41 becomes 0x61, which the last step turns into "A"; that step therefore has to
      // follow this one.
      cp -= 0xFEE0;
    } else if (cp >= 0x30A1 && cp <= 0x30F6 && kHalfKatakana[cp - 0x30A1][0] != '\0') {
      // A voiced sound gives two characters: ガ becomes ｶ and ﾞ, which Fnc_HasCommonChar then looks
      // up separately.
      for (char c : std::string_view(kHalfKatakana[cp - 0x30A1])) out += c;
      continue;
    } else if (const char32_t half = HalfPunctuation(cp)) {
      cp = half;
    }
    // Small letters to capitals.
    if (cp >= U'a' && cp <= U'z') cp -= 0x20;
    AppendUtf8(out, cp);
  }
  return out;
}

bool Fnc_HasCommonChar(const std::string& StrPara_Chars, const std::string& StrPara_Target) {
  try {
    const std::string chars = Fnc_FoldForGroup(StrPara_Chars);
    const std::string target = Fnc_FoldForGroup(StrPara_Target);
    std::size_t pos = 0;
    while (pos < chars.size()) {
      const std::size_t start = pos;
      NextCodePoint(chars, pos);
      // Searches for a whole character's bytes, not single bytes, which different kana may share.
      if (target.find(chars.substr(start, pos - start)) != std::string::npos) return true;
    }
    return false;
  } catch (...) {
    return false;
  }
}

bool Fnc_GetMidField(const std::string& StrPara_Text, const std::string& StrPara_Separator, int IntPara_No,
                     std::string& StrPara_Field) {
  try {
    // Clearing comes before the text is read, so the field must not be the same string as the text
    // or the separator.
    StrPara_Field.clear();
    if (StrPara_Text.empty() || StrPara_Separator.empty() || IntPara_No < 1) return true;
    std::size_t start = 0;
    // Skips IntPara_No - 1 separators. Field 3 of "a,,c" moves the start to 2, then 3, and leaves
    // "c".
    for (int k = 1; k < IntPara_No; ++k) {
      const std::size_t at = StrPara_Text.find(StrPara_Separator, start);
      if (at == std::string::npos) return true;  // beyond the last field
      start = at + StrPara_Separator.size();
    }
    const std::size_t end = StrPara_Text.find(StrPara_Separator, start);
    StrPara_Field = StrPara_Text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return true;
  } catch (...) {
    StrPara_Field.clear();
    return false;
  }
}

std::string Fnc_GetMidString(const std::string& StrPara_Text, const std::string& StrPara_Separator, int IntPara_No) {
  std::string field;
  // The status is dropped, so a failure and a missing field both give an empty string.
  Fnc_GetMidField(StrPara_Text, StrPara_Separator, IntPara_No, field);
  return field;
}

bool Fnc_FileExists(const std::string& StrPara_Path) {
  try {
    if (StrPara_Path.empty() || StrPara_Path.back() == '\\' || StrPara_Path.back() == '/') return false;
    const std::string path = Fnc_LocalPath(StrPara_Path);
    // Without a "/" rfind gives npos, and adding 1 wraps to 0, so the whole path is the name.
    const std::string name = path.substr(path.rfind('/') + 1);
    if (name.empty() || name[0] == '.') return false;
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts as one.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  } catch (...) {
    return false;
  }
}

bool Fnc_GetUserNameOf(const std::string& login, std::string& StrPara_UserName) {
  constexpr std::size_t kBuffer = 20;  // characters that fit beside the terminator
  std::size_t bytes = 0;
  // The limit counts CP932 bytes, not UTF-8 bytes: ten kana take 20 and fit, eleven take 22 and do
  // not.
  if (!cp932::ByteLength(login, bytes) || bytes > kBuffer) {
    StrPara_UserName.assign(kBuffer, ' ');
  } else {
    StrPara_UserName = login;
  }
  return true;
}

bool Fnc_GetUserName(std::string& StrPara_UserName) {
  std::string login;
  try {
    std::vector<char> buffer(16384);
    struct passwd pw {};
    struct passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, so `found` is tested too. The name
    // points into `buffer` and is copied while that still exists.
    if (::getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
      login = found->pw_name;
    }
  } catch (...) {
    login.clear();
  }
  return Fnc_GetUserNameOf(login, StrPara_UserName);
}

std::vector<std::string> Fnc_SplitCommandLine(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  // Kept apart from `word` being empty, so that "" in quotes still yields an empty word.
  bool inWord = false;
  bool quoted = false;
  for (const char c : text) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(std::move(word));
      // A moved-from string has unspecified content, so it is cleared before the next word.
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  // The end of the text closes the last word, even inside an open quote.
  if (inWord) words.push_back(std::move(word));
  return words;
}

bool Fnc_IsFullPath(const std::string& StrPara_Path) {
  const std::string& s = StrPara_Path;
  const std::size_t n = s.size();
  if (n < 2) return false;
  const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  // 1. A drive letter or a backslash first; "\:" is neither.
  if (!isLetter(s[0]) && s[0] != '\\') return false;
  if (s[0] == '\\' && s[1] == ':') return false;
  // 2. Not ending in "." or "\".
  if (s[n - 1] == '.' || s[n - 1] == '\\') return false;
  // 3. From the last character down to the third.
  for (std::size_t i = n - 1; i >= 2; --i) {
    const char c = s[i];
    // The loop stops at index 2, so the drive's ":" at index 1 is not tested here.
    if (std::string_view("/:,;*?<>\"|").find(c) != std::string_view::npos) return false;
    // At index 2 this looks back to index 1: "\\SRV" passes with its two leading backslashes, a
    // third one fails.
    if (c == '\\' && (s[i - 1] == '\\' || s[i - 1] == '.' || (i + 1 < n && s[i + 1] == '.'))) return false;
    if (c == '.' && (s[i - 1] == '\\' || (i + 1 < n && s[i + 1] == '\\'))) return false;
  }
  // 4. A share path or a drive path.
  if (s[0] == '\\' && s[1] == '\\') {
    // In "\\SRV\SHARE\PROG.EXE" the server ends at index 5 and the share at 11. Both names must be
    // non-empty, and something must follow the share.
    const std::size_t server = s.find('\\', 2);
    if (server == std::string::npos || server == 2) return false;
    const std::size_t share = s.find('\\', server + 1);
    if (share == std::string::npos || share == server + 1) return false;
    return share + 1 < n && s[share + 1] != '\\';
  }
  // A path with a single leading backslash, such as "\APP\PROG.EXE", ends here and fails for want
  // of the ":".
  return n > 3 && s[1] == ':' && s[2] == '\\';
}

}  // namespace menu
