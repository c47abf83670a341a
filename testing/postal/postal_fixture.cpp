/*
 * Converts the package under POSTAL_FIXTURE and writes the table to the path postal::TablePath
 * gives for the program folder. A failed ASSERT_TRUE only leaves this routine, so the calling test
 * runs on, marked as failed.
 */
#include "testing/postal/postal_fixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/postal/package_convert.hpp"
#include "platform/postal/postal_table.hpp"

namespace fixture {

void InstallPostalTable(const std::string& programFolder) {
  std::map<std::string, std::string> table;
  postal::ConvertReport report;
  std::string error;
  ASSERT_TRUE(postal::ConvertPostalPackage(std::string(POSTAL_FIXTURE) + "/master", table, report, error)) << error;
  const std::string path = postal::TablePath(programFolder);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_TRUE(postal::WritePostalTable(path, table, error)) << error;
}

}  // namespace fixture
