// The batch print run on the real slip printing engine and the recording
// printer: the passes by type with their paper prompts, the marks, the
// documents per pass, abort, closing during a run, and the failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "apps/batchprint/main_form.hpp"
#include "apps/batchprint/print_message.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/dates/dates.hpp"
#include "common/records/kanri2_map.hpp"
#include "common/records/kanri_map.hpp"
#include "testing/datafolder/data_folder.hpp"
#include "testing/printer/slip_printing.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace dakrit {

namespace {

using forms::MsgButtons;
using forms::MsgKind;
using forms::MsgResult;
using forms::User;

// These texts repeat the literals of the run on purpose: a changed wording or line break there
// must fail here.
const char* const kType1 = "ターンアラウンド1型";
const char* const kType2 = "ターンアラウンド2型";
const char* const kFinished = "印刷が終了しました。";
const char* const kNone = "指定された範囲の伝票が存在しません。\r\n検索の内容を変更し、再度印刷してください。";

// Rebuilds the prompt exactly as the run composes it. The count is that of the one type being
// offered, not of the whole selection.
std::string PromptText(int count, const std::string& printer, const std::string& type) {
  return "伝票が " + std::to_string(count) + " 件検索されました。\r\n\r\nプリンタ " + printer + " に" + type +
         "用紙をセットし、\r\n<OK>ボタンを押してください。";
}

// Holds the slip data, the recording printer and the scripted windows for one test. Slip type 0
// (1型) goes to SLIP-A and type 1 (2型) to SLIP-B, so a prompt's printer name also proves which
// type's settings were read.
class DakritRun : public ::testing::Test {
 protected:
  DakritRun() {
    std::ofstream(bench.ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
    ui.SetProgramFolder(bench.ledgers.Folder().Root().string());
    ui.SetExeName("Dakrit");
    AddPrinter("SLIP-A");
    AddPrinter("SLIP-B");
    for (int type = 0; type < 2; ++type) {
      auto settings = fixture::SlipPrinting::Defaults(type);
      settings.printer = type == 0 ? "SLIP-A" : "SLIP-B";
      bench.Store(type, settings);
    }
  }
  // The form is null in a test that never opened it, and no longer loaded after a close during the
  // run, so both are checked before it is discarded.
  ~DakritRun() override {
    if (form && form->IsLoaded()) form->Discard();
  }
  // Registers the printer with the recording device and with the spooler under the same name. The
  // entry is copied before the push_back, because growing the vector would invalidate a reference
  // into it. Sizes are in thousandths of a millimetre: 210000 by 297000 is A4, and 279400 by
  // 127000 is 279.4 by 127 mm.
  void AddPrinter(const std::string& name) {
    printer::RecordedPrinter p = bench.device.Config().printers[0];
    p.name = name;
    bench.device.Config().printers.push_back(p);
    auto& fake = bench.spooler.AddPrinter(name);
    fake.papers = {{9, "A4", 210000, 297000}, {fixture::kSlipPaper, "ターンアラウンド1-2型", 279400, 127000}};
    fake.bins = {{1, "上段", "Upper"}};
    fake.defaultPaper = 9;
    fake.defaultBin = 1;
  }
  // Storing replaces the whole settings of the type, so the printer name has to be set again along
  // with the option. The run reads the option when a pass starts, so this must come before the
  // run.
  void PerSlip(int type, uint8_t on) {
    auto settings = fixture::SlipPrinting::Defaults(type);
    settings.printer = type == 0 ? "SLIP-A" : "SLIP-B";
    settings.option.SetDefPerChk = on;
    bench.Store(type, settings);
  }
  // A slip ordered on `day` of March 2025.
  int32_t Slip(int day, uint8_t type) {
    // Pads the day to two digits, so day 3 gives "20250303". Type 0 is 1型 and type 1 is 2型;
    // another value is counted apart and printed by neither pass.
    return SlipOn("202503" + std::string(day < 10 ? "0" : "") + std::to_string(day), type);
  }
  // A slip ordered on `ordered` ("" for none).
  int32_t SlipOn(const std::string& ordered, uint8_t type) {
    fixture::SlipFields slip;
    // Raised before use, so the first slip of a test gets "101" and no two slips share a number.
    slip.ownNo = std::to_string(++ownNo_);
    slip.hacchuDate = ordered;
    slip.syurui = type;
    return bench.ledgers.AddSlip(slip);
  }
  int ownNo_ = 100;
  SFrm_Main& Open() {
    form = std::make_unique<SFrm_Main>(ui);
    form->Show();
    user = std::make_unique<User>(*form);
    return *form;
  }
  // Both boxes typed over (entering a box selects its text).
  void Range(const std::string& from, const std::string& to) {
    user->Focus(form->Txt_Range[0]);
    user->Press(forms::vbKeyBack);
    user->Type(from);
    user->Focus(form->Txt_Range[1]);
    user->Press(forms::vbKeyBack);
    user->Type(to);
    // Going back to the first box makes the user leave the second one, so its leave handling has
    // run before the test starts printing.
    user->Focus(form->Txt_Range[0]);
  }
  // The prompt is expected with its texts, then answered: 1 OK, 2 キャンセル,
  // 0 the close box; `check` runs while it shows.
  void ExpectPrompt(int count, const std::string& printer, const std::string& type, int answer,
                    std::function<void()> check = {}) {
    // The lambda runs later, while the run shows its prompt, when this method has long returned.
    // It therefore copies its arguments; what `check` refers to lives in the test body, which is
    // still running then.
    ui.ExpectModal<SFrm_PrintMessage>("SFrm_PrintMessage", [=](SFrm_PrintMessage& p) {
      EXPECT_EQ(p.Caption(), "Dakrit");
      EXPECT_EQ(p.Lbl_Type.Caption(), type);
      EXPECT_EQ(p.Lbl_Dscription.Caption(), PromptText(count, printer, type));
      EXPECT_EQ(p.Lbl_Title.Left(), p.Lbl_Type.Left() + p.Lbl_Type.Width() + 30);
      // The 30 between the labels is not part of the centring sum. With a client width of 400 and
      // labels of 100 and 120, the type starts at 90 and the heading at 220.
      EXPECT_EQ(p.Lbl_Type.Left(), (p.ClientWidth() - p.Lbl_Type.Width() - p.Lbl_Title.Width()) / 2);
      // Colours are stored as blue, green, red from the high byte down, so 0x0000FF is pure red.
      EXPECT_EQ(p.Lbl_Type.ForeColor(), 0x0000FFu);
      if (check) check();
      User u(p);
      if (answer == 1) u.Click(p.Cmd_OK);
      if (answer == 2) u.Click(p.Cmd_Cancel);
      if (answer == 0) u.Close();
    });
  }
  // The printed marks of a slip: its header and its five entries.
  static std::string Marks(int32_t recNo) {
    // Builds one digit per mark, header first, so "111111" is a fully marked slip and "000000" an
    // untouched one. A half-written marking shows up as a mix.
    Typ_DHead head;
    EXPECT_TRUE(Fnc_ReadDHead(recNo, head));
    std::string marks = std::to_string(head.DenpyouFlag[Typ_DHead::PrintMark]);
    for (int k = 0; k < kDenpyouIndexCount; ++k) {
      dataio::Retry retry;
      int32_t slot = 0;
      Typ_DHeadSearchEntry entry;
      // The map table gives the slot of the slip's entry in search table k, and the entry is then
      // read from that slot. Comparing its RecNo makes sure that the mark does not come from
      // another slip's entry.
      EXPECT_TRUE(dataio::ReadRecord(dataslot::kDHeadS1M + k, recNo, slot, retry));
      EXPECT_TRUE(dataio::ReadRecord(dataslot::kDHeadS1 + k, slot, entry, retry));
      EXPECT_EQ(entry.RecNo, recNo);
      marks += std::to_string(entry.EntryFlag[Typ_DHeadSearchEntry::PrintMark]);
    }
    return marks;
  }
  // Counts the printer selections, which the tests take as one per started print job: one for a
  // whole pass, or one per slip when the type prints a document per slip.
  int Starts() const { return static_cast<int>(bench.device.EventsOf(printer::PrintEvent::Select).size()); }

  // Declared first, so the fixed date holds before the other members are built and until they are
  // gone. The later order matters too: members are destroyed in reverse, so the user goes before
  // its form, and the form before the ui and the bench.
  dates::ScopedToday today{{2025, 3, 14}};
  fixture::SlipPrinting bench;
  testui::ScriptedUi ui;
  std::unique_ptr<SFrm_Main> form;
  std::unique_ptr<User> user;
};

TEST_F(DakritRun, PrintsTypeOneThenTypeTwoAfterTheirPromptsAndMarksEverySlip) {
  const std::vector<int32_t> slips = {Slip(3, 1), Slip(4, 0), Slip(5, 1), Slip(6, 1), Slip(7, 0), Slip(8, 1)};
  const int32_t outside = Slip(20, 0);
  SFrm_Main& f = Open();
  Range("2025/03/01", "2025/03/10");
  std::set<std::string> statuses;
  // The hook runs at the yield that starts each step of the slip loop, before that slip is drawn,
  // so it sees the status text of the slip before.
  ui.OnDoEvents([&](int) {
    EXPECT_TRUE(f.PrintBusy());
    EXPECT_EQ(f.Cmd_Cancel.Caption(), "中断");
    statuses.insert(f.SBar_Bottom.SimpleText());
  });
  // The controls leave the idle state only after OK, so the form is not busy here yet.
  ExpectPrompt(2, "SLIP-A", kType1, 1, [&] { EXPECT_FALSE(f.PrintBusy()) << "idle while the first prompt shows"; });
  ExpectPrompt(4, "SLIP-B", kType2, 1, [&] {
    EXPECT_EQ(bench.device.Documents(), std::vector<int>{2}) << "type 1 was sent before the type 2 paper";
  });
  ui.ExpectMessage(kFinished, MsgKind::Information);
  // The whole run, with its prompts and messages, happens inside this key press. All expectations
  // must therefore be registered before it.
  user->Press(forms::vbKeyF4);
  // The empty text comes from the yield before the first slip. "(4/4)" is missing because the last
  // slip is of type 2 and no yield follows it, while "(2/2)" is seen as the loop walks on over a
  // type 2 slip.
  EXPECT_EQ(statuses, (std::set<std::string>{"", "印刷中 - ターンアラウンド1型 (1/2)...",
                                             "印刷中 - ターンアラウンド1型 (2/2)...",
                                             "印刷中 - ターンアラウンド2型 (1/4)...",
                                             "印刷中 - ターンアラウンド2型 (2/4)...",
                                             "印刷中 - ターンアラウンド2型 (3/4)..."}));
  for (int32_t recNo : slips) EXPECT_EQ(Marks(recNo), "111111") << recNo;
  EXPECT_EQ(Marks(outside), "000000");
  // One document per pass, without a blank trailing page.
  EXPECT_EQ(bench.device.Documents(), (std::vector<int>{2, 4}));
  EXPECT_EQ(Starts(), 2);
  EXPECT_FALSE(f.PrintBusy());
  EXPECT_FALSE(f.PBar_Print.Visible());
  EXPECT_EQ(f.PBar_Print.Value(), 0);
  EXPECT_EQ(f.Cmd_Cancel.Caption(), "閉じる");

  // Printed now: not a new issue any more, but a reissue of all six.
  ui.ExpectMessage(kNone, MsgKind::Warning);
  user->Click(f.Cmd_Print);
  user->Click(f.Opt_NewOrAgain[1]);
  // Cancelling skips a pass without aborting the run, so the second prompt still comes and the end
  // message is the normal one.
  ExpectPrompt(2, "SLIP-A", kType1, 2);
  ExpectPrompt(4, "SLIP-B", kType2, 2);
  ui.ExpectMessage(kFinished, MsgKind::Information);
  user->Menu(f.Mnu_File_Sub[0]);
}

TEST_F(DakritRun, SkippedPromptsPrintNothingAndTheCloseBoxCountsAsCancel) {
  const std::vector<int32_t> slips = {Slip(3, 0), Slip(4, 1)};
  SFrm_Main& f = Open();
  Range("2025/03/01", "2025/03/10");
  PrintMessageResult = 1;  // an OK of an earlier prompt does not carry over
  ExpectPrompt(1, "SLIP-A", kType1, 0);
  ExpectPrompt(1, "SLIP-B", kType2, 2);
  ui.ExpectMessage(kFinished, MsgKind::Information);
  user->Click(f.Cmd_Print);
  EXPECT_TRUE(bench.device.Events().empty());
  for (int32_t recNo : slips) EXPECT_EQ(Marks(recNo), "000000");
}

TEST_F(DakritRun, NothingToPrintForTheChoiceWarnsWithoutAPrompt) {
  Slip(3, 1);
  SlipOn("", 1);  // no order date
  SFrm_Main& f = Open();
  User& u = *user;
  Range("2025/03/01", "2025/03/10");
  // The selection finds one slip and the counts are {0, 1, 0}. The warning comes from the empty
  // count of the chosen type, not from an empty selection.
  u.Click(f.Opt_DenpyoType[1]);  // 1型のみ with type 2 slips only
  ui.ExpectMessage(kNone, MsgKind::Warning);
  u.Click(f.Cmd_Print);
  u.Click(f.Opt_DenpyoType[0]);
  Range("2025/03/01", "");  // an empty end box selects nothing
  ui.ExpectMessage(kNone, MsgKind::Warning);
  u.Click(f.Cmd_Print);
  // An empty end stops the run before any search, so an empty order date is never compared with an
  // empty range.
  Range("", "");  // also not the slips without an order date
  ui.ExpectMessage(kNone, MsgKind::Warning);
  u.Click(f.Cmd_Print);
  EXPECT_TRUE(bench.device.Events().empty());
  EXPECT_FALSE(f.PrintBusy());
}

TEST_F(DakritRun, ADeviceFailureStopsTheRunWithTheSlipsBeforeItMarked) {
  const std::vector<int32_t> slips = {Slip(3, 0), Slip(4, 0), Slip(5, 1), Slip(6, 1), Slip(7, 1), Slip(8, 1)};
  PerSlip(1, 1);  // type 2 ends a document per slip: the device refuses the third end
  SFrm_Main& f = Open();
  Range("2025/03/01", "2025/03/10");
  // The yields of pass 2 are 7 to 12; the third type 2 slip follows yield 11.
  ui.OnDoEvents([&](int n) {
    // Yields 7 and 8 belong to type 1 slips that pass 2 walks over. Yields 9 and 10 precede the
    // first two type 2 slips, which end their own documents and are marked at once.
    if (n == 11) bench.device.Config().failEnd = true;
  });
  ExpectPrompt(2, "SLIP-A", kType1, 1);
  ExpectPrompt(4, "SLIP-B", kType2, 1);
  ui.ExpectMessage("印刷時に問題が発生しました。印刷状態を確認してください。\r\n印刷は中断されます。",
                   MsgKind::Critical);
  user->Press(forms::vbKeyF4);
  // Days 3 to 6 are marked: both slips of pass 1 and two of pass 2. Day 7 failed at its document's
  // end, and day 8 was not started.
  const std::vector<std::string> expected = {"111111", "111111", "111111", "111111", "000000", "000000"};
  for (std::size_t i = 0; i < slips.size(); ++i) EXPECT_EQ(Marks(slips[i]), expected[i]) << i;
  EXPECT_FALSE(f.PrintBusy());
  EXPECT_EQ(f.PBar_Print.Value(), 0);
}

// A pass that is one document marks its slips once that document has gone
// to the print system, and not at all when it failed.
TEST_F(DakritRun, APassMarksItsSlipsOnlyOnceItsDocumentEndedWell) {
  const std::vector<int32_t> slips = {Slip(3, 0), Slip(4, 0), Slip(5, 1), Slip(6, 1)};
  SFrm_Main& f = Open();
  Range("2025/03/01", "2025/03/10");
  ui.OnDoEvents([&](int n) {
    // Yield 2 comes after the first type 1 slip: it waits for the pass's end.
    if (n == 2) {
      EXPECT_EQ(Marks(slips[0]), "000000");
    }
  });
  ExpectPrompt(2, "SLIP-A", kType1, 1);
  ExpectPrompt(2, "SLIP-B", kType2, 1, [&] {
    EXPECT_EQ(Marks(slips[0]), "111111");
    EXPECT_EQ(Marks(slips[1]), "111111");
    // Set while the second prompt shows: the document of pass 1 has already ended, so only that of
    // pass 2 is refused.
    bench.device.Config().failEnd = true;
    bench.device.Config().failureText = "PDFファイルを保存できません。\r\n/x/Dakrit.pdf";
  });
  ui.ExpectMessage("印刷時に問題が発生しました。印刷状態を確認してください。\r\n印刷は中断されます。\r\n"
                   "PDFファイルを保存できません。\r\n/x/Dakrit.pdf",
                   MsgKind::Critical);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  EXPECT_EQ(Marks(slips[2]), "000000");
  EXPECT_EQ(Marks(slips[3]), "000000");
  EXPECT_EQ(bench.device.Documents(), std::vector<int>{2});
  EXPECT_FALSE(f.PrintBusy());

  // A text refused in the middle of the first pass: nothing of that pass is
  // sent or marked, and no further pass is offered.
  bench.device.Config().failEnd = false;
  bench.device.Config().failureText.clear();
  user->Click(f.Opt_NewOrAgain[1]);  // the printed slips: the type 1 ones
  // The yield count runs on over both runs. The first had four slips in two passes, so it stands
  // at 8, and the refusal starts at yield 10, just before the second slip of this run is drawn.
  const int before = ui.DoEventsCount();
  ui.OnDoEvents([&](int n) {
    if (n == before + 2) bench.device.Config().failText = true;
  });
  ExpectPrompt(2, "SLIP-A", kType1, 1);
  // One message only: the document that is still open is ended after the failed slip, but a
  // failure already told is not told again.
  ui.ExpectMessage("印刷時に問題が発生しました。印刷状態を確認してください。\r\n印刷は中断されます。",
                   MsgKind::Critical);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  EXPECT_EQ(bench.device.Documents(), std::vector<int>{2}) << "the failed pass sent nothing";
  EXPECT_FALSE(bench.device.DocumentOpen());
}

TEST_F(DakritRun, APrinterThatRefusesTheSetUpStopsTheRunWithItsMessage) {
  const std::vector<int32_t> slips = {Slip(3, 0), Slip(4, 1)};
  auto settings = fixture::SlipPrinting::Defaults(0);
  settings.printer = "SLIP-A";
  settings.paper.RawLong[kPaperSize] = fixture::kSlipPaper;
  settings.paper.RawLong2[kPaperUseSize] = 1;
  bench.Store(0, settings);
  // The printer exists, so the check before the prompt passes. The refusal comes when the job is
  // started after OK, and it ends the run before the type 2 prompt.
  bench.device.Config().refusedSizes = {fixture::kSlipPaper};
  Open();
  Range("2025/03/01", "2025/03/10");
  ExpectPrompt(1, "SLIP-A", kType1, 1);
  ui.ExpectMessage("印刷時に問題が発生しました。印刷状態を確認してください。\r\n印刷は中断されます。",
                   MsgKind::Critical);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  EXPECT_EQ(Marks(slips[0]), "000000");
  EXPECT_EQ(Marks(slips[1]), "000000");
  EXPECT_TRUE(bench.device.EventsOf(printer::PrintEvent::Text).empty());
}

// A stored printer that this machine lacks is told before its paper prompt;
// the run ends there, with the pass before it printed.
TEST_F(DakritRun, APrinterThatIsNotInstalledIsToldBeforeItsPrompt) {
  const std::vector<int32_t> slips = {Slip(3, 0), Slip(4, 1)};
  auto settings = fixture::SlipPrinting::Defaults(1);
  settings.printer = "GONE";
  // Replaces the SLIP-B settings of the fixture with a name that was never added to the device or
  // the spooler.
  bench.Store(1, settings);
  Open();
  Range("2025/03/01", "2025/03/10");
  ExpectPrompt(1, "SLIP-A", kType1, 1);
  ui.ExpectMessage("現在選択されているプリンタ GONE の情報がこのPCに存在しません。\r\n"
                   "印刷設定画面を開きプリンタを登録しなおしてください。",
                   MsgKind::Warning);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  EXPECT_EQ(Marks(slips[0]), "111111");
  EXPECT_EQ(Marks(slips[1]), "000000");
  EXPECT_EQ(bench.device.Documents(), std::vector<int>{1});
  EXPECT_FALSE(form->PrintBusy());
}

TEST_F(DakritRun, EachPassEndsItsOwnDocumentBeforeTheNextPrompt) {
  Slip(3, 0);
  Slip(4, 1);
  Slip(5, 0);
  Slip(6, 1);
  PerSlip(1, 1);  // type 2: one document per slip
  SFrm_Main& f = Open();
  Range("2025/03/01", "2025/03/10");
  ExpectPrompt(2, "SLIP-A", kType1, 1);
  ExpectPrompt(2, "SLIP-B", kType2, 1, [&] {
    EXPECT_EQ(bench.device.Documents(), std::vector<int>{2});
    EXPECT_EQ(Starts(), 1);
  });
  ui.ExpectMessage(kFinished, MsgKind::Information);
  user->Click(f.Cmd_Print);
  // Pass 1 is one document of two pages, and pass 2 gives two documents of one page each. That
  // makes three starts.
  EXPECT_EQ(bench.device.Documents(), (std::vector<int>{2, 1, 1}));
  EXPECT_EQ(Starts(), 3);
}

TEST_F(DakritRun, AbortFinishesTheCurrentSlipAndSendsItsDocument) {
  const std::vector<int32_t> slips = {Slip(3, 0), Slip(4, 0), Slip(5, 1)};
  SFrm_Main& f = Open();
  Range("2025/03/01", "2025/03/10");
  ui.OnDoEvents([&](int n) {
    // The click arrives inside yield 2, and the loop looks at the abort flag right after it. The
    // second slip is not drawn; the open document ends with one page, and its slip is marked.
    if (n == 2) user->Click(f.Cmd_Cancel);  // 中断 after the first slip
  });
  ExpectPrompt(2, "SLIP-A", kType1, 1);
  ui.ExpectMessage("印刷を中断しました。", MsgKind::Information);
  user->Click(f.Cmd_Print);
  EXPECT_EQ(Marks(slips[0]), "111111");
  EXPECT_EQ(Marks(slips[1]), "000000");
  EXPECT_EQ(Marks(slips[2]), "000000");
  EXPECT_EQ(bench.device.Documents(), std::vector<int>{1});
  EXPECT_EQ(f.Cmd_Cancel.Caption(), "閉じる");
  EXPECT_TRUE(f.Cmd_Print.Enabled());
}

TEST_F(DakritRun, ClosingDuringARunSendsTheOpenDocumentAndEndsTheProgram) {
  const std::vector<int32_t> slips = {Slip(3, 0), Slip(4, 0), Slip(5, 0)};
  SFrm_Main& f = Open();
  Range("2025/03/01", "2025/03/10");
  const char* question = "現在印刷を行っています。\r\n印刷を中断しプログラムを終了しますか？";
  ui.OnDoEvents([&](int n) {
    if (n == 2) {
      // The question appears inside Close, so its answer is registered just before. With No the
      // run goes on and draws the second slip.
      ui.ExpectMsgBox(question, MsgKind::Question, MsgButtons::YesNo, MsgResult::No, MsgResult::No);
      user->Close();
      EXPECT_TRUE(f.IsLoaded());
    }
    if (n == 3) {
      ui.ExpectMsgBox(question, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
      user->Close();
    }
  });
  ExpectPrompt(3, "SLIP-A", kType1, 1);
  user->Press(forms::vbKeyF4);
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_EQ(bench.device.Documents(), std::vector<int>{2}) << "both printed slips were sent";
  // No yield follows the confirmed close: the run unwinds at once, without an end message.
  EXPECT_EQ(ui.DoEventsCount(), 3);
  bench.ledgers.Folder().OpenAll();
  EXPECT_EQ(Marks(slips[1]), "111111");
  EXPECT_EQ(Marks(slips[2]), "000000");
}

TEST_F(DakritRun, ADateBoxNotLeftYetIsReadAsItsLeaveWouldMakeIt) {
  SlipOn("20250104", 0);
  const int32_t fifth = SlipOn("20250105", 0);
  const int32_t today = SlipOn("20250314", 0);
  SFrm_Main& f = Open();
  user->Focus(f.Txt_Range[0]);
  user->Type("0105");
  // "0105" has to become 2025/01/05, which leaves out the slip of the day before. The second box
  // stays as the form opened it, and its range must reach the slip of 2025/03/14.
  ExpectPrompt(2, "SLIP-A", kType1, 1);
  ui.ExpectMessage(kFinished, MsgKind::Information);
  user->Press(forms::vbKeyF4);
  EXPECT_EQ(Marks(fifth), "111111");
  EXPECT_EQ(Marks(today), "111111");
}

TEST_F(DakritRun, AMarkThatCannotBeWrittenIsCountedInTheEndMessage) {
  const int32_t recNo = Slip(3, 0);
  SFrm_Main& f = Open();
  Range("2025/03/01", "2025/03/10");
  fixture::OtherHandle other(dataslot::kKanri);
  // While another handle holds this record, marking the slip fails. The document has already gone
  // by then, so the run still finishes and only counts the slip as unmarked.
  ASSERT_TRUE(other.Lock(KanriRecDenpyou));
  ExpectPrompt(1, "SLIP-A", kType1, 1);
  ui.ExpectMessage("印刷が終了しました。\r\n印刷済みにできなかった伝票が 1 件あります。", MsgKind::Warning);
  user->Click(f.Cmd_Print);
  ASSERT_TRUE(other.Unlock(KanriRecDenpyou));
  EXPECT_EQ(Marks(recNo), "000000");
  EXPECT_EQ(bench.device.Documents(), std::vector<int>{1});
}

TEST_F(DakritRun, CountsByTypeWithAHeaderThatCannotBeReadAsTypeOne) {
  const int32_t one = Slip(3, 0);
  const int32_t two = Slip(4, 1);
  const int32_t other = Slip(5, 2);
  std::array<int32_t, 3> counts{};
  // Record 9999 cannot be read, so its header stays blank with type 0 and joins slip one: 2. Slip
  // two is listed twice and counted twice: 2. Type 2 falls into the last count: 1.
  ASSERT_TRUE(Fnc_CountDenpyouSyurui({one, two, other, 9999, two}, counts));
  EXPECT_EQ(counts, (std::array<int32_t, 3>{2, 2, 1}));
}

}  // namespace

}  // namespace dakrit
