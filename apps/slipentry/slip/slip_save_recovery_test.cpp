// A new slip saved by Tavrel into a small ledger, and into one whose tables
// each hold a last block as full as a last block gets (the new slip's
// entries make a new block in every table, and move an entry there in four
// of them), stopped at each of its writes in turn (every second one in the
// larger ledger): the write fails, is torn (part of its bytes, then the disk
// full) or the program is killed there (a child process, SIGKILL before the
// write). After each stop:
// - the lists, the lookup by number, the recall and paging, the selections
//   of the batch print and the invoices show the stored slips only, never
//   the unfinished one;
// - a failed or torn write was reported as failed, not as a rebuild;
// - the next new save of another slip is stored and leaves the ledger's
//   checker green, without a rebuild;
// - the user's retry stores the slip once, the checker green again;
// - Morvane's rebuild of the slip keys then shows exactly the slips shown
//   before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "apps/admin/rebuild/rebuild_screen.hpp"
#include "apps/admin/rebuild/search_key_rebuild.hpp"
#include "apps/slipentry/slip/slip_buffers.hpp"
#include "apps/slipentry/slip/slip_messages.hpp"
#include "apps/slipentry/slip/slip_save.hpp"
#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/entries/entries.hpp"
#include "common/records/kanri_map.hpp"
#include "common/search/billing_select.hpp"
#include "common/search/first_last.hpp"
#include "common/search/match_modes.hpp"
#include "common/search/slip_search.hpp"
#include "common/search/slip_stored.hpp"
#include "keyindex/keyindex.hpp"
#include "keyindex/ledger_check.hpp"
#include "platform/forms/user.hpp"
#include "testing/faults/child_process.hpp"
#include "testing/faults/fault_io.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/unattended_ui.hpp"

namespace tavrel {

namespace slipentry {
namespace {

namespace fs = std::filesystem;
using Fault = fixture::FaultyIo::Fault;

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <typename T>
std::string AsBytes(const T& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

const char* FaultName(Fault fault) {
  switch (fault) {
    case Fault::FailWrite: return "failed";
    case Fault::ShortWrite: return "torn";
    case Fault::Kill: return "killed at";
    default: return "";
  }
}

// What the readers show: per reader, the rows it lists.
struct Shown {
  std::vector<std::string> ownNumberList;  // the slip list by own number (lookup dialog)
  std::vector<int32_t> selection;          // Dakrit's and Pelvion's selection by own number
  std::vector<int32_t> billing;            // Seplin's and Ursanth's selection by billing day
  std::vector<int32_t> customer;           // Seplin's slips of one customer
  std::vector<int32_t> byOrderDate;        // Dakrit's and Pelvion's selection by order date
  int32_t first = 0, last = 0;             // paging from an empty screen
  std::vector<int32_t> recalled;           // records Fnc_ReadDenpyou reads
  bool operator==(const Shown&) const = default;
};

std::string Describe(const Shown& s) {
  std::string text = "list:";
  for (const auto& row : s.ownNumberList) text += " " + row;
  text += " / selection:";
  for (int32_t r : s.selection) text += " " + std::to_string(r);
  text += " / by order date:";
  for (int32_t r : s.byOrderDate) text += " " + std::to_string(r);
  text += " / billing:";
  for (int32_t r : s.billing) text += " " + std::to_string(r);
  text += " / customer:";
  for (int32_t r : s.customer) text += " " + std::to_string(r);
  text += " / first, last: " + std::to_string(s.first) + ", " + std::to_string(s.last);
  text += " / recalled:";
  for (int32_t r : s.recalled) text += " " + std::to_string(r);
  return text;
}

// The date `days` after `from` (YYYYMMDD).
std::string DateAfter(std::chrono::year_month_day from, int days) {
  const std::chrono::year_month_day d{std::chrono::sys_days{from} + std::chrono::days{days}};
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  return text;
}

class SlipSaveRecovery : public ::testing::TestWithParam<Fault> {
 protected:
  SlipSaveRecovery()
      : ui_("Morvane", ledgers_.Folder().Root().string(), testui::Unattended::Questions::AnswerYes) {}

  // The slips stored before the new one.
  virtual int32_t StoredSlips() const { return 3; }
  // The record and the running own number the new slip gets.
  int32_t NewRecNo() const { return StoredSlips() + 1; }

  void SetUp() override {
    std::ofstream(ledgers_.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
    FKeyTable = Fnc_GetBlankFKeyTable();
    Fnc_SetDefaultFKeyTable(FKeyTable);
    morvane::SearchKeyReNewCancel = 0;
    ledgers_.SetDenpyouNoKind(0);
    const int32_t customer = ledgers_.AddCustomer("0001", "丸山商事", "本店");
    using namespace std::chrono_literals;
    for (int i = 1; i <= StoredSlips(); ++i) {
      const std::string n = std::to_string(i);
      fixture::SlipFields slip;
      slip.ownNo = n;
      slip.aiteNo = "P" + n;
      slip.hacchuDate = DateAfter(2024y / 6 / 1, i - 1);
      slip.nouhinDate = DateAfter(2024y / 6 / 11, i - 1);
      slip.seikyuDate = "20240630";
      slip.customer = customer;
      slip.lines.assign(static_cast<std::size_t>((i - 1) % 3 + 1), Fnc_GetBlankDMeisai());
      for (auto& line : slip.lines) line.Hinmei.Set("品" + n);
      ASSERT_EQ(ledgers_.AddSlip(slip), i);
    }
    // The running own number counts the stored slips: the new slip takes
    // the next.
    Typ_Kanri counter;
    ASSERT_TRUE(Fnc_ReadKanri(KanriRecDenpyou, counter, false));
    counter.KanriLong[kanri4::kDenpyouNoCounter] = StoredSlips();
    ASSERT_TRUE(Fnc_WriteKanri(KanriRecDenpyou, counter, false));
    // The slip files and the management ledger, to start each run from.
    std::vector<int> slots(std::begin(dataslot::kSlipSet), std::end(dataslot::kSlipSet));
    slots.push_back(dataslot::kKanri);
    for (int slot : slots) {
      const fs::path path = DataFilePath[static_cast<std::size_t>(slot)];
      stored_.emplace_back(path, Bytes(path));
    }
    storedShown_ = ReadShown();
    std::vector<int32_t> all(static_cast<std::size_t>(StoredSlips()));
    std::iota(all.begin(), all.end(), 1);
    ASSERT_EQ(storedShown_.selection, all);
  }

  void TearDown() override {
    keyindex::SetYieldHook(nullptr);
    morvane::SearchKeyReNewCancel = 0;
  }

  // The data files back to the stored slips, in place: the open handles stay.
  void Restore() {
    for (const auto& [path, bytes] : stored_) {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
  }

  // A new slip typed on the screen: `tag` tells the slips apart. Slip A's
  // partner number and order date sort between those of slips 1 and 2, and
  // 2 and 3: its entries move others in two tables. In the larger ledger its
  // keys sort before the last entry of every table but the own number's.
  void Type(const std::string& tag) {
    slip_.Fnc_ClearDenpyouBuff();
    slip_.LoadDHeadRecNo = 0;
    Typ_DHead& head = slip_.DHeadBuff[kWorking];
    head.SyaName.Set("検証商事" + tag);
    head.TokuiRecNo = 1;
    head.AiteDenpyouNo.Set(tag == "A" ? "P15" : "X" + tag);
    head.HacchuDate.Set(tag == "A" ? "20240602" : "20240607");
    head.NouhinDate.Set("20240617");
    head.SeikyuDate.Set(tag == "A" ? "20240630" : "20240731");
    for (int r = 0; r < 2; ++r) {
      Typ_DMeisai& line = slip_.DMeisaiBuff[kWorking][r];
      line = Fnc_GetBlankDMeisai();
      line.Hinmei.Set("検証品" + tag + std::to_string(r));
      line.Suuryou = 10 * (r + 1);
    }
  }

  bool Save() { return Fnc_DenpyouWrite4(slip_, ui_).outcome == SaveOutcome::Stored; }

  // What every reader shows now.
  Shown ReadShown() {
    Shown shown;
    std::vector<std::string> keys, names, stores, aite, hacchu, nouhin, jitsu;
    std::vector<Currency> numbers;
    std::vector<int32_t> recNos;
    int32_t count = 0, pos = 0;
    EXPECT_TRUE(Fnc_SearchDenpyou(0, 0, kMatchFrom, "0", keys, numbers, names, stores, aite, hacchu, nouhin, jitsu,
                                  recNos, count, pos, 1));
    for (int32_t i = 0; i < count; ++i) shown.ownNumberList.push_back(keys[i] + ":" + names[i]);
    Currency lineTotal;
    EXPECT_TRUE(Fnc_SelectDenpyou(0, "0", "99999999", shown.selection, count, kIssueAll, lineTotal));
    shown.selection.resize(static_cast<std::size_t>(count));
    EXPECT_TRUE(Fnc_SelectSeikyuDenpyou("", "", "2024/06/01", "2024/08/31", shown.billing, count));
    EXPECT_TRUE(Fnc_SelectCustomerDenpyou(1, "2024/06/01", shown.customer, count, lineTotal, "2024/08/31"));
    shown.customer.resize(static_cast<std::size_t>(count));
    EXPECT_TRUE(Fnc_SelectDenpyou(2, "2024/06/01", "2024/08/31", shown.byOrderDate, count, kIssueAll, lineTotal));
    shown.byOrderDate.resize(static_cast<std::size_t>(count));
    EXPECT_TRUE(Fnc_GetFirstLastDenpyou(-1, shown.first));
    EXPECT_TRUE(Fnc_GetFirstLastDenpyou(0, shown.last));
    Typ_Kanri counter;
    EXPECT_TRUE(Fnc_ReadKanri(KanriRecDenpyou, counter, false));
    for (int32_t r = 1; r <= counter.KanriLong[kanri4::kDHeadCount] + 1; ++r) {
      Typ_DHead head;
      std::vector<Typ_DMeisai> lines;
      int16_t lineCount = 0;
      if (Fnc_ReadDenpyou(r, head, lines, lineCount)) shown.recalled.push_back(r);
    }
    return shown;
  }

  // Whether the lookup by own number finds `number`.
  static bool Found(const std::string& number) {
    std::vector<std::string> keys, names, stores, aite, hacchu, nouhin, jitsu;
    std::vector<Currency> numbers;
    std::vector<int32_t> recNos;
    int32_t count = 0, pos = 0;
    EXPECT_TRUE(Fnc_SearchDenpyou(0, 1, kMatchEqual, number, keys, numbers, names, stores, aite, hacchu, nouhin,
                                  jitsu, recNos, count, pos, 1));
    return count == 1;
  }

  // The stored slips' company names, once each as stored.
  std::multiset<std::string> StoredNames() {
    std::multiset<std::string> names;
    Typ_Kanri counter;
    EXPECT_TRUE(Fnc_ReadKanri(KanriRecDenpyou, counter, false));
    for (int32_t r = 1; r <= counter.KanriLong[kanri4::kDHeadCount]; ++r) {
      Typ_DHead head;
      std::vector<Typ_DMeisai> lines;
      int16_t lineCount = 0;
      if (Fnc_ReadDenpyou(r, head, lines, lineCount)) names.insert(head.SyaName.Text(1));
    }
    return names;
  }

  void ExpectCheckerGreen(const char* step) {
    keyindex::LedgerReport report;
    EXPECT_TRUE(keyindex::Fnc_CheckLedgerDenpyou(report, 0, entries::CurrentSlipKeyRules())) << step;
    EXPECT_TRUE(report.Ok()) << step << ": " << report.Describe();
  }

  // Morvane's rebuild of the slip keys, with no other program's file open.
  void Rebuild() {
    Fnc_CloseAllFiles();
    {
      morvane::SFrm_Sub10 screen(ui_);
      screen.Show();
      screen.Check1[2].SetValue(forms::vbChecked);
      forms::User(screen).Click(screen.Command2[0]);
      EXPECT_EQ(ui_.last, "再構築が終了しました。");
      screen.Discard();
    }
    Fnc_CloseAllFiles();
    ledgers_.Folder().OpenAll();
  }

  // The save of slip `tag` killed at write `n` in a child process; false
  // when it went through without reaching it.
  bool KillAt(const std::string& tag, int64_t n) {
    Type(tag);
    Fnc_CloseAllFiles();
    const fixture::ChildEnd end = fixture::RunInChild([&] {
      ledgers_.Folder().OpenAll();
      fixture::FaultyIo faults;
      faults.Kill(n);
      Save();
    });
    ledgers_.Folder().OpenAll();
    EXPECT_NE(end, fixture::ChildEnd::Other);
    return end == fixture::ChildEnd::Killed;
  }

  // From the stored ledger: slip A's save killed at write `a`, then slip B's
  // at write `b` (`bStopped`: the kill came before B's save ended). Neither
  // reader shows the unfinished slip; the save of slip C then succeeds, the
  // checker is green, and A is not stored, B once where its save ended, C once.
  void KillTwiceThenSave(int64_t a, int64_t b, bool& bStopped) {
    Restore();
    ASSERT_TRUE(KillAt("A", a));
    bStopped = KillAt("B", b);
    Shown now = ReadShown();
    EXPECT_EQ(std::count(now.selection.begin(), now.selection.end(), NewRecNo()), 0);
    EXPECT_EQ(std::count(now.recalled.begin(), now.recalled.end(), NewRecNo()), 0);
    Type("C");
    EXPECT_TRUE(Save()) << ui_.last;
    ExpectCheckerGreen("after the save after both");
    const std::multiset<std::string> names = StoredNames();
    EXPECT_EQ(names.count("検証商事A"), 0u);
    EXPECT_EQ(names.count("検証商事B"), bStopped ? 0u : 1u);
    EXPECT_EQ(names.count("検証商事C"), 1u);
  }

  // The save of slip A stopped at write `n`; false once the save went
  // through without reaching it.
  bool StopAt(Fault fault, int64_t n, bool& saved) {
    if (fault == Fault::Kill) {
      saved = false;
      return KillAt("A", n);
    }
    Type("A");
    ui_.last.clear();
    fixture::FaultyIo faults;
    if (fault == Fault::FailWrite) faults.FailWrite(n);
    if (fault == Fault::ShortWrite) faults.ShortWrite(n);
    saved = Save();
    return faults.Fired();
  }

  bool RunPoint(Fault fault, int64_t n) {
    Restore();
    SCOPED_TRACE(std::string(FaultName(fault)) + " write " + std::to_string(n));
    bool saved = false;
    if (!StopAt(fault, n, saved)) {
      EXPECT_TRUE(fault == Fault::Kill || saved) << ui_.last;
      return false;
    }
    ++points_;
    // A failed or torn write is reported as such, never as a rebuild: what it
    // left is no slip, cleared at once after a failed write, and by the next
    // save after a torn one (the disk is full until then).
    if (fault != Fault::Kill) {
      EXPECT_FALSE(saved);
      EXPECT_EQ(ui_.last, msg::kSaveFailed);
    }
    // Nothing unfinished is shown: the lists, the lookup by the number the
    // slip would have had, the recall of its record, paging. A kill or a
    // full disk in the middle of a move leaves the table it moved half moved
    // until the next save mends it: its readers may meet a stored slip twice
    // there or miss one, never the new one.
    Shown now = ReadShown();
    for (const std::vector<int32_t>* moved : {&now.byOrderDate, &now.billing, &now.customer}) {
      EXPECT_EQ(std::count(moved->begin(), moved->end(), NewRecNo()), 0) << Describe(now);
    }
    if (fault != Fault::FailWrite) {
      now.byOrderDate = storedShown_.byOrderDate;
      now.billing = storedShown_.billing;
      now.customer = storedShown_.customer;
    }
    EXPECT_EQ(now, storedShown_) << Describe(now);
    EXPECT_FALSE(Found(std::to_string(NewRecNo())));
    // A failed write left the rest of the disk usable: cleared at once.
    if (fault == Fault::FailWrite) ExpectCheckerGreen("after the failed save");

    // The next new save, of another slip.
    Type("B");
    EXPECT_TRUE(Save()) << ui_.last;
    ExpectCheckerGreen("after the next save");
    // The user's retry: the slip typed again.
    Type("A");
    EXPECT_TRUE(Save()) << ui_.last;
    ExpectCheckerGreen("after the retry");
    const std::multiset<std::string> names = StoredNames();
    EXPECT_EQ(names.count("検証商事A"), 1u);
    EXPECT_EQ(names.count("検証商事B"), 1u);
    EXPECT_EQ(names.size(), static_cast<std::size_t>(StoredSlips()) + 2);

    // The rebuild keeps exactly what the readers showed.
    const Shown before = ReadShown();
    Rebuild();
    EXPECT_EQ(ReadShown(), before) << Describe(before) << "\n" << Describe(ReadShown());
    ExpectCheckerGreen("after the rebuild");
    return !HasFatalFailure();
  }

  fixture::Ledgers ledgers_;
  testui::Unattended ui_;
  SlipSettings settings_;
  SlipBuffers slip_{settings_};
  std::vector<std::pair<fs::path, std::string>> stored_;
  Shown storedShown_;
  int64_t points_ = 0;
};

TEST_P(SlipSaveRecovery, AStopAtAnyWriteIsNeverShownAndTheNextSaveGoesOn) {
  int64_t n = 1;
  while (RunPoint(GetParam(), n)) ++n;
  EXPECT_GT(points_, 20);
  std::printf("%lld write points\n", static_cast<long long>(points_));
}

// The next save, which clears what the killed one left, killed in turn at
// each of its writes: the save after it clears what both left. Slip A is
// killed in the middle of its header's table writes, of a move, and of its
// last table.
TEST_F(SlipSaveRecovery, AClearStoppedPartWayIsDoneAgainByTheSaveAfterIt) {
  for (int64_t a : {6, 14, 27}) {
    for (int64_t b = 1;; ++b) {
      SCOPED_TRACE("A killed at write " + std::to_string(a) + ", B at write " + std::to_string(b));
      bool bStopped = false;
      ASSERT_NO_FATAL_FAILURE(KillTwiceThenSave(a, b, bStopped));
      if (!bStopped || HasFailure()) break;
    }
  }
}

// A ledger of 100 slips: each table holds one block of 100 entries, so the
// new slip's entry makes a new block in every table, and in four of them
// moves the block's last entry there first. A stop inside such a move leaves
// damage that only a build of the table mends; the next save builds it in
// place.
class SlipSaveRecoveryAcrossBlocks : public SlipSaveRecovery {
 protected:
  int32_t StoredSlips() const override { return 100; }

  static int32_t Blocks(int16_t kind) {
    Typ_Kanri header;
    EXPECT_TRUE(Fnc_ReadKanri(KanriRecDenpyouIndex + kind, header, false));
    return header.KanriLong[kanri_index::kBlockCount];
  }
};

TEST_F(SlipSaveRecoveryAcrossBlocks, TheNewSlipMakesANewBlockInEveryTable) {
  for (int16_t kind = 0; kind < kDenpyouIndexCount; ++kind) EXPECT_EQ(Blocks(kind), 1) << "table " << kind;
  Type("A");
  ASSERT_TRUE(Save()) << ui_.last;
  for (int16_t kind = 0; kind < kDenpyouIndexCount; ++kind) EXPECT_EQ(Blocks(kind), 2) << "table " << kind;
  ExpectCheckerGreen("after the save");
}

// Every second write: each move of a table spans consecutive writes, so the
// save is stopped inside each of them.
TEST_P(SlipSaveRecoveryAcrossBlocks, AStopInsideAMoveIsBuiltAgainByTheNextSave) {
  int64_t n = 2;
  while (RunPoint(GetParam(), n)) n += 2;
  EXPECT_GT(points_, 20);
  std::printf("%lld write points\n", static_cast<long long>(points_));
}

// Slip A killed inside the move of a table, then the save of slip B, which
// builds that table again, killed in turn at a sample of its writes, among
// them writes of the build: the save after both builds it again.
TEST_F(SlipSaveRecoveryAcrossBlocks, ABuildStoppedPartWayIsDoneAgainByTheSaveAfterIt) {
  constexpr int64_t kStep = 23;
  int64_t runs = 0;
  for (int64_t b = 1;; b += kStep) {
    SCOPED_TRACE("A killed at write 17, B at write " + std::to_string(b));
    bool bStopped = false;
    ASSERT_NO_FATAL_FAILURE(KillTwiceThenSave(17, b, bStopped));
    ++runs;
    if (!bStopped || HasFailure()) break;
  }
  // B's writes reach well past its clear's first build.
  EXPECT_GT(runs, 10);
  std::printf("%lld runs\n", static_cast<long long>(runs));
}

std::string FaultTestName(const ::testing::TestParamInfo<Fault>& info) {
  return info.param == Fault::FailWrite    ? std::string("FailedWrite")
         : info.param == Fault::ShortWrite ? std::string("TornWrite")
                                           : std::string("Kill");
}

INSTANTIATE_TEST_SUITE_P(Faults, SlipSaveRecovery, ::testing::Values(Fault::FailWrite, Fault::ShortWrite, Fault::Kill),
                         FaultTestName);
INSTANTIATE_TEST_SUITE_P(Faults, SlipSaveRecoveryAcrossBlocks,
                         ::testing::Values(Fault::FailWrite, Fault::ShortWrite, Fault::Kill), FaultTestName);

}  // namespace
}  // namespace slipentry

}  // namespace tavrel
