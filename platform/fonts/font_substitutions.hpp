// The Windows font names that the forms and the print layouts name, and the
// installed fonts that stand in for them. The IPA fonts have the same fixed
// widths as the Windows fonts (12 pt full-width = 240 twips), so layouts in
// twips and character grids keep their places.
//
// One table serves the screen (the Qt view) and the printers: both install it
// with InstallFontSubstitutions before they create their first font.
#pragma once

#include <span>

namespace fonts {

struct Substitution {
  const char* windowsName;  // UTF-8
  const char* family;       // the installed family that replaces it
};

// The whole table.
std::span<const Substitution> Substitutions();

// Registers every substitution with Qt (QFont::insertSubstitutions). Safe to
// call more than once.
void InstallFontSubstitutions();

}  // namespace fonts
