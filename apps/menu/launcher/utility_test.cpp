// The launcher's own routines: paths, fields, numbers, groups, full paths,
// its INI reader and its settings.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "apps/menu/launcher/ini_file.hpp"
#include "apps/menu/launcher/menu_setting.hpp"
#include "apps/menu/launcher/numeric.hpp"
#include "apps/menu/launcher/text_file.hpp"
#include "apps/menu/launcher/utility.hpp"
#include "platform/codepage/codepage.hpp"

namespace {

namespace fs = std::filesystem;
using namespace menu;

// Gives a test its own new folder and deletes it with its content when the object goes out of
// scope, so files of one test cannot reach another.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp writes the chosen name over the X characters, so the template must be a writable
    // array.
    char tmpl[] = "/tmp/menu_util_XXXXXX";
    if (::mkdtemp(tmpl) != nullptr) path_ = tmpl;
  }
  ~TempFolder() { fs::remove_all(path_); }
  const std::string& Path() const { return path_; }
  // A file written in CP932 from UTF-8 text.
  void Write(const std::string& name, const std::string& utf8) const {
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the code under test opens it. Binary mode keeps line endings exactly as given.
    std::ofstream(path_ + "/" + name, std::ios::binary) << cp932::Encode(utf8);
  }

 private:
  std::string path_;
};

TEST(LauncherRoutines, CreatePathJoinsWithOneBackslash) {
  // Three spellings of the folder times three of the name must all give one path; the surrounding
  // spaces go, and the backslash is neither missing nor doubled.
  for (const char* folder : {"C:\\APP\\", "C:\\APP", "  C:\\APP  "}) {
    for (const char* name : {"\\MENU.DAT", "MENU.DAT", " MENU.DAT "}) {
      std::string path;
      EXPECT_TRUE(Fnc_CreatePath(folder, name, path));
      EXPECT_EQ(path, "C:\\APP\\MENU.DAT") << folder << " + " << name;
    }
  }
  std::string path;
  Fnc_CreatePath("C:\\APP", "\\\\MENU.DAT", path);
  EXPECT_EQ(path, "C:\\APP\\\\MENU.DAT");  // only one leading backslash goes
  // An empty folder still gets the separator, so the result starts with a backslash.
  Fnc_CreatePath("", "MENU.DAT", path);
  EXPECT_EQ(path, "\\MENU.DAT");
  EXPECT_EQ(Fnc_LocalPath("/opt/suite\\SUB\\MENU.DAT"), "/opt/suite/SUB/MENU.DAT");
}

TEST(LauncherRoutines, MidFieldSplitsAtEverySeparator) {
  // Rows cover an empty middle field, numbers past the end and below 1, an empty text or
  // separator, spaces that stay, a two-character separator, and multi-byte text.
  struct Case {
    const char* text;
    const char* sep;
    int no;
    const char* field;
  } cases[] = {
      {"a,,c", ",", 1, "a"},  {"a,,c", ",", 2, ""},      {"a,,c", ",", 3, "c"},  {"a,,c", ",", 4, ""},
      {"a,,c", ",", 0, ""},   {"a,,c", ",", -1, ""},     {"", ",", 1, ""},       {"a,b", "", 1, ""},
      {" a , b ", ",", 2, " b "}, {"x::y::z", "::", 2, "y"}, {"受注,商品", ",", 2, "商品"},
  };
  for (const Case& c : cases) {
    // Starting from a non-empty value shows that the field is emptied when nothing is found.
    std::string field = "junk";
    EXPECT_TRUE(Fnc_GetMidField(c.text, c.sep, c.no, field));
    EXPECT_EQ(field, c.field) << c.text << " #" << c.no;
    EXPECT_EQ(Fnc_GetMidString(c.text, c.sep, c.no), c.field);
  }
}

TEST(LauncherRoutines, NumericTypesConvertWithoutOverflow) {
  // Most rows sit at a limit. 32767.5 rounds to 32768 and fails as a 16-bit integer, while 32766.5
  // rounds to the even 32766 and passes. 1e-400 passes as DOUBLE because being too small is not an
  // overflow.
  struct Case {
    const char* value;
    const char* type;
    bool numeric;
  } cases[] = {
      {"40000", "INTEGER", false},      {"40000", "LONG", true},        {"32767", "sint", true},
      {"-32768", "INTEGER", true},      {"32767.5", "INTEGER", false},  {"32766.5", "INTEGER", true},
      {"1e3", "DOUBLE", true},          {"1E3", "INTEGER", true},       {" -1 ", "INTEGER", true},
      {"+.5", "INT", true},             {"2147483648", "LNG", false},   {"-2147483648", "LONG", true},
      {"214748.3648", "SMNY", false},   {"214748.3647", "SMNY", true},  {"-214748.3647", "SMNY", true},
      {"922337203685477.5807", "CUR", true}, {"922337203685477.5808", "CURRENCY", false},
      {"1e39", "SINGLE", false},        {"1e38", "SNG", true},          {"1e309", "DBL", false},
      {"1e-400", "DOUBLE", true},       {"1", "BYTE", false},           {"", "INTEGER", false},
      {"1,000", "LONG", false},         {"&H10", "LONG", false},        {"¥100", "LONG", false},
      {"1.2.3", "DOUBLE", false},       {"1e", "DOUBLE", false},        {"-", "INTEGER", false},
      {"1 2", "INTEGER", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fnc_IsNumericType(c.value, c.type), c.numeric) << c.value << " as " << c.type;
  }
}

TEST(LauncherRoutines, ConversionsRoundHalfToEven) {
  // A tie goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; 2.500001 is past the tie and
  // gives 3. The exponent counts before rounding: 0.0005e4 is 5.
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {{"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"2.500001", 3}, {"0.4", 0}, {"1e3", 1000}, {" 7 ", 7},
               {"0.0005e4", 5}, {"-0", 0}};
  for (const Case& c : cases) {
    // No row expects -99, so a conversion that succeeded without storing a value would show.
    int32_t v = -99;
    EXPECT_TRUE(TextToInt32(c.text, v)) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  int16_t small = 0;
  // 32768 is one above the 16-bit maximum.
  EXPECT_FALSE(TextToInt16("32768", small));
  EXPECT_FALSE(TextToInt16("abc", small));
}

TEST(LauncherRoutines, CommonCharFoldsKanaWidthAndCase) {
  // Rows pair hiragana with katakana, full with half width, and small letters with capitals, in
  // both directions. An empty text on either side has nothing in common with the other.
  struct Case {
    const char* chars;
    const char* target;
    bool common;
  } cases[] = {
      {"c", "ABC", true},  {"AB", "C", false},  {"", "X", false},    {"あ", "ア", true},   {"Ａ", "a", true},
      {"AB", "B", true},   {"AB", "cab", true}, {"AB", "ＣＡＢ", true}, {"AB", "C", false}, {"ガ", "ｶﾞ", true},
      {"ｱ", "あ", true},   {"X", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fnc_HasCommonChar(c.chars, c.target), c.common) << c.chars << " / " << c.target;
  }
}

TEST(LauncherRoutines, FullPathIsADriveOrSharePath) {
  // The last path ends in a space and still passes: the routine does not trim, and a space is not
  // among the refused characters.
  for (const char* path : {"C:\\APP\\PROG.EXE", "\\\\SRV\\SHARE\\PROG.EXE", "c:\\a", "C:\\APPS\\Kulmeth.EXE "}) {
    EXPECT_TRUE(Fnc_IsFullPath(path)) << path;
  }
  // Each path breaks a rule: no drive, a digit as drive, nothing after the share, a doubled
  // backslash, a dot beside a backslash, a final dot or backslash, a "/" in the arguments, or too
  // few characters.
  for (const char* path : {"C:\\", "PROG.EXE", "\\\\SRV\\SHARE", "C:\\A\\\\B", "C:\\A\\.B", "\\APP\\PROG.EXE",
                           "C:\\APP\\PROG.", "C:\\A\\B /X", "C", "", "\\:\\A", "1:\\A", "\\\\SRV\\\\SHARE\\A",
                           "\\\\SRV\\SHARE\\\\A", "C:\\A.\\B"}) {
    EXPECT_FALSE(Fnc_IsFullPath(path)) << path;
  }
}

TEST(LauncherRoutines, UserNameOverTwentyBytesDoesNotFit) {
  std::string name;
  EXPECT_TRUE(Fnc_GetUserNameOf("tanaka", name));
  EXPECT_EQ(name, "tanaka");
  EXPECT_TRUE(Fnc_GetUserNameOf("たなかたなかたなかたな", name));  // 11 characters, 22 bytes
  EXPECT_EQ(name, std::string(20, ' '));
  // Exactly 20 bytes is the longest name that fits.
  EXPECT_TRUE(Fnc_GetUserNameOf("12345678901234567890", name));
  EXPECT_EQ(name, "12345678901234567890");
  // The login name depends on the machine, so the test asks only that something comes back.
  EXPECT_TRUE(Fnc_GetUserName(name));
  EXPECT_FALSE(name.empty());
}

TEST(LauncherRoutines, FilesExistOnlyAsVisibleNormalFiles) {
  TempFolder dir;
  dir.Write("A.PNG", "x");
  dir.Write(".hidden", "x");
  fs::create_directory(dir.Path() + "/sub");
  // The backslash shows that the path is converted before the file is looked up.
  EXPECT_TRUE(Fnc_FileExists(dir.Path() + "\\A.PNG"));
  EXPECT_FALSE(Fnc_FileExists(dir.Path() + "/.hidden"));
  EXPECT_FALSE(Fnc_FileExists(dir.Path() + "/sub"));
  // Refused for its final backslash, before the file system is asked.
  EXPECT_FALSE(Fnc_FileExists(dir.Path() + "/sub\\"));
  EXPECT_FALSE(Fnc_FileExists(dir.Path() + "/missing"));
  EXPECT_FALSE(Fnc_FileExists(""));
}

TEST(LauncherFiles, TextFileOfOneLineInCp932WithCrLf) {
  TempFolder dir;
  const std::string path = dir.Path() + "\\MenuInfo.DAT";
  ASSERT_TRUE(Fnc_WriteTextFile(path, "メニュー4"));
  // Reads the raw bytes with a standard stream, so the check of encoding and CR LF does not depend
  // on the launcher's own reader.
  std::ifstream in(dir.Path() + "/MenuInfo.DAT", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, cp932::Encode("メニュー4") + "\r\n");
  std::string line;
  EXPECT_TRUE(Fnc_ReadFirstLine(path, line));
  EXPECT_EQ(line, "メニュー4");
  EXPECT_FALSE(Fnc_WriteTextFile(path, "\xF0\x9F\x98\x80"));  // no CP932 form
  // `line` still holds the text read above, so the empty value below proves that a failed read
  // clears it.
  EXPECT_FALSE(Fnc_ReadFirstLine(dir.Path() + "/missing", line));
  EXPECT_EQ(line, "");

  int16_t fileNo = 0;
  int16_t err = 0;
  // The next three calls are refused for their arguments: a blank path, range 1, and mode 3. The
  // fourth passes those checks and fails in the platform's open, which supplies error 53.
  EXPECT_FALSE(Fnc_FileOpen("", "  ", fileNo, 0, kModeInput, kLockShared, 0, err));
  EXPECT_FALSE(Fnc_FileOpen("", path, fileNo, 1, kModeInput, kLockShared, 0, err));
  EXPECT_FALSE(Fnc_FileOpen("", path, fileNo, 0, 3, kLockShared, 0, err));
  EXPECT_FALSE(Fnc_FileOpen("", dir.Path() + "/missing", fileNo, 0, kModeInput, kLockShared, 0, err));
  EXPECT_EQ(err, 53);
  // Range -1 numbers files from 256 upward.
  ASSERT_TRUE(Fnc_FileOpen("", path, fileNo, -1, kModeInput, kLockShared, 0, err));
  EXPECT_GE(fileNo, 256);
  EXPECT_TRUE(Fnc_FileClose(fileNo, err));
  EXPECT_EQ(fileNo, 0);
  // The first close set the number to 0, and closing number 0 is refused.
  EXPECT_FALSE(Fnc_FileClose(fileNo, err));
}

TEST(LauncherIni, KeysByTheLaunchersRules) {
  // The same INI content is read with each of the three line endings and must give the same
  // values.
  for (const char* ending : {"\r\n", "\n", "\r"}) {
    TempFolder dir;
    const std::string e = ending;
    // The text holds a key before any section, names in another case, blanks around "=", a key
    // that begins like another, a commented key, and a key found only in a later section.
    dir.Write("Menu.INI", "StartMenu=FIRST" + e + "[menu]" + e + "startmenu = SUB" + e + "StartMenuX=1" + e + e +
                              "  ExitMSG =  -1  " + e + ";NewProgramDir=/x" + e + "[Other]" + e + "Later=2" + e);
    std::string text;
    ASSERT_TRUE(Fnc_LoadIniText(dir.Path() + "\\Menu.INI", text));
    std::string value;
    EXPECT_TRUE(Fnc_GetIniValue(text, "Menu", "StartMenu", value));
    // "FIRST" stands before the section header and is passed over; the section and key match in
    // spite of their lower case.
    EXPECT_EQ(value, "SUB");
    EXPECT_TRUE(Fnc_GetIniValue(text, "MENU", "startmenux", value));
    EXPECT_EQ(value, "1");
    EXPECT_TRUE(Fnc_GetIniValue(text, "Menu", "ExitMSG", value));
    EXPECT_EQ(value, "-1");
    // A missing key still returns true with an empty value, so the result alone does not tell
    // whether the key exists.
    EXPECT_TRUE(Fnc_GetIniValue(text, "Menu", "NewProgramDir", value));
    EXPECT_EQ(value, "");  // a commented line defines nothing
    EXPECT_TRUE(Fnc_GetIniValue(text, "Menu", "Later", value));
    EXPECT_EQ(value, "");  // only in a later section
    EXPECT_TRUE(Fnc_GetIniValue(text, "Other", "Later", value));
    EXPECT_EQ(value, "2");
    EXPECT_TRUE(Fnc_GetIniValue(text, "None", "StartMenu", value));
    EXPECT_EQ(value, "");
  }
  // A key before any section belongs to none.
  TempFolder dir;
  dir.Write("A.INI", "Group=AB\r\n[Menu]\r\nOther=1\r\n");
  std::string text;
  ASSERT_TRUE(Fnc_LoadIniText(dir.Path() + "/A.INI", text));
  // Starts non-empty, so the check below shows that a key outside the section clears the value.
  std::string value = "x";
  EXPECT_TRUE(Fnc_GetIniValue(text, "Menu", "Group", value));
  EXPECT_EQ(value, "");
  EXPECT_FALSE(Fnc_LoadIniText(dir.Path() + "/missing.INI", text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(Fnc_ClearIniText(text));
}

TEST(LauncherSettings, DefaultsAndParsing) {
  TempFolder dir;
  MenuSettings s;
  // A value left from before must be replaced by the default "C", not kept.
  s.Group = "X";
  // The folder is still empty: reading without any INI file succeeds and yields the defaults.
  EXPECT_TRUE(Fnc_ReadMenuSetting(dir.Path(), "Menu", "tanaka", s));
  EXPECT_EQ(s.StartMenu, "MENU");
  EXPECT_EQ(s.ExitMSG, 0);
  EXPECT_EQ(s.MainSubChangeType, 0);
  EXPECT_EQ(s.Group, "C");
  EXPECT_EQ(s.NewProgramDir, "");
  EXPECT_EQ(s.NewProgramKind, 0);
  EXPECT_FALSE(s.NewProgramNotFileCopy);

  // One text feeds both ExitMSG and NewProgramNotFileCopy, which read it differently. "1" is a
  // number but does not set the flag, "true" sets the flag but is no number, and "-1" does both.
  // 99999 exceeds 16 bits and gives 0; 1.5 rounds to 2.
  struct Case {
    const char* value;
    int16_t exitMsg;
    bool notCopy;
  } cases[] = {{"1", 1, false}, {" -1 ", -1, true}, {"true", 0, true}, {"99999", 0, false}, {"word", 0, false},
               {"1.5", 2, false}};
  for (const Case& c : cases) {
    // The stream replaces Menu.INI in each round, so no value carries over from the case before.
    dir.Write("Menu.INI", std::string("[Menu]\r\nStartMenu=\\SUB\\MAIN\r\nExitMSG=") + c.value +
                              "\r\nNewProgramNotFileCopy=" + c.value + "\r\nNewProgramKind=1\r\n");
    EXPECT_TRUE(Fnc_ReadMenuSetting(dir.Path(), "Menu", "tanaka", s));
    // One leading backslash of StartMenu is dropped; the inner one stays.
    EXPECT_EQ(s.StartMenu, "SUB\\MAIN");
    EXPECT_EQ(s.ExitMSG, c.exitMsg) << c.value;
    EXPECT_EQ(s.NewProgramNotFileCopy, c.notCopy) << c.value;
    EXPECT_EQ(s.NewProgramKind, 1);
  }

  dir.Write("tanaka.INI", "[Menu]\r\nGroup = AB \r\n");
  // Decoys: one file is named with 20 spaces, the next has no name before the extension. Reading
  // either, with the spaces kept or trimmed away, would give "Z".
  dir.Write(std::string(20, ' ') + ".INI", "[Menu]\r\nGroup=Z\r\n");
  dir.Write(".INI", "[Menu]\r\nGroup=Z\r\n");
  EXPECT_TRUE(Fnc_ReadMenuSetting(dir.Path(), "Menu", "tanaka", s));
  EXPECT_EQ(s.Group, "AB");
  std::string tooLong;
  // The name is 26 bytes long, so it comes back as 20 spaces.
  Fnc_GetUserNameOf("a_login_name_over_20_bytes", tooLong);
  EXPECT_TRUE(Fnc_ReadMenuSetting(dir.Path(), "Menu", tooLong, s));
  EXPECT_EQ(s.Group, "C");  // a name of spaces finds no user file

  // A numeric NewProgramKind beyond 16 bits stops the reading there.
  dir.Write("Menu.INI", "[Menu]\r\nNewProgramDir=/upd\r\nNewProgramKind=70000\r\nNewProgramNotFileCopy=TRUE\r\n");
  // NewProgramDir is read before the failing key and keeps its new value. NewProgramNotFileCopy is
  // TRUE in the file but stays false, because reading has stopped by then.
  EXPECT_FALSE(Fnc_ReadMenuSetting(dir.Path(), "Menu", "tanaka", s));
  EXPECT_EQ(s.NewProgramDir, "/upd");
  EXPECT_EQ(s.NewProgramKind, 0);
  EXPECT_FALSE(s.NewProgramNotFileCopy);
  dir.Write("Menu.INI", "[Menu]\r\nNewProgramKind=abc\r\n");
  // Text that is no number is not a failure: the kind falls back to 0 and reading succeeds, unlike
  // with 70000 above.
  EXPECT_TRUE(Fnc_ReadMenuSetting(dir.Path(), "Menu", "tanaka", s));
  EXPECT_EQ(s.NewProgramKind, 0);
}

}  // namespace
