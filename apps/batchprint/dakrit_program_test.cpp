// Dakrit in a real window of the Qt view, grabbed offscreen, and the program
// itself started as its own process.
#include <gtest/gtest.h>

#include <functional>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>

#include <fstream>

#include "apps/batchprint/main_form.hpp"
#include "apps/batchprint/option_prtcoord.hpp"
#include "apps/batchprint/print_message.hpp"
#include "platform/qtview/form_window.hpp"
#include "platform/qtview/qtview.hpp"
#include "slipprint/add_printer.hpp"
#include "slipprint/option_print.hpp"
#include "slipprint/print_check.hpp"
#include "slipprint/print_settings.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/printer/slip_printing.hpp"
#include "testing/qtprogram/form_captions.hpp"
#include "testing/qtprogram/form_clipboard.hpp"
#include "testing/qtprogram/qt_program.hpp"
#include "testing/qtview/date_box_view.hpp"

namespace dakrit {

namespace {

using qtprogram::WaitFor;

// Shows the main form and then the layout settings in one test, with one set of services behind
// both. The ASSERT lines stop the test where a null window or widget would otherwise be
// dereferenced by the next check.
TEST(DakritWindow, TheMainFormAndTheLayoutSettingsShowInRealWindows) {
  fixture::Ledgers ledgers;
  // Written before the form is shown, because showing it runs Startup, which sets the data paths
  // and gives up if that fails. Binary mode keeps each \r\n exactly as written on every platform.
  std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
  qtprogram::TestServices ui(ledgers.Folder().Root().string(), "Dakrit");
  SFrm_Main form(ui);
  form.Show();
  qtview::FormWindow* window = qtview::WindowOf(form);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitFor([&] { return window->isVisible(); }));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Dakrit4"));
  auto* print = qobject_cast<QPushButton*>(qtview::WidgetOf(form.Cmd_Print));
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(print->text(), QStringLiteral("印刷[F4]"));
  auto* items = qobject_cast<QComboBox*>(qtview::WidgetOf(form.Cmb_SearchItem));
  ASSERT_NE(items, nullptr);
  // Startup selects entry 2 of the search items, which is 発注日.
  EXPECT_EQ(items->currentText(), QStringLiteral("発注日"));
  EXPECT_FALSE(qtview::WidgetOf(form.PBar_Print)->isVisible());
  const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QStringLiteral("Dakrit.png"));
  ASSERT_TRUE(window->ClientArea()->grab().save(path, "PNG"));
  // Form units are 15 to a pixel, so the client area of 5430 by 3270 must give a picture of 362 by
  // 218.
  EXPECT_EQ(QImage(path).size(), QSize(form.ClientWidth() / 15, form.ClientHeight() / 15));

  // The dialog takes its type from this global, so it is set before the dialog is built; 0 gives
  // the 1型 title checked below.
  PrintSettingType = 0;
  SFrm_Option_PrtCoord coord(ui);
  coord.Show();
  qtview::FormWindow* coordWindow = qtview::WindowOf(coord);
  ASSERT_NE(coordWindow, nullptr);
  ASSERT_TRUE(WaitFor([&] { return coordWindow->isVisible(); }));
  EXPECT_EQ(coordWindow->windowTitle(), QStringLiteral("レイアウト設定 - ターンアラウンド1型"));
  const QString coordPath =
      QDir(QString::fromStdString(::testing::TempDir())).filePath(QStringLiteral("DakritLayout.png"));
  ASSERT_TRUE(coordWindow->ClientArea()->grab().save(coordPath, "PNG"));

  coord.Discard();
  form.Discard();
  // No event loop runs at this point, so objects waiting for deleteLater are deleted by hand,
  // while the forms and services above still exist.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Needs real processes: the second one finds the first in step 1 of Startup, which returns false,
// and Form_Load then unloads its form.
TEST(DakritProgram, StartsAndASecondCopyEndsAtOnce) { qtprogram::ExpectSecondStartEndsAtOnce(DAKRIT_PROGRAM); }

// Every form of the program, with the print settings and the dialogs of the
// slip printing it opens, on a workstation with a printer, for each of the
// checks that every form passes.
void ForEveryForm(const std::function<void(fixture::Ledgers&, const std::string&, const qtprogram::FormTable&)>& check) {
  // Each call builds its own bench, so one check cannot leave changed ledgers to the next. It
  // lives until the check returns, as the check works on a reference to its ledgers.
  fixture::SlipPrinting bench;
  // A form is covered by both tests below only if it is listed here, with its type and its name
  // kept in step.
  check(bench.ledgers, "Dakrit",
                               {qtprogram::FormOf<SFrm_Main>("SFrm_Main"),
                                qtprogram::FormOf<SFrm_Option_PrtCoord>("SFrm_Option_PrtCoord"),
                                qtprogram::FormOf<SFrm_PrintMessage>("SFrm_PrintMessage"),
                                qtprogram::FormOf<SFrm_Option_Print>("SFrm_Option_Print"),
                                qtprogram::FormOf<SFrm_PrintCheck>("SFrm_PrintCheck"),
                                qtprogram::FormOf<SFrm_AddPrinter>("SFrm_AddPrinter")});
}

TEST(DakritForms, EveryFormShowsItsCaptionsWhole) { ForEveryForm(qtprogram::ExpectCaptionsFit); }

TEST(DakritForms, TheClipboardKeysWorkInEveryBox) { ForEveryForm(qtprogram::ExpectClipboardKeysWork); }

// The range of a date search item as the user clicks into it and types, in
// the real window.
TEST(DakritWindow, DateRangeAsTheUserClicksAndTypes) {
  fixture::Ledgers ledgers;
  std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
  qtprogram::MessageRecordingServices ui(ledgers.Folder().Root().string(), "Dakrit");
  // Both functions hold a reference to ui, which is declared first and so outlives them.
  const testui::DateBoxMessages messages{[&ui](const std::string& text) { ui.Expect(text); }, [&ui] { ui.Verify(); }};
  testui::DateBoxPlay play;
  // Builds a new form on each call. The shared_ptr goes along with references to the form's own
  // boxes, which are valid only while that form lives.
  play.open = [&] {
    auto f = std::make_shared<SFrm_Main>(ui);
    f->Show();
    return testui::RangeDateBox(f, f->Txt_Range[0], f->Txt_Range[1], f->Cmb_SearchItem, messages);
  };
  play.actor = qtview::test::WindowActor;
  play.clicksHavePlaces = true;
  testui::PlayDateBoxCases(play);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

}  // namespace dakrit
