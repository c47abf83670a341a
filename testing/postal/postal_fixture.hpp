// The postal table of the tests: the package cut kept in
// platform/postal/testdata, converted into the postal folder of a program
// folder as the build does for the real table. Among its codes: 100-0000
// 東京都千代田区, 100-0001 東京都千代田区千代田, 963-8001 福島県郡山市大町,
// 530-0001 大阪府大阪市北区梅田, 001-0010 北海道札幌市北区北十条西.
#pragma once

#include <string>

namespace fixture {

// Writes programFolder/postal/zipcodes.txt (the folder made when missing);
// fails the running test when it cannot.
void InstallPostalTable(const std::string& programFolder);

}  // namespace fixture
