#include "platform/forms/services.hpp"

#include "platform/codepage/codepage.hpp"
#include "platform/forms/keys.hpp"

namespace forms {

const char* ToString(MsgKind kind) {
  switch (kind) {
    case MsgKind::Plain: return "plain";
    case MsgKind::Critical: return "critical";
    case MsgKind::Warning: return "warning";
    case MsgKind::Information: return "information";
    case MsgKind::Question: return "question";
  }
  return "?";
}

const char* ToString(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::OK: return "OK";
    case MsgButtons::YesNo: return "Yes/No";
  }
  return "?";
}

const char* ToString(MsgResult result) {
  switch (result) {
    case MsgResult::None: return "none";
    case MsgResult::OK: return "OK";
    case MsgResult::Cancel: return "Cancel";
    case MsgResult::Yes: return "Yes";
    case MsgResult::No: return "No";
  }
  return "?";
}

void Services::MeasureText(const Font& font, std::string_view text, int& width, int& height) {
  // Half-width characters are one CP932 byte, full-width two; a byte is half
  // an em wide in the IPA fixed-pitch fonts. Characters without a CP932 form
  // count as full-width.
  int halves = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::string_view ch = NextChar(text, pos);
    pos += ch.size();
    std::size_t bytes = 0;
    halves += cp932::ByteLength(ch, bytes) ? static_cast<int>(bytes) : 2;
  }
  const double em = font.size * 20.0;  // twips
  width = static_cast<int>(halves * em / 2.0 + 0.5);
  height = static_cast<int>(em + 0.5);
}

}  // namespace forms
