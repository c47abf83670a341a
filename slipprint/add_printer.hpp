// "専用プリンタードライバーの作成": creates a second printer as a copy of an
// installed one under a name of its own. The print settings dialog opens it
// from a button that nothing in the system shows, and the print system
// refuses copies, so the dialog is present but not offered.
#pragma once

#include <string>

#include "platform/forms/forms.hpp"

// Passed between the print settings dialog and this one: the printer to
// copy, the proposed name (after a creation, the name created), and whether
// a printer was created (false at every loading).
extern std::string AddPrinterSource;
extern std::string AddPrinterName;
extern bool AddPrinterDone;

class SFrm_AddPrinter : public forms::Form {
 public:
  explicit SFrm_AddPrinter(forms::Services& ui);

  forms::Label Lbl_SourceDriver;
  forms::TextBox Txt_Source;
  forms::Label Lbl_CreatePrinter;
  forms::TextBox Txt_CreatePrinter;
  forms::CommandButton OKButton;
  forms::CommandButton CancelButton;

 private:
  void Form_Load();
  void OKButton_Click();
};
