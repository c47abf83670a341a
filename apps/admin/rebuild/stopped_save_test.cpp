// A new customer (Kulmeth) or product (Gorvash) save stopped at each of its
// writes in turn, failed, torn or lost with every later write (a crash), on a
// small ledger where the new record's keys go to the front, the middle and
// the end of its tables. After each stop:
// - the readers show nothing of the stopped record unless its counter was
//   written (the lists of every key, the lookup by number, the first/next
//   walk of the form), and the save said it failed exactly when they do not;
// - the next new save of another record, as another workstation makes it,
//   is stored, and the ledger's checker is green without a rebuild;
// - the user's retry stores the record once, the checker green again;
// - in a second run of the same stop, Morvane's rebuild of the search keys
//   shows the same records as the readers showed before it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apps/admin/rebuild/rebuild_screen.hpp"
#include "apps/customer/main_form.hpp"
#include "apps/product/product_write.hpp"
#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri_map.hpp"
#include "common/search/first_last.hpp"
#include "common/search/ledger_search.hpp"
#include "common/search/match_modes.hpp"
#include "keyindex/keyindex.hpp"
#include "keyindex/ledger_check.hpp"
#include "platform/forms/user.hpp"
#include "testing/faults/fault_io.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/unattended_ui.hpp"

namespace morvane::stopped_save {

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

// What a user types for one new record.
struct Typed {
  std::string number, name, code1, code2;  // customers: number, company, store
};

// One ledger shape: how it is filled, saved, listed and checked.
struct Shape {
  const char* name;
  int32_t counterRecord;
  int rebuildBox;  // Check1 index of the rebuild screen
  std::vector<int> files;
  const char* duplicate;  // the message of a number already held
  int16_t keyKinds;
  bool (*select)(int16_t, const std::string&, const std::string&, std::vector<int32_t>&, int32_t&);
  bool (*search)(int16_t, int32_t, int32_t, const std::string&, std::vector<std::string>&, std::vector<std::string>&,
                 std::vector<int32_t>&, int32_t&, int32_t&);
  bool (*firstLast)(int16_t, int32_t&);
  bool (*nextPrev)(int16_t, int32_t, int32_t&);
  bool (*check)(keyindex::LedgerReport&, int16_t, dataio::Retry*);
};

const Shape kCustomers{"customer",
                       KanriRecTokui,
                       1,
                       {std::begin(dataslot::kCustomerSet), std::end(dataslot::kCustomerSet)},
                       "同一得意先№が存在します。",
                       kTokuiIndexCount,
                       Fnc_SelectCustomer,
                       Fnc_SearchCustomer,
                       Fnc_GetFirstLastCustomer,
                       Fnc_GetNextPrevCustomer,
                       keyindex::Fnc_CheckLedgerTokuisaki};
const Shape kProducts{"product",
                      KanriRecGoods,
                      0,
                      {std::begin(dataslot::kGoodsSet), std::end(dataslot::kGoodsSet)},
                      "同一商品№が存在します。",
                      kGoodsIndexCount,
                      Fnc_SelectSyouhin,
                      Fnc_SearchSyouhin,
                      Fnc_GetFirstLastSyouhin,
                      Fnc_GetNextPrevSyouhin,
                      keyindex::Fnc_CheckLedgerSyouhin};

// The record the user saves: keys at the front (name), in the middle
// (number, code 2) and at the end (code 1, store) of the tables, so that its
// insertions move entries. The other record another workstation saves
// meanwhile.
const Typed kSaved{"000015", "あいう商事", "49019", "C15"};
const Typed kOther{"000025", "かきく商事", "49029", "C25"};

class StoppedSave : public ::testing::TestWithParam<const Shape*> {
 protected:
  StoppedSave() : ui_("Morvane", ledgers_.Folder().Root().string(), testui::Unattended::Questions::AnswerYes) {}

  void SetUp() override {
    shape_ = GetParam();
    std::ofstream(ledgers_.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
    FKeyTable = Fnc_GetBlankFKeyTable();
    Fnc_SetDefaultFKeyTable(FKeyTable);
    SearchKeyReNewCancel = 0;
    for (int i = 1; i <= 4; ++i) {
      const std::string n = std::to_string(i);
      if (Customers()) {
        ledgers_.AddCustomer("0000" + n, "丸山商事" + n, "店" + n);
      } else {
        ledgers_.AddProduct("0000" + n, "ノート" + n, "4901" + n, "C" + n);
      }
    }
    if (Customers()) {
      form_ = std::make_unique<kulmeth::SFrm_Main>(ui_);
      form_->Show();
      ASSERT_TRUE(form_->IsLoaded());
    }
    std::vector<int> slots = shape_->files;
    slots.push_back(dataslot::kKanri);
    for (int slot : slots) {
      const fs::path path = DataFilePath[static_cast<std::size_t>(slot)];
      stored_.emplace_back(path, Bytes(path));
    }
    base_ = Counted();
  }

  void TearDown() override {
    if (form_ && form_->IsLoaded()) form_->Discard();
    keyindex::SetYieldHook(nullptr);
  }

  bool Customers() const { return shape_ == &kCustomers; }

  int32_t Counted() {
    Typ_Kanri counter;
    EXPECT_TRUE(Fnc_ReadKanri(shape_->counterRecord, counter, false));
    return counter.KanriLong[0];
  }

  void Restore() {
    for (const auto& [path, bytes] : stored_) {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
  }

  // The user's save of a new record, through the program's own save; true
  // when the program said "登録しました。".
  bool Save(const Typed& typed) {
    if (Customers()) {
      form_->LoadedRecNo = 0;
      form_->TokuiData = Fnc_GetBlankTokui();
      form_->Tokui2Data = Fnc_GetBlankTokui2();
      form_->Fnc_ClearData();  // every box at its cleared text, as a new customer starts
      form_->Text1[kulmeth::customer_box::kNumber].SetText(typed.number);
      form_->Text1[kulmeth::customer_box::kCompany].SetText(typed.name);
      form_->Text1[kulmeth::customer_box::kStore].SetText(typed.code2);
      return form_->Fnc_CustomerWrite4();
    }
    int32_t recNo = 0;
    Typ_Goods buff = Fnc_GetBlankGoods();
    gorvash::ProductBoxTexts boxes{};
    boxes[gorvash::product_box::kNumber] = typed.number;
    boxes[gorvash::product_box::kName] = typed.name;
    boxes[gorvash::product_box::kCode1] = typed.code1;
    boxes[gorvash::product_box::kCode2] = typed.code2;
    boxes[gorvash::product_box::kPieces] = "0";
    boxes[gorvash::product_box::kCost] = "0.00";
    boxes[gorvash::product_box::kSelling] = "0";
    return gorvash::Fnc_SyouhinWrite4(ui_, boxes, recNo, buff);
  }

  // The main record `recNo` as its bytes.
  std::string Record(int32_t recNo) {
    dataio::Retry retry;
    if (Customers()) {
      Typ_Tokui tokui;
      Typ_Tokui2 tokui2;
      EXPECT_TRUE(Fnc_ReadCustomer(recNo, tokui, tokui2));
      return AsBytes(tokui) + AsBytes(tokui2);
    }
    Typ_Goods goods;
    EXPECT_TRUE(Fnc_ReadGoods(recNo, goods));
    return AsBytes(goods);
  }

  // The number a record holds.
  std::string Number(int32_t recNo) {
    if (Customers()) {
      Typ_Tokui tokui;
      EXPECT_TRUE(Fnc_ReadTokui(recNo, tokui));
      return tokui.TokuisakiNo.Text(1);
    }
    Typ_Goods goods;
    EXPECT_TRUE(Fnc_ReadGoods(recNo, goods));
    return goods.SyouhinNo.Text(1);
  }

  // The records the readers show: those of every key's list, of the lookup
  // by number of each record typed here, and of the form's first/next walk,
  // each by its record number and bytes. No reader may list a record the
  // counter does not count.
  std::map<int32_t, std::string> Shown() {
    std::map<int32_t, std::string> shown;
    const int32_t counted = Counted();
    auto take = [&](int32_t recNo, const char* reader) {
      EXPECT_TRUE(recNo >= 1 && recNo <= counted) << reader << " shows record " << recNo << " past " << counted;
      if (recNo >= 1 && recNo <= counted) shown[recNo] = Record(recNo);
    };
    for (int16_t mode = -1; mode < shape_->keyKinds; ++mode) {
      std::vector<int32_t> recNos;
      int32_t count = 0;
      EXPECT_TRUE(shape_->select(mode, "", "", recNos, count));
      for (int32_t i = 0; i < count; ++i) take(recNos[static_cast<std::size_t>(i)], "a list");
    }
    for (const Typed* typed : {&kSaved, &kOther}) {
      std::vector<std::string> keys, names;
      std::vector<int32_t> recNos;
      int32_t count = 0, pos = 0;
      EXPECT_TRUE(shape_->search(0, 1, kMatchEqual, typed->number, keys, names, recNos, count, pos));
      if (count == 1) take(recNos[0], "the lookup by number");
    }
    int32_t recNo = 0;
    EXPECT_TRUE(shape_->firstLast(-1, recNo));
    for (int steps = 0; recNo != 0 && steps <= counted + 1; ++steps) {
      take(recNo, "the walk");
      int32_t next = 0;
      EXPECT_TRUE(shape_->nextPrev(-1, recNo, next));
      recNo = next;
    }
    return shown;
  }

  // Whether the lookup by number finds `typed`.
  bool Found(const Typed& typed) {
    std::vector<std::string> keys, names;
    std::vector<int32_t> recNos;
    int32_t count = 0, pos = 0;
    EXPECT_TRUE(shape_->search(0, 1, kMatchEqual, typed.number, keys, names, recNos, count, pos));
    return count == 1;
  }

  void ExpectGreen(const char* step) {
    keyindex::LedgerReport report;
    ASSERT_TRUE(shape_->check(report, 0, nullptr)) << step;
    EXPECT_TRUE(report.Ok()) << step << ": " << report.Describe();
  }

  // Morvane's rebuild of the ledger's search keys.
  void Rebuild() {
    Fnc_CloseAllFiles();
    {
      SFrm_Sub10 screen(ui_);
      screen.Show();
      screen.Check1[shape_->rebuildBox].SetValue(forms::vbChecked);
      forms::User(screen).Click(screen.Command2[0]);
      EXPECT_EQ(ui_.last, "再構築が終了しました。");
      screen.Discard();
    }
    Fnc_CloseAllFiles();
    ledgers_.Folder().OpenAll();
  }

  // The save of kSaved with write `n` gone wrong; false when it did not
  // reach that write. `stored`: the counter covers the record.
  bool Stop(Fault fault, int64_t n, bool& saved, bool& stored) {
    Restore();
    bool fired = false;
    {
      fixture::FaultyIo faults;
      if (fault == Fault::FailWrite) faults.FailWrite(n);
      if (fault == Fault::ShortWrite) faults.ShortWrite(n);
      if (fault == Fault::Crash) faults.Crash(n);
      saved = Save(kSaved);
      fired = faults.Fired();
    }
    if (!fired) {
      EXPECT_TRUE(saved) << ui_.last;
      return false;
    }
    stored = Counted() > base_;
    // A save whose record is stored said so; one that is not said it failed
    // (a crash ends the program before it can say anything).
    if (fault != Fault::Crash) {
      EXPECT_EQ(saved, stored) << ui_.last;
      if (!saved) {
        EXPECT_EQ(ui_.last, "登録に失敗しました。");
      }
    }
    return true;
  }

  // The stop, then the next save elsewhere and the user's retry.
  bool GoOn(Fault fault, int64_t n) {
    bool saved = false, stored = false;
    if (!Stop(fault, n, saved, stored)) return false;
    const auto before = Shown();
    EXPECT_EQ(static_cast<int32_t>(before.size()), Counted());
    EXPECT_EQ(Found(kSaved), stored);

    EXPECT_TRUE(Save(kOther)) << ui_.last;
    ExpectGreen("after the next save");
    if (!stored) {
      EXPECT_TRUE(Save(kSaved)) << ui_.last;
    } else {
      EXPECT_FALSE(Save(kSaved));
      EXPECT_EQ(ui_.last, shape_->duplicate);
    }
    ExpectGreen("after the retry");

    // Every record once: the stored ones as they were, then the two saved.
    std::map<std::string, int> numbers;
    for (int32_t r = 1; r <= Counted(); ++r) ++numbers[Number(r)];
    EXPECT_EQ(Counted(), base_ + 2);
    EXPECT_EQ(numbers[kSaved.number], 1);
    EXPECT_EQ(numbers[kOther.number], 1);
    const auto shown = Shown();
    EXPECT_EQ(static_cast<int32_t>(shown.size()), base_ + 2);
    for (int32_t r = 1; r <= base_; ++r) EXPECT_EQ(shown.count(r), 1u);
    return !HasFatalFailure();
  }

  // The stop, then the rebuild: it shows what the readers showed.
  bool RebuildAfter(Fault fault, int64_t n) {
    bool saved = false, stored = false;
    if (!Stop(fault, n, saved, stored)) return false;
    const auto before = Shown();
    Rebuild();
    EXPECT_EQ(Shown(), before);
    ExpectGreen("after the rebuild");
    return !HasFatalFailure();
  }

  fixture::Ledgers ledgers_;
  testui::Unattended ui_;
  const Shape* shape_ = nullptr;
  std::unique_ptr<kulmeth::SFrm_Main> form_;
  std::vector<std::pair<fs::path, std::string>> stored_;
  int32_t base_ = 0;
};

const char* FaultName(Fault fault) {
  return fault == Fault::FailWrite ? "failed" : fault == Fault::ShortWrite ? "torn" : "crash at";
}

TEST_P(StoppedSave, TheNextSaveAndTheRetryGoOnWithoutARebuild) {
  for (Fault fault : {Fault::FailWrite, Fault::ShortWrite, Fault::Crash}) {
    int64_t n = 1;
    for (;; ++n) {
      SCOPED_TRACE(std::string(FaultName(fault)) + " write " + std::to_string(n));
      if (!GoOn(fault, n)) break;
    }
    EXPECT_GT(n, 10) << FaultName(fault);
  }
}

TEST_P(StoppedSave, TheRebuildShowsWhatTheReadersShowed) {
  for (Fault fault : {Fault::FailWrite, Fault::ShortWrite}) {
    int64_t n = 1;
    for (;; ++n) {
      SCOPED_TRACE(std::string(FaultName(fault)) + " write " + std::to_string(n));
      if (!RebuildAfter(fault, n)) break;
    }
    EXPECT_GT(n, 10) << FaultName(fault);
  }
}

// A counter or a table damaged otherwise than by a stopped save. A counter
// that does not fit the main file fails every save: the save asks for the
// rebuild of the search keys, and saves after it. A table that breaks its
// rules fails the save once it reaches that table, after its record is
// written: the retry takes that record over and mends the tables first.
TEST_P(StoppedSave, ADamagedLedgerAsksForTheRebuildOrIsMendedByTheRetry) {
  struct Case {
    const char* what;
    int32_t record;  // KANRI record changed
    int32_t value;   // its KanriLong(0)
    bool rebuild;    // mended by the rebuild (else by the retry)
  };
  const int32_t secondTable = (Customers() ? KanriRecTokuiIndex : KanriRecGoodsIndex) + 1;
  const Case cases[] = {
      {"counter below 0", shape_->counterRecord, -1, true},
      {"counter far past the main file", shape_->counterRecord, 1000, true},
      {"second table's block count beyond its block file", secondTable, 50, false},
  };
  const std::string rebuild =
      Customers() ? "得意先検索キーが正しくありません。\r\n[検索キー再構築]で得意先検索キーを再構築してください。"
                  : "商品検索キーが正しくありません。\r\n[検索キー再構築]で商品検索キーを再構築してください。";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restore();
    Typ_Kanri record;
    ASSERT_TRUE(Fnc_ReadKanri(c.record, record, false));
    record.KanriLong[0] = c.value;
    ASSERT_TRUE(Fnc_WriteKanri(c.record, record, false));
    EXPECT_FALSE(Save(kSaved));
    EXPECT_EQ(ui_.last, c.rebuild ? rebuild : std::string("登録に失敗しました。"));
    if (c.rebuild) Rebuild();
    EXPECT_TRUE(Save(kSaved)) << ui_.last;
    ExpectGreen("after the save");
    EXPECT_EQ(Counted(), base_ + 1);
    EXPECT_EQ(Shown().size(), static_cast<std::size_t>(base_ + 1));
  }
}

INSTANTIATE_TEST_SUITE_P(Ledgers, StoppedSave, ::testing::Values(&kCustomers, &kProducts),
                         [](const ::testing::TestParamInfo<const Shape*>& info) {
                           return std::string(info.param == &kCustomers ? "Customers" : "Products");
                         });

}  // namespace

}  // namespace morvane::stopped_save
