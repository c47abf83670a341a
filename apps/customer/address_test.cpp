// The address lookup: the prefecture pick and the line split, the input
// method's stand-in, the address program's protocol with a fake program that
// logs how it was started, and the real Ardenvik on the test postal table.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "apps/customer/address_lookup.hpp"
#include "apps/customer/address_program.hpp"
#include "common/fileutil/fileutil.hpp"
#include "platform/codepage/codepage.hpp"
#include "platform/os/process.hpp"
#include "platform/postal/input_method.hpp"
#include "platform/postal/postal_table.hpp"
#include "testing/postal/postal_fixture.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace kulmeth {

namespace {

namespace fs = std::filesystem;

// Reads in binary mode so that CP932 bytes and NULs arrive unchanged. A missing file gives an
// empty string, the same as an empty one.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, closed at the end of the statement, so a program started next finds
// the whole content on disk.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(AddressSplit, AfterTheLastGunElseShiElseKu) {
  struct Case {
    const char* address;
    const char* line1;
    const char* line2;
  };
  const Case cases[] = {
      {"東京都千代田区千代田", "東京都千代田区", "千代田"},
      {"福島県郡山市朝日", "福島県郡", "山市朝日"},  // 郡 wins even inside a town name
      {"大阪府大阪市北区梅田", "大阪府大阪市", "北区梅田"},  // 市 before 区
      {"北海道札幌市北区北十条西", "北海道札幌市", "北区北十条西"},
      {"東京都西多摩郡奥多摩町", "東京都西多摩郡", "奥多摩町"},
      {"東京都千代田区", "東京都千代田区", ""},
      {"東京都利島村", "東京都利島村", "kept"},  // none of the three: line 2 stays
      {"", "", "kept"},
  };
  for (const Case& c : cases) {
    std::string line1 = "old", line2 = "kept";
    EXPECT_TRUE(Fnc_SplitAddressLines(c.address, line1, line2));
    EXPECT_EQ(line1, c.line1) << c.address;
    EXPECT_EQ(line2, c.line2) << c.address;
  }
}

// A candidate must begin with the whole name of the prefecture, so "東京" without its 都 and "神奈川"
// without its 県 match nothing.
TEST(AddressPick, FirstCandidateThatBeginsWithAPrefecture) {
  struct Case {
    std::vector<std::string> candidates;
    int32_t count;
    const char* address;
  };
  const Case cases[] = {
      {{"100-0001", "東京都千代田区千代田"}, 2, "東京都千代田区千代田"},
      {{"東京都千代田区", "東京都千代田区千代田"}, 2, "東京都千代田区"},  // the first, not the longest
      {{"神奈川県横浜市", "東京都"}, 2, "神奈川県横浜市"},
      {{"鹿児島県鹿児島市"}, 1, "鹿児島県鹿児島市"},
      {{"和歌山県和歌山市"}, 1, "和歌山県和歌山市"},
      {{"北海道札幌市"}, 1, "北海道札幌市"},
      {{"神奈川"}, 1, ""},
      {{"東京"}, 1, ""},
      {{"千代田区千代田", "100-0001"}, 2, ""},
      {{"100-0001", "東京都千代田区"}, 1, ""},  // only `count` candidates count
      {{}, 0, ""},
  };
  for (const Case& c : cases) {
    // Starts non-empty so that the rows without a match prove that the address is cleared, not
    // merely left alone.
    std::string address = "old";
    EXPECT_TRUE(Fnc_PickPrefectureCandidate(c.count, c.candidates, address));
    EXPECT_EQ(address, c.address) << (c.candidates.empty() ? "none" : c.candidates.front());
  }
}

// A program folder of its own with the test postal table.
class AddressProgramTest : public ::testing::Test {
 protected:
  // The process id and the test name keep folders of parallel runs apart, and a folder left by an
  // aborted run is removed first. The scripted UI must know the folder before a lookup, because
  // the lookup gets no path of its own.
  AddressProgramTest() {
    folder_ = fs::temp_directory_path() /
              ("address_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    ui_.SetProgramFolder(folder_.string());
    fixture::InstallPostalTable(folder_.string());
  }
  ~AddressProgramTest() override { fs::remove_all(folder_); }

  // The lookup starts whatever is called Ardenvik in the program folder, so the link decides
  // between the fake and the real program. create_symlink throws when the name exists: call this
  // once per test.
  void UseProgram(const char* program) { fs::create_symlink(program, folder_ / "Ardenvik"); }
  void Ini(const std::string& text) { WriteBytes(folder_ / "CommonV4.INI", text); }
  std::string Setting(const char* key) {
    std::string value;
    Fnc_ReadIniString((folder_ / "CommonV4.INI").string(), "ADDRESS", key, value);
    return value;
  }
  // One entry per line, in the order the fake wrote them; without a log file the list is empty.
  std::vector<std::string> Log() {
    std::vector<std::string> lines;
    std::ifstream in(folder_ / "fake-address-program.log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The count starts at -1, so a lookup that returns without setting it fails here, on its failure
  // paths too.
  bool Lookup(const std::string& postal, std::vector<std::string>& candidates) {
    int32_t count = -1;
    const bool ok = Fnc_GetHelperAddressCandidates(ui_, postal, candidates, count);
    EXPECT_EQ(count, static_cast<int32_t>(candidates.size()));
    return ok;
  }
  fs::path Exchange() const { return folder_ / "CheckString" / "Kana.txt"; }

  fs::path folder_;
  testui::ScriptedUi ui_;
  // 104 + 1 = 105 characters, the required length; "!" is 0x21, the lowest character that
  // ValidCheckText accepts.
  const std::string check_ = std::string(104, 'k') + "!";
};

TEST_F(AddressProgramTest, StartedWithItsArgumentsInTheProgramFolder) {
  UseProgram(FAKE_ADDRESS_PROGRAM);
  Ini("[ADDRESS]\r\nCHECKSTRING=" + check_ + "\r\n");
  // The mode file tells the fake what to do: "answer " and the text to leave in the exchange file,
  // "keep" to leave the file alone, or "hang" to go on running.
  WriteBytes(folder_ / "fake-address-program.mode", "answer 東京都千代田区千代田   \n");
  fs::create_directories(folder_ / "CheckString");
  // Longer than the eight bytes of the code, so a write that did not drop the old content would
  // show extra bytes in the log.
  WriteBytes(Exchange(), "an old answer that is longer");
  std::vector<std::string> candidates;
  // The log gives the file's bytes in hex: 31 is "1", 30 is "0" and 2D is "-". The folder is
  // compared in its canonical form, since a temporary folder may be reached through a link.
  ASSERT_TRUE(Lookup("100-0001", candidates));
  // The exchange file held exactly the code as typed when the program started.
  EXPECT_EQ(Log(), (std::vector<std::string>{"arg FL:CheckString/Kana.txt", "arg CH:2", "arg SN:" + check_,
                                             "cwd " + fs::canonical(folder_).string(), "file 31 30 30 2D 30 30 30 31"}));
  // The answer without its trailing blanks.
  EXPECT_EQ(candidates, (std::vector<std::string>{"東京都千代田区千代田"}));
}

TEST_F(AddressProgramTest, AnswerCutAtItsFirstNulAndAnEmptyAnswerGivesNoCandidate) {
  UseProgram(FAKE_ADDRESS_PROGRAM);
  Ini("[ADDRESS]\r\nCHECKSTRING=" + check_ + "\r\n");
  std::vector<std::string> candidates;
  WriteBytes(folder_ / "fake-address-program.mode", "answer ");
  // An empty answer is still a success: the program ran to its end, it just had no address. False
  // is kept for lookups that failed.
  ASSERT_TRUE(Lookup("963-8001", candidates));
  EXPECT_TRUE(candidates.empty());
  // A program that leaves the file as it was: the code itself comes back.
  WriteBytes(folder_ / "fake-address-program.mode", "keep");
  ASSERT_TRUE(Lookup("963-8001", candidates));
  EXPECT_EQ(candidates, (std::vector<std::string>{"963-8001"}));
}

TEST_F(AddressProgramTest, AProgramThatDoesNotEndIsEndedAfterTheTimeLimit) {
  UseProgram(FAKE_ADDRESS_PROGRAM);
  Ini("[ADDRESS]\r\nCHECKSTRING=" + check_ + "\r\nTIMEOUT=1\r\n");
  WriteBytes(folder_ / "fake-address-program.mode", "hang");
  // The steady clock is not moved by changes of the system time, which would spoil the measured
  // wait.
  const auto start = std::chrono::steady_clock::now();
  // A leftover entry shows that a failed lookup empties the list instead of handing back an
  // earlier result.
  std::vector<std::string> candidates{"stale"};
  EXPECT_FALSE(Lookup("100-0001", candidates));
  const auto waited = std::chrono::steady_clock::now() - start;
  // With TIMEOUT=1 the lower bound leaves 50 ms for timer inaccuracy. The upper one leaves room
  // for a slow machine, yet is far below the 30 seconds that would pass if the setting were
  // ignored.
  EXPECT_GE(waited, std::chrono::milliseconds(950));
  EXPECT_LT(waited, std::chrono::seconds(4));
  EXPECT_TRUE(candidates.empty());
  // The form kept painting and took no input meanwhile.
  EXPECT_GT(ui_.DoEventsWithoutInputCount(), 5);
  EXPECT_EQ(ui_.DoEventsCount(), 0);
}

TEST_F(AddressProgramTest, WithoutACheckTextTheFirstLookupStoresOne) {
  UseProgram(FAKE_ADDRESS_PROGRAM);
  // Three unusable settings: none at all, one of the wrong length, and one of the right length (52
  // + 1 + 52 = 105) with a blank inside.
  for (const std::string& ini : {std::string(), std::string("[ADDRESS]\r\nCHECKSTRING=too short\r\n"),
                                "[ADDRESS]\r\nCHECKSTRING=" + std::string(52, 'a') + " " + std::string(52, 'a') + "\r\n"}) {
    Ini(ini);
    // Removes the previous round's log so that the entries read below belong to this round. In the
    // first round there is none, which remove accepts.
    fs::remove(folder_ / "fake-address-program.log");
    std::vector<std::string> candidates;
    ASSERT_TRUE(Lookup("100-0001", candidates));
    const std::string stored = Setting("CHECKSTRING");
    EXPECT_TRUE(address_program::ValidCheckText(stored)) << stored;
    // Guards the index below: the check text is the third argument, after the file and the
    // character set.
    ASSERT_GE(Log().size(), 3u);
    EXPECT_EQ(Log()[2], "arg SN:" + stored);
    // The next lookup keeps it.
    ASSERT_TRUE(Lookup("100-0001", candidates));
    EXPECT_EQ(Setting("CHECKSTRING"), stored);
  }
}

TEST_F(AddressProgramTest, MissingProgramGivesNoAnswer) {
  // The check text is valid, so the absent program is the only reason left for the lookup to fail.
  Ini("[ADDRESS]\r\nCHECKSTRING=" + check_ + "\r\n");
  std::vector<std::string> candidates;
  EXPECT_FALSE(Lookup("100-0001", candidates));
  EXPECT_TRUE(candidates.empty());
}

TEST_F(AddressProgramTest, ArdenvikAnswersFromThePostalTable) {
  UseProgram(ARDENVIK_PROGRAM);
  Ini("[ADDRESS]\r\nCHECKSTRING=" + check_ + "\r\n");
  struct Case {
    const char* postal;
    std::string answer;  // CP932 bytes
  };
  const Case cases[] = {
      {"100-0001", cp932::Encode("東京都千代田区千代田")},
      {"963-8001", cp932::Encode("福島県郡山市大町")},
      {"1000000", cp932::Encode("東京都千代田区")},
      {"999-9999", ""},  // unknown: the file is left empty
      {"abc", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> candidates;
    ASSERT_TRUE(Lookup(c.postal, candidates)) << c.postal;
    // Compares the raw file, not the candidates, so the CP932 form that the program wrote is
    // tested itself. For an unknown code this also shows that the typed code was removed.
    EXPECT_EQ(ReadBytes(Exchange()), c.answer) << c.postal;
  }

  // A wrong check text leaves the file as it is.
  auto run = [&](const std::vector<std::string>& arguments) {
    int32_t pid = 0;
    ASSERT_TRUE(os::StartProcess((folder_ / "Ardenvik").string(), arguments, pid, folder_.string()));
    ASSERT_TRUE(os::WaitProcess(pid, 10000));
  };
  // This code is in the table, so a call that was accepted would replace it with an address;
  // finding it unchanged means the call was refused.
  WriteBytes(Exchange(), "100-0001");
  // Valid in form, 105 printable characters, but different from the stored text. The next call
  // leaves the argument out altogether.
  run({"FL:CheckString/Kana.txt", "CH:2", "SN:" + std::string(105, 'x')});
  EXPECT_EQ(ReadBytes(Exchange()), "100-0001");
  run({"FL:CheckString/Kana.txt", "CH:2"});
  EXPECT_EQ(ReadBytes(Exchange()), "100-0001");
  // So does a file outside the program folder.
  fs::create_directories(folder_ / "inner");
  fs::copy_file(Exchange(), folder_ / "outside.txt");
  int32_t pid = 0;
  // The program takes its working folder as the program folder. Started in "inner", it therefore
  // sees outside.txt, one level up, as outside.
  ASSERT_TRUE(os::StartProcess((folder_ / "Ardenvik").string(), {"FL:../outside.txt", "CH:2", "SN:" + check_}, pid,
                               (folder_ / "inner").string()));
  ASSERT_TRUE(os::WaitProcess(pid, 10000));
  EXPECT_EQ(ReadBytes(folder_ / "outside.txt"), "100-0001");
  // And a stored check text that is no valid one: nothing passes it.
  Ini("[ADDRESS]\r\nCHECKSTRING=short\r\n");
  // The argument equals the stored text, but ReadCheckText refuses a stored text that is not 105
  // characters long, so the comparison is never reached.
  run({"FL:CheckString/Kana.txt", "CH:2", "SN:short"});
  EXPECT_EQ(ReadBytes(Exchange()), "100-0001");
}

TEST_F(AddressProgramTest, InputMethodStandInGivesTheCodeThenTheAddress) {
  postal::TableInputMethod ime(postal::TablePath(folder_.string()));
  std::vector<std::string> candidates;
  int32_t count = -1;
  // The code itself comes first in the list; Fnc_PickPrefectureCandidate passes over it because it
  // begins with no prefecture.
  ASSERT_TRUE(Fnc_GetImeAddressCandidates(ime, "100-0001", candidates, count));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(candidates, (std::vector<std::string>{"100-0001", "東京都千代田区千代田"}));
  postal::TableInputMethod none((folder_ / "nowhere.txt").string());
  EXPECT_FALSE(Fnc_GetImeAddressCandidates(none, "100-0001", candidates, count));
  EXPECT_EQ(count, 0);
}

TEST_F(AddressProgramTest, ExchangeFileIsWrittenAfreshAndReadWhole) {
  std::string relPath;
  std::string text = "530-0001";
  ASSERT_TRUE(Fnc_ExchangeHelperFile(folder_.string(), true, text, relPath));
  EXPECT_EQ(relPath, "CheckString/Kana.txt");
  EXPECT_EQ(ReadBytes(Exchange()), "530-0001");
  text = "1";
  ASSERT_TRUE(Fnc_ExchangeHelperFile(folder_.string(), true, text, relPath));
  EXPECT_EQ(ReadBytes(Exchange()), "1");  // no leftover of the longer text
  // Reading must keep the NUL and what follows it; the cut at the first NUL belongs to
  // Fnc_GetHelperAddressCandidates.
  WriteBytes(Exchange(), cp932::Encode("大阪府") + std::string(1, '\0') + "x");
  ASSERT_TRUE(Fnc_ExchangeHelperFile(folder_.string(), false, text, relPath));
  EXPECT_EQ(text, std::string("大阪府") + '\0' + "x");
  // text still holds the previous answer here, so this also shows that an empty file clears it and
  // counts as success.
  WriteBytes(Exchange(), "");
  ASSERT_TRUE(Fnc_ExchangeHelperFile(folder_.string(), false, text, relPath));
  EXPECT_EQ(text, "");
}

TEST(AddressSettings, CheckTextAndTimeLimit) {
  // "~" is 0x7E, the highest accepted character. The next two lines try one character too few and
  // one too many.
  EXPECT_TRUE(address_program::ValidCheckText(std::string(105, '~')));
  EXPECT_FALSE(address_program::ValidCheckText(std::string(104, 'a')));
  EXPECT_FALSE(address_program::ValidCheckText(std::string(106, 'a')));
  EXPECT_FALSE(address_program::ValidCheckText(std::string(104, 'a') + " "));
  EXPECT_FALSE(address_program::ValidCheckText(std::string(104, 'a') + "\t"));
  EXPECT_FALSE(address_program::ValidCheckText(std::string(103, 'a') + "あ"));
  const std::string a = address_program::NewCheckText(), b = address_program::NewCheckText();
  EXPECT_TRUE(address_program::ValidCheckText(a));
  EXPECT_NE(a, b);

  const fs::path folder = fs::temp_directory_path() / ("address_settings_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  struct Case {
    const char* ini;
    uint32_t seconds;
  };
  // Blanks around a number are allowed. "-3" and "1.5" fail at the character that is no digit, the
  // long number at the limit of 86400, and 0 is replaced because a wait needs at least one second.
  const Case cases[] = {{"", 30},
                        {"[ADDRESS]\r\nTIMEOUT=5\r\n", 5},
                        {"[ADDRESS]\r\nTIMEOUT= 12 \r\n", 12},
                        {"[ADDRESS]\r\nTIMEOUT=0\r\n", 30},
                        {"[ADDRESS]\r\nTIMEOUT=-3\r\n", 30},
                        {"[ADDRESS]\r\nTIMEOUT=1.5\r\n", 30},
                        {"[ADDRESS]\r\nTIMEOUT=999999999999\r\n", 30},
                        {"[ADDRESS]\r\nTIMEOUT=\r\n", 30}};
  for (const Case& c : cases) {
    WriteBytes(folder / "CommonV4.INI", c.ini);
    EXPECT_EQ(address_program::TimeoutSeconds(folder.string()), c.seconds) << c.ini;
  }
  fs::remove_all(folder);
}

}  // namespace

}  // namespace kulmeth
