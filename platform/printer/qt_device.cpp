/*
 * Turns the printing calls of its base class into QPainter work on a QPrinter or a QPdfWriter, at
 * most one of which exists at a time. A document runs from BeginDocument through BeginSheet,
 * DrawText and DrawLine to EndDocument or AbortDocument; device_ and painter_ are set only in
 * between, and a null painter_ makes the drawing calls return false. ScalePainter lets positions
 * stay in twips whatever the device resolution. The PDF branch writes to a temporary ".part" name
 * and renames it at the end, while the other branch hands the job to the print system with its bin
 * as a job option.
 */
#include "platform/printer/qt_device.hpp"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/fonts/font_substitutions.hpp"
#include "platform/os/file_services.hpp"

namespace printer {

namespace {

// The print engine property that carries a CUPS job's options, as a list of
// name and value pairs.
const auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QString Q(const std::string& text) { return QString::fromStdString(text); }

// With the painter scaled to twips, one font pixel is one twip, and a point is 20 of them: a
// 10-point font gets 200 pixels. The lower bound of 1 is there because Qt rejects a pixel size of
// zero or less.
QFont TwipsFont(const std::string& name, float points) {
  QFont font(Q(name));
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 20.0))));
  return font;
}

// Red sits in the lowest byte, then green, then blue: 0x0000FF is red and 0xFF0000 is blue.
QColor ToColor(Colour c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// Style 6 falls to the solid default here; DrawLine gives it its inward shift. Unknown numbers are
// solid too.
Qt::PenStyle PenStyle(int16_t style) {
  switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
  }
}

// Rounds to the nearest twip instead of cutting off: the 210 mm width of A4 is 11905.5 twips and
// becomes 11906.
int32_t Twips(double inches) { return static_cast<int32_t>(std::lround(inches * kTwipsPerInch)); }

// A file name in `folder` that no file has yet: "<base>_<stamp>.pdf", with
// "_2", "_3", ... added when needed.
QString FreePdfName(const QString& folder, const QString& base) {
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  // Documents ended within one second share a stamp, so the counter tells them apart. The ".part"
  // name is tested as well, so that a document still being written keeps its name.
  for (int n = 1;; ++n) {
    const QString name = QDir(folder).filePath(base + QLatin1Char('_') + stamp +
                                               (n > 1 ? QStringLiteral("_%1").arg(n) : QString()) +
                                               QStringLiteral(".pdf"));
    if (!QFileInfo::exists(name) && !QFileInfo::exists(name + QStringLiteral(".part"))) return name;
  }
}

}  // namespace

QtPrinterDevice::QtPrinterDevice(Spooler& spooler) : spooler_(spooler) { fonts::InstallFontSubstitutions(); }

// A document still open is dropped, so no part file outlives the device.
QtPrinterDevice::~QtPrinterDevice() {
  if (painter_ != nullptr) AbortDocument();
}

std::vector<std::string> QtPrinterDevice::ListPrinters() {
  std::vector<std::string> names;
  spooler_.ListPrinters(names);
  return names;
}

std::string QtPrinterDevice::DefaultPrinter() {
  std::string name;
  return spooler_.DefaultPrinter(name) ? name : std::string();
}

// The paper is the spooler's default or, failing that, the first one it lists; with neither the
// call fails, and setup has already been reset by then. A missing default bin is no failure and
// leaves the reset value.
bool QtPrinterDevice::DefaultSetup(const std::string& printer, PageSetup& setup) {
  setup = PageSetup{};
  int16_t number = 0;
  if (!spooler_.DefaultPaper(printer, number)) {
    std::vector<PaperEntry> papers;
    if (!spooler_.Papers(printer, papers) || papers.empty()) return false;
    number = papers.front().number;
  }
  setup.paperSize = number;
  int16_t bin = 0;
  if (spooler_.DefaultBin(printer, bin)) setup.paperBin = bin;
  return true;
}

// Finds the paper either from the extent in twips or from the number in the spooler's list. The
// result in size may be used only after a true return: on failure it can be null or invalid.
bool QtPrinterDevice::PageSizeOf(const std::string& printer, const PageSetup& setup,
                                 std::unique_ptr<QPageSize>& size) {
  if (setup.extent) {
    if (setup.width <= 0 || setup.height <= 0) return false;
    // ExactMatch keeps Qt from replacing the extent with a standard size close to it. 15840 x 7200
    // twips becomes 11 x 5 inches.
    size = std::make_unique<QPageSize>(QSizeF(setup.width / kTwipsPerInch, setup.height / kTwipsPerInch),
                                       QPageSize::Inch, QString(), QPageSize::ExactMatch);
    return size->isValid();
  }
  std::vector<PaperEntry> papers;
  if (!spooler_.Papers(printer, papers)) return false;
  const auto paper = std::find_if(papers.begin(), papers.end(),
                                  [&](const PaperEntry& p) { return p.number == setup.paperSize; });
  if (paper == papers.end()) return false;
  // Paper numbers follow the Windows numbering that QPageSize::id understands, where 9 is A4.
  // Numbers from kPaperUser on, and those Qt doesn't know, take their measures from the spooler's
  // entry, in thousandths of a millimetre: 279400 is 279.4 mm, or 11 inches.
  const QPageSize::PageSizeId id = QPageSize::id(paper->number);
  if (paper->number < kPaperUser && id != QPageSize::Custom) {
    size = std::make_unique<QPageSize>(id);
  } else {
    size = std::make_unique<QPageSize>(QSizeF(paper->width / 1000.0, paper->height / 1000.0),
                                       QPageSize::Millimeter, Q(paper->name), QPageSize::ExactMatch);
  }
  return size->isValid();
}

bool QtPrinterDevice::BinSlot(const std::string& printer, int16_t bin, BinEntry& slot) {
  slot = BinEntry{};
  // Bin 0 asks for no tray: the blank slot makes BeginDocument set no job option.
  if (bin == 0) return true;
  std::vector<BinEntry> bins;
  if (!spooler_.Bins(printer, bins)) return false;
  for (const BinEntry& b : bins) {
    if (b.number == bin) {
      slot = b;
      return true;
    }
  }
  return false;
}

// Works out the sheet and its printable area in twips without starting a document or keeping
// anything in the device. Paper and bin go through the same lookups as in BeginDocument, so a
// setup naming an unknown one is refused here already.
bool QtPrinterDevice::ApplySetup(const std::string& printer, const PageSetup& setup, std::string_view,
                                 PageGeometry& geometry) {
  std::unique_ptr<QPageSize> size;
  BinEntry slot;
  if (!PageSizeOf(printer, setup, size) || !BinSlot(printer, setup.paperBin, slot)) return false;
  // An extent is handed back as given, which spares it the rounding of a trip through millimetres.
  if (setup.extent) {
    geometry.width = setup.width;
    geometry.height = setup.height;
  } else {
    const QSizeF mm = size->size(QPageSize::Millimeter);
    geometry.width = Twips(mm.width() / 25.4);
    geometry.height = Twips(mm.height() / 25.4);
  }
  // The margins stay zero for the PDF printer, which makes its whole sheet printable.
  QMarginsF margins;  // points
  geometry.dpi = kPdfResolution;
  if (printer != kPdfPrinterName) {
    // A throwaway QPrinter, used just to ask for the resolution and the smallest margins on this
    // paper. The size has to be set before the layout is read, since the margins belong to that
    // paper.
    QPrinter probe(QPrinterInfo::printerInfo(Q(printer)), QPrinter::HighResolution);
    if (probe.outputFormat() != QPrinter::NativeFormat || probe.printerName() != Q(printer)) return false;
    if (!probe.setPageSize(*size)) return false;
    QPageLayout layout = probe.pageLayout();
    layout.setUnits(QPageLayout::Point);
    margins = layout.minimumMargins();
    geometry.dpi = probe.resolution();
  }
  // A point is 20 twips, so a margin of 18 points moves the printable area by 360. The width and
  // height are held at zero when the margins exceed the sheet.
  geometry.printLeft = margins.left() * 20;
  geometry.printTop = margins.top() * 20;
  geometry.printWidth = std::max(0.0, geometry.width - (margins.left() + margins.right()) * 20);
  geometry.printHeight = std::max(0.0, geometry.height - (margins.top() + margins.bottom()) * 20);
  return true;
}

// Nothing to prepare: DrawText and MeasureText build their font from the name and size they are
// given.
bool QtPrinterDevice::ApplyFont(const std::string&, float) { return true; }

// Sets the scale from twips to device pixels, 600 / 1440 at the PDF resolution. The reset comes
// first because scale() multiplies into the current transform, and this runs again for each new
// sheet. Either pdf_ or qprinter_ must exist.
void QtPrinterDevice::ScalePainter() {
  const double dpi = pdf_ != nullptr ? pdf_->resolution() : qprinter_->resolution();
  painter_->resetTransform();
  painter_->scale(dpi / kTwipsPerInch, dpi / kTwipsPerInch);
}

// Checks paper and bin before creating anything, so a bad setup leaves no folder, file or job
// behind. After any false return there is no painter, and the device can begin another document.
bool QtPrinterDevice::BeginDocument(const std::string& printer, const PageSetup& setup, const PageGeometry&) {
  std::unique_ptr<QPageSize> size;
  BinEntry slot;
  if (!PageSizeOf(printer, setup, size) || !BinSlot(printer, setup.paperBin, slot)) return false;
  QString title = QCoreApplication::applicationName();
  if (title.isEmpty()) title = QStringLiteral("印刷");
  if (printer == kPdfPrinterName) {
    // The folder is made when missing, for the user alone.
    const std::string pdfFolder = spooler_.PdfFolder();
    std::string error;
    if (!os::CreatePrivateFolders(pdfFolder, error)) {
      SetFailureText("PDFの保存先フォルダを作成できません。\r\n" + pdfFolder);
      return false;
    }
    const QString folder = Q(pdfFolder);
    pdf_folder_ = pdfFolder;
    const QString name = FreePdfName(folder, title);
    // The name is chosen once, here; EndDocument moves the part file to pdf_final_.
    pdf_part_ = (name + QStringLiteral(".part")).toStdString();
    pdf_final_ = name.toStdString();
    pdf_ = std::make_unique<QPdfWriter>(Q(pdf_part_));
    pdf_->setResolution(kPdfResolution);
    pdf_->setTitle(title);
    pdf_->setCreator(title);
    pdf_->setPageLayout(QPageLayout(*size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    device_ = pdf_.get();
  } else {
    qprinter_ = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(Q(printer)), QPrinter::HighResolution);
    // Without a print server Qt quietly makes a PDF file of the job, or takes
    // another printer: refuse both.
    if (qprinter_->outputFormat() != QPrinter::NativeFormat || qprinter_->printerName() != Q(printer)) {
      qprinter_.reset();
      return false;
    }
    // With full page off, the painter's origin is the corner of the printable area, not of the
    // sheet. The margins are set after the paper, so that the minimum read is the one for that
    // paper.
    qprinter_->setFullPage(false);
    qprinter_->setDocName(title);
    qprinter_->setPageSize(*size);
    QPageLayout layout = qprinter_->pageLayout();
    qprinter_->setPageMargins(layout.minimumMargins(), layout.units());
    if (slot.option == kOptionMediaSource && !slot.slot.empty()) {
      // CUPS takes a media-source keyword inside the media collection.
      qprinter_->printEngine()->setProperty(
          kCupsOptions, QStringList{QStringLiteral("media-col"), "{media-source=" + Q(slot.slot) + "}"});
    } else if (!slot.slot.empty()) {
      qprinter_->printEngine()->setProperty(kCupsOptions, QStringList{Q(slot.option), Q(slot.slot)});
    }
    device_ = qprinter_.get();
  }
  painter_ = std::make_unique<QPainter>();
  // A folder that exists but can't be written shows up here, when the painter opens the file.
  // Close() releases the writer before the part file is removed; pdf_part_ is empty for a print
  // system job, which therefore gets no PDF failure text.
  if (!painter_->begin(device_)) {
    Close();
    if (!pdf_part_.empty()) {
      QFile::remove(Q(pdf_part_));
      SetFailureText("PDFの保存先フォルダに書き込めません。\r\n" + pdf_folder_);
    }
    pdf_part_.clear();
    return false;
  }
  // BeginSheet has no printer argument and looks papers up under this name.
  printer_ = printer;
  ScalePainter();
  return true;
}

// Starts a further sheet; the first one comes with BeginDocument. The paper must be set before
// newPage() to apply to the new sheet, and if the lookup fails the sheet keeps the former paper.
bool QtPrinterDevice::BeginSheet(const PageSetup& setup, const PageGeometry&) {
  if (painter_ == nullptr) return false;
  std::unique_ptr<QPageSize> size;
  if (PageSizeOf(printer_, setup, size) && !(device_->pageLayout().pageSize() == *size)) {
    device_->setPageSize(*size);  // takes effect from the new sheet
  }
  if (!device_->newPage()) return false;
  ScalePainter();
  return true;
}

bool QtPrinterDevice::DrawText(const TextItem& item) {
  if (painter_ == nullptr) return false;
  QFont font = TwipsFont(item.fontName, item.fontSize);
  font.setBold(item.bold);
  font.setItalic(item.italic);
  font.setUnderline(item.underline);
  font.setStrikeOut(item.strikethru);
  painter_->setFont(font);
  painter_->setPen(QPen(ToColor(item.colour)));
  // Measured for the device being drawn on, so that the white cell and the baseline fit the font
  // as it is printed there.
  const QFontMetricsF metrics(font, device_);
  if (item.transparent) {
    painter_->setBackgroundMode(Qt::TransparentMode);
  } else {
    // The cell of the text in white under it.
    painter_->fillRect(QRectF(item.twipsX, item.twipsY, metrics.horizontalAdvance(Q(item.text)), metrics.height()),
                       Qt::white);
  }
  // Qt places text by its baseline, so the ascent moves the given position from the cell's top
  // down to it.
  painter_->drawText(QPointF(item.twipsX, item.twipsY + metrics.ascent()), Q(item.text));
  return true;
}

bool QtPrinterDevice::DrawLine(const LineItem& item) {
  if (painter_ == nullptr) return false;
  // One device pixel in twips: 1440 / 600 = 2.4 on a PDF, so a draw width of 5 gives a pen of 12
  // twips.
  const double dpi = pdf_ != nullptr ? pdf_->resolution() : qprinter_->resolution();
  const double pixel = kTwipsPerInch / dpi;
  QRectF rect(QPointF(item.twipsX1, item.twipsY1), QPointF(item.twipsX2, item.twipsY2));
  // The corners may come in any order; fillRect and the inward shift of style 6 need a rectangle
  // of positive size.
  rect = rect.normalized();
  // Comes before the test for the invisible style, so a filled box is painted whatever the draw
  // style is.
  if (item.shape == LineItem::FilledBox) {
    painter_->fillRect(rect, ToColor(item.colour));
    return true;
  }
  if (item.drawStyle == kDrawInvisible) return true;
  const double width = pixel * std::max<int16_t>(1, item.drawWidth);
  QPen pen(ToColor(item.colour));
  pen.setWidthF(width);
  pen.setStyle(PenStyle(item.drawStyle));
  painter_->setPen(pen);
  if (item.shape == LineItem::Box) {
    // Style 6 keeps the whole pen inside the rectangle.
    if (item.drawStyle == 6) rect.adjust(width / 2, width / 2, -width / 2, -width / 2);
    painter_->setBrush(Qt::NoBrush);
    painter_->drawRect(rect);
    return true;
  }
  if (item.twipsX1 == item.twipsX2 && item.twipsY1 == item.twipsY2) return true;  // no length: nothing
  painter_->drawLine(QLineF(item.twipsX1, item.twipsY1, item.twipsX2, item.twipsY2));
  return true;
}

// The painter goes before the device it paints on, as Qt requires. The pdf_ strings stay, because
// EndDocument and AbortDocument still need them afterwards.
void QtPrinterDevice::Close() {
  painter_.reset();
  pdf_.reset();
  qprinter_.reset();
  device_ = nullptr;
}

bool QtPrinterDevice::EndDocument() {
  if (painter_ == nullptr) return false;
  bool ok = painter_->end();
  if (qprinter_ != nullptr && qprinter_->printerState() == QPrinter::Error) ok = false;
  // Remembered now, because Close() clears pdf_. The writer must be gone before the rename, so
  // that the file is finished and closed.
  const bool pdf = pdf_ != nullptr;
  Close();
  if (pdf) {
    // The file takes its final name only once it is whole, and never in
    // place of another file.
    const std::string part = pdf_part_;
    pdf_part_.clear();
    // If the painter failed, the rename isn't tried; either way the part file is removed and the
    // failure names the folder.
    if (!ok || !os::RenameFile(part, pdf_final_)) {
      QFile::remove(Q(part));
      SetFailureText("PDFファイルを保存先フォルダに保存できません。\r\n" + pdf_folder_);
      return false;
    }
    written_.push_back(pdf_final_);
    SetWrittenFile(pdf_final_);
  }
  return ok;
}

// The print job is aborted before the painter ends, since ending it would complete the job. Works
// after a partial start too, as each step checks what exists.
void QtPrinterDevice::AbortDocument() {
  if (qprinter_ != nullptr) qprinter_->abort();
  if (painter_ != nullptr && painter_->isActive()) painter_->end();
  const bool pdf = pdf_ != nullptr;
  Close();
  if (pdf) QFile::remove(Q(pdf_part_));
  pdf_part_.clear();
}

bool QtPrinterDevice::MeasureText(const std::string& fontName, float fontSize, std::string_view text,
                                  double& width, double& height) {
  // No device is needed, so text can be measured with no document open. Because fonts are sized in
  // twips, the width and height come out in twips as well.
  const QFont font = TwipsFont(fontName, fontSize);
  const QFontMetricsF metrics(font);
  width = metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  height = metrics.height();
  return true;
}

}  // namespace printer
