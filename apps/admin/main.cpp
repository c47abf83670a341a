// Morvane, the administration program: its main form through the Qt view.
#include <memory>

#include "apps/admin/main/main_form.hpp"
#include "common/about/about.hpp"
#include "platform/qtview/qtview.hpp"

int main(int argc, char** argv) {
  SetThisProgram("Morvane");
  return qtview::RunApplication(argc, argv, ThisProgram().icon,
                                [](forms::Services& ui) { return std::make_unique<morvane::SFrm_Main>(ui); });
}
