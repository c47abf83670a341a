/*
 * Runs the folder, attribute, time, copy, INI and array-bounds helpers against the real file
 * system. The fixture gives each file test a new directory under /tmp; a test puts its input files
 * there, calls the helpers and checks both their results and what they left on disk, and the
 * teardown deletes the directory. Tests share no files, but the steps inside one test build on
 * each other, so their order matters.
 */
#include "common/fileutil/fileutil.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/codepage/codepage.hpp"
#include "platform/files/file_handle.hpp"

namespace {

namespace fs = std::filesystem;

class FileUtil : public ::testing::Test {
 protected:
  // mkdtemp writes the generated name over the six X's, so the template has to be a writable array
  // and not a string literal. The path is taken over only after the call succeeded.
  void SetUp() override {
    char tmpl[] = "/tmp/fileutil_test_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  // Some tests leave read-only files behind, so the owner's rights are put back on every entry
  // before the tree is deleted.
  void TearDown() override {
    for (const auto& e : fs::recursive_directory_iterator(dir_)) {
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
    }
    fs::remove_all(dir_);
  }
  // Binary mode keeps CR LF and CP932 bytes as given. The temporary stream closes at the end of
  // its statement, so the bytes are in the file before the path is returned.
  std::string Put(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string dir_;
};

TEST_F(FileUtil, MakeFolderPathCreatesEveryMissingFolder) {
  fs::create_directory(dir_ + "/A");
  Put("F", "a file");
  // The rows run in order on one directory: the first makes A/B/C, so the next two find it there
  // and expect code 3, still with true. Code 2 is a file in the way, 1 an empty or relative path,
  // 4 a folder the system refuses to make.
  struct Case { std::string path; bool ok; int32_t code; const char* created; } cases[] = {
      {dir_ + "/A/B/C", true, 0, "A/B/C"},
      {dir_ + "/A/B/C", true, 3, nullptr},
      {dir_ + "/A/B/C/", true, 3, nullptr},
      {dir_ + "/A/D/", true, 0, "A/D"},
      {"  " + dir_ + "/A/E  ", true, 0, "A/E"},
      {dir_ + "/A//G", true, 0, "A/G"},
      {dir_ + "/F/x", false, 2, nullptr},
      {dir_ + "/F", false, 2, nullptr},
      {"data/x", false, 1, nullptr},
      {"", false, 1, nullptr},
      {"/proc/no/such/folder", false, 4, nullptr},
  };
  for (const auto& c : cases) {
    // No row expects -1, so a call that leaves the code unset fails the comparison.
    int32_t code = -1;
    EXPECT_EQ(Fnc_MakeFolderPath(c.path, code), c.ok) << c.path;
    EXPECT_EQ(code, c.code) << c.path;
    if (c.created) {
      EXPECT_TRUE(fs::is_directory(dir_ + "/" + c.created)) << c.path;
    }
  }
}

TEST_F(FileUtil, FolderAndFileTests) {
  const std::string file = Put("KANRI.QRV", "");
  // The flag starts at the opposite of the expected answer before the first calls, so that a call
  // which forgets to set it is noticed.
  bool isFile = true;
  EXPECT_TRUE(Fnc_CheckFolderExists(dir_ + "/", isFile));
  EXPECT_FALSE(isFile);
  EXPECT_TRUE(Fnc_CheckFolderExists(" " + file + " ", isFile));
  EXPECT_TRUE(isFile);
  isFile = true;
  EXPECT_FALSE(Fnc_CheckFolderExists(dir_ + "/missing", isFile));
  EXPECT_TRUE(isFile);  // unchanged
  EXPECT_TRUE(Fnc_CheckFolderExists("/", isFile));
  EXPECT_FALSE(isFile);

  EXPECT_TRUE(Fnc_CheckFileExists(file));
  // The file check also takes a wildcard pattern and a folder; a pattern without a match and an
  // empty path are false.
  EXPECT_TRUE(Fnc_CheckFileExists(dir_ + "/*.QRV"));
  EXPECT_TRUE(Fnc_CheckFileExists(dir_));
  EXPECT_FALSE(Fnc_CheckFileExists(dir_ + "/*.BAK"));
  EXPECT_FALSE(Fnc_CheckFileExists(""));

  uint32_t attributes = 0;
  // A missing file is no failure of the call: it returns true, and only the value 0xFFFFFFFF tells
  // that there is nothing there.
  EXPECT_TRUE(Fnc_GetFileAttr(dir_ + "/missing", attributes));
  EXPECT_EQ(attributes, 0xFFFFFFFFu);
  EXPECT_TRUE(Fnc_SetFileAttr(file, os::kAttrReadOnly));
  EXPECT_TRUE(Fnc_GetFileAttr(file, attributes));
  EXPECT_EQ(attributes, os::kAttrReadOnly);
}

TEST_F(FileUtil, LocalFileTimes) {
  const std::string file = Put("A.QRV", "x");
  // A leap day with every part down to the milliseconds set. The weekday, the third value, is
  // passed as 0.
  const os::SystemTime when{2024, 2, 0, 29, 12, 34, 56, 789};
  ASSERT_TRUE(Fnc_SetFileTimeLocal(file, kFileTimeLastWrite, when));
  os::SystemTime got;
  ASSERT_TRUE(Fnc_GetFileTimeLocal(file, kFileTimeLastWrite, got));
  os::SystemTime expected = when;
  // 29 February 2024 is a Thursday, which is 4 counted from Sunday as 0: the weekday read back
  // comes from the date, not from the 0 passed in.
  expected.dayOfWeek = 4;
  EXPECT_EQ(got, expected);

  // The creation time cannot be set here: the call succeeds and changes nothing.
  os::SystemTime created, createdAfter;
  ASSERT_TRUE(Fnc_GetFileTimeLocal(file, kFileTimeCreation, created));
  EXPECT_TRUE(Fnc_SetFileTimeLocal(file, kFileTimeCreation, when));
  ASSERT_TRUE(Fnc_GetFileTimeLocal(file, kFileTimeCreation, createdAfter));
  EXPECT_EQ(created, createdAfter);

  // Reading refuses a kind of time it does not know, while writing with an unknown kind, below,
  // still returns true. A date that does not exist, such as 30 February, is refused on writing.
  EXPECT_FALSE(Fnc_GetFileTimeLocal(file, 3, got));
  EXPECT_FALSE(Fnc_GetFileTimeLocal(dir_ + "/missing", kFileTimeLastWrite, got));
  EXPECT_FALSE(Fnc_SetFileTimeLocal(file, kFileTimeLastWrite, os::SystemTime{2025, 2, 0, 30}));
  EXPECT_TRUE(Fnc_SetFileTimeLocal(file, 7, when));  // writes the three unchanged
  // Read once more to show that neither the refused date nor the unknown kind moved the last write
  // time.
  ASSERT_TRUE(Fnc_GetFileTimeLocal(file, kFileTimeLastWrite, got));
  EXPECT_EQ(got, expected);
}

TEST_F(FileUtil, CopyKeepsTimesAndAttributes) {
  const std::string src = Put("SRC.QRV", "slip data");
  // The two times differ in every part but the weekday, so a copy that mixed them up would fail.
  const os::SystemTime access{2023, 1, 0, 2, 3, 4, 5, 6}, write{2022, 7, 0, 8, 9, 10, 11, 12};
  ASSERT_TRUE(Fnc_SetFileTimeLocal(src, kFileTimeLastAccess, access));
  ASSERT_TRUE(Fnc_SetFileTimeLocal(src, kFileTimeLastWrite, write));
  ASSERT_TRUE(Fnc_SetFileAttr(src, os::kAttrReadOnly));

  const std::string dst = dir_ + "/BACKUP.QRV";
  ASSERT_TRUE(Fnc_CopyFileKeepTimes(src, dst, true));
  // The source's times as they were before the copy read it (reading moves
  // the last access time of both files, so look before reading the copy).
  os::SystemTime got;
  ASSERT_TRUE(Fnc_GetFileTimeLocal(dst, kFileTimeLastAccess, got));
  // The read fills in the weekday (1 for Monday, 2 January 2023), while `access` holds 0 there; it
  // is cleared so that the other parts can be compared whole.
  got.dayOfWeek = 0;
  EXPECT_EQ(got, access);
  ASSERT_TRUE(Fnc_GetFileTimeLocal(dst, kFileTimeLastWrite, got));
  got.dayOfWeek = 0;
  EXPECT_EQ(got, write);
  uint32_t attributes = 0;
  ASSERT_TRUE(Fnc_GetFileAttr(dst, attributes));
  EXPECT_EQ(attributes, os::kAttrReadOnly);
  EXPECT_EQ(Get(dst), "slip data");

  EXPECT_FALSE(Fnc_CopyFileKeepTimes(src, dst, true));  // exists
  // With false as the last argument an existing target is no obstacle, so these two fail because
  // of their source: one is missing, the other has no name.
  EXPECT_FALSE(Fnc_CopyFileKeepTimes(dir_ + "/missing", dir_ + "/X", false));
  EXPECT_FALSE(Fnc_CopyFileKeepTimes("", dst, false));

  // Refused while another handle has the source open for writing.
  const std::string busy = Put("BUSY.QRV", "in use");
  files::Handle writer;
  int16_t err = 0;
  // Sharing the file does not help: a handle with write access is enough for the copy to be
  // refused, and no partial target may be left.
  ASSERT_TRUE(writer.Open(busy, files::Access::ReadWrite, files::Share::Shared,
                          files::Create::OpenExisting, err));
  EXPECT_FALSE(Fnc_CopyFileKeepTimes(busy, dir_ + "/BUSY.BAK", false));
  EXPECT_FALSE(fs::exists(dir_ + "/BUSY.BAK"));
}

TEST_F(FileUtil, ProfileReadsAndWrites) {
  const std::string ini = dir_ + "/Version.INI";
  // A failed read has to empty the value; text left from before would show up here.
  std::string value = "stale";
  EXPECT_FALSE(Fnc_ReadIniString(ini, "Version", "Ver", value));
  EXPECT_EQ(value, "");

  // A key of spaces alone is refused before the file is created.
  EXPECT_FALSE(Fnc_WriteIniString(ini, "Version", "  ", "1"));
  EXPECT_FALSE(fs::exists(ini));
  EXPECT_TRUE(Fnc_WriteIniString(ini, "Version", "Ver", "4.01"));
  EXPECT_TRUE(Fnc_WriteIniString(ini, "Version", "Name", "ﾊﾞｰｼﾞｮﾝ情報"));
  EXPECT_TRUE(Fnc_WriteIniString(ini, "Other", "Quoted", "\"text  \""));
  // The exact bytes count: CR LF line ends, text in CP932, an empty line between sections, and
  // quotes stored as they were passed.
  EXPECT_EQ(Get(ini), "[Version]\r\nVer=4.01\r\nName=" + cp932::Encode("ﾊﾞｰｼﾞｮﾝ情報") +
                          "\r\n\r\n[Other]\r\nQuoted=\"text  \"\r\n");

  // Section and key are found whatever their case: "version" and "VER" match [Version] and Ver.
  struct Case { const char* section; const char* key; bool found; const char* value; } cases[] = {
      {"version", "VER", true, "4.01"},
      {"Version", "Name", true, "ﾊﾞｰｼﾞｮﾝ情報"},
      {"Other", "Quoted", true, "text"},  // quotes gone, then trailing spaces
      {"Version", "Missing", false, ""},
      {"Missing", "Ver", false, ""},
  };
  for (const auto& c : cases) {
    value = "stale";
    EXPECT_EQ(Fnc_ReadIniString(ini, c.section, c.key, value), c.found) << c.key;
    EXPECT_EQ(value, c.value) << c.key;
  }
}

TEST(ArrayBounds, EmptyListHasNoBounds) {
  // Both start at 7 to show that the failing call sets them to 0 as well. The upper bound is the
  // last index, so three elements give 0 and 2.
  int32_t lower = 7, upper = 7;
  EXPECT_FALSE(Fnc_GetArrayBounds(std::vector<int>{}, lower, upper));
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 0);
  EXPECT_TRUE(Fnc_GetArrayBounds(std::vector<int>{1, 2, 3}, lower, upper));
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 2);
}

}  // namespace
