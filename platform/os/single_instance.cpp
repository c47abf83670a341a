#include "platform/os/single_instance.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QString>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>

namespace os {
namespace {

const char kActivate[] = "activate\n";
const char kAnswer[] = "ok\n";
// How long a later copy waits for the running copy's answer.
constexpr int kAnswerWaitMs = 3000;

std::function<void()>& ActivateHandler() {
  static std::function<void()> handler;
  return handler;
}

// The user's private runtime folder.
bool RuntimeFolder(std::string& folder) {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  if (xdg != nullptr && xdg[0] == '/' && ::stat(xdg, &st) == 0 && S_ISDIR(st.st_mode) &&
      st.st_uid == ::getuid()) {
    folder = xdg;
    return true;
  }
  folder = "/tmp/suite-" + std::to_string(::getuid());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  // Someone else's folder, or a link, under /tmp is not ours to use.
  return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 077) == 0;
}

// The executable's full path with links resolved, as the program's identity.
std::string ProgramIdentity(const std::string& executablePath) {
  char resolved[PATH_MAX];
  if (::realpath(executablePath.c_str(), resolved) != nullptr) return resolved;
  if (!executablePath.empty() && executablePath[0] == '/') return executablePath;
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd) == nullptr) return executablePath;
  return std::string(cwd) + "/" + executablePath;
}

// Lock and socket names: the program's file name and a hash of its full path.
std::string BaseName(const std::string& identity) {
  uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : identity) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  std::string name = identity.substr(identity.rfind('/') + 1);
  for (char& c : name) {
    if (c == '/' || static_cast<unsigned char>(c) < 0x20) c = '_';
  }
  if (name.size() > 40) name.resize(40);
  return name + "-" + hex;
}

// Lock descriptors held for the life of the process, by lock path.
std::map<std::string, int>& HeldLocks() {
  static std::map<std::string, int> held;
  return held;
}

void Listen(const QString& socketPath) {
  QLocalServer::removeServer(socketPath);  // a socket left by a copy that died
  QLocalServer* server = new QLocalServer(QCoreApplication::instance());
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(socketPath)) {
    delete server;
    return;
  }
  QObject::connect(server, &QLocalServer::newConnection, server, [server] {
    while (QLocalSocket* peer = server->nextPendingConnection()) {
      QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      QObject::connect(peer, &QLocalSocket::readyRead, peer, [peer] {
        while (peer->canReadLine()) {
          const QByteArray line = peer->readLine();
          if (line != kActivate) continue;
          peer->write(kAnswer, sizeof kAnswer - 1);
          peer->flush();
          if (ActivateHandler()) ActivateHandler()();
        }
        if (peer->bytesAvailable() > 64) peer->abort();  // not one of ours
      });
    }
  });
}

// Asks the running copy to come forward; true when it answered. It listens
// from the moment it holds the lock, give or take the time it needs to get
// there.
bool AskToActivate(const QString& socketPath) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (socket.waitForConnected(500)) {
      socket.write(kActivate, sizeof kActivate - 1);
      socket.waitForBytesWritten(1000);
      QByteArray answer;
      QElapsedTimer timer;
      timer.start();
      while (!answer.contains('\n') && timer.elapsed() < kAnswerWaitMs &&
             socket.state() == QLocalSocket::ConnectedState) {
        if (socket.bytesAvailable() > 0 || socket.waitForReadyRead(100)) answer += socket.readAll();
      }
      answer += socket.readAll();
      socket.disconnectFromServer();
      if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(1000);
      return answer.startsWith(kAnswer);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// Lock and socket paths of an identity, without the extension.
bool InstanceBase(const std::string& identity, std::string& base) {
  std::string folder;
  if (identity.empty() || !RuntimeFolder(folder)) return false;
  base = folder + "/" + BaseName(identity);
  return true;
}

}  // namespace

InstanceClaim ClaimSingleInstanceKey(const std::string& key) {
  try {
    std::string base;
    if (!InstanceBase(key, base)) return InstanceClaim::Failed;
    const std::string lockPath = base + ".lock";
    if (HeldLocks().count(lockPath) != 0) return InstanceClaim::First;  // claimed before
    const QString socketPath = QString::fromStdString(base + ".sock");

    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return InstanceClaim::Failed;
    int r;
    while ((r = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (r != 0) {
      const bool held = errno == EWOULDBLOCK;
      ::close(fd);
      if (!held) return InstanceClaim::Failed;
      return AskToActivate(socketPath) ? InstanceClaim::AnotherRunning : InstanceClaim::NotAnswering;
    }
    HeldLocks()[lockPath] = fd;
    Listen(socketPath);
    return InstanceClaim::First;
  } catch (...) {
    return InstanceClaim::Failed;
  }
}

InstanceClaim ClaimSingleInstance(const std::string& executablePath) {
  if (executablePath.empty()) return InstanceClaim::Failed;
  return ClaimSingleInstanceKey(ProgramIdentity(executablePath));
}

bool IsInstanceRunning(const std::string& executablePath) {
  try {
    std::string base;
    if (executablePath.empty() || !InstanceBase(ProgramIdentity(executablePath), base)) return false;
    const std::string lockPath = base + ".lock";
    if (HeldLocks().count(lockPath) != 0) return true;
    const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;  // never claimed
    int r;
    while ((r = ::flock(fd, LOCK_SH | LOCK_NB)) != 0 && errno == EINTR) {
    }
    const bool held = r != 0 && errno == EWOULDBLOCK;
    ::close(fd);  // drops the shared lock at once
    return held;
  } catch (...) {
    return false;
  }
}

void SetInstanceActivateHandler(std::function<void()> handler) {
  ActivateHandler() = std::move(handler);
}

}  // namespace os
