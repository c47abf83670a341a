// Dakrit, the batch slip printer: its main form through the Qt view, printing
// on this machine's printers.
#include <memory>

#include "apps/batchprint/main_form.hpp"
#include "common/about/about.hpp"
#include "platform/printer/system_printing.hpp"
#include "platform/qtview/qtview.hpp"

int main(int argc, char** argv) {
  SetThisProgram("Dakrit");
  std::unique_ptr<printer::SystemPrinting> printing;
  return qtview::RunApplication(argc, argv, ThisProgram().icon, [&printing](forms::Services& ui) {
    printing = printer::InstallSystemPrinting(ui.ProgramFolder());
    return std::make_unique<dakrit::SFrm_Main>(ui);
  });
}
