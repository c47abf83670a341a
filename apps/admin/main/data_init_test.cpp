/*
 * Drives the data initialisation form through a scripted user interface and checks what is left on
 * disk. The fixture builds a data folder with a ledger whose records carry recognisable values, a
 * small file for each data slot and an oversized billing-day file, so a file deleted or a field
 * cleared by mistake shows up. Each test queues the expected questions with their answers, clicks
 * the form, then reads the folder and the ledger again. Covered are products, customers, slips
 * with and without restarted numbering, and files or records that another handle holds.
 */
#include "apps/admin/main/data_init.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "apps/admin/ledger/ledger_file.hpp"
#include "testing/admin/admin_test_support.hpp"
#include "apps/admin/main/numbering_dialog.hpp"
#include "common/data/data_files.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri_map.hpp"
#include "platform/files/file_handle.hpp"

namespace morvane {

namespace {

using namespace admintest;
using forms::MsgButtons;
using forms::MsgKind;
using forms::MsgResult;
using forms::User;

const char* const kInUse =
    "初期化中にエラーが発生しました。\r\nファイルが使用中の可能性があります。\r\n再度、初期化を行って下さい。";
const char* const kWarning = "データを初期化すると初期化以前のデータは削除され復元できません。";

// Fits the products and customers questions. The slip question has extra numbering lines, so the
// tests that need it spell it out.
std::string Question(const std::string& name) {
  return name + "を初期化します。\r\n" + kWarning + "\r\nデータを初期化しますか？";
}

class DataInit : public AdminTest {
 protected:
  // Kind 2 and counter 500 go into the ledger first; the loop then marks the records that an
  // initialisation may touch, and the slot files come last.
  DataInit() {
    WriteIni({"[FILE]", "FOLDER=" + DataFolder()});
    MakeLedger(LedgerPath(), 2, 500);
    // Counters, headers and the bytes beside them, as the programs leave them.
    for (int32_t r : {2, 3, 4, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36}) {
      EditRecord(LedgerPath(), r, [r](Typ_Kanri& rec) {
        // The slip record keeps the KanriLong[0] that MakeLedger gave it and holds 500 in
        // KanriLong[1], where the other records hold 3. ExpectUntouched relies on exactly this
        // difference.
        if (r != KanriRecDenpyou) rec.KanriLong[0] = 40 + r;
        rec.KanriLong[1] = 3;
        if (r == KanriRecDenpyou) rec.KanriLong[1] = 500;
        rec.KanriLong[5] = 30;
        rec.KanriLong2[0] = 99;
        rec.KanriName[0].Set("残す");
        rec.KanriByte[7] = 7;
      });
    }
    for (int slot = dataslot::kGoods; slot <= dataslot::kDHeadS1S + 4; ++slot) {
      std::ofstream(Path(slot), std::ios::binary) << "data";
    }
    // Longer than the 148000 bytes expected after a slip run and filled with 7, so the test
    // notices both a file that was not shortened and bytes that were not zeroed.
    std::ofstream(Path(dataslot::kSCheck), std::ios::binary) << std::string(200000, '\x07');
  }
  static std::string Path(int slot) { return DataFilePath[static_cast<std::size_t>(slot)]; }
  // How many files of slots first..last still exist.
  static int Remaining(int first, int last) {
    int n = 0;
    for (int slot = first; slot <= last; ++slot) n += fs::exists(Path(slot)) ? 1 : 0;
    return n;
  }
  // The fixture creates 13 product files, 11 customer files and 17 slip files; the tests use these
  // counts to mean that nothing was deleted.
  static int RemainingGoods() { return Remaining(dataslot::kGoods, dataslot::kGoodsS1S + 3); }
  static int RemainingTokui() { return Remaining(dataslot::kTokui, dataslot::kTokuiS1S + 2); }
  static int RemainingSlips() { return Remaining(dataslot::kDHead, dataslot::kDHeadS1S + 4); }

  // Everything but KanriLong stays; KanriLong is all zero.
  void ExpectReset(int32_t r) {
    const Typ_Kanri rec = RecordOf(LedgerPath(), r);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(rec.KanriLong[i], 0) << "record " << r << " long " << i;
    EXPECT_EQ(rec.KanriLong2[0], 99) << r;
    EXPECT_EQ(rec.KanriName[0].Text(), "残す") << r;
    EXPECT_EQ(rec.KanriByte[7], 7) << r;
  }
  // Checks KanriLong[1] alone, which is enough because a reset would turn its 3 or 500 into 0.
  void ExpectUntouched(int32_t r) { EXPECT_EQ(RecordOf(LedgerPath(), r).KanriLong[1], r == 4 ? 500 : 3) << r; }

  // Queue the expected messages before calling this: Verify then fails if one of them was not
  // shown.
  void Run(SFrm_Sub01& form) {
    User(form).Click(form.Command1[0]);
    ui.Verify();
  }
};

TEST_F(DataInit, ProductsAskWithNoAsDefaultAndResetTheirRecords) {
  SFrm_Sub01 form(ui);
  form.Show();
  EXPECT_EQ(form.Command1[0].Caption(), "初期化[F7]");
  EXPECT_EQ(form.Command1[1].Caption(), "戻る[ESC]");
  User(form).Click(form.Check1[0]);
  // The last two arguments are the scripted answer and the expected default button, so the test
  // answers Yes although No is preselected.
  ui.ExpectMsgBox(Question("商品データ"), MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  ui.ExpectMessage("商品データを初期化しました。", MsgKind::Information);
  Run(form);

  EXPECT_EQ(RemainingGoods(), 0);
  EXPECT_EQ(RemainingTokui(), 11);
  EXPECT_EQ(RemainingSlips(), 17);
  for (int32_t r : {3, 25, 26, 27, 28}) ExpectReset(r);
  for (int32_t r : {2, 4, 29, 32}) ExpectUntouched(r);
  EXPECT_EQ(FileNoTable[dataslot::kKanri], 0);  // the ledger is closed after the run
  form.Discard();
}

TEST_F(DataInit, EveryTickedItemInTurnAndNoSkipsOne) {
  SFrm_Sub01 form(ui);
  form.Show();
  User user(form);
  // Nothing ticked: nothing happens, by button or key.
  Run(form);
  user.Press(forms::vbKeyF7);
  for (int i = 0; i < 3; ++i) user.Click(form.Check1[i]);
  ui.ExpectMsgBox(Question("商品データ"), MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  ui.ExpectMessage("商品データを初期化しました。", MsgKind::Information);
  // Answering No skips the customers without a closing message, and the run still goes on to the
  // slips.
  ui.ExpectMsgBox(Question("得意先データ"), MsgKind::Question, MsgButtons::YesNo, MsgResult::No, MsgResult::No);
  ui.ExpectMsgBox("伝票データを初期化します。\r\n伝票番号種類：発注日年月\r\n\r\n" + std::string(kWarning) +
                      "\r\nデータを初期化しますか？",
                  MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  ui.ExpectMessage("伝票データを初期化しました。", MsgKind::Information);
  user.Press(forms::vbKeyF7);
  ui.Verify();

  EXPECT_EQ(RemainingGoods(), 0);
  EXPECT_EQ(RemainingTokui(), 11);
  EXPECT_EQ(RemainingSlips(), 0);
  for (int32_t r : {2, 29, 30, 31}) ExpectUntouched(r);
  // Without the numbering box the numbering goes on where it was.
  const Typ_Kanri counters = RecordOf(LedgerPath(), KanriRecDenpyou);
  // The slip record is cleared selectively: counter 500 and kind 2 survive while the detail count
  // drops to 0. Records 32 to 36 are zeroed in full.
  EXPECT_EQ(counters.KanriLong[kanri4::kDenpyouNoCounter], 500);
  EXPECT_EQ(counters.KanriLong[kanri4::kDenpyouNoKind], 2);
  EXPECT_EQ(counters.KanriLong[kanri4::kDMeisaiCount], 0);
  for (int32_t r = 32; r <= 36; ++r) ExpectReset(r);
  EXPECT_EQ(FileBytes(Path(dataslot::kSCheck)), std::vector<uint8_t>(148000, 0));

  user.Press(forms::vbKeyEscape);  // closes without a question
  EXPECT_FALSE(form.IsLoaded());
}

TEST_F(DataInit, RestartedNumberingTakesTheDialogsChoice) {
  SFrm_Sub01 form(ui);
  form.Show();
  User user(form);
  EXPECT_FALSE(form.Check2.Enabled());
  user.Click(form.Check1[2]);
  EXPECT_TRUE(form.Check2.Enabled());
  // Unticking the slips disables the numbering box but keeps its tick, so ticking them again
  // brings the earlier choice back.
  user.Click(form.Check2);
  user.Click(form.Check1[2]);
  EXPECT_FALSE(form.Check2.Enabled());
  EXPECT_EQ(form.Check2.Value(), forms::vbChecked);
  user.Click(form.Check1[2]);

  ui.ExpectModal<SFrm_Sub11>("SFrm_Sub11", [](SFrm_Sub11& d) {
    EXPECT_TRUE(d.Option1[2].Value());  // the stored kind
    User(d).Click(d.Option1[0]);
    User(d).Click(d.Command2);
  });
  // Two questions follow the dialog: the first confirms the numbering kind, the second the
  // deletion, now with the start number in place of the warning.
  ui.ExpectMsgBox("自社伝票№の自動割り振りは、連番で行います。\r\nよろしいですか？", MsgKind::Plain,
                  MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  ui.ExpectMsgBox("伝票データを初期化します。\r\n伝票番号種類：連番\r\n開始伝票№：1", MsgKind::Question,
                  MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  ui.ExpectMessage("伝票データを初期化しました。", MsgKind::Information);
  Run(form);
  const Typ_Kanri counters = RecordOf(LedgerPath(), KanriRecDenpyou);
  // The stored counter is one below the next number: start number 1 is saved as 0.
  EXPECT_EQ(counters.KanriLong[kanri4::kDenpyouNoCounter], 0);
  EXPECT_EQ(counters.KanriLong[kanri4::kDenpyouNoKind], 0);
  EXPECT_EQ(counters.KanriLong[kanri4::kDHeadCount], 0);
  form.Discard();
}

TEST_F(DataInit, StoredKindOutsideTheRangeIsTheRunningNumber) {
  // Kind 7 has no name of its own, so the question must fall back to 連番 instead of failing.
  // Answering No keeps the files for the count below.
  EditRecord(LedgerPath(), KanriRecDenpyou, [](Typ_Kanri& r) { r.KanriLong[kanri4::kDenpyouNoKind] = 7; });
  SFrm_Sub01 form(ui);
  form.Show();
  User(form).Click(form.Check1[2]);
  ui.ExpectMsgBox("伝票データを初期化します。\r\n伝票番号種類：連番\r\n\r\n" + std::string(kWarning) +
                      "\r\nデータを初期化しますか？",
                  MsgKind::Question, MsgButtons::YesNo, MsgResult::No, MsgResult::No);
  Run(form);
  EXPECT_EQ(RemainingSlips(), 17);
  form.Discard();
}

TEST_F(DataInit, FileHeldOpenElsewhereChangesNothing) {
  files::Handle other;
  int16_t err = 0;
  // One open product file is enough to stop the run. All 13 files and the counters must stay, so
  // the check has to come before the first deletion.
  ASSERT_TRUE(other.Open(Path(dataslot::kGoodsS1 + 1), files::Access::Read, files::Share::Shared,
                         files::Create::OpenExisting, err));
  SFrm_Sub01 form(ui);
  form.Show();
  User(form).Click(form.Check1[0]);
  ui.ExpectMsgBox(Question("商品データ"), MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  ui.ExpectMessage(kInUse, MsgKind::Critical);
  Run(form);
  EXPECT_EQ(RemainingGoods(), 13);
  ExpectUntouched(3);
  ExpectUntouched(25);

  // The billing-day file counts for the slips.
  files::Handle scheck;
  ASSERT_TRUE(scheck.Open(Path(dataslot::kSCheck), files::Access::Read, files::Share::Shared,
                          files::Create::OpenExisting, err));
  // The products are still ticked after the failed run; this click unticks them so that just the
  // slip question is asked.
  User(form).Click(form.Check1[0]);
  User(form).Click(form.Check1[2]);
  ui.ExpectMsgBox("伝票データを初期化します。\r\n伝票番号種類：発注日年月\r\n\r\n" + std::string(kWarning) +
                      "\r\nデータを初期化しますか？",
                  MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  ui.ExpectMessage(kInUse, MsgKind::Critical);
  Run(form);
  EXPECT_EQ(RemainingSlips(), 17);
  EXPECT_EQ(fs::file_size(Path(dataslot::kSCheck)), 200000u);
  ExpectUntouched(4);
  form.Discard();
}

TEST_F(DataInit, CounterRecordHeldByAnotherProgramIsReported) {
  files::Handle other;
  int16_t err = 0;
  ASSERT_TRUE(other.Open(LedgerPath(), files::Access::ReadWrite, files::Share::Shared, files::Create::OpenExisting,
                         err));
  // Record n starts at (n - 1) * 256, so this locks exactly the customer counter record. The data
  // files are free, yet none may be deleted when the counters cannot be reset.
  ASSERT_TRUE(other.Lock((KanriRecTokui - 1) * 256, 256, err));
  SFrm_Sub01 form(ui);
  form.Show();
  User(form).Click(form.Check1[1]);
  ui.ExpectMsgBox(Question("得意先データ"), MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  ui.ExpectMessage(kInUse, MsgKind::Critical);
  Run(form);
  EXPECT_EQ(RemainingTokui(), 11);
  ExpectUntouched(2);
  form.Discard();
}

}  // namespace

}  // namespace morvane
