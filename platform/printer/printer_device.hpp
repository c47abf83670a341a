// The printer device: the one object through which a program prints, in the
// manner of the platform's printer object. The caller chooses a printer among
// the installed ones, sets the font, the scale and the paper, places text and
// lines at positions on the printable area, and ends pages and documents.
//
// Units. Positions (CurrentX, CurrentY, line ends) and the printable extent
// (ScaleWidth, ScaleHeight) are in the scale unit: twips (ScaleMode 1, the
// default) or inches (ScaleMode 5), measured from the top left corner of the
// printable area. The paper extent (Width, Height) is always in twips.
// Positions are single-precision values and read back exactly as written.
//
// Documents and sheets. The document opens with the first text or line after
// the previous end (choosing the printer, setting the font, scale, paper or
// position, and measuring open nothing). A sheet exists only once something
// was drawn on it: NewPage after no output on the current sheet, and EndDoc
// right after a NewPage, add no empty sheet. EndDoc hands the document to the
// print system; KillDoc drops it and nothing of it is printed.
//
// Failures. Every operation returns false for what the printer refuses (an
// unknown printer name, a font, paper extent, paper number or bin it does not
// take, a device error while printing); a refused setting leaves the previous
// one in place. Nothing throws across this interface.
//
// A document that did not reach the print system whole is a failed document:
// once the document is open (an output that cannot open its document opens a
// failed one), any refusal of a page set-up, a text, a line, a further sheet
// or of the document's own start is remembered, and EndDoc then drops the
// document and returns false, as it does when the end itself fails. So a
// caller that sees EndDoc succeed knows that every output since the
// document opened was handed on. FailureText tells the user why, where the
// backend knows (a PDF folder that cannot be created, say).
//
// Backends implement the protected hooks: RecordingPrinter (recording_device.hpp)
// for tests, QtPrinterDevice (qt_device.hpp) for the print system and PDF files.
// The process-wide device is Device(); a program installs its backend at start.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace printer {

inline constexpr double kTwipsPerInch = 1440.0;

// Scale modes the device takes.
inline constexpr int16_t kScaleTwips = 1;
inline constexpr int16_t kScaleInches = 5;

// The paper number the device reports once an extent was set by Width or
// Height (the platform's user-defined paper). Only a report: the device
// tells an extent from a paper by PageSetup::extent, so a printer may also
// offer a paper of this number (paper forms numbered so by earlier versions
// of the spooler) and SetPaperSize(kPaperUser) chooses that paper.
inline constexpr int16_t kPaperUser = 256;

// Draw styles of lines: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot,
// 5 invisible, 6 solid inside.
inline constexpr int16_t kDrawSolid = 0;
inline constexpr int16_t kDrawInvisible = 5;

// A colour as the platform gives it: 0x00BBGGRR (red in the low byte).
using Colour = uint32_t;

// The paper the device prints on, and where on it the printable area lies,
// in twips.
struct PageSetup {
  int16_t paperSize = 0;  // the printer's paper number, kPaperUser for an extent
  int16_t paperBin = 0;   // 0 = the printer's own choice
  bool extent = false;    // the paper is width x height, set by Width or Height
  int32_t width = 0;      // paper extent
  int32_t height = 0;
};
struct PageGeometry {
  int32_t width = 0;  // paper extent
  int32_t height = 0;
  double printLeft = 0;  // printable area, from the paper's top left corner
  double printTop = 0;
  double printWidth = 0;
  double printHeight = 0;
  int dpi = 0;  // printer pixels per inch; 0 when the backend does not know
};

// One text or line as the device hands it to its backend: the position as
// the caller wrote it (scale units, single precision) and in twips from the
// printable area's top left corner.
struct TextItem {
  int sheet = 0;  // sheets started since the device was created, from 1
  float x = 0;
  float y = 0;
  int16_t scaleMode = kScaleTwips;
  double twipsX = 0;
  double twipsY = 0;
  std::string text;  // UTF-8
  std::string fontName;
  float fontSize = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikethru = false;
  Colour colour = 0;  // the foreground colour
  bool transparent = true;  // false: the text's cell is filled with white first
};
struct LineItem {
  int sheet = 0;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int16_t scaleMode = kScaleTwips;
  double twipsX1 = 0, twipsY1 = 0, twipsX2 = 0, twipsY2 = 0;
  int16_t drawStyle = kDrawSolid;  // solid for a dash style with a pen wider than one pixel
  int16_t drawWidth = 1;  // printer pixels
  enum Shape { Straight, Box, FilledBox };
  Shape shape = Straight;  // Box, FilledBox: the rectangle with the two points as corners
  Colour colour = 0;
};

class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;

  // The installed printers by device name, in the print system's order.
  std::vector<std::string> Printers();
  // The current printer: at first the print system's default.
  std::string DeviceName();
  // Whether the device follows a change of the system default printer
  // (on by default). Once a printer was chosen by SelectPrinter, a change of
  // the default never replaces it; while a document is open nothing changes.
  void SetTrackDefault(bool track) { track_default_ = track; }
  bool TrackDefault() const { return track_default_; }
  // Makes the installed printer whose name equals `deviceName` exactly (case
  // and blanks included) the current printer, with its default paper and bin.
  // False, and the current printer stays, when none has that name or a
  // document is open.
  bool SelectPrinter(std::string_view deviceName);

  // Font name and size in points, kept until changed.
  bool SetFontName(std::string_view name);
  std::string FontName() const { return font_name_; }
  bool SetFontSize(float points);
  float FontSize() const { return font_size_; }
  // Font styles, kept until changed.
  bool SetFontBold(bool on) { bold_ = on; return true; }
  bool FontBold() const { return bold_; }
  bool SetFontItalic(bool on) { italic_ = on; return true; }
  bool FontItalic() const { return italic_; }
  bool SetFontUnderline(bool on) { underline_ = on; return true; }
  bool FontUnderline() const { return underline_; }
  bool SetFontStrikethru(bool on) { strikethru_ = on; return true; }
  bool FontStrikethru() const { return strikethru_; }
  // Whether texts leave what lies under them visible (on by default); off,
  // each text's cell is painted white before the text is drawn.
  void SetFontTransparent(bool on) { transparent_ = on; }
  bool FontTransparent() const { return transparent_; }
  // The colour of texts, and of lines drawn without one.
  void SetForeColor(Colour colour) { fore_colour_ = colour; }
  Colour ForeColor() const { return fore_colour_; }

  // kScaleTwips or kScaleInches; other modes are refused. The current
  // position is carried over into the new unit.
  bool SetScaleMode(int16_t mode);
  int16_t ScaleMode() const { return scale_mode_; }
  // The printable area in the scale unit.
  float ScaleWidth();
  float ScaleHeight();

  // Paper extent in twips. Setting one makes the paper user-defined with the
  // other side kept.
  int32_t Width();
  int32_t Height();
  bool SetWidth(int32_t twips);
  bool SetHeight(int32_t twips);
  // Twips per printer pixel of the current printer (1440 / its resolution),
  // 0 when there is no printer.
  float TwipsPerPixelX();
  float TwipsPerPixelY();
  // Paper and bin by the printer's numbers.
  int16_t PaperSize();
  bool SetPaperSize(int16_t number);
  int16_t PaperBin();
  bool SetPaperBin(int16_t number);

  float CurrentX() const { return current_x_; }
  float CurrentY() const { return current_y_; }
  void SetCurrentX(float x) { current_x_ = x; }
  void SetCurrentY(float y) { current_y_ = y; }
  // 0-6; other values are refused.
  bool SetDrawStyle(int16_t style);
  int16_t DrawStyle() const { return draw_style_; }
  // Pen width in printer pixels; below 1 is refused and keeps the width.
  bool SetDrawWidth(int16_t pixels);
  int16_t DrawWidth() const { return draw_width_; }

  // Prints `text` (UTF-8) with the top of its cell at the current position;
  // the position stays. An empty text prints nothing and opens no document.
  bool Print(std::string_view text);
  // A straight line between two points in the scale unit, in the draw style.
  bool Line(float x1, float y1, float x2, float y2, Colour colour = 0);
  // The rectangle with the two points as corners: its outline in the draw
  // style and width, or filled with the colour.
  bool Box(float x1, float y1, float x2, float y2, Colour colour, bool filled);
  // Width and height of a one-line text in the current font, in the scale unit.
  float TextWidth(std::string_view text);
  float TextHeight(std::string_view text);

  bool NewPage();
  // Hands the document to the print system; false when it failed (see
  // Failures above): nothing of it is then printed. True when no document
  // is open.
  bool EndDoc();
  bool KillDoc();
  // Whether a document is open (something was drawn, or an output tried to
  // open one, since the last end).
  bool DocumentOpen() const { return document_open_; }
  // Whether the open document has failed already.
  bool DocumentFailed() const { return document_open_ && document_failed_; }
  // Why the document just ended by EndDoc failed, in words for the user
  // (the backend's own; empty when it tells nothing). Cleared by the next
  // EndDoc or KillDoc, and when the next document opens.
  const std::string& FailureText() const { return failure_text_; }
  // The file the document just ended well by EndDoc was written to, where
  // the printer writes files (PDF出力); empty when it went to a print system
  // queue, and after a document that failed. WrittenCount counts the files
  // written since the device was created, so that a caller can tell whether
  // a run of its own wrote any.
  const std::string& WrittenFile() const { return written_file_; }
  uint64_t WrittenCount() const { return written_count_; }

 protected:
  // The installed printers and the default one (empty when there is none).
  virtual std::vector<std::string> ListPrinters() = 0;
  virtual std::string DefaultPrinter() = 0;
  // The default paper and bin of an installed printer.
  virtual bool DefaultSetup(const std::string& printer, PageSetup& setup) = 0;
  // Whether the printer takes `setup`, and the geometry it then has. `change`
  // names what the caller changed: "select", "extent", "size" or "bin", or
  // "default" when the device takes the default printer on its first use.
  virtual bool ApplySetup(const std::string& printer, const PageSetup& setup, std::string_view change,
                          PageGeometry& geometry) = 0;
  virtual bool ApplyFont(const std::string& name, float size) = 0;
  // A document on the current printer with the current setup.
  virtual bool BeginDocument(const std::string& printer, const PageSetup& setup,
                             const PageGeometry& geometry) = 0;
  // A further sheet of the open document, on the current setup.
  virtual bool BeginSheet(const PageSetup& setup, const PageGeometry& geometry) = 0;
  virtual bool DrawText(const TextItem& item) = 0;
  virtual bool DrawLine(const LineItem& item) = 0;
  virtual bool EndDocument() = 0;
  virtual void AbortDocument() = 0;
  // Text extent in twips in the given font.
  virtual bool MeasureText(const std::string& fontName, float fontSize, std::string_view text,
                           double& width, double& height) = 0;
  // What a backend tells of a failure of the document, for FailureText.
  void SetFailureText(std::string text) { failure_text_ = std::move(text); }
  // The file the document being ended was written to, set by EndDocument
  // once the file is in place.
  void SetWrittenFile(std::string path) {
    written_file_ = std::move(path);
    ++written_count_;
  }

 private:
  bool EnsureSelected();
  bool Change(const PageSetup& setup, std::string_view change);
  bool EnsureSheet();
  // A refusal: the open document fails.
  void Refused() { if (document_open_) document_failed_ = true; }
  void CloseDocument();
  double Unit() const;  // twips per scale unit
  bool Draw(float x1, float y1, float x2, float y2, Colour colour, LineItem::Shape shape);

  bool selected_ = false;
  std::string printer_;
  PageSetup setup_;
  PageGeometry geometry_;
  std::string font_name_ = "ＭＳ 明朝";
  float font_size_ = 10;
  int16_t scale_mode_ = kScaleTwips;
  float current_x_ = 0;
  float current_y_ = 0;
  int16_t draw_style_ = kDrawSolid;
  int16_t draw_width_ = 1;
  bool bold_ = false;
  bool italic_ = false;
  bool underline_ = false;
  bool strikethru_ = false;
  Colour fore_colour_ = 0;
  bool transparent_ = true;
  bool track_default_ = true;
  bool chosen_ = false;  // SelectPrinter chose the printer
  bool document_open_ = false;
  bool document_failed_ = false;  // something inside the open document was refused
  bool backend_open_ = false;     // the backend began the open document
  std::string failure_text_;
  std::string written_file_;
  uint64_t written_count_ = 0;
  bool sheet_has_output_ = false;
  bool sheet_pending_ = false;  // a NewPage came after output: the next output starts a sheet
  int sheet_ = 0;
};

// The process-wide device. A device that has no printer stands in until a
// program installs one.
PrinterDevice& Device();
// `message`, followed on a line of its own by what the process-wide device
// told of its last failed document, when it told anything.
std::string WithFailureText(std::string message);
// `message`, followed on a line of its own by the folder of the last file
// the process-wide device wrote, when it has written a file since its
// WrittenCount was `writtenBefore`.
std::string WithWrittenFolder(std::string message, uint64_t writtenBefore);
// Installs `device` (not owned; nullptr puts the empty device back) and
// returns the one installed before.
PrinterDevice* InstallDevice(PrinterDevice* device);

// Installs a device for the life of the object and puts the previous one back.
class ScopedDevice {
 public:
  explicit ScopedDevice(PrinterDevice& device) : previous_(InstallDevice(&device)) {}
  ~ScopedDevice() { InstallDevice(previous_); }
  ScopedDevice(const ScopedDevice&) = delete;
  ScopedDevice& operator=(const ScopedDevice&) = delete;

 private:
  PrinterDevice* previous_;
};

}  // namespace printer
