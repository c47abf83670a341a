// Tavrel in a real window of the Qt view, grabbed offscreen, and the program
// itself started as its own process.
#include <gtest/gtest.h>

#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/slipentry/main/main_form.hpp"
#include "common/about/about.hpp"
#include "platform/forms/user.hpp"
#include "platform/qtview/form_window.hpp"
#include "platform/qtview/qtview.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/qtprogram/form_captions.hpp"
#include "testing/qtprogram/form_boxes.hpp"
#include "testing/qtprogram/form_clipboard.hpp"
#include "testing/qtprogram/qt_program.hpp"
#include "testing/qtview/date_box_view.hpp"
#include "testing/qtview/qt_clipboard_hands.hpp"
#include "testing/slipentry/clipboard_cases.hpp"
#include "testing/slipentry/date_box_program.hpp"

namespace tavrel {

namespace {

using qtprogram::WaitFor;

TEST(TavrelWindow, TheSlipFormShowsInARealWindow) {
  fixture::Ledgers ledgers;
  fixture::SlipFields slip;
  slip.ownNo = "12";
  slip.company = "丸山商事";
  ledgers.AddSlip(slip);
  std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
  qtprogram::TestServices ui(ledgers.Folder().Root().string(), "Tavrel");
  Sfrm_Main form(ui);
  form.Show();
  qtview::FormWindow* window = qtview::WindowOf(form);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitFor([&] { return window->isVisible(); }));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Tavrel4"));
  auto* save = qobject_cast<QPushButton*>(qtview::WidgetOf(form.Command3[0]));
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->text(), QStringLiteral("登録[F7]"));

  // A recalled slip reaches the widgets.
  form.Text1.SetFocus();
  forms::User(form).Type("12");
  form.HText01[1].SetFocus();
  auto* company = qobject_cast<QLineEdit*>(qtview::WidgetOf(form.HText01[1]));
  ASSERT_NE(company, nullptr);
  EXPECT_EQ(company->text(), QStringLiteral("丸山商事"));
  EXPECT_FALSE(qtview::WidgetOf(form.Text2)->isVisible());

  const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QStringLiteral("Tavrel.png"));
  ASSERT_TRUE(window->ClientArea()->grab().save(path, "PNG"));
  const QImage image(path);
  ASSERT_FALSE(image.isNull());
  // The client height after the layout need not be a whole number of pixels.
  EXPECT_EQ(image.width(), form.ClientWidth() / 15);
  EXPECT_NEAR(image.height(), form.ClientHeight() / 15.0, 1.0);

  form.Discard();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The real services with their own opener of documents, and the messages
// they would show kept instead.
class OpenerServices : public qtprogram::TestServices {
 public:
  using TestServices::TestServices;
  forms::MsgResult MsgBox(std::string_view text, forms::MsgKind, forms::MsgButtons, forms::MsgResult,
                          std::string_view) override {
    messages.emplace_back(text);
    return forms::MsgResult::OK;
  }
  std::vector<std::string> messages;
};

// ヘルプ → ヘルプ on a desktop whose opener finds no program for HTML files
// (a stand-in xdg-open first in PATH that fails): the help says that it
// could not open the file, names it and says why; with an opener that
// works, nothing.
TEST(TavrelWindow, TheHelpMenuSaysSoWhenTheDesktopCannotOpenTheHelp) {
  fixture::Ledgers ledgers;
  const std::filesystem::path root = ledgers.Folder().Root();
  std::ofstream(root / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
  std::filesystem::create_directories(root / "HELP");
  std::ofstream(root / "HELP" / "HELP.HTM") << "<html></html>";
  std::filesystem::create_directories(root / "bin");
  const std::filesystem::path opener = root / "bin" / "xdg-open";
  const char* saved = std::getenv("PATH");
  const std::string savedPath = saved == nullptr ? "" : saved;
  ::setenv("PATH", ((root / "bin").string() + ":" + savedPath).c_str(), 1);
  const auto tool = [&](const std::string& body) {
    std::ofstream(opener) << "#!/bin/sh\n" << body << "\n";
    ::chmod(opener.c_str(), 0755);
  };

  OpenerServices ui(root.string(), "Tavrel");
  Sfrm_Main form(ui);
  form.Show();
  forms::User user(form);
  // The desktop's MIME defaults name no program for HTML.
  std::ofstream(root / "bin" / "xdg-mime") << "#!/bin/sh\nexit 0\n";
  ::chmod((root / "bin" / "xdg-mime").c_str(), 0755);
  tool("echo \"xdg-open: no method available for opening '$1'\" >&2; exit 3");
  user.Menu(form.MENU_HELP1);
  EXPECT_EQ(ui.messages, std::vector<std::string>{"ヘルプファイルを開けませんでした。\r\n" + (root / "HELP" / "HELP.HTM").string() +
                                                  "\r\nHTMLファイルを開くプログラムが設定されていません。"});
  ui.messages.clear();
  tool("[ -f \"$1\" ] && touch \"$(dirname \"$0\")/opened\"");
  user.Menu(form.MENU_HELP1);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(std::filesystem::exists(root / "bin" / "opened"));

  ::setenv("PATH", savedPath.c_str(), 1);
  form.Discard();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The order date as the user clicks into it and types, in the real window.
TEST(TavrelWindow, OrderDateAsTheUserClicksAndTypes) {
  fixture::Ledgers ledgers;
  std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
  tavrel_test::AddDateBoxCustomer(ledgers);
  qtprogram::MessageRecordingServices ui(ledgers.Folder().Root().string(), "Tavrel");
  testui::DateBoxPlay play;
  play.open = [&ui] {
    return tavrel_test::OpenOrderDate(
        ui, [&ui](const std::string& text) { ui.Expect(text); }, [&ui] { ui.Verify(); });
  };
  play.actor = qtview::test::WindowActor;
  play.clicksHavePlaces = true;
  testui::PlayDateBoxCases(play);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The clipboard table of Tavrel's boxes with real Qt keys and the box menu,
// the screen against the form after each; a number pasted into 自社伝票№
// recalls its slip.
TEST(TavrelWindow, APasteKeepsWhatTheBoxsCharacterKindTakes) {
  fixture::Ledgers ledgers;
  fixture::SlipFields slip;
  slip.ownNo = "12";
  slip.company = "丸山商事";
  ledgers.AddSlip(slip);
  std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
  tavrel_test::SetClipboardKinds();
  qtprogram::MessageRecordingServices ui(ledgers.Folder().Root().string(), "Tavrel");
  Sfrm_Main form(ui);
  form.Show();
  qtview::FormWindow* window = qtview::WindowOf(form);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitFor([&] { return window->isVisible(); }));
  qtview::test::QtClipboardHands hands(*window, ui);
  tavrel_test::PlayClipboardCases(form, hands);
  tavrel_test::PastedSlipNumberRecalls(form, hands, "12", "丸山商事");
  ui.Verify();
  form.Discard();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(TavrelProgram, StartsAndASecondCopyEndsAtOnce) { qtprogram::ExpectSecondStartEndsAtOnce(TAVREL_PROGRAM); }

// Every form of the program, with the version dialog that every program
// shares (opened once here), for each of the checks that every form passes.
void ForEveryForm(const std::function<void(fixture::Ledgers&, const std::string&, const qtprogram::FormTable&)>& check) {
  fixture::Ledgers ledgers;
  SetThisProgram("Tavrel");
  check(ledgers, "Tavrel",
                               {qtprogram::FormOf<Sfrm_Main>("Sfrm_Main"), qtprogram::FormOf<SFrm_About>("SFrm_About")});
}

TEST(TavrelForms, EveryFormShowsItsCaptionsWhole) { ForEveryForm(qtprogram::ExpectCaptionsFit); }

TEST(TavrelForms, TheClipboardKeysWorkInEveryBox) { ForEveryForm(qtprogram::ExpectClipboardKeysWork); }

// The boxes whose character kind takes numbers only (digits, amounts, dates;
// the default settings), each with the longest text its field keeps: as
// many nines as its bytes (the box font draws every half-width character
// equally wide, so no value of that length is wider), a date "yyyy/mm/dd".
std::vector<qtprogram::BoxValue> WidestNumbers(forms::Form& form) {
  auto& slip = dynamic_cast<Sfrm_Main&>(form);
  std::vector<qtprogram::BoxValue> values;
  const auto add = [&](forms::TextBox& box, int16_t bytes) {
    if (!box.TakesKey('9') || box.TakesKey('x')) return;
    values.push_back({&box, box.TakesKey('/') ? std::string("2026/12/20") : std::string(static_cast<std::size_t>(bytes), '9')});
  };
  for (int i : slip.RText01.Indexes()) add(slip.RText01[i], slipentry::RText01Bytes(static_cast<int16_t>(i)));
  for (int i : slip.HText01.Indexes()) add(slip.HText01[i], slipentry::HText01Bytes(static_cast<int16_t>(i)));
  for (int16_t c = 0; c < slipentry::kLineColumns; ++c) add(slip.MText01[c], slipentry::MText01Bytes(c));
  for (int i : slip.RText02.Indexes()) add(slip.RText02[i], slipentry::RText02Bytes(static_cast<int16_t>(i)));
  add(slip.Text1, 8);
  return values;
}

TEST(TavrelForms, EveryNumericBoxShowsItsWidestValueWhole) {
  fixture::Ledgers ledgers;
  qtprogram::ExpectBoxesShowWhole(ledgers, "Tavrel", qtprogram::FormOf<Sfrm_Main>("Sfrm_Main"), WidestNumbers);
}

}  // namespace

}  // namespace tavrel
