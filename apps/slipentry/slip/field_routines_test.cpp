// Number padding, corrected totals, closing-day dates and applying a
// looked-up customer or product.
#include <gtest/gtest.h>

#include <string>

#include "testing/slipentry/slip_fields_fixture.hpp"
#include "common/records/kanri_map.hpp"
#include "testing/ledgers/ledgers.hpp"

namespace tavrel {

namespace slipentry {
namespace {

// Inheriting the fixture lets the tests use its settings, boxes, slip and fields directly as
// members.
class FieldRoutinesTest : public ::testing::Test, public SlipFieldsFixture {};

TEST_F(FieldRoutinesTest, PadsCustomerAndProductNumbers) {
  // Points into the live settings. The padding routines look the options up on each call, so a
  // byte changed later in the test counts from the next call on.
  uint8_t* option = settings.OptionSetting.KanriByte;
  option[kanri_option::kTokuiFixedDigits] = 1;
  option[kanri_option::kTokuiDigits] = 4;
  option[kanri_option::kGoodsFixedDigits] = 1;
  option[kanri_option::kGoodsDigits] = 5;
  struct Case {
    bool customer;
    const char* typed;
    const char* padded;
  };
  // Covers blank input, which stays empty instead of turning into zeros, and numbers longer than
  // the set width, which are cut only in the "A-" form. "ａ1" gets two zeros for a width of 4,
  // which shows that characters are counted and not bytes.
  const Case cases[] = {
      {true, "56", "0056"},          {true, "12345", "12345"},   {true, "a-42", "A0000042"},
      {true, "A-123456789", "A3456789"}, {true, "   ", ""},     {true, " 7 ", "0007"},
      {true, "ａ1", "00ａ1"},         {false, "3", "00003"},      {false, "  ", ""},
      {false, "123456", "123456"},
  };
  for (const Case& c : cases) {
    // Box 40 is the product number of row 2: 20 x 2 + column 0.
    forms::TextBox& box = c.customer ? boxes.HText01[0] : boxes.MText01[40];
    box.SetText(c.typed);
    ASSERT_TRUE(c.customer ? fields.Fnc_PadTokuisakiNo() : fields.Fnc_PadSyouhinNo(40));
    EXPECT_EQ(box.Text(), c.padded) << c.typed;
  }
  // With the fixed width off, the two spaces must survive, whereas the same input was emptied
  // while it was on.
  option[kanri_option::kGoodsFixedDigits] = 0;
  boxes.MText01[0].SetText("  ");
  ASSERT_TRUE(fields.Fnc_PadSyouhinNo(0));
  EXPECT_EQ(boxes.MText01[0].Text(), "  ");
  // The grid ends at box 179, so 180 is the first index refused.
  EXPECT_FALSE(fields.Fnc_PadSyouhinNo(180));
}

TEST_F(FieldRoutinesTest, PaddingRaisesChangeOnlyWhenTheTextChanges) {
  settings.OptionSetting.KanriByte[kanri_option::kTokuiFixedDigits] = 1;
  settings.OptionSetting.KanriByte[kanri_option::kTokuiDigits] = 4;
  int changes = 0;
  boxes.HText01[0].OnChange = [&] { ++changes; };
  boxes.HText01[0].SetText("12");
  fields.Fnc_PadTokuisakiNo();
  // Typing "12" raises the first change and padding it to "0012" the second. Padding again yields
  // the same text, so the count stays at 2.
  EXPECT_EQ(changes, 2);
  fields.Fnc_PadTokuisakiNo();
  EXPECT_EQ(changes, 2);
}

TEST_F(FieldRoutinesTest, CorrectedTotalsTakeTheAmountOfUncorrectedLines) {
  Typ_DMeisai* lines = slip.DMeisaiBuff[kWorking];
  Typ_DHead& head = slip.DHeadBuff[kWorking];
  // Nothing is corrected yet, so the call succeeds with a field of nine spaces and an empty box.
  ASSERT_TRUE(fields.Fnc_SumTeiseiBaika());
  EXPECT_EQ(head.TeiseiBaikaKingakuGoukei.Bytes(), std::string(9, ' '));
  EXPECT_EQ(boxes.RText02[26].Text(), "");

  lines[0].TeiseiBaikaKingaku.Set("1,000");
  lines[0].BaikaKingaku = Currency::FromRaw(12340000);
  lines[3].BaikaKingaku = Currency::FromRaw(5000000);
  lines[8].BaikaKingaku = Currency::FromRaw(3000000);
  ASSERT_TRUE(fields.Fnc_SumTeiseiBaika());
  EXPECT_EQ(head.TeiseiBaikaKingakuGoukei.Bytes(), "1800     ");
  EXPECT_EQ(boxes.RText02[26].Text(), "1,800");

  // A corrected 0 is a correction; decimals stay exact and are rounded in the box.
  lines[2].TeiseiGenkaKingaku.Set("0");
  lines[2].GenkaKingaku = Currency::FromRaw(990000);
  lines[5].GenkaKingaku = Currency::FromRaw(12345675000);
  ASSERT_TRUE(fields.Fnc_SumTeiseiGenka());
  EXPECT_EQ(head.TeiseiGenkaKingakuGoukei.Bytes(), "1234567.5");
  EXPECT_EQ(boxes.RText02[24].Text(), "1,234,568");

  // A total the 9 characters cannot hold is no total rather than a cut one.
  lines[6].GenkaKingaku = Currency::FromRaw(100000000000000);
  EXPECT_FALSE(fields.Fnc_SumTeiseiGenka());
  EXPECT_EQ(head.TeiseiGenkaKingakuGoukei.Bytes(), std::string(9, ' '));
  EXPECT_EQ(boxes.RText02[24].Text(), "");
}

// Uses a plain TEST because the date routine is a free function that needs no slip, boxes or
// settings.
TEST(ShimebiDate, DayOfTheBillingMonthLoweredToItsEnd) {
  struct Case {
    const char* base;
    int16_t day;
    const char* date;
  };
  // February appears in a common year, a leap year and both kinds of century year: 2000 has a 29th
  // and 1900 has not. Day 0 and a negative day both give the month's end.
  const Case cases[] = {
      {"2013/02/01", 31, "2013/2/28"}, {"2013/02/01", 0, "2013/2/28"}, {"2013/02/01", -3, "2013/2/28"},
      {"2013/02/01", 29, "2013/2/28"}, {"2012/02/01", 31, "2012/2/29"}, {"2013/04/01", 30, "2013/4/30"},
      {"2013/04/01", 45, "2013/4/30"}, {"2013/12/01", 15, "2013/12/15"}, {"2000/02/01", 31, "2000/2/29"},
      {"1900/02/01", 31, "1900/2/28"},
  };
  for (const Case& c : cases) {
    std::string result;
    ASSERT_TRUE(Fnc_MakeShimebiDate(c.base, c.day, result)) << c.base << " " << c.day;
    EXPECT_EQ(result, c.date) << c.base << " " << c.day;
  }
  // The empty text and "2013-2" are shorter than the seven characters needed, "abcd" is no year,
  // and months 13 and 0 are out of range. The preset "kept" shows that a refused date leaves the
  // result alone.
  for (const char* bad : {"", "abcd/02/01", "2013/13/01", "2013/00/01", "2013-2"}) {
    std::string result = "kept";
    EXPECT_FALSE(Fnc_MakeShimebiDate(bad, 31, result)) << bad;
    EXPECT_EQ(result, "kept");
  }
}

TEST_F(FieldRoutinesTest, AppliesAProductToItsRowOnly) {
  // The product must exist in a ledger, because Fnc_SetSyouhinData reads the number again by its
  // record number.
  fixture::Ledgers ledgers;
  Typ_Goods product;
  product.SyouhinNo.Set("00123");
  product.Hinmei.Set("ボールペン黒");
  product.Iro.Set("黒");
  product.Irisu = 125;
  product.GenTanka = Currency::FromRaw(123450000);
  product.BaiTanka = Currency::FromRaw(1500000);
  const int32_t recNo = ledgers.AddProduct(product);
  ASSERT_NE(recNo, 0);

  Typ_DMeisai& line = slip.DMeisaiBuff[kWorking][2];
  // These values do not come from the product. They are set beforehand and compared with a
  // snapshot afterwards, to show that applying a product leaves the user's entries and the amounts
  // alone.
  line.Case = 30;
  line.Suuryou = 375;
  line.TeiseiSuuryou.Set("300");
  line.GenkaKingaku = Currency::FromRaw(777);
  line.TeiseiBaikaKingaku.Set("900");
  const Typ_DMeisai before = line;
  boxes.MText01[48].SetText("3");  // ケース of row 2
  int kikakuChanges = 0;
  // Box 42 is column 2 of row 2. The product has no text for it, and writing empty text into an
  // empty box must raise no Change.
  boxes.MText01[42].OnChange = [&] { ++kikakuChanges; };

  fields.GoodsBuff = product;
  ASSERT_TRUE(fields.Fnc_SetSyouhinData(2, recNo));
  EXPECT_EQ(boxes.MText01[40].Text(), "00123");
  EXPECT_EQ(boxes.MText01[41].Text(), "ボールペン黒");
  EXPECT_EQ(boxes.MText01[45].Text(), "黒");
  EXPECT_EQ(boxes.MText01[46].Text(), "12.5");
  EXPECT_EQ(boxes.MText01[54].Text(), "123.45");
  EXPECT_EQ(boxes.MText01[57].Text(), "150");
  EXPECT_EQ(boxes.MText01[48].Text(), "3");
  EXPECT_EQ(kikakuChanges, 0) << "an empty 規格 stays empty";
  EXPECT_EQ(line.SyouhinRecNo, recNo);
  EXPECT_EQ(line.Irisu, 125);
  // 123.45 has to pass through the cost rounding unchanged for this to hold.
  EXPECT_EQ(line.GenTanka, product.GenTanka);
  EXPECT_EQ(line.Hinmei.Bytes(), product.Hinmei.Bytes());
  EXPECT_EQ(line.Case, before.Case);
  EXPECT_EQ(line.Suuryou, before.Suuryou);
  EXPECT_EQ(line.TeiseiSuuryou.Bytes(), before.TeiseiSuuryou.Bytes());
  EXPECT_EQ(line.GenkaKingaku, before.GenkaKingaku);
  EXPECT_EQ(line.TeiseiBaikaKingaku.Bytes(), before.TeiseiBaikaKingaku.Bytes());
  // Boxes 20-39 are the row above; text in one of them would mean a wrong row offset.
  for (int k = 0; k < kLineColumns; ++k) EXPECT_EQ(boxes.MText01[20 + k].Text(), "") << "row 1 column " << k;

  // No product: the number box empties, the blank product's zeros show "0".
  fields.GoodsBuff = Typ_Goods{};
  // Record number 0 skips the ledger read, so only the number box ends up empty; the numeric boxes
  // show the zeros of the blank product.
  ASSERT_TRUE(fields.Fnc_SetSyouhinData(2, 0));
  EXPECT_EQ(boxes.MText01[40].Text(), "");
  EXPECT_EQ(boxes.MText01[46].Text(), "0");
  EXPECT_EQ(boxes.MText01[54].Text(), "0");
  EXPECT_EQ(boxes.MText01[57].Text(), "0");
  EXPECT_EQ(line.SyouhinRecNo, 0);
  // Rows run from 0 to 8, so 9 is refused although the record exists.
  EXPECT_FALSE(fields.Fnc_SetSyouhinData(9, recNo));
}

TEST_F(FieldRoutinesTest, AppliesACustomerToTheHeader) {
  Typ_Tokui customer;
  customer.TokuisakiNo.Set("0012");
  customer.SyaName.Set("丸山商事");
  customer.TenCode.Set("123456");
  customer.BunruiCode.Set("01");
  customer.DenpyouKubun.Set("11");
  customer.TorihikisakiCode.Set("654321");
  Typ_Tokui2 customer2;
  customer2.DenpyouSyurui = 1;
  fields.TokuiBuff = customer;  // TenName never written: NUL-filled
  fields.Tokui2Buff = customer2;
  // Filled in beforehand so that the check below can tell a box left alone from one that was
  // cleared.
  boxes.HText01[6].SetText("A1");
  ASSERT_TRUE(fields.Fnc_SetTokuisakiData(7));

  const Typ_DHead& head = slip.DHeadBuff[kWorking];
  EXPECT_EQ(boxes.HText01[0].Text(), "0012");
  EXPECT_EQ(boxes.HText01[1].Text(), "丸山商事");
  EXPECT_EQ(boxes.HText01[2].Text(), "");
  EXPECT_EQ(boxes.HText01[3].Text(), "123456");
  EXPECT_EQ(boxes.HText01[5].Text(), "11");
  EXPECT_EQ(boxes.HText01[6].Text(), "A1") << "the partner slip number is the user's";
  EXPECT_EQ(boxes.HText01[7].Text(), "654321");
  EXPECT_EQ(boxes.RText02[27].Text(), "2");
  EXPECT_EQ(head.TokuiRecNo, 7);
  // The header takes the name byte for byte, NULs included, while the box shows the same field as
  // empty text.
  EXPECT_EQ(head.TenName.Bytes(), std::string(20, '\0'));
  EXPECT_EQ(head.SyaName.Bytes(), customer.SyaName.Bytes());
  EXPECT_EQ(head.SyaTenCode.Bytes(), customer.TenCode.Bytes());
  EXPECT_EQ(head.DenpyouFlag[Typ_DHead::DenpyouSyurui], 1);

  // Applying the customer again with the other stored type checks both ends of the shift from 0/1
  // to "1"/"2".
  fields.Tokui2Buff.DenpyouSyurui = 0;
  ASSERT_TRUE(fields.Fnc_SetTokuisakiData(7));
  EXPECT_EQ(boxes.RText02[27].Text(), "1");
}

}  // namespace
}  // namespace slipentry

}  // namespace tavrel
