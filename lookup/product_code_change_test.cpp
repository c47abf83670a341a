// The product number change: the dialog's checks and messages, what the
// change writes (the number in GOODS and the moved GOODSS1 entry, nothing
// else), and what it does when another workstation gets in between.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri_map.hpp"
#include "common/search/ledger_search.hpp"
#include "keyindex/keyindex.hpp"
#include "keyindex/number_change.hpp"
#include "keyindex/transaction.hpp"
#include "lookup/code_change.hpp"
#include "testing/lookup/lookup_test_support.hpp"
#include "platform/forms/user.hpp"

namespace {

namespace fs = std::filesystem;
using forms::MsgKind;
using forms::User;

// Binary mode keeps the bytes as they are on disk, with no line-end translation. A file that
// cannot be opened gives an empty string rather than an error.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Zero-fills to five digits, so 10 gives "00010" and the text order of the numbers equals their
// numeric order. The buffer holds seven characters and the terminator; snprintf would cut anything
// longer.
std::string Number(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%05d", n);
  return text;
}

class ProductCodeChange : public lookup_test::DialogTest {
 protected:
  ProductCodeChange() { CodeChangeDone = false; }
  // The two globals and the yield hook outlive the fixture, so they are put back here; otherwise
  // the next test would start with this test's record number or hook.
  ~ProductCodeChange() override {
    CodeChangeRecNo = 0;
    CodeChangeDone = false;
    keyindex::SetYieldHook(nullptr);
  }
  // Types the new number and presses the register button; the change says
  // `message` and the dialog closes.
  void Change(const std::string& number, const std::string& message, MsgKind kind) {
    // CodeChangeRecNo must be set before the call. The expected message is registered ahead of the
    // click because it appears while the click is handled. CodeChangeDone is expected to be true
    // after refusals and failures too, so it does not tell that the number was changed.
    Open<SFrm_CodeChange>(
        [&](SFrm_CodeChange& dlg) {
          User u(dlg);
          u.Type(number);
          ui.ExpectMessage(message, kind);
          u.Click(dlg.Command1[0]);
          EXPECT_FALSE(dlg.IsLoaded());
        },
        CodeChangeLedger::Product);
    EXPECT_TRUE(CodeChangeDone);
  }
  // Snapshot of the whole data folder, file name to content. Comparing two snapshots also catches
  // a file that was added or removed.
  std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(ledgers.Folder().DataDir())) {
      files[entry.path().filename().string()] = ReadBytes(entry.path());
    }
    return files;
  }
  // The mirror table is read by product record number and gives the slot where that product's
  // entry stands in the number index.
  static int32_t Mirror(int32_t recNo) {
    dataio::Retry retry;
    Typ_SearchMirror mirror;
    EXPECT_TRUE(dataio::ReadRecord(dataslot::kGoodsS1M, recNo, mirror, retry));
    return mirror.EntrySlot;
  }
  // Asks for at most one exact match in the number table (item 0). Returns 0 when there is none,
  // which cannot be mistaken for a product because record numbers start at 1.
  static int32_t Find(const std::string& number) {
    std::vector<std::string> keys, names;
    std::vector<int32_t> recNos;
    int32_t count = 0, pos = 0;
    EXPECT_TRUE(Fnc_SearchSyouhin(0, 1, kMatchEqual, number, keys, names, recNos, count, pos));
    return count > 0 ? recNos[0] : 0;
  }
  // A failed ASSERT leaves only this helper: the remaining indexes go unchecked, but the calling
  // test runs on.
  static void ExpectSound() {
    for (int16_t kind = 0; kind < kGoodsIndexCount; ++kind) {
      keyindex::IndexReport report;
      ASSERT_TRUE(Fnc_CheckSearchIndexSyouhin(kind, report, 0));
      EXPECT_TRUE(report.Ok()) << "GOODSS" << kind + 1;
    }
  }
};

TEST_F(ProductCodeChange, ARenumberedProductMovesOnlyItsNumberEntry) {
  int32_t recNo = 0;
  // Fifty products in steps of ten leave free numbers between and below them. "00005" sorts before
  // the lowest, "00010", so the entry of "00120" has to travel to the very front, which is slot
  // 101.
  for (int n = 10; n <= 500; n += 10) {
    const int32_t r = ledgers.AddProduct(Number(n), "品" + Number(n), "C" + Number(n), "D" + Number(n));
    if (n == 120) recNo = r;
  }
  const auto before = Files();
  CodeChangeRecNo = recNo;
  int yields = 0;
  ui.OnDoEventsWithoutInput([&](int) { ++yields; });
  Change("00005", "変更しました。", MsgKind::Information);
  EXPECT_GT(yields, 0);  // the move repainted, and took no input
  EXPECT_EQ(ui.DoEventsCount(), 0);
  EXPECT_EQ(Find("00005"), recNo);
  EXPECT_EQ(Find("00120"), 0);
  EXPECT_EQ(Mirror(recNo), 101);
  const auto after = Files();
  // Builds the expected file from the old one by replacing just the number field: eight bytes at
  // offset 21 of the record, blank-padded. Record numbers are 1-based, so record 2 starts one
  // record length into the file. Any other changed byte fails the comparison.
  std::string goods = before.at("GOODS.QRV");
  goods.replace(static_cast<std::size_t>(recNo - 1) * dataslot::RecordLength(dataslot::kGoods) + 21, 8, "00005   ");
  EXPECT_TRUE(after.at("GOODS.QRV") == goods);
  // The files of the other three indexes must stay identical byte for byte; the GOODSS1 files are
  // left out because the moved entry changes them.
  for (const char* same : {"GOODSS2.QRV", "GOODSS2M.QRV", "GOODSS2S.QRV", "GOODSS3.QRV", "GOODSS3M.QRV",
                           "GOODSS3S.QRV", "GOODSS4.QRV", "GOODSS4M.QRV", "GOODSS4S.QRV"}) {
    EXPECT_TRUE(after.at(same) == before.at(same)) << same;
  }
  ExpectSound();
}

TEST_F(ProductCodeChange, TheOnlyProductOfTheLedgerStaysInBlockOneAndIsStoredZeroFilled) {
  Typ_Kanri option;
  ASSERT_TRUE(Fnc_ReadKanri(KanriRecOption, option, false));
  // With fixed digits on and a width of 5, the typed "12" becomes "00012" and is stored padded to
  // eight bytes. The record is read first so that its other options keep their values.
  option.KanriByte[kanri_option::kGoodsFixedDigits] = 1;
  option.KanriByte[kanri_option::kGoodsDigits] = 5;
  ASSERT_TRUE(Fnc_WriteKanri(KanriRecOption, option, false));
  CodeChangeRecNo = ledgers.AddProduct("00001", "ナット");
  Change("12", "変更しました。", MsgKind::Information);
  Typ_Goods goods;
  ASSERT_TRUE(Fnc_ReadGoods(1, goods));
  EXPECT_EQ(goods.SyouhinNo.Bytes(), "00012   ");
  Typ_SearchBlock block;
  dataio::Retry retry;
  ASSERT_TRUE(dataio::ReadRecord(dataslot::kGoodsS1S, 1, block, retry));
  // First and last slot are equal because the block holds a single entry. Moving that entry must
  // neither leave an empty block behind nor open a second one, hence the counts of 1 below.
  EXPECT_EQ(block.FirstSlot, 101);
  EXPECT_EQ(block.LastSlot, 101);
  Typ_Kanri header;
  ASSERT_TRUE(Fnc_ReadKanri(KanriRecGoodsIndex, header, false));
  EXPECT_EQ(header.KanriLong[kanri_index::kBlockCount], 1);
  EXPECT_EQ(header.KanriLong[kanri_index::kRegionCount], 1);
  ExpectSound();
}

TEST_F(ProductCodeChange, TheDialogAsksAgainForTheSameOrAnEmptyNumber) {
  CodeChangeRecNo = ledgers.AddProduct("12", "ナット");
  const auto before = Files();
  Open<SFrm_CodeChange>(
      [&](SFrm_CodeChange& dlg) {
        EXPECT_EQ(dlg.Caption(), "商品№変更");
        EXPECT_EQ(dlg.ClientWidth(), 4800);
        EXPECT_EQ(dlg.ClientHeight(), 1275);
        EXPECT_EQ(dlg.Label1[1].Caption(), "新商品№(&N):");
        EXPECT_EQ(dlg.Text1[0].Text(), "12");
        EXPECT_FALSE(dlg.Text1[0].Enabled());
        EXPECT_EQ(dlg.Text1[1].MaxLength(), 8);
        EXPECT_EQ(dlg.Command1[0].Caption(), "登録[F7]");
        EXPECT_EQ(dlg.Command1[1].Caption(), "戻る[ESC]");
        User u(dlg);
        // The blanks around the number must not make it count as a different one.
        u.Type(" 12 ");
        ui.ExpectMessage("同じ番号です。", MsgKind::Warning);
        u.Click(dlg.Command1[0]);
        EXPECT_TRUE(dlg.IsLoaded());
        dlg.Text1[1].SetText("");
        ui.ExpectMessage("変更番号を入力して下さい。", MsgKind::Warning);
        // F7 has to run the same check as the register button.
        u.Press(forms::vbKeyF7);
        EXPECT_TRUE(dlg.IsLoaded());
        u.Click(dlg.Command1[1]);
      },
      CodeChangeLedger::Product);
  EXPECT_FALSE(CodeChangeDone);
  EXPECT_TRUE(Files() == before);
}

TEST_F(ProductCodeChange, RefusalsAndFailuresWriteNothing) {
  ledgers.AddProduct("00007", "ボルト");
  CodeChangeRecNo = ledgers.AddProduct("00008", "ナット");
  const auto before = Files();
  Change("00007", "同一商品№が存在します。", MsgKind::Warning);
  EXPECT_TRUE(Files() == before);
  {
    // Holding this record through a second handle makes the change fail. The inner scope releases
    // the lock, so that the later change can succeed.
    fixture::OtherHandle other(dataslot::kKanri);
    ASSERT_TRUE(other.Lock(KanriRecGoods));
    Change("00009", "変更に失敗しました。", MsgKind::Critical);
  }
  EXPECT_TRUE(Files() == before);

  // Another workstation renumbers the product after the dialog opened.
  Open<SFrm_CodeChange>(
      [&](SFrm_CodeChange& dlg) {
        EXPECT_EQ(keyindex::Fnc_ChangeProductNumber(CodeChangeRecNo, "00008", "00010"), keyindex::NumberChange::Done);
        // Taken after the other workstation's change, so the comparison below covers only what the
        // dialog itself does. The stored number is now "00010", no longer the "00008" the dialog
        // opened with.
        const auto changed = Files();
        User u(dlg);
        u.Type("00011");
        ui.ExpectMessage("変更のコードが既に変更されています。", MsgKind::Warning);
        u.Click(dlg.Command1[0]);
        EXPECT_FALSE(dlg.IsLoaded());
        EXPECT_TRUE(Files() == changed);
      },
      CodeChangeLedger::Product);
  ExpectSound();
}

TEST_F(ProductCodeChange, ASaveElsewhereBetweenTheChecksAndTheLockIsKept) {
  const int32_t recNo = ledgers.AddProduct("00008", "ナット");
  ledgers.AddProduct("00020", "ボルト");
  // Another workstation renames the product meanwhile.
  auto rename = [recNo] {
    keyindex::ProductTransaction tx;
    Typ_Goods goods;
    ASSERT_TRUE(tx.ReadStored(recNo, goods));
    goods.Hinmei.Set("六角ナット");
    int32_t at = recNo;
    ASSERT_TRUE(tx.Write(at, goods));
  };
  // Both the new number and the new name survive only if the change works on the record as stored
  // after the rename; writing back an earlier copy would restore the old name.
  EXPECT_EQ(keyindex::Fnc_ChangeProductNumber(recNo, "00008", "00030", rename), keyindex::NumberChange::Done);
  Typ_Goods goods;
  ASSERT_TRUE(Fnc_ReadGoods(recNo, goods));
  EXPECT_EQ(goods.SyouhinNo.Text(), "00030");
  EXPECT_EQ(goods.Hinmei.Text(), "六角ナット");
  ExpectSound();
  // Two changes at once cannot give two products one number: the second
  // finds the number taken once it holds the lock.
  const int32_t other = Find("00020");
  // Record 1 is the product renumbered above. "00040" is still free when the outer change first
  // checks it and taken when it checks again, so the outer product keeps "00020".
  auto takeIt = [] { EXPECT_EQ(keyindex::Fnc_ChangeProductNumber(1, "00030", "00040"), keyindex::NumberChange::Done); };
  EXPECT_EQ(keyindex::Fnc_ChangeProductNumber(other, "00020", "00040", takeIt), keyindex::NumberChange::Duplicate);
  EXPECT_EQ(Find("00040"), recNo);
  EXPECT_EQ(Find("00020"), other);
  ExpectSound();
}

}  // namespace
