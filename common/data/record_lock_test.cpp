#include "common/data/record_lock.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/data/record_access.hpp"
#include "common/data/slot_table.hpp"
#include "testing/datafolder/data_folder.hpp"

namespace {

using fixture::OtherHandle;

class RecordLockTest : public ::testing::Test {
 protected:
  void SetUp() override { data.CreateLedger(); }
  fixture::DataFolder data;
};

// Every way out of a scope gives the record free: the end of the scope, an
// early return, and a release before the end.
TEST_F(RecordLockTest, LockIsHeldInItsScopeAndFreeOnEveryWayOut) {
  OtherHandle other(dataslot::kKanri);
  {
    dataio::RecordLock lock(dataslot::kKanri, KanriRecTokui);
    ASSERT_TRUE(lock.Held());
    EXPECT_FALSE(other.Lock(KanriRecTokui));
    EXPECT_TRUE(other.Lock(KanriRecGoods));  // only its own record
    EXPECT_TRUE(other.Unlock(KanriRecGoods));
  }
  EXPECT_TRUE(other.Lock(KanriRecTokui));
  EXPECT_TRUE(other.Unlock(KanriRecTokui));

  auto earlyReturn = [](bool stop) {
    dataio::RecordLock lock(dataslot::kKanri, KanriRecTokui);
    if (stop) return false;
    return lock.Held();
  };
  EXPECT_FALSE(earlyReturn(true));
  EXPECT_TRUE(other.Lock(KanriRecTokui));
  EXPECT_TRUE(other.Unlock(KanriRecTokui));

  dataio::RecordLock lock(dataslot::kKanri, KanriRecTokui);
  ASSERT_TRUE(lock.Held());
  lock.Release();
  EXPECT_FALSE(lock.Held());
  EXPECT_TRUE(other.Lock(KanriRecTokui));
  // The object holds nothing now: its end does not release another's lock.
}

// A writer's counter lock waits RetryWait between its rounds of attempts:
// it gets the record as soon as the other writer lets it go, and gives up
// after kLockWaits waits (about 2 s) of a lock held longer. The immediate
// lock never waits.
TEST_F(RecordLockTest, ABoundedLockWaitsForTheRecordWithinItsBound) {
  RetryWait = 10;
  auto other = std::make_unique<OtherHandle>(dataslot::kKanri);
  ASSERT_TRUE(other->Lock(KanriRecGoods));
  {
    dataio::RecordLock immediate(dataslot::kKanri, KanriRecGoods);
    EXPECT_FALSE(immediate.Held());
    EXPECT_TRUE(data.waits.empty());
    dataio::RecordLock bounded(dataslot::kKanri, KanriRecGoods, dataio::LockWait::Bounded);
    EXPECT_FALSE(bounded.Held());
    EXPECT_EQ(bounded.Error(), 70);
    EXPECT_EQ(data.waits, std::vector<int32_t>(dataio::kLockWaits, 10));
  }
  data.waits.clear();
  dataio::SetWaitFunction([&](int32_t ms) {
    data.waits.push_back(ms);
    if (data.waits.size() == 37) other.reset();  // the other save ends
  });
  dataio::RecordLock bounded(dataslot::kKanri, KanriRecGoods, dataio::LockWait::Bounded);
  EXPECT_TRUE(bounded.Held());
  EXPECT_EQ(data.waits.size(), 37u);
}

TEST_F(RecordLockTest, RecordHeldElsewhereOrSlotNotOpenIsNotLockedAndNotWritten) {
  OtherHandle other(dataslot::kKanri);
  ASSERT_TRUE(other.Lock(KanriRecOption));
  dataio::RecordLock taken(dataslot::kKanri, KanriRecOption);
  EXPECT_FALSE(taken.Held());
  EXPECT_EQ(taken.Error(), 70);
  Typ_Kanri rec;
  rec.KanriByte[0] = 9;
  dataio::Retry retry;
  EXPECT_FALSE(taken.Read(rec, retry));
  EXPECT_EQ(rec.KanriByte[0], 0);  // blank after a failed read
  EXPECT_FALSE(taken.Write(rec, retry));
  EXPECT_TRUE(data.waits.empty());  // a lock is tried at once, never waited for

  dataio::RecordLock closed(dataslot::Second(dataslot::kKanri), KanriRecOption);
  EXPECT_FALSE(closed.Held());
  EXPECT_EQ(closed.Error(), 52);
}

TEST_F(RecordLockTest, ReadUnderTheLockSeesWhatAnotherProgramWroteBefore) {
  Typ_Kanri counter;
  counter.KanriLong[kanri2::kTokuiCount] = 41;
  ASSERT_TRUE(Fnc_WriteKanri(KanriRecTokui, counter, false));

  dataio::RecordLock lock(dataslot::kKanri, KanriRecTokui);
  ASSERT_TRUE(lock.Held());
  dataio::Retry retry;
  Typ_Kanri fresh;
  ASSERT_TRUE(lock.Read(fresh, retry));
  EXPECT_EQ(fresh.KanriLong[kanri2::kTokuiCount], 41);
  fresh.KanriLong[kanri2::kTokuiCount] = 42;
  ASSERT_TRUE(lock.Write(fresh, retry));
  // A second lock of the record is refused, through this handle too: its
  // writer writes nothing while the lock is held.
  EXPECT_FALSE(Fnc_WriteKanri(KanriRecTokui, counter, false));
  lock.Release();
  Typ_Kanri back;
  ASSERT_TRUE(Fnc_ReadKanri(KanriRecTokui, back, false));
  EXPECT_EQ(back.KanriLong[kanri2::kTokuiCount], 42);
}

}  // namespace
