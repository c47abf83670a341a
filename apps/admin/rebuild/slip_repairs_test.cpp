/*
 * Runs both slip repairs on ledger files built for each test and then compares records, whole
 * files and the report. SlipRepairs adds slips and sets counters; LinkedLines adds a desktop
 * folder and a fixed clock, so the report's name and text are known beforehand. Several tests take
 * the lock on record 4 through another handle, either to block a repair or to show that it let go.
 */
#include "apps/admin/rebuild/slip_repairs.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "apps/admin/rebuild/search_key_rebuild.hpp"
#include "common/data/data_files.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri.hpp"
#include "common/records/kanri_map.hpp"
#include "platform/codepage/codepage.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace morvane {

namespace {

namespace fs = std::filesystem;

// Uses EXPECT because ASSERT needs a function that returns void. A failed read marks the test as
// failed and the record is still returned.
template <typename T>
T Record(int slot, int32_t recNo) {
  dataio::Retry retry;
  T rec;
  EXPECT_TRUE(dataio::ReadRecord(slot, recNo, rec, retry));
  return rec;
}

// A failed ASSERT leaves only this helper; the calling test goes on.
template <typename T>
void Store(int slot, int32_t recNo, const T& rec) {
  dataio::Retry retry;
  ASSERT_TRUE(dataio::WriteRecord(slot, recNo, rec, retry));
}

// Binary mode keeps CR LF and record bytes as they are. A file that cannot be opened gives "".
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SlipRepairs : public ::testing::Test {
 protected:
  // The flag is global, so a value left by an earlier test would stop the repairs at once.
  SlipRepairs() { SearchKeyReNewCancel = 0; }

  int32_t AddSlip(const std::string& ownNo, int lines = 0) {
    fixture::SlipFields slip;
    slip.ownNo = ownNo;
    for (int i = 0; i < lines; ++i) {
      Typ_DMeisai line{};
      // Each line of a slip gets its own text, "品0", "品1" and so on, so the lines of one slip can
      // be told apart.
      line.Hinmei.Set("品" + std::to_string(i));
      slip.lines.push_back(line);
    }
    return ledgers_.AddSlip(slip);
  }
  void SetCounter(int field, int32_t value) {
    // Reads the record first, so the other counters in it keep their values.
    Typ_Kanri rec = Record<Typ_Kanri>(dataslot::kKanri, KanriRecDenpyou);
    rec.KanriLong[field] = value;
    Store(dataslot::kKanri, KanriRecDenpyou, rec);
  }
  std::string Own(int32_t recNo) { return Record<Typ_DHead>(dataslot::kDHead, recNo).JisyaDenpyouNoText.Text(1); }

  fixture::Ledgers ledgers_;
  testui::ScriptedUi ui_;
  forms::Label label_;
  forms::ProgressBar bar_;
};

TEST_F(SlipRepairs, DuplicateUnderRunningNumbersTakesTheNextFreeNumber) {
  ledgers_.SetDenpyouNoKind(0);
  AddSlip("500");
  const int32_t second = AddSlip("500");
  AddSlip("501");
  SetCounter(kanri4::kDenpyouNoCounter, 501);
  EXPECT_TRUE(Fnc_RepairDuplicateDenpyouNo(ui_, label_));
  const Typ_DHead head = Record<Typ_DHead>(dataslot::kDHead, second);
  // 500 + 1 gives 501, which the third slip holds; 501 + 2 gives 503, which is free.
  EXPECT_EQ(head.JisyaDenpyouNoText.Text(1), "503");
  EXPECT_EQ(head.JisyaDenpyouNo.ToInteger(), 503);
  EXPECT_EQ(Own(1), "500");
  EXPECT_EQ(Record<Typ_Kanri>(dataslot::kKanri, KanriRecDenpyou).KanriLong[kanri4::kDenpyouNoCounter], 503);
  // The caption's 0 is the place in the list of duplicates, not a record number.
  EXPECT_EQ(label_.Caption(), "重複伝票№の書き換え中(0-503)");
  // The lock can only be taken from here if the repair has released it.
  fixture::OtherHandle other(dataslot::kKanri);
  EXPECT_TRUE(other.Lock(KanriRecDenpyou));
}

TEST_F(SlipRepairs, DuplicateUnderMonthlyNumbersWrapsTheSerial) {
  ledgers_.SetDenpyouNoKind(1);
  AddSlip("24029999");
  const int32_t second = AddSlip("24029999");
  const int32_t third = AddSlip("24029999");
  std::vector<std::string> tried;
  // Notes each number asked for but lets the real lookup answer. When the third slip is handled,
  // 24020000 is not on disk yet, so only the repair's own list can refuse it.
  EXPECT_TRUE(Fnc_RepairDuplicateDenpyouNo(ui_, label_, [&](const std::string& n) {
    tried.push_back(n);
    return Fnc_ExistDenpyouNo(n);
  }));
  ASSERT_FALSE(tried.empty());
  EXPECT_EQ(tried.front(), "24020000");
  EXPECT_EQ(Own(second), "24020000");
  // The third never gets the number just given to the second.
  EXPECT_EQ(Own(third), "24020001");
}

TEST_F(SlipRepairs, NothingIsRewrittenWhenRecordFourIsHeldOrNoNumberIsFree) {
  ledgers_.SetDenpyouNoKind(0);
  AddSlip("7");
  AddSlip("7");
  const std::string before = Bytes(DataFilePath[dataslot::kDHead]);
  {
    fixture::OtherHandle other(dataslot::kKanri);
    ASSERT_TRUE(other.Lock(KanriRecDenpyou));
    EXPECT_TRUE(Fnc_RepairDuplicateDenpyouNo(ui_, label_));
  }
  EXPECT_TRUE(Bytes(DataFilePath[dataslot::kDHead]) == before);
  // With every number in use, the tries climb from 7 until try 14142 passes 99999999. The slip
  // then keeps its number and the run still counts as normal.
  EXPECT_TRUE(Fnc_RepairDuplicateDenpyouNo(ui_, label_, [](const std::string&) { return true; }));
  EXPECT_TRUE(Bytes(DataFilePath[dataslot::kDHead]) == before);
}

TEST_F(SlipRepairs, BlockOfASlotOnBothHandleSets) {
  ledgers_.SetDenpyouNoKind(0);
  for (int i = 1; i <= 250; ++i) {
    fixture::SlipFields slip;
    slip.ownNo = std::to_string(i);
    slip.customer = i;
    slip.company = "社";
    slip.store = "店";
    ledgers_.AddSlip(slip);
  }
  // Set 1 reads through the second handles, so they must be open before the loop.
  ledgers_.Folder().OpenAllSecond();
  struct Case { int32_t slot, block; };
  for (int16_t set : {0, 1}) {
    for (int16_t kind : {0, 4}) {
      // The cases test both ends of each filled range: slots 101 to 200 in block 1, 301 to 400 in
      // block 2 and 501 to 550 in block 3, which makes 250 slots for 250 slips.
      for (const Case& c : {Case{101, 1}, Case{150, 1}, Case{200, 1}, Case{301, 2}, Case{400, 2}, Case{501, 3},
                            Case{550, 3}}) {
        // The block number stays as it was when no block holds the slot, so -1 would show a miss.
        int32_t block = -1;
        EXPECT_TRUE(Fnc_FindBlockOfPosDenpyou(kind, c.slot, block, set));
        EXPECT_EQ(block, c.block) << set << " " << kind << " " << c.slot;
      }
    }
  }
}

class LinkedLines : public SlipRepairs {
 protected:
  LinkedLines() {
    // Lies under the test's own folder, so no report reaches the user's desktop. It has to be
    // created here because the repair does not make the folder.
    desktop_ = ledgers_.Folder().Root() / "desktop";
    fs::create_directories(desktop_);
  }
  // Gives 2025-01-07 08:09:10; the one-digit parts show that the name and the first line are
  // padded with zeros.
  static std::tm At() {
    std::tm tm{};
    tm.tm_year = 125;
    tm.tm_mon = 0;
    tm.tm_mday = 7;
    tm.tm_hour = 8;
    tm.tm_min = 9;
    tm.tm_sec = 10;
    return tm;
  }
  std::string Report() { return cp932::Decode(Bytes((desktop_ / "20250107080910_連動明細の伝票.txt").string())); }
  // The fixed part of the report down to the row of 91 dashes, with the time that At gives.
  static std::string Head() {
    return "修復日時：2025/01/07 08:09:10\r\n連動していたデータは同一行で示します。\r\n"
           "自社伝票番号 - 明細行番号でカンマ(,)区切りで表します。\r\n"
           "自社伝票番号10010001の1行目と自社伝票番号10010005の2行目が連動していた場合の例を下に示します。\r\n"
           "例：\r\n10010001 - 1 , 10010005 - 2\r\n\r\n" +
           std::string(91, '-') + "\r\n";
  }
  fs::path desktop_;
};

TEST_F(LinkedLines, NoLinkWritesTheHeadAndChangesNothing) {
  ledgers_.SetDenpyouNoKind(0);
  AddSlip("11", 2);
  AddSlip("12", 1);
  const std::string heads = Bytes(DataFilePath[dataslot::kDHead]);
  const std::string lines = Bytes(DataFilePath[dataslot::kDMeisai]);
  std::string path;
  EXPECT_TRUE(Fnc_RepairLinkedMeisai(ui_, label_, bar_, path, At, desktop_.string()));
  EXPECT_EQ(path, (desktop_ / "20250107080910_連動明細の伝票.txt").string());
  EXPECT_EQ(Report(), Head() + "連動した明細行は、ありません。\r\n");
  EXPECT_TRUE(Bytes(DataFilePath[dataslot::kDHead]) == heads);
  EXPECT_TRUE(Bytes(DataFilePath[dataslot::kDMeisai]) == lines);
}

TEST_F(LinkedLines, ALineOfThreeSlipsGetsTwoCopies) {
  ledgers_.SetDenpyouNoKind(0);
  AddSlip("11", 1);
  AddSlip("12", 1);
  AddSlip("13", 1);
  const int32_t shared = Record<Typ_DHead>(dataslot::kDHead, 1).MeisaiRecNo[0];
  // Slips 2 and 3 now list the line of slip 1, so one line record has three holders.
  for (int32_t r : {2, 3}) {
    Typ_DHead head = Record<Typ_DHead>(dataslot::kDHead, r);
    head.MeisaiRecNo[0] = shared;
    Store(dataslot::kDHead, r, head);
  }
  // Read before the repair, so the copies are expected at count + 1 for slip 2 and count + 2 for
  // slip 3.
  const int32_t count = Record<Typ_Kanri>(dataslot::kKanri, KanriRecDenpyou).KanriLong[kanri4::kDMeisaiCount];
  std::string path;
  EXPECT_TRUE(Fnc_RepairLinkedMeisai(ui_, label_, bar_, path, At, desktop_.string()));
  EXPECT_EQ(Report(), Head() + "11 - 1 , 12 - 1 , 13 - 1\r\n");
  EXPECT_EQ(Record<Typ_Kanri>(dataslot::kKanri, KanriRecDenpyou).KanriLong[kanri4::kDMeisaiCount], count + 2);
  EXPECT_EQ(Record<Typ_DHead>(dataslot::kDHead, 1).MeisaiRecNo[0], shared);
  EXPECT_EQ(Record<Typ_DHead>(dataslot::kDHead, 2).MeisaiRecNo[0], count + 1);
  EXPECT_EQ(Record<Typ_DHead>(dataslot::kDHead, 3).MeisaiRecNo[0], count + 2);
  const Typ_DMeisai original = Record<Typ_DMeisai>(dataslot::kDMeisai, shared);
  for (int32_t copy : {count + 1, count + 2}) {
    const Typ_DMeisai line = Record<Typ_DMeisai>(dataslot::kDMeisai, copy);
    // Compares the whole record, so a copy that lost any field would fail.
    EXPECT_EQ(std::memcmp(&line, &original, sizeof line), 0) << copy;
  }
  fixture::OtherHandle other(dataslot::kKanri);
  EXPECT_TRUE(other.Lock(KanriRecDenpyou));
}

TEST_F(LinkedLines, AnUnwritableDesktopStopsWithItsMessage) {
  AddSlip("11", 1);
  ui_.ExpectMessage("デスクトップに連動明細の情報用ファイルが作成できません。\r\n修復を中止します。");
  // Starts with a text to show that the path is cleared even when no report is made.
  std::string path = "earlier";
  // The folder "missing" does not exist, so the report cannot be opened and the run ends before
  // the lock.
  EXPECT_FALSE(Fnc_RepairLinkedMeisai(ui_, label_, bar_, path, At, (desktop_ / "missing").string()));
  EXPECT_EQ(path, "");
  ui_.Verify();
}

}  // namespace

}  // namespace morvane
