/*
 * The slip, product and customer lookups differ only in the chooser they pass to one shared
 * template, which picks the index files by key number and then finds the block.
 */
#include "common/search/block_location.hpp"

#include "common/search/index_reader.hpp"

using search_detail::IndexFiles;

namespace {

template <typename Choose>
bool Locate(Choose choose, int16_t keyNo, const std::string& key, int32_t& blockNo) {
  return search_detail::Guarded([&] {
    IndexFiles files;
    // A refused key number stops here before FindBlock runs, so `blockNo` keeps the caller's
    // value.
    return choose(keyNo, files) && search_detail::FindBlock(files, key, blockNo);
  });
}

}  // namespace

bool Fnc_FindBlockNoDenpyou(int16_t IntPara_KeyNo, const std::string& StrPara_Key, int32_t& LngPara_BlockNo) {
  return Locate(search_detail::SlipIndex, IntPara_KeyNo, StrPara_Key, LngPara_BlockNo);
}

bool Fnc_FindBlockNoSyouhin(int16_t IntPara_KeyNo, const std::string& StrPara_Key, int32_t& LngPara_BlockNo) {
  return Locate(search_detail::GoodsIndex, IntPara_KeyNo, StrPara_Key, LngPara_BlockNo);
}

bool Fnc_FindBlockNoCustomer(int16_t IntPara_KeyNo, const std::string& StrPara_Key, int32_t& LngPara_BlockNo) {
  return Locate(search_detail::CustomerIndex, IntPara_KeyNo, StrPara_Key, LngPara_BlockNo);
}
