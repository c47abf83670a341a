// The two slip layouts and their fit checks, through the recording printer's
// grid dump.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/data/slot_table.hpp"
#include "common/records/kanri2_map.hpp"
#include "slipprint/print_denpyo.hpp"
#include "slipprint/slip_layouts.hpp"
#include "testing/printer/slip_printing.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace {

using printer::PrintEvent;

Currency Yen(int64_t v) { return Currency::FromRaw(v * Currency::kScale); }

// The grid entries of one grid line.
std::vector<std::string> OnLine(const std::string& dump, int line) {
  std::vector<std::string> out;
  std::istringstream in(dump);
  const std::string text = "S1 L" + std::to_string(line) + " ";
  const std::string strike = "S1 LINE L" + std::to_string(line) + ".5 ";
  for (std::string entry; std::getline(in, entry);) {
    if (entry.rfind(text, 0) == 0 || entry.rfind(strike, 0) == 0) out.push_back(entry);
  }
  return out;
}

Typ_DMeisai Line(const char* name, int32_t quantity, int64_t genTanka, int64_t genka, int64_t baiTanka,
                 int64_t baika) {
  Typ_DMeisai m;
  m.Hinmei.Set(name);
  m.Suuryou = quantity;
  m.GenTanka = Yen(genTanka);
  m.GenkaKingaku = Yen(genka);
  m.BaiTanka = Yen(baiTanka);
  m.BaikaKingaku = Yen(baika);
  return m;
}

class LayoutTest : public ::testing::Test {
 protected:
  LayoutTest() {
    for (auto& mark : PrnCheckBuff) mark = -1;
  }
  // Stores `settings` for `type`, loads and starts it, and prints slip
  // `recNo`; the grid of what was placed.
  std::string Print(int16_t type, const fixture::SlipPrinting::Settings& settings, int32_t recNo) {
    bench_.Store(type, settings);
    EXPECT_TRUE(Fnc_LoadPrintSetting(type));
    int16_t failKind = 0;
    EXPECT_TRUE(Fnc_StartPrintJob(0, failKind, ui_));
    bench_.device.ClearEvents();
    EXPECT_TRUE(Fnc_PrintDenpyou(recNo));
    return bench_.device.GridText(0, 0);
  }
  void MarkOnly(std::initializer_list<int> entries) {
    for (auto& mark : PrnCheckBuff) mark = 0;
    for (int e : entries) PrnCheckBuff[e] = -1;
  }

  fixture::SlipPrinting bench_;
  testui::ScriptedUi ui_;
};

// A type 1 slip with every kind of value: corrections, right-aligned codes,
// the own number left of column A.
TEST_F(LayoutTest, Type1Golden) {
  bench_.SetCompany("丸山商事株式会社", "営業部", "TEL 03-0000-0000");
  Typ_DHead head;
  head.DenpyouFlag[Typ_DHead::DenpyouSyurui] = 0;
  head.JisyaDenpyouNo = Yen(1300123);
  head.RanA[0].Set("01");
  head.RanA[1].Set("0");  // blank if zero
  head.RanB[0].Set("12");
  head.RanD[2].Set("ＤＤ");
  head.RanE[0].Set("E1");
  head.SyaName.Set("ヤマダ");
  head.TenName.Set("本店");
  head.SyaTenCode.Set("123456");
  head.BunruiCode.Set("0010");
  head.DenpyouKubun.Set("01");
  head.AiteDenpyouNo.Set("123");
  head.TorihikisakiCode.Set("4567");
  head.HacchuDate.Set("20240115");
  head.NouhinDate.Set("20240120");
  head.JitsuNouhinDate.Set("20240121");
  head.Bin.Set("1");
  head.TeiseiKubun[0] = 1;
  head.TeiseiKubun[1] = 1;
  head.GoukeiSuuryou = 245;
  head.GenkaKingakuGoukei = Yen(3000);
  head.BaikaKingakuGoukei = Yen(4900);
  head.TeiseiGoukeiSuuryou.Set("0");
  head.TeiseiBaikaKingakuGoukei.Set("150");
  head.RanF[0].Set("F1");
  head.RanG[2].Set("G3");
  head.RanL[4].Set("L5");
  std::vector<Typ_DMeisai> lines = {
      Line("ボールペン黒", 120, 12300, 1476, 200, 2400),
      Line("ノート", 125, 12345, 1524, 200, 2500),
      Line("消しゴム", 0, 0, 0, 0, 0),
  };
  lines[0].Kikaku.Set("0.5mm");
  lines[0].SyouhinCode1.Set("4901234567890");
  lines[0].Irisu = 120;
  lines[0].Case = 125;
  lines[0].TeiseiSuuryou.Set("0");
  lines[0].TeiseiGenkaKingaku.Set("1000");
  lines[0].Hikiai.Set("1");
  lines[0].Kubun.Set("2");
  const int32_t recNo = bench_.ledgers.AddSlip(head, lines);

  auto settings = fixture::SlipPrinting::Defaults(0);
  settings.option.DpNoPrint = 1;
  settings.option.PrtAlign[0] = 1;  // 伝票番号
  settings.option.PrtAlign[1] = 1;  // 取引先コード
  settings.option.PrtAlign[2] = 1;  // 便
  settings.option.PrtAlign[3] = 1;  // 引合; 区分 stays left-aligned
  // Reading guide: the own number 1300123 in two rows left of column A; A欄(2)
  // "0" left out; both correction marks; the partner number right-aligned
  // to column 59, the partner code to 66, 便 to 108; quantities in tenths
  // with the tenths cell empty; 12.0 corrected to 0 struck through with 0 in
  // the corrected box; the corrected cost amount on the line's first grid
  // line and the cost amount struck on its second; unit cost 123.00 and
  // 123.45; the corrected selling total in full-width digits ending at
  // column 108 and the selling total struck on line 23; grid lines 16-21
  // (lines 4-6) empty.
  EXPECT_EQ(Print(0, settings, recNo),
      "S1 L0 C5 '01'\n"
      "S1 L0 C9 '12'\n"
      "S1 L0 C92 'E1'\n"
      "S1 L1 C0 '0130'\n"
      "S1 L2 C0 '0123'\n"
      "S1 L2 C18 'ＤＤ'\n"
      "S1 L2 C79 '○'\n"
      "S1 L2 C82 '○'\n"
      "S1 L2 C85 '240121'\n"
      "S1 L4 C7 'ヤマダ'\n"
      "S1 L4 C71 '丸山商事株式会社'\n"
      "S1 L5 C71 '営業部'\n"
      "S1 L6 C7 '本店'\n"
      "S1 L6 C28 '123456'\n"
      "S1 L6 C41 '0010'\n"
      "S1 L6 C46 '01'\n"
      "S1 L6 C57 '123'\n"
      "S1 L6 C63 '4567'\n"
      "S1 L6 C71 'TEL'\n"
      "S1 L6 C75 '03-0000-0000'\n"
      "S1 L6 C92 '240115'\n"
      "S1 L6 C99 '240120'\n"
      "S1 L6 C108 '1'\n"
      "S1 L10 C5 'ボールペン黒'\n"
      "S1 L10 C30 '4901234567890'\n"
      "S1 L10 C90 '1000'\n"
      "S1 L11 C5 '0.5mm'\n"
      "S1 L11 C48 '12'\n"
      "S1 L11 C51 '12.5'\n"
      "S1 L11 C61 '12'\n"
      "S1 LINE L11.5 C61-C63 style 0\n"
      "S1 L11 C71 '0'\n"
      "S1 L11 C74 '12'\n"
      "S1 L11 C80 '123'\n"
      "S1 L11 C90 '1476'\n"
      "S1 LINE L11.5 C90-C94 style 0\n"
      "S1 L11 C97 '200'\n"
      "S1 L11 C105 '2400'\n"
      "S1 L12 C5 'ノート'\n"
      "S1 L13 C61 '125'\n"
      "S1 L13 C80 '12345'\n"
      "S1 L13 C90 '1524'\n"
      "S1 L13 C97 '200'\n"
      "S1 L13 C105 '2500'\n"
      "S1 L14 C5 '消しゴム'\n"
      "S1 L23 C5 'F1'\n"
      "S1 L23 C61 '245'\n"
      "S1 LINE L23.5 C61-C64 style 0\n"
      "S1 L23 C71 '0'\n"
      "S1 L23 C90 '3000'\n"
      "S1 L23 C105 '4900'\n"
      "S1 LINE L23.5 C105-C109 style 0\n"
      "S1 L27 C5 'G3'\n"
      "S1 L27 C35 'L5'\n"
      "S1 L27 C103 '１５０'\n");
}

TEST_F(LayoutTest, Type1OwnNumberAtColumnGUsesTheMarginsOnly) {
  Typ_DHead head;
  head.JisyaDenpyouNo = Yen(1300123);
  head.RanG[0].Set("G");
  const int32_t recNo = bench_.ledgers.AddSlip(head, {});
  auto settings = fixture::SlipPrinting::Defaults(0);
  settings.option.DpNoPrint = 2;
  settings.coord.RawLong[kPrintCoordLeftMargin] = 300;  // 3 mm
  settings.coord.RawByte[39] = 127 + 5;                     // G欄 5 mm further right
  const std::string grid = Print(0, settings, recNo);
  EXPECT_EQ(OnLine(bench_.device.GridText(3, 0), 25),
            (std::vector<std::string>{"S1 L25 C0 '0130'", "S1 L25 C6.97 'G'"}));
  EXPECT_EQ(OnLine(bench_.device.GridText(3, 0), 26), (std::vector<std::string>{"S1 L26 C0 '0123'"}));
  EXPECT_EQ(OnLine(bench_.device.GridText(8, 0), 25),
            (std::vector<std::string>{"S1 L25 C-1.97 '0130'", "S1 L25 C5 'G'"}));
  EXPECT_TRUE(OnLine(grid, 1).empty());
}

TEST_F(LayoutTest, Type2NineLinesAndTheOwnNumberLeftOfG) {
  Typ_DHead head;
  head.DenpyouFlag[Typ_DHead::DenpyouSyurui] = 1;
  head.JisyaDenpyouNo = Yen(7654321);
  head.AiteDenpyouNo.Set("123");
  head.SyaName.Set("ヤマダ");
  head.TeiseiGoukeiSuuryou.Set("0.4");  // whole-number value 0
  std::vector<Typ_DMeisai> lines;
  for (int k = 1; k <= 9; ++k) {
    lines.push_back(Line(("品" + std::to_string(k)).c_str(), 10 * k, 0, 0, 0, 0));
  }
  lines[6].TeiseiBaikaKingaku.Set("500");
  lines[6].BaikaKingaku = Yen(700);
  const int32_t recNo = bench_.ledgers.AddSlip(head, lines);
  auto settings = fixture::SlipPrinting::Defaults(1);
  settings.option.DpNoPrint = 2;
  const std::string grid = Print(1, settings, recNo);

  EXPECT_EQ(OnLine(grid, 3), (std::vector<std::string>{"S1 L3 C7 'ヤマダ'"}));
  EXPECT_EQ(OnLine(grid, 4), (std::vector<std::string>{"S1 L4 C50 '123'"}));  // left-aligned
  EXPECT_TRUE(OnLine(grid, 5).empty());
  EXPECT_EQ(OnLine(grid, 6), (std::vector<std::string>{"S1 L6 C5 '品1'"}));
  EXPECT_EQ(OnLine(grid, 18), (std::vector<std::string>{"S1 L18 C5 '品7'", "S1 L18 C106 '500'"}));
  EXPECT_EQ(OnLine(grid, 19), (std::vector<std::string>{"S1 L19 C62 '7'", "S1 L19 C106 '700'",
                                                        "S1 LINE L19.5 C106-C109 style 0"}));
  EXPECT_EQ(OnLine(grid, 22), (std::vector<std::string>{"S1 L22 C5 '品9'"}));
  // The total quantity 0 prints nothing; its strike has no length.
  EXPECT_EQ(OnLine(grid, 25), (std::vector<std::string>{"S1 LINE L25.5 C63-C63 style 0", "S1 L25 C71 '0'"}));
  EXPECT_EQ(OnLine(grid, 26), (std::vector<std::string>{"S1 L26 C0 '0765'"}));
  EXPECT_EQ(OnLine(grid, 27), (std::vector<std::string>{"S1 L27 C0 '4321'"}));
}

TEST_F(LayoutTest, Type2RightAlignsThePartnerNumberAndPrintsKindNumbersAsTheyAre) {
  bench_.ledgers.SetDenpyouNoKind(1);
  Typ_DHead head;
  head.DenpyouFlag[Typ_DHead::DenpyouSyurui] = 1;
  head.JisyaDenpyouNoText.Set("24010001");
  head.AiteDenpyouNo.Set("123");
  const int32_t recNo = bench_.ledgers.AddSlip(head, {});
  auto settings = fixture::SlipPrinting::Defaults(1);
  settings.option.DpNoPrint = 1;
  settings.option.PrtAlign[0] = 1;
  const std::string grid = Print(1, settings, recNo);
  EXPECT_EQ(OnLine(grid, 1), (std::vector<std::string>{"S1 L1 C0 '2401'"}));
  EXPECT_EQ(OnLine(grid, 2), (std::vector<std::string>{"S1 L2 C0 '0001'"}));
  EXPECT_EQ(OnLine(grid, 4), (std::vector<std::string>{"S1 L4 C58 '123'"}));
}

// A layout that cannot place its slip places nothing at all.
TEST_F(LayoutTest, InputsAreCheckedBeforeTheFirstPlacement) {
  bench_.ledgers.SetDenpyouNoKind(1);
  Typ_DHead head;
  head.JisyaDenpyouNoText.Set("ABC");
  head.RanA[0].Set("01");
  for (int16_t type : {0, 1}) {
    SCOPED_TRACE(type);
    head.DenpyouFlag[Typ_DHead::DenpyouSyurui] = static_cast<uint8_t>(type);
    auto settings = fixture::SlipPrinting::Defaults(type);
    settings.option.DpNoPrint = 1;
    bench_.Store(type, settings);
    ASSERT_TRUE(Fnc_LoadPrintSetting(type));
    int16_t failKind = 0;
    ASSERT_TRUE(Fnc_StartPrintJob(0, failKind, ui_));
    bench_.device.ClearEvents();
    const std::vector<Typ_DMeisai> none;
    const auto print = type == 0 ? &Fnc_PrintDenpyouType1 : &Fnc_PrintDenpyouType2;
    EXPECT_FALSE(print(head, none, 0));  // the own number does not read as a number
    EXPECT_FALSE(print(head, none, 1));  // more lines than given
    EXPECT_TRUE(bench_.device.Events().empty());
    // Not printed, not converted.
    settings.option.DpNoPrint = 0;
    bench_.Store(type, settings);
    ASSERT_TRUE(Fnc_LoadPrintSetting(type));
    EXPECT_TRUE(print(head, none, 0));
    bench_.device.KillDoc();
  }
}

TEST_F(LayoutTest, FitChecksReportTheFirstMarkedValueThatDoesNotFit) {
  // Everything marked fits the 11 x 5 inch slip paper, for both types.
  for (int16_t type : {0, 1}) {
    ASSERT_TRUE(Fnc_LoadPrintSetting(type));
    int16_t failKind = 0;
    ASSERT_TRUE(Fnc_StartPrintJob(-1, failKind, ui_));
    std::string message = "kept";
    EXPECT_TRUE(type == 0 ? Fnc_CheckDenpyouType1(message) : Fnc_CheckDenpyouType2(message)) << message;
    EXPECT_EQ(message, "kept");
  }
  EXPECT_TRUE(bench_.device.EventsOf(PrintEvent::Text).empty());

  // Type 2: A欄 and 便 moved 128 mm down, below the paper.
  auto settings = fixture::SlipPrinting::Defaults(1);
  settings.coord.RawByte[51 + 0] = 255;
  settings.coord.RawByte[51 + 18] = 255;
  bench_.Store(1, settings);
  ASSERT_TRUE(Fnc_LoadPrintSetting(1));
  std::string message;
  MarkOnly({1, 31});
  EXPECT_FALSE(Fnc_CheckDenpyouType2(message));
  EXPECT_EQ(message, "A欄(1)が正常に印刷できません。");
  MarkOnly({31});
  EXPECT_FALSE(Fnc_CheckDenpyouType2(message));
  EXPECT_EQ(message, "便が正常に印刷できません。");
  MarkOnly({});
  message = "kept";
  EXPECT_TRUE(Fnc_CheckDenpyouType2(message));
  EXPECT_EQ(message, "kept");

  // Type 1 on a paper whose printable area ends 3.4 inches down: slip line
  // 6 (grid lines 20 and 21) does not fit.
  printer::RecordedPrinter shortPaper = printer::MakeBorderlessPrinter("Short");
  shortPaper.papers = {printer::RecordedPaper{9, 15840, 4896, 0, 0, 15840, 4896}};
  bench_.device.Config().printers.push_back(shortPaper);
  settings = fixture::SlipPrinting::Defaults(0);
  settings.printer = "Short";
  settings.option.PSAssign = 0;
  bench_.Store(0, settings);
  ASSERT_TRUE(Fnc_LoadPrintSetting(0));
  int16_t failKind = 0;
  ASSERT_TRUE(Fnc_StartPrintJob(-1, failKind, ui_));
  std::vector<int> lineEntries;
  for (int e = 32; e <= 50; ++e) lineEntries.push_back(e);
  for (auto& mark : PrnCheckBuff) mark = 0;
  for (int e : lineEntries) PrnCheckBuff[e] = -1;
  EXPECT_FALSE(Fnc_CheckDenpyouType1(message));
  EXPECT_EQ(message, "明細行6行目、品名が正常に印刷できません。");
  // The own number is tested only where it is printed.
  MarkOnly({0});
  EXPECT_TRUE(Fnc_CheckDenpyouType1(message));
  settings.option.DpNoPrint = 2;  // line 25, below the area
  bench_.Store(0, settings);
  ASSERT_TRUE(Fnc_LoadPrintSetting(0));
  EXPECT_FALSE(Fnc_CheckDenpyouType1(message));
  EXPECT_EQ(message, "自社伝票番号が正常に印刷できません。");
}

}  // namespace
