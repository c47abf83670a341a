// The print pipeline and the field printer, on the recording printer.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/data/record_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri2_map.hpp"
#include "keyindex/slip_marks.hpp"
#include "slipprint/dot_print.hpp"
#include "slipprint/field_printers.hpp"
#include "slipprint/print_denpyo.hpp"
#include "testing/datafolder/data_folder.hpp"
#include "testing/printer/slip_printing.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace {

using printer::PrintEvent;

constexpr const char* kNoPrinter =
    "印刷に使用するプリンタが選択されていません。\r\n印刷設定画面を開きプリンタを登録してください。";

// Builds a slip head with just its type and the first RanA text filled, enough to choose a layout
// and print one recognisable value.
Typ_DHead Slip(uint8_t type, const char* ranA) {
  Typ_DHead head;
  head.DenpyouFlag[Typ_DHead::DenpyouSyurui] = type;
  head.RanA[0].Set(ranA);
  return head;
}

// One event as the recording's log writes it.
std::string Line(const PrintEvent& e) {
  // Text and font events have no case and would come out as "?", so callers filter them out first.
  switch (e.kind) {
    case PrintEvent::Select: return "select " + e.name + "\n";
    case PrintEvent::Extent: return "extent " + std::to_string(e.width) + " " + std::to_string(e.height) + "\n";
    case PrintEvent::Bin: return "bin " + std::to_string(e.number) + "\n";
    case PrintEvent::Size: return "size " + std::to_string(e.number) + "\n";
    case PrintEvent::Begin: return "begin\n";
    case PrintEvent::NewPage: return "newpage\n";
    case PrintEvent::End: return "end\n";
    case PrintEvent::Abort: return "abort\n";
    default: return "?\n";
  }
}

int Count(const std::string& log, const std::string& line) {
  int n = 0;
  // Counts plain substrings, not whole lines, so the searched text must not occur inside another
  // log entry.
  for (std::size_t pos = log.find(line); pos != std::string::npos; pos = log.find(line, pos + 1)) ++n;
  return n;
}

// Holds the recording printer with its stored settings and a scripted user interface. Tests store
// settings, run the pipeline functions in their calling order and then read the recorded events.
class PipelineTest : public ::testing::Test {
 protected:
  // Loads and starts type `type`; events so far cleared.
  void Start(int16_t type = 0) {
    // A failed ASSERT leaves just this helper, not the calling test, which then runs on.
    ASSERT_TRUE(Fnc_LoadPrintSetting(type));
    int16_t failKind = 0;
    ASSERT_TRUE(Fnc_StartPrintJob(0, failKind, ui_));
    bench_.device.ClearEvents();
  }
  // Writes the bytes as given, so a test can store blanks, NULs or an unpadded name. The length
  // must stay within the 256 bytes of the record; what the text does not cover remains NUL.
  void StoreRawPrinterName(int type, const char* bytes, std::size_t length) {
    Typ_Text256 name{};
    std::memcpy(name.TextData.bytes, bytes, length);
    ASSERT_TRUE(Fnc_WriteText256(Kanri2RecPrinterName[type], name, true));
  }

  fixture::SlipPrinting bench_;
  testui::ScriptedUi ui_;
};

TEST_F(PipelineTest, AMissingPrinterIsReportedAndNothingIsPrinted) {
  struct Case {
    const char* name;
    std::string stored;  // raw bytes of the printer record
    std::string message;
  };
  const Case cases[] = {
      {"blank", std::string(256, ' '), kNoPrinter},
      {"NUL-filled", std::string(256, '\0'), kNoPrinter},
      {"not installed", "P9", "現在選択されているプリンタ P9 の情報がこのPCに存在しません。\r\n"
                              "印刷設定画面を開きプリンタを登録しなおしてください。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreRawPrinterName(0, c.stored.data(), c.stored.size());
    // Loading succeeds even though the printer is missing; the start is what reports it.
    ASSERT_TRUE(Fnc_LoadPrintSetting(0));
    ui_.ExpectMessage(c.message, forms::MsgKind::Warning);
    int16_t failKind = 0;
    // With a reportKind of 0 the warning is shown but failKind keeps its 0. The second call passes
    // -1 and gets 1.
    EXPECT_FALSE(Fnc_StartPrintJob(0, failKind, ui_));
    EXPECT_EQ(failKind, 0);  // not reported
    ui_.ExpectMessage(c.message, forms::MsgKind::Warning);
    EXPECT_FALSE(Fnc_StartPrintJob(-1, failKind, ui_));
    EXPECT_EQ(failKind, 1);
    ui_.Verify();
    // The printer test comes ahead of the device set-up, so not even a select is recorded.
    EXPECT_TRUE(bench_.device.Events().empty());
  }
}

TEST_F(PipelineTest, AStoredNameIsMatchedTrimmedAndTakesTheInstalledSpelling) {
  // The length of 4 covers the two blanks and the name. Trimming makes it match P1, and the
  // installed spelling without blanks is what gets loaded.
  StoreRawPrinterName(0, "  P1", 4);  // then NULs
  ASSERT_TRUE(Fnc_LoadPrintSetting(0));
  EXPECT_EQ(PrtPrinterName, "P1");
  int16_t failKind = 0;
  ASSERT_TRUE(Fnc_StartPrintJob(0, failKind, ui_));
  // The extent appears twice because height and width are set one after the other: 7200 twips is 5
  // inches high, then 15840 is 11 inches wide. The 11906 in between is still the old A4 width.
  EXPECT_EQ(bench_.device.Log(), "select P1\nfont ＭＳ 明朝 10\nfont ＭＳ 明朝 10\nextent 11906 7200\nextent 15840 7200\n");

  // Letter case counts: "p1" is not P1.
  StoreRawPrinterName(0, "p1", 2);
  ASSERT_TRUE(Fnc_LoadPrintSetting(0));
  EXPECT_EQ(PrtPrinterName, "p1");
}

TEST_F(PipelineTest, AFailedLoadKeepsThePreviousSettings) {
  auto settings = fixture::SlipPrinting::Defaults(1);
  settings.printer = "P2";
  bench_.Store(1, settings);
  // Type 1 uses P2 so that its settings can be told apart from those of type 0, which the failing
  // load below asks for.
  ASSERT_TRUE(Fnc_LoadPrintSetting(1));
  EXPECT_EQ(PrtPrinterName, "P2");
  EXPECT_FALSE(Fnc_LoadPrintSetting(2));  // no such type
  {
    // A second handle holds the paper record, so the load fails at that record. The block ends the
    // handle's life before the last check.
    fixture::OtherHandle other(dataslot::kKanri2);
    ASSERT_TRUE(other.Lock(Kanri2RecPaper[0]));
    EXPECT_FALSE(Fnc_LoadPrintSetting(0));
  }
  EXPECT_EQ(PrtPrinterName, "P2");
}

// One value through the field printer: its cells on the grid (margins of
// 0), as a table.
TEST_F(PipelineTest, FieldShaping) {
  struct Case {
    const char* text;
    int16_t align, zeroDigits;
    bool blankIfZero;
    const char* printed;
  };
  // With a width in align the text is set flush right: "120" in 6 cells starts at column 3.
  // Trailing zeros within the last zeroDigits places are left blank, so it prints as 12, and
  // "12350" with two such places loses one zero. A text too long for its width becomes a row of
  // asterisks, ten characters in 9 cells giving nine of them. "漢字" counts as 4 bytes and starts at
  // 6 - 4 = 2.
  const Case cases[] = {
      {"120", 6, 1, true, "S1 L0 C3 '12'\n"},  // the tenths cell stays empty
      {"125", 6, 1, true, "S1 L0 C3 '125'\n"},
      {"12300", 8, 2, true, "S1 L0 C3 '123'\n"},
      {"12350", 8, 2, true, "S1 L0 C3 '1235'\n"},
      {"0", 6, 1, true, ""},
      {"0", 0, 0, true, ""},
      {"00", 0, 0, true, ""},
      {"0.0", 0, 0, true, ""},
      {"01", 0, 0, true, "S1 L0 C0 '01'\n"},
      {"0", 9, 0, false, "S1 L0 C8 '0'\n"},
      {"00", 7, 1, false, "S1 L0 C5 '0'\n"},  // a correction to zero
      {"  AB  ", 0, 0, true, "S1 L0 C0 'AB'\n"},
      {"漢字", 6, 0, true, "S1 L0 C2 '漢字'\n"},  // alignment counts bytes
      {"1234567890", 9, 0, true, "S1 L0 C0 '*********'\n"},
      {"123456789", 9, 0, true, "S1 L0 C0 '123456789'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Start();
    EXPECT_TRUE(Fnc_PrintField(c.text, 0, 0, -1, 0, "", c.align, c.zeroDigits, c.blankIfZero));
    EXPECT_EQ(bench_.device.GridText(0, 0), c.printed);
    // Drops the open document, so the next case starts with an empty page.
    bench_.device.KillDoc();
  }
}

TEST_F(PipelineTest, FieldOffsetsAndStrikes) {
  Start();
  // Margins in hundredths of a millimetre, rounded with halves to even.
  PrtCoord.RawLong[0] = 1250;
  // Both margins lie on a half: 12.50 mm goes down to 12 and 13.50 mm goes up to 14, the even
  // neighbour each time.
  PrtCoord.RawLong[1] = 1350;
  ASSERT_TRUE(Fnc_PrintField("A", 3, 2, -1, 0, "", 0, 0, true));
  const PrintEvent a = bench_.device.EventsOf(PrintEvent::Text).back();
  // Whole millimetres become centimetres, then twips at 567 each, then inches at 1440. Column 3
  // adds 3 / 10 inch, and row 2 adds 2 / 6 inch in the line below.
  EXPECT_EQ(a.x, static_cast<float>(12 / 10.0 * 567 / 1440 + 0.3f));
  EXPECT_EQ(a.y, static_cast<float>(14 / 10.0 * 567 / 1440 + 2 / 6.0f));
  EXPECT_EQ(bench_.device.GridText(12, 14), "S1 L2 C3 'A'\n");

  // Item 5 three millimetres right and 127 up (stored 0): beyond the top.
  bench_.device.ClearEvents();
  PrtCoord.RawLong[0] = PrtCoord.RawLong[1] = 0;
  // An offset byte of 127 means no shift, so 130 moves the item 3 mm right. The vertical offsets
  // lie 51 bytes further on, where 0 moves it 127 mm up and off the page.
  PrtCoord.RawByte[5] = 130;
  PrtCoord.RawByte[5 + 51] = 0;
  EXPECT_TRUE(Fnc_PrintField("B", 0, 0, 5, 0, "", 0, 0, true));  // placed nowhere, still true
  // Printing and checking differ here: the print call returns true for a value off the page, the
  // check reports it.
  EXPECT_FALSE(Fnc_CheckField("B", 0, 0, 5, 0, "", 0, 0, true));
  PrtCoord.RawByte[5 + 51] = 127;
  ASSERT_TRUE(Fnc_PrintField("B", 0, 0, 5, 0, "", 0, 0, true));
  EXPECT_EQ(bench_.device.GridText(3, 0), "S1 L0 C0 'B'\n");
  // Items run from 0 to 50, as each has one horizontal and one vertical byte in blocks of 51.
  EXPECT_FALSE(Fnc_PrintField("B", 0, 0, 51, 0, "", 0, 0, true));  // no such item

  // A struck value: through the middle of its row, from its first digit.
  bench_.device.ClearEvents();
  // Four digits in 9 cells leave 5 blank, so the value starts at column 105 and the line runs from
  // 105 to 109 at half the row height.
  ASSERT_TRUE(Fnc_PrintField("1500", 100, 23, -1, 1, "1400", 9, 0, true));
  ASSERT_TRUE(Fnc_PrintField("1500", 100, 24, -1, 1, "   ", 9, 0, true));  // blank correction: no line
  EXPECT_EQ(bench_.device.GridText(0, 0), "S1 L23 C105 '1500'\nS1 LINE L23.5 C105-C109 style 0\nS1 L24 C105 '1500'\n");
}

TEST_F(PipelineTest, AFieldCheckTestsTheRowAndTheCells) {
  Start();
  bench_.device.ClearEvents();
  // At 6 lines an inch a 5 inch page has rows 0 to 29, so row 30 fails even for an empty text.
  EXPECT_TRUE(Fnc_CheckField("", 0, 29, -1, 0, "", 0, 0, true));
  EXPECT_FALSE(Fnc_CheckField("", 0, 30, -1, 0, "", 0, 0, true));  // row below the page
  // Eleven characters from column 100 need 111 columns; 11 inches at 10 characters each give 110.
  EXPECT_FALSE(Fnc_CheckField("ABCDEFGHIJK", 100, 0, -1, 0, "", 0, 0, true));
  // Checking must leave no trace on the device, since the print check runs without printing.
  EXPECT_TRUE(bench_.device.Events().empty());
}

TEST_F(PipelineTest, ASlipOfAnotherTypeIsNotPrinted) {
  // The stored type 2 has no layout, while the loaded settings are those of type 0.
  const int32_t recNo = bench_.ledgers.AddSlip(Slip(2, "01"), {});
  Start();
  const int16_t page = DotPrintPage;
  EXPECT_FALSE(Fnc_PrintDenpyou(recNo));
  EXPECT_TRUE(bench_.device.Events().empty());
  // An unchanged page number shows that the refused slip did not advance the sheet.
  EXPECT_EQ(DotPrintPage, page);
}

// The slip-entry print of one slip, in the callers' order.
TEST_F(PipelineTest, SlipEntryPrintsMarksAndRestores) {
  auto settings = fixture::SlipPrinting::Defaults(0);
  // Index 0 of the paper record is the bin and index 1 the paper, each with its switch in
  // RawLong2.
  settings.paper.RawLong[0] = 15;
  settings.paper.RawLong2[0] = 1;
  settings.paper.RawLong[1] = fixture::kSlipPaper;
  settings.paper.RawLong2[1] = 1;
  bench_.Store(0, settings);
  const int32_t recNo = bench_.ledgers.AddSlip(Slip(0, "01"), {});

  ASSERT_TRUE(Fnc_LoadPrintSetting(0));
  // The defaults are recorded while loading, before the job changes the bin and paper, and are
  // what the restore sends at the end.
  EXPECT_EQ(PrtDefaultBin, 1);
  EXPECT_EQ(PrtDefaultPaper, 9);
  int16_t failKind = 0;
  ASSERT_TRUE(Fnc_StartPrintJob(0, failKind, ui_));
  ASSERT_TRUE(Fnc_PrintDenpyou(recNo));
  ASSERT_TRUE(Fnc_EndPrintJob());
  // Marking follows a document that ended well, so a failed print does not leave the slip marked.
  ASSERT_TRUE(Fnc_MarkDenpyouPrinted(recNo));
  Fnc_RestorePrinterPaper();

  std::string steps;
  for (const PrintEvent& e : bench_.device.Events()) {
    if (e.kind != PrintEvent::Text && e.kind != PrintEvent::Font) steps += Line(e);
  }
  // The bin and paper are chosen before the document begins, and the defaults return after it has
  // ended. No newpage shows up for a single slip.
  EXPECT_EQ(steps, "select P1\nextent 11906 7200\nextent 15840 7200\nbin 15\nsize 300\nbegin\nend\nbin 1\nsize 9\n");
  EXPECT_EQ(bench_.device.GridText(0, 0), "S1 L0 C5 '01'\n");
  Typ_DHead head;
  ASSERT_TRUE(Fnc_ReadDHead(recNo, head));
  EXPECT_EQ(head.DenpyouFlag[Typ_DHead::PrintMark], 1);
}

TEST_F(PipelineTest, BatchPassesShareOneDocumentOrMakeOneEach) {
  std::vector<int32_t> slips;
  for (const char* a : {"1", "2", "3"}) slips.push_back(bench_.ledgers.AddSlip(Slip(0, a), {}));
  for (uint8_t perSlip : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(perSlip));
    auto settings = fixture::SlipPrinting::Defaults(0);
    settings.option.SetDefPerChk = perSlip;
    bench_.Store(0, settings);
    bench_.device.ClearEvents();
    ASSERT_TRUE(Fnc_LoadPrintSetting(0));
    int16_t failKind = 0;
    for (std::size_t i = 0; i < slips.size(); ++i) {
      // A shared document is started once, before the first slip; with a document for each slip
      // the set-up is repeated every time.
      if (i == 0 || perSlip != 0) {
        ASSERT_TRUE(Fnc_StartPrintJob(0, failKind, ui_));
      }
      ASSERT_TRUE(Fnc_PrintDenpyou(slips[i]));
    }
    Fnc_RestorePrinterPaper();
    if (perSlip == 0) Fnc_EndPrintJob();
    const std::string log = bench_.device.Log();
    EXPECT_EQ(Count(log, "select P1"), perSlip != 0 ? 3 : 1);
    // Three slips on one document give two page breaks: the advance after the last slip leaves no
    // blank sheet behind.
    EXPECT_EQ(Count(log, "newpage"), perSlip != 0 ? 0 : 2);
    EXPECT_EQ(Count(log, "end"), perSlip != 0 ? 3 : 1);
  }
  // Page counts by document over both passes: one of three pages, then three of one page each.
  // Clearing the events between passes does not clear this list.
  EXPECT_EQ(bench_.device.Documents(), (std::vector<int>{3, 1, 1, 1}));
}

TEST_F(PipelineTest, BinAndPaperOnlyWhenSwitchedOnAndRefusalsFailTheSetUp) {
  struct Case {
    const char* name;
    int32_t bin, useBin, paper, usePaper;
    bool starts;
    const char* events;  // bin and size events of the start
  };
  // 65551 is 65536 + 15, so cutting it to 16 bits would choose the valid bin 15; the start has to
  // fail instead. The last row uses numbers the printer lacks, which shows that switch values of 2
  // and -1 keep them from being sent.
  const Case cases[] = {
      {"neither", 15, 0, 300, 0, true, ""},
      {"bin", 15, 1, 300, 0, true, "bin 15\n"},
      {"paper", 15, 0, 300, 1, true, "size 300\n"},
      {"a bin the printer lacks", 3, 1, 0, 0, false, ""},
      {"a bin beyond 16 bits", 65551, 1, 0, 0, false, ""},
      {"a paper the printer lacks", 0, 0, 70, 1, false, ""},
      {"switch values other than 1 are off", 3, 2, 70, -1, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto settings = fixture::SlipPrinting::Defaults(0);
    settings.paper.RawLong[0] = c.bin;
    settings.paper.RawLong2[0] = c.useBin;
    settings.paper.RawLong[1] = c.paper;
    settings.paper.RawLong2[1] = c.usePaper;
    bench_.Store(0, settings);
    ASSERT_TRUE(Fnc_LoadPrintSetting(0));
    bench_.device.ClearEvents();
    int16_t failKind = 0;
    EXPECT_EQ(Fnc_StartPrintJob(-1, failKind, ui_), c.starts);
    // Success leaves failKind at its starting 0, and a refused bin or paper gives 2.
    EXPECT_EQ(failKind, c.starts ? 0 : 2);
    std::string events;
    for (const PrintEvent& e : bench_.device.Events()) {
      if (e.kind == PrintEvent::Bin) events += "bin " + std::to_string(e.number) + "\n";
      if (e.kind == PrintEvent::Size) events += "size " + std::to_string(e.number) + "\n";
    }
    EXPECT_EQ(events, c.events);
  }
}

TEST_F(PipelineTest, ARefusedFontFailsTheSetUpSilently) {
  // The font is set before the bin and paper, and its refusal counts as a failed set-up of kind 2,
  // which the caller has to report itself.
  bench_.device.Config().refusedFonts = {"ＭＳ 明朝"};
  ASSERT_TRUE(Fnc_LoadPrintSetting(0));
  int16_t failKind = 0;
  EXPECT_FALSE(Fnc_StartPrintJob(-1, failKind, ui_));
  EXPECT_EQ(failKind, 2);
}

}  // namespace
