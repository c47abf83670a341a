/*
 * Slip lookups over the key tables: a search by key, a range selection with a print filter and a
 * line total, and the highest number under a four-digit prefix. The search and the selection
 * position a reader with LocateBlock, ReadHeader and Locate, then let Scan drive a callback that
 * collects, skips or stops entry by entry. A failed check of a slip cannot travel through Step, so
 * the callbacks set `failed`, which is joined to the result after the scan. The number lookup
 * walks backwards from its position instead of scanning.
 */
#include "common/search/slip_search.hpp"

#include <cstdio>

#include "common/search/index_reader.hpp"
#include "common/search/slip_stored.hpp"

using search_detail::Guarded;
using search_detail::IndexFiles;
using search_detail::IndexReader;
using search_detail::Start;
using search_detail::Step;

namespace {

using SlipReader = IndexReader<Typ_DHeadSearchEntry>;

// Currency holds a scaled integer, so a line count has to be multiplied by kScale before it is
// added to the raw value. The count is widened to 64 bits first.
Currency AddLines(Currency total, uint8_t lines) {
  return Currency::FromRaw(total.raw + static_cast<int64_t>(lines) * Currency::kScale);
}

}  // namespace

bool Fnc_SearchDenpyou(int16_t IntPara_KeyNo, int32_t LngPara_MaxCount, int32_t LngPara_Match,
                       const std::string& StrPara_Key, std::vector<std::string>& StrPara_Keys,
                       std::vector<Currency>& CurPara_JisyaDenpyouNos, std::vector<std::string>& StrPara_SyaNames,
                       std::vector<std::string>& StrPara_TenNames, std::vector<std::string>& StrPara_AiteDenpyouNos,
                       std::vector<std::string>& StrPara_HacchuDates, std::vector<std::string>& StrPara_NouhinDates,
                       std::vector<std::string>& StrPara_JitsuNouhinDates, std::vector<int32_t>& LngPara_RecNos,
                       int32_t& LngPara_Count, int32_t& LngPara_Pos, int16_t IntPara_LiveOnly) {
  return Guarded([&] {
    LngPara_Count = 0;
    if (LngPara_MaxCount < 0) return false;
    IndexFiles files;
    if (!search_detail::SlipIndex(IntPara_KeyNo, files)) return false;
    dataio::Retry retry;
    SlipReader reader(files, retry);
    int32_t b0 = 0;
    if (!reader.LocateBlock(StrPara_Key, b0)) return false;
    if (b0 == 0) return true;

    auto resizeAll = [&](std::size_t n) {
      StrPara_Keys.resize(n);
      CurPara_JisyaDenpyouNos.resize(n);
      StrPara_SyaNames.resize(n);
      StrPara_TenNames.resize(n);
      StrPara_AiteDenpyouNos.resize(n);
      StrPara_HacchuDates.resize(n);
      StrPara_NouhinDates.resize(n);
      StrPara_JitsuNouhinDates.resize(n);
      LngPara_RecNos.resize(n);
    };
    auto clearAll = [&] {
      StrPara_Keys.clear();
      CurPara_JisyaDenpyouNos.clear();
      StrPara_SyaNames.clear();
      StrPara_TenNames.clear();
      StrPara_AiteDenpyouNos.clear();
      StrPara_HacchuDates.clear();
      StrPara_NouhinDates.clear();
      StrPara_JitsuNouhinDates.clear();
      LngPara_RecNos.clear();
    };
    auto storeAt = [&](std::size_t i, const Typ_DHeadSearchEntry& e) {
      StrPara_Keys[i] = e.EntryKey.Text();
      CurPara_JisyaDenpyouNos[i] = e.JisyaDenpyouNo;
      StrPara_SyaNames[i] = e.SyaName.Text();
      StrPara_TenNames[i] = e.TenName.Text();
      StrPara_AiteDenpyouNos[i] = e.AiteDenpyouNo.Text();
      StrPara_HacchuDates[i] = e.HacchuDate.Text();
      StrPara_NouhinDates[i] = e.NouhinDate.Text();
      StrPara_JitsuNouhinDates[i] = e.JitsuNouhinDate.Text();
      LngPara_RecNos[i] = e.RecNo;
    };
    if (LngPara_MaxCount > 0) {
      clearAll();
      resizeAll(static_cast<std::size_t>(LngPara_MaxCount));
    }

    if (!reader.ReadHeader()) return false;
    Start start;
    if (!reader.Locate(b0, StrPara_Key, start)) return false;

    const bool liveOnly = IntPara_LiveOnly == 1;
    // Live: the entry not marked deleted and the slip stored (its header's
    // delete mark cleared); a read that fails ends the search.
    StoredDenpyou stored(retry);
    bool failed = false;
    auto passed = [&](const Typ_DHeadSearchEntry& e) {
      if (!liveOnly) return false;
      if (e.DeleteMark != 0) return true;
      // `live` starts as false, so a check that fails without setting it makes the entry count as
      // passed over. Callers therefore ask `failed` before choosing between Stop and Next.
      bool live = false;
      if (!stored.Stored(e.RecNo, live)) failed = true;
      return !live;
    };
    // A result of modes 1 and 2; Stop once the maximum is reached.
    auto candidate = [&](const Typ_DHeadSearchEntry& e) {
      if (passed(e)) return failed ? Step::Stop : Step::Next;
      // Testing the limit before storing keeps the index below the maximum. The entry that fills
      // the last place still answers Next: with a maximum of 2, the third entry not passed over
      // ends the scan.
      if (LngPara_MaxCount > 0 && LngPara_Count >= LngPara_MaxCount) return Step::Stop;
      if (LngPara_MaxCount == 0) resizeAll(static_cast<std::size_t>(LngPara_Count) + 1);
      storeAt(static_cast<std::size_t>(LngPara_Count), e);
      ++LngPara_Count;
      return Step::Next;
    };

    switch (LngPara_Match) {
      case kMatchEqual:
        if (start.found) LngPara_Pos = start.slot;
        return reader.Scan(start, [&](const Typ_DHeadSearchEntry& e, int32_t slot) {
          const int c = reader.CompareEntry(StrPara_Key, e);
          if (c < 0) return Step::Stop;
          if (c > 0) return Step::Next;
          // The position follows the equal entries, including those passed over. With equal
          // entries in slots 10 and 11 and the first one deleted, a live-only search that started
          // at 10 ends with position 11, the slot of its result.
          if (start.found) LngPara_Pos = slot;
          if (passed(e)) return failed ? Step::Stop : Step::Next;
          if (LngPara_MaxCount == 0) {
            clearAll();
            resizeAll(1);
          }
          storeAt(0, e);
          LngPara_Count = 1;
          return Step::Stop;
        }) && !failed;
      case kMatchPrefix:
        if (start.block != 0) LngPara_Pos = start.slot;
        return reader.Scan(start, [&](const Typ_DHeadSearchEntry& e, int32_t) {
          // Joining part 2 lets a search key run past the first part: under the composite key it
          // can be the ten customer digits followed by the beginning of the date part. Part 3 is
          // not joined, so a key reaching into it matches nothing here.
          const std::string joined = e.EntryKey.Text() + e.EntryKeyPart2.Text();
          if (search_detail::BeginsWith(joined, StrPara_Key)) return candidate(e);
          // An entry without the prefix ends the scan only when it sorts after the search key; one
          // that still lies before it is skipped.
          return search_detail::ComparePrefix(StrPara_Key, joined) < 0 ? Step::Stop : Step::Next;
        }) && !failed;
      case kMatchFrom:
        // The start can lie past the last slot of its block, where that block has no entry. The
        // caller's position is then left as it was.
        if (start.block != 0 && start.slot <= start.record.LastSlot) LngPara_Pos = start.slot;
        return reader.Scan(start, [&](const Typ_DHeadSearchEntry& e, int32_t) {
          return reader.CompareEntry(StrPara_Key, e) <= 0 ? candidate(e) : Step::Next;
        }) && !failed;
      default:
        return true;
    }
  });
}

bool Fnc_SelectDenpyou(int16_t IntPara_KeyNo, const std::string& StrPara_From, const std::string& StrPara_To,
                       std::vector<int32_t>& LngPara_RecNos, int32_t& LngPara_Count, int16_t IntPara_Issue,
                       Currency& CurPara_LineTotal) {
  return Guarded([&] {
    CurPara_LineTotal = Currency{};
    LngPara_Count = 0;
    IndexFiles files;
    if (!search_detail::SlipIndex(IntPara_KeyNo, files)) return false;
    std::string from = StrPara_From, to = StrPara_To;
    // Keys 2 and 3 are dates, so separators in the bounds are removed before they serve for
    // positioning and comparing.
    if (IntPara_KeyNo == 2 || IntPara_KeyNo == 3) {
      from = search_detail::RemoveDateSeparators(from);
      to = search_detail::RemoveDateSeparators(to);
    }
    const bool numeric = files.mode == KeyCompareMode::Numeric;
    const Currency fromNo = KeyNumber(from), toNo = KeyNumber(to);

    dataio::Retry retry;
    SlipReader reader(files, retry);
    int32_t b0 = 0;
    if (!reader.LocateBlock(from, b0)) return false;
    if (b0 == 0) return true;
    if (!reader.ReadHeader()) return false;
    Start start;
    if (!reader.Locate(b0, from, start)) return false;

    StoredDenpyou stored(retry);
    bool failed = false;
    return reader.Scan(start, [&](const Typ_DHeadSearchEntry& e, int32_t) {
      bool below, above;
      // In numeric mode the number kept in the entry is compared, not its key text, so bounds 9
      // and 10 are in order although 10 sorts before 9 as text.
      if (numeric) {
        const Currency no = e.JisyaDenpyouNo;
        below = no < fromNo;
        above = toNo < no;
      } else {
        const std::string key = search_detail::KeyValue(e, files.mode);
        below = CompareKeyText(key, from) < 0;
        // An empty upper bound is compared like any other text and does not leave the range open,
        // unlike in the customer and product selections.
        above = CompareKeyText(key, to) > 0;
      }
      // The upper bound is tested before the delete mark and the print filter, so even an entry
      // that would be skipped ends the scan once it is above the range.
      if (above) return Step::Stop;
      if (below || e.DeleteMark != 0) return Step::Next;
      const uint8_t printed = e.EntryFlag[Typ_DHeadSearchEntry::PrintMark];
      // Unprinted means a mark of 0 and printed a mark of exactly 1, so an entry with another mark
      // appears under neither filter. Other values of IntPara_Issue do not filter by the mark.
      if (IntPara_Issue == kIssueUnprinted && printed != 0) return Step::Next;
      if (IntPara_Issue == kIssuePrinted && printed != 1) return Step::Next;
      bool live = false;
      // This check comes last, so it is made only for entries that passed the range, the delete
      // mark and the print filter.
      if (!stored.Stored(e.RecNo, live)) {
        failed = true;
        return Step::Stop;
      }
      if (!live) return Step::Next;
      LngPara_RecNos.resize(static_cast<std::size_t>(LngPara_Count) + 1);
      LngPara_RecNos[static_cast<std::size_t>(LngPara_Count)] = e.RecNo;
      // The total covers just the slips listed: two slips with 3 and 5 lines give 8. After a
      // failure it still matches the records gathered so far.
      CurPara_LineTotal = AddLines(CurPara_LineTotal, e.EntryFlag[Typ_DHeadSearchEntry::MeisaiCount]);
      ++LngPara_Count;
      return Step::Next;
    }) && !failed;
  });
}

bool Fnc_GetMaxDenpyouNo(const std::string& StrPara_Prefix, std::string& StrPara_DenpyouNo) {
  return Guarded([&] {
    if (StrPara_Prefix.size() != 4) return false;
    for (char c : StrPara_Prefix) {
      if (c < '0' || c > '9') return false;
    }
    IndexFiles files;
    search_detail::SlipIndex(0, files);
    dataio::Retry retry;
    SlipReader reader(files, retry);

    // The first number of the next prefix; after "9999" there is none and the
    // candidate is the last entry of the table.
    const int next = std::stoi(StrPara_Prefix) + 1;
    Start start;
    if (next <= 9999) {
      char key[16];
      // The position of the next prefix's first number bounds the search from above: prefix 0012
      // gives 13 and the key 00130000, and the highest number under 0012 can only be just before
      // it.
      std::snprintf(key, sizeof key, "%04d0000", next);
      int32_t b0 = 0;
      if (!reader.LocateBlock(key, b0)) return false;
      if (b0 == 0) {
        StrPara_DenpyouNo.clear();
        return true;
      }
      if (!reader.ReadHeader() || !reader.Locate(b0, key, start)) return false;
    } else if (!reader.ReadHeader()) {
      return false;
    }

    // The entry just before that position (entries of records the ledger
    // does not hold, met in the middle of another workstation's move, are
    // passed over).
    Typ_DHeadSearchEntry entry;
    bool found = false;
    // False means a failed read only; whether an entry was found is told by `found`, which also
    // ends the loops so that `entry` keeps its value.
    auto lookBack = [&](int32_t from, int32_t to) {
      for (int32_t slot = from; slot >= to && !found; --slot) {
        if (!reader.ReadEntry(slot, entry)) return false;
        found = reader.Sound(entry);
      }
      return true;
    };
    // When the start is the first slot of its block, this range is empty and the walk goes on in
    // the block before.
    if (start.block != 0 && !lookBack(start.slot - 1, start.record.FirstSlot)) return false;
    // Blocks without entries are skipped, so the walk can cross several of them before it meets an
    // entry.
    for (int32_t b = start.block != 0 ? start.block - 1 : reader.BlockCount(); b >= 1 && !found; --b) {
      Typ_SearchBlock block;
      if (!reader.ReadBlock(b, block)) return false;
      if (reader.HoldsEntries(block) && !lookBack(block.LastSlot, block.FirstSlot)) return false;
    }
    std::string result;
    if (found) {
      const std::string key = entry.EntryKey.Text();
      // The entry before the bound may belong to a lower prefix: for 0012, 00120457 is returned,
      // while 00119999 gives an empty result. A key shorter than four characters simply does not
      // match.
      if (key.compare(0, 4, StrPara_Prefix) == 0) result = key;
    }
    // The output is assigned only after every read succeeded, so on false it keeps the caller's
    // value.
    StrPara_DenpyouNo = result;
    return true;
  });
}
