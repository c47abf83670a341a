// Menu files: the layout fields of every version, the item lines, the
// command kinds, and what a failed or shorter read leaves of the page before.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "apps/menu/launcher/menu_file.hpp"
#include "platform/codepage/codepage.hpp"

namespace {

using namespace menu;

// The folder has slashes while the join adds a backslash, so expected commands look like
// "/opt/suite/bin\Tavrel.EXE".
const std::string kFolder = "/opt/suite/bin";

// A layout file of a version, its fields by number as in the field table;
// `drop` leaves out that many fields at the end.
std::string LayoutFile(int version, std::map<int, std::string> values = {}, int drop = 0) {
  // Keys are field numbers, with the header as field 1 and the version as field 2. The values mix
  // quoted and plain text, and truth values as words and as numbers, so one good file passes
  // through the different conversions.
  std::map<int, std::string> v = {
      {3, "3"},           {4, "2"},        {5, "40"},        {6, "20"},      {7, "0"},       {8, "0"},
      {9, "30"},          {10, "200"},     {11, "5"},        {12, "10"},     {13, "255"},    {14, "65535"},
      {15, "\"ＭＳ ゴシック\""}, {16, "14"}, {17, "True"},      {18, "false"},  {19, "\"タイトル, 1\""},
      {20, "ＭＳ 明朝"},   {21, "16"},      {22, "-1"},        {23, "0"},      {24, "128"},    {25, "False"},
      {26, "True"},       {27, "5"},       {28, "20"},        {29, "20"},     {30, "60"},     {31, "テスト"},
      {32, "12632256"},   {33, "300"},     {34, "400"},       {35, "620"},    {36, "840"},    {37, "x"}};
  for (auto& [k, s] : values) v[k] = s;
  // The order lists the fields a version carries: 28 in version 1, 31 in version 2, 34 in version
  // 3 and 35 in version 4. A wrong entry here would shift the fields behind it.
  std::vector<int> order = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  if (version >= 2) order.insert(order.end(), {13, 14});
  if (version >= 3) order.insert(order.end(), {15, 16, 17, 18});
  for (int k = 19; k <= 36; ++k) order.push_back(k);
  if (version == 2 || version == 4) order.push_back(37);
  // Field 37 is free text in version 2 but the numeric FormPosition in version 4, so the default
  // "x" has to become "4" there unless the caller gave a value.
  v[37] = version == 4 ? (values.count(37) ? values[37] : "4") : v[37];
  order.resize(order.size() - static_cast<std::size_t>(drop));
  std::string text = "\"メニューファイルの設定\"\r\n" + std::to_string(version) + "\r\n";
  for (std::size_t i = 0; i < order.size(); ++i) {
    text += v[order[i]];
    // A line end after every sixth field and commas elsewhere make the reader meet both separators
    // in one file. The last field ends its line too.
    text += (i % 6 == 5 || i + 1 == order.size()) ? "\r\n" : ",";
  }
  return cp932::Encode(text);
}

// Lines go in as given, each with the ending behind it, so an empty string in the list makes an
// empty item line.
std::string ItemFile(int version, const std::vector<std::string>& lines, const std::string& ending = "\r\n") {
  std::string text = "メニュー項目の設定" + ending + std::to_string(version) + ending;
  for (const std::string& line : lines) text += line + ending;
  return cp932::Encode(text);
}

// The default rest is WindowStyle 1, CloseAfterStart 0 and ItemEnabled 1. A longer rest carries on
// with colour, picture and group.
std::string Item(const std::string& caption, const std::string& command = "", const std::string& rest = "1,0,1") {
  return caption + "," + command + "," + rest;
}

// Reads versions 4, 3 and 2 into the same page, so each later read must also replace what the one
// before left: the 3 set by hand in FormPosition has to become 0.
TEST(MenuFile, LayoutVersionsCarryTheirFields) {
  MenuPage page;
  ASSERT_TRUE(Fnc_ReadMenuFile(LayoutFile(4), ItemFile(2, {Item("A")}), kFolder, page));
  const MenuLayout& L = page.layout;
  EXPECT_EQ(L.LayoutVersion, "4");
  EXPECT_EQ(L.Rows, 3);
  EXPECT_EQ(L.Columns, 2);
  EXPECT_EQ(L.ButtonWidth, 200);
  EXPECT_EQ(L.RestoreColor, 255);
  EXPECT_EQ(L.FocusColor, 65535);
  EXPECT_EQ(L.ButtonFontName, "ＭＳ ゴシック");
  EXPECT_EQ(L.ButtonFontSize, 14);
  EXPECT_TRUE(L.ButtonFontBold);
  EXPECT_FALSE(L.ButtonFontItalic);
  EXPECT_EQ(L.TitleCaption, "タイトル, 1");  // quoted: the comma is part of it
  EXPECT_TRUE(L.TitleFontBold);              // -1 is true
  EXPECT_TRUE(L.TitleAlignCenter);
  EXPECT_EQ(L.FormCaption, "テスト");
  EXPECT_EQ(L.FormScaleWidth, 400);
  EXPECT_EQ(L.FormHeight, 620);
  EXPECT_EQ(L.FormWidth, 840);
  EXPECT_EQ(L.FormPosition, 4);

  // Version 3: no FormPosition (0); version 2: default button font and a
  // field 37 read and not used.
  page.layout.FormPosition = 3;
  // An item file with a header and version but no lines is a valid page whose slots are empty.
  ASSERT_TRUE(Fnc_ReadMenuFile(LayoutFile(3), ItemFile(2, {}), kFolder, page));
  EXPECT_EQ(page.layout.FormPosition, 0);
  EXPECT_EQ(page.layout.ButtonFontName, "ＭＳ ゴシック");
  ASSERT_TRUE(Fnc_ReadMenuFile(LayoutFile(2), ItemFile(2, {}), kFolder, page));
  // The page held the font of the version 3 file, so this shows that version 2 sets the default
  // font and does not keep the earlier one.
  EXPECT_EQ(page.layout.ButtonFontName, "ＭＳ 明朝");
  EXPECT_EQ(page.layout.ButtonFontSize, 11);
  EXPECT_FALSE(page.layout.ButtonFontBold);
  EXPECT_EQ(page.layout.LayoutReserved3, "x");
}

TEST(MenuFile, VersionOneIsAlways600By800AndKeepsFocusAndPlace) {
  MenuPage page;
  // These two values stand for a page read before; version 1 has no fields for them, so they must
  // survive the read.
  page.layout.FocusColor = 4242;
  page.layout.FormPosition = 2;
  // Fields 35 and 36 are the window height and width. They differ from 600 and 800 so that the
  // checks show the file's values being replaced.
  ASSERT_TRUE(Fnc_ReadMenuFile(LayoutFile(1, {{35, "100"}, {36, "99999"}}), ItemFile(1, {Item("A")}), kFolder, page));
  EXPECT_EQ(page.layout.FormHeight, 600);
  EXPECT_EQ(page.layout.FormWidth, 800);
  EXPECT_EQ(page.layout.FocusColor, 4242);
  EXPECT_EQ(page.layout.FormPosition, 2);
  EXPECT_EQ(page.layout.ButtonFontName, "ＭＳ 明朝");
  EXPECT_EQ(page.layout.ButtonFontSize, 11);
}

TEST(MenuFile, ABadFileLeavesThePageAsItWas) {
  MenuPage page;
  ASSERT_TRUE(Fnc_ReadMenuFile(LayoutFile(4), ItemFile(2, {Item("Keep", "A.EXE")}), kFolder, page));
  // Used in the layout cases, so that only the layout can cause the failure. The item cases pair a
  // good layout with bad items in the same way. The limits are tried closely where it matters:
  // 2147483648 is one more than a 32-bit number holds, and 51 lines are one more than the slots.
  const std::string good = ItemFile(2, {Item("New")});
  struct Case {
    const char* what;
    std::string layout;
    std::string items;
  } cases[] = {
      {"layout missing its last field", LayoutFile(4, {}, 1), good},
      {"version 1 missing its last field", LayoutFile(1, {}, 1), good},
      {"a field that is no number", LayoutFile(4, {{9, "abc"}}), good},
      {"an empty number field", LayoutFile(4, {{5, ""}}), good},
      {"a number beyond 32 bits", LayoutFile(4, {{3, "2147483648"}}), good},
      {"a font size beyond 16 bits", LayoutFile(4, {{16, "40000"}}), good},
      {"a truth value that is none", LayoutFile(4, {{17, "yes"}}), good},
      {"a wrong layout header", cp932::Encode("メニュー\r\n4\r\n"), good},
      {"an unknown layout version", LayoutFile(4, {}).replace(LayoutFile(4).find("\r\n4\r\n"), 5, "\r\n5\r\n"), good},
      {"a wrong item header", LayoutFile(4), cp932::Encode("項目\r\n2\r\n" + Item("New") + "\r\n")},
      {"an unknown item version", LayoutFile(4), ItemFile(3, {Item("New")})},
      {"an empty item line", LayoutFile(4), ItemFile(2, {Item("New"), "", Item("B")})},
      {"an empty line after the last item", LayoutFile(4), ItemFile(2, {Item("New"), ""})},
      {"a window style that is no number", LayoutFile(4), ItemFile(2, {Item("New", "", "x,0,1")})},
      {"an empty enabled flag", LayoutFile(4), ItemFile(2, {Item("New", "", "1,0,")})},
      {"a 51st item line", LayoutFile(4), ItemFile(2, std::vector<std::string>(51, Item("N")))},
      {"bytes that are not CP932", LayoutFile(4), ItemFile(2, {Item("New")}) + "\x81"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one failure from hiding behind another. The bad files name
    // other captions than "Keep", so an item stored before the failure, such as the "New" ahead of
    // an empty line, would show in the comparison.
    MenuPage copy = page;
    EXPECT_FALSE(Fnc_ReadMenuFile(c.layout, c.items, kFolder, copy)) << c.what;
    EXPECT_EQ(copy.items, page.items) << c.what;
    EXPECT_EQ(copy.layout.FormCaption, "テスト") << c.what;
  }
  // The other side of the limit: 50 lines are accepted and the last one lands in slot 49.
  MenuPage fifty = page;
  EXPECT_TRUE(Fnc_ReadMenuFile(LayoutFile(4), ItemFile(2, std::vector<std::string>(50, Item("N"))), kFolder, fifty));
  EXPECT_EQ(fifty.items[49].ItemCaption, "N");
}

TEST(MenuFile, ItemLinesSplitAtEveryComma) {
  MenuPage page;
  // The first line fills eight fields and adds a ninth that is not used. The second stops after an
  // empty seventh field, and the third has a word where the colour belongs; neither makes the read
  // fail.
  ASSERT_TRUE(Fnc_ReadMenuFile(LayoutFile(4),
                               ItemFile(2, {"  伝票入力 ,Tavrel.EXE, 3 ,1,1,255,pic\\a.bmp,AB ,ignored",
                                            Item("Grey", "", "1,0,0,,"), Item("NoColor", "", "1,0,1,red")}),
                               kFolder, page));
  const MenuItem& a = page.items[0];
  EXPECT_EQ(a.ItemCaption, "伝票入力 ");  // the line is trimmed, the field is not
  // The blanks around the 3 do not hinder the conversion.
  EXPECT_EQ(a.WindowStyle, 3);
  EXPECT_EQ(a.CloseAfterStart, 1);
  EXPECT_EQ(a.ItemEnabled, 1);
  EXPECT_EQ(a.ItemBackColor, 255);
  EXPECT_EQ(a.PictureFile, "pic\\a.bmp");
  EXPECT_EQ(a.ItemGroup, "AB");
  EXPECT_EQ(page.items[1].ItemBackColor, kDefaultItemColor);  // version 2, sixth field empty
  EXPECT_EQ(page.items[1].ItemGroup, "C");                    // eighth field missing
  EXPECT_EQ(page.items[2].ItemBackColor, kDefaultItemColor);

  // Version 1: the caption keeps its leading blanks, the colour and group are
  // fixed, the picture is the slot's from before. LF-only lines work.
  ASSERT_TRUE(Fnc_ReadMenuFile(LayoutFile(1), ItemFile(1, {"  Old,,1,0,1,99,new.bmp,Z"}, "\n"), kFolder, page));
  EXPECT_EQ(page.items[0].ItemCaption, "  Old");
  EXPECT_EQ(page.items[0].ItemBackColor, kDefaultItemColor);
  EXPECT_EQ(page.items[0].ItemGroup, "C");
  // The line names new.bmp, but version 1 does not read that field; the picture is the one the
  // version 2 read left in slot 0.
  EXPECT_EQ(page.items[0].PictureFile, "pic\\a.bmp");
}

// Covers the ways a command is kept or joined. A pair to note is "exit" and " EXIT": the leading
// blank alone turns the second into a program in the folder.
TEST(MenuFile, CommandKindsAndJoining) {
  struct Case {
    const char* field;
    std::string stored;
    bool joined;
    const char* written;
  } cases[] = {
      {"exit", "exit", false, ""},
      {" EXIT", kFolder + "\\EXIT", true, "EXIT"},
      {"menu2", "menu2", false, ""},
      {"MENU", "MENU", false, ""},
      {"   ", "", false, ""},
      {"Tavrel.EXE /X", kFolder + "\\Tavrel.EXE /X", true, "Tavrel.EXE /X"},
      {"\\Tavrel.EXE", kFolder + "\\Tavrel.EXE", true, "Tavrel.EXE"},
      {"SUB\\Tool.EXE \"a b\"", kFolder + "\\SUB\\Tool.EXE \"a b\"", true, "SUB\\Tool.EXE \"a b\""},
      {"C:\\APPS\\Kulmeth.EXE /X", "C:\\APPS\\Kulmeth.EXE /X", false, ""},
      {"\\\\SRV\\SHARE\\PROG.EXE", "\\\\SRV\\SHARE\\PROG.EXE", false, ""},
      {"/opt/apps/tool -v", "/opt/apps/tool -v", false, ""},
      {"\"/opt/my apps/tool\"", "\"/opt/my apps/tool\"", false, ""},
  };
  for (const Case& c : cases) {
    MenuItem item;
    Fnc_StoreItemCommand(c.field, kFolder, item);
    EXPECT_EQ(item.ItemCommand, c.stored) << c.field;
    EXPECT_EQ(item.CommandJoined, c.joined) << c.field;
    // The written part is filled for joined commands alone, which is why the expected value is
    // empty wherever joined is false.
    EXPECT_EQ(item.CommandWritten, c.written) << c.field;
  }
}

TEST(MenuFile, AShorterPageKeepsNothingOfTheOneBefore) {
  MenuPage page;
  // Captions B1 to B6 go into slots 0 to 5, so after the second read, with four lines, slots 4 and
  // 5 are the ones to be cleared.
  std::vector<std::string> six;
  for (int i = 1; i <= 6; ++i) six.push_back(Item("B" + std::to_string(i), "P" + std::to_string(i)));
  ASSERT_TRUE(Fnc_ReadMenuFile(LayoutFile(4), ItemFile(2, six), kFolder, page));
  // Makes sure slot 5 was filled first; without this the later checks for an empty item would
  // prove nothing.
  ASSERT_EQ(page.items[5].ItemCaption, "B6");
  ASSERT_TRUE(Fnc_ReadMenuFile(LayoutFile(4), ItemFile(2, {six[0], six[1], six[2], six[3]}), kFolder, page));
  EXPECT_EQ(page.items[3].ItemCaption, "B4");
  EXPECT_EQ(page.items[4], MenuItem{});
  EXPECT_EQ(page.items[5], MenuItem{});
  EXPECT_EQ(page.items[5].ItemEnabled, 0);
}

}  // namespace
