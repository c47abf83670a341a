// Each dialog shown modally through the Qt view, driven with real key events
// and grabbed as a PNG.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTimer>

#include <functional>
#include <string>

#include "common/data/fkeys.hpp"
#include "lookup/code_change.hpp"
#include "lookup/code_input.hpp"
#include "lookup/denpyo_help.hpp"
#include "lookup/help_main.hpp"
#include "lookup/syouhin_help.hpp"
#include "lookup/tokuisaki_help.hpp"
#include "platform/qtview/form_window.hpp"
#include "testing/qtview/qt_actor.hpp"
#include "platform/qtview/qtview.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/qtprogram/form_captions.hpp"
#include "testing/qtprogram/form_clipboard.hpp"

namespace {

using qtview::test::QtActor;
using qtview::test::WaitFor;

// Pixels of an area that differ clearly from the colour at its top left.
int InkPixels(const QImage& image, const QRect& area) {
  // The area must lie inside the image and its top left pixel must be plain background, since the
  // whole count is measured against it.
  const QRgb background = image.pixel(area.topLeft());
  int ink = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      // Compares grey levels from 0 to 255; a difference of 96 or less, such as a faint smoothed
      // edge of a character, does not count as ink.
      if (qAbs(qGray(image.pixel(x, y)) - qGray(background)) > 96) ++ink;
    }
  }
  return ink;
}

class DialogView : public ::testing::Test {
 protected:
  // The lookups work with global key tables and result variables, so each test starts from the
  // default keys, no selection and the first search item.
  DialogView() {
    Fnc_SetDefaultFKeyTable(FKeyTable);
    Fnc_SetInputColor();
    HelpSelected = false;
    HelpRecordNo = 0;
    HelpSearchKind = 0;
    HelpSyouhinSearchKind = 0;
    HelpDenpyouSearchKind = 0;
  }
  ~DialogView() override { FKeyTable = Typ_FKeyTable{}; }

  // Shows `form` modally; inside the modal loop `act` drives the window, then
  // the client area is grabbed into `<name>.png` and returned.
  QImage ShowAndGrab(forms::Form& form, const std::function<void(QtActor&)>& act) {
    QImage image;
    // Queued before Show because Show blocks until the form closes; the timer then fires inside
    // the modal loop. Capturing locals by reference works because Show returns only after this has
    // run.
    QTimer::singleShot(0, [&] {
      qtview::FormWindow* window = qtview::WindowOf(form);
      if (window == nullptr || !WaitFor([&] { return window->isVisible(); })) {
        ADD_FAILURE() << form.Name() << " has no visible window";
        // Without closing the form here the modal loop would never end and the test would hang.
        // The caller gets a null image.
        form.Discard();
        return;
      }
      QtActor actor(*window);
      act(actor);
      // Lets pending repaints happen first, so that the grab shows the result of the keys just
      // pressed.
      QCoreApplication::processEvents();
      const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(
          QString::fromStdString(form.Name()) + QStringLiteral(".png"));
      EXPECT_TRUE(window->ClientArea()->grab().save(path, "PNG"));
      image = QImage(path).convertToFormat(QImage::Format_RGB32);
      // Escape is the user's way out; Discard is the fallback if the form ignored it, so that Show
      // returns in either case.
      actor.Press(forms::vbKeyEscape);
      if (form.IsLoaded()) form.Discard();
    });
    form.Show(forms::vbModal);
    EXPECT_FALSE(form.IsLoaded());
    return image;
  }

  fixture::Ledgers ledgers;
  qtview::QtServices ui;
};

TEST_F(DialogView, CustomerLookupShowsItsRowsInColumns) {
  ledgers.AddCustomer("0003", "青葉物産", "駅前店");
  ledgers.AddCustomer("0012", "丸山商事", "本店");
  SFrm_TokuisakiHELP dialog(ui);
  const QImage image = ShowAndGrab(dialog, [&](QtActor& actor) {
    // Both customer numbers start with 0, so a search from "0" onward lists the two, and Return
    // moves the focus to the list.
    actor.Type("0");
    actor.Press(forms::vbKeyReturn);
    EXPECT_EQ(dialog.List1.ListCount(), 2);
    EXPECT_EQ(dialog.ActiveControl(), &dialog.List1);
  });
  ASSERT_FALSE(image.isNull());
  // Form sizes are in twips, 15 to a pixel: 6645 by 3405 becomes 443 by 227.
  EXPECT_EQ(image.size(), QSize(6645 / 15, 3405 / 15));
  // First row (the list starts at pixel row 36): the key, blank up to the tab
  // stop at column 10 of the 9.75 pt list font (6.5 pixels a column), then
  // the names.
  const int top = 36 + 3;
  EXPECT_GT(InkPixels(image, QRect(8, top, 30, 12)), 20);     // "0003"
  // Covers x 40 to 64. The four-character key is only 26 pixels wide, so ink here would mean that
  // the names ignore the tab stop.
  EXPECT_EQ(InkPixels(image, QRect(40, top, 25, 12)), 0);     // the gap before the stop
  EXPECT_GT(InkPixels(image, QRect(70, top, 120, 12)), 100);  // 青葉物産 駅前店
  EXPECT_FALSE(HelpSelected);
}

TEST_F(DialogView, ProductAndSlipLookupsAndTheNumberPrompt) {
  ledgers.AddProduct("00001", "ボールペン黒");
  fixture::SlipFields slip;
  slip.ownNo = "123";
  slip.company = "丸山商事";
  slip.store = "本店";
  slip.lines.resize(1);
  ledgers.AddSlip(slip);

  SFrm_SyouhinHELP products(ui);
  QImage image = ShowAndGrab(products, [&](QtActor& actor) {
    // F8 is pressed with no search text, and the single product must still be listed.
    actor.Press(forms::vbKeyF8);
    EXPECT_EQ(products.List1.ListCount(), 1);
  });
  EXPECT_EQ(image.size(), QSize(7095 / 15, 3495 / 15));
  EXPECT_GT(InkPixels(image, QRect(6, 44, 200, 14)), 100);

  SFrm_DenpyoHELP slips(ui);
  image = ShowAndGrab(slips, [&](QtActor& actor) {
    actor.Press(forms::vbKeyReturn);
    // The slip number is right-aligned in eight columns: five blanks before "123".
    EXPECT_EQ(slips.List1.List(0), "     123\t丸山商事\t本店");
  });
  EXPECT_EQ(image.size(), QSize(6375 / 15, 3480 / 15));
  EXPECT_GT(InkPixels(image, QRect(6, 46, 200, 14)), 100);

  SFrm_CodeInput prompt(ui, CodeInputLedger::Customer);
  image = ShowAndGrab(prompt, [&](QtActor& actor) {
    actor.Type("0012");
    EXPECT_EQ(prompt.Text1.Text(), "0012");
    EXPECT_EQ(prompt.Command1[0].Caption(), "登録[F7]");
  });
  EXPECT_EQ(image.size(), QSize(3450 / 15, 1335 / 15));
  // Samples a point well to the right of the four typed characters, so that it hits the background
  // of the box and not a digit.
  EXPECT_EQ(QColor(image.pixel(12 + 60, 26 + 3)), QColor(255, 255, 192));  // the box's focus colour
  // Escape closed the prompt, so the typed "0012" must not be handed over.
  EXPECT_EQ(CodeInputNo, "");
}

// The lookup dialogs of every program.
qtprogram::FormTable Dialogs() {
  using qtprogram::FormOf;
  // The number prompt and the number change appear once per ledger, because the ledger passed to
  // the constructor selects the variant to be checked.
  return {FormOf<SFrm_TokuisakiHELP>("SFrm_TokuisakiHELP"), FormOf<SFrm_SyouhinHELP>("SFrm_SyouhinHELP"),
          FormOf<SFrm_DenpyoHELP>("SFrm_DenpyoHELP"),
          FormOf<SFrm_CodeInput>("SFrm_CodeInput (customers)", CodeInputLedger::Customer),
          FormOf<SFrm_CodeInput>("SFrm_CodeInput (products)", CodeInputLedger::Product),
          FormOf<SFrm_CodeChange>("SFrm_CodeChange (customers)", CodeChangeLedger::Customer),
          FormOf<SFrm_CodeChange>("SFrm_CodeChange (products)", CodeChangeLedger::Product)};
}

TEST_F(DialogView, EveryDialogShowsItsCaptionsWhole) { qtprogram::ExpectCaptionsFit(ledgers, "Tavrel", Dialogs()); }

TEST_F(DialogView, TheClipboardKeysWorkInEveryDialog) {
  qtprogram::ExpectClipboardKeysWork(ledgers, "Tavrel", Dialogs());
}

}  // namespace
