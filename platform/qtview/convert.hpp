// Conversions between the form model's values and Qt's: twips and pixels,
// OLE colours, Windows font names, and keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>

#include "platform/forms/types.hpp"

class QKeyEvent;

namespace qtview {

// 15 twips per pixel (96 dots per inch).
inline int Px(int twips) {
  return twips >= 0 ? (twips + forms::kTwipsPerPixel / 2) / forms::kTwipsPerPixel
                    : -((-twips + forms::kTwipsPerPixel / 2) / forms::kTwipsPerPixel);
}
inline int Twips(int px) { return px * forms::kTwipsPerPixel; }
QRect PxRect(int left, int top, int width, int height);

inline QString Q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
inline std::string S(const QString& text) { return text.toStdString(); }

// An OLE colour: 0x00BBGGRR, or a system colour (high bit) taken from the
// application's palette.
QColor ToQColor(forms::OleColor color);
forms::OleColor ToOleColor(const QColor& color);

// The Windows font names the forms use are mapped to the IPA fonts by the
// substitutions that InstallFontSubstitutions sets; sizes in points become
// pixel sizes at 96 dpi, so a layout in twips and its text agree.
QFont ToQFont(const forms::Font& font);
void InstallFontSubstitutions();

// The Windows virtual-key code of a Qt key event (0 for keys without one),
// and the shift state bits of its modifiers.
int16_t VirtualKey(const QKeyEvent& event);
int16_t ShiftState(Qt::KeyboardModifiers modifiers);
// The Qt key for a virtual-key code (for tests that press keys).
Qt::Key QtKey(int16_t keyCode);
Qt::KeyboardModifiers QtModifiers(int16_t shift);

// The name filters of Qt's file dialog for a filter of the open-file service
// ("description|patterns|..."): one entry per pair, its patterns spelled so
// that they match without regard to case ("*.CSV" as "*.[cC][sS][vV]"), and
// "*.*" as "*" (every name, with or without a dot).
QStringList FileDialogFilters(std::string_view filter);

// Positions in a text: the model counts characters (code points), Qt counts
// UTF-16 units.
int Utf16Position(const QString& text, int codePoints);
int CodePointPosition(const QString& text, int utf16);

}  // namespace qtview
