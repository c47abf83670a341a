/*
 * Reads a data folder and its slip ledger back so that a test can compare them with what it
 * expects. Two snapshots are compared file by file, while the record readers fetch a single record
 * by its number. A read that fails is recorded as a test failure, but the reader still returns to
 * the test.
 */
#include "testing/slipentry/slip_test_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri_map.hpp"
#include "keyindex/keyindex.hpp"
#include "keyindex/ledger_check.hpp"

namespace tavrel::slipentry::test {

Snapshot TakeSnapshot(const fixture::DataFolder& folder) {
  Snapshot files;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder.Root())) {
    if (!item.is_regular_file()) continue;
    std::ifstream in(item.path(), std::ios::binary);
    // Keyed by the path below the root, so snapshots of two different folders compare as well.
    files[item.path().lexically_relative(folder.Root()).string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

std::vector<std::string> ChangedFiles(const Snapshot& before, const Snapshot& after) {
  std::vector<std::string> changed;
  for (const auto& [name, bytes] : after) {
    auto it = before.find(name);
    if (it == before.end() || it->second != bytes) changed.push_back(name);
  }
  // The first pass meets only names in `after`; this one adds the files that have gone. No name
  // can come twice.
  for (const auto& [name, bytes] : before) {
    if (after.find(name) == after.end()) changed.push_back(name);
  }
  return changed;
}

int32_t Kanri4(int index) {
  Typ_Kanri rec;
  EXPECT_TRUE(Fnc_ReadKanri(KanriRecDenpyou, rec, false));
  return rec.KanriLong[index];
}

Typ_DHead Head(int32_t recNo) {
  Typ_DHead head;
  EXPECT_TRUE(Fnc_ReadDHead(recNo, head));
  return head;
}

Typ_DMeisai Line(int32_t recNo) {
  Typ_DMeisai line;
  dataio::Retry retry;
  EXPECT_TRUE(dataio::ReadRecord(dataslot::kDMeisai, recNo, line, retry));
  return line;
}

int32_t MirrorSlot(int16_t keyKind, int32_t recNo) {
  Typ_SearchMirror mirror;
  dataio::Retry retry;
  // `keyKind` counts from the first mirror table: 0 reads kDHeadS1M itself, 2 the table two
  // numbers on.
  EXPECT_TRUE(dataio::ReadRecord(dataslot::kDHeadS1M + keyKind, recNo, mirror, retry));
  return mirror.EntrySlot;
}

Typ_DHeadSearchEntry Entry(int16_t keyKind, int32_t slot) {
  Typ_DHeadSearchEntry entry;
  dataio::Retry retry;
  EXPECT_TRUE(dataio::ReadRecord(dataslot::kDHeadS1 + keyKind, slot, entry, retry));
  return entry;
}

int32_t SCheck(int32_t recNo) {
  Typ_SCheck day;
  dataio::Retry retry;
  EXPECT_TRUE(dataio::ReadRecord(dataslot::kSCheck, recNo, day, retry));
  return day.SeikyuDayCount;
}

void ExpectSlipIndexesSound() {
  keyindex::LedgerReport report;
  // If the check itself cannot run, the report is not judged; the return leaves only this
  // function, and the calling test goes on.
  ASSERT_TRUE(keyindex::Fnc_CheckLedgerDenpyou(report, 0, entries::CurrentSlipKeyRules()));
  EXPECT_TRUE(report.Ok()) << report.Describe();
}

}  // namespace tavrel::slipentry::test
