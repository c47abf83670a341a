// Basic values of the form model: colours, key codes, fonts and the small
// enumerations that controls and forms share.
#pragma once

#include <cstdint>
#include <string>

namespace forms {

// Colours are OLE colour values, kept exactly as the forms set them: a plain
// colour is 0x00BBGGRR; a value with the high bit set names a system colour by
// its low byte (0x80000005 is the window background).
using OleColor = uint32_t;

constexpr OleColor RGB(int r, int g, int b) {
  return static_cast<OleColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr bool IsSystemColor(OleColor c) { return (c & 0x80000000u) != 0; }

inline constexpr OleColor vbBlack = 0x00000000;
inline constexpr OleColor vbRed = 0x000000FF;
inline constexpr OleColor vbGreen = 0x0000FF00;
inline constexpr OleColor vbYellow = 0x0000FFFF;
inline constexpr OleColor vbBlue = 0x00FF0000;
inline constexpr OleColor vbMagenta = 0x00FF00FF;
inline constexpr OleColor vbCyan = 0x00FFFF00;
inline constexpr OleColor vbWhite = 0x00FFFFFF;

inline constexpr OleColor vbScrollBars = 0x80000000;
inline constexpr OleColor vbDesktop = 0x80000001;
inline constexpr OleColor vbActiveTitleBar = 0x80000002;
inline constexpr OleColor vbInactiveTitleBar = 0x80000003;
inline constexpr OleColor vbMenuBar = 0x80000004;
inline constexpr OleColor vbWindowBackground = 0x80000005;
inline constexpr OleColor vbWindowFrame = 0x80000006;
inline constexpr OleColor vbMenuText = 0x80000007;
inline constexpr OleColor vbWindowText = 0x80000008;
inline constexpr OleColor vbTitleBarText = 0x80000009;
inline constexpr OleColor vbApplicationWorkspace = 0x8000000C;
inline constexpr OleColor vbHighlight = 0x8000000D;
inline constexpr OleColor vbHighlightText = 0x8000000E;
inline constexpr OleColor vbButtonFace = 0x8000000F;
inline constexpr OleColor vbButtonShadow = 0x80000010;
inline constexpr OleColor vbGrayText = 0x80000011;
inline constexpr OleColor vbButtonText = 0x80000012;
inline constexpr OleColor vb3DHighlight = 0x80000014;
inline constexpr OleColor vbInfoText = 0x80000017;
inline constexpr OleColor vbInfoBackground = 0x80000018;

// Key codes are the Windows virtual-key codes.
inline constexpr int16_t vbKeyBack = 8;
inline constexpr int16_t vbKeyTab = 9;
inline constexpr int16_t vbKeyReturn = 13;
inline constexpr int16_t vbKeyShift = 16;
inline constexpr int16_t vbKeyControl = 17;
inline constexpr int16_t vbKeyMenu = 18;  // Alt
inline constexpr int16_t vbKeyPause = 19;
inline constexpr int16_t vbKeyCapital = 20;
inline constexpr int16_t vbKeyEscape = 27;
inline constexpr int16_t vbKeySpace = 32;
inline constexpr int16_t vbKeyPageUp = 33;
inline constexpr int16_t vbKeyPageDown = 34;
inline constexpr int16_t vbKeyEnd = 35;
inline constexpr int16_t vbKeyHome = 36;
inline constexpr int16_t vbKeyLeft = 37;
inline constexpr int16_t vbKeyUp = 38;
inline constexpr int16_t vbKeyRight = 39;
inline constexpr int16_t vbKeyDown = 40;
inline constexpr int16_t vbKeyInsert = 45;
inline constexpr int16_t vbKeyDelete = 46;
inline constexpr int16_t vbKey0 = 48;  // vbKey0 + n for the digit n
inline constexpr int16_t vbKeyA = 65;  // vbKeyA + n for the n-th letter
inline constexpr int16_t vbKeyNumpad0 = 96;
inline constexpr int16_t vbKeyMultiply = 106;
inline constexpr int16_t vbKeyAdd = 107;
inline constexpr int16_t vbKeySubtract = 109;
inline constexpr int16_t vbKeyDecimal = 110;
inline constexpr int16_t vbKeyDivide = 111;
inline constexpr int16_t vbKeyF1 = 112;  // vbKeyF1 + n - 1 for Fn, up to F16 = 127
inline constexpr int16_t vbKeyF2 = 113;
inline constexpr int16_t vbKeyF3 = 114;
inline constexpr int16_t vbKeyF4 = 115;
inline constexpr int16_t vbKeyF5 = 116;
inline constexpr int16_t vbKeyF6 = 117;
inline constexpr int16_t vbKeyF7 = 118;
inline constexpr int16_t vbKeyF8 = 119;
inline constexpr int16_t vbKeyF9 = 120;
inline constexpr int16_t vbKeyF10 = 121;
inline constexpr int16_t vbKeyF11 = 122;
inline constexpr int16_t vbKeyF12 = 123;
inline constexpr int16_t vbKeyF16 = 127;
// The key code of an input-method key stroke while a composition runs.
inline constexpr int16_t vbKeyProcess = 229;

// Shift state bits of KeyDown.
inline constexpr int16_t vbShiftMask = 1;
inline constexpr int16_t vbCtrlMask = 2;
inline constexpr int16_t vbAltMask = 4;

// Input-method modes of a text box (the platform's numbering, 0 to 8).
inline constexpr int16_t vbIMENoOp = 0;
inline constexpr int16_t vbIMEOn = 1;
inline constexpr int16_t vbIMEOff = 2;
inline constexpr int16_t vbIMEDisable = 3;
inline constexpr int16_t vbIMEHiragana = 4;
inline constexpr int16_t vbIMEKatakanaDbl = 5;
inline constexpr int16_t vbIMEKatakanaSng = 6;
inline constexpr int16_t vbIMEAlphaDbl = 7;
inline constexpr int16_t vbIMEAlphaSng = 8;

// Check box values.
inline constexpr int16_t vbUnchecked = 0;
inline constexpr int16_t vbChecked = 1;
inline constexpr int16_t vbGrayed = 2;

// Why a form is being unloaded (QueryUnload).
inline constexpr int16_t vbFormControlMenu = 0;  // the window's close box
inline constexpr int16_t vbFormCode = 1;         // Unload from code

// A font as the forms name it: a Windows font name and a size in points.
struct Font {
  std::string name = "ＭＳ Ｐゴシック";
  double size = 9.0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
  bool operator==(const Font&) const = default;
};

enum class Alignment : int16_t { Left = 0, Right = 1, Center = 2 };

enum class FormBorder : int16_t {
  None = 0,
  FixedSingle = 1,
  Sizable = 2,
  FixedDialog = 3,
  FixedToolWindow = 4,
  SizableToolWindow = 5
};

enum class StartUpPosition : int16_t { Manual = 0, CenterOwner = 1, CenterScreen = 2, WindowsDefault = 3 };

// Twips per screen pixel at 96 dots per inch.
inline constexpr int kTwipsPerPixel = 15;

}  // namespace forms
