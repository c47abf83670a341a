#include "platform/files/mapped_file.hpp"

#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

#include "platform/files/file_io.hpp"

namespace files {
namespace {

// File systems whose pages other machines may change behind the mapping.
constexpr long kCifsMagic = 0xFF534D42;
constexpr long kSmb2Magic = 0xFE534D42;
constexpr long kFuseMagic = 0x65735546;
constexpr long kCodaMagic = 0x73757245;
constexpr long kAfsMagic = 0x5346414F;
constexpr long kCephMagic = 0x00C36400;

// Room to grow past the file's length before the file is mapped again.
constexpr uint64_t kReserve = uint64_t{1} << 20;

// The copy that a bus error leaves, or nullptr.
sigjmp_buf* g_copyJump = nullptr;
struct sigaction g_previousBus {};

void OnBusError(int signal, siginfo_t* info, void* context) {
  if (sigjmp_buf* jump = g_copyJump) {
    g_copyJump = nullptr;
    siglongjmp(*jump, 1);
  }
  // Not a guarded copy: what was there before.
  if ((g_previousBus.sa_flags & SA_SIGINFO) != 0 && g_previousBus.sa_sigaction != nullptr) {
    g_previousBus.sa_sigaction(signal, info, context);
    return;
  }
  if (g_previousBus.sa_handler != SIG_DFL && g_previousBus.sa_handler != SIG_IGN &&
      g_previousBus.sa_handler != nullptr) {
    g_previousBus.sa_handler(signal);
    return;
  }
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void CatchBusErrors() {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;  // no mask to restore after the jump
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGBUS, &action, &g_previousBus) == 0;
  }();
  (void)installed;
}

}  // namespace

bool CopyFromMapping(void* to, const char* from, std::size_t len) {
  CatchBusErrors();
  sigjmp_buf jump;
  if (sigsetjmp(jump, 0) != 0) return false;
  g_copyJump = &jump;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(to, from, len);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_copyJump = nullptr;
  return true;
}

bool OnLocalFileSystem(const std::string& path) {
  struct statfs fs {};
  if (::statfs(path.c_str(), &fs) != 0) return false;
  switch (static_cast<long>(fs.f_type)) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case kCifsMagic:
    case kSmb2Magic:
    case kFuseMagic:
    case kCodaMagic:
    case kAfsMagic:
    case kCephMagic: return false;
    default: return true;
  }
}

MappedFile::~MappedFile() { Release(); }

void MappedFile::Release() {
  if (data_ != nullptr) ::munmap(data_, mapped_);
  data_ = nullptr;
  size_ = mapped_ = 0;
  device_ = inode_ = 0;
}

bool MappedFile::Attach(const Handle& handle, bool writable) {
  FileIdentity id;
  int16_t err = 0;
  if (!handle.Identity(id, err)) {
    Release();
    return false;
  }
  return Attach(handle, id, writable);
}

bool MappedFile::Attach(const Handle& handle, const FileIdentity& id, bool writable) {
  const Access access = handle.GetAccess();
  if (writable ? access != Access::ReadWrite : access == Access::Write) {
    Release();
    return false;
  }
  // The mapping reaches past the end of the file, so that the file can grow
  // under it: pages past the end become usable as the file reaches them.
  const bool sameFile = data_ != nullptr && id.device == device_ && id.inode == inode_;
  if (sameFile && id.size <= mapped_ && writable_ == writable) {
    size_ = id.size;
    return true;
  }
  // A file that was local stays local; a new one (or the first) is checked.
  Release();
  if (id.size == 0) return false;
  if (!sameFile) {
    if (remoteKnown_ && id.device == remoteDevice_) return false;
    if (!OnLocalFileSystem(handle.Path())) {
      remoteKnown_ = true;
      remoteDevice_ = id.device;
      return false;
    }
  }
  CountCall(Call::Open);
  const int fd = ::open(handle.Path().c_str(), O_CLOEXEC | (writable ? O_RDWR : O_RDONLY));
  if (fd < 0) return false;
  struct stat st {};
  CountCall(Call::Fstat);
  void* data = MAP_FAILED;
  const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  const uint64_t length = (id.size + id.size / 2 + kReserve + page - 1) / page * page;
  // The name must still lead to the handle's file.
  if (::fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_dev) == id.device &&
      static_cast<uint64_t>(st.st_ino) == id.inode) {
    CountCall(Call::Map);
    data = ::mmap(nullptr, length, writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd, 0);
  }
  ::close(fd);  // the mapping keeps the file; this descriptor held no lock
  if (data == MAP_FAILED) return false;
  data_ = static_cast<char*>(data);
  mapped_ = length;
  size_ = id.size;
  device_ = id.device;
  inode_ = id.inode;
  writable_ = writable;
  return true;
}

}  // namespace files
