/*
 * Keeps one process-wide pointer to the spooler in use and falls back to an empty one when none is
 * installed. Callers ask for the current spooler at each use, so a replacement takes effect on the
 * next request.
 */
#include "platform/printer/spooler.hpp"

namespace printer {

namespace {

// The spooler of a machine without printers.
class NoSpooler final : public Spooler {
 public:
  // Clears the list so that a caller's earlier names do not survive the failure.
  bool ListPrinters(std::vector<std::string>& names) override {
    names.clear();
    return false;
  }
  bool DefaultPrinter(std::string&) override { return false; }
  bool PrinterPort(const std::string&, std::string&) override { return false; }
  bool Papers(const std::string&, std::vector<PaperEntry>&) override { return false; }
  bool Bins(const std::string&, std::vector<BinEntry>&) override { return false; }
  bool DefaultPaper(const std::string&, int16_t&) override { return false; }
  bool DefaultBin(const std::string&, int16_t&) override { return false; }
  bool MaxExtent(const std::string&, int32_t&, int32_t&) override { return false; }
  bool Forms(const std::string&, std::vector<PaperForm>&) override { return false; }
  bool GetForm(const std::string&, const std::string&, PaperForm&) override { return false; }
  bool AddForm(const std::string&, const PaperForm&) override { return false; }
  bool AddPrinterCopy(const std::string&, const std::string&) override { return false; }
  // Reports success because false is kept for a desktop that could not show the properties.
  bool ShowProperties(const std::string&, forms::Services&) override { return true; }
  std::string PdfFolder() override { return {}; }
};

Spooler*& Installed() {
  static Spooler* spooler = nullptr;
  return spooler;
}

}  // namespace

Spooler& CurrentSpooler() {
  static NoSpooler none;
  Spooler* spooler = Installed();
  return spooler != nullptr ? *spooler : none;
}

// The caller keeps ownership and must put the previous spooler back before destroying this one.
Spooler* InstallSpooler(Spooler* spooler) {
  Spooler* previous = Installed();
  Installed() = spooler;
  return previous;
}

}  // namespace printer
