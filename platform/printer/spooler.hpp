// The print spooler: what the print system tells about its printers (their
// papers, bins, default settings, largest paper, port) and the paper forms of
// the print server. Every call is a self-contained query: nothing stays open
// between calls.
//
// Sizes of papers and forms are in thousandths of a millimetre (25400 per
// inch); the largest paper in tenths of a millimetre. Paper and bin numbers
// are the platform's 16-bit numbers: standard papers keep their Windows
// numbers (A4 = 9), other papers and user forms have numbers from 256 up
// (the system spooler gives new ones from 257).
//
// The real spooler is SystemSpooler (system_spooler.hpp); tests use
// testing/printer's FakeSpooler. The process-wide one is CurrentSpooler().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace forms {
class Services;
}

namespace printer {

// The printer that writes PDF files, always listed after the print system's.
inline constexpr const char* kPdfPrinterName = "PDF出力";

// Kinds of paper forms.
inline constexpr int32_t kFormUser = 0;     // added by a user
inline constexpr int32_t kFormBuiltin = 1;  // a standard paper of the platform
inline constexpr int32_t kFormPrinter = 2;  // offered by a printer's driver

inline constexpr int32_t kThousandthMmPerInch = 25400;

// A paper form of the print server.
struct PaperForm {
  int32_t flags = kFormUser;
  std::string name;
  int32_t width = 0;
  int32_t height = 0;
  int32_t areaLeft = 0;  // the imageable area, from the paper's top left corner
  int32_t areaTop = 0;
  int32_t areaRight = 0;
  int32_t areaBottom = 0;

  friend bool operator==(const PaperForm&, const PaperForm&) = default;
};

// A paper a printer offers. The name may be empty.
struct PaperEntry {
  int16_t number = 0;
  std::string name;
  int32_t width = 0;  // 1/1000 mm
  int32_t height = 0;
};

// A paper bin. `slot` is the print system's name of the tray: a choice of
// the job option `option`, the driver's InputSlot or the IPP media-source
// keyword. The name shown may be empty.
inline constexpr const char* kOptionInputSlot = "InputSlot";
inline constexpr const char* kOptionMediaSource = "media-source";
struct BinEntry {
  int16_t number = 0;
  std::string name;
  std::string slot;
  std::string option = kOptionInputSlot;
};

class Spooler {
 public:
  virtual ~Spooler() = default;

  // The printers, in the print system's order. False when they cannot be
  // listed.
  virtual bool ListPrinters(std::vector<std::string>& names) = 0;
  // The default printer; false when there is none.
  virtual bool DefaultPrinter(std::string& name) = 0;
  virtual bool PrinterPort(const std::string& printer, std::string& port) = 0;
  // The papers a printer offers, in its order (an empty list is true).
  virtual bool Papers(const std::string& printer, std::vector<PaperEntry>& papers) = 0;
  // The paper bins, each name paired with its own number (an empty list is
  // true).
  virtual bool Bins(const std::string& printer, std::vector<BinEntry>& bins) = 0;
  // The paper and bin of the printer's default document settings; false when
  // they name none.
  virtual bool DefaultPaper(const std::string& printer, int16_t& number) = 0;
  virtual bool DefaultBin(const std::string& printer, int16_t& number) = 0;
  // The largest paper the printer takes; false when it is not known.
  virtual bool MaxExtent(const std::string& printer, int32_t& widthTenthMm, int32_t& heightTenthMm) = 0;
  // Every form of the server as seen through the printer.
  virtual bool Forms(const std::string& printer, std::vector<PaperForm>& forms) = 0;
  // The form of that exact name; false when there is none.
  virtual bool GetForm(const std::string& printer, const std::string& name, PaperForm& form) = 0;
  // Adds a user form; false when the server refuses (no right to change its
  // forms, a name in use).
  virtual bool AddForm(const std::string& printer, const PaperForm& form) = 0;
  // Creates a printer as a copy of another; false when refused.
  virtual bool AddPrinterCopy(const std::string& source, const std::string& newName) = 0;
  // Shows the printer's properties with the desktop (returns without waiting
  // for the user): for the PDF printer its folder, made first when missing.
  // False only when the desktop could not show them.
  virtual bool ShowProperties(const std::string& printer, forms::Services& ui) = 0;
  // The folder the PDF printer writes its files to.
  virtual std::string PdfFolder() = 0;
};

// The process-wide spooler. A spooler without printers stands in until a
// program installs one.
Spooler& CurrentSpooler();
// Installs `spooler` (not owned; nullptr puts the empty one back) and returns
// the one installed before.
Spooler* InstallSpooler(Spooler* spooler);

class ScopedSpooler {
 public:
  explicit ScopedSpooler(Spooler& spooler) : previous_(InstallSpooler(&spooler)) {}
  ~ScopedSpooler() { InstallSpooler(previous_); }
  ScopedSpooler(const ScopedSpooler&) = delete;
  ScopedSpooler& operator=(const ScopedSpooler&) = delete;

 private:
  Spooler* previous_;
};

}  // namespace printer
