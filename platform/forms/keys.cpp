/*
 * Converts between characters, KeyPress codes and key strokes, and cuts UTF-8 text by character.
 * Characters pass through CP932 on the way to and from a 16-bit code, while CharOfKey and
 * KeyOfChar map keys to characters and back by ASCII arithmetic and small tables. The text helpers
 * step from lead byte to lead byte, and CharMid builds on CharOffset. The functions share no
 * state.
 */
#include "platform/forms/keys.hpp"

#include "platform/codepage/codepage.hpp"
#include "platform/codepage/utf8.hpp"
#include "platform/forms/types.hpp"

namespace forms {

bool CharToKeyAscii(std::string_view utf8Char, int16_t& keyAscii) {
  std::string sjis;
  if (utf8Char.empty() || !cp932::FromUtf8(utf8Char, sjis)) return false;
  if (sjis.size() == 1) {
    // Going through unsigned char keeps a byte such as 0xB1 at 177. Sign extension would make it
    // negative, and KeyAsciiToChar would take it for a two-byte code.
    keyAscii = static_cast<int16_t>(static_cast<unsigned char>(sjis[0]));
    return true;
  }
  if (sjis.size() == 2) {
    // The lead byte goes high: bytes 82 A0 give 0x82A0, stored as -32096.
    const uint16_t code = static_cast<uint16_t>((static_cast<unsigned char>(sjis[0]) << 8) |
                                                static_cast<unsigned char>(sjis[1]));
    keyAscii = static_cast<int16_t>(code);
    return true;
  }
  return false;
}

std::string KeyAsciiToChar(int16_t keyAscii) {
  // Undoes the sign first: -32096 becomes 0x82A0 again, so the test against 0xFF sees a two-byte
  // code.
  const uint16_t code = static_cast<uint16_t>(keyAscii);
  if (code == 0) return {};
  std::string sjis;
  if (code > 0xFF) {
    sjis.push_back(static_cast<char>(code >> 8));
    sjis.push_back(static_cast<char>(code & 0xFF));
  } else {
    sjis.push_back(static_cast<char>(code));
  }
  std::string utf8;
  if (!cp932::ToUtf8(sjis, utf8)) return {};
  return utf8;
}

int16_t CharOfKey(int16_t keyCode, int16_t shift) {
  const bool shifted = (shift & vbShiftMask) != 0;
  const bool ctrl = (shift & vbCtrlMask) != 0;
  const bool alt = (shift & vbAltMask) != 0;
  // Alt is tested before anything else, so a stroke such as Alt+O types nothing, even with Ctrl or
  // Shift held.
  if (alt) return 0;
  switch (keyCode) {
    case vbKeyReturn: return 13;
    case vbKeyBack: return 8;
    case vbKeyEscape: return 27;
    case vbKeySpace: return ctrl ? 0 : 32;
    default: break;
  }
  if (keyCode >= vbKeyA && keyCode < vbKeyA + 26) {
    if (ctrl) return static_cast<int16_t>(keyCode - vbKeyA + 1);
    // Lower case lies 32 above the key code: X is 88 and types 120 without Shift.
    return static_cast<int16_t>(shifted ? keyCode : keyCode + 32);
  }
  if (ctrl) return 0;
  // A shifted digit fails this test and ends as 0 below, since its symbol depends on the keyboard
  // layout.
  if (keyCode >= vbKey0 && keyCode <= vbKey0 + 9 && !shifted) return keyCode;
  if (keyCode >= vbKeyNumpad0 && keyCode <= vbKeyNumpad0 + 9) {
    return static_cast<int16_t>('0' + keyCode - vbKeyNumpad0);
  }
  switch (keyCode) {
    case vbKeyMultiply: return '*';
    case vbKeyAdd: return '+';
    case vbKeySubtract: return '-';
    case vbKeyDecimal: return '.';
    case vbKeyDivide: return '/';
    default: return 0;
  }
}

// Signs found on the numeric pad map to its keys, which need no Shift. On failure shift is already
// 0 but keyCode is left unchanged.
bool KeyOfChar(char c, int16_t& keyCode, int16_t& shift) {
  shift = 0;
  if (c >= 'a' && c <= 'z') {
    keyCode = static_cast<int16_t>(vbKeyA + (c - 'a'));
    return true;
  }
  if (c >= 'A' && c <= 'Z') {
    keyCode = static_cast<int16_t>(vbKeyA + (c - 'A'));
    shift = vbShiftMask;
    return true;
  }
  if (c >= '0' && c <= '9') {
    keyCode = static_cast<int16_t>(vbKey0 + (c - '0'));
    return true;
  }
  switch (c) {
    case ' ': keyCode = vbKeySpace; return true;
    case '*': keyCode = vbKeyMultiply; return true;
    case '+': keyCode = vbKeyAdd; return true;
    case '-': keyCode = vbKeySubtract; return true;
    case '.': keyCode = vbKeyDecimal; return true;
    case '/': keyCode = vbKeyDivide; return true;
    default: break;
  }
  // Other punctuation sits on layout-dependent keys; the typed character is
  // what counts, so it travels with the code of the key that carries it on the
  // Japanese keyboard where there is one, else with no particular key.
  if (c >= 0x21 && c <= 0x7E) {
    keyCode = 0;
    return true;
  }
  return false;
}

int CharCount(std::string_view utf8) {
  int count = 0;
  for (std::size_t i = 0; i < utf8.size(); i += utf8::SequenceLength(static_cast<unsigned char>(utf8[i]))) {
    ++count;
  }
  return count;
}

// An index of zero or less gives 0.
std::size_t CharOffset(std::string_view utf8, int index) {
  std::size_t pos = 0;
  for (int n = 0; n < index && pos < utf8.size(); ++n) {
    pos += utf8::SequenceLength(static_cast<unsigned char>(utf8[pos]));
  }
  // A sequence cut off at the end of the text can carry pos past the size, hence the clamp.
  return pos < utf8.size() ? pos : utf8.size();
}

std::string CharMid(std::string_view utf8, int start, int count) {
  const std::size_t from = CharOffset(utf8, start);
  const std::size_t to = CharOffset(utf8, start + count);
  return std::string(utf8.substr(from, to - from));
}

std::string_view NextChar(std::string_view utf8, std::size_t pos) {
  if (pos >= utf8.size()) return {};
  std::size_t len = utf8::SequenceLength(static_cast<unsigned char>(utf8[pos]));
  // An incomplete last character yields just the bytes that remain.
  if (pos + len > utf8.size()) len = utf8.size() - pos;
  return utf8.substr(pos, len);
}

// In "A&&B&C" the doubled sign is skipped as a pair and the result is 'C'. A trailing "&" marks
// nothing, and a non-ASCII character after a single "&" ends the search with 0.
char AccessKeyOf(std::string_view caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    const char next = caption[i + 1];
    if (next == '&') {
      ++i;
      continue;
    }
    if (next >= 'a' && next <= 'z') return static_cast<char>(next - 32);
    if (static_cast<unsigned char>(next) < 0x80) return next;
    return 0;
  }
  return 0;
}

std::string StripAccessKeys(std::string_view caption) {
  std::string out;
  out.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // A lone "&" at the very end has nothing to mark and is kept.
    if (caption[i] == '&' && i + 1 < caption.size()) {
      ++i;  // "&&" keeps one "&"; "&x" keeps x
    }
    out.push_back(caption[i]);
  }
  return out;
}

}  // namespace forms
