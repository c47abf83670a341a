// The bytes a sound run of updates leaves in the index files, pinned: the
// table, mirror and block files of one index and its header record after a
// seeded run of inserts, key changes (a removal and an insertion) and
// in-place rewrites, compared by SHA-256 with the files the engine wrote
// when these digests were taken. Other programs read these files, so a
// change of the engine must leave every byte, and every file length, as it is.
//
// The differential runs below drive the engine's fast path and its reference
// path (the walk over every mirror record, the moves in chunks) through the
// same seeded work in two fresh data folders and compare the files as they go.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/fileio/file_numbers.hpp"
#include "keyindex/keyindex.hpp"
#include "keyindex/session.hpp"
#include "platform/files/file_handle.hpp"
#include "testing/datafolder/data_folder.hpp"

namespace {

enum class Family { Slips, Customers, Products };

struct IndexOf {
  Family family;
  int16_t kind;

  int32_t CounterRecord() const {
    return family == Family::Slips ? KanriRecDenpyou : family == Family::Customers ? KanriRecTokui : KanriRecGoods;
  }
  int32_t HeaderRecord() const {
    return kind + (family == Family::Slips       ? KanriRecDenpyouIndex
                   : family == Family::Customers ? KanriRecTokuiIndex
                                                 : KanriRecGoodsIndex);
  }
  int MainSlot() const {
    return family == Family::Slips ? dataslot::kDHead : family == Family::Customers ? dataslot::kTokui : dataslot::kGoods;
  }
  int TableSlot() const {
    return kind + (family == Family::Slips       ? dataslot::kDHeadS1
                   : family == Family::Customers ? dataslot::kTokuiS1
                                                 : dataslot::kGoodsS1);
  }
  int MirrorSlot() const {
    return kind + (family == Family::Slips       ? dataslot::kDHeadS1M
                   : family == Family::Customers ? dataslot::kTokuiS1M
                                                 : dataslot::kGoodsS1M);
  }
  int BlockSlot() const {
    return kind + (family == Family::Slips       ? dataslot::kDHeadS1S
                   : family == Family::Customers ? dataslot::kTokuiS1S
                                                 : dataslot::kGoodsS1S);
  }

  // The update of record `recNo` from `oldKey` (nullptr: a new record) to
  // `newKey`, with `note` in a display field so that an in-place rewrite
  // shows. Slip keys of DHEADS5 are "part1 part2 part3".
  bool Update(int32_t recNo, const std::string* oldKey, const std::string& newKey, const std::string& note,
              const std::string& oldNote) const {
    switch (family) {
      case Family::Slips: {
        auto entry = [&](const std::string& key, const std::string& text) {
          Typ_DHeadSearchEntry e = Fnc_GetBlankDHeadSearchEntry();
          std::istringstream parts(key);
          std::string p1, p2, p3;
          parts >> p1 >> p2 >> p3;
          e.EntryKey.Set(kind == 4 ? p1 : key);
          e.EntryKeyPart2.Set(kind == 4 ? p2 : "");
          e.EntryKeyPart3.Set(kind == 4 ? p3 : "");
          e.SyaName.Set(text);
          e.JisyaDenpyouNo = Currency::FromRaw(int64_t{recNo} * Currency::kScale);
          return e;
        };
        const auto fresh = entry(newKey, note);
        if (!oldKey) return Fnc_UpdateSearchIndexDenpyou(kind, recNo, nullptr, fresh);
        const auto old = entry(*oldKey, oldNote);
        return Fnc_UpdateSearchIndexDenpyou(kind, recNo, &old, fresh);
      }
      case Family::Customers: {
        auto entry = [&](const std::string& key, const std::string& text) {
          Typ_TokuiSearchEntry e = Fnc_GetBlankTokuiSearchEntry();
          e.EntryKey.Set(key);
          e.SyaName.Set(text);
          return e;
        };
        const auto fresh = entry(newKey, note);
        if (!oldKey) return Fnc_UpdateSearchIndexTokuisaki(kind, recNo, nullptr, fresh);
        const auto old = entry(*oldKey, oldNote);
        return Fnc_UpdateSearchIndexTokuisaki(kind, recNo, &old, fresh);
      }
      default: {
        auto entry = [&](const std::string& key, const std::string& text) {
          Typ_GoodsSearchEntry e = Fnc_GetBlankGoodsSearchEntry();
          e.EntryKey.Set(key);
          e.Hinmei.Set(text);
          return e;
        };
        const auto fresh = entry(newKey, note);
        if (!oldKey) return Fnc_UpdateSearchIndexSyouhin(kind, recNo, nullptr, fresh);
        const auto old = entry(*oldKey, oldNote);
        return Fnc_UpdateSearchIndexSyouhin(kind, recNo, &old, fresh);
      }
    }
  }
};

// One step of a run: record `recNo` gets `key` (a new record when it is one
// past the last), with `note` in its display copy.
struct Op {
  int32_t recNo;
  std::string key;
  std::string note;
};

struct LayoutRun {
  std::string name;
  IndexOf index;
  std::function<std::vector<Op>()> ops;
  // SHA-256 (hex) of the table, the mirror, the block file and the header record.
  const char* digests[4];
  int64_t sizes[3];
};

std::string Number8(long n) {
  char text[16];
  std::snprintf(text, sizeof text, "%08ld", n);
  return text;
}

// Keys scattered over the range: record r gets (r x 7,919 mod 10,007); then
// change c gives record (c x 4,001 mod records) + 1 the key (c x 7,927 mod
// 20,011). Inner blocks fill and split, full neighbours get new blocks between.
std::vector<Op> Scattered(int records, int changes) {
  std::vector<Op> ops;
  for (int r = 1; r <= records; ++r) ops.push_back({r, Number8(long{r} * 7919 % 10007), "株式会社テスト"});
  for (int c = 1; c <= changes; ++c) {
    ops.push_back({static_cast<int32_t>(long{c} * 4001 % records) + 1, Number8(long{c} * 7927 % 20011), "株式会社テスト"});
  }
  return ops;
}

// Few distinct keys drawn at random: long runs of equal keys over full
// blocks, removals that leave stale bounds, in-place rewrites (same key,
// another display text) and blocks emptied by key changes.
std::vector<Op> Drawn(unsigned seed, const std::vector<std::string>& keys, int inserts, int changes) {
  std::mt19937 random(seed);
  std::vector<Op> ops;
  std::vector<std::string> stored;
  const int total = inserts + changes;
  for (int i = 0; i < total; ++i) {
    const bool change = !stored.empty() && static_cast<int>(random() % static_cast<unsigned>(total)) < changes;
    const std::string key = keys[random() % keys.size()];
    const std::string note = "表示" + std::to_string(random() % 3);
    if (change) {
      const int32_t r = static_cast<int32_t>(random() % stored.size()) + 1;
      ops.push_back({r, key, note});
      stored[static_cast<std::size_t>(r - 1)] = key;
    } else {
      stored.push_back(key);
      ops.push_back({static_cast<int32_t>(stored.size()), key, note});
    }
  }
  return ops;
}

// Ascending keys in three blocks, then every key of the middle block moved
// behind the last: the middle block empties and its record leaves the block file.
std::vector<Op> Emptied() {
  std::vector<Op> ops;
  for (int r = 1; r <= 300; ++r) ops.push_back({r, Number8(r), "店"});
  for (int r = 101; r <= 200; ++r) ops.push_back({r, Number8(1000 + r), "店"});
  for (int r = 1; r <= 300; r += 7) ops.push_back({r, r > 100 && r <= 200 ? Number8(1000 + r) : Number8(r), "支店"});
  return ops;
}

std::string Formatted(const char* format, long a, long b = 0, long c = 0) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// Inserts in three runs of `records` / 3 keys: ascending, descending, then
// random (drawn from a range that overlaps both, so keys repeat). Right after
// the ascending run its first 100 records move behind every other key (their
// block, the first one, empties and leaves the block file); at the end
// `changes` records drawn at random get keys drawn at random (a removal and
// an insertion each, or an in-place rewrite when the key stays).
std::vector<Op> Mixed(unsigned seed, int records, int changes, const std::function<std::string(long)>& key) {
  std::mt19937 random(seed);
  const int third = records / 3;
  std::vector<Op> ops;
  int32_t r = 0;
  for (int i = 0; i < third; ++i) ops.push_back({++r, key(10000 + i), "昇順"});
  for (int i = 0; i < 100; ++i) ops.push_back({i + 1, key(40000 + i), "移動"});
  for (int i = 0; i < third; ++i) ops.push_back({++r, key(9999 - i), "降順"});
  while (r < records) ops.push_back({++r, key(static_cast<long>(random() % 20000)), "乱"});
  for (int c = 0; c < changes; ++c) {
    ops.push_back({static_cast<int32_t>(random() % static_cast<unsigned>(records)) + 1,
                   key(static_cast<long>(random() % 20000)), "変更" + std::to_string(c % 2)});
  }
  return ops;
}

std::string Sha256OfFile(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex().toStdString();
}

std::ostream& operator<<(std::ostream& os, const LayoutRun& run) { return os << run.name; }

class LayoutTest : public ::testing::TestWithParam<LayoutRun> {
 protected:
  void SetUp() override {
    folder_.CreateLedger();
    ASSERT_TRUE(Fnc_OpenSyouhinFiles() && Fnc_OpenCustomerFiles() && Fnc_OpenDenpyouFiles());
    folder_.OpenAllSecond();
  }

  // A writer's update: the counter record locked and raised to cover the
  // record, the main file holding the record, the index updated.
  static bool Store(const IndexOf& ix, const Op& op, const std::string* oldKey, const std::string& oldNote) {
    const int kanri2 = dataslot::Second(dataslot::kKanri);
    const int16_t kanriNo = FileNoTable[static_cast<std::size_t>(kanri2)];
    int16_t err = 0;
    if (!Fnc_LockRecord(kanriNo, ix.CounterRecord(), err)) return false;
    dataio::Retry retry;
    Typ_Kanri counter;
    bool ok = dataio::ReadRecord(kanri2, ix.CounterRecord(), counter, retry);
    if (ok && op.recNo > counter.KanriLong[0]) {
      counter.KanriLong[0] = op.recNo;
      ok = dataio::WriteRecord(kanri2, ix.CounterRecord(), counter, retry) &&
           Fnc_PadRandomFile(static_cast<int16_t>(dataslot::Second(ix.MainSlot())), op.recNo + 1);
    }
    ok = ok && ix.Update(op.recNo, oldKey, op.key, op.note, oldNote);
    Fnc_UnlockRecord(kanriNo, ix.CounterRecord(), err);
    return ok;
  }

  fixture::DataFolder folder_;
};

bool Check(const IndexOf& ix, keyindex::IndexReport& report) {
  return ix.family == Family::Slips       ? Fnc_CheckSearchIndexDenpyou(ix.kind, report, 1)
         : ix.family == Family::Customers ? Fnc_CheckSearchIndexTokuisaki(ix.kind, report, 1)
                                          : Fnc_CheckSearchIndexSyouhin(ix.kind, report, 1);
}

// The three files and the header record of an index: lengths and digests.
std::string Snapshot(const IndexOf& ix) {
  std::string text;
  for (int slot : {ix.TableSlot(), ix.MirrorSlot(), ix.BlockSlot()}) {
    const std::string& path = DataFilePath[static_cast<std::size_t>(slot)];
    text += std::to_string(std::filesystem::file_size(path)) + " " + Sha256OfFile(path) + " ";
  }
  Typ_Kanri header;
  EXPECT_TRUE(Fnc_ReadKanri(ix.HeaderRecord(), header, false));
  return text + QCryptographicHash::hash(QByteArray(reinterpret_cast<const char*>(&header), sizeof header),
                                         QCryptographicHash::Sha256)
                    .toHex()
                    .toStdString();
}

TEST_P(LayoutTest, SoundRunLeavesThePinnedBytes) {
  const LayoutRun& run = GetParam();
  const IndexOf& ix = run.index;
  std::vector<std::string> keys, notes;
  for (const Op& op : run.ops()) {
    const std::size_t i = static_cast<std::size_t>(op.recNo - 1);
    if (i == keys.size()) {
      ASSERT_TRUE(Store(ix, op, nullptr, "")) << "insert " << op.recNo;
      keys.push_back(op.key);
      notes.push_back(op.note);
    } else {
      ASSERT_TRUE(Store(ix, op, &keys[i], notes[i])) << "change " << op.recNo;
      keys[i] = op.key;
      notes[i] = op.note;
    }
  }
  keyindex::IndexReport report;
  ASSERT_TRUE(ix.family == Family::Slips       ? Fnc_CheckSearchIndexDenpyou(ix.kind, report, 1)
              : ix.family == Family::Customers ? Fnc_CheckSearchIndexTokuisaki(ix.kind, report, 1)
                                               : Fnc_CheckSearchIndexSyouhin(ix.kind, report, 1));
  EXPECT_TRUE(report.Ok());

  const int fileSlots[3] = {ix.TableSlot(), ix.MirrorSlot(), ix.BlockSlot()};
  for (int f = 0; f < 3; ++f) {
    const std::string& path = DataFilePath[static_cast<std::size_t>(fileSlots[f])];
    EXPECT_EQ(static_cast<int64_t>(std::filesystem::file_size(path)), run.sizes[f]) << path;
    EXPECT_EQ(Sha256OfFile(path), run.digests[f]) << path;
  }
  Typ_Kanri header;
  ASSERT_TRUE(Fnc_ReadKanri(ix.HeaderRecord(), header, false));
  const std::string headerHash =
      QCryptographicHash::hash(QByteArray(reinterpret_cast<const char*>(&header), sizeof header),
                               QCryptographicHash::Sha256)
          .toHex()
          .toStdString();
  EXPECT_EQ(headerHash, run.digests[3]) << "header " << header.KanriLong[0] << " " << header.KanriLong[1];
}

const std::vector<std::string> kNames = {"", "ABC", "ABCD", "B", "ab"};
const std::vector<std::string> kHinmei = {"りんご", "みかん", "ﾊﾞﾅﾅ", "Ａ商品", "№1"};
const std::vector<std::string> kOwnNumbers = {"9", "10", "100", "11", "0", "2500"};
const std::vector<std::string> kComposite = {
    "0000000012 0020240131 0020240105", "0000000012 0020240131 0020240110", "0000000012 0000000000 0000000000",
    "0000000003 0020240229 0020240201", "0000000120 0020231231 0020231201"};

// 10,000 customers in TOKUIS1 (scattered keys, splits of full inner blocks and
// new blocks between full ones), then 2,000 key changes: the three files
// pinned after each part as the engine wrote them when it still walked the
// whole mirror and moved in chunks, and the header's counts (65, then 72).
TEST_F(LayoutTest, TenThousandCustomersThenTwoThousandChangesLeaveThePinnedBytes) {
  const IndexOf ix{Family::Customers, 0};
  const std::vector<Op> ops = Scattered(10000, 2000);
  const char* const expected[2] = {
      "3302656 f0c10d3669a6887ab5c23614c91c62dbf95c5f7c610492b9a19ad01c3d05aaa1 "
      "40000 af9c897d40abbf832676fc3ff8cfaa5bd85e8bbe18ada96d943644db49f8a4c9 "
      "8320 3cbf25eca47a641ba6cbc24949341cb205516defa8a9af7930b02240bf9389ac "
      "0c2cb799335b2a0aa66307adbdf1fbc14a1dbfc8dc99d71bcab879eec565a716",
      "3673600 6ff75cb25706f535af73fc90653cb5c6f7f1e0dc88bc11cf0c98a22640510574 "
      "40000 8f9c5ad4180607338c0de0c00c3c521d7111264b54650b1af8a48bb02c9b98f1 "
      "9344 05f2dd76cdfe70008960b8bc2599c46c22c2af51d8176f13a81a29f589a16530 "
      "18e1aa4ae2f875d1ad303d564be5bfcc76193e64bb26bb0e3016fa3031394b5c"};
  const int32_t blocks[2] = {65, 72};
  std::vector<std::string> keys;
  for (std::size_t step = 0; step < ops.size(); ++step) {
    const Op& op = ops[step];
    const std::size_t i = static_cast<std::size_t>(op.recNo - 1);
    if (i == keys.size()) {
      ASSERT_TRUE(Store(ix, op, nullptr, "")) << "insert " << op.recNo;
      keys.push_back(op.key);
    } else {
      ASSERT_TRUE(Store(ix, op, &keys[i], op.note)) << "change " << op.recNo;
      keys[i] = op.key;
    }
    if (step + 1 != 10000 && step + 1 != ops.size()) continue;
    const int part = step + 1 == 10000 ? 0 : 1;
    EXPECT_EQ(Snapshot(ix), expected[part]) << "after " << step + 1 << " updates";
    Typ_Kanri header;
    ASSERT_TRUE(Fnc_ReadKanri(ix.HeaderRecord(), header, false));
    EXPECT_EQ(header.KanriLong[0], blocks[part]);
    EXPECT_EQ(header.KanriLong[1], blocks[part]);
  }
  keyindex::IndexReport report;
  ASSERT_TRUE(Check(ix, report));
  EXPECT_TRUE(report.Ok());
}

// The same work through the reference path and the fast path, each in a
// fresh data folder: after every 100 updates and at the end the three files
// and the header record are the same, byte for byte.
struct DifferentialRun {
  std::string name;
  IndexOf index;
  std::function<std::vector<Op>()> ops;
};

std::ostream& operator<<(std::ostream& os, const DifferentialRun& run) { return os << run.name; }

// The index checks sound at the end of a run through `path`.
void ExpectSound(const IndexOf& ix, const char* path) {
  keyindex::IndexReport report;
  EXPECT_TRUE(Check(ix, report));
  EXPECT_TRUE(report.Ok()) << path;
}

// Two runs' snapshots (one after every 100 updates) are the same.
void ExpectSameSnapshots(const std::vector<std::string>& expected, const std::vector<std::string>& got) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(got[i], expected[i]) << "after " << (i + 1) * 100 << " updates";
  }
}

class Differential : public ::testing::TestWithParam<DifferentialRun> {
 protected:
  struct Writer : LayoutTest {
    using LayoutTest::Store;
  };

  // Snapshots after every 100 updates and at the end.
  static std::vector<std::string> Run(const DifferentialRun& run, bool reference) {
    fixture::DataFolder folder;
    folder.CreateLedger();
    EXPECT_TRUE(Fnc_OpenSyouhinFiles() && Fnc_OpenCustomerFiles() && Fnc_OpenDenpyouFiles());
    folder.OpenAllSecond();
    keyindex::engine::SetReferencePath(reference);
    const std::vector<Op> ops = run.ops();
    std::vector<std::string> keys, notes, snapshots;
    for (std::size_t step = 0; step < ops.size(); ++step) {
      const Op& op = ops[step];
      const std::size_t i = static_cast<std::size_t>(op.recNo - 1);
      const bool fresh = i == keys.size();
      const bool ok = fresh ? Writer::Store(run.index, op, nullptr, "") : Writer::Store(run.index, op, &keys[i], notes[i]);
      EXPECT_TRUE(ok) << "update " << step + 1 << ", record " << op.recNo;
      if (!ok) break;
      if (fresh) {
        keys.push_back(op.key);
        notes.push_back(op.note);
      } else {
        keys[i] = op.key;
        notes[i] = op.note;
      }
      if ((step + 1) % 100 == 0 || step + 1 == ops.size()) snapshots.push_back(Snapshot(run.index));
    }
    keyindex::engine::SetReferencePath(false);
    ExpectSound(run.index, reference ? "reference path" : "fast path");
    return snapshots;
  }
};

TEST_P(Differential, FastAndReferencePathsWriteTheSameBytes) {
  const std::vector<std::string> reference = Run(GetParam(), true);
  ExpectSameSnapshots(reference, Run(GetParam(), false));
}

// The same work through the fast path and through builds in memory (the
// ledger's files claimed, each build written out and a new one begun every
// 100 updates, so that builds also start from files that hold entries): the
// files and the header are the same, byte for byte, after every 100 updates.
// The counter counts every record from the start in both runs, as it does
// through a rebuild.
class InMemory : public Differential {
 protected:
  static std::vector<std::string> Run(const DifferentialRun& run, bool inMemory) {
    fixture::DataFolder folder;
    folder.CreateLedger();
    EXPECT_TRUE(Fnc_OpenSyouhinFiles() && Fnc_OpenCustomerFiles() && Fnc_OpenDenpyouFiles());
    const IndexOf& ix = run.index;
    const std::vector<Op> ops = run.ops();
    int32_t records = 0;
    for (const Op& op : ops) records = std::max(records, op.recNo);
    files::Claim claim;
    if (inMemory) {
      std::vector<std::string> paths;
      const int kinds = ix.family == Family::Slips ? kDenpyouIndexCount
                        : ix.family == Family::Customers ? kTokuiIndexCount
                                                         : kGoodsIndexCount;
      for (int k = 0; k < kinds; ++k) {
        const IndexOf other{ix.family, static_cast<int16_t>(k)};
        for (int slot : {other.TableSlot(), other.MirrorSlot(), other.BlockSlot()}) {
          paths.push_back(DataFilePath[static_cast<std::size_t>(slot)]);
        }
      }
      Fnc_CloseAllFiles();
      int16_t err = 0;
      EXPECT_TRUE(claim.Take(paths, err)) << err;
      folder.OpenAll();
    }
    folder.OpenAllSecond();
    // Every record counted and present from the start.
    Typ_Kanri counter;
    EXPECT_TRUE(Fnc_ReadKanri(ix.CounterRecord(), counter, false));
    counter.KanriLong[0] = records;
    EXPECT_TRUE(Fnc_WriteKanri(ix.CounterRecord(), counter, false));
    EXPECT_TRUE(Fnc_PadRandomFile(static_cast<int16_t>(dataslot::Second(ix.MainSlot())), records + 1));

    const auto family = ix.family == Family::Slips       ? keyindex::LedgerOf::Slips
                        : ix.family == Family::Customers ? keyindex::LedgerOf::Customers
                                                         : keyindex::LedgerOf::Products;
    std::unique_ptr<keyindex::LedgerBuild> build;
    auto begin = [&] {
      if (!inMemory) return;
      build = std::make_unique<keyindex::LedgerBuild>(family);
      dataio::Retry retry;
      EXPECT_TRUE(build->Begin(retry));
    };
    auto writeOut = [&] {
      if (!build) return;
      dataio::Retry retry;
      EXPECT_TRUE(build->WriteOut(retry));
      build.reset();
    };
    std::vector<std::string> keys(static_cast<std::size_t>(records)), notes(keys.size()), snapshots;
    std::vector<bool> stored(keys.size(), false);
    begin();
    for (std::size_t step = 0; step < ops.size(); ++step) {
      const Op& op = ops[step];
      const auto i = static_cast<std::size_t>(op.recNo - 1);
      const bool ok = !stored[i] ? Writer::Store(ix, op, nullptr, "") : Writer::Store(ix, op, &keys[i], notes[i]);
      EXPECT_TRUE(ok) << "update " << step + 1 << ", record " << op.recNo;
      if (!ok) break;
      keys[i] = op.key;
      notes[i] = op.note;
      stored[i] = true;
      if ((step + 1) % 100 == 0 || step + 1 == ops.size()) {
        writeOut();
        snapshots.push_back(Snapshot(ix));
        if (step + 1 < ops.size()) begin();
      }
    }
    writeOut();
    ExpectSound(ix, inMemory ? "in memory" : "fast path");
    Fnc_CloseAllFiles();
    return snapshots;
  }
};

TEST_P(InMemory, BuildsInMemoryWriteWhatTheFastPathWrites) {
  const std::vector<std::string> fast = Run(GetParam(), false);
  ExpectSameSnapshots(fast, Run(GetParam(), true));
}

// Runs both comparisons make: product codes and slip numbers, inserted,
// moved, removed and rewritten.
const DifferentialRun kGoodsS2Mixed{
    "GOODSS2", {Family::Products, 1},
    [] { return Mixed(2, 3000, 600, [](long n) { return Formatted("49%011ld", n % 7000); }); }};
const DifferentialRun kDHeadS1Mixed{"DHEADS1_numeric", {Family::Slips, 0},
                                    [] { return Mixed(3, 3000, 600, [](long n) { return std::to_string(n); }); }};

INSTANTIATE_TEST_SUITE_P(
    Engine, InMemory,
    ::testing::Values(
        DifferentialRun{"TOKUIS2_names", {Family::Customers, 1},
                        [] { return Drawn(13, kNames, 1500, 500); }},
        DifferentialRun{"GOODSS4_hinmei", {Family::Products, 3},
                        [] { return Drawn(17, kHinmei, 1500, 500); }},
        kGoodsS2Mixed, kDHeadS1Mixed,
        // Keys of 32 characters and, every third one, of 42.
        DifferentialRun{"DHEADS5_composite", {Family::Slips, 4}, [] {
                          return Mixed(4, 3000, 600, [](long n) {
                            return Formatted(n % 3 == 0 ? "%020ld 00%08ld 00%08ld" : "%010ld 00%08ld 00%08ld",
                                             n / 40, 20240000 + n % 40, 20230000 + n % 7);
                          });
                        }}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Engine, Differential,
    ::testing::Values(
        DifferentialRun{"TOKUIS1", {Family::Customers, 0},
                        [] { return Mixed(1, 3000, 600, [](long n) { return Number8(n); }); }},
        kGoodsS2Mixed, kDHeadS1Mixed,
        DifferentialRun{"DHEADS5_composite", {Family::Slips, 4}, [] {
                          return Mixed(4, 3000, 600, [](long n) {
                            return Formatted("%010ld 00%08ld 00%08ld", n / 40, 20240000 + n % 40, 20230000 + n % 7);
                          });
                        }}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Engine, LayoutTest,
    ::testing::Values(
        LayoutRun{"TOKUIS1_scattered", {Family::Customers, 0}, [] { return Scattered(2000, 400); },
                  {"ab4ab842a8b626d261a595b65d15bda5f5a0a155707a1d1b8b31e84e63df5998", "6d088294fda2e152de2b2b121225a1923f8c875d2742b25d446fbbf03734d062", "4377c2d882f2c7a4b6d3f7b98193b2aaddcf48d970c40d7062ecf468e36caaba", "a2ed025d59aa83320905a871c794cb66dcbf73865e78628fde0738bcbc03bba2"},
                  {857088, 8000, 2176}},
        LayoutRun{"TOKUIS2_drawn", {Family::Customers, 1}, [] { return Drawn(3, kNames, 1200, 300); },
                  {"c255e5bccde8564e0c07c3bb36032dc29ce11b3c2c7f20b2cc3e6ed14a8fbd57", "0976679d49426256b984199e02277a7b39380498a44ea8859bed8c0c97d0e8a4", "b0d9eb52563e0ec2b894cb10716831731888534209e7b35bbc42143fe54071f7", "7d29cfb96771324c8048636e7ea8be40ef34e6742bf76c1b2b98df02cb66ce7e"},
                  {435712, 4808, 1280}},
        LayoutRun{"GOODSS4_drawn", {Family::Products, 3}, [] { return Drawn(5, kHinmei, 1200, 300); },
                  {"42891f0835d5aee281aaa28811d6ca8e7cdef92cee2eac69ca1bbb476b95109a", "a86028d5ad47644b2bfecce6d63497305c43a7b29c295f0cdf7e0110405cadee", "2f57b646d3758d69a32627529d3bfa272d1e453b3b72e6a11e7984143c2351cb", "7d29cfb96771324c8048636e7ea8be40ef34e6742bf76c1b2b98df02cb66ce7e"},
                  {440064, 4808, 1280}},
        LayoutRun{"DHEADS1_numeric", {Family::Slips, 0}, [] { return Drawn(7, kOwnNumbers, 1200, 300); },
                  {"577fc4e1a272192cee349790058d2c322b4273873e811ce5ed4ac1ecb23acd38", "82bfecd7db38600161adddbfe143355100339683a303fe6ae925af5d3c99ab45", "ccf20a6a66928796c49d1a0ab043bf3669701521c36cf8db1858d34ef3d5398f", "60215e81c91ee72594808cd016919a4527aab3758e0467a3edc84463e06ce525"},
                  {487168, 4864, 1408}},
        LayoutRun{"DHEADS5_composite", {Family::Slips, 4}, [] { return Drawn(11, kComposite, 1200, 300); },
                  {"8b4fdc1347a44b820c401e76174d06c9cd706f8c6b94e1f030598e64ab6f6b39", "21cfc126dd8ba5bee281de9ede9fe2019cfcd803d4e2b06f0d96a7e09baf43ad", "8bb33dae9d805cc982ff5ac8c845458309cc4b3f9a54df8723e65a4d5eab2d8e", "1b14bcbe3912e6aff088da8e6f664585586b5d23c45bdb27131c61ca1ed6295c"},
                  {405760, 4768, 1152}},
        LayoutRun{"TOKUIS3_emptied", {Family::Customers, 2}, [] { return Emptied(); },
                  {"fc4e851b707bc2ee61930e07a52da77444469a14406e3a2413bdfe2dc8be62da", "2cb99b2663b78c8e42d128e83c03fa94631745f9a47a576d49fd5b08539cc52f", "897aca99bc67dcbac3f87925c0f6274830260e8d11d9f15ae344310ea7e8e229", "4393ba9600dd594dc60105c8b2402bcabdcae58b194149076c4c81f9e72ff578"},
                  {204800, 1200, 512}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
