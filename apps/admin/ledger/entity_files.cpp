/*
 * Maps a kind of data to the paths of its files through the slot sets and the table of data paths,
 * and deletes single files by path.
 */
#include "apps/admin/ledger/entity_files.hpp"

#include <span>

#include "common/data/data_files.hpp"
#include "common/data/slot_table.hpp"
#include "common/fileutil/fileutil.hpp"
#include "platform/files/file_handle.hpp"

namespace morvane {

namespace admin {

std::vector<std::string> FilesOf(Entity entity, bool withSCheck) {
  // Slips are the fallback: any value other than the two tested below gets the slip set.
  std::span<const int> set = dataslot::kSlipSet;
  if (entity == Entity::Products) set = dataslot::kGoodsSet;
  if (entity == Entity::Customers) set = dataslot::kCustomerSet;
  std::vector<std::string> files;
  for (int slot : set) {
    if (slot != dataslot::kSCheck || withSCheck) files.push_back(DataFilePath[static_cast<std::size_t>(slot)]);
  }
  return files;
}

bool Fnc_KillFile(const std::string& fileName) {
  bool isFile = false;
  // A name that does not exist counts as deleted, so repeating a deletion succeeds.
  if (!Fnc_CheckFolderExists(fileName, isFile)) return true;
  int16_t err = 0;
  return files::DeleteFile(fileName, err);
}

}  // namespace admin

}  // namespace morvane
