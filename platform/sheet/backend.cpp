/*
 * Turns a workbook held in memory into an .xlsx file through libxlsxwriter and asks the desktop to
 * open it. Show prepares the folder, has WriteXlsx fill a temporary file there, renames that to
 * the workbook's name and only then turns to the desktop. Inside WriteXlsx, WriteSheet goes over
 * columns, then rows, then cells, and gets each cell's format from a cache, so that cells that
 * look alike share one. Failures travel back as false with a text in an error string. The
 * recording backend at the end writes nothing: it keeps what it was given and answers with preset
 * results.
 */
#include "platform/sheet/backend.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/os/file_services.hpp"

namespace sheet {

namespace {

bool IsHex(char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f'); }

// A text as the file stores it: control characters (but tab, LF and CR) in
// the file format's "_xHHHH_" escape, and an "_xHHHH_" already in the text
// with its "_" escaped, so that both read back as written.
void FileText(std::string_view t, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < t.size(); ++i) {
    // Unsigned, since the bytes of a multi-byte UTF-8 character may be negative as plain char and
    // would then pass for control characters.
    const auto ch = static_cast<unsigned char>(t[i]);
    if (ch < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') {
      // Seven characters and the closing zero: byte 1 becomes "_x0001_".
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "_x%04X_", ch);
      out += buffer;
    } else if (ch == '_' && i + 6 < t.size() && t[i + 1] == 'x' && IsHex(t[i + 2]) && IsHex(t[i + 3]) &&
               IsHex(t[i + 4]) && IsHex(t[i + 5]) && t[i + 6] == '_') {
      // Only the underscore is replaced; the loop copies the rest as it stands, so "_x0041_"
      // becomes "_x005F_x0041_".
      out += "_x005F_";
    } else {
      out += static_cast<char>(ch);
    }
  }
}

// No line must come out as 0, which Look takes for no border. Hairline keeps its own style, and
// every other weight becomes thin.
uint8_t BorderOf(const Edge& e) {
  if (e.style == LineStyle::None) return LXW_BORDER_NONE;
  return e.weight == BorderWeight::Hairline ? LXW_BORDER_HAIR : LXW_BORDER_THIN;
}

// Every distinct look of a cell is one format of the file; a cell's format
// carries its column's number format, since in the file a cell's style
// replaces its column's.
struct Look {
  int numFormat = 0;  // index into the sheet's number formats; 0 = General
  uint8_t top = 0, bottom = 0, left = 0, right = 0;
  bool hasFill = false;
  uint32_t fill = 0;
  HAlign halign = HAlign::General;
  VAlign valign = VAlign::Bottom;
  // The number format is left out on purpose: a cell with nothing else to show can leave that to
  // its column. Formats::Get tests it separately.
  bool Plain() const {
    return top == 0 && bottom == 0 && left == 0 && right == 0 && !hasFill && halign == HAlign::General &&
           valign == VAlign::Bottom;
  }
  // Packs the whole look into one number, each field in bits of its own: number format 0-15, the
  // four borders four bits each from 16, alignments 32-35, the fill flag 36, the colour 37-60.
  // Number format 2 with a thin top border (1) and nothing else gives 0x10002. A field that
  // outgrows its bits would make different looks share a format, and a new field needs a place
  // here as well as in Get.
  uint64_t Key() const {
    auto h = static_cast<uint64_t>(halign == HAlign::Left ? 1 : halign == HAlign::Center ? 2 : halign == HAlign::Right ? 3 : 0);
    auto v = static_cast<uint64_t>(valign == VAlign::Center ? 1 : valign == VAlign::Top ? 2 : 0);
    return static_cast<uint64_t>(numFormat) | static_cast<uint64_t>(top) << 16 | static_cast<uint64_t>(bottom) << 20 |
           static_cast<uint64_t>(left) << 24 | static_cast<uint64_t>(right) << 28 | h << 32 | v << 34 |
           static_cast<uint64_t>(hasFill) << 36 | static_cast<uint64_t>(fill & 0xFFFFFF) << 37;
  }
};

// Hands out the formats of one workbook, creating each at its first use. The workbook owns the
// formats, so the pointers are good only until it is closed. The font is held by reference and
// must outlive this object.
class Formats {
 public:
  // The empty code takes place 0, so that a real number format never gets the number that stands
  // for General.
  Formats(lxw_workbook* wb, const std::optional<FontSpec>& font) : wb_(wb), font_(font) { codes_.push_back(""); }
  // The number of a number format, given once per column.
  int NumberFormatId(const std::string& code) {
    if (code.empty()) return 0;
    // Columns with the same code get the same number, and so can share formats too.
    for (std::size_t i = 1; i < codes_.size(); ++i) {
      if (codes_[i] == code) return static_cast<int>(i);
    }
    codes_.push_back(code);
    return static_cast<int>(codes_.size()) - 1;
  }
  // nullptr for the look of a cell without any format.
  lxw_format* Get(const Look& look) {
    if (look.Plain() && look.numFormat == 0 && !font_) return nullptr;
    const uint64_t key = look.Key();
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    lxw_format* f = workbook_add_format(wb_);
    if (look.numFormat != 0) format_set_num_format(f, codes_[static_cast<std::size_t>(look.numFormat)].c_str());
    // The font is one for the whole workbook, so the cache key does without it.
    if (font_) {
      format_set_font_name(f, font_->name.c_str());
      format_set_font_size(f, font_->size);
    }
    if (look.top) format_set_top(f, look.top);
    if (look.bottom) format_set_bottom(f, look.bottom);
    if (look.left) format_set_left(f, look.left);
    if (look.right) format_set_right(f, look.right);
    if (look.hasFill) {
      format_set_pattern(f, LXW_PATTERN_SOLID);
      format_set_bg_color(f, look.fill);
    }
    switch (look.halign) {
      case HAlign::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
      case HAlign::Center: format_set_align(f, LXW_ALIGN_CENTER); break;
      case HAlign::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
      default: break;
    }
    switch (look.valign) {
      case VAlign::Center: format_set_align(f, LXW_ALIGN_VERTICAL_CENTER); break;
      case VAlign::Top: format_set_align(f, LXW_ALIGN_VERTICAL_TOP); break;
      default: break;
    }
    cache_.emplace(key, f);
    return f;
  }

 private:
  lxw_workbook* wb_;
  const std::optional<FontSpec>& font_;
  std::vector<std::string> codes_;
  std::unordered_map<uint64_t, lxw_format*> cache_;
};

// Rows must be written from the top down, because WriteXlsx opens the workbook in constant-memory
// mode, where libxlsxwriter lets go of a row once a later one begins. On false, `error` is set and
// the workbook is still open; closing it is the caller's task.
bool WriteSheet(const Workbook& book, lxw_workbook* wb, std::string& error) {
  lxw_worksheet* ws = workbook_add_worksheet(wb, book.Name().c_str());
  if (!ws) {
    error = "the sheet name is not allowed";
    return false;
  }
  Formats formats(wb, book.Font());

  std::vector<int32_t> widths;
  if (book.AutoFitted()) widths = book.FittedWidths();
  // Covers both the columns with formats and those with fitted widths: 3 of the first and 5 of the
  // second give 5.
  const int32_t columns = std::max(book.FormattedColumns(), static_cast<int32_t>(widths.size()));
  // Indexed by the 1-based column, with place 0 unused, while `widths` and libxlsxwriter count
  // from 0.
  std::vector<int> numFormat(static_cast<std::size_t>(columns) + 1, 0);
  for (int32_t c = 1; c <= columns; ++c) {
    const std::size_t i = static_cast<std::size_t>(c) - 1;
    const double width = i < widths.size() && widths[i] > 0 ? widths[i] : LXW_DEF_COL_WIDTH;
    Look look;
    look.numFormat = numFormat[static_cast<std::size_t>(c)] = formats.NumberFormatId(book.NumberFormat(c));
    lxw_format* f = formats.Get(look);
    if (!f && width == LXW_DEF_COL_WIDTH) continue;
    if (worksheet_set_column(ws, static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(i), width, f) != LXW_NO_ERROR) {
      error = "a column could not be set";
      return false;
    }
  }
  // With a font set, the columns after the last one handled need it too, or their empty cells
  // would show the default font. The 1-based count is also the 0-based index of the next column:
  // after 3 columns this starts at index 3, column D.
  if (book.Font() && columns < kMaxColumns) {
    worksheet_set_column(ws, static_cast<lxw_col_t>(columns), kMaxColumns - 1, LXW_DEF_COL_WIDTH, formats.Get(Look{}));
  }

  std::string text;
  const int32_t lastRow = book.LastRow();
  for (int32_t r = 1; r <= lastRow; ++r) {
    const auto row = static_cast<lxw_row_t>(r - 1);
    if (const double h = book.RowHeight(r); h > 0) worksheet_set_row(ws, row, h, nullptr);
    const int32_t lastCol = book.LastColumn(r);
    for (int32_t c = 1; c <= lastCol; ++c) {
      const auto col = static_cast<lxw_col_t>(c - 1);
      Look look;
      look.top = BorderOf(book.OwnedTop(r, c));
      look.bottom = BorderOf(book.OwnedBottom(r, c));
      look.left = BorderOf(book.OwnedLeft(r, c));
      look.right = BorderOf(book.OwnedRight(r, c));
      if (const auto fill = book.Fill(r, c)) {
        look.hasFill = true;
        look.fill = *fill;
      }
      look.halign = book.HorizontalAlignment(r, c);
      look.valign = book.VerticalAlignment(r, c);
      const Workbook::CellRef cell = book.Peek(r, c);
      // The column's format already gives such a cell its number format and font, so nothing is
      // written for it.
      if (cell.type == CellType::Empty && look.Plain()) continue;
      look.numFormat = c <= columns ? numFormat[static_cast<std::size_t>(c)] : 0;
      lxw_format* f = formats.Get(look);
      lxw_error rc = LXW_NO_ERROR;
      switch (cell.type) {
        case CellType::Text:
          FileText(cell.text, text);
          rc = worksheet_write_string(ws, row, col, text.c_str(), f);
          break;
        case CellType::Number:
        case CellType::Date: rc = worksheet_write_number(ws, row, col, cell.number, f); break;
        // Blank cells that get here have a border, fill or alignment, so `f` is not null.
        case CellType::Empty: rc = worksheet_write_blank(ws, row, col, f); break;
      }
      if (rc != LXW_NO_ERROR) {
        error = std::string("cell ") + AddressOf({r, c, r, c}) + ": " + lxw_strerror(rc);
        return false;
      }
    }
  }

  // Rows 1 to 2 become 0 to 1. An address that does not parse leaves the sheet without repeated
  // rows.
  if (const auto titles = ParseAddress(book.PrintTitleRows())) {
    worksheet_repeat_rows(ws, static_cast<lxw_row_t>(titles->row1 - 1), static_cast<lxw_row_t>(titles->row2 - 1));
  }
  if (!book.DisplayGridlines()) worksheet_gridlines(ws, LXW_HIDE_ALL_GRIDLINES);
  return true;
}

// A new empty file of mode 0600 in `folder`, named after `stem`.
bool MakeTempFile(const std::string& folder, const std::string& stem, std::string& path, std::string& error) {
  std::string name = folder + "/." + stem + ".XXXXXX";
  // mkstemp writes the name it chose over the X's, so it needs a writable copy that ends in a
  // zero.
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  const int fd = ::mkstemp(buffer.data());
  if (fd < 0) {
    error = folder + ": " + std::strerror(errno);
    return false;
  }
  ::close(fd);
  path = buffer.data();
  return true;
}

}  // namespace

// An XDG_CACHE_HOME that is not an absolute path is ignored, and HOME likewise, with the user
// database as the last resort. Returns an empty string when none gives a folder, which
// XlsxBackend::Prepare refuses.
std::string DefaultExportFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  std::string base;
  if (cache && cache[0] == '/') {
    base = cache;
  } else {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') {
      base = home;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
      base = pw->pw_dir;
    }
    if (base.empty()) return {};
    base += "/.cache";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/qrv-export";
}

// On failure nothing is left at `path`, not even a file that was there before the workbook was
// opened.
bool WriteXlsx(const Workbook& book, const std::string& path, std::string& error) {
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
  if (!wb) {
    error = path + ": cannot be created";
    return false;
  }
  const bool written = WriteSheet(book, wb, error);
  // Closed even after a failed WriteSheet, since closing is what frees the workbook. An error from
  // WriteSheet is kept over one from closing, being the earlier cause.
  const lxw_error rc = workbook_close(wb);
  if (written && rc != LXW_NO_ERROR) error = path + ": " + lxw_strerror(rc);
  if (!written || rc != LXW_NO_ERROR) {
    ::unlink(path.c_str());
    return false;
  }
  return true;
}

XlsxBackend::XlsxBackend(forms::Services& ui, std::string folder) : ui_(ui), folder_(std::move(folder)) {
  while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
}

// Proves that the folder takes files by creating one and removing it, so a full or read-only disk
// shows up before any writing.
bool XlsxBackend::Prepare() {
  lastError_.clear();
  if (folder_.empty() || folder_.front() != '/') {
    lastError_ = "no export folder";
    return false;
  }
  if (!os::CreatePrivateFolders(folder_, lastError_)) return false;
  std::string probe;
  if (!MakeTempFile(folder_, "probe", probe, lastError_)) return false;
  ::unlink(probe.c_str());
  return true;
}

// True means that the file is in place, even if the desktop did not open it; lastOpening_ and
// lastError_ tell that part. On false, lastPath_ and lastOpening_ keep their values from an
// earlier call.
bool XlsxBackend::Show(const Workbook& book) {
  if (!Prepare()) return false;
  const std::string path = folder_ + "/" + book.Name() + ".xlsx";
  std::string temp;
  // Made in the target folder itself, because rename works only within one file system. It
  // replaces an older export in one step, so a half-written file never stands under the final
  // name.
  if (!MakeTempFile(folder_, book.Name(), temp, lastError_)) return false;
  if (!WriteXlsx(book, temp, lastError_)) return false;
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    lastError_ = path + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  lastPath_ = path;
  lastOpening_ = Opening::Opened;
  // Ask the desktop first: with no program for the type, its opener may
  // still start something else, or fail only after a while.
  if (ui_.ProgramFor(kXlsxMimeType) == forms::DesktopProgram::None) {
    lastOpening_ = Opening::NoProgram;
    lastError_ = path + ": the desktop has no program for it";
  } else if (!ui_.OpenDocument(path)) {
    lastOpening_ = Opening::Failed;
    lastError_ = path + ": the desktop could not open it";
  }
  return true;
}

bool RecordingBackend::Prepare() {
  ++prepareCount;
  return prepareResult;
}

// The workbook and path are recorded even when the preset result is failure, but lastPath_ and
// lastOpening_ change only on success, as in XlsxBackend::Show.
bool RecordingBackend::Show(const Workbook& book) {
  shown.push_back(book);
  paths.push_back(folder + "/" + book.Name() + ".xlsx");
  if (showResult) {
    lastPath_ = paths.back();
    lastOpening_ = opening;
  }
  return showResult;
}

}  // namespace sheet
