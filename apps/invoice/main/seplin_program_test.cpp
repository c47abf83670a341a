// Seplin in a real window of the Qt view, grabbed offscreen, and the program
// itself started as its own process.
#include <gtest/gtest.h>

#include <functional>

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QStyleOptionViewItem>
#include <QTest>

#include <fstream>

#include "apps/invoice/layout/seikyu_layout.hpp"
#include "apps/invoice/main/main_form.hpp"
#include "apps/invoice/settings/calc_info.hpp"
#include "apps/invoice/settings/item_layout_form.hpp"
#include "apps/invoice/settings/jisya_info.hpp"
#include "apps/invoice/settings/keisen_form.hpp"
#include "apps/invoice/settings/layout_form.hpp"
#include "apps/invoice/settings/print_image.hpp"
#include "apps/invoice/settings/set_printer.hpp"
#include "common/data/fkeys.hpp"
#include "platform/printer/recording_device.hpp"
#include "platform/qtview/convert.hpp"
#include "platform/qtview/form_window.hpp"
#include "platform/qtview/qtview.hpp"
#include "platform/qtview/widgets.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/qtprogram/form_captions.hpp"
#include "testing/qtprogram/form_clipboard.hpp"
#include "testing/qtprogram/qt_program.hpp"
#include "testing/qtview/date_box_view.hpp"

namespace seplin {

namespace {

using qtprogram::WaitFor;

TEST(SeplinWindow, TheMainFormShowsInARealWindow) {
  fixture::Ledgers ledgers;
  // The temporary stream is closed at the end of this statement, so the settings are on disk
  // before the services and the form are built. Binary mode keeps each \r\n exactly as written.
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
  // PrintCustomer shows Text1 with the name of the customer being printed and Cmd_Print_Click
  // hides it after the run, so an idle form must not show it.
  EXPECT_FALSE(qtview::WidgetOf(form.Text1)->isVisible());
  EXPECT_FALSE(window->ClientArea()->grab().isNull());
  form.Discard();
  // No event loop runs after the test body, so deletions queued with deleteLater are carried out
  // here rather than left over for the next test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The layout image on the invoice printer of a recording print system, shown
// in its window.
class LayoutImageShown : public ::testing::Test {
 protected:
  // Config() is static because it runs while the members are still being built. The order of the
  // members matters: device exists before scoped installs it, and form is built after both and
  // destroyed before them, so the form has the recording printer for its whole life.
  LayoutImageShown() : device(Config()), scoped(device) {
    // The layout and the key table must be in place before Show. EXPECT is used because a
    // constructor cannot contain gtest's ASSERT macros.
    EXPECT_TRUE(invoice::Fnc_SeikyuLayoutFileInit());
    Fnc_SetDefaultFKeyTable(FKeyTable);
    form.Show();
    window = qtview::WindowOf(form);
  }
  ~LayoutImageShown() override {
    form.Discard();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static printer::RecordingConfig Config() {
    printer::RecordedPrinter narrow;
    narrow.name = "PRN-A";
    // In twips: a sheet of 11906 by 16838 whose printable area runs from 284 to 11622 across and
    // from 284 to 16554 down, which leaves a strip of 284 on all four sides.
    narrow.papers = {{9, 11906, 16838, 284, 284, 284 + 11338, 284 + 16270}};
    narrow.defaultPaper = 9;
    printer::RecordingConfig config;
    config.printers = {narrow};
    return config;
  }

  fixture::Ledgers ledgers;
  printer::RecordingPrinter device;
  printer::ScopedDevice scoped;
  qtprogram::TestServices ui{ledgers.Folder().Root().string(), "Seplin"};
  SFrm_PrintImage form{ui};
  qtview::FormWindow* window = nullptr;
};

TEST_F(LayoutImageShown, TheLayoutImageShowsTheSheetAndItsPrintableArea) {
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitFor([&] { return window->isVisible(); }));
  QWidget* sheet = qtview::WidgetOf(form.Image1);
  ASSERT_NE(sheet, nullptr);
  const QImage image = sheet->grab().toImage();
  ASSERT_EQ(image.width(), qtview::Px(11906));
  // The corner pixel lies in the strip outside the printable area. At 15 twips to the pixel the
  // strip is about 19 pixels wide, so pixel 25, at 375 twips, is already past it.
  EXPECT_EQ(image.pixelColor(0, 0), QColor(0xC0, 0xFF, 0xC0));
  // Inside the printable area, clear of the layout's items and lines.
  EXPECT_EQ(image.pixelColor(25, 25), qtview::ToQColor(forms::vbWindowBackground));
  // The viewport shows the part of the sheet where the bars stand.
  form.VScroll1.SetValue(1500);
  // The bar counts in twips and the sheet moves up as the bar goes down: 1500 / 15 = 100 pixels,
  // hence -100.
  EXPECT_EQ(sheet->y(), -100);
}

// The scroll bar's own menu: its first entry, ここにスクロール, chosen with
// Enter, puts the bar where the menu was asked for, through the form, so the
// sheet follows.
TEST_F(LayoutImageShown, TheScrollBarsOwnMenuMovesTheBarThroughTheForm) {
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitFor([&] { return window->isVisible(); }));
  auto* bar = qobject_cast<QScrollBar*>(qtview::WidgetOf(form.VScroll1));
  ASSERT_NE(bar, nullptr);
  // The bar must start at 0, or the later check for a value above 0 would prove nothing.
  ASSERT_EQ(form.VScroll1.Value(), 0);
  // The menu can hold sendEvent until it is closed, so the answer has to come from a timer that
  // fires inside the menu's own event loop.
  QTimer answer;
  answer.setInterval(10);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // Until the menu is open and filled, the timer simply tries again 10 ms later.
    if (menu == nullptr || menu->actions().isEmpty()) return;
    // Stopped before the key is sent, so that events handled during the key press cannot choose a
    // second time.
    answer.stop();
    menu->setActiveAction(menu->actions().first());
    QTest::keyClick(menu, Qt::Key_Return);
  });
  answer.start();
  // Three quarters of the way down the bar, far enough from the top that scrolling to this point
  // must give a value above 0.
  const QPoint at(bar->width() / 2, bar->height() * 3 / 4);
  QContextMenuEvent ask(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
  QCoreApplication::sendEvent(bar, &ask);
  answer.stop();
  QCoreApplication::processEvents();
  EXPECT_GT(form.VScroll1.Value(), 0);
  // The widget, the form's control and the sheet must agree; a bar moved in the widget alone would
  // fail here or on the next line.
  EXPECT_EQ(bar->value(), form.VScroll1.Value());
  EXPECT_EQ(qtview::WidgetOf(form.Image1)->y(), qtview::Px(-form.VScroll1.Value()));
}

// Every form of the program, opened with what it needs, for each of the
// checks that every form passes.
void ForEveryForm(const std::function<void(fixture::Ledgers&, const std::string&, const qtprogram::FormTable&)>& check) {
  // Each check gets fresh ledgers and an initialised layout. A failed ASSERT leaves this helper
  // before check runs and still fails the calling test. A form missing from the table below is
  // covered by neither of the two tests that use it.
  fixture::Ledgers ledgers;
  ASSERT_TRUE(invoice::Fnc_SeikyuLayoutFileInit());
  check(
      ledgers, "Seplin",
      {qtprogram::FormOf<SFrm_Main>("SFrm_Main"), qtprogram::FormOf<SFrm_LayOut>("SFrm_LayOut"),
       qtprogram::FormOf<SFrm_SeikyuLayOut>("SFrm_SeikyuLayOut"), qtprogram::FormOf<Sfrm_Keisen>("Sfrm_Keisen"),
       qtprogram::FormOf<SFrm_JisyaInfo>("SFrm_JisyaInfo"), qtprogram::FormOf<SFrm_CalcInfo>("SFrm_CalcInfo"),
       qtprogram::FormOf<SFrm_PrintImage>("SFrm_PrintImage"), qtprogram::FormOf<SFrm_SetPrinter>("SFrm_SetPrinter")});
}

TEST(SeplinForms, EveryFormShowsItsCaptionsWhole) { ForEveryForm(qtprogram::ExpectCaptionsFit); }

TEST(SeplinForms, TheClipboardKeysWorkInEveryBox) { ForEveryForm(qtprogram::ExpectClipboardKeysWork); }

// 罫線設定's headings stand where the list draws the first character of
// their columns, as the list's tab stops place them.
TEST(SeplinWindow, TheRuledLineHeadingsStandOverTheirColumns) {
  fixture::Ledgers ledgers;
  ASSERT_TRUE(invoice::Fnc_SeikyuLayoutFileInit());
  Fnc_SetDefaultFKeyTable(FKeyTable);
  qtprogram::TestServices ui(ledgers.Folder().Root().string(), "Seplin");
  Sfrm_Keisen form(ui);
  form.Show();
  qtview::FormWindow* window = qtview::WindowOf(form);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitFor([&] { return window->isVisible(); }));
  auto* view = qobject_cast<QListWidget*>(qtview::WidgetOf(form.List1));
  ASSERT_NE(view, nullptr);
  ASSERT_GT(view->count(), 0) << "the standard lines are listed";
  auto* delegate = dynamic_cast<qtview::TabStopDelegate*>(view->itemDelegate());
  ASSERT_NE(delegate, nullptr);
  // Rebuilds by hand the option the view would pass for its first row, with the same font and
  // rectangle, so the delegate reports the text position it really draws at.
  QStyleOptionViewItem option;
  option.initFrom(view->viewport());
  option.widget = view;
  option.font = view->font();
  option.rect = view->visualItemRect(view->item(0));
  const QModelIndex index = view->model()->index(0, 0);
  const QRect textRect = delegate->TextRect(option, index);
  const QStringList columns = view->item(0)->text().split(QLatin1Char('\t'));
  // One tab-separated part for each heading; the loop below uses the same 8 to index Label1 and
  // starts.
  ASSERT_EQ(columns.size(), 8);
  const std::vector<int> starts = delegate->ColumnStarts(QFontMetrics(view->font()), columns);
  // The width of a digit sets the tolerance: half of it in whole pixels, so a width of 7 allows a
  // heading to be 3 pixels off.
  const int narrow = QFontMetrics(view->font()).horizontalAdvance(QLatin1Char('0'));
  for (int i = 0; i < 8; ++i) {
    QWidget* heading = qtview::WidgetOf(form.Label1[i]);
    ASSERT_NE(heading, nullptr);
    // The column start is relative to the text rectangle in the viewport, while heading->x() is
    // relative to the heading's parent. mapTo brings both into one system and requires that parent
    // to be an ancestor of the viewport.
    const int column =
        view->viewport()->mapTo(heading->parentWidget(), QPoint(textRect.left() + starts[static_cast<std::size_t>(i)], 0)).x();
    EXPECT_LE(std::abs(heading->x() - column), narrow / 2) << form.Label1[i].Caption() << " over column " << i;
  }
  form.Discard();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(SeplinProgram, StartsAndASecondCopyEndsAtOnce) { qtprogram::ExpectSecondStartEndsAtOnce(SEPLIN_PROGRAM); }

// The billing date as the user clicks into it and types, in the real window.
TEST(SeplinWindow, BillingDateAsTheUserClicksAndTypes) {
  fixture::Ledgers ledgers;
  std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
  qtprogram::MessageRecordingServices ui(ledgers.Folder().Root().string(), "Seplin");
  // Both callbacks hold ui by reference, and open below holds ui and messages the same way. These
  // are declared before play and therefore outlive it.
  const testui::DateBoxMessages messages{[&ui](const std::string& text) { ui.Expect(text); }, [&ui] { ui.Verify(); }};
  testui::DateBoxPlay play;
  play.open = [&] {
    // Every call opens a new form. The local pointer ends with the lambda, so it is handed over
    // together with the boxes that belong to the form.
    auto f = std::make_shared<SFrm_Main>(ui);
    f->Show();
    // PrintRun reads these boxes as the billing date, the issue date and the first customer number
    // of the range.
    return testui::RangeDateBox(f, f->Txt_Range[0], f->Txt_Range[1], f->Txt_Range[2], messages);
  };
  play.actor = qtview::test::WindowActor;
  play.clicksHavePlaces = true;
  testui::PlayDateBoxCases(play);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

}  // namespace seplin
