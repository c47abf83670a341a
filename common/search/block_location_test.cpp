#include "common/search/block_location.hpp"

#include <gtest/gtest.h>

#include <string>

#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_table.hpp"
#include "testing/search/search_test_support.hpp"

namespace {

using search_test::OtherHandle;
using search_test::SearchTest;
using search_test::Slip;

class BlockLocationTest : public SearchTest {
 protected:
  // Ascending own numbers fill each block to 100 entries before the next
  // opens: three blocks with the lower bounds 100, 300 and 500.
  void StoreThreeBlocks() {
    int32_t rec = 0;
    for (int first : {100, 300, 500}) {
      for (int n = first; n < first + 100; ++n) AddSlip(Slip{.recNo = ++rec, .ownNo = std::to_string(n)}, {0});
    }
    ASSERT_EQ(BlockCount(KanriRecDenpyouIndex), 3);
    EXPECT_EQ(Block(dataslot::kDHeadS1S, 2).LowKey.Text(), "300");
    EXPECT_EQ(Block(dataslot::kDHeadS1S, 3).LowKey.Text(), "500");
  }
};

TEST_F(BlockLocationTest, StartsAtTheLastBlockBelowTheKeyOrBeforeAnEqualLowerBound) {
  StoreThreeBlocks();
  struct Case {
    const char* key;
    int32_t block;
  };
  // Numbers under kind 0; a key that does not read as a number counts as 0.
  for (const Case& c : {Case{"50", 1}, {"100", 1}, {"300", 1}, {"301", 2}, {"500", 2}, {"900", 3}, {"A1", 1}}) {
    int32_t block = -1;
    EXPECT_TRUE(Fnc_FindBlockNoDenpyou(0, c.key, block));
    EXPECT_EQ(block, c.block) << c.key;
  }
  // Under the dated kinds the same bounds compare as text: 9 sorts after 500,
  // 1000 between 100 and 300.
  DenpyouNoKind = 1;
  for (const Case& c : {Case{"9", 3}, {"1000", 1}, {"3000", 2}}) {
    int32_t block = -1;
    EXPECT_TRUE(Fnc_FindBlockNoDenpyou(0, c.key, block));
    EXPECT_EQ(block, c.block) << c.key;
  }
}

TEST_F(BlockLocationTest, EmptyIndexesGiveBlockZero) {
  int32_t block = -1;
  EXPECT_TRUE(Fnc_FindBlockNoDenpyou(4, "0000000012 0020240131", block));
  EXPECT_EQ(block, 0);
  block = -1;
  EXPECT_TRUE(Fnc_FindBlockNoCustomer(2, "", block));
  EXPECT_EQ(block, 0);
  block = -1;
  EXPECT_TRUE(Fnc_FindBlockNoSyouhin(3, "x", block));
  EXPECT_EQ(block, 0);
}

TEST_F(BlockLocationTest, FailuresLeaveTheBlockNumberAlone) {
  StoreThreeBlocks();
  int32_t block = 77;
  EXPECT_FALSE(Fnc_FindBlockNoDenpyou(5, "1", block));
  EXPECT_FALSE(Fnc_FindBlockNoCustomer(3, "1", block));
  EXPECT_FALSE(Fnc_FindBlockNoSyouhin(-1, "1", block));
  EXPECT_EQ(block, 77);
  EXPECT_TRUE(data.waits.empty());

  // The index header held by another workstation past the retries.
  OtherHandle other(DataFilePath[dataslot::kKanri], 256);
  ASSERT_TRUE(other.Lock(KanriRecDenpyouIndex));
  EXPECT_FALSE(Fnc_FindBlockNoDenpyou(0, "300", block));
  EXPECT_EQ(block, 77);
  EXPECT_EQ(data.waits, std::vector<int32_t>(11, 10));
}

}  // namespace
