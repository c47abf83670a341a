// A page of the button menu: the layout file (".DAT") and the item file
// (".SMN") of one base name in the program folder, read into one value.
//
// Both files are CP932 text. The layout file is a run of fields separated by
// commas or line ends (a field may be quoted to hold commas), in versions 1
// to 4; the item file holds a header and a version (1 or 2), then one line
// per button, split at every comma.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace menu {

inline constexpr int kMenuSlots = 50;
// Light grey: the back colour of an item that names none.
inline constexpr int32_t kDefaultItemColor = 12632256;

inline constexpr char kLayoutHeader[] = "メニューファイルの設定";
inline constexpr char kItemHeader[] = "メニュー項目の設定";

// The layout of a page. Positions and sizes are in the window's scale units
// (the inner area is FormScaleWidth x FormScaleHeight units), apart from
// FormHeight and FormWidth (outer size in screen pixels). Colours are
// red + 256 x green + 65536 x blue.
struct MenuLayout {
  std::string LayoutVersion;
  int32_t Rows = 0;
  int32_t Columns = 0;
  int32_t GridTop = 0;
  int32_t GridLeft = 0;
  int32_t LayoutReserved1 = 0;
  int32_t LayoutReserved2 = 0;
  int32_t ButtonHeight = 0;
  int32_t ButtonWidth = 0;
  int32_t RowSpacing = 0;
  int32_t ColumnSpacing = 0;
  int32_t RestoreColor = 0;
  int32_t FocusColor = 0;
  std::string ButtonFontName = "ＭＳ 明朝";
  int16_t ButtonFontSize = 11;
  bool ButtonFontBold = false;
  bool ButtonFontItalic = false;
  std::string TitleCaption;
  std::string TitleFontName;
  int32_t TitleFontSize = 0;
  bool TitleFontBold = false;
  bool TitleFontItalic = false;
  int32_t TitleForeColor = 0;
  bool TitleAlignLeft = false;
  bool TitleAlignCenter = false;
  int32_t NoBoxTop = 0;
  int32_t NoBoxLeft = 0;
  int32_t NoBoxHeight = 0;
  int32_t NoBoxWidth = 0;
  std::string FormCaption;
  int32_t FormBackColor = 0;
  int32_t FormScaleHeight = 0;
  int32_t FormScaleWidth = 0;
  int32_t FormHeight = 0;
  int32_t FormWidth = 0;
  std::string LayoutReserved3;
  int32_t FormPosition = 0;
};

// One button's item. A program command that is no full path is stored joined
// to the program folder ("<folder>\Tavrel.EXE /X"); `CommandJoined` then
// says so and `CommandWritten` keeps the part the file wrote, so that a start
// never has to split the folder (which may hold blanks) from the command.
struct MenuItem {
  std::string ItemCaption;
  std::string ItemCommand;
  int16_t WindowStyle = 0;
  int16_t CloseAfterStart = 0;
  int16_t ItemEnabled = 0;
  int32_t ItemBackColor = 0;
  std::string PictureFile;
  std::string ItemGroup;
  bool CommandJoined = false;
  std::string CommandWritten;
  bool operator==(const MenuItem&) const = default;
};

struct MenuPage {
  MenuLayout layout;
  std::array<MenuItem, kMenuSlots> items;
};

// Reads a page from the bytes of its two files. `page` holds the page read
// before: fields a version does not carry keep its values (FocusColor and
// FormPosition in version 1, a picture in a version 1 item). On success it
// becomes the new page: slots after the last item line are empty as at start.
// False, with `page` untouched, for bytes that are not CP932, a header or
// version that is not one of these files', a layout field that is missing or
// cannot be converted, an item line whose field 3, 4 or 5 is no 16-bit
// number (an empty line among them), and a 51st item line.
bool Fnc_ReadMenuFile(std::string_view layoutBytes, std::string_view itemBytes, const std::string& programFolder,
                      MenuPage& page);

// Reads the layout file `StrPara_DatFile` and the item file of the same path
// with its last three characters replaced by "SMN", as Fnc_ReadMenuFile does;
// false also when either file cannot be read.
bool Fnc_LoadMenuFile(const std::string& StrPara_DatFile, const std::string& programFolder, MenuPage& page);

// How an item's command is stored: blank gives ""; "EXIT" (any case) and
// commands beginning with "MENU" (any case) stay as written; a program
// command stays as written when its first word begins with "/" (an absolute
// path of this system, quoted or not) or its path part (the text before the first "/") is a full path,
// and is joined to the program folder otherwise.
void Fnc_StoreItemCommand(const std::string& field, const std::string& programFolder, MenuItem& item);

}  // namespace menu
