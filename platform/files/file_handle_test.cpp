#include "platform/files/file_handle.hpp"
#include "platform/files/file_io.hpp"
#include "platform/files/mapped_file.hpp"
#include "platform/files/memory_file.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using files::Access;
using files::Create;
using files::Handle;
using files::Share;

class FileHandleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("fh_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "DATA.QRV").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  Handle OpenShared(Access a = Access::ReadWrite, Share s = Share::Shared) {
    Handle h;
    int16_t err = -1;
    EXPECT_TRUE(h.Open(path_, a, s, Create::OpenOrCreate, err)) << err;
    return h;
  }
  fs::path dir_;
  std::string path_;
};

TEST_F(FileHandleTest, ReadsPastTheEndGiveZerosAndWritesExtend) {
  Handle h = OpenShared();
  int16_t err;
  ASSERT_TRUE(h.WriteAt(10, "AB", 2, err));
  uint64_t size = 0;
  ASSERT_TRUE(h.Size(size, err));
  EXPECT_EQ(size, 12u);
  char buf[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
  ASSERT_TRUE(h.ReadAt(9, buf, 6, err));
  EXPECT_EQ(std::string(buf, 6), std::string("\0AB\0\0\0", 6));
}

TEST_F(FileHandleTest, LocksAreMandatoryForOtherHandlesOnly) {
  Handle a = OpenShared(), b = OpenShared();
  int16_t err;
  ASSERT_TRUE(a.Lock(256, 256, err));
  char buf[4] = {};
  EXPECT_TRUE(a.ReadAt(300, buf, 4, err));
  EXPECT_TRUE(a.WriteAt(300, "abcd", 4, err));
  EXPECT_FALSE(b.ReadAt(300, buf, 4, err));
  EXPECT_EQ(err, files::kErrSharing);
  EXPECT_FALSE(b.WriteAt(511, "z", 1, err));
  EXPECT_EQ(err, files::kErrSharing);
  EXPECT_TRUE(b.ReadAt(0, buf, 4, err));  // outside the lock
  EXPECT_TRUE(b.WriteAt(512, "z", 1, err));
  EXPECT_FALSE(b.Lock(0, 300, err));
  EXPECT_EQ(err, files::kErrSharing);

  // An overlapping second lock through the same handle is refused as well.
  EXPECT_FALSE(a.Lock(300, 10, err));
  EXPECT_EQ(err, files::kErrSharing);

  // Closing a third handle of the file leaves a's lock in place.
  {
    Handle c = OpenShared();
    ASSERT_TRUE(c.Close(err));
  }
  EXPECT_FALSE(b.ReadAt(300, buf, 4, err));

  ASSERT_TRUE(a.Unlock(256, 256, err));
  EXPECT_TRUE(b.ReadAt(300, buf, 4, err));
  EXPECT_EQ(std::string(buf, 4), "abcd");
  EXPECT_FALSE(a.Unlock(256, 256, err));  // no longer held
}

TEST_F(FileHandleTest, WholeFileLockCoversDataButNotTheShareMarkers) {
  Handle a = OpenShared();
  int16_t err;
  ASSERT_TRUE(a.Lock(0, 0, err));
  Handle b = OpenShared();  // opening still works
  char c;
  EXPECT_FALSE(b.ReadAt(1'000'000'000, &c, 1, err));
  EXPECT_EQ(err, files::kErrSharing);
}

TEST_F(FileHandleTest, LockOfAnotherProcessIsSeen) {
  Handle a = OpenShared();
  int16_t err;
  ASSERT_TRUE(a.Lock(0, 256, err));
  pid_t pid = fork();
  if (pid == 0) {
    Handle b;
    int16_t e;
    bool ok = b.Open(path_, Access::ReadWrite, Share::Shared, Create::OpenOrCreate, e);
    char buf[4];
    bool readRefused = ok && !b.ReadAt(0, buf, 4, e) && e == files::kErrSharing;
    bool lockRefused = ok && !b.Lock(0, 256, e) && e == files::kErrSharing;
    _exit(readRefused && lockRefused ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(FileHandleTest, ShareModesRefuseConflictingOpeners) {
  struct Case {
    Access firstAccess;
    Share firstShare;
    Access secondAccess;
    Share secondShare;
    bool secondOpens;
  } cases[] = {
      {Access::ReadWrite, Share::Shared, Access::ReadWrite, Share::Shared, true},
      {Access::ReadWrite, Share::Shared, Access::ReadWrite, Share::DenyRead, false},
      {Access::ReadWrite, Share::Shared, Access::Read, Share::DenyWrite, false},
      {Access::Read, Share::Shared, Access::Read, Share::DenyWrite, true},
      {Access::ReadWrite, Share::DenyWrite, Access::Read, Share::Shared, true},
      {Access::ReadWrite, Share::DenyWrite, Access::Write, Share::Shared, false},
      {Access::ReadWrite, Share::DenyRead, Access::Read, Share::Shared, false},
      {Access::ReadWrite, Share::DenyReadWrite, Access::Write, Share::Shared, false},
  };
  for (const auto& c : cases) {
    Handle first, second;
    int16_t err = 0;
    ASSERT_TRUE(first.Open(path_, c.firstAccess, c.firstShare, Create::OpenOrCreate, err));
    EXPECT_EQ(second.Open(path_, c.secondAccess, c.secondShare, Create::OpenOrCreate, err), c.secondOpens)
        << int(c.firstShare) << " then " << int(c.secondShare);
    if (!c.secondOpens) {
      EXPECT_EQ(err, files::kErrSharing);
    }
  }
}

TEST_F(FileHandleTest, FilesInUseCannotBeDeletedOrReplaced) {
  int16_t err;
  {
    Handle a = OpenShared();
    EXPECT_TRUE(files::IsFileInUse(path_, true));
    EXPECT_FALSE(files::DeleteFile(path_, err));
    EXPECT_EQ(err, files::kErrSharing);
    Handle r;
    EXPECT_FALSE(r.Open(path_, Access::Write, Share::Shared, Create::Replace, err));
    EXPECT_EQ(err, files::kErrSharing);
  }
  EXPECT_FALSE(files::IsFileInUse(path_, false));
  EXPECT_TRUE(files::DeleteFile(path_, err));
  EXPECT_FALSE(fs::exists(path_));
}

// A delete that runs after an open has its descriptor but before it holds its
// markers: the open must not end up with a file no one else can reach.
TEST_F(FileHandleTest, OpenRacingADeleteEndsOnTheFileUnderTheName) {
  for (Create create : {Create::OpenOrCreate, Create::OpenExisting}) {
    { std::ofstream(path_) << "old"; }
    int calls = 0;
    files::SetAfterOpenHook([&](const std::string& p) {
      if (calls++ == 0) fs::remove(p);
    });
    Handle h;
    int16_t err = 0;
    const bool opened = h.Open(path_, Access::ReadWrite, Share::Shared, create, err);
    files::SetAfterOpenHook(nullptr);
    if (create == Create::OpenExisting) {
      EXPECT_FALSE(opened);
      EXPECT_EQ(err, files::kErrFileNotFound);
      continue;
    }
    ASSERT_TRUE(opened) << err;
    ASSERT_TRUE(h.WriteAt(0, "new", 3, err));
    ASSERT_TRUE(fs::exists(path_));
    EXPECT_EQ(fs::file_size(path_), 3u);
    EXPECT_TRUE(files::IsFileInUse(path_, true));
  }
}

// The name is deleted and made again, and the new file opened, between the
// delete's open and its marker: the file in use must not be deleted.
TEST_F(FileHandleTest, DeleteRacingARecreateRefusesTheFileInUse) {
  { std::ofstream(path_) << "old"; }
  Handle user;
  int calls = 0;
  files::SetAfterOpenHook([&](const std::string& p) {
    if (calls++ != 0) return;
    fs::remove(p);
    int16_t e = 0;
    EXPECT_TRUE(user.Open(p, Access::ReadWrite, Share::Shared, Create::OpenOrCreate, e));
  });
  int16_t err = 0;
  EXPECT_FALSE(files::DeleteFile(path_, err));
  files::SetAfterOpenHook(nullptr);
  EXPECT_EQ(err, files::kErrSharing);
  EXPECT_TRUE(fs::exists(path_));
  EXPECT_TRUE(user.IsOpen());
}

TEST_F(FileHandleTest, OpenErrorsCarryThePlatformNumbers) {
  Handle h;
  int16_t err;
  EXPECT_FALSE(h.Open((dir_ / "missing.QRV").string(), Access::Read, Share::Shared, Create::OpenExisting, err));
  EXPECT_EQ(err, files::kErrFileNotFound);
  EXPECT_FALSE(h.Open((dir_ / "nodir" / "x.QRV").string(), Access::ReadWrite, Share::Shared, Create::OpenOrCreate, err));
  EXPECT_EQ(err, files::kErrPathNotFound);
  EXPECT_FALSE(h.Open(dir_.string(), Access::Read, Share::Shared, Create::OpenExisting, err));
  EXPECT_EQ(err, files::kErrPathFileAccess);
}

}  // namespace

namespace {

TEST_F(FileHandleTest, ARangeCheckedOnceLetsItsPartsSkipTheCheck) {
  Handle a = OpenShared(), b = OpenShared();
  int16_t err;
  ASSERT_TRUE(a.Lock(256, 256, err));
  EXPECT_FALSE(b.CheckRange(0, 1024, true, err));
  EXPECT_EQ(err, files::kErrSharing);
  EXPECT_FALSE(b.CheckRange(0, 0, false, err));  // the whole file
  EXPECT_TRUE(b.CheckRange(512, 512, true, err));
  EXPECT_TRUE(a.CheckRange(0, 0, true, err));  // the holder's own lock
  char buf[4] = {};
  EXPECT_TRUE(b.ReadAt(300, buf, 4, err, files::LockCheck::Skip));
  ASSERT_TRUE(a.Unlock(256, 256, err));
  EXPECT_TRUE(b.CheckRange(0, 0, true, err));
}

TEST_F(FileHandleTest, AMappingFollowsItsFileAndHoldsNothingOpen) {
  ASSERT_TRUE(files::OnLocalFileSystem(dir_.string()));
  files::MappedFile mapping;
  int16_t err;
  {
    Handle h = OpenShared();
    EXPECT_FALSE(mapping.Attach(h));  // an empty file is not mapped
    ASSERT_TRUE(h.WriteAt(0, "abcdefgh", 8, err));
    ASSERT_TRUE(mapping.Attach(h));
    ASSERT_EQ(mapping.Size(), 8u);
    std::memcpy(mapping.Data() + 2, "XY", 2);
    char buf[8];
    ASSERT_TRUE(h.ReadAt(0, buf, 8, err));
    EXPECT_EQ(std::string(buf, 8), "abXYefgh");
    // The file grows under the mapping: the same mapping, the new length.
    ASSERT_TRUE(h.WriteAt(8, "ij", 2, err));
    char* const data = mapping.Data();
    ASSERT_TRUE(mapping.Attach(h));
    EXPECT_EQ(mapping.Data(), data);
    EXPECT_EQ(mapping.Size(), 10u);
    EXPECT_EQ(std::string(mapping.Data() + 8, 2), "ij");
  }
  // With the handle closed the mapping keeps no marker: the file is not in
  // use and can be deleted and made again under its name.
  EXPECT_FALSE(files::IsFileInUse(path_, false));
  ASSERT_TRUE(files::DeleteFile(path_, err)) << err;
  Handle again = OpenShared();
  ASSERT_TRUE(again.WriteAt(0, "new", 3, err));
  ASSERT_TRUE(mapping.Attach(again));
  EXPECT_EQ(std::string(mapping.Data(), mapping.Size()), "new");
}

}  // namespace

namespace {

// What another process sees of `path`: the error of its open (0 when it
// opened), or of its delete when `remove`.
int16_t OtherProcessOpen(const std::string& path, bool remove = false) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int16_t err = 0;
    if (remove) {
      files::DeleteFile(path, err);
    } else {
      Handle h;
      h.Open(path, Access::Read, Share::Shared, Create::OpenExisting, err);
    }
    ::_exit(err);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return static_cast<int16_t>(WEXITSTATUS(status));
}

TEST_F(FileHandleTest, ClaimIsAllOrNoneAndRefusedWhileAnyHandleIsOpen) {
  const std::string second = (dir_ / "SECOND.QRV").string();
  std::ofstream(path_) << "a";
  std::ofstream(second) << "b";
  {
    Handle mine = OpenShared();
    files::Claim claim;
    int16_t err = 0;
    EXPECT_FALSE(claim.Take({second, path_}, err));
    EXPECT_EQ(err, files::kErrSharing);
    EXPECT_FALSE(claim.Held());
    // The file claimed before the refusal is free again.
    EXPECT_FALSE(files::ClaimedHere(second));
    EXPECT_EQ(OtherProcessOpen(second), 0);
  }
  files::Claim claim;
  int16_t err = 0;
  ASSERT_TRUE(claim.Take({path_, second, (dir_ / "MISSING.QRV").string()}, err));
  EXPECT_TRUE(files::ClaimedHere(path_));
  EXPECT_FALSE(files::ClaimedHere((dir_ / "MISSING.QRV").string()));
  // Nobody else opens or deletes a claimed file.
  EXPECT_EQ(OtherProcessOpen(path_), files::kErrSharing);
  EXPECT_EQ(OtherProcessOpen(second, true), files::kErrSharing);
  files::Claim another;
  EXPECT_FALSE(another.Take({second}, err));
  claim.Release();
  EXPECT_EQ(OtherProcessOpen(path_), 0);
}

TEST_F(FileHandleTest, HolderReplacesDeletesAndMakesClaimedFilesAgain) {
  std::ofstream(path_) << "old";
  files::Claim claim;
  int16_t err = 0;
  ASSERT_TRUE(claim.Take({path_}, err));
  EXPECT_FALSE(files::IsFileInUse(path_, false));
  {
    Handle h;
    ASSERT_TRUE(h.Open(path_, Access::Write, Share::Shared, Create::Replace, err)) << err;
    ASSERT_TRUE(h.WriteAt(0, "new", 3, err));
    // Another process still finds the file claimed.
    EXPECT_EQ(OtherProcessOpen(path_), files::kErrSharing);
  }
  ASSERT_TRUE(files::DeleteFile(path_, err)) << err;
  EXPECT_FALSE(fs::exists(path_));
  {
    // Made again under the claimed name: claimed in its turn.
    Handle h;
    ASSERT_TRUE(h.Open(path_, Access::ReadWrite, Share::Shared, Create::OpenOrCreate, err)) << err;
  }
  EXPECT_EQ(OtherProcessOpen(path_), files::kErrSharing);
  claim.Release();
  EXPECT_EQ(OtherProcessOpen(path_), 0);
}

// Inside a range it holds locked a handle asks the system nothing; a range
// that reaches past its lock still meets another handle's lock there.
TEST_F(FileHandleTest, AccessInsideOwnLockAsksNothing) {
  std::ofstream(path_) << std::string(1024, 'x');
  Handle a = OpenShared(), b = OpenShared();
  int16_t err = 0;
  ASSERT_TRUE(a.Lock(256, 256, err));
  ASSERT_TRUE(b.Lock(512, 16, err));
  auto checks = [] { return files::CallCount(files::Call::LockCheck); };
  char buf[8] = {};
  const uint64_t before = checks();
  EXPECT_TRUE(a.ReadAt(256, buf, 8, err));
  EXPECT_TRUE(a.WriteAt(504, "abcdefgh", 8, err));
  EXPECT_EQ(checks(), before);
  EXPECT_FALSE(a.ReadAt(508, buf, 8, err));
  EXPECT_EQ(err, files::kErrSharing);
  const uint64_t past = checks();
  EXPECT_TRUE(a.ReadAt(250, buf, 8, err));  // begins before the lock: asks
  EXPECT_GT(checks(), past);
  EXPECT_FALSE(b.ReadAt(300, buf, 4, err));
  EXPECT_EQ(err, files::kErrSharing);
}

// Under the claim no other handle can lock the file: the holder's handles
// ask the system nothing, until one of them holds a lock, which its other
// handles then meet as they would without the claim.
TEST_F(FileHandleTest, ClaimedHandlesAskForLocksOnlyWhileTheHolderHoldsOne) {
  std::ofstream(path_) << std::string(1024, 'x');
  files::Claim claim;
  int16_t err = 0;
  ASSERT_TRUE(claim.Take({path_}, err));
  Handle a = OpenShared(), b = OpenShared();
  char buf[4] = {};
  auto checks = [] { return files::CallCount(files::Call::LockCheck); };
  const uint64_t before = checks();
  EXPECT_TRUE(b.ReadAt(300, buf, 4, err));
  EXPECT_TRUE(b.WriteAt(300, "abcd", 4, err));
  EXPECT_TRUE(b.CheckRange(0, 0, true, err));
  EXPECT_EQ(checks(), before);
  ASSERT_TRUE(a.Lock(256, 256, err));
  EXPECT_FALSE(b.ReadAt(300, buf, 4, err));
  EXPECT_EQ(err, files::kErrSharing);
  EXPECT_FALSE(b.CheckRange(0, 0, false, err));
  EXPECT_TRUE(b.ReadAt(600, buf, 4, err));
  ASSERT_TRUE(a.Unlock(256, 256, err));
  const uint64_t unlocked = checks();
  EXPECT_TRUE(b.ReadAt(300, buf, 4, err));
  EXPECT_EQ(checks(), unlocked);
  // A handle closed with its lock still held gives the lock up too.
  ASSERT_TRUE(a.Lock(0, 10, err));
  ASSERT_TRUE(a.Close(err));
  EXPECT_TRUE(b.ReadAt(0, buf, 4, err));
  EXPECT_EQ(checks(), unlocked);
  ASSERT_TRUE(b.Close(err));
  claim.Release();
  // Without the claim every access asks again.
  Handle c = OpenShared();
  EXPECT_TRUE(c.ReadAt(300, buf, 4, err));
  EXPECT_GT(checks(), unlocked);
}

TEST(MemoryFile, GrowsWithZerosAndKeepsItsBytes) {
  files::MemoryFile file;
  EXPECT_EQ(file.Size(), 0u);
  ASSERT_TRUE(file.Extend(10));
  std::memcpy(file.Data() + 5, "abcde", 5);
  // Far past what was mapped at first: the bytes move along, the new ones 0.
  ASSERT_TRUE(file.Extend(uint64_t{3} << 20));
  EXPECT_EQ(std::string(file.Data(), 10), std::string("\0\0\0\0\0abcde", 10));
  EXPECT_EQ(file.Data()[(uint64_t{3} << 20) - 1], 0);
  ASSERT_TRUE(file.Extend(5));  // never shorter
  EXPECT_EQ(file.Size(), uint64_t{3} << 20);
  file.Release();
  EXPECT_EQ(file.Size(), 0u);
  EXPECT_EQ(file.Data(), nullptr);
}

}  // namespace
