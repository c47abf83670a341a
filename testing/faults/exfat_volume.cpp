/*
 * Builds an exFAT file system in an image file, attaches it to a loop device and mounts it. Mount
 * checks what the machine offers first, then takes one resource after another and notes each in a
 * member; a step that gives up leaves its reason in whyNot_. Unmount undoes what those members
 * record, in reverse order, both after a failed Mount and at the end of the object.
 */
#include "testing/faults/exfat_volume.hpp"

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace fixture {
namespace {

namespace fs = std::filesystem;

// Runs a program (no shell) with its output and errors in `output`; true when
// it exited with 0.
bool Run(const std::vector<std::string>& argv, std::string& output) {
  // mkstemp writes the final name over the X's, so this must be a writable array.
  char logName[] = "/tmp/exfat-run-XXXXXX";
  const int log = ::mkstemp(logName);
  if (log < 0) return false;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(log, 1);
    ::dup2(log, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    // Reached only when execvp failed; the nonzero code makes Run return false.
    _exit(127);
  }
  int status = 0;
  const bool ran = pid > 0 && ::waitpid(pid, &status, 0) == pid;
  ::close(log);
  // Read after the child has ended, so the log is complete. A file also needs no reader while the
  // program runs, as a full pipe would.
  std::ifstream in(logName);
  output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  ::unlink(logName);
  while (!output.empty() && (output.back() == '\n' || output.back() == ' ')) output.pop_back();
  return ran && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Found(const char* program) {
  std::string ignored;
  // "command -v" is built into the shell, so this one check goes through sh.
  return Run({"sh", "-c", std::string("command -v ") + program}, ignored);
}

bool KernelKnows(const char* fileSystem) {
  std::ifstream in("/proc/filesystems");
  std::string line;
  while (std::getline(in, line)) {
    // The name ends each line, after "nodev" and a tab or just a tab, so only the tail is
    // compared. The size test keeps the subtraction from wrapping on a shorter line.
    if (line.size() >= std::strlen(fileSystem) &&
        line.compare(line.size() - std::strlen(fileSystem), std::string::npos, fileSystem) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

ExfatVolume::ExfatVolume(int megabytes) {
  if (!Mount(megabytes)) Unmount();
}

ExfatVolume::~ExfatVolume() { Unmount(); }

bool ExfatVolume::Mount(int megabytes) {
  if (::geteuid() != 0) {
    whyNot_ = "mounting a volume needs root";
    return false;
  }
  if (!fs::exists("/dev/loop-control")) {
    whyNot_ = "no loop devices (/dev/loop-control)";
    return false;
  }
  if (!Found("mkfs.exfat")) {
    whyNot_ = "mkfs.exfat is missing (Debian package exfatprogs)";
    return false;
  }
  std::string output;
  // The result of modprobe is ignored; the second look at the list decides.
  if (!KernelKnows("exfat")) Run({"modprobe", "exfat"}, output);
  const bool kernel = KernelKnows("exfat");
  const bool fuse = Found("mount.exfat-fuse") && KernelKnows("fuseblk") && fs::exists("/dev/fuse");
  if (!kernel && !fuse) {
    whyNot_ = "neither the kernel's exfat driver nor exfat-fuse with fuseblk is available";
    return false;
  }
  char work[] = "/tmp/exfat-volume-XXXXXX";
  if (::mkdtemp(work) == nullptr) {
    whyNot_ = std::string("no temporary folder: ") + std::strerror(errno);
    return false;
  }
  workFolder_ = work;
  image_ = workFolder_ + "/volume.img";
  mountPoint_ = workFolder_ + "/mnt";
  std::error_code ec;
  fs::create_directory(mountPoint_, ec);
  {
    // The block closes the image before mkfs.exfat opens it.
    std::ofstream image(image_, std::ios::binary);
    // Writing only the last byte sets the size: 64 megabytes put it at offset 67108863, giving
    // 67108864 bytes. The cast comes first because 2048 * 1024 * 1024 no longer fits an int.
    image.seekp(static_cast<std::streamoff>(megabytes) * 1024 * 1024 - 1);
    image.put('\0');
  }
  if (!Run({"mkfs.exfat", image_}, output)) {
    whyNot_ = "mkfs.exfat failed: " + output;
    return false;
  }
  // The output also holds error text, so it is taken as a device name only if it starts with
  // "/dev/".
  if (!Run({"losetup", "--find", "--show", image_}, output) || output.rfind("/dev/", 0) != 0) {
    whyNot_ = "no loop device: " + output;
    return false;
  }
  loopDevice_ = output;
  if (kernel && ::mount(loopDevice_.c_str(), mountPoint_.c_str(), "exfat", 0, nullptr) == 0) {
    mounted_ = true;
    return true;
  }
  // errno is read before the next Run, whose own calls could overwrite it.
  const std::string kernelError = kernel ? std::string("mount -t exfat: ") + std::strerror(errno) + "; " : "";
  if (fuse && Run({"mount.exfat-fuse", loopDevice_, mountPoint_}, output)) {
    mounted_ = true;
    return true;
  }
  whyNot_ = kernelError + (fuse ? "mount.exfat-fuse: " + output : "no exfat-fuse");
  return false;
}

void ExfatVolume::Unmount() {
  std::string output;
  if (mounted_) {
    if (::umount2(mountPoint_.c_str(), 0) != 0) {
      // A file still open on the volume: detach it now, it goes when closed.
      ::umount2(mountPoint_.c_str(), MNT_DETACH);
    }
    mounted_ = false;
  }
  if (!loopDevice_.empty()) {
    // The device can be released only once the volume is unmounted, and it needs the image file
    // until then.
    Run({"losetup", "--detach", loopDevice_}, output);
    loopDevice_.clear();
  }
  if (!workFolder_.empty()) {
    std::error_code ec;
    // Runs last, because with the volume still mounted it would delete the files on it through
    // mnt.
    fs::remove_all(workFolder_, ec);
    workFolder_.clear();
  }
}

}  // namespace fixture
