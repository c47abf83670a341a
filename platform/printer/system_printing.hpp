// Printing on this machine for a program: the spooler with its profile file
// beside the programs and the print system's printer device, installed as
// the process-wide ones for as long as the returned object lives.
//
//   auto printing = printer::InstallSystemPrinting(ui.ProgramFolder());
#pragma once

#include <memory>
#include <string>

namespace printer {

class SystemSpooler;
class QtPrinterDevice;

class SystemPrinting {
 public:
  explicit SystemPrinting(const std::string& programFolder);
  ~SystemPrinting();
  SystemPrinting(const SystemPrinting&) = delete;
  SystemPrinting& operator=(const SystemPrinting&) = delete;

  SystemSpooler& Spooler() { return *spooler_; }
  QtPrinterDevice& Device() { return *device_; }

 private:
  std::unique_ptr<SystemSpooler> spooler_;
  std::unique_ptr<QtPrinterDevice> device_;
};

std::unique_ptr<SystemPrinting> InstallSystemPrinting(const std::string& programFolder);

}  // namespace printer
