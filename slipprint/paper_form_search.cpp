/*
 * Tests a paper form against the size and margins of the slips, and uses that test to find the
 * widest suitable paper of a printer. The search makes at most two passes: when the first finds
 * nothing, a form may be added to the server, and the second looks whether the printer now offers
 * it. The only result is paperNo; failures and exceptions are not reported.
 */
#include "slipprint/paper_form_search.hpp"

#include <charconv>
#include <exception>
#include <vector>

namespace {

// A single-precision value as the shortest text ("5", "8.5").
std::string Text(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating zero, so the end comes from result.ptr.
  return std::string(buffer, result.ptr);
}

bool Fits(const Typ_PaperForm& form) {
  std::string reason;
  return Fnc_CheckPaperForm(form, reason);
}

}  // namespace

bool Fnc_CheckPaperForm(const Typ_PaperForm& form, std::string& reason) {
  // The exact comparison works because the conversion yields hundredths of an inch: 127000
  // thousandths of a millimetre is 5.00.
  if (Fnc_FromThousandthMm(false, form.height) != PaperFormHeight) {
    reason = "設定用紙の高さが「" + Text(PaperFormHeight) + "インチ」でありません。";
    return false;
  }
  if (Fnc_FromThousandthMm(false, form.width) < PaperFormWidth) {
    reason = "設定用紙の幅が「" + Text(PaperFormWidth) + "インチ以上」ありません。";
    return false;
  }
  if (Fnc_FromThousandthMm(false, form.areaLeft) != 0) {
    reason = "設定用紙の左余白が「0」でありません。";
    return false;
  }
  if (Fnc_FromThousandthMm(false, form.areaTop) != 0) {
    reason = "設定用紙の上余白が「0」でありません。";
    return false;
  }
  // areaRight is a position measured from the left edge, so the margin is what remains up to the
  // width.
  if (Fnc_FromThousandthMm(false, form.width - form.areaRight) != 0) {
    reason = "設定用紙の右余白が「0」でありません。";
    return false;
  }
  if (Fnc_FromThousandthMm(false, form.height - form.areaBottom) != 0) {
    reason = "設定用紙の下余白が「0」でありません。";
    return false;
  }
  return true;
}

void Fnc_AutoSetPaperForm(const std::string& printer, int32_t& paperNo) {
  try {
    for (int pass = 1; pass <= 2; ++pass) {
      // The widest fitting paper the printer offers; the first among equals.
      int32_t count = 0;
      std::vector<std::string> names;
      std::vector<int16_t> ids;
      int best = -1;
      int32_t bestWidth = 0;
      if (Fnc_GetPaperList(printer, count, names, ids)) {
        for (int32_t i = 0; i < count; ++i) {
          Typ_PaperForm form;
          // A paper whose form cannot be read is skipped like one that does not fit.
          if (!Fnc_GetPaperForm(printer, names[i], form) || !Fits(form)) continue;
          if (best < 0 || form.width > bestWidth) {
            best = i;
            bestWidth = form.width;
          }
        }
      }
      if (best >= 0) {
        paperNo = ids[best];
        return;
      }
      // A fitting user form that the printer does not offer: creating
      // another would not help.
      std::vector<Typ_PaperForm> forms;
      if (Fnc_EnumPaperForms(printer, count, forms, printer::kFormUser)) {
        for (const Typ_PaperForm& f : forms) {
          if (Fits(f)) return;
        }
      }
      // Ends the second pass before the creation step, so one call adds at most one form.
      if (pass == 2) return;

      // A name no form of the server carries yet.
      if (Fnc_EnumPaperForms(printer, count, forms, -1)) {
        // Cutting at the parenthesis makes a taken "X(1)" become "X(2)" and not "X(1)(1)".
        const std::string base = PaperFormName.substr(0, PaperFormName.find('('));
        std::string name = PaperFormName;
        const auto taken = [&](const std::string& candidate) {
          for (const Typ_PaperForm& f : forms) {
            if (f.name == candidate) return true;
          }
          return false;
        };
        for (int n = 1; taken(name) && n <= 32767; ++n) name = base + "(" + std::to_string(n) + ")";
        // The global keeps the free name, so later searches start from it.
        PaperFormName = name;
      }
      float maxWidth = 0, maxHeight = 0;
      if (!Fnc_GetMaxPaperExtent(printer, false, maxWidth, maxHeight)) maxWidth = 0;
      Typ_FormSize size{Fnc_ToThousandthMm(false, maxWidth), Fnc_ToThousandthMm(false, PaperFormHeight)};
      // The printable area covers the whole sheet, as the margin tests of the next pass demand.
      Typ_FormArea area{0, 0, size.Width, size.Height};
      if (Fnc_CheckFormArea(size, area)) Fnc_AddPaperForm(printer, PaperFormName, size, area);
    }
  } catch (const std::exception&) {
  }
}
