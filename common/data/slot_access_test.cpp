/*
 * Exercises slot access on real files in a temporary directory, with waits recorded instead of
 * slept. OpenSlot puts a file into FileNoTable as the program would, while OpenOther opens the
 * same file again outside the table to play another user. The tests then check file sizes after
 * padding, the number of waits on a locked record, and what a failed or short read leaves behind.
 * FileNoTable, RetryWait and the wait hook are process-wide, so TearDown has to put them back for
 * the next test.
 */
#include "common/data/slot_access.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "common/data/slot_table.hpp"
#include "common/fileio/file_numbers.hpp"

namespace {

namespace fs = std::filesystem;

class SlotAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep parallel runs apart; the removal below clears what an earlier
    // run with the same id may have left.
    dir_ = fs::temp_directory_path() / ("slot_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    dataio::SetWaitFunction([this](int32_t ms) { waits_.push_back(ms); });
    RetryWait = 10;
  }
  void TearDown() override {
    // Walks the whole table, not just the first set, since tests also open second-set slots such
    // as kSCheck2.
    for (auto& no : FileNoTable) {
      int16_t e;
      if (no) Fnc_CloseFileNo(no, e);
    }
    for (int16_t no : extra_) {
      int16_t e;
      Fnc_CloseFileNo(no, e);
    }
    // The hook captures this fixture, so it must be gone before the fixture is destroyed.
    dataio::SetWaitFunction(nullptr);
    RetryWait = 0;
    fs::remove_all(dir_);
  }
  void OpenSlot(int slot, std::size_t initialBytes = 0) {
    const std::string path = (dir_ / dataslot::FileName(slot)).string();
    // Filled with 'x' so that old content can be told from the zero bytes of padding. The
    // temporary stream closes at the end of the statement, so the bytes are in the file before it
    // is opened below.
    if (initialBytes) std::ofstream(path, std::ios::binary) << std::string(initialBytes, 'x');
    int16_t no = 0, err;
    ASSERT_TRUE(Fnc_OpenRandomFile(path, no, fileio::kRangeHigh, 3, 4, dataslot::RecordLength(slot), err));
    FileNoTable[static_cast<std::size_t>(slot)] = no;
  }
  int16_t OpenOther(int slot) {
    int16_t no = 0, err;
    EXPECT_TRUE(Fnc_OpenRandomFile((dir_ / dataslot::FileName(slot)).string(), no, fileio::kRangeHigh, 3, 4,
                                   dataslot::RecordLength(slot), err));
    extra_.push_back(no);
    return no;
  }
  uint64_t SizeOf(int slot) { return fs::file_size(dir_ / dataslot::FileName(slot)); }

  fs::path dir_;
  std::vector<int32_t> waits_;
  std::vector<int16_t> extra_;
};

TEST_F(SlotAccessTest, PaddingFillsBlankRecordsUpToTheOneBeingWritten) {
  // For kTokui2, 1024 bytes are 2 records, so records 3 and 4 are padded; the last one ends at 3 *
  // 512 + 342 because only the used part is written.
  struct Case { int slot; std::size_t initial; int32_t record; uint64_t sizeAfter; } cases[] = {
      {dataslot::kDHead, 708, 5, 768 * 3 + 708},   // one record in its used part: records 2-4
      {dataslot::kGoodsS1M, 0, 3, 8},              // empty mirror: records 1 and 2
      {dataslot::kDMeisai, 256 * 4, 5, 256 * 4},   // k records, padded for k + 1: nothing
      {dataslot::kTokui2, 512 * 2, 5, 512 * 3 + 342},
      {dataslot::kKanri, 0, 30, 0},                // the management ledger is never padded
      {dataslot::kSCheck2, 0, 2, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot);
    OpenSlot(c.slot, c.initial);
    EXPECT_TRUE(Fnc_PadRandomFile(static_cast<int16_t>(c.slot), c.record));
    EXPECT_EQ(SizeOf(c.slot), c.sizeAfter);
  }
  std::ifstream in(dir_ / "DHEAD.QRV", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(bytes.substr(0, 708), std::string(708, 'x'));
  // The gap between the used part of record 1 and the start of record 2 must read as zeros too.
  EXPECT_EQ(bytes.substr(708), std::string(768 * 3 + 708 - 708, '\0'));
  EXPECT_FALSE(Fnc_PadRandomFile(60, 3));  // a slot that is not open
}

TEST_F(SlotAccessTest, LockedRecordIsRetriedElevenTimesThenGivesUp) {
  OpenSlot(dataslot::kGoods);
  int16_t other = OpenOther(dataslot::kGoods), err;
  ASSERT_TRUE(Fnc_LockRecord(other, 1, err));
  char rec[152];
  std::fill(std::begin(rec), std::end(rec), 'q');
  dataio::Retry retry;
  EXPECT_FALSE(dataio::ReadSlot(dataslot::kGoods, 1, rec, sizeof rec, retry));
  // Eleven waits mean twelve attempts: the budget is checked after each failure and before the
  // wait.
  EXPECT_EQ(waits_, std::vector<int32_t>(11, 10));
  EXPECT_EQ(retry.LastError(), 70);

  // The budget is shared by every access of one call.
  waits_.clear();
  dataio::Retry shared;
  int16_t calls = 0;
  // Fails on calls 1 to 6 and succeeds on 7, spending 6 retries; the next access fails on 8 and 9,
  // which makes 8. The last one has 3 left and gives up at 11.
  EXPECT_TRUE(shared.Do([&](int16_t& e) { ++calls; e = 70; return calls > 6; }));
  EXPECT_TRUE(shared.Do([&](int16_t& e) { ++calls; e = 70; return calls > 9; }));
  EXPECT_FALSE(shared.Do([&](int16_t& e) { e = 70; return false; }));
  EXPECT_EQ(shared.Count(), 11);
}

TEST_F(SlotAccessTest, OtherErrorsAreNotRetried) {
  dataio::Retry retry;
  char rec[4];
  EXPECT_FALSE(dataio::ReadSlot(dataslot::kGoodsS1M, 1, rec, sizeof rec, retry));  // slot not open
  EXPECT_TRUE(waits_.empty());
  EXPECT_NE(retry.LastError(), 70);
}

TEST_F(SlotAccessTest, TypedReadStartsFromTheBlankRecord) {
  struct Small { int32_t a; char text[4]; };
  OpenSlot(dataslot::kGoodsS1M);
  Small s{7, {'a', 'b', 'c', 'd'}};
  dataio::Retry retry;
  ASSERT_TRUE(dataio::WriteRecord(dataslot::kGoodsS1M, 1, s.a, retry));
  int32_t v = 99;
  // Record 4 lies past the end of a one-record file: the read still succeeds, and the 99 must be
  // replaced by the blank value.
  ASSERT_TRUE(dataio::ReadRecord(dataslot::kGoodsS1M, 4, v, retry));
  EXPECT_EQ(v, 0);
  ASSERT_TRUE(dataio::ReadRecord(dataslot::kGoodsS1M, 1, v, retry));
  EXPECT_EQ(v, 7);
}

}  // namespace
