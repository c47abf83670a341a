// Ursanth in a real window of the Qt view, grabbed offscreen, and the program
// itself started as its own process.
#include <gtest/gtest.h>

#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>

#include <fstream>

#include "apps/export/ursanth/main_form.hpp"
#include "platform/qtview/form_window.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/qtprogram/form_captions.hpp"
#include "testing/qtprogram/form_clipboard.hpp"
#include "testing/qtprogram/qt_program.hpp"
#include "testing/qtview/date_box_view.hpp"

namespace ursanth {

namespace {

TEST(UrsanthWindow, TheMainFormShowsInARealWindow) {
  fixture::Ledgers ledgers;
  // Binary mode keeps the "\r\n" as written; text mode would turn it into "\r\r\n" on Windows.
  std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
  qtprogram::TestServices ui(ledgers.Folder().Root().string(), "Ursanth");
  sheet::RecordingBackend backend;
  UrsanthEnv env;
  // The form works through a pointer to this backend, so the backend is declared first and
  // outlives it.
  env.backend = &backend;
  SFrm_Main form(ui, env);
  form.Show();
  qtview::FormWindow* window = qtview::WindowOf(form);
  ASSERT_NE(window, nullptr);
  // Showing a window takes effect through events, so the test waits for it before reading widgets.
  ASSERT_TRUE(qtprogram::WaitFor([&] { return window->isVisible(); }));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Ursanth4"));
  EXPECT_EQ(qobject_cast<QPushButton*>(qtview::WidgetOf(form.Cmd_Print))->text(), QStringLiteral("出力[F4]"));
  EXPECT_EQ(qobject_cast<QPushButton*>(qtview::WidgetOf(form.Cmd_CustRef))->text(), QStringLiteral("一覧[F3]"));
  const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QStringLiteral("Ursanth.png"));
  ASSERT_TRUE(window->ClientArea()->grab().save(path, "PNG"));
  const QImage image(path);
  // The form's sizes count 15 units to a pixel. The grab is measured in device pixels, so the
  // equality holds at a screen scale of 1.
  EXPECT_EQ(image.size(), QSize(form.ClientWidth() / 15, form.ClientHeight() / 15));
  form.Discard();
  // Qt carries out deferred deletions from an event loop, and none runs here; sending them by hand
  // removes the widgets while the form and services still exist.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(UrsanthProgram, StartsAndASecondCopyEndsAtOnce) { qtprogram::ExpectSecondStartEndsAtOnce(URSANTH_PROGRAM); }

// Every form of the program, opened with what it needs, for each of the
// checks that every form passes.
void ForEveryForm(const std::function<void(fixture::Ledgers&, const std::string&, const qtprogram::FormTable&)>& check) {
  // Built anew for every check, so one check cannot leave records or state behind for the next.
  fixture::Ledgers ledgers;
  sheet::RecordingBackend backend;
  UrsanthEnv env;
  env.backend = &backend;
  // A form added to the program has to be entered in this table to get the checks below.
  check(ledgers, "Ursanth", {qtprogram::FormOf<SFrm_Main>("SFrm_Main", env)});
}

TEST(UrsanthForms, EveryFormShowsItsCaptionsWhole) { ForEveryForm(qtprogram::ExpectCaptionsFit); }

TEST(UrsanthForms, TheClipboardKeysWorkInEveryBox) { ForEveryForm(qtprogram::ExpectClipboardKeysWork); }

// The billing-date range as the user clicks into it and types, in the real
// window.
TEST(UrsanthWindow, BillingDateRangeAsTheUserClicksAndTypes) {
  fixture::Ledgers ledgers;
  std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
  qtprogram::MessageRecordingServices ui(ledgers.Folder().Root().string(), "Ursanth");
  const testui::DateBoxMessages messages{[&ui](const std::string& text) { ui.Expect(text); }, [&ui] { ui.Verify(); }};
  sheet::RecordingBackend backend;
  UrsanthEnv env;
  env.backend = &backend;
  testui::DateBoxPlay play;
  // Opens a new form for the play. The shared pointer travels with the box description, which
  // keeps the form alive after this function returns.
  play.open = [&] {
    auto f = std::make_shared<SFrm_Main>(ui, env);
    f->Show();
    return testui::RangeDateBox(f, f->Txt_Range[0], f->Txt_Range[1], f->Txt_Range[2], messages);
  };
  // The actor works on the real window here; ursanth_test.cpp plays the same cases with
  // ModelHands.
  play.actor = qtview::test::WindowActor;
  play.clicksHavePlaces = true;
  testui::PlayDateBoxCases(play);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

}  // namespace ursanth
