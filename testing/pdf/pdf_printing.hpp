// A program's real printing in a test: the system spooler with its
// Spooler.INI in the program folder and the Qt printer device, installed as
// the program installs them (printer::InstallSystemPrinting), with PDF出力
// writing into a folder of the test that does not exist yet:
//
//   fixture::PdfPrinting printing(ledgers.Folder().Root().string());
//   ... the program prints ...
//   const testpdf::Document pdf = testpdf::Read(printing.Written().at(0));
//
// Needs a QGuiApplication. The test program should see no print server
// (CUPS_SERVER set to a socket that does not exist), so that PDF出力 is the
// only printer and the default one.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace printer {
class SystemPrinting;
}

namespace fixture {

class PdfPrinting {
 public:
  explicit PdfPrinting(const std::string& programFolder);
  ~PdfPrinting();
  PdfPrinting(const PdfPrinting&) = delete;
  PdfPrinting& operator=(const PdfPrinting&) = delete;

  std::string IniPath() const;
  // PDF出力's folder: "<program folder>/pdf/out" unless set otherwise.
  const std::string& Folder() const { return folder_; }
  void SetFolder(const std::string& folder);
  // The files PDF出力 wrote, oldest first.
  const std::vector<std::string>& Written() const;
  // The names of the entries of the folder, sorted (none when it is missing).
  std::vector<std::string> FolderEntries() const;

 private:
  std::string program_folder_;
  std::string folder_;
  std::unique_ptr<printer::SystemPrinting> printing_;
};

}  // namespace fixture
