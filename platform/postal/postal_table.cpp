/*
 * Reduces typed text to seven digits and scans the table file line by line for them. The file is
 * opened and read anew on each lookup, so no state is kept between calls.
 */
#include "platform/postal/postal_table.hpp"

#include <fstream>

namespace postal {

std::string TablePath(const std::string& programFolder) {
  std::string path = programFolder;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + kTableFolder + "/" + kTableFile;
}

bool CodeDigits(std::string_view typed, std::string& digits) {
  const std::size_t b = typed.find_first_not_of(" \t");
  const std::size_t e = typed.find_last_not_of(" \t");
  std::string out;
  if (b != std::string_view::npos) {
    // Only the outer blanks are cut off; one between digits fails the digit test, so "100 0001" is
    // refused.
    for (char c : typed.substr(b, e - b + 1)) {
      if (c == '-') continue;
      if (c < '0' || c > '9') return false;
      out += c;
    }
  }
  if (out.size() != 7) return false;
  digits = out;
  return true;
}

Lookup LookupAddress(const std::string& tablePath, std::string_view typedCode, std::string& address) {
  address.clear();
  std::ifstream in(tablePath, std::ios::binary);
  // Tested before the code, so a missing table gives NoTable even for text that is no postal code.
  if (!in) return Lookup::NoTable;
  std::string code;
  if (!CodeDigits(typedCode, code)) return Lookup::Unknown;
  const std::string range = code.substr(0, 5);
  std::string line;
  std::string rangeAddress;
  bool inRange = false;
  while (std::getline(in, line)) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    std::string_view key(line.data(), tab);
    if (key == code) {
      address = line.substr(tab + 1);
      if (!address.empty() && address.back() == '\r') address.pop_back();
      return Lookup::Found;
    }
    // A range match is only remembered, because the code's own line may still follow and takes
    // precedence: 1006090 falls back to "10060" once the whole file has been read.
    if (key == range) {
      rangeAddress = line.substr(tab + 1);
      if (!rangeAddress.empty() && rangeAddress.back() == '\r') rangeAddress.pop_back();
      inRange = true;
    }
  }
  if (in.bad()) return Lookup::NoTable;
  if (!inRange) return Lookup::Unknown;
  address = rangeAddress;
  return Lookup::Found;
}

}  // namespace postal
