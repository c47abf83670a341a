// The address program Ardenvik and what Kulmeth and it agree on: where it
// lies, the exchange file, the arguments, and its two settings in
// CommonV4.INI beside the programs (section ADDRESS):
//   CHECKSTRING  the check text, 105 printable characters without blanks,
//                that the caller passes after "SN:" and the program compares
//   TIMEOUT      seconds the caller waits for the program (30 when unset)
//
// Protocol: the caller writes the postal code as typed (CP932, nothing else)
// into CheckString/Kana.txt of the program folder, starts Ardenvik in the
// program folder with the arguments "FL:CheckString/Kana.txt", "CH:2" and
// "SN:" + the check text, waits for it to end and reads the file back: the
// address in CP932, or nothing for an unknown code. A wrong check text leaves
// the file as it is.
#pragma once

#include <cstdint>
#include <string>

namespace address_program {

inline constexpr const char* kProgramName = "Ardenvik";
inline constexpr const char* kExchangeFolder = "CheckString";
inline constexpr const char* kExchangeFile = "Kana.txt";
inline constexpr const char* kFileArgument = "FL:";
inline constexpr const char* kCharsetArgument = "CH:2";
inline constexpr const char* kCheckArgument = "SN:";

inline constexpr const char* kSection = "ADDRESS";
inline constexpr const char* kCheckKey = "CHECKSTRING";
inline constexpr const char* kTimeoutKey = "TIMEOUT";
inline constexpr int kCheckLength = 105;
inline constexpr uint32_t kDefaultTimeoutSeconds = 30;

// "CheckString/Kana.txt", relative to the program folder.
std::string ExchangeRelativePath();
// CommonV4.INI of the program folder.
std::string SettingsPath(const std::string& programFolder);

// 105 characters, each printable ASCII other than a blank.
bool ValidCheckText(const std::string& text);
// A fresh random check text of letters and digits.
std::string NewCheckText();

// The stored check text; false when it is missing or not valid.
bool ReadCheckText(const std::string& programFolder, std::string& text);
// The stored check text, or a new one stored in its place when the stored one
// is missing or not valid (a new installation). False when none could be
// stored.
bool CheckTextForCall(const std::string& programFolder, std::string& text);
// TIMEOUT as whole seconds from 1 to 86400; 30 when unset or not such a number.
uint32_t TimeoutSeconds(const std::string& programFolder);

}  // namespace address_program
