// The spooler of this machine: the print system's printers (CUPS, through
// Qt) followed by the PDF printer "PDF出力", and what the print system does
// not tell kept in the profile file "Spooler.INI" beside the programs:
//
//   [Spooler]
//   PdfFolder=/home/user/slips     folder of PDF出力's files (blank: home folder)
//   [Forms]
//   ターンアラウンド1-2型=257,279400,127000,0,0,279400,127000
//                                  user paper forms: number, width, height and
//                                  imageable area (left, top, right, bottom),
//                                  thousandths of a millimetre
//   [Papers]
//   <paper key>=258                numbers given to the print system's papers
//                                  that have no Windows number
//
// New forms and papers are numbered from 257 on, each one past the highest
// number in the file. Earlier versions began at 256, the number the printer
// device reports for a paper set by extent; a form or paper stored under
// 256 keeps that number (the print settings hold it) and prints, since the
// device never takes a paper number for an extent.
//   [Bins <printer>]
//   1=Upper,上段トレイ              paper bins: number = InputSlot choice, name;
//                                  where this names bins, it stands for the
//                                  print system's list of the printer
//   [BinNumbers]
//   tray-3=256                     numbers given to the print system's bins
//                                  that have no Windows number
//   [Printer <printer>]
//   DefaultBin=1                   the default bin, in place of the print
//                                  system's
//   MaxExtent=3048,4318            the largest paper, tenths of a millimetre,
//                                  when the print system does not tell it
//
// The bins of a print system printer are the media-source values CUPS lists
// for it (cups_bins.hpp), with the printer's names for them; each keeps one
// number on every start: Windows's number where the keyword has one (top 1,
// bottom 2, middle 3, manual 4, envelope 5, auto 7, large-capacity 11),
// else the one [BinNumbers] gave it. A job selects such a bin by its
// media-source keyword.
//
// Every call reads the file afresh, so spooler objects of several programs
// (or of one) see each other's forms. Adding a form writes the file and fails
// when it cannot be written, as adding a form without the right to
// administer the print server did.
//
// Needs a QGuiApplication for the print system's printers.
#pragma once

#include <string>

#include "platform/printer/spooler.hpp"

namespace printer {

inline constexpr const char* kSpoolerIniName = "Spooler.INI";

class SystemSpooler : public Spooler {
 public:
  explicit SystemSpooler(std::string iniPath);

  const std::string& IniPath() const { return ini_path_; }

  bool ListPrinters(std::vector<std::string>& names) override;
  bool DefaultPrinter(std::string& name) override;
  bool PrinterPort(const std::string& printer, std::string& port) override;
  bool Papers(const std::string& printer, std::vector<PaperEntry>& papers) override;
  bool Bins(const std::string& printer, std::vector<BinEntry>& bins) override;
  bool DefaultPaper(const std::string& printer, int16_t& number) override;
  bool DefaultBin(const std::string& printer, int16_t& number) override;
  bool MaxExtent(const std::string& printer, int32_t& widthTenthMm, int32_t& heightTenthMm) override;
  bool Forms(const std::string& printer, std::vector<PaperForm>& forms) override;
  bool GetForm(const std::string& printer, const std::string& name, PaperForm& form) override;
  bool AddForm(const std::string& printer, const PaperForm& form) override;
  // Refused: this system creates no printers.
  bool AddPrinterCopy(const std::string& source, const std::string& newName) override;
  // A print system printer's page in the print system's web interface, or
  // PDF出力's folder, opened through the desktop (not modal).
  bool ShowProperties(const std::string& printer, forms::Services& ui) override;
  std::string PdfFolder() override;

 private:
  struct UserForm {
    int16_t number = 0;
    PaperForm form;
  };
  bool Installed(const std::string& printer);
  // The bins [Bins <printer>] names; false when it names none.
  bool ProfileBins(const std::string& printer, std::vector<BinEntry>& bins);
  // The bins CUPS lists for the printer, and the number of its default one
  // (0 for none); false when CUPS cannot tell.
  bool CupsBins(const std::string& printer, std::vector<BinEntry>& bins, int16_t& defaultBin);
  // The lasting number of a media-source keyword; 0 when none can be kept.
  int16_t BinNumber(const std::string& keyword);
  std::vector<UserForm> ReadUserForms();
  bool SystemPapers(const std::string& printer, std::vector<PaperEntry>& papers, bool& offersUserForms);
  int16_t NextNumber();

  std::string ini_path_;
};

}  // namespace printer
