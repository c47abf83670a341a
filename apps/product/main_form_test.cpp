// Gorvash's main form on the form model: the cases of every ledger form run
// against the product ledger, and what only the product form has: its boxes'
// input rules, the prices, the number order across the blocks of its table
// and Enter in the last box showing the price before it asks.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "apps/product/main_form.hpp"
#include "common/data/record_access.hpp"
#include "common/records/kanri_map.hpp"
#include "keyindex/keyindex.hpp"
#include "platform/forms/user.hpp"
#include "testing/ledgerform/ledger_form_test.hpp"
#include "testing/ledgers/ledgers.hpp"

namespace gorvash {

namespace {

// The boxes after a clear: 入り数 and 売単価 "0", 原単価 "0.00" (新規: "0").
std::vector<std::string> Cleared(const std::string& number = {}, const char* cost = "0.00") {
  return {number, "", "", "", "", "", "0", "", "", cost, "0"};
}

}  // namespace

// The product ledger as the shared ledger-form cases see it.
struct ProductLedger {
  using Form = SFrm_Main;
  static constexpr ledgerform::LedgerFacts kFacts{
      .exe = "Gorvash",
      .caption = "Gorvash4",
      .boxCount = kProductBoxCount,
      .questionDefault = forms::MsgResult::Yes,
      .charKindRecord = KanriRecGoodsCharKind,
      .countRecord = KanriRecGoods,
      .countIndex = kanri3::kGoodsCount,
      .fixedDigits = kanri_option::kGoodsFixedDigits,
      .digits = kanri_option::kGoodsDigits,
      .indexCount = kGoodsIndexCount,
      .recordSlot = dataslot::kGoods,
      .brokenFile = "GOODSS2S.QRV",
      .openFailed = "商品ファイルがオープンできません。",
      .listDialog = "SFrm_SyouhinHELP",
      .askCopy = "読込商品の内容を新規データにしますか？",
  };
  static int32_t Loaded(const Form& f) { return f.LoadGoodsRecNo; }
  static bool CheckIndex(int16_t kind, keyindex::IndexReport& report) {
    return Fnc_CheckSearchIndexSyouhin(kind, report, 0);
  }
  static int32_t Add(fixture::Ledgers& ledgers, const std::string& number, const std::string& name) {
    return ledgers.AddProduct(number, name);
  }
  static std::vector<std::string> Cleared(const std::string& number) { return gorvash::Cleared(number); }
  static std::vector<std::string> ClearedByNew() { return gorvash::Cleared({}, "0"); }

  static constexpr ledgerform::DomainCase kRefused[] = {
      {product_box::kPieces, "1.25", "入り数は小数点以下1桁までの数値で入力して下さい。"},
      {product_box::kPieces, "abc", "入り数は小数点以下1桁までの数値で入力して下さい。"},
      {product_box::kPieces, "1,000", "入り数は小数点以下1桁までの数値で入力して下さい。"},
  };
  // (The price boxes refuse nothing a write could meet: leaving them, which
  // every write does first, rounds a number to the box's decimals and
  // empties any other text.)
  // The ends of what the boxes can hold (7 and 11 characters), stored as
  // leaving the box rounds them; an empty box is 0.
  static constexpr ledgerform::DomainCase kAtTheEnds[] = {
      {product_box::kPieces, "9999999", "99999990"},
      {product_box::kPieces, "-999999", "-9999990"},
      {product_box::kPieces, "0.5", "5"},
      {product_box::kPieces, "", "0"},
      {product_box::kCost, "0.005", "1"},
      {product_box::kCost, "99999999999", "9999999999900"},
      {product_box::kCost, "1,234.5", "123450"},
      {product_box::kSelling, "9999999", "9999999"},
      {product_box::kSelling, "-1.5", "-2"},
      {product_box::kSelling, "", "0"},
  };
  // Irisu, GenTanka and BaiTanka as stored.
  static std::string Stored(int32_t recNo, int box) {
    Typ_Goods goods;
    EXPECT_TRUE(Fnc_ReadGoods(recNo, goods));
    if (box == product_box::kPieces) return std::to_string(goods.Irisu);
    return (box == product_box::kCost ? goods.GenTanka : goods.BaiTanka).ToText();
  }
  // 入り数 12.5, 原単価 123.45, a selling price too long for its box (shown
  // empty), reserved bytes, texts with blanks in front (as the import keeps
  // them) and a character of two codes (NEC-selected IBM ED40, whose
  // encoding is FA5C).
  static std::string AddUnusual(fixture::Ledgers& ledgers) {
    Typ_Goods g{};
    g.SyouhinNo.Set("0077");
    g.Hinmei.Set("ナット");
    g.Kikaku.SetBytes("M6 \xED\x40");
    g.SyouhinCode1.Set("4901234567890");
    g.SyouhinCode2.Set(" A-1");
    g.Iro.Set(" 白");
    g.Size.Set("");
    g.Tani.Set("個");
    g.Irisu = 125;
    g.GenTanka = Currency::FromRaw(12345 * Currency::kScale);
    g.BaiTanka = Currency::FromRaw(10000000 * Currency::kScale);
    g.GoodsReserved[1] = 0x55;
    ledgers.AddProduct(g);
    return "0077";
  }
};

}  // namespace gorvash

namespace ledgerform {
INSTANTIATE_TYPED_TEST_SUITE_P(Gorvash, LedgerFormCases, gorvash::ProductLedger);
}  // namespace ledgerform

namespace gorvash {

namespace {

using forms::MsgButtons;
using forms::MsgKind;
using forms::MsgResult;
using forms::User;
using ledgerform::kWritten;

std::string Number(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%05d", n);
  return text;
}

class GorvashTest : public ledgerform::LedgerFormTest<ProductLedger> {
 protected:
  Typ_Goods Stored(int32_t recNo) {
    Typ_Goods goods;
    EXPECT_TRUE(Fnc_ReadGoods(recNo, goods));
    return goods;
  }
};

// ---------------------------------------------------------------------------
// Start-up

TEST_F(GorvashTest, StartsAsANewProductWithItsClearedBoxes) {
  SFrm_Main& f = Open();
  EXPECT_EQ(Boxes(), Cleared());
  EXPECT_EQ(f.Text1[1].MaxLength(), 26);
  EXPECT_EQ(f.Text1[9].MaxLength(), 11);
  EXPECT_EQ(f.Text1[10].Alignment(), forms::Alignment::Right);
}

// ---------------------------------------------------------------------------
// Typing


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
  Write({{kWritten, MsgKind::Information}});
  EXPECT_EQ(int64_t{Stored(1).BaiTanka.raw}, 1000000LL * Currency::kScale);
  EXPECT_EQ(int64_t{Stored(1).GenTanka.raw}, 123457LL * Currency::kScale);

  // A stored cost beyond the box shows empty and survives a change of the name.
  TypeInto(0, "00002");
  user().Tab();
  EXPECT_EQ(Box(9).Text(), "");
  TypeInto(1, "六角ボルト");
  Write({{kWritten, MsgKind::Information}});
  EXPECT_EQ(int64_t{Stored(2).GenTanka.raw}, 100000000LL * Currency::kScale);
  EXPECT_EQ(Stored(2).Hinmei.Text(), "六角ボルト");
  // Typed into the box, and emptied: the box's own value, 0.
  TypeInto(9, "x");
  TypeInto(9, "");
  Write({{kWritten, MsgKind::Information}});
  EXPECT_EQ(int64_t{Stored(2).GenTanka.raw}, 0);
  EXPECT_EQ(f.LoadGoodsRecNo, 2);
  ExpectIndexesSound();
}

// ---------------------------------------------------------------------------
// Number order

TEST_F(GorvashTest, UpAndDownWalkTheNumberOrderAcrossBlocks) {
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

// ---------------------------------------------------------------------------
// Register

// Byte 0 = 1 and byte 1 = 1: Enter in 売単価 shows the price, then asks; the
// boxes are cleared afterwards.
TEST_F(GorvashTest, EnterInTheLastBoxShowsThePriceBeforeItAsks) {
  Option(kanri_option::kClearAfterSave, 1);
  Option(kanri_option::kSaveOnLastEnter, 1);
  Open();
  TypeInto(0, "00002");
  user().Tab();
  TypeInto(1, "ボルト");
  TypeInto(10, "1500");
  // Answered No, the box has still left its focus-out processing behind: the
  // price was formatted before the question.
  ExpectAskWrite(MsgResult::No);
  user().Press(forms::vbKeyReturn);
  EXPECT_EQ(Box(10).Text(), "1,500");
  EXPECT_EQ(Count(), 0);
  ExpectAskWrite();
  ui.ExpectMessage(kWritten, MsgKind::Information);
  user().Press(forms::vbKeyReturn);
  EXPECT_EQ(int64_t{Stored(1).BaiTanka.raw}, 1500 * Currency::kScale);
  EXPECT_EQ(Boxes(), Cleared());
  EXPECT_EQ(form->ActiveControl(), &Box(0));
  ExpectIndexesSound();
}

// 登録 by its key, its menu item or its button, with a box typed and not yet
// left, stores what leaving the box shows (the button's click leaves it
// first; the key and the menu do the same before the question): the box,
// the record and the recalled record agree. A value leaving keeps but its
// field cannot hold is refused the same way by each, nothing written.
TEST_F(GorvashTest, TheWriteFromInsideABoxStoresWhatLeavingTheBoxShows) {
  struct Entry {
    const char* name;
    std::function<void()> write;
  };
  const Entry entries[] = {
      {"F7", [this] { user().Press(forms::vbKeyF7); }},
      {"the menu", [this] { user().Menu(form->MENU_WRITE); }},
      {"the button", [this] { user().Click(form->Command1); }},
  };
  struct Case {
    int box;
    const char* typed;
    const char* shown;
    const char* stored;  // Irisu, GenTanka, BaiTanka
  };
  const Case cases[] = {
      {product_box::kCost, "88.1256", "88.13", "8813"},
      {product_box::kCost, "1234.565", "1,234.57", "123457"},
      {product_box::kCost, "0.004", "0.00", "0"},
      // Too wide for the box: shown empty, kept rounded as the box rounds.
      {product_box::kCost, "1234567.125", "", "123456713"},
      {product_box::kSelling, "199.5", "200", "200"},
      {product_box::kSelling, "-1.5", "-2", "-2"},
      {product_box::kSelling, "1,499.49", "1,499", "1499"},
      {product_box::kPieces, "12.5", "12.5", "125"},
      {product_box::kPieces, "3", "3", "30"},
  };
  ledgers.AddProduct("00001", "ボルト");
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.name);
    Open();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.box) + " \"" + c.typed + "\"");
      TypeInto(0, "00001");
      user().Tab();
      ASSERT_EQ(form->LoadGoodsRecNo, 1);
      TypeInto(c.box, c.typed);
      ExpectAskWrite();
      ui.ExpectMessage(kWritten, MsgKind::Information);
      entry.write();
      ui.Verify();
      EXPECT_EQ(Box(c.box).Text(), c.shown);
      EXPECT_EQ(ProductLedger::Stored(1, c.box), c.stored);
      // Recalled, the box shows what was stored; stored again unchanged,
      // nothing changes.
      TypeInto(0, "00001");
      user().Tab();
      EXPECT_EQ(Box(c.box).Text(), c.shown);
      const auto before = Files();
      Write({{kWritten, MsgKind::Information}});
      EXPECT_EQ(Files(), before);
    }

    // 入り数 with two decimals: refused, the focus in the box, nothing written.
    TypeInto(6, "1.25");
    const auto before = Files();
    ExpectAskWrite();
    ui.ExpectMessage("入り数は小数点以下1桁までの数値で入力して下さい。", MsgKind::Warning);
    entry.write();
    ui.Verify();
    EXPECT_EQ(form->ActiveControl(), &Box(6));
    EXPECT_EQ(Box(6).Text(), "1.25");
    EXPECT_EQ(Files(), before);
    form->Discard();
  }
}

}  // namespace

}  // namespace gorvash
