#include "common/search/ledger_search.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/record_lock.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri_map.hpp"
#include "common/search/stored_records.hpp"
#include "testing/search/search_test_support.hpp"

namespace {

using search_test::Customer;
using search_test::Product;
using search_test::SearchTest;

std::string Padded(int n, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*d", width, n);
  return text;
}

struct Found {
  std::vector<std::string> keys, names;
  std::vector<int32_t> recNos;
  int32_t count = -1;
  int32_t pos = 0;

  bool Customers(int16_t keyNo, int32_t maxCount, int32_t match, const std::string& key) {
    return Fnc_SearchCustomer(keyNo, maxCount, match, key, keys, names, recNos, count, pos);
  }
  bool Products(int16_t keyNo, int32_t maxCount, int32_t match, const std::string& key) {
    return Fnc_SearchSyouhin(keyNo, maxCount, match, key, keys, names, recNos, count, pos);
  }
};

class LedgerSearchTest : public SearchTest {};

TEST_F(LedgerSearchTest, CustomerNumbersSortAsText) {
  AddCustomer(Customer{.recNo = 1, .number = "9", .company = "九商事", .store = "本店"}, {0});
  AddCustomer(Customer{.recNo = 2, .number = "10", .company = "十物産", .store = ""}, {0});
  AddCustomer(Customer{.recNo = 3, .number = "90", .company = "九十", .store = "駅前店"}, {0});
  AddCustomer(Customer{.recNo = 4, .number = "00009"}, {0});
  AddCustomer(Customer{.recNo = 5, .number = "00090"}, {0});
  AddCustomer(Customer{.recNo = 6, .number = "00010"}, {0});

  Found from9;
  EXPECT_TRUE(from9.Customers(0, 100, 2, "9"));
  EXPECT_EQ(from9.count, 2);
  EXPECT_EQ(from9.keys[0], "9");
  EXPECT_EQ(from9.keys[1], "90");
  EXPECT_EQ(from9.names[0], "九商事 本店");
  EXPECT_EQ(from9.names[1], "九十 駅前店");
  EXPECT_EQ(from9.recNos[1], 3);

  Found padded;
  EXPECT_TRUE(padded.Customers(0, 0, 1, "000"));
  EXPECT_EQ(padded.keys, (std::vector<std::string>{"00009", "00010", "00090"}));
  EXPECT_EQ(padded.recNos, (std::vector<int32_t>{4, 6, 5}));

  Found one;
  EXPECT_TRUE(one.Customers(0, 1, 0, "10"));
  EXPECT_EQ(one.recNos, std::vector<int32_t>{2});
  EXPECT_EQ(one.names[0], "十物産");

  // A key longer than the 20-character field finds nothing unless listed from.
  const std::string tooLong(21, '0');
  for (int32_t match : {0, 1}) {
    Found none;
    EXPECT_TRUE(none.Customers(0, 0, match, tooLong));
    EXPECT_EQ(none.count, 0) << match;
  }
  Found after;
  EXPECT_TRUE(after.Customers(0, 0, 2, tooLong));
  EXPECT_EQ(after.keys, (std::vector<std::string>{"00009", "00010", "00090", "10", "9", "90"}));
}

TEST_F(LedgerSearchTest, MaximumCountAndNegativeMaximum) {
  for (int n = 1; n <= 150; ++n) AddCustomer(Customer{.recNo = n, .number = Padded(n, 4)}, {0});
  Found limited;
  EXPECT_TRUE(limited.Customers(0, 100, 2, "0001"));
  EXPECT_EQ(limited.count, 100);
  EXPECT_EQ(limited.recNos.back(), 100);
  Found all;
  EXPECT_TRUE(all.Customers(0, 0, 2, "0001"));
  EXPECT_EQ(all.count, 150);
  EXPECT_EQ(all.recNos.size(), 150u);
  Found negative;
  negative.keys = {"kept"};
  EXPECT_FALSE(negative.Customers(0, -5, 2, "0001"));
  EXPECT_EQ(negative.keys, std::vector<std::string>{"kept"});
}

TEST_F(LedgerSearchTest, RangesOfCustomerNumbersAndCompanyNames) {
  for (int n = 1; n <= 100; ++n) {
    AddCustomer(Customer{.recNo = n, .number = Padded(n, 4), .company = n % 2 ? "B社" : "A社"}, {0, 1});
  }
  AddCustomer(Customer{.recNo = 101, .number = "0101", .company = "BC物産"}, {0, 1});
  AddCustomer(Customer{.recNo = 102, .number = "0102", .company = "C商店"}, {0, 1});

  std::vector<int32_t> recNos;
  int32_t count = -1;
  EXPECT_TRUE(Fnc_SelectCustomer(0, "0010", "0020", recNos, count));
  std::vector<int32_t> expected;
  for (int n = 10; n <= 20; ++n) expected.push_back(n);
  EXPECT_EQ(recNos, expected);

  struct Case {
    const char* from;
    const char* to;
    int32_t count;
  };
  const Case cases[] = {
      {"10", "20", 0},   // not zero-filled: 10 sorts after 0102
      {"0020", "0010", 0},
      {"", "0005", 5},   // from the start of the table
      {"0100", "", 3},   // an empty end is open
  };
  for (const Case& c : cases) {
    recNos.clear();
    EXPECT_TRUE(Fnc_SelectCustomer(0, c.from, c.to, recNos, count));
    EXPECT_EQ(count, c.count) << c.from << "-" << c.to;
  }

  // Company names: the end B excludes B社 and BC物産 (B sorts before them);
  // an empty end takes everything from the start on.
  recNos.clear();
  EXPECT_TRUE(Fnc_SelectCustomer(1, "A社", "B", recNos, count));
  EXPECT_EQ(count, 50);
  recNos.clear();
  EXPECT_TRUE(Fnc_SelectCustomer(1, "B", "", recNos, count));
  EXPECT_EQ(count, 52);
  EXPECT_EQ(recNos.back(), 102);

  // Listing everything appends after what the caller counted.
  recNos = {-1};
  count = 1;
  EXPECT_TRUE(Fnc_SelectCustomer(kSelectAllByName, "", "", recNos, count));
  EXPECT_EQ(count, 103);
  EXPECT_EQ(recNos[0], -1);
  EXPECT_EQ(recNos[1], 2);  // A社, the first in name order
  EXPECT_EQ(recNos.back(), 102);

  EXPECT_FALSE(Fnc_SelectCustomer(3, "", "", recNos, count));
  EXPECT_FALSE(Fnc_SelectSyouhin(kSelectAllByName, "", "", recNos, count));
}

TEST_F(LedgerSearchTest, ProductsWithoutCodeTwoOverSeveralBlocks) {
  // 410 products with an empty product code 2, then 200 with codes.
  AddProduct(Product{.recNo = 1, .number = "0001", .name = "一番"}, {2, 3});
  for (int n = 2; n <= 410; ++n) AddProduct(Product{.recNo = n, .number = Padded(n, 4)}, {2});
  for (int n = 411; n <= 610; ++n) {
    AddProduct(Product{.recNo = n, .number = Padded(n, 4), .code2 = "C" + Padded(n, 4)}, {2});
  }
  ExpectRunFromBlockOne(dataslot::kGoodsS1S + 2, KanriRecGoodsIndex + 2, 1, "");

  Found first;
  EXPECT_TRUE(first.Products(2, 1, 0, ""));
  EXPECT_EQ(first.recNos, std::vector<int32_t>{1});
  Found blanks;
  EXPECT_TRUE(blanks.Products(2, 0, 1, ""));
  EXPECT_EQ(blanks.count, 610);  // every key begins with the empty text
  std::vector<int32_t> recNos;
  int32_t count = 0;
  EXPECT_TRUE(Fnc_SelectSyouhin(2, "", " ", recNos, count));
  EXPECT_EQ(count, 410);

  Found byName;
  EXPECT_TRUE(byName.Products(3, 1, 0, "一番"));
  EXPECT_EQ(byName.keys[0], "一番");
  EXPECT_EQ(byName.names[0], "一番");
}

TEST_F(LedgerSearchTest, UpperBoundsWiderThanTheEntriesDoNotHideAKey) {
  // Three blocks: 0001-0100, 0101-0200, 0201-0250.
  for (int n = 1; n <= 250; ++n) AddCustomer(Customer{.recNo = n, .number = Padded(n, 4)}, {0});
  ASSERT_EQ(BlockCount(KanriRecTokuiIndex), 3);
  // Removals leave upper bounds above the last entries; give the first two
  // blocks such a bound above every key of the third.
  for (int32_t b : {1, 2}) {
    Typ_SearchBlock block = Block(dataslot::kTokuiS1S, b);
    block.HighKey.Set("0300");
    dataio::Retry retry;
    ASSERT_TRUE(dataio::WriteRecord(dataslot::kTokuiS1S, b, block, retry));
  }
  for (int n : {1, 100, 101, 200, 201, 250}) {
    Found exact;
    EXPECT_TRUE(exact.Customers(0, 1, 0, Padded(n, 4)));
    EXPECT_EQ(exact.recNos, std::vector<int32_t>{n}) << n;
  }
}

}  // namespace

namespace {

// A customer or product counts from its ledger's counter on: records past it
// (a new save that has not ended) are passed over by every search, whatever
// the tables hold. The counter is read as the writers lock it: a read waits
// while another writer holds it, as long as a save waits for the lock and no
// longer; a writer's transaction of this program gives its own count.
TEST_F(LedgerSearchTest, RecordsPastTheCounterAreNotFound) {
  for (int r = 1; r <= 3; ++r) {
    AddCustomer(Customer{.recNo = r, .number = std::to_string(r), .company = "社", .store = ""});
    AddProduct(Product{.recNo = r, .number = std::to_string(r), .name = "品"});
  }
  for (int32_t record : {KanriRecTokui, KanriRecGoods}) {
    Typ_Kanri counter;
    ASSERT_TRUE(Fnc_ReadKanri(record, counter, false));
    counter.KanriLong[0] = 2;
    ASSERT_TRUE(Fnc_WriteKanri(record, counter, false));
  }
  auto listed = [](bool customers) {
    std::vector<int32_t> recNos;
    int32_t count = 0;
    const bool ok = customers ? Fnc_SelectCustomer(kSelectAllByNumber, "", "", recNos, count)
                              : Fnc_SelectSyouhin(kSelectAllByNumber, "", "", recNos, count);
    recNos.resize(static_cast<std::size_t>(ok ? count : 0));
    return ok ? recNos : std::vector<int32_t>{-1};
  };
  for (bool customers : {true, false}) {
    SCOPED_TRACE(customers ? "customers" : "products");
    const int32_t record = customers ? KanriRecTokui : KanriRecGoods;
    Found three;
    EXPECT_TRUE(customers ? three.Customers(0, 1, kMatchEqual, "3") : three.Products(0, 1, kMatchEqual, "3"));
    EXPECT_EQ(three.count, 0);
    EXPECT_EQ(listed(customers), (std::vector<int32_t>{1, 2}));
    bool stored = true;
    EXPECT_TRUE(customers ? Fnc_CustomerStored(3, stored) : Fnc_SyouhinStored(3, stored));
    EXPECT_FALSE(stored);
    {
      StoredCountHeld held(record, 3);
      EXPECT_EQ(listed(customers), (std::vector<int32_t>{1, 2, 3}));
    }
    // Another workstation's save holds the counter: the read waits for it.
    auto other = std::make_unique<search_test::OtherHandle>(dataslot::kKanri);
    ASSERT_TRUE(other->Lock(record));
    int waits = 0;
    dataio::SetWaitFunction([&](int32_t) {
      if (++waits == 30) other.reset();
    });
    EXPECT_EQ(listed(customers), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(waits, 30);
    // Held longer than a save waits: the search fails.
    other = std::make_unique<search_test::OtherHandle>(dataslot::kKanri);
    ASSERT_TRUE(other->Lock(record));
    waits = 0;
    dataio::SetWaitFunction([&](int32_t) { ++waits; });
    EXPECT_EQ(listed(customers), std::vector<int32_t>{-1});
    EXPECT_EQ(waits, dataio::kLockWaits);
    other.reset();
    dataio::SetWaitFunction({});
  }
}

}  // namespace
