/*
 * Asks the CUPS server for a destination's media-source keywords and pairs each with a name to
 * show. CupsMediaSources opens one connection and uses it for the destination, its details and the
 * printer's strings file. PrinterStrings fetches that file and ParseStringsFile splits it into
 * pairs. A strings file that cannot be had is no failure: the names then come from libcups, or are
 * the keywords themselves.
 */
#include "platform/printer/cups_bins.hpp"

#include <cups/cups.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <utility>

namespace printer {

namespace {

// Ten seconds, the limit on the attempt to connect.
constexpr int kTimeoutMs = 10000;

// This and the next three deleters let unique_ptr release the libcups objects on each early
// return.
struct HttpClose {
  void operator()(http_t* http) const { httpClose(http); }
};
// cupsGetNamedDest hands out a single destination, hence the count of 1.
struct DestsFree {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct InfoFree {
  void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
struct IppDelete {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};

// One quoted string at `pos` (on the opening quote); false when it is not
// closed on the line.
bool QuotedAt(const std::string& line, std::size_t& pos, std::string& out) {
  // On success `pos` stands just after the closing quote, ready for the next step of the caller.
  if (pos >= line.size() || line[pos] != '"') return false;
  out.clear();
  for (++pos; pos < line.size(); ++pos) {
    const char c = line[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c == '\\' && pos + 1 < line.size()) {
      const char e = line[++pos];
      // \n becomes a line break; any other escaped character stands for itself, which covers \"
      // and \\.
      out += e == 'n' ? '\n' : e;
    } else {
      out += c;
    }
  }
  return false;
}

void SkipBlanks(const std::string& line, std::size_t& pos) {
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
}

// The printer's own names of its values: the strings file the server names
// in "printer-strings-uri", fetched over the connection to that server.
// (libcups would fetch it from the host the URI names, which a server that
// listens on a local socket alone leaves without a port it listens on.)
std::map<std::string, std::string> PrinterStrings(http_t* http, cups_dest_t* dest) {
  std::map<std::string, std::string> strings;
  const char* uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
  if (uri == nullptr) return strings;
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-strings-uri");
  // cupsDoRequest frees the request, so only the response needs an owner.
  const std::unique_ptr<ipp_t, IppDelete> response(cupsDoRequest(http, request, "/"));
  ipp_attribute_t* attr =
      response ? ippFindAttribute(response.get(), "printer-strings-uri", IPP_TAG_URI) : nullptr;
  if (attr == nullptr) return strings;
  char scheme[32], user[256], host[256], resource[1024];
  int port = 0;
  // Errors are below HTTP_URI_STATUS_OK and warnings above it, so a URI with a mere warning is
  // still used. Of its parts only the resource path is needed, as the connection is already there.
  if (httpSeparateURI(HTTP_URI_CODING_ALL, ippGetString(attr, 0, nullptr), scheme, sizeof scheme, user, sizeof user,
                      host, sizeof host, &port, resource, sizeof resource) < HTTP_URI_STATUS_OK) {
    return strings;
  }
  char temp[1024];
  const int fd = cupsTempFd(temp, sizeof temp);
  if (fd < 0) return strings;
  std::string text;
  // The download leaves the file position at its end; without going back to the start, the read
  // below would find nothing.
  if (cupsGetFd(http, resource, fd) == HTTP_STATUS_OK && ::lseek(fd, 0, SEEK_SET) == 0) {
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  ::unlink(temp);
  // When a key occurs twice, the later line wins. A failed download leaves the text empty and
  // gives no pairs.
  for (auto& [key, value] : ParseStringsFile(text)) strings[key] = value;
  return strings;
}

}  // namespace

// Works line by line, so a bad line costs only itself. What follows the closing quote of the
// value, such as the ";", is not looked at.
std::vector<std::pair<std::string, std::string>> ParseStringsFile(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a line break counts as well; `start` then lies past the end and stops
    // the loop.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    std::size_t pos = 0;
    std::string key, value;
    SkipBlanks(line, pos);
    if (!QuotedAt(line, pos, key)) continue;
    SkipBlanks(line, pos);
    if (pos >= line.size() || line[pos] != '=') continue;
    ++pos;
    SkipBlanks(line, pos);
    if (!QuotedAt(line, pos, value)) continue;
    pairs.emplace_back(std::move(key), std::move(value));
  }
  return pairs;
}

bool CupsMediaSources(const std::string& destination, std::vector<CupsMediaSource>& sources,
                      std::string& defaultKeyword) {
  sources.clear();
  defaultKeyword.clear();
  // Declared first and so destroyed last: the destination and its details are released while the
  // connection is still open.
  const std::unique_ptr<http_t, HttpClose> http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC,
                                                             cupsEncryption(), 1, kTimeoutMs, nullptr));
  if (!http) return false;
  const std::unique_ptr<cups_dest_t, DestsFree> dest(cupsGetNamedDest(http.get(), destination.c_str(), nullptr));
  if (!dest) return false;
  const std::unique_ptr<cups_dinfo_t, InfoFree> info(cupsCopyDestInfo(http.get(), dest.get()));
  if (!info) return false;
  // The attribute belongs to `info` and is not freed here.
  ipp_attribute_t* supported = cupsFindDestSupported(http.get(), dest.get(), info.get(), "media-source");
  if (supported == nullptr) return true;
  const std::map<std::string, std::string> strings = PrinterStrings(http.get(), dest.get());
  for (int i = 0; i < ippGetCount(supported); ++i) {
    const char* keyword = ippGetString(supported, i, nullptr);
    if (keyword == nullptr || *keyword == '\0') continue;
    CupsMediaSource source{keyword, keyword};
    // The printer's own name comes first: "top" is looked up as "media-source.top". Next comes
    // libcups's name, and the keyword set above stays when neither is there.
    if (const auto own = strings.find(std::string("media-source.") + keyword); own != strings.end()) {
      source.name = own->second;
    } else if (const char* name =
                   cupsLocalizeDestValue(http.get(), dest.get(), info.get(), "media-source", keyword)) {
      source.name = name;
    }
    sources.push_back(std::move(source));
  }
  // `defaultKeyword` was emptied at the start and stays so when the destination has no default.
  if (ipp_attribute_t* def = cupsFindDestDefault(http.get(), dest.get(), info.get(), "media-source")) {
    if (const char* keyword = ippGetString(def, 0, nullptr)) defaultKeyword = keyword;
  }
  return true;
}

}  // namespace printer
