/*
 * Runs a cupsd of its own for the life of one PrivateCups object. The constructor saves
 * CUPS_SERVER, then Start picks an account, fills a temporary folder with configuration and PPDs,
 * spawns the daemon and polls its socket; CUPS_SERVER is pointed there only once a connection
 * succeeds. A failing step leaves its reason in why_, and the constructor then calls Stop, which
 * the destructor calls as well. CUPS_SERVER belongs to the whole process, so overlapping objects
 * must be destroyed in the reverse order of their making.
 */
#include "testing/printer/private_cups.hpp"

#include <cups/cups.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace fixture {

namespace {

namespace fs = std::filesystem;

// The first path this process may execute wins, so the order of the candidates is their
// preference; an empty string means none was found.
std::string Found(const std::vector<std::string>& candidates) {
  for (const std::string& path : candidates) {
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

bool Write(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

// The user and group the scheduler runs its helpers as: the test's own, or
// an unprivileged account when the test runs as the superuser (the
// scheduler refuses to run them as root).
bool Accounts(std::string& user, std::string& groupName, std::string& systemGroup) {
  if (::geteuid() != 0) {
    const passwd* pw = ::getpwuid(::geteuid());
    const struct group* gr = ::getgrgid(::getegid());
    if (pw == nullptr || gr == nullptr) return false;
    user = pw->pw_name;
    groupName = systemGroup = gr->gr_name;
    return true;
  }
  // An account counts only when its primary group resolves too; otherwise the next name is tried.
  // The system group is root here, while a test run as an ordinary user gives its own group for
  // both roles.
  for (const char* name : {"lp", "daemon", "nobody"}) {
    if (const passwd* pw = ::getpwnam(name)) {
      const struct group* gr = ::getgrgid(pw->pw_gid);
      if (gr == nullptr) continue;
      user = pw->pw_name;
      groupName = gr->gr_name;
      systemGroup = "root";
      return true;
    }
  }
  return false;
}

// Tells whether something is listening, by connecting and closing at once. A socket file that
// merely exists is not enough, as connect fails without a listener.
bool Accepts(const std::string& socket) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // Copying one byte less than the array holds keeps the terminating zero from the
  // value-initialised address.
  std::strncpy(addr.sun_path, socket.c_str(), sizeof addr.sun_path - 1);
  const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

// The last line that is not empty; a file that cannot be opened gives an empty string, which Start
// takes as nothing said.
std::string Tail(const fs::path& file) {
  std::ifstream in(file);
  std::string line, last;
  while (std::getline(in, line)) {
    if (!line.empty()) last = line;
  }
  return last;
}

}  // namespace

std::string ThreeSlotPpd() {
  return R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: Japanese
*LanguageEncoding: UTF-8
*PCFileName: "SLIPTEST.PPD"
*Manufacturer: "Test"
*Product: "(Slip Test)"
*ModelName: "Slip Test"
*ShortNickName: "Slip Test"
*NickName: "Slip Test"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*TTRasterizer: Type42
*OpenUI *PageSize/用紙サイズ: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4: "595 842"
*OpenUI *InputSlot/給紙方法: PickOne
*OrderDependency: 20 AnySetup *InputSlot
*DefaultInputSlot: Upper
*InputSlot Upper/上段トレイ: "<</MediaPosition 0>>setpagedevice"
*InputSlot Manual/手差し: "<</MediaPosition 3>>setpagedevice"
*InputSlot Tray3/第3トレイ: "<</MediaPosition 2>>setpagedevice"
*CloseUI: *InputSlot
)PPD";
}

PrivateCups::PrivateCups(const std::vector<Queue>& queues) {
  if (const char* server = std::getenv("CUPS_SERVER")) previous_server_ = server;
  // Start may fail with a folder made or a daemon running. Stop clears both and sets pid_ to -1,
  // so Started() answers false, while why_ keeps the reason.
  if (!Start(queues)) Stop();
}

PrivateCups::~PrivateCups() { Stop(); }

bool PrivateCups::Start(const std::vector<Queue>& queues) {
  const std::string cupsd = Found({"/usr/sbin/cupsd", "/usr/local/sbin/cupsd"});
  if (cupsd.empty()) {
    why_ = "cupsd is not installed";
    return false;
  }
  std::string user, group, systemGroup;
  if (!Accounts(user, group, systemGroup)) {
    why_ = "no account to run cupsd's helpers as";
    return false;
  }
  std::string pattern = (fs::temp_directory_path() / "private_cups_XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, hence the writable string. folder_ is set only after it
  // succeeds, so Stop never removes a folder that was not created here.
  if (::mkdtemp(pattern.data()) == nullptr) {
    why_ = "no temporary folder";
    return false;
  }
  folder_ = pattern;
  const fs::path base(folder_);
  std::error_code ec;
  for (const char* sub : {"ppd", "spool/temp", "log", "cache", "state"}) fs::create_directories(base / sub, ec);
  socket_ = (base / "cups.sock").string();

  std::ostringstream files;
  files << "FileDevice Yes\n"
        << "User " << user << "\nGroup " << group << "\nSystemGroup " << systemGroup << "\n"
        << "ServerRoot " << folder_ << "\nStateDir " << folder_ << "/state\nCacheDir " << folder_ << "/cache\n"
        << "RequestRoot " << folder_ << "/spool\nTempDir " << folder_ << "/spool/temp\n"
        << "Printcap " << folder_ << "/printcap\n"
        << "AccessLog " << folder_ << "/log/access_log\nErrorLog " << folder_ << "/log/error_log\n"
        << "PageLog " << folder_ << "/log/page_log\n";
  const std::string conf = "LogLevel warn\nListen " + socket_ +
                           "\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
                           "<Location />\nOrder allow,deny\nAllow all\n</Location>\n";
  std::string printers;
  for (std::size_t i = 0; i < queues.size(); ++i) {
    if (!Write(base / "ppd" / (queues[i].name + ".ppd"), queues[i].ppd)) {
      why_ = "the PPD cannot be written";
      return false;
    }
    // With queues A and B this writes a <DefaultPrinter A> block and then a <Printer B> block. The
    // PPD is matched to its queue by name, as ppd/A.ppd under ServerRoot.
    const std::string tag = i == 0 ? "DefaultPrinter" : "Printer";
    printers += "<" + tag + " " + queues[i].name + ">\nDeviceURI file:///dev/null\nState Idle\nAccepting Yes\n" +
                "Shared No\n</" + tag + ">\n";
  }
  if (!Write(base / "cups-files.conf", files.str()) || !Write(base / "cupsd.conf", conf) ||
      !Write(base / "printers.conf", printers)) {
    why_ = "the configuration cannot be written";
    return false;
  }

  const std::string confPath = (base / "cupsd.conf").string(), filesPath = (base / "cups-files.conf").string();
  const std::string out = (base / "log" / "cupsd.out").string();
  // The -f option keeps cupsd in the foreground, so the spawned pid stays that of the scheduler
  // itself and can be waited for and signalled.
  const char* argv[] = {cupsd.c_str(), "-f", "-c", confPath.c_str(), "-s", filesPath.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The actions run in the order added: standard output must already be the file when standard
  // error is duplicated from it.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  // posix_spawn returns the error number itself, so strerror is given the result and not errno.
  const int spawned = posix_spawn(&pid, cupsd.c_str(), &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    why_ = std::string("cupsd cannot be started: ") + std::strerror(spawned);
    return false;
  }
  // Stored before the wait, so that Stop can end a daemon that runs but never answers.
  pid_ = pid;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Accepts(socket_)) {
    int status = 0;
    // WNOHANG makes this a poll: it gives the pid only if the daemon has already ended. That call
    // also reaps it, so pid_ is reset lest Stop signal a process that no longer belongs to this
    // object.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      const std::string said = Tail(base / "log" / "error_log");
      // The error log is preferred; the captured output serves when cupsd ended before logging
      // anything.
      why_ = "cupsd ended at its start: " + (said.empty() ? Tail(out) : said);
      return false;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      why_ = "cupsd did not answer on its socket within 10 seconds";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::setenv("CUPS_SERVER", socket_.c_str(), 1);
  cupsSetServer(nullptr);  // libcups reads CUPS_SERVER afresh
  return true;
}

// May run twice, after a failed start and again from the destructor: the second time there is no
// pid and no folder, and the same environment is simply restored.
void PrivateCups::Stop() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Zero means the daemon is still running. After five seconds of that it is killed outright,
    // and the blocking wait then reaps it so no zombie stays.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
  }
  if (previous_server_) {
    ::setenv("CUPS_SERVER", previous_server_->c_str(), 1);
  } else {
    ::unsetenv("CUPS_SERVER");
  }
  cupsSetServer(nullptr);
  if (!folder_.empty()) {
    std::error_code ec;
    // The error_code overload does not throw for a file that cannot be removed, which matters
    // because the destructor comes through here.
    fs::remove_all(folder_, ec);
    folder_.clear();
  }
}

}  // namespace fixture
