// The data files of each kind of data that Morvane's maintenance screens
// empty or rebuild, and the deletion of one of them.
#pragma once

#include <string>
#include <vector>

namespace morvane {

namespace admin {

enum class Entity { Products = 0, Customers = 1, Slips = 2 };

// The paths of the kind's file set: the main file(s) and its search tables,
// for slips also DMEISAI and, with `withSCheck`, SCHECK.
std::vector<std::string> FilesOf(Entity entity, bool withSCheck = true);

// Deletes the file when something of that name exists; true when nothing of
// that name is left. Refused while another program holds the file open.
bool Fnc_KillFile(const std::string& fileName);

}  // namespace admin

}  // namespace morvane
