// Seplin in a real window of the Qt view, grabbed offscreen, and the program
// itself started as its own process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>

#include <fstream>

#include "apps/invoice/main/main_form.hpp"
#include "platform/qtview/form_window.hpp"
#include "platform/qtview/qtview.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/qtprogram/qt_program.hpp"

namespace {

using qtprogram::WaitFor;

TEST(SeplinWindow, TheMainFormShowsInARealWindow) {
  fixture::Ledgers ledgers;
  std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
  qtprogram::TestServices ui(ledgers.Folder().Root().string(), "Seplin");
  SFrm_Main form(ui);
  form.Show();
  qtview::FormWindow* window = qtview::WindowOf(form);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitFor([&] { return window->isVisible(); }));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Seplin4"));
  auto* print = qobject_cast<QPushButton*>(qtview::WidgetOf(form.Cmd_Print));
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(print->text(), QStringLiteral("印刷[F4]"));
  EXPECT_FALSE(qtview::WidgetOf(form.PBar_Print)->isVisible());
  EXPECT_FALSE(qtview::WidgetOf(form.Text1)->isVisible());
  EXPECT_FALSE(window->ClientArea()->grab().isNull());
  form.Discard();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(SeplinProgram, StartsAndASecondCopyEndsAtOnce) { qtprogram::ExpectSecondStartEndsAtOnce(SEPLIN_PROGRAM); }

}  // namespace
