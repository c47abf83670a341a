/*
 * Stands in for a real printer: each accepted request is appended to one event list, and the text
 * dumps are built from that list afterwards. Choosing a printer, paper, bin or font is checked
 * against the configuration first, and a refusal leaves no event. Starting a document counts its
 * first sheet, later sheets add to the same counters, and each text or line is stamped with the
 * counters as they stand when it is drawn. Ending or aborting resets the per-document sheet count,
 * while the running total goes on, so sheet numbers in a log do not restart with a document.
 */
#include "platform/printer/recording_device.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/codepage/codepage.hpp"

namespace printer {

namespace {

// In twips, 1440 to the inch: 1440 / 6 = 240.
constexpr int32_t kSixthInch = 240;

PrintEvent Event(PrintEvent::Kind kind) {
  PrintEvent e;
  e.kind = kind;
  return e;
}

// The right and bottom values are edge positions, not sizes: a margin of 240 gives a right edge at
// 11666 and so a printable width of 11426.
RecordedPaper A4(int32_t margin) {
  return RecordedPaper{9, 11906, 16838, margin, margin, 11906 - margin, 16838 - margin};
}

// A grid position as text: whole numbers plain, fractions with up to two
// decimals.
std::string GridNumber(double value) {
  // Values within 0.005 of a whole number are printed without decimals, so float noise such as
  // 11.998 reads "12". Going through an integer also turns a tiny negative value into "0" rather
  // than "-0". Other values lose their trailing zeros: 2.50 becomes "2.5".
  const double rounded = std::round(value);
  if (std::fabs(value - rounded) < 0.005) return std::to_string(static_cast<long long>(rounded));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  std::string text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  return text;
}

}  // namespace

RecordedPrinter MakeRecordedPrinter(std::string name) {
  RecordedPrinter p;
  p.name = std::move(name);
  p.papers = {A4(kSixthInch)};
  p.defaultPaper = 9;
  // Needed besides the paper's own rectangle, because ApplySetup uses these margins only for a
  // paper set by extent. The bin list stays empty, so every bin number but 0 is refused until a
  // caller adds some.
  p.marginLeft = p.marginTop = p.marginRight = p.marginBottom = kSixthInch;
  return p;
}

RecordedPrinter MakeBorderlessPrinter(std::string name) {
  RecordedPrinter p;
  p.name = std::move(name);
  p.papers = {A4(0)};
  p.defaultPaper = 9;
  return p;
}

RecordingPrinter::RecordingPrinter(RecordingConfig config) : config_(std::move(config)) {}

void RecordingPrinter::ClearEvents() {
  events_.clear();
  // An open document's current sheet must stay S1. With three sheets started and a document open
  // the base becomes 2, so the next text gets 3 - 2 = 1; with none open the base is 3 and the next
  // sheet started is S1.
  sheet_base_ = sheets_started_ - (DocumentOpen() ? 1 : 0);
}

std::string RecordingPrinter::FloatText(float value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating zero, so the end of the text comes from the returned pointer.
  return std::string(buffer, result.ptr);
}

// The match is exact and the first of two equal names wins. The pointer refers into the
// configuration, so it must not be kept across a change to the printer list.
const RecordedPrinter* RecordingPrinter::Find(const std::string& name) const {
  for (const RecordedPrinter& p : config_.printers) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

std::vector<std::string> RecordingPrinter::ListPrinters() {
  std::vector<std::string> names;
  for (const RecordedPrinter& p : config_.printers) names.push_back(p.name);
  return names;
}

std::string RecordingPrinter::DefaultPrinter() {
  // The configured name is returned without a look at the printer list; a name missing there fails
  // later, in DefaultSetup or ApplySetup.
  if (!config_.defaultPrinter.empty()) return config_.defaultPrinter;
  return config_.printers.empty() ? std::string() : config_.printers.front().name;
}

bool RecordingPrinter::DefaultSetup(const std::string& printer, PageSetup& setup) {
  const RecordedPrinter* p = Find(printer);
  if (p == nullptr) return false;
  // Starts from a fresh setup so that nothing chosen for an earlier printer carries over. An
  // unknown printer returns before this and leaves the caller's setup as it was.
  setup = PageSetup{};
  setup.paperSize = p->defaultPaper != 0 ? p->defaultPaper : (p->papers.empty() ? 0 : p->papers.front().number);
  setup.paperBin = p->defaultBin;
  return true;
}

// Every refusal returns before the geometry or the event list is touched, so a failed change
// leaves both as they were. The whole setup is checked each time, while `change` tells which part
// was asked for and decides the event logged.
bool RecordingPrinter::ApplySetup(const std::string& printer, const PageSetup& setup, std::string_view change,
                                  PageGeometry& geometry) {
  const RecordedPrinter* p = Find(printer);
  if (p == nullptr) return false;
  // Bin 0 skips the check. Any other bin must be in the printer's list, and a refused bin fails
  // even when it is listed.
  if (setup.paperBin != 0 && (config_.refusedBins.count(setup.paperBin) != 0 ||
                              std::find(p->bins.begin(), p->bins.end(), setup.paperBin) == p->bins.end())) {
    return false;
  }
  if (setup.extent) {
    if (setup.width <= 0 || setup.height <= 0) return false;
    // Refused extents count only while the extent itself is being changed, so a later bin change
    // under the same extent still passes. One matching side is enough to refuse.
    if (change == "extent" &&
        (config_.refusedExtents.count(setup.width) != 0 || config_.refusedExtents.count(setup.height) != 0)) {
      return false;
    }
    geometry.width = setup.width;
    geometry.height = setup.height;
    geometry.printLeft = p->marginLeft;
    geometry.printTop = p->marginTop;
    // Margins wider than the paper leave an empty printable area instead of a negative one: 400 -
    // 240 - 240 gives 0.
    geometry.printWidth = std::max(0, setup.width - p->marginLeft - p->marginRight);
    geometry.printHeight = std::max(0, setup.height - p->marginTop - p->marginBottom);
  } else {
    if (config_.refusedSizes.count(setup.paperSize) != 0) return false;
    const auto paper = std::find_if(p->papers.begin(), p->papers.end(),
                                    [&](const RecordedPaper& r) { return r.number == setup.paperSize; });
    if (paper == p->papers.end()) return false;
    geometry.width = paper->width;
    geometry.height = paper->height;
    geometry.printLeft = paper->printLeft;
    geometry.printTop = paper->printTop;
    geometry.printWidth = paper->printRight - paper->printLeft;
    geometry.printHeight = paper->printBottom - paper->printTop;
  }
  geometry.dpi = p->dpi;
  PrintEvent e;
  // Only the value that was asked for goes into the event: a bin change logs the bin and says
  // nothing of the paper in force.
  if (change == "select") {
    e.kind = PrintEvent::Select;
    e.name = printer;
  } else if (change == "extent") {
    e.kind = PrintEvent::Extent;
    e.width = setup.width;
    e.height = setup.height;
  } else if (change == "size") {
    e.kind = PrintEvent::Size;
    e.number = setup.paperSize;
  } else if (change == "bin") {
    e.kind = PrintEvent::Bin;
    e.number = setup.paperBin;
  } else {
    return true;  // the default printer taken on first use: nothing was asked
  }
  events_.push_back(e);
  return true;
}

bool RecordingPrinter::ApplyFont(const std::string& name, float size) {
  if (config_.refusedFonts.count(name) != 0) return false;
  PrintEvent e;
  e.kind = PrintEvent::Font;
  e.name = name;
  e.size = size;
  events_.push_back(e);
  return true;
}

// Counts the first sheet itself, so BeginSheet serves only the sheets after it. A failed start
// leaves the events and both counters unchanged.
bool RecordingPrinter::BeginDocument(const std::string&, const PageSetup&, const PageGeometry&) {
  if (config_.failBegin) {
    SetFailureText(config_.failureText);
    return false;
  }
  events_.push_back(Event(PrintEvent::Begin));
  sheets_in_document_ = 1;
  ++sheets_started_;
  return true;
}

bool RecordingPrinter::BeginSheet(const PageSetup&, const PageGeometry&) {
  if (config_.failSheet) return false;
  events_.push_back(Event(PrintEvent::NewPage));
  ++sheets_in_document_;
  ++sheets_started_;
  return true;
}

bool RecordingPrinter::DrawText(const TextItem& item) {
  if (config_.failText) return false;
  PrintEvent e;
  e.kind = PrintEvent::Text;
  e.name = item.text;
  // Counted across documents since the last ClearEvents, unlike `page`, which starts at 1 in each
  // document.
  e.sheet = sheets_started_ - sheet_base_;
  e.x = item.x;
  e.y = item.y;
  e.scaleMode = item.scaleMode;
  // Only ended documents are in the list, so an aborted one gives its number to the next: after
  // one ended and one aborted document, the following text is again job 2.
  e.job = static_cast<int>(documents_.size()) + 1;
  e.page = sheets_in_document_;
  e.twipsX = item.twipsX;
  e.twipsY = item.twipsY;
  e.fontName = item.fontName;
  e.fontSize = item.fontSize;
  e.bold = item.bold;
  e.italic = item.italic;
  e.underline = item.underline;
  e.strikethru = item.strikethru;
  e.colour = item.colour;
  e.transparent = item.transparent;
  events_.push_back(e);
  return true;
}

bool RecordingPrinter::DrawLine(const LineItem& item) {
  if (config_.failLine) return false;
  PrintEvent e;
  e.kind = PrintEvent::Line;
  e.sheet = sheets_started_ - sheet_base_;
  // The first point shares its fields with a text's position, which lets the dumps treat both
  // kinds alike.
  e.x = item.x1;
  e.y = item.y1;
  e.x2 = item.x2;
  e.y2 = item.y2;
  e.scaleMode = item.scaleMode;
  e.style = item.drawStyle;
  e.colour = item.colour;
  e.job = static_cast<int>(documents_.size()) + 1;
  e.page = sheets_in_document_;
  e.twipsX = item.twipsX1;
  e.twipsY = item.twipsY1;
  e.twipsX2 = item.twipsX2;
  e.twipsY2 = item.twipsY2;
  e.drawWidth = item.drawWidth;
  e.shape = item.shape;
  events_.push_back(e);
  return true;
}

bool RecordingPrinter::EndDocument() {
  if (config_.failEnd) {
    SetFailureText(config_.failureText);
    // A failed end is logged as an abort and adds nothing to the ended documents, so its job
    // number is used again.
    events_.push_back(Event(PrintEvent::Abort));
    sheets_in_document_ = 0;
    return false;
  }
  events_.push_back(Event(PrintEvent::End));
  // The sheet count must be stored before it is reset on the next line.
  documents_.push_back(sheets_in_document_);
  sheets_in_document_ = 0;
  return true;
}

void RecordingPrinter::AbortDocument() {
  events_.push_back(Event(PrintEvent::Abort));
  // The running sheet total is not taken back, so sheets of an aborted document keep their S
  // numbers.
  sheets_in_document_ = 0;
}

// The font name plays no part. At size 10, one single-byte and one double-byte character make 3
// cells: 300 twips wide and 200 high. Text that cannot be converted to CP932 returns false with
// the results unset.
bool RecordingPrinter::MeasureText(const std::string&, float fontSize, std::string_view text, double& width,
                                   double& height) {
  std::string sjis;
  if (!cp932::FromUtf8(text, sjis)) return false;
  double cells = 0;
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    // The second byte is skipped because it can itself look like a lead byte. A lead byte at the
    // very end counts as one cell, which keeps the loop inside the string.
    if (cp932::IsLeadByte(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size()) {
      cells += 2;
      ++i;
    } else {
      cells += 1;
    }
  }
  width = cells * fontSize * 10;
  height = fontSize * 20;
  return true;
}

std::vector<PrintEvent> RecordingPrinter::EventsOf(PrintEvent::Kind kind) const {
  std::vector<PrintEvent> out;
  for (const PrintEvent& e : events_) {
    if (e.kind == kind) out.push_back(e);
  }
  return out;
}

std::vector<int> RecordingPrinter::Documents() const { return documents_; }

std::string RecordingPrinter::Log() const {
  std::ostringstream out;
  for (const PrintEvent& e : events_) {
    switch (e.kind) {
      case PrintEvent::Select: out << "select " << e.name; break;
      case PrintEvent::Font: out << "font " << e.name << ' ' << FloatText(e.size); break;
      case PrintEvent::Extent: out << "extent " << e.width << ' ' << e.height; break;
      case PrintEvent::Bin: out << "bin " << e.number; break;
      case PrintEvent::Size: out << "size " << e.number; break;
      case PrintEvent::Begin: out << "begin"; break;
      case PrintEvent::Text:
        out << "text S" << e.sheet << ' ' << FloatText(e.x) << ' ' << FloatText(e.y) << " '" << e.name << "'";
        break;
      case PrintEvent::Line:
        out << (e.shape == LineItem::Box ? "box S" : e.shape == LineItem::FilledBox ? "fill S" : "line S") << e.sheet << ' ' << FloatText(e.x) << ' ' << FloatText(e.y) << ' ' << FloatText(e.x2)
            << ' ' << FloatText(e.y2) << " style " << e.style;
        // The width is shown only when it differs from 1, the default.
        if (e.drawWidth != 1) out << " width " << e.drawWidth;
        break;
      case PrintEvent::NewPage: out << "newpage"; break;
      case PrintEvent::End: out << "end"; break;
      case PrintEvent::Abort: out << "abort"; break;
    }
    out << '\n';
  }
  return out.str();
}

std::string RecordingPrinter::GridDump(double offsetXmm, double offsetYmm, float cpi, float lpi) const {
  return Grid(offsetXmm, offsetYmm, cpi, lpi, false);
}

std::string RecordingPrinter::GridText(double offsetXmm, double offsetYmm, float cpi, float lpi) const {
  return Grid(offsetXmm, offsetYmm, cpi, lpi, true);
}

std::string RecordingPrinter::Grid(double offsetXmm, double offsetYmm, float cpi, float lpi, bool join) const {
  // Millimetres to centimetres, then 567 twips per centimetre, then inches: 10 mm gives 567 / 1440
  // = 0.39375.
  const double ox = offsetXmm / 10 * 567 / 1440;
  const double oy = offsetYmm / 10 * 567 / 1440;
  // Any scale mode other than inches is read as twips.
  auto inches = [](float v, int16_t mode) { return mode == kScaleInches ? double(v) : v / kTwipsPerInch; };
  std::ostringstream out;
  // A run of joined characters: where it starts and where its next cell is.
  struct Run {
    int sheet = 0;
    double line = 0, column = 0, next = 0;
    std::string text;
  };
  Run run;
  // Empty text means no run is open. Clearing the text is enough, as the other fields are set
  // again when the next run starts.
  const auto flush = [&] {
    if (run.text.empty()) return;
    out << 'S' << run.sheet << " L" << GridNumber(run.line) << " C" << GridNumber(run.column) << " '" << run.text
        << "'\n";
    run.text.clear();
  };
  for (const PrintEvent& e : events_) {
    // The skip neither ends the run nor moves its next cell, so characters on either side of a
    // blank come out as separate entries.
    if (e.kind == PrintEvent::Text && e.name == " ") continue;  // a blank cell shows nothing
    if (e.kind == PrintEvent::Text) {
      const double line = (inches(e.y, e.scaleMode) - oy) * lpi;
      const double column = (inches(e.x, e.scaleMode) - ox) * cpi;
      std::string sjis;
      // The CP932 byte count serves as the width in cells: 1 for "A", 2 for a double-byte
      // character. Text without a CP932 form counts as 2.
      const double cells = cp932::FromUtf8(e.name, sjis) ? static_cast<double>(sjis.size()) : 2.0;
      // Positions are compared as printed, so 57.998 and 58 count as the same cell despite
      // rounding in the floats.
      const bool joins = join && !run.text.empty() && run.sheet == e.sheet && GridNumber(run.line) == GridNumber(line) &&
                         GridNumber(run.next) == GridNumber(column);
      if (!joins) {
        flush();
        run.sheet = e.sheet;
        run.line = line;
        run.column = column;
      }
      run.text += e.name;
      run.next = column + cells;
      continue;
    }
    // Any other event, even a font change, ends the run. This keeps the entries in event order.
    flush();
    if (e.kind == PrintEvent::Line) {
      const double y1 = (inches(e.y, e.scaleMode) - oy) * lpi;
      const double y2 = (inches(e.y2, e.scaleMode) - oy) * lpi;
      out << 'S' << e.sheet << " LINE L" << GridNumber(y1);
      if (GridNumber(y2) != GridNumber(y1)) out << '-' << GridNumber(y2);
      // Adds back the 0.01-inch shift at both ends: with no offset and 10 columns per inch, 0.49
      // to 1.49 inches reads C5-C15.
      out << " C" << GridNumber((inches(e.x, e.scaleMode) + 0.01 - ox) * cpi) << "-C"
          << GridNumber((inches(e.x2, e.scaleMode) + 0.01 - ox) * cpi) << " style " << e.style << '\n';
    }
  }
  // The last run has no later event to end it.
  flush();
  return out.str();
}

std::string RecordingPrinter::ItemDump() const {
  std::ostringstream out;
  char buf[160];
  for (const PrintEvent& e : events_) {
    if (e.kind == PrintEvent::Text) {
      std::snprintf(buf, sizeof buf, "J%d P%d text %.3f %.3f '", e.job, e.page, e.twipsX, e.twipsY);
      // Text and font names go straight to the stream, as their length could exceed the fixed
      // buffer.
      out << buf << e.name << "' " << e.fontName << ' ' << FloatText(e.fontSize) << ' ' << (e.bold ? 'b' : '-')
          << (e.italic ? 'i' : '-') << (e.underline ? 'u' : '-') << (e.strikethru ? 's' : '-');
    } else if (e.kind == PrintEvent::Line) {
      const char* shape = e.shape == LineItem::Box ? "box" : e.shape == LineItem::FilledBox ? "fill" : "line";
      std::snprintf(buf, sizeof buf, "J%d P%d %s %.3f %.3f %.3f %.3f style %d width %d", e.job, e.page, shape,
                    e.twipsX, e.twipsY, e.twipsX2, e.twipsY2, e.style, e.drawWidth);
      out << buf;
    } else {
      // Skips the colour ending below, which only texts and lines have.
      continue;
    }
    std::snprintf(buf, sizeof buf, " #%06X", static_cast<unsigned>(e.colour));
    out << buf << (e.kind == PrintEvent::Text && !e.transparent ? " opaque\n" : "\n");
  }
  return out.str();
}

}  // namespace printer
