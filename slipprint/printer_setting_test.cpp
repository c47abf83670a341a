/*
 * Runs the printer and form functions against a fake spooler that is installed for the life of
 * each test. The fixture gives it two printers: one with full data, and one whose default paper
 * and bin are missing from its lists. Tests change the fake's fields to bring about refusals, then
 * check results, messages and the calls it recorded. Each test gets a new fixture, so such changes
 * do not carry over; the PaperForm globals do, and the test that sets them resets them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "slipprint/printer_setting.hpp"
#include "testing/printer/fake_spooler.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace {

using testprinter::FakePaper;
using testprinter::FakeSpooler;

class PrinterSettingTest : public ::testing::Test {
 protected:
  PrinterSettingTest() : scope_(spooler_) {
    spooler_.AddBuiltinForms();
    auto& a = spooler_.AddPrinter("Printer A (x)");
    a.port = "USB001";
    a.papers = FakeSpooler::StandardPapers();
    // An unnamed paper placed last, so that the list test can find it at index 5.
    a.papers.push_back(FakePaper{260, "", 100000, 100000});
    // The unnamed bin stands in the middle: if it were dropped from one list only, 手差し would no
    // longer line up with 15.
    a.bins = {{1, "上段", ""}, {4, "", ""}, {15, "手差し", ""}};
    a.defaultPaper = 9;
    a.defaultBin = 15;
    // In tenths of a millimetre: 297 by 420 mm.
    a.maxExtent = std::make_pair(2970, 4200);
    auto& b = spooler_.AddPrinter("Other");
    b.papers = {FakePaper{9, "A4", 210000, 297000}};
    b.defaultPaper = 70;  // not among its papers
    b.defaultBin = 1;     // it has no bins
  }

  // Must be declared before scope_, which is built from it; members are destroyed in reverse
  // order, so the fake outlives its installation.
  FakeSpooler spooler_;
  printer::ScopedSpooler scope_;
};

TEST_F(PrinterSettingTest, PrinterListAndPort) {
  int32_t count = -1;
  // The old entry shows that the list is replaced, not added to.
  std::vector<std::string> names{"stale"};
  ASSERT_TRUE(Fnc_GetPrinterList(count, names));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(names, (std::vector<std::string>{"Printer A (x)", "Other"}));
  EXPECT_EQ(Fnc_GetPrinterPort("Printer A (x)"), "USB001");
  EXPECT_EQ(Fnc_GetPrinterPort("Nowhere"), "");
  // With no printers the call fails and must also empty the results of the call before.
  spooler_.printers.clear();
  EXPECT_FALSE(Fnc_GetPrinterList(count, names));
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(names.empty());
}

TEST_F(PrinterSettingTest, PaperListKeepsEmptyNamesWithTheirNumbers) {
  int32_t count = 0;
  std::vector<std::string> names;
  std::vector<int16_t> ids;
  // The second round passes in vectors that are already filled; if they were not cleared first,
  // the count would be 12.
  for (int call = 0; call < 2; ++call) {
    ASSERT_TRUE(Fnc_GetPaperList("Printer A (x)", count, names, ids));
    ASSERT_EQ(count, 6);
    EXPECT_EQ(names[0], "A4");
    EXPECT_EQ(ids[0], 9);
    EXPECT_EQ(names[5], "");
    EXPECT_EQ(ids[5], 260);
  }
  spooler_.printers[1].papers.clear();
  spooler_.printers[1].offersUserForms = false;
  ASSERT_TRUE(Fnc_GetPaperList("Other", count, names, ids));  // no papers: an empty list
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(Fnc_GetPaperList("Nowhere", count, names, ids));
}

TEST_F(PrinterSettingTest, BinListKeepsEveryNameWithItsOwnNumber) {
  int32_t count = 0;
  std::vector<int16_t> ids;
  std::vector<std::string> names;
  ASSERT_TRUE(Fnc_GetPaperBinList("Printer A (x)", count, ids, names));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(ids, (std::vector<int16_t>{1, 4, 15}));
  EXPECT_EQ(names, (std::vector<std::string>{"上段", "", "手差し"}));
  EXPECT_FALSE(Fnc_GetPaperBinList("Other", count, ids, names));  // no bins
  // The count was 3 after the call before, so 0 shows that a failed call resets it.
  EXPECT_EQ(count, 0);
}

TEST_F(PrinterSettingTest, DefaultPaperAndBinMustBeInTheirLists) {
  int16_t id = -1;
  std::string name = "kept";
  ASSERT_TRUE(Fnc_GetDefaultPaperSize("Printer A (x)", id, name));
  EXPECT_EQ(id, 9);
  EXPECT_EQ(name, "A4");
  ASSERT_TRUE(Fnc_GetDefaultPaperBin("Printer A (x)", id, name));
  EXPECT_EQ(id, 15);
  EXPECT_EQ(name, "手差し");

  // Marker values, so that any write by a failing call below would show.
  id = -1;
  name = "kept";
  // This query gives the bare number and does not look it up, so 70 is reported although no paper
  // has it.
  EXPECT_TRUE(Fnc_DevModePaperSize("Other", id));
  EXPECT_EQ(id, 70);
  id = -1;
  EXPECT_FALSE(Fnc_GetDefaultPaperSize("Other", id, name));
  // Fails at the list step, since this printer has no bins.
  EXPECT_FALSE(Fnc_GetDefaultPaperBin("Other", id, name));
  EXPECT_EQ(id, -1);
  EXPECT_EQ(name, "kept");
  // This printer does have bins, so the failure now comes from the missing default and not from
  // the list.
  spooler_.printers[0].defaultBin.reset();  // default settings without a bin
  EXPECT_FALSE(Fnc_GetDefaultPaperBin("Printer A (x)", id, name));
}

TEST_F(PrinterSettingTest, LargestPaper) {
  float w = 0, h = 0;
  ASSERT_TRUE(Fnc_GetMaxPaperExtent("Printer A (x)", true, w, h));
  EXPECT_EQ(w, 297.0f);
  EXPECT_EQ(h, 420.0f);
  ASSERT_TRUE(Fnc_GetMaxPaperExtent("Printer A (x)", false, w, h));
  // 297 / 25.4 = 11.6929 and 420 / 25.4 = 16.5354.
  EXPECT_NEAR(w, 11.6929, 1e-4);
  EXPECT_NEAR(h, 16.5354, 1e-4);
  // The platform's error value is no extent.
  spooler_.printers[0].maxExtent = std::make_pair(-1, -1);
  // 7 is a marker: the failing call must leave the sizes alone.
  w = h = 7;
  EXPECT_FALSE(Fnc_GetMaxPaperExtent("Printer A (x)", true, w, h));
  EXPECT_EQ(w, 7.0f);
  // The fixture gave this printer no extent.
  EXPECT_FALSE(Fnc_GetMaxPaperExtent("Other", true, w, h));
}

TEST_F(PrinterSettingTest, CopyName) {
  EXPECT_EQ(Fnc_MakePrinterCopyName("Printer A (x)", kPrinterCopySuffix), "Printer A (ターンアラウンド1-2型)");
  // The cut is at the first bracket, so both groups go.
  EXPECT_EQ(Fnc_MakePrinterCopyName("Printer(A)(B)", kPrinterCopySuffix), "Printer(ターンアラウンド1-2型)");
  EXPECT_EQ(Fnc_MakePrinterCopyName("LBP", kPrinterCopySuffix), "LBP(ターンアラウンド1-2型)");
}

TEST_F(PrinterSettingTest, CopyChecksAndMessages) {
  struct Case {
    const char* source;
    const char* target;
    bool listFails;
    const char* message;
  };
  // The rows follow the order of the function's checks, each one passing those before it. The
  // third row also shows that source and target are matched without regard to case. The last row
  // passes them all and is turned down by the spooler.
  const Case cases[] = {
      {"Printer A (x)", "Slip", true, "プリンタリストが取得できません。"},
      {"Missing", "Slip", false, "基のプリンターが存在しません。"},
      {"printer a (X)", "OTHER", false, "既に同名のプリンターが存在します。"},
      {"Printer A (x)", "Printer A (x)", false, "既に同名のプリンターが存在します。"},
      {"Printer A (x)", "Printer A (ターンアラウンド1-2型)", false, ""},  // the print system refuses
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    spooler_.listFails = c.listFails;
    // The old text must be gone even in the last row, where no message is set.
    std::string message = "stale";
    EXPECT_FALSE(Fnc_AddPrinterCopy(c.source, c.target, message));
    EXPECT_EQ(message, c.message);
  }
  // Of the five cases only the last got as far as the spooler.
  EXPECT_EQ(spooler_.CountOf("AddPrinterCopy"), 1);
  spooler_.copyAllowed = true;
  std::string message;
  EXPECT_TRUE(Fnc_AddPrinterCopy("Printer A (x)", "Copy", message));
  // The refused attempt was counted above but is not among the copies.
  EXPECT_EQ(spooler_.Copies(), std::vector<std::string>{"Printer A (x) -> Copy"});
}

TEST_F(PrinterSettingTest, PropertiesGoToTheSpoolerAndADesktopThatCannotShowThemIsNamed) {
  testui::ScriptedUi ui;
  // The fake shows the properties here, so no message is expected.
  Fnc_ShowPrinterProperties("Other", ui);
  EXPECT_EQ(spooler_.PropertiesShown(), std::vector<std::string>{"Other"});
  spooler_.propertiesShow = false;
  spooler_.pdfFolder = "/home/u/PDF";
  // Each message is announced before the call that should show it.
  ui.ExpectMessage("PDFの保存先フォルダを開けませんでした。\r\n/home/u/PDF", forms::MsgKind::Warning);
  // This name selects the text with the folder instead of the one with the printer's name.
  Fnc_ShowPrinterProperties("PDF出力", ui);
  ui.ExpectMessage("プリンタ Other のプロパティを開けませんでした。", forms::MsgKind::Warning);
  Fnc_ShowPrinterProperties("Other", ui);
  ui.Verify();
}

TEST_F(PrinterSettingTest, FormParameters) {
  // Width and name are taken while the height falls back, so the three are handled separately.
  Fnc_SetPaperFormParam(8.5f, -1, "X");
  EXPECT_EQ(PaperFormWidth, 8.5f);
  EXPECT_EQ(PaperFormHeight, 5.0f);
  EXPECT_EQ(PaperFormName, "X");
  // Also puts the globals back, as they outlive the test.
  Fnc_SetPaperFormParam(-1, -1, "");
  EXPECT_EQ(PaperFormWidth, 11.0f);
  EXPECT_EQ(PaperFormHeight, 5.0f);
  EXPECT_EQ(PaperFormName, "ターンアラウンド1-2型");
}

TEST_F(PrinterSettingTest, EnumeratingForms) {
  // 11 by 5 inches: 11 x 25400 = 279400 and 5 x 25400 = 127000.
  spooler_.serverForms.push_back(Typ_PaperForm{0, "Slip", 279400, 127000, 0, 0, 279400, 127000});
  spooler_.serverForms.push_back(Typ_PaperForm{0, "", 1000, 1000, 0, 0, 1000, 1000});
  struct Case {
    int32_t kind;
    int32_t count;
  };
  // Five built-in, two user forms (one unnamed, left out), no printer form:
  // the printer's papers are all built-in except the unnamed one.
  for (const Case c : {Case{-1, 6}, Case{0, 1}, Case{1, 5}, Case{2, 0}, Case{3, 0}}) {
    SCOPED_TRACE(c.kind);
    // A wrong count and three blank forms go in, to show that both are replaced.
    int32_t count = -1;
    std::vector<Typ_PaperForm> forms(3);
    ASSERT_TRUE(Fnc_EnumPaperForms("Printer A (x)", count, forms, c.kind));
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(forms.size(), static_cast<std::size_t>(c.count));
  }
  int32_t count = 0;
  std::vector<Typ_PaperForm> forms;
  spooler_.serverForms.clear();
  // Finding no forms is a success with count 0; only the unknown printer below is a failure.
  ASSERT_TRUE(Fnc_EnumPaperForms("Other", count, forms, 0));  // no user forms
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(Fnc_EnumPaperForms("Nowhere", count, forms, -1));
}

TEST_F(PrinterSettingTest, ReadingAndAddingForms) {
  Typ_PaperForm form;
  ASSERT_TRUE(Fnc_GetPaperForm("Printer A (x)", "A4", form));
  EXPECT_EQ(form, (Typ_PaperForm{1, "A4", 210000, 297000, 0, 0, 210000, 297000}));
  EXPECT_FALSE(Fnc_GetPaperForm("Printer A (x)", "No such form", form));

  // A built-in form's name: nothing is asked of the server.
  EXPECT_FALSE(Fnc_AddPaperForm("Printer A (x)", "A4", {279400, 127000}, {0, 0, 279400, 127000}));
  // The count of 0 shows that the lookup ended the call, and not a refusal by the server.
  EXPECT_EQ(spooler_.CountOf("AddForm"), 0);

  spooler_.addFormAllowed = false;  // no right to change the server's forms
  // No form has this name yet, so the request does reach the server and is refused there.
  EXPECT_FALSE(Fnc_AddPaperForm("Printer A (x)", kSlipPaperFormName, {279400, 127000}, {0, 0, 279400, 127000}));
  EXPECT_TRUE(spooler_.AddedForms().empty());
  spooler_.addFormAllowed = true;
  ASSERT_TRUE(Fnc_AddPaperForm("Printer A (x)", kSlipPaperFormName, {279400, 127000}, {0, 0, 279400, 127000}));
  // The leading 0 is the user-form flag, which Fnc_AddPaperForm fills in itself; the caller gives
  // only name, size and area.
  EXPECT_EQ(FakeSpooler::FormText(spooler_.AddedForms().at(0)),
            "{0, \"ターンアラウンド1-2型\", 279400, 127000, 0, 0, 279400, 127000}");
  ASSERT_TRUE(Fnc_GetPaperForm("Other", kSlipPaperFormName, form));  // the server's, seen by every printer
  EXPECT_EQ(form.flags, 0);
}

TEST_F(PrinterSettingTest, AreaCheck) {
  EXPECT_TRUE(Fnc_CheckFormArea({279400, 127000}, {0, 0, 279400, 127000}));
  // The right edge lies beyond the width of 279400 and still passes, as the two are not compared.
  EXPECT_TRUE(Fnc_CheckFormArea({279400, 127000}, {0, 0, 300000, 127000}));
  // Right 500 is less than left 1000.
  EXPECT_FALSE(Fnc_CheckFormArea({279400, 127000}, {1000, 0, 500, 127000}));
  // The top edge is one unit below the sheet's height of 127000.
  EXPECT_FALSE(Fnc_CheckFormArea({279400, 127000}, {0, 127001, 279400, 127001}));
  // Fails because left 0 is greater than the width of -2540.
  EXPECT_FALSE(Fnc_CheckFormArea({-2540, -2540}, {0, 0, -2540, -2540}));
}

TEST_F(PrinterSettingTest, UnitConversions) {
  EXPECT_EQ(Fnc_ToThousandthMm(false, 5), 127000);
  EXPECT_EQ(Fnc_ToThousandthMm(false, 11), 279400);
  EXPECT_EQ(Fnc_ToThousandthMm(true, 1.5f), 15000);
  EXPECT_EQ(Fnc_ToThousandthMm(true, 0.00005f), 0);  // 0.5 rounds to even
  // 1e9 x 25400 is 2.54e13, far above the 32-bit limit.
  EXPECT_EQ(Fnc_ToThousandthMm(false, 1e9f), 0);     // out of range
  EXPECT_EQ(Fnc_FromThousandthMm(false, 127000), 5.0f);
  EXPECT_EQ(Fnc_FromThousandthMm(false, 279400), 11.0f);
  EXPECT_EQ(Fnc_FromThousandthMm(false, 210000), 8.27f);
  EXPECT_EQ(Fnc_FromThousandthMm(true, 210000), 21.0f);
  // 127100 / 25400 = 5.0039 rounds down to 5.00, while 127200 / 25400 = 5.0079 rounds up to 5.01.
  EXPECT_EQ(Fnc_FromThousandthMm(false, 127100), 5.0f);
  EXPECT_EQ(Fnc_FromThousandthMm(false, 127200), 5.01f);
  EXPECT_EQ(Fnc_FromThousandthMm(true, 3276750), 0.0f);  // 327.675 overflows the rounding
  // 32767.49 hundredths round to 32767, the largest value that is kept.
  EXPECT_EQ(Fnc_FromThousandthMm(true, 3276749), 327.67f);
}

}  // namespace
