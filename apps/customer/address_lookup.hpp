// The address of a postal code for the customer form: candidates from the
// input method's conversion list or from the address program Ardenvik, the
// first one that begins with a prefecture, split into the two address lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace forms {
class Services;
}
namespace postal {
class InputMethod;
}

namespace kulmeth {

// The input method's conversion candidates of the postal code (`count` of
// them). False when no input context could be made; true also without a
// candidate.
bool Fnc_GetImeAddressCandidates(postal::InputMethod& ime, const std::string& postalCode,
                                 std::vector<std::string>& candidates, int32_t& count);

// The exchange file CheckString/Kana.txt of the program folder (its folder
// made when missing). Writing deletes the old file first and writes the CP932
// form of `text`; reading gives the whole file decoded (empty for an empty
// file). `relPath` = "CheckString/Kana.txt". False on any failure, the file
// closed in every case.
bool Fnc_ExchangeHelperFile(const std::string& programFolder, bool write, std::string& text, std::string& relPath);
// The address program in the program folder.
std::string Fnc_GetHelperProgramPath(const std::string& programFolder);
// The check text for a call (address_program::CheckTextForCall).
bool Fnc_GetHelperCheckToken(const std::string& programFolder, std::string& token);
// Deletes the file when something of that name exists. True unless that
// failed.
bool Fnc_DeleteFileIfExists(const std::string& path);

// Runs the address program for the postal code and hands back its answer (the
// file cut at its first NUL, trailing blanks removed) as the one candidate,
// none for an empty answer. Waits at most TIMEOUT seconds, letting the windows
// repaint but keeping the user's input queued; a program still running then is
// ended. False (no candidate) when the program could not be started, did not
// end in time, or its answer could not be read.
bool Fnc_GetHelperAddressCandidates(forms::Services& ui, const std::string& postalCode,
                                    std::vector<std::string>& candidates, int32_t& count);

// The first of `count` candidates, in list order, that begins with the name of
// one of the 47 prefectures; an empty address when none does.
bool Fnc_PickPrefectureCandidate(int32_t count, const std::vector<std::string>& candidates, std::string& address);
// Splits after the last "郡", else the last "市", else the last "区": line 1
// up to and with that character, line 2 the rest. With none of them line 1 is
// the whole address and line 2 is left as it was.
bool Fnc_SplitAddressLines(const std::string& address, std::string& line1, std::string& line2);

}  // namespace kulmeth
