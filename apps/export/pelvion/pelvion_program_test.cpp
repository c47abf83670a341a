// Pelvion in a real window of the Qt view, grabbed offscreen, and the
// program itself started as its own process.
#include <gtest/gtest.h>

#include <functional>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>

#include <filesystem>
#include <fstream>

#include "apps/export/pelvion/main_form.hpp"
#include "apps/export/xls/option_item.hpp"
#include "apps/export/xls/option_xlsout.hpp"
#include "platform/qtview/form_window.hpp"
#include "platform/qtview/qtview.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/qtprogram/form_captions.hpp"
#include "testing/qtprogram/form_clipboard.hpp"
#include "testing/qtprogram/qt_program.hpp"
#include "testing/qtview/date_box_view.hpp"

namespace pelvion {

namespace {

namespace fs = std::filesystem;

using qtprogram::WaitFor;

// Shows the form through the Qt view and checks that captions, the chosen item and the hidden
// progress bar reach the widgets, and that the client area has the expected pixel size.
TEST(PelvionWindow, TheMainFormShowsInARealWindow) {
  fixture::Ledgers ledgers;
  std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
  qtprogram::TestServices ui(ledgers.Folder().Root().string(), "Pelvion");
  sheet::RecordingBackend backend;
  PelvionEnv env;
  env.backend = &backend;
  SFrm_Main form(ui, env);
  form.Show();
  qtview::FormWindow* window = qtview::WindowOf(form);
  ASSERT_NE(window, nullptr);
  // Waits with a condition, since the window need not be visible the moment Show returns.
  ASSERT_TRUE(WaitFor([&] { return window->isVisible(); }));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Pelvion4"));
  // The cast gives null for a widget of another class, so the next check also proves that the
  // control became a push button.
  auto* print = qobject_cast<QPushButton*>(qtview::WidgetOf(form.Cmd_Print));
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(print->text(), QStringLiteral("出力[F4]"));
  auto* items = qobject_cast<QComboBox*>(qtview::WidgetOf(form.Cmb_SearchItem));
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->currentText(), QStringLiteral("発注日"));
  EXPECT_FALSE(qtview::WidgetOf(form.PBar_Print)->isVisible());

  const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QStringLiteral("Pelvion.png"));
  ASSERT_TRUE(window->ClientArea()->grab().save(path, "PNG"));
  const QImage image(path);
  ASSERT_FALSE(image.isNull());
  // Form sizes are in twips, 15 to a pixel: a width of 6435 would give 429 pixels.
  EXPECT_EQ(image.size(), QSize(form.ClientWidth() / 15, form.ClientHeight() / 15));

  form.Discard();
  // Widgets marked for later deletion are deleted here, while the form and its services still
  // exist.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(PelvionProgram, StartsAndASecondCopyEndsAtOnce) { qtprogram::ExpectSecondStartEndsAtOnce(PELVION_PROGRAM); }

// Every form of the program, with the output settings and the column lists
// that every export shares, for each of the checks that every form passes.
void ForEveryForm(const std::function<void(fixture::Ledgers&, const std::string&, const qtprogram::FormTable&)>& check) {
  fixture::Ledgers ledgers;
  sheet::RecordingBackend backend;
  PelvionEnv env;
  env.backend = &backend;
  // The check runs inside this call, so the ledgers, the backend and env outlive every form it
  // builds. The column list dialog appears once, for slip lines.
  check(ledgers, "Pelvion",
                               {qtprogram::FormOf<SFrm_Main>("SFrm_Main", env),
                                qtprogram::FormOf<SFrm_Option_xlsOut>("SFrm_Option_xlsOut"),
                                qtprogram::FormOf<SFrm_Option_Item>("SFrm_Option_Item", XlsListKind::SlipLines)});
}

TEST(PelvionForms, EveryFormShowsItsCaptionsWhole) { ForEveryForm(qtprogram::ExpectCaptionsFit); }

TEST(PelvionForms, TheClipboardKeysWorkInEveryBox) { ForEveryForm(qtprogram::ExpectClipboardKeysWork); }

// The range of a date search item as the user clicks into it and types, in
// the real window.
TEST(PelvionWindow, DateRangeAsTheUserClicksAndTypes) {
  fixture::Ledgers ledgers;
  std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
  qtprogram::MessageRecordingServices ui(ledgers.Folder().Root().string(), "Pelvion");
  // Both functions hold ui by reference, so it has to outlive the play below.
  const testui::DateBoxMessages messages{[&ui](const std::string& text) { ui.Expect(text); }, [&ui] { ui.Verify(); }};
  sheet::RecordingBackend backend;
  PelvionEnv env;
  env.backend = &backend;
  testui::DateBoxPlay play;
  // Each call makes a fresh form on the delivery date item, and the shared pointer goes into the
  // returned box to keep it alive.
  play.open = [&] {
    auto f = std::make_shared<SFrm_Main>(ui, env);
    f->Show();
    f->Cmb_SearchItem.SetListIndex(3);  // 納品日
    return testui::RangeDateBox(f, f->Txt_Range[0], f->Txt_Range[1], f->Cmb_SearchItem, messages);
  };
  // The same cases as in the form test, but played on the widgets of a real window, where a click
  // has a position in the text.
  play.actor = qtview::test::WindowActor;
  play.clicksHavePlaces = true;
  testui::PlayDateBoxCases(play);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

}  // namespace pelvion
