/*
 * Answers questions about printers, papers, bins and forms by joining what Qt and CUPS report with
 * a fixed PDF printer and the entries of one profile file. The object holds nothing but the path
 * of that file, so stored entries are read again for every answer. Papers and bins without a
 * standard number get a lasting one in the file when they are first met, so even a plain query can
 * write to it. User forms share the range of the paper numbers.
 */
#include "platform/printer/system_spooler.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPrinterInfo>
#include <QUrl>

#include "platform/forms/services.hpp"
#include "platform/os/file_services.hpp"
#include "platform/printer/cups_bins.hpp"
#include "platform/printer/printer_device.hpp"
#include "platform/profile/profile.hpp"

namespace printer {

namespace {

// Numbers this spooler gives to forms and papers: from 257, past every
// standard paper and past the device's code of a paper set by extent (256).
// Numbers from 256 read from the file are taken as they are: earlier
// versions numbered from 256, and the print settings keep those numbers.
constexpr int16_t kFirstOwnNumber = kPaperUser + 1;
// The border between two kinds of paper number: below it stands a standard Windows number, from it
// on a number kept in the profile. Reading the file and listing papers and forms test against it.
constexpr int16_t kLowestStoredNumber = kPaperUser;

// The papers PDF出力 offers, by Windows number: Letter, Tabloid, Legal, A3,
// A4, A5, B4 (JIS), B5 (JIS).
constexpr int16_t kPdfPapers[] = {1, 3, 5, 8, 9, 11, 12, 13};
constexpr int16_t kPdfDefaultPaper = 9;
// PDF出力's largest paper: 11 x 17 inches (the slip form is made as wide).
constexpr int32_t kPdfMaxWidth = 2794;
// In tenths of a millimetre: 11 x 25.4 = 279.4 mm gives 2794, and 17 x 25.4 = 431.8 mm gives 4318.
constexpr int32_t kPdfMaxHeight = 4318;

std::string S(const QString& text) { return text.toStdString(); }
QString Q(const std::string& text) { return QString::fromStdString(text); }

std::string Trim(std::string text) {
  const auto blank = [](unsigned char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  std::size_t i = 0;
  while (i < text.size() && blank(text[i])) ++i;
  return text.substr(i);
}

// Whole numbers separated by commas; false unless exactly `count` numbers.
bool ReadNumbers(const std::string& text, std::size_t count, std::vector<long long>& out) {
  // Blanks round a number are dropped, so "3048, 4318" gives 3048 and 4318. An empty part fails
  // the whole text, which rules out "1," and "1,,2". After a failure `out` may hold the numbers
  // read so far, so callers look at it only after true.
  out.clear();
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    const std::string part = Trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    // Twelve characters stay far inside the range of long long, so stoll cannot overflow here.
    if (part.empty() || part.size() > 12) return false;
    std::size_t used = 0;
    long long value = 0;
    try {
      value = std::stoll(part, &used);
    } catch (const std::exception&) {
      return false;
    }
    // stoll stops at the first character that is no digit: "12x" is read as 12 with two of three
    // characters used, and is refused.
    if (used != part.size()) return false;
    out.push_back(value);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out.size() == count;
}

// Negative numbers do not fit either: the accepted range is 0 to 32767.
bool FitsInt16(long long v) { return v >= 0 && v <= std::numeric_limits<int16_t>::max(); }
bool FitsInt32(long long v) { return v >= 0 && v <= std::numeric_limits<int32_t>::max(); }

// Rounded, not cut off: a product such as 215.9 x 1000 may fall just under the whole number, and
// cutting would lose a thousandth.
int32_t ThousandthMm(double mm) { return static_cast<int32_t>(std::lround(mm * 1000)); }

// A standard paper of the platform as a built-in form (the whole sheet
// imageable).
PaperForm BuiltinForm(const QPageSize& size) {
  const QSizeF mm = size.size(QPageSize::Millimeter);
  PaperForm form;
  form.flags = kFormBuiltin;
  form.name = S(size.name());
  form.width = ThousandthMm(mm.width());
  form.height = ThousandthMm(mm.height());
  form.areaRight = form.width;
  form.areaBottom = form.height;
  return form;
}

// Every standard paper with a Windows number, once per number.
const std::vector<QPageSize>& StandardSizes() {
  static const std::vector<QPageSize> sizes = [] {
    std::vector<QPageSize> out;
    std::vector<int> seen;
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
      QPageSize size(static_cast<QPageSize::PageSizeId>(id));
      const int number = size.windowsId();
      if (!size.isValid() || number <= 0 || number >= kLowestStoredNumber) continue;
      if (std::find(seen.begin(), seen.end(), number) != seen.end()) continue;
      seen.push_back(number);
      out.push_back(size);
    }
    return out;
  }();
  return sizes;
}

// Windows's numbers of the bins that the IPP media-source keywords name.
struct KnownBin {
  const char* keyword;
  int16_t number;
};
constexpr KnownBin kKnownBins[] = {
    {"top", 1}, {"bottom", 2}, {"middle", 3}, {"manual", 4}, {"envelope", 5}, {"auto", 7}, {"large-capacity", 11},
};
// Other bins are numbered from 256, the platform's first number of a
// driver's own bins, and kept in this section by keyword.
constexpr int16_t kFirstOwnBin = 256;
constexpr const char* kBinNumbersSection = "BinNumbers";

std::string PrinterSection(const std::string& printer) { return "Printer " + printer; }
std::string BinSection(const std::string& printer) { return "Bins " + printer; }

}  // namespace

SystemSpooler::SystemSpooler(std::string iniPath) : ini_path_(std::move(iniPath)) {}

bool SystemSpooler::ListPrinters(std::vector<std::string>& names) {
  names.clear();
  try {
    for (const QString& name : QPrinterInfo::availablePrinterNames()) {
      // A print system queue with the PDF printer's name is left out, so that name occurs once, at
      // the end, and means the built-in printer.
      if (S(name) != kPdfPrinterName) names.push_back(S(name));
    }
    names.push_back(kPdfPrinterName);
    return true;
  } catch (const std::exception&) {
    names.clear();
    return false;
  }
}

// Looks the name up in a fresh list, letter case included. The PDF printer counts as installed
// unless the list cannot be made.
bool SystemSpooler::Installed(const std::string& printer) {
  std::vector<std::string> names;
  return ListPrinters(names) && std::find(names.begin(), names.end(), printer) != names.end();
}

bool SystemSpooler::DefaultPrinter(std::string& name) {
  const std::string system = S(QPrinterInfo::defaultPrinterName());
  name = system.empty() ? std::string(kPdfPrinterName) : system;
  return true;
}

bool SystemSpooler::PrinterPort(const std::string& printer, std::string& port) {
  if (printer == kPdfPrinterName) {
    port = PdfFolder();
    return true;
  }
  if (!Installed(printer)) return false;
  port = "ipp://localhost/printers/" + S(QString::fromLatin1(QUrl::toPercentEncoding(Q(printer))));
  return true;
}

std::vector<SystemSpooler::UserForm> SystemSpooler::ReadUserForms() {
  std::vector<UserForm> forms;
  std::vector<std::string> entries;
  if (!profile::GetSection(ini_path_, "Forms", entries)) return forms;
  for (const std::string& entry : entries) {
    const std::size_t eq = entry.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    std::vector<long long> v;
    // An entry with six or eight numbers, or with a form number below 256, is passed over; the
    // other forms still count.
    if (!ReadNumbers(entry.substr(eq + 1), 7, v) || !FitsInt16(v[0]) || v[0] < kLowestStoredNumber) continue;
    if (!std::all_of(v.begin() + 1, v.end(), FitsInt32)) continue;
    UserForm f;
    f.number = static_cast<int16_t>(v[0]);
    f.form.flags = kFormUser;
    f.form.name = entry.substr(0, eq);
    f.form.width = static_cast<int32_t>(v[1]);
    f.form.height = static_cast<int32_t>(v[2]);
    f.form.areaLeft = static_cast<int32_t>(v[3]);
    f.form.areaTop = static_cast<int32_t>(v[4]);
    f.form.areaRight = static_cast<int32_t>(v[5]);
    f.form.areaBottom = static_cast<int32_t>(v[6]);
    forms.push_back(f);
  }
  return forms;
}

// Gives one past the highest number of forms and papers together, since both appear as paper
// numbers in one list. With nothing stored it gives 257; gaps are not filled, so 257 and 260 in
// use give 261. Zero means that the range up to 32767 is used up. The number is not taken until
// the caller writes it.
int16_t SystemSpooler::NextNumber() {
  int last = kFirstOwnNumber - 1;
  for (const UserForm& f : ReadUserForms()) last = std::max<int>(last, f.number);
  std::vector<std::string> entries;
  profile::GetSection(ini_path_, "Papers", entries);
  for (const std::string& entry : entries) {
    std::vector<long long> v;
    const std::size_t eq = entry.find('=');
    if (eq != std::string::npos && ReadNumbers(entry.substr(eq + 1), 1, v) && FitsInt16(v[0])) {
      last = std::max<int>(last, static_cast<int>(v[0]));
    }
  }
  return last >= std::numeric_limits<int16_t>::max() ? 0 : static_cast<int16_t>(last + 1);
}

// Lists the papers without the user forms and tells through offersUserForms whether the printer
// takes those, so that Papers and Forms can each deal with them in their own way.
bool SystemSpooler::SystemPapers(const std::string& printer, std::vector<PaperEntry>& papers,
                                 bool& offersUserForms) {
  papers.clear();
  if (printer == kPdfPrinterName) {
    for (int16_t number : kPdfPapers) {
      const QPageSize size(QPageSize::id(number));
      const QSizeF mm = size.size(QPageSize::Millimeter);
      papers.push_back(PaperEntry{number, S(size.name()), ThousandthMm(mm.width()), ThousandthMm(mm.height())});
    }
    offersUserForms = true;
    return true;
  }
  if (!Installed(printer)) return false;
  const QPrinterInfo info = QPrinterInfo::printerInfo(Q(printer));
  offersUserForms = info.supportsCustomPageSizes();
  for (const QPageSize& size : info.supportedPageSizes()) {
    const QSizeF mm = size.size(QPageSize::Millimeter);
    PaperEntry entry{0, S(size.name()), ThousandthMm(mm.width()), ThousandthMm(mm.height())};
    const int windows = size.windowsId();
    if (windows > 0 && windows < kLowestStoredNumber) {
      entry.number = static_cast<int16_t>(windows);
    } else {
      // A paper of this print system only: its number is kept in the
      // profile so that stored settings find it again.
      const std::string key = S(size.key());
      std::string stored;
      std::vector<long long> v;
      if (profile::GetString(ini_path_, "Papers", key, stored) && ReadNumbers(stored, 1, v) && FitsInt16(v[0]) &&
          v[0] >= kLowestStoredNumber) {
        entry.number = static_cast<int16_t>(v[0]);
      } else {
        // The number is written before the next paper is looked at, as NextNumber finds taken
        // numbers only in the file: two new papers in a fresh profile get 257 and 258.
        entry.number = NextNumber();
        if (entry.number == 0 || !profile::WriteString(ini_path_, "Papers", key, std::to_string(entry.number))) {
          continue;  // a paper without a lasting number cannot be stored in the settings
        }
      }
    }
    papers.push_back(entry);
  }
  return true;
}

bool SystemSpooler::Papers(const std::string& printer, std::vector<PaperEntry>& papers) {
  bool offersUserForms = false;
  if (!SystemPapers(printer, papers, offersUserForms)) return false;
  // User forms need a printer that takes custom sizes. They come last, after the printer's own
  // papers.
  if (offersUserForms) {
    for (const UserForm& f : ReadUserForms()) {
      papers.push_back(PaperEntry{f.number, f.form.name, f.form.width, f.form.height});
    }
  }
  return true;
}

bool SystemSpooler::ProfileBins(const std::string& printer, std::vector<BinEntry>& bins) {
  bins.clear();
  std::vector<std::string> entries;
  if (!profile::GetSection(ini_path_, BinSection(printer), entries)) return false;
  for (const std::string& entry : entries) {
    const std::size_t eq = entry.find('=');
    if (eq == std::string::npos) continue;
    std::vector<long long> v;
    // Zero is refused because it stands for no bin elsewhere in this class.
    if (!ReadNumbers(entry.substr(0, eq), 1, v) || !FitsInt16(v[0]) || v[0] == 0) continue;
    const std::string value = entry.substr(eq + 1);
    const std::size_t comma = value.find(',');
    BinEntry bin;
    bin.number = static_cast<int16_t>(v[0]);
    // Without a comma substr takes the whole value and the slot doubles as the name: "2=Lower"
    // gives Lower for both. "4=Manual," has a comma, so its name is empty.
    bin.slot = Trim(value.substr(0, comma));
    bin.name = comma == std::string::npos ? bin.slot : Trim(value.substr(comma + 1));
    bins.push_back(bin);
  }
  return !bins.empty();
}

// Looks among the fixed numbers, then in the profile, and only then gives out a new number past
// the highest stored: the first keyword without a fixed number gets 256, the next 257.
int16_t SystemSpooler::BinNumber(const std::string& keyword) {
  for (const KnownBin& known : kKnownBins) {
    if (keyword == known.keyword) return known.number;
  }
  std::string stored;
  std::vector<long long> v;
  if (profile::GetString(ini_path_, kBinNumbersSection, keyword, stored) && ReadNumbers(stored, 1, v) &&
      FitsInt16(v[0]) && v[0] >= kFirstOwnBin) {
    return static_cast<int16_t>(v[0]);
  }
  // A bin of this print system only: its number is kept in the profile so
  // that stored settings find it again.
  int last = kFirstOwnBin - 1;
  std::vector<std::string> entries;
  profile::GetSection(ini_path_, kBinNumbersSection, entries);
  for (const std::string& entry : entries) {
    const std::size_t eq = entry.find('=');
    if (eq != std::string::npos && ReadNumbers(entry.substr(eq + 1), 1, v) && FitsInt16(v[0])) {
      last = std::max<int>(last, static_cast<int>(v[0]));
    }
  }
  if (last >= std::numeric_limits<int16_t>::max() || keyword.find('=') != std::string::npos) return 0;
  const auto number = static_cast<int16_t>(last + 1);
  return profile::WriteString(ini_path_, kBinNumbersSection, keyword, std::to_string(number)) ? number : 0;
}

bool SystemSpooler::CupsBins(const std::string& printer, std::vector<BinEntry>& bins, int16_t& defaultBin) {
  bins.clear();
  defaultBin = 0;
  std::vector<CupsMediaSource> sources;
  std::string defaultKeyword;
  if (!CupsMediaSources(printer, sources, defaultKeyword)) return false;
  for (const CupsMediaSource& source : sources) {
    BinEntry bin;
    bin.number = BinNumber(source.keyword);
    if (bin.number == 0) continue;  // a bin without a lasting number cannot be stored in the settings
    bin.name = source.name;
    bin.slot = source.keyword;
    bin.option = kOptionMediaSource;
    // Reached only for bins that are kept, so a default without a lasting number leaves defaultBin
    // at 0.
    if (source.keyword == defaultKeyword) defaultBin = bin.number;
    bins.push_back(bin);
  }
  return true;
}

bool SystemSpooler::Bins(const std::string& printer, std::vector<BinEntry>& bins) {
  bins.clear();
  if (!Installed(printer)) return false;
  // Bins named in the profile go before those of CUPS. CUPS is not asked about the PDF printer,
  // for which an empty list is a valid answer.
  if (ProfileBins(printer, bins) || printer == kPdfPrinterName) return true;
  int16_t defaultBin = 0;
  return CupsBins(printer, bins, defaultBin);
}

bool SystemSpooler::DefaultPaper(const std::string& printer, int16_t& number) {
  if (printer == kPdfPrinterName) {
    number = kPdfDefaultPaper;
    return true;
  }
  if (!Installed(printer)) return false;
  const QPageSize size = QPrinterInfo::printerInfo(Q(printer)).defaultPageSize();
  if (!size.isValid()) return false;
  std::vector<PaperEntry> papers;
  if (!Papers(printer, papers)) return false;
  // The default is matched by name against the full list, since a paper without a Windows number
  // has its number only there. The first match wins, and the print system's papers stand before
  // user forms.
  const std::string name = S(size.name());
  for (const PaperEntry& p : papers) {
    if (p.name == name) {
      number = p.number;
      return true;
    }
  }
  return false;
}

bool SystemSpooler::DefaultBin(const std::string& printer, int16_t& number) {
  if (!Installed(printer)) return false;
  std::string text;
  std::vector<long long> v;
  if (profile::GetString(ini_path_, PrinterSection(printer), "DefaultBin", text) && ReadNumbers(text, 1, v) &&
      FitsInt16(v[0]) && v[0] != 0) {
    number = static_cast<int16_t>(v[0]);
    return true;
  }
  // The print system's default, where it lists the bins.
  std::vector<BinEntry> bins;
  int16_t defaultBin = 0;
  // Where the profile names the bins, the CUPS default is not used, as its number belongs to the
  // other list.
  if (printer == kPdfPrinterName || ProfileBins(printer, bins) || !CupsBins(printer, bins, defaultBin) ||
      defaultBin == 0) {
    return false;
  }
  number = defaultBin;
  return true;
}

bool SystemSpooler::MaxExtent(const std::string& printer, int32_t& widthTenthMm, int32_t& heightTenthMm) {
  if (!Installed(printer)) return false;
  // Both sides must be above 0 and at most 32767 tenths of a millimetre, about 3.28 m. The test is
  // negated as a whole so that NaN is refused too. The results are set only on success.
  auto take = [&](double w, double h) {
    if (!(w > 0 && h > 0 && w <= std::numeric_limits<int16_t>::max() && h <= std::numeric_limits<int16_t>::max())) {
      return false;
    }
    widthTenthMm = static_cast<int32_t>(std::lround(w));
    heightTenthMm = static_cast<int32_t>(std::lround(h));
    return true;
  };
  // Sources in order: the print system's limit for custom sizes, the MaxExtent entry, and for the
  // PDF printer the built-in size. An entry of two numbers ends the search even when out of range:
  // "-1,-1" gives false, not the built-in size.
  if (printer != kPdfPrinterName) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(Q(printer));
    if (info.supportsCustomPageSizes()) {
      const QPageSize largest = info.maximumPhysicalPageSize();
      if (largest.isValid()) {
        const QSizeF mm = largest.size(QPageSize::Millimeter);
        if (take(mm.width() * 10, mm.height() * 10)) return true;
      }
    }
  }
  std::string text;
  std::vector<long long> v;
  if (profile::GetString(ini_path_, PrinterSection(printer), "MaxExtent", text) && ReadNumbers(text, 2, v)) {
    return take(static_cast<double>(v[0]), static_cast<double>(v[1]));
  }
  if (printer == kPdfPrinterName) return take(kPdfMaxWidth, kPdfMaxHeight);
  return false;
}

// Builds the list in three parts: the standard sizes, whether or not the printer has them, then
// the printer's papers with kept numbers, then the user forms. Unlike Papers, it lists user forms
// even for a printer without custom sizes.
bool SystemSpooler::Forms(const std::string& printer, std::vector<PaperForm>& forms) {
  forms.clear();
  std::vector<PaperEntry> papers;
  bool offersUserForms = false;
  if (!SystemPapers(printer, papers, offersUserForms)) return false;
  for (const QPageSize& size : StandardSizes()) forms.push_back(BuiltinForm(size));
  for (const PaperEntry& p : papers) {
    if (p.number < kLowestStoredNumber) continue;
    PaperForm form;
    form.flags = kFormPrinter;
    form.name = p.name;
    form.width = form.areaRight = p.width;
    form.height = form.areaBottom = p.height;
    forms.push_back(form);
  }
  for (const UserForm& f : ReadUserForms()) forms.push_back(f.form);
  return true;
}

bool SystemSpooler::GetForm(const std::string& printer, const std::string& name, PaperForm& form) {
  std::vector<PaperForm> forms;
  if (!Forms(printer, forms)) return false;
  // Names are compared exactly, and the first match wins, so a built-in form goes before a
  // printer's or a user's form of the same name.
  for (const PaperForm& f : forms) {
    if (f.name == name) {
      form = f;
      return true;
    }
  }
  return false;
}

bool SystemSpooler::AddForm(const std::string& printer, const PaperForm& form) {
  // The name becomes a profile key. An '=' would end it early, blanks at its ends would be trimmed
  // off, and a leading ';' or '[' would turn the line into a comment or a section header.
  if (form.name.empty() || form.name.find('=') != std::string::npos || form.name != Trim(form.name) ||
      form.name.front() == ';' || form.name.front() == '[' || form.width <= 0 || form.height <= 0) {
    return false;
  }
  PaperForm existing;
  if (GetForm(printer, form.name, existing)) return false;
  // The profile matches keys without regard to letter case: a name that
  // differs from a user form's only so would overwrite that form.
  const auto lower = [](std::string text) {
    for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
  };
  for (const UserForm& f : ReadUserForms()) {
    if (lower(f.form.name) == lower(form.name)) return false;
  }
  const int16_t number = NextNumber();
  if (number == 0) return false;
  // Seven numbers in the order in which ReadUserForms takes them; a change here needs the same
  // change there.
  const std::string value = std::to_string(number) + "," + std::to_string(form.width) + "," +
                            std::to_string(form.height) + "," + std::to_string(form.areaLeft) + "," +
                            std::to_string(form.areaTop) + "," + std::to_string(form.areaRight) + "," +
                            std::to_string(form.areaBottom);
  return profile::WriteString(ini_path_, "Forms", form.name, value);
}

bool SystemSpooler::AddPrinterCopy(const std::string&, const std::string&) { return false; }

bool SystemSpooler::ShowProperties(const std::string& printer, forms::Services& ui) {
  if (printer == kPdfPrinterName) {
    // The folder the first print would make is made now, so that it shows.
    const std::string folder = PdfFolder();
    std::string error;
    return os::CreatePrivateFolders(folder, error) && ui.OpenDocument(folder);
  }
  if (Installed(printer)) {
    return ui.OpenDocument("http://localhost:631/printers/" +
                           S(QString::fromLatin1(QUrl::toPercentEncoding(Q(printer)))));
  }
  // A printer that is not installed has nothing to show, and this does not count as a failure.
  return true;
}

std::string SystemSpooler::PdfFolder() {
  std::string folder;
  profile::GetString(ini_path_, "Spooler", "PdfFolder", folder);
  // GetString leaves the text empty when the file or the key is missing, so that case and a blank
  // entry both end at the home folder.
  folder = Trim(folder);
  if (folder.empty()) return S(QDir::homePath());
  // A relative folder lies beside the profile file.
  return S(QDir::cleanPath(QFileInfo(Q(ini_path_)).absoluteDir().filePath(Q(folder))));
}

}  // namespace printer
