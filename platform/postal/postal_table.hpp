// The postal-code table of the address stand-ins: Japan's postal codes with
// the address each one names, converted at build time from the postal data
// package (see package_convert.hpp) into the program folder.
//
// The table is UTF-8 text, one line per code: the code, a tab, the address
// (prefecture + city + the code's first town, "1000001<TAB>東京都千代田区千代田").
// Codes are 7 digits. A 5-digit line stands for every 7-digit code that
// begins with it and has no line of its own (the floors of one building
// share a town name).
#pragma once

#include <string>
#include <string_view>

namespace postal {

// Folder of the table and its licence, inside the program folder, and the
// table's file name.
inline constexpr const char* kTableFolder = "postal";
inline constexpr const char* kTableFile = "zipcodes.txt";

// programFolder + "/postal/zipcodes.txt".
std::string TablePath(const std::string& programFolder);

// The seven digits of a postal code as typed: blanks around it and every "-"
// dropped ("100-0001" -> "1000001"). False for anything else.
bool CodeDigits(std::string_view typed, std::string& digits);

enum class Lookup {
  Found,    // `address` holds the address
  Unknown,  // the table has no such code, or the text is no postal code
  NoTable,  // the table cannot be read
};

// The address of a postal code as typed; `address` is emptied first.
Lookup LookupAddress(const std::string& tablePath, std::string_view typedCode, std::string& address);

}  // namespace postal
