#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QProcess>
#include <QRegularExpression>

#include "platform/printer/qt_device.hpp"
#include "platform/printer/recording_device.hpp"
#include "platform/printer/system_spooler.hpp"
#include "platform/profile/profile.hpp"

namespace printer {
namespace {

namespace fs = std::filesystem;

// Texts on the slip grid (10 columns and 6 lines per inch, shifted 10 mm
// right and 5 mm down), played on every backend.
struct GridCase {
  int column;
  int line;
  std::string text;
};
const std::vector<GridCase> kGridCases = {
    {12, 3, "1"}, {0, 0, "A"}, {50, 20, "漢字"}, {100, 27, "9"},
};
constexpr double kOffsetX = 10 / 10.0 * 567 / 1440;  // inches
constexpr double kOffsetY = 5 / 10.0 * 567 / 1440;

float CellX(int column) { return static_cast<float>(kOffsetX + column / 10.0); }
float CellY(int line) { return static_cast<float>(kOffsetY + line / 6.0); }

// The slip paper, 11 x 5 inches, then every case character by character.
void PrintGridCases(PrinterDevice& device, const std::string& printerName) {
  ASSERT_TRUE(device.SelectPrinter(printerName));
  ASSERT_TRUE(device.SetFontName("ＭＳ 明朝"));
  ASSERT_TRUE(device.SetFontSize(10));
  ASSERT_TRUE(device.SetScaleMode(kScaleInches));
  ASSERT_TRUE(device.SetHeight(7200));
  ASSERT_TRUE(device.SetWidth(15840));
  for (const GridCase& c : kGridCases) {
    int cell = 0;
    for (std::size_t i = 0; i < c.text.size();) {
      const std::size_t n = (static_cast<unsigned char>(c.text[i]) < 0x80) ? 1 : 3;
      device.SetCurrentX(CellX(c.column + cell));
      device.SetCurrentY(CellY(c.line));
      ASSERT_TRUE(device.Print(c.text.substr(i, n)));
      cell += n == 1 ? 1 : 2;
      i += n;
    }
  }
  ASSERT_TRUE(device.EndDoc());
}

std::string RunTool(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  if (!process.waitForFinished(10000) || process.exitCode() != 0) return {};
  return process.readAllStandardOutput().toStdString();
}

class QtDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("qt_device_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "pdf");
    ini_ = (folder_ / kSpoolerIniName).string();
    ASSERT_TRUE(profile::WriteString(ini_, "Spooler", "PdfFolder", (folder_ / "pdf").string()));
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::vector<fs::path> Files() const {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder_ / "pdf")) files.push_back(e.path());
    return files;
  }

  fs::path folder_;
  std::string ini_;
};

TEST_F(QtDeviceTest, RecordingHoldsTheGridPositions) {
  RecordingConfig config;
  config.printers = {MakeBorderlessPrinter("PDF出力")};
  RecordingPrinter device(config);
  PrintGridCases(device, "PDF出力");
  EXPECT_EQ(device.GridDump(10, 5), "S1 L3 C12 '1'\nS1 L0 C0 'A'\nS1 L20 C50 '漢'\nS1 L20 C52 '字'\nS1 L27 C100 '9'\n");
  const PrintEvent first = device.EventsOf(PrintEvent::Text).at(0);
  EXPECT_EQ(first.x, 1.59375f);
  EXPECT_EQ(first.y, 0.696875f);
}

TEST_F(QtDeviceTest, PdfPrinterPutsEachCellInItsBand) {
  SystemSpooler spooler(ini_);
  QtPrinterDevice device(spooler);
  PrintGridCases(device, "PDF出力");
  ASSERT_EQ(device.WrittenFiles().size(), 1u);
  const std::vector<fs::path> files = Files();
  ASSERT_EQ(files.size(), 1u);  // no part file left beside it
  EXPECT_EQ(files[0].string(), device.WrittenFiles()[0]);
  EXPECT_EQ(files[0].extension(), ".pdf");

  const std::string info = RunTool("pdfinfo", {QString::fromStdString(files[0].string())});
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Page size:       792 x 360 pts"), std::string::npos) << info;

  const std::string bbox = RunTool("pdftotext", {"-bbox", QString::fromStdString(files[0].string()), "-"});
  struct Word {
    double xMin, yMin, yMax;
    std::string text;
  };
  std::vector<Word> words;
  const QRegularExpression word(QStringLiteral(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re"));
  for (auto it = word.globalMatch(QString::fromStdString(bbox)); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    words.push_back(Word{m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(4).toDouble(),
                         m.captured(5).toStdString()});
  }
  // Every character where the recording device put it: its left edge at the
  // cell, its box inside the line's band.
  RecordingConfig config;
  config.printers = {MakeBorderlessPrinter("PDF出力")};
  RecordingPrinter recording(config);
  PrintGridCases(recording, "PDF出力");
  const std::vector<PrintEvent> texts = recording.EventsOf(PrintEvent::Text);
  ASSERT_EQ(words.size(), texts.size()) << bbox;
  for (const PrintEvent& e : texts) {
    SCOPED_TRACE(e.name);
    const auto found = std::find_if(words.begin(), words.end(), [&](const Word& w) { return w.text == e.name; });
    ASSERT_NE(found, words.end()) << bbox;
    const double top = e.y * 72.0, bottom = top + 72.0 / 6;
    EXPECT_NEAR(found->xMin, e.x * 72.0, 1.0);
    EXPECT_GE(found->yMin, top - 0.01);
    EXPECT_LE(found->yMax, bottom + 0.01);
  }
  EXPECT_NEAR(CellX(12) * 72.0, 114.75, 1e-4);
  EXPECT_NEAR(CellY(3) * 72.0, 50.175, 1e-4);
}

TEST_F(QtDeviceTest, EachDocumentIsAFileAndAnAbortedOneLeavesNone) {
  SystemSpooler spooler(ini_);
  QtPrinterDevice device(spooler);
  ASSERT_TRUE(device.SelectPrinter("PDF出力"));
  EXPECT_EQ(device.PaperSize(), 9);
  EXPECT_TRUE(device.EndDoc());  // nothing drawn: no file
  ASSERT_TRUE(device.Print("A"));
  ASSERT_TRUE(device.EndDoc());
  ASSERT_TRUE(device.Line(0, 0, 1440, 0));
  ASSERT_TRUE(device.EndDoc());
  ASSERT_TRUE(device.Print("B"));
  ASSERT_TRUE(device.KillDoc());
  EXPECT_EQ(device.WrittenFiles().size(), 2u);
  EXPECT_EQ(Files().size(), 2u);
  for (const std::string& file : device.WrittenFiles()) {
    EXPECT_NE(RunTool("pdfinfo", {QString::fromStdString(file)}).find("Pages:           1\n"), std::string::npos);
  }
}

TEST_F(QtDeviceTest, APdfFolderThatIsMissingFailsTheOutput) {
  ASSERT_TRUE(profile::WriteString(ini_, "Spooler", "PdfFolder", (folder_ / "missing").string()));
  SystemSpooler spooler(ini_);
  QtPrinterDevice device(spooler);
  ASSERT_TRUE(device.SelectPrinter("PDF出力"));
  EXPECT_FALSE(device.Print("A"));
  EXPECT_FALSE(device.DocumentOpen());
}

TEST_F(QtDeviceTest, PrinterListAndFonts) {
  SystemSpooler spooler(ini_);
  QtPrinterDevice device(spooler);
  EXPECT_EQ(device.Printers(), std::vector<std::string>{"PDF出力"});
  EXPECT_EQ(device.DeviceName(), "PDF出力");
  EXPECT_FALSE(device.SelectPrinter("pdf出力"));
  EXPECT_EQ(QFontInfo(QFont(QStringLiteral("ＭＳ 明朝"))).family(), QStringLiteral("IPAMincho"));
  EXPECT_EQ(QFontInfo(QFont(QStringLiteral("ＭＳ ゴシック"))).family(), QStringLiteral("IPAGothic"));
  // A4 at 600 dpi: the whole sheet is printable.
  EXPECT_EQ(device.Width(), 11906);
  EXPECT_EQ(device.Height(), 16838);
  EXPECT_NEAR(device.ScaleWidth(), 11906, 1);
}

}  // namespace
}  // namespace printer
