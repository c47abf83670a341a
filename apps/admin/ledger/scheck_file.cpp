#include "apps/admin/ledger/scheck_file.hpp"

#include <vector>

#include "common/data/data_files.hpp"
#include "common/data/slot_table.hpp"
#include "platform/files/file_handle.hpp"

namespace morvane {

bool Fnc_ResetSCheckFile() {
  try {
    const std::string& path = DataFilePath[dataslot::kSCheck];
    if (path.empty()) return false;
    // Written in blocks of 1,000 days.
    constexpr int32_t kBlock = 1000;
    const std::vector<char> zeros(kBlock * sizeof(int32_t), 0);
    files::Handle file;
    int16_t err = 0;
    // Replace empties the file first, and is refused while anyone has it open.
    if (!file.Open(path, files::Access::Write, files::Share::Shared, files::Create::Replace, err)) return false;
    bool ok = true;
    for (int32_t block = 0; ok && block < kSCheckRecordCount / kBlock; ++block) {
      ok = file.WriteAt(static_cast<uint64_t>(block) * zeros.size(), zeros.data(), zeros.size(), err);
    }
    return file.Close(err) && ok;
  } catch (...) {
    return false;
  }
}

}  // namespace morvane
