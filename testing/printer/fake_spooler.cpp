/*
 * Plays the print spooler from plain data that a test fills in: printers, server forms and
 * switches that make single calls fail. Apart from PdfFolder, the spooler calls are logged whether
 * they succeed or not, so the log also shows refused attempts. Forms and printer copies that are
 * accepted go into the same lists the queries read, so the program finds them in its next query.
 * Lookups by printer name go through Find, and a null from it makes the call return false.
 */
#include "testing/printer/fake_spooler.hpp"

#include <algorithm>

#include "platform/forms/services.hpp"

namespace testprinter {

namespace {

printer::PaperForm FormOf(const FakePaper& p, int32_t flags) {
  printer::PaperForm f;
  f.flags = flags;
  f.name = p.name;
  f.width = p.width;
  f.height = p.height;
  // Four zero edges stand for the whole sheet: a 210000 x 297000 paper then gets the area 0, 0,
  // 210000, 297000. As soon as one edge is not zero, all four are taken as given.
  const bool whole = p.areaLeft == 0 && p.areaTop == 0 && p.areaRight == 0 && p.areaBottom == 0;
  f.areaLeft = p.areaLeft;
  f.areaTop = p.areaTop;
  f.areaRight = whole ? p.width : p.areaRight;
  f.areaBottom = whole ? p.height : p.areaBottom;
  return f;
}

}  // namespace

FakePrinter& FakeSpooler::AddPrinter(std::string name) {
  FakePrinter p;
  p.name = std::move(name);
  printers.push_back(std::move(p));
  // Refers to the stored printer, not to the local, so what a test sets through it is what the
  // queries see.
  return printers.back();
}

// Sizes are in thousandths of a millimetre: A4 is 210000 x 297000 for 210 x 297 mm.
std::vector<FakePaper> FakeSpooler::StandardPapers() {
  return {
      {9, "A4", 210000, 297000},
      {8, "A3", 297000, 420000},
      {12, "B4 (JIS)", 257000, 364000},
      {13, "B5 (JIS)", 182000, 257000},
      {1, "Letter", 215900, 279400},
  };
}

// Appends without looking for names already there, so a second call would list the forms twice.
void FakeSpooler::AddBuiltinForms() {
  for (const FakePaper& p : StandardPapers()) serverForms.push_back(FormOf(p, printer::kFormBuiltin));
}

// Puts a whole form into one string, in the order flags, name, width, height, then the left, top,
// right and bottom edges. AddForm logs it as its payload.
std::string FakeSpooler::FormText(const printer::PaperForm& f) {
  return "{" + std::to_string(f.flags) + ", \"" + f.name + "\", " + std::to_string(f.width) + ", " +
         std::to_string(f.height) + ", " + std::to_string(f.areaLeft) + ", " + std::to_string(f.areaTop) + ", " +
         std::to_string(f.areaRight) + ", " + std::to_string(f.areaBottom) + "}";
}

void FakeSpooler::Log(std::string op, std::string printer, std::string payload) {
  calls_.push_back(FakeCall{std::move(op), std::move(printer), std::move(payload)});
}

int FakeSpooler::CountOf(const std::string& op) const {
  // Matches the name passed to Log exactly and counts failed calls too.
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const FakeCall& c) { return c.op == op; }));
}

FakePrinter* FakeSpooler::Find(const std::string& name) {
  for (FakePrinter& p : printers) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

bool FakeSpooler::ListPrinters(std::vector<std::string>& names) {
  Log("ListPrinters", "");
  // Cleared before the failure switch is tested, so no old names remain after a false.
  names.clear();
  if (listFails) return false;
  for (const FakePrinter& p : printers) names.push_back(p.name);
  return true;
}

bool FakeSpooler::DefaultPrinter(std::string& name) {
  Log("DefaultPrinter", "");
  if (printers.empty()) return false;
  // With no default set, the printer added first takes its place. A name that is set is returned
  // as it is, without a look into the list.
  name = defaultPrinter.empty() ? printers.front().name : defaultPrinter;
  return true;
}

bool FakeSpooler::PrinterPort(const std::string& printer, std::string& port) {
  Log("PrinterPort", printer);
  const FakePrinter* p = Find(printer);
  if (p == nullptr) return false;
  port = p->port;
  return true;
}

bool FakeSpooler::Papers(const std::string& printer, std::vector<printer::PaperEntry>& papers) {
  Log("Papers", printer);
  papers.clear();
  const FakePrinter* p = Find(printer);
  if (p == nullptr || p->papersFail) return false;
  for (const FakePaper& paper : p->papers) {
    papers.push_back(printer::PaperEntry{paper.number, paper.name, paper.width, paper.height});
  }
  if (p->offersUserForms) {
    // Server forms of the user kind follow the printer's own papers, numbered from 256. The number
    // advances only for those, so with a builtin form between user forms X and Y, X is still 256
    // and Y 257.
    int16_t number = 256;
    for (const printer::PaperForm& f : serverForms) {
      if (f.flags != printer::kFormUser) continue;
      papers.push_back(printer::PaperEntry{number++, f.name, f.width, f.height});
    }
  }
  return true;
}

bool FakeSpooler::Bins(const std::string& printer, std::vector<printer::BinEntry>& bins) {
  Log("Bins", printer);
  bins.clear();
  const FakePrinter* p = Find(printer);
  if (p == nullptr || p->binsFail) return false;
  bins = p->bins;
  return true;
}

bool FakeSpooler::DefaultPaper(const std::string& printer, int16_t& number) {
  Log("DefaultPaper", printer);
  const FakePrinter* p = Find(printer);
  // A printer with no default paper set answers false and leaves the caller's `number` as it was;
  // DefaultBin and MaxExtent work the same way.
  if (p == nullptr || !p->defaultPaper) return false;
  number = *p->defaultPaper;
  return true;
}

bool FakeSpooler::DefaultBin(const std::string& printer, int16_t& number) {
  Log("DefaultBin", printer);
  const FakePrinter* p = Find(printer);
  if (p == nullptr || !p->defaultBin) return false;
  number = *p->defaultBin;
  return true;
}

bool FakeSpooler::MaxExtent(const std::string& printer, int32_t& widthTenthMm, int32_t& heightTenthMm) {
  Log("MaxExtent", printer);
  const FakePrinter* p = Find(printer);
  if (p == nullptr || !p->maxExtent) return false;
  widthTenthMm = p->maxExtent->first;
  heightTenthMm = p->maxExtent->second;
  return true;
}

bool FakeSpooler::Forms(const std::string& printer, std::vector<printer::PaperForm>& forms) {
  Log("Forms", printer);
  forms.clear();
  const FakePrinter* p = Find(printer);
  if (p == nullptr) return false;
  // Server forms come first and are the same for each known printer. The printer's own papers
  // follow as kFormPrinter, but only those with a name that no server form has, so a server form
  // takes precedence over a paper of the same name.
  forms = serverForms;
  for (const FakePaper& paper : p->papers) {
    const bool known = std::any_of(serverForms.begin(), serverForms.end(),
                                   [&](const printer::PaperForm& f) { return f.name == paper.name; });
    if (!known && !paper.name.empty()) forms.push_back(FormOf(paper, printer::kFormPrinter));
  }
  return true;
}

bool FakeSpooler::GetForm(const std::string& printer, const std::string& name, printer::PaperForm& form) {
  std::vector<printer::PaperForm> forms;
  // Searching the result of Forms keeps the two calls in agreement. Forms logs on each of its
  // paths, so the entry removed next is the one it just made.
  const bool listed = Forms(printer, forms);
  calls_.pop_back();  // logged as GetForm below
  Log("GetForm", printer, name);
  if (!listed) return false;
  for (const printer::PaperForm& f : forms) {
    if (f.name == name) {
      form = f;
      return true;
    }
  }
  return false;
}

bool FakeSpooler::AddForm(const std::string& printer, const printer::PaperForm& form) {
  Log("AddForm", printer, FormText(form));
  // Refused for an unknown printer, with addFormAllowed off or without a name; the attempt is in
  // the log by then.
  if (Find(printer) == nullptr || !addFormAllowed || form.name.empty()) return false;
  const bool taken = std::any_of(serverForms.begin(), serverForms.end(),
                                 [&](const printer::PaperForm& f) { return f.name == form.name; });
  if (taken) return false;
  printer::PaperForm added = form;
  // Stored as a user form whatever flags were passed, because Papers offers only forms with this
  // flag. added_ keeps the form as the caller gave it.
  added.flags = printer::kFormUser;
  serverForms.push_back(added);
  added_.push_back(form);
  return true;
}

bool FakeSpooler::AddPrinterCopy(const std::string& source, const std::string& newName) {
  Log("AddPrinterCopy", source, newName);
  if (!copyAllowed || Find(source) == nullptr) return false;
  // A full copy, so papers, bins, defaults and failure switches carry over and only the name
  // differs. It is made before the list grows.
  FakePrinter copy = *Find(source);
  copy.name = newName;
  printers.push_back(copy);
  copies_.push_back(source + " -> " + newName);
  return true;
}

bool FakeSpooler::ShowProperties(const std::string& printer, forms::Services&) {
  Log("ShowProperties", printer);
  // Recorded even when propertiesShow is false, and without checking that the printer exists.
  properties_.push_back(printer);
  return propertiesShow;
}

std::string FakeSpooler::PdfFolder() { return pdfFolder; }

}  // namespace testprinter
