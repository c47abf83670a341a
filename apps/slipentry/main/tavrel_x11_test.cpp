// Tavrel in a real window on a real X display (xcb, an X server of the
// test's own), where a middle-click pastes the primary selection: the paste
// is the user's edit of the box, so a number pasted into 自社伝票№ recalls
// its slip, and a code pasted into 社・店コード is stored by 登録.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include <fstream>
#include <string>

#include "apps/slipentry/main/main_form.hpp"
#include "common/data/record_access.hpp"
#include "platform/qtview/form_window.hpp"
#include "platform/qtview/qtview.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/qtprogram/qt_program.hpp"
#include "testing/qtview/qt_actor.hpp"

namespace tavrel {

namespace {

using qtprogram::WaitFor;

std::string Shown(const forms::TextBox& box) {
  return qobject_cast<QLineEdit*>(qtview::WidgetOf(box))->text().toStdString();
}

// `text` as the primary selection, then the middle button clicked on `box`.
void MiddleClickPaste(const forms::TextBox& box, const char* text) {
  QGuiApplication::clipboard()->setText(QString::fromUtf8(text), QClipboard::Selection);
  ASSERT_TRUE(WaitFor([&] { return QGuiApplication::clipboard()->text(QClipboard::Selection) == QString::fromUtf8(text); }));
  QWidget* widget = qtview::WidgetOf(box);
  QTest::mouseClick(widget, Qt::MiddleButton, {}, QPoint(widget->width() - 4, widget->height() / 2));
  QCoreApplication::processEvents();
}

TEST(TavrelOnX, AMiddleClickedNumberRecallsAndAMiddleClickedCodeIsStored) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  fixture::Ledgers ledgers;
  fixture::SlipFields slip;
  slip.ownNo = "12";
  slip.company = "丸山商事";
  const int32_t recNo = ledgers.AddSlip(slip);
  std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
  qtprogram::MessageRecordingServices ui(ledgers.Folder().Root().string(), "Tavrel");
  Sfrm_Main form(ui);
  form.Show();
  qtview::FormWindow* window = qtview::WindowOf(form);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  window->activateWindow();
  ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == qtview::WidgetOf(form.Text1); }));

  // The number pasted into the empty own-number box recalls as a typed one
  // when the box is left.
  MiddleClickPaste(form.Text1, "12");
  EXPECT_EQ(form.Text1.Text(), "12");
  EXPECT_EQ(Shown(form.Text1), "12");
  EXPECT_TRUE(form.Text1.Modified());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCoreApplication::processEvents();
  ui.Verify();
  EXPECT_EQ(form.LoadDHeadRecNo, recNo);
  EXPECT_EQ(Shown(form.HText01[1]), "丸山商事");

  // 社・店コード: the pasted code is the slip's, and 登録 stores it.
  MiddleClickPaste(form.HText01[3], "SC-77");
  EXPECT_EQ(form.ActiveControl(), &form.HText01[3]);
  EXPECT_EQ(form.HText01[3].Text(), "SC-77");
  EXPECT_EQ(Shown(form.HText01[3]), "SC-77");
  ui.Expect("登録します。\r\nよろしいですか？");
  ui.Expect("登録しました。\r\n自社伝票№：12");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
  QCoreApplication::processEvents();
  ui.Verify();
  Typ_DHead head{};
  ASSERT_TRUE(Fnc_ReadDHead(recNo, head));
  EXPECT_EQ(head.SyaTenCode.Text(1), "SC-77");

  form.Discard();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

}  // namespace tavrel
