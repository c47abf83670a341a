// The date-box table (testing/ui/date_box_cases.hpp) played through the Qt
// view: the program's form in its real window with the keyboard, and real
// Qt key and mouse events.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "testing/qtview/qt_actor.hpp"
#include "testing/ui/date_box_cases.hpp"

namespace qtview::test {

// The user's hands on the window of the program's shown form.
inline std::unique_ptr<testui::Actor> WindowActor(testui::DateBoxProgram& p) {
  FormWindow* window = WindowOf(*p.form);
  if (window == nullptr) {
    ADD_FAILURE() << "the form has no window";
    return std::make_unique<testui::ModelActor>(*p.form);
  }
  window->activateWindow();
  forms::Control* active = p.form->ActiveControl();
  EXPECT_TRUE(WaitFor([&] { return active != nullptr && QApplication::focusWidget() == WidgetOf(*active); }))
      << "the window did not get the keyboard";
  return std::make_unique<QtActor>(*window);
}

}  // namespace qtview::test
