// Gorvash's main form on the form model: start-up, the boxes' input rules,
// the recall by number, list and number order, the prices, new and clear,
// the register action with its options, the number change from the menu and
// closing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apps/product/main_form.hpp"
#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/fileio/file_numbers.hpp"
#include "common/records/kanri_map.hpp"
#include "keyindex/keyindex.hpp"
#include "lookup/code_change.hpp"
#include "lookup/code_input.hpp"
#include "lookup/help_main.hpp"
#include "lookup/syouhin_help.hpp"
#include "platform/codepage/codepage.hpp"
#include "platform/forms/user.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace {

namespace fs = std::filesystem;
using forms::MsgButtons;
using forms::MsgKind;
using forms::MsgResult;
using forms::User;

const char* const kAskWrite = "登録します。\r\nよろしいですか？";
const char* const kWritten = "登録しました。";
const char* const kAskClose = "プログラムを終了します。\r\nよろしいですか？";
const char* const kAskClear = "編集中データをクリアします。\r\nよろしいですか？";
const char* const kAskCopy = "読込商品の内容を新規データにしますか？";

std::string Number(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%05d", n);
  return text;
}

class GorvashTest : public ::testing::Test {
 protected:
  GorvashTest() {
    program_ = ledgers.Folder().Root();
    ui.SetProgramFolder(program_.string());
    ui.SetExeName("Gorvash");
    std::ofstream(program_ / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
    FKeyTable = Typ_FKeyTable{};
    Fnc_SetDefaultFKeyTable(FKeyTable);
    HelpSelected = false;
    HelpRecordNo = 0;
    CodeInputNo.clear();
  }
  ~GorvashTest() override {
    if (form && form->IsLoaded()) form->Discard();
    ui.Verify();
    keyindex::SetYieldHook(nullptr);
  }

  void SetByte(int32_t record, int index, uint8_t value) {
    Typ_Kanri rec;
    ASSERT_TRUE(Fnc_ReadKanri(record, rec, false));
    rec.KanriByte[index] = value;
    ASSERT_TRUE(Fnc_WriteKanri(record, rec, false));
  }
  void Option(int index, uint8_t value) { SetByte(KanriRecOption, index, value); }

  SFrm_Main& Open() {
    form = std::make_unique<SFrm_Main>(ui);
    form->Show();
    EXPECT_TRUE(form->IsLoaded());
    return *form;
  }
  User user() { return User(*form); }
  forms::TextBox& Box(int i) { return form->Text1[i]; }
  std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (int i = 0; i < kProductBoxCount; ++i) texts.push_back(Box(i).Text());
    return texts;
  }
  // Types into a box after clicking it.
  void TypeInto(int box, const std::string& text) {
    User u(*form);
    u.Click(Box(box));
    Box(box).SetSelStart(0);
    Box(box).SetSelLength(forms::CharCount(Box(box).Text()));
    if (text.empty() && !Box(box).Text().empty()) u.Press(forms::vbKeyDelete);
    u.Type(text);
  }
  // The register key with its question answered Yes; `messages` follow.
  void Register(std::initializer_list<std::pair<std::string, MsgKind>> messages) {
    ui.ExpectMsgBox(kAskWrite, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
    for (const auto& [text, kind] : messages) ui.ExpectMessage(text, kind);
    user().Press(forms::vbKeyF7);
    ui.Verify();
  }
  Typ_Goods Stored(int32_t recNo) {
    Typ_Goods goods;
    EXPECT_TRUE(Fnc_ReadGoods(recNo, goods));
    return goods;
  }
  int32_t Count() {
    Typ_Kanri rec;
    EXPECT_TRUE(Fnc_ReadKanri(KanriRecGoods, rec, false));
    return rec.KanriLong[kanri3::kGoodsCount];
  }
  void ExpectIndexesSound() {
    for (int16_t kind = 0; kind < kGoodsIndexCount; ++kind) {
      keyindex::IndexReport report;
      ASSERT_TRUE(Fnc_CheckSearchIndexSyouhin(kind, report, 0));
      EXPECT_TRUE(report.Ok()) << "GOODSS" << kind + 1 << ": "
                               << (report.problems.empty() ? "" : report.problems.front().Describe());
    }
  }
  std::vector<std::string> Cleared(const std::string& number = {}, const char* cost = "0.00") {
    return {number, "", "", "", "", "", "0", "", "", cost, "0"};
  }

  fixture::Ledgers ledgers;
  testui::ScriptedUi ui;
  std::unique_ptr<SFrm_Main> form;
  fs::path program_;
};

// ---------------------------------------------------------------------------
// Start-up and closing

TEST_F(GorvashTest, StartsWithItsKeysAndCount) {
  SFrm_Main& f = Open();
  EXPECT_EQ(f.Caption(), "Gorvash4");
  EXPECT_EQ(f.Command2[1].Caption(), "▲[F9]");
  EXPECT_EQ(f.Command2[0].Caption(), "▼[F10]");
  EXPECT_EQ(f.Command4.Caption(), "一覧[F3]");
  EXPECT_EQ(f.Command1.Caption(), "登録[F7]");
  EXPECT_EQ(f.Command5.Caption(), "新規[F6]");
  EXPECT_EQ(f.Command3.Caption(), "閉じる[ESC]");
  EXPECT_EQ(f.Label2.Caption(), "登録数(0件)");
  EXPECT_FALSE(f.MENU_ChangeCode.Enabled());
  EXPECT_FALSE(f.Text2.Visible());
  EXPECT_EQ(f.ActiveControl(), &f.Text1[0]);
  EXPECT_EQ(Boxes(), std::vector<std::string>(kProductBoxCount));
  EXPECT_EQ(f.Text1[1].MaxLength(), 26);
  EXPECT_EQ(f.Text1[9].MaxLength(), 11);
  EXPECT_EQ(f.Text1[10].Alignment(), forms::Alignment::Right);
  f.Discard();

  // Slot 4 on a key that is neither F1-F16 nor Esc: empty brackets.
  Typ_FKeyTable keys = FKeyTable;
  keys.KeyCode[fkey::kRegister] = 'A';
  dataio::Retry retry;
  ASSERT_TRUE(dataio::WriteRecord(dataslot::kKanri, KanriRecFKey, keys, retry));
  EXPECT_EQ(Open().Command1.Caption(), "登録[]");
}

TEST_F(GorvashTest, AProductFileThatDoesNotOpenEndsTheProgram) {
  Fnc_CloseAllFiles();
  const fs::path goods = fs::path(ledgers.Folder().DataDir()) / "GOODSS2S.QRV";
  fs::remove(goods);
  fs::create_directories(goods);
  ui.ExpectMessage("商品ファイルがオープンできません。", MsgKind::Critical);
  form = std::make_unique<SFrm_Main>(ui);
  form->Show();
  EXPECT_FALSE(form->IsLoaded());
  EXPECT_EQ(FileNoTable[dataslot::kKanri], 0);
}

TEST_F(GorvashTest, ClosingAsksAndIsRefusedSilentlyWhileASaveRuns) {
  SFrm_Main& f = Open();
  f.WriteBusy = true;
  user().Press(forms::vbKeyEscape);
  EXPECT_TRUE(f.IsLoaded());
  f.WriteBusy = false;
  ui.ExpectMsgBox(kAskClose, MsgKind::Question, MsgButtons::YesNo, MsgResult::No, MsgResult::Yes);
  user().Click(f.Command3);
  EXPECT_TRUE(f.IsLoaded());
  ui.ExpectMsgBox(kAskClose, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
  user().Menu(f.MENU_END);
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_EQ(FileNoTable[dataslot::kGoods], 0);
}

TEST_F(GorvashTest, HelpAndAbout) {
  SFrm_Main& f = Open();
  // A document the desktop cannot open is reported as missing.
  ui.SetOpenDocumentResult(false);
  std::filesystem::create_directories(program_ / "HELP");
  std::ofstream(program_ / "HELP/HELP.HTM") << "<html></html>";
  ui.ExpectMessage("ヘルプファイルが見つかりません。\r\n" + (program_ / "HELP/HELP.HTM").string(), forms::MsgKind::Information);
  user().Menu(f.MENU_HELP1);
  EXPECT_EQ(ui.OpenedDocuments(), (std::vector<std::string>{(program_ / "HELP/HELP.HTM").string()}));
  ui.ExpectModal("SFrm_About", [](forms::Form& about) { about.Unload(); });
  user().Menu(f.MENU_HELP_SUB);
}

// ---------------------------------------------------------------------------
// Typing

TEST_F(GorvashTest, NumberIsZeroFilledAndLookedUp) {
  ledgers.AddProduct("00012", "ナット");
  Option(kanri_option::kGoodsFixedDigits, 1);
  Option(kanri_option::kGoodsDigits, 5);
  SFrm_Main& f = Open();
  TypeInto(0, "12");
  user().Press(forms::vbKeyReturn);
  EXPECT_EQ(Box(0).Text(), "00012");
  EXPECT_EQ(f.ActiveControl(), &Box(1));
  EXPECT_EQ(Box(1).Text(), "ナット");
  EXPECT_EQ(f.LoadGoodsRecNo, 1);
  EXPECT_TRUE(f.MENU_ChangeCode.Enabled());

  // An unknown number clears the other boxes, also when they were typed.
  TypeInto(2, "M6");
  TypeInto(9, "5");
  TypeInto(0, "123456");
  user().Press(forms::vbKeyReturn);
  EXPECT_EQ(Boxes(), Cleared("123456"));
  EXPECT_EQ(f.LoadGoodsRecNo, 0);
  EXPECT_FALSE(f.MENU_ChangeCode.Enabled());
  // An empty box: Enter stays.
  TypeInto(0, "");
  user().Press(forms::vbKeyReturn);
  EXPECT_EQ(f.ActiveControl(), &Box(0));
  user().Press(forms::vbKeyUp);
  EXPECT_EQ(f.ActiveControl(), &Box(0));

  // Without the fill "12" is looked up as it is.
  Option(kanri_option::kGoodsFixedDigits, 0);
  f.Discard();
  Open();
  TypeInto(0, "12");
  user().Press(forms::vbKeyReturn);
  EXPECT_EQ(Box(0).Text(), "12");
  EXPECT_EQ(form->LoadGoodsRecNo, 0);
}

TEST_F(GorvashTest, CharacterKindsAndByteLimits) {
  SetByte(KanriRecGoodsCharKind, 0, 3);  // number: digits
  SetByte(KanriRecGoodsCharKind, 6, 4);  // 入り数: digits, "." and "-"
  SetByte(KanriRecGoodsIme, 1, 4);       // 品名: full-width hiragana
  SetByte(KanriRecGoodsIme, 2, 9);       // 規格: no such mode, no control
  SFrm_Main& f = Open();
  user().Click(Box(1));
  EXPECT_EQ(Box(1).IMEMode(), 4);
  EXPECT_EQ(f.StatusBar1.SimpleText(), "品名を入力します。");
  user().Click(Box(2));
  EXPECT_EQ(Box(2).IMEMode(), 0);
  TypeInto(0, "1A２３");
  EXPECT_EQ(Box(0).Text(), "1");
  TypeInto(6, "-12.5");
  EXPECT_EQ(Box(6).Text(), "-12.5");
  TypeInto(1, std::string(26, 'x'));
  EXPECT_EQ(Box(1).Text(), std::string(25, 'x'));
  EXPECT_EQ(Box(1).SelStart(), 25);
  TypeInto(3, std::string(14, '1'));
  EXPECT_EQ(Box(3).Text(), std::string(13, '1'));
  TypeInto(2, "ボルト六角穴付き十字穴付き");  // 13 full-width characters: 12 kept
  EXPECT_EQ(Box(2).Text(), "ボルト六角穴付き十字穴付");
  // Up and Enter move between boxes, without wrapping.
  User u = user();
  u.Press(forms::vbKeyUp);
  EXPECT_EQ(f.ActiveControl(), &Box(1));
  u.Click(Box(10));
  u.Press(forms::vbKeyReturn);
  EXPECT_EQ(f.ActiveControl(), &Box(10));
}

TEST_F(GorvashTest, PricesShowInTheirFormatsAndAPriceTooWideForItsBoxIsKept) {
  Typ_Goods goods = Fnc_GetBlankGoods();
  goods.SyouhinNo.Set("00001");
  goods.Hinmei.Set("ボルト");
  goods.Irisu = 125;
  goods.GenTanka = Currency::FromRaw(12345 * Currency::kScale);
  goods.BaiTanka = Currency::FromRaw(150 * Currency::kScale);
  ledgers.AddProduct(goods);
  goods.SyouhinNo.Set("00002");
  goods.GenTanka = Currency::FromRaw(100000000LL * Currency::kScale);  // 1,000,000.00
  ledgers.AddProduct(goods);

  SFrm_Main& f = Open();
  TypeInto(0, "00001");
  user().Tab();
  EXPECT_EQ(Box(9).Text(), "123.45");
  EXPECT_EQ(Box(6).Text(), "12.5");
  TypeInto(9, "1234.567");
  user().Tab();
  EXPECT_EQ(Box(9).Text(), "1,234.57");
  user().Click(Box(9));
  user().Tab();
  EXPECT_EQ(Box(9).Text(), "1,234.57");
  TypeInto(10, "999999");
  user().Tab();
  EXPECT_EQ(Box(10).Text(), "999,999");
  TypeInto(10, "1000000");
  user().Click(Box(1));
  EXPECT_EQ(Box(10).Text(), "");
  Register({{kWritten, MsgKind::Information}});
  EXPECT_EQ(int64_t{Stored(1).BaiTanka.raw}, 1000000LL * Currency::kScale);
  EXPECT_EQ(int64_t{Stored(1).GenTanka.raw}, 123457LL * Currency::kScale);

  // A stored cost beyond the box shows empty and survives a change of the name.
  TypeInto(0, "00002");
  user().Tab();
  EXPECT_EQ(Box(9).Text(), "");
  TypeInto(1, "六角ボルト");
  Register({{kWritten, MsgKind::Information}});
  EXPECT_EQ(int64_t{Stored(2).GenTanka.raw}, 100000000LL * Currency::kScale);
  EXPECT_EQ(Stored(2).Hinmei.Text(), "六角ボルト");
  // Typed into the box, and emptied: the box's own value, 0.
  TypeInto(9, "x");
  TypeInto(9, "");
  Register({{kWritten, MsgKind::Information}});
  EXPECT_EQ(int64_t{Stored(2).GenTanka.raw}, 0);
  EXPECT_EQ(f.LoadGoodsRecNo, 2);
  ExpectIndexesSound();
}

// ---------------------------------------------------------------------------
// Number order and the list

TEST_F(GorvashTest, UpAndDownWalkTheNumberOrderAcrossBlocks) {
  SFrm_Main& f = Open();
  // Empty ledger: nothing changes.
  TypeInto(2, "M6");
  user().Press(forms::vbKeyF10);
  user().Press(forms::vbKeyF9);
  EXPECT_EQ(Box(2).Text(), "M6");
  EXPECT_EQ(f.LoadGoodsRecNo, 0);
  f.Discard();

  // Block 1 of GOODSS1 ends at slot 200, block 2 starts at 301.
  for (int n = 2; n <= 200; n += 2) ledgers.AddProduct(Number(n), "P" + Number(n));
  ledgers.AddProduct(Number(199), "P00199");
  Open();
  user().Press(forms::vbKeyF10);  // nothing loaded: the first
  EXPECT_EQ(Box(0).Text(), "00002");
  user().Press(forms::vbKeyF9);  // on the first: nothing
  EXPECT_EQ(Box(0).Text(), "00002");
  form->Discard();
  Open();
  user().Press(forms::vbKeyF9);  // nothing loaded: the last
  EXPECT_EQ(Box(0).Text(), "00200");
  const int32_t last = form->LoadGoodsRecNo;
  user().Press(forms::vbKeyF10);  // on the last: nothing
  EXPECT_EQ(form->LoadGoodsRecNo, last);
  user().Press(forms::vbKeyF9);
  EXPECT_EQ(Box(0).Text(), "00199");  // slot 200
  user().Click(form->Command2[0]);
  EXPECT_EQ(Box(0).Text(), "00200");  // slot 301
  EXPECT_EQ(Box(1).Text(), "P00200");
  EXPECT_TRUE(form->MENU_ChangeCode.Enabled());
}

TEST_F(GorvashTest, TheListLoadsThePickedProduct) {
  ledgers.AddProduct("00001", "A");
  const int32_t b = ledgers.AddProduct("00002", "B");
  SFrm_Main& f = Open();
  ui.ExpectModal("SFrm_SyouhinHELP", [b](forms::Form& dlg) {
    HelpSelected = true;
    HelpRecordNo = b;
    dlg.Unload();
  });
  user().Press(forms::vbKeyF3);  // in the number box
  EXPECT_EQ(f.LoadGoodsRecNo, b);
  EXPECT_EQ(Box(1).Text(), "B");
  EXPECT_EQ(f.ActiveControl(), &Box(1));
  user().Press(forms::vbKeyF3);  // elsewhere the list key does nothing
  ui.ExpectModal("SFrm_SyouhinHELP", [](forms::Form& dlg) { dlg.Unload(); });
  user().Click(f.Command4);
  EXPECT_EQ(f.LoadGoodsRecNo, b);
}

// ---------------------------------------------------------------------------
// New, clear, register

TEST_F(GorvashTest, NewCopiesOrClearsAndTheClearKeyAsks) {
  ledgers.AddProduct("00001", "ナット", "C1", "C2");
  SFrm_Main& f = Open();
  TypeInto(0, "00001");
  user().Tab();
  ui.ExpectMsgBox(kAskCopy, MsgKind::Plain, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
  user().Click(Box(0));
  user().Click(f.Command5);
  std::vector<std::string> copy = {"", "ナット", "", "C1", "C2", "", "0", "", "", "0.00", "0"};
  EXPECT_EQ(Boxes(), copy);
  EXPECT_EQ(f.ActiveControl(), &Box(1));
  EXPECT_EQ(f.LoadGoodsRecNo, 0);
  EXPECT_FALSE(f.MENU_ChangeCode.Enabled());

  TypeInto(0, "00001");
  user().Tab();
  ui.ExpectMsgBox(kAskCopy, MsgKind::Plain, MsgButtons::YesNo, MsgResult::No, MsgResult::Yes);
  user().Menu(f.MENU_NEW);
  EXPECT_EQ(Boxes(), Cleared({}, "0"));
  EXPECT_EQ(f.ActiveControl(), &Box(0));

  // The clear key asks also with nothing loaded.
  TypeInto(1, "x");
  ui.ExpectMsgBox(kAskClear, MsgKind::Question, MsgButtons::YesNo, MsgResult::No, MsgResult::No);
  user().Press(forms::vbKeyF6);
  EXPECT_EQ(Box(1).Text(), "x");
  ui.ExpectMsgBox(kAskClear, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  user().Press(forms::vbKeyF6);
  EXPECT_EQ(Boxes(), Cleared());
  EXPECT_EQ(f.ActiveControl(), &Box(0));
}

TEST_F(GorvashTest, RegisterFollowsItsOptions) {
  SFrm_Main& f = Open();
  TypeInto(0, "00001");
  user().Tab();
  TypeInto(1, "ナット");
  ui.ExpectMsgBox(kAskWrite, MsgKind::Question, MsgButtons::YesNo, MsgResult::No, MsgResult::Yes);
  user().Click(f.Command1);
  EXPECT_EQ(Count(), 0);
  EXPECT_TRUE(f.Command1.Enabled());

  // Byte 0 = 0: the product stays shown.
  Register({{kWritten, MsgKind::Information}});
  EXPECT_EQ(f.LoadGoodsRecNo, 1);
  EXPECT_TRUE(f.MENU_ChangeCode.Enabled());
  EXPECT_EQ(Box(1).Text(), "ナット");
  EXPECT_EQ(f.Label2.Caption(), "登録数(1件)");
  EXPECT_EQ(f.ActiveControl(), &Box(0));
  EXPECT_FALSE(f.Text2.Visible());
  EXPECT_TRUE(f.Command1.Enabled());
  f.Discard();

  // Byte 0 = 1 and byte 1 = 1: Enter in 売単価 shows the price, then asks; the
  // boxes are cleared afterwards.
  Option(kanri_option::kClearAfterSave, 1);
  Option(kanri_option::kSaveOnLastEnter, 1);
  Open();
  TypeInto(0, "00002");
  user().Tab();
  TypeInto(1, "ボルト");
  TypeInto(10, "1500");
  // Answered No, the box has still left its focus-out processing behind: the
  // price was formatted before the question.
  ui.ExpectMsgBox(kAskWrite, MsgKind::Question, MsgButtons::YesNo, MsgResult::No, MsgResult::Yes);
  user().Press(forms::vbKeyReturn);
  EXPECT_EQ(Box(10).Text(), "1,500");
  EXPECT_EQ(Count(), 1);
  ui.ExpectMsgBox(kAskWrite, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
  ui.ExpectMessage(kWritten, MsgKind::Information);
  user().Press(forms::vbKeyReturn);
  EXPECT_EQ(int64_t{Stored(2).BaiTanka.raw}, 1500 * Currency::kScale);
  EXPECT_EQ(Boxes(), Cleared());
  EXPECT_EQ(form->Label2.Caption(), "登録数(2件)");
  EXPECT_EQ(form->ActiveControl(), &Box(0));
  EXPECT_EQ(form->LoadGoodsRecNo, 0);
  ExpectIndexesSound();
}

TEST_F(GorvashTest, NothingButRepaintingRunsWhileASaveYields) {
  for (int n = 1; n <= 3; ++n) ledgers.AddProduct(Number(n), "P" + Number(n));
  SFrm_Main& f = Open();
  TypeInto(0, "00004");
  user().Tab();
  TypeInto(1, "A");  // first in name order: the name table moves entries
  std::vector<bool> busy;
  ui.OnDoEventsWithoutInput([&](int) { busy.push_back(f.WriteBusy && f.Text2.Visible() && !f.Command1.Enabled()); });
  Register({{kWritten, MsgKind::Information}});
  ASSERT_FALSE(busy.empty());
  for (bool b : busy) EXPECT_TRUE(b);
  EXPECT_EQ(ui.DoEventsCount(), 0);
  ExpectIndexesSound();
}

// ---------------------------------------------------------------------------
// Number change

TEST_F(GorvashTest, TheNumberChangeShowsTheNewNumberOfTheSameRecord) {
  ledgers.AddProduct("00010", "ナット");
  const int32_t recNo = ledgers.AddProduct("00120", "ボルト");
  SFrm_Main& f = Open();
  user().Menu(f.MENU_ChangeCode);  // nothing loaded: the item does nothing
  TypeInto(0, "00120");
  user().Tab();
  ui.ExpectModal<SFrm_CodeChange>("SFrm_CodeChange", [](SFrm_CodeChange& dlg) {
    EXPECT_EQ(dlg.Text1[0].Text(), "00120");
    User u(dlg);
    u.Type("00005");
    u.Click(dlg.Command1[0]);
  });
  ui.ExpectMessage("変更しました。", MsgKind::Information);
  user().Menu(f.MENU_ChangeCode);
  EXPECT_EQ(Box(0).Text(), "00005");
  EXPECT_EQ(Box(1).Text(), "ボルト");
  EXPECT_EQ(f.LoadGoodsRecNo, recNo);
  EXPECT_TRUE(f.MENU_ChangeCode.Enabled());
  ExpectIndexesSound();
}

}  // namespace
