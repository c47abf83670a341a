/*
 * Cuts CSV bytes into lines, turns a line from CP932 into UTF-8 and cuts a line into fields. The
 * line views borrow the caller's buffer, which must outlive them, while fields are owned strings.
 * Both field readers go through one scanner, Split, so they agree on what is malformed. Nothing is
 * kept between calls, so fetching fields by number scans the line again each time.
 */
#include "apps/admin/import/csv_text.hpp"

#include "platform/codepage/codepage.hpp"

namespace morvane {

namespace {

// The fields of `line` split at `delim`, a field that starts with `quote`
// (when `quote` is set) read as a quoted field. `strip`: the quotes removed
// and a doubled quote read as one; otherwise the field as it stands.
bool Split(std::string_view line, char delim, bool quoting, char quote, bool strip,
           std::vector<std::string>& fields, int32_t& badField) {
  fields.clear();
  badField = 0;
  std::size_t pos = 0;
  while (true) {
    const int32_t number = static_cast<int32_t>(fields.size()) + 1;
    // After a trailing delimiter pos equals line.size(), so the bounds check comes first; the
    // unquoted path then adds a last empty field, and `a,` gives `a` and an empty one.
    if (quoting && pos < line.size() && line[pos] == quote) {
      std::string value;
      std::size_t i = pos + 1;
      while (true) {
        const std::size_t q = line.find(quote, i);
        if (q == std::string_view::npos) {
          badField = number;  // the quote does not close on its line
          return false;
        }
        value.append(line.substr(i, q - i));
        // For `"a""b"` the quote at 2 is followed by another, so one quote is kept and the search
        // resumes at 4; the quote at 5 closes the field as `a"b`.
        if (q + 1 < line.size() && line[q + 1] == quote) {
          value.push_back(quote);
          i = q + 2;
          continue;
        }
        const std::size_t after = q + 1;
        if (after < line.size() && line[after] != delim) {
          badField = number;  // text after the closing quote
          return false;
        }
        fields.push_back(strip ? std::move(value) : std::string(line.substr(pos, after - pos)));
        if (after == line.size()) return true;
        pos = after + 1;
        break;
      }
      continue;
    }
    const std::size_t comma = line.find(delim, pos);
    if (comma == std::string_view::npos) {
      fields.emplace_back(line.substr(pos));
      return true;
    }
    fields.emplace_back(line.substr(pos, comma - pos));
    pos = comma + 1;
  }
}

}  // namespace

namespace csvimport {

// Runs on undecoded bytes: CR and LF are never the second byte of a CP932 character, so no
// character is cut.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.push_back(bytes.substr(start, i - start));
    // CR LF counts as one line end; stepping by 1 would add an empty line after it.
    i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

bool DecodeLine(std::string_view cp932, std::string& utf8) {
  // Decoded into a local so that a failure leaves the caller's string as it was.
  std::string text;
  if (!cp932::ToUtf8(cp932, text)) return false;
  utf8 = std::move(text);
  return true;
}

bool SplitFields(std::string_view line, std::vector<std::string>& fields, int32_t& badField) {
  return Split(line, ',', true, '"', true, fields, badField);
}

}  // namespace csvimport

bool Fnc_GetCsvField(std::string_view line, std::string_view delimiter, std::string_view quote, bool strip,
                     int32_t n, std::string& field) {
  field.clear();
  if (line.empty() || delimiter.empty() || n < 1) return true;
  std::vector<std::string> fields;
  int32_t badField = 0;
  // Only the first byte of each is used, and an empty quote turns quoting off, so the '\0' is
  // never compared.
  if (!Split(line, delimiter.front(), !quote.empty(), quote.empty() ? '\0' : quote.front(), strip, fields,
             badField)) {
    return false;
  }
  if (static_cast<std::size_t>(n) <= fields.size()) field = std::move(fields[static_cast<std::size_t>(n) - 1]);
  return true;
}

bool Fnc_SpaceAnalysis(std::string_view source, std::string& data1, std::string& data2) {
  const std::size_t p = source.find(' ');
  if (p == std::string_view::npos) {
    data1.assign(source);
    data2.clear();
  } else {
    data1.assign(source.substr(0, p));
    // With two spaces in a row, the second one starts data2.
    data2.assign(source.substr(p + 1));
  }
  return true;
}

}  // namespace morvane
