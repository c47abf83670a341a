/*
 * Answers questions about printers, papers, bins and forms by asking the current spooler afresh on
 * each call, and turns its refusals and exceptions into a false result. Answers are collected in
 * locals or cleared on failure, so a caller does not see half a result. Lists come back as a count
 * with vectors, and a default paper or bin is found by taking its number from the spooler and
 * looking it up in the matching list. The three PaperForm globals hold the slip form's size and
 * name; the unit conversions at the end need no spooler.
 */
#include "slipprint/printer_setting.hpp"

#include <cfenv>
#include <cmath>
#include <exception>
#include <limits>

#include "platform/forms/services.hpp"

// The starting values equal what Fnc_SetPaperFormParam(-1, -1, "") restores.
float PaperFormWidth = 11;
float PaperFormHeight = 5;
std::string PaperFormName = kSlipPaperFormName;

namespace {

// Fetched at each use and not kept, so a spooler installed later is used by the next query.
printer::Spooler& Spool() { return printer::CurrentSpooler(); }

// Upper case for name comparisons: ASCII and full-width Latin letters.
std::string Upper(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Plain char may be signed; without the cast a byte such as 0xEF could be negative and match
    // none of the tests below.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 'a' && c <= 'z') {
      out += static_cast<char>(c - 'a' + 'A');
    } else if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBD &&
               static_cast<unsigned char>(text[i + 2]) >= 0x81 && static_cast<unsigned char>(text[i + 2]) <= 0x9A) {
      // U+FF41..U+FF5A (ａ..ｚ) -> U+FF21..U+FF3A (Ａ..Ｚ)
      out += '\xEF';
      out += '\xBC';
      // Only the last two bytes differ between the cases: ａ is EF BD 81 and becomes EF BC A1,
      // which is Ａ.
      out += static_cast<char>(static_cast<unsigned char>(text[i + 2]) - 0x81 + 0xA1);
      // Skips the two bytes already used; the loop's own step passes the first.
      i += 2;
    } else {
      // Other bytes pass unchanged, so kanji and kana stay whole and accented letters still differ
      // by case.
      out += static_cast<char>(c);
    }
  }
  return out;
}

// A name from the spooler: cut at its first NUL and trimmed of blanks.
std::string CutAtNull(const std::string& text) {
  // Without a NUL, find gives npos and substr takes the whole text.
  std::string out = text.substr(0, text.find('\0'));
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!out.empty() && blank(out.back())) out.pop_back();
  std::size_t i = 0;
  while (i < out.size() && blank(out[i])) ++i;
  return out.substr(i);
}

// Rounds to the nearest whole number, halves to the even neighbour.
double RoundHalfEven(double v) {
  // nearbyint follows the thread's rounding mode, so the mode is set for this one call and then
  // put back. 2.5 gives 2 and 3.5 gives 4.
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(v);
  std::fesetround(mode);
  return r;
}

}  // namespace

bool Fnc_SamePrinterName(const std::string& a, const std::string& b) {
  return Upper(CutAtNull(a)) == Upper(CutAtNull(b));
}

bool Fnc_GetPrinterList(int32_t& count, std::vector<std::string>& names) {
  count = 0;
  names.clear();
  try {
    std::vector<std::string> listed;
    // No printers at all counts as failure, so a true result means at least one name.
    if (!Spool().ListPrinters(listed) || listed.empty()) return false;
    names = listed;
    count = static_cast<int32_t>(names.size());
    return true;
  } catch (const std::exception&) {
    count = 0;
    names.clear();
    return false;
  }
}

bool Fnc_AddPrinterCopy(const std::string& sourceName, const std::string& newName, std::string& errMsg) {
  errMsg.clear();
  try {
    int32_t count = 0;
    std::vector<std::string> names;
    if (!Fnc_GetPrinterList(count, names)) {
      errMsg = "プリンタリストが取得できません。";
      return false;
    }
    // Compares by letter case only, without the trimming of Fnc_SamePrinterName: "Slip " and
    // "Slip" are two names here.
    const auto listed = [&](const std::string& name) {
      const std::string upper = Upper(name);
      for (const std::string& n : names) {
        if (Upper(n) == upper) return true;
      }
      return false;
    };
    if (!listed(sourceName)) {
      errMsg = "基のプリンターが存在しません。";
      return false;
    }
    if (listed(newName)) {
      errMsg = "既に同名のプリンターが存在します。";
      return false;
    }
    // The port's value is not used. Asking for it shows whether the source can be opened, which
    // gives that failure a message of its own before the copy is tried.
    std::string port;
    if (!Spool().PrinterPort(sourceName, port)) {
      errMsg = "プリンターがオープンできません。";
      return false;
    }
    return Spool().AddPrinterCopy(sourceName, newName);
  } catch (const std::exception&) {
    return false;
  }
}

std::string Fnc_MakePrinterCopyName(const std::string& printerName, const std::string& suffix) {
  // The search is for the ASCII bracket; a full-width one does not end the name. A blank before
  // the bracket stays, so "Printer A (x)" keeps "Printer A ".
  return printerName.substr(0, printerName.find('(')) + suffix;
}

void Fnc_ShowPrinterProperties(const std::string& printerName, forms::Services& ui) {
  try {
    // The spooler shows the properties itself; the messages below are reached only when it reports
    // that it could not.
    if (Spool().ShowProperties(printerName, ui)) return;
    if (printerName == printer::kPdfPrinterName) {
      ui.MsgBox("PDFの保存先フォルダを開けませんでした。\r\n" + Spool().PdfFolder(), forms::MsgKind::Warning);
    } else {
      ui.MsgBox("プリンタ " + printerName + " のプロパティを開けませんでした。", forms::MsgKind::Warning);
    }
  } catch (const std::exception&) {
  }
}

bool Fnc_PrinterPort(const std::string& printerName, std::string& port) {
  try {
    if (printerName.empty()) return false;
    // Read into a local so that `port` keeps its old value on failure.
    std::string value;
    if (!Spool().PrinterPort(printerName, value)) return false;
    port = value;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string Fnc_GetPrinterPort(const std::string& printerName) {
  std::string port;
  // An empty port and an unreadable one look alike here; Fnc_PrinterPort tells them apart.
  return Fnc_PrinterPort(printerName, port) ? port : std::string();
}

bool Fnc_GetPaperList(const std::string& printerName, int32_t& count, std::vector<std::string>& names,
                      std::vector<int16_t>& ids) {
  count = 0;
  names.clear();
  ids.clear();
  try {
    std::vector<printer::PaperEntry> papers;
    if (printerName.empty() || !Spool().Papers(printerName, papers)) return false;
    // Both vectors grow together, so index i means the same paper in each.
    for (const printer::PaperEntry& p : papers) {
      names.push_back(CutAtNull(p.name));
      ids.push_back(p.number);
    }
    count = static_cast<int32_t>(names.size());
    return true;
  } catch (const std::exception&) {
    // An exception may come between the two push_backs and leave the vectors of unequal length, so
    // all results are emptied again.
    count = 0;
    names.clear();
    ids.clear();
    return false;
  }
}

bool Fnc_GetPaperBinList(const std::string& printerName, int32_t& count, std::vector<int16_t>& ids,
                         std::vector<std::string>& names) {
  count = 0;
  ids.clear();
  names.clear();
  try {
    std::vector<printer::BinEntry> bins;
    // Unlike the paper list, an empty bin list is a failure.
    if (printerName.empty() || !Spool().Bins(printerName, bins) || bins.empty()) return false;
    // Each name stays with its own number, an empty name included.
    for (const printer::BinEntry& b : bins) {
      ids.push_back(b.number);
      names.push_back(CutAtNull(b.name));
    }
    count = static_cast<int32_t>(ids.size());
    return true;
  } catch (const std::exception&) {
    count = 0;
    ids.clear();
    names.clear();
    return false;
  }
}

bool Fnc_DevModePaperSize(const std::string& printerName, int16_t& paperId) {
  try {
    int16_t number = 0;
    if (printerName.empty() || !Spool().DefaultPaper(printerName, number)) return false;
    paperId = number;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool Fnc_GetDefaultPaperSize(const std::string& printerName, int16_t& paperId, std::string& paperName) {
  int16_t number = 0;
  int32_t count = 0;
  std::vector<std::string> names;
  std::vector<int16_t> ids;
  // Both answers go to locals, so a failed query leaves the caller's paper as it was.
  if (!Fnc_DevModePaperSize(printerName, number) || !Fnc_GetPaperList(printerName, count, names, ids)) return false;
  for (int32_t i = 0; i < count; ++i) {
    // With default number 70 and only paper 9 in the list, nothing matches and the result is
    // false.
    if (ids[i] == number) {
      paperId = number;
      paperName = names[i];
      return true;
    }
  }
  return false;
}

bool Fnc_GetDefaultPaperBin(const std::string& printerName, int16_t& binId, std::string& binName) {
  // DefaultBin is asked directly here, so this routine needs its own try; the paper counterpart
  // reaches the spooler only through routines that catch.
  try {
    int32_t count = 0;
    std::vector<int16_t> ids;
    std::vector<std::string> names;
    if (!Fnc_GetPaperBinList(printerName, count, ids, names)) return false;
    int16_t number = 0;
    if (!Spool().DefaultBin(printerName, number)) return false;
    for (int32_t i = 0; i < count; ++i) {
      if (ids[i] == number) {
        binId = number;
        binName = names[i];
        return true;
      }
    }
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

bool Fnc_GetMaxPaperExtent(const std::string& printerName, bool inMm, float& width, float& height) {
  try {
    int32_t w = 0, h = 0;
    if (printerName.empty() || !Spool().MaxExtent(printerName, w, h)) return false;
    // Tenths of a millimetre in 16 bits each; anything else is no answer.
    if (w <= 0 || h <= 0 || w > std::numeric_limits<int16_t>::max() || h > std::numeric_limits<int16_t>::max()) {
      return false;
    }
    // 2970 tenths give 297 mm, or 297 / 25.4 = 11.6929 inches. The work is done in double and
    // narrowed to float once, at the end.
    double wv = w / 10.0, hv = h / 10.0;
    if (!inMm) {
      wv /= 25.4;
      hv /= 25.4;
    }
    width = static_cast<float>(wv);
    height = static_cast<float>(hv);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void Fnc_SetPaperFormParam(float width, float height, const std::string& name) {
  // -1 is exact in a float, so == is reliable here. Each value has its own default: (8.5, -1, "X")
  // gives 8.5 by 5 inches, named X. Other negative sizes are stored as given.
  PaperFormWidth = width == -1 ? 11.0f : width;
  PaperFormHeight = height == -1 ? 5.0f : height;
  PaperFormName = name.empty() ? std::string(kSlipPaperFormName) : name;
}

bool Fnc_EnumPaperForms(const std::string& printerName, int32_t& count, std::vector<Typ_PaperForm>& forms,
                        int32_t kind) {
  count = 0;
  forms.clear();
  try {
    std::vector<printer::PaperForm> all;
    if (printerName.empty() || !Spool().Forms(printerName, all)) return false;
    for (const printer::PaperForm& f : all) {
      // A kind such as 3 lets no form through, yet the call still succeeds with a count of 0.
      const bool passes = kind == -1 || ((kind == 0 || kind == 1 || kind == 2) && f.flags == kind);
      if (passes && !f.name.empty()) forms.push_back(f);
    }
    count = static_cast<int32_t>(forms.size());
    return true;
  } catch (const std::exception&) {
    count = 0;
    forms.clear();
    return false;
  }
}

bool Fnc_GetPaperForm(const std::string& printerName, const std::string& formName, Typ_PaperForm& form) {
  try {
    printer::PaperForm found;
    if (printerName.empty() || !Spool().GetForm(printerName, formName, found)) return false;
    form = found;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool Fnc_AddPaperForm(const std::string& printerName, const std::string& formName, Typ_FormSize size,
                      Typ_FormArea area) {
  try {
    Typ_PaperForm existing;
    if (Fnc_GetPaperForm(printerName, formName, existing)) return false;
    // The lookup above also fails for an empty printer name, so its failure alone does not show
    // that there is a printer to ask.
    if (printerName.empty()) return false;
    printer::PaperForm form;
    form.flags = printer::kFormUser;
    form.name = formName;
    // Size and area go to the server as given; Fnc_CheckFormArea is a separate step for the
    // caller.
    form.width = size.Width;
    form.height = size.Height;
    form.areaLeft = area.Left;
    form.areaTop = area.Top;
    form.areaRight = area.Right;
    form.areaBottom = area.Bottom;
    return Spool().AddForm(printerName, form);
  } catch (const std::exception&) {
    return false;
  }
}

bool Fnc_CheckFormArea(Typ_FormSize size, Typ_FormArea area) {
  // Edges may coincide, so an area of no width passes. With a left edge of 0, a negative width
  // fails the first test.
  return size.Width >= area.Left && size.Height >= area.Top && area.Right >= area.Left && area.Bottom >= area.Top;
}

float Fnc_FromThousandthMm(bool inCm, int32_t value) {
  const double v = value / (inCm ? 10000.0 : 25400.0);
  // 210000 as inches is 8.2677, so 826.77 hundredths round to 827 and the result is 8.27.
  const double hundredths = RoundHalfEven(v * 100);
  // The hundredths must fit 16 bits, which makes 327.67 the largest result and -327.68 the
  // smallest. The test comes after rounding, so 32767.5, which rounds to 32768, already gives 0.
  if (hundredths > std::numeric_limits<int16_t>::max() || hundredths < std::numeric_limits<int16_t>::min()) return 0;
  return static_cast<float>(hundredths / 100);
}

int32_t Fnc_ToThousandthMm(bool inCm, float value) {
  // Widened to double first, so the product is not rounded to float precision: 11 inches give
  // exactly 279400.
  const double v = RoundHalfEven(static_cast<double>(value) * (inCm ? 10000.0 : 25400.0));
  // The range must be checked before the cast, because converting a double that does not fit is
  // undefined. isfinite is needed for NaN, which passes both comparisons.
  if (!std::isfinite(v) || v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min()) {
    return 0;
  }
  return static_cast<int32_t>(v);
}
