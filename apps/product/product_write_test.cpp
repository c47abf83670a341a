/*
 * Runs the product save against real ledger files in a data folder, with a scripted user interface
 * answering its messages and dialogs. A test announces the message or dialog it expects, calls the
 * save, then reads the records, index entries, headers or raw bytes back from disk. The helpers
 * reach those through the file slots of the current fixture, so one must be alive whenever they
 * run. Refusals are checked by comparing the whole folder before and after, successes mostly by
 * the ledger checker.
 */
#include "apps/product/product_write.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/entries/entries.hpp"
#include "common/fileio/file_numbers.hpp"
#include "common/records/kanri_map.hpp"
#include "common/search/ledger_search.hpp"
#include "keyindex/keyindex.hpp"
#include "keyindex/ledger_check.hpp"
#include "lookup/code_input.hpp"
#include "platform/forms/user.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace gorvash {

namespace fs = std::filesystem;

namespace {

using forms::MsgKind;

// Binary mode keeps every byte as stored; a file that does not open gives an empty string.
std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file of the data folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  // Keyed by file name, so two snapshots compare equal whatever order the directory is listed in.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) files[entry.path().filename().string()] = FileBytes(entry.path());
  return files;
}

// The boxes of a form with only number, name and codes filled in. The numeric boxes hold zeros as
// text; a test sets any further box itself.
ProductBoxTexts Product(const std::string& number, const std::string& name, const std::string& code1 = {},
                        const std::string& code2 = {}) {
  ProductBoxTexts b;
  b[product_box::kNumber] = number;
  b[product_box::kName] = name;
  b[product_box::kCode1] = code1;
  b[product_box::kCode2] = code2;
  b[product_box::kPieces] = "0";
  b[product_box::kCost] = "0.00";
  b[product_box::kSelling] = "0";
  return b;
}

// The buffer the form would hold: zeroed for record 0, a new product, otherwise the record on
// disk. The save starts from this buffer, so fields without a box keep its values.
Typ_Goods Stored(int32_t recNo) {
  Typ_Goods goods{};
  if (recNo != 0) {
    EXPECT_TRUE(Fnc_ReadGoods(recNo, goods));
  }
  return goods;
}
Typ_Kanri Kanri(int32_t record) {
  Typ_Kanri rec;
  EXPECT_TRUE(Fnc_ReadKanri(record, rec, false));
  return rec;
}
// `kind` picks the search table by its distance from the first one: 0 is the number, 1 and 2 the
// two codes, 3 the name. The same numbering serves Mirror and Entry.
Typ_SearchBlock Block(int16_t kind, int32_t b) {
  Typ_SearchBlock block;
  dataio::Retry retry;
  EXPECT_TRUE(dataio::ReadRecord(dataslot::kGoodsS1S + kind, b, block, retry));
  return block;
}
// The slot of the record's entry in table `kind`, looked up by record number; 0 means the record
// has no entry there.
int32_t Mirror(int16_t kind, int32_t recNo) {
  Typ_SearchMirror m;
  dataio::Retry retry;
  EXPECT_TRUE(dataio::ReadRecord(dataslot::kGoodsS1M + kind, recNo, m, retry));
  return m.EntrySlot;
}
Typ_GoodsSearchEntry Entry(int16_t kind, int32_t slot) {
  Typ_GoodsSearchEntry e;
  dataio::Retry retry;
  EXPECT_TRUE(dataio::ReadRecord(dataslot::kGoodsS1 + kind, slot, e, retry));
  return e;
}
// The ASSERT leaves only this helper when the check itself cannot run; the calling test is marked
// failed but goes on.
void ExpectSound() {
  keyindex::LedgerReport report;
  ASSERT_TRUE(keyindex::Fnc_CheckLedgerSyouhin(report, 0));
  EXPECT_TRUE(report.Ok()) << report.Describe();
}
// The record that GOODSS1 finds for `number`, 0 for none.
int32_t Find(const std::string& number) {
  std::vector<std::string> keys, names;
  std::vector<int32_t> recNos;
  int32_t count = 0, pos = 0;
  EXPECT_TRUE(Fnc_SearchSyouhin(0, 1, kMatchEqual, number, keys, names, recNos, count, pos));
  return count > 0 ? recNos[0] : 0;
}
// The lock and the second handle sets are gone.
void ExpectReleased() {
  // A handle left open shows as a nonzero file number. The lock is tested by taking it through
  // another handle, which works only once the save has let go of it.
  for (int slot : dataslot::kGoodsSet) EXPECT_EQ(FileNoTable[dataslot::Second(slot)], 0) << slot;
  EXPECT_EQ(FileNoTable[dataslot::Second(dataslot::kKanri)], 0);
  fixture::OtherHandle other(dataslot::kKanri);
  EXPECT_TRUE(other.Lock(KanriRecGoods));
}


class ProductWriteTest : public ::testing::Test {
 protected:
  // The hook is kept outside the fixture, and the one a save installs refers to `ui`, so it must
  // not outlive the test.
  void TearDown() override { keyindex::SetYieldHook(nullptr); }

  // A save that must succeed; the product's record number.
  int32_t Save(const ProductBoxTexts& boxes, int32_t recNo = 0) {
    // The message is announced before the call because the save shows it before returning.
    ui.ExpectMessage("登録しました。", MsgKind::Information);
    // `recNo` is this helper's own copy: the save updates it through the reference, so a new
    // product's number comes back as the return value.
    Typ_Goods buff = Stored(recNo);
    EXPECT_TRUE(Fnc_SyouhinWrite4(ui, boxes, recNo, buff)) << boxes[0];
    return recNo;
  }
  // A save that must fail with `message`; the record number it leaves.
  int32_t Refused(const ProductBoxTexts& boxes, int32_t recNo, const std::string& message, MsgKind kind) {
    ui.ExpectMessage(message, kind);
    // On a refusal the save leaves `recNo` alone, so callers can compare the returned number with
    // the one they passed.
    Typ_Goods buff = Stored(recNo);
    EXPECT_FALSE(Fnc_SyouhinWrite4(ui, boxes, recNo, buff)) << boxes[0];
    return recNo;
  }
  fixture::Ledgers ledgers;
  testui::ScriptedUi ui;
};

TEST(ProductWrite, ANewProductIsStoredByteForByteWithTheEntriesOfTheLedgerFixture) {
  std::map<std::string, std::string> saved;
  Typ_Goods goods{};
  {
  // This inner scope ends the first fixture before the second one starts. Whatever the comparison
  // needs later is copied to `saved` and `goods` first.
  fixture::Ledgers ledgers;
  testui::ScriptedUi ui;
  ProductBoxTexts b = Product("00007", "ナット", "4512345678901", "777");
  b[product_box::kSpec] = "M6";
  b[product_box::kColour] = "ｼﾛ";
  b[product_box::kPieces] = "2.5";
  b[product_box::kSize] = "S";
  b[product_box::kUnit] = "本";
  b[product_box::kCost] = "10.05";
  b[product_box::kSelling] = "1,200";
  ui.ExpectMessage("登録しました。", MsgKind::Information);
  int32_t recNo = 0;
  Typ_Goods buff{};
  ASSERT_TRUE(Fnc_SyouhinWrite4(ui, b, recNo, buff));
  ASSERT_EQ(recNo, 1);

  const std::string record = FileBytes(DataFilePath[dataslot::kGoods]).substr(0, sizeof(Typ_Goods));
  // Both ends are included: bytes(21, 28) is the 8 bytes of the number field.
  auto bytes = [&record](std::size_t from, std::size_t to) { return record.substr(from, to - from + 1); };
  // No box fills these bytes, so they keep the zeros of the buffer; text fields that a box does
  // fill are padded with spaces instead.
  EXPECT_EQ(bytes(0, 7), std::string(8, '\0'));
  EXPECT_EQ(bytes(8, 20), "777" + std::string(10, ' '));
  EXPECT_EQ(bytes(21, 28), "00007   ");
  // Full-width characters take two bytes each in Shift_JIS: 3 characters make 6 bytes, and 19
  // spaces fill the field to 25.
  EXPECT_EQ(bytes(29, 53), "\x83\x69\x83\x62\x83\x67" + std::string(19, ' '));
  EXPECT_EQ(bytes(54, 78), "M6" + std::string(23, ' '));
  EXPECT_EQ(bytes(79, 103), std::string(25, '\0'));
  EXPECT_EQ(bytes(104, 110), "\xBC\xDB" + std::string(5, ' '));
  // Pieces are stored in tenths: 2.5 becomes 25, hex 19, low byte first.
  EXPECT_EQ(bytes(111, 114), std::string("\x19\0\0\0", 4));
  EXPECT_EQ(bytes(115, 119), "S    ");
  EXPECT_EQ(bytes(120, 122), "\x96\x7B\x20");
  // The cost is held times 100 on top of the currency scale of 10000: 10.05 becomes 10,050,000,
  // hex 9959D0. The selling price below has the scale alone: 1,200 becomes 12,000,000, hex B71B00.
  EXPECT_EQ(bytes(123, 130), std::string("\xD0\x59\x99\0\0\0\0\0", 8));
  EXPECT_EQ(bytes(131, 138), std::string("\0\x1B\xB7\0\0\0\0\0", 8));
  EXPECT_EQ(bytes(139, 151), "4512345678901");
  const std::string kanri = FileBytes(DataFilePath[dataslot::kKanri]);
  // Ledger records count from 1, hence the minus 1 in the offset; the product count must now be 1.
  EXPECT_EQ(kanri.substr((KanriRecGoods - 1) * dataslot::RecordLength(dataslot::kKanri) + 60, 4), std::string("\x01\0\0\0", 4));

  // The range runs over consecutive slots up to the last block table. The bytes are filed under
  // the bare file name because the second fixture's folder has another path.
  for (int slot = dataslot::kGoodsS1; slot < dataslot::kGoodsS1S + kGoodsIndexCount; ++slot) {
    saved[fs::path(DataFilePath[slot]).filename().string()] = FileBytes(DataFilePath[slot]);
  }
  ASSERT_TRUE(Fnc_ReadGoods(1, goods));
  }
  // The ledger fixture, in a fresh folder, stores the same entries.
  fixture::Ledgers other;
  ASSERT_EQ(other.AddProduct(goods), 1);
  for (int slot = dataslot::kGoodsS1; slot < dataslot::kGoodsS1S + kGoodsIndexCount; ++slot) {
    EXPECT_EQ(FileBytes(DataFilePath[slot]), saved[fs::path(DataFilePath[slot]).filename().string()]) << slot;
  }
}

TEST_F(ProductWriteTest, EntriesFillABlockThenOpenTheNextRegion) {
  // Only even numbers are stored, which leaves gaps for 00199 and 00001 later. The 100 entries
  // fill slots 101 to 200.
  for (int n = 2; n <= 200; n += 2) {
    char number[12];
    std::snprintf(number, sizeof number, "%05d", n);
    ledgers.AddProduct(number, "P");
  }
  EXPECT_EQ(Block(0, 1).FirstSlot, 101);
  EXPECT_EQ(Block(0, 1).LastSlot, 200);

  // 00199 belongs just before 00200, the last entry of the full block. It takes slot 200, and
  // 00200 moves to slot 301 as the first entry of a second block and region.
  const int32_t r199 = Save(Product("00199", "P"));
  const int32_t r200 = Find("00200");
  Typ_SearchBlock b1 = Block(0, 1), b2 = Block(0, 2);
  EXPECT_EQ(b1.FirstSlot, 101);
  EXPECT_EQ(b1.LastSlot, 200);
  EXPECT_EQ(b1.LowKey.Text(), "00002");
  EXPECT_EQ(b1.HighKey.Text(), "00199");
  EXPECT_EQ(b2.FirstSlot, 301);
  EXPECT_EQ(b2.LastSlot, 301);
  EXPECT_EQ(Entry(0, 301).EntryKey.Text(), "00200");
  const Typ_Kanri header = Kanri(KanriRecGoodsIndex);
  EXPECT_EQ(header.KanriLong[kanri_index::kBlockCount], 2);
  EXPECT_EQ(header.KanriLong[kanri_index::kRegionCount], 2);
  EXPECT_EQ(Mirror(0, r200), 301);
  EXPECT_EQ(Mirror(0, r199), 200);

  // 00001 sorts before everything, so the first block shifts up by one slot: 00002 goes from 101
  // to 102 and 00199 from 200 to 201. The mirrors must follow each moved entry.
  const int32_t r1 = Save(Product("00001", "P"));
  b1 = Block(0, 1);
  EXPECT_EQ(b1.FirstSlot, 101);
  EXPECT_EQ(b1.LastSlot, 201);
  EXPECT_EQ(b1.LowKey.Text(), "00001");
  EXPECT_EQ(Mirror(0, r1), 101);
  EXPECT_EQ(Mirror(0, Find("00002")), 102);
  EXPECT_EQ(Mirror(0, r199), 201);
  ExpectSound();
}

TEST_F(ProductWriteTest, BlankCodesSortFirst) {
  Save(Product("00001", "P", "C1", "D1"));
  const int32_t blank = Save(Product("00002", "Q"));
  // Both code tables held the first product at slot 101. The blank key, 25 spaces, sorts below
  // "C1" and "D1" and takes that slot over.
  for (int16_t kind : {1, 2}) {
    EXPECT_EQ(Mirror(kind, blank), 101) << kind;
    EXPECT_EQ(Entry(kind, 101).EntryKey.Bytes(), std::string(25, ' '));
  }
  ExpectSound();
}

TEST_F(ProductWriteTest, SeededSavesAndRenamesKeepEveryTableSound) {
  int next = 1;
  auto number = [](int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%05d", n);
    return std::string(text);
  };
  // The fill through the writer's transaction the save runs on (the
  // product name table gets its "A" entries in the middle of full blocks).
  std::vector<int32_t> recNos;
  for (const auto& [name, count] : {std::pair{"A", 100}, {"B", 200}, {"A", 301}}) {
    for (int i = 0; i < count; ++i) recNos.push_back(ledgers.AddProduct(number(next++), name));
  }
  ExpectSound();
  // The fixed seed repeats the same sequence of saves on each run, so a failure can be reproduced.
  std::mt19937 random(20261217);
  const char* names[] = {"A", "B", "C", "D", "E"};
  for (int step = 0; step < 80; ++step) {
    // The name is drawn from the first two to five letters, so few distinct names cover hundreds
    // of products and long runs of equal keys arise.
    const std::string name = names[random() % (2 + random() % 4)];
    if (random() % 3 == 0) {
      recNos.push_back(Save(Product(number(next++), name, name, name)));
    } else {
      // A rewrite keeps the product's stored number, so the duplicate check never refuses it; only
      // name and codes move between blocks.
      const int32_t recNo = recNos[random() % recNos.size()];
      Save(Product(Stored(recNo).SyouhinNo.Text(1), name, name + "1", name + "2"), recNo);
    }
  }
  ExpectSound();
  // Rewrites must not change the count: it equals the 601 filled products plus the new ones saved
  // in the loop.
  EXPECT_EQ(Kanri(KanriRecGoods).KanriLong[kanri3::kGoodsCount], static_cast<int32_t>(recNos.size()));
}

TEST_F(ProductWriteTest, ALockHeldElsewhereEndsWithNothingWritten) {
  Save(Product("00001", "A"));
  const auto before = Snapshot(ledgers.Folder().DataDir());
  {
    fixture::OtherHandle other(dataslot::kKanri);
    ASSERT_TRUE(other.Lock(KanriRecGoods));
    EXPECT_EQ(Refused(Product("00002", "B"), 0, "登録に失敗しました。", MsgKind::Critical), 0);
    // ExpectReleased cannot be used here, since the other handle still holds the lock it would try
    // to take.
    for (int slot : dataslot::kGoodsSet) EXPECT_EQ(FileNoTable[dataslot::Second(slot)], 0) << slot;
  }
  EXPECT_EQ(Snapshot(ledgers.Folder().DataDir()), before);
}

TEST_F(ProductWriteTest, ChecksBeforeTheLockWriteNothing) {
  const auto before = Snapshot(ledgers.Folder().DataDir());
  // The name is a single space, which trimming turns into nothing, and the spec is empty too.
  ProductBoxTexts b = Product("00001", " ");
  Refused(b, 0, "品名又は規格を入力して下さい。", MsgKind::Warning);
  // The number prompt left with its back button.
  ui.ExpectMessage("商品№を入力して下さい。", MsgKind::Warning);
  ui.ExpectModal<SFrm_CodeInput>("SFrm_CodeInput", [](SFrm_CodeInput& dlg) {
    forms::User(dlg).Click(dlg.Command1[1]);
  });
  int32_t recNo = 0;
  Typ_Goods buff{};
  EXPECT_FALSE(Fnc_SyouhinWrite4(ui, Product("", "A"), recNo, buff));
  // A second handle set that does not open: no lock is taken.
  const fs::path blocks = DataFilePath[dataslot::kGoodsS1S + 3];
  // A directory under the block table's name makes opening that file fail.
  fs::remove(blocks);
  fs::create_directory(blocks);
  Refused(Product("00001", "A"), 0, "登録に失敗しました。", MsgKind::Critical);
  ExpectReleased();
  fs::remove(blocks);
  auto after = Snapshot(ledgers.Folder().DataDir());
  // The test removed this file itself, so it is left out of both sides; the erase returning 0
  // shows that the failed save did not create it again.
  EXPECT_EQ(after.erase(blocks.filename().string()), 0u);
  auto expected = before;
  expected.erase(blocks.filename().string());
  EXPECT_EQ(after, expected);
}

TEST_F(ProductWriteTest, TheNumberFromThePromptIsStoredAndTheBoxStaysEmpty) {
  ui.ExpectMessage("商品№を入力して下さい。", MsgKind::Warning);
  ui.ExpectModal<SFrm_CodeInput>("SFrm_CodeInput", [](SFrm_CodeInput& dlg) {
    forms::User user(dlg);
    user.Type("42");
    user.Click(dlg.Command1[0]);
  });
  ui.ExpectMessage("登録しました。", MsgKind::Information);
  int32_t recNo = 0;
  Typ_Goods buff{};
  const ProductBoxTexts boxes = Product("", "", "", "");
  ProductBoxTexts withSpec = boxes;
  withSpec[product_box::kSpec] = "M6";  // 規格 alone is enough
  ASSERT_TRUE(Fnc_SyouhinWrite4(ui, withSpec, recNo, buff));
  EXPECT_EQ(recNo, 1);
  EXPECT_EQ(Stored(1).SyouhinNo.Text(1), "42");
  EXPECT_EQ(Find("42"), 1);
}

TEST_F(ProductWriteTest, ANameChangeRewritesThreeEntriesInPlaceAndMovesTheNameEntry) {
  Save(Product("00001", "B", "C1", "D1"));
  const int32_t recNo = Save(Product("00002", "C", "C2", "D2"));
  Save(Product("00003", "D", "C3", "D3"));
  std::vector<Typ_Kanri> headers;
  // Headers and slots are recorded before the rename, to show afterwards which tables stayed
  // untouched.
  for (int k = 0; k < kGoodsIndexCount; ++k) headers.push_back(Kanri(KanriRecGoodsIndex + k));
  std::vector<int32_t> slots;
  for (int16_t k = 0; k < kGoodsIndexCount; ++k) slots.push_back(Mirror(k, recNo));

  int yields = 0;
  ui.OnDoEventsWithoutInput([&](int) { ++yields; });
  // Number and codes stay the same, so those three keys keep their places and only the name
  // carried in each entry changes. In the name table the order B, C, D becomes A, B, D, which
  // moves the entry from slot 102 to 101.
  Save(Product("00002", "A", "C2", "D2"), recNo);
  for (int16_t k = 0; k < 3; ++k) {
    EXPECT_EQ(Mirror(k, recNo), slots[static_cast<std::size_t>(k)]) << k;
    EXPECT_EQ(Entry(k, slots[static_cast<std::size_t>(k)]).Hinmei.Text(), "A") << k;
    const Typ_Kanri header = Kanri(KanriRecGoodsIndex + k);
    EXPECT_EQ(std::memcmp(&header, &headers[static_cast<std::size_t>(k)], sizeof header), 0) << k;
  }
  EXPECT_EQ(Mirror(3, recNo), 101);  // "A" now sorts first
  EXPECT_EQ(Entry(3, 101).RecNo, recNo);
  EXPECT_GT(yields, 0);  // the move let the windows repaint, and nothing else
  EXPECT_EQ(ui.DoEventsCount(), 0);
  ExpectSound();
}

TEST_F(ProductWriteTest, AFailedInsertionStopsTheSaveAndAReSaveCompletesTheProduct) {
  for (int n = 1; n <= 5; ++n) {
    const std::string d = std::to_string(n);
    Save(Product("0000" + d, "N" + d, "C" + d, "X" + d));
  }
  // Both codes of this product sort first: GOODSS2 moves entries and lets
  // the windows repaint, and meanwhile another workstation locks the slots
  // that GOODSS3 would move.
  std::vector<std::unique_ptr<fixture::OtherHandle>> holders;
  ui.OnDoEventsWithoutInput([&](int count) {
    // Only the first yield sets the locks. Number 00006 sorts last in GOODSS1 and moves nothing
    // there, so that yield comes from GOODSS2.
    if (count != 1) return;
    auto table = std::make_unique<fixture::OtherHandle>(dataslot::kGoodsS1 + 2);
    // The five entries occupy slots 101 to 105, and 106 is the free slot they would shift into.
    for (int32_t slot = 101; slot <= 106; ++slot) ASSERT_TRUE(table->Lock(slot));
    // Kept outside the handler, because the locks must still be held when the save reaches
    // GOODSS3.
    holders.push_back(std::move(table));
  });
  ProductBoxTexts b = Product("00006", "N6", "A", "A");
  const std::size_t shown = ui.Messages().size();
  EXPECT_EQ(Refused(b, 0, "登録に失敗しました。", MsgKind::Critical), 0);
  EXPECT_EQ(ui.Messages().size(), shown + 1);  // and no "登録しました。" before it
  ExpectReleased();
  // The locks and the handler must both go before the second save, or it would be stopped again.
  holders.clear();
  ui.OnDoEventsWithoutInput(nullptr);

  // The record was written and reached GOODSS1 and GOODSS2, not GOODSS3 or
  // 4; the counter, the save's last write, does not count it, and no reader
  // shows it.
  const int32_t recNo = 6;
  // The entry exists in GOODSS1, but the search does not return a record beyond the product count.
  EXPECT_EQ(Find("00006"), 0);
  EXPECT_NE(Mirror(1, recNo), 0);
  EXPECT_EQ(Mirror(2, recNo), 0);
  EXPECT_EQ(Mirror(3, recNo), 0);
  EXPECT_EQ(Kanri(KanriRecGoods).KanriLong[kanri3::kGoodsCount], 5);
  // The product saved again is a new save that takes the record over: the
  // same record, its entries once each, counted now.
  EXPECT_EQ(Save(b), recNo);
  EXPECT_EQ(Mirror(2, recNo), 101);
  EXPECT_EQ(Kanri(KanriRecGoods).KanriLong[kanri3::kGoodsCount], 6);
  ExpectSound();
}

TEST_F(ProductWriteTest, ANumberHeldByAnotherProductIsRefusedUnderTheLock) {
  const int32_t r7 = Save(Product("00007", "A"));
  const int32_t r8 = Save(Product("00008", "B"));
  const auto before = Snapshot(ledgers.Folder().DataDir());
  Refused(Product("00007", "C"), 0, "同一商品№が存在します。", MsgKind::Warning);
  // A loaded product that changes its number is checked like a new one, and it keeps its record
  // number when refused.
  EXPECT_EQ(Refused(Product("00007", "B"), r8, "同一商品№が存在します。", MsgKind::Warning), r8);
  EXPECT_EQ(Snapshot(ledgers.Folder().DataDir()), before);
  ExpectReleased();
  // Its own number is never refused, even where an imported record shares it.
  Typ_Goods twin = Stored(r8);
  // The fixture adds the twin without the save's duplicate check, so records 2 and 3 both hold
  // 00008.
  ASSERT_EQ(ledgers.AddProduct(twin), 3);
  // The stored number equals the typed one, so the save skips the search for other holders and the
  // twin does not block it.
  EXPECT_EQ(Save(Product("00008", "BB"), r8), r8);
  EXPECT_EQ(Save(Product("00007", "AA"), r7), r7);
  EXPECT_EQ(Stored(r8).Hinmei.Text(), "BB");
  ExpectSound();
}

TEST_F(ProductWriteTest, TheSaveSharesOneRetryBudget) {
  int32_t recNo = Save(Product("00001", "A"));
  Typ_Goods buff = Stored(recNo);
  // Drops the waits recorded by the first save, so the list holds only those of the save under
  // test.
  ledgers.Folder().waits.clear();
  fixture::OtherHandle other(dataslot::kGoods);
  ASSERT_TRUE(other.Lock(recNo));
  ui.ExpectMessage("登録に失敗しました。", MsgKind::Critical);
  EXPECT_FALSE(Fnc_SyouhinWrite4(ui, Product("00001", "B"), recNo, buff));
  // Eleven waits of 10 is the total for the whole save; a step that started a retry count of its
  // own would make the list longer.
  EXPECT_EQ(ledgers.Folder().waits, std::vector<int32_t>(11, 10));
  ExpectReleased();
}

}  // namespace

}  // namespace gorvash
