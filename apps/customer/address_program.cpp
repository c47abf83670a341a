/*
 * Handles the two settings that the caller and the address program share, and makes the check text
 * when there is no usable one. Nothing is cached: each call goes back to the settings file, which
 * is the one state both sides see. An unusable value counts as missing, so a check text is
 * replaced and a time limit falls back to its default.
 */
#include "apps/customer/address_program.hpp"

#include <random>

#include "common/fileutil/fileutil.hpp"
#include "common/startup/data_paths.hpp"

namespace address_program {

std::string ExchangeRelativePath() { return std::string(kExchangeFolder) + "/" + kExchangeFile; }

std::string SettingsPath(const std::string& programFolder) { return Fnc_JoinPath(programFolder, kCommonIniName); }

bool ValidCheckText(const std::string& text) {
  if (text.size() != static_cast<std::size_t>(kCheckLength)) return false;
  for (char c : text) {
    if (c < 0x21 || c > 0x7E) return false;
  }
  return true;
}

std::string NewCheckText() {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  // sizeof counts the closing NUL, so 62 characters give 63 and the highest index is 63 - 2 = 61;
  // the distribution includes both bounds.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kChars) - 2);
  std::string text;
  for (int i = 0; i < kCheckLength; ++i) text += kChars[pick(random)];
  return text;
}

bool ReadCheckText(const std::string& programFolder, std::string& text) {
  std::string stored;
  if (!Fnc_ReadIniString(SettingsPath(programFolder), kSection, kCheckKey, stored) || !ValidCheckText(stored)) {
    return false;
  }
  text = stored;
  return true;
}

bool CheckTextForCall(const std::string& programFolder, std::string& text) {
  if (ReadCheckText(programFolder, text)) return true;
  const std::string fresh = NewCheckText();
  if (!Fnc_WriteIniString(SettingsPath(programFolder), kSection, kCheckKey, fresh)) return false;
  // Read back: another workstation's program may have stored its own meanwhile.
  return ReadCheckText(programFolder, text);
}

uint32_t TimeoutSeconds(const std::string& programFolder) {
  std::string value;
  if (!Fnc_ReadIniString(SettingsPath(programFolder), kSection, kTimeoutKey, value)) return kDefaultTimeoutSeconds;
  const std::size_t b = value.find_first_not_of(' ');
  if (b == std::string::npos) return kDefaultTimeoutSeconds;
  uint32_t seconds = 0;
  for (char c : value.substr(b)) {
    if (c < '0' || c > '9') return kDefaultTimeoutSeconds;
    seconds = seconds * 10 + static_cast<uint32_t>(c - '0');
    // Tested after each digit, so the next step starts from at most 86400 and cannot overflow 32
    // bits: "999999999999" stops at its fifth digit, with 99999.
    if (seconds > 86400) return kDefaultTimeoutSeconds;
  }
  return seconds == 0 ? kDefaultTimeoutSeconds : seconds;
}

}  // namespace address_program
