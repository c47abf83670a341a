// Kulmeth's main form on the form model: the cases of every ledger form run
// against the customer ledger, and what only the customer form has: its
// start-up defaults, the boxes' input rules, the recall in number order, the
// write with its checks and its three search tables, the copy without the
// reserved bytes, the help web page and the address lookup.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "apps/customer/main_form.hpp"
#include "apps/invoice/main/main_form.hpp"
#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri_map.hpp"
#include "common/records/record_bytes.hpp"
#include "keyindex/keyindex.hpp"
#include "lookup/code_input.hpp"
#include "lookup/help_main.hpp"
#include "lookup/tokuisaki_help.hpp"
#include "platform/forms/user.hpp"
#include "platform/printer/recording_device.hpp"
#include "testing/ledgerform/ledger_form_test.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/postal/postal_fixture.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace kulmeth {

// The customer ledger as the shared ledger-form cases see it.
struct CustomerLedger {
  using Form = SFrm_Main;
  static constexpr ledgerform::LedgerFacts kFacts{
      .exe = "Kulmeth",
      .caption = "Kulmeth4",
      .boxCount = kCustomerBoxCount,
      .questionDefault = forms::MsgResult::None,
      .charKindRecord = KanriRecTokuiCharKind,
      .countRecord = KanriRecTokui,
      .countIndex = kanri2::kTokuiCount,
      .fixedDigits = kanri_option::kTokuiFixedDigits,
      .digits = kanri_option::kTokuiDigits,
      .indexCount = 3,
      .recordSlot = dataslot::kTokui,
      .brokenFile = "TOKUI2.QRV",
      .openFailed = "得意先ファイルがオープンできません。",
      .listDialog = "SFrm_TokuisakiHELP",
      .askCopy = "読込得意先の内容を新規データにしますか？",
  };
  static int32_t Loaded(const Form& f) { return f.LoadedRecNo; }
  static bool CheckIndex(int16_t kind, keyindex::IndexReport& report) {
    return Fnc_CheckSearchIndexTokuisaki(kind, report, 0);
  }
  static int32_t Add(fixture::Ledgers& ledgers, const std::string& number, const std::string& company) {
    return ledgers.AddCustomer(number, company, "");
  }
  // The new-customer defaults: 伝票種類 2, 〆日 and 請求日 31, 消費税有無
  // and 請求書控え 1.
  static std::vector<std::string> Cleared(const std::string& number) {
    return {number, "", "", "", "", "", "", "2", "", "", "", "", "", "", "", "31", "0", "31", "1", "0", "0", "1", "", ""};
  }
  static std::vector<std::string> ClearedByNew() { return Cleared({}); }

  static constexpr ledgerform::DomainCase kRefused[] = {
      {19, "-5", "請求消費税率は0～100の範囲(小数点以下1桁まで)で入力して下さい。"},
      {19, "101", "請求消費税率は0～100の範囲(小数点以下1桁まで)で入力して下さい。"},
      {19, "", "請求消費税率は0～100の範囲(小数点以下1桁まで)で入力して下さい。"},
      // Shown as 0.25, wider than the box: recalled it would read 0.2.
      {19, ".25", "請求消費税率は0～100の範囲(小数点以下1桁まで)で入力して下さい。"},
      {16, "9", "請求月は0～2の範囲で入力して下さい。"},
      {16, "-", "請求月は0～2の範囲で入力して下さい。"},
      {7, "3", "伝票種類は1～2の範囲で入力して下さい。"},
      {7, "0", "伝票種類は1～2の範囲で入力して下さい。"},
      {7, "", "伝票種類は1～2の範囲で入力して下さい。"},
      {18, "2", "消費税有無は0～1の範囲で入力して下さい。"},
      {20, "5", "請求書金額は0～1の範囲で入力して下さい。"},
      {21, "7", "請求書控えは0～1の範囲で入力して下さい。"},
      {15, "32", "〆日は0～31の範囲で入力して下さい。"},
      {15, "-1", "〆日は0～31の範囲で入力して下さい。"},
      {17, "32", "請求日は0～31の範囲で入力して下さい。"},
      {17, "ab", "請求日は0～31の範囲で入力して下さい。"},
  };
  static constexpr ledgerform::DomainCase kAtTheEnds[] = {
      {7, "1", "0"},   {7, "2", "1"},    {18, "0", "0"},   {18, "1", "1"},    {20, "1", "1"},   {20, "0", "0"},
      {21, "0", "0"},  {21, "1", "1"},   {16, "2", "2"},   {16, "0", "0"},    {15, "0", "0"},   {15, "31", "31"},
      {17, "0", "0"},  {17, "31", "31"}, {19, "100", "100"}, {19, "0", "0"}, {19, "8.5", "8.5"}, {19, ".5", "0.5"},
  };
  // The value of the field box `box` shows, as stored.
  static std::string Stored(int32_t recNo, int box) {
    Typ_Tokui tokui;
    Typ_Tokui2 t;
    EXPECT_TRUE(Fnc_ReadCustomer(recNo, tokui, t));
    switch (box) {
      case 7: return std::to_string(t.DenpyouSyurui);
      case 15: return std::to_string(t.Shimebi);
      case 16: return std::to_string(t.SeikyuTsuki);
      case 17: return std::to_string(t.SeikyuBi);
      case 18: return std::to_string(t.SyouhizeiUmu);
      case 19: return t.SyouhizeiRitsu.ToText();
      case 20: return std::to_string(t.SeikyusyoKingaku);
      default: return std::to_string(t.SeikyusyoHikae);
    }
  }
  // No postal code (shown "-"), an address with leading blanks, a remark with
  // a character of two codes (NEC-selected IBM ED40, whose encoding is FA5C),
  // the days 0 (month's end), the tax rate 100, reserved bytes.
  static std::string AddUnusual(fixture::Ledgers& ledgers) {
    Typ_Tokui t{};
    Typ_Tokui2 t2{};
    t.TenCode.Set("");
    t.TenName.Set("");
    t.BunruiCode.Set("");
    t.DenpyouKubun.Set("");
    t.TorihikisakiCode.Set("");
    t.TokuisakiNo.Set("0077");
    t.SyaName.Set("丸山商事");
    t.TokuiReserved[2] = 0x33;
    t2.YuubinNo.Set("");
    t2.Address[0].Set("  東京都千代田区");
    t2.Address[1].Set("");
    for (auto& f : t2.Denwa) f.Set("");
    t2.Fax.Set("");
    t2.SeikyusyoName.Set("");
    t2.Bikou[0].SetBytes("\xED\x40");
    t2.Bikou[1].Set("");
    t2.Shimebi = 0;
    t2.SeikyuTsuki = 2;
    t2.SeikyuBi = 0;
    t2.SyouhizeiUmu = 1;
    t2.SyouhizeiRitsu = Currency::FromRaw(100 * Currency::kScale);
    t2.SeikyusyoKingaku = 1;
    t2.SeikyusyoHikae = 0;
    t2.DenpyouSyurui = 0;
    t2.Tokui2Reserved[1] = 0x44;
    ledgers.AddCustomer(t, t2);
    return "0077";
  }
};

}  // namespace kulmeth

namespace ledgerform {
INSTANTIATE_TYPED_TEST_SUITE_P(Kulmeth, LedgerFormCases, kulmeth::CustomerLedger);
}  // namespace ledgerform

namespace kulmeth {

namespace {

namespace fs = std::filesystem;
using forms::MsgButtons;
using forms::MsgKind;
using forms::MsgResult;
using forms::User;
using ledgerform::kAskClose;
using ledgerform::kAskWrite;
using ledgerform::kFailed;
using ledgerform::kWritten;

class KulmethTest : public ledgerform::LedgerFormTest<CustomerLedger> {
 protected:
  Typ_TokuiSearchEntry EntryOf(int16_t kind, int32_t recNo) {
    dataio::Retry retry;
    Typ_SearchMirror mirror;
    EXPECT_TRUE(dataio::ReadRecord(dataslot::kTokuiS1M + kind, recNo, mirror, retry));
    Typ_TokuiSearchEntry entry;
    EXPECT_TRUE(dataio::ReadRecord(dataslot::kTokuiS1 + kind, mirror.EntrySlot, entry, retry));
    return entry;
  }
  int32_t MirrorOf(int16_t kind, int32_t recNo) {
    dataio::Retry retry;
    Typ_SearchMirror mirror;
    EXPECT_TRUE(dataio::ReadRecord(dataslot::kTokuiS1M + kind, recNo, mirror, retry));
    return mirror.EntrySlot;
  }
};

// ---------------------------------------------------------------------------
// Start-up

TEST_F(KulmethTest, StartsAsANewCustomerWithItsDefaults) {
  SFrm_Main& f = Open();
  EXPECT_EQ(Boxes(), CustomerLedger::Cleared({}));
  // Byte limits and maximum lengths of a few boxes.
  EXPECT_EQ(f.Text1[0].MaxLength(), 9);
  EXPECT_EQ(f.Text1[9].MaxLength(), 51);
  EXPECT_EQ(f.Text1[16].MaxLength(), 3);
  EXPECT_EQ(f.Text1[8].ToolTipText(), "郵便番号を入力します。(例：123-4567)");
  // Without a web page the second help item and its separator are hidden.
  EXPECT_FALSE(f.MENU_HELP2.Visible());
  EXPECT_FALSE(f.MENU_H2.Visible());
}


TEST_F(KulmethTest, HelpMenusOpenTheHelpFileAndAValidWebPage) {
  Ini("[FILE]\r\nFOLDER=\r\n[HELP]\r\nWEBPAGE=https://example.com/kulmeth\r\nWEBCAPTION=サポート(&S)\r\n");
  SFrm_Main& f = Open();
  EXPECT_TRUE(f.MENU_HELP2.Visible());
  EXPECT_EQ(f.MENU_HELP2.Caption(), "サポート(&S)");
  User u = user();
  fs::create_directories(program_ / "HELP");
  std::ofstream(program_ / "HELP/HELP.HTM") << "<html></html>";
  u.Menu(f.MENU_HELP1);
  u.Menu(f.MENU_HELP2);
  EXPECT_EQ(ui.OpenedDocuments(),
            (std::vector<std::string>{(program_ / "HELP/HELP.HTM").string(), "https://example.com/kulmeth"}));
  f.Discard();
  for (const char* page : {"file:///etc/passwd", "javascript:alert(1)", "https://", "http://a b", "example.com"}) {
    Ini(std::string("[FILE]\r\nFOLDER=\r\n[HELP]\r\nWEBPAGE=") + page + "\r\n");
    SFrm_Main& g = Open();
    EXPECT_FALSE(g.MENU_HELP2.Visible()) << page;
    g.Discard();
  }
}

// ---------------------------------------------------------------------------
// Typing


TEST_F(KulmethTest, PostalCodeGetsItsDashOnEnter) {
  Option(kanri_option::kAddressProgram, 0);  // no postal table: the lookup finds nothing
  Open();
  TypeInto(9, "住所あり");  // line 1 not blank: no lookup
  TypeInto(8, "1234567");
  user().Press(forms::vbKeyReturn);
  EXPECT_EQ(Box(8).Text(), "123-4567");
  TypeInto(8, "123");
  user().Press(forms::vbKeyReturn);
  EXPECT_EQ(Box(8).Text(), "123");
  TypeInto(8, "123-45");
  user().Press(forms::vbKeyReturn);
  EXPECT_EQ(Box(8).Text(), "123-45");
}

TEST_F(KulmethTest, KeyFilterByTheBoxsCharacterKindAndByteLimit) {
  Kind(1, 3);   // company name: digits only
  Kind(13, 4);  // 〆日 (box 15): digits, "." and "-"
  SFrm_Main& f = Open();
  TypeInto(1, "a1b2");
  EXPECT_EQ(Box(1).Text(), "12");
  User u = user();
  u.Press(forms::vbKeyBack);
  EXPECT_EQ(Box(1).Text(), "1");
  u.Press(forms::vbKeyReturn);
  EXPECT_EQ(f.ActiveControl(), &Box(2));
  u.Press(forms::vbKeyUp);
  EXPECT_EQ(f.ActiveControl(), &Box(1));
  u.Tab();
  EXPECT_NE(f.ActiveControl(), &Box(1));
  TypeInto(15, "3a.1-");
  EXPECT_EQ(Box(15).Text(), "3.");  // two bytes kept
  // Esc passes the filter: here it is the close key, and the question comes.
  ui.ExpectMsgBox(kAskClose, MsgKind::Question, MsgButtons::YesNo, MsgResult::No);
  TypeInto(1, "");
  u.Press(forms::vbKeyEscape);
  EXPECT_TRUE(f.IsLoaded());
  // Full-width text is cut at whole characters: 伝票区分 keeps 2 bytes.
  TypeInto(5, "伝票");
  EXPECT_EQ(Box(5).Text(), "伝");
  TypeInto(5, "ab");
  EXPECT_EQ(Box(5).Text(), "ab");
  // A paste beyond the limit is cut too, the caret at the end.
  u.Paste(Box(2), "あいうえおかきくけこさしすせそ");
  EXPECT_EQ(Box(2).Text(), "あいうえおかきくけこ");
  EXPECT_EQ(Box(2).SelStart(), 10);
}

// ---------------------------------------------------------------------------
// Recall

class KulmethShops : public KulmethTest {
 protected:
  KulmethShops() {
    for (const auto& [number, company, store] :
         std::vector<std::tuple<std::string, std::string, std::string>>{{"0005", "丸山商事", "本店"},
                                                                        {"0099", "青葉物産", "駅前店"},
                                                                        {"0012", "丸山商事", "北店"},
                                                                        {"0200", "", "南店"}}) {
      Typ_Tokui tokui{};
      Typ_Tokui2 tokui2{};
      tokui.TokuisakiNo.Set(number);
      tokui.SyaName.Set(company);
      tokui.TenName.Set(store);
      tokui.TokuiReserved[3] = 0x5A;
      tokui2.Shimebi = 20;
      tokui2.SeikyuBi = 10;
      tokui2.DenpyouSyurui = 0;
      tokui2.Tokui2Reserved[0] = 0xA5;
      recNos.push_back(ledgers.AddCustomer(tokui, tokui2));
    }
  }
  // Records 1-4: 0005, 0099, 0012, 0200.
  std::vector<int32_t> recNos;
};

TEST_F(KulmethShops, RecallByNumberListAndNumberOrder) {
  SFrm_Main& f = Open();
  EXPECT_EQ(f.Label2.Caption(), "登録数(4件)");
  TypeInto(0, "0012");
  user().Tab();
  EXPECT_EQ(f.LoadedRecNo, 3);
  EXPECT_TRUE(f.MENU_ChangeCode.Enabled());
  EXPECT_EQ(Box(1).Text(), "丸山商事");
  EXPECT_EQ(Box(2).Text(), "北店");
  EXPECT_EQ(Box(7).Text(), "1");
  EXPECT_EQ(Box(8).Text(), "-");
  EXPECT_EQ(Box(15).Text(), "20");

  // ▼ walks up the numbers, ▲ down; the ends stay.
  User u = user();
  const std::vector<std::pair<int16_t, int32_t>> steps = {
      {forms::vbKeyF10, 2}, {forms::vbKeyF10, 4}, {forms::vbKeyF10, 4}, {forms::vbKeyF9, 2},
      {forms::vbKeyF9, 3},  {forms::vbKeyF9, 1},  {forms::vbKeyF9, 1}};
  for (const auto& [key, recNo] : steps) {
    u.Press(key);
    EXPECT_EQ(f.LoadedRecNo, recNo);
  }
  EXPECT_EQ(Box(0).Text(), "0005");

  // From a new entry ▲ takes the last and ▼ the first.
  ui.ExpectMsgBox("編集中データをクリアします。\r\nよろしいですか？", MsgKind::Question, MsgButtons::YesNo,
                  MsgResult::Yes, MsgResult::No);
  u.Press(forms::vbKeyF6);
  EXPECT_EQ(f.LoadedRecNo, 0);
  EXPECT_FALSE(f.MENU_ChangeCode.Enabled());
  u.Press(forms::vbKeyF9);
  EXPECT_EQ(f.LoadedRecNo, 4);

  // The list, from the number box.
  ui.ExpectModal<SFrm_TokuisakiHELP>("SFrm_TokuisakiHELP", [](SFrm_TokuisakiHELP& dlg) {
    HelpSelected = true;
    HelpRecordNo = 2;
    dlg.Unload();
  });
  u.Click(Box(0));
  u.Press(forms::vbKeyF3);
  EXPECT_EQ(f.LoadedRecNo, 2);
  EXPECT_EQ(Box(0).Text(), "0099");
  EXPECT_EQ(f.ActiveControl(), &Box(1));
}

// ---------------------------------------------------------------------------
// Write

TEST_F(KulmethTest, NewCustomersAreWrittenWithTheirThreeEntries) {
  SFrm_Main& f = Open();
  // The first one right after start-up, with the defaults it starts with
  // (leaving the empty number box clears nothing).
  TypeInto(1, "丸山商事");
  EXPECT_EQ(Box(7).Text(), "2");
  TypeInto(2, "本店");
  TypeInto(0, "0300");
  Write({{kWritten, MsgKind::Information}});
  Typ_Tokui tokui;
  Typ_Tokui2 tokui2;
  ASSERT_TRUE(Fnc_ReadCustomer(1, tokui, tokui2));
  EXPECT_EQ(tokui2.Shimebi, 31);
  EXPECT_EQ(tokui2.SeikyuTsuki, 0);
  EXPECT_EQ(tokui2.SeikyuBi, 31);
  EXPECT_EQ(tokui2.DenpyouSyurui, 1);
  EXPECT_EQ(tokui2.SyouhizeiUmu, 1);
  EXPECT_EQ(tokui2.SeikyusyoKingaku, 0);
  EXPECT_EQ(tokui2.SeikyusyoHikae, 1);
  // The others as new numbers: leaving the box clears the form to its defaults.
  const std::vector<std::tuple<const char*, const char*, const char*>> shops = {{"0100", "青葉物産", ""},
                                                                                {"0200", "", "駅前店"}};
  for (const auto& [number, company, store] : shops) {
    TypeInto(0, number);
    user().Tab();
    TypeInto(1, company);
    TypeInto(2, store);
    Write({{kWritten, MsgKind::Information}});
    EXPECT_EQ(f.ActiveControl(), &Box(0));
  }
  EXPECT_EQ(f.LoadedRecNo, 3);
  EXPECT_TRUE(f.MENU_ChangeCode.Enabled());
  EXPECT_EQ(f.Label2.Caption(), "登録数(3件)");
  EXPECT_EQ(Count(), 3);
  ExpectIndexesSound();
  ASSERT_TRUE(Fnc_ReadCustomer(2, tokui, tokui2));
  EXPECT_EQ(std::string(tokui.TokuisakiNo.Bytes()), "0100    ");
  EXPECT_EQ(tokui.SyaName.Text(1), "青葉物産");
  EXPECT_EQ(tokui2.SyouhizeiUmu, 1);
  EXPECT_EQ(tokui2.SeikyusyoHikae, 1);
  EXPECT_EQ(EntryOf(0, 2).RecNo, 2);
  EXPECT_EQ(EntryOf(1, 2).EntryKey.Text(1), "青葉物産");
  EXPECT_EQ(EntryOf(2, 3).SyaName.Text(1), "");

  // With option byte 0 the form clears after a write.
  Option(kanri_option::kClearAfterSave, 1);
  f.Discard();
  SFrm_Main& g = Open();
  TypeInto(0, "0400");
  user().Tab();
  TypeInto(1, "新しい会社");
  Write({{kWritten, MsgKind::Information}});
  EXPECT_EQ(g.LoadedRecNo, 0);
  EXPECT_FALSE(g.MENU_ChangeCode.Enabled());
  EXPECT_EQ(Box(1).Text(), "");
  EXPECT_EQ(Box(15).Text(), "31");
  EXPECT_EQ(Count(), 4);
  ExpectIndexesSound();
}

// Cells copied from a sheet and pasted into 社名 and 店名: the tab between
// them, which typing never puts into a box, comes as a space, and a line
// break ends the paste; the record holds what the boxes show.
TEST_F(KulmethTest, APastedTabComesAsASpaceAndALineBreakEndsThePaste) {
  Open();
  TypeInto(0, "0300");
  user().Tab();
  TypeInto(1, "");
  ui.SetClipboardText("大和\tストア");
  user().Press(forms::vbKeyA + ('V' - 'A'), forms::vbCtrlMask);
  EXPECT_EQ(Box(1).Text(), "大和 ストア");
  TypeInto(2, "");
  ui.SetClipboardText("本店\t\r\n駅前店\r\n");
  user().Press(forms::vbKeyInsert, forms::vbShiftMask);
  EXPECT_EQ(Box(2).Text(), "本店 ");
  Write({{kWritten, MsgKind::Information}});
  Typ_Tokui tokui;
  Typ_Tokui2 tokui2;
  ASSERT_TRUE(Fnc_ReadCustomer(1, tokui, tokui2));
  EXPECT_EQ(tokui.SyaName.Text(1), "大和 ストア");
  EXPECT_EQ(tokui.TenName.Text(1), "本店");
}

TEST_F(KulmethTest, WriteChecksItsBoxesAndAsksForTheNumber) {
  Option(kanri_option::kTokuiFixedDigits, 1);
  Option(kanri_option::kTokuiDigits, 4);
  SFrm_Main& f = Open();
  const auto before = Files();
  // Both names empty.
  TypeInto(0, "0001");
  user().Tab();
  Write({{"社名又は店名を入力して下さい。", MsgKind::Warning}});
  EXPECT_EQ(Files(), before);
  // Empty number: the message, then the prompt; going back writes nothing.
  TypeInto(0, "");
  user().Tab();
  TypeInto(2, "本店");
  ui.ExpectMsgBox(kAskWrite, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes);
  ui.ExpectMessage("得意先№を入力して下さい。", MsgKind::Warning);
  ui.ExpectModal<SFrm_CodeInput>("SFrm_CodeInput", [](SFrm_CodeInput& dlg) { User(dlg).Click(dlg.Command1[1]); });
  user().Press(forms::vbKeyF7);
  ui.Verify();
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(f.LoadedRecNo, 0);
  // The prompt's number is written as typed (not zero-filled), and box 0
  // stays empty.
  ui.ExpectMsgBox(kAskWrite, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes);
  ui.ExpectMessage("得意先№を入力して下さい。", MsgKind::Warning);
  ui.ExpectModal<SFrm_CodeInput>("SFrm_CodeInput", [](SFrm_CodeInput& dlg) {
    User u(dlg);
    u.Type("77");
    u.Click(dlg.Command1[0]);
  });
  ui.ExpectMessage(kWritten, MsgKind::Information);
  user().Press(forms::vbKeyF7);
  ui.Verify();
  EXPECT_EQ(f.LoadedRecNo, 1);
  EXPECT_EQ(Box(0).Text(), "");
  Typ_Tokui tokui;
  ASSERT_TRUE(Fnc_ReadTokui(1, tokui));
  EXPECT_EQ(std::string(tokui.TokuisakiNo.Bytes()), "77      ");
}

TEST_F(KulmethShops, ALockedLedgerWritesNothingAndSaysSo) {
  SFrm_Main& f = Open();
  TypeInto(0, "0300");
  user().Tab();
  TypeInto(1, "新しい会社");
  const auto before = Files();
  {
    fixture::OtherHandle other(dataslot::kKanri);
    ASSERT_TRUE(other.Lock(KanriRecTokui));
    Write({{kFailed, MsgKind::Critical}});
    EXPECT_EQ(Files(), before);
    // The count cannot be read while the record is held: the label keeps the
    // last count it showed rather than a wrong one.
    EXPECT_EQ(f.Label2.Caption(), "登録数(4件)");
  }
  // Another workstation adds a customer meanwhile: the next refresh shows it.
  ledgers.AddCustomer("0777", "他社", "");
  ui.ExpectMsgBox(kAskWrite, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes);
  ui.ExpectMessage("社名又は店名を入力して下さい。", MsgKind::Warning);
  TypeInto(1, "");
  user().Press(forms::vbKeyF7);
  ui.Verify();
  EXPECT_EQ(f.Label2.Caption(), "登録数(5件)");
  EXPECT_EQ(f.LoadedRecNo, 0);
  EXPECT_TRUE(f.Command1.Enabled());
  EXPECT_FALSE(f.Text2.Visible());
  EXPECT_FALSE(f.WriteBusy);
}

TEST_F(KulmethShops, ChangingTheCompanyNameMovesOnlyItsCompanyEntry) {
  SFrm_Main& f = Open();
  TypeInto(0, "0005");
  user().Tab();
  ASSERT_EQ(f.LoadedRecNo, 1);
  const int32_t slots[3] = {MirrorOf(0, 1), MirrorOf(1, 1), MirrorOf(2, 1)};
  const Typ_TokuiSearchEntry store = EntryOf(2, 1);
  TypeInto(1, "黒田商店");
  Write({{kWritten, MsgKind::Information}});
  EXPECT_EQ(f.LoadedRecNo, 1);
  EXPECT_EQ(Count(), 4);
  // Number and store entries stay at their slots with the new name copy.
  EXPECT_EQ(MirrorOf(0, 1), slots[0]);
  EXPECT_EQ(MirrorOf(2, 1), slots[2]);
  for (int16_t kind : {0, 2}) EXPECT_EQ(EntryOf(kind, 1).SyaName.Text(1), "黒田商店");
  Typ_TokuiSearchEntry expected = store;
  expected.SyaName.Set("黒田商店");
  EXPECT_TRUE(std::string(RecordBytes(EntryOf(2, 1)).data(), 256) == std::string(RecordBytes(expected).data(), 256));
  // The company entry moved to its new key's place, behind 青葉物産.
  EXPECT_EQ(EntryOf(1, 1).EntryKey.Text(1), "黒田商店");
  EXPECT_NE(MirrorOf(1, 1), slots[1]);
  // The reserved bytes went back as they were read.
  Typ_Tokui tokui;
  Typ_Tokui2 tokui2;
  ASSERT_TRUE(Fnc_ReadCustomer(1, tokui, tokui2));
  EXPECT_EQ(tokui.TokuiReserved[3], 0x5A);
  EXPECT_EQ(tokui2.Tokui2Reserved[0], 0xA5);
  ExpectIndexesSound();
}

TEST_F(KulmethShops, AnotherCustomersNumberIsRefused) {
  SFrm_Main& f = Open();
  TypeInto(0, "0005");
  user().Tab();
  ASSERT_EQ(f.LoadedRecNo, 1);
  const auto before = Files();
  // Box 0 changed to 0012 (record 3) and written without leaving the box.
  TypeInto(0, "0012");
  Write({{"同一得意先№が存在します。", MsgKind::Warning}});
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(f.LoadedRecNo, 1);
  // Onto a free number the customer is renumbered.
  TypeInto(0, "0050");
  Write({{kWritten, MsgKind::Information}});
  Typ_Tokui tokui;
  ASSERT_TRUE(Fnc_ReadTokui(1, tokui));
  EXPECT_EQ(tokui.TokuisakiNo.Text(1), "0050");
  EXPECT_EQ(Count(), 4);
  ExpectIndexesSound();
}

TEST_F(KulmethShops, NewEntryClearsOrCopiesWithoutTheReservedBytes) {
  SFrm_Main& f = Open();
  TypeInto(0, "0005");
  user().Tab();
  ASSERT_EQ(f.LoadedRecNo, 1);
  // Copy: the boxes stay but the number, from the menu while the number box
  // has the focus (the copied customer is not recalled again).
  user().Click(Box(0));
  ui.ExpectMsgBox("読込得意先の内容を新規データにしますか？", MsgKind::Plain, MsgButtons::YesNo, MsgResult::Yes);
  user().Press('N', forms::vbCtrlMask);
  EXPECT_EQ(f.LoadedRecNo, 0);
  EXPECT_FALSE(f.MENU_ChangeCode.Enabled());
  EXPECT_EQ(Box(0).Text(), "");
  EXPECT_EQ(Box(1).Text(), "丸山商事");
  EXPECT_EQ(Box(15).Text(), "20");
  EXPECT_EQ(f.ActiveControl(), &Box(1));
  ui.ExpectMsgBox(kAskWrite, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes);
  ui.ExpectMessage("得意先№を入力して下さい。", MsgKind::Warning);
  ui.ExpectModal<SFrm_CodeInput>("SFrm_CodeInput", [](SFrm_CodeInput& dlg) {
    User u(dlg);
    u.Type("0006");
    u.Click(dlg.Command1[0]);
  });
  ui.ExpectMessage(kWritten, MsgKind::Information);
  user().Press(forms::vbKeyF7);
  ui.Verify();
  EXPECT_EQ(f.LoadedRecNo, 5);
  Typ_Tokui tokui;
  Typ_Tokui2 tokui2;
  ASSERT_TRUE(Fnc_ReadCustomer(5, tokui, tokui2));
  EXPECT_EQ(tokui.SyaName.Text(1), "丸山商事");
  EXPECT_EQ(tokui2.Shimebi, 20);
  EXPECT_EQ(tokui.TokuiReserved[3], 0);
  EXPECT_EQ(tokui2.Tokui2Reserved[0], 0);

  // No: a clear; a new customer then has no reserved bytes either.
  ui.ExpectMsgBox("読込得意先の内容を新規データにしますか？", MsgKind::Plain, MsgButtons::YesNo, MsgResult::No);
  user().Menu(f.MENU_NEW);
  EXPECT_EQ(f.LoadedRecNo, 0);
  EXPECT_EQ(Box(1).Text(), "");
  EXPECT_EQ(Box(7).Text(), "2");
  EXPECT_EQ(f.ActiveControl(), &Box(0));
  TypeInto(0, "0007");
  user().Tab();
  TypeInto(2, "西店");
  Write({{kWritten, MsgKind::Information}});
  ASSERT_TRUE(Fnc_ReadCustomer(6, tokui, tokui2));
  EXPECT_EQ(tokui.TokuiReserved[3], 0);
  EXPECT_EQ(tokui2.Tokui2Reserved[0], 0);
  EXPECT_EQ(tokui2.DenpyouSyurui, 1);
  ExpectIndexesSound();
}


// ---------------------------------------------------------------------------
// Address

TEST_F(KulmethTest, AddressFromTheInputMethodStandIn) {
  Option(kanri_option::kAddressProgram, 0);
  SFrm_Main& f = Open();
  // Without a postal table there is no input context: both boxes stay.
  TypeInto(9, "旧住所");
  TypeInto(10, "二行目");
  TypeInto(8, "100-0001");
  user().Click(f.Cmd_Address);
  EXPECT_EQ(Box(9).Text(), "旧住所");
  EXPECT_EQ(Box(10).Text(), "二行目");
  EXPECT_EQ(f.ActiveControl(), &Box(9));
  // With the table the address comes split into the two lines.
  fixture::InstallPostalTable(program_.string());
  user().Click(f.Cmd_Address);
  EXPECT_EQ(Box(9).Text(), "東京都千代田区");
  EXPECT_EQ(Box(10).Text(), "千代田");
  EXPECT_EQ(f.ActiveControl(), &Box(10));
  // An unknown code gives no candidate with a prefecture: both lines emptied.
  TypeInto(8, "999-9999");
  user().Click(f.Cmd_Address);
  EXPECT_EQ(Box(9).Text(), "");
  EXPECT_EQ(Box(10).Text(), "");
  EXPECT_EQ(f.ActiveControl(), &Box(9));
  // Enter in the postal-code box looks up while line 1 is blank.
  TypeInto(8, "9638001");
  user().Press(forms::vbKeyReturn);
  EXPECT_EQ(Box(8).Text(), "963-8001");
  EXPECT_EQ(Box(9).Text(), "福島県郡");
  EXPECT_EQ(Box(10).Text(), "山市大町");
  // An empty postal code: the button only moves the focus.
  TypeInto(8, "");
  user().Click(f.Cmd_Address);
  EXPECT_EQ(Box(9).Text(), "福島県郡");
  EXPECT_EQ(f.ActiveControl(), &Box(9));
}

TEST_F(KulmethTest, AddressFromTheAddressProgram) {
  Option(kanri_option::kAddressProgram, 1);
  fs::create_symlink(FAKE_ADDRESS_PROGRAM, program_ / "Ardenvik");
  const std::string check(105, 'Q');
  Ini("[FILE]\r\nFOLDER=\r\n[ADDRESS]\r\nCHECKSTRING=" + check + "\r\nTIMEOUT=1\r\n");
  SFrm_Main& f = Open();
  std::ofstream(program_ / "fake-address-program.mode") << "answer 大阪府大阪市北区梅田";
  TypeInto(8, "530-0001");
  user().Click(f.Cmd_Address);
  EXPECT_EQ(Box(9).Text(), "大阪府大阪市");
  EXPECT_EQ(Box(10).Text(), "北区梅田");
  // An answer without a prefecture empties both lines.
  std::ofstream(program_ / "fake-address-program.mode") << "answer 梅田";
  user().Click(f.Cmd_Address);
  EXPECT_EQ(Box(9).Text(), "");
  EXPECT_EQ(Box(10).Text(), "");
  // A program that does not end: ended after the time limit, both boxes kept.
  TypeInto(9, "旧住所");
  TypeInto(10, "二行目");
  std::ofstream(program_ / "fake-address-program.mode") << "hang";
  user().Click(f.Cmd_Address);
  EXPECT_EQ(Box(9).Text(), "旧住所");
  EXPECT_EQ(Box(10).Text(), "二行目");
  EXPECT_GT(ui.DoEventsWithoutInputCount(), 0);
}

// ---------------------------------------------------------------------------
// The invoice of what was typed

// Two customers typed at the ends of their boxes' domains and billed by
// Seplin for 800 each: the tax rate 100 bills 800 of tax on the selling
// side, the rate 0 the base rate (5%) on the cost side; without invoice
// copies each customer gets one invoice.
TEST_F(KulmethTest, CustomersAtTheEndsOfTheirDomainsAreBilledAsTyped) {
  struct Customer {
    const char* number;
    const char* billedTo;
    std::vector<std::pair<int, const char*>> boxes;
  };
  const Customer customers[] = {
      {"0001", "請求先上限", {{7, "2"}, {15, "31"}, {16, "2"}, {17, "31"}, {18, "1"}, {19, "100"}, {20, "1"}, {21, "0"}}},
      {"0002", "請求先下限", {{7, "1"}, {15, "0"}, {16, "0"}, {17, "0"}, {18, "1"}, {19, "0"}, {20, "0"}, {21, "0"}}},
  };
  Open();
  for (const Customer& c : customers) {
    TypeInto(0, c.number);
    user().Tab();
    TypeInto(1, c.billedTo);
    TypeInto(14, c.billedTo);
    for (const auto& [box, text] : c.boxes) TypeInto(box, text);
    Write({{kWritten, MsgKind::Information}});
  }
  form->Discard();

  // 800 of goods each, on the side each customer is billed by.
  for (int32_t customer : {1, 2}) {
    Typ_DHead h{};
    h.TokuiRecNo = customer;
    h.SeikyuDate.Set("20250131");
    h.HacchuDate.Set("20250115");
    h.AiteDenpyouNo.Set("A-" + std::to_string(customer));
    h.BaikaKingakuGoukei = Currency::FromRaw(800 * Currency::kScale);
    h.GenkaKingakuGoukei = Currency::FromRaw(800 * Currency::kScale);
    Typ_DMeisai line{};
    line.Hinmei.Set("品");
    line.Suuryou = 10;
    line.BaikaKingaku = h.BaikaKingakuGoukei;
    line.GenkaKingaku = h.GenkaKingakuGoukei;
    ledgers.AddSlip(h, {line});
  }
  Typ_Kanri settings{};
  ASSERT_TRUE(Fnc_ReadKanri(KanriRecSeikyu, settings, false));
  settings.KanriLong[0] = 5;  // the base rate
  settings.KanriLong[1] = 1;  // rounded
  ASSERT_TRUE(Fnc_WriteKanri(KanriRecSeikyu, settings, false));

  printer::RecordingConfig config;
  config.printers = {printer::MakeRecordedPrinter("PRN-A")};
  config.defaultPrinter = "PRN-A";
  printer::RecordingPrinter device(config);
  printer::ScopedDevice scoped(device);
  ui.SetExeName("Seplin");
  seplin::SFrm_Main invoices(ui);
  invoices.Show();
  ASSERT_TRUE(invoices.IsLoaded());
  invoices.Txt_Range[0].SetText("2025/01/31");
  ui.ExpectMessage(seplin::kMsgPrintFinished, MsgKind::Information);
  User(invoices).Press(forms::vbKeyF4);
  ui.Verify();
  invoices.Discard();

  ASSERT_EQ(device.Documents().size(), 2u);
  std::vector<std::vector<std::string>> jobs(2);
  for (const printer::PrintEvent& e : device.EventsOf(printer::PrintEvent::Text)) {
    jobs[static_cast<std::size_t>(e.job - 1)].push_back(Fnc_CutNullTrim(e.name, 1));
  }
  // The addressee, then this time's amount, its tax and the amount billed.
  auto billed = [](const std::vector<std::string>& texts, const std::string& to) {
    const auto at = std::find(texts.begin(), texts.end(), to + " 様");
    if (texts.end() - at < 4) return std::vector<std::string>{};
    return std::vector<std::string>(at + 1, at + 4);
  };
  EXPECT_EQ(billed(jobs[0], "請求先上限"), (std::vector<std::string>{"800", "800", "1,600"}));
  EXPECT_EQ(billed(jobs[1], "請求先下限"), (std::vector<std::string>{"800", "40", "840"}));
  for (const auto& job : jobs) {
    for (const std::string& text : job) EXPECT_NE(text.rfind('-', 0), 0u) << text;
  }
}

}  // namespace

}  // namespace kulmeth
