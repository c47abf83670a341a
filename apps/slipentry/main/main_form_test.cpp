// Tavrel's window as the user meets it: the start-up and its failures, the
// settings that shape the boxes, the display of a slip, the recall by number,
// the list and paging, the function bar, its keys and menus, and the save
// with its print, against slips in a data folder.
#include "apps/slipentry/main/main_form.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <vector>

#include "testing/slipentry/clipboard_cases.hpp"
#include "testing/slipentry/main_test_support.hpp"
#include "apps/slipentry/main/main_texts.hpp"
#include "apps/slipentry/slip/slip_messages.hpp"
#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/data/record_lock.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri2_map.hpp"
#include "keyindex/keyindex.hpp"
#include "keyindex/slip_marks.hpp"
#include "lookup/denpyo_help.hpp"
#include "lookup/help_main.hpp"
#include "lookup/tokuisaki_help.hpp"
#include "platform/files/file_handle.hpp"
#include "slipprint/print_settings.hpp"
#include "common/search/slip_stored.hpp"
#include "testing/slipentry/slip_test_support.hpp"

namespace tavrel {

namespace {

namespace fs = std::filesystem;
using forms::MsgButtons;
using forms::MsgKind;
using forms::MsgResult;
using tavrel_test::TavrelTest;

// --- Start-up and closing -----------------------------------------------------------

TEST(TavrelStartUp, AFailureShowsItsMessageAndEndsTheProgram) {
  struct Case {
    const char* name;
    std::function<void(fixture::Ledgers&, std::unique_ptr<files::Handle>&)> setUp;
    const char* message;
    MsgKind kind;
    bool filesClosed;
  };
  const Case cases[] = {
      {"no CommonV4.INI",
       [](fixture::Ledgers& l, std::unique_ptr<files::Handle>&) { fs::remove(l.Folder().Root() / "CommonV4.INI"); },
       "Morvaneを先に行って下さい。", MsgKind::Warning, false},
      {"data version 1",
       [](fixture::Ledgers&, std::unique_ptr<files::Handle>&) {
         Typ_Kanri option{};
         ASSERT_TRUE(Fnc_ReadKanri(KanriRecOption, option, false));
         option.KanriByte[kDataVersionByte] = 1;
         ASSERT_TRUE(Fnc_WriteKanri(KanriRecOption, option, false));
       },
       "データのバージョンが違います。\r\nMorvaneを先に行って下さい。", MsgKind::Plain, false},
      {"customer files held exclusively",
       [](fixture::Ledgers&, std::unique_ptr<files::Handle>& held) {
         const std::string path = DataFilePath[dataslot::kTokui];
         Fnc_CloseAllFiles();
         held = std::make_unique<files::Handle>();
         int16_t err = 0;
         ASSERT_TRUE(held->Open(path, files::Access::ReadWrite, files::Share::DenyReadWrite,
                                files::Create::OpenExisting, err));
       },
       "得意先ファイルがオープンできません。", MsgKind::Critical, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::Ledgers ledgers;
    std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
    std::unique_ptr<files::Handle> held;
    c.setUp(ledgers, held);
    testui::ScriptedUi ui;
    ui.SetProgramFolder(ledgers.Folder().Root().string());
    ui.SetExeName("Tavrel");
    ui.ExpectMessage(c.message, c.kind);
    Sfrm_Main form(ui);
    form.Show();
    EXPECT_FALSE(form.IsLoaded());
    ui.Verify();
    if (c.filesClosed) {
      EXPECT_EQ(FileNoTable[dataslot::kKanri], 0);
      EXPECT_EQ(FileNoTable[dataslot::kGoods], 0);
    }
  }
}

TEST_F(TavrelTest, StartsWithAnEmptySlipUnderTheFunctionBar) {
  dates::ScopedToday today({2024, 11, 14});
  SetOption(kanri_option::kOrderDateToday, 1);
  Sfrm_Main& f = Open();
  EXPECT_EQ(f.Caption(), "Tavrel4");
  EXPECT_TRUE(f.KeyPreview());
  EXPECT_EQ(f.ActiveControl(), &f.Text1);
  EXPECT_EQ(f.Frame3.Top(), f.Frame5.Top() + 7590);
  EXPECT_EQ(f.StatusBar1.Top(), f.Frame3.Top() + 1600);
  EXPECT_EQ(f.StatusBar1.Top() + f.StatusBar1.Height(), f.ClientHeight());
  EXPECT_FALSE(f.Text2.Visible());

  // Captions with the default keys, and the tooltips.
  EXPECT_EQ(f.Command3[0].Caption(), "登録[F7]");
  EXPECT_EQ(f.Command3[3].Caption(), "印刷[F4]");
  EXPECT_EQ(f.Command3[4].Caption(), "新規[F6]");
  EXPECT_EQ(f.Command3[2].Caption(), "削除[F2]");
  EXPECT_EQ(f.Command3[1].Caption(), "閉じる[ESC]");
  EXPECT_EQ(f.Command1.Caption(), "一覧[F3]");
  EXPECT_EQ(f.Command4.Caption(), "一覧[F3]");
  EXPECT_EQ(f.Command2[1].Caption(), "▲[F9]");
  EXPECT_EQ(f.Command2[0].Caption(), "▼[F10]");
  EXPECT_EQ(f.MText01[163].ToolTipText(), "商品コード(上段)を入力します。");
  EXPECT_EQ(f.Text1.ToolTipText(), "自社伝票№を入力します。");
  EXPECT_EQ(f.Command5[8].ToolTipText(), "商品一覧画面を開きます。");
  EXPECT_EQ(f.RText01[14].ToolTipText(), "実納品日を入力します。(西暦)");
  EXPECT_EQ(f.StatusBar1.SimpleText(), "自社伝票№を入力します。");

  // The empty slip.
  for (int i = 0; i < 18; ++i) {
    if (i != 12 && i != 13) {
      EXPECT_EQ(f.RText01[i].Text(), "") << i;
    }
  }
  EXPECT_EQ(f.RText01[12].Text(), "0");
  EXPECT_EQ(f.RText01[13].Text(), "0");
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(f.HText01[i].Text(), i == 8 ? "2024/11/14" : "") << i;
  }
  for (int r = 0; r < 9; ++r) {
    for (int k = 0; k < 20; ++k) {
      const bool zero = k == 6 || k == 8 || k == 11 || k == 16 || k == 17 || k == 19;
      EXPECT_EQ(f.MText01[r * 20 + k].Text(), zero ? "0" : k == 14 ? "0.00" : "") << r << "," << k;
    }
  }
  for (int i = 0; i < 29; ++i) {
    const bool zero = i == 21 || i == 23 || i == 25;
    EXPECT_EQ(f.RText02[i].Text(), zero ? "0" : i == 27 ? "1" : "") << i;
  }
  EXPECT_EQ(f.LoadDHeadRecNo, 0);
  EXPECT_EQ(f.slip.DHeadBuff[slipentry::kWorking].HacchuDate.Text(), "20241114");
}

TEST_F(TavrelTest, ClosingAsksAndIsRefusedWhileSaving) {
  Sfrm_Main& f = Open();
  ui.ExpectMsgBox("プログラムを終了します。\r\nよろしいですか？", MsgKind::Question, MsgButtons::YesNo, MsgResult::No,
                  MsgResult::Yes);
  user->Press(forms::vbKeyEscape);
  EXPECT_TRUE(f.IsLoaded());
  f.SaveBusy = true;
  user->Close();  // refused without a word
  EXPECT_TRUE(f.IsLoaded());
  f.SaveBusy = false;
  ui.ExpectMsgBox("プログラムを終了します。\r\nよろしいですか？", MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes,
                  MsgResult::Yes);
  user->Menu(f.MENU_END);
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_EQ(FileNoTable[dataslot::kKanri], 0);
}

// --- Settings ----------------------------------------------------------------------------

TEST_F(TavrelTest, InputSettingsDisableTheirBoxes) {
  Typ_Kanri company{};
  ASSERT_TRUE(Fnc_ReadKanri(KanriRecCompany, company, false));
  company.KanriByte[4] = 2;   // 訂正区分
  company.KanriByte[32] = 2;  // 原価金額
  company.KanriByte[5] = 3;   // 実納品日: a value beyond 2 allows input
  ASSERT_TRUE(Fnc_WriteKanri(KanriRecCompany, company, false));
  Sfrm_Main& f = Open();
  EXPECT_FALSE(f.RText01[12].Enabled());
  EXPECT_FALSE(f.RText01[13].Enabled());
  EXPECT_TRUE(f.RText01[14].Enabled());
  for (int r = 0; r < 9; ++r) {
    EXPECT_FALSE(f.MText01[r * 20 + 16].Enabled()) << r;
    EXPECT_TRUE(f.MText01[r * 20 + 15].Enabled()) << r;
  }
}

TEST_F(TavrelTest, CostRoundingFollowsOptionByte64) {
  struct Case {
    uint8_t byte;
    int16_t cost;
  };
  for (const Case c : {Case{0, 10}, Case{1, 5}, Case{2, 1}, Case{7, 5}}) {
    SetOption(kanri_option::kCostRounding, c.byte);
    Sfrm_Main& f = Open();
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(f.CalcHasuuMode[i], i == 1 || i == 2 ? c.cost : 5) << "byte " << int(c.byte) << " entry " << i;
    }
    Close();
  }
}

// --- Display ------------------------------------------------------------------------------

TEST(TavrelDisplay, Conversions) {
  using namespace slipentry::display;
  EXPECT_EQ(Tenths(125), "12.5");
  EXPECT_EQ(Tenths(120), "12");
  EXPECT_EQ(Tenths(5), "0.5");
  EXPECT_EQ(Tenths(-15), "-1.5");
  EXPECT_EQ(UnitCost(Currency::FromRaw(1250 * 10000LL), 5), "12.50");
  EXPECT_EQ(UnitCost(Currency::FromRaw(123456 * 10000LL), 5), "1,234.56");
  EXPECT_EQ(Amount(Currency::FromRaw(123456000), 11, 5), "12,346");
  EXPECT_EQ(Amount(Currency::FromRaw(123456000), 11, 10), "12,345");
  EXPECT_EQ(Amount(Currency::FromRaw(999999999 * 10000LL), 11, 5), "999,999,999");
  EXPECT_EQ(Amount(Currency::FromRaw(1000000000 * 10000LL), 11, 5), "");
  EXPECT_EQ(Amount(Currency::FromRaw(999999 * 10000LL), 7, 5), "999,999");
  EXPECT_EQ(Amount(Currency::FromRaw(1000000 * 10000LL), 7, 5), "");
  EXPECT_EQ(Date("20240229"), "2024/02/29");
  EXPECT_EQ(Date("        "), "");
  EXPECT_EQ(Date("20241301"), "");
}

TEST_F(TavrelTest, AStoredSlipIsShownWithTheCurrentNumbersAndItsCorrections) {
  const int32_t shop = ledgers().AddCustomer("0012", "丸山商事", "本店");
  const int32_t pen = ledgers().AddProduct("00034", "ボールペン黒");
  fixture::SlipFields s;
  s.ownNo = "7";
  s.customer = shop;
  s.hacchuDate = "20241114";
  Typ_DMeisai line{};
  line.SyouhinRecNo = pen;
  line.Hinmei.Set("ボールペン黒");
  line.Irisu = 125;
  line.Suuryou = 50;
  line.GenTanka = Currency::FromRaw(1250 * 10000LL);
  line.GenkaKingaku = Currency::FromRaw(625000);
  line.BaiTanka = Currency::FromRaw(1000000 * 10000LL);
  line.TeiseiSuuryou.Set("40");
  line.TeiseiGenkaKingaku.Set("x1");
  line.BaikaKingaku = Currency::FromRaw(1000000000 * 10000LL);
  s.lines = {line};
  const int32_t recNo = ledgers().AddSlip(s);
  Sfrm_Main& f = Open();
  Recall("7");
  EXPECT_EQ(f.LoadDHeadRecNo, recNo);
  EXPECT_EQ(f.Text1.Text(), "7");
  EXPECT_EQ(f.HText01[0].Text(), "0012");
  EXPECT_EQ(f.HText01[1].Text(), "丸山商事");
  EXPECT_EQ(f.HText01[8].Text(), "2024/11/14");
  EXPECT_EQ(f.MText01[0].Text(), "00034");
  EXPECT_EQ(f.MText01[6].Text(), "12.5");
  EXPECT_EQ(f.MText01[10].Text(), "4");
  EXPECT_EQ(f.MText01[11].Text(), "5");
  EXPECT_EQ(f.MText01[14].Text(), "12.50");
  EXPECT_EQ(f.MText01[15].Text(), "x1");  // not a number: shown as stored
  EXPECT_EQ(f.MText01[16].Text(), "62");  // 62.5, cost amounts truncated by default
  EXPECT_EQ(f.MText01[17].Text(), "");    // 1,000,000 does not fit 7 characters
  EXPECT_EQ(f.MText01[19].Text(), "");    // 1,000,000,000 does not fit 11
  EXPECT_EQ(f.MText01[20 + 11].Text(), "0");
  // Showing a slip recomputes nothing.
  const int64_t kept = f.slip.DMeisaiBuff[slipentry::kWorking][0].GenkaKingaku.raw;
  EXPECT_EQ(kept, 625000);
}

// --- Recall ------------------------------------------------------------------------------

// What a typed own slip number that names no slip is answered with.
std::string NoSlipMessage(const std::string& number) {
  return "入力された自社伝票№の伝票はありません。\r\n自社伝票№：" + number;
}

TEST_F(TavrelTest, RecallByOwnNumber) {
  const int32_t twelve = AddSlip("12");
  const int32_t gone = AddSlip("13");
  ASSERT_TRUE(ledgers().DeleteSlip(gone));
  Sfrm_Main& f = Open();

  Recall("0012");
  EXPECT_EQ(f.LoadDHeadRecNo, twelve);
  EXPECT_EQ(f.Text1.Text(), "12");

  // Only digits reach the box, and at most eight of them stay.
  user->Focus(f.Text1);
  f.Text1.SetText("");
  user->Type("a.-");
  user->Commit("７");
  EXPECT_EQ(f.Text1.Text(), "");
  user->Type("123456789");
  EXPECT_EQ(f.Text1.Text(), "12345678");

  // A number whose only entry is deleted names no slip: the user is told and
  // the slip on screen stays.
  ui.ExpectMessage(NoSlipMessage("13"), MsgKind::Warning);
  Recall("13");
  ui.Verify();
  EXPECT_EQ(f.LoadDHeadRecNo, twelve);
  EXPECT_EQ(f.Text1.Text(), "12");

  // Enter recalls and moves to the first box of the input order.
  Recall("12", forms::vbKeyReturn);
  EXPECT_EQ(f.LoadDHeadRecNo, twelve);
  EXPECT_EQ(f.ActiveControl(), &f.RText01[0]);
}

// The slip on screen when the own slip number box is left: a new slip with a
// customer and a line, or recalled slip 5 with a company name changed and
// not saved. Only a number the user typed, or an emptied box, asks for
// another slip; a click or Tab through the box throws nothing away.
TEST_F(TavrelTest, LeavingTheSlipNumberBoxRecallsOnlyWhatTheUserTyped) {
  const int32_t five = AddSlip("5");
  const int32_t six = AddSlip("6");
  ledgers().AddCustomer("0012", "丸山商事", "本店");
  enum Outcome { Skip, Kept, Stored, Six, Empty };
  struct Case {
    const char* name;
    std::function<void(Sfrm_Main&, forms::User&)> act;  // ends in 社名
    Outcome onNew, onRecalled;
    const char* message;  // "" for none
  };
  const auto typed = [](const char* keys) {
    return [keys](Sfrm_Main& f, forms::User& u) {
      u.Click(f.Text1);
      u.Type(keys);
      u.Click(f.HText01[1]);
    };
  };
  const Case cases[] = {
      {"a click in and out",
       [](Sfrm_Main& f, forms::User& u) {
         u.Click(f.Text1);
         u.Click(f.HText01[1]);
       },
       Kept, Kept, ""},
      {"Tab through",
       [](Sfrm_Main& f, forms::User& u) {
         u.Focus(f.Command2[0]);  // the next stop after the box
         u.BackTab();
         ASSERT_EQ(f.ActiveControl(), &f.Text1);
         u.Tab();
         ASSERT_EQ(f.ActiveControl(), &f.Command2[0]);
         u.Click(f.HText01[1]);
       },
       Kept, Kept, ""},
      {"the same number typed", typed("5"), Skip, Stored, ""},
      {"another number typed", typed("6"), Six, Six, ""},
      {"another number pasted",
       [](Sfrm_Main& f, forms::User& u) {
         u.Click(f.Text1);
         u.Paste(f.Text1, "6");
         u.Click(f.HText01[1]);
       },
       Six, Six, ""},
      {"a number typed that names no slip", typed("77"), Kept, Kept, "77"},
      {"emptied",
       [](Sfrm_Main& f, forms::User& u) {
         u.Click(f.Text1);
         u.Press(forms::vbKeyBack);
         u.Click(f.HText01[1]);
       },
       Kept, Empty, ""},
      {"a number typed and taken back",
       [](Sfrm_Main& f, forms::User& u) {
         u.Click(f.Text1);
         u.Type("6");
         u.Press(forms::vbKeyBack);
         u.Click(f.HText01[1]);
       },
       Kept, Empty, ""},
  };
  for (const bool recalled : {false, true}) {
    for (const Case& c : cases) {
      const Outcome outcome = recalled ? c.onRecalled : c.onNew;
      if (outcome == Skip) continue;
      SCOPED_TRACE(std::string(recalled ? "recalled slip, " : "new slip, ") + c.name);
      Sfrm_Main& f = Open();
      if (recalled) {
        Recall("5");
        ASSERT_EQ(f.LoadDHeadRecNo, five);
        user->Focus(f.HText01[1]);
        user->Type("書きかけ");
      } else {
        user->Focus(f.HText01[0]);
        user->Type("0012");
        user->Press(forms::vbKeyReturn);
        user->Focus(f.MText01[1]);
        user->Type("ペン");
      }
      if (*c.message) ui.ExpectMessage(NoSlipMessage(c.message), MsgKind::Warning);
      c.act(f, *user);
      ui.Verify();
      EXPECT_EQ(f.ActiveControl(), &f.HText01[1]);
      const Typ_DHead& head = f.slip.DHeadBuff[slipentry::kWorking];
      switch (outcome) {
        case Kept:
          EXPECT_EQ(f.LoadDHeadRecNo, recalled ? five : 0);
          EXPECT_EQ(f.Text1.Text(), recalled ? "5" : "");
          if (recalled) {
            EXPECT_EQ(f.HText01[1].Text(), "書きかけ");
          } else {
            EXPECT_EQ(f.HText01[0].Text(), "0012");
            EXPECT_EQ(f.HText01[1].Text(), "丸山商事");
            EXPECT_NE(head.TokuiRecNo, 0);
            EXPECT_EQ(f.MText01[1].Text(), "ペン");
            EXPECT_EQ(f.slip.DMeisaiBuff[slipentry::kWorking][0].Hinmei.Text(), "ペン");
          }
          break;
        case Stored:
          EXPECT_EQ(f.LoadDHeadRecNo, five);
          EXPECT_EQ(f.Text1.Text(), "5");
          EXPECT_EQ(f.HText01[1].Text(), "") << "the unsaved change is thrown away as asked";
          break;
        case Six:
          EXPECT_EQ(f.LoadDHeadRecNo, six);
          EXPECT_EQ(f.Text1.Text(), "6");
          EXPECT_EQ(f.HText01[1].Text(), "");
          EXPECT_EQ(f.MText01[1].Text(), "品1");
          break;
        case Empty:
          EXPECT_EQ(f.LoadDHeadRecNo, 0);
          EXPECT_EQ(f.Text1.Text(), "");
          EXPECT_EQ(f.HText01[1].Text(), "");
          EXPECT_EQ(f.MText01[1].Text(), "");
          break;
        case Skip:
          break;
      }
    }
  }
}

// Every way the focus leaves the own slip number box: untouched, the slip
// with its unsaved change stays; a typed number recalls that slip.
// Ctrl+V, Shift+Insert and the box menu's paste keep what each box's character kind lets
// a typed key through; a number pasted into 自社伝票№ recalls its slip.
TEST_F(TavrelTest, APasteKeepsWhatTheBoxsCharacterKindTakes) {
  fixture::SlipFields slip;
  slip.ownNo = "12";
  slip.company = "丸山商事";
  ledgers().AddSlip(slip);
  tavrel_test::SetClipboardKinds();
  Sfrm_Main& f = Open();
  testui::ModelClipboardHands hands(f);
  tavrel_test::PlayClipboardCases(f, hands);
  tavrel_test::PastedSlipNumberRecalls(f, hands, "12", "丸山商事");
  ui.Verify();
}

TEST_F(TavrelTest, EveryWayOutOfTheSlipNumberBoxRecallsOnlyATypedNumber) {
  const int32_t five = AddSlip("5");
  const int32_t six = AddSlip("6");
  struct Way {
    const char* name;
    std::function<void(Sfrm_Main&, forms::User&)> leave;
    std::function<forms::Control*(Sfrm_Main&)> focus;  // where the focus ends
  };
  const auto firstBox = [](Sfrm_Main& f) -> forms::Control* { return &f.RText01[0]; };
  const auto nextStop = [](Sfrm_Main& f) -> forms::Control* { return &f.Command2[0]; };
  const Way ways[] = {
      {"Tab", [](Sfrm_Main&, forms::User& u) { u.Tab(); }, nextStop},
      {"Enter", [](Sfrm_Main&, forms::User& u) { u.Press(forms::vbKeyReturn); }, firstBox},
      {"Down", [](Sfrm_Main&, forms::User& u) { u.Press(forms::vbKeyDown); }, firstBox},
      {"a click on a box", [](Sfrm_Main& f, forms::User& u) { u.Click(f.MText01[3]); },
       [](Sfrm_Main& f) -> forms::Control* { return &f.MText01[3]; }},
      {"a click on the customer list button",
       [this](Sfrm_Main& f, forms::User& u) {
         ui.ExpectModal<SFrm_TokuisakiHELP>("SFrm_TokuisakiHELP", [](SFrm_TokuisakiHELP& d) { d.Unload(); });
         u.Click(f.Command4);
       },
       [](Sfrm_Main& f) -> forms::Control* { return &f.Command4; }},
      {"the slip list left without a choice, then Tab",
       [this](Sfrm_Main&, forms::User& u) {
         ui.ExpectModal<SFrm_DenpyoHELP>("SFrm_DenpyoHELP", [](SFrm_DenpyoHELP& d) { d.Unload(); });
         u.Press(forms::vbKeyF3);
         u.Tab();
       },
       nextStop},
  };
  for (const bool typed : {false, true}) {
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(typed ? "6 typed, " : "untouched, ") + way.name);
      Sfrm_Main& f = Open();
      Recall("5");
      user->Focus(f.HText01[1]);
      user->Type("書きかけ");
      user->Click(f.Text1);
      if (typed) user->Type("6");
      way.leave(f, *user);
      ui.Verify();
      EXPECT_EQ(f.ActiveControl(), way.focus(f));
      EXPECT_EQ(f.LoadDHeadRecNo, typed ? six : five);
      EXPECT_EQ(f.Text1.Text(), typed ? "6" : "5");
      EXPECT_EQ(f.HText01[1].Text(), typed ? "" : "書きかけ");
    }
  }
}

// The program fills the box itself when the slip list or paging loads a
// slip: that is no number the user typed, and leaving the box afterwards
// keeps the loaded slip, whatever was typed before.
TEST_F(TavrelTest, ASlipLoadedByTheListOrPagingStaysWhenTheBoxIsLeft) {
  const int32_t five = AddSlip("5");
  const int32_t six = AddSlip("6");
  Sfrm_Main& f = Open();
  user->Focus(f.Text1);
  user->Type("77");
  user->Press(forms::vbKeyF10);  // from a new slip: the lowest
  ASSERT_EQ(f.LoadDHeadRecNo, five);
  EXPECT_EQ(f.Text1.Text(), "5");
  user->Focus(f.HText01[1]);
  EXPECT_EQ(f.LoadDHeadRecNo, five);

  user->Type("書きかけ");
  user->Click(f.Text1);
  user->Type("77");
  ui.ExpectModal<SFrm_DenpyoHELP>("SFrm_DenpyoHELP", [six](SFrm_DenpyoHELP& d) {
    HelpRecordNo = six;
    HelpSelected = true;
    d.Unload();
  });
  user->Press(forms::vbKeyF3);
  ui.Verify();
  ASSERT_EQ(f.LoadDHeadRecNo, six);
  EXPECT_EQ(f.ActiveControl(), &f.Text1);
  EXPECT_EQ(f.Text1.Text(), "6");
  user->Focus(f.HText01[1]);
  user->Type("書きかけ");
  user->Click(f.Text1);
  user->Click(f.HText01[2]);
  EXPECT_EQ(f.LoadDHeadRecNo, six);
  EXPECT_EQ(f.HText01[1].Text(), "書きかけ");
}

TEST_F(TavrelTest, ARecallThatCannotReadALineKeepsThePreviousSlip) {
  const int32_t first = AddSlip("1", 1);
  const int32_t second = AddSlip("2", 2);
  Typ_DHead head{};
  ASSERT_TRUE(Fnc_ReadDHead(second, head));
  Sfrm_Main& f = Open();
  Recall("1");
  ASSERT_EQ(f.LoadDHeadRecNo, first);
  f.MText01[1].SetText("書きかけ");
  {
    fixture::OtherHandle other(dataslot::kDMeisai);
    ASSERT_TRUE(other.Lock(head.MeisaiRecNo[1]));
    Recall("2");
  }
  EXPECT_EQ(f.LoadDHeadRecNo, first);
  EXPECT_EQ(f.slip.DHeadBuff[slipentry::kStored].JisyaDenpyouNoText.Text(), "1");
  EXPECT_EQ(f.Text1.Text(), "1");
  EXPECT_EQ(f.MText01[1].Text(), "書きかけ");
}

// --- List and paging -------------------------------------------------------------------------

TEST_F(TavrelTest, PagingWalksOwnNumbersOverDeletedSlips) {
  const int32_t five = AddSlip("5");
  const int32_t six = AddSlip("6");
  const int32_t seven = AddSlip("7");
  ASSERT_TRUE(ledgers().DeleteSlip(six));
  Sfrm_Main& f = Open();
  user->Press(forms::vbKeyF10);  // from a new slip: the lowest
  EXPECT_EQ(f.LoadDHeadRecNo, five);
  user->Press(forms::vbKeyF10);
  EXPECT_EQ(f.LoadDHeadRecNo, seven);
  EXPECT_EQ(f.Text1.Text(), "7");
  user->Press(forms::vbKeyF10);  // the highest: nothing
  EXPECT_EQ(f.LoadDHeadRecNo, seven);
  user->Press(forms::vbKeyF9);
  EXPECT_EQ(f.LoadDHeadRecNo, five);
  user->Click(f.Command2[1]);  // the lowest: nothing
  EXPECT_EQ(f.LoadDHeadRecNo, five);
  f.editor.Fnc_NewDenpyou();
  user->Press(forms::vbKeyF9);  // from a new slip: the highest
  EXPECT_EQ(f.LoadDHeadRecNo, seven);
}

TEST_F(TavrelTest, PagingCrossesIntoTheNextBlock) {
  std::vector<int32_t> recNos;
  for (int n = 1; n <= 230; ++n) recNos.push_back(AddSlip(std::to_string(n)));
  dataio::Retry retry;
  Typ_SearchBlock block{};
  ASSERT_TRUE(dataio::ReadRecord(dataslot::kDHeadS1S, 1, block, retry));
  Typ_DHeadSearchEntry last{};
  ASSERT_TRUE(dataio::ReadRecord(dataslot::kDHeadS1, block.LastSlot, last, retry));
  const int lastNo = static_cast<int>(last.JisyaDenpyouNo.raw / 10000);
  ASSERT_LT(lastNo, 230) << "the slips fill more than one block";
  Sfrm_Main& f = Open();
  Recall(std::to_string(lastNo));
  ASSERT_EQ(f.LoadDHeadRecNo, recNos[lastNo - 1]);
  user->Press(forms::vbKeyF10);
  EXPECT_EQ(f.LoadDHeadRecNo, recNos[lastNo]);
  user->Press(forms::vbKeyF9);
  EXPECT_EQ(f.LoadDHeadRecNo, recNos[lastNo - 1]);
}

TEST_F(TavrelTest, TheSlipListLoadsTheChosenSlip) {
  AddSlip("5");
  const int32_t six = AddSlip("6");
  Sfrm_Main& f = Open();
  ui.ExpectModal<SFrm_DenpyoHELP>("SFrm_DenpyoHELP", [](SFrm_DenpyoHELP& d) { forms::User(d).Press(forms::vbKeyEscape); });
  user->Click(f.Command1);
  EXPECT_EQ(f.LoadDHeadRecNo, 0);
  ui.ExpectModal<SFrm_DenpyoHELP>("SFrm_DenpyoHELP", [](SFrm_DenpyoHELP& d) {
    forms::User u(d);
    u.Type("6");
    u.Press(forms::vbKeyReturn);
    u.Press(forms::vbKeyReturn);
  });
  user->Focus(f.Text1);
  user->Press(forms::vbKeyF3);
  EXPECT_EQ(f.LoadDHeadRecNo, six);
  EXPECT_EQ(f.ActiveControl(), &f.Text1);
  EXPECT_EQ(f.Text1.Text(), "6");
}

// --- Keys and the function bar --------------------------------------------------------------

TEST_F(TavrelTest, KeyNamesFollowTheKeyTable) {
  Typ_FKeyTable table{};
  Fnc_SetDefaultFKeyTable(table);
  table.KeyCode[fkey::kList] = forms::vbKeyF11;
  table.KeyIdx[fkey::kList] = 10;
  table.KeyCode[fkey::kRegister] = 0;
  dataio::Retry retry;
  ASSERT_TRUE(dataio::WriteRecord(dataslot::kKanri, KanriRecFKey, table, retry));
  Sfrm_Main& f = Open();
  EXPECT_EQ(f.Command1.Caption(), "一覧[F11]");
  EXPECT_EQ(f.Command4.Caption(), "一覧F11");
  EXPECT_EQ(f.Command5[3].Caption(), "一覧F11");
  EXPECT_EQ(f.Command3[0].Caption(), "登録[]");
}

TEST_F(TavrelTest, KeysAndMenusActAsTheButtons) {
  Sfrm_Main& f = Open();
  user->Press(forms::vbKeyF8);  // nothing at form level
  ui.ExpectMessage("削除する伝票を呼び出して下さい。");
  user->Press('D', forms::vbCtrlMask);
  ui.ExpectMessage("印刷する伝票を呼び出して下さい。");
  user->Press('P', forms::vbCtrlMask);
  ui.ExpectMessage("印刷する伝票を呼び出して下さい。");
  user->Press(forms::vbKeyF4);
  ui.ExpectMsgBox("登録します。\r\nよろしいですか？", MsgKind::Question, MsgButtons::YesNo, MsgResult::No, MsgResult::Yes);
  user->Press('W', forms::vbCtrlMask);
  f.HText01[1].SetText("丸山");
  user->Press('N', forms::vbCtrlMask);  // nothing loaded: an empty slip without a question
  EXPECT_EQ(f.HText01[1].Text(), "");
  EXPECT_EQ(f.ActiveControl(), &f.Text1);
  ui.ExpectMessage("削除する伝票を呼び出して下さい。");
  user->Menu(f.MENU_DELETE);
  EXPECT_TRUE(f.Frame6.Enabled());
}

TEST_F(TavrelTest, DeleteAnsweredNoColoursTheSlipRedOnlyDuringTheQuestion) {
  AddSlip("5");
  Sfrm_Main& f = Open();
  Recall("5");
  const forms::OleColor row1 = f.Frame1[1].BackColor();
  ui.ExpectMsgBox("伝票を削除します。\r\n削除する自社伝票№：5\r\nよろしいですか？", MsgKind::Question, MsgButtons::YesNo,
                  MsgResult::No, MsgResult::No);
  user->Focus(f.HText01[0]);
  user->Press(forms::vbKeyF2);
  EXPECT_EQ(f.Frame1[1].BackColor(), row1);
  EXPECT_NE(f.LoadDHeadRecNo, 0);
}

// A delete answered Yes ends in the slip number box, ready for the next
// number, whichever way it was asked for.
TEST_F(TavrelTest, DeleteAnsweredYesPutsTheFocusIntoTheSlipNumberBox) {
  struct Path {
    const char* name;
    std::function<void(Sfrm_Main&, forms::User&)> ask;
  };
  const std::vector<Path> paths = {
      {"button", [](Sfrm_Main& f, forms::User& u) { u.Click(f.Command3[2]); }},
      {"Ctrl+D", [](Sfrm_Main&, forms::User& u) { u.Press('D', forms::vbCtrlMask); }},
      {"menu", [](Sfrm_Main& f, forms::User& u) { u.Menu(f.MENU_DELETE); }},
      {"F2 in the customer box",
       [](Sfrm_Main& f, forms::User& u) {
         u.Focus(f.HText01[0]);
         u.Press(forms::vbKeyF2);
       }},
  };
  Sfrm_Main& f = Open();
  int number = 10;
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    const std::string own = std::to_string(++number);
    const int32_t recNo = AddSlip(own);
    Recall(own);
    ASSERT_EQ(f.LoadDHeadRecNo, recNo);
    ui.ExpectMsgBox("伝票を削除します。\r\n削除する自社伝票№：" + own + "\r\nよろしいですか？", MsgKind::Question,
                    MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
    ui.ExpectMessage("削除しました。", MsgKind::Information);
    path.ask(f, *user);
    ui.Verify();
    EXPECT_EQ(f.LoadDHeadRecNo, 0);
    EXPECT_TRUE(f.Frame6.Enabled());
    EXPECT_EQ(f.ActiveControl(), &f.Text1);
  }
}

// --- Register, print, new --------------------------------------------------------------------

const char* const kAskRegister = "登録します。\r\nよろしいですか？";

TEST_F(TavrelTest, RegisterPrintsAndClearsWhenTheOptionsSaySo) {
  SetOption(kanri_option::kPrintAfterSave, 1);
  SetOption(kanri_option::kClearAfterSave, 1);
  Sfrm_Main& f = Open();
  user->Focus(f.MText01[1]);
  user->Type("ペン");
  ui.ExpectMsgBox(kAskRegister, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
  ui.ExpectMessage("登録しました。\r\n自社伝票№：1", MsgKind::Information);
  ui.ExpectMsgBox("伝票種類： 1型\r\n\r\n伝票を印刷します。\r\nよろしいですか?", MsgKind::Question, MsgButtons::YesNo,
                  MsgResult::Yes, MsgResult::Yes);
  user->Press(forms::vbKeyF7);
  ui.Verify();
  EXPECT_EQ(f.LoadDHeadRecNo, 0);
  EXPECT_EQ(f.MText01[1].Text(), "");
  EXPECT_EQ(f.ActiveControl(), &f.Text1);
  EXPECT_FALSE(f.SaveBusy);
  EXPECT_FALSE(f.Text2.Visible());
  Typ_DHead head{};
  ASSERT_TRUE(Fnc_ReadDHead(1, head));
  EXPECT_EQ(head.DenpyouFlag[Typ_DHead::PrintMark], 1);
  EXPECT_FALSE(bench.device.Events().empty());
}

TEST_F(TavrelTest, PrintAsksByTypeAndMarksOnlyAPrintedSlip) {
  AddSlip("5", 1, 1);
  const int32_t two = AddSlip("6", 2, 0);
  Sfrm_Main& f = Open();
  const auto printMark = [](int32_t recNo) {
    Typ_DHead head{};
    EXPECT_TRUE(Fnc_ReadDHead(recNo, head));
    return head.DenpyouFlag[Typ_DHead::PrintMark];
  };

  // No printer stored for type 2: the pipeline's warning, nothing marked.
  auto none = fixture::SlipPrinting::Defaults(1);
  none.printer = "";
  bench.Store(1, none);
  Recall("5");
  ui.ExpectMsgBox("伝票種類： 2型\r\n\r\n伝票を印刷します。\r\nよろしいですか?", MsgKind::Question, MsgButtons::YesNo,
                  MsgResult::Yes, MsgResult::Yes);
  ui.ExpectMessage("印刷に使用するプリンタが選択されていません。\r\n印刷設定画面を開きプリンタを登録してください。",
                   MsgKind::Warning);
  user->Click(f.Command3[3]);
  ui.Verify();
  EXPECT_EQ(printMark(f.LoadDHeadRecNo), 0);

  // A slip whose lines cannot be read when it is printed: the message, no mark.
  Recall("6");
  Typ_DHead head{};
  ASSERT_TRUE(Fnc_ReadDHead(two, head));
  {
    fixture::OtherHandle other(dataslot::kDMeisai);
    ASSERT_TRUE(other.Lock(head.MeisaiRecNo[1]));
    ui.ExpectMsgBox("伝票種類： 1型\r\n\r\n伝票を印刷します。\r\nよろしいですか?", MsgKind::Question,
                    MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
    ui.ExpectMessage("伝票を印刷できませんでした。", MsgKind::Critical);
    user->Press(forms::vbKeyF4);
    ui.Verify();
  }
  EXPECT_EQ(printMark(two), 0);
  // Answered No: nothing; answered Yes: printed and marked.
  ui.ExpectMsgBox("伝票種類： 1型\r\n\r\n伝票を印刷します。\r\nよろしいですか?", MsgKind::Question, MsgButtons::YesNo,
                  MsgResult::Yes, MsgResult::Yes);
  user->Press(forms::vbKeyF4);
  EXPECT_EQ(printMark(two), 1);
}

// The slip is marked only once its document has reached the print system:
// a refusal inside the document, a document that cannot start or an end
// that fails leaves it unmarked, with the device's own words under the
// message.
TEST_F(TavrelTest, ASlipWhoseDocumentFailedStaysUnmarked) {
  const int32_t recNo = AddSlip("5", 2, 0);
  struct Case {
    const char* name;
    bool printer::RecordingConfig::*refusal;
    uint8_t perSlip;
    const char* told;  // the device's words, "" for none
  };
  const Case cases[] = {
      {"a text refused", &printer::RecordingConfig::failText, 0, ""},
      {"the document cannot start", &printer::RecordingConfig::failBegin, 0, "PDFの保存先フォルダを作成できません。\r\n/x"},
      {"its end fails", &printer::RecordingConfig::failEnd, 0, "PDFファイルを保存できません。\r\n/x/a.pdf"},
      {"its end fails, one document per slip", &printer::RecordingConfig::failEnd, 1, ""},
  };
  Sfrm_Main& f = Open();
  Recall("5");
  const auto printMark = [recNo] {
    Typ_DHead head{};
    EXPECT_TRUE(Fnc_ReadDHead(recNo, head));
    return head.DenpyouFlag[Typ_DHead::PrintMark];
  };
  const auto print = [&](const std::string& failure) {
    ui.ExpectMsgBox("伝票種類： 1型\r\n\r\n伝票を印刷します。\r\nよろしいですか?", MsgKind::Question,
                    MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
    if (!failure.empty()) ui.ExpectMessage(failure, MsgKind::Critical);
    user->Click(f.Command3[3]);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto settings = fixture::SlipPrinting::Defaults(0);
    settings.option.SetDefPerChk = c.perSlip;
    bench.Store(0, settings);
    bench.device.Config().*c.refusal = true;
    bench.device.Config().failureText = c.told;
    print(std::string("伝票を印刷できませんでした。") + (*c.told ? "\r\n" : "") + c.told);
    ui.Verify();
    EXPECT_EQ(printMark(), 0);
    EXPECT_TRUE(bench.device.Documents().empty());
    EXPECT_FALSE(bench.device.DocumentOpen());
    bench.device.Config().*c.refusal = false;
  }
  print("");
  ui.Verify();
  EXPECT_EQ(printMark(), 1);
  EXPECT_EQ(bench.device.Documents(), std::vector<int>{1});
}

// 印刷 prints the stored slip, so a recalled slip whose screen differs from
// it (a line changed, or a box typed in and not yet left) prints nothing:
// the user is told before any question, by every way of asking for a print,
// and the changes stay on screen. A recalled slip passed through unchanged
// prints as it is; once the change is registered, the print shows it, also
// the print that follows the save.
TEST_F(TavrelTest, PrintOfASlipWithUnsavedChangesSaysSoAndPrintsNothing) {
  const int32_t recNo = AddSlip("5", 1, 0);
  const auto printMark = [recNo] {
    Typ_DHead head{};
    EXPECT_TRUE(Fnc_ReadDHead(recNo, head));
    return head.DenpyouFlag[Typ_DHead::PrintMark];
  };
  // The grid cells printed, "S1 L11 C61 '11'" the line's 数量.
  const auto printedTexts = [this] { return bench.device.GridText(0, 0); };
  const char* const askPrint = "伝票種類： 1型\r\n\r\n伝票を印刷します。\r\nよろしいですか?";
  Sfrm_Main& f = Open();
  struct Way {
    const char* name;
    forms::TextBox& changed;
    std::function<void()> print;
  };
  const Way ways[] = {
      {"the button after a quantity", f.MText01[11], [&] { user->Click(f.Command3[3]); }},
      {"F4 in a name box not yet left", f.HText01[1], [&] { user->Press(forms::vbKeyF4); }},
      {"Ctrl+P after a quantity", f.MText01[11], [&] { user->Press('P', forms::vbCtrlMask); }},
      {"the menu in a date box not yet left", f.HText01[9], [&] { user->Menu(f.MENU_PRINT); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    Recall("5");
    ASSERT_EQ(f.LoadDHeadRecNo, recNo);
    user->Focus(way.changed);
    user->Type(&way.changed == &f.HText01[9] ? "2024/02/01" : &way.changed == &f.HText01[1] ? "丸山" : "11");
    ui.ExpectMessage("伝票の変更が登録されていません。\r\n登録してから印刷して下さい。", MsgKind::Warning);
    way.print();
    ui.Verify();
    EXPECT_TRUE(bench.device.Events().empty());
    EXPECT_EQ(printMark(), 0);
    EXPECT_NE(way.changed.Text(), "") << "the change stays on screen";
    EXPECT_EQ(f.LoadDHeadRecNo, recNo);
  }

  // Unchanged: every header box and the line's boxes passed through.
  Recall("5");
  user->Focus(f.HText01[0]);
  for (int i = 0; i < 40; ++i) user->Tab();
  ui.ExpectMsgBox(askPrint, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  EXPECT_EQ(printMark(), 1);
  EXPECT_EQ(bench.device.Documents(), std::vector<int>{1});
  EXPECT_NE(printedTexts().find("S1 L11 C62 '1'\n"), std::string::npos) << printedTexts();

  // A number typed into the slip number box and not yet left: that slip is
  // recalled and printed, as the button's click would have done.
  AddSlip("6", 2, 0);
  bench.device.ClearEvents();
  user->Focus(f.Text1);
  user->Type("6");
  ui.ExpectMsgBox(askPrint, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  EXPECT_EQ(f.MText01[21].Text(), "品2") << "slip 6 on screen";
  EXPECT_NE(printedTexts().find("'品2'"), std::string::npos) << printedTexts();
  Recall("5");

  // Registered first: the print shows the quantity on screen.
  bench.device.ClearEvents();
  user->Focus(f.MText01[11]);
  user->Type("11");
  ui.ExpectMsgBox(kAskRegister, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
  ui.ExpectMessage("登録しました。\r\n自社伝票№：5", MsgKind::Information);
  user->Press(forms::vbKeyF7);
  ui.Verify();
  ui.ExpectMsgBox(askPrint, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  EXPECT_NE(printedTexts().find("S1 L11 C61 '11'\n"), std::string::npos) << printedTexts();

  // The print that follows the save prints the slip just saved.
  Close();
  SetOption(kanri_option::kPrintAfterSave, 1);
  Sfrm_Main& g = Open();
  bench.device.ClearEvents();
  Recall("5");
  user->Focus(g.MText01[11]);
  user->Type("12");
  ui.ExpectMsgBox(kAskRegister, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
  ui.ExpectMessage("登録しました。\r\n自社伝票№：5", MsgKind::Information);
  ui.ExpectMsgBox(askPrint, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
  user->Press(forms::vbKeyF7);
  ui.Verify();
  EXPECT_NE(printedTexts().find("S1 L11 C61 '12'\n"), std::string::npos) << printedTexts();
}

// The focus only passing through 発注日 of a recalled slip without 納品日
// changes nothing, with the delivery preset on or off: the slip prints as
// stored. Only a changed order date presets the delivery date there (and the
// slip then differs from the stored one).
TEST_F(TavrelTest, AnOrderDateOnlyPassedThroughLeavesARecalledSlipUnchanged) {
  fixture::SlipFields fields;
  fields.ownNo = "5";
  fields.hacchuDate = "20241114";
  Typ_DMeisai line{};
  line.Hinmei.Set("品1");
  line.Suuryou = 10;
  fields.lines.push_back(line);
  const int32_t recNo = ledgers().AddSlip(fields);
  SetOption(kanri_option::kDeliveryDays, 2);
  struct Way {
    const char* name;
    std::function<void()> passThrough;
  };
  for (uint8_t preset : {1, 0}) {
    SetOption(kanri_option::kPresetDelivery, preset);
    Sfrm_Main& f = Open();
    const Way ways[] = {
        {"clicked and left by Tab", [&] { user->Click(f.HText01[8]); user->Tab(); }},
        {"entered by Tab from the box before it and left by Enter",
         [&] { user->Focus(f.HText01[7]); user->Tab(); user->Press(forms::vbKeyReturn); }},
        {"clicked, then the print button clicked", [&] { user->Click(f.HText01[8]); }},
    };
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(way.name) + (preset ? ", preset on" : ", preset off"));
      Recall("5");
      ASSERT_EQ(f.LoadDHeadRecNo, recNo);
      way.passThrough();
      EXPECT_EQ(f.HText01[8].Text(), "2024/11/14");
      EXPECT_EQ(f.HText01[9].Text(), "");
      EXPECT_FALSE(f.slip.WorkingDiffers());
      bench.device.ClearEvents();
      ui.ExpectMsgBox("伝票種類： 1型\r\n\r\n伝票を印刷します。\r\nよろしいですか?", MsgKind::Question,
                      MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
      user->Click(f.Command3[3]);
      ui.Verify();
      EXPECT_FALSE(bench.device.Events().empty());
    }

    // The order date changed: the delivery date follows it under the preset,
    // and the slip must be registered before it prints.
    Recall("5");
    user->Click(f.HText01[8]);
    user->Type("2024/11/20");
    user->Tab();
    EXPECT_EQ(f.HText01[9].Text(), preset ? "2024/11/22" : "");
    ui.ExpectMessage("伝票の変更が登録されていません。\r\n登録してから印刷して下さい。", MsgKind::Warning);
    user->Press(forms::vbKeyF4);
    ui.Verify();
    Close();
  }
}

// A print marks the slip on screen as printed too: 印刷 again asks its
// question (the screen still equals the stored slip), and a later 登録 of a
// change keeps the mark, in the header and in the slip's search entries,
// unless 「変更登録は新規発行対象にする」 is on, when the changed slip is
// stored as not yet printed. A mark that stopped half way (an entry held
// by another program) reached the header: the screen follows it as well.
TEST_F(TavrelTest, APrintedSlipKeepsItsMarkThroughTheNextSave) {
  const char* const askPrint = "伝票種類： 1型\r\n\r\n伝票を印刷します。\r\nよろしいですか?";
  struct Case {
    const char* name;
    const char* ownNo;
    uint8_t clears;       // 「変更登録は新規発行対象にする」
    bool entryHeld;       // the last search entry held during the first print
    bool elsewhere = false;  // printed by another program after the recall
  };
  const Case cases[] = {
      {"option off", "5", 0, false},
      {"option on", "6", 1, false},
      {"option off, the mark stopped half way", "7", 0, true},
      {"option off, printed elsewhere", "8", 0, false, true},
      {"option on, printed elsewhere", "9", 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetOption(kanri_option::kSaveClearsPrinted, c.clears);
    const int32_t recNo = AddSlip(c.ownNo, 1, 0);
    const auto marks = [recNo] {
      // The header's mark, then the mark of each of its five search entries.
      std::string text;
      Typ_DHead head{};
      EXPECT_TRUE(Fnc_ReadDHead(recNo, head));
      text += std::to_string(head.DenpyouFlag[Typ_DHead::PrintMark]);
      for (int16_t k = 0; k < kDenpyouIndexCount; ++k) {
        dataio::Retry retry;
        int32_t slot = 0;
        Typ_DHeadSearchEntry entry;
        EXPECT_EQ(Fnc_ReadMirrorEntryDenpyou(k, recNo, slot, entry, 0, retry), keyindex::MirrorEntry::Found);
        text += std::to_string(entry.EntryFlag[Typ_DHeadSearchEntry::PrintMark]);
      }
      return text;
    };
    Sfrm_Main& f = Open();
    Recall(c.ownNo);
    ASSERT_EQ(f.LoadDHeadRecNo, recNo);
    if (c.elsewhere) {
      // Dakrit's batch print marks the slip while it is on screen here.
      ASSERT_TRUE(Fnc_MarkDenpyouPrinted(recNo));
      ASSERT_EQ(marks(), "111111");
    } else {
      std::unique_ptr<fixture::OtherHandle> held;
      if (c.entryHeld) {
        dataio::Retry retry;
        int32_t slot = 0;
        Typ_DHeadSearchEntry entry;
        ASSERT_EQ(Fnc_ReadMirrorEntryDenpyou(kDenpyouIndexCount - 1, recNo, slot, entry, 0, retry),
                  keyindex::MirrorEntry::Found);
        held = std::make_unique<fixture::OtherHandle>(dataslot::kDHeadS1 + kDenpyouIndexCount - 1);
        ASSERT_TRUE(held->Lock(slot));
      }
      ui.ExpectMsgBox(askPrint, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
      user->Click(f.Command3[3]);
      ui.Verify();
    }
    EXPECT_EQ(marks(), c.entryHeld ? "111110" : "111111");
    if (!c.entryHeld && !c.elsewhere) {
      ui.ExpectMsgBox(askPrint, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
      user->Click(f.Command3[3]);
      ui.Verify();
    }

    user->Focus(f.MText01[11]);
    user->Type("11");
    ui.ExpectMsgBox(kAskRegister, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
    ui.ExpectMessage(std::string("登録しました。\r\n自社伝票№：") + c.ownNo, MsgKind::Information);
    user->Press(forms::vbKeyF7);
    ui.Verify();
    Typ_DHead stored{};
    ASSERT_TRUE(Fnc_ReadDHead(recNo, stored));
    EXPECT_EQ(stored.GoukeiSuuryou, 110) << "the change is stored";
    EXPECT_EQ(marks(), c.clears ? "000000" : "111111");
  }
}

TEST_F(TavrelTest, APrinterThatRefusesTheSetUpPrintsNothingAndSaysSo) {
  const int32_t recNo = AddSlip("5", 1, 0);
  auto settings = fixture::SlipPrinting::Defaults(0);
  settings.paper.RawLong[kPaperSize] = fixture::kSlipPaper;
  settings.paper.RawLong2[kPaperUseSize] = 1;
  bench.Store(0, settings);
  bench.device.Config().refusedSizes = {fixture::kSlipPaper};
  Sfrm_Main& f = Open();
  Recall("5");
  ui.ExpectMsgBox("伝票種類： 1型\r\n\r\n伝票を印刷します。\r\nよろしいですか?", MsgKind::Question, MsgButtons::YesNo,
                  MsgResult::Yes, MsgResult::Yes);
  ui.ExpectMessage("伝票を印刷できませんでした。", MsgKind::Critical);
  user->Click(f.Command3[3]);
  ui.Verify();
  Typ_DHead head{};
  ASSERT_TRUE(Fnc_ReadDHead(recNo, head));
  EXPECT_EQ(head.DenpyouFlag[Typ_DHead::PrintMark], 0);
  EXPECT_TRUE(bench.device.EventsOf(printer::PrintEvent::Text).empty());
}

TEST_F(TavrelTest, NewFromALoadedSlipKeepsItsFieldsForASecondSlip) {
  const int32_t first = AddSlip("1", 1);
  Sfrm_Main& f = Open();
  Recall("1");
  ui.ExpectMsgBox("読込伝票の内容を新規データにしますか？", MsgKind::Plain, MsgButtons::YesNo, MsgResult::Yes,
                  MsgResult::Yes);
  user->Focus(f.Text1);
  user->Press(forms::vbKeyF6);
  EXPECT_EQ(f.LoadDHeadRecNo, 0);
  EXPECT_EQ(f.Text1.Text(), "");
  EXPECT_EQ(f.ActiveControl(), &f.RText01[0]);
  EXPECT_EQ(f.MText01[1].Text(), "品1");
  ui.ExpectMsgBox(kAskRegister, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
  ui.ExpectMessage("登録しました。\r\n自社伝票№：1", MsgKind::Information);
  user->Press(forms::vbKeyF7);
  ui.Verify();
  EXPECT_NE(f.LoadDHeadRecNo, first);
  EXPECT_NE(f.LoadDHeadRecNo, 0);
  Typ_DHead head{};
  ASSERT_TRUE(Fnc_ReadDHead(first, head));
  EXPECT_EQ(head.JisyaDenpyouNoText.Text(), "1");
  EXPECT_EQ(head.DeleteMark, 0);

  // Answered No: an empty slip.
  ui.ExpectMsgBox("読込伝票の内容を新規データにしますか？", MsgKind::Plain, MsgButtons::YesNo, MsgResult::No,
                  MsgResult::Yes);
  user->Click(f.Command3[4]);
  EXPECT_EQ(f.LoadDHeadRecNo, 0);
  EXPECT_EQ(f.MText01[1].Text(), "");
  EXPECT_EQ(f.ActiveControl(), &f.Text1);
}

TEST_F(TavrelTest, TheSaveYieldsWithoutUserInputAndEndsUsableAfterAFailure) {
  for (int n = 1; n <= 3; ++n) AddSlip(std::to_string(n * 10));
  Sfrm_Main& f = Open();
  user->Focus(f.MText01[1]);
  user->Type("ノート");
  int yields = 0;
  ui.OnDoEventsWithoutInput([&](int) {
    ++yields;
    EXPECT_TRUE(f.SaveBusy);
    EXPECT_TRUE(f.Text2.Visible());
  });
  ui.ExpectMsgBox(kAskRegister, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
  ui.ExpectMessage("登録しました。\r\n自社伝票№：1", MsgKind::Information);
  user->Press(forms::vbKeyF7);
  ui.Verify();
  EXPECT_GT(yields, 0);
  EXPECT_EQ(ui.DoEventsCount(), 0) << "no user input is delivered during a save";
  const int32_t saved = f.LoadDHeadRecNo;
  Typ_DHead head{};
  ASSERT_TRUE(Fnc_ReadDHead(saved, head));
  std::vector<Typ_DMeisai> lines;
  int16_t count = 0;
  ASSERT_TRUE(Fnc_ReadDenpyou(saved, head, lines, count));
  EXPECT_EQ(lines[0].Hinmei.Text(), "ノート");

  // A failure inside the save of a new slip: the form is usable and can be
  // closed.
  ui.ExpectMsgBox("読込伝票の内容を新規データにしますか？", MsgKind::Plain, MsgButtons::YesNo, MsgResult::No,
                  MsgResult::Yes);
  user->Press(forms::vbKeyF6);
  user->Focus(f.MText01[1]);
  user->Type("消しゴム");
  ui.OnDoEventsWithoutInput([](int) { throw std::runtime_error("injected"); });
  ui.ExpectMsgBox(kAskRegister, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
  ui.ExpectMessage("登録に失敗しました。", MsgKind::Critical);
  user->Press('W', forms::vbCtrlMask);
  ui.OnDoEventsWithoutInput({});
  EXPECT_FALSE(f.SaveBusy);
  EXPECT_FALSE(f.Text2.Visible());
  EXPECT_TRUE(f.Frame6.Enabled());
  ui.ExpectMsgBox("プログラムを終了します。\r\nよろしいですか？", MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes,
                  MsgResult::Yes);
  user->Close();
  EXPECT_FALSE(f.IsLoaded());
}

// Another workstation's program holds the slip counter (management-ledger
// record 4) longer than a save waits for it. Tavrel started meanwhile waits
// for it as a save does, then says it cannot open the management ledger; a
// save waits for it once, within the writers' bound, writes nothing and says
// so. The waits are counted through the wait hook; the save runs once more
// with real waits and lasts at least the bound.
TEST_F(TavrelTest, TheSlipCounterHeldByAnotherProgramIsWaitedForOnce) {
  fixture::DataFolder& folder = ledgers().Folder();
  auto other = std::make_unique<fixture::OtherProcessLock>(dataslot::kKanri, KanriRecDenpyou);
  ASSERT_TRUE(other->Held());
  folder.waits.clear();
  ui.ExpectMessage(kMsgKanriOpen, MsgKind::Critical);
  Open();
  ui.Verify();
  EXPECT_FALSE(form->IsLoaded());
  EXPECT_EQ(folder.waits, std::vector<int32_t>(dataio::kLockWaits, 10));
  other.reset();

  Sfrm_Main& f = Open();
  ASSERT_TRUE(f.IsLoaded());
  user->Focus(f.MText01[1]);
  user->Type("ノート");
  const slipentry::test::Snapshot before = slipentry::test::TakeSnapshot(folder);
  other = std::make_unique<fixture::OtherProcessLock>(dataslot::kKanri, KanriRecDenpyou);
  ASSERT_TRUE(other->Held());
  const auto save = [&](const std::string& message, MsgKind kind) {
    ui.ExpectMsgBox(kAskRegister, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
    ui.ExpectMessage(message, kind);
    user->Press(forms::vbKeyF7);
    ui.Verify();
  };
  folder.waits.clear();
  save(slipentry::msg::kSaveFailed, MsgKind::Critical);
  EXPECT_EQ(folder.waits, std::vector<int32_t>(dataio::kLockWaits, 10));

  folder.SleepOnWaits(true);
  const auto start = std::chrono::steady_clock::now();
  save(slipentry::msg::kSaveFailed, MsgKind::Critical);
  const auto took = std::chrono::steady_clock::now() - start;
  folder.SleepOnWaits(false);
  EXPECT_GE(took, std::chrono::milliseconds(dataio::kCounterLockWaitMs));
  // How far past the bound it ends is measured by bench/counter_wait_bench.
  EXPECT_EQ(slipentry::test::ChangedFiles(before, slipentry::test::TakeSnapshot(folder)), std::vector<std::string>{});
  EXPECT_EQ(f.LoadDHeadRecNo, 0);

  other.reset();
  save("登録しました。\r\n自社伝票№：1", MsgKind::Information);
  EXPECT_EQ(f.LoadDHeadRecNo, 1);
}

TEST_F(TavrelTest, MenusOpenThePrintSettingsTheHelpAndTheAboutBox) {
  Sfrm_Main& f = Open();
  for (int type : {0, 1}) {
    ui.ExpectModal("SFrm_Option_Print", [type](forms::Form& d) {
      EXPECT_EQ(PrintSettingType, type);
      d.Discard();
    });
    user->Menu(f.MENU_PrintInfo[type]);
    ui.Verify();
  }
  fs::create_directories(fs::path(HelpFilePath).parent_path());
  std::ofstream(HelpFilePath) << "<html></html>";
  user->Menu(f.MENU_HELP1);
  EXPECT_EQ(ui.OpenedDocuments(), std::vector<std::string>{HelpFilePath});
  ui.ExpectModal("SFrm_About", [](forms::Form& d) { d.Discard(); });
  user->Menu(f.MENU_HELP_SUB);
  ui.Verify();
  EXPECT_EQ(f.MENU_WRITE.Shortcut(), forms::Ctrl('W'));
}

}  // namespace

}  // namespace tavrel
