// A stand-in for the address program in the tests. Started like Ardenvik, it
// appends to fake-address-program.log of its working folder one line per
// argument ("arg <text>"), its working folder ("cwd <path>") and the bytes
// the exchange file held at its start, in hex ("file 31 30 ..."), then acts
// as fake-address-program.mode of the working folder says:
//   answer <UTF-8 text>  leaves the CP932 form of the text in the file
//   hang                 never ends (until it is killed)
//   anything else, or no mode file: leaves the file as it is
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/codepage/codepage.hpp"

int main(int argc, char** argv) {
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::ofstream log(cwd / "fake-address-program.log", std::ios::app);
  std::string file;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    log << "arg " << arg << "\n";
    if (arg.rfind("FL:", 0) == 0) file = arg.substr(3);
  }
  log << "cwd " << cwd.string() << "\n";
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  log << "file";
  for (unsigned char c : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", c);
    log << hex;
  }
  log << "\n";
  log.flush();

  std::string mode;
  std::ifstream modeFile(cwd / "fake-address-program.mode");
  std::getline(modeFile, mode);
  if (mode == "hang") {
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  if (mode.rfind("answer ", 0) == 0) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << cp932::Encode(mode.substr(7));
  }
  return 0;
}
