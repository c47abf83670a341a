// What another workstation's reader may meet while an update runs, and what
// decides between a rewrite in place and a move.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "keyindex/keyindex.hpp"
#include "testing/ledgers/ledgers.hpp"

namespace {

std::string Number8(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%08d", n);
  return text;
}

Typ_TokuiSearchEntry Entry(const std::string& key) {
  Typ_TokuiSearchEntry e = Fnc_GetBlankTokuiSearchEntry();
  e.EntryKey.Set(key);
  return e;
}

class UpdateOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 1; i <= customers_; ++i) ASSERT_EQ(ledgers_.AddCustomer(Number8(i), "株式会社テスト", "本店"), i);
    ledgers_.Folder().OpenAllSecond();
  }
  void TearDown() override { keyindex::SetYieldHook(nullptr); }

  // Every slot that a block record of TOKUIS1 claims, as a reader reads
  // them through the first handle set: the record numbers found there.
  static std::vector<int32_t> RecordsInBlocks() {
    std::vector<int32_t> found;
    Typ_Kanri header;
    EXPECT_TRUE(Fnc_ReadKanri(KanriRecTokuiIndex, header, false));
    dataio::Retry retry;
    for (int32_t b = 1; b <= header.KanriLong[0]; ++b) {
      Typ_SearchBlock block;
      EXPECT_TRUE(dataio::ReadRecord(dataslot::kTokuiS1S, b, block, retry));
      for (int32_t s = block.FirstSlot; s >= 101 && s <= block.LastSlot; ++s) {
        Typ_TokuiSearchEntry e;
        EXPECT_TRUE(dataio::ReadRecord(dataslot::kTokuiS1, s, e, retry));
        found.push_back(e.RecNo);
      }
    }
    return found;
  }

  static void ExpectSound() {
    keyindex::IndexReport report;
    ASSERT_TRUE(Fnc_CheckSearchIndexTokuisaki(0, report, 0));
    for (const auto& p : report.problems) ADD_FAILURE() << p.Describe();
    EXPECT_TRUE(report.Ok());
  }

  int customers_ = 101;  // block 1 holds 1-100, block 2 only 101
  fixture::Ledgers ledgers_;
};

// A removal blanks the slot it frees and walks the mirror, letting the event
// loop run meanwhile; the block record gives up the slot first, so that no
// reader finds a blank slot inside a block.
TEST_F(UpdateOrderTest, RemovalGivesUpTheSlotBeforeItIsBlanked) {
  int yields = 0;
  keyindex::SetYieldHook([&] {
    ++yields;
    for (int32_t r : RecordsInBlocks()) ASSERT_GE(r, 1) << "a blank slot inside a block, yield " << yields;
  });
  // Record 50 leaves the middle of block 1; record 101, the only entry of
  // block 2, leaves it, and the block with it.
  for (int r : {50, 101}) {
    const Typ_TokuiSearchEntry old = Entry(Number8(r));
    ASSERT_TRUE(Fnc_UpdateSearchIndexTokuisaki(0, r, &old, Entry(Number8(1000 + r)))) << r;
  }
  EXPECT_GT(yields, 0);
  keyindex::SetYieldHook(nullptr);
  ExpectSound();
}

// The caller builds the old entry from the record as stored; when that copy
// is wrong (a main record blanked by a failed write reads with an empty key)
// and matches the new entry, the key that stands in the index decides: it
// differs, so the entry moves instead of being rewritten out of order.
TEST_F(UpdateOrderTest, RewriteInPlaceOnlyUnderTheStoredKey) {
  const Typ_TokuiSearchEntry blank = Entry("");
  ASSERT_TRUE(Fnc_UpdateSearchIndexTokuisaki(0, 50, &blank, blank));
  ExpectSound();
  Typ_SearchMirror mirror;
  dataio::Retry retry;
  ASSERT_TRUE(dataio::ReadRecord(dataslot::kTokuiS1M, 50, mirror, retry));
  EXPECT_EQ(mirror.EntrySlot, 101);  // the empty key sorts first

  // The same key as stored: rewritten where it stands, nothing moves.
  Typ_TokuiSearchEntry renamed = Entry(Number8(60));
  renamed.SyaName.Set("有限会社テスト");
  const Typ_TokuiSearchEntry stale = Entry("");
  ASSERT_TRUE(dataio::ReadRecord(dataslot::kTokuiS1M, 60, mirror, retry));
  ASSERT_TRUE(Fnc_UpdateSearchIndexTokuisaki(0, 60, &stale, renamed));
  Typ_TokuiSearchEntry stored;
  ASSERT_TRUE(dataio::ReadRecord(dataslot::kTokuiS1, mirror.EntrySlot, stored, retry));
  EXPECT_EQ(stored.RecNo, 60);
  EXPECT_EQ(stored.SyaName.Text(), "有限会社テスト");
  ExpectSound();
}

}  // namespace
