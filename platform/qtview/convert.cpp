/*
 * Translates values both ways between the form model and Qt: geometry, colours, fonts, keys, text
 * positions and file dialog filters. The functions are free-standing and keep no state of their
 * own; the key table is constant and serves both key directions, while system colours depend on
 * the application's palette at the moment of the call. Input handling turns a key event into a
 * code and shift bits here before the model sees it. Several conversions lose detail, so a value
 * taken there and back need not come out the same.
 */
#include "platform/qtview/convert.hpp"

#include "platform/fonts/font_substitutions.hpp"

#include <cmath>

#include <QApplication>
#include <QKeyEvent>
#include <QPalette>

namespace qtview {

// Position and size are rounded separately, so the right edge can lie a pixel away from the
// rounded sum: left 8 and width 8 give 1 + 1 = 2, while Px(16) is 1.
QRect PxRect(int left, int top, int width, int height) {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}

// A system colour is resolved against the palette at each call, so a QColor obtained earlier does
// not follow a later palette change.
QColor ToQColor(forms::OleColor color) {
  if (forms::IsSystemColor(color)) {
    const QPalette palette = QApplication::palette();
    switch (color & 0xFF) {
      case 0x05: return palette.color(QPalette::Base);             // window background
      case 0x06: return palette.color(QPalette::Shadow);           // window frame
      case 0x07: return palette.color(QPalette::WindowText);       // menu text
      case 0x08: return palette.color(QPalette::Text);             // window text
      case 0x0D: return palette.color(QPalette::Highlight);
      case 0x0E: return palette.color(QPalette::HighlightedText);
      case 0x0F: return palette.color(QPalette::Button);           // button face
      case 0x10: return palette.color(QPalette::Dark);             // button shadow
      // Taken from the Disabled group; the other cases use the palette's current group.
      case 0x11: return palette.color(QPalette::Disabled, QPalette::Text);
      case 0x12: return palette.color(QPalette::ButtonText);
      case 0x14: return palette.color(QPalette::Light);
      case 0x17: return palette.color(QPalette::ToolTipText);
      case 0x18: return palette.color(QPalette::ToolTipBase);
      // An index without a case still gives a usable colour, the window's.
      default: return palette.color(QPalette::Window);
    }
  }
  // Red sits in the lowest byte: 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

// Alpha is dropped, and a system colour that went through ToQColor comes back as a fixed RGB
// value, no longer tied to the palette.
forms::OleColor ToOleColor(const QColor& color) { return forms::RGB(color.red(), color.green(), color.blue()); }

QFont ToQFont(const forms::Font& font) {
  QFont f(Q(font.name));
  // 9 points become 12 pixels, 10 points 13.33 and so 13. The lower bound of 1 is there because Qt
  // rejects a pixel size of zero or less.
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(font.size * 96.0 / 72.0))));
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  f.setStrikeOut(font.strikethrough);
  return f;
}

void InstallFontSubstitutions() { fonts::InstallFontSubstitutions(); }

// Other modifiers, such as the keypad flag or Meta, leave no trace in the result.
int16_t ShiftState(Qt::KeyboardModifiers modifiers) {
  int16_t shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= forms::vbShiftMask;
  if (modifiers & Qt::ControlModifier) shift |= forms::vbCtrlMask;
  if (modifiers & Qt::AltModifier) shift |= forms::vbAltMask;
  return shift;
}

Qt::KeyboardModifiers QtModifiers(int16_t shift) {
  Qt::KeyboardModifiers m;
  if (shift & forms::vbShiftMask) m |= Qt::ShiftModifier;
  if (shift & forms::vbCtrlMask) m |= Qt::ControlModifier;
  if (shift & forms::vbAltMask) m |= Qt::AltModifier;
  return m;
}

namespace {

// VirtualKey searches the table by `qt`, which is unique, and QtKey by `vk`, which is not. The
// order therefore matters: the first entry with a code is the one QtKey returns, so 13 gives
// Key_Return and 9 gives Key_Tab, not Key_Backtab.
struct KeyPair {
  int qt;
  int16_t vk;
};

// Keys that are the same wherever they sit; the punctuation keys follow the
// Japanese keyboard's virtual-key codes.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, 8},  {Qt::Key_Tab, 9},       {Qt::Key_Backtab, 9},     {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13},    {Qt::Key_Enter, 13},    {Qt::Key_Shift, 16},      {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},       {Qt::Key_Pause, 19},    {Qt::Key_CapsLock, 20},   {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},     {Qt::Key_PageUp, 33},   {Qt::Key_PageDown, 34},   {Qt::Key_End, 35},
    {Qt::Key_Home, 36},      {Qt::Key_Left, 37},     {Qt::Key_Up, 38},         {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},      {Qt::Key_Print, 44},    {Qt::Key_Insert, 45},     {Qt::Key_Delete, 46},
    {Qt::Key_Colon, 186},    {Qt::Key_Asterisk, 186}, {Qt::Key_Semicolon, 187}, {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},    {Qt::Key_Less, 188},    {Qt::Key_Minus, 189},     {Qt::Key_Equal, 189},
    {Qt::Key_Period, 190},   {Qt::Key_Greater, 190}, {Qt::Key_Slash, 191},     {Qt::Key_Question, 191},
    {Qt::Key_At, 192},       {Qt::Key_QuoteLeft, 192}, {Qt::Key_BracketLeft, 219}, {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220}, {Qt::Key_Bar, 220},    {Qt::Key_yen, 220},       {Qt::Key_BracketRight, 221},
    {Qt::Key_BraceRight, 221}, {Qt::Key_AsciiCircum, 222}, {Qt::Key_AsciiTilde, 222}, {Qt::Key_Underscore, 226},
    {Qt::Key_Exclam, 49},    {Qt::Key_QuoteDbl, 50}, {Qt::Key_NumberSign, 51}, {Qt::Key_Dollar, 52},
    {Qt::Key_Percent, 53},   {Qt::Key_Ampersand, 54}, {Qt::Key_Apostrophe, 55}, {Qt::Key_ParenLeft, 56},
    {Qt::Key_ParenRight, 57},
};

}  // namespace

int16_t VirtualKey(const QKeyEvent& event) {
  const int key = event.key();
  const bool keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
  // The keypad is tested first because Qt reports its digits and operators with the same key
  // values as the main keys; only the modifier tells them apart. Keypad keys not listed here, such
  // as Enter or the arrows, fall through to the common lookup.
  if (keypad) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<int16_t>(forms::vbKeyNumpad0 + (key - Qt::Key_0));
    switch (key) {
      case Qt::Key_Asterisk: return forms::vbKeyMultiply;
      case Qt::Key_Plus: return forms::vbKeyAdd;
      case Qt::Key_Minus: return forms::vbKeySubtract;
      case Qt::Key_Period: return forms::vbKeyDecimal;
      case Qt::Key_Slash: return forms::vbKeyDivide;
      default: break;
    }
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<int16_t>(forms::vbKeyA + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<int16_t>(forms::vbKey0 + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F16) return static_cast<int16_t>(forms::vbKeyF1 + (key - Qt::Key_F1));
  for (const KeyPair& pair : kKeys) {
    if (pair.qt == key) return pair.vk;
  }
  // On 0, HandleKey passes the event's text to the model as typed text instead of a key stroke.
  return 0;
}

// Not a full inverse of VirtualKey: digits are matched before the table, so 51 gives Key_3 and not
// Key_NumberSign, and numeric keypad codes end as Key_unknown.
Qt::Key QtKey(int16_t keyCode) {
  if (keyCode >= forms::vbKeyA && keyCode < forms::vbKeyA + 26) return static_cast<Qt::Key>(Qt::Key_A + (keyCode - forms::vbKeyA));
  if (keyCode >= forms::vbKey0 && keyCode <= forms::vbKey0 + 9) return static_cast<Qt::Key>(Qt::Key_0 + (keyCode - forms::vbKey0));
  if (keyCode >= forms::vbKeyF1 && keyCode <= forms::vbKeyF16) return static_cast<Qt::Key>(Qt::Key_F1 + (keyCode - forms::vbKeyF1));
  for (const KeyPair& pair : kKeys) {
    if (pair.vk == keyCode) return static_cast<Qt::Key>(pair.qt);
  }
  return Qt::Key_unknown;
}

int Utf16Position(const QString& text, int codePoints) {
  int units = 0;
  for (int n = 0; n < codePoints && units < text.size(); ++n) {
    // A surrogate pair takes two units: in a text of "a", an emoji and "b", position 2 becomes 3.
    // A high surrogate at the very end counts as one, so the result never passes the text's size.
    units += (text.at(units).isHighSurrogate() && units + 1 < text.size()) ? 2 : 1;
  }
  return units;
}

// A position inside a surrogate pair counts the whole character: with "a" and an emoji, both 2 and
// 3 give 2. Positions past the end give the full count.
int CodePointPosition(const QString& text, int utf16) {
  int points = 0;
  for (int i = 0; i < utf16 && i < text.size(); ++i) {
    if (text.at(i).isHighSurrogate() && i + 1 < text.size()) ++i;
    ++points;
  }
  return points;
}

}  // namespace qtview

namespace qtview {

namespace {

QString CaseFreePattern(const QString& pattern) {
  if (pattern == QStringLiteral("*.*")) return QStringLiteral("*");
  QString out;
  for (const QChar c : pattern) {
    const QChar lower = c.toLower();
    const QChar upper = c.toUpper();
    // Only ASCII letters get a bracket pair; digits, wildcards, dots and other scripts' letters
    // are copied as they are.
    if (c.isLetter() && c.unicode() < 0x80 && lower != upper) {
      out += QLatin1Char('[') + lower + upper + QLatin1Char(']');
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

QStringList FileDialogFilters(std::string_view filter) {
  const QStringList parts = Q(filter).split(QLatin1Char('|'));
  QStringList filters;
  // A last part without a partner is ignored, so a trailing "|" adds no entry. "CSV
  // (*.csv)|*.csv|All|*.*" gives "CSV (*.[cC][sS][vV])" and "All (*)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    // The patterns the description shows in brackets are replaced by the
    // ones that match.
    if (description.endsWith(QLatin1Char(')'))) {
      // Only the last bracketed group is cut: "Data (old) (*.csv)" keeps "Data (old)".
      const qsizetype open = description.lastIndexOf(QLatin1Char('('));
      if (open >= 0) description = description.left(open).trimmed();
    }
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      patterns << CaseFreePattern(p.trimmed());
    }
    // Qt reads the patterns from the closing parentheses, separated by spaces, hence the change
    // from semicolons.
    filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters;
}

}  // namespace qtview
