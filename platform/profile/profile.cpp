/*
 * Reads and changes INI-style profile files stored as CP932 text, with UTF-8 on the caller's side.
 * The content is split into classified lines, in which sections and keys are looked up. A write
 * locks the folder, reads the file, edits the list of lines and puts a new file in place by
 * rename, so a reader, which takes no lock, finds either the old or the new content. Lines that an
 * edit does not touch keep their bytes, apart from the line end.
 */
#include "platform/profile/profile.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/codepage/codepage.hpp"

namespace profile {
namespace {

// ---- Lines of a profile, kept as raw CP932 bytes ----

enum class LineKind { Blank, Comment, Section, Entry, Other };

// bytes is what gets written back; name and value are copies for the lookup. A changed line must
// be classified anew, since a new value alone would not reach the file.
struct Line {
  std::string bytes;  // without the line end
  LineKind kind = LineKind::Other;
  std::string name;   // section name or key, trimmed
  std::string value;  // entry value, trimmed, quotes not yet removed
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// ASCII letters fold to upper case; the second byte of a two-byte character
// (which may fall in the letter range) is compared exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto fold = [](unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (cp932::IsLeadByte(ca) && i + 1 < a.size()) {
      if (ca != cb || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (fold(ca) != fold(cb)) {
      return false;
    }
  }
  return true;
}

// Position of the last ']' that is a character of its own (not the second
// byte of a two-byte character), or npos.
std::size_t LastCloseBracket(std::string_view s) {
  std::size_t found = std::string_view::npos;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (cp932::IsLeadByte(c)) {
      // The second byte may have the value of ']' (0x5D), so it is stepped over.
      ++i;
    } else if (c == ']') {
      found = i;
    }
  }
  return found;
}

// Trims the line and sorts it by its first character. "[abc" without a closing bracket stays
// Other. An entry splits at the first '=', so "a=b=c" has the name a and the value b=c.
Line Classify(std::string bytes) {
  Line line;
  const std::string_view t = Trim(bytes);
  if (t.empty()) {
    line.kind = LineKind::Blank;
  } else if (t.front() == ';') {
    line.kind = LineKind::Comment;
  } else if (t.front() == '[') {
    const std::size_t close = LastCloseBracket(t);
    if (close != std::string_view::npos) {
      line.kind = LineKind::Section;
      line.name = std::string(Trim(t.substr(1, close - 1)));
    }
  } else {
    // '=' (0x3D) never occurs as the second byte of a two-byte character.
    const std::size_t eq = t.find('=');
    if (eq != std::string_view::npos) {
      line.kind = LineKind::Entry;
      line.name = std::string(Trim(t.substr(0, eq)));
      line.value = std::string(Trim(t.substr(eq + 1)));
    }
  }
  // Comes last, because t points into bytes until here.
  line.bytes = std::move(bytes);
  return line;
}

// Takes both LF and CRLF as line ends. A line end that closes the text adds no empty line, so two
// lines give two items with or without it.
std::vector<Line> Parse(const std::string& content) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    const std::size_t next = end == std::string::npos ? content.size() : end + 1;
    if (end == std::string::npos) end = content.size();
    if (end > start && content[end - 1] == '\r') --end;
    lines.push_back(Classify(content.substr(start, end - start)));
    start = next;
  }
  return lines;
}

// The section body is [header + 1, end).
struct SectionSpan {
  std::size_t header = 0;
  std::size_t end = 0;
};

// Of several sections with one name the first is used, and it ends at the next header or at the
// end of the file.
std::optional<SectionSpan> FindSection(const std::vector<Line>& lines, std::string_view name) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind == LineKind::Section && EqualNoCase(lines[i].name, name)) {
      std::size_t end = i + 1;
      while (end < lines.size() && lines[end].kind != LineKind::Section) ++end;
      return SectionSpan{i, end};
    }
  }
  return std::nullopt;
}

std::optional<std::size_t> FindKey(const std::vector<Line>& lines, const SectionSpan& span,
                                   std::string_view key) {
  for (std::size_t i = span.header + 1; i < span.end; ++i) {
    if (lines[i].kind == LineKind::Entry && EqualNoCase(lines[i].name, key)) return i;
  }
  return std::nullopt;
}

// Removes one pair of equal quotes. A lone quote, or a double quote closed by a single one, stays
// in the value.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

// ---- File access ----

enum class ReadResult { Ok, Missing, Failed };

// Missing is kept apart from Failed because a write starts a new file for the first and must give
// up on the second, or it would replace content it could not read. content is set only on Ok.
ReadResult ReadAll(const std::string& path, std::string& content) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return ReadResult::Failed;
  }
  std::string data;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return ReadResult::Failed;
    }
    if (n == 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  content = std::move(data);
  return ReadResult::Ok;
}

bool WriteAllFd(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A symbolic link to a profile is followed, so the rename replaces the file
// it names rather than the link.
std::string ResolveTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  }
  return path;
}

// Holds an exclusive lock on a folder while a profile in it is rewritten.
class FolderLock {
 public:
  // The folder is locked rather than the profile, because the rename puts a new file under the
  // name: a lock on the old file would not stop a writer that opens the new one. The lock holds
  // back only those that take it too.
  explicit FolderLock(const std::string& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0) {
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_;
};

bool ReplaceFile(const std::string& path, const std::string& content) {
  static std::atomic<unsigned> counter{0};
  const std::string folder = FolderOf(path);
  const std::string base = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  // The temporary file lies in the same folder, as rename works only within one file system.
  // Process number and counter keep the names of simultaneous writers apart, and O_EXCL refuses a
  // name that exists.
  const std::string temp = folder + "/." + base + "." + std::to_string(::getpid()) + "." +
                           std::to_string(counter++) + ".tmp";
  struct stat st {};
  const bool existed = ::stat(path.c_str(), &st) == 0;
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = WriteAllFd(fd, content);
  // A new file gets its mode from 0666 and the umask, so the mode of the old one is carried over.
  if (ok && existed) ok = ::fchmod(fd, st.st_mode & 07777) == 0;
  // The data goes to disk before the rename, or a crash could leave the name on an incomplete
  // file.
  if (ok) ok = ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

// Each line gets CRLF whatever it ended with before, so a file with bare LF ends is converted at
// its first change.
std::string Serialise(const std::vector<Line>& lines) {
  std::string out;
  for (const Line& l : lines) {
    out += l.bytes;
    out += "\r\n";
  }
  return out;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Loads the profile for a change, applies `change` to its lines and writes
// the result back under the folder lock.
template <class Change>
bool Rewrite(const std::string& path, Change change) {
  // The link is resolved first, so that the lock falls on the folder where the rename takes place.
  // The lock comes before the read, because of two writers that both read the old content the
  // later would undo the change of the earlier. A missing file counts as empty and is created, but
  // its folder must exist.
  const std::string target = ResolveTarget(path);
  FolderLock lock(FolderOf(target));
  if (!lock.Held()) return false;
  std::string content;
  const ReadResult r = ReadAll(target, content);
  if (r == ReadResult::Failed) return false;
  std::vector<Line> lines = Parse(content);
  change(lines);
  return ReplaceFile(target, Serialise(lines));
}

// Adds a new section at the end of the file, apart from what stands before.
std::size_t AppendSection(std::vector<Line>& lines, const std::string& sjisName) {
  while (!lines.empty() && lines.back().kind == LineKind::Blank) lines.pop_back();
  // A blank line sets the new section apart; in an empty file the header is the first line.
  if (!lines.empty()) lines.push_back(Classify(""));
  lines.push_back(Classify("[" + sjisName + "]"));
  return lines.size() - 1;
}

}  // namespace

// A key with nothing after '=' gives true and an empty value; a missing file, section or key gives
// false, also with an empty value.
bool GetString(const std::string& path, const std::string& section, const std::string& key,
               std::string& value) {
  value.clear();
  try {
    std::string sjisSection, sjisKey, content;
    if (!cp932::FromUtf8(section, sjisSection) || !cp932::FromUtf8(key, sjisKey)) return false;
    if (ReadAll(path, content) != ReadResult::Ok) return false;
    const std::vector<Line> lines = Parse(content);
    const auto span = FindSection(lines, Trim(sjisSection));
    if (!span) return false;
    const auto at = FindKey(lines, *span, Trim(sjisKey));
    if (!at) return false;
    std::string text;
    if (!cp932::ToUtf8(Unquote(lines[*at].value), text)) return false;
    value = std::move(text);
    return true;
  } catch (...) {
    value.clear();
    return false;
  }
}

// Unlike GetString it keeps the quotes round values. Blanks round '=' are gone, so "a = 1" comes
// back as "a=1", and lines without '=' are passed on too. One line that cannot be converted fails
// the whole call.
bool GetSection(const std::string& path, const std::string& section,
                std::vector<std::string>& entries) {
  entries.clear();
  try {
    std::string sjisSection, content;
    if (!cp932::FromUtf8(section, sjisSection)) return false;
    if (ReadAll(path, content) != ReadResult::Ok) return false;
    const std::vector<Line> lines = Parse(content);
    const auto span = FindSection(lines, Trim(sjisSection));
    if (!span) return false;
    std::vector<std::string> found;
    for (std::size_t i = span->header + 1; i < span->end; ++i) {
      const Line& l = lines[i];
      std::string sjis;
      if (l.kind == LineKind::Entry) {
        sjis = l.name + "=" + l.value;
      } else if (l.kind == LineKind::Other) {
        sjis = std::string(Trim(l.bytes));
      } else {
        continue;
      }
      std::string text;
      if (!cp932::ToUtf8(sjis, text)) return false;
      found.push_back(std::move(text));
    }
    entries = std::move(found);
    return true;
  } catch (...) {
    entries.clear();
    return false;
  }
}

bool WriteString(const std::string& path, const std::string& section, const std::string& key,
                 const std::string& value) {
  try {
    if (Trim(key).empty() || key.find('=') != std::string::npos) return false;
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
    std::string sjisSection, sjisKey, sjisValue;
    if (!cp932::FromUtf8(section, sjisSection) || !cp932::FromUtf8(key, sjisKey) ||
        !cp932::FromUtf8(value, sjisValue)) {
      return false;
    }
    return Rewrite(path, [&](std::vector<Line>& lines) {
      auto span = FindSection(lines, Trim(sjisSection));
      if (!span) {
        const std::size_t header = AppendSection(lines, sjisSection);
        span = SectionSpan{header, lines.size()};
      }
      if (const auto at = FindKey(lines, *span, Trim(sjisKey))) {
        // The key keeps the spelling it has in the file: writing "SLIP" over "Slip=1" leaves the
        // name Slip.
        lines[*at] = Classify(lines[*at].name + "=" + sjisValue);
        return;
      }
      // A new key goes after the last line of the section that is not blank, so the gap before the
      // next section remains.
      std::size_t insertAt = span->end;
      while (insertAt > span->header + 1 && lines[insertAt - 1].kind == LineKind::Blank) --insertAt;
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                   Classify(sjisKey + "=" + sjisValue));
    });
  } catch (...) {
    return false;
  }
}

bool WriteSection(const std::string& path, const std::string& section,
                  const std::vector<std::string>& entries) {
  try {
    if (HasLineBreak(section)) return false;
    std::string sjisSection;
    if (!cp932::FromUtf8(section, sjisSection)) return false;
    // All entries are converted before the file is touched, so one bad entry leaves it unchanged.
    std::vector<Line> body;
    for (const std::string& e : entries) {
      std::string sjis;
      if (HasLineBreak(e) || !cp932::FromUtf8(e, sjis)) return false;
      body.push_back(Classify(std::move(sjis)));
    }
    return Rewrite(path, [&](std::vector<Line>& lines) {
      auto span = FindSection(lines, Trim(sjisSection));
      if (!span) {
        const std::size_t header = AppendSection(lines, sjisSection);
        span = SectionSpan{header, lines.size()};
      }
      // Blank lines that end the section keep it apart from the next one.
      std::size_t keepFrom = span->end;
      while (keepFrom > span->header + 1 && lines[keepFrom - 1].kind == LineKind::Blank) --keepFrom;
      const auto first = lines.begin() + static_cast<std::ptrdiff_t>(span->header + 1);
      const auto last = lines.begin() + static_cast<std::ptrdiff_t>(keepFrom);
      const auto pos = lines.erase(first, last);
      lines.insert(pos, body.begin(), body.end());
    });
  } catch (...) {
    return false;
  }
}

}  // namespace profile
