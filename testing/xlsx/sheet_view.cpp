/*
 * Puts two sources behind SheetView: a recorded sheet::Workbook and an .xlsx book read back,
 * chosen by the ViewOf overloads. Both views reduce their source to the same plain values, so one
 * table of expected cells fits either: dates become numbers, the General format an empty string,
 * and a default height or width 0. Rows and columns count from 1. The views hold references to
 * their source, which must outlive them.
 */
#include "testing/xlsx/sheet_view.hpp"

#include <cctype>
#include <cstdlib>
#include <ostream>

namespace sheetview {

namespace {

using sheet::Edge;
using sheet::LineStyle;

class RecordedView : public SheetView {
 public:
  explicit RecordedView(const sheet::Workbook& book) : book_(book) {
    // The widths are copied once, so a fit done after the view is made is not seen. Without a fit
    // the list stays empty and each column reads 0, the default width.
    if (book.AutoFitted()) widths_ = book.FittedWidths();
  }
  std::string Name() const override { return book_.Name(); }
  CellView Cell(int r, int c) const override {
    const sheet::Cell cell = book_.CellAt(r, c);
    switch (cell.type) {
      case sheet::CellType::Text: return CellView::Text(cell.text);
      case sheet::CellType::Number:
      case sheet::CellType::Date: return CellView::Number(cell.number);
      default: return {};
    }
  }
  std::string Format(int, int c) const override { return book_.NumberFormat(c); }
  Edge TopEdge(int r, int c) const override { return book_.TopEdge(r, c); }
  Edge LeftEdge(int r, int c) const override { return book_.LeftEdge(r, c); }
  std::optional<uint32_t> Fill(int r, int c) const override { return book_.Fill(r, c); }
  std::optional<sheet::FontSpec> Font(int, int) const override { return book_.Font(); }
  sheet::HAlign HAlign(int r, int c) const override { return book_.HorizontalAlignment(r, c); }
  sheet::VAlign VAlign(int r, int c) const override { return book_.VerticalAlignment(r, c); }
  double RowHeight(int r) const override { return book_.RowHeight(r); }
  int ColumnWidth(int c) const override {
    // Columns count from 1 and the list from 0: with three widths, column 3 reads the last entry
    // and column 4 gives 0. Testing c >= 1 first keeps a negative column from becoming a huge
    // index in the cast.
    return c >= 1 && static_cast<std::size_t>(c) <= widths_.size() ? widths_[static_cast<std::size_t>(c) - 1] : 0;
  }
  std::string PrintTitles() const override {
    // Builds the same form as the file's defined name: rows $1:$1 of a sheet named A B give 'A
    // B'!$1:$1.
    return book_.PrintTitleRows().empty() ? "" : SheetReference(book_.Name()) + "!" + book_.PrintTitleRows();
  }
  bool Gridlines() const override { return book_.DisplayGridlines(); }

 private:
  const sheet::Workbook& book_;
  std::vector<int32_t> widths_;
};

// An empty style means no line. A name other than hair or thin still counts as a line, so it takes
// part in the choice between neighbouring cells in TopEdge and LeftEdge.
Edge EdgeOf(const std::string& style) {
  if (style.empty()) return {};
  if (style == "hair") return {LineStyle::Continuous, sheet::BorderWeight::Hairline};
  if (style == "thin") return {LineStyle::Continuous, sheet::BorderWeight::Thin};
  return {LineStyle::Continuous, static_cast<sheet::BorderWeight>(0)};  // a line no backend writes
}

class FileView : public SheetView {
 public:
  // The at() call throws std::out_of_range for a bad index, including a negative one, which the
  // cast turns into a huge value. The view refers to an element of book.sheets, so that list must
  // not change while the view is in use.
  FileView(const xlsxread::Book& book, int index) : book_(book), sheet_(book.sheets.at(static_cast<std::size_t>(index))), index_(index) {}
  std::string Name() const override { return sheet_.name; }
  CellView Cell(int r, int c) const override {
    const xlsxread::CellData* cell = book_.Cell(sheet_, r, c);
    if (!cell) return {};
    CellView v;
    v.formula = cell->formula;
    switch (cell->kind) {
      case xlsxread::CellKind::String: v.type = CellView::Type::Text; v.text = cell->text; break;
      case xlsxread::CellKind::Number: v.type = CellView::Type::Number; v.number = cell->number; break;
      case xlsxread::CellKind::Blank: break;
      // Other kinds of cell read as text with a # in front, so a cell holding 1 reads #1 and does
      // not equal a string cell with the same text.
      default: v.type = CellView::Type::Text; v.text = "#" + cell->text; break;
    }
    return v;
  }
  std::string Format(int r, int c) const override {
    const std::string& code = book_.StyleOf(sheet_, r, c).formatCode;
    return code == "General" ? "" : code;
  }
  // A file can store the line between two rows as the bottom border of the upper cell or the top
  // border of the lower one. The upper cell wins: thin below row 2 and hair above row 3 read as
  // thin for row 3. Row 1 has no cell above it.
  Edge TopEdge(int r, int c) const override {
    const Edge above = r > 1 ? EdgeOf(Style(r - 1, c).borders.bottom) : Edge{};
    return above.style != LineStyle::None ? above : EdgeOf(Style(r, c).borders.top);
  }
  // The same rule sideways: the right border of the cell before wins over this cell's own left
  // border.
  Edge LeftEdge(int r, int c) const override {
    const Edge before = c > 1 ? EdgeOf(Style(r, c - 1).borders.right) : Edge{};
    return before.style != LineStyle::None ? before : EdgeOf(Style(r, c).borders.left);
  }
  std::optional<uint32_t> Fill(int r, int c) const override {
    const std::string& argb = Style(r, c).fill;
    // The colour is eight hex digits with alpha first, so FFCC9900 gives 0xCC9900. A string of
    // another length, the empty one included, means no fill.
    if (argb.size() != 8) return std::nullopt;
    return static_cast<uint32_t>(std::strtoul(argb.substr(2).c_str(), nullptr, 16));
  }
  std::optional<sheet::FontSpec> Font(int r, int c) const override {
    const xlsxread::Style& s = Style(r, c);
    // Calibri at 11 points counts as the default font; Calibri at 12 is reported as set.
    if (s.fontName.empty() || (s.fontName == "Calibri" && s.fontSize == 11)) return std::nullopt;
    return sheet::FontSpec{s.fontName, s.fontSize};
  }
  sheet::HAlign HAlign(int r, int c) const override {
    const std::string& h = Style(r, c).horizontal;
    if (h == "left") return sheet::HAlign::Left;
    if (h == "right") return sheet::HAlign::Right;
    if (h == "center") return sheet::HAlign::Center;
    return sheet::HAlign::General;
  }
  sheet::VAlign VAlign(int r, int c) const override {
    const std::string& v = Style(r, c).vertical;
    if (v == "center") return sheet::VAlign::Center;
    if (v == "top") return sheet::VAlign::Top;
    // Bottom is the vertical default in a spreadsheet, so a cell without the attribute lands here.
    return sheet::VAlign::Bottom;
  }
  double RowHeight(int r) const override {
    auto it = sheet_.rowHeights.find(r);
    return it == sheet_.rowHeights.end() ? 0 : it->second;
  }
  int ColumnWidth(int c) const override { return book_.ColumnWidthChars(sheet_, c); }
  std::string PrintTitles() const override {
    for (const auto& d : book_.definedNames) {
      // The name can occur once for each sheet, so the zero-based sheet index must match too.
      if (d.name == "_xlnm.Print_Titles" && d.localSheetId == index_) return d.formula;
    }
    return {};
  }
  bool Gridlines() const override { return sheet_.showGridLines; }

 private:
  const xlsxread::Style& Style(int r, int c) const { return book_.StyleOf(sheet_, r, c); }
  const xlsxread::Book& book_;
  const xlsxread::SheetData& sheet_;
  int index_;
};

}  // namespace

std::ostream& operator<<(std::ostream& out, const CellView& cell) {
  switch (cell.type) {
    case CellView::Type::Empty: return out << "(empty)";
    case CellView::Type::Text: out << "text \"" << cell.text << "\""; break;
    case CellView::Type::Number: out << "number " << cell.number; break;
  }
  return out << (cell.formula ? " with a formula" : "");
}

std::unique_ptr<SheetView> ViewOf(const sheet::Workbook& book) { return std::make_unique<RecordedView>(book); }

std::unique_ptr<SheetView> ViewOf(const xlsxread::Book& book, int sheetIndex) {
  return std::make_unique<FileView>(book, sheetIndex);
}

// One character outside the plain set quotes the whole name, and apostrophes inside are doubled:
// It's becomes 'It''s'.
std::string SheetReference(const std::string& name) {
  for (char ch : name) {
    // The cast is needed because isalnum is undefined for negative values, which the bytes of a
    // Japanese name have where char is signed.
    if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_' && ch != '.') {
      std::string quoted = "'";
      for (char q : name) quoted += q == '\'' ? std::string("''") : std::string(1, q);
      return quoted + "'";
    }
  }
  return name;
}

}  // namespace sheetview
