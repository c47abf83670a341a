// "印刷設定確認": its list of marks, and each outcome of 確認 with the
// printer's paper put back on every path.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/data/slot_table.hpp"
#include "common/records/kanri2_map.hpp"
#include "slipprint/print_check.hpp"
#include "slipprint/print_settings.hpp"
#include "slipprint/printer_setting.hpp"
#include "slipprint/slip_layouts.hpp"
#include "testing/datafolder/data_folder.hpp"
#include "testing/printer/slip_printing.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace {

using forms::MsgKind;
using forms::User;
using printer::PrintEvent;

constexpr const char* kFits = "設定項目は印刷範囲内に収まります。";
constexpr const char* kWrongPaper =
    "用紙が正しく設定されていません。\r\n使用するプリンタドライバーの設定を確認してください。";
constexpr const char* kInitFailed =
    "プリンタの初期化が出来ません。\r\n伝票を印刷するプリンタが設定されているかを確認してください。";

class PrintCheckTest : public ::testing::Test {
 protected:
  PrintCheckTest() {
    PrnCheckBuffInit = 0;
    for (auto& mark : PrnCheckBuff) mark = 0;
    PrintSettingType = 0;
    // Papers of several sizes on P1, chosen by number in the settings.
    int16_t number = 301;
    for (auto [w, h] : {std::pair{15840, 7200}, {20160, 7200}, {15840, 7920}, {15120, 7200}}) {
      bench_.device.Config().printers[0].papers.push_back(printer::RecordedPaper{number++, w, h, 0, 0, w, h});
    }
  }
  // Stores type-1 settings that print on paper `paper` without sizing the
  // page, from bin 15.
  void UsePaper(int16_t paper) {
    auto settings = fixture::SlipPrinting::Defaults(0);
    settings.option.PSAssign = 0;
    settings.paper.RawLong[0] = 15;
    settings.paper.RawLong2[0] = 1;
    settings.paper.RawLong[1] = paper;
    settings.paper.RawLong2[1] = 1;
    bench_.Store(0, settings);
  }
  SFrm_PrintCheck& Open() {
    dialog_.emplace(ui_);
    dialog_->Show();
    return *dialog_;
  }
  // The bin and paper events, in order.
  std::string Paper() const {
    std::string out;
    for (const PrintEvent& e : bench_.device.Events()) {
      if (e.kind == PrintEvent::Bin) out += "bin " + std::to_string(e.number) + "\n";
      if (e.kind == PrintEvent::Size) out += "size " + std::to_string(e.number) + "\n";
    }
    return out;
  }
  void Check(const std::string& message, MsgKind kind = MsgKind::Plain) {
    ui_.ExpectMessage(message, kind);
    bench_.device.ClearEvents();
    User(*dialog_).Click(dialog_->OKButton);
    ui_.Verify();
  }

  fixture::SlipPrinting bench_;
  testui::ScriptedUi ui_;
  std::optional<SFrm_PrintCheck> dialog_;
};

TEST_F(PrintCheckTest, MarksStartAllTickedAndSurviveClosing) {
  PaperFormName = "other";
  SFrm_PrintCheck& dlg = Open();
  EXPECT_EQ(dlg.Caption(), "印刷設定確認");
  EXPECT_EQ(PaperFormName, "ターンアラウンド1-2型");  // reset by loading
  ASSERT_EQ(dlg.Lst_Item.ListCount(), 78);
  EXPECT_EQ(dlg.Lst_Item.List(0), "自社伝票番号");
  EXPECT_EQ(dlg.Lst_Item.List(34), "商品コード1(上段)");
  EXPECT_EQ(dlg.Lst_Item.List(77), "訂正後売価金額合計");
  EXPECT_EQ(dlg.Lst_Item.ItemData(77), 77);
  EXPECT_EQ(dlg.Lst_Item.ListIndex(), 0);
  for (int i = 0; i < 78; ++i) EXPECT_TRUE(dlg.Lst_Item.Selected(i)) << i;

  User user(dlg);
  user.CheckItem(dlg.Lst_Item, 0);
  user.CheckItem(dlg.Lst_Item, 13);
  user.Click(dlg.CancelButton);
  EXPECT_FALSE(dlg.IsLoaded());
  EXPECT_EQ(PrnCheckBuff[0], 0);
  EXPECT_EQ(PrnCheckBuff[1], -1);

  SFrm_PrintCheck& again = Open();
  EXPECT_FALSE(again.Lst_Item.Selected(0));
  EXPECT_FALSE(again.Lst_Item.Selected(13));
  EXPECT_TRUE(again.Lst_Item.Selected(14));
  User(again).Close();  // the close box keeps them too
  EXPECT_EQ(PrnCheckBuff[13], 0);
}

TEST_F(PrintCheckTest, ThePaperMustBeFiveInchesHighAndAtLeastElevenWide) {
  struct Case {
    int16_t paper;
    const char* message;
  };
  const Case cases[] = {
      {301, kFits},         // 11 x 5
      {302, kFits},         // 14 x 5
      {303, kWrongPaper},   // 11 x 5.5
      {304, kWrongPaper},   // 10.5 x 5
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paper);
    UsePaper(c.paper);
    Check(c.message);
    EXPECT_EQ(Paper(), "bin 15\nsize " + std::to_string(c.paper) + "\nbin 1\nsize 9\n");
  }
  EXPECT_TRUE(bench_.device.EventsOf(PrintEvent::Text).empty());
  EXPECT_TRUE(bench_.device.EventsOf(PrintEvent::Begin).empty());
}

TEST_F(PrintCheckTest, EveryOtherOutcomeAlsoPutsThePaperBack) {
  SFrm_PrintCheck& dlg = Open();
  UsePaper(301);

  // Nothing marked.
  User user(dlg);
  for (int i = 0; i < 78; ++i) user.CheckItem(dlg.Lst_Item, i);
  Check("確認項目が一つもチェックされていません。");
  EXPECT_EQ(Paper(), "bin 15\nsize 301\nbin 1\nsize 9\n");
  user.CheckItem(dlg.Lst_Item, 1);

  // A value below the paper: A欄 moved 128 mm down.
  auto settings = fixture::SlipPrinting::Defaults(0);
  settings.option.PSAssign = 0;
  settings.paper.RawLong[1] = 301;
  settings.paper.RawLong2[1] = 1;
  settings.coord.RawByte[51] = 255;
  bench_.Store(0, settings);
  Check("A欄(1)が正常に印刷できません。");
  EXPECT_EQ(Paper(), "size 301\nsize 9\n");

  // The device refuses the bin: a failed set-up.
  UsePaper(301);
  bench_.device.Config().refusedBins = {15};
  Check(kInitFailed);
  EXPECT_EQ(Paper(), "bin 1\nsize 9\n");  // put back all the same
  bench_.device.Config().refusedBins.clear();

  // The printer is not installed: the start's own warning only.
  auto missing = fixture::SlipPrinting::Defaults(0);
  missing.printer = "P9";
  bench_.Store(0, missing);
  Check("現在選択されているプリンタ P9 の情報がこのPCに存在しません。\r\n印刷設定画面を開きプリンタを登録しなおしてください。",
        MsgKind::Warning);

}

TEST_F(PrintCheckTest, SettingsThatCannotBeReadAreNotReplacedByTheLastJobs) {
  SFrm_PrintCheck& dlg = Open();
  UsePaper(301);
  Check(kFits);
  fixture::OtherHandle other(dataslot::kKanri2);
  ASSERT_TRUE(other.Lock(Kanri2RecPrinterName[0]));
  Check("印刷設定を読み込めませんでした。", MsgKind::Critical);
  EXPECT_EQ(Paper(), "bin 1\nsize 9\n");  // the restore still runs
  (void)dlg;
}

TEST_F(PrintCheckTest, TheTypeToCheckComesFromPrintSettingType) {
  Open();
  auto settings = fixture::SlipPrinting::Defaults(1);
  settings.coord.RawByte[51 + 18] = 255;  // 便 below the paper, type 2 only
  bench_.Store(1, settings);
  Check(kFits);
  PrintSettingType = 1;
  Check("便が正常に印刷できません。");
}

}  // namespace
