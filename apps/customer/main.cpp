// Kulmeth, the customer program: its main form through the Qt view.
#include <memory>

#include "apps/customer/main_form.hpp"
#include "common/about/about.hpp"
#include "platform/qtview/qtview.hpp"

int main(int argc, char** argv) {
  SetThisProgram("Kulmeth");
  return qtview::RunApplication(argc, argv, ThisProgram().icon,
                                [](forms::Services& ui) { return std::make_unique<kulmeth::SFrm_Main>(ui); });
}
