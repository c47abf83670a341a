/*
 * Turns the two files of a menu page into one MenuPage, all or nothing. Fnc_LoadMenuFile fetches
 * the bytes of both and hands them to Fnc_ReadMenuFile, which converts them to UTF-8, copies the
 * current page and lets ReadLayout and then ReadItems overwrite the copy. The copy replaces the
 * page after both succeed, so the two readers may stop halfway, and what a version does not carry
 * comes through from the page before. Layout fields pass through a FieldReader, while item lines
 * are split at commas and their commands go through Fnc_StoreItemCommand.
 */
#include "apps/menu/launcher/menu_file.hpp"

#include <vector>

#include "apps/menu/launcher/numeric.hpp"
#include "apps/menu/launcher/text_file.hpp"
#include "apps/menu/launcher/utility.hpp"
#include "platform/codepage/codepage.hpp"

namespace menu {
namespace {

// Fields of a text separated by commas or line ends, one after the other. A
// field may be quoted ("a,b"): the quotes go, and text after the closing
// quote up to the separator is ignored. Unquoted fields are trimmed.
class FieldReader {
 public:
  explicit FieldReader(std::string_view text) : t_(text) {}

  // False at the end of the text (the field is missing).
  bool Next(std::string& field) {
    while (pos_ < t_.size() && (t_[pos_] == ' ' || t_[pos_] == '\t')) ++pos_;
    // Blanks alone at the end are no field, but an empty field before a separator is one: "a,,b"
    // gives "a", "" and "b".
    if (pos_ >= t_.size()) return false;
    if (t_[pos_] == '"') {
      const std::size_t close = t_.find('"', pos_ + 1);
      const std::size_t end = close == std::string_view::npos ? t_.size() : close;
      field = std::string(t_.substr(pos_ + 1, end - pos_ - 1));
      pos_ = close == std::string_view::npos ? t_.size() : close + 1;
      const std::size_t sep = t_.find_first_of(",\r\n", pos_);
      pos_ = sep == std::string_view::npos ? t_.size() : sep;
    } else {
      const std::size_t sep = t_.find_first_of(",\r\n", pos_);
      const std::size_t end = sep == std::string_view::npos ? t_.size() : sep;
      field = std::string(t_.substr(pos_, end - pos_));
      pos_ = end;
    }
    // Quoted text is trimmed here too, so blanks just inside the quotes are lost.
    field = Fnc_Trim(field);
    SkipSeparator();
    return true;
  }

  // Starts behind the separator of the field read last, so after the version of an item file it
  // begins with the first item line.
  std::string_view Rest() const { return t_.substr(pos_); }

 private:
  // Takes one separator and counts CR LF as one; otherwise the LF would give an empty field
  // between two lines.
  void SkipSeparator() {
    if (pos_ >= t_.size()) return;
    if (t_[pos_] == ',' || t_[pos_] == '\n') {
      ++pos_;
    } else if (t_[pos_] == '\r') {
      ++pos_;
      if (pos_ < t_.size() && t_[pos_] == '\n') ++pos_;
    }
  }

  // A view: the text given to the constructor must outlive the reader.
  std::string_view t_;
  std::size_t pos_ = 0;
};

// Accepts TRUE or FALSE in any letter case, or a number, which is true when its parsed digits are
// not empty, as with -1. Other text, such as "yes", fails.
bool ToBool(const std::string& text, bool& out) {
  const std::string upper = Fnc_UpperCase(Fnc_Trim(text));
  if (upper == "TRUE" || upper == "FALSE") {
    out = upper == "TRUE";
    return true;
  }
  Number n;
  if (!ParseNumber(text, n)) return false;
  out = !n.digits.empty();
  return true;
}

bool ReadLayout(std::string_view text, MenuLayout& L) {
  FieldReader r(text);
  std::string f;
  if (!r.Next(f) || f != kLayoutHeader) return false;
  if (!r.Next(f)) return false;
  const std::string version = Fnc_Trim(f);
  // Compared as whole strings, so "04" is refused and the first character is sure to be the digit
  // that v needs.
  if (version != "1" && version != "2" && version != "3" && version != "4") return false;
  const int v = version[0] - '0';
  L.LayoutVersion = version;

  const auto i32 = [&r](int32_t& out) {
    std::string s;
    return r.Next(s) && TextToInt32(s, out);
  };
  const auto i16 = [&r](int16_t& out) {
    std::string s;
    return r.Next(s) && TextToInt16(s, out);
  };
  const auto flag = [&r](bool& out) {
    std::string s;
    return r.Next(s) && ToBool(s, out);
  };
  const auto text_ = [&r](std::string& out) { return r.Next(out); };

  // The && chains read the fields in file order and stop at the first failure; moving one operand
  // would shift the values of those behind it.
  if (!(i32(L.Rows) && i32(L.Columns) && i32(L.GridTop) && i32(L.GridLeft) && i32(L.LayoutReserved1) &&
        i32(L.LayoutReserved2) && i32(L.ButtonHeight) && i32(L.ButtonWidth) && i32(L.RowSpacing) &&
        i32(L.ColumnSpacing))) {
    return false;
  }
  if (v >= 2 && !(i32(L.RestoreColor) && i32(L.FocusColor))) return false;
  if (v >= 3) {
    if (!(text_(L.ButtonFontName) && i16(L.ButtonFontSize) && flag(L.ButtonFontBold) && flag(L.ButtonFontItalic))) {
      return false;
    }
  } else {
    L.ButtonFontName = "ＭＳ 明朝";
    L.ButtonFontSize = 11;
    L.ButtonFontBold = false;
    L.ButtonFontItalic = false;
  }
  if (!(text_(L.TitleCaption) && text_(L.TitleFontName) && i32(L.TitleFontSize) && flag(L.TitleFontBold) &&
        flag(L.TitleFontItalic) && i32(L.TitleForeColor) && flag(L.TitleAlignLeft) && flag(L.TitleAlignCenter) &&
        i32(L.NoBoxTop) && i32(L.NoBoxLeft) && i32(L.NoBoxHeight) && i32(L.NoBoxWidth) && text_(L.FormCaption) &&
        i32(L.FormBackColor) && i32(L.FormScaleHeight) && i32(L.FormScaleWidth) && i32(L.FormHeight) &&
        i32(L.FormWidth))) {
    return false;
  }
  // The window size was read above for every version, so a version 1 file must still hold two
  // numbers there although they are replaced here.
  switch (v) {
    case 1:
      // Version 1 windows are always 600 x 800 pixels.
      L.FormHeight = 600;
      L.FormWidth = 800;
      break;
    case 2:
      if (!text_(L.LayoutReserved3)) return false;
      L.FormPosition = 0;
      break;
    case 3:
      L.FormPosition = 0;
      break;
    case 4:
      if (!i32(L.FormPosition)) return false;
      break;
  }
  return true;
}

bool ReadItems(std::string_view text, const std::string& programFolder, std::array<MenuItem, kMenuSlots>& items) {
  FieldReader r(text);
  std::string header;
  std::string version;
  if (!r.Next(header) || header != kItemHeader || !r.Next(version)) return false;
  if (version != "1" && version != "2") return false;
  const bool v2 = version == "2";
  const std::vector<std::string> lines = Fnc_SplitLines(r.Rest());
  if (lines.size() > static_cast<std::size_t>(kMenuSlots)) return false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // In version 2 this removes the blanks before the caption; blanks between the caption and its
    // comma stay.
    const std::string line = v2 ? Fnc_Trim(lines[i]) : lines[i];
    MenuItem item;
    item.ItemCaption = Fnc_GetMidString(line, ",", 1);
    Fnc_StoreItemCommand(Fnc_GetMidString(line, ",", 2), programFolder, item);
    if (!TextToInt16(Fnc_GetMidString(line, ",", 3), item.WindowStyle) ||
        !TextToInt16(Fnc_GetMidString(line, ",", 4), item.CloseAfterStart) ||
        !TextToInt16(Fnc_GetMidString(line, ",", 5), item.ItemEnabled)) {
      return false;
    }
    if (v2) {
      // An unreadable colour falls back to the default, whereas a bad number in fields 3 to 5
      // rejects the page.
      if (!TextToInt32(Fnc_Trim(Fnc_GetMidString(line, ",", 6)), item.ItemBackColor)) {
        item.ItemBackColor = kDefaultItemColor;
      }
      item.PictureFile = Fnc_Trim(Fnc_GetMidString(line, ",", 7));
      item.ItemGroup = Fnc_Trim(Fnc_GetMidString(line, ",", 8));
      if (item.ItemGroup.empty()) item.ItemGroup = "C";
    } else {
      item.ItemBackColor = kDefaultItemColor;
      item.PictureFile = items[i].PictureFile;  // version 1 names no picture
      item.ItemGroup = "C";
    }
    // Stored last, because version 1 takes its picture from the item still in this slot.
    items[i] = std::move(item);
  }
  // A shorter page keeps nothing of the one before it.
  for (std::size_t i = lines.size(); i < items.size(); ++i) items[i] = MenuItem{};
  return true;
}

}  // namespace

void Fnc_StoreItemCommand(const std::string& field, const std::string& programFolder, MenuItem& item) {
  item.CommandJoined = false;
  item.CommandWritten.clear();
  const std::string trimmed = Fnc_Trim(field);
  if (trimmed.empty()) {
    item.ItemCommand.clear();
    return;
  }
  const std::vector<std::string> words = Fnc_SplitCommandLine(trimmed);
  const bool absolute = !words.empty() && !words[0].empty() && words[0][0] == '/';  // a path of this system
  // These tests see the field untrimmed, so " EXIT" is a program to join, not the EXIT command.
  // Cutting at the first "/" takes the switches off before the path test: "C:\APPS\Kulmeth.EXE /X"
  // is judged without its "/X".
  if (Fnc_EqualsNoCase(field, "EXIT") || Fnc_StartsNoCase(field, "MENU") || absolute ||
      Fnc_IsFullPath(field.substr(0, field.find('/')))) {
    item.ItemCommand = field;
    return;
  }
  Fnc_CreatePath(programFolder, field, item.ItemCommand);
  item.CommandJoined = true;
  // A leading backslash is dropped, so "\Tavrel.EXE" is kept as "Tavrel.EXE". The early return
  // above ensures there is a first character.
  item.CommandWritten = trimmed[0] == '\\' ? trimmed.substr(1) : trimmed;
}

bool Fnc_ReadMenuFile(std::string_view layoutBytes, std::string_view itemBytes, const std::string& programFolder,
                      MenuPage& page) {
  try {
    std::string layoutText;
    std::string itemText;
    if (!cp932::ToUtf8(layoutBytes, layoutText) || !cp932::ToUtf8(itemBytes, itemText)) return false;
    MenuPage next = page;
    if (!ReadLayout(layoutText, next.layout)) return false;
    if (!ReadItems(itemText, programFolder, next.items)) return false;
    page = std::move(next);
    return true;
  } catch (...) {
    return false;
  }
}

bool Fnc_LoadMenuFile(const std::string& StrPara_DatFile, const std::string& programFolder, MenuPage& page) {
  try {
    // Keeps the subtraction below from wrapping around. "MENU.DAT" has 8 characters: the first 5,
    // "MENU.", stay and "SMN" follows.
    if (StrPara_DatFile.size() < 3) return false;
    const std::string itemFile = StrPara_DatFile.substr(0, StrPara_DatFile.size() - 3) + "SMN";
    std::string layoutBytes;
    std::string itemBytes;
    if (!Fnc_ReadFileBytes(StrPara_DatFile, layoutBytes) || !Fnc_ReadFileBytes(itemFile, itemBytes)) return false;
    return Fnc_ReadMenuFile(layoutBytes, itemBytes, programFolder, page);
  } catch (...) {
    return false;
  }
}

}  // namespace menu
