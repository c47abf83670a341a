/*
 * Builds a spooler and the printer device that works on it, and makes both the process-wide ones
 * until the object that owns them is destroyed.
 */
#include "platform/printer/system_printing.hpp"

#include "platform/printer/qt_device.hpp"
#include "platform/printer/system_spooler.hpp"

namespace printer {

SystemPrinting::SystemPrinting(const std::string& programFolder)
    : spooler_(std::make_unique<SystemSpooler>(programFolder + "/" + kSpoolerIniName)),
      device_(std::make_unique<QtPrinterDevice>(*spooler_)) {
  InstallSpooler(spooler_.get());
  InstallDevice(device_.get());
}

SystemPrinting::~SystemPrinting() {
  // Only an installation still in force is withdrawn; one put in its place later stays.
  if (&printer::Device() == device_.get()) InstallDevice(nullptr);
  if (&CurrentSpooler() == spooler_.get()) InstallSpooler(nullptr);
}

std::unique_ptr<SystemPrinting> InstallSystemPrinting(const std::string& programFolder) {
  return std::make_unique<SystemPrinting>(programFolder);
}

}  // namespace printer
