#include "icons/program_icons.hpp"

#include <algorithm>
#include <array>

namespace icons {

namespace {

// The programs that show a window; the pictures of CMakeLists.txt's list.
constexpr std::array<std::string_view, 11> kPrograms = {
    "Menu",    "Morvane", "Dakrit",  "Seplin",  "Tavrel",  "Ursanth",
    "Brennick", "Gaspoll", "Pelvion", "Kulmeth", "Gorvash",
};

}  // namespace

std::string ProgramIcon(std::string_view program) {
  if (std::find(kPrograms.begin(), kPrograms.end(), program) == kPrograms.end()) return {};
  return ":/icons/" + std::string(program) + ".svg";
}

std::vector<std::string> Programs() { return {kPrograms.begin(), kPrograms.end()}; }

}  // namespace icons
