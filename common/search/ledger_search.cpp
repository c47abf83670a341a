/*
 * Searches and range selections over the customer and product key tables, both built on the
 * templates Search and Select, which are given the entry type and the function that picks the
 * index files. A keyed call goes in a fixed order: LocateBlock gives a block for the key,
 * ReadHeader and Locate turn it into a start position, and Scan feeds entries to a callback that
 * collects them and answers Step::Next or Step::Stop. Listing everything skips the positioning and
 * uses ScanAll. The number checks at the end run on top of the public searches.
 */
#include "common/search/ledger_search.hpp"

#include "common/search/index_reader.hpp"

using search_detail::Guarded;
using search_detail::IndexFiles;
using search_detail::IndexReader;
using search_detail::Start;
using search_detail::Step;

namespace {

// The trim takes off the joining blank when there is no store name: company 十物産 alone is shown as
// 十物産 without a trailing blank.
std::string DisplayText(const Typ_TokuiSearchEntry& e) {
  return Fnc_CutNullTrim(e.SyaName.Text() + " " + e.TenName.Text(), 1);
}

std::string DisplayText(const Typ_GoodsSearchEntry& e) { return e.Hinmei.Text(); }

template <typename Entry>
bool Search(bool (*choose)(int16_t, IndexFiles&), int16_t keyNo, int32_t maxCount, int32_t match,
            const std::string& key, std::vector<std::string>& keys, std::vector<std::string>& names,
            std::vector<int32_t>& recNos, int32_t& count, int32_t& pos) {
  count = 0;
  if (maxCount < 0) return false;
  IndexFiles files;
  if (!choose(keyNo, files)) return false;
  dataio::Retry retry;
  IndexReader<Entry> reader(files, retry);
  int32_t b0 = 0;
  if (!reader.LocateBlock(key, b0)) return false;
  // A table without a block counts as a finished search with no result. Leaving here, before the
  // arrays are remade, keeps them as passed even with a maximum.
  if (b0 == 0) return true;

  auto resizeAll = [&](std::size_t n) {
    keys.resize(n);
    names.resize(n);
    recNos.resize(n);
  };
  auto storeAt = [&](std::size_t i, const Entry& e) {
    keys[i] = e.EntryKey.Text();
    names[i] = DisplayText(e);
    recNos[i] = e.RecNo;
  };
  if (maxCount > 0) {
    keys.clear();
    names.clear();
    recNos.clear();
    resizeAll(static_cast<std::size_t>(maxCount));
  }

  if (!reader.ReadHeader()) return false;
  Start start;
  if (!reader.Locate(b0, key, start)) return false;

  // With no limit the arrays are resized to count + 1 before each store, so their size equals the
  // count after every result. With a limit they already have maxCount elements, and Stop comes
  // with the entry that fills the last one: for a maximum of 100, the entry stored at index 99
  // raises count to 100 and ends the scan, so storeAt stays in range.
  auto result = [&](const Entry& e) {
    if (maxCount == 0) resizeAll(static_cast<std::size_t>(count) + 1);
    storeAt(static_cast<std::size_t>(count), e);
    ++count;
    return maxCount > 0 && count >= maxCount ? Step::Stop : Step::Next;
  };

  switch (match) {
    case kMatchEqual:
      // The first equal entry in table order: the start when it was found.
      if (!start.found) return true;
      pos = start.slot;
      return reader.Scan(start, [&](const Entry& e, int32_t) {
        // The scan passes over unsound slots, so the first entry it visits
        // is the equal one only when that one was sound.
        if (reader.CompareEntry(key, e) != 0) return Step::Stop;
        if (maxCount == 0) {
          keys.clear();
          names.clear();
          recNos.clear();
          resizeAll(1);
        }
        storeAt(0, e);
        count = 1;
        return Step::Stop;
      });
    case kMatchPrefix:
      if (start.block != 0) pos = start.slot;
      return reader.Scan(start, [&](const Entry& e, int32_t) {
        // Keys with the same beginning lie next to each other, so the first one without it ends
        // the scan: among 00009, 00010, 00090 and 10, the key 000 takes three and stops at 10.
        return search_detail::BeginsWith(e.EntryKey.Text(), key) ? result(e) : Step::Stop;
      });
    case kMatchFrom:
      if (start.block != 0) pos = start.slot;
      return reader.Scan(start, [&](const Entry& e, int32_t) { return result(e); });
    default:
      return true;
  }
}

template <typename Entry>
bool Select(bool (*choose)(int16_t, IndexFiles&), int16_t keyNo, bool listAll, const std::string& from,
            const std::string& to, std::vector<int32_t>& recNos, int32_t& count) {
  IndexFiles files;
  if (!choose(keyNo, files)) return false;
  auto append = [&](const Entry& e) {
    // Resizing to count + 1 also drops whatever the list held beyond the counted elements. With
    // count 1 and a list of one element, the first record goes to index 1 and the size becomes 2.
    recNos.resize(static_cast<std::size_t>(count) + 1);
    recNos[static_cast<std::size_t>(count)] = e.RecNo;
    ++count;
  };
  dataio::Retry retry;
  IndexReader<Entry> reader(files, retry);
  if (listAll) {
    // A negative count would become a huge index in the casts of append.
    if (count < 0) count = 0;
    return reader.ReadHeader() && reader.ScanAll([&](const Entry& e, int32_t) {
      append(e);
      return Step::Next;
    });
  }

  count = 0;
  int32_t b0 = 0;
  if (!reader.LocateBlock(from, b0)) return false;
  if (b0 == 0) return true;
  Start start;
  if (!reader.ReadHeader() || !reader.Locate(b0, from, start)) return false;
  const bool openEnd = to.empty();
  return reader.Scan(start, [&](const Entry& e, int32_t) {
    const std::string key = e.EntryKey.Text();
    // A key below the range is only skipped, while one above it ends the scan, because later keys
    // are higher still. With reversed bounds such as 0020 to 0010, the first key not below 0020 is
    // already above 0010, so nothing is listed.
    if (CompareKeyText(key, from) < 0) return Step::Next;
    if (!openEnd && CompareKeyText(key, to) > 0) return Step::Stop;
    append(e);
    return Step::Next;
  });
}

}  // namespace

bool Fnc_SearchCustomer(int16_t IntPara_KeyNo, int32_t LngPara_MaxCount, int32_t LngPara_Match,
                        const std::string& StrPara_Key, std::vector<std::string>& StrPara_Keys,
                        std::vector<std::string>& StrPara_Names, std::vector<int32_t>& LngPara_RecNos,
                        int32_t& LngPara_Count, int32_t& LngPara_Pos) {
  return Guarded([&] {
    return Search<Typ_TokuiSearchEntry>(search_detail::CustomerIndex, IntPara_KeyNo, LngPara_MaxCount,
                                        LngPara_Match, StrPara_Key, StrPara_Keys, StrPara_Names, LngPara_RecNos,
                                        LngPara_Count, LngPara_Pos);
  });
}

bool Fnc_SearchSyouhin(int16_t IntPara_KeyNo, int32_t LngPara_MaxCount, int32_t LngPara_Match,
                       const std::string& StrPara_Key, std::vector<std::string>& StrPara_Keys,
                       std::vector<std::string>& StrPara_Names, std::vector<int32_t>& LngPara_RecNos,
                       int32_t& LngPara_Count, int32_t& LngPara_Pos) {
  return Guarded([&] {
    return Search<Typ_GoodsSearchEntry>(search_detail::GoodsIndex, IntPara_KeyNo, LngPara_MaxCount, LngPara_Match,
                                        StrPara_Key, StrPara_Keys, StrPara_Names, LngPara_RecNos, LngPara_Count,
                                        LngPara_Pos);
  });
}

bool Fnc_SelectCustomer(int16_t IntPara_Mode, const std::string& StrPara_From, const std::string& StrPara_To,
                        std::vector<int32_t>& LngPara_RecNos, int32_t& LngPara_Count) {
  return Guarded([&] {
    if (IntPara_Mode < kSelectAllByName) return false;
    const bool listAll = IntPara_Mode < 0;
    // Mode -2 becomes key 1 and mode -1 becomes key 0, both listing everything. From 0 up the mode
    // is the key number itself, and Select refuses one outside the family.
    const int16_t keyNo = IntPara_Mode == kSelectAllByName ? 1 : (listAll ? 0 : IntPara_Mode);
    return Select<Typ_TokuiSearchEntry>(search_detail::CustomerIndex, keyNo, listAll, StrPara_From, StrPara_To,
                                        LngPara_RecNos, LngPara_Count);
  });
}

bool Fnc_SelectSyouhin(int16_t IntPara_Mode, const std::string& StrPara_From, const std::string& StrPara_To,
                       std::vector<int32_t>& LngPara_RecNos, int32_t& LngPara_Count) {
  return Guarded([&] {
    if (IntPara_Mode < kSelectAllByNumber) return false;
    const bool listAll = IntPara_Mode < 0;
    const int16_t keyNo = listAll ? 0 : IntPara_Mode;
    return Select<Typ_GoodsSearchEntry>(search_detail::GoodsIndex, keyNo, listAll, StrPara_From, StrPara_To,
                                        LngPara_RecNos, LngPara_Count);
  });
}

namespace {

template <typename Search>
bool NumberHeld(Search search, const std::string& number, int32_t exceptRecNo, bool& held) {
  std::vector<std::string> keys, names;
  std::vector<int32_t> recNos;
  int32_t count = 0, pos = 0;
  // `held` is written only after the search succeeded, so on false it keeps the caller's value.
  if (!search(0, 0, kMatchEqual, number, keys, names, recNos, count, pos)) return false;
  held = false;
  for (int32_t i = 0; i < count && i < static_cast<int32_t>(recNos.size()); ++i) {
    if (recNos[static_cast<std::size_t>(i)] != exceptRecNo) held = true;
  }
  return true;
}

}  // namespace

bool Fnc_CustomerNumberHeld(const std::string& number, int32_t exceptRecNo, bool& held) {
  return NumberHeld(Fnc_SearchCustomer, number, exceptRecNo, held);
}

bool Fnc_SyouhinNumberHeld(const std::string& number, int32_t exceptRecNo, bool& held) {
  return NumberHeld(Fnc_SearchSyouhin, number, exceptRecNo, held);
}
