// The launcher's own small routines for text, paths, numbers and the user's
// name. The launcher links nothing of the suite's common library; these are
// its own, with its own rules.
//
// Paths keep the Windows syntax inside these routines ("C:\APP\MENU.DAT");
// where a file is opened, Fnc_LocalPath turns every "\" into "/".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace menu {

// The text without leading and trailing spaces (blanks only; tabs and
// full-width spaces stay).
std::string Fnc_Trim(std::string_view text);
// ASCII letters and full-width Latin letters in capitals; every other
// character as it stands (so positions in the result equal positions in the
// text).
std::string Fnc_UpperCase(std::string_view text);
// True when `a` and `b` are equal without regard to ASCII letter case.
bool Fnc_EqualsNoCase(std::string_view a, std::string_view b);
bool Fnc_StartsNoCase(std::string_view text, std::string_view prefix);

// Path = the trimmed folder, a "\" unless the trimmed folder ends with one,
// and the trimmed name without one leading "\". True (false only after a
// failure, the path then empty).
bool Fnc_CreatePath(const std::string& StrPara_Folder, const std::string& StrPara_Name, std::string& StrPara_Path);

// The path of a file as this system opens it: every "\" read as "/".
std::string Fnc_LocalPath(std::string_view path);

// True when the value is a number (the launcher's numeric test) that
// converts to the named type without overflow. Type names, in any case:
// INT, LONG, LNG (32-bit integer); SINT, INTEGER (16-bit integer); SMNY
// (four decimals, value x 10000 within +-2147483647); MNY, CURRENCY, CUR
// (four decimals, 64-bit); SINGLE, SNG; DOUBLE, DBL. Any other name: false.
bool Fnc_IsNumericType(const std::string& StrPara_Value, const std::string& StrPara_TypeName);

// Both texts folded (hiragana to katakana, full width to half width, small
// letters to capitals); true when a character of the first occurs in the
// second. False when none does or the first text is empty.
bool Fnc_HasCommonChar(const std::string& StrPara_Chars, const std::string& StrPara_Target);
// The folding of Fnc_HasCommonChar.
std::string Fnc_FoldForGroup(std::string_view text);

// Field `IntPara_No` (from 1) of the text split at every separator; the last
// field runs to the end. Empty for a number beyond the last field or below 1,
// an empty text or separator. Fields are not trimmed. True in all these cases.
bool Fnc_GetMidField(const std::string& StrPara_Text, const std::string& StrPara_Separator, int IntPara_No,
                     std::string& StrPara_Field);
std::string Fnc_GetMidString(const std::string& StrPara_Text, const std::string& StrPara_Separator, int IntPara_No);

// True when a normal file of that name exists: not for an empty path, a path
// ending in "\" or "/", a folder, or a hidden file (a name beginning with ".").
bool Fnc_FileExists(const std::string& StrPara_Path);

// The name of the user running the launcher (the effective user's login
// name). True.
bool Fnc_GetUserName(std::string& StrPara_UserName);
// The rule of the user name for a login name: a name longer than 20 bytes in
// CP932 (or with no CP932 form) does not fit and gives 20 spaces.
bool Fnc_GetUserNameOf(const std::string& login, std::string& StrPara_UserName);

// A command line split into words: blanks separate them, double quotes group
// blanks into a word and are removed ("a b"c -> a bc). Nothing else is
// special: "\" is an ordinary character.
std::vector<std::string> Fnc_SplitCommandLine(std::string_view text);

// Syntax test of an absolute Windows file path: a drive path
// ("C:\APP\PROG.EXE") or a share path ("\\SRV\SHARE\PROG.EXE"), not ending in
// "\" or ".", without "/:,;*?<>"|" after the second character, no "." beside
// a "\" and no doubled "\" after the start.
bool Fnc_IsFullPath(const std::string& StrPara_Path);

}  // namespace menu
