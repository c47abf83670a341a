// Paper bins from the print system: a CUPS scheduler of the test's own with
// one queue whose PPD lists three input slots, asked through libcups.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/printer/cups_bins.hpp"
#include "platform/printer/qt_device.hpp"
#include "platform/printer/system_spooler.hpp"
#include "platform/profile/profile.hpp"
#include "testing/printer/private_cups.hpp"

namespace printer {
namespace {

namespace fs = std::filesystem;

// Puts each bin on a line as number, name and option=slot, so that one string comparison checks
// order and content.
std::string Describe(const std::vector<BinEntry>& bins) {
  std::string out;
  for (const BinEntry& b : bins) out += std::to_string(b.number) + " " + b.name + " " + b.option + "=" + b.slot + "\n";
  return out;
}

// The second pair has blanks before it, none around its "=", and all three escapes. The comment
// line and the unclosed value must drop out without disturbing the pairs before them.
TEST(CupsBins, StringsFilesGivePairsAndPassOverTheRest) {
  const auto pairs = ParseStringsFile(
      "\"media-source.top\" = \"上段トレイ\";\n"
      "/* a comment */\n"
      "  \"a\\\"b\"=\"c\\\\d\\n\";\n"
      "\"open\" = \"never closed;\n");
  // An ASSERT, because the lines below index into the list.
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0], (std::pair<std::string, std::string>{"media-source.top", "上段トレイ"}));
  EXPECT_EQ(pairs[1], (std::pair<std::string, std::string>{"a\"b", "c\\d\n"}));
}

class CupsBinsTest : public ::testing::Test {
 protected:
  // The process id keeps test programs that run at the same time apart. The settings file is only
  // named here, so each test starts without one.
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("cups_bins_test_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    ini_ = (folder_ / kSpoolerIniName).string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
  std::string ini_;
};

// Follows the bins through the layers in turn: the CUPS query, the spooler that numbers them, the
// device that selects by number, and last the settings file that replaces them.
TEST_F(CupsBinsTest, AQueuesInputSlotsWithTheirNamesAndLastingNumbers) {
  fixture::PrivateCups cups({{"SlipTest", fixture::ThreeSlotPpd()}});
  if (!cups.Started()) GTEST_SKIP() << "no CUPS scheduler of the test's own: " << cups.Why();

  std::vector<CupsMediaSource> sources;
  std::string defaultKeyword = "kept?";
  ASSERT_TRUE(CupsMediaSources("SlipTest", sources, defaultKeyword));
  ASSERT_EQ(sources.size(), 3u);
  EXPECT_EQ(sources[2].keyword, "tray-3");
  EXPECT_EQ(sources[2].name, "第3トレイ");
  // A name the scheduler does not know must be told apart from a queue without bins, which gives
  // true.
  EXPECT_FALSE(CupsMediaSources("NoSuchQueue", sources, defaultKeyword));

  // The order is the queue's, while the numbers come from the spooler.
  const std::string expected =
      "1 上段トレイ media-source=top\n4 手差し media-source=manual\n256 第3トレイ media-source=tray-3\n";
  {
    SystemSpooler spooler(ini_);
    std::vector<std::string> names;
    ASSERT_TRUE(spooler.ListPrinters(names));
    // The test's scheduler has a single queue; the second name is added by the spooler.
    EXPECT_EQ(names, (std::vector<std::string>{"SlipTest", "PDF出力"}));
    std::vector<BinEntry> bins;
    ASSERT_TRUE(spooler.Bins("SlipTest", bins));
    EXPECT_EQ(Describe(bins), expected);
    std::string kept;
    // The number given to tray-3 is in the settings file by now, where a later spooler can find
    // it.
    ASSERT_TRUE(profile::GetString(ini_, "BinNumbers", "tray-3", kept));
    EXPECT_EQ(kept, "256");
    int16_t number = 0;
    EXPECT_FALSE(spooler.DefaultBin("SlipTest", number)) << "the queue names no default bin";
  }
  // Another start: the same numbers.
  SystemSpooler later(ini_);
  // `later` is a new object over the same settings file, so equal text means that names and
  // numbers outlast the first spooler.
  std::vector<BinEntry> bins;
  ASSERT_TRUE(later.Bins("SlipTest", bins));
  EXPECT_EQ(Describe(bins), expected);

  // The printer device takes the bins by their numbers.
  QtPrinterDevice device(later);
  ASSERT_TRUE(device.SelectPrinter("SlipTest"));
  EXPECT_TRUE(device.SetPaperBin(256));
  EXPECT_EQ(device.PaperBin(), 256);
  // 2 is not among 1, 4 and 256, so the device refuses it.
  EXPECT_FALSE(device.SetPaperBin(2));

  // Where Spooler.INI names the printer's bins, they stand for CUPS's.
  ASSERT_TRUE(profile::WriteSection(ini_, "Bins SlipTest", {"15=Manual,手差しトレイ"}));
  ASSERT_TRUE(profile::WriteString(ini_, "Printer SlipTest", "DefaultBin", "15"));
  // The spooler was made before the section was written, so this also shows that it takes up
  // changes to the file. The three CUPS bins give way to the single one listed, whose option is
  // InputSlot in place of media-source.
  ASSERT_TRUE(later.Bins("SlipTest", bins));
  EXPECT_EQ(Describe(bins), "15 手差しトレイ InputSlot=Manual\n");
  int16_t number = 0;
  // The same call gave false above, before DefaultBin was written.
  ASSERT_TRUE(later.DefaultBin("SlipTest", number));
  EXPECT_EQ(number, 15);
}

}  // namespace
}  // namespace printer
