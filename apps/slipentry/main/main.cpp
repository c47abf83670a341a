// Tavrel, the slip-entry program: its window through the Qt view, with the
// print system of this machine for the slips it prints.
#include <memory>

#include "apps/slipentry/main/main_form.hpp"
#include "common/about/about.hpp"
#include "platform/printer/system_printing.hpp"
#include "platform/qtview/qtview.hpp"

int main(int argc, char** argv) {
  SetThisProgram("Tavrel");
  std::unique_ptr<printer::SystemPrinting> printing;
  return qtview::RunApplication(argc, argv, ThisProgram().icon, [&printing](forms::Services& ui) {
    printing = printer::InstallSystemPrinting(ui.ProgramFolder());
    return std::make_unique<tavrel::Sfrm_Main>(ui);
  });
}
