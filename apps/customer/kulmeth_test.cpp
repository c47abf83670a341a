// Kulmeth as the user sees it: the main form in a real window of the Qt view,
// grabbed as a picture.
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <fstream>

#include "apps/customer/main_form.hpp"
#include "platform/qtview/form_window.hpp"
#include "platform/qtview/qtview.hpp"
#include "testing/ledgerform/widest_boxes.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/qtprogram/form_captions.hpp"
#include "testing/qtprogram/form_clipboard.hpp"
#include "testing/qtprogram/qt_program.hpp"
#include "platform/forms/user.hpp"

namespace kulmeth {

namespace {

namespace fs = std::filesystem;

TEST(KulmethWindow, MainFormShowsACustomerInARealWindow) {
  fixture::Ledgers ledgers;
  ledgers.AddCustomer("0012", "丸山商事", "本店");
  const fs::path program = ledgers.Folder().Root();
  std::ofstream(program / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";

  qtprogram::TestServices ui(program.string(), "Kulmeth");
  SFrm_Main form(ui);
  form.Show();
  qtview::FormWindow* window = qtview::WindowOf(form);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(qtprogram::WaitFor([&] { return window->isVisible(); }));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Kulmeth4"));
  EXPECT_FALSE(window->ActionOf(form.MENU_ChangeCode)->isEnabled());

  form.Text1[0].SetFocus();
  forms::User(form).Type("0012");
  form.Text1[1].SetFocus();  // leaving the number box recalls the customer
  EXPECT_EQ(form.LoadedRecNo, 1);
  auto* company = qobject_cast<QLineEdit*>(qtview::WidgetOf(form.Text1[1]));
  ASSERT_NE(company, nullptr);
  EXPECT_EQ(company->text(), QStringLiteral("丸山商事"));
  EXPECT_TRUE(window->ActionOf(form.MENU_ChangeCode)->isEnabled());
  auto* registerButton = qobject_cast<QPushButton*>(qtview::WidgetOf(form.Command1));
  ASSERT_NE(registerButton, nullptr);
  EXPECT_EQ(registerButton->text(), QStringLiteral("登録[F7]"));

  const QImage image = qtprogram::GrabAsPng(*window->ClientArea(), QStringLiteral("Kulmeth.png"));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(form.ClientWidth() / 15, form.ClientHeight() / 15));
  // The labels of the first column were drawn.
  EXPECT_GT(qtprogram::InkIn(image, QRect(8, 58, 110, 22), image.pixel(2, 60)), 40);

  form.Discard();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// An input method's composition begun over the 社名 that the box selected on
// getting the focus hides the name on screen; cancelled, the box shows the
// name and its selection again, as the customer holds them; committed, the
// committed text replaces the name in the box and on screen.
TEST(KulmethWindow, ACancelledCompositionLeavesTheCompanyNameOnScreen) {
  fixture::Ledgers ledgers;
  ledgers.AddCustomer("0012", "丸山商事", "本店");
  const fs::path program = ledgers.Folder().Root();
  std::ofstream(program / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
  qtprogram::TestServices ui(program.string(), "Kulmeth");
  SFrm_Main form(ui);
  form.Show();
  qtview::FormWindow* window = qtview::WindowOf(form);
  ASSERT_NE(window, nullptr);
  window->activateWindow();
  form.Text1[0].SetFocus();
  forms::User(form).Type("0012");
  form.Text1[1].SetFocus();
  ASSERT_EQ(form.LoadedRecNo, 1);
  auto* company = qobject_cast<QLineEdit*>(qtview::WidgetOf(form.Text1[1]));
  ASSERT_NE(company, nullptr);
  ASSERT_TRUE(qtprogram::WaitFor([&] { return QApplication::focusWidget() == company; }));
  ASSERT_EQ(company->selectedText(), QStringLiteral("丸山商事"));

  const auto compose = [&](const QString& preedit, const QString& commit = {}) {
    QInputMethodEvent event(preedit, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, preedit.size(), 1)});
    if (!commit.isEmpty()) event.setCommitString(commit);
    QCoreApplication::sendEvent(company, &event);
    QCoreApplication::processEvents();
  };
  compose(QStringLiteral("まる"));
  EXPECT_EQ(company->text(), QString());  // the composition stands in the name's place
  EXPECT_EQ(form.Text1[1].Text(), "丸山商事");
  compose(QString());  // cancelled
  EXPECT_EQ(company->text(), QStringLiteral("丸山商事"));
  EXPECT_EQ(company->selectedText(), QStringLiteral("丸山商事"));
  EXPECT_EQ(form.Text1[1].Text(), "丸山商事");
  EXPECT_EQ(form.Text1[1].SelLength(), 4);

  compose(QStringLiteral("まる"));
  compose(QString(), QStringLiteral("丸"));
  EXPECT_EQ(form.Text1[1].Text(), "丸");
  EXPECT_EQ(company->text(), QStringLiteral("丸"));
  EXPECT_FALSE(company->hasSelectedText());
  EXPECT_EQ(company->cursorPosition(), 1);

  form.Discard();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every form of the program, opened with what it needs, for each of the
// checks that every form passes.
void ForEveryForm(const std::function<void(fixture::Ledgers&, const std::string&, const qtprogram::FormTable&)>& check) {
  fixture::Ledgers ledgers;
  check(ledgers, "Kulmeth", {qtprogram::FormOf<SFrm_Main>("SFrm_Main")});
}

TEST(KulmethForms, EveryFormShowsItsCaptionsWhole) { ForEveryForm(qtprogram::ExpectCaptionsFit); }

TEST(KulmethForms, TheClipboardKeysWorkInEveryBox) { ForEveryForm(qtprogram::ExpectClipboardKeysWork); }

// Each numeric box, given the longest value its field takes, shows it whole.
TEST(KulmethForms, EveryNumericBoxShowsItsWidestValueWhole) {
  EXPECT_EQ(qtprogram::WidestDomainText(field_domain::kTaxRate, 3), "100");
  EXPECT_EQ(qtprogram::WidestDomainText(field_domain::kDay, 2), "31");
  fixture::Ledgers ledgers;
  qtprogram::ExpectBoxesShowWhole(ledgers, "Kulmeth", qtprogram::FormOf<SFrm_Main>("SFrm_Main"),
                                  ledgerform::WidestNumbers);
}

}  // namespace

}  // namespace kulmeth
