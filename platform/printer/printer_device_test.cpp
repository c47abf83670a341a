/*
 * Drives the printer device through a recording backend and compares what the backend was asked to
 * do, as a log of events, with what the caller was told. Each test builds its own device from a
 * configuration that lists printers, papers, bins and planned refusals, then calls the public
 * printing interface. A test reads back the return values, the log and the number of sheets in
 * each document handed over. Accepted settings and drawn items show up in the log, so a call
 * missing from an expected log matters as much as one present.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/printer/printer_device.hpp"
#include "platform/printer/recording_device.hpp"

namespace printer {
namespace {

// The default is deliberately the second printer, so taking the first of the list would be
// noticed. Only this one has bin 15 and paper 8 added here. The last two figures of paper 8 are
// its extent less one 240 margin: 16838 - 240 = 16598 and 23811 - 240 = 23571.
RecordingConfig TwoPrinters() {
  RecordingConfig config;
  config.printers = {MakeRecordedPrinter("PRN-A"), MakeRecordedPrinter("prn-b")};
  config.printers[1].bins = {1, 15};
  config.printers[1].papers.push_back(RecordedPaper{8, 16838, 23811, 240, 240, 16598, 23571});
  config.defaultPrinter = "prn-b";
  return config;
}

TEST(PrinterDevice, ChoosesPrintersByExactName) {
  RecordingPrinter device(TwoPrinters());
  EXPECT_EQ(device.Printers(), (std::vector<std::string>{"PRN-A", "prn-b"}));
  EXPECT_EQ(device.DeviceName(), "prn-b");  // the default, taken without an event
  EXPECT_FALSE(device.SelectPrinter("prn-a"));
  EXPECT_FALSE(device.SelectPrinter("PRN-A "));
  EXPECT_EQ(device.DeviceName(), "prn-b");
  EXPECT_TRUE(device.SelectPrinter("PRN-A"));
  EXPECT_EQ(device.DeviceName(), "PRN-A");
  // Neither taking the default nor the two refused names left an event; only the accepted choice
  // did.
  EXPECT_EQ(device.Log(), "select PRN-A\n");
}

TEST(PrinterDevice, WithoutPrintersEveryOutputFails) {
  RecordingPrinter device(RecordingConfig{});
  EXPECT_EQ(device.DeviceName(), "");
  // The empty name equals what DeviceName just returned, yet it is refused because no installed
  // printer bears it.
  EXPECT_FALSE(device.SelectPrinter(""));
  EXPECT_FALSE(device.Print("A"));
  EXPECT_FALSE(device.Line(0, 0, 1, 1));
  EXPECT_FALSE(device.SetPaperSize(9));
  EXPECT_EQ(device.ScaleWidth(), 0.0f);
  // The output tried to open a document that never began: its end fails.
  EXPECT_FALSE(device.EndDoc());
  // The failed end still closed the document, so this call finds none open and succeeds.
  EXPECT_TRUE(device.EndDoc());
  EXPECT_TRUE(device.Events().empty());
}

// Whatever the printer refuses inside an open document makes the document
// fail: its end drops it and says so, and the next document starts afresh.
TEST(PrinterDevice, ARefusalInsideADocumentFailsItsEnd) {
  struct Case {
    const char* name;
    std::function<void(RecordingPrinter&)> run;  // the document, up to its end
    const char* log;
  };
  // Turns a failure switch of the configuration into a step that a case can run midway, after its
  // first output has succeeded. The member pointer is captured by value because the returned
  // lambda outlives the parameter.
  const auto refuse = [](bool RecordingConfig::*what) {
    return [what](RecordingPrinter& d) { d.Config().*what = true; };
  };
  // A log ending in abort shows that the backend had begun the document and was told to drop it.
  // When the start itself is refused the log stays empty, since there is nothing to abort. After
  // the refused paper 70, 'B' is still drawn: a failed document may go on taking output, but its
  // end drops all of it. In the further sheet case the refusal comes with 'B', because NewPage
  // only marks the sheet as pending.
  const Case cases[] = {
      {"a text",
       [&](RecordingPrinter& d) { d.Print("A"); refuse(&RecordingConfig::failText)(d); d.Print("B"); },
       "begin\ntext S1 0 0 'A'\nabort\n"},
      {"a line",
       [&](RecordingPrinter& d) { d.Print("A"); refuse(&RecordingConfig::failLine)(d); d.Line(0, 0, 9, 0); },
       "begin\ntext S1 0 0 'A'\nabort\n"},
      {"the document's start",
       [&](RecordingPrinter& d) { refuse(&RecordingConfig::failBegin)(d); d.Print("A"); d.Print("B"); }, ""},
      {"a further sheet",
       [&](RecordingPrinter& d) { d.Print("A"); refuse(&RecordingConfig::failSheet)(d); d.NewPage(); d.Print("B"); },
       "begin\ntext S1 0 0 'A'\nabort\n"},
      {"the paper of the sheets to come",
       [](RecordingPrinter& d) { d.Print("A"); d.SetPaperSize(70); d.Print("B"); },
       "begin\ntext S1 0 0 'A'\ntext S1 0 0 'B'\nabort\n"},
      {"the end",
       [&](RecordingPrinter& d) { d.Print("A"); refuse(&RecordingConfig::failEnd)(d); },
       "begin\ntext S1 0 0 'A'\nabort\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingPrinter device(TwoPrinters());
    device.Config().failureText = "why";
    c.run(device);
    // A refusal of the end cannot be known before EndDoc runs, so that case is let through by its
    // switch.
    EXPECT_TRUE(device.DocumentFailed() || device.Config().failEnd);
    EXPECT_FALSE(device.EndDoc());
    EXPECT_EQ(device.Log(), c.log);
    EXPECT_TRUE(device.Documents().empty());
    EXPECT_FALSE(device.DocumentOpen());
    // The next document, refused nothing, goes.
    device.Config() = TwoPrinters();
    device.ClearEvents();
    ASSERT_TRUE(device.Print("C"));
    EXPECT_FALSE(device.DocumentFailed());
    EXPECT_TRUE(device.EndDoc());
    EXPECT_EQ(device.Documents(), std::vector<int>{1});
    // Opening this document cleared the 'why' left by the failed one.
    EXPECT_EQ(device.FailureText(), "");
  }
}

// A refusal counts against a document only while one is open, so paper 70 does not spoil 'A'.
// KillDoc drops the failed 'B' along with its failure, which leaves the two one-sheet documents
// 'A' and 'C'.
TEST(PrinterDevice, RefusalsOutsideADocumentAndAKilledFailureLeaveTheNextDocumentWhole) {
  RecordingPrinter device(TwoPrinters());
  EXPECT_FALSE(device.SetPaperSize(70));
  ASSERT_TRUE(device.Print("A"));
  EXPECT_TRUE(device.EndDoc());
  device.Config().failText = true;
  EXPECT_FALSE(device.Print("B"));
  EXPECT_TRUE(device.KillDoc());
  device.Config().failText = false;
  ASSERT_TRUE(device.Print("C"));
  EXPECT_TRUE(device.EndDoc());
  EXPECT_EQ(device.Documents(), (std::vector<int>{1, 1}));
}

TEST(PrinterDevice, TheFailureTextNamesWhatTheBackendToldUntilTheNextEnd) {
  RecordingPrinter device(TwoPrinters());
  device.Config().failBegin = true;
  device.Config().failureText = "PDFの保存先フォルダを作成できません。\r\n/x";
  EXPECT_FALSE(device.Print("A"));
  EXPECT_TRUE(device.DocumentOpen());
  EXPECT_FALSE(device.SelectPrinter("PRN-A")) << "a failed document is still open until its end";
  EXPECT_FALSE(device.EndDoc());
  EXPECT_EQ(device.FailureText(), "PDFの保存先フォルダを作成できません。\r\n/x");
  {
    // WithFailureText asks the process-wide device, so the local one has to be installed first.
    ScopedDevice scope(device);
    EXPECT_EQ(WithFailureText("伝票を印刷できませんでした。"),
              "伝票を印刷できませんでした。\r\nPDFの保存先フォルダを作成できません。\r\n/x");
    // Ending with no document open succeeds and clears the old text, so the message below comes
    // back unchanged.
    EXPECT_TRUE(device.EndDoc());
    EXPECT_EQ(WithFailureText("伝票を印刷できませんでした。"), "伝票を印刷できませんでした。");
  }
}

// Documents open with the first output; a sheet exists once something is
// drawn on it.
TEST(PrinterDevice, DocumentsAndSheets) {
  struct Case {
    const char* name;
    std::function<void(PrinterDevice&)> run;
    const char* log;
    std::vector<int> documents;
  };
  // Sheet numbers run on across documents while the counts start again: 'B' is on S2, yet the
  // result is {1, 1}. Two NewPage calls in a row start a single sheet, begun only when the line is
  // drawn.
  const Case cases[] = {
      {"nothing drawn", [](PrinterDevice& d) { d.NewPage(); d.EndDoc(); }, "", {}},
      {"end right after a new page",
       [](PrinterDevice& d) { d.Print("A"); d.NewPage(); d.EndDoc(); },
       "begin\ntext S1 0 0 'A'\nend\n", {1}},
      {"two sheets",
       [](PrinterDevice& d) { d.Print("A"); d.NewPage(); d.NewPage(); d.Line(0, 0, 10, 0); d.EndDoc(); },
       "begin\ntext S1 0 0 'A'\nnewpage\nline S2 0 0 10 0 style 0\nend\n", {2}},
      {"a new page before any output",
       [](PrinterDevice& d) { d.NewPage(); d.Print("A"); d.EndDoc(); },
       "begin\ntext S1 0 0 'A'\nend\n", {1}},
      {"two documents",
       [](PrinterDevice& d) { d.Print("A"); d.EndDoc(); d.EndDoc(); d.Print("B"); d.EndDoc(); },
       "begin\ntext S1 0 0 'A'\nend\nbegin\ntext S2 0 0 'B'\nend\n", {1, 1}},
      {"aborted", [](PrinterDevice& d) { d.Print("A"); d.KillDoc(); d.EndDoc(); },
       "begin\ntext S1 0 0 'A'\nabort\n", {}},
      {"an empty text opens nothing", [](PrinterDevice& d) { d.Print(""); d.EndDoc(); }, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingPrinter device(TwoPrinters());
    c.run(device);
    EXPECT_EQ(device.Log(), c.log);
    EXPECT_EQ(device.Documents(), c.documents);
    EXPECT_FALSE(device.DocumentOpen());
  }
}

TEST(PrinterDevice, NoOtherPrinterWhileADocumentIsOpen) {
  RecordingPrinter device(TwoPrinters());
  ASSERT_TRUE(device.Print("A"));
  EXPECT_FALSE(device.SelectPrinter("PRN-A"));
  EXPECT_TRUE(device.EndDoc());
  EXPECT_TRUE(device.SelectPrinter("PRN-A"));
}

// Bin 15 and paper 8 belong to the default printer and are refused by configuration, whereas bin 3
// and paper 70 are refused without being listed. The final log holds only the two accepted
// settings, and its font size of 10 shows that size 0 changed nothing.
TEST(PrinterDevice, RefusalsKeepThePreviousSetting) {
  RecordingConfig config = TwoPrinters();
  config.refusedFonts = {"Nothing"};
  config.refusedBins = {15};
  config.refusedSizes = {8};
  config.refusedExtents = {9999};
  RecordingPrinter device(config);
  ASSERT_TRUE(device.SetFontName("ＭＳ ゴシック"));
  EXPECT_FALSE(device.SetFontName("Nothing"));
  EXPECT_FALSE(device.SetFontSize(0));
  EXPECT_EQ(device.FontName(), "ＭＳ ゴシック");
  EXPECT_FALSE(device.SetPaperBin(15));  // refused
  EXPECT_FALSE(device.SetPaperBin(3));   // not a bin of the printer
  EXPECT_TRUE(device.SetPaperBin(1));
  EXPECT_EQ(device.PaperBin(), 1);
  EXPECT_FALSE(device.SetPaperSize(8));
  EXPECT_FALSE(device.SetPaperSize(70));
  EXPECT_EQ(device.PaperSize(), 9);
  EXPECT_FALSE(device.SetHeight(9999));
  EXPECT_FALSE(device.SetWidth(-5));
  EXPECT_EQ(device.Height(), 16838);
  EXPECT_FALSE(device.SetScaleMode(3));
  EXPECT_FALSE(device.SetDrawStyle(7));
  EXPECT_EQ(device.Log(), "font ＭＳ ゴシック 10\nbin 1\n");
}

TEST(PrinterDevice, ExtentAndPrintableArea) {
  RecordingPrinter device(TwoPrinters());
  ASSERT_TRUE(device.SetScaleMode(kScaleInches));
  // A4 with a sixth of an inch unprintable on each side.
  EXPECT_FLOAT_EQ(device.ScaleWidth(), (11906 - 480) / 1440.0f);
  EXPECT_FLOAT_EQ(device.ScaleHeight(), (16838 - 480) / 1440.0f);
  // Extents are in twips even though the scale is inches. Each call keeps the other side: first
  // 11906 x 7200, then 15840 x 7200.
  ASSERT_TRUE(device.SetHeight(7200));
  ASSERT_TRUE(device.SetWidth(15840));
  EXPECT_EQ(device.PaperSize(), kPaperUser);
  EXPECT_EQ(device.Width(), 15840);
  EXPECT_EQ(device.Height(), 7200);
  EXPECT_FLOAT_EQ(device.ScaleHeight(), (7200 - 480) / 1440.0f);
  ASSERT_TRUE(device.SetPaperSize(8));
  EXPECT_EQ(device.Width(), 16838);
  EXPECT_EQ(device.Log(), "extent 11906 7200\nextent 15840 7200\nsize 8\n");
}

// The number an extent reports is only a report: a printer's paper of that
// number is a paper like any other.
TEST(PrinterDevice, APaperNumberedAsTheExtentCodeIsAPaper) {
  RecordingConfig config = TwoPrinters();
  config.printers[0].papers.push_back(RecordedPaper{kPaperUser, 15840, 7200, 0, 0, 15840, 7200});
  RecordingPrinter device(config);
  ASSERT_TRUE(device.SelectPrinter("PRN-A"));
  ASSERT_TRUE(device.SetHeight(5000));
  EXPECT_EQ(device.PaperSize(), kPaperUser);
  EXPECT_EQ(device.Height(), 5000);
  // The number is the same as the one already reported, so comparing numbers alone would wrongly
  // leave the 5000 height in place.
  ASSERT_TRUE(device.SetPaperSize(kPaperUser));
  EXPECT_EQ(device.Width(), 15840);
  EXPECT_EQ(device.Height(), 7200);
  EXPECT_FLOAT_EQ(device.ScaleHeight(), 7200);
}

TEST(PrinterDevice, PositionsReadBackAsWrittenAndFollowTheScale) {
  RecordingPrinter device(TwoPrinters());
  device.SetCurrentX(0.1f);
  device.SetCurrentY(1440.0f);
  EXPECT_EQ(device.CurrentX(), 0.1f);
  ASSERT_TRUE(device.SetScaleMode(kScaleInches));
  // Changing the scale converts the position: 1440 twips / 1440 = 1 inch.
  EXPECT_EQ(device.CurrentY(), 1.0f);
  device.SetCurrentX(1.59375f);
  device.SetCurrentY(0.696875f);
  ASSERT_TRUE(device.Print("漢"));
  const PrintEvent text = device.EventsOf(PrintEvent::Text).at(0);
  EXPECT_EQ(text.x, 1.59375f);
  EXPECT_EQ(text.y, 0.696875f);
  EXPECT_EQ(device.CurrentX(), 1.59375f);  // printing leaves the position
  EXPECT_EQ(device.Log(), "begin\ntext S1 1.59375 0.696875 '漢'\n");
}

TEST(PrinterDevice, GridDumpNamesCellsAtTheOffsets) {
  RecordingPrinter device(TwoPrinters());
  ASSERT_TRUE(device.SetScaleMode(kScaleInches));
  // GridDump is later given the same 10 and 5 and takes these offsets off again: ox is 567 / 1440
  // = 0.39375 inch, oy half of that. Columns are tenths of an inch and rows sixths, so 6.1 inches
  // becomes C61 and 11 / 6 becomes L11. The line's ends at 0.49 and 1.49 inches are named C5 and
  // C15, while its row keeps the half, L2.5.
  const double ox = 10 / 10.0 * 567 / 1440, oy = 5 / 10.0 * 567 / 1440;
  device.SetCurrentX(static_cast<float>(ox + 61 / 10.0));
  device.SetCurrentY(static_cast<float>(oy + 11 / 6.0));
  device.Print("1");
  device.NewPage();
  device.Line(static_cast<float>(ox + 0.5 - 0.01), static_cast<float>(oy + 2.5 / 6), static_cast<float>(ox + 1.5 - 0.01),
              static_cast<float>(oy + 2.5 / 6));
  EXPECT_EQ(device.GridDump(10, 5), "S1 L11 C61 '1'\nS2 LINE L2.5 C5-C15 style 0\n");
}

TEST(PrinterDevice, RecordingMeasuresOnAFixedModel) {
  RecordingPrinter device(TwoPrinters());
  ASSERT_TRUE(device.SetFontSize(11));
  EXPECT_EQ(device.TextWidth("A"), 110);
  EXPECT_EQ(device.TextHeight("A"), 220);
  ASSERT_TRUE(device.SetFontSize(10));
  EXPECT_EQ(device.TextWidth("個"), 200);
  // At size 10 a narrow character is 100 wide and a full one 200, so 100 + 100 + 200 = 400. The
  // half-width kana counts as narrow although it takes three bytes in UTF-8.
  EXPECT_EQ(device.TextWidth("ｱA個"), 400);
}

TEST(PrinterDevice, ProcessWideDeviceIsInstalledForAScope) {
  RecordingPrinter device(TwoPrinters());
  EXPECT_EQ(Device().Printers(), std::vector<std::string>{});
  {
    // The device is not owned by the scope, so it must be declared outside and outlive it.
    ScopedDevice scope(device);
    EXPECT_EQ(&Device(), &device);
  }
  EXPECT_NE(&Device(), &device);
}

}  // namespace
}  // namespace printer
