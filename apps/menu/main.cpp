// Menu, the launcher: its window through the Qt view. It runs once per user;
// its command line names the menu suffix of the first page.
#include <QEventLoop>
#include <memory>
#include <string>

#include "apps/menu/launcher/menu_form.hpp"
#include "icons/program_icons.hpp"
#include "apps/menu/launcher/menu_system.hpp"
#include "platform/qtview/form_window.hpp"
#include "platform/qtview/qtview.hpp"

int main(int argc, char** argv) {
  std::string arguments;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) arguments += ' ';
    arguments += argv[i];
  }
  menu::OsMenuSystem system(arguments);
  system.SetRestoreWindow([](forms::Form& form) {
    if (qtview::FormWindow* window = qtview::WindowOf(form)) {
      if (window->isMinimized()) window->showNormal();
    }
  });
  return qtview::RunApplication(argc, argv, icons::ProgramIcon("Menu"),
                                [&system](forms::Services& ui) { return std::make_unique<menu::SFrm2_Menu>(ui, system); });
}
