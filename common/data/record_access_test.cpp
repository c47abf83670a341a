#include "common/data/record_access.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_lock.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/fileio/file_numbers.hpp"
#include "platform/files/file_handle.hpp"
#include "testing/datafolder/data_folder.hpp"

namespace {

namespace fs = std::filesystem;

using fixture::OtherHandle;

class RecordAccessTest : public ::testing::Test {
 protected:
  fixture::DataFolder data;
};

TEST_F(RecordAccessTest, ReaderOfALockedRecordWaitsElevenTimesAndLeavesItBlank) {
  data.OpenAll();
  Typ_Goods g{};
  g.SyouhinNo.Set("00000001");
  dataio::Retry r;
  ASSERT_TRUE(dataio::WriteRecord(dataslot::kGoods, 1, g, r));
  OtherHandle other(dataslot::kGoods);
  ASSERT_TRUE(other.Lock(1));
  Typ_Goods read;
  read.SyouhinNo.Set("junk");
  EXPECT_FALSE(Fnc_ReadGoods(1, read));
  EXPECT_EQ(data.waits, std::vector<int32_t>(11, 10));
  EXPECT_EQ(read.SyouhinNo.Text(), "");

  // A file that is not open is not retried.
  data.waits.clear();
  Fnc_CloseSyouhinFiles();
  EXPECT_FALSE(Fnc_ReadGoods(1, read));
  EXPECT_TRUE(data.waits.empty());
}

TEST_F(RecordAccessTest, CustomerPartsFailApart) {
  data.OpenAll();
  dataio::Retry r;
  Typ_Tokui t{};
  t.SyaName.Set("丸山商店");
  Typ_Tokui2 t2{};
  ASSERT_TRUE(dataio::WriteRecord(dataslot::kTokui, 3, t, r));
  ASSERT_TRUE(dataio::WriteRecord(dataslot::kTokui2, 3, t2, r));
  OtherHandle other(dataslot::kTokui2);
  ASSERT_TRUE(other.Lock(3));
  Typ_Tokui rt;
  Typ_Tokui2 rt2;
  EXPECT_FALSE(Fnc_ReadCustomer(3, rt, rt2));
  EXPECT_EQ(rt.SyaName.Text(), "丸山商店");
}

TEST_F(RecordAccessTest, LedgerWritersLockWriteAndUnlockThroughOneHandle) {
  data.CreateLedger();
  Typ_Kanri rec{};
  rec.KanriLong[0] = 41;
  ASSERT_TRUE(Fnc_WriteKanri(40, rec, false));
  EXPECT_EQ(fs::file_size(DataFilePath[0]), 39u * 256 + 240);
  Typ_Kanri back;
  ASSERT_TRUE(Fnc_ReadKanri(40, back, false));
  EXPECT_EQ(back.KanriLong[0], 41);

  // Another workstation holds the record: nothing is written.
  OtherHandle other(dataslot::kKanri);
  ASSERT_TRUE(other.Lock(40));
  rec.KanriLong[0] = 99;
  EXPECT_FALSE(Fnc_WriteKanri(40, rec, false));
  ASSERT_TRUE(other.Unlock(40));
  ASSERT_TRUE(Fnc_ReadKanri(40, back, false));
  EXPECT_EQ(back.KanriLong[0], 41);

  // The per-installation file takes the alternate flag.
  Typ_Text256 printer{};
  printer.TextData.Set("PDF");
  ASSERT_TRUE(Fnc_WriteText256(2, printer, true));
  Typ_Text256 p;
  ASSERT_TRUE(Fnc_ReadText256(2, p, true));
  EXPECT_EQ(p.TextData.Text(), "PDF");
  EXPECT_EQ(fs::file_size(DataFilePath[dataslot::kKanri2]), 256u + 256);
}

TEST_F(RecordAccessTest, RecordFourHeldThroughTheSecondHandleBlocksTheFirst) {
  data.CreateLedger();
  ASSERT_TRUE(Fnc_OpenKanriFile2());
  int16_t err;
  ASSERT_TRUE(Fnc_LockRecord(FileNoTable[100], KanriRecDenpyou, err));
  Typ_Kanri rec;
  EXPECT_FALSE(Fnc_ReadKanri(KanriRecDenpyou, rec, false));

  // A program starting now does not guess the numbering kind: it waits for
  // record 4 as a save waits for it, then gives up; it reads the record as
  // soon as the slip save elsewhere lets it go.
  Fnc_CloseAllFiles();
  ASSERT_TRUE(Fnc_OpenKanriFile2());
  ASSERT_TRUE(Fnc_LockRecord(FileNoTable[100], KanriRecDenpyou, err));
  data.waits.clear();
  EXPECT_FALSE(Fnc_OpenKanriFiles());
  EXPECT_EQ(data.waits, std::vector<int32_t>(dataio::kLockWaits, 10));
  Fnc_CloseAllFiles();
  ASSERT_TRUE(Fnc_OpenKanriFile2());
  ASSERT_TRUE(Fnc_LockRecord(FileNoTable[100], KanriRecDenpyou, err));
  data.waits.clear();
  dataio::SetWaitFunction([&](int32_t ms) {
    data.waits.push_back(ms);
    if (data.waits.size() == 37) Fnc_UnlockRecord(FileNoTable[100], KanriRecDenpyou, err);
  });
  EXPECT_TRUE(Fnc_OpenKanriFiles());
  EXPECT_EQ(data.waits.size(), 37u);
}

TEST_F(RecordAccessTest, NumberingKindAndSetFailures) {
  data.CreateLedger();
  for (auto [stored, kind] : {std::pair{7, 0}, {-1, 0}, {3, 3}, {1, 1}}) {
    Typ_Kanri rec{};
    rec.KanriLong[3] = stored;
    ASSERT_TRUE(Fnc_WriteKanri(KanriRecDenpyou, rec, false));
    Fnc_CloseAllFiles();
    ASSERT_TRUE(Fnc_OpenKanriFiles());
    EXPECT_EQ(DenpyouNoKind, kind) << stored;
  }

  // The third file of the product set cannot be opened: the two opened
  // before it are closed again, and their files can be deleted.
  fs::create_directory(DataFilePath[dataslot::kGoodsS1M]);
  EXPECT_FALSE(Fnc_OpenSyouhinFiles());
  EXPECT_EQ(FileNoTable[dataslot::kGoods], 0);
  EXPECT_EQ(FileNoTable[dataslot::kGoodsS1], 0);
  EXPECT_EQ(FileNoTable[dataslot::kGoodsS1M], 0);
  EXPECT_FALSE(files::IsFileInUse(DataFilePath[dataslot::kGoods], false));
  EXPECT_TRUE(Fnc_CloseSyouhinFiles());

  ASSERT_TRUE(Fnc_OpenDenpyouFiles2());
  EXPECT_NE(FileNoTable[143], 0);
  EXPECT_TRUE(Fnc_CloseDenpyouFiles2());
  EXPECT_TRUE(Fnc_CloseDenpyouFiles2());
}

TEST_F(RecordAccessTest, FunctionKeyTableDefaultsWhenNeverStored) {
  data.CreateLedger();
  const int16_t defaults[10] = {113, 114, 115, 117, 118, 119, 120, 121, 123, 27};
  Typ_FKeyTable t;
  ASSERT_TRUE(Fnc_ReadFKeyTable(t));
  for (int s = 0; s < 10; ++s) EXPECT_EQ(t.KeyCode[s], defaults[s]);
  EXPECT_EQ(t.KeyIdx[9], 16);
  EXPECT_EQ(t.KeyCode[10], 0);

  struct Case { int setSlot; int16_t index; bool keptAsStored; } cases[] = {
      {0, 0, false},   // everything on F1 counts as never stored
      {5, 4, true},    // one slot of 2-9 set is a stored table
      {1, 4, false},   // slots 0 and 1 are not looked at
  };
  for (const auto& c : cases) {
    Typ_Kanri raw{};
    auto* stored = reinterpret_cast<Typ_FKeyTable*>(&raw);
    stored->KeyIdx[c.setSlot] = c.index;
    stored->KeyCode[c.setSlot] = static_cast<int16_t>(112 + c.index);
    ASSERT_TRUE(Fnc_WriteKanri(KanriRecFKey, raw, false));
    ASSERT_TRUE(Fnc_ReadFKeyTable(t));
    EXPECT_EQ(t.KeyCode[9], c.keptAsStored ? 0 : 27) << c.setSlot;
  }
}

}  // namespace
