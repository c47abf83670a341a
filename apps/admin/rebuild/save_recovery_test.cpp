// What the user's usual recovery makes of a save that stopped part-way. The
// new save of a slip (Tavrel), a customer (Kulmeth) or a product (Gorvash)
// into a small ledger runs again and again on the same stored data, with
// each of its writes in turn failed, torn, met by a full disk or cut off by
// a crash that loses it and every later write. After each:
// - a save that failed said so ("登録しました。" never follows a failed write);
// - the user saves the same record again (after a crash, typed anew), and
//   Morvane's rebuild screen rebuilds the kind's search keys;
// - what the user saved is stored exactly once, every stored record as it
//   was, no half-written record live, and the ledger's checker finds nothing
//   a rebuild would change.
// A second run holds the checker to the rebuild: at every write point of a
// new save and of a slip change, a state the checker passes is one the
// rebuild leaves as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apps/admin/rebuild/rebuild_screen.hpp"
#include "apps/admin/rebuild/search_key_rebuild.hpp"
#include "apps/customer/main_form.hpp"
#include "apps/product/product_write.hpp"
#include "apps/slipentry/slip/slip_buffers.hpp"
#include "apps/slipentry/slip/slip_save.hpp"
#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/entries/entries.hpp"
#include "common/records/kanri_map.hpp"
#include "common/search/billing_select.hpp"
#include "keyindex/keyindex.hpp"
#include "keyindex/ledger_check.hpp"
#include "platform/forms/user.hpp"
#include "testing/faults/fault_io.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/unattended_ui.hpp"

namespace morvane {

namespace {

namespace fs = std::filesystem;
using Fault = fixture::FaultyIo::Fault;

enum class Kind { Slips, Customers, Products };

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <typename T>
T Read(int slot, int32_t recNo) {
  dataio::Retry retry;
  T record;
  EXPECT_TRUE(dataio::ReadRecord(slot, recNo, record, retry));
  return record;
}

template <typename T>
std::string AsBytes(const T& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

int32_t Counted(int32_t counterRecord) {
  Typ_Kanri counter;
  EXPECT_TRUE(Fnc_ReadKanri(counterRecord, counter, false));
  return counter.KanriLong[0];
}

const char* FaultName(Fault fault) {
  switch (fault) {
    case Fault::FailWrite: return "failed";
    case Fault::ShortWrite: return "torn";
    case Fault::DiskFull: return "disk full at";
    case Fault::Crash: return "crash at";
    default: return "";
  }
}

void Arm(fixture::FaultyIo& faults, Fault fault, int64_t n) {
  switch (fault) {
    case Fault::FailWrite: faults.FailWrite(n); break;
    case Fault::ShortWrite: faults.ShortWrite(n); break;
    case Fault::DiskFull: faults.DiskFull(n); break;
    default: faults.Crash(n); break;
  }
}

class SaveRecovery : public ::testing::TestWithParam<Kind> {
 protected:
  SaveRecovery() : ui_("Morvane", ledgers_.Folder().Root().string(), testui::Unattended::Questions::AnswerYes) {}

  void SetUp() override {
    kind_ = GetParam();
    // The programs beside the data folder "Data".
    std::ofstream(ledgers_.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
    FKeyTable = Fnc_GetBlankFKeyTable();
    Fnc_SetDefaultFKeyTable(FKeyTable);
    SearchKeyReNewCancel = 0;

    ledgers_.SetDenpyouNoKind(0);
    for (int i = 1; i <= 3; ++i) {
      const std::string n = std::to_string(i);
      ledgers_.AddCustomer("000" + n, "丸山商事" + n, "店" + n);
      ledgers_.AddProduct("0000" + n, "ノート" + n, "4901" + n, "C" + n);
      fixture::SlipFields slip;
      slip.ownNo = n;
      slip.aiteNo = "P" + n;
      slip.hacchuDate = "2024060" + n;
      slip.nouhinDate = "2024061" + n;
      slip.seikyuDate = "2024062" + n;
      slip.customer = i;
      slip.lines.assign(static_cast<std::size_t>(i), Fnc_GetBlankDMeisai());
      for (auto& line : slip.lines) line.Hinmei.Set("品" + n);
      ledgers_.AddSlip(slip);
    }
    if (kind_ == Kind::Customers) {
      customerForm_ = std::make_unique<kulmeth::SFrm_Main>(ui_);
      customerForm_->Show();
      ASSERT_TRUE(customerForm_->IsLoaded());
    }
    // The files a save and the rebuild of the kind can change.
    std::vector<int> slots(std::begin(dataslot::kSlipSet), std::end(dataslot::kSlipSet));
    if (kind_ == Kind::Customers) slots.assign(std::begin(dataslot::kCustomerSet), std::end(dataslot::kCustomerSet));
    if (kind_ == Kind::Products) slots.assign(std::begin(dataslot::kGoodsSet), std::end(dataslot::kGoodsSet));
    slots.push_back(dataslot::kKanri);
    for (int slot : slots) {
      const fs::path path = DataFilePath[static_cast<std::size_t>(slot)];
      stored_.emplace_back(path, Bytes(path));
    }
    // The records of the stored data, to be kept as they are.
    storedRecords_ = MainRecords();
    // The record the user saves, as a save that meets no fault stores it.
    NewScreen();
    ASSERT_TRUE(Save());
    expected_ = MainRecords().back();
    Restore();
  }

  void TearDown() override {
    if (customerForm_ && customerForm_->IsLoaded()) customerForm_->Discard();
    keyindex::SetYieldHook(nullptr);
    SearchKeyReNewCancel = 0;
  }

  int32_t CounterRecord() const {
    return kind_ == Kind::Slips ? KanriRecDenpyou : kind_ == Kind::Customers ? KanriRecTokui : KanriRecGoods;
  }

  // The data files back to the stored data, in place: the open handles stay.
  void Restore() {
    for (const auto& [path, bytes] : stored_) {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
  }

  // The screen with the new record typed in, as the user starts it.
  void NewScreen() {
    switch (kind_) {
      case Kind::Slips: {
        slip_.Fnc_ClearDenpyouBuff();
        slip_.LoadDHeadRecNo = 0;
        Typ_DHead& head = slip_.DHeadBuff[tavrel::slipentry::kWorking];
        head.SyaName.Set("検証商事");
        head.AiteDenpyouNo.Set("X9");
        head.HacchuDate.Set("20240607");
        head.NouhinDate.Set("20240617");
        head.SeikyuDate.Set("20240630");
        for (int r = 0; r < 2; ++r) {
          Typ_DMeisai& line = slip_.DMeisaiBuff[tavrel::slipentry::kWorking][r];
          line = Fnc_GetBlankDMeisai();
          line.Hinmei.Set(r == 0 ? "検証品甲" : "検証品乙");
          line.Suuryou = 10 * (r + 1);
        }
        break;
      }
      case Kind::Customers: {
        customerForm_->LoadedRecNo = 0;
        customerForm_->TokuiData = Fnc_GetBlankTokui();
        customerForm_->Tokui2Data = Fnc_GetBlankTokui2();
        customerForm_->Fnc_ClearData();  // every box at its cleared text, as a new customer starts
        customerForm_->Text1[kulmeth::customer_box::kNumber].SetText("0099");
        customerForm_->Text1[kulmeth::customer_box::kCompany].SetText("検証商事");
        customerForm_->Text1[kulmeth::customer_box::kStore].SetText("本店");
        customerForm_->Text1[kulmeth::customer_box::kAddress1].SetText("東京都千代田区");
        break;
      }
      case Kind::Products:
        productRecNo_ = 0;
        productBuff_ = Fnc_GetBlankGoods();
        productBoxes_ = {};
        productBoxes_[gorvash::product_box::kNumber] = "00099";
        productBoxes_[gorvash::product_box::kName] = "検証品";
        productBoxes_[gorvash::product_box::kCode1] = "4909";
        productBoxes_[gorvash::product_box::kCode2] = "X9";
        productBoxes_[gorvash::product_box::kPieces] = "0";
        productBoxes_[gorvash::product_box::kCost] = "0.00";
        productBoxes_[gorvash::product_box::kSelling] = "0";
        break;
    }
  }

  // The user's save of the screen; true when the program said it stored it.
  bool Save() {
    switch (kind_) {
      case Kind::Slips: return tavrel::slipentry::Fnc_DenpyouWrite4(slip_, ui_).outcome == tavrel::slipentry::SaveOutcome::Stored;
      case Kind::Customers: return customerForm_->Fnc_CustomerWrite4();
      case Kind::Products: return gorvash::Fnc_SyouhinWrite4(ui_, productBoxes_, productRecNo_, productBuff_);
    }
    return false;
  }

  // Morvane's rebuild of the kind's search keys, with no other program's
  // file open.
  void Rebuild() {
    Fnc_CloseAllFiles();
    {
      SFrm_Sub10 screen(ui_);
      screen.Show();
      screen.Check1[kind_ == Kind::Products ? 0 : kind_ == Kind::Customers ? 1 : 2].SetValue(forms::vbChecked);
      forms::User(screen).Click(screen.Command2[0]);
      EXPECT_EQ(ui_.last, "再構築が終了しました。");
      screen.Discard();
    }
    Fnc_CloseAllFiles();
    ledgers_.Folder().OpenAll();
  }

  // The main records 1..counter, each as the bytes that make it: the header
  // with its lines' texts, or the customer's two records, or the product.
  // Slips: live headers only, without their record numbers and own number.
  std::vector<std::string> MainRecords() {
    std::vector<std::string> records;
    const int32_t n = Counted(CounterRecord());
    for (int32_t r = 1; r <= n; ++r) {
      switch (kind_) {
        case Kind::Slips: {
          Typ_DHead head = Read<Typ_DHead>(dataslot::kDHead, r);
          if (head.DeleteMark != 0) continue;
          std::string lines;
          for (auto& lineRec : head.MeisaiRecNo) {
            if (lineRec != 0) lines += AsBytes(Read<Typ_DMeisai>(dataslot::kDMeisai, lineRec));
            lineRec = 0;
          }
          head.JisyaDenpyouNo = Currency{};
          head.JisyaDenpyouNoText.Set("");
          records.push_back(AsBytes(head) + lines);
          break;
        }
        case Kind::Customers:
          records.push_back(AsBytes(Read<Typ_Tokui>(dataslot::kTokui, r)) +
                            AsBytes(Read<Typ_Tokui2>(dataslot::kTokui2, r)));
          break;
        case Kind::Products: records.push_back(AsBytes(Read<Typ_Goods>(dataslot::kGoods, r))); break;
      }
    }
    return records;
  }

  bool CheckLedger(keyindex::LedgerReport& report) {
    switch (kind_) {
      case Kind::Slips: return keyindex::Fnc_CheckLedgerDenpyou(report, 0, entries::CurrentSlipKeyRules());
      case Kind::Customers: return keyindex::Fnc_CheckLedgerTokuisaki(report, 0);
      case Kind::Products: return keyindex::Fnc_CheckLedgerSyouhin(report, 0);
    }
    return false;
  }

  // One run with write `n` made to go wrong; false once the save went
  // through without reaching it.
  bool RunWithFault(Fault fault, int64_t n) {
    Restore();
    NewScreen();
    SCOPED_TRACE(std::string(FaultName(fault)) + " write " + std::to_string(n));
    bool saved = false, fired = false;
    {
      fixture::FaultyIo faults;
      Arm(faults, fault, n);
      saved = Save();
      fired = faults.Fired();
    }
    if (!fired) {
      EXPECT_TRUE(saved) << ui_.last;
    } else {
      ++points_;
      // A crash ends the program at that write: it says nothing, and the
      // user types the record anew in the started program. Otherwise the
      // program said the save failed, and the user saves again; only a torn
      // counter of a customer or product, written last, stores the count
      // whole, and the save then said it stored the record.
      if (fault == Fault::Crash) {
        NewScreen();
      } else {
        EXPECT_TRUE(!saved || (fault == Fault::ShortWrite && kind_ != Kind::Slips)) << ui_.last;
      }
      const bool again = Save();
      // Refused only as a number already held: the first save went through.
      if (!again) {
        EXPECT_TRUE(ui_.last == "同一得意先№が存在します。" || ui_.last == "同一商品№が存在します。") << ui_.last;
      }
      Rebuild();
    }
    // Once each: the stored records as they were, then what the user saved.
    std::vector<std::string> expected = storedRecords_;
    expected.push_back(expected_);
    EXPECT_EQ(MainRecords(), expected);
    keyindex::LedgerReport report;
    EXPECT_TRUE(CheckLedger(report));
    EXPECT_TRUE(report.Ok()) << report.Describe();
    return fired && !HasFatalFailure();
  }

  int64_t RunAll(Fault fault) {
    int64_t n = 1;
    while (RunWithFault(fault, n)) ++n;
    return n - 1;
  }

  // What the rebuild decides: the entries in the blocks of every table by
  // record, and for slips the headers' delete marks and the billing-day
  // counts.
  struct State {
    std::vector<std::vector<std::pair<int32_t, std::string>>> tables;
    std::vector<uint8_t> deleteMarks;
    std::vector<int32_t> days;
    bool operator==(const State&) const = default;
  };
  State Logical() {
    State state;
    int first = dataslot::kGoodsS1, kinds = kGoodsIndexCount;
    int32_t header = KanriRecGoodsIndex;
    if (kind_ == Kind::Customers) first = dataslot::kTokuiS1, kinds = kTokuiIndexCount, header = KanriRecTokuiIndex;
    if (kind_ == Kind::Slips) first = dataslot::kDHeadS1, kinds = kDenpyouIndexCount, header = KanriRecDenpyouIndex;
    for (int k = 0; k < kinds; ++k) {
      std::vector<std::pair<int32_t, std::string>> entries;
      const Typ_Kanri h = Read<Typ_Kanri>(dataslot::kKanri, header + k);
      for (int32_t b = 1; b <= h.KanriLong[0]; ++b) {
        const auto block = Read<Typ_SearchBlock>(first + k + 2 * kinds, b);
        for (int32_t slot = block.FirstSlot; slot >= 1 && slot <= block.LastSlot; ++slot) {
          // Every entry type holds RecNo at the same place.
          const auto entry = Read<Typ_TokuiSearchEntry>(first + k, slot);
          entries.emplace_back(entry.RecNo, AsBytes(entry));
        }
      }
      std::sort(entries.begin(), entries.end());
      state.tables.push_back(std::move(entries));
    }
    if (kind_ == Kind::Slips) {
      for (int32_t r = 1; r <= Counted(KanriRecDenpyou); ++r) {
        state.deleteMarks.push_back(Read<Typ_DHead>(dataslot::kDHead, r).DeleteMark);
      }
      std::vector<Typ_SCheck> counts;
      dataio::Retry retry;
      EXPECT_TRUE(Fnc_ReadBillingDayCounts(0, kSCheckRecordCount, counts, retry));
      for (const Typ_SCheck& c : counts) state.days.push_back(c.SeikyuDayCount);
    }
    return state;
  }

  // Slip 2 recalled and changed on screen: another order date and billing day.
  void ChangedSlipScreen() {
    slip_.Fnc_ClearDenpyouBuff();
    const Typ_DHead stored = Read<Typ_DHead>(dataslot::kDHead, 2);
    for (int b : {tavrel::slipentry::kStored, tavrel::slipentry::kWorking}) {
      slip_.DHeadBuff[b] = stored;
      for (int r = 0; r < 2; ++r) slip_.DMeisaiBuff[b][r] = Read<Typ_DMeisai>(dataslot::kDMeisai, stored.MeisaiRecNo[r]);
    }
    slip_.DHeadBuff[tavrel::slipentry::kWorking].HacchuDate.Set("20240702");
    slip_.DHeadBuff[tavrel::slipentry::kWorking].SeikyuDate.Set("20240731");
    slip_.LoadDHeadRecNo = 2;
  }

  // A save whose write `n` goes wrong; then the checker's verdict, and what
  // the rebuild changes. False once the save did not reach the write.
  bool CheckerAgainstRebuild(Fault fault, int64_t n, const std::function<void()>& screen) {
    Restore();
    screen();
    SCOPED_TRACE(std::string(FaultName(fault)) + " write " + std::to_string(n));
    bool fired = false;
    {
      fixture::FaultyIo faults;
      Arm(faults, fault, n);
      Save();
      fired = faults.Fired();
    }
    keyindex::LedgerReport report;
    EXPECT_TRUE(CheckLedger(report));
    if (!report.Ok()) {
      ++flagged_;
    } else {
      // Passed by the checker: nothing for the rebuild to change.
      const State before = Logical();
      Rebuild();
      EXPECT_TRUE(before == Logical()) << "the checker passed a state the rebuild changes";
    }
    return fired && !HasFatalFailure();
  }

  int64_t flagged_ = 0;

  fixture::Ledgers ledgers_;
  testui::Unattended ui_;
  Kind kind_ = Kind::Slips;
  std::vector<std::pair<fs::path, std::string>> stored_;
  std::vector<std::string> storedRecords_;
  std::string expected_;
  int64_t points_ = 0;

  tavrel::slipentry::SlipSettings settings_;
  tavrel::slipentry::SlipBuffers slip_{settings_};
  std::unique_ptr<kulmeth::SFrm_Main> customerForm_;
  gorvash::ProductBoxTexts productBoxes_{};
  int32_t productRecNo_ = 0;
  Typ_Goods productBuff_{};
};

TEST_P(SaveRecovery, AfterAStopAtAnyWriteTheRetryAndTheRebuildLeaveOneCopy) {
  // A full disk stops a save where a failed write does.
  for (Fault fault : {Fault::FailWrite, Fault::ShortWrite, Fault::Crash}) {
    const int64_t points = RunAll(fault);
    EXPECT_GT(points, 5) << FaultName(fault);
  }
  std::printf("%lld fault points\n", static_cast<long long>(points_));
}

TEST_P(SaveRecovery, TheCheckerPassesOnlyWhatTheRebuildLeavesAsItIs) {
  std::vector<std::function<void()>> saves = {[this] { NewScreen(); }};
  if (kind_ == Kind::Slips) saves.push_back([this] { ChangedSlipScreen(); });
  int64_t points = 0;
  for (const auto& screen : saves) {
    // A crash leaves the disk as a failure of the same write does.
    for (Fault fault : {Fault::FailWrite, Fault::ShortWrite}) {
      int64_t n = 1;
      while (CheckerAgainstRebuild(fault, n, screen)) ++n;
      points += n - 1;
    }
  }
  EXPECT_GT(flagged_, points / 2);
  std::printf("%lld fault points, %lld states the checker reported\n", static_cast<long long>(points),
              static_cast<long long>(flagged_));
}

INSTANTIATE_TEST_SUITE_P(NewSaves, SaveRecovery, ::testing::Values(Kind::Slips, Kind::Customers, Kind::Products),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           return info.param == Kind::Slips       ? std::string("Slips")
                                  : info.param == Kind::Customers ? std::string("Customers")
                                                                  : std::string("Products");
                         });

}  // namespace

}  // namespace morvane
