// A form rendered through the Qt view and grabbed as a PNG: the picture has
// the size of the form's twips layout, the controls sit at their twips
// places, and the Japanese text is drawn in the IPA fonts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "platform/forms/forms.hpp"
#include "platform/qtview/form_window.hpp"
#include "testing/qtview/qt_actor.hpp"
#include "platform/qtview/qtview.hpp"

namespace {

using namespace forms;

// A small form in the suite's style, with one control of each common kind.
class SFrm_Demo : public Form {
 public:
  explicit SFrm_Demo(Services& ui) : Form(ui, "SFrm_Demo") {
    SetCaption("得意先№入力");
    SetClientSize(6600, 3900);
    SetBorderStyle(FormBorder::FixedDialog);
    SetStartUpPosition(forms::StartUpPosition::CenterScreen);
    Add(Label1, "Label1").Move(180, 90, 4800, 285);
    Label1.SetCaption("得意先№を入力して下さい。");
    Label1.SetFont(forms::Font{"ＭＳ ゴシック", 12});
    Add(Text1, "Text1").Move(180, 450, 1935, 315);
    Text1.SetText("漢字ｶﾅ123");
    Text1.SetBackColor(0x00C0FFFF);
    Add(Frame1, "Frame1").Move(2400, 390, 4020, 1260);
    Frame1.SetCaption("出力順(&O)");
    Add(Option1, "Option1", 0, &Frame1).Move(180, 300, 1800, 285);
    Option1[0].SetCaption("得意先№順");
    Add(Option1, "Option1", 1, &Frame1).Move(180, 660, 1800, 285);
    Option1[1].SetCaption("社名順");
    Option1[0].SetValue(true);
    Add(List1, "List1").Move(180, 900, 1935, 1560);
    List1.SetFontName("ＭＳ ゴシック");
    List1.AddItem("00000001\t山田商店 本店");
    List1.AddItem("00000002\t佐藤物産 駅前店");
    List1.SetTabStops({40});
    Add(Line1, "Line1").SetPoints(120, 2700, 6480, 2700);
    Line1.SetBorderColor(0x00808080);
    Add(Command1, "Command1", 0).Move(2400, 2880, 1575, 375);
    Command1[0].SetCaption("登録[F7]");
    Add(Command1, "Command1", 1).Move(4080, 2880, 1575, 375);
    Command1[1].SetCaption("戻る[ESC]");
    Add(StatusBar1, "StatusBar1").Move(0, 3555, 6600, 345);
    StatusBar1.SetSimpleText("得意先№を入力します。");
  }
  Label Label1;
  TextBox Text1;
  Frame Frame1;
  ControlArray<OptionButton> Option1;
  ListBox List1;
  Line Line1;
  ControlArray<CommandButton> Command1;
  StatusBar StatusBar1;
};

// Pixels of an area that differ clearly from its most common colour.
int InkPixels(const QImage& image, const QRect& area) {
  const QRgb background = image.pixel(area.topLeft());
  int ink = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qAbs(qGray(p) - qGray(background)) > 96) ++ink;
    }
  }
  return ink;
}

TEST(Render, GrabbedFormMatchesItsTwipsLayoutAndUsesTheIpaFonts) {
  qtview::QtServices ui;
  SFrm_Demo form(ui);
  form.Show();
  qtview::FormWindow* window = qtview::WindowOf(form);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(qtview::test::WaitFor([&] { return window->isVisible(); }));

  // Controls at their twips places, 15 twips a pixel.
  EXPECT_EQ(qtview::WidgetOf(form.Text1)->geometry(), QRect(12, 30, 129, 21));
  EXPECT_EQ(qtview::WidgetOf(form.Option1[1])->geometry(), QRect(12, 44, 120, 19));
  EXPECT_EQ(qtview::WidgetOf(form.Command1[1])->geometry(), QRect(272, 192, 105, 25));

  // The Windows font names are drawn with the IPA fonts of the same widths.
  QLabel* label = static_cast<QLabel*>(qtview::WidgetOf(form.Label1));
  EXPECT_EQ(QFontInfo(label->font()).family(), QStringLiteral("IPAGothic"));
  EXPECT_EQ(QFontInfo(qtview::WidgetOf(form.Text1)->font()).family(), QStringLiteral("IPAPGothic"));
  EXPECT_EQ(qtview::Twips(QFontMetrics(label->font()).horizontalAdvance(QStringLiteral("得"))), 240);

  const QString dir = QString::fromStdString(::testing::TempDir());
  const QString path = QDir(dir).filePath(QStringLiteral("SFrm_Demo.png"));
  ASSERT_TRUE(window->ClientArea()->grab().save(path, "PNG"));
  QImage image(path);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(6600 / 15, 3900 / 15));
  image = image.convertToFormat(QImage::Format_RGB32);

  // Text was drawn: the label's glyphs, the box's text on its yellow ground.
  EXPECT_GT(InkPixels(image, QRect(12, 6, 200, 19)), 100);
  EXPECT_EQ(QColor(image.pixel(14 + 120, 30 + 10)), QColor(255, 255, 192));
  EXPECT_GT(InkPixels(image, QRect(15, 33, 100, 15)), 40);
  // The grey line across the form.
  EXPECT_EQ(QColor(image.pixel(200, 180)), QColor(128, 128, 128));
  form.Discard();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
