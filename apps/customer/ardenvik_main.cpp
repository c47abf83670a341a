// Ardenvik, the address program of the customer program: started in the
// program folder with "FL:<exchange file>", "CH:2" and "SN:<check text>", it
// reads the postal code that the exchange file holds, looks it up in the
// postal table of the program folder and leaves the address in CP932 as the
// file's whole content, or nothing when the code is unknown. A check text
// other than the setting of the program folder, or a file outside the program
// folder, leaves everything as it is.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "apps/customer/address_program.hpp"
#include "common/records/fixed_text.hpp"
#include "platform/codepage/codepage.hpp"
#include "platform/postal/postal_table.hpp"

namespace {

// A path below the program folder: relative, without "..".
bool InsideFolder(const std::string& path) {
  if (path.empty() || path.front() == '/') return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string file, check;
  bool haveFile = false, haveCheck = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind(address_program::kFileArgument, 0) == 0) {
      file = arg.substr(std::strlen(address_program::kFileArgument));
      haveFile = true;
    } else if (arg.rfind(address_program::kCheckArgument, 0) == 0) {
      check = arg.substr(std::strlen(address_program::kCheckArgument));
      haveCheck = true;
    }
  }
  // The working folder is the program folder.
  std::error_code ec;
  const std::string folder = std::filesystem::current_path(ec).string();
  if (ec) return 2;
  std::string expected;
  if (!haveFile || !haveCheck || !InsideFolder(file) || !address_program::ReadCheckText(folder, expected) ||
      check != expected) {
    return 1;
  }
  std::string typed;
  {
    std::ifstream in(file, std::ios::binary);
    if (!in) return 1;
    typed.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::size_t nul = typed.find('\0');
  if (nul != std::string::npos) typed.resize(nul);
  std::string address, answer;
  if (postal::LookupAddress(postal::TablePath(folder), DecodeCp932Lenient(typed), address) == postal::Lookup::Found &&
      !cp932::FromUtf8(address, answer)) {
    answer.clear();
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << answer;
  out.flush();
  return out ? 0 : 1;
}
