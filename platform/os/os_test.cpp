/*
 * Runs the file, process and single-instance services against the real system and checks both
 * their results and what is left on disk. Each test gets a fresh folder from OsTest, where Put and
 * Get write and read whole files, and the folder is deleted afterwards. The process tests start
 * system programs and use kill with signal 0 to see whether a process still exists. InstanceTest
 * adds a private runtime folder and a helper process that claims a key or a program, so the code
 * under test meets a holder outside its own process.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include "platform/files/file_handle.hpp"
#include "platform/os/file_services.hpp"
#include "platform/os/process.hpp"
#include "platform/os/single_instance.hpp"

namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own and removes it with everything inside. A derived fixture has
// to run this SetUp before using dir_ and this TearDown after its own cleanup.
class OsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/os_test_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    // A test may have taken permissions away, so each entry gets 0700 back first; for a folder
    // that is what lets remove_all enter and empty it.
    for (const auto& e : fs::recursive_directory_iterator(dir_)) {
      ::chmod(e.path().c_str(), 0700);
    }
    fs::remove_all(dir_);
  }
  std::string Put(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    // The stream is a temporary that is closed at the end of this statement, so the bytes are in
    // the file before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string Get(const std::string& path) {
    // A file that is missing or cannot be opened reads as an empty string, not as an error; Hold
    // relies on this while it waits.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string dir_;
};

TEST_F(OsTest, LocalTimeRecordsRoundTrip) {
  // The third field is the day of the week. It is left at 0, a Sunday, although the date is not
  // one: the conversion to FileTime ignores it and the way back computes it.
  const os::SystemTime local{2024, 2, 0, 29, 23, 59, 58, 123};
  os::FileTime t;
  ASSERT_TRUE(os::LocalToFileTime(local, t));
  os::SystemTime back;
  ASSERT_TRUE(os::FileTimeToLocal(t, back));
  os::SystemTime expected = local;
  expected.dayOfWeek = 4;  // a Thursday
  EXPECT_EQ(back, expected);

  // Each record breaks one rule: February 29 in a year that is not a leap year, month 13, hour 24
  // and 1000 milliseconds.
  for (const os::SystemTime& bad : {os::SystemTime{2025, 2, 0, 29, 0, 0, 0, 0},
                                    os::SystemTime{2025, 13, 0, 1, 0, 0, 0, 0},
                                    os::SystemTime{2025, 1, 0, 1, 24, 0, 0, 0},
                                    os::SystemTime{2025, 1, 0, 1, 0, 0, 0, 1000}}) {
    EXPECT_FALSE(os::LocalToFileTime(bad, t));
  }
}

TEST_F(OsTest, TimesAreReadAndSet) {
  const std::string path = Put("A.QRV", "data");
  os::FileTimes times;
  ASSERT_TRUE(os::GetFileTimes(path, times));
  if (times.creationKept) {
    EXPECT_GT(times.creation.seconds, 0);
  }

  os::FileTimes wanted = times;
  wanted.lastAccess = {1000000000, 500000000};
  wanted.lastWrite = {1100000000, 250000000};
  ASSERT_TRUE(os::SetFileTimes(path, wanted));
  os::FileTimes after;
  ASSERT_TRUE(os::GetFileTimes(path, after));
  EXPECT_EQ(after.lastAccess, wanted.lastAccess);
  EXPECT_EQ(after.lastWrite, wanted.lastWrite);
  EXPECT_EQ(after.creation, times.creation);

  EXPECT_FALSE(os::GetFileTimes(dir_ + "/missing", times));
}

TEST_F(OsTest, AttributesMapReadOnlyAndFolders) {
  const std::string path = Put("A.QRV", "data");
  EXPECT_EQ(os::GetFileAttributes(path), os::kAttrNormal);
  ASSERT_TRUE(os::SetFileAttributes(path, os::kAttrReadOnly));
  EXPECT_EQ(os::GetFileAttributes(path), os::kAttrReadOnly);
  EXPECT_EQ(fs::status(path).permissions() & (fs::perms::owner_write | fs::perms::group_write |
                                              fs::perms::others_write),
            fs::perms::none);
  ASSERT_TRUE(os::SetFileAttributes(path, 0));
  EXPECT_EQ(os::GetFileAttributes(path), os::kAttrNormal);
  EXPECT_EQ(os::GetFileAttributes(dir_), os::kAttrDirectory);
  EXPECT_EQ(os::GetFileAttributes(dir_ + "/missing"), os::kInvalidAttributes);
  EXPECT_FALSE(os::SetFileAttributes(dir_ + "/missing", 0));
}

TEST_F(OsTest, CopyKeepsTimesAndReadOnlyAndWritesInPlace) {
  // 200000 bytes are more than three times the 65536-byte buffer in CopyBytes, so its read loop,
  // where it is used, has to go round several times.
  const std::string src = Put("SRC.QRV", std::string(200000, 'x'));
  os::FileTimes times;
  ASSERT_TRUE(os::GetFileTimes(src, times));
  times.lastWrite = {1200000000, 0};
  ASSERT_TRUE(os::SetFileTimes(src, times));
  ASSERT_TRUE(os::SetFileAttributes(src, os::kAttrReadOnly));

  const std::string dst = dir_ + "/DST.QRV";
  ASSERT_TRUE(os::CopyFile(src, dst, true));
  EXPECT_EQ(Get(dst), Get(src));
  EXPECT_EQ(os::GetFileAttributes(dst), os::kAttrReadOnly);
  os::FileTimes copied;
  ASSERT_TRUE(os::GetFileTimes(dst, copied));
  EXPECT_EQ(copied.lastWrite, times.lastWrite);

  // A read-only destination, or an existing one with fail-if-exists, is refused.
  EXPECT_FALSE(os::CopyFile(src, dst, false));
  ASSERT_TRUE(os::SetFileAttributes(dst, 0));
  EXPECT_FALSE(os::CopyFile(src, dst, true));

  // Replacing keeps the destination's inode: no rename.
  const std::string other = Put("OTHER.QRV", "short");
  struct stat before {}, after {};
  ASSERT_EQ(::stat(dst.c_str(), &before), 0);
  ASSERT_TRUE(os::CopyFile(other, dst, false));
  ASSERT_EQ(::stat(dst.c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
  // Five bytes in place of 200000: anything left of the longer file would show here.
  EXPECT_EQ(Get(dst), "short");

  // Onto itself: refused, and the data stays.
  EXPECT_FALSE(os::CopyFile(other, other, false));
  EXPECT_EQ(Get(other), "short");
  EXPECT_FALSE(os::CopyFile(dir_ + "/missing", dst, false));
  EXPECT_FALSE(os::CopyFile(dir_, dst, false));
}

TEST_F(OsTest, CopyRespectsOtherHandles) {
  const std::string src = Put("SRC.QRV", "source");
  const std::string dst = Put("DST.QRV", "destination");
  int16_t err = 0;
  {
    files::Handle writer;
    ASSERT_TRUE(writer.Open(src, files::Access::ReadWrite, files::Share::Shared,
                            files::Create::OpenExisting, err));
    EXPECT_TRUE(os::IsOpenForWritingByOther(src));
    EXPECT_FALSE(os::CopyFile(src, dir_ + "/NEW.QRV", false));
    // The source is checked before the destination is opened, so a refused copy leaves no empty
    // file behind.
    EXPECT_FALSE(fs::exists(dir_ + "/NEW.QRV"));
  }
  {
    files::Handle reader;
    ASSERT_TRUE(reader.Open(src, files::Access::Read, files::Share::Shared,
                            files::Create::OpenExisting, err));
    EXPECT_FALSE(os::IsOpenForWritingByOther(src));
    EXPECT_TRUE(os::CopyFile(src, dir_ + "/NEW.QRV", false));  // reading is no obstacle
  }
  {
    files::Handle user;
    ASSERT_TRUE(user.Open(dst, files::Access::Read, files::Share::Shared,
                          files::Create::OpenExisting, err));
    EXPECT_FALSE(os::CopyFile(src, dst, false));  // a destination in use is not replaced
    EXPECT_EQ(Get(dst), "destination");
  }
  EXPECT_TRUE(os::CopyFile(src, dst, false));
  EXPECT_EQ(Get(dst), "source");
}

TEST_F(OsTest, RenameMovesButNeverReplaces) {
  const std::string from = Put("A.BAK~new", "new");
  const std::string to = Put("A.BAK", "old");
  EXPECT_FALSE(os::RenameFile(from, to));
  EXPECT_EQ(Get(to), "old");
  EXPECT_EQ(Get(from), "new");
  ASSERT_TRUE(os::RenameFile(to, dir_ + "/A.BAK~old"));
  ASSERT_TRUE(os::RenameFile(from, to));
  EXPECT_EQ(Get(to), "new");
  EXPECT_FALSE(fs::exists(from));
  EXPECT_FALSE(os::RenameFile(dir_ + "/missing", dir_ + "/B"));
  EXPECT_FALSE(os::RenameFile("", to));
}

// The steps of a set moved in that no kill can leave half done: a second
// name, a replacing rename, a file written whole, a name removed.
TEST_F(OsTest, SecondNamesReplacingRenamesAndWholeNewFiles) {
  const std::string target = Put("A.QRV", "old");
  const std::string copy = Put("A.QRV~new", "new");
  EXPECT_FALSE(os::LinkFile(target, copy));  // a name in use stays
  // The second name keeps the old contents alive: the replacing rename below moves only the name
  // A.QRV to the new file, while ~old still refers to the first one.
  ASSERT_TRUE(os::LinkFile(target, dir_ + "/A.QRV~old"));
  EXPECT_TRUE(os::SameFile(target, dir_ + "/A.QRV~old"));
  EXPECT_FALSE(os::SameFile(target, copy));
  ASSERT_TRUE(os::ReplaceFile(copy, target));
  EXPECT_EQ(Get(target), "new");
  EXPECT_EQ(Get(dir_ + "/A.QRV~old"), "old");
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_FALSE(os::ReplaceFile(copy, target));
  EXPECT_TRUE(os::SyncFolder(dir_));

  EXPECT_TRUE(os::RemoveName(dir_ + "/A.QRV~old"));
  EXPECT_FALSE(fs::exists(dir_ + "/A.QRV~old"));
  EXPECT_TRUE(os::RemoveName(dir_ + "/A.QRV~old"));  // no name left: true
  EXPECT_FALSE(os::RemoveName(""));

  ASSERT_TRUE(os::WriteNewFile(dir_ + "/RESTORE.JNL", "RESTORE 1\n"));
  EXPECT_EQ(Get(dir_ + "/RESTORE.JNL"), "RESTORE 1\n");
  EXPECT_FALSE(os::WriteNewFile(dir_ + "/RESTORE.JNL", "other"));
  EXPECT_EQ(Get(dir_ + "/RESTORE.JNL"), "RESTORE 1\n");
}

TEST_F(OsTest, SearchUsesThePlatformWildcards) {
  Put("KANRI.QRV", "");
  Put("README", "");
  fs::create_directory(dir_ + "/Data");
  // A null name means that no match is expected. No pattern fits more than one of the three
  // entries, so the result does not depend on the order in which the folder lists them.
  struct Case { const char* pattern; const char* name; uint32_t attributes; } cases[] = {
      {"KANRI.QRV", "KANRI.QRV", os::kAttrNormal},
      {"*.QRV", "KANRI.QRV", os::kAttrNormal},
      {"K?NRI.*", "KANRI.QRV", os::kAttrNormal},
      {"READ*", "README", os::kAttrNormal},
      {"Dat?", "Data", os::kAttrDirectory},
      {"*.TXT", nullptr, 0},
      {"KANRI.QR", nullptr, 0},
      {"kanri.qrv", nullptr, 0},  // names are case-sensitive here
  };
  for (const auto& c : cases) {
    std::string name;
    uint32_t attributes = 0;
    EXPECT_EQ(os::FindFirstFile(dir_ + "/" + c.pattern, name, attributes), c.name != nullptr)
        << c.pattern;
    if (c.name) {
      EXPECT_EQ(name, c.name) << c.pattern;
      EXPECT_EQ(attributes, c.attributes) << c.pattern;
    }
  }
  // "*.*" matches names without a dot as well: the folder is not empty.
  fs::remove(dir_ + "/KANRI.QRV");
  fs::remove(dir_ + "/Data");
  std::string name;
  uint32_t attributes = 0;
  EXPECT_TRUE(os::FindFirstFile(dir_ + "/*.*", name, attributes));
  EXPECT_EQ(name, "README");
}

TEST_F(OsTest, ProgramsStartWithoutAShellAndAreAwaited) {
  int32_t pid = 0;
  // A shell would split this name at the space and the semicolon and run $(x), so a file with
  // exactly this name shows that none was involved.
  const std::string odd = dir_ + "/a b;c $(x)";
  ASSERT_TRUE(os::StartProcess("/usr/bin/touch", {odd}, pid));
  EXPECT_GT(pid, 0);
  os::WaitProcess(pid, os::kInfinite);
  EXPECT_TRUE(fs::exists(odd));  // the argument reached the program as it stands

  ASSERT_TRUE(os::StartProcess("/usr/bin/sleep", {"30"}, pid));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(os::WaitProcess(pid, 100));  // still running when the limit passed
  // The bound is far above the 100 ms limit to allow for a slow machine, yet far below the 30
  // seconds the program would run.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(os::WaitProcess(pid, 0));
  ::kill(pid, SIGKILL);
  EXPECT_TRUE(os::WaitProcess(pid, os::kInfinite));
  // Signal 0 sends nothing and only tests whether the process exists; a child not yet reaped would
  // still be found.
  EXPECT_NE(::kill(pid, 0), 0);  // reaped

  EXPECT_TRUE(os::WaitProcess(0, os::kInfinite));  // no process: returns at once
  EXPECT_FALSE(os::StartProcess(dir_ + "/missing", {}, pid));
}

TEST_F(OsTest, ProgramsStartInTheirWorkingFolderAndOnlyOwnChildrenAreEnded) {
  int32_t pid = 0;
  // The file name is relative, so it lands in dir_ only if the program was started there.
  ASSERT_TRUE(os::StartProcess("/usr/bin/touch", {"made-here"}, pid, dir_));
  EXPECT_TRUE(os::WaitProcess(pid, os::kInfinite));
  EXPECT_TRUE(fs::exists(dir_ + "/made-here"));
  EXPECT_FALSE(os::StartProcess("/usr/bin/touch", {"x"}, pid, dir_ + "/no-such-folder"));

  // A program that would run for half a minute ends at once, reaped.
  ASSERT_TRUE(os::StartProcess("/usr/bin/sleep", {"30"}, pid));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(os::EndProcess(pid));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_NE(::kill(pid, 0), 0);
  EXPECT_TRUE(os::WaitProcess(pid, 0));
  EXPECT_FALSE(os::EndProcess(pid));  // gone: nothing left to end

  // Processes this program did not start are never ended.
  EXPECT_FALSE(os::EndProcess(static_cast<int32_t>(::getpid())));
  EXPECT_FALSE(os::EndProcess(1));
  EXPECT_FALSE(os::EndProcess(0));
}

}  // namespace

namespace {

TEST_F(OsTest, DetachedProgramsGetTheirEnvironmentAndLeaveNoZombie) {
  int32_t pid = 0;
  const std::string out = dir_ + "/env.txt";
  ::setenv("MENU_TEST_KEPT", "kept", 1);
  ::setenv("MENU_TEST_REPLACED", "old", 1);
  // With sh -c, the argument after the script becomes $0, which carries the output path without
  // quoting it into the script. The expected line "kept new 3" then shows one inherited variable,
  // one replaced and one added.
  ASSERT_TRUE(os::StartDetachedProcess(
      "/bin/sh", {"-c", "echo \"$MENU_TEST_KEPT $MENU_TEST_REPLACED $MENU_WINDOW_STYLE\" > \"$0\"", out},
      {{"MENU_TEST_REPLACED", "new"}, {os::kWindowStyleVariable, "3"}}, pid));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Reaped by its waiter: not even a zombie is left (kill(pid, 0) finds a zombie).
  while (::kill(pid, 0) == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_NE(::kill(pid, 0), 0);
  EXPECT_EQ(Get(out), "kept new 3\n");
  EXPECT_EQ(std::string(std::getenv("MENU_TEST_REPLACED")), "old");  // ours is unchanged

  ASSERT_TRUE(os::StartDetachedProcess("/bin/true", {}, {}, pid));
  while (::kill(pid, 0) == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_NE(::kill(pid, 0), 0);
  EXPECT_FALSE(os::StartDetachedProcess(dir_ + "/missing", {}, {}, pid));
  EXPECT_FALSE(os::StartDetachedProcess("/bin/true", {}, {{"A=B", "x"}}, pid));
}

TEST_F(OsTest, FolderListingTellsFilesLinksAndFoldersApart) {
  Put("file", "x");
  ::chmod((dir_ + "/file").c_str(), 0640);
  fs::create_directory(dir_ + "/sub");
  fs::create_symlink(dir_ + "/file", dir_ + "/link");
  std::vector<os::FolderEntry> entries;
  ASSERT_TRUE(os::ListFolder(dir_, entries));
  std::map<std::string, os::FolderEntry> byName;
  for (const auto& e : entries) byName[e.name] = e;
  ASSERT_EQ(byName.size(), 3u);
  EXPECT_EQ(byName["file"].kind, os::FolderEntry::Kind::File);
  EXPECT_EQ(byName["file"].mode, 0640u);
  EXPECT_EQ(byName["file"].owner, static_cast<uint32_t>(::geteuid()));
  EXPECT_EQ(byName["sub"].kind, os::FolderEntry::Kind::Folder);
  EXPECT_EQ(byName["link"].kind, os::FolderEntry::Kind::Link);
  // The vector still holds the three entries from before, so the empty check proves that a failed
  // listing clears it.
  EXPECT_FALSE(os::ListFolder(dir_ + "/missing", entries));
  EXPECT_TRUE(entries.empty());

  os::FolderEntry entry;
  ASSERT_TRUE(os::GetEntry(dir_ + "/link", entry));  // follows the link
  EXPECT_EQ(entry.kind, os::FolderEntry::Kind::File);
  EXPECT_EQ(entry.name, "link");
  ASSERT_TRUE(os::GetEntry(dir_ + "/sub", entry));
  EXPECT_EQ(entry.kind, os::FolderEntry::Kind::Folder);
  EXPECT_FALSE(os::GetEntry(dir_ + "/missing", entry));
}

// A probe holding a claim, in a runtime folder of the test's own.
class InstanceTest : public OsTest {
 protected:
  void SetUp() override {
    // dir_ is empty until the base SetUp has run; without it the folder below would be made as
    // "/run".
    OsTest::SetUp();
    fs::create_directory(dir_ + "/run");
    fs::permissions(dir_ + "/run", fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", (dir_ + "/run").c_str(), 1);
  }
  void TearDown() override {
    // Zero means that no probe is running, and kill with process 0 would signal the test's own
    // process group. The probe is ended and reaped before the folder goes.
    if (probe_ > 0) {
      ::kill(probe_, SIGKILL);
      os::WaitProcess(probe_, os::kInfinite);
    }
    OsTest::TearDown();
  }
  // Starts the probe; true once it reports its claim.
  bool Hold(const std::string& kind, const std::string& name, const std::string& mode) {
    const std::string ready = dir_ + "/ready";
    // A file left by an earlier probe would be taken for the new one's report.
    fs::remove(ready);
    if (!os::StartProcess(OS_INSTANCE_PROBE, {kind, name, mode, ready}, probe_)) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The file can exist before the probe's number is in it, so the wait is for contents, not for
    // existence.
    while (Get(ready).empty() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // 0 is the number the test takes for a held claim. A probe that got another result writes that
    // one and exits, and a probe that never reports leaves the string empty.
    return Get(ready) == "0\n";
  }
  int32_t probe_ = 0;
};

TEST_F(InstanceTest, AHolderThatDoesNotAnswerIsToldApart) {
  // In this mode the probe sleeps instead of running its event loop, so it holds the key but does
  // not reply.
  ASSERT_TRUE(Hold("key", "Menu launcher", "silent"));
  EXPECT_EQ(os::ClaimSingleInstanceKey("Menu launcher"), os::InstanceClaim::NotAnswering);
}

TEST_F(InstanceTest, AnAnsweringHolderIsAskedForward) {
  ASSERT_TRUE(Hold("key", "Menu launcher", "answer"));
  EXPECT_EQ(os::ClaimSingleInstanceKey("Menu launcher"), os::InstanceClaim::AnotherRunning);
}

TEST_F(InstanceTest, ARunningProgramIsSeenByItsPath) {
  // An empty file is enough, because nothing runs it: the probe makes its claim with the path
  // alone.
  const std::string program = Put("Dakrit", "");
  EXPECT_FALSE(os::IsInstanceRunning(program));
  ASSERT_TRUE(Hold("program", program, "silent"));
  EXPECT_TRUE(os::IsInstanceRunning(program));
  // A detour through the parent folder names the same file, so the two spellings have to count as
  // one program.
  EXPECT_TRUE(os::IsInstanceRunning(dir_ + "/../" + fs::path(dir_).filename().string() + "/Dakrit"));
  EXPECT_FALSE(os::IsInstanceRunning(Put("Other", "")));
  ::kill(probe_, SIGKILL);
  // Waiting makes sure that the process is gone before the claim is looked for again. SIGKILL
  // leaves the probe no chance to give the claim up itself.
  os::WaitProcess(probe_, os::kInfinite);
  // Cleared so that TearDown does not signal a number that may belong to another process by now.
  probe_ = 0;
  EXPECT_FALSE(os::IsInstanceRunning(program));
}

}  // namespace
