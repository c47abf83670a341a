// A printer device that prints nothing and keeps every event in order, for
// exact tests of print layouts: the printers, their papers and the refusals
// are configured; the events hold the exact single-precision values written.
//
// Text is measured on a fixed model: a text is size x 20 twips high, and
// each single-byte character (CP932) size x 10 twips wide, each double-byte
// character size x 20.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/printer/printer_device.hpp"

namespace printer {

// A paper of a configured printer: its extent and printable rectangle in
// twips (from the paper's top left corner).
struct RecordedPaper {
  int16_t number = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t printLeft = 0;
  int32_t printTop = 0;
  int32_t printRight = 0;   // from the left edge
  int32_t printBottom = 0;  // from the top edge
};

struct RecordedPrinter {
  std::string name;
  std::vector<RecordedPaper> papers;
  int16_t defaultPaper = 0;  // 0: the first paper
  std::vector<int16_t> bins;  // the bins it takes; empty takes none
  int16_t defaultBin = 0;
  // The unprintable margins of a paper set by extent, in twips.
  int32_t marginLeft = 0;
  int32_t marginTop = 0;
  int32_t marginRight = 0;
  int32_t marginBottom = 0;
  int dpi = 600;  // printer pixels per inch
};

struct RecordingConfig {
  std::vector<RecordedPrinter> printers;
  std::string defaultPrinter;  // empty: the first printer
  // What the device refuses, as the print system or driver would.
  std::set<std::string> refusedFonts;
  std::set<int16_t> refusedBins;
  std::set<int16_t> refusedSizes;
  std::set<int32_t> refusedExtents;  // a width or height in twips
  bool failText = false;   // every text output fails
  bool failLine = false;
  bool failBegin = false;  // no document can be started
  bool failSheet = false;  // no further sheet can be started
  bool failEnd = false;    // the end of a document fails: it is dropped (logged as "abort")
  std::string failureText;  // what the device tells of a failed start or end
};

// A printer with A4 (number 9, 11906 x 16838 twips, printable area 1/6 inch
// in from each edge), and the same margins for a paper set by extent.
RecordedPrinter MakeRecordedPrinter(std::string name);
// A printer whose paper number 9 and extents have no margins.
RecordedPrinter MakeBorderlessPrinter(std::string name);

struct PrintEvent {
  enum Kind { Select, Font, Extent, Bin, Size, Begin, Text, Line, NewPage, End, Abort };
  Kind kind = Select;
  std::string name;   // Select: printer; Font: font name; Text: the text
  float size = 0;     // Font: points
  int32_t width = 0;  // Extent, twips
  int32_t height = 0;
  int16_t number = 0;  // Bin, Size
  int sheet = 0;       // Text, Line: sheets from 1, counted since the last ClearEvents
  float x = 0, y = 0;  // Text; Line: first point
  float x2 = 0, y2 = 0;
  int16_t scaleMode = kScaleTwips;
  int16_t style = 0;  // Line
  Colour colour = 0;  // Line; Text: the foreground colour
  // Text and Line: the document (ended documents before it, from 1) and the
  // position in twips from the printable area's top left corner.
  int job = 0;
  int page = 0;  // sheet within the document, from 1
  double twipsX = 0, twipsY = 0, twipsX2 = 0, twipsY2 = 0;
  std::string fontName;  // Text
  float fontSize = 0;
  bool bold = false, italic = false, underline = false, strikethru = false;
  bool transparent = true;  // Text
  int16_t drawWidth = 1;  // Line
  LineItem::Shape shape = LineItem::Straight;
};

class RecordingPrinter : public PrinterDevice {
 public:
  explicit RecordingPrinter(RecordingConfig config);

  const std::vector<PrintEvent>& Events() const { return events_; }
  // Forgets the events; sheets are counted again from the current one (S1
  // while a document is open, else the next).
  void ClearEvents();
  // Events of one kind, in order.
  std::vector<PrintEvent> EventsOf(PrintEvent::Kind kind) const;
  // One line per event ("select P1", "font ＭＳ 明朝 10", "extent 15840 7200",
  // "bin 15", "size 9", "begin", "text S1 1.59375 0.696875 '1'",
  // "line S1 0.49 0.416667 1.49 0.416667 style 0", "newpage", "end",
  // "abort"), positions as the shortest text that reads back as the same
  // single-precision value.
  std::string Log() const;
  // The texts and lines as grid cells: a text at column c and line l of a
  // grid of `cpi` columns and `lpi` lines per inch, shifted by the offsets
  // in millimetres (567/14400 inch each), reads "S1 L3 C12 'A'"; a line
  // reads "S1 LINE L2.5 C5-C15 style 0" (its 0.01-inch shift to the left
  // taken back). Positions in inches or twips alike; a fraction of a cell
  // shows with up to two decimals. Blank cells (a printed space) are left
  // out.
  std::string GridDump(double offsetXmm, double offsetYmm, float cpi = 10, float lpi = 6) const;
  // The same with the characters of one grid line that follow each other
  // cell by cell joined into one entry ("S1 L6 C57 '123'").
  std::string GridText(double offsetXmm, double offsetYmm, float cpi = 10, float lpi = 6) const;
  // The texts and lines with their document and sheet, twips positions with
  // three decimals, font or pen and colour, one per line:
  //   "J1 P1 text 0.000 960.000 'A' ＭＳ 明朝 10 b-u-- #000000"
  //   "J1 P1 box 880.000 4435.000 7425.000 5275.000 style 0 width 5 #000000"
  // (styles b bold, i italic, u underline, s strikethrough; " opaque" after
  // the colour of a text drawn without a transparent background; shapes
  // line, box, fill; colours as 0xBBGGRR).
  std::string ItemDump() const;
  // Documents ended (handed to the print system) and sheets in each.
  std::vector<int> Documents() const;

  RecordingConfig& Config() { return config_; }

  // The shortest decimal text of a single-precision value.
  static std::string FloatText(float value);

 protected:
  std::vector<std::string> ListPrinters() override;
  std::string DefaultPrinter() override;
  bool DefaultSetup(const std::string& printer, PageSetup& setup) override;
  bool ApplySetup(const std::string& printer, const PageSetup& setup, std::string_view change,
                  PageGeometry& geometry) override;
  bool ApplyFont(const std::string& name, float size) override;
  bool BeginDocument(const std::string& printer, const PageSetup& setup, const PageGeometry& geometry) override;
  bool BeginSheet(const PageSetup& setup, const PageGeometry& geometry) override;
  bool DrawText(const TextItem& item) override;
  bool DrawLine(const LineItem& item) override;
  bool EndDocument() override;
  void AbortDocument() override;
  bool MeasureText(const std::string& fontName, float fontSize, std::string_view text, double& width,
                   double& height) override;

 private:
  const RecordedPrinter* Find(const std::string& name) const;
  std::string Grid(double offsetXmm, double offsetYmm, float cpi, float lpi, bool join) const;

  RecordingConfig config_;
  std::vector<PrintEvent> events_;
  int sheets_in_document_ = 0;
  int sheets_started_ = 0;  // since the device was made
  int sheet_base_ = 0;      // sheets started before the last ClearEvents
  std::vector<int> documents_;
};

}  // namespace printer
