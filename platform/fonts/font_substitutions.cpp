/*
 * Holds one constant table of Windows font names and their replacement families, which
 * InstallFontSubstitutions walks to register each pair with Qt.
 */
#include "platform/fonts/font_substitutions.hpp"

#include <QFont>
#include <QString>
#include <QStringList>

namespace fonts {

namespace {
constexpr Substitution kTable[] = {
    {"ＭＳ ゴシック", "IPAGothic"},
    {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"ＭＳ 明朝", "IPAMincho"},
    {"ＭＳ Ｐ明朝", "IPAPMincho"},
    {"MS Gothic", "IPAGothic"},
    {"MS PGothic", "IPAPGothic"},
    {"MS Mincho", "IPAMincho"},
    {"MS PMincho", "IPAPMincho"},
    // The Japanese system font of the platform's message boxes.
    {"System", "IPAPGothic"},
};
}  // namespace

// The span points into the constant table, which lives as long as the program, so a caller may
// keep it.
std::span<const Substitution> Substitutions() { return kTable; }

void InstallFontSubstitutions() {
  for (const Substitution& s : kTable) {
    const QString name = QString::fromUtf8(s.windowsName);
    const QString family = QString::fromUtf8(s.family);
    if (QFont::substitutes(name) != QStringList{family}) QFont::insertSubstitutions(name, {family});
  }
}

}  // namespace fonts
