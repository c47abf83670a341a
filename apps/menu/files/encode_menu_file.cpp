// Build tool: writes a menu file of the source tree (UTF-8, LF) into the
// program folder as the launcher reads it (CP932, CR LF).
//   encode_menu_file <source> <destination>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/codepage/codepage.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: encode_menu_file <source> <destination>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "encode_menu_file: cannot read %s\n", argv[1]);
    return 1;
  }
  std::ostringstream content;
  content << in.rdbuf();
  std::string text;
  for (const char c : content.str()) {
    if (c == '\r') continue;
    if (c == '\n') text += '\r';
    text += c;
  }
  std::string bytes;
  cp932::ConvertError error;
  if (!cp932::FromUtf8(text, bytes, &error)) {
    std::fprintf(stderr, "encode_menu_file: %s has no CP932 form at byte %zu\n", argv[1], error.position);
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  if (!out) {
    std::fprintf(stderr, "encode_menu_file: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
