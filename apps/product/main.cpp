// Gorvash, the product program: its main form through the Qt view.
#include <memory>

#include "apps/product/main_form.hpp"
#include "platform/qtview/qtview.hpp"

int main(int argc, char** argv) {
  return qtview::RunApplication(argc, argv, [](forms::Services& ui) { return std::make_unique<SFrm_Main>(ui); });
}
