// postal_convert <package master folder> <table file>: the build's step that
// turns the postal data package into the address stand-ins' table.
#include <cstdio>
#include <map>
#include <string>

#include "platform/postal/package_convert.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: postal_convert <master folder> <table file>\n");
    return 2;
  }
  std::map<std::string, std::string> table;
  postal::ConvertReport report;
  std::string error;
  if (!postal::ConvertPostalPackage(argv[1], table, report, error) || !postal::WritePostalTable(argv[2], table, error)) {
    std::fprintf(stderr, "postal_convert: %s\n", error.c_str());
    return 1;
  }
  std::printf("postal table: %d codes, %d code ranges, %d entries skipped\n", report.codes, report.ranges,
              report.skipped);
  return 0;
}
