/*
 * Checks the profile reads and writes against real files on disk, down to the exact bytes. The
 * fixture gives each test a fresh folder; a test puts raw bytes in the profile, makes the call and
 * compares what comes back or what the file now holds. Names and values go to the API as UTF-8,
 * while expected file bytes are built with cp932::Encode, so both sides of the conversion are
 * covered. The cases of a table share one path, which is why each write case sets the file up
 * anew.
 */
#include "platform/profile/profile.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/codepage/codepage.hpp"

namespace {

namespace fs = std::filesystem;

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's in place, so the template has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/profile_test_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/TEST.INI";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
  // the bytes are on disk before the next call; binary mode keeps the line ends as given.
  void Put(const std::string& bytes) {
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  // A file that cannot be opened gives an empty string.
  std::string Get() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::string dir_;
  std::string path_;
};

// Section and key names match without regard to ASCII case (never folding
// the second byte of a two-byte character), the first match wins, values are
// trimmed and lose a pair of enclosing quotes.
TEST_F(ProfileTest, ReadsFollowTheWindowsRules) {
  // In CP932 ゾ is 0x83 0x5D, and 0x5D alone is "]": a reader that searched for the closing bracket
  // byte by byte would cut that section name short.
  Put("orphan=before any section\r\n"
      "; comment\r\n"
      "[Version]\r\n"
      "  Ver =  4.0.1  \t\r\n"
      "Name=" + cp932::Encode("ﾊﾞｰｼﾞｮﾝ情報") + "  \r\n"
      "Empty=\r\n"
      "Quoted=\"  spaced  \"\r\n"
      "Ver=later line of the same key\r\n"
      "NoValue\r\n"
      "[version]\r\n"
      "Ver=second section of the same name\r\n"
      "[" + cp932::Encode("ゾ") + "]\r\n"
      + cp932::Encode("ヂ") + "=small\n"  // a bare LF line end reads as well
      "[" + cp932::Encode("設定") + "]\r\n"
      + cp932::Encode("単価") + "=" + cp932::Encode("１２０円") + "\r\n");

  struct Case { const char* section; const char* key; bool found; const char* value; } cases[] = {
      {"Version", "Ver", true, "4.0.1"},
      {"VERSION", "ver", true, "4.0.1"},
      {"Version", "Name", true, "ﾊﾞｰｼﾞｮﾝ情報"},
      {"Version", "Empty", true, ""},
      {"Version", "Quoted", true, "  spaced  "},
      {" Version ", " Ver ", true, "4.0.1"},
      {"Version", "Missing", false, ""},
      {"Version", "NoValue", false, ""},
      {"Missing", "Ver", false, ""},
      {"", "orphan", false, ""},
      {"ゾ", "ヂ", true, "small"},
      {"ゾ", "ア", false, ""},  // same bytes but the second: 0x41 against 0x61
      {"設定", "単価", true, "１２０円"},
      {"Version", "", false, ""},
  };
  for (const auto& c : cases) {
    // Starts with text in it, so a read that fails has to clear the value to pass.
    std::string value = "stale";
    EXPECT_EQ(profile::GetString(path_, c.section, c.key, value), c.found)
        << c.section << "/" << c.key;
    EXPECT_EQ(value, c.value) << c.section << "/" << c.key;
  }

  std::vector<std::string> entries;
  ASSERT_TRUE(profile::GetSection(path_, "version", entries));
  // The listing keeps what GetString resolves: the quotes stay on, both Ver lines appear, and the
  // line without "=" is an entry.
  EXPECT_EQ(entries, (std::vector<std::string>{"Ver=4.0.1", "Name=ﾊﾞｰｼﾞｮﾝ情報", "Empty=",
                                               "Quoted=\"  spaced  \"",
                                               "Ver=later line of the same key", "NoValue"}));
}

TEST_F(ProfileTest, MissingFileReadsAsAbsent) {
  std::string value = "stale";
  EXPECT_FALSE(profile::GetString(dir_ + "/NONE.INI", "A", "k", value));
  EXPECT_EQ(value, "");
  std::vector<std::string> entries{"stale"};
  EXPECT_FALSE(profile::GetSection(dir_ + "/NONE.INI", "A", entries));
  EXPECT_TRUE(entries.empty());
}

// Each write, applied to a file, and the exact bytes it leaves on disk.
TEST_F(ProfileTest, WritesChangeOnlyTheirLine) {
  const std::string nec = "\xED\x40";  // re-encodes differently: must stay as it is
  // The case that adds a section also fixes the spacing: two blank lines at the end of the file
  // become one before the new header.
  struct Case {
    const char* name;
    // No value means the file does not exist, which differs from an empty file.
    std::optional<std::string> before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
  } cases[] = {
      {"replaces in place, keeping the key's spelling",
       "[A]\r\nKey = 1\r\nj=2\r\n", "a", "KEY", "5", "[A]\r\nKey=5\r\nj=2\r\n"},
      {"first of two keys",
       "[A]\r\nk=1\r\nk=2\r\n", "A", "k", "3", "[A]\r\nk=3\r\nk=2\r\n"},
      {"appends after the last entry of the section",
       "[A]\r\nk=1\r\n\r\n[B]\r\nx=" + nec + "\r\n", "A", "new", " v ",
       "[A]\r\nk=1\r\nnew= v \r\n\r\n[B]\r\nx=" + nec + "\r\n"},
      {"adds a missing section at the end",
       "[A]\r\nk=1\r\n\r\n\r\n", "B", "x", "1", "[A]\r\nk=1\r\n\r\n[B]\r\nx=1\r\n"},
      {"creates a missing file", std::nullopt, "B", "x", "1", "[B]\r\nx=1\r\n"},
      {"writes CP932 with CRLF", "[A]\nk=1\n", "A", "名前", "ﾃｽﾄ商事",
       "[A]\r\nk=1\r\n" + cp932::Encode("名前") + "=" + cp932::Encode("ﾃｽﾄ商事") + "\r\n"},
  };
  for (const auto& c : cases) {
    // Clears away the previous case's file, so that a case without a before text really starts
    // with none.
    fs::remove(path_);
    if (c.before) Put(*c.before);
    EXPECT_TRUE(profile::WriteString(path_, c.section, c.key, c.value)) << c.name;
    EXPECT_EQ(Get(), c.after) << c.name;
  }
  // The file of the last case is still in place; its Japanese key is now looked up through the
  // API.
  std::string value;
  ASSERT_TRUE(profile::GetString(path_, "a", "名前", value));
  EXPECT_EQ(value, "ﾃｽﾄ商事");
}

TEST_F(ProfileTest, RefusedWritesLeaveTheFileAlone) {
  const std::string before = "[A]\r\nk=1\r\n";
  struct Case { const char* section; const char* key; const char* value; } cases[] = {
      {"A", "", "v"}, {"A", "   ", "v"}, {"A", "a=b", "v"}, {"A", "k", "two\r\nlines"},
      {"A\n[B", "k", "v"}, {"A", "k", "😀"},
  };
  for (const auto& c : cases) {
    Put(before);
    EXPECT_FALSE(profile::WriteString(path_, c.section, c.key, c.value)) << c.key << c.value;
    EXPECT_EQ(Get(), before);
  }
  // A missing folder is not created, and the write fails.
  EXPECT_FALSE(profile::WriteString(dir_ + "/no/such/folder/X.INI", "A", "k", "v"));
  // Nothing but the profile is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(ProfileTest, SectionWritesReplaceTheBody) {
  Put("[A]\r\nk=1\r\n; note\r\nj=2\r\n\r\n[B]\r\nx=1\r\n");
  // The comment line goes with the old keys, but the blank line that parts the section from [B]
  // stays.
  EXPECT_TRUE(profile::WriteSection(path_, "a", {"n=9", "m=ｶﾅ"}));
  EXPECT_EQ(Get(), "[A]\r\nn=9\r\nm=" + cp932::Encode("ｶﾅ") + "\r\n\r\n[B]\r\nx=1\r\n");

  // An empty section is written and then reads as present but empty.
  EXPECT_TRUE(profile::WriteSection(path_, "C", {}));
  std::vector<std::string> entries{"stale"};
  EXPECT_TRUE(profile::GetSection(path_, "c", entries));
  EXPECT_TRUE(entries.empty());
  EXPECT_EQ(Get(), "[A]\r\nn=9\r\nm=" + cp932::Encode("ｶﾅ") + "\r\n\r\n[B]\r\nx=1\r\n\r\n[C]\r\n");
}

// A write renames a temporary file over the profile. Without extra care the result would carry the
// temporary file's mode, and a rename onto the link would replace the link itself.
TEST_F(ProfileTest, RewriteKeepsPermissionsAndFollowsLinks) {
  Put("[A]\r\nk=1\r\n");
  ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
  const std::string link = dir_ + "/LINK.INI";
  fs::create_symlink(path_, link);
  ASSERT_TRUE(profile::WriteString(link, "A", "k", "2"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Get(), "[A]\r\nk=2\r\n");
  // The mask leaves only the read, write and execute bits to compare with 0640.
  EXPECT_EQ(fs::status(path_).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
