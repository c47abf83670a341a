/*
 * Keeps the state of a printer as its callers see it (selection, page setup, font, position, open
 * document) and passes the work to the virtual functions of the installed device. Settings are
 * tried on the backend first and stored only when it accepts them. A document starts with its
 * first output: Print and Draw go through EnsureSheet, which begins the document or the next sheet
 * when needed. EndDoc or KillDoc closes it, and a document with a recorded failure is aborted as a
 * whole. Exceptions from the backend calls made here are caught and become failure results.
 */
#include "platform/printer/printer_device.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

namespace printer {

namespace {

// The device of a machine without printers: every printing operation fails.
class NoPrinter final : public PrinterDevice {
 protected:
  std::vector<std::string> ListPrinters() override { return {}; }
  std::string DefaultPrinter() override { return {}; }
  bool DefaultSetup(const std::string&, PageSetup&) override { return false; }
  bool ApplySetup(const std::string&, const PageSetup&, std::string_view, PageGeometry&) override {
    return false;
  }
  // Accepted even without a printer, so that SetFontName and SetFontSize still keep their values.
  bool ApplyFont(const std::string&, float) override { return true; }
  bool BeginDocument(const std::string&, const PageSetup&, const PageGeometry&) override { return false; }
  bool BeginSheet(const PageSetup&, const PageGeometry&) override { return false; }
  bool DrawText(const TextItem&) override { return false; }
  bool DrawLine(const LineItem&) override { return false; }
  bool EndDocument() override { return false; }
  void AbortDocument() override {}
  bool MeasureText(const std::string&, float, std::string_view, double&, double&) override { return false; }
};

// Holds the installed device without owning it. It returns a reference to the pointer, so
// InstallDevice can assign through it.
PrinterDevice*& Installed() {
  static PrinterDevice* device = nullptr;
  return device;
}

}  // namespace

// Gives a usable object at all times: with nothing installed, calls go to NoPrinter and fail
// there.
PrinterDevice& Device() {
  static NoPrinter none;
  PrinterDevice* device = Installed();
  return device != nullptr ? *device : none;
}

std::string WithFailureText(std::string message) {
  const std::string& why = Device().FailureText();
  if (!why.empty()) message += "\r\n" + why;
  return message;
}

// The caller takes WrittenCount() before printing and passes it in; a higher count now means that
// a file has been written since.
std::string WithWrittenFolder(std::string message, uint64_t writtenBefore) {
  const PrinterDevice& device = Device();
  if (device.WrittenCount() <= writtenBefore || device.WrittenFile().empty()) return message;
  const std::string& file = device.WrittenFile();
  const std::size_t slash = file.find_last_of('/');
  // "/tmp/a.pdf" gives "/tmp", "/a.pdf" gives "/", and a bare "a.pdf" gives ".".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
  return message + "\r\nPDFファイルの保存先：" + folder;
}

// Returns the former device so that the caller can put it back; null brings NoPrinter back into
// use.
PrinterDevice* InstallDevice(PrinterDevice* device) {
  PrinterDevice* previous = Installed();
  Installed() = device;
  return previous;
}

// Twips in one unit of the current scale. Multiplying turns a caller's value into twips, dividing
// turns twips into the caller's unit.
double PrinterDevice::Unit() const { return scale_mode_ == kScaleInches ? kTwipsPerInch : 1.0; }

// Without an explicit choice the selection follows the system's default printer, checked anew on
// each call. It stays put once a printer was chosen, when tracking is off, or while a document is
// open, so a document does not change printers midway.
bool PrinterDevice::EnsureSelected() {
  if (selected_ && (chosen_ || !track_default_ || document_open_)) return true;
  try {
    const std::string name = DefaultPrinter();
    // An unknown or unchanged default keeps the present selection and the page setup made on it.
    if (selected_ && (name.empty() || name == printer_)) return true;
    if (name.empty()) return false;
    PageSetup setup;
    PageGeometry geometry;
    if (!DefaultSetup(name, setup) || !ApplySetup(name, setup, "default", geometry)) return false;
    // Stored only after both backend calls succeeded, so a failure leaves the former printer,
    // setup and geometry together.
    printer_ = name;
    setup_ = setup;
    geometry_ = geometry;
    selected_ = true;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::vector<std::string> PrinterDevice::Printers() {
  try {
    return ListPrinters();
  } catch (const std::exception&) {
    return {};
  }
}

std::string PrinterDevice::DeviceName() {
  EnsureSelected();
  return printer_;
}

bool PrinterDevice::SelectPrinter(std::string_view deviceName) {
  // The open document was begun on the present printer.
  if (document_open_) return false;
  try {
    const std::vector<std::string> names = ListPrinters();
    const auto it = std::find(names.begin(), names.end(), deviceName);
    if (it == names.end()) return false;
    PageSetup setup;
    PageGeometry geometry;
    if (!DefaultSetup(*it, setup) || !ApplySetup(*it, setup, "select", geometry)) return false;
    printer_ = *it;
    setup_ = setup;
    geometry_ = geometry;
    selected_ = true;
    // From here on EnsureSelected no longer follows the default printer.
    chosen_ = true;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool PrinterDevice::SetFontName(std::string_view name) {
  try {
    // The new name is tried with the current size, and SetFontSize does the reverse, so the
    // backend sees the pair that would be in force.
    if (name.empty() || !ApplyFont(std::string(name), font_size_)) return false;
    font_name_ = std::string(name);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool PrinterDevice::SetFontSize(float points) {
  try {
    // Written as a negated "greater than" so that NaN is refused along with zero, negative and
    // infinite sizes.
    if (!(points > 0 && std::isfinite(points)) || !ApplyFont(font_name_, points)) return false;
    font_size_ = points;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool PrinterDevice::SetScaleMode(int16_t mode) {
  if (mode != kScaleTwips && mode != kScaleInches) return false;
  if (mode == scale_mode_) return true;
  // The factor is the old unit over the new one, so the position stays at the same place on the
  // paper: 2880 twips become 2 inches, and back. It must be worked out before scale_mode_ changes,
  // because Unit() reads it.
  const double factor = Unit() / (mode == kScaleInches ? kTwipsPerInch : 1.0);
  current_x_ = static_cast<float>(current_x_ * factor);
  current_y_ = static_cast<float>(current_y_ * factor);
  scale_mode_ = mode;
  return true;
}

float PrinterDevice::ScaleWidth() {
  if (!EnsureSelected()) return 0;
  return static_cast<float>(geometry_.printWidth / Unit());
}

float PrinterDevice::ScaleHeight() {
  if (!EnsureSelected()) return 0;
  return static_cast<float>(geometry_.printHeight / Unit());
}

int32_t PrinterDevice::Width() {
  if (!EnsureSelected()) return 0;
  return geometry_.width;
}

int32_t PrinterDevice::Height() {
  if (!EnsureSelected()) return 0;
  return geometry_.height;
}

float PrinterDevice::TwipsPerPixelX() {
  // A resolution of zero would divide by zero. At 600 dpi the result is 1440 / 600 = 2.4.
  if (!EnsureSelected() || geometry_.dpi <= 0) return 0;
  return static_cast<float>(kTwipsPerInch / geometry_.dpi);
}

float PrinterDevice::TwipsPerPixelY() { return TwipsPerPixelX(); }

int16_t PrinterDevice::PaperSize() {
  if (!EnsureSelected()) return 0;
  return setup_.paperSize;
}

int16_t PrinterDevice::PaperBin() {
  if (!EnsureSelected()) return 0;
  return setup_.paperBin;
}

// The common end of the paper setters, which hand in an altered copy of setup_. `change` tells the
// backend which part is new. After a refusal the old setup and geometry stay in force.
bool PrinterDevice::Change(const PageSetup& setup, std::string_view change) {
  if (!EnsureSelected()) return false;
  try {
    PageGeometry geometry;
    if (ApplySetup(printer_, setup, change, geometry)) {
      setup_ = setup;
      geometry_ = geometry;
      return true;
    }
  } catch (const std::exception&) {
  }
  // The sheets still to come would not be on the paper asked for.
  Refused();
  return false;
}

bool PrinterDevice::SetWidth(int32_t twips) {
  // A bad value returns here, before Change, and so does not reach Refused().
  if (twips <= 0 || !EnsureSelected()) return false;
  PageSetup setup = setup_;
  setup.paperSize = kPaperUser;
  setup.extent = true;
  setup.width = twips;
  // Taken from geometry_, since setup_ holds 0 for both sides while a numbered paper size is in
  // use.
  setup.height = geometry_.height;
  return Change(setup, "extent");
}

bool PrinterDevice::SetHeight(int32_t twips) {
  if (twips <= 0 || !EnsureSelected()) return false;
  PageSetup setup = setup_;
  setup.paperSize = kPaperUser;
  setup.extent = true;
  setup.width = geometry_.width;
  setup.height = twips;
  return Change(setup, "extent");
}

bool PrinterDevice::SetPaperSize(int16_t number) {
  if (number <= 0 || !EnsureSelected()) return false;
  PageSetup setup = setup_;
  setup.paperSize = number;
  // Drops the measures of an earlier SetWidth or SetHeight, so that the number alone decides the
  // size.
  setup.extent = false;
  setup.width = 0;
  setup.height = 0;
  return Change(setup, "size");
}

bool PrinterDevice::SetPaperBin(int16_t number) {
  // Bin 0 is let through to the backend, whereas a paper size must be above 0.
  if (number < 0 || !EnsureSelected()) return false;
  PageSetup setup = setup_;
  setup.paperBin = number;
  return Change(setup, "bin");
}

bool PrinterDevice::SetDrawStyle(int16_t style) {
  if (style < 0 || style > 6) return false;
  draw_style_ = style;
  return true;
}

bool PrinterDevice::SetDrawWidth(int16_t pixels) {
  if (pixels < 1) return false;
  draw_width_ = pixels;
  return true;
}

// Makes sure there is a sheet to draw on; each output calls it first. With no document it begins
// one, after NewPage it begins the waiting sheet, and otherwise it goes on with the current one.
bool PrinterDevice::EnsureSheet() {
  if (!document_open_) {
    // The document is open from this output on, begun or failed: its end
    // reports what became of it.
    const bool selected = EnsureSelected();
    // Set after EnsureSelected, which would otherwise take the document as open and not look for a
    // new default. Set before BeginDocument, so that a failed or throwing start still leaves a
    // document for EndDoc to report.
    document_open_ = true;
    document_failed_ = false;
    backend_open_ = false;
    failure_text_.clear();
    sheet_pending_ = false;
    sheet_has_output_ = false;
    if (!selected || !BeginDocument(printer_, setup_, geometry_)) {
      document_failed_ = true;
      return false;
    }
    backend_open_ = true;
    // Counts on from the previous document; nothing here sets it back.
    ++sheet_;
  } else if (!backend_open_) {
    // The start failed earlier: all further output is refused until EndDoc or KillDoc closes the
    // document.
    return false;
  } else if (sheet_pending_) {
    // Uses the setup of this moment, so a paper change made after NewPage applies to the new
    // sheet. After a failure the sheet stays pending and the next output asks for it again.
    if (!BeginSheet(setup_, geometry_)) {
      document_failed_ = true;
      return false;
    }
    sheet_pending_ = false;
    ++sheet_;
  }
  sheet_has_output_ = true;
  return true;
}

bool PrinterDevice::Print(std::string_view text) {
  // Empty text succeeds without opening a document or starting a pending sheet.
  if (text.empty()) return true;
  try {
    if (!EnsureSheet()) return false;
    TextItem item;
    item.sheet = sheet_;
    item.x = current_x_;
    item.y = current_y_;
    item.scaleMode = scale_mode_;
    // The item carries the position both in the caller's scale and in twips, so a backend need not
    // know the scale. Printing leaves the current position where it was.
    item.twipsX = current_x_ * Unit();
    item.twipsY = current_y_ * Unit();
    item.text = std::string(text);
    item.fontName = font_name_;
    item.fontSize = font_size_;
    item.bold = bold_;
    item.italic = italic_;
    item.underline = underline_;
    item.strikethru = strikethru_;
    item.colour = fore_colour_;
    item.transparent = transparent_;
    if (DrawText(item)) return true;
  } catch (const std::exception&) {
  }
  // Reached when DrawText returns false and when anything above throws.
  Refused();
  return false;
}

bool PrinterDevice::Line(float x1, float y1, float x2, float y2, Colour colour) {
  return Draw(x1, y1, x2, y2, colour, LineItem::Straight);
}

bool PrinterDevice::Box(float x1, float y1, float x2, float y2, Colour colour, bool filled) {
  return Draw(x1, y1, x2, y2, colour, filled ? LineItem::FilledBox : LineItem::Box);
}

bool PrinterDevice::Draw(float x1, float y1, float x2, float y2, Colour colour, LineItem::Shape shape) {
  try {
    if (!EnsureSheet()) return false;
    LineItem item;
    item.sheet = sheet_;
    item.x1 = x1;
    item.y1 = y1;
    item.x2 = x2;
    item.y2 = y2;
    item.scaleMode = scale_mode_;
    item.twipsX1 = x1 * Unit();
    item.twipsY1 = y1 * Unit();
    item.twipsX2 = x2 * Unit();
    item.twipsY2 = y2 * Unit();
    // The dashed styles exist for one-pixel pens only; a wider pen draws solid.
    const bool dashed = draw_style_ >= 1 && draw_style_ <= 4;
    // Style 2 with width 3 is drawn solid, with width 1 it stays 2; styles 5 and 6 keep their
    // number at any width.
    item.drawStyle = dashed && draw_width_ > 1 ? kDrawSolid : draw_style_;
    item.drawWidth = draw_width_;
    item.shape = shape;
    item.colour = colour;
    if (DrawLine(item)) return true;
  } catch (const std::exception&) {
  }
  Refused();
  return false;
}

// Measures with the current font and opens no document. A failed measurement gives 0.
float PrinterDevice::TextWidth(std::string_view text) {
  double width = 0, height = 0;
  try {
    if (!MeasureText(font_name_, font_size_, text, width, height)) return 0;
  } catch (const std::exception&) {
    return 0;
  }
  return static_cast<float>(width / Unit());
}

float PrinterDevice::TextHeight(std::string_view text) {
  double width = 0, height = 0;
  try {
    if (!MeasureText(font_name_, font_size_, text, width, height)) return 0;
  } catch (const std::exception&) {
    return 0;
  }
  return static_cast<float>(height / Unit());
}

// Only notes the page break; EnsureSheet carries it out at the next output. Two calls in a row
// therefore make one break, a call before any output does nothing, and one just before EndDoc adds
// no blank sheet.
bool PrinterDevice::NewPage() {
  if (document_open_ && sheet_has_output_) {
    sheet_pending_ = true;
    sheet_has_output_ = false;
  }
  return true;
}

// Clears the document's flags alone; printer, paper, font and position carry over to the next
// document.
void PrinterDevice::CloseDocument() {
  document_open_ = false;
  document_failed_ = false;
  backend_open_ = false;
  sheet_has_output_ = false;
  sheet_pending_ = false;
}

// True means that the whole document went through, or that there was none to end. After a failure
// failure_text_ is left in place for the caller to read.
bool PrinterDevice::EndDoc() {
  if (!document_open_) {
    failure_text_.clear();
    return true;
  }
  // Copied first, because CloseDocument clears both flags. Closing before the backend is called
  // means that even an exception leaves the device ready for a new document.
  const bool failed = document_failed_;
  const bool begun = backend_open_;
  CloseDocument();
  written_file_.clear();
  try {
    // The backend never began this document, so there is nothing to abort.
    if (!begun) return false;
    if (failed) {
      // Part of it was refused: none of it is sent.
      AbortDocument();
      return false;
    }
    if (EndDocument()) {
      failure_text_.clear();
      return true;
    }
  } catch (const std::exception&) {
  }
  // Cleared again in case EndDocument had named a file before it failed, so that WithWrittenFolder
  // does not point to it.
  written_file_.clear();
  return false;
}

// Drops the document without sending it. The result is true even when the backend throws while
// aborting, since the document is closed here by then.
bool PrinterDevice::KillDoc() {
  failure_text_.clear();
  if (!document_open_) return true;
  const bool begun = backend_open_;
  CloseDocument();
  try {
    if (begun) AbortDocument();
  } catch (const std::exception&) {
  }
  return true;
}

}  // namespace printer
