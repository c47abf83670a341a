/*
 * Exercises the first/last and next/previous lookups by number key against tables each test fills
 * itself. The fixture's helpers store ledger records and slips, then the routines are called with
 * -1 or 0 for the direction and the record number they hand back is compared. Record numbers are
 * chosen to differ from key order wherever the two could be confused.
 */
#include "common/search/first_last.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/records/kanri_map.hpp"
#include "testing/search/search_test_support.hpp"

namespace {

using search_test::Customer;
using search_test::Product;
using search_test::SearchTest;
using search_test::Slip;

class FirstLastTest : public SearchTest {};

TEST_F(FirstLastTest, EmptyTablesGiveZero) {
  for (auto routine : {Fnc_GetFirstLastDenpyou, Fnc_GetFirstLastCustomer, Fnc_GetFirstLastSyouhin}) {
    for (int16_t dir : {-1, 0}) {
      // Starts at a value no empty table could yield, so the 0 below must have been written by the
      // routine.
      int32_t recNo = 99;
      EXPECT_TRUE(routine(dir, recNo));
      EXPECT_EQ(recNo, 0);
    }
  }
}

TEST_F(FirstLastTest, LedgersInTextOrder) {
  // Customer numbers compare as text: "10" sorts before "9" because '1' is below '9', so record 2
  // comes first.
  AddCustomer(Customer{.recNo = 1, .number = "9"}, {0});
  AddCustomer(Customer{.recNo = 2, .number = "10"}, {0});
  AddProduct(Product{.recNo = 5, .number = "P1"}, {0});
  int32_t first = 0, last = 0;
  EXPECT_TRUE(Fnc_GetFirstLastCustomer(-1, first));
  EXPECT_TRUE(Fnc_GetFirstLastCustomer(0, last));
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 1);
  EXPECT_TRUE(Fnc_GetFirstLastSyouhin(-1, first));
  EXPECT_TRUE(Fnc_GetFirstLastSyouhin(0, last));
  EXPECT_EQ(first, 5);
  EXPECT_EQ(last, 5);
}

TEST_F(FirstLastTest, SlipsPassOverDeletedEntries) {
  // Records 1 to 5 get numbers 10 to 50; with two digits each, text and numeric comparison give
  // the same order.
  for (int32_t n = 1; n <= 5; ++n) AddSlip(Slip{.recNo = n, .ownNo = std::to_string(n * 10)}, {0});
  auto remove = [&](int32_t n) {
    const Slip live{.recNo = n, .ownNo = std::to_string(n * 10)};
    Slip deleted = live;
    deleted.deleted = true;
    ChangeSlip(live, deleted, {0});
  };
  remove(1);
  remove(5);
  int32_t first = 0, last = 0;
  EXPECT_TRUE(Fnc_GetFirstLastDenpyou(-1, first));
  EXPECT_TRUE(Fnc_GetFirstLastDenpyou(0, last));
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 4);

  for (int32_t n : {2, 3, 4}) remove(n);
  first = last = 7;
  EXPECT_TRUE(Fnc_GetFirstLastDenpyou(-1, first));
  EXPECT_TRUE(Fnc_GetFirstLastDenpyou(0, last));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);
}

TEST_F(FirstLastTest, NeighboursInNumberOrderAcrossBlocks) {
  // 250 records in rising number order fill three blocks (100, 100, 50),
  // stored in record order 250 .. 1 so that record and entry order differ.
  auto number = [](int n) {
    char text[8];
    // Zero padding makes text order equal numeric order; unpadded, "10" would sort before "2".
    std::snprintf(text, sizeof text, "%04d", n);
    return std::string(text);
  };
  for (int n = 1; n <= 250; ++n) {
    AddCustomer(Customer{.recNo = 251 - n, .number = number(n)}, {0});
    AddProduct(Product{.recNo = 251 - n, .number = number(n)}, {0});
  }
  // Without several blocks the walk below would cross no boundary and prove less.
  ASSERT_EQ(BlockCount(KanriRecTokuiIndex), 3);
  ASSERT_EQ(BlockCount(KanriRecGoodsIndex), 3);
  for (auto step : {Fnc_GetNextPrevCustomer, Fnc_GetNextPrevSyouhin}) {
    // Walk the whole order both ways: every step lands on the neighbour.
    int32_t recNo = 250;  // number 0001
    for (int n = 2; n <= 250; ++n) {
      int32_t next = 0;
      ASSERT_TRUE(step(-1, recNo, next));
      ASSERT_EQ(next, 251 - n) << "after number " << n - 1;
      recNo = next;
    }
    int32_t none = 7;
    EXPECT_TRUE(step(-1, recNo, none));
    EXPECT_EQ(none, 0);
    // Starts from record 1 (number 0250), where the forward walk ended; the first step back
    // expects 251 - 249 = 2.
    for (int n = 249; n >= 1; --n) {
      int32_t prev = 0;
      ASSERT_TRUE(step(0, recNo, prev));
      ASSERT_EQ(prev, 251 - n) << "before number " << n + 1;
      recNo = prev;
    }
    EXPECT_TRUE(step(0, recNo, none));
    EXPECT_EQ(none, 0);
    // A record without an entry, or outside the ledger, has no neighbour.
    for (int32_t stray : {0, -3, 400}) {
      none = 7;
      EXPECT_TRUE(step(-1, stray, none)) << stray;
      EXPECT_EQ(none, 0) << stray;
    }
  }
}

}  // namespace
