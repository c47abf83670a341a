#include "testing/faults/fault_io.hpp"
#include "testing/faults/fault_copy.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/files/file_handle.hpp"
#include "platform/os/file_services.hpp"

namespace {

namespace fs = std::filesystem;

class FaultyIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (fs::temp_directory_path() / ("fault_io_" + std::to_string(::getpid()) + ".QRV")).string();
    fs::remove(path_);
    int16_t err = 0;
    ASSERT_TRUE(file_.Open(path_, files::Access::ReadWrite, files::Share::Shared, files::Create::OpenOrCreate, err));
  }
  void TearDown() override {
    int16_t err = 0;
    file_.Close(err);
    fs::remove(path_);
  }
  bool Write(uint64_t offset, const std::string& bytes, int16_t& err) {
    return file_.WriteAt(offset, bytes.data(), bytes.size(), err);
  }
  std::string OnDisk() {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string path_;
  files::Handle file_;
};

TEST_F(FaultyIoTest, EachFaultHitsItsWriteAndLeavesWhatADiskWould) {
  int16_t err = 0;
  {
    fixture::FaultyIo faults;
    faults.FailWrite(2);
    EXPECT_TRUE(Write(0, "aaaa", err));
    EXPECT_FALSE(Write(4, "bbbb", err));
    EXPECT_EQ(err, files::kErrDeviceIO);
    EXPECT_TRUE(faults.Fired());
    EXPECT_TRUE(Write(4, "cccc", err));  // only the one write fails
    EXPECT_EQ(OnDisk(), "aaaacccc");

    faults.ShortWrite(1);
    EXPECT_FALSE(Write(8, "dddddd", err));
    EXPECT_EQ(err, files::kErrDiskFull);
    EXPECT_EQ(OnDisk(), "aaaaccccddd");  // half of it reached the disk
    EXPECT_FALSE(Write(0, "x", err));    // and the disk stays full

    faults.DiskFull(2);
    EXPECT_TRUE(Write(0, "e", err));
    EXPECT_FALSE(Write(1, "f", err));
    EXPECT_FALSE(Write(2, "g", err));
    EXPECT_EQ(err, files::kErrDiskFull);

    faults.Crash(2);
    EXPECT_TRUE(Write(0, "h", err));
    EXPECT_TRUE(Write(1, "i", err));  // reported written, lost
    EXPECT_TRUE(Write(2, "j", err));
    EXPECT_EQ(faults.Writes(), 3);
    EXPECT_EQ(OnDisk(), "haaaccccddd");

    faults.FailWrite(5);
    EXPECT_TRUE(Write(0, "k", err));
    EXPECT_FALSE(faults.Fired());  // fewer writes than the armed one
  }
  // The system's layer again once the object is gone.
  EXPECT_TRUE(Write(1, "l", err));
  EXPECT_EQ(OnDisk(), "klaaccccddd");
}

// A copy that breaks off part way leaves no file behind; the failing rename
// changes nothing; the others pass.
TEST(FaultyCopies, TheChosenCopyAndRenameFail) {
  const fs::path dir = fs::temp_directory_path() / ("fault_copy_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string src = (dir / "SRC").string();
  std::ofstream(src, std::ios::binary) << std::string(100000, 'x');
  {
    fixture::FaultyCopies faults;
    faults.FailCopy(2);
    EXPECT_TRUE(os::CopyFile(src, (dir / "A").string(), true));
    EXPECT_FALSE(os::CopyFile(src, (dir / "B").string(), true));
    EXPECT_EQ(errno, ENOSPC);  // the reason outlasts the removal of the part written
    EXPECT_TRUE(faults.Fired());
    EXPECT_FALSE(fs::exists(dir / "B"));
    EXPECT_TRUE(os::CopyFile(src, (dir / "C").string(), true));
    EXPECT_EQ(fs::file_size(dir / "A"), 100000u);

    faults.FailRename(1);
    EXPECT_FALSE(os::RenameFile((dir / "A").string(), (dir / "D").string()));
    EXPECT_TRUE(fs::exists(dir / "A"));
    EXPECT_TRUE(os::RenameFile((dir / "A").string(), (dir / "D").string()));
  }
  EXPECT_TRUE(os::CopyFile(src, (dir / "B").string(), true));
  fs::remove_all(dir);
}

// As on FAT and exFAT: a file gets no second name, whichever layer is inside.
TEST(FaultyCopies, RefusedLinksFailWithEpermAndAreCounted) {
  const fs::path dir = fs::temp_directory_path() / ("fault_link_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string a = (dir / "A").string();
  std::ofstream(a) << "a";
  {
    fixture::FaultyCopies outer;
    outer.RefuseLinks();
    fixture::FaultyCopies inner;  // passes its steps to the outer layer
    inner.FailRename(5);
    errno = 0;
    EXPECT_FALSE(os::LinkFile(a, (dir / "B").string()));
    EXPECT_EQ(errno, EPERM);
    EXPECT_FALSE(fs::exists(dir / "B"));
    EXPECT_EQ(outer.LinksAsked(), 1);
    EXPECT_TRUE(os::RenameFile(a, (dir / "C").string()));
  }
  EXPECT_TRUE(os::LinkFile((dir / "C").string(), (dir / "D").string()));
  fs::remove_all(dir);
}

}  // namespace
