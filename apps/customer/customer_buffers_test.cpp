// The boxes of the customer form and the two customer records: what each box
// stores and what a stored customer shows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "apps/customer/customer_buffers.hpp"
#include "common/records/record_bytes.hpp"

namespace kulmeth {

namespace {

template <class T>
std::string BytesOf(const T& record) {
  return std::string(RecordBytes(record).data(), sizeof(T));
}

// Boxes as the form shows them after Fnc_ClearData, with a name.
CustomerBoxTexts ClearedBoxes() {
  CustomerBoxTexts b;
  b[1] = "丸山商事";
  b[7] = "2";
  b[15] = "31";
  b[16] = "0";
  b[17] = "31";
  b[18] = "1";
  b[19] = "0";
  b[20] = "0";
  b[21] = "1";
  return b;
}

// The numbers are stored as they read (the form has checked them against
// their boxes' domains); a text that is no whole number, or one its field
// cannot hold, is refused.
TEST(CustomerBoxes, NumberBoxesStoreTheirValues) {
  struct Case {
    int box;
    const char* text;
    bool ok;
    int64_t stored;  // the field's value after the conversion
  };
  const Case cases[] = {
      {15, "0", true, 0},      {15, "31", true, 31},    {15, "01", true, 1},      {17, "0", true, 0},
      {17, "10", true, 10},    {16, "2", true, 2},      {16, "1.0", true, 1},     {7, "1", true, 0},
      {7, "2", true, 1},       {18, "0", true, 0},      {18, "1", true, 1},       {20, "1", true, 1},
      {21, "0", true, 0},      {19, "100", true, 1000000}, {19, "8.5", true, 85000}, {19, "0", true, 0},
      {15, "ab", false, 0},    {15, "", false, 0},      {15, "2.5", false, 0},    {16, "40000", false, 0},
      {7, "0", false, 0},      {18, "256", false, 0},   {18, "-1", false, 0},     {19, "x", false, 0},
      {19, "", false, 0},
  };
  for (const Case& c : cases) {
    CustomerBoxTexts boxes = ClearedBoxes();
    boxes[static_cast<std::size_t>(c.box)] = c.text;
    Typ_Tokui tokui{};
    Typ_Tokui2 tokui2{};
    ASSERT_EQ(Fnc_CustomerBoxesToBuff(boxes, "0012", tokui, tokui2), c.ok) << "box " << c.box << " \"" << c.text << "\"";
    if (!c.ok) continue;
    int64_t stored = 0;
    switch (c.box) {
      case 7: stored = tokui2.DenpyouSyurui; break;
      case 15: stored = tokui2.Shimebi; break;
      case 16: stored = tokui2.SeikyuTsuki; break;
      case 17: stored = tokui2.SeikyuBi; break;
      case 18: stored = tokui2.SyouhizeiUmu; break;
      case 19: stored = tokui2.SyouhizeiRitsu.raw; break;
      case 20: stored = tokui2.SeikyusyoKingaku; break;
      default: stored = tokui2.SeikyusyoHikae; break;
    }
    EXPECT_EQ(stored, c.stored) << "box " << c.box << " \"" << c.text << "\"";
  }
  // 請求消費税率 10 as stored bytes 324-331 of TOKUI2.
  CustomerBoxTexts boxes = ClearedBoxes();
  boxes[19] = "10";
  Typ_Tokui tokui{};
  Typ_Tokui2 tokui2{};
  ASSERT_TRUE(Fnc_CustomerBoxesToBuff(boxes, "0012", tokui, tokui2));
  const auto bytes = RecordBytes(tokui2);
  const unsigned char expected[8] = {0xA0, 0x86, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(bytes.data() + 324, expected, 8), 0);
}

TEST(CustomerBoxes, TextsAreTrimmedOrLoseTrailingBlanksAndPaddedToTheirWidth) {
  CustomerBoxTexts boxes = ClearedBoxes();
  boxes[1] = "  丸山商事  ";
  boxes[2] = " 本店";
  boxes[3] = " 12 ";
  boxes[8] = " 100-0001 ";
  boxes[9] = "  東京都千代田区  ";
  boxes[13] = " 03-1234 ";
  boxes[22] = " 備考 ";
  Typ_Tokui tokui{};
  Typ_Tokui2 tokui2{};
  tokui.TokuiReserved[0] = 7;  // fields no box shows keep their bytes
  tokui2.Tokui2Reserved[5] = 9;
  ASSERT_TRUE(Fnc_CustomerBoxesToBuff(boxes, "0012", tokui, tokui2));
  EXPECT_EQ(std::string(tokui.TokuisakiNo.Bytes()), "0012    ");
  EXPECT_EQ(tokui.SyaName.Text(0), "丸山商事            ");
  EXPECT_EQ(tokui.TenName.Text(0), "本店                ");
  EXPECT_EQ(tokui.TenCode.Text(0), "12          ");
  EXPECT_EQ(tokui2.YuubinNo.Text(0), "100-0001");
  EXPECT_EQ(tokui2.Address[0].Text(0).substr(0, 23), "  東京都千代田区");
  EXPECT_EQ(tokui2.Fax.Text(0), " 03-1234            ");
  EXPECT_EQ(tokui2.Bikou[0].Text(3), " 備考");
  EXPECT_EQ(tokui2.Address[1].Text(0), std::string(50, ' '));
  EXPECT_EQ(tokui.TokuiReserved[0], 7);
  EXPECT_EQ(tokui2.Tokui2Reserved[5], 9);
  Fnc_ClearCustomerReserved(tokui, tokui2);
  EXPECT_EQ(tokui.TokuiReserved[0], 0);
  EXPECT_EQ(tokui2.Tokui2Reserved[5], 0);
}

// A customer shown and stored again without a change keeps every byte: the
// text fields whose boxes still show them are not stored anew (the empty
// postal code shown as "-", leading blanks a box cannot show, a character
// with two codes). A box changed, or emptied, stores its text.
TEST(CustomerBoxes, BoxesThatStillShowTheirFieldsKeepItsBytes) {
  // A customer as a writer stored it, some fields as no box shows them.
  Typ_Tokui tokui{};
  Typ_Tokui2 tokui2{};
  ASSERT_TRUE(Fnc_CustomerBoxesToBuff(ClearedBoxes(), "0012", tokui, tokui2));
  tokui.TenName.Set("本店");
  tokui2.Address[0].Set("  東京都千代田区");
  tokui2.Bikou[0].SetBytes("\xED\x40");  // NEC-selected IBM code: encodes back as FA 5C
  tokui2.Shimebi = 0;
  tokui2.SeikyuTsuki = 2;
  tokui2.SeikyuBi = 31;
  tokui2.DenpyouSyurui = 1;
  tokui2.SyouhizeiRitsu = Currency::FromRaw(1000000);
  const Typ_Tokui tokuiBefore = tokui;
  const Typ_Tokui2 tokui2Before = tokui2;
  CustomerBoxTexts boxes = Fnc_CustomerBuffToBoxes(tokui, tokui2);
  ASSERT_EQ(boxes[8], "-");
  ASSERT_TRUE(Fnc_CustomerBoxesToBuff(boxes, boxes[0], tokui, tokui2));
  EXPECT_EQ(BytesOf(tokui), BytesOf(tokuiBefore));
  EXPECT_EQ(BytesOf(tokui2), BytesOf(tokui2Before));

  boxes[8] = "100-0001";
  boxes[9] = "大阪府";
  boxes[1] = "";
  ASSERT_TRUE(Fnc_CustomerBoxesToBuff(boxes, boxes[0], tokui, tokui2));
  EXPECT_EQ(tokui2.YuubinNo.Bytes(), "100-0001");
  EXPECT_EQ(tokui2.Address[0].Text(0).substr(0, 9), "大阪府");
  EXPECT_EQ(tokui.SyaName.Bytes(), std::string(20, ' '));

  // A blank record (a new customer) stores its empty boxes as blanks.
  Typ_Tokui fresh{};
  Typ_Tokui2 fresh2{};
  ASSERT_TRUE(Fnc_CustomerBoxesToBuff(ClearedBoxes(), "0013", fresh, fresh2));
  EXPECT_EQ(fresh.TenName.Bytes(), std::string(20, ' '));
  EXPECT_EQ(fresh2.YuubinNo.Bytes(), std::string(8, ' '));
}

TEST(CustomerBoxes, StoredCustomerShows) {
  Typ_Tokui tokui{};
  Typ_Tokui2 tokui2{};
  tokui.TokuisakiNo.Set("0012");
  tokui.SyaName.Set("丸山商事");
  tokui2.DenpyouSyurui = 0;
  tokui2.Shimebi = 20;
  tokui2.SeikyuTsuki = 1;
  tokui2.SeikyuBi = 31;
  tokui2.SyouhizeiUmu = 1;
  tokui2.SyouhizeiRitsu = Currency::FromRaw(85000);
  tokui2.SeikyusyoHikae = 1;
  CustomerBoxTexts t = Fnc_CustomerBuffToBoxes(tokui, tokui2);
  EXPECT_EQ(t[0], "0012");
  EXPECT_EQ(t[1], "丸山商事");
  EXPECT_EQ(t[2], "");  // never written: NUL bytes
  EXPECT_EQ(t[7], "1");
  EXPECT_EQ(t[8], "-");  // no postal code
  EXPECT_EQ(t[15], "20");
  EXPECT_EQ(t[16], "1");
  EXPECT_EQ(t[17], "31");
  EXPECT_EQ(t[18], "1");
  EXPECT_EQ(t[19], "8.5");
  EXPECT_EQ(t[20], "0");
  EXPECT_EQ(t[21], "1");
  struct Case {
    const char* stored;
    const char* shown;
  };
  for (const Case& c : {Case{"1234567", "123-4567"}, Case{"123-4567", "123-4567"}, Case{"12", "12-"},
                        Case{"1234", "123-4"}}) {
    tokui2.YuubinNo.Set(c.stored);
    EXPECT_EQ(Fnc_CustomerBuffToBoxes(tokui, tokui2)[8], c.shown) << c.stored;
  }
  tokui2.SyouhizeiRitsu = Currency::FromRaw(100000);
  EXPECT_EQ(Fnc_CustomerBuffToBoxes(tokui, tokui2)[19], "10");
}

}  // namespace

}  // namespace kulmeth
