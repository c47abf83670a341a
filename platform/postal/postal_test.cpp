// The postal table: the converter on the package cut kept in testdata/, the
// lookup of typed codes, and the input method's stand-in over the table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/postal/input_method.hpp"
#include "platform/postal/package_convert.hpp"
#include "platform/postal/postal_table.hpp"

namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own for the tables and master files it writes, removed again
// with the fixture.
class PostalTest : public ::testing::Test {
 protected:
  // The test's name keeps the folders of different tests apart. Removing the folder first clears
  // what an interrupted run may have left.
  PostalTest() {
    dir_ = fs::temp_directory_path() / ("postal_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~PostalTest() override { fs::remove_all(dir_); }

  // Converts the package cut and writes it as a table for the lookup tests. The checks are EXPECT
  // because an ASSERT cannot stand in a function that returns a value.
  std::string FixtureTable() {
    std::map<std::string, std::string> table;
    postal::ConvertReport report;
    std::string error;
    EXPECT_TRUE(postal::ConvertPostalPackage(std::string(POSTAL_FIXTURE) + "/master", table, report, error)) << error;
    const std::string path = (dir_ / "zipcodes.txt").string();
    EXPECT_TRUE(postal::WritePostalTable(path, table, error)) << error;
    return path;
  }

  // Replaces one file of a hand-made package. The stream is a temporary, so the file is closed and
  // complete when the call returns.
  void WriteMaster(const std::string& name, const std::string& json) {
    fs::create_directories(dir_ / "master");
    std::ofstream(dir_ / "master" / (name + ".json")) << json;
  }

  fs::path dir_;
};

// Compares the whole map, so a surplus line fails the test as much as a missing one.
TEST_F(PostalTest, ConverterTurnsThePackageCutIntoTheTable) {
  std::map<std::string, std::string> table;
  postal::ConvertReport report;
  std::string error;
  ASSERT_TRUE(postal::ConvertPostalPackage(std::string(POSTAL_FIXTURE) + "/master", table, report, error)) << error;
  const std::map<std::string, std::string> expected = {
      {"0010010", "北海道札幌市北区北十条西"},  // city number below 10000: "01102"
      {"0741271", "北海道深川市音江町"},        // zip5 names a town before zip7's
      {"07412", "北海道深川市音江町"},
      {"1000000", "東京都千代田区"},            // an empty town: prefecture and city
      {"1000001", "東京都千代田区千代田"},
      {"1000002", "東京都千代田区皇居外苑"},
      {"1000301", "東京都利島村"},              // the city from zip7 alone
      {"10060", "東京都千代田区霞が関霞が関ビル"},  // a building's floors, none in zip7
      {"1980000", "東京都青梅市"},              // the first town takes zip5's city
      {"5300000", "大阪府大阪市北区"},
      {"5300001", "大阪府大阪市北区梅田"},
      {"9638001", "福島県郡山市大町"},
      {"9638052", "福島県郡山市八山田"},
  };
  EXPECT_EQ(table, expected);
  // Eleven 7-digit and two 5-digit lines make up the thirteen entries above. "07412" stands beside
  // "0741271": a town in a zip5 value gives a range line even where zip7 has a code under it.
  EXPECT_EQ(report.codes, 11);
  EXPECT_EQ(report.ranges, 2);
  EXPECT_EQ(report.skipped, 0);

  const std::string path = (dir_ / "zipcodes.txt").string();
  ASSERT_TRUE(postal::WritePostalTable(path, table, error)) << error;
  std::ifstream in(path);
  std::string first;
  // The first line shows the text order of the codes, with the leading zeros kept.
  std::getline(in, first);
  EXPECT_EQ(first, "0010010\t北海道札幌市北区北十条西");
  EXPECT_FALSE(fs::exists(path + ".part"));
}

// A package of one prefecture and one city, small enough that each refused code has a single
// cause.
TEST_F(PostalTest, ConverterSkipsCodesItCannotPlaceAndRefusesForeignFiles) {
  WriteMaster("pref", R"({"pref":{"13":["東京都","ﾄｳｷｮｳﾄ"]}})");
  WriteMaster("city", R"({"city":{"13101":["千代田区","ﾁﾖﾀﾞｸ"]}})");
  WriteMaster("zip5", R"({"zip5":{"10000":13101}})");
  // No city before the town; a city the package lacks; no town at all; a bad key.
  WriteMaster("zip7", R"({"zip7":{"1000001":"千代田","2000001":"町","1000002":[13999,"外"],"1000003":[13101],"12":"x"}})");
  std::map<std::string, std::string> table;
  postal::ConvertReport report;
  std::string error;
  ASSERT_TRUE(postal::ConvertPostalPackage((dir_ / "master").string(), table, report, error)) << error;
  EXPECT_EQ(table, (std::map<std::string, std::string>{{"1000001", "東京都千代田区千代田"}}));
  // 2000001 has no zip5 entry and so no city, 13999 in 1000002 replaces the known 13101, 1000003
  // ends without a town, and "12" is not seven digits. The zip5 entry names no town and adds
  // nothing to the count.
  EXPECT_EQ(report.skipped, 4);

  // Valid JSON without the "zip7" key must be refused, with the table named in the message.
  WriteMaster("zip7", R"({"zip8":{}})");
  EXPECT_FALSE(postal::ConvertPostalPackage((dir_ / "master").string(), table, report, error));
  EXPECT_NE(error.find("zip7"), std::string::npos);
  // zip7.json is still the foreign one here, but the files are read in the order pref, city, zip5,
  // zip7, so the missing city file is the one reported.
  fs::remove(dir_ / "master" / "city.json");
  EXPECT_FALSE(postal::ConvertPostalPackage((dir_ / "master").string(), table, report, error));
  EXPECT_NE(error.find("city.json"), std::string::npos);
}

// Runs typed spellings through the written file, covering the digit clean-up and the table scan
// together.
TEST_F(PostalTest, TypedCodesAreLookedUp) {
  const std::string table = FixtureTable();
  struct Case {
    const char* typed;
    postal::Lookup result;
    const char* address;
  };
  // 1006090 has no line and is found through "10060", while 1009999 has neither its own line nor
  // one for "10099". The full-width digits are multi-byte characters in UTF-8, so their first byte
  // already fails the digit test.
  const Case cases[] = {
      {"100-0001", postal::Lookup::Found, "東京都千代田区千代田"},
      {"1000001", postal::Lookup::Found, "東京都千代田区千代田"},
      {" 963-8001 ", postal::Lookup::Found, "福島県郡山市大町"},
      {"100-6090", postal::Lookup::Found, "東京都千代田区霞が関霞が関ビル"},  // through its 5-digit line
      {"100-9999", postal::Lookup::Unknown, ""},
      {"10060", postal::Lookup::Unknown, ""},  // five digits are no postal code
      {"100-00011", postal::Lookup::Unknown, ""},
      {"１００-0001", postal::Lookup::Unknown, ""},
      {"100 0001", postal::Lookup::Unknown, ""},
      {"", postal::Lookup::Unknown, ""},
  };
  for (const Case& c : cases) {
    // The old text must be gone after a lookup that finds nothing, too.
    std::string address = "old";
    EXPECT_EQ(postal::LookupAddress(table, c.typed, address), c.result) << c.typed;
    EXPECT_EQ(address, c.address) << c.typed;
  }
  std::string address = "old";
  // A well-formed code against a missing file separates NoTable from Unknown.
  EXPECT_EQ(postal::LookupAddress((dir_ / "none.txt").string(), "100-0001", address), postal::Lookup::NoTable);
  EXPECT_EQ(address, "");
  // With or without a closing slash, the folder gives the same path.
  EXPECT_EQ(postal::TablePath("/opt/suite/bin"), "/opt/suite/bin/postal/zipcodes.txt");
  EXPECT_EQ(postal::TablePath("/opt/suite/bin/"), "/opt/suite/bin/postal/zipcodes.txt");
}

TEST_F(PostalTest, InputMethodStandInAnswersTheReadingThenTheAddress) {
  postal::TableInputMethod ime(FixtureTable());
  // The leftover entry shows that the list is replaced, not added to.
  std::vector<std::string> candidates{"stale"};
  EXPECT_TRUE(ime.ConversionList("100-0001", candidates));
  EXPECT_EQ(candidates, (std::vector<std::string>{"100-0001", "東京都千代田区千代田"}));
  // An unknown code is still an answer: true, with the reading by itself.
  EXPECT_TRUE(ime.ConversionList("999-9999", candidates));
  EXPECT_EQ(candidates, (std::vector<std::string>{"999-9999"}));

  // The list still holds the previous reading here, so its being empty afterwards shows that
  // failure clears it.
  postal::TableInputMethod none((dir_ / "none.txt").string());
  EXPECT_FALSE(none.ConversionList("100-0001", candidates));
  EXPECT_TRUE(candidates.empty());
}

}  // namespace
