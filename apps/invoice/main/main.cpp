// Seplin, the invoice program: its main form through the Qt view, printing
// on the print system's printers.
#include <memory>

#include "apps/invoice/main/main_form.hpp"
#include "common/about/about.hpp"
#include "platform/printer/system_printing.hpp"
#include "platform/qtview/qtview.hpp"

int main(int argc, char** argv) {
  SetThisProgram("Seplin");
  std::unique_ptr<printer::SystemPrinting> printing;
  return qtview::RunApplication(argc, argv, ThisProgram().icon, [&printing](forms::Services& ui) {
    printing = printer::InstallSystemPrinting(ui.ProgramFolder());
    return std::make_unique<seplin::SFrm_Main>(ui);
  });
}
