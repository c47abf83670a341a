// Damaged index files, one change at a time, in a small healthy ledger of
// each kind: an entry's record number, the header's BlockCount and
// RegionCount, a block record's LastSlot, the ledger's counter, a block file
// cut short. Whatever the damage, the checker reports it, the readers hand
// back only records the ledger holds (or fail), an insert fails with nothing
// written or succeeds without growing a file by more than one block region,
// and the rebuild either restores a sound index or refuses. Nothing may hang
// or take long: the numbers go up to 2^31 - 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/fileio/file_numbers.hpp"
#include "common/search/first_last.hpp"
#include "common/search/ledger_search.hpp"
#include "common/search/slip_search.hpp"
#include "keyindex/keyindex.hpp"
#include "testing/ledgers/ledgers.hpp"

namespace {

namespace fs = std::filesystem;
using keyindex::IndexReport;

constexpr int32_t kRecords = 200;  // two full blocks of 100 in index 0
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
// The bytes of one block region: 200 slots of 256 bytes, 51200 in all. The test uses the same
// figure to bound the growth of the mirror, block and main files.
constexpr uintmax_t kOneRegion = 200 * 256;

// Zero-padded to eight digits, 7 giving "00000007", so that keys compared as text sort in the
// order of their numbers.
std::string Number8(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%08d", n);
  return text;
}

// One ledger and its index 0, driven through the named routines.
struct Family {
  // Every slot here is of the first handle set and belongs to index 0; the second set is reached
  // through dataslot::Second. The functions left empty here are filled in by the three builders
  // below.
  std::string name;
  int32_t counterRecord;
  int32_t headerRecord;
  int mainSlot, tableSlot, mirrorSlot, blockSlot;
  std::function<int32_t(fixture::Ledgers&, int)> add = {};       // record i of the healthy ledger
  std::string insertKey = {};                                     // just below the last entry
  std::function<bool(int32_t, const std::string&)> insert = {};  // new entry of index 0
  std::function<bool(std::vector<int32_t>&)> read = {};          // every reader's view of index 0
  std::function<bool()> rebuild = {};
  // The return value says whether the check could be carried out; what it found wrong is in the
  // report.
  std::function<bool(IndexReport&)> check = {};
};

// What the readers hand back, through each of their ways in.
template <typename Search, typename Select, typename FirstLast>
bool ReadAll(Search search, Select select, FirstLast firstLast, std::vector<int32_t>& recNos) {
  // A reader that returns false adds nothing, since refusing a damaged index is an accepted
  // outcome. Only record numbers handed back by a call that succeeded are collected, for the
  // caller to judge. The result is therefore true whatever the readers did.
  std::vector<int32_t> found;
  int32_t count = 0;
  // Only the first count elements are taken, so a reader must not report a count above the size of
  // its list.
  if (search(found, count)) recNos.insert(recNos.end(), found.begin(), found.begin() + count);
  found.clear();
  count = 0;
  if (select(found, count)) recNos.insert(recNos.end(), found.begin(), found.begin() + count);
  // Both values of dir are asked. A record number of 0 is not collected even when the call
  // succeeds, so it does not fail the later range test.
  for (int16_t dir : {0, 1}) {
    int32_t recNo = 0;
    if (firstLast(dir, recNo) && recNo != 0) recNos.push_back(recNo);
  }
  return true;
}

// The calls below pass 0 as the index number, matching the S1 slots and the first header record
// named here. A different index would need the slots, the header record and the calls changed
// together.
Family Customers() {
  Family f{"customers", KanriRecTokui, KanriRecTokuiIndex, dataslot::kTokui, dataslot::kTokuiS1,
           dataslot::kTokuiS1M, dataslot::kTokuiS1S};
  f.add = [](fixture::Ledgers& l, int i) { return l.AddCustomer(Number8(i), "株式会社テスト", "本店"); };
  // The key is "000001995", which as text falls between "00000199" and "00000200". The insert thus
  // lands in the last block, the one most damages touch.
  f.insertKey = Number8(kRecords - 1) + "5";
  f.insert = [](int32_t recNo, const std::string& key) {
    Typ_TokuiSearchEntry e = Fnc_GetBlankTokuiSearchEntry();
    e.EntryKey.Set(key);
    // The null old entry makes this an insert of a new key rather than a change of an existing
    // one.
    return Fnc_UpdateSearchIndexTokuisaki(0, recNo, nullptr, e);
  };
  f.read = [](std::vector<int32_t>& recNos) {
    return ReadAll(
        [](std::vector<int32_t>& r, int32_t& n) {
          // The key and name lists are required by the call but dropped; the record numbers alone
          // matter to this test.
          std::vector<std::string> keys, names;
          int32_t pos = 0;
          return Fnc_SearchCustomer(0, 0, 2, "", keys, names, r, n, pos);
        },
        [](std::vector<int32_t>& r, int32_t& n) { return Fnc_SelectCustomer(kSelectAllByNumber, "", "", r, n); },
        Fnc_GetFirstLastCustomer, recNos);
  };
  f.rebuild = [] {
    // The rebuild takes its keys from the main records, not from the damaged index. A main record
    // that cannot be read makes the callback return false.
    return Fnc_RebuildSearchIndexTokuisaki(0, [](int32_t recNo, Typ_TokuiSearchEntry& e) {
      Typ_Tokui customer;
      dataio::Retry retry;
      if (!dataio::ReadRecord(dataslot::kTokui, recNo, customer, retry)) return false;
      e.EntryKey.SetBytes(customer.TokuisakiNo.Bytes());
      return true;
    });
  };
  f.check = [](IndexReport& report) { return Fnc_CheckSearchIndexTokuisaki(0, report, 0); };
  return f;
}

Family Products() {
  // Built like the customers' family, with the goods files and routines in its place.
  Family f{"products", KanriRecGoods, KanriRecGoodsIndex, dataslot::kGoods, dataslot::kGoodsS1,
           dataslot::kGoodsS1M, dataslot::kGoodsS1S};
  f.add = [](fixture::Ledgers& l, int i) { return l.AddProduct(Number8(i), "ボールペン黒"); };
  f.insertKey = Number8(kRecords - 1) + "5";
  f.insert = [](int32_t recNo, const std::string& key) {
    Typ_GoodsSearchEntry e = Fnc_GetBlankGoodsSearchEntry();
    e.EntryKey.Set(key);
    return Fnc_UpdateSearchIndexSyouhin(0, recNo, nullptr, e);
  };
  f.read = [](std::vector<int32_t>& recNos) {
    return ReadAll(
        [](std::vector<int32_t>& r, int32_t& n) {
          std::vector<std::string> keys, names;
          int32_t pos = 0;
          return Fnc_SearchSyouhin(0, 0, 2, "", keys, names, r, n, pos);
        },
        [](std::vector<int32_t>& r, int32_t& n) { return Fnc_SelectSyouhin(kSelectAllByNumber, "", "", r, n); },
        Fnc_GetFirstLastSyouhin, recNos);
  };
  f.rebuild = [] {
    return Fnc_RebuildSearchIndexSyouhin(0, [](int32_t recNo, Typ_GoodsSearchEntry& e) {
      Typ_Goods product;
      dataio::Retry retry;
      if (!dataio::ReadRecord(dataslot::kGoods, recNo, product, retry)) return false;
      e.EntryKey.SetBytes(product.SyouhinNo.Bytes());
      return true;
    });
  };
  f.check = [](IndexReport& report) { return Fnc_CheckSearchIndexSyouhin(0, report, 0); };
  return f;
}

// Own slip numbers 1..200, compared as numbers (numbering kind 0).
Family Slips() {
  Family f{"slips", KanriRecDenpyou, KanriRecDenpyouIndex, dataslot::kDHead, dataslot::kDHeadS1,
           dataslot::kDHeadS1M, dataslot::kDHeadS1S};
  f.add = [](fixture::Ledgers& l, int i) {
    fixture::SlipFields slip;
    // Not padded, unlike the other two ledgers: as text "10" would sort before "9", but these keys
    // are ordered by value.
    slip.ownNo = std::to_string(i);
    slip.company = "株式会社テスト";
    return l.AddSlip(slip);
  };
  // The key "199.5" lies between 199 and 200 by value, so it too belongs just before the last
  // entry.
  f.insertKey = std::to_string(kRecords - 1) + ".5";
  f.insert = [](int32_t recNo, const std::string& key) {
    Typ_DHeadSearchEntry e = Fnc_GetBlankDHeadSearchEntry();
    e.EntryKey.Set(key);
    e.EntryKeyPart2.Set("");
    e.EntryKeyPart3.Set("");
    return Fnc_UpdateSearchIndexDenpyou(0, recNo, nullptr, e);
  };
  f.read = [](std::vector<int32_t>& recNos) {
    return ReadAll(
        [](std::vector<int32_t>& r, int32_t& n) {
          std::vector<std::string> keys, s1, s2, s3, s4, s5, s6;
          std::vector<Currency> numbers;
          int32_t pos = 0;
          return Fnc_SearchDenpyou(0, 0, kMatchFrom, "", keys, numbers, s1, s2, s3, s4, s5, s6, r, n, pos, 0);
        },
        [](std::vector<int32_t>& r, int32_t& n) {
          Currency lines;
          // The range from 0 to 99999999 takes in the 200 slip numbers and the inserted 199.5.
          return Fnc_SelectDenpyou(0, "0", "99999999", r, n, kIssueAll, lines);
        },
        Fnc_GetFirstLastDenpyou, recNos);
  };
  f.rebuild = [] {
    return Fnc_RebuildSearchIndexDenpyou(0, [](int32_t recNo, Typ_DHeadSearchEntry& e) {
      Typ_DHead head;
      dataio::Retry retry;
      if (!dataio::ReadRecord(dataslot::kDHead, recNo, head, retry)) return false;
      e.EntryKey.Set(head.JisyaDenpyouNo.ToText());
      e.EntryKeyPart2.Set("");
      e.EntryKeyPart3.Set("");
      e.JisyaDenpyouNo = head.JisyaDenpyouNo;
      return true;
    });
  };
  f.check = [](IndexReport& report) { return Fnc_CheckSearchIndexDenpyou(0, report, 0); };
  return f;
}

// One change to the healthy files, through the first handle set, and what
// the checker must call it.
struct Damage {
  const char* name;
  keyindex::IndexProblem::Kind reported;
  std::function<void(const Family&)> apply;
};

// With absolute true, delta is the new value itself; otherwise it is added to the stored one, so a
// counter of 200 and a delta of 10000 give 10200. The sum is made in 64 bits but stored in 32, so
// relative changes must stay within the int32_t range.
void WriteKanriLong(int32_t record, int index, int64_t delta, bool absolute) {
  Typ_Kanri rec;
  ASSERT_TRUE(Fnc_ReadKanri(record, rec, false));
  rec.KanriLong[index] = static_cast<int32_t>(absolute ? delta : rec.KanriLong[index] + delta);
  ASSERT_TRUE(Fnc_WriteKanri(record, rec, false));
}

// BlockCount, in KanriLong[0] of the header, serves as the number of the last block record, so
// this must run while the header is still healthy. Failures are recorded with EXPECT because the
// ASSERT macros cannot be used in a function that returns a value.
Typ_SearchBlock LastBlock(const Family& f, int32_t& blockNo) {
  Typ_Kanri header;
  EXPECT_TRUE(Fnc_ReadKanri(f.headerRecord, header, false));
  blockNo = header.KanriLong[0];
  Typ_SearchBlock block;
  dataio::Retry retry;
  EXPECT_TRUE(dataio::ReadRecord(f.blockSlot, blockNo, block, retry));
  return block;
}

// The record number of the entry the next insert moves to a new block: the
// last one of the last block.
void SetLastRecNo(const Family& f, int32_t recNo) {
  int32_t b = 0;
  // In the healthy ledger this slot holds the entry of record 200, the highest key.
  const int32_t slot = LastBlock(f, b).LastSlot;
  // RecNo lies at its own offset in each entry type: patched in the slot's bytes.
  dataio::Retry retry;
  char bytes[256];
  ASSERT_TRUE(dataio::ReadSlot(f.tableSlot, slot, bytes, sizeof bytes, retry));
  const std::size_t offset = f.tableSlot == dataslot::kDHeadS1   ? offsetof(Typ_DHeadSearchEntry, RecNo)
                             : f.tableSlot == dataslot::kTokuiS1 ? offsetof(Typ_TokuiSearchEntry, RecNo)
                                                                 : offsetof(Typ_GoodsSearchEntry, RecNo);
  // Only the bytes of RecNo change. The key stays as it was, so the order of the entries is still
  // right and the record number is the sole damage.
  std::memcpy(bytes + offset, &recNo, sizeof recNo);
  ASSERT_TRUE(dataio::WriteSlot(f.tableSlot, slot, bytes, sizeof bytes, retry));
}

void SetLastBlockSlots(const Family& f, int32_t first, int32_t last) {
  int32_t b = 0;
  Typ_SearchBlock block = LastBlock(f, b);
  // A first of 0 keeps the stored FirstSlot, so that LastSlot can be damaged on its own.
  if (first != 0) block.FirstSlot = first;
  block.LastSlot = last;
  dataio::Retry retry;
  ASSERT_TRUE(dataio::WriteRecord(f.blockSlot, b, block, retry));
}

using Kind = keyindex::IndexProblem::Kind;
// Each row pairs a change with the problem the checker must name, among others it may report. The
// values sit on both sides of what matters: slightly wrong ones such as 1000 regions too many, and
// extremes where a loop over the claimed count would run for ages or a sum would overflow.
const Damage kDamages[] = {
    {"EntryRecord0", Kind::BlankEntry, [](const Family& f) { SetLastRecNo(f, 0); }},
    {"EntryRecordMillion", Kind::BlankEntry, [](const Family& f) { SetLastRecNo(f, 1000000); }},
    {"EntryRecordMax", Kind::BlankEntry, [](const Family& f) { SetLastRecNo(f, kMax); }},
    {"RegionCountPlus1000", Kind::RegionsBeyondTable,
     [](const Family& f) { WriteKanriLong(f.headerRecord, 1, 1000, false); }},
    {"RegionCountMax", Kind::RegionsBeyondTable, [](const Family& f) { WriteKanriLong(f.headerRecord, 1, kMax, true); }},
    {"BlockCountPlusMillion", Kind::BlocksBeyondFile,
     [](const Family& f) { WriteKanriLong(f.headerRecord, 0, 1000000, false); }},
    {"BlockCountMax", Kind::BlocksBeyondFile,
     [](const Family& f) {
       // BlockCount may not exceed RegionCount, so both are raised. The header then agrees with
       // itself, and it takes a comparison with the files to find the damage.
       WriteKanriLong(f.headerRecord, 0, kMax, true);
       WriteKanriLong(f.headerRecord, 1, kMax, true);
     }},
    {"LastSlotMax", Kind::BlockSlots, [](const Family& f) { SetLastBlockSlots(f, 0, kMax); }},
    // A block of 100 slots at the very top: counting through it overflows.
    {"SlotsNearMax", Kind::BlockSlots, [](const Family& f) { SetLastBlockSlots(f, kMax - 99, kMax); }},
    {"CounterMinus1", Kind::CounterBeyondLedger, [](const Family& f) { WriteKanriLong(f.counterRecord, 0, -1, true); }},
    {"CounterPlus10000", Kind::CounterBeyondLedger,
     [](const Family& f) { WriteKanriLong(f.counterRecord, 0, 10000, false); }},
    {"CounterMax", Kind::CounterBeyondLedger, [](const Family& f) { WriteKanriLong(f.counterRecord, 0, kMax, true); }},
    {"BlockFileCut", Kind::BlocksBeyondFile,
     [](const Family& f) { fs::resize_file(DataFilePath[static_cast<std::size_t>(f.blockSlot)], 128); }},
};

struct Case {
  Family family;
  Damage damage;
};

// Gives names such as "slips_CounterMax". The instantiation below uses them as test names, which
// GoogleTest limits to letters, digits and underscores.
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.family.name << "_" << c.damage.name; }

// The whole file as one string, for comparing before and after. A file that cannot be opened reads
// as empty.
std::string Bytes(int slot) {
  std::ifstream in(DataFilePath[static_cast<std::size_t>(slot)], std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each case works on its own copy of a healthy ledger, so damage done by one cannot reach the
// next. SetUp makes the copy and proves it sound, and Insert then plays the part of a writer on
// it.
class DamagedIndexTest : public ::testing::TestWithParam<Case> {
 protected:
  // The healthy ledger of a family is built once, at its first case, and
  // copied into each case's fresh data folder.
  static void BuildTemplate(const Family& f) {
    // The process id keeps test processes running at the same time out of each other's folders,
    // and the family name keeps the three ledgers apart.
    const fs::path dir = fs::temp_directory_path() / ("keyindex_damage_" + std::to_string(::getpid()) + "_" + f.name);
    fixture::Ledgers healthy;
    // Record number i must hold key i: the range test on the readers' results and the place of the
    // last entry both rest on it.
    for (int i = 1; i <= kRecords; ++i) ASSERT_EQ(f.add(healthy, i), i);
    // The files are closed before they are copied, so the template is not taken from files still
    // in use.
    Fnc_CloseAllFiles();
    // Clears what an earlier process with the same id may have left; the copy below would fail on
    // files already there.
    fs::remove_all(dir);
    fs::copy(healthy.Folder().DataDir(), dir, fs::copy_options::recursive);
    // Entered last, so a build that stopped at a failed assertion leaves no template behind and
    // the next case of the family tries again.
    Templates()[f.name] = dir;
  }
  static void TearDownTestSuite() {
    for (const auto& [name, dir] : Templates()) fs::remove_all(dir);
    Templates().clear();
  }
  static std::map<std::string, fs::path>& Templates() {
    static std::map<std::string, fs::path> templates;
    return templates;
  }

  void SetUp() override {
    const Family& f = GetParam().family;
    if (Templates().count(f.name) == 0) {
      // A failed ASSERT inside BuildTemplate returns only from that function; this wrapper makes
      // SetUp stop as well.
      ASSERT_NO_FATAL_FAILURE(BuildTemplate(f));
    }
    ledgers_.emplace();
    // The new folder's files are closed, overwritten with the template's and opened again in both
    // handle sets, so that no handle is open while its file is replaced.
    Fnc_CloseAllFiles();
    for (const auto& file : fs::directory_iterator(Templates()[f.name])) {
      fs::copy_file(file.path(), fs::path(ledgers_->Folder().DataDir()) / file.path().filename(),
                    fs::copy_options::overwrite_existing);
    }
    ledgers_->Folder().OpenAll();
    ledgers_->Folder().OpenAllSecond();
    IndexReport report;
    // A sound start shows that the problems reported later come from the damage.
    ASSERT_TRUE(f.check(report));
    ASSERT_TRUE(report.Ok()) << "the healthy ledger";
  }

  // A writer's insert of a new record: its place in the main file written
  // and, when the counter agrees with the file, the counter raised to it.
  static bool Insert(const Family& f) {
    const int kanri2 = dataslot::Second(dataslot::kKanri);
    const int16_t kanriNo = FileNoTable[static_cast<std::size_t>(kanri2)];
    int16_t err = 0;
    // The lock on the counter record is held from reading the counter until the index insert is
    // done. Without it the insert is given up before anything is written.
    if (!Fnc_LockRecord(kanriNo, f.counterRecord, err)) return false;
    dataio::Retry retry;
    Typ_Kanri counter;
    int32_t present = 0;
    bool ok = dataio::ReadRecord(kanri2, f.counterRecord, counter, retry) &&
              dataio::RecordCount(dataslot::Second(f.mainSlot), present);
    // The new number follows from the file's length, not from the counter: 200 records present
    // give 201, even when the counter says -1 or 10200.
    const int32_t recNo = present + 1;
    // A damaged counter is left as it is, so that the index insert has to cope with it.
    if (ok && counter.KanriLong[0] == present) {
      counter.KanriLong[0] = recNo;
      ok = dataio::WriteRecord(kanri2, f.counterRecord, counter, retry);
    }
    // The main file gets its place for the record before the index is touched; the engine refuses
    // a counter that does not fit the main file. A failure of the index insert does not undo the
    // counter or this place.
    ok = ok && Fnc_PadRandomFile(static_cast<int16_t>(dataslot::Second(f.mainSlot)), recNo + 1) &&
         f.insert(recNo, f.insertKey);
    Fnc_UnlockRecord(kanriNo, f.counterRecord, err);
    return ok;
  }

  std::optional<fixture::Ledgers> ledgers_;  // made after the template, whose folder it would share the paths with
};

TEST_P(DamagedIndexTest, IsReportedReadSafelyRefusedOrBoundedAndRebuiltOrRefused) {
  const Family& f = GetParam().family;
  GetParam().damage.apply(f);
  // An ASSERT that fails inside the damage helpers returns only from the helper, so the test has
  // to look for it here.
  if (HasFatalFailure()) return;

  IndexReport report;
  // The checker must finish its run even on damaged files; true here does not mean that the index
  // is sound.
  ASSERT_TRUE(f.check(report));
  EXPECT_FALSE(report.Ok());
  // One change can show up as several problems, so the expected kind needs to be among them, not
  // first or alone.
  EXPECT_TRUE(std::any_of(report.problems.begin(), report.problems.end(),
                          [&](const keyindex::IndexProblem& p) { return p.kind == GetParam().damage.reported; }))
      << report.problems.size() << " problems, the first: "
      << (report.problems.empty() ? "" : report.problems.front().Describe());

  std::vector<int32_t> recNos;
  f.read(recNos);
  // Runs before the insert, while the ledger holds records 1 to 200. An entry damaged to name 0 or
  // 1000000 must therefore not get through.
  for (int32_t r : recNos) ASSERT_TRUE(r >= 1 && r <= kRecords) << "reader handed back record " << r;

  const int indexFiles[] = {f.tableSlot, f.mirrorSlot, f.blockSlot};
  std::vector<std::string> before;
  // Taken after the damage, so a failed insert is measured against the damaged bytes, not the
  // healthy ones.
  for (int slot : indexFiles) before.push_back(Bytes(slot));
  const uintmax_t mainBefore = fs::file_size(DataFilePath[static_cast<std::size_t>(f.mainSlot)]);
  // Both outcomes are allowed. Success is held to a limit on growth, and failure to index files
  // that are unchanged byte for byte.
  if (Insert(f)) {
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_LE(fs::file_size(DataFilePath[static_cast<std::size_t>(indexFiles[i])]), before[i].size() + kOneRegion);
    }
  } else {
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(Bytes(indexFiles[i]), before[i]) << "written by a failed insert";
  }
  // Checked in both outcomes, because the main file is extended before the index insert and may
  // have grown even when that fails.
  EXPECT_LE(fs::file_size(DataFilePath[static_cast<std::size_t>(f.mainSlot)]), mainBefore + kOneRegion);

  // A refused rebuild is accepted as it is; one that claims success must leave nothing for the
  // checker to report.
  if (f.rebuild()) {
    ASSERT_TRUE(f.check(report));
    for (const auto& p : report.problems) ADD_FAILURE() << "after the rebuild: " << p.Describe();
    EXPECT_TRUE(report.Ok());
  }
}

// Three families with 13 damages each give 39 cases. They are grouped by family, and each case
// holds its own copies of both parts.
std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const Family& f : {Customers(), Products(), Slips()}) {
    for (const Damage& d : kDamages) cases.push_back({f, d});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Each, DamagedIndexTest, ::testing::ValuesIn(Cases()), [](const auto& info) {
  std::ostringstream name;
  name << info.param;
  return name.str();
});

}  // namespace
