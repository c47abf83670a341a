// The icons of the suite's programs, drawn for the suite: one picture per
// program that shows a window, compiled into every program that links this
// library as a Qt resource. A picture is named by its resource path, which Qt
// reads as it reads a file (QIcon, QPixmap); the pictures are SVG, which Qt
// reads through its SVG image and icon plugins (Debian package libqt6svg6).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace icons {

// The picture of the program named `program` (its executable's name:
// "Tavrel", "Menu", ...): ":/icons/<program>.svg"; "" for a name without one.
std::string ProgramIcon(std::string_view program);

// The names of the programs that have a picture.
std::vector<std::string> Programs();

}  // namespace icons
