// The paper bins (input slots) of a print system destination, asked of CUPS
// through libcups: the destination's supported "media-source" keywords in
// its order, each with the name the printer gives it (its strings file, in
// the language of its driver) or CUPS's own name for the keyword, and the
// default one.
#pragma once

#include <string>
#include <vector>

namespace printer {

struct CupsMediaSource {
  std::string keyword;  // the IPP media-source keyword ("top", "manual", "tray-3")
  std::string name;     // the name shown; the keyword when none is known
};

// False when CUPS cannot be asked or does not know the destination; a
// destination without bins gives true and an empty list. `defaultKeyword`
// is empty when the destination names no default bin.
bool CupsMediaSources(const std::string& destination, std::vector<CupsMediaSource>& sources,
                      std::string& defaultKeyword);

// The text of a strings file ("key" = "value"; one a line, with the escapes
// \" \\ \n) as key and value pairs; lines that are not pairs are passed over.
std::vector<std::pair<std::string, std::string>> ParseStringsFile(const std::string& text);

}  // namespace printer
