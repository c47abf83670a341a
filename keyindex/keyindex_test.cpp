#include "keyindex/keyindex.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/entries/entries.hpp"
#include "common/fileio/file_numbers.hpp"
#include "common/records/currency.hpp"
#include "common/search/first_last.hpp"
#include "common/search/ledger_search.hpp"
#include "keyindex/session.hpp"
#include "platform/files/file_io.hpp"
#include "keyindex/transaction.hpp"
#include "testing/datafolder/data_folder.hpp"
#include "testing/faults/fault_io.hpp"

namespace {

using keyindex::ChunkMove;
using keyindex::IndexReport;
using keyindex::MoveTarget;

constexpr int kKanri2 = 100;

// One index of one ledger, driven with plain keys ("p1 p2 p3" for DHEADS5):
// each key becomes a record that holds it in the index's key field, and the
// record's entry is the one the writers build (common/entries).
struct IndexUnderTest {
  std::string name;
  int ledger;  // 0 slips, 1 customers, 2 products
  int16_t kind;

  int32_t CounterRecord() const { return ledger == 0 ? KanriRecDenpyou : ledger == 1 ? KanriRecTokui : KanriRecGoods; }
  int MainSlot() const { return 100 + (ledger == 0 ? dataslot::kDHead : ledger == 1 ? dataslot::kTokui : dataslot::kGoods); }
  int32_t HeaderRecord() const {
    return (ledger == 0 ? KanriRecDenpyouIndex : ledger == 1 ? KanriRecTokuiIndex : KanriRecGoodsIndex) + kind;
  }
  int TableSlot() const { return 100 + kind + (ledger == 0 ? dataslot::kDHeadS1 : ledger == 1 ? dataslot::kTokuiS1 : dataslot::kGoodsS1); }
  int MirrorSlot() const {
    return 100 + kind + (ledger == 0 ? dataslot::kDHeadS1M : ledger == 1 ? dataslot::kTokuiS1M : dataslot::kGoodsS1M);
  }
  int BlockSlot() const {
    return 100 + kind + (ledger == 0 ? dataslot::kDHeadS1S : ledger == 1 ? dataslot::kTokuiS1S : dataslot::kGoodsS1S);
  }

  // A slip header whose key in table `kind` is `key`: own slip number
  // (kind 0), partner slip number, order date, delivery date, or "customer
  // record, 00 + billing date, 00 + order date" for DHEADS5.
  static Typ_DHead SlipWithKey(int16_t kind, const std::string& key) {
    Typ_DHead head = Fnc_GetBlankDHead();
    head.SyaName.Set("株式会社テスト");
    switch (kind) {
      case 0: {
        Currency number;
        if (ReadsAsNumber(key, number)) head.JisyaDenpyouNo = number;
        head.JisyaDenpyouNoText.Set(key);
        break;
      }
      case 1: head.AiteDenpyouNo.Set(key); break;
      case 2: head.HacchuDate.Set(key); break;
      case 3: head.NouhinDate.Set(key); break;
      default: {
        std::istringstream parts(key);
        std::string p1, p2, p3;
        parts >> p1 >> p2 >> p3;
        // The date parts are "00" and eight digits, or ten zeros for no date.
        auto date = [](const std::string& part) { return part == "0000000000" ? std::string() : part.substr(2); };
        head.TokuiRecNo = std::stoi(p1);
        head.SeikyuDate.Set(date(p2));
        head.HacchuDate.Set(date(p3));
        break;
      }
    }
    return head;
  }
  static Typ_DHeadSearchEntry SlipEntry(int16_t kind, const std::string& key, int32_t recNo = 0) {
    return entries::SlipEntry(kind, SlipWithKey(kind, key), recNo, entries::SlipKeyRules{DenpyouNoKind, 0});
  }
  Typ_TokuiSearchEntry CustomerEntry(const std::string& key, int32_t recNo) const {
    Typ_Tokui customer = Fnc_GetBlankTokui();
    customer.TenName.Set("本店");
    switch (kind) {
      case 0: customer.TokuisakiNo.Set(key); break;
      case 1: customer.SyaName.Set(key); break;
      default: customer.TenName.Set(key); break;
    }
    return entries::CustomerEntry(kind, customer, recNo);
  }
  Typ_GoodsSearchEntry ProductEntry(const std::string& key, int32_t recNo) const {
    Typ_Goods product = Fnc_GetBlankGoods();
    product.Hinmei.Set("品名");
    switch (kind) {
      case 0: product.SyouhinNo.Set(key); break;
      case 1: product.SyouhinCode1.Set(key); break;
      case 2: product.SyouhinCode2.Set(key); break;
      default: product.Hinmei.Set(key); break;
    }
    return entries::ProductEntry(kind, product, recNo);
  }

  // The engine's update alone, without the writer's transaction around it.
  bool Update(int32_t recNo, const std::string* oldKey, const std::string& newKey) const {
    switch (ledger) {
      case 0: {
        const auto fresh = SlipEntry(kind, newKey, recNo);
        if (!oldKey) return Fnc_UpdateSearchIndexDenpyou(kind, recNo, nullptr, fresh);
        const auto old = SlipEntry(kind, *oldKey, recNo);
        return Fnc_UpdateSearchIndexDenpyou(kind, recNo, &old, fresh);
      }
      case 1: {
        const auto fresh = CustomerEntry(newKey, recNo);
        if (!oldKey) return Fnc_UpdateSearchIndexTokuisaki(kind, recNo, nullptr, fresh);
        const auto old = CustomerEntry(*oldKey, recNo);
        return Fnc_UpdateSearchIndexTokuisaki(kind, recNo, &old, fresh);
      }
      default: {
        const auto fresh = ProductEntry(newKey, recNo);
        if (!oldKey) return Fnc_UpdateSearchIndexSyouhin(kind, recNo, nullptr, fresh);
        const auto old = ProductEntry(*oldKey, recNo);
        return Fnc_UpdateSearchIndexSyouhin(kind, recNo, &old, fresh);
      }
    }
  }

  // A writer's update of this index for one record, in the ledger's
  // transaction: counter lock, the record counted, the update, unlock.
  bool Store(int32_t recNo, const std::string* oldKey, const std::string& newKey) const {
    switch (ledger) {
      case 0: {
        keyindex::SlipTransaction tx;
        return Cover(tx, recNo) && UpdateIn(tx, recNo, oldKey, newKey);
      }
      case 1: {
        keyindex::CustomerTransaction tx;
        return Cover(tx, recNo) && UpdateIn(tx, recNo, oldKey, newKey);
      }
      default: {
        keyindex::ProductTransaction tx;
        return Cover(tx, recNo) && UpdateIn(tx, recNo, oldKey, newKey);
      }
    }
  }

  bool Check(IndexReport& report) const {
    switch (ledger) {
      case 0: return Fnc_CheckSearchIndexDenpyou(kind, report, 1);
      case 1: return Fnc_CheckSearchIndexTokuisaki(kind, report, 1);
      default: return Fnc_CheckSearchIndexSyouhin(kind, report, 1);
    }
  }

 private:
  // The counter raised to cover the record, as the tests number records, and
  // the main file holding the record (blank) before its entries go in.
  bool Cover(keyindex::WriterTransaction& tx, int32_t recNo) const {
    if (!tx.Locked()) return false;
    if (tx.Counter().KanriLong[0] >= recNo) return true;
    tx.Counter().KanriLong[0] = recNo;
    return tx.WriteCounter() && Fnc_PadRandomFile(static_cast<int16_t>(MainSlot()), recNo + 1);
  }
  bool UpdateIn(keyindex::SlipTransaction& tx, int32_t recNo, const std::string* oldKey,
                const std::string& newKey) const {
    const auto fresh = SlipEntry(kind, newKey, recNo);
    if (!oldKey) return tx.UpdateKey(kind, recNo, nullptr, fresh);
    const auto old = SlipEntry(kind, *oldKey, recNo);
    return tx.UpdateKey(kind, recNo, &old, fresh);
  }
  bool UpdateIn(keyindex::CustomerTransaction& tx, int32_t recNo, const std::string* oldKey,
                const std::string& newKey) const {
    const auto fresh = CustomerEntry(newKey, recNo);
    if (!oldKey) return tx.UpdateKey(kind, recNo, nullptr, fresh);
    const auto old = CustomerEntry(*oldKey, recNo);
    return tx.UpdateKey(kind, recNo, &old, fresh);
  }
  bool UpdateIn(keyindex::ProductTransaction& tx, int32_t recNo, const std::string* oldKey,
                const std::string& newKey) const {
    const auto fresh = ProductEntry(newKey, recNo);
    if (!oldKey) return tx.UpdateKey(kind, recNo, nullptr, fresh);
    const auto old = ProductEntry(*oldKey, recNo);
    return tx.UpdateKey(kind, recNo, &old, fresh);
  }
};

const IndexUnderTest kTokuiS1{"TOKUIS1", 1, 0};

class KeyIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.CreateLedger();  // opens the management-ledger set
    ASSERT_TRUE(Fnc_OpenSyouhinFiles() && Fnc_OpenCustomerFiles() && Fnc_OpenDenpyouFiles());
    folder_.OpenAllSecond();
  }
  void TearDown() override {
    keyindex::SetYieldHook(nullptr);
    keyindex::SetMoveObserver(nullptr);
  }

  static Typ_Kanri Kanri(int32_t record) {
    Typ_Kanri rec;
    dataio::Retry retry;
    EXPECT_TRUE(dataio::ReadRecord(kKanri2, record, rec, retry));
    return rec;
  }
  static void PutKanri(int32_t record, const Typ_Kanri& rec) {
    dataio::Retry retry;
    ASSERT_TRUE(dataio::WriteRecord(kKanri2, record, rec, retry));
  }
  static Typ_SearchBlock Block(const IndexUnderTest& ix, int32_t b) {
    Typ_SearchBlock block;
    dataio::Retry retry;
    EXPECT_TRUE(dataio::ReadRecord(ix.BlockSlot(), b, block, retry));
    return block;
  }
  static int32_t Mirror(const IndexUnderTest& ix, int32_t recNo) {
    Typ_SearchMirror m;
    dataio::Retry retry;
    EXPECT_TRUE(dataio::ReadRecord(ix.MirrorSlot(), recNo, m, retry));
    return m.EntrySlot;
  }
  static Typ_TokuiSearchEntry TokuiEntry(int32_t slot) {
    Typ_TokuiSearchEntry e;
    dataio::Retry retry;
    EXPECT_TRUE(dataio::ReadRecord(kTokuiS1.TableSlot(), slot, e, retry));
    return e;
  }

  // A writer's update of one record in its ledger's transaction.
  bool Store(const IndexUnderTest& ix, int32_t recNo, const std::string* oldKey, const std::string& newKey) {
    return ix.Store(recNo, oldKey, newKey);
  }

  static void ExpectHealthy(const IndexUnderTest& ix, int32_t records) {
    IndexReport report;
    ASSERT_TRUE(ix.Check(report));
    for (const auto& p : report.problems) ADD_FAILURE() << ix.name << ": " << p.Describe();
    EXPECT_EQ(report.records, records);
    EXPECT_EQ(report.entries, records);
    EXPECT_EQ(report.unindexed, 0);
  }

  // Writes a block directly: entries with keys %04d of `firstKey`.. at
  // slots first..last, record number = slot - 100, mirror values to match,
  // `records` main records in the counter, a header of one block.
  void LayBlock(int32_t first, int32_t last, int32_t records) {
    dataio::Retry retry;
    Typ_SearchBlock block;
    block.FirstSlot = first;
    block.LastSlot = last;
    for (int32_t s = first; s <= last; ++s) {
      Typ_TokuiSearchEntry e{};
      char key[16];
      std::snprintf(key, sizeof key, "%04d", s);
      e.EntryKey.Set(key);
      e.RecNo = s - 100;
      ASSERT_TRUE(Fnc_PadRandomFile(static_cast<int16_t>(kTokuiS1.TableSlot()), s));
      ASSERT_TRUE(dataio::WriteRecord(kTokuiS1.TableSlot(), s, e, retry));
      ASSERT_TRUE(Fnc_PadRandomFile(static_cast<int16_t>(kTokuiS1.MirrorSlot()), s - 100));
      ASSERT_TRUE(dataio::WriteRecord(kTokuiS1.MirrorSlot(), s - 100, Typ_SearchMirror{s}, retry));
      if (s == first) block.LowKey.Set(key);
      if (s == last) block.HighKey.Set(key);
    }
    ASSERT_TRUE(dataio::WriteRecord(kTokuiS1.BlockSlot(), 1, block, retry));
    Typ_Kanri header;
    header.KanriLong[0] = 1;
    header.KanriLong[1] = 1;
    PutKanri(kTokuiS1.HeaderRecord(), header);
    Typ_Kanri counter;
    counter.KanriLong[0] = records;
    PutKanri(KanriRecTokui, counter);
    ASSERT_TRUE(Fnc_PadRandomFile(static_cast<int16_t>(kTokuiS1.MainSlot()), records + 1));
  }

  // The files of TOKUIS1 and the management ledger, byte for byte.
  struct Files {
    std::string table, mirror, blocks, kanri;
    bool operator==(const Files&) const = default;
  };
  static std::string PathOf(int slot) { return DataFilePath[static_cast<std::size_t>(slot)]; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  static Files Save() {
    return {Read(PathOf(dataslot::kTokuiS1)), Read(PathOf(dataslot::kTokuiS1M)), Read(PathOf(dataslot::kTokuiS1S)),
            Read(PathOf(dataslot::kKanri))};
  }
  // Back in place, so that the open handles stay valid.
  static void Restore(const Files& files) {
    const std::pair<int, const std::string*> all[] = {{dataslot::kTokuiS1, &files.table},
                                                      {dataslot::kTokuiS1M, &files.mirror},
                                                      {dataslot::kTokuiS1S, &files.blocks},
                                                      {dataslot::kKanri, &files.kanri}};
    for (const auto& [slot, bytes] : all) {
      std::ofstream out(PathOf(slot), std::ios::binary | std::ios::trunc);
      out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    }
  }
  // Runs `step` from the files as they are through the reference path (the
  // mirror walk and the moves in chunks), then from the same files through
  // the fast path, and expects both to leave the same bytes. The fast path's
  // files stay.
  template <typename Step>
  static void ExpectBothPathsAgree(Step step) {
    const Files before = Save();
    keyindex::engine::SetReferencePath(true);
    step();
    keyindex::engine::SetReferencePath(false);
    const Files reference = Save();
    Restore(before);
    step();
    const Files fast = Save();
    EXPECT_TRUE(fast.table == reference.table);
    EXPECT_TRUE(fast.mirror == reference.mirror);
    EXPECT_TRUE(fast.blocks == reference.blocks);
    EXPECT_TRUE(fast.kanri == reference.kanri);
  }

  // Writes block records only (for the block searches), with a header.
  struct Bounds {
    const char* low;
    const char* high;
  };
  void LayBounds(const IndexUnderTest& ix, const std::vector<Bounds>& blocks) {
    dataio::Retry retry;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      Typ_SearchBlock block;
      block.FirstSlot = 200 * static_cast<int32_t>(i + 1) - 99;
      block.LastSlot = block.FirstSlot;
      block.LowKey.Set(blocks[i].low);
      block.HighKey.Set(blocks[i].high);
      ASSERT_TRUE(dataio::WriteRecord(ix.BlockSlot(), static_cast<int32_t>(i + 1), block, retry));
      // The table reaches every region a block holds.
      ASSERT_TRUE(Fnc_PadRandomFile(static_cast<int16_t>(ix.TableSlot()), block.FirstSlot + 1));
    }
    Typ_Kanri header;
    header.KanriLong[0] = static_cast<int32_t>(blocks.size());
    header.KanriLong[1] = static_cast<int32_t>(blocks.size());
    PutKanri(ix.HeaderRecord(), header);
  }

  // Writes block 1 of TOKUIS1 at `first` with entries of the given keys.
  void LayEntries(int32_t first, const std::vector<std::string>& keys) {
    dataio::Retry retry;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      Typ_TokuiSearchEntry e{};
      e.EntryKey.Set(keys[i]);
      e.RecNo = static_cast<int32_t>(i + 1);
      const int32_t slot = first + static_cast<int32_t>(i);
      ASSERT_TRUE(Fnc_PadRandomFile(static_cast<int16_t>(kTokuiS1.TableSlot()), slot));
      ASSERT_TRUE(dataio::WriteRecord(kTokuiS1.TableSlot(), slot, e, retry));
    }
    Typ_SearchBlock block;
    block.FirstSlot = first;
    block.LastSlot = first + static_cast<int32_t>(keys.size()) - 1;
    ASSERT_TRUE(dataio::WriteRecord(kTokuiS1.BlockSlot(), 1, block, retry));
  }

  fixture::DataFolder folder_;
};

std::string Number8(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%08d", n);
  return text;
}

TEST_F(KeyIndexTest, AscendingKeysFillBlocksOfOneHundredInFreshRegions) {
  for (int r = 1; r <= 250; ++r) ASSERT_TRUE(Store(kTokuiS1, r, nullptr, Number8(r))) << r;

  const Typ_Kanri header = Kanri(kTokuiS1.HeaderRecord());
  EXPECT_EQ(header.KanriLong[0], 3);  // BlockCount
  EXPECT_EQ(header.KanriLong[1], 3);  // RegionCount
  const int32_t expected[3][4] = {{101, 200, 1, 100}, {301, 400, 101, 200}, {501, 550, 201, 250}};
  for (int b = 0; b < 3; ++b) {
    const Typ_SearchBlock block = Block(kTokuiS1, b + 1);
    EXPECT_EQ(block.FirstSlot, expected[b][0]);
    EXPECT_EQ(block.LastSlot, expected[b][1]);
    EXPECT_EQ(block.LowKey.Text(), Number8(expected[b][2]));
    EXPECT_EQ(block.HighKey.Text(), Number8(expected[b][3]));
    // The customer key of 20 characters sits in the 25-character bound.
    EXPECT_EQ(block.LowKey.Bytes(), Number8(expected[b][2]) + std::string(17, ' '));
  }
  for (int r = 1; r <= 250; ++r) {
    const int32_t slot = r <= 100 ? 100 + r : r <= 200 ? 200 + r : 300 + r;
    ASSERT_EQ(Mirror(kTokuiS1, r), slot) << r;
    ASSERT_EQ(TokuiEntry(slot).RecNo, r);
  }
  for (int32_t slot : {1, 50, 100, 201, 250, 300, 401, 450, 500}) {
    const Typ_TokuiSearchEntry e = TokuiEntry(slot);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&e), sizeof e), std::string(256, '\0')) << slot;
  }
  EXPECT_EQ(std::filesystem::file_size(DataFilePath[dataslot::kTokuiS1]), 140800u);
  ExpectHealthy(kTokuiS1, 250);

  // The last block is capped at 100 entries; an inner block is not.
  ASSERT_TRUE(Store(kTokuiS1, 251, nullptr, Number8(50)));  // after the equal key in slot 150
  EXPECT_EQ(Block(kTokuiS1, 1).LastSlot, 201);
  EXPECT_EQ(Mirror(kTokuiS1, 251), 151);
  ExpectHealthy(kTokuiS1, 251);
}

TEST_F(KeyIndexTest, EmptiedBlockLeavesItsRecordAndItsRegionStaysUsed) {
  // Descending keys: each lands at the front of block 1; the 101st pushes the
  // greatest key into a block of its own, the later ones fill block 1.
  for (int r = 1; r <= 150; ++r) ASSERT_TRUE(Store(kTokuiS1, r, nullptr, Number8(1000 - r)));
  ASSERT_EQ(Kanri(kTokuiS1.HeaderRecord()).KanriLong[0], 2);
  ASSERT_EQ(Block(kTokuiS1, 1).LastSlot, 249);
  const Typ_SearchBlock lone = Block(kTokuiS1, 2);
  ASSERT_EQ(lone.FirstSlot, 301);
  ASSERT_EQ(lone.LastSlot, 301);
  ASSERT_EQ(Mirror(kTokuiS1, 1), 301);  // key 999, the greatest
  ExpectHealthy(kTokuiS1, 150);

  // Record 1 changes its key: its entry, the only one of block 2, leaves
  // first (the removal step of the update, as the writer's update runs it).
  int32_t b = 0;
  ASSERT_TRUE(Fnc_SearchBlockOfPosTokuisaki(0, 301, b, 1));
  ASSERT_EQ(b, 2);
  ASSERT_TRUE(Fnc_DeleteSearchEntryTokuisaki(0, 301, b));
  Typ_Kanri header = Kanri(kTokuiS1.HeaderRecord());
  EXPECT_EQ(header.KanriLong[0], 1);  // BlockCount lowered
  EXPECT_EQ(header.KanriLong[1], 2);  // RegionCount kept
  EXPECT_EQ(Block(kTokuiS1, 2).FirstSlot, 0);
  EXPECT_EQ(Mirror(kTokuiS1, 1), 0);
  EXPECT_EQ(TokuiEntry(301).RecNo, 0);

  // Then the new key goes in: block 1, now the last block, has 150 entries,
  // so the key opens a new block, in region 3 and not in the emptied one.
  ASSERT_TRUE(Store(kTokuiS1, 1, nullptr, Number8(5000)));
  header = Kanri(kTokuiS1.HeaderRecord());
  EXPECT_EQ(header.KanriLong[0], 2);
  EXPECT_EQ(header.KanriLong[1], 3);
  EXPECT_EQ(Block(kTokuiS1, 2).FirstSlot, 501);
  EXPECT_EQ(Mirror(kTokuiS1, 1), 501);
  ExpectHealthy(kTokuiS1, 150);

  // The same through the writer's routine in one call.
  const std::string old = Number8(5000);
  ASSERT_TRUE(Store(kTokuiS1, 1, &old, Number8(6000)));
  header = Kanri(kTokuiS1.HeaderRecord());
  EXPECT_EQ(header.KanriLong[0], 2);
  EXPECT_EQ(header.KanriLong[1], 4);
  EXPECT_EQ(Mirror(kTokuiS1, 1), 701);
  ExpectHealthy(kTokuiS1, 150);
}

TEST_F(KeyIndexTest, PastLastShiftMovesTheEntriesAndTheirMirrorValues) {
  // Block 1 in slots 101-237, 1,234 main records: a past-last shift at 105,
  // the same bytes through both paths (the walk wrote back only the chunk of
  // records 1-1,000 that held values 105-237). The move still lets the event
  // loop run.
  LayBlock(101, 237, 1234);
  int yields = 0;
  keyindex::SetYieldHook([&] { ++yields; });
  ExpectBothPathsAgree([] { ASSERT_TRUE(Fnc_ShiftEntriesPastLastTokuisaki(0, 1, 105)); });
  EXPECT_GT(yields, 17);  // the reference path's 17 chunks and at least one more
  EXPECT_EQ(TokuiEntry(106).EntryKey.Text(), "0105");
  EXPECT_EQ(TokuiEntry(238).EntryKey.Text(), "0237");
  EXPECT_EQ(TokuiEntry(105).EntryKey.Text(), "0105");  // until the caller writes over it
  EXPECT_EQ(Mirror(kTokuiS1, 4), 104);
  EXPECT_EQ(Mirror(kTokuiS1, 5), 106);
  EXPECT_EQ(Mirror(kTokuiS1, 137), 238);
  EXPECT_EQ(Mirror(kTokuiS1, 138), 0);
  EXPECT_EQ(Block(kTokuiS1, 1).LastSlot, 237);  // the caller writes the block record
}

TEST_F(KeyIndexTest, RemovalBlanksTheFreedSlotAndZeroesTheRemovedMirror) {
  // Slots 128-250 move down one slot: the same bytes through both paths.
  LayBlock(101, 250, 150);
  ExpectBothPathsAgree([] { ASSERT_TRUE(Fnc_DeleteSearchEntryTokuisaki(0, 127, 1)); });
  EXPECT_EQ(TokuiEntry(250).RecNo, 0);
  EXPECT_EQ(TokuiEntry(127).EntryKey.Text(), "0128");
  EXPECT_EQ(TokuiEntry(249).EntryKey.Text(), "0250");
  EXPECT_EQ(Mirror(kTokuiS1, 27), 0);
  EXPECT_EQ(Mirror(kTokuiS1, 26), 126);
  EXPECT_EQ(Mirror(kTokuiS1, 28), 127);
  EXPECT_EQ(Mirror(kTokuiS1, 150), 249);
  const Typ_SearchBlock block = Block(kTokuiS1, 1);
  EXPECT_EQ(block.LastSlot, 249);
  EXPECT_EQ(block.HighKey.Text(), "0250");  // bounds stay as they were
  // Sound but for the removed record, which its writer inserts again next.
  IndexReport report;
  ASSERT_TRUE(kTokuiS1.Check(report));
  EXPECT_TRUE(report.problems.empty());
  EXPECT_EQ(report.unindexed, 1);
  EXPECT_FALSE(report.Ok());
}

TEST_F(KeyIndexTest, ShiftsRefuseSlotsOutsideTheirBlock) {
  LayBlock(101, 300, 200);  // full
  EXPECT_FALSE(Fnc_ShiftEntriesPastLastTokuisaki(0, 1, 150));   // would write into the next region
  EXPECT_FALSE(Fnc_ShiftEntriesOverLastTokuisaki(0, 1, 0));     // slot below the block
  EXPECT_FALSE(Fnc_DeleteSearchEntryTokuisaki(0, 0, 1));        // a mirror value of 0
  EXPECT_FALSE(Fnc_DeleteSearchEntryTokuisaki(0, 301, 1));      // past the block
  EXPECT_FALSE(Fnc_DeleteSearchEntryTokuisaki(0, 150, 2));      // beyond BlockCount
  EXPECT_FALSE(Fnc_ShiftEntriesPastLastTokuisaki(3, 1, 150));   // no such key kind
  ExpectHealthy(kTokuiS1, 200);
}
TEST_F(KeyIndexTest, BlockSearchesChooseByBounds) {
  struct Case {
    std::vector<Bounds> blocks;
    const char* key;
    int32_t insertBlock;
    int32_t position;
  };
  const std::vector<Bounds> spread = {{"B", "D"}, {"F", "H"}, {"K", "M"}};
  const std::vector<Bounds> equalRun = {{"B", "D"}, {"D", "D"}, {"D", "F"}};
  // Block 1's upper bound is left high by removals; block 2 is the last.
  const std::vector<Bounds> stale = {{"A", "M"}, {"D", "F"}};
  const Case cases[] = {
      {spread, "E", 1, 2},   {spread, "A", 1, 1},   {spread, "N", 3, 4},  {spread, "G", 2, 3},
      {spread, "F", 2, 3},   {equalRun, "D", 2, 3}, {stale, "D", 1, 2},
      // A key above the last block's lower bound goes to the last block,
      // not after the entries of the block before it.
      {stale, "E", 2, 2},
  };
  for (const Case& c : cases) {
    LayBounds(kTokuiS1, c.blocks);
    int32_t b = -1, pos = -1;
    Typ_SearchBlock block;
    ASSERT_TRUE(Fnc_SearchInsertBlockTokuisaki(0, c.key, b, block, 1));
    ASSERT_TRUE(Fnc_SearchBlockNoTokuisaki(0, c.key, pos, 1));
    EXPECT_EQ(b, c.insertBlock) << c.key << " of " << c.blocks.size();
    EXPECT_EQ(pos, c.position) << c.key << " of " << c.blocks.size();
    EXPECT_EQ(block.LowKey.Text(), c.blocks[static_cast<std::size_t>(b - 1)].low);
  }

  // An empty index: block 0 and a first block prepared at slot 101.
  LayBounds(kTokuiS1, {});
  int32_t b = -1, pos = -1;
  Typ_SearchBlock first;
  ASSERT_TRUE(Fnc_SearchInsertBlockTokuisaki(0, "00000001", b, first, 1));
  ASSERT_TRUE(Fnc_SearchBlockNoTokuisaki(0, "00000001", pos, 1));
  EXPECT_EQ(b, 0);
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(first.FirstSlot, 101);
  EXPECT_EQ(first.LastSlot, 101);
  EXPECT_EQ(first.HighKey.Text(), "00000001");

  // Own slip numbers under numbering kind 0 compare as numbers; a key that
  // does not read as a number counts as 0.
  const IndexUnderTest dheads1{"DHEADS1", 0, 0};
  LayBounds(dheads1, {{"1", "100"}, {"101", "200"}});
  for (auto [key, expected] : {std::pair{"99", 1}, {"150", 2}, {"abc", 1}}) {
    ASSERT_TRUE(Fnc_SearchInsertBlockDenpyou(0, key, b, first, 1));
    EXPECT_EQ(b, expected) << key;
  }
}

TEST_F(KeyIndexTest, EntryPositionGoesAfterEqualKeys) {
  struct Case {
    std::vector<std::string> keys;
    const char* key;
    int32_t slot;
  };
  std::vector<std::string> full(197, "A");
  full.insert(full.end(), 3, "M");
  const Case cases[] = {
      {{"A", "C", "E"}, "B", 302}, {{"A", "C", "E"}, "E", 304}, {{"A", "C", "E"}, "F", 304},
      {{"A", "C", "E"}, "0", 301}, {{"A", "B", "B", "B", "C"}, "B", 305}, {{"A"}, "A", 302},
      // A full block whose last entries equal the key answers its last slot.
      {full, "M", 500},            {full, "N", 501},
  };
  for (const Case& c : cases) {
    LayEntries(301, c.keys);
    int32_t slot = -1;
    ASSERT_TRUE(Fnc_SearchEntryPosTokuisaki(0, 1, c.key, slot, 1, 1));
    EXPECT_EQ(slot, c.slot) << c.key << " in " << c.keys.size();
  }
  // A blank block record: slot 0, nothing read.
  dataio::Retry retry;
  ASSERT_TRUE(dataio::WriteRecord(kTokuiS1.BlockSlot(), 1, Typ_SearchBlock{}, retry));
  int32_t slot = -1;
  ASSERT_TRUE(Fnc_SearchEntryPosTokuisaki(0, 1, "A", slot, 1, 1));
  EXPECT_EQ(slot, 0);
}

TEST_F(KeyIndexTest, EqualKeysOverFullBlocksKeepEveryRecordOnce) {
  // A x100, B x200, A x301.
  int32_t r = 0;
  for (const auto& [count, key] : {std::pair{100, "A"}, {200, "B"}, {301, "A"}}) {
    for (int i = 0; i < count; ++i) ASSERT_TRUE(Store(kTokuiS1, ++r, nullptr, key)) << r;
  }
  ExpectHealthy(kTokuiS1, r);
}

TEST_F(KeyIndexTest, SplitWithAFullNextBlockPlacesTheNewBlockRightAfter) {
  // A x100, C x200 give blocks [A x100], [C x100], [C x100]; B x300 then fill
  // block 1 and 2 with B up to 200 entries each (block 3 takes the C's
  // pushed out); the next B finds a run of two full blocks ending in B and a
  // full block of C after them.
  int blockMoves = 0;
  keyindex::SetMoveObserver([&](const ChunkMove& m) { blockMoves += m.target == MoveTarget::Blocks; });
  int32_t r = 0;
  for (const auto& [count, key] : {std::pair{100, "A"}, {200, "C"}, {300, "B"}}) {
    for (int i = 0; i < count; ++i) ASSERT_TRUE(Store(kTokuiS1, ++r, nullptr, key)) << r;
  }
  ASSERT_EQ(blockMoves, 0);
  ASSERT_EQ(Kanri(kTokuiS1.HeaderRecord()).KanriLong[0], 3);
  ASSERT_EQ(Block(kTokuiS1, 2).LastSlot - Block(kTokuiS1, 2).FirstSlot + 1, 200);
  ASSERT_EQ(Block(kTokuiS1, 3).LastSlot - Block(kTokuiS1, 3).FirstSlot + 1, 200);

  ASSERT_TRUE(Store(kTokuiS1, ++r, nullptr, "B"));
  EXPECT_GT(blockMoves, 0);
  EXPECT_EQ(Kanri(kTokuiS1.HeaderRecord()).KanriLong[0], 4);
  // The new block (region 4) is block 3, between the full B block and the C's.
  const Typ_SearchBlock added = Block(kTokuiS1, 3);
  EXPECT_EQ(added.FirstSlot, 701);
  EXPECT_EQ(added.LastSlot, 701);
  EXPECT_EQ(added.LowKey.Text(), "B");
  EXPECT_EQ(Block(kTokuiS1, 4).LowKey.Text(), "C");
  ExpectHealthy(kTokuiS1, r);
}

TEST_F(KeyIndexTest, NewLastBlockComparesWithTheLastEntryNotAStaleBound) {
  char key[16];
  for (int r = 1; r <= 100; ++r) {
    std::snprintf(key, sizeof key, "%04d", r);
    ASSERT_TRUE(Store(kTokuiS1, r, nullptr, key));
  }
  // 0100 leaves the block's end (its upper bound stays 0100) and comes back
  // as 0000 at its front: 100 entries 0000-0099 under a bound of 0100.
  const std::string old = "0100";
  ASSERT_TRUE(Store(kTokuiS1, 100, &old, "0000"));
  ASSERT_EQ(Block(kTokuiS1, 1).HighKey.Text(), "0100");

  // 00995 sorts after 0099 and before the stale bound: it opens the new
  // last block by itself; block 1 keeps its entries.
  ASSERT_TRUE(Store(kTokuiS1, 101, nullptr, "00995"));
  EXPECT_EQ(Mirror(kTokuiS1, 101), 301);
  EXPECT_EQ(Block(kTokuiS1, 1).LastSlot, 200);
  ExpectHealthy(kTokuiS1, 101);
}
TEST_F(KeyIndexTest, LookBackForRoomUsesTheLastEntryNotAStaleBound) {
  int32_t r = 0;
  auto add = [&](int count, const char* key) {
    for (int i = 0; i < count; ++i) ASSERT_TRUE(Store(kTokuiS1, ++r, nullptr, key)) << r;
  };
  add(99, "A");
  add(101, "K");  // records 100-200: block 1 ends in K, block 2 holds 100 K
  add(1, "Z");    // block 3
  add(100, "A");  // block 1: 199 A and K
  std::string old = "K";
  ASSERT_TRUE(Store(kTokuiS1, 100, &old, "0"));  // block 1: 0 and 199 A under an upper bound of K
  add(1, "B");    // pushed to the front of block 2
  add(99, "K");   // block 2: B and 199 K, full
  old = "A";
  ASSERT_TRUE(Store(kTokuiS1, 202, &old, "Z"));  // block 1 has room again
  ASSERT_EQ(Block(kTokuiS1, 1).HighKey.Text(), "K");
  ASSERT_EQ(Block(kTokuiS1, 1).LastSlot - Block(kTokuiS1, 1).FirstSlot + 1, 199);

  // A K finds block 2 full and block 1 with room under a bound of K; block
  // 1 ends in A, so K must not go there (it would sort after block 2's B).
  add(1, "K");
  ExpectHealthy(kTokuiS1, r);
}

std::string FileBytes(int firstSetSlot) {
  const std::string& path = DataFilePath[static_cast<std::size_t>(firstSetSlot)];
  std::string bytes(std::filesystem::file_size(path), '\0');
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f) {
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
  }
  return bytes;
}

TEST_F(KeyIndexTest, UpdateRefusesAMirrorThatDoesNotPointAtTheRecordsEntry) {
  for (int r = 1; r <= 10; ++r) ASSERT_TRUE(Store(kTokuiS1, r, nullptr, Number8(r)));
  struct Case {
    int32_t mirror;  // what record 5's mirror says
    bool sameKey;
  };
  const Case cases[] = {{0, false}, {0, true}, {99, false}, {106, false}, {106, true}, {300, false}};
  for (const Case& c : cases) {
    dataio::Retry retry;
    ASSERT_TRUE(dataio::WriteRecord(kTokuiS1.MirrorSlot(), 5, Typ_SearchMirror{c.mirror}, retry));
    const std::string table = FileBytes(dataslot::kTokuiS1), mirror = FileBytes(dataslot::kTokuiS1M),
                      blocks = FileBytes(dataslot::kTokuiS1S);
    const std::string old = Number8(5);
    EXPECT_FALSE(Store(kTokuiS1, 5, &old, c.sameKey ? old : Number8(50))) << c.mirror;
    EXPECT_EQ(FileBytes(dataslot::kTokuiS1), table) << c.mirror;
    EXPECT_EQ(FileBytes(dataslot::kTokuiS1M), mirror) << c.mirror;
    EXPECT_EQ(FileBytes(dataslot::kTokuiS1S), blocks) << c.mirror;
  }
  dataio::Retry retry;
  ASSERT_TRUE(dataio::WriteRecord(kTokuiS1.MirrorSlot(), 5, Typ_SearchMirror{105}, retry));
  ExpectHealthy(kTokuiS1, 10);
  // A record the counter does not cover yet is refused as well.
  EXPECT_FALSE(kTokuiS1.Update(11, nullptr, Number8(11)));
}

TEST_F(KeyIndexTest, FailureInTheMiddleOfAnInsertStopsTheUpdateAndTheWriterUnlocks) {
  for (int r = 1; r <= 50; ++r) ASSERT_TRUE(Store(kTokuiS1, r, nullptr, Number8(r)));
  int openBefore = 0;
  for (int n = 1; n < 512; ++n) openBefore += Fnc_CheckFileOpen(static_cast<int16_t>(n));

  // Another workstation holds the mirror file locked from the moment the
  // first chunk of entries has moved.
  int16_t other = 0, err = 0;
  ASSERT_TRUE(Fnc_OpenRandomFile(DataFilePath[dataslot::kTokuiS1M], other, fileio::kRangeLow, fileio::kAccessReadWrite,
                                 fileio::kLockShared, 4, err));
  bool locked = false;
  keyindex::SetMoveObserver([&](const ChunkMove& m) {
    if (m.target == MoveTarget::Table && !locked) locked = Fnc_LockRecord(other, 0, err);
  });
  folder_.waits.clear();
  EXPECT_FALSE(Store(kTokuiS1, 51, nullptr, Number8(0)));
  EXPECT_TRUE(locked);
  EXPECT_EQ(folder_.waits.size(), 11u);  // one retry budget for the shift

  // The writer has released the counter record: another handle takes it.
  int16_t kanri = 0;
  ASSERT_TRUE(Fnc_OpenRandomFile(DataFilePath[dataslot::kKanri], kanri, fileio::kRangeLow, fileio::kAccessReadWrite,
                                 fileio::kLockShared, 256, err));
  EXPECT_TRUE(Fnc_LockRecord(kanri, KanriRecTokui, err));
  Fnc_UnlockRecord(kanri, KanriRecTokui, err);
  Fnc_CloseFileNo(kanri, err);
  Fnc_UnlockRecord(other, 0, err);
  Fnc_CloseFileNo(other, err);
  keyindex::SetMoveObserver(nullptr);
  int openAfter = 0;
  for (int n = 1; n < 512; ++n) openAfter += Fnc_CheckFileOpen(static_cast<int16_t>(n));
  EXPECT_EQ(openAfter, openBefore);  // the engine left no handle of its own open

  // The index is left part-moved; the rebuild restores it.
  IndexReport report;
  ASSERT_TRUE(kTokuiS1.Check(report));
  EXPECT_FALSE(report.Ok());
  ASSERT_TRUE(Fnc_RebuildSearchIndexTokuisaki(0, [](int32_t recNo, Typ_TokuiSearchEntry& e) {
    e = kTokuiS1.CustomerEntry(recNo == 51 ? Number8(0) : Number8(recNo), recNo);
    return true;
  }));
  ExpectHealthy(kTokuiS1, 51);
  EXPECT_EQ(Mirror(kTokuiS1, 51), 101);
}

TEST_F(KeyIndexTest, NestedUpdateFromTheEventLoopIsRefused) {
  for (int r = 1; r <= 20; ++r) ASSERT_TRUE(Store(kTokuiS1, r, nullptr, Number8(r)));
  Typ_Kanri counter = Kanri(KanriRecTokui);
  counter.KanriLong[0] = 22;
  PutKanri(KanriRecTokui, counter);
  int nested = 0, refused = 0;
  keyindex::SetYieldHook([&] {
    ++nested;
    Typ_TokuiSearchEntry e{};
    e.EntryKey.Set(Number8(0));
    refused += !Fnc_UpdateSearchIndexTokuisaki(0, 22, nullptr, e);
  });
  EXPECT_TRUE(kTokuiS1.Update(21, nullptr, Number8(0)));
  EXPECT_GT(nested, 0);
  EXPECT_EQ(refused, nested);
  keyindex::SetYieldHook(nullptr);
  ASSERT_TRUE(kTokuiS1.Update(22, nullptr, Number8(1)));
  ExpectHealthy(kTokuiS1, 22);
}

TEST_F(KeyIndexTest, BlockRecordShiftReadsTheHeaderThroughTheWritersHandle) {
  LayBounds(kTokuiS1, {{"A", "B"}, {"C", "D"}, {"E", "F"}});
  dataio::CloseSlot(dataslot::kKanri);  // a program with only the writer's handle open
  int moves = 0;
  keyindex::SetMoveObserver([&](const ChunkMove& m) { moves += m.target == MoveTarget::Blocks; });
  ExpectBothPathsAgree([] { ASSERT_TRUE(Fnc_ShiftBlockRecordsTokuisaki(0, 2)); });
  EXPECT_EQ(Block(kTokuiS1, 4).LowKey.Text(), "E");
  EXPECT_EQ(Block(kTokuiS1, 3).LowKey.Text(), "C");
  EXPECT_EQ(Block(kTokuiS1, 2).LowKey.Text(), "C");  // until the caller writes the new block there
  const int before = moves;
  EXPECT_TRUE(Fnc_ShiftBlockRecordsTokuisaki(0, 4));  // past RegionCount: nothing moves
  EXPECT_EQ(moves, before);
  ASSERT_TRUE(dataio::OpenSlot(dataslot::kKanri));
}

TEST_F(KeyIndexTest, OwnSlipNumberChangeMovesTheEntryBetweenBlocks) {
  const IndexUnderTest dheads1{"DHEADS1", 0, 0};
  for (int r = 1; r <= 120; ++r) ASSERT_TRUE(Store(dheads1, r, nullptr, std::to_string(r)));
  const auto entry = [](const std::string& number) { return IndexUnderTest::SlipEntry(0, number); };

  // 5 becomes 1000: it leaves block 1 and ends block 2 (numeric order: 1000
  // after 120, where text order would put it before 2).
  ASSERT_TRUE(Fnc_ChangeOwnSlipNumberDenpyou(5, entry("5"), entry("1000")));
  EXPECT_EQ(Mirror(dheads1, 5), 321);
  EXPECT_EQ(Block(dheads1, 1).LastSlot, 199);
  // 110 becomes 0: from block 2 to the front of block 1.
  ASSERT_TRUE(Fnc_ChangeOwnSlipNumberDenpyou(110, entry("110"), entry("0")));
  EXPECT_EQ(Mirror(dheads1, 110), 101);
  EXPECT_EQ(Block(dheads1, 1).LowKey.Text(), "0");
  ExpectHealthy(dheads1, 120);
}

// The record the readers' equal search finds for a customer number; 0 for none.
int32_t FindCustomer(const std::string& key) {
  std::vector<std::string> keys, names;
  std::vector<int32_t> recNos;
  int32_t count = 0, pos = 0;
  EXPECT_TRUE(Fnc_SearchCustomer(0, 1, kMatchEqual, key, keys, names, recNos, count, pos));
  return count == 1 ? recNos[0] : 0;
}

TEST_F(KeyIndexTest, AMappedIndexFollowsAResetAndDoesNotHoldItsFiles) {
  const uint64_t mapsBefore = files::CallCount(files::Call::Map);
  for (int r = 1; r <= 150; ++r) ASSERT_TRUE(Store(kTokuiS1, r, nullptr, Number8(r)));
  ASSERT_GT(files::CallCount(files::Call::Map), mapsBefore);  // the files are mapped, and stay so
  // The readers map the first set's files too.
  const uint64_t writerMaps = files::CallCount(files::Call::Map);
  EXPECT_EQ(FindCustomer(Number8(77)), 77);
  ASSERT_GT(files::CallCount(files::Call::Map), writerMaps);

  // The mappings hold no share marker: the reset, which refuses files that
  // any program holds open, deletes the three files and makes them anew ...
  ASSERT_TRUE(Fnc_ResetSearchIndexTokuisaki(0));
  // ... and the next update writes into the new files.
  ASSERT_TRUE(Store(kTokuiS1, 151, nullptr, Number8(151)));
  EXPECT_EQ(Kanri(kTokuiS1.HeaderRecord()).KanriLong[0], 1);
  EXPECT_EQ(Block(kTokuiS1, 1).FirstSlot, 101);
  EXPECT_EQ(TokuiEntry(101).RecNo, 151);
  EXPECT_EQ(Mirror(kTokuiS1, 151), 101);
  EXPECT_EQ(Mirror(kTokuiS1, 1), 0);
  // The readers read the new files, not the old ones they had mapped.
  EXPECT_EQ(FindCustomer(Number8(151)), 151);
  EXPECT_EQ(FindCustomer(Number8(77)), 0);
  ASSERT_TRUE(Fnc_RebuildSearchIndexTokuisaki(0, [](int32_t r, Typ_TokuiSearchEntry& e) {
    e.EntryKey.Set(Number8(r));
    return true;
  }));
  ExpectHealthy(kTokuiS1, 151);
}

// The readers' searches give the same through the shared mappings as
// through the handles (a test's file layer maps nothing: the entries of a
// block come in one read). Customer numbers from 0 to 249, most of them
// several times, fill blocks with runs of equal keys.
TEST_F(KeyIndexTest, ReadersFindTheSameThroughMappingsAndThroughTheHandles) {
  std::mt19937 random(31);
  char key[16];
  for (int r = 1; r <= 700; ++r) {
    std::snprintf(key, sizeof key, "%03u", static_cast<unsigned>(random() % 250));
    ASSERT_TRUE(Store(kTokuiS1, r, nullptr, key)) << r;
  }
  auto results = [] {
    std::ostringstream out;
    for (const char* k : {"", "000", "007", "07", "1", "123", "1230", "249", "25", "999"}) {
      for (int32_t match : {kMatchEqual, kMatchPrefix, kMatchFrom}) {
        for (int32_t max : {0, 1, 100}) {
          std::vector<std::string> keys, names;
          std::vector<int32_t> recNos;
          int32_t count = 0, pos = -1;
          out << Fnc_SearchCustomer(0, max, match, k, keys, names, recNos, count, pos) << ' ' << count << ' ' << pos;
          for (int32_t i = 0; i < count; ++i) out << ' ' << keys[static_cast<std::size_t>(i)] << '/' << recNos[static_cast<std::size_t>(i)];
          out << '\n';
        }
      }
    }
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{{"", "050"}, {"100", "100"}, {"2", "3"}}) {
      std::vector<int32_t> recNos;
      int32_t count = 0;
      out << Fnc_SelectCustomer(0, from, to, recNos, count) << ' ' << count;
      for (int32_t r : recNos) out << ' ' << r;
      out << '\n';
    }
    int32_t first = 0, last = 0;
    out << Fnc_GetFirstLastCustomer(1, first) << Fnc_GetFirstLastCustomer(0, last) << ' ' << first << ' ' << last;
    for (int32_t r : {1, 350, 700}) {
      int32_t next = 0, prev = 0;
      out << ' ' << Fnc_GetNextPrevCustomer(1, r, next) << Fnc_GetNextPrevCustomer(0, r, prev) << next << '/' << prev;
    }
    return out.str();
  };

  const uint64_t readsBefore = files::CallCount(files::Call::Read);
  const std::string mapped = results();
  // Through the mappings the entries, blocks and headers take no read call
  // (the next/previous steps read the mirror through its handle).
  EXPECT_LT(files::CallCount(files::Call::Read) - readsBefore, 10u);
  std::string unmapped;
  {
    fixture::FaultyIo layer;  // no fault armed: every call goes to the system
    unmapped = results();
  }
  EXPECT_EQ(mapped, unmapped);
  EXPECT_NE(mapped.find("\n1 1 "), std::string::npos);  // the equal searches found something
}

// A table cut short behind the file layer's back (the layer refuses that
// while any handle holds the file open) makes a mapped read meet pages past
// the end: the search reads what is left through the handle instead of
// ending the program.
TEST_F(KeyIndexTest, ATableCutShortUnderTheReadersEndsNoProgram) {
  for (int r = 1; r <= 300; ++r) ASSERT_TRUE(Store(kTokuiS1, r, nullptr, Number8(r)));
  EXPECT_EQ(FindCustomer(Number8(250)), 250);  // mapped, its length known
  std::filesystem::resize_file(DataFilePath[dataslot::kTokuiS1], 150 * 256);
  EXPECT_EQ(FindCustomer(Number8(250)), 0);
  EXPECT_EQ(FindCustomer(Number8(30)), 0);  // its block's last entry is gone
}

TEST_F(KeyIndexTest, ResetRefusesFilesAnotherProgramHoldsOpen) {
  const IndexUnderTest tokuis3{"TOKUIS3", 1, 2};
  const char* names[] = {"本店", "支店", "", "ＡＢＣ店", "abc"};
  for (int r = 1; r <= 150; ++r) ASSERT_TRUE(Store(tokuis3, r, nullptr, names[r % 5]));
  const Typ_Kanri before = Kanri(tokuis3.HeaderRecord());

  int16_t other = 0, err = 0;
  ASSERT_TRUE(Fnc_OpenRandomFile(DataFilePath[dataslot::kTokuiS1S + 2], other, fileio::kRangeLow, fileio::kAccessRead,
                                 fileio::kLockShared, 128, err));
  EXPECT_FALSE(Fnc_ResetSearchIndexTokuisaki(2));
  EXPECT_EQ(Kanri(tokuis3.HeaderRecord()).KanriLong[0], before.KanriLong[0]);
  ExpectHealthy(tokuis3, 150);  // this program's handles are open again
  Fnc_CloseFileNo(other, err);

  // Rebuilt in record order: the layout that insertion in record order gives.
  ASSERT_TRUE(Fnc_RebuildSearchIndexTokuisaki(2, [&](int32_t recNo, Typ_TokuiSearchEntry& e) {
    e = tokuis3.CustomerEntry(names[recNo % 5], recNo);
    return true;
  }));
  ExpectHealthy(tokuis3, 150);
  EXPECT_EQ(Kanri(tokuis3.HeaderRecord()).KanriLong[0], before.KanriLong[0]);
  EXPECT_EQ(Kanri(tokuis3.HeaderRecord()).KanriLong[1], before.KanriLong[1]);

  ASSERT_TRUE(Fnc_ResetSearchIndexTokuisaki(2));
  const Typ_Kanri after = Kanri(tokuis3.HeaderRecord());
  EXPECT_EQ(after.KanriLong[0], 0);
  EXPECT_EQ(after.KanriLong[1], 0);
  EXPECT_EQ(std::filesystem::file_size(DataFilePath[dataslot::kTokuiS1 + 2]), 0u);
  EXPECT_EQ(std::filesystem::file_size(DataFilePath[dataslot::kTokuiS1M + 2]), 0u);
}

// Seeded runs of 1,200 inserts and 300 key changes over few distinct keys:
// long runs of equal keys over full blocks, splits, removals that leave
// stale bounds and emptied blocks. The index must stay sound throughout.
struct RandomRun {
  IndexUnderTest ix;
  std::vector<std::string> keys;  // the distinct keys to draw from
  unsigned seed;
};

std::ostream& operator<<(std::ostream& os, const RandomRun& run) {
  return os << run.ix.name << "_seed" << run.seed;
}

class KeyIndexRandomTest : public KeyIndexTest, public ::testing::WithParamInterface<RandomRun> {};

TEST_P(KeyIndexRandomTest, InsertsAndKeyChangesKeepTheIndexSound) {
  const RandomRun& run = GetParam();
  std::mt19937 random(run.seed);
  const std::size_t distinct = 2 + run.seed % 4;
  ASSERT_LE(distinct, run.keys.size());
  std::vector<bool> ops(1500, false);  // true: a key change
  std::fill(ops.begin() + 1200, ops.end(), true);
  std::shuffle(ops.begin() + 1, ops.end(), random);  // the first one inserts

  std::vector<std::string> stored;  // key of record r at [r - 1]
  auto pick = [&] { return run.keys[random() % distinct]; };
  for (std::size_t i = 0; i < ops.size(); ++i) {
    if (ops[i]) {
      const int32_t r = static_cast<int32_t>(random() % stored.size()) + 1;
      const std::string fresh = pick();
      ASSERT_TRUE(Store(run.ix, r, &stored[static_cast<std::size_t>(r - 1)], fresh)) << "change " << i;
      stored[static_cast<std::size_t>(r - 1)] = fresh;
    } else {
      stored.push_back(pick());
      ASSERT_TRUE(Store(run.ix, static_cast<int32_t>(stored.size()), nullptr, stored.back())) << "insert " << i;
    }
    if (i % 500 == 499) {
      ASSERT_NO_FATAL_FAILURE(ExpectHealthy(run.ix, static_cast<int32_t>(stored.size())));
    }
  }
  ExpectHealthy(run.ix, 1200);
}

std::vector<RandomRun> RandomRuns() {
  const std::vector<std::pair<IndexUnderTest, std::vector<std::string>>> indexes = {
      {{"TOKUIS2", 1, 1}, {"", "ABC", "ABCD", "B", "ab"}},
      {{"GOODSS4", 2, 3}, {"りんご", "みかん", "ﾊﾞﾅﾅ", "Ａ商品", "№1"}},
      {{"DHEADS1", 0, 0}, {"9", "10", "100", "11", "0"}},
      {{"DHEADS5", 0, 4},
       {"0000000012 0020240131 0020240105", "0000000012 0020240131 0020240110", "0000000012 0000000000 0000000000",
        "0000000003 0020240229 0020240201", "0000000120 0020231231 0020231201"}},
  };
  std::vector<RandomRun> runs;
  for (const auto& [ix, keys] : indexes) {
    for (unsigned seed = 1; seed <= 4; ++seed) runs.push_back({ix, keys, seed});
  }
  return runs;
}

INSTANTIATE_TEST_SUITE_P(Seeded, KeyIndexRandomTest, ::testing::ValuesIn(RandomRuns()),
                         [](const auto& info) {
                           std::ostringstream name;
                           name << info.param;
                           return name.str();
                         });
}  // namespace
