/*
 * Byte lengths and cuts go through the CP932 form of the text: it is encoded, measured or cut as
 * bytes and, for a cut, decoded again, and the result is assigned last so that a failure leaves it
 * alone. Both cuts share one template and differ in the cut function they pass. The other helpers
 * work on the text directly, and nothing here keeps state.
 */
#include "common/text/text_helpers.hpp"

#include "platform/codepage/codepage.hpp"

bool Fnc_GetAnsiLen(std::string_view text, int32_t& length) {
  std::size_t bytes = 0;
  if (!cp932::ByteLength(text, bytes)) return false;
  length = static_cast<int32_t>(bytes);
  return true;
}

namespace {

template <typename Cut>
bool CutBytes(std::string_view text, int32_t count, std::string& result, Cut cut) {
  // Must come before the cast to size_t, which would turn -1 into a huge count.
  if (count < 0) return false;
  std::string encoded;
  if (!cp932::FromUtf8(text, encoded)) return false;
  std::string decoded;
  if (!cp932::ToUtf8(cut(encoded, static_cast<std::size_t>(count)), decoded)) return false;
  result = std::move(decoded);
  return true;
}

}  // namespace

bool Fnc_CutAnsiLeft(std::string_view text, int32_t count, std::string& result) {
  return CutBytes(text, count, result, cp932::CutLeftBytes);
}

bool Fnc_CutAnsiRight(std::string_view text, int32_t count, std::string& result) {
  return CutBytes(text, count, result, cp932::CutRightBytes);
}

bool Fnc_GetToken(std::string_view text, std::string_view delimiter, int32_t n, std::string& token) {
  token.clear();
  if (delimiter.empty() || text.empty() || n <= 0) return true;
  std::size_t start = 0;
  for (int32_t piece = 1;; ++piece) {
    std::size_t found = text.find(delimiter, start);
    if (found == std::string_view::npos) {
      if (piece == n) token = std::string(text.substr(start));
      return true;
    }
    if (piece == n) {
      token = std::string(text.substr(start, found - start));
      return true;
    }
    // Stepping over one delimiter keeps adjacent ones as empty pieces: the pieces of "a,,b" start
    // at 0, 2 and 3.
    start = found + delimiter.size();
  }
}

std::string Fnc_GetFKeyLabel(int16_t keyCode, std::string& label) {
  std::string text;
  if (keyCode >= 112 && keyCode <= 127) {
    text = "F" + std::to_string(keyCode - 111);
  } else if (keyCode == 27) {
    text = "ESC";
  }
  label = text;
  return text;
}

std::string StorableText(std::string_view text) {
  std::string out, encoded;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    // 0xE3 >> 4 is 0xE, so 3 bytes; a byte that cannot lead a sequence counts as 1, which keeps
    // the loop moving through malformed text.
    const std::size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    const std::string_view ch = text.substr(pos, len);
    if (cp932::FromUtf8(ch, encoded)) out.append(ch);
    pos += ch.size();
  }
  return out;
}

namespace text {

std::string WithSlash(std::string_view folder) {
  std::string out(folder);
  if (out.empty() || out.back() != '/') out += '/';
  return out;
}

}  // namespace text
