// Gorvash, the product program: its main form through the Qt view.
#include <memory>

#include "apps/product/main_form.hpp"
#include "common/about/about.hpp"
#include "platform/qtview/qtview.hpp"

int main(int argc, char** argv) {
  SetThisProgram("Gorvash");
  return qtview::RunApplication(argc, argv, ThisProgram().icon,
                                [](forms::Services& ui) { return std::make_unique<gorvash::SFrm_Main>(ui); });
}
