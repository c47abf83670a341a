/*
 * Exercises the file-number routines against real files in a temporary folder private to each
 * test. Refused arguments must give error 0 and use up no number, while platform failures must
 * give their own codes, such as 70 for a range locked through another handle. Record tests share
 * one path through several numbers, so a lock taken through one can be tried against another, and
 * against a forked process. Each test records the numbers it leaves open, and the fixture closes
 * them before it deletes the folder.
 */
#include "common/fileio/file_numbers.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace fileio;

class FileNumbersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep parallel runs out of each other's folders.
    dir_ = fs::temp_directory_path() / ("fno_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A crashed run with the same process id may have left files that would spoil the existence
    // and size checks.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "DHEAD.QRV").string();
  }
  void TearDown() override {
    // The close routine sets its argument to 0, so it gets the loop's copy; a refused close is
    // ignored here.
    for (int16_t n : opened_) {
      int16_t e;
      Fnc_CloseFileNo(n, e);
    }
    fs::remove_all(dir_);
  }
  // Opens one more number on the shared path and hands it to TearDown for closing. The EXPECT
  // forms are used because a gtest ASSERT cannot return from a function with a result.
  int16_t OpenRandom(int16_t recLen = 256) {
    int16_t no = 0, err = -1;
    EXPECT_TRUE(Fnc_OpenRandomFile(path_, no, kRangeHigh, kAccessReadWrite, kLockShared, recLen, err));
    EXPECT_EQ(err, 0);
    opened_.push_back(no);
    return no;
  }
  fs::path dir_;
  std::string path_;
  std::vector<int16_t> opened_;
};

TEST_F(FileNumbersTest, RefusedOpensUseNoNumberAndCreateNothing) {
  // Each row spoils one argument: blank path, range word, lock word too high, lock word negative,
  // access word. A null path stands for the fixture's own path.
  struct Case { const char* path; int16_t range; int16_t access; int16_t lock; } cases[] = {
      {"   ", kRangeHigh, kAccessReadWrite, kLockShared},
      {nullptr, 1, kAccessReadWrite, kLockShared},
      {nullptr, kRangeHigh, kAccessReadWrite, 5},
      {nullptr, kRangeHigh, kAccessReadWrite, -1},
      {nullptr, kRangeHigh, 4, kLockShared},
  };
  for (const auto& c : cases) {
    int16_t no = 0, err = -1;
    EXPECT_FALSE(Fnc_OpenRandomFile(c.path ? c.path : path_, no, c.range, c.access, c.lock, 256, err));
    EXPECT_EQ(no, 0);
    EXPECT_EQ(err, 0);
  }
  EXPECT_FALSE(fs::exists(path_));
  // The first number of each range is still free.
  int16_t low = 0, high = 0, err;
  ASSERT_TRUE(Fnc_OpenBinaryFile(path_, low, kRangeLow, kAccessRead, kLockShared, err));
  ASSERT_TRUE(Fnc_OpenBinaryFile(path_, high, kRangeHigh, kAccessRead, kLockShared, err));
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 256);
  opened_ = {low, high};
}

TEST_F(FileNumbersTest, FullRangeIsThePlatformsTooManyFiles) {
  // The high range holds 256 to 511, so 256 opens use it up and the next one must fail.
  for (int i = 0; i < 256; ++i) OpenRandom();
  int16_t no = 0, err = 0;
  EXPECT_FALSE(Fnc_OpenRandomFile(path_, no, kRangeHigh, kAccessReadWrite, kLockShared, 256, err));
  EXPECT_EQ(err, 67);
  EXPECT_EQ(no, 0);
  // The other range still has numbers.
  ASSERT_TRUE(Fnc_OpenRandomFile(path_, no, kRangeLow, kAccessReadWrite, kLockShared, 256, err));
  opened_.push_back(no);
}

TEST_F(FileNumbersTest, RandomOpenCreatesAndReadsPastTheEndAsZeros) {
  int16_t f = OpenRandom();
  EXPECT_TRUE(fs::exists(path_));
  EXPECT_EQ(fs::file_size(path_), 0u);
  EXPECT_TRUE(Fnc_CheckFileOpen(f));
  std::string rec(256, 'A');
  int16_t err;
  ASSERT_TRUE(PutRecord(f, 1, rec.data(), rec.size(), err));
  ASSERT_TRUE(PutRecord(f, 2, rec.data(), rec.size(), err));
  // Prefilled with x so that the zeros must come from the read. Two records of 256 bytes end at
  // offset 512, which is where record 3 starts.
  std::string buf(256, 'x');
  ASSERT_TRUE(GetRecord(f, 3, buf.data(), buf.size(), err));
  EXPECT_EQ(buf, std::string(256, '\0'));

  // Closing sets the caller's number to 0; a second close is refused.
  int16_t copy = f;
  EXPECT_TRUE(Fnc_CloseFileNo(copy, err));
  EXPECT_EQ(copy, 0);
  EXPECT_FALSE(Fnc_CloseFileNo(copy, err));
  // f still holds the old number because only the copy was zeroed, so this asks about a number
  // that was really in use.
  EXPECT_FALSE(Fnc_CheckFileOpen(f));
  EXPECT_FALSE(Fnc_CheckFileOpen(0));
  opened_.clear();
}

TEST_F(FileNumbersTest, RecordLocksBindOtherHandlesAndProcesses) {
  int16_t a = OpenRandom(), b = OpenRandom(), err;
  std::string rec(256, 'R');
  ASSERT_TRUE(Fnc_LockRecord(a, 2, err));
  // The handle that holds the lock is not blocked by it.
  EXPECT_TRUE(PutRecord(a, 2, rec.data(), rec.size(), err));
  EXPECT_TRUE(GetRecord(a, 2, rec.data(), rec.size(), err));

  EXPECT_FALSE(Fnc_LockRecord(b, 2, err));
  EXPECT_EQ(err, 70);
  EXPECT_FALSE(GetRecord(b, 2, rec.data(), rec.size(), err));
  EXPECT_EQ(err, 70);
  EXPECT_FALSE(PutRecord(b, 2, rec.data(), rec.size(), err));
  EXPECT_EQ(err, 70);
  EXPECT_TRUE(Fnc_LockRecord(b, 3, err));  // the next record is free
  EXPECT_TRUE(Fnc_UnlockRecord(b, 3, err));

  {
    // POSIX drops a process's ordinary record locks on a file when any of its descriptors for that
    // file is closed. Opening and closing a third number shows that the lock held by a survives
    // this.
    int16_t c = OpenRandom(), e;
    ASSERT_TRUE(Fnc_CloseFileNo(c, e));
    opened_.pop_back();
  }
  EXPECT_FALSE(GetRecord(b, 2, rec.data(), rec.size(), err));

  // The child opens its own number and reports through its exit status, since gtest failures
  // recorded there would not reach the parent.
  pid_t pid = fork();
  if (pid == 0) {
    int16_t no = 0, e = 0;
    bool ok = Fnc_OpenRandomFile(path_, no, kRangeHigh, kAccessReadWrite, kLockShared, 256, e);
    std::string r(256, ' ');
    bool lockRefused = ok && !Fnc_LockRecord(no, 2, e) && e == 70;
    bool readRefused = ok && !GetRecord(no, 2, r.data(), r.size(), e) && e == 70;
    // _exit ends the child without running TearDown, which would delete the folder the parent is
    // still using.
    _exit(lockRefused && readRefused ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  ASSERT_TRUE(Fnc_UnlockRecord(a, 2, err));
  EXPECT_TRUE(GetRecord(b, 2, rec.data(), rec.size(), err));

  // Record 0 locks the whole file.
  ASSERT_TRUE(Fnc_LockRecord(a, 0, err));
  // Record 4000 starts at 3999 x 256 = 1023744, far past the 512 bytes written, so the whole-file
  // lock must reach beyond the end.
  EXPECT_FALSE(GetRecord(b, 4000, rec.data(), rec.size(), err));
  EXPECT_FALSE(Fnc_LockRecord(b, 9, err));
  ASSERT_TRUE(Fnc_UnlockRecord(a, 0, err));
  EXPECT_TRUE(Fnc_LockRecord(b, 9, err));
}

TEST_F(FileNumbersTest, KindAndShareRefusals) {
  int16_t bin = 0, err = -1;
  ASSERT_TRUE(Fnc_OpenBinaryFile(path_, bin, kRangeHigh, kAccessReadWrite, kLockShared, err));
  opened_.push_back(bin);
  // Record locks need a random file; a binary one is refused by the routine's own check, hence
  // error 0.
  EXPECT_FALSE(Fnc_LockRecord(bin, 1, err));
  EXPECT_EQ(err, 0);
  EXPECT_FALSE(Fnc_LockRecord(0, 1, err));
  EXPECT_EQ(err, 0);
  EXPECT_FALSE(Fnc_LockRecord(400, 1, err));  // not open: a platform failure
  EXPECT_NE(err, 0);

  int16_t second = 0;
  // Denying reads to others conflicts with the number already open for reading and writing.
  EXPECT_FALSE(Fnc_OpenRandomFile(path_, second, kRangeHigh, kAccessReadWrite, kLockRead, 256, err));
  EXPECT_EQ(err, 70);
  EXPECT_EQ(second, 0);
}

TEST_F(FileNumbersTest, SequentialFilesReadAndWriteLines) {
  int16_t out = 0, err;
  ASSERT_TRUE(Fnc_OpenSequentialFile(path_, out, kRangeLow, kModeOutput, kLockDefault, 0, err));
  ASSERT_TRUE(PrintLine(out, "first", err));
  // An empty line must come back as a line of its own and not be taken for the end of the file.
  ASSERT_TRUE(PrintLine(out, "", err));
  ASSERT_TRUE(PrintLine(out, "\x82\xa0", err));
  ASSERT_TRUE(Fnc_CloseFileNo(out, err));
  int16_t in = 0;
  ASSERT_TRUE(Fnc_OpenSequentialFile(path_, in, kRangeLow, kModeInput, kLockDefault, 0, err));
  opened_.push_back(in);
  std::vector<std::string> lines;
  std::string line;
  while (!AtEndOfFile(in) && LineInput(in, line, err)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"first", "", "\x82\xa0"}));

  int16_t missing = 0;
  EXPECT_FALSE(Fnc_OpenSequentialFile((dir_ / "none.txt").string(), missing, kRangeLow, kModeInput, 0, 0, err));
  EXPECT_EQ(err, 53);
}

}  // namespace
