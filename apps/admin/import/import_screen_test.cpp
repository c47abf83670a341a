#include "apps/admin/import/import_screen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <type_traits>
#include <utility>

#include "apps/customer/main_form.hpp"
#include "apps/product/main_form.hpp"
#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/data/record_lock.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri.hpp"
#include "common/records/kanri_map.hpp"
#include "common/text/char_kind.hpp"
#include "common/text/ledger_number.hpp"
#include "keyindex/keyindex.hpp"
#include "platform/codepage/codepage.hpp"
#include "platform/forms/user.hpp"
#include "testing/admin/import_program_folder.hpp"
#include "testing/faults/fault_io.hpp"
#include "testing/faults/child_process.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/scripted_ui.hpp"
#include "testing/ui/unattended_ui.hpp"

namespace morvane {

namespace {

namespace fs = std::filesystem;
using forms::MsgButtons;
using forms::MsgKind;
using forms::MsgResult;
using forms::User;

const char* const kFilter = "CSVファイル (*.CSV)|*.CSV|全てのファイル (*.*)|*.*";
const char* const kInUse =
    "初期化中にエラーが発生しました。\r\nファイルが使用中の可能性があります。\r\n再度、取り込みを行って下さい。";
const char* const kDone = "データを取り込みました。";
const char* const kFailed = "データの取り込みに失敗しました。";
const char* const kRebuildNeeded = "データの取り込みに失敗しました。\r\n検索キー再構築を行って下さい。";
const char* const kNoFile = "ファイルを指定してください。";

std::string Path(int slot) { return DataFilePath[static_cast<std::size_t>(slot)]; }

class ImportScreen : public admintest::ImportProgramFolder {
 protected:
  // Five products and five customers, numbered 1 to 5, with their tables.
  void Fill() {
    for (int i = 1; i <= 5; ++i) {
      ledgers_.AddProduct(std::to_string(i), "品" + std::to_string(i));
      ledgers_.AddCustomer(std::to_string(i), "社", "店" + std::to_string(i));
    }
    // The screen works as Morvane does: no ledger file of its own open.
    Fnc_CloseAllFiles();
  }

  static Typ_Kanri ReadKanri(int32_t recordNo) {
    dataio::OpenSlot(dataslot::kKanri);
    dataio::Retry retry;
    Typ_Kanri rec;
    EXPECT_TRUE(dataio::ReadRecord(dataslot::kKanri, recordNo, rec, retry)) << recordNo;
    dataio::CloseSlot(dataslot::kKanri);
    return rec;
  }
  template <class Change>
  static void EditKanri(int32_t recordNo, Change change) {
    dataio::OpenSlot(dataslot::kKanri);
    dataio::Retry retry;
    Typ_Kanri rec;
    ASSERT_TRUE(dataio::ReadRecord(dataslot::kKanri, recordNo, rec, retry));
    change(rec);
    ASSERT_TRUE(dataio::WriteRecord(dataslot::kKanri, recordNo, rec, retry));
    dataio::CloseSlot(dataslot::kKanri);
  }
};

TEST_F(ImportScreen, LoadsItsSettingsAndCaptionsAndChoosesTheFile) {
  EditKanri(KanriRecOption, [](Typ_Kanri& r) {
    r.KanriByte[kanri_option::kGoodsFixedDigits] = 1;
    r.KanriByte[kanri_option::kGoodsDigits] = 4;
    r.KanriByte[kanri_option::kTokuiFixedDigits] = 0;
    r.KanriByte[kanri_option::kTokuiDigits] = 6;
  });
  Fnc_CloseAllFiles();
  SFrm_Sub13 form(ui_);
  form.Show();
  EXPECT_EQ(form.Caption(), "外部データ取り込み");
  EXPECT_EQ(form.Command1.Caption(), "参照[F8]");
  EXPECT_EQ(form.Command2[0].Caption(), "取り込み[F7]");
  EXPECT_EQ(form.Command2[1].Caption(), "戻る[ESC]");
  ASSERT_EQ(form.Combo1.ListCount(), 2);
  EXPECT_EQ(form.Combo1.List(0), "商品");
  EXPECT_EQ(form.Combo1.List(1), "得意先");
  EXPECT_EQ(form.Combo1.ListIndex(), 0);
  EXPECT_TRUE(form.Fill(SFrm_Sub13::kProducts).zeroFill);
  EXPECT_EQ(form.Fill(SFrm_Sub13::kProducts).width, 4);
  EXPECT_FALSE(form.Fill(SFrm_Sub13::kCustomers).zeroFill);
  EXPECT_EQ(form.Fill(SFrm_Sub13::kCustomers).width, 6);
  EXPECT_EQ(FileNoTable[dataslot::kKanri], 0);
  EXPECT_EQ(form.Text1.ToolTipText(), "外部データファイルをフルパス名で入力します。");

  // The key of 参照 opens the dialog on the box's path; a cancel puts back the
  // file the dialog last returned, not what was typed since.
  User user(form);
  form.Text1.SetText("  /srv/in/start.csv ");
  ui_.ExpectOpenFile(std::string("/srv/in/商品.CSV "));
  user.Press(forms::vbKeyF8);
  ui_.Verify();
  EXPECT_EQ(ui_.LastOpenFileFilter(), kFilter);
  EXPECT_EQ(ui_.LastOpenFileStart(), "/srv/in/start.csv");
  EXPECT_EQ(form.Text1.Text(), "/srv/in/商品.CSV");
  form.Text1.SetText("/srv/in/typed.csv");
  ui_.ExpectOpenFile(std::nullopt);
  user.Click(form.Command1);
  ui_.Verify();
  EXPECT_EQ(form.Text1.Text(), "/srv/in/商品.CSV");

  // A drop takes the first file; a drop of nothing leaves the box.
  user.Drop(form.Text1, {"/mnt/a.csv", "/mnt/b.csv"});
  EXPECT_EQ(form.Text1.Text(), "/mnt/a.csv");
  user.Drop(form.Text1, {});
  EXPECT_EQ(form.Text1.Text(), "/mnt/a.csv");

  // The keys of the slots the screen leaves alone do nothing; Esc closes.
  for (int16_t key : {forms::vbKeyF2, forms::vbKeyF9, forms::vbKeyF10, forms::vbKeyF12}) user.Press(key);
  EXPECT_TRUE(form.IsLoaded());
  user.Press(forms::vbKeyEscape);
  EXPECT_FALSE(form.IsLoaded());
}

TEST_F(ImportScreen, ALedgerThatCannotBeOpenedLeavesThePlainCaptions) {
  const fs::path broken = ledgers_.Folder().Root() / "broken";
  fs::create_directories(broken / "KANRI.QRV");
  WriteIni(broken.string());
  SFrm_Sub13 form(ui_);
  ui_.ExpectMessage("管理ファイルのオープンに失敗しました。", MsgKind::Critical);
  form.Show();
  ui_.Verify();
  EXPECT_EQ(form.Command1.Caption(), "参照");
  EXPECT_EQ(form.Command2[0].Caption(), "取り込み");
  EXPECT_EQ(form.Command2[1].Caption(), "戻る");
  EXPECT_FALSE(form.Fill(SFrm_Sub13::kProducts).zeroFill);
  EXPECT_EQ(form.Fill(SFrm_Sub13::kCustomers).width, 0);
  form.Discard();
}

// The management-ledger records a preparation may reset, marked so that a
// reset (ten counters 0, the rest kept) and an untouched record differ.
constexpr int32_t kMarkedRecords[] = {2, 3, 25, 26, 27, 28, 29, 30, 31};

void MarkRecords() {
  dataio::OpenSlot(dataslot::kKanri);
  dataio::Retry retry;
  for (int32_t r : kMarkedRecords) {
    Typ_Kanri rec;
    ASSERT_TRUE(dataio::ReadRecord(dataslot::kKanri, r, rec, retry));
    rec.KanriName[1].Set("印" + std::to_string(r));
    for (int i = 0; i < 10; ++i) rec.KanriLong2[i] = 100 + r;
    rec.KanriByte[7] = static_cast<uint8_t>(r);
    rec.KanriLong[9] = 900 + r;
    ASSERT_TRUE(dataio::WriteRecord(dataslot::kKanri, r, rec, retry));
  }
  dataio::CloseSlot(dataslot::kKanri);
}

TEST_F(ImportScreen, DataInitDeletesAndResetsWhatEachModeLists) {
  struct Case {
    int32_t kind;
    int32_t mode;
    std::set<std::string> deleted;
    std::set<int32_t> reset;
  };
  const std::set<std::string> goodsTables = {"GOODSS1.QRV",  "GOODSS2.QRV",  "GOODSS3.QRV",  "GOODSS4.QRV",
                                             "GOODSS1M.QRV", "GOODSS2M.QRV", "GOODSS3M.QRV", "GOODSS4M.QRV",
                                             "GOODSS1S.QRV", "GOODSS2S.QRV", "GOODSS3S.QRV", "GOODSS4S.QRV"};
  const std::set<std::string> tokuiTables = {"TOKUIS1.QRV",  "TOKUIS2.QRV",  "TOKUIS3.QRV",
                                             "TOKUIS1M.QRV", "TOKUIS2M.QRV", "TOKUIS3M.QRV",
                                             "TOKUIS1S.QRV", "TOKUIS2S.QRV", "TOKUIS3S.QRV"};
  const auto without1 = [](std::set<std::string> files, const char* s1, const char* m1, const char* b1) {
    for (const char* f : {s1, m1, b1}) files.erase(f);
    return files;
  };
  auto with = [](std::set<std::string> files, std::initializer_list<const char*> more) {
    for (const char* f : more) files.insert(f);
    return files;
  };
  const Case cases[] = {
      {SFrm_Sub13::kProducts, 3, without1(goodsTables, "GOODSS1.QRV", "GOODSS1M.QRV", "GOODSS1S.QRV"), {26, 27, 28}},
      {SFrm_Sub13::kProducts, 1, with(goodsTables, {"GOODS.QRV"}), {3, 25, 26, 27, 28}},
      {SFrm_Sub13::kProducts, 2, goodsTables, {25, 26, 27, 28}},
      {SFrm_Sub13::kCustomers, 1, with(tokuiTables, {"TOKUI.QRV", "TOKUI2.QRV"}), {2, 29, 30, 31}},
      {SFrm_Sub13::kCustomers, 2, tokuiTables, {29, 30, 31}},
      {SFrm_Sub13::kCustomers, 3, without1(tokuiTables, "TOKUIS1.QRV", "TOKUIS1M.QRV", "TOKUIS1S.QRV"), {30, 31}},
  };
  Fill();
  SFrm_Sub13 form(ui_);
  form.Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " mode " + std::to_string(c.mode));
    // Every file present again, the records marked.
    ledgers_.Folder().OpenAll();
    Fnc_CloseAllFiles();
    MarkRecords();
    const auto before = DataFiles();
    std::map<int32_t, Typ_Kanri> records;
    for (int32_t r : kMarkedRecords) records[r] = ReadKanri(r);

    rebuild::HeldLock lock;
    EXPECT_TRUE(form.Fnc_DataInit(c.kind, c.mode, &lock));
    // Only the final preparation hands its lock on.
    EXPECT_EQ(lock != nullptr, c.mode == 2);
    if (lock) {
      EXPECT_TRUE(lock->Held());
      fixture::OtherHandle other(dataslot::kKanri);
      EXPECT_FALSE(other.Lock(c.kind == SFrm_Sub13::kProducts ? KanriRecGoods : KanriRecTokui));
      lock.reset();
      dataio::CloseSlot(dataslot::Second(dataslot::kKanri));
    }
    EXPECT_EQ(FileNoTable[dataslot::kKanri], 0);
    EXPECT_EQ(FileNoTable[dataslot::Second(dataslot::kKanri)], 0);
    const auto after = DataFiles();
    for (const auto& [name, bytes] : before) {
      if (name == "KANRI.QRV") continue;  // its records are compared below
      if (c.deleted.count(name) != 0) {
        EXPECT_EQ(after.count(name), 0u) << name;
      } else {
        EXPECT_TRUE(after.count(name) != 0 && after.at(name) == bytes) << name;
      }
    }
    for (int32_t r : kMarkedRecords) {
      const Typ_Kanri now = ReadKanri(r);
      Typ_Kanri want = records[r];
      if (c.reset.count(r) != 0) {
        for (auto& v : want.KanriLong) v = 0;
      }
      EXPECT_EQ(std::memcmp(&now, &want, sizeof now), 0) << "record " << r;
    }
  }
  form.Discard();
}

TEST_F(ImportScreen, DataInitChangesNothingWhileAFileOrTheCounterIsHeld) {
  Fill();
  SFrm_Sub13 form(ui_);
  form.Show();
  const auto before = DataFiles();
  {
    // A program with TOKUIS2M open: every mode refuses; the in-use message
    // only where the import has not written yet.
    fixture::OtherHandle other(dataslot::kTokuiS1M + 1);
    for (int32_t mode : {1, 3}) {
      ui_.ExpectMessage(kInUse, MsgKind::Critical);
      EXPECT_FALSE(form.Fnc_DataInit(SFrm_Sub13::kCustomers, mode));
      ui_.Verify();
    }
    ledgers_.Folder().waits.clear();
    EXPECT_FALSE(form.Fnc_DataInit(SFrm_Sub13::kCustomers, 2));
    EXPECT_EQ(ledgers_.Folder().waits.size(), 11u);
  }
  {
    // Another workstation writing a product.
    fixture::OtherHandle other(dataslot::kKanri);
    ASSERT_TRUE(other.Lock(KanriRecGoods));
    ui_.ExpectMessage(kInUse, MsgKind::Critical);
    EXPECT_FALSE(form.Fnc_DataInit(SFrm_Sub13::kProducts, 1));
    ui_.Verify();
    // Without the initialise option the import appends to what is there.
    EXPECT_TRUE(form.Fnc_DataInit(SFrm_Sub13::kProducts, 3));
    ledgers_.Folder().waits.clear();
    rebuild::HeldLock lock;
    EXPECT_FALSE(form.Fnc_DataInit(SFrm_Sub13::kProducts, 2, &lock));
    EXPECT_EQ(lock, nullptr);
    EXPECT_EQ(ledgers_.Folder().waits.size(), 11u);
  }
  EXPECT_TRUE(DataFiles() == before);
  EXPECT_EQ(FileNoTable[dataslot::kKanri], 0);
  EXPECT_EQ(FileNoTable[dataslot::Second(dataslot::kKanri)], 0);
  form.Discard();
}

// ---------------------------------------------------------------------------
// Whole runs.

class ImportRun : public ImportScreen {
 protected:
  // A CSV file of the given lines (UTF-8 here, CP932 in the file, CR LF ends).
  std::string Csv(const std::vector<std::string>& lines, const std::string& name = "in.csv") {
    const fs::path path = ledgers_.Folder().Root() / name;
    std::ofstream out(path, std::ios::binary);
    for (const std::string& line : lines) out << cp932::Encode(line) << "\r\n";
    return path.string();
  }

  // The screen with the kind, the file and the options set.
  std::unique_ptr<SFrm_Sub13> Open(int32_t kind, const std::string& file, bool init, bool autoNumber,
                                   bool skipFirst) {
    auto form = std::make_unique<SFrm_Sub13>(ui_);
    form->Show();
    form->Combo1.SetListIndex(kind);
    form->Text1.SetText(file);
    form->Check1.SetValue(init ? forms::vbChecked : forms::vbUnchecked);
    form->Check2.SetValue(autoNumber ? forms::vbChecked : forms::vbUnchecked);
    form->Check3.SetValue(skipFirst ? forms::vbChecked : forms::vbUnchecked);
    return form;
  }

  void ExpectQuestion(int32_t kind, MsgResult answer = MsgResult::Yes) {
    ui_.ExpectMsgBox(std::string(kind == SFrm_Sub13::kProducts ? "商品" : "得意先") +
                         "データを取り込みます。\r\nよろしいですか？",
                     MsgKind::Plain, MsgButtons::YesNo, answer, MsgResult::No);
  }

  // Starts the run with the key of 取り込み and checks the messages.
  void Run(SFrm_Sub13& form) {
    User(form).Press(forms::vbKeyF7);
    ui_.Verify();
    EXPECT_FALSE(form.Busy());
    EXPECT_EQ(FileNoTable[dataslot::kKanri], 0);
    EXPECT_EQ(FileNoTable[dataslot::Second(dataslot::kKanri)], 0);
    EXPECT_EQ(FileNoTable[dataslot::kGoods], 0);
    EXPECT_EQ(FileNoTable[dataslot::kTokui], 0);
  }

  std::vector<Typ_Goods> Goods() {
    std::vector<Typ_Goods> goods;
    dataio::OpenSlot(dataslot::kGoods);
    int32_t count = 0;
    EXPECT_TRUE(dataio::RecordCount(dataslot::kGoods, count));
    dataio::Retry retry;
    for (int32_t r = 1; r <= count; ++r) {
      Typ_Goods g;
      EXPECT_TRUE(dataio::ReadRecord(dataslot::kGoods, r, g, retry));
      goods.push_back(g);
    }
    dataio::CloseSlot(dataslot::kGoods);
    return goods;
  }

  // Every table of the kind passes the checker and holds `entries` entries.
  void ExpectIndexed(int32_t kind, int entries) {
    ledgers_.Folder().OpenAll();
    const int16_t tables = kind == SFrm_Sub13::kProducts ? kGoodsIndexCount : kTokuiIndexCount;
    for (int16_t k = 0; k < tables; ++k) {
      keyindex::IndexReport report;
      const bool read = kind == SFrm_Sub13::kProducts ? Fnc_CheckSearchIndexSyouhin(k, report, 0)
                                                      : Fnc_CheckSearchIndexTokuisaki(k, report, 0);
      EXPECT_TRUE(read && report.Ok()) << kind << " " << k;
      EXPECT_EQ(report.entries, entries) << kind << " " << k;
    }
    Fnc_CloseAllFiles();
  }
};

const char* const kGoodsHeader = "商品№,品名,規格,商品コード1,商品コード2,色,入り数,サイズ,単位,原単価,売単価";

TEST_F(ImportRun, AnInitialisedProductLedgerHoldsExactlyTheAcceptedLines) {
  Fill();
  const std::string file = Csv({kGoodsHeader, "10,鉛筆,HB,4901234567894,,黒,12,S,本,88.1256,199.5",
                                "11,,,4901,,,,,,,", "abc,消しゴム,,,,,,,,,", "12,,A4,,,,1.5,,冊,0.5,120",
                                "10,重複,,,,,,,,,", "0O121,定規,,,,,,,,,"});
  auto form = Open(SFrm_Sub13::kProducts, file, true, false, true);
  ExpectQuestion(SFrm_Sub13::kProducts);
  // No name, no number, a number taken, a letter O in the number: each by
  // its line in the file (the header is line 1) and its reason.
  ui_.ExpectMessage(std::string(kDone) +
                    "\r\n取り込まなかった行が 4 行あります。"
                    "\r\n3 行目：品名と規格がありません。"
                    "\r\n4 行目：商品№が数値ではありません。"
                    "\r\n6 行目：商品№が既に登録されています。"
                    "\r\n7 行目：商品№が数値ではありません。");
  Run(*form);
  const std::vector<Typ_Goods> goods = Goods();
  ASSERT_EQ(goods.size(), 2u);
  EXPECT_EQ(goods[0].SyouhinNo.Text(), "10");
  EXPECT_EQ(goods[0].Hinmei.Text(), "鉛筆");
  // The prices as Gorvash's boxes keep them: 88.13 (x 100) and 200.
  EXPECT_EQ(int64_t{goods[0].GenTanka.raw}, 8813 * 10000);
  EXPECT_EQ(int64_t{goods[0].BaiTanka.raw}, 200 * 10000);
  EXPECT_EQ(goods[1].SyouhinNo.Text(), "12");
  EXPECT_EQ(goods[1].Kikaku.Text(), "A4");
  EXPECT_EQ(int64_t{goods[1].Irisu}, 15);
  EXPECT_EQ(int64_t{goods[1].GenTanka.raw}, 50 * 10000);
  EXPECT_EQ(int64_t{goods[1].BaiTanka.raw}, 120 * 10000);
  EXPECT_EQ(ReadKanri(KanriRecGoods).KanriLong[0], 2);
  ExpectIndexed(SFrm_Sub13::kProducts, 2);
  // The customers were not touched.
  ExpectIndexed(SFrm_Sub13::kCustomers, 5);
  EXPECT_EQ(form->Label3.Caption(), kDone);
  EXPECT_EQ(form->ProgressBar1.Value(), 2);
  form->Discard();
}

// Past the first few skipped lines the message counts the rest.
TEST_F(ImportRun, TheEndMessageNamesTheFirstSkippedLinesAndCountsTheRest) {
  Fill();
  const std::string file = Csv({"1,,", "2,,,", "20,東邦商事,本店,,,,,,,,,,,,20,当月,25,○,10,売価金額,○,", "x,,", "4,,",
                                "5,,", "6,,", "7,,"});
  auto form = Open(SFrm_Sub13::kCustomers, file, true, false, false);
  ExpectQuestion(SFrm_Sub13::kCustomers);
  ui_.ExpectMessage(std::string(kDone) +
                    "\r\n取り込まなかった行が 7 行あります。"
                    "\r\n1 行目：社名と店名がありません。"
                    "\r\n2 行目：社名と店名がありません。"
                    "\r\n4 行目：得意先№が数値ではありません。"
                    "\r\n5 行目：社名と店名がありません。"
                    "\r\n6 行目：社名と店名がありません。"
                    "\r\n（ほか 2 行）");
  Run(*form);
  EXPECT_EQ(form->Skipped(), 7);
  form->Discard();
}

// Each reason a line is skipped for, in words.
TEST(ImportSkipReason, EachTestAndOutcomeHasItsWords) {
  using csvimport::LineTests;
  using csvimport::WriteOutcome;
  struct Case {
    int32_t kind;
    LineTests tests;
    WriteOutcome outcome;
    const char* reason;
  };
  const Case cases[] = {
      {SFrm_Sub13::kProducts, {false, true}, WriteOutcome::Written, "商品№が数値ではありません。"},
      {SFrm_Sub13::kCustomers, {false, false}, WriteOutcome::Written, "得意先№が数値ではありません。"},
      {SFrm_Sub13::kProducts, {true, false}, WriteOutcome::Written, "品名と規格がありません。"},
      {SFrm_Sub13::kCustomers, {true, false}, WriteOutcome::Written, "社名と店名がありません。"},
      {SFrm_Sub13::kProducts, {true, true}, WriteOutcome::NumberExists, "商品№が既に登録されています。"},
      {SFrm_Sub13::kCustomers, {true, true}, WriteOutcome::NumberExists, "得意先№が既に登録されています。"},
      {SFrm_Sub13::kProducts, {true, true}, WriteOutcome::NoFreeNumber, "空いている商品№がありません。"},
      {SFrm_Sub13::kCustomers, {true, true}, WriteOutcome::NoFreeNumber, "空いている得意先№がありません。"},
      {SFrm_Sub13::kProducts, {true, true}, WriteOutcome::Written, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Fnc_SkipReason(c.kind, c.tests, c.outcome), c.reason) << c.reason;
}

TEST_F(ImportRun, WithoutInitialiseTheEarlierRecordsStayAndEverythingIsIndexed) {
  Fill();
  const std::string file = Csv({"x,鉛筆", "", "y,ノート"});
  auto form = Open(SFrm_Sub13::kProducts, file, false, true, false);
  std::vector<std::string> progress;
  ui_.OnDoEvents([&](int) {
    if (progress.empty() || progress.back() != form->Label3.Caption()) progress.push_back(form->Label3.Caption());
  });
  ExpectQuestion(SFrm_Sub13::kProducts);
  ui_.ExpectMessage(std::string(kDone) + "\r\n取り込まなかった行が 1 行あります。\r\n2 行目：品名と規格がありません。");
  Run(*form);
  // Line 1 is offered 1, taken: written as 6; the empty line uses up 7; line 3
  // gets 8.
  const std::vector<Typ_Goods> goods = Goods();
  ASSERT_EQ(goods.size(), 7u);
  EXPECT_EQ(goods[4].SyouhinNo.Text(), "5");
  EXPECT_EQ(goods[5].SyouhinNo.Text(), "6");
  EXPECT_EQ(goods[5].Hinmei.Text(), "鉛筆");
  EXPECT_EQ(goods[6].SyouhinNo.Text(), "8");
  EXPECT_EQ(ReadKanri(KanriRecGoods).KanriLong[0], 7);
  ExpectIndexed(SFrm_Sub13::kProducts, 7);
  ASSERT_GE(progress.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(progress.begin(), progress.begin() + 4),
            (std::vector<std::string>{"データ取り込み中(1)", "データ取り込み中(2)", "データ取り込み中(3)", "検索キー構築中"}));
  form->Discard();
}

// A slip save on another workstation holds the slip counter (record 4) all
// through the run: the import numbers no slips and never waits for it.
TEST_F(ImportRun, TheSlipCounterHeldByAnotherProgramDelaysNoImport) {
  Fill();
  const std::string file = Csv({"10,鉛筆", "11,ノート"});
  auto form = Open(SFrm_Sub13::kProducts, file, false, false, false);
  fixture::OtherProcessLock other(dataslot::kKanri, KanriRecDenpyou);
  ASSERT_TRUE(other.Held());
  ledgers_.Folder().waits.clear();
  ExpectQuestion(SFrm_Sub13::kProducts);
  ui_.ExpectMessage(kDone);
  Run(*form);
  EXPECT_TRUE(ledgers_.Folder().waits.empty());
  EXPECT_EQ(Goods().size(), 7u);
  form->Discard();
}

TEST_F(ImportRun, ABadLineStopsTheRunBeforeAnythingChangesAndIsNamedInOneMessage) {
  Fill();
  const auto before = DataFiles();
  const std::string customer = "20,東邦商事,本店,1234,,,,,,,,,,,20,当月,25,○,10,売価金額,○,";
  const std::string product = "10,鉛筆,HB,,,,12,,本,50,80";
  struct Case {
    int32_t kind;
    std::vector<std::string> lines;
    const char* message;
  };
  const Case cases[] = {
      {SFrm_Sub13::kCustomers,
       {customer, customer, "21,東邦商事,支店,,,,,,,,,,,,20,1ヶ月,25,○,10,売価金額,○,", customer},
       "取り込みデータの 3 行目 16 列目が不正です。\r\nデータは変更されていません。"},
      {SFrm_Sub13::kProducts,
       {kGoodsHeader, product, product, "11,ノート,,,,,,,,,9a8"},
       "取り込みデータの 4 行目 11 列目が不正です。\r\nデータは変更されていません。"},
      {SFrm_Sub13::kCustomers,
       {customer, "21,東邦商事,支店,,,,,,,,,,,,末日"},
       "取り込みデータの 2 行目 15 列目が不正です。\r\nデータは変更されていません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto form = Open(c.kind, Csv(c.lines), true, false, true);
    ExpectQuestion(c.kind);
    ui_.ExpectMessage(c.message, MsgKind::Critical);
    Run(*form);
    form->Discard();
  }
  EXPECT_TRUE(DataFiles() == before);
}

// The coded customer columns take the words the customer export writes, their
// codes as numbers, or a blank for 0; the days and the tax rate take what the
// customer ledger's boxes take. Any other text stops the run at its line and
// column, nothing changed, where it used to be stored as 0 or as 31.
TEST_F(ImportRun, ACodedOrNumericCustomerColumnIsStoredAsItsTextSaysOrTheRunIsRefused) {
  constexpr int kRefused = -1;
  struct Case {
    int column;
    const char* text;
    int code;  // kRefused: the run stops at this column; 請求消費税率 in ten-thousandths
  };
  const Case cases[] = {
      // 〆日 and 請求日: a whole day 0-31, 0 and 31 (and a blank cell) the
      // month's end, stored as 31.
      {15, "1", 1}, {15, " 20 ", 20}, {15, "31", 31}, {15, "0", 31}, {15, "00", 31}, {15, "", 31},
      {15, "20.0", 20}, {17, "5", 5}, {17, "25", 25}, {17, "0", 31}, {17, "31", 31}, {17, "", 31},
      {15, "52", kRefused}, {15, "99", kRefused}, {15, "32", kRefused}, {15, "-1", kRefused},
      {15, "15.5", kRefused}, {15, "abc", kRefused}, {15, "末日", kRefused}, {15, "１５", kRefused},
      {17, "40", kRefused}, {17, "-5", kRefused}, {17, "0.5", kRefused}, {17, "1O", kRefused},
      // 請求消費税率: 0-100 with at most four decimals.
      {19, "10", 100000}, {19, "8.5", 85000}, {19, "100", 1000000}, {19, "0", 0}, {19, "", 0},
      {19, "-5", kRefused}, {19, "100.5", kRefused}, {19, "150", kRefused}, {19, "8.12345", kRefused},
      {19, "x", kRefused},
      // 伝票種類: the export's words, 0 and 1; not the customer screen's 2 for 2型.
      {8, "ターンアラウンド1型", 0}, {8, "ターンアラウンド2型", 1}, {8, "0", 0}, {8, " 1 ", 1}, {8, "", 0},
      {8, "2", kRefused}, {8, "2型", kRefused}, {8, "-1", kRefused},
      // 請求月
      {16, "当月", 0}, {16, "翌月", 1}, {16, "翌々月", 2}, {16, "2", 2}, {16, "01", 1}, {16, "", 0},
      {16, "3", kRefused}, {16, "10", kRefused}, {16, "-1", kRefused}, {16, "来月", kRefused},
      // 消費税有無: "○" for 1, a blank cell for 0 as the export writes them.
      {18, "○", 1}, {18, "1", 1}, {18, "1.0", 1}, {18, "0", 0}, {18, "", 0},
      {18, "有り", kRefused}, {18, "×", kRefused}, {18, "2", kRefused}, {18, "0.5", kRefused},
      // 請求書金額
      {20, "売価金額", 1}, {20, "原価金額", 0}, {20, "1", 1}, {20, "", 0},
      {20, "売価", kRefused}, {20, "5", kRefused},
      // 請求書控え
      {21, "○", 1}, {21, "1", 1}, {21, "", 0}, {21, "有り", kRefused}, {21, "7", kRefused},
  };
  const auto line = [](int number, int column, const std::string& text) {
    std::vector<std::string> fields(22);
    fields[0] = std::to_string(number);
    fields[1] = "東邦商事";
    fields[static_cast<std::size_t>(column - 1)] = text;
    std::string joined;
    for (std::size_t i = 0; i < fields.size(); ++i) joined += (i ? "," : "") + fields[i];
    return joined;
  };
  const auto stored = [](const Typ_Tokui2& r, int column) -> int {
    switch (column) {
      case 8: return r.DenpyouSyurui;
      case 15: return r.Shimebi;
      case 16: return r.SeikyuTsuki;
      case 17: return r.SeikyuBi;
      case 19: return static_cast<int>(r.SyouhizeiRitsu.raw);
      case 18: return r.SyouhizeiUmu;
      case 20: return r.SeikyusyoKingaku;
      default: return r.SeikyusyoHikae;
    }
  };
  Fill();

  // Every accepted text in one file, one customer each, read back in order.
  std::vector<std::string> accepted;
  std::vector<const Case*> acceptedCases;
  for (const Case& c : cases) {
    if (c.code == kRefused) continue;
    acceptedCases.push_back(&c);
    accepted.push_back(line(static_cast<int>(accepted.size()) + 1, c.column, c.text));
  }
  auto form = Open(SFrm_Sub13::kCustomers, Csv(accepted), true, false, false);
  ExpectQuestion(SFrm_Sub13::kCustomers);
  ui_.ExpectMessage(kDone);
  Run(*form);
  EXPECT_EQ(form->Label3.Caption(), kDone);
  ledgers_.Folder().OpenAll();
  for (std::size_t i = 0; i < acceptedCases.size(); ++i) {
    const Case& c = *acceptedCases[i];
    SCOPED_TRACE(std::to_string(c.column) + " 列目 \"" + c.text + "\"");
    Typ_Tokui tokui;
    Typ_Tokui2 tokui2;
    ASSERT_TRUE(Fnc_ReadCustomer(static_cast<int32_t>(i) + 1, tokui, tokui2));
    EXPECT_EQ(tokui.TokuisakiNo.Text(1), std::to_string(i + 1));
    EXPECT_EQ(stored(tokui2, c.column), c.code);
  }
  Fnc_CloseAllFiles();

  // Each refused text on line 2 of a file, after a good line, on the same
  // screen: the run names it, the data stays as the first run left it, and
  // the status line says why instead of the last run's end.
  const auto before = DataFiles();
  for (const Case& c : cases) {
    if (c.code != kRefused) continue;
    const std::string where = "取り込みデータの 2 行目 " + std::to_string(c.column) + " 列目が不正です。";
    SCOPED_TRACE(where + " \"" + c.text + "\"");
    form->Text1.SetText(Csv({line(90, 16, "翌月"), line(91, c.column, c.text)}, "bad.csv"));
    ExpectQuestion(SFrm_Sub13::kCustomers);
    ui_.ExpectMessage(where + "\r\nデータは変更されていません。", MsgKind::Critical);
    Run(*form);
    EXPECT_EQ(form->Label3.Caption(), where);
    EXPECT_EQ(form->ProgressBar1.Value(), form->ProgressBar1.Min());
  }
  EXPECT_TRUE(DataFiles() == before);
  form->Discard();
}

TEST_F(ImportRun, FilesOrACounterInUseStopTheRunWithNothingChanged) {
  Fill();
  const auto before = DataFiles();
  const std::string customers = Csv({"20,東邦商事,本店"}, "c.csv");
  const std::string products = Csv({"20,鉛筆"}, "g.csv");
  {
    fixture::OtherHandle other(dataslot::kTokuiS1M + 1);  // TOKUIS2M.QRV
    auto form = Open(SFrm_Sub13::kCustomers, customers, true, false, false);
    ExpectQuestion(SFrm_Sub13::kCustomers);
    ui_.ExpectMessage(kInUse, MsgKind::Critical);
    ui_.ExpectMessage(kFailed);
    Run(*form);
    form->Discard();
  }
  {
    fixture::OtherHandle other(dataslot::kKanri);
    ASSERT_TRUE(other.Lock(KanriRecGoods));
    auto form = Open(SFrm_Sub13::kProducts, products, true, false, false);
    ExpectQuestion(SFrm_Sub13::kProducts);
    ui_.ExpectMessage(kInUse, MsgKind::Critical);
    ui_.ExpectMessage(kFailed);
    Run(*form);
    form->Discard();
  }
  EXPECT_TRUE(DataFiles() == before);
}

TEST_F(ImportRun, NoFileAnEmptyFileAndNoToTheQuestion) {
  Fill();
  const auto before = DataFiles();
  const std::string file = Csv({"20,鉛筆"});
  for (const std::string& path : {std::string("  "), file + ".missing", ledgers_.Folder().Root().string()}) {
    auto form = Open(SFrm_Sub13::kProducts, path, true, false, false);
    ExpectQuestion(SFrm_Sub13::kProducts);
    ui_.ExpectMessage(kNoFile);
    ui_.ExpectMessage(kFailed);
    Run(*form);
    form->Discard();
  }
  {
    auto form = Open(SFrm_Sub13::kProducts, file, true, false, false);
    ExpectQuestion(SFrm_Sub13::kProducts, MsgResult::No);
    User(*form).Click(form->Command2[0]);
    ui_.Verify();
    form->Discard();
  }
  EXPECT_TRUE(DataFiles() == before);

  // An empty file rebuilds the tables of the kind from the ledger as it is.
  for (int slot : {dataslot::kGoodsS1 + 1, dataslot::kGoodsS1M + 3}) fs::remove(Path(slot));
  const std::string empty = Csv({}, "empty.csv");
  auto form = Open(SFrm_Sub13::kProducts, empty, false, false, false);
  ExpectQuestion(SFrm_Sub13::kProducts);
  ui_.ExpectMessage(kDone);
  Run(*form);
  EXPECT_EQ(Goods().size(), 5u);
  ExpectIndexed(SFrm_Sub13::kProducts, 5);
  form->Discard();
}

// A path copied with its line break (as a terminal copies it) and pasted
// into the file box, by Ctrl+V or Shift+Insert, is the path: the box takes
// the text up to the break, Enter types none, and the run imports the file.
TEST_F(ImportRun, APathPastedWithItsLineBreakIsImported) {
  Fill();
  const std::string file = Csv({"20,鉛筆", "21,ノート"});
  const auto imported = [&] {
    const std::vector<Typ_Goods> goods = Goods();
    ASSERT_EQ(goods.size(), 2u);
    EXPECT_EQ(goods[0].SyouhinNo.Text(), "20");
    EXPECT_EQ(goods[0].Hinmei.Text(), "鉛筆");
    EXPECT_EQ(goods[1].SyouhinNo.Text(), "21");
    EXPECT_EQ(goods[1].Hinmei.Text(), "ノート");
    ExpectIndexed(SFrm_Sub13::kProducts, 2);
  };
  const struct {
    const char* end;
    bool shiftInsert;
  } cases[] = {{"\n", false}, {"\r\n", false}, {"\n", true}, {"\r\n", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.shiftInsert ? "Shift+Insert" : "Ctrl+V") + (c.end[0] == '\r' ? " CR LF" : " LF"));
    auto form = Open(SFrm_Sub13::kProducts, "", true, false, false);
    User user(*form);
    user.Focus(form->Text1);
    ui_.SetClipboardText(file + c.end);
    if (c.shiftInsert) {
      user.Press(forms::vbKeyInsert, forms::vbShiftMask);
    } else {
      user.Press(forms::vbKeyA + ('V' - 'A'), forms::vbCtrlMask);
    }
    EXPECT_EQ(form->Text1.Text(), file);
    user.Press(forms::vbKeyReturn);
    EXPECT_EQ(form->Text1.Text(), file);
    ExpectQuestion(SFrm_Sub13::kProducts);
    ui_.ExpectMessage(kDone);
    Run(*form);
    imported();
    form->Discard();
  }
  // A line break that the program's own write left at the end of the box is
  // no part of the path either.
  auto form = Open(SFrm_Sub13::kProducts, " " + file + "\r\n ", true, false, false);
  ExpectQuestion(SFrm_Sub13::kProducts);
  ui_.ExpectMessage(kDone);
  Run(*form);
  imported();
  form->Discard();
}

TEST_F(ImportRun, TheButtonsKeysAndCloseBoxDoNothingDuringARun) {
  Fnc_CloseAllFiles();
  const std::string file = Csv({"1,鉛筆", "2,ノート", "3,定規"});
  auto form = Open(SFrm_Sub13::kProducts, file, true, false, false);
  int pressed = 0;
  ui_.OnDoEvents([&](int) {
    if (pressed++ != 0) return;
    User user(*form);
    EXPECT_TRUE(form->Busy());
    user.Click(form->Command2[0]);
    user.Press(forms::vbKeyF7);
    user.Click(form->Command1);
    user.Press(forms::vbKeyF8);
    user.Click(form->Command2[1]);
    user.Press(forms::vbKeyEscape);
    user.Close();
    EXPECT_TRUE(form->IsLoaded());
  });
  ExpectQuestion(SFrm_Sub13::kProducts);
  ui_.ExpectMessage(kDone);
  Run(*form);
  EXPECT_EQ(Goods().size(), 3u);
  EXPECT_TRUE(form->IsLoaded());
  User(*form).Press(forms::vbKeyEscape);
  EXPECT_FALSE(form->IsLoaded());
}

TEST_F(ImportRun, ALineNotWrittenOrAFinalPreparationRefusedFailsTheRun) {
  Fill();
  const std::string file = Csv({"10,鉛筆", "11,ノート", "12,定規"});
  // Another workstation holds the counter while line 2 is written: that line
  // is lost, the others are written and indexed, and the run says it failed.
  {
    auto form = Open(SFrm_Sub13::kProducts, file, false, false, false);
    std::unique_ptr<fixture::OtherHandle> other;
    ui_.OnDoEvents([&](int) {
      const std::string caption = form->Label3.Caption();
      if (caption == "データ取り込み中(2)" && !other) {
        other = std::make_unique<fixture::OtherHandle>(dataslot::kKanri);
        EXPECT_TRUE(other->Lock(KanriRecGoods));
      } else if (caption == "データ取り込み中(3)") {
        other.reset();
      }
    });
    ExpectQuestion(SFrm_Sub13::kProducts);
    ui_.ExpectMessage(kFailed);
    Run(*form);
    const std::vector<Typ_Goods> goods = Goods();
    ASSERT_EQ(goods.size(), 7u);
    EXPECT_EQ(goods[5].SyouhinNo.Text(), "10");
    EXPECT_EQ(goods[6].SyouhinNo.Text(), "12");
    ExpectIndexed(SFrm_Sub13::kProducts, 7);
    form->Discard();
  }
  // The counter held from the last line on: the final preparation waits its
  // budget, then asks for a rebuild of the search keys.
  {
    auto form = Open(SFrm_Sub13::kProducts, Csv({"20,消しゴム"}, "b.csv"), false, false, false);
    std::unique_ptr<fixture::OtherHandle> other;
    ui_.OnDoEvents([&](int) {
      if (form->Label3.Caption() == "検索キー構築中" && !other) {
        other = std::make_unique<fixture::OtherHandle>(dataslot::kKanri);
        EXPECT_TRUE(other->Lock(KanriRecGoods));
      }
    });
    ledgers_.Folder().waits.clear();
    ExpectQuestion(SFrm_Sub13::kProducts);
    ui_.ExpectMessage(kRebuildNeeded);
    Run(*form);
    EXPECT_EQ(ledgers_.Folder().waits.size(), 11u);
    other.reset();
    EXPECT_EQ(Goods().size(), 8u);
    form->Discard();
  }
}

// ---------------------------------------------------------------------------
// Typed numbers: without automatic numbering the import takes only what the
// ledger's number box takes, completed as the box completes it, so that
// Gorvash and Kulmeth recall the record by the number as the user types it.

// A ledger of one kind, its numbers zero-filled to `digits` (0: no fill),
// holding one record numbered 00001 before the import.
struct NumberLedger {
  int32_t kind;
  int digits;
};

void PrintTo(const NumberLedger& l, std::ostream* os) {
  *os << (l.kind == SFrm_Sub13::kProducts ? "products" : "customers") << " fill " << l.digits;
}

// What the import does with a column 1: stores it as `number`, skips it as
// no number, or skips it as held already (under `number`).
enum class Took { Stored, NotANumber, Registered };
struct Expect {
  Took took;
  const char* number = "";
};
Expect Stored(const char* number) { return {Took::Stored, number}; }
Expect Registered(const char* number) { return {Took::Registered, number}; }
const Expect kNotANumber{Took::NotANumber};

class ImportNumbers : public ImportRun, public ::testing::WithParamInterface<NumberLedger> {
 protected:
  bool Products() const { return GetParam().kind == SFrm_Sub13::kProducts; }

  void SetUp() override {
    const LedgerNo ledger = Products() ? LedgerNo::Products : LedgerNo::Customers;
    if (GetParam().digits > 0) ledgers_.SetZeroFill(ledger, GetParam().digits);
    // The number box takes digits, as a created ledger sets it.
    for (int32_t record : {KanriRecGoodsCharKind, KanriRecTokuiCharKind}) {
      EditKanri(record, [](Typ_Kanri& r) { r.KanriByte[kanri_goods_field::kNumber] = char_kind::kDigits; });
    }
    if (Products()) {
      ledgers_.AddProduct("00001", "既存");
    } else {
      ledgers_.AddCustomer("00001", "既存", "本店");
    }
    Fnc_CloseAllFiles();
  }

  // Imports the lines `column1` (with a name each) into the ledger as it is;
  // the end message names `skips` ("N 行目：reason").
  void Import(const std::vector<std::string>& column1, const std::vector<std::string>& names,
              const std::vector<std::string>& skips) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < column1.size(); ++i) {
      lines.push_back(column1[i] + "," + names[i] + (Products() ? ",規格" : ",本店"));
    }
    auto form = Open(GetParam().kind, Csv(lines), false, false, false);
    ExpectQuestion(GetParam().kind);
    std::string done = kDone;
    if (!skips.empty()) done += "\r\n取り込まなかった行が " + std::to_string(skips.size()) + " 行あります。";
    for (const std::string& skip : skips) done += "\r\n" + skip;
    ui_.ExpectMessage(done);
    Run(*form);
    form->Discard();
  }

  // The numbers and names of the stored records, in record order.
  std::vector<std::pair<std::string, std::string>> Records() {
    std::vector<std::pair<std::string, std::string>> records;
    const int slot = Products() ? dataslot::kGoods : dataslot::kTokui;
    const int32_t count = ReadKanri(Products() ? KanriRecGoods : KanriRecTokui).KanriLong[0];
    dataio::OpenSlot(slot);
    dataio::Retry retry;
    for (int32_t r = 1; r <= count; ++r) {
      if (Products()) {
        Typ_Goods g;
        EXPECT_TRUE(dataio::ReadRecord(slot, r, g, retry));
        records.emplace_back(g.SyouhinNo.Text(1), g.Hinmei.Text(1));
      } else {
        Typ_Tokui t;
        EXPECT_TRUE(dataio::ReadRecord(slot, r, t, retry));
        records.emplace_back(t.TokuisakiNo.Text(1), t.SyaName.Text(1));
      }
    }
    dataio::CloseSlot(slot);
    return records;
  }

  // Gorvash's or Kulmeth's form: `typed` typed into its number box, then
  // Enter. The record it recalls (0: none), the number box and the name box.
  struct Recalled {
    int32_t recNo;
    std::string number, name;
  };
  Recalled Recall(const std::string& typed) {
    return Products() ? RecallIn<gorvash::SFrm_Main>("Gorvash", typed) : RecallIn<kulmeth::SFrm_Main>("Kulmeth", typed);
  }
  template <class Form>
  Recalled RecallIn(const char* exe, const std::string& typed) {
    ui_.SetExeName(exe);
    Form form(ui_);
    form.Show();
    EXPECT_TRUE(form.IsLoaded());
    User user(form);
    user.Click(form.Text1[0]);
    user.Type(typed);
    user.Press(forms::vbKeyReturn);
    int32_t recNo = 0;
    if constexpr (std::is_same_v<Form, gorvash::SFrm_Main>) {
      recNo = form.LoadGoodsRecNo;
    } else {
      recNo = form.LoadedRecNo;
    }
    Recalled recalled{recNo, form.Text1[0].Text(), form.Text1[1].Text()};
    form.Discard();
    Fnc_CloseAllFiles();
    ui_.SetExeName("Morvane");
    return recalled;
  }
};

TEST_P(ImportNumbers, AColumnOneIsStoredOnlyAsTheNumberBoxTakesItAndIsRecalledAsTyped) {
  const bool filled = GetParam().digits > 0;
  const std::string number = Products() ? "商品№" : "得意先№";
  // In this order, each imported on its own into the ledger the cases before
  // it left: 00001 held from the start.
  const struct {
    const char* column1;
    Expect filled, plain;
  } cases[] = {
      {"1", Registered("00001"), Stored("1")},
      {"00001", Registered("00001"), Registered("00001")},
      {"12", Stored("00012"), Stored("12")},
      {"0012", Registered("00012"), Stored("0012")},
      {" 7 ", Stored("00007"), Stored("7")},
      {"123456", Stored("123456"), Stored("123456")},  // longer than the fill: as it is
      {"12345678", Stored("12345678"), Stored("12345678")},
      {"-5", kNotANumber, kNotANumber},
      {"1.5", kNotANumber, kNotANumber},
      {"+3", kNotANumber, kNotANumber},
      {" -12 ", kNotANumber, kNotANumber},
      {"１", kNotANumber, kNotANumber},  // a full-width digit
      {"1e3", kNotANumber, kNotANumber},
      {"\"1,000\"", kNotANumber, kNotANumber},
      {"1 2", kNotANumber, kNotANumber},
      {"", kNotANumber, kNotANumber},
  };
  auto expected = Records();
  ASSERT_EQ(expected.size(), 1u);
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("column 1 \"") + c.column1 + "\"");
    const Expect& e = filled ? c.filled : c.plain;
    const std::string name = "品" + std::to_string(++n);
    std::vector<std::string> skips;
    if (e.took == Took::NotANumber) skips.push_back("1 行目：" + number + "が数値ではありません。");
    if (e.took == Took::Registered) skips.push_back("1 行目：" + number + "が既に登録されています。");
    Import({c.column1}, {name}, skips);
    if (e.took == Took::Stored) expected.emplace_back(e.number, name);
    ASSERT_EQ(Records(), expected);
    if (e.took == Took::NotANumber) continue;
    // The number typed as it stands in the file finds the record that holds
    // it: the one just stored, or the one held before.
    const auto held = std::find_if(expected.begin(), expected.end(), [&](const auto& r) { return r.first == e.number; });
    ASSERT_NE(held, expected.end());
    const Recalled recalled = Recall(c.column1);
    EXPECT_EQ(recalled.recNo, held - expected.begin() + 1);
    EXPECT_EQ(recalled.number, e.number);
    EXPECT_EQ(recalled.name, held->second);
  }

  // Within one file the second form of a number is the number held.
  Import({"34", "034", "0034"}, {"甲", "乙", "丙"},
         filled ? std::vector<std::string>{"2 行目：" + number + "が既に登録されています。",
                                           "3 行目：" + number + "が既に登録されています。"}
                : std::vector<std::string>{});
  expected.emplace_back(filled ? "00034" : "34", "甲");
  if (!filled) {
    expected.emplace_back("034", "乙");
    expected.emplace_back("0034", "丙");
  }
  EXPECT_EQ(Records(), expected);

  // A number longer than the field stops the run with its line and column.
  const auto before = DataFiles();
  auto form = Open(GetParam().kind, Csv({"20," + std::string("名前"), "123456789,名前"}), false, false, false);
  ExpectQuestion(GetParam().kind);
  ui_.ExpectMessage("取り込みデータの 2 行目 1 列目が不正です。\r\nデータは変更されていません。", MsgKind::Critical);
  Run(*form);
  form->Discard();
  EXPECT_TRUE(DataFiles() == before);
}

INSTANTIATE_TEST_SUITE_P(Ledgers, ImportNumbers,
                         ::testing::Values(NumberLedger{SFrm_Sub13::kProducts, 5}, NumberLedger{SFrm_Sub13::kProducts, 0},
                                           NumberLedger{SFrm_Sub13::kCustomers, 5},
                                           NumberLedger{SFrm_Sub13::kCustomers, 0}));

// ---------------------------------------------------------------------------
// Runs killed part way, then run again as the user would: a child process
// runs the import and is killed at one of its writes (FaultyIo::Kill), the
// parent runs the same file again.

class KilledImport : public ImportRun {
 protected:
  // Every file of the data folder replaced by `files`.
  void PutBack(const std::map<std::string, std::string>& files) {
    Fnc_CloseAllFiles();
    const fs::path folder = ledgers_.Folder().DataDir();
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& [name, bytes] : files) std::ofstream(folder / name, std::ios::binary) << bytes;
  }

  // Imports `file` in a child process killed at its write `n`; false when
  // the run ended before it.
  bool KilledAt(int64_t n, int32_t kind, const std::string& file, bool autoNumber) {
    Fnc_CloseAllFiles();
    const fixture::ChildEnd end = fixture::RunInChild([&] {
      testui::Unattended ui("Morvane", programs_.string());
      SFrm_Sub13 form(ui);
      form.Show();
      form.Text1.SetText(file);
      fixture::FaultyIo faults;
      faults.Kill(n);
      form.Fnc_InportData(kind, false, autoNumber, false);
    });
    EXPECT_NE(end, fixture::ChildEnd::Other);
    return end == fixture::ChildEnd::Killed;
  }

  // The writes of a whole run of `file` on the data as they are.
  int64_t WritesOfARun(int32_t kind, const std::string& file, bool autoNumber) {
    fixture::FaultyIo count;
    auto form = Open(kind, file, false, autoNumber, false);
    EXPECT_TRUE(form->Fnc_InportData(kind, false, autoNumber, false));
    form->Discard();
    return count.Writes();
  }

  // The numbers of the stored records of a kind (those the counter counts;
  // none of them blank), each with how often it is stored.
  std::map<std::string, int> StoredNumbers(int32_t kind) {
    std::map<std::string, int> numbers;
    const int slot = kind == SFrm_Sub13::kProducts ? dataslot::kGoods : dataslot::kTokui;
    dataio::OpenSlot(slot);
    const int32_t count = ReadKanri(kind == SFrm_Sub13::kProducts ? KanriRecGoods : KanriRecTokui).KanriLong[0];
    dataio::Retry retry;
    for (int32_t r = 1; r <= count; ++r) {
      std::string number;
      if (kind == SFrm_Sub13::kProducts) {
        Typ_Goods g;
        EXPECT_TRUE(dataio::ReadRecord(slot, r, g, retry));
        number = g.SyouhinNo.Text(1);
      } else {
        Typ_Tokui t;
        EXPECT_TRUE(dataio::ReadRecord(slot, r, t, retry));
        number = t.TokuisakiNo.Text(1);
      }
      EXPECT_FALSE(number.empty()) << "record " << r << " is blank";
      ++numbers[number];
    }
    dataio::CloseSlot(slot);
    return numbers;
  }

  // Every table of the kind passes the checker and holds an entry for every
  // record the counter counts.
  void ExpectTablesWhole(int32_t kind) {
    ExpectIndexed(kind, ReadKanri(kind == SFrm_Sub13::kProducts ? KanriRecGoods : KanriRecTokui).KanriLong[0]);
  }

  // Kill points spread over a run's writes; most fall in its final rebuild.
  static constexpr int kPoints = 10;
};

TEST_F(KilledImport, GivenNumbersAreStoredOnceWhereverTheFirstRunWasKilled) {
  Fill();
  ledgers_.Folder().OpenAll();
  for (int i = 6; i <= 20; ++i) ledgers_.AddProduct(std::to_string(i), "既存" + std::to_string(i));
  Fnc_CloseAllFiles();
  std::vector<std::string> lines;
  for (int i = 101; i <= 112; ++i) lines.push_back(std::to_string(i) + ",品" + std::to_string(i) + ",規格");
  const std::string file = Csv(lines);
  const auto before = DataFiles();
  const int64_t writes = WritesOfARun(SFrm_Sub13::kProducts, file, false);
  ASSERT_GT(writes, kPoints);
  std::map<std::string, int> expected;
  for (int i = 1; i <= 20; ++i) expected[std::to_string(i)] = 1;
  for (int i = 101; i <= 112; ++i) expected[std::to_string(i)] = 1;
  for (int k = 0; k < kPoints; ++k) {
    const int64_t n = 1 + k * (writes - 1) / (kPoints - 1);
    SCOPED_TRACE(testing::Message() << "killed at write " << n << " of " << writes);
    PutBack(before);
    EXPECT_TRUE(KilledAt(n, SFrm_Sub13::kProducts, file, false));
    auto form = Open(SFrm_Sub13::kProducts, file, false, false, false);
    EXPECT_TRUE(form->Fnc_InportData(SFrm_Sub13::kProducts, false, false, false));
    form->Discard();
    EXPECT_EQ(StoredNumbers(SFrm_Sub13::kProducts), expected);
    ExpectTablesWhole(SFrm_Sub13::kProducts);
  }
}

TEST_F(KilledImport, AutomaticNumbersGoOnAfterTheRecordsOfTheKilledRun) {
  Fill();
  ledgers_.Folder().OpenAll();
  for (int i = 6; i <= 15; ++i) ledgers_.AddCustomer(std::to_string(i), "既存商事", "店" + std::to_string(i));
  Fnc_CloseAllFiles();
  std::vector<std::string> lines;
  for (int i = 1; i <= 10; ++i) lines.push_back(",丸山商事,支店" + std::to_string(i));
  const std::string file = Csv(lines);
  const auto before = DataFiles();
  const int64_t writes = WritesOfARun(SFrm_Sub13::kCustomers, file, true);
  ASSERT_GT(writes, kPoints);
  for (int k = 0; k < kPoints; ++k) {
    const int64_t n = 1 + k * (writes - 1) / (kPoints - 1);
    SCOPED_TRACE(testing::Message() << "killed at write " << n << " of " << writes);
    PutBack(before);
    EXPECT_TRUE(KilledAt(n, SFrm_Sub13::kCustomers, file, true));
    const auto killed = StoredNumbers(SFrm_Sub13::kCustomers);
    auto form = Open(SFrm_Sub13::kCustomers, file, false, true, false);
    EXPECT_TRUE(form->Fnc_InportData(SFrm_Sub13::kCustomers, false, true, false));
    form->Discard();
    // The second run stores all ten lines under numbers of their own, after
    // every number stored before it.
    const auto now = StoredNumbers(SFrm_Sub13::kCustomers);
    EXPECT_EQ(now.size(), killed.size() + 10);
    for (const auto& [number, times] : now) EXPECT_EQ(times, 1) << number;
    int highest = 0;
    for (const auto& [number, times] : killed) highest = std::max(highest, std::stoi(number));
    int fresh = 0;
    for (const auto& [number, times] : now) fresh += killed.count(number) == 0 && std::stoi(number) > highest;
    EXPECT_EQ(fresh, 10);
    ExpectTablesWhole(SFrm_Sub13::kCustomers);
  }
}

}  // namespace

}  // namespace morvane
