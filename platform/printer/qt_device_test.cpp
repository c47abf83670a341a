/*
 * Runs QtPrinterDevice through its public printing calls on the "PDF出力" printer and examines the
 * files it leaves. Each test gets a temporary folder with its own spooler profile, so the PDF
 * folder and the forms are under its control. Layout is checked by playing the same slip on a
 * RecordingPrinter and comparing positions with the text boxes pdftotext reports; pens and fills
 * are checked on pixels rendered by pdftoppm. The tests need these Poppler tools, pdfinfo and the
 * IPA fonts on the machine.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include "platform/printer/qt_device.hpp"
#include "platform/printer/recording_device.hpp"
#include "platform/printer/system_spooler.hpp"
#include "platform/profile/profile.hpp"
#include "testing/faults/fault_copy.hpp"
#include "testing/pdf/pdf_reader.hpp"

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
// Out of page order on purpose of the dump, which lists texts as they were printed. No character
// occurs twice, which lets the PDF test find a word by its text alone.
const std::vector<GridCase> kGridCases = {
    {12, 3, "1"}, {0, 0, "A"}, {50, 20, "漢字"}, {100, 27, "9"},
};
// Millimetres to centimetres, then 567 twips to a centimetre and 1440 to an inch: 10 mm gives
// 0.39375 inches and 5 mm gives 0.196875.
constexpr double kOffsetX = 10 / 10.0 * 567 / 1440;  // inches
constexpr double kOffsetY = 5 / 10.0 * 567 / 1440;

float CellX(int column) { return static_cast<float>(kOffsetX + column / 10.0); }
float CellY(int line) { return static_cast<float>(kOffsetY + line / 6.0); }

// The slip paper, 11 x 5 inches, then every case character by character.
void PrintGridCases(PrinterDevice& device, const std::string& printerName) {
  // A failed ASSERT leaves only this helper, not the test that called it, so callers go on to
  // check the result themselves.
  ASSERT_TRUE(device.SelectPrinter(printerName));
  ASSERT_TRUE(device.SetFontName("ＭＳ 明朝"));
  ASSERT_TRUE(device.SetFontSize(10));
  // Text positions are in inches from here on, while the height and width of the paper are still
  // given in twips: 7200 is 5 inches and 15840 is 11.
  ASSERT_TRUE(device.SetScaleMode(kScaleInches));
  ASSERT_TRUE(device.SetHeight(7200));
  ASSERT_TRUE(device.SetWidth(15840));
  for (const GridCase& c : kGridCases) {
    int cell = 0;
    for (std::size_t i = 0; i < c.text.size();) {
      // Splits UTF-8 into characters, taking one byte for ASCII and three for anything else. A
      // case with characters of two or four bytes would be cut wrongly.
      const std::size_t n = (static_cast<unsigned char>(c.text[i]) < 0x80) ? 1 : 3;
      device.SetCurrentX(CellX(c.column + cell));
      device.SetCurrentY(CellY(c.line));
      ASSERT_TRUE(device.Print(c.text.substr(i, n)));
      // A full-width character fills two columns, so 漢 at column 50 puts 字 at column 52.
      cell += n == 1 ? 1 : 2;
      i += n;
    }
  }
  ASSERT_TRUE(device.EndDoc());
}

// Returns the tool's output, or an empty string when it can't start, takes over 10 seconds or
// exits with an error. A missing tool therefore shows up as a failed search in the caller.
std::string RunTool(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  if (!process.waitForFinished(10000) || process.exitCode() != 0) return {};
  return process.readAllStandardOutput().toStdString();
}

class QtDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs apart; leftovers under the same name are
    // cleared first.
    folder_ = fs::temp_directory_path() /
              ("qt_device_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "pdf");
    ini_ = (folder_ / kSpoolerIniName).string();
    ASSERT_TRUE(profile::WriteString(ini_, "Spooler", "PdfFolder", (folder_ / "pdf").string()));
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Lists whatever is in the folder, part files included, so a count also proves that no part file
  // remains.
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
  // The arguments are the slip's shift in millimetres, taken off again to get back whole lines and
  // columns.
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
  // In points, 72 to the inch: 11 x 5 inches is 792 x 360.
  EXPECT_NE(info.find("Page size:       792 x 360 pts"), std::string::npos) << info;

  const std::string bbox = RunTool("pdftotext", {"-bbox", QString::fromStdString(files[0].string()), "-"});
  struct Word {
    double xMin, yMin, yMax;
    std::string text;
  };
  // Boxes are in points from the top left of the page. The third group, xMax, is matched but not
  // kept, since advance widths aren't compared.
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
  // Equal counts mean that each printed character came out as a word of its own, 漢 and 字 included.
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
  // 9 is A4, the paper in force before any is chosen.
  EXPECT_EQ(device.PaperSize(), 9);
  EXPECT_TRUE(device.EndDoc());  // nothing drawn: no file
  EXPECT_EQ(device.WrittenCount(), 0u);
  ASSERT_TRUE(device.Print("A"));
  ASSERT_TRUE(device.EndDoc());
  // A line alone is enough to start a document. Both documents may end within one second, in which
  // case the second name gets a "_2" instead of replacing the first file.
  ASSERT_TRUE(device.Line(0, 0, 1440, 0));
  ASSERT_TRUE(device.EndDoc());
  // Each ended document names its file.
  EXPECT_EQ(device.WrittenCount(), 2u);
  EXPECT_EQ(device.WrittenFile(), device.WrittenFiles().back());
  ASSERT_TRUE(device.Print("B"));
  // The killed document had already begun its part file; the counts below show that it is gone and
  // that the two finished files are untouched.
  ASSERT_TRUE(device.KillDoc());
  EXPECT_EQ(device.WrittenFiles().size(), 2u);
  EXPECT_EQ(Files().size(), 2u);
  for (const std::string& file : device.WrittenFiles()) {
    EXPECT_NE(RunTool("pdfinfo", {QString::fromStdString(file)}).find("Pages:           1\n"), std::string::npos);
  }
}

TEST_F(QtDeviceTest, AMissingPdfFolderIsMadeWithItsParentsForTheUserAlone) {
  struct Case {
    const char* name;
    std::string setting;  // the key's value
    fs::path made;        // the folder that must be made, and its first new parent
    fs::path parent;
  };
  const Case cases[] = {
      {"absolute", (folder_ / "new" / "pdf").string(), folder_ / "new" / "pdf", folder_ / "new"},
      {"beside the profile", "rel/pdf", folder_ / "rel" / "pdf", folder_ / "rel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(profile::WriteString(ini_, "Spooler", "PdfFolder", c.setting));
    SystemSpooler spooler(ini_);
    QtPrinterDevice device(spooler);
    ASSERT_TRUE(device.SelectPrinter("PDF出力"));
    ASSERT_TRUE(device.Print("A"));
    ASSERT_TRUE(device.EndDoc());
    ASSERT_EQ(device.WrittenFiles().size(), 1u);
    EXPECT_EQ(fs::path(device.WrittenFiles()[0]).parent_path(), c.made);
    for (const fs::path& folder : {c.made, c.parent}) {
      struct stat st {};
      // The mode is checked on the parent as well, because each folder made on the way must be
      // closed to others, not just the last one.
      ASSERT_EQ(::stat(folder.c_str(), &st), 0) << folder;
      EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
  }
}

// A folder that cannot be made or written fails the document, which names
// the folder; nothing is left behind.
TEST_F(QtDeviceTest, APdfFolderThatCannotBeMadeOrWrittenFailsTheDocumentNamingIt) {
  // A folder can't be created below a regular file, which gives the first failure; the second
  // folder exists but lacks write permission, so the failure comes when the file is opened.
  std::ofstream(folder_ / "plain") << "x";
  fs::create_directories(folder_ / "readonly");
  fs::permissions(folder_ / "readonly", fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    const char* name;
    fs::path folder;
    const char* what;
  };
  std::vector<Case> cases = {
      {"under a plain file", folder_ / "plain" / "pdf", "PDFの保存先フォルダを作成できません。"},
  };
  if (::geteuid() != 0) {  // the superuser writes into any folder
    cases.push_back({"read-only", folder_ / "readonly", "PDFの保存先フォルダに書き込めません。"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(profile::WriteString(ini_, "Spooler", "PdfFolder", c.folder.string()));
    SystemSpooler spooler(ini_);
    QtPrinterDevice device(spooler);
    ASSERT_TRUE(device.SelectPrinter("PDF出力"));
    // The document opens at the first drawing call, so that is where the failure appears. It then
    // stays open in a failed state: further drawing fails too, and EndDoc reports the failure and
    // closes it.
    EXPECT_FALSE(device.Print("A"));
    EXPECT_FALSE(device.Line(0, 0, 1440, 0));
    EXPECT_TRUE(device.DocumentOpen());
    EXPECT_FALSE(device.EndDoc());
    EXPECT_EQ(device.FailureText(), std::string(c.what) + "\r\n" + c.folder.string());
    EXPECT_TRUE(device.WrittenFiles().empty());
  }
  // Write permission comes back so that TearDown could delete a file left inside.
  fs::permissions(folder_ / "readonly", fs::perms::owner_all);
  EXPECT_TRUE(fs::is_empty(folder_ / "readonly"));
}

TEST_F(QtDeviceTest, AFileThatCannotTakeItsNameIsNotWrittenAndTheEndFails) {
  SystemSpooler spooler(ini_);
  QtPrinterDevice device(spooler);
  ASSERT_TRUE(device.SelectPrinter("PDF出力"));
  ASSERT_TRUE(device.Print("A"));
  fixture::FaultyCopies faults;
  // Makes the first rename fail, which hits the step that gives the part file its final name.
  // Fired() proves the failure was really met.
  faults.FailRename(1);
  EXPECT_FALSE(device.EndDoc());
  EXPECT_TRUE(faults.Fired());
  EXPECT_TRUE(Files().empty()) << "neither the file nor its part is left";
  EXPECT_EQ(device.WrittenFile(), "");
  EXPECT_EQ(device.WrittenCount(), 0u);
  EXPECT_EQ(device.FailureText(), "PDFファイルを保存先フォルダに保存できません。\r\n" + (folder_ / "pdf").string());
  // The same device must print normally afterwards, so a failed end leaves nothing behind that
  // blocks the next document.
  faults.Disarm();
  ASSERT_TRUE(device.Print("B"));
  EXPECT_TRUE(device.EndDoc());
  EXPECT_EQ(Files().size(), 1u);
}

// Forms are numbered from 257 on; a form an earlier version stored under
// 256 keeps its number and prints on its own paper, and an extent set by
// width and height is still an extent.
TEST_F(QtDeviceTest, FormsOldAndNewPrintOnTheirOwnPaper) {
  // The stored entry starts with the number and then the size in thousandths of a millimetre:
  // 279400 x 127000 is 11 x 5 inches.
  ASSERT_TRUE(profile::WriteString(ini_, "Forms", "ターンアラウンド1-2型", "256,279400,127000,0,0,279400,127000"));
  SystemSpooler spooler(ini_);
  ASSERT_TRUE(spooler.AddForm("PDF出力", PaperForm{kFormUser, "Wide", 355600, 127000, 0, 0, 355600, 127000}));
  QtPrinterDevice device(spooler);
  ASSERT_TRUE(device.SelectPrinter("PDF出力"));
  std::vector<PaperEntry> papers;
  ASSERT_TRUE(spooler.Papers("PDF出力", papers));
  // The two forms come last in the list, behind the standard papers. The new one gets 257 although
  // 256 is the highest number in use, and the old one isn't renumbered.
  ASSERT_GE(papers.size(), 2u);
  EXPECT_EQ(papers[papers.size() - 2].number, 256);
  EXPECT_EQ(papers.back().name, "Wide");
  EXPECT_EQ(papers.back().number, 257);

  // Prints one document on the chosen paper and returns the first page's width and height in
  // points, or zeros when the file has no page.
  const auto printOn = [&](const std::function<bool()>& paper) {
    EXPECT_TRUE(paper());
    EXPECT_TRUE(device.Print("A"));
    EXPECT_TRUE(device.EndDoc());
    const testpdf::Document pdf = testpdf::Read(device.WrittenFiles().back());
    EXPECT_TRUE(pdf.read);
    return pdf.pages.empty() ? std::pair<double, double>{} : std::pair{pdf.pages[0].width, pdf.pages[0].height};
  };
  EXPECT_EQ(printOn([&] { return device.SetPaperSize(256); }), (std::pair<double, double>{792, 360}));
  EXPECT_EQ(device.PaperSize(), 256);
  // 355600 thousandths of a millimetre is 14 inches, or 1008 points.
  EXPECT_EQ(printOn([&] { return device.SetPaperSize(257); }), (std::pair<double, double>{1008, 360}));
  // 4320 x 2880 twips is 3 x 2 inches, so 216 x 144 points. Setting an extent replaces form 257
  // and turns the paper number into kPaperUser.
  EXPECT_EQ(printOn([&] { return device.SetHeight(2880) && device.SetWidth(4320); }),
            (std::pair<double, double>{216, 144}));
  EXPECT_EQ(device.PaperSize(), kPaperUser);
  EXPECT_EQ(device.WrittenFiles().size(), 3u);
}

TEST_F(QtDeviceTest, PrinterListAndFonts) {
  SystemSpooler spooler(ini_);
  QtPrinterDevice device(spooler);
  EXPECT_EQ(device.Printers(), std::vector<std::string>{"PDF出力"});
  // A printer is in force without a SelectPrinter call. Selecting by name is case-sensitive, so
  // the lower-case spelling below is refused.
  EXPECT_EQ(device.DeviceName(), "PDF出力");
  EXPECT_FALSE(device.SelectPrinter("pdf出力"));
  // The substitutions were installed by the device's constructor, so these checks must come after
  // it.
  EXPECT_EQ(QFontInfo(QFont(QStringLiteral("ＭＳ 明朝"))).family(), QStringLiteral("IPAMincho"));
  EXPECT_EQ(QFontInfo(QFont(QStringLiteral("ＭＳ ゴシック"))).family(), QStringLiteral("IPAGothic"));
  // A4 at 600 dpi: the whole sheet is printable.
  EXPECT_EQ(device.Width(), 11906);
  EXPECT_EQ(device.Height(), 16838);
  EXPECT_NEAR(device.ScaleWidth(), 11906, 1);
}

// Renders a part of a one-page PDF at 600 dpi, without smoothing, so one
// pixel of the image is one printer pixel.
QImage RenderPixels(const fs::path& pdf, const fs::path& out, int x, int y, int w, int h) {
  QProcess process;
  process.start(QStringLiteral("pdftoppm"),
                {"-r", "600", "-aa", "no", "-aaVector", "no", "-x", QString::number(x), "-y", QString::number(y), "-W",
                 QString::number(w), "-H", QString::number(h), "-png", "-singlefile",
                 QString::fromStdString(pdf.string()), QString::fromStdString(out.string())});
  if (!process.waitForFinished(20000) || process.exitCode() != 0) return {};
  return QImage(QString::fromStdString(out.string() + ".png"));
}

bool Dark(QRgb pixel) { return qGray(pixel) < 128; }

TEST_F(QtDeviceTest, PdfPrinterDrawsPensBoxesAndBackgrounds) {
  SystemSpooler spooler(ini_);
  QtPrinterDevice device(spooler);
  ASSERT_TRUE(device.SelectPrinter("PDF出力"));
  // 1440 twips to the inch at 600 dpi is 2.4 twips to a pixel; dividing by it turns the positions
  // below into the pixels checked later.
  EXPECT_EQ(device.TwipsPerPixelX(), 2.4f);
  EXPECT_EQ(device.TwipsPerPixelY(), 2.4f);
  // A dashed box with a five-pixel pen: (600, 600)-(2400, 1200) in pixels.
  ASSERT_TRUE(device.SetDrawStyle(1));
  ASSERT_TRUE(device.SetDrawWidth(5));
  ASSERT_TRUE(device.Box(1440, 1440, 5760, 2880, 0, false));
  // The same style with a one-pixel pen keeps its dashes.
  ASSERT_TRUE(device.SetDrawWidth(1));
  ASSERT_TRUE(device.Line(1440, 3360, 5760, 3360, 0));
  // A red filled box with a text on each half: transparent on the left,
  // on a white cell on the right.
  ASSERT_TRUE(device.Box(1440, 3600, 5760, 4320, 0x0000FF, true));
  ASSERT_TRUE(device.SetFontSize(20));
  // Blue text, so its own strokes are never counted as white.
  device.SetForeColor(0xFF0000);
  device.SetCurrentX(1680);
  device.SetCurrentY(3720);
  ASSERT_TRUE(device.Print("Ｉ"));
  device.SetFontTransparent(false);
  device.SetCurrentX(4080);
  ASSERT_TRUE(device.Print("Ｉ"));
  ASSERT_TRUE(device.EndDoc());
  ASSERT_EQ(device.WrittenFiles().size(), 1u);

  // The crop covers sheet pixels 500 to 2499 across and 500 to 1899 down, enough for all the
  // shapes with some room around them.
  const QImage image = RenderPixels(device.WrittenFiles()[0], folder_ / "probe", 500, 500, 2000, 1400);
  ASSERT_FALSE(image.isNull());
  // Pixel (x, y) of the sheet is image pixel (x - 500, y - 500).
  const auto at = [&](int x, int y) { return image.pixel(x - 500, y - 500); };
  int gaps = 0;
  // Starts and stops 100 pixels inside the corners, so that only the top and bottom edges are
  // looked at.
  for (int x = 700; x < 2300; ++x) {
    if (!Dark(at(x, 600)) || !Dark(at(x, 1200))) ++gaps;
  }
  EXPECT_EQ(gaps, 0) << "the wide pen is drawn solid";
  for (int y = 700; y < 1100; ++y) {
    if (!Dark(at(600, y)) || !Dark(at(2400, y))) ++gaps;
  }
  EXPECT_EQ(gaps, 0);
  // The pen is five pixels wide about the edge.
  int pen = 0;
  // Column 1000 crosses the top edge away from the sides; the 20 rows around pixel 600 hold just
  // that stroke.
  for (int y = 590; y < 610; ++y) pen += Dark(at(1000, y)) ? 1 : 0;
  EXPECT_EQ(pen, 5);
  int line = 0;
  // 3360 twips is pixel 1400, right between two rows, so a dark pixel in either counts. Of the
  // 1600 columns, more than half must be dark, yet fewer than 1500.
  for (int x = 700; x < 2300; ++x) line += Dark(at(x, 1399)) || Dark(at(x, 1400)) ? 1 : 0;
  EXPECT_GT(line, 800) << "the thin dashed line is drawn";
  EXPECT_LT(line, 1500) << "with its gaps";

  // Counts pure white pixels between two columns, over rows 1510 to 1789, which lie inside the
  // filled box of rows 1500 to 1800.
  const auto whiteIn = [&](int x0, int x1) {
    int white = 0;
    for (int y = 1510; y < 1790; ++y) {
      for (int x = x0; x < x1; ++x) white += QColor(at(x, y)) == QColor(Qt::white) ? 1 : 0;
    }
    return white;
  };
  // Left of the first text, so the bare fill shows. The transparent text must leave no white in
  // its half, while the opaque one must leave its cell in the other.
  EXPECT_EQ(QColor(at(650, 1550)), QColor(Qt::red));
  EXPECT_EQ(whiteIn(610, 1500), 0);
  EXPECT_GT(whiteIn(1500, 2390), 1000);
}

}  // namespace
}  // namespace printer
