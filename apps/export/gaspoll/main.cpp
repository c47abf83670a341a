// Gaspoll, the product ledger export: its main form through the Qt view;
// the sheet is written into the export folder and opened on the desktop.
#include <memory>

#include "apps/export/gaspoll/main_form.hpp"
#include "common/about/about.hpp"
#include "platform/qtview/qtview.hpp"
#include "platform/sheet/backend.hpp"

int main(int argc, char** argv) {
  SetThisProgram("Gaspoll");
  std::unique_ptr<sheet::XlsxBackend> backend;
  return qtview::RunApplication(argc, argv, ThisProgram().icon, [&backend](forms::Services& ui) {
    backend = std::make_unique<sheet::XlsxBackend>(ui, sheet::DefaultExportFolder());
    XlsLedgerEnv env;
    env.backend = backend.get();
    return std::make_unique<gaspoll::SFrm_Main>(ui, env);
  });
}
