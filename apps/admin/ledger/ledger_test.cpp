/*
 * Checks the default records, the bytes of a newly written ledger, the locked update of one record
 * and the reset of the day-counter file. The ledger tests share a fixture that opens KANRI.QRV in
 * a test data folder into slot 0. Expectations on the file use raw offsets, record r starting at
 * (r - 1) * 256, so a change to the record layout shows up here even when reader and writer still
 * agree with each other.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "apps/admin/ledger/kanri_defaults.hpp"
#include "apps/admin/ledger/ledger_file.hpp"
#include "apps/admin/ledger/scheck_file.hpp"
#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "platform/files/file_handle.hpp"
#include "testing/datafolder/data_folder.hpp"

namespace morvane {

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line-end bytes unchanged. A file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The range must lie inside the file, as nothing here checks it; the ledger test asserts the file
// size before its first call.
std::vector<uint8_t> Bytes(const std::vector<uint8_t>& file, std::size_t offset, std::size_t len) {
  return {file.begin() + static_cast<std::ptrdiff_t>(offset),
          file.begin() + static_cast<std::ptrdiff_t>(offset + len)};
}

// Positions of KanriByte that hold `value`.
std::vector<int> Where(const Typ_Kanri& rec, uint8_t value) {
  std::vector<int> at;
  for (int i = 0; i < 100; ++i) {
    if (rec.KanriByte[i] == value) at.push_back(i);
  }
  return at;
}

// Expands inclusive ranges into single positions: {26, 28}, {32, 32} gives 26, 27, 28, 32. The
// ranges must be listed in ascending order, because the result is compared with the ascending list
// from Where.
std::vector<int> Span(std::initializer_list<std::pair<int, int>> ranges) {
  std::vector<int> out;
  for (auto [a, b] : ranges) {
    for (int i = a; i <= b; ++i) out.push_back(i);
  }
  return out;
}

TEST(KanriRecord, BlankRecordHasSpaceNamesAndZeroNumbers) {
  Typ_Kanri rec;
  // The 0x55 fill makes a field that the function leaves untouched show up as neither space nor 0.
  std::memset(static_cast<void*>(&rec), 0x55, sizeof rec);
  Fnc_ClearKanriRecord(rec);
  for (const auto& line : rec.KanriName) EXPECT_EQ(line.Bytes(), std::string(20, ' '));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(rec.KanriLong[i] + rec.KanriLong2[i], 0);
  EXPECT_EQ(Where(rec, 0).size(), 100u);
}

// The value lists of the per-field default records, as positions per value.
TEST(KanriRecord, DefaultsOfTheSettingRecords) {
  struct Case {
    int32_t rec;
    uint8_t value;
    std::vector<int> at;
  };
  // A row lists all positions of one non-zero value, so a record with several values has several
  // rows. The count check further down relies on the rows being complete.
  const Case cases[] = {
      {KanriRecMoveTarget, 1, Span({{26, 28}, {32, 32}, {51, 57}, {59, 63}, {65, 66}, {68, 69}, {82, 89}})},
      {KanriRecDenpyouCharKind, 3, Span({{4, 4}, {25, 25}, {28, 32}, {35, 35}, {50, 50}, {53, 54}, {88, 88}})},
      {KanriRecDenpyouCharKind, 4, Span({{56, 56}, {58, 58}, {60, 61}, {64, 69}, {82, 87}})},
      {KanriRecDenpyouCharKind, 5, Span({{5, 5}, {33, 34}, {89, 89}})},
      {KanriRecGoodsIme, 3, {0, 3, 4, 6, 9, 10}},
      {KanriRecGoodsIme, 4, {1, 2, 5, 7, 8}},
      {KanriRecGoodsCharKind, 3, {0, 3, 4}},
      {KanriRecGoodsCharKind, 4, {6, 9, 10}},
      {KanriRecTokuiIme, 3, {0, 3, 4, 5, 6}},
      {KanriRecTokuiIme, 4, {1, 2}},
      {KanriRecTokuiCharKind, 3, {0, 3, 4, 5, 6}},
      {KanriRecDenpyouIme, 3,
       Span({{4, 5}, {7, 7}, {10, 18}, {25, 25}, {28, 35}, {50, 50}, {53, 54}, {56, 56}, {58, 58}, {60, 61},
             {64, 69}, {82, 89}})},
      {KanriRecDenpyouIme, 4, Span({{8, 9}, {19, 19}, {26, 27}, {51, 52}, {55, 55}, {57, 57}, {59, 59}})},
      {KanriRecOption, 1, {0, 1, 50, 52, 55, 56, 57, 58, 59, 60, 62, 64}},
      {KanriRecOption, 5, {61, 63}},
      {KanriRecOption, 11, {51}},
      {KanriRecOption, 2, {97}},
  };
  for (const auto& c : cases) {
    Typ_Kanri rec;
    ASSERT_TRUE(Fnc_GetDefaultKanriRecord(c.rec, rec));
    EXPECT_EQ(Where(rec, c.value), c.at) << "record " << c.rec << " value " << int(c.value);
  }
  // Nothing else is set in those records.
  for (int32_t r : {5, 7, 8, 9, 10, 11, 22, 24}) {
    Typ_Kanri rec;
    Fnc_GetDefaultKanriRecord(r, rec);
    std::size_t set = 0;
    // Adds up the rows of this record. Record 24 has 12 + 2 + 1 + 1 = 16 positions, so 84 of its
    // 100 bytes must be 0.
    for (const auto& c : cases) set += c.rec == r ? c.at.size() : 0;
    EXPECT_EQ(100 - Where(rec, 0).size(), set) << "record " << r;
    EXPECT_EQ(rec.KanriName[0].Bytes(), std::string(20, ' '));
  }

  // Samples where the numbering within a group starts again: byte 6 holds 6 and byte 7 holds 0,
  // while byte 75 holds 0 and byte 89, 14 fields on, holds 14.
  Typ_Kanri order;
  Fnc_GetDefaultKanriRecord(KanriRecMoveOrder, order);
  EXPECT_EQ(order.KanriByte[6], 6);
  EXPECT_EQ(order.KanriByte[7], 0);
  EXPECT_EQ(order.KanriByte[35], 10);
  EXPECT_EQ(order.KanriByte[69], 19);
  EXPECT_EQ(order.KanriByte[75], 0);
  EXPECT_EQ(order.KanriByte[89], 14);
  for (int32_t r : {KanriRecXlsPattern1, KanriRecXlsPattern2}) {
    Typ_Kanri xls;
    Fnc_GetDefaultKanriRecord(r, xls);
    // Both patterns begin with item code 1 and have code 50 in byte 49; the 0 in byte 50 ends the
    // list.
    EXPECT_EQ(xls.KanriByte[0], 1);
    EXPECT_EQ(xls.KanriByte[49], 50);
    EXPECT_EQ(xls.KanriByte[50], 0);
  }
  // Records such as 4, 14, 20 and 37 get their content only when a whole ledger is written; asked
  // for as a default they stay blank.
  for (int32_t r : {1, 2, 3, 4, 14, 18, 20, 25, 37}) {
    Typ_Kanri rec;
    Fnc_GetDefaultKanriRecord(r, rec);
    EXPECT_EQ(Where(rec, 0).size(), 100u) << r;
    EXPECT_EQ(rec.KanriLong[0] + rec.KanriLong[1], 0) << r;
  }
}

class NewLedger : public ::testing::Test {
 protected:
  // The open creates a missing ledger empty, so a test has no records to read until it writes
  // them.
  void SetUp() override {
    path_ = data_.DataDir() + "KANRI.QRV";
    int16_t err;
    ASSERT_TRUE(Fnc_OpenKanriSlot(path_, err));
  }
  // Harmless after a test that has closed the ledger itself, since closing an empty slot does
  // nothing.
  void TearDown() override { Fnc_CloseKanriSlot(); }

  // As a member it outlives TearDown, so the ledger is closed before the folder object is
  // destroyed.
  fixture::DataFolder data_;
  std::string path_;
};

TEST_F(NewLedger, ThirtySevenRecordsByteForByte) {
  ASSERT_TRUE(Fnc_WriteNewKanriRecords(2, 24));
  Fnc_CloseKanriSlot();
  const auto file = ReadAll(path_);
  // 37 records of 256 bytes.
  ASSERT_EQ(file.size(), 9472u);
  // Record numbers start at 1, so record 4 is copied from byte 768. Only the record itself is
  // copied, not the padding behind it in the slot.
  auto rec = [&](int r) {
    Typ_Kanri k;
    std::memcpy(&k, file.data() + (r - 1) * 256, sizeof k);
    return k;
  };

  // Record 23: the default key table in 80 bytes.
  const std::vector<uint8_t> keys = {1, 0, 2, 0, 3, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0, 11, 0, 16, 0};
  const std::vector<uint8_t> codes = {0x71, 0, 0x72, 0, 0x73, 0, 0x75, 0, 0x76, 0,
                                      0x77, 0, 0x78, 0, 0x79, 0, 0x7b, 0, 0x1b, 0};
  const std::vector<uint8_t> zeros(20, 0);
  // Record 23 starts at 22 * 256 = 5632. Its 80 bytes are compared as four runs of 20.
  EXPECT_EQ(Bytes(file, 5632, 20), keys);
  EXPECT_EQ(Bytes(file, 5652, 20), zeros);
  EXPECT_EQ(Bytes(file, 5672, 20), codes);
  EXPECT_EQ(Bytes(file, 5692, 20), zeros);
  // Record 24's data version and record 37's invoice settings.
  EXPECT_EQ(file[6125], 2);
  // Record 37 starts at 9216, and its KanriLong fields follow the three 20-byte name lines, at
  // 9276. The 12 bytes are three 32-bit numbers, low byte first: tax rate 5, rounding 1, date
  // basis 0.
  EXPECT_EQ(Bytes(file, 9276, 12), (std::vector<uint8_t>{5, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));

  // Record 4: the chosen numbering.
  EXPECT_EQ(rec(4).KanriLong[kanri4::kDenpyouNoCounter], 24);
  EXPECT_EQ(rec(4).KanriLong[kanri4::kDenpyouNoKind], 2);
  EXPECT_EQ(rec(4).KanriLong[kanri4::kDHeadCount], 0);

  // Every record with the shape of the general record matches its default.
  for (int r = 1; r <= 37; ++r) {
    // These records hold more than the default function supplies, or have another shape, so each
    // is checked separately above or below.
    if (r == 4 || r == 12 || r == 13 || r == 14 || r == 15 || r == 16 || r == 20 || r == 21 || r == 23 ||
        r == 37) {
      continue;
    }
    Typ_Kanri expected;
    Fnc_GetDefaultKanriRecord(r, expected);
    EXPECT_EQ(std::memcmp(file.data() + (r - 1) * 256, &expected, sizeof expected), 0) << "record " << r;
    // The record takes 240 bytes of its 256-byte slot; the other 16 must be zero.
    EXPECT_EQ(Bytes(file, (r - 1) * 256 + 240, 16), std::vector<uint8_t>(16, 0)) << "record " << r;
  }
  for (int r : {14, 15, 16}) EXPECT_EQ(Where(rec(r), 127).size(), 100u) << r;
  // Offset 16 * 256 is the start of record 17, so records 20 and 21 must repeat the first export
  // pattern, which the loop above has matched with its default.
  for (int r : {20, 21}) EXPECT_EQ(Bytes(file, (r - 1) * 256, 256), Bytes(file, 16 * 256, 256)) << r;
  // Record 12: 256 spaces; record 13: the reserved print options.
  EXPECT_EQ(Bytes(file, 11 * 256, 256), std::vector<uint8_t>(256, ' '));
  Typ_PrintOption print;
  std::memcpy(&print, file.data() + 12 * 256, sizeof print);
  EXPECT_EQ(print.FontName.Text(), "ＭＳ 明朝");
  // The last byte shows that the fixed-length name is filled up with spaces, which Text() leaves
  // out.
  EXPECT_EQ(print.FontName.Bytes().back(), ' ');
  EXPECT_EQ(float(print.FontSize), 11.0f);
  EXPECT_EQ(int32_t(print.PaperWidth), 11);
  EXPECT_EQ(int32_t(print.PaperHeight), 5);
  EXPECT_EQ(print.PSAssign + print.DpNoPrint + print.SetDefPerChk, 0);
}

TEST_F(NewLedger, UpdateUnderTheLockKeepsTheOtherFields) {
  ASSERT_TRUE(Fnc_WriteNewKanriRecords(0, 0));
  const auto result = Fnc_UpdateKanriRecord<Typ_Kanri>(KanriRecOption, [](Typ_Kanri& rec) {
    rec.KanriByte[kanri_option::kDeliveryDays] = 7;
  });
  EXPECT_EQ(result, KanriUpdate::Done);
  Typ_Kanri rec;
  ASSERT_TRUE(Fnc_ReadKanri(KanriRecOption, rec, false));
  EXPECT_EQ(rec.KanriByte[kanri_option::kDeliveryDays], 7);
  // The data version shares record 24 with the options, so an update that built the record afresh
  // instead of editing what it read would lose it.
  EXPECT_EQ(rec.KanriByte[kDataVersionByte], 2);

  // Another program holds the record: nothing is written.
  files::Handle other;
  int16_t err;
  ASSERT_TRUE(other.Open(path_, files::Access::ReadWrite, files::Share::Shared, files::Create::OpenExisting, err));
  // Locks the whole slot of record 24, bytes 5888 to 6143, through a second handle, so the update
  // cannot get its own lock.
  ASSERT_TRUE(other.Lock((KanriRecOption - 1) * 256, 256, err));
  bool edited = false;
  EXPECT_EQ(Fnc_UpdateKanriRecord<Typ_Kanri>(KanriRecOption, [&](Typ_Kanri&) { edited = true; }),
            KanriUpdate::NotLocked);
  // The edit must not even be called without the lock.
  EXPECT_FALSE(edited);
}

TEST_F(NewLedger, FailedFreshReadWritesNothing) {
  ASSERT_TRUE(Fnc_WriteNewKanriRecords(0, 0));
  Fnc_CloseKanriSlot();
  const auto before = ReadAll(path_);
  // A handle that can lock and write but not read.
  int16_t fileNo = 0, err = 0;
  ASSERT_TRUE(Fnc_OpenRandomFile(path_, fileNo, fileio::kRangeHigh, fileio::kAccessWrite, fileio::kLockShared,
                                 256, err));
  // The file number goes into the slot table by hand, because Fnc_OpenKanriSlot opens for reading
  // and writing and would not give the failing read.
  FileNoTable[dataslot::kKanri] = fileNo;
  bool edited = false;
  EXPECT_EQ(Fnc_UpdateKanriRecord<Typ_Kanri>(KanriRecOption, [&](Typ_Kanri&) { edited = true; }),
            KanriUpdate::ReadFailed);
  EXPECT_FALSE(edited);
  Fnc_CloseKanriSlot();
  // Comparing the whole file would also reveal a blank record written over the old one.
  EXPECT_EQ(ReadAll(path_), before);
}

TEST_F(NewLedger, VersionOfALedgerByPath) {
  EXPECT_EQ(Fnc_ReadDataVersionAt(path_), 0);  // empty
  int16_t err;
  // The version lookup above has closed slot 0, so the ledger must be opened again before records
  // can be written.
  ASSERT_TRUE(Fnc_OpenKanriSlot(path_, err));
  ASSERT_TRUE(Fnc_WriteNewKanriRecords(0, 0));
  EXPECT_EQ(Fnc_ReadDataVersionAt(path_), 2);
  EXPECT_EQ(FileNoTable[dataslot::kKanri], 0);
  // A missing file would be created empty; the missing folder makes the open itself fail, which
  // must give 0 as well.
  EXPECT_EQ(Fnc_ReadDataVersionAt(data_.DataDir() + "missing/KANRI.QRV"), 0);
}

TEST(SCheckFile, ResetLeavesExactlyThirtySevenThousandZeroRecords) {
  fixture::DataFolder data;
  const std::string path = DataFilePath[dataslot::kSCheck];
  // 200,000 bytes is longer than the 37,000 * 4 = 148,000 expected, so the reset has to shorten
  // the file as well as zero it.
  std::ofstream(path, std::ios::binary) << std::string(200000, '\x07');
  ASSERT_TRUE(Fnc_ResetSCheckFile());
  EXPECT_EQ(ReadAll(path), std::vector<uint8_t>(148000, 0));

  // The second round starts without a file, which the reset must create at full length.
  fs::remove(path);
  ASSERT_TRUE(Fnc_ResetSCheckFile());
  EXPECT_EQ(fs::file_size(path), 148000u);
}

TEST(SCheckFile, FileHeldOpenElsewhereIsLeftAlone) {
  fixture::DataFolder data;
  const std::string path = DataFilePath[dataslot::kSCheck];
  std::ofstream(path, std::ios::binary) << std::string(40, '\x07');
  files::Handle other;
  int16_t err;
  ASSERT_TRUE(other.Open(path, files::Access::Read, files::Share::Shared, files::Create::OpenExisting, err));
  EXPECT_FALSE(Fnc_ResetSCheckFile());
  // The reset empties the file as it opens it, so 40 unchanged bytes prove that the open itself
  // was refused.
  EXPECT_EQ(ReadAll(path), std::vector<uint8_t>(40, 7));
}

}  // namespace

}  // namespace morvane
