// The layout image: its geometry on the invoice printer, the ruled lines and
// items read from the drawing log, both views and the scroll bars.
#include "apps/invoice/settings/print_image.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "apps/invoice/layout/seikyu_layout.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "platform/forms/keys.hpp"
#include "platform/forms/user.hpp"
#include "platform/printer/recording_device.hpp"
#include "testing/datafolder/data_folder.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace seplin {

namespace {

using forms::DrawOp;
using invoice::SprintRecPaper;

// A4 with a printable area of 11338 x 16270 twips, 284 in from the top left.
printer::RecordedPrinter Narrow(std::string name) {
  printer::RecordedPrinter p;
  p.name = std::move(name);
  p.papers = {{9, 11906, 16838, 284, 284, 284 + 11338, 284 + 16270}, {8, 16838, 23811, 0, 0, 16838, 23811}};
  p.defaultPaper = 9;
  return p;
}

class PrintImageTest : public ::testing::Test {
 protected:
  PrintImageTest() : device(Config()), scoped(device) {
    folder.CreateLedger();
    Fnc_SetDefaultFKeyTable(FKeyTable);
    EXPECT_TRUE(invoice::Fnc_SeikyuLayoutFileInit());
  }
  static printer::RecordingConfig Config() {
    printer::RecordingConfig config;
    config.printers = {Narrow("PRN-A"), printer::MakeBorderlessPrinter("PRN-B")};
    return config;
  }
  SFrm_PrintImage& Open() {
    if (image && image->IsLoaded()) image->Discard();
    image.emplace(ui);
    image->Show();
    return *image;
  }
  // Y positions of the drawn character `ch`, at or below `from`.
  std::vector<int> Rows(const std::string& ch, int from = 0) const {
    std::vector<int> ys;
    for (const DrawOp& op : image->Image1.Drawing()) {
      if (op.kind == DrawOp::Kind::Text && op.text == ch && op.y1 >= from) ys.push_back(op.y1);
    }
    return ys;
  }
  std::vector<DrawOp> Lines() const {
    std::vector<DrawOp> lines;
    for (const DrawOp& op : image->Image1.Drawing()) {
      if (op.kind != DrawOp::Kind::Text) lines.push_back(op);
    }
    lines.erase(lines.begin());  // the printable area
    return lines;
  }
  // The texts drawn, character runs joined by their y.
  std::string TextAt(int y) const {
    std::string text;
    for (const DrawOp& op : image->Image1.Drawing()) {
      if (op.kind == DrawOp::Kind::Text && op.y1 == y) text += op.text;
    }
    return text;
  }

  fixture::DataFolder folder;
  printer::RecordingPrinter device;
  printer::ScopedDevice scoped;
  testui::ScriptedUi ui;
  std::optional<SFrm_PrintImage> image;
};

TEST_F(PrintImageTest, TheSheetItsPrintableAreaAndTheGrid) {
  SFrm_PrintImage& f = Open();
  EXPECT_EQ(f.Caption(), "レイアウトイメージ");
  EXPECT_EQ(f.OffsetX(), 284.0f);
  EXPECT_EQ(f.OffsetY(), 284.0f);
  float row = 0, col = 0, left = 0, top = 0;
  ASSERT_TRUE(invoice::Fnc_GetGridMetrics(row, col, left, top));
  EXPECT_EQ(top, 764.0f);
  EXPECT_EQ(left, 284.0f);
  EXPECT_EQ(f.Image1.Width(), 11906);
  EXPECT_EQ(f.Image1.Height(), 16838);
  EXPECT_EQ(f.Image1.BackColor(), SFrm_PrintImage::kSheetColor);
  const DrawOp& area = f.Image1.Drawing().at(0);
  EXPECT_EQ(area.kind, DrawOp::Kind::FilledBox);
  EXPECT_EQ(area.color, forms::vbWindowBackground);
  EXPECT_EQ((std::vector<int>{area.x1, area.y1, area.x2, area.y2}), (std::vector<int>{284, 284, 11622, 16554}));
  EXPECT_FLOAT_EQ(f.PixelRatio(), 6.25f);
  EXPECT_EQ(f.Command1[0].Caption(), "戻る[ESC]");

  // Scroll bars: the sheet is taller than the viewport, narrower than it.
  EXPECT_EQ(f.VScroll1.Max(), 16838 - 7545);
  EXPECT_EQ(f.VScroll1.LargeChange(), 100);
  EXPECT_TRUE(f.VScroll1.Enabled());
  EXPECT_FALSE(f.HScroll1.Enabled());
  f.VScroll1.SetValue(500);
  EXPECT_EQ(f.Image1.Top(), -500);
  forms::User user(f);
  user.Click(f.Command1[1]);
  EXPECT_EQ(f.VScroll1.Value(), 0);
  EXPECT_EQ(f.Image1.Top(), 0);
  EXPECT_FALSE(f.InvoiceView());
  user.Click(f.Command1[1]);
  EXPECT_TRUE(f.InvoiceView());
  user.Press(forms::vbKeyEscape);
  EXPECT_FALSE(f.IsLoaded());
}

TEST_F(PrintImageTest, RuledLinesOnScreen) {
  Typ_Keisen rec{};
  rec.KeisenCount = 3;
  const int16_t widths[] = {1, 5, 99};
  for (int p = 0; p < 3; ++p) {
    rec.KeisenX1[p] = 1;
    rec.KeisenX2[p] = 11;
    rec.KeisenY1[p] = rec.KeisenY2[p] = 2;
    rec.KeisenWidth[p] = widths[p];
    rec.KeisenStyle[p] = 1;
    rec.KeisenKind[p] = 1;
    rec.KeisenColor[p] = 0xFF;
  }
  ASSERT_TRUE(Fnc_WriteKeisen(invoice::SprintRecKeisen, rec, true));
  Open();
  const std::vector<DrawOp> lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  const int widthsOnScreen[] = {1, 2, 17};
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(lines[p].width, widthsOnScreen[p]);
    EXPECT_EQ(lines[p].style, 0) << "drawn solid";
    EXPECT_EQ(lines[p].y1, 240 + 764) << "not raised by the width";
    EXPECT_EQ(lines[p].x1, 284);
    EXPECT_EQ(lines[p].x2, 284 + 1100);
    EXPECT_EQ(lines[p].color, 0xFFu);
  }
  // A count beyond the twenty records draws the 160 lines they hold.
  rec.KeisenCount = 170;
  ASSERT_TRUE(Fnc_WriteKeisen(invoice::SprintRecKeisen, rec, true));
  Open();
  EXPECT_EQ(Lines().size(), 160u);
}

TEST_F(PrintImageTest, BothViewsOfTheDefaultLayout) {
  SFrm_PrintImage& f = Open();
  // Slot 38's sample on each of the 19 detail rows; "名" is also in the
  // heading above them.
  std::vector<int> expected = {static_cast<int>(21.425f * 240 + 764 + 0.5f)};
  for (int k = 0; k < 19; ++k) expected.push_back(static_cast<int>((22.625f + 2 * k) * 240 + 764 + 0.5f));
  EXPECT_EQ(Rows("名", 5000), expected);
  EXPECT_EQ(TextAt(Rows("ご").at(0)), "ご請求書頁№ @@@") << "the title and the page number pattern";
  EXPECT_NE(TextAt(static_cast<int>(18.5f * 240 + 764)).find("999,999,999"), std::string::npos);
  // "AB" in 11 pt: B stands 110 twips right of A, where the printer puts it.
  f.Image1.SetFont({"ＭＳ 明朝", 11});
  f.Image1.Cls();
  ASSERT_TRUE(f.Fnc_PicString(1, 0, "AB", 0));
  ASSERT_EQ(f.Image1.Drawing().size(), 2u);
  EXPECT_EQ(f.Image1.Drawing()[1].x1 - f.Image1.Drawing()[0].x1, 110);

  forms::User user(f);
  user.Click(f.Command1[1]);
  EXPECT_EQ(TextAt(Rows("ご").at(0)), "ご請求書(控え)頁№ @@@");
  EXPECT_EQ(TextAt(static_cast<int>(18.5f * 240 + 764)).find("999,999,999"), std::string::npos);
  EXPECT_NE(TextAt(static_cast<int>(18.5f * 240 + 764)).find("請求金額は1頁目に表示しています。"), std::string::npos);
}

TEST_F(PrintImageTest, StoredPrinterAndPaper) {
  // Flag 1 with a code the printer lacks: the printer's own paper.
  Typ_Kanri paper{};
  paper.KanriLong2[0] = 1;
  ASSERT_TRUE(Fnc_WriteSprintKanri(SprintRecPaper, paper, true));
  SFrm_PrintImage& f = Open();
  EXPECT_EQ(f.Image1.Height(), 16838);
  EXPECT_EQ(Rows("名", 5000).size(), 20u) << "the whole image is drawn";
  // A stored printer and paper: its sheet.
  Typ_Text256 name{};
  name.TextData.Set("PRN-B");
  ASSERT_TRUE(Fnc_WriteSprintText256(SprintRecPaper, name, true));
  paper.KanriLong[0] = 9;
  ASSERT_TRUE(Fnc_WriteSprintKanri(SprintRecPaper, paper, true));
  Open();
  EXPECT_EQ(image->OffsetX(), 0.0f);
  EXPECT_EQ(device.DeviceName(), "PRN-B");
}

}  // namespace

}  // namespace seplin
