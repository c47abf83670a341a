/*
 * Checks SystemSpooler against a real profile file in a temporary folder, mostly through the PDF
 * printer, which needs no print server. The tests write entries with the profile functions or
 * through AddForm and then ask a spooler for the result. Since the spooler keeps no entries in
 * memory, a second object, or the same one after an edit, must see the file's present content. The
 * first test expects a machine without print queues.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QDir>

#include "platform/printer/system_spooler.hpp"
#include "platform/profile/profile.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace printer {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own and the path of a profile that does not exist yet.
class SystemSpoolerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number and the test name keep runs at the same time apart. A folder left by an
    // earlier run is removed first, so that no old entries are read.
    folder_ = fs::temp_directory_path() /
              ("spooler_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    ini_ = (folder_ / kSpoolerIniName).string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  // An 11 x 5 inch slip (279.4 x 127 mm) in thousandths of a millimetre, with the whole sheet
  // imageable.
  static PaperForm SlipForm(std::string name) {
    return PaperForm{kFormUser, std::move(name), 279400, 127000, 0, 0, 279400, 127000};
  }

  fs::path folder_;
  std::string ini_;
};

TEST_F(SystemSpoolerTest, WithoutAPrintServerOnlyThePdfPrinterIsListed) {
  SystemSpooler spooler(ini_);
  std::vector<std::string> names;
  ASSERT_TRUE(spooler.ListPrinters(names));
  EXPECT_EQ(names, std::vector<std::string>{"PDF出力"});
  std::string name;
  ASSERT_TRUE(spooler.DefaultPrinter(name));
  EXPECT_EQ(name, "PDF出力");
  std::vector<PaperEntry> papers;
  EXPECT_FALSE(spooler.Papers("Other", papers));
  EXPECT_FALSE(spooler.AddPrinterCopy("PDF出力", "PDF出力(ターンアラウンド1-2型)"));
}

TEST_F(SystemSpoolerTest, StandardPapersKeepTheirWindowsNumbers) {
  // The second round uses a new object on the same file: the numbers must not move.
  for (int call = 0; call < 2; ++call) {
    SystemSpooler spooler(ini_);
    std::vector<PaperEntry> papers;
    ASSERT_TRUE(spooler.Papers("PDF出力", papers));
    const auto a4 = std::find_if(papers.begin(), papers.end(), [](const PaperEntry& p) { return p.name == "A4"; });
    ASSERT_NE(a4, papers.end());
    EXPECT_EQ(a4->number, 9);
    EXPECT_EQ(a4->width, 210000);
    EXPECT_EQ(a4->height, 297000);
    int16_t number = 0;
    ASSERT_TRUE(spooler.DefaultPaper("PDF出力", number));
    EXPECT_EQ(number, 9);
  }
  // Built-in forms carry the same names as the papers.
  SystemSpooler spooler(ini_);
  PaperForm form;
  ASSERT_TRUE(spooler.GetForm("PDF出力", "A4", form));
  EXPECT_EQ(form, (PaperForm{kFormBuiltin, "A4", 210000, 297000, 0, 0, 210000, 297000}));
  // Form names are matched with their letter case.
  EXPECT_FALSE(spooler.GetForm("PDF出力", "a4", form));
}

TEST_F(SystemSpoolerTest, UserFormsLastInTheProfileWithTheirNumbers) {
  {
    SystemSpooler spooler(ini_);
    ASSERT_TRUE(spooler.AddForm("PDF出力", SlipForm("ターンアラウンド1-2型")));
    EXPECT_FALSE(spooler.AddForm("PDF出力", SlipForm("ターンアラウンド1-2型")));  // name in use
    EXPECT_FALSE(spooler.AddForm("PDF出力", SlipForm("A4")));                   // a built-in form's name
    ASSERT_TRUE(spooler.AddForm("PDF出力", SlipForm("Slip")));
    EXPECT_FALSE(spooler.AddForm("PDF出力", SlipForm("SLIP")));  // would overwrite "Slip" in the profile
  }
  SystemSpooler later(ini_);
  std::vector<PaperEntry> papers;
  ASSERT_TRUE(later.Papers("PDF出力", papers));
  ASSERT_GE(papers.size(), 2u);
  // User forms follow the printer's papers, here in the order they were added, so the last two
  // entries are the new ones.
  const PaperEntry& slip = papers[papers.size() - 2];
  EXPECT_EQ(slip.name, "ターンアラウンド1-2型");
  EXPECT_EQ(slip.number, 257);  // past 256, the device's code of a paper set by extent
  EXPECT_EQ(papers.back().name, "Slip");
  EXPECT_EQ(papers.back().number, 258);
  PaperForm form;
  ASSERT_TRUE(later.GetForm("PDF出力", "ターンアラウンド1-2型", form));
  EXPECT_EQ(form, SlipForm("ターンアラウンド1-2型"));
  std::vector<PaperForm> forms;
  ASSERT_TRUE(later.Forms("PDF出力", forms));
  // The three refused additions left nothing behind.
  EXPECT_EQ(std::count_if(forms.begin(), forms.end(), [](const PaperForm& f) { return f.flags == kFormUser; }), 2);
}

TEST_F(SystemSpoolerTest, AddingAFormFailsWhenTheProfileCannotBeWritten) {
  // The profile's folder is a regular file: no user can write under it.
  const fs::path blocker = folder_ / "blocker";
  // Opening the folder for the lock fails on a regular file, so the write gives up before a file
  // is made.
  std::ofstream(blocker) << "x";
  SystemSpooler spooler((blocker / kSpoolerIniName).string());
  EXPECT_FALSE(spooler.AddForm("PDF出力", SlipForm("ターンアラウンド1-2型")));
  PaperForm form;
  EXPECT_FALSE(spooler.GetForm("PDF出力", "ターンアラウンド1-2型", form));
}

TEST_F(SystemSpoolerTest, BinsKeepEachNameWithItsNumber) {
  // Three shapes of entry: with a name, with an empty name after the comma, and with a number that
  // is not next in line.
  ASSERT_TRUE(profile::WriteSection(ini_, "Bins PDF出力", {"1=Upper,上段", "4=Manual,", "15=Lower,下段"}));
  ASSERT_TRUE(profile::WriteString(ini_, "Printer PDF出力", "DefaultBin", "15"));
  SystemSpooler spooler(ini_);
  std::vector<BinEntry> bins;
  ASSERT_TRUE(spooler.Bins("PDF出力", bins));
  ASSERT_EQ(bins.size(), 3u);
  EXPECT_EQ(bins[0].number, 1);
  EXPECT_EQ(bins[0].name, "上段");
  EXPECT_EQ(bins[0].slot, "Upper");
  EXPECT_EQ(bins[1].number, 4);
  EXPECT_EQ(bins[1].name, "");
  EXPECT_EQ(bins[2].number, 15);
  EXPECT_EQ(bins[2].name, "下段");
  int16_t number = 0;
  ASSERT_TRUE(spooler.DefaultBin("PDF出力", number));
  EXPECT_EQ(number, 15);
}

TEST_F(SystemSpoolerTest, LargestPaperIsNeverNegative) {
  SystemSpooler spooler(ini_);
  int32_t w = 0, h = 0;
  ASSERT_TRUE(spooler.MaxExtent("PDF出力", w, h));  // 11 x 17 inches
  EXPECT_EQ(w, 2794);
  EXPECT_EQ(h, 4318);
  // The profile entry goes before the built-in size.
  ASSERT_TRUE(profile::WriteString(ini_, "Printer PDF出力", "MaxExtent", "3048,4318"));
  ASSERT_TRUE(spooler.MaxExtent("PDF出力", w, h));
  EXPECT_EQ(w, 3048);
  // A readable pair out of range gives no answer; the built-in size does not step in.
  ASSERT_TRUE(profile::WriteString(ini_, "Printer PDF出力", "MaxExtent", "-1,-1"));
  EXPECT_FALSE(spooler.MaxExtent("PDF出力", w, h));
  EXPECT_FALSE(spooler.MaxExtent("Nowhere", w, h));
}

TEST_F(SystemSpoolerTest, PdfFolderAndProperties) {
  SystemSpooler spooler(ini_);
  EXPECT_EQ(spooler.PdfFolder(), QDir::homePath().toStdString());
  ASSERT_TRUE(profile::WriteString(ini_, "Spooler", "PdfFolder", folder_.string()));
  EXPECT_EQ(spooler.PdfFolder(), folder_.string());
  std::string port;
  ASSERT_TRUE(spooler.PrinterPort("PDF出力", port));
  EXPECT_EQ(port, folder_.string());
  testui::ScriptedUi ui;
  EXPECT_TRUE(spooler.ShowProperties("PDF出力", ui));
  // Nothing is opened for an unknown printer, yet the call succeeds; the list below therefore
  // holds one document.
  EXPECT_TRUE(spooler.ShowProperties("Nowhere", ui));
  EXPECT_EQ(ui.OpenedDocuments(), std::vector<std::string>{folder_.string()});
  // A folder not made yet is made so that it shows; a desktop that cannot
  // show it is reported.
  const fs::path missing = folder_ / "not" / "yet";
  ASSERT_TRUE(profile::WriteString(ini_, "Spooler", "PdfFolder", missing.string()));
  // The folder is made before the desktop is asked, so it exists although the call fails.
  ui.SetOpenDocumentResult(false);
  EXPECT_FALSE(spooler.ShowProperties("PDF出力", ui));
  EXPECT_TRUE(fs::is_directory(missing));
  EXPECT_EQ(ui.OpenedDocuments().back(), missing.string());
}

}  // namespace
}  // namespace printer
