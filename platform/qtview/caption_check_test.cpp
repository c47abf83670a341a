// The caption check of the program tests, on a form with one control of each
// kind that fits and one that does not.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <string>
#include <vector>

#include "platform/forms/forms.hpp"
#include "platform/qtview/form_window.hpp"
#include "platform/qtview/qtview.hpp"
#include "testing/qtview/caption_check.hpp"
#include "testing/qtview/qt_actor.hpp"

namespace {

using namespace forms;

class SFrm_Captions : public Form {
 public:
  explicit SFrm_Captions(Services& ui) : Form(ui, "SFrm_Captions") {
    SetClientSize(9000, 6000);
    SetFont({"ＭＳ ゴシック", 9.75});
    const auto label = [this](int index, int left, int top, int width, int height, const char* caption) {
      Add(Label1, "Label1", index).Move(left, top, width, height);
      Label1[index].SetCaption(caption);
    };
    label(0, 120, 120, 1200, 255, "フォント名");     // fits
    label(1, 2400, 120, 900, 255, "フォント名");     // 65 px in 60
    label(2, 120, 480, 900, 255, "印字");            // under the background of the next one
    label(3, 480, 480, 900, 255, "項目名");
    label(4, 2400, 480, 900, 255, "太字");           // its box reaches under 下線, its caption does not
    label(5, 2880, 480, 900, 255, "下線");
    label(6, 120, 840, 1860, 255, "メッセージ\n[2枚目以降]");  // two lines in one line's height
    label(7, 2400, 840, 1860, 480, "メッセージ\n[2枚目以降]");  // fits
    label(8, 120, 5700, 900, 255, "隠れた見出し");  // hidden
    label(9, 120, 6600, 900, 255, "枠の外の見出し");  // below the form's edge
    Label1[8].SetVisible(false);
    label(10, 4800, 120, 1800, 255, "見出しの文字");  // under a transparent label's box, clear of its caption
    label(11, 5400, 120, 1800, 255, "右");
    Label1[11].SetAlignment(Alignment::Right);
    Label1[11].SetOpaque(false);
    // Each caption twice: in a control too narrow for it (index 0), and in
    // one just wide enough (index 1).
    const auto pair = [this](auto& array, const char* name, int top, int narrow, int wide, int height,
                             const char* caption) {
      Add(array, name, 0).Move(120, top, narrow, height);
      Add(array, name, 1).Move(2400, top, wide, height);
      for (int i = 0; i < 2; ++i) array[i].SetCaption(caption);
    };
    pair(Command1, "Command1", 1440, 1950, 2100, 375, "レイアウトイメージ(&S)");
    pair(Check1, "Check1", 1920, 1560, 1680, 255, "用紙サイズ(&Z):");
    pair(Option1, "Option1", 2280, 1200, 1800, 255, "得意先№順(&A)");
    pair(Frame1, "Frame1", 2700, 1200, 3600, 600, "自社伝票番号の印字位置");
    Add(List1, "List1", 0).Move(120, 3480, 2400, 1200);
    Add(List1, "List1", 1).Move(2880, 3480, 4800, 1200);
    for (int i = 0; i < 2; ++i) {
      List1[i].SetFontName("ＭＳ ゴシック");
      Fnc_SetListTabStops(List1[i], 2, {40, 60});
      List1[i].AddItem("  9\t19\t&HCCCCCC");
    }
  }
  ControlArray<Label> Label1;
  ControlArray<CommandButton> Command1;
  ControlArray<CheckBox> Check1;
  ControlArray<OptionButton> Option1;
  ControlArray<Frame> Frame1;
  ControlArray<ListBox> List1;
};

// The control (or the two labels) an offence names.
std::string Offender(const std::string& offence) { return offence.substr(0, offence.find(':')); }

TEST(CaptionCheck, NamesEachCaptionThatDoesNotFitAndEachCoveredLabel) {
  qtview::QtServices ui;
  SFrm_Captions form(ui);
  form.Show();
  qtview::FormWindow* window = qtview::WindowOf(form);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(qtview::test::WaitFor([&] { return window->isVisible(); }));

  std::vector<std::string> offenders;
  for (const std::string& offence : qtview::test::CaptionOffenders(*window)) offenders.push_back(Offender(offence));
  EXPECT_EQ(offenders, (std::vector<std::string>{
                           "SFrm_Captions Label1(1)",
                           "SFrm_Captions Label1(6)",
                           "SFrm_Captions Command1(0)",
                           "SFrm_Captions Check1(0)",
                           "SFrm_Captions Option1(0)",
                           "SFrm_Captions Frame1(0)",
                           "SFrm_Captions List1(0)",
                           "SFrm_Captions Label1(2) and Label1(3)",
                       }));

  form.Discard();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
