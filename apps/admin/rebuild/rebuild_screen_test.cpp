/*
 * Drives the rebuild form on a real data folder with a scripted user interface that expects
 * message boxes and supplies their answers. The fixture fills the ledgers with five records of
 * each kind and closes its files so that the form can claim them; the tests then tick boxes and
 * click. Checks and actions needed in the middle of a run hang on OnDoEvents, which is called
 * while the form works. Afterwards the ledger checker confirms the tables, or a byte comparison of
 * the data folder shows that nothing changed.
 */
#include "apps/admin/rebuild/rebuild_screen.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <vector>

#include "apps/admin/rebuild/search_key_rebuild.hpp"
#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/entries/entries.hpp"
#include "common/records/kanri.hpp"
#include "common/records/kanri_map.hpp"
#include "keyindex/keyindex.hpp"
#include "keyindex/ledger_check.hpp"
#include "platform/codepage/codepage.hpp"
#include "platform/files/file_io.hpp"
#include "platform/forms/user.hpp"
#include "testing/faults/fault_io.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace morvane {

namespace {

namespace fs = std::filesystem;
using forms::MsgButtons;
using forms::MsgKind;
using forms::MsgResult;
using forms::User;

const char* const kConfirm =
    "再構築ではデータ件数によっては数分から数時間かかる場合があります。\r\n再構築を行いますか？";
const char* const kDone = "再構築が終了しました。";
const char* const kInUse = "初期化に失敗しました。\r\n他のプログラムが起動している場合は、終了して再度実行してください。";
const char* const kAborted = "再構築を中止しました。\r\n再度再構築を行って下さい。";
const char* const kFailed = "再構築に失敗しました。\r\n再度再構築を行って下さい。";
const char* const kLinked = "明細行の連動を確認し、存在する場合は自動的に分岐します。\r\nよろしいですか？";
const char* const kDuplicates =
    "重複伝票№を確認し、存在する場合は自動的にあらたな伝票№に割り当てます。\r\n重複伝票№の修復を行います。"
    "\r\n\r\nよろしいですか？";

// A file that cannot be opened gives an empty string, so a missing file and an empty one compare
// equal here.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RebuildScreen : public ::testing::Test {
 protected:
  RebuildScreen() {
    programs_ = ledgers_.Folder().Root() / "bin";
    fs::create_directories(programs_);
    ui_.SetProgramFolder(programs_.string());
    ui_.SetExeName("Morvane");
    std::string folder = ledgers_.Folder().DataDir();
    // Drops the trailing separator of the data folder, since the FOLDER entry is written without
    // one.
    folder.pop_back();
    std::ofstream(programs_ / "CommonV4.INI", std::ios::binary) << "[FILE]\r\n" << cp932::Encode("FOLDER=" + folder)
                                                                 << "\r\n";
    // The key table is a global, so it is set afresh for each test; its defaults give the F7 and
    // ESC that the tests press and find in the captions.
    FKeyTable = Fnc_GetBlankFKeyTable();
    Fnc_SetDefaultFKeyTable(FKeyTable);
    // The cancel flag is a global too and is cleared on both sides of a test, so an aborted run
    // leaves nothing behind for the next one.
    SearchKeyReNewCancel = 0;
  }
  ~RebuildScreen() override { SearchKeyReNewCancel = 0; }

  // Adds five products, five customers and five slips. The slips get own numbers 1, 2, 3, 2, 5:
  // the fourth repeats the second, which gives the duplicate repair something to find.
  void Fill() {
    ledgers_.SetDenpyouNoKind(0);
    for (int i = 1; i <= 5; ++i) {
      ledgers_.AddProduct(std::to_string(i), "品");
      ledgers_.AddCustomer(std::to_string(i), "社", "店");
      fixture::SlipFields slip;
      slip.ownNo = std::to_string(i == 4 ? 2 : i);
      slip.seikyuDate = "20240229";
      ledgers_.AddSlip(slip);
    }
    // The screen works as Morvane does: no ledger file of its own open.
    Fnc_CloseAllFiles();
  }

  // Every file of the data folder, for "nothing changed".
  std::map<std::string, std::string> Folder() {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(ledgers_.Folder().DataDir())) {
      // Keyed by file name, so an added or removed file makes two snapshots differ as well as a
      // changed byte does.
      files[entry.path().filename().string()] = Bytes(entry.path().string());
    }
    return files;
  }

  // The ledger with `kinds` tables holds `entries` records, each indexed,
  // and the checker finds nothing a rebuild would change (slips: SCHECK too).
  void ExpectIndexed(int kinds, int entries) {
    ledgers_.Folder().OpenAll();
    keyindex::LedgerReport report;
    bool read = false;
    // The index count doubles as the choice of ledger, which works as long as the three counts
    // differ. A count that matches none leaves read false and fails the check below.
    if (kinds == kGoodsIndexCount) read = keyindex::Fnc_CheckLedgerSyouhin(report, 0);
    if (kinds == kTokuiIndexCount) read = keyindex::Fnc_CheckLedgerTokuisaki(report, 0);
    if (kinds == kDenpyouIndexCount) read = keyindex::Fnc_CheckLedgerDenpyou(report, 0, entries::CurrentSlipKeyRules());
    EXPECT_TRUE(read && report.Ok()) << kinds << ": " << report.Describe();
    for (const keyindex::IndexReport& index : report.indexes) EXPECT_EQ(index.entries, entries) << kinds;
    // Closed again because a later run of the form must be able to claim these files.
    Fnc_CloseAllFiles();
  }

  // Removes one search table file of each kind, so that a good check after the run shows that the
  // rebuild made it anew.
  void EmptyIndexes() {
    for (int slot : {dataslot::kGoodsS1, dataslot::kTokuiS1, dataslot::kDHeadS1}) {
      fs::remove(DataFilePath[static_cast<std::size_t>(slot)]);
    }
  }

  fixture::Ledgers ledgers_;
  testui::ScriptedUi ui_;
  fs::path programs_;
};

// Covers the two early exits of Run: no box ticked gives the warning without the confirm question,
// and a No to that question ends the run before the busy flag is set. The folder must be byte for
// byte the same after both.
TEST_F(RebuildScreen, NothingChosenAndNoToTheQuestionChangeNothing) {
  Fill();
  const auto before = Folder();
  SFrm_Sub10 form(ui_);
  form.Show();
  EXPECT_EQ(form.Command2[0].Caption(), "再構築[F7]");
  EXPECT_EQ(form.Command2[1].Caption(), "戻る[ESC]");
  ui_.ExpectMessage("再構築する検索キーを選択してください。", MsgKind::Warning);
  User(form).Click(form.Command2[0]);
  ui_.Verify();
  EXPECT_TRUE(form.Command2[0].Enabled());
  form.Check1[0].SetValue(forms::vbChecked);
  ui_.ExpectMsgBox(kConfirm, MsgKind::Information, MsgButtons::YesNo, MsgResult::No, MsgResult::No);
  // Goes through Form_KeyDown instead of the button, so the key path is tested along with the
  // click above.
  User(form).Press(forms::vbKeyF7);
  ui_.Verify();
  EXPECT_TRUE(Folder() == before);
  EXPECT_TRUE(form.Command2[0].Enabled());
  User(form).Press(forms::vbKeyEscape);
  EXPECT_FALSE(form.IsLoaded());
  // A slot entry of 0 shows that closing the form gave back the management ledger that Form_Load
  // had opened.
  EXPECT_EQ(FileNoTable[dataslot::kKanri], 0);
}

// Rebuilds three kinds in one run and watches from inside it. The hook reads the progress label to
// learn which kind is at work and tries to lock that kind's counter record through a second
// handle, which must be refused.
TEST_F(RebuildScreen, AllThreeKindsRunInOrderAndEndOnce) {
  Fill();
  EmptyIndexes();
  SFrm_Sub10 form(ui_);
  form.Show();
  for (int i = 0; i < 3; ++i) form.Check1[i].SetValue(forms::vbChecked);
  EXPECT_TRUE(form.Check2.Enabled());
  EXPECT_TRUE(form.Check3.Enabled());
  std::vector<std::string> prefixes;
  ui_.OnDoEvents([&](int) {
    const std::string caption = form.Label1.Caption();
    // Cuts the caption at the bracket, leaving the kind's text without its changing progress part.
    // A new entry is added only when the text changes, so many calls during one kind leave one
    // entry and the list shows the order of the kinds.
    const std::string prefix = caption.substr(0, caption.find('('));
    if (prefixes.empty() || prefixes.back() != prefix) prefixes.push_back(prefix);
    // From the deletion to the end of its rebuild no other handle locks the
    // kind's counter record.
    fixture::OtherHandle other(dataslot::kKanri);
    // rfind with position 0 tests whether the text starts with the word; what is neither products
    // nor customers is taken as slips.
    const int32_t counter = prefix.rfind("商品", 0) == 0 ? KanriRecGoods
                            : prefix.rfind("得意先", 0) == 0 ? KanriRecTokui
                                                             : KanriRecDenpyou;
    EXPECT_FALSE(other.Lock(counter)) << prefix;
  });
  ui_.ExpectMsgBox(kConfirm, MsgKind::Information, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  // One end message stands for the whole run, however many kinds were ticked.
  ui_.ExpectMessage(kDone, MsgKind::Information);
  User(form).Click(form.Command2[0]);
  ui_.Verify();
  EXPECT_EQ(prefixes, (std::vector<std::string>{"商品検索キー再構築中", "得意先検索キー再構築中", "伝票検索キー再構築中"}));
  EXPECT_FALSE(form.Label1.Visible());
  EXPECT_EQ(SearchKeyReNewBusy, 0);
  ExpectIndexed(kGoodsIndexCount, 5);
  ExpectIndexed(kTokuiIndexCount, 5);
  ExpectIndexed(kDenpyouIndexCount, 5);
  form.Discard();
}

// The slips are refused in two ways, by a held counter record and by a slip table open in another
// handle, and both must look the same to the user. Products and customers come earlier in the run
// and must be rebuilt regardless.
TEST_F(RebuildScreen, SlipsInUseDeleteNothingWhileTheOthersAreRebuilt) {
  Fill();
  for (bool lockCounter : {true, false}) {
    // Repeated in each pass, because the first pass has already rebuilt products and customers and
    // the second must start without their tables again.
    EmptyIndexes();
    const auto slipFiles = [&] {
      std::map<std::string, std::string> files;
      for (int slot : dataslot::kSlipSet) {
        files[DataFilePath[static_cast<std::size_t>(slot)]] = Bytes(DataFilePath[static_cast<std::size_t>(slot)]);
      }
      return files;
    };
    const auto before = slipFiles();
    std::string headers;
    {
      dataio::OpenSlot(dataslot::kKanri);
      dataio::Retry retry;
      // Records 32 to 36 are kept as raw bytes and compared after the run, to show that the
      // refused slip rebuild left them alone.
      for (int32_t r = 32; r <= 36; ++r) {
        Typ_Kanri rec;
        dataio::ReadRecord(dataslot::kKanri, r, rec, retry);
        headers.append(reinterpret_cast<const char*>(&rec), sizeof rec);
      }
      // The test must hold no ledger file itself when the form starts to claim them.
      Fnc_CloseAllFiles();
    }
    // Another workstation saving a slip, or a program with DHEADS3M open.
    std::unique_ptr<fixture::OtherHandle> other;
    if (lockCounter) {
      other = std::make_unique<fixture::OtherHandle>(dataslot::kKanri);
      ASSERT_TRUE(other->Lock(KanriRecDenpyou));
    } else {
      // kDHeadS1M plus 2 is the slot of DHEADS3M, so one open table is enough to have the kind
      // refused.
      other = std::make_unique<fixture::OtherHandle>(dataslot::kDHeadS1M + 2);
    }
    SFrm_Sub10 form(ui_);
    form.Show();
    for (int i = 0; i < 3; ++i) form.Check1[i].SetValue(forms::vbChecked);
    ui_.ExpectMsgBox(kConfirm, MsgKind::Information, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
    ui_.ExpectMessage(kInUse, MsgKind::Critical);
    // ReNew returns true for a kind in use, so the done message follows the in-use message and no
    // failure is shown.
    ui_.ExpectMessage(kDone, MsgKind::Information);
    User(form).Click(form.Command2[0]);
    ui_.Verify();
    other.reset();
    EXPECT_TRUE(slipFiles() == before) << lockCounter;
    std::string after;
    dataio::OpenSlot(dataslot::kKanri);
    dataio::Retry retry;
    for (int32_t r = 32; r <= 36; ++r) {
      Typ_Kanri rec;
      dataio::ReadRecord(dataslot::kKanri, r, rec, retry);
      after.append(reinterpret_cast<const char*>(&rec), sizeof rec);
    }
    Fnc_CloseAllFiles();
    EXPECT_TRUE(after == headers);
    ExpectIndexed(kGoodsIndexCount, 5);
    ExpectIndexed(kTokuiIndexCount, 5);
    form.Discard();
  }
}

// The tables are built in memory under the claim and written at the end: a
// failed write there is the rebuild's failure; a second run mends it.
TEST_F(RebuildScreen, AFailedWriteAtTheEndShowsTheFailure) {
  Fill();
  SFrm_Sub10 form(ui_);
  form.Show();
  form.Check1[0].SetValue(forms::vbChecked);
  fixture::FaultyIo faults;
  uint64_t writesBefore = 0;
  ui_.OnDoEvents([&](int) {
    // The walk writes nothing: the next write after the last product's
    // progress is the first of the end.
    if (form.ProgressBar1.Value() == 1) writesBefore = files::CallCount(files::Call::Write);
    if (form.ProgressBar1.Value() == 5 && !faults.Fired()) {
      EXPECT_EQ(files::CallCount(files::Call::Write), writesBefore);
      faults.FailWrite(1);
    }
  });
  ui_.ExpectMsgBox(kConfirm, MsgKind::Information, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  ui_.ExpectMessage(kFailed, MsgKind::Critical);
  User(form).Click(form.Command2[0]);
  ui_.Verify();
  EXPECT_TRUE(faults.Fired());
  faults.Disarm();
  // The hook must go before the second run, which passes progress value 5 again and could arm the
  // fault once more.
  ui_.OnDoEvents(nullptr);
  ui_.ExpectMsgBox(kConfirm, MsgKind::Information, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  ui_.ExpectMessage(kDone, MsgKind::Information);
  User(form).Click(form.Command2[0]);
  ui_.Verify();
  ExpectIndexed(kGoodsIndexCount, 5);
  form.Discard();
}

// The linked-line repair's report is named in the run's end message.
TEST_F(RebuildScreen, TheEndMessageNamesTheLinkedLineReport) {
  Fill();
  SFrm_Sub10 form(ui_);
  form.Show();
  // Set to a folder of the test, since an empty ReportFolder would put the report on the user's
  // desktop.
  form.ReportFolder = (ledgers_.Folder().Root() / "desktop").string();
  fs::create_directories(form.ReportFolder);
  form.Check1[2].SetValue(forms::vbChecked);
  form.Check3.SetValue(forms::vbChecked);
  ui_.ExpectMsgBox(kConfirm, MsgKind::Information, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  ui_.ExpectMsgBox("明細行の連動を確認し、存在する場合は自動的に分岐します。\r\nよろしいですか？", MsgKind::Plain,
                   MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
  // The report is named after the time it was made: the end message is
  // expected once the rebuild after the repair runs.
  std::vector<fs::path> reports;
  ui_.OnDoEvents([&](int) {
    if (!reports.empty()) return;
    for (const auto& entry : fs::directory_iterator(form.ReportFolder)) reports.push_back(entry.path());
    // A failed ASSERT leaves just the lambda, not the test, so the count is checked once more
    // after the run.
    ASSERT_EQ(reports.size(), 1u);
    ui_.ExpectMessage(std::string(kDone) + "\r\n連動明細の情報を次のファイルに書き出しました。\r\n" + reports[0].string(),
                      MsgKind::Information);
  });
  User(form).Click(form.Command2[0]);
  ui_.Verify();
  EXPECT_EQ(reports.size(), 1u);
  ExpectIndexed(kDenpyouIndexCount, 5);
  form.Discard();
}

// Asks to close twice from inside the duplicate repair. The window close is answered No and the
// run goes on with the flag at 0; ESC is answered Yes and sets it to 1, yet the form stays loaded
// until the run has ended.
TEST_F(RebuildScreen, ClosingWhileBusyAsksAndAnAbortInARepairKeepsTheSlipTables) {
  Fill();
  const auto before = Folder();
  SFrm_Sub10 form(ui_);
  form.Show();
  form.Check1[2].SetValue(forms::vbChecked);
  form.Check2.SetValue(forms::vbChecked);
  const char* const kQuestion =
      "再構築を中止します。\r\n中止をした場合、再度再構築を行って下さい。\r\n中止しますよろしいですか?";
  ui_.ExpectMsgBox(kConfirm, MsgKind::Information, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  ui_.ExpectMsgBox(kDuplicates, MsgKind::Plain, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
  ui_.ExpectMsgBox(kQuestion, MsgKind::Question, MsgButtons::YesNo, MsgResult::No, MsgResult::No);
  ui_.ExpectMsgBox(kQuestion, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  ui_.ExpectMessage(kAborted, MsgKind::Critical);
  bool asked = false;
  ui_.OnDoEvents([&](int) {
    if (asked) return;
    // Set before the questions, so that further calls of the hook during the same run ask nothing
    // more.
    asked = true;
    User(form).Close();
    EXPECT_TRUE(form.IsLoaded());
    EXPECT_EQ(SearchKeyReNewCancel, 0);
    User(form).Press(forms::vbKeyEscape);
    EXPECT_TRUE(form.IsLoaded());
    EXPECT_EQ(SearchKeyReNewCancel, 1);
  });
  User(form).Click(form.Command2[0]);
  ui_.Verify();
  // The whole folder is compared: the two slips sharing number 2 are unchanged, and the search
  // tables were not emptied.
  EXPECT_TRUE(Folder() == before);
  // With the busy flag back at 0 the form closes without a question.
  EXPECT_TRUE(form.Unload());
}

// A counter of the management ledger below 0 or too far past its file made
// the rebuild refuse after it had emptied the tables: nothing could be found
// any more, and every later rebuild failed the same way. Now the counter is
// set to its file's record count, the user told so, and the rebuild runs.
TEST_F(RebuildScreen, ACounterThatDoesNotFitItsFileIsSetToItAndTheRebuildRuns) {
  struct Case {
    const char* what;
    int kind;  // Check1 index
    int32_t record;
    int field;
    int32_t damaged;
    bool repairs;  // the slip repairs ticked too
    const char* message;
  };
  const Case cases[] = {
      {"products below 0", 0, KanriRecGoods, kanri3::kGoodsCount, -1, false,
       "管理ファイルの商品件数が商品ファイルと合いません。\r\n商品ファイルの件数（5件）に直して再構築します。"},
      {"customers far beyond", 1, KanriRecTokui, kanri2::kTokuiCount, 5 + 101, false,
       "管理ファイルの得意先件数が得意先ファイルと合いません。\r\n得意先ファイルの件数（5件）に直して再構築します。"},
      {"slips below 0", 2, KanriRecDenpyou, kanri4::kDHeadCount, -1, false,
       "管理ファイルの伝票件数が伝票ファイルと合いません。\r\n伝票ファイルの件数（5件）に直して再構築します。"},
      {"slip lines at the largest number, with the repairs", 2, KanriRecDenpyou, kanri4::kDMeisaiCount,
       std::numeric_limits<int32_t>::max(), true,
       "管理ファイルの伝票明細件数が伝票明細ファイルと合いません。\r\n伝票明細ファイルの件数（5件）に直して再構築します。"},
  };
  Fill();
  const auto fine = Folder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Writes the undamaged files back, so that each case starts from the same folder with one
    // wrong counter and no effect of the case before.
    for (const auto& [name, bytes] : fine) std::ofstream(ledgers_.Folder().DataDir() + name, std::ios::binary) << bytes;
    dataio::OpenSlot(dataslot::kKanri);
    Typ_Kanri counter;
    ASSERT_TRUE(Fnc_ReadKanri(c.record, counter, false));
    counter.KanriLong[c.field] = c.damaged;
    ASSERT_TRUE(Fnc_WriteKanri(c.record, counter, false));
    Fnc_CloseAllFiles();

    SFrm_Sub10 form(ui_);
    form.Show();
    form.Check1[c.kind].SetValue(forms::vbChecked);
    form.Check2.SetValue(c.repairs ? forms::vbChecked : forms::vbUnchecked);
    form.Check3.SetValue(c.repairs ? forms::vbChecked : forms::vbUnchecked);
    ui_.ExpectMsgBox(kConfirm, MsgKind::Information, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
    ui_.ExpectMessage(c.message, MsgKind::Warning);
    if (c.repairs) {
      // With the repairs ticked, PrepareSlips mends the counter first, so the warning comes before
      // these questions. Both are answered No, and ReNew then finds a fitting counter and gives no
      // second warning.
      ui_.ExpectMsgBox(kDuplicates, MsgKind::Plain, MsgButtons::YesNo, MsgResult::No, MsgResult::Yes);
      ui_.ExpectMsgBox(kLinked, MsgKind::Plain, MsgButtons::YesNo, MsgResult::No, MsgResult::Yes);
    }
    ui_.ExpectMessage(kDone, MsgKind::Information);
    User(form).Click(form.Command2[0]);
    ui_.Verify();
    form.Discard();

    dataio::OpenSlot(dataslot::kKanri);
    ASSERT_TRUE(Fnc_ReadKanri(c.record, counter, false));
    // Whether the damaged value was -1, 106 or the largest int32_t, the field must end at the five
    // records that Fill wrote.
    EXPECT_EQ(counter.KanriLong[c.field], 5);
    Fnc_CloseAllFiles();
    ExpectIndexed(c.kind == 0 ? kGoodsIndexCount : c.kind == 1 ? kTokuiIndexCount : kDenpyouIndexCount, 5);
  }
}

// Nothing is emptied before every need of the rebuild is met: when the
// mended counter cannot be written back, the tables stay as they were.
TEST_F(RebuildScreen, ARebuildThatCannotRunEmptiesNothing) {
  Fill();
  dataio::OpenSlot(dataslot::kKanri);
  Typ_Kanri counter;
  ASSERT_TRUE(Fnc_ReadKanri(KanriRecGoods, counter, false));
  counter.KanriLong[kanri3::kGoodsCount] = -1;
  ASSERT_TRUE(Fnc_WriteKanri(KanriRecGoods, counter, false));
  Fnc_CloseAllFiles();
  const auto before = Folder();
  SFrm_Sub10 form(ui_);
  form.Show();
  form.Check1[0].SetValue(forms::vbChecked);
  ui_.ExpectMsgBox(kConfirm, MsgKind::Information, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  // No counter warning is expected: the write of the mended counter fails, and Prepare returns
  // false before it reaches its messages.
  ui_.ExpectMessage(kFailed, MsgKind::Critical);
  {
    // The fault lives in this block alone, so closing the form and reading the folder afterwards
    // run without it.
    fixture::FaultyIo faults;
    faults.FailWrite(1);
    User(form).Click(form.Command2[0]);
  }
  ui_.Verify();
  form.Discard();
  // Equal bytes also mean that the damaged -1 is still in the management ledger, ready to be
  // mended by a later run.
  EXPECT_TRUE(Folder() == before);
}

}  // namespace

}  // namespace morvane
