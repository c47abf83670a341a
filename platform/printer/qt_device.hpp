// The printer device on the print system: QPrinter for CUPS printers and
// QPdfWriter for "PDF出力", which writes each document to a PDF file of its own
// in the spooler's PDF folder. Printers, papers and bins come from the
// spooler. The painter works in twips from the printable area's top left
// corner; fonts are set by pixel size (points x 20) through the shared font
// substitutions, and a text's cell top lies at the position given (the
// font's ascent is added to reach the baseline). A custom paper is an exact
// page size; a bin is the job's CUPS option that names its tray (its
// media-source keyword, or the driver's InputSlot choice). A job on a print
// system printer that Qt would send elsewhere (to a PDF file, or to another
// printer) fails instead.
//
// Needs a QGuiApplication.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/printer/printer_device.hpp"
#include "platform/printer/spooler.hpp"

class QPainter;
class QPagedPaintDevice;
class QPageSize;
class QPdfWriter;
class QPrinter;

namespace printer {

class QtPrinterDevice : public PrinterDevice {
 public:
  explicit QtPrinterDevice(Spooler& spooler);
  ~QtPrinterDevice() override;

  // The PDF files written by PDF出力, oldest first.
  const std::vector<std::string>& WrittenFiles() const { return written_; }

  // The resolution of PDF出力's files.
  static constexpr int kPdfResolution = 600;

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
  bool PageSizeOf(const std::string& printer, const PageSetup& setup, std::unique_ptr<QPageSize>& size);
  // The bin of that number (a blank one for 0); false when the printer has none.
  bool BinSlot(const std::string& printer, int16_t bin, BinEntry& slot);
  void ScalePainter();
  void Close();

  Spooler& spooler_;
  std::string printer_;
  std::unique_ptr<QPrinter> qprinter_;
  std::unique_ptr<QPdfWriter> pdf_;
  std::unique_ptr<QPainter> painter_;
  QPagedPaintDevice* device_ = nullptr;
  std::string pdf_folder_;  // the folder of the file being written
  std::string pdf_part_;    // the file being written
  std::string pdf_final_;   // its name once the document ends
  std::vector<std::string> written_;
};

}  // namespace printer
