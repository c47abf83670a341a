// A small exFAT volume, the file system of a USB stick, made in an image
// file and mounted for the life of the object: through a loop device, by the
// kernel's exfat driver or else by exfat-fuse. Both refuse a second name for
// a file (link(2) gives EPERM), and keep no owner or permissions per file.
//
//   fixture::ExfatVolume stick;
//   if (!stick.Mounted()) GTEST_SKIP() << stick.WhyNot();
//   Backup(stick.Folder() + "/backup");
//
// Mounting needs root, a free loop device, mkfs.exfat (exfatprogs) and the
// driver; WhyNot() says which is missing. The volume is unmounted, the loop
// device freed and the image removed when the object ends, also after a
// failed test.
#pragma once

#include <string>

namespace fixture {

class ExfatVolume {
 public:
  // `megabytes`: the size of the volume.
  explicit ExfatVolume(int megabytes = 16);
  ~ExfatVolume();
  ExfatVolume(const ExfatVolume&) = delete;
  ExfatVolume& operator=(const ExfatVolume&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& WhyNot() const { return whyNot_; }
  // The volume's root folder.
  const std::string& Folder() const { return mountPoint_; }

 private:
  bool Mount(int megabytes);
  void Unmount();

  std::string workFolder_;
  std::string image_;
  std::string mountPoint_;
  std::string loopDevice_;
  bool mounted_ = false;
  std::string whyNot_;
};

}  // namespace fixture
