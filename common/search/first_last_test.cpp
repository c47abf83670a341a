#include "common/search/first_last.hpp"

#include <gtest/gtest.h>

#include "common/search/search_test_support.hpp"

namespace {

using search_test::Customer;
using search_test::Product;
using search_test::SearchTest;
using search_test::Slip;

class FirstLastTest : public SearchTest {};

TEST_F(FirstLastTest, EmptyTablesGiveZero) {
  for (auto routine : {Fnc_GetFirstLastDenpyou, Fnc_GetFirstLastCustomer, Fnc_GetFirstLastSyouhin}) {
    for (int16_t dir : {-1, 0}) {
      int32_t recNo = 99;
      EXPECT_TRUE(routine(dir, recNo));
      EXPECT_EQ(recNo, 0);
    }
  }
}

TEST_F(FirstLastTest, LedgersInTextOrder) {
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

}  // namespace
