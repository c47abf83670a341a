// One view of a finished sheet for tests that must hold for every backend:
// the workbook a recording backend kept, and the .xlsx file read back. A
// table of cases is written once against SheetView and run on both.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/sheet/workbook.hpp"
#include "testing/xlsx/xlsx_reader.hpp"

namespace sheetview {

struct CellView {
  enum class Type { Empty, Text, Number };
  Type type = Type::Empty;
  std::string text;
  double number = 0;
  bool formula = false;
  bool operator==(const CellView&) const = default;
  static CellView Text(std::string t) { return {Type::Text, std::move(t), 0, false}; }
  static CellView Number(double n) { return {Type::Number, {}, n, false}; }
};
std::ostream& operator<<(std::ostream& out, const CellView& cell);

class SheetView {
 public:
  virtual ~SheetView() = default;
  virtual std::string Name() const = 0;
  // A date reads as its serial number.
  virtual CellView Cell(int row, int col) const = 0;
  // The number format that applies to the cell; "" for General.
  virtual std::string Format(int row, int col) const = 0;
  // The edge along the top of a cell (between row - 1 and row), and along its left.
  virtual sheet::Edge TopEdge(int row, int col) const = 0;
  virtual sheet::Edge LeftEdge(int row, int col) const = 0;
  // 0xRRGGBB of a solid fill.
  virtual std::optional<uint32_t> Fill(int row, int col) const = 0;
  // The font set on the cell; nullopt for the default font.
  virtual std::optional<sheet::FontSpec> Font(int row, int col) const = 0;
  virtual sheet::HAlign HAlign(int row, int col) const = 0;
  virtual sheet::VAlign VAlign(int row, int col) const = 0;
  // Points; 0 for the default.
  virtual double RowHeight(int row) const = 0;
  // Characters; 0 for the default width.
  virtual int ColumnWidth(int col) const = 0;
  // The rows printed on every page, as the file's defined name holds them:
  // "Sheet!$1:$1"; "" for none.
  virtual std::string PrintTitles() const = 0;
  virtual bool Gridlines() const = 0;
};

std::unique_ptr<SheetView> ViewOf(const sheet::Workbook& book);
// The first sheet of a book read back; the book must outlive the view.
std::unique_ptr<SheetView> ViewOf(const xlsxread::Book& book, int sheetIndex = 0);

// The sheet name as a reference writes it: quoted when it holds anything but
// letters, digits, "_" and ".".
std::string SheetReference(const std::string& name);

}  // namespace sheetview
