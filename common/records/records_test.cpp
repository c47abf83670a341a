// Disk images of the record types: every case fills some fields through the
// record API and compares the whole serialised record with the image the file
// layout prescribes (zero everywhere else).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/records/customer.hpp"
#include "common/records/invoice_layout.hpp"
#include "common/records/kanri.hpp"
#include "common/records/product.hpp"
#include "common/records/search_entry.hpp"
#include "common/records/slip.hpp"

namespace {

using namespace std::string_literals;

// Turns a record into the string of its disk bytes, the common form in which the tests below
// compare records. A packed struct has no padding, so two images are equal exactly when every
// stored byte is, including reserved fields and the NULs of unset texts.
template <class T>
std::string Image(const T& record) {
  // The span points into `record` itself, so the bytes are copied out with an explicit length.
  // Building the string from the pointer alone would stop at the first NUL, which in most records
  // is byte 0.
  auto bytes = RecordBytes(record);
  return std::string(bytes.data(), bytes.size());
}

// Gives the bytes a text field holds once it is set: the text, then spaces up to the field width.
// Padded("123", 25) is "123" and 22 spaces. A field that was never set stays NUL instead, so
// probes use this only for fields the case fills. The width must not be below the text length,
// since resize would then cut the text.
std::string Padded(std::string bytes, std::size_t width) {
  bytes.resize(width, ' ');
  return bytes;
}

// One run of expected bytes at an offset counted from the start of the record. A run may span
// several adjacent fields.
struct Probe {
  std::size_t offset;
  // Binary probes are written with the `s` suffix because they contain NULs. A plain literal would
  // convert to a string that ends at the first one, and the probe would silently cover fewer
  // bytes.
  std::string bytes;
};

// One record type under test. `serialise` is a function rather than a finished image, so the
// expectations inside it run in the test body, under the trace that names the record.
struct LayoutCase {
  const char* record;
  std::function<std::string()> serialise;
  std::vector<Probe> probes;
};

// Builds the table of cases. The fields chosen are often the last element of an array or sit next
// to another field, so that a wrong element size or count shifts a probe. Each case has to list a
// probe for every non-zero byte it causes, because the test expects zero elsewhere.
std::vector<LayoutCase> LayoutCases() {
  return {
      {"Typ_DHeadSearchEntry",
       [] {
         // Currency is stored as the number times 10,000 in eight little-endian bytes: 123 becomes
         // 1,230,000 = 0x12C4B0, hence B0 C4 12 at offset 79. The probe at 162 covers DeleteMark
         // and the first two elements of EntryFlag in one run.
         Typ_DHeadSearchEntry e = Fnc_GetBlankDHeadSearchEntry();
         EXPECT_TRUE(e.EntryKey.Set("123"));
         e.RecNo = 7;
         EXPECT_TRUE(Currency::FromInteger(123, e.JisyaDenpyouNo));
         e.DeleteMark = 1;
         e.EntryFlag[Typ_DHeadSearchEntry::PrintMark] = 1;
         e.EntryFlag[Typ_DHeadSearchEntry::MeisaiCount] = 6;
         return Image(e);
       },
       {{50, Padded("123", 25)},
        {75, "\x07\x00\x00\x00"s},
        {79, "\xB0\xC4\x12\x00\x00\x00\x00\x00"s},
        {162, "\x01\x01\x06"s}}},
      {"Typ_SearchBlock",
       [] {
         // 101 is 0x65 and 300 is 0x12C, so the second slot number needs two bytes and shows their
         // order. The part 2 keys fill their ten bytes and need no padding, while the
         // one-character part 3 keys do.
         Typ_SearchBlock b = Fnc_GetBlankDHeadSearchBlock();
         b.FirstSlot = 101;
         b.LastSlot = 300;
         b.LowKey.Set("0000000012");
         b.HighKey.Set("0000000042");
         b.LowKeyPart2.Set("0020240131");
         b.HighKeyPart2.Set("0020241231");
         b.LowKeyPart3.Set("3");
         b.HighKeyPart3.Set("4");
         return Image(b);
       },
       {{8, "\x65\x00\x00\x00\x2C\x01\x00\x00"s},
        {16, Padded("0000000012", 25)},
        {41, Padded("0000000042", 25)},
        {66, "0020240131"},
        {76, "0020241231"},
        {86, Padded("3", 10)},
        {96, Padded("4", 10)}}},
      {"Typ_Kanri",
       [] {
         // The -1 in the last KanriLong element ends at byte 99 and KanriLong2 starts at 100, so
         // one eight-byte probe at 96 pins the border between the two arrays.
         Typ_Kanri k = Fnc_GetBlankKanri();
         k.KanriName[2].Set("X");
         k.KanriLong[9] = -1;
         k.KanriLong2[0] = 2;
         k.KanriByte[97] = 2;  // data version of record 24
         return Image(k);
       },
       {{40, Padded("X", 20)}, {96, "\xFF\xFF\xFF\xFF\x02\x00\x00\x00"s}, {237, "\x02"s}}},
      {"Typ_FKeyTable",
       [] {
         // Element 9 at byte 18 and again at byte 58 fixes both arrays as two-byte numbers, the
         // second one starting at byte 40.
         Typ_FKeyTable t = Fnc_GetBlankFKeyTable();
         t.KeyIdx[9] = 16;
         t.KeyCode[9] = 27;
         return Image(t);
       },
       {{18, "\x10\x00"s}, {58, "\x1B\x00"s}}},
      {"Typ_Text256",
       [] {
         // The text is converted from the source encoding to Shift_JIS: the two characters become
         // the three bytes 20 97 6C. The field width counts those bytes, not characters.
         Typ_Text256 t = Fnc_GetBlankText256();
         t.TextData.Set(" 様");
         return Image(t);
       },
       {{0, Padded(" \x97\x6C", 256)}}},
      {"Typ_PrintOption",
       [] {
         // 11.0f is 0x41300000, stored low byte first as 00 00 30 41. Element 20 of PrtAlign lands
         // on byte 97, directly before the two single-byte flags that end the 100-byte record.
         Typ_PrintOption o = Fnc_GetBlankPrintOption();
         o.FontName.Set("ＭＳ 明朝");
         o.FontSize = 11.0f;
         o.PaperWidth = 11;
         o.PaperHeight = 5;
         o.PSAssign = 1;
         o.PrtAlign[20] = 1;
         o.DpNoPrint = 2;
         o.SetDefPerChk = 1;
         return Image(o);
       },
       {{0, Padded("\x82\x6C\x82\x72 \x96\xBE\x92\xA9", 64)},
        {64, "\x00\x00\x30\x41\x0B\x00\x00\x00\x05\x00\x00\x00\x01"s},
        {97, "\x01\x02\x01"s}}},
      {"Typ_KanriRaw",
       [] {
         // The last RawByte element sits at byte 239, the final byte of the record, so the array
         // starts at byte 80.
         Typ_KanriRaw r = Fnc_GetBlankKanriRaw();
         r.RawLong[1] = 200;
         r.RawLong2[0] = 1;
         r.RawByte[159] = 127;
         return Image(r);
       },
       {{4, "\xC8\x00\x00\x00"s}, {40, "\x01\x00\x00\x00"s}, {239, "\x7F"s}}},
      {"Typ_DHead",
       [] {
         // The probe at 8 runs through three adjacent fields: the mark (01), customer 12 (0C 00 00
         // 00) and 1234 x 10,000 = 0xBC4B20. Array elements are checked by their computed place:
         // RanL[4] at 482 + 4 x 22 = 570, MeisaiRecNo[8] at 612 + 8 x 4 = 644.
         Typ_DHead h = Fnc_GetBlankDHead();
         h.DeleteMark = 1;
         h.TokuiRecNo = 12;
         EXPECT_TRUE(Currency::FromInteger(1234, h.JisyaDenpyouNo));
         h.AiteDenpyouNo.Set("00000001234");
         h.RanB[0].Set("1");
         h.RanL[4].Set("L5");
         h.JitsuNouhinDate.Set("20240201");
         h.DenpyouFlag[Typ_DHead::DenpyouSyurui] = 1;
         h.MeisaiRecNo[8] = 99;
         h.JisyaDenpyouNoText.Set("1234");
         h.SeikyuDate.Set("20240131");
         return Image(h);
       },
       {{8, "\x01\x0C\x00\x00\x00\x20\x4B\xBC\x00\x00\x00\x00\x00"s},
        {77, "00000001234"},
        {160, Padded("1", 4)},
        {570, Padded("L5", 22)},
        {592, "20240201"},
        {604, "\x01"s},
        {644, "\x63\x00\x00\x00"s},
        {692, "1234    20240131"}}},
      {"Typ_DMeisai",
       [] {
         // Half-width kana take one byte each, so three characters give three bytes. The last
         // probe is split into two literals because a hex escape takes in every hex digit that
         // follows; written as one, \x01 would swallow the digits of the code.
         Typ_DMeisai m = Fnc_GetBlankDMeisai();
         m.GyouNo = 9;
         m.Suuryou = 125;
         m.Hinmei.Set("ﾀｵﾙ");
         m.GenTanka = Currency::FromRaw(12340000);
         m.DeleteMark = 1;
         m.SyouhinCode1.Set("4901234567890");
         return Image(m);
       },
       {{0, "\x09"s},
        {5, "\x7D\x00\x00\x00"s},
        {13, Padded("\xC0\xB5\xD9", 25)},
        {106, "\x20\x4B\xBC\x00\x00\x00\x00\x00"s},
        {156, "\x01" "4901234567890"s}}},
      {"Typ_Tokui",
       [] {
         // TokuiReservedInt2 holds the last two bytes, 86 and 87, so its FF FF also marks the end
         // of the 88-byte record.
         Typ_Tokui t = Fnc_GetBlankTokui();
         t.TokuisakiNo.Set("0012");
         t.TenName.Set("本店");
         t.SyaName.Set("ABC");
         t.TokuiReservedInt2 = -1;
         return Image(t);
       },
       {{20, Padded("0012", 8)},
        {28, Padded("\x96\x7B\x93\x58", 20)},
        {48, Padded("ABC", 20)},
        {86, "\xFF\xFF"s}}},
      {"Typ_Tokui2",
       [] {
         // FromRaw takes the stored integer itself: 80,000 stands for 8 and appears as 0x13880.
         // Bikou[1] at 268 with a width of 50 ends exactly where Shimebi begins.
         Typ_Tokui2 t = Fnc_GetBlankTokui2();
         t.Bikou[1].Set("B");
         t.Shimebi = 31;
         t.SyouhizeiRitsu = Currency::FromRaw(80000);
         t.SeikyusyoHikae = 1;
         return Image(t);
       },
       {{268, Padded("B", 50)},
        {318, "\x1F\x00"s},
        {324, "\x80\x38\x01\x00\x00\x00\x00\x00"s},
        {335, "\x01"s}}},
      {"Typ_TokuiSearchEntry",
       [] {
         // All four filled fields are adjacent, so a single probe from 50 to 113 checks their
         // widths and order together.
         Typ_TokuiSearchEntry e = Fnc_GetBlankTokuiSearchEntry();
         e.EntryKey.Set("0012");
         e.RecNo = 3;
         e.SyaName.Set("S");
         e.TenName.Set("T");
         return Image(e);
       },
       {{50, Padded("0012", 20) + "\x03\x00\x00\x00"s + Padded("S", 20) + Padded("T", 20)}}},
      {"Typ_Goods",
       [] {
         // Code 2 is expected near the front and code 1 at the end, which would expose the two
         // being swapped. Raw 10,000 and 1,500,000 are the Currency values 1 and 150.
         Typ_Goods g = Fnc_GetBlankGoods();
         g.SyouhinCode2.Set("C2");
         g.SyouhinNo.Set("00010");
         g.Hinmei.Set("N");
         g.Irisu = 125;
         g.GenTanka = Currency::FromRaw(10000);
         g.BaiTanka = Currency::FromRaw(1500000);
         g.SyouhinCode1.Set("C1");
         return Image(g);
       },
       {{8, Padded("C2", 13) + Padded("00010", 8) + Padded("N", 25)},
        {111, "\x7D\x00\x00\x00"s},
        {123, "\x10\x27\x00\x00\x00\x00\x00\x00\x60\xE3\x16\x00\x00\x00\x00\x00"s + Padded("C1", 13)}}},
      {"Typ_GoodsSearchEntry",
       [] {
         // 258 is 0x0102, so its two low bytes differ and a reversed byte order would show.
         Typ_GoodsSearchEntry e = Fnc_GetBlankGoodsSearchEntry();
         e.EntryKey.Set("00010");
         e.RecNo = 258;
         e.Hinmei.Set("N");
         return Image(e);
       },
       {{50, Padded("00010", 25) + "\x02\x01\x00\x00"s + Padded("N", 25)}}},
      {"Typ_SeikyuItem",
       [] {
         // The flags set to -1 are two bytes wide and appear as FF FF. The last two are adjacent
         // and share the probe at 128, which reaches the end of the 132-byte record.
         Typ_SeikyuItem i = Fnc_GetBlankSeikyuItem();
         i.ItemFontName.Set("ｺﾞｼｯｸ");
         i.ItemBold = -1;
         i.ItemX = 67.5f;
         i.BaseValue[4] = 19.0f;
         i.BaseOption = 1;
         i.CommaFlag[5] = 1;
         i.ItemUnderline = -1;
         i.ItemPrint = -1;
         return Image(i);
       },
       {{0, Padded("\xBA\xDE\xBC\xAF\xB8", 64)},
        {68, "\xFF\xFF\x00\x00\x87\x42"s},
        {94, "\x00\x00\x98\x41"s},
        {118, "\x01"s},
        {124, "\x01"s},
        {128, "\xFF\xFF\xFF\xFF"s}}},
      {"Typ_Keisen",
       [] {
         // The count takes two bytes, so the floats start at offset 2, off their natural
         // alignment. The colour is a four-byte number whose top byte stays 0.
         Typ_Keisen k = Fnc_GetBlankKeisen();
         k.KeisenCount = 29;
         k.KeisenX1[0] = 9.0f;
         k.KeisenY2[7] = 9.0f;
         k.KeisenWidth[1] = 5;
         k.KeisenKind[0] = 2;
         k.KeisenColor[0] = 0xCCCCCC;
         return Image(k);
       },
       {{0, "\x1D\x00\x00\x00\x10\x41"s},
        {126, "\x00\x00\x10\x41"s},
        {132, "\x05\x00"s},
        {162, "\x02\x00"s},
        {178, "\xCC\xCC\xCC\x00"s}}},
  };
}

// Starts each expected image as zeros of the actual length and lays the probes over it, so a stray
// write into any unprobed byte fails as well. The length is taken from the record and therefore
// not tested here; the blank-record test below pins it.
TEST(RecordLayout, SerialisedRecordsMatchTheDiskImage) {
  for (const LayoutCase& c : LayoutCases()) {
    SCOPED_TRACE(c.record);
    std::string actual = c.serialise();
    std::string expected(actual.size(), '\0');
    for (const Probe& p : c.probes) {
      // Keeps `replace` within the string: a probe past the end would lengthen the image or throw.
      // Being an ASSERT, it ends the whole test, so later record types are not checked.
      ASSERT_LE(p.offset + p.bytes.size(), expected.size());
      expected.replace(p.offset, p.bytes.size(), p.bytes);
    }
    // Comparing byte by byte reports the offset of the first difference, which can be looked up
    // directly in the offset comments of the structs.
    for (std::size_t i = 0; i < actual.size(); ++i) {
      ASSERT_EQ(static_cast<unsigned char>(actual[i]), static_cast<unsigned char>(expected[i]))
          << "byte " << i;
    }
  }
}

// Comparing with a string of `used` NULs checks the length and the content at once. The lengths
// are written as plain numbers, not as sizeof, so a changed struct cannot adjust its own
// expectation.
TEST(RecordLayout, BlankRecordsAreAllZeroAtTheirUsedLength) {
  struct Blank {
    const char* routine;
    std::string image;
    std::size_t used;
  };
  const Blank blanks[] = {
      {"Kanri", Image(Fnc_GetBlankKanri()), 240},
      {"FKeyTable", Image(Fnc_GetBlankFKeyTable()), 80},
      {"Text256", Image(Fnc_GetBlankText256()), 256},
      {"PrintOption", Image(Fnc_GetBlankPrintOption()), 100},
      {"KanriRaw", Image(Fnc_GetBlankKanriRaw()), 240},
      {"Goods", Image(Fnc_GetBlankGoods()), 152},
      {"GoodsSearchEntry", Image(Fnc_GetBlankGoodsSearchEntry()), 256},
      {"GoodsSearchBlock", Image(Fnc_GetBlankGoodsSearchBlock()), 128},
      {"Tokui", Image(Fnc_GetBlankTokui()), 88},
      {"Tokui2", Image(Fnc_GetBlankTokui2()), 342},
      {"TokuiSearchEntry", Image(Fnc_GetBlankTokuiSearchEntry()), 256},
      {"TokuiSearchBlock", Image(Fnc_GetBlankTokuiSearchBlock()), 128},
      {"DHead", Image(Fnc_GetBlankDHead()), 708},
      {"DMeisai", Image(Fnc_GetBlankDMeisai()), 170},
      {"DHeadSearchEntry", Image(Fnc_GetBlankDHeadSearchEntry()), 256},
      {"DHeadSearchBlock", Image(Fnc_GetBlankDHeadSearchBlock()), 128},
      {"SeikyuItem", Image(Fnc_GetBlankSeikyuItem()), 132},
      {"Keisen", Image(Fnc_GetBlankKeisen()), 256},
      {"SearchMirror", Image(Typ_SearchMirror{}), 4},
      {"SCheck", Image(Typ_SCheck{}), 4},
  };
  for (const Blank& b : blanks) {
    SCOPED_TRACE(b.routine);
    EXPECT_EQ(b.image, std::string(b.used, '\0'));
  }
}

TEST(RecordBytes, WritesOnlyTheUsedLengthAndReadsShortSlotsAsZero) {
  Typ_DHead head = Fnc_GetBlankDHead();
  head.TokuiRecNo = 5;
  head.SeikyuDate.Set("20240131");

  // The filler 0xEE differs from anything the record writes at its end, so the 60 bytes from 708
  // to 767 reveal any write beyond the used length.
  std::vector<char> slot(kDHeadSlotLength, '\xEE');
  ASSERT_TRUE(ToBytes(head, std::span<char>(slot)));
  EXPECT_EQ(std::string(slot.begin(), slot.begin() + 708), Image(head));
  EXPECT_EQ(std::string(slot.begin() + 708, slot.end()), std::string(60, '\xEE'));

  // 700 bytes is 8 short of the record. The untouched filler shows that the size is checked before
  // copying, with no partial write.
  std::vector<char> tooShort(700, '\x11');
  EXPECT_FALSE(ToBytes(head, std::span<char>(tooShort)));
  EXPECT_EQ(tooShort, std::vector<char>(700, '\x11'));

  // A whole slot reads back; the slot tail is ignored.
  Typ_DHead back;
  FromBytes(std::span<const char>(slot), back);
  EXPECT_EQ(Image(back), Image(head));
  // SeikyuDate is the last field, bytes 700 to 707, so reading it back shows that the copy reaches
  // the end of the record.
  EXPECT_EQ(back.SeikyuDate.Text(), "20240131");

  // A file ending inside the record: the missing bytes read as zero, whatever
  // the buffer held before.
  back.MeisaiRecNo[0] = 77;
  // 13 bytes are the 8 reserved ones, DeleteMark and the 4 of TokuiRecNo, so the cut falls exactly
  // behind the customer number. That field must survive and everything after it must be zero,
  // including the 77 set just before.
  FromBytes(std::span<const char>(slot.data(), 13), back);
  EXPECT_EQ(back.TokuiRecNo, 5);
  EXPECT_EQ(back.MeisaiRecNo[0], 0);
  EXPECT_EQ(back.SeikyuDate.Text(), "");
}

TEST(RecordBytes, NumberFieldsCanBeUsedLikeNumbers) {
  // Fields at odd offsets bound to references and updated in place (the
  // sanitizer build checks the alignment).
  Typ_DHeadSearchEntry e = Fnc_GetBlankDHeadSearchEntry();
  e.RecNo = 41;
  ++e.RecNo;
  std::vector<int32_t> recNos;
  recNos.push_back(e.RecNo);
  // The explicit template argument is needed because the field's type and int differ, and std::max
  // cannot deduce one common type from them.
  EXPECT_EQ(std::max<int32_t>(e.RecNo, 7), 42);
  EXPECT_EQ(recNos, std::vector<int32_t>{42});

  Typ_Kanri k = Fnc_GetBlankKanri();
  k.KanriLong[0] += 3;
  k.KanriLong[0] -= 1;
  // Post-increment must return the old value, 0 + 3 - 1 = 2, and leave 3 in the field, which the
  // next line reads.
  EXPECT_EQ(k.KanriLong[0]++, 2);
  EXPECT_EQ(std::to_string(k.KanriLong[0]), "3");

  Typ_SeikyuItem item = Fnc_GetBlankSeikyuItem();
  item.ItemY = 21.425f;
  EXPECT_FLOAT_EQ(item.ItemY, 21.425f);
}

// The copies are compared as images, so reserved and spare bytes count too. EntrySpare[62] is byte
// 255, the last of the slip entry, and would be lost by a copy that handled only the named fields.
TEST(SearchEntryCopy, CopiesEveryByte) {
  Typ_DHeadSearchEntry e = Fnc_GetBlankDHeadSearchEntry();
  e.EntryKey.Set("0000000012");
  e.EntryKeyPart3.Set("0020240131");
  e.EntrySpare[62] = 9;
  EXPECT_EQ(Image(Fnc_CopyDHeadSearchEntry(e)), Image(e));

  Typ_TokuiSearchEntry t = Fnc_GetBlankTokuiSearchEntry();
  t.RecNo = 4;
  t.TenName.Set("T");
  EXPECT_EQ(Image(Fnc_CopyTokuiSearchEntry(t)), Image(t));

  Typ_GoodsSearchEntry g = Fnc_GetBlankGoodsSearchEntry();
  g.Hinmei.Set("N");
  EXPECT_EQ(Image(Fnc_CopyGoodsSearchEntry(g)), Image(g));
}

}  // namespace
