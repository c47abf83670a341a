/*
 * Checks the default layout as it lands on disk and the mapping between slots and records. The
 * file tests prepare the data folder, open the files with CreateLedger(), run
 * Fnc_SeikyuLayoutFileInit and compare raw bytes as well as records read back through the access
 * functions. Content that must exist beforehand is written before CreateLedger(). The mapping
 * tests need no files.
 */
#include "apps/invoice/layout/seikyu_layout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "common/data/record_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri.hpp"
#include "testing/datafolder/data_folder.hpp"

namespace seplin {

namespace invoice {
namespace {

// The loop variable is unsigned so that bytes from 80 up print as two digits and fit the buffer:
// two digits, a blank and the terminator.
std::string Hex(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

class LayoutFileTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return folder_.InstallDir() + name; }

  // A file that cannot be opened gives an empty string, so a size of 0 does not tell a missing
  // file from an empty one.
  std::string FileBytes(const char* name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Bytes of record r (from 1) at a field offset; past the end reads as zero.
  std::string Field(const char* name, int32_t r, std::size_t offset, std::size_t width) const {
    std::string all = FileBytes(name);
    std::string out(width, '\0');
    // Records count from 1 and lie 256 bytes apart: record 251 starts at byte 64000.
    const std::size_t at = static_cast<std::size_t>(r - 1) * kSprintSlotLength + offset;
    for (std::size_t i = 0; i < width && at + i < all.size(); ++i) out[i] = all[at + i];
    return out;
  }
  std::string Record(const char* name, int32_t r) const { return Field(name, r, 0, kSprintSlotLength); }
  void Write(const char* name, const std::string& bytes) {
    std::ofstream(Path(name), std::ios::binary | std::ios::trunc) << bytes;
  }

  fixture::DataFolder folder_;
};

TEST_F(LayoutFileTest, FirstStartWritesTheDefaultLayoutByteForByte) {
  folder_.CreateLedger();
  ASSERT_EQ(FileBytes("SPRINT.QRV").size(), 0u);
  ASSERT_TRUE(Fnc_SeikyuLayoutFileInit());

  // Record 251, the page total data, has its own defaults.
  EXPECT_EQ(Hex(Field("SPRINT.QRV", 251, 0, 9)), "82 6C 82 72 20 96 BE 92 A9");
  // The name takes 9 bytes and is padded with blanks to 64, where the font size begins.
  EXPECT_EQ(Field("SPRINT.QRV", 251, 9, 55), std::string(55, ' '));
  // Numbers are stored low byte first. This is the single-precision 10 of the item table; x = 90
  // and y = 60.75 follow below.
  EXPECT_EQ(Hex(Field("SPRINT.QRV", 251, 64, 4)), "00 00 20 41");
  EXPECT_EQ(Hex(Field("SPRINT.QRV", 251, 68, 2)), "00 00");
  EXPECT_EQ(Hex(Field("SPRINT.QRV", 251, 70, 4)), "00 00 B4 42");
  EXPECT_EQ(Hex(Field("SPRINT.QRV", 251, 74, 4)), "00 00 73 42");
  EXPECT_EQ(Hex(Field("SPRINT.QRV", 251, 130, 2)), "FF FF");
  EXPECT_EQ(Hex(Field("SPRINT.QRV", 201, 74, 4)), "00 00 B5 41");
  EXPECT_EQ(Record("SPRINT2.QRV", 201), "MM/DD" + std::string(251, ' '));

  EXPECT_EQ(Hex(Field("SPRINT.QRV", 200, 74, 4)), "66 66 AB 41");
  Typ_SeikyuItem item{};
  ASSERT_TRUE(Fnc_ReadSeikyuItem(200, item, true));
  char shown[32];
  // 21.425 has no exact binary form, so it is compared as text with seven significant digits,
  // which brings the decimal value back.
  std::snprintf(shown, sizeof shown, "%.7g", static_cast<double>(item.ItemY));
  EXPECT_STREQ(shown, "21.425");

  // Ruled line 28 lies in record 6 at position 4; the count sits in record 3.
  EXPECT_EQ(Hex(Field("SPRINT.QRV", 3, 0, 2)), "1D 00");
  // Each coordinate array holds eight 4-byte values, so position 4 is 16 bytes in. The two values
  // are 57.5 and 59.5, the last detail row.
  EXPECT_EQ(Hex(Field("SPRINT.QRV", 6, 66 + 4 * 4, 4)), "00 00 66 42");
  EXPECT_EQ(Hex(Field("SPRINT.QRV", 6, 98 + 4 * 4, 4)), "00 00 6E 42");
  for (int32_t r = 7; r <= 22; ++r) EXPECT_EQ(Record("SPRINT.QRV", r), std::string(256, '\0')) << r;
  // Line 0: the grey filled box.
  EXPECT_EQ(Hex(Field("SPRINT.QRV", 3, 162, 2)), "02 00");
  EXPECT_EQ(Hex(Field("SPRINT.QRV", 3, 178, 4)), "CC CC CC 00");

  Typ_Text256 text{};
  ASSERT_TRUE(Fnc_ReadSprintText256(67, text, true));
  EXPECT_EQ(text.TextData.Text(3),
            "*********************    請求金額は1頁目に表示しています。          *********************");
  ASSERT_TRUE(Fnc_ReadSprintText256(103, text, true));
  EXPECT_EQ(text.TextData.Text(3), " 様");
  ASSERT_TRUE(Fnc_ReadSprintText256(54, text, true));
  EXPECT_EQ(text.TextData.Text(3), "東京都○○区○○1-2-3");

  // Records 1 and 2.
  Typ_SeikyuItem basis{};
  ASSERT_TRUE(Fnc_ReadSeikyuItem(SprintRecHeight, basis, true));
  EXPECT_EQ(basis.ItemFontName.Text(), "ＭＳ ゴシック");
  EXPECT_EQ(float(basis.ItemFontSize), 12.0f);
  EXPECT_EQ(float(basis.BaseValue[0]), 240.0f);
  EXPECT_EQ(float(basis.BaseValue[1]), 480.0f);
  EXPECT_EQ(float(basis.BaseValue[4]), 19.0f);
  EXPECT_EQ(basis.BaseOption, 0);
  ASSERT_TRUE(Fnc_ReadSeikyuItem(SprintRecWidth, basis, true));
  EXPECT_EQ(float(basis.BaseValue[0]), 110.0f);
  EXPECT_EQ(Hex(Field("SPRINT.QRV", 2, 119, 6)), "01 01 01 01 01 01");
}

TEST_F(LayoutFileTest, FirstStartLeavesThePrinterRecordsAndUnusedSlotsBlank) {
  folder_.CreateLedger();
  ASSERT_TRUE(Fnc_SeikyuLayoutFileInit());
  // 104, 159 and 224 lie between written records and were filled with zeros as the file grew. 252
  // and 300 are past its end, which Field() also reads as zeros.
  for (int32_t r : {104, 159, 224, 252, 300}) EXPECT_EQ(Record("SPRINT.QRV", r), std::string(256, '\0')) << r;
  EXPECT_EQ(Record("SPRINT2.QRV", 300), std::string(256, '\0'));
  EXPECT_EQ(FileBytes("SPRINT3.QRV").size(), 0u);
  // Items without a print string of their own get a blank one.
  EXPECT_EQ(Record("SPRINT2.QRV", 154), std::string(256, ' '));
  // The file ends with the 132 bytes of the last item written, record 251.
  EXPECT_EQ(FileBytes("SPRINT.QRV").size(), 250u * 256u + sizeof(Typ_SeikyuItem));
}

TEST_F(LayoutFileTest, FirstStartReplacesStoredPrintStringsAndTexts) {
  // 300 records of old text. SPRINT.QRV is still empty, and that is what starts the writing.
  Write("SPRINT2.QRV", std::string(300 * 256, 'x'));
  folder_.CreateLedger();
  ASSERT_TRUE(Fnc_SeikyuLayoutFileInit());
  EXPECT_EQ(Record("SPRINT2.QRV", 50).substr(0, 8), "\x82\xB2\x90\xBF\x8B\x81\x8F\x91");  // ご請求書
  // An empty default text overwrites the whole record with blanks, leaving none of the old
  // content.
  EXPECT_EQ(Record("SPRINT2.QRV", 60), std::string(256, ' '));
  EXPECT_EQ(Record("SPRINT2.QRV", 300), std::string(256, 'x'));  // the printer name stays
}

TEST_F(LayoutFileTest, ALayoutThatExistsIsLeftAlone) {
  // One zero-filled record is enough to count as a layout, though it holds no usable values.
  Write("SPRINT.QRV", std::string(256, '\0'));
  folder_.CreateLedger();
  ASSERT_TRUE(Fnc_SeikyuLayoutFileInit());
  EXPECT_EQ(FileBytes("SPRINT.QRV").size(), 256u);
  EXPECT_EQ(FileBytes("SPRINT2.QRV").size(), 0u);
  Typ_Text256 text{};
  // SPRINT2.QRV is empty here; reading beyond its end succeeds and gives an empty text.
  ASSERT_TRUE(Fnc_ReadSprintText256(53, text, true));
  EXPECT_EQ(text.TextData.Text(3), "");
}

TEST_F(LayoutFileTest, ARecordThatCannotBeWrittenIsSkipped) {
  folder_.CreateLedger();
  fixture::OtherHandle other(dataslot::kSPrint);
  // The lock covers record 50 of SPRINT.QRV alone. Its print string in SPRINT2.QRV and the next
  // item are still written, which the checks below confirm.
  ASSERT_TRUE(other.Lock(50));
  EXPECT_TRUE(Fnc_SeikyuLayoutFileInit());
  ASSERT_TRUE(other.Unlock(50));
  // The record was not written, but the later ones extended the file past it, so it reads as
  // zeros.
  EXPECT_EQ(Record("SPRINT.QRV", 50), std::string(256, '\0'));
  EXPECT_EQ(Record("SPRINT2.QRV", 50).substr(0, 8), "\x82\xB2\x90\xBF\x8B\x81\x8F\x91");
  EXPECT_EQ(Hex(Field("SPRINT.QRV", 51, 64, 4)), "00 00 30 41");  // 11 pt
}

// CreateLedger() is not called here, so the layout files are not open.
TEST(LayoutFileInit, FailsWhenTheLayoutFileIsNotOpen) {
  fixture::DataFolder folder;
  EXPECT_FALSE(Fnc_SeikyuLayoutFileInit());
}

TEST(LayoutMap, SlotsAndRecords) {
  struct Case {
    int slot;
    // The first and last slot of each group, where an error of one in kItemGroups would show.
    int32_t record;
  } cases[] = {{0, 50}, {17, 67}, {18, 100}, {22, 104}, {23, 150}, {32, 159},
               {33, 200}, {57, 224}, {58, 250}, {60, 252}};
  for (const Case& c : cases) {
    EXPECT_EQ(SprintRecItem(c.slot), c.record) << c.slot;
    EXPECT_EQ(SlotOfSprintRecord(c.record), c.slot) << c.record;
  }
  EXPECT_EQ(SprintRecItem(61), 0);
  EXPECT_EQ(SprintRecItem(-1), 0);
  // Basis, ruled-line and paper records, and numbers just outside the groups.
  for (int32_t r : {1, 2, 3, 22, 49, 68, 99, 105, 225, 253, 300}) EXPECT_EQ(SlotOfSprintRecord(r), -1) << r;
  // Every default item sits in a slot, and the four trailing records have none.
  for (const DefaultItem& item : DefaultItems()) EXPECT_GE(SlotOfSprintRecord(item.record), 0) << item.record;
  // These four have slots, as the cases above show, but no default item.
  for (int32_t r : {104, 159, 224, 252}) EXPECT_EQ(DefaultItemOf(r), nullptr);
  EXPECT_EQ(DefaultItemOf(251)->y, 60.75f);
}

}  // namespace
}  // namespace invoice

}  // namespace seplin
