// A spooler scripted by the test: printers with their port, papers, bins,
// default paper and bin and largest paper; the server's forms; whether adding
// a form or copying a printer is allowed. Every call is logged with its
// payload, and the added forms are kept.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/printer/spooler.hpp"

namespace testprinter {

struct FakePaper {
  int16_t number = 0;
  std::string name;
  int32_t width = 0;  // 1/1000 mm
  int32_t height = 0;
  int32_t areaLeft = 0, areaTop = 0, areaRight = 0, areaBottom = 0;  // 0,0,0,0: the whole paper
};

struct FakePrinter {
  std::string name;
  std::string port = "LPT1:";
  std::vector<FakePaper> papers;
  std::vector<printer::BinEntry> bins;
  std::optional<int16_t> defaultPaper;
  std::optional<int16_t> defaultBin;
  std::optional<std::pair<int32_t, int32_t>> maxExtent;  // tenths of a millimetre
  bool offersUserForms = true;  // the server's user forms appear among its papers
  bool papersFail = false;      // the paper list cannot be read
  bool binsFail = false;
};

struct FakeCall {
  std::string op;       // the Spooler method
  std::string printer;  // its first argument
  std::string payload;  // the rest, as text
};

class FakeSpooler : public printer::Spooler {
 public:
  std::vector<FakePrinter> printers;
  std::string defaultPrinter;  // empty: the first
  std::vector<printer::PaperForm> serverForms;  // built-in and user forms of the server
  bool listFails = false;
  bool addFormAllowed = true;
  bool copyAllowed = false;
  bool propertiesShow = true;  // what ShowProperties answers
  std::string pdfFolder = "/tmp";

  FakePrinter& AddPrinter(std::string name);
  // Five standard papers with their Windows numbers: A4 (9), A3 (8), B4 (12),
  // B5 (13), Letter (1), each also a built-in form of the server.
  static std::vector<FakePaper> StandardPapers();
  void AddBuiltinForms();

  const std::vector<FakeCall>& Calls() const { return calls_; }
  // The forms handed to AddForm that were added.
  const std::vector<printer::PaperForm>& AddedForms() const { return added_; }
  // Calls of one method.
  int CountOf(const std::string& op) const;
  // The printers copied by AddPrinterCopy, as "source -> new".
  const std::vector<std::string>& Copies() const { return copies_; }
  // Printers whose properties were shown.
  const std::vector<std::string>& PropertiesShown() const { return properties_; }

  bool ListPrinters(std::vector<std::string>& names) override;
  bool DefaultPrinter(std::string& name) override;
  bool PrinterPort(const std::string& printer, std::string& port) override;
  bool Papers(const std::string& printer, std::vector<printer::PaperEntry>& papers) override;
  bool Bins(const std::string& printer, std::vector<printer::BinEntry>& bins) override;
  bool DefaultPaper(const std::string& printer, int16_t& number) override;
  bool DefaultBin(const std::string& printer, int16_t& number) override;
  bool MaxExtent(const std::string& printer, int32_t& widthTenthMm, int32_t& heightTenthMm) override;
  bool Forms(const std::string& printer, std::vector<printer::PaperForm>& forms) override;
  bool GetForm(const std::string& printer, const std::string& name, printer::PaperForm& form) override;
  bool AddForm(const std::string& printer, const printer::PaperForm& form) override;
  bool AddPrinterCopy(const std::string& source, const std::string& newName) override;
  bool ShowProperties(const std::string& printer, forms::Services& ui) override;
  std::string PdfFolder() override;

  // The form as the log shows it: {flags, "name", w, h, l, t, r, b}.
  static std::string FormText(const printer::PaperForm& form);

 private:
  FakePrinter* Find(const std::string& name);
  void Log(std::string op, std::string printer, std::string payload = {});

  std::vector<FakeCall> calls_;
  std::vector<printer::PaperForm> added_;
  std::vector<int16_t> added_numbers_;
  std::vector<std::string> copies_;
  std::vector<std::string> properties_;
};

}  // namespace testprinter
