/*
 * Exercises the slip in memory: the clear with its two date presets, the comparison that decides
 * whether a save would store something else, the record copies, and the check for a line with
 * input. The tests work on SlipBuffers objects and plain records and open no ledger; where a date
 * is preset, today is pinned. SlipBuffers keeps a reference to its SlipSettings, so a test changes
 * an option in the settings object and the next call on the same buffers acts on it. The
 * comparison and the line check run from case tables, and each case starts from a freshly built
 * state.
 */
#include "apps/slipentry/slip/slip_buffers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "common/dates/dates.hpp"
#include "common/records/kanri_map.hpp"

namespace tavrel {

namespace slipentry {
namespace {

// Judges raw bytes, padding and unused text bytes included. A text field filled with spaces
// therefore fails here although it reads as blank, so the clear has to leave zero bytes and not
// spaces.
bool AllZero(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

TEST(SlipBuffers, ClearBlanksBothCopiesAndPresetsTheWorkingOrderDate) {
  // Pins what dates::Today() gives for as long as this object lives, so it has to be in scope at
  // both clears below.
  dates::ScopedToday today({2024, 3, 5});
  SlipSettings settings;
  SlipBuffers slip(settings);
  // Both copies are dirtied, and the line used is the last row, 8, so a clear that misses a copy
  // or stops short of the ninth row is caught.
  for (int copy : {kStored, kWorking}) {
    slip.DHeadBuff[copy].SyaName.Set("丸山商事");
    slip.DHeadBuff[copy].HacchuDate.Set("20231108");
    slip.DMeisaiBuff[copy][8].Suuryou = 30;
  }
  slip.LoadDHeadRecNo = 7;

  settings.OptionSetting.KanriByte[kanri_option::kOrderDateToday] = 1;
  ASSERT_TRUE(slip.Fnc_ClearDenpyouBuff());
  EXPECT_EQ(slip.DHeadBuff[kWorking].HacchuDate.Bytes(), "20240305");
  EXPECT_EQ(slip.DHeadBuff[kStored].HacchuDate.Bytes(), std::string(8, '\0'));
  // The order date is the one field allowed to survive the clear. Blanking it in a separate record
  // lets the whole remainder be compared with zero at once, without touching the slip under test.
  Typ_DHead rest = slip.DHeadBuff[kWorking];
  rest.HacchuDate.Clear();
  EXPECT_TRUE(AllZero(&rest, sizeof rest));
  EXPECT_TRUE(AllZero(&slip.DHeadBuff[kStored], sizeof(Typ_DHead)));
  EXPECT_TRUE(AllZero(slip.DMeisaiBuff, sizeof slip.DMeisaiBuff));
  EXPECT_EQ(slip.LoadDHeadRecNo, 7);  // the caller's

  // The second clear starts with 20240305 still in the working header. With the option off it has
  // to remove that date as well, so now the working copy must be zero throughout.
  settings.OptionSetting.KanriByte[kanri_option::kOrderDateToday] = 0;
  ASSERT_TRUE(slip.Fnc_ClearDenpyouBuff());
  EXPECT_TRUE(AllZero(slip.DHeadBuff, sizeof slip.DHeadBuff));
}

// The delivery preset follows the order date whenever it is set, the
// start-up preset included, across a month's and a year's end.
TEST(SlipBuffers, TheDeliveryDateFollowsThePresetOrderDate) {
  dates::ScopedToday today({2024, 12, 31});
  SlipSettings settings;
  SlipBuffers slip(settings);
  // Points into the settings the buffers refer to, so each option written through it takes effect
  // at the next call without building a new SlipBuffers.
  uint8_t* option = settings.OptionSetting.KanriByte;
  option[kanri_option::kOrderDateToday] = 1;
  option[kanri_option::kPresetDelivery] = 1;
  option[kanri_option::kDeliveryDays] = 1;
  ASSERT_TRUE(slip.Fnc_ClearDenpyouBuff());
  EXPECT_EQ(slip.DHeadBuff[kWorking].NouhinDate.Text(), "20250101");
  EXPECT_TRUE(slip.DeliveryPreset);
  EXPECT_TRUE(slip.DHeadBuff[kStored].NouhinDate.IsBlank());

  slip.DHeadBuff[kWorking].HacchuDate.Set("20240227");
  // 2024 is a leap year, so three days on from 27 February pass the 28th and the 29th and end on 1
  // March.
  option[kanri_option::kDeliveryDays] = 3;
  ASSERT_TRUE(slip.Fnc_PresetDeliveryDate());
  EXPECT_EQ(slip.DHeadBuff[kWorking].NouhinDate.Text(), "20240301");
  slip.DHeadBuff[kWorking].HacchuDate.Set("");
  ASSERT_TRUE(slip.Fnc_PresetDeliveryDate());
  EXPECT_TRUE(slip.DHeadBuff[kWorking].NouhinDate.IsBlank()) << "no order date, no delivery date";

  // Preset off: the order date alone, and nothing for the delivery date.
  option[kanri_option::kPresetDelivery] = 0;
  // The calls above left DeliveryPreset true. The clear has to reset it even though the preset is
  // off, or a later order date would carry a delivery date along.
  ASSERT_TRUE(slip.Fnc_ClearDenpyouBuff());
  EXPECT_TRUE(slip.DHeadBuff[kWorking].NouhinDate.IsBlank());
  EXPECT_FALSE(slip.DeliveryPreset);
  // False here reports that the option is off, not that something failed; the flag and the date
  // stay as they are.
  EXPECT_FALSE(slip.Fnc_PresetDeliveryDate());
  EXPECT_FALSE(slip.DeliveryPreset);
}

// What counts as a change of the recalled slip: what a save would store
// differently, not the bytes a box wrote back unchanged.
TEST(SlipBuffers, TheWorkingCopyDiffersWhenASaveWouldStoreSomethingElse) {
  SlipSettings settings;
  SlipBuffers slip(settings);
  Typ_DHead stored = Fnc_GetBlankDHead();
  stored.SyaName.Set("丸山商事");
  stored.HacchuDate.Set("20240115");
  stored.TokuiRecNo = 3;
  stored.MeisaiRecNo[0] = 11;
  stored.MeisaiRecNo[1] = 12;
  Typ_DMeisai lines[2] = {};
  for (int r = 0; r < 2; ++r) {
    // Number and text differ between the two lines while the quantity is the same, so the lines
    // remain distinguishable when a case moves or removes one.
    lines[r].GyouNo = static_cast<uint8_t>(r + 1);
    lines[r].Hinmei.Set("品" + std::to_string(r + 1));
    lines[r].Suuryou = 100;
  }
  struct Case {
    const char* what;
    std::function<void(SlipBuffers&)> edit;
    bool differs;
  };
  // The cases expecting false change bytes or row positions but nothing a save would store; those
  // expecting true change one stored value or the set of lines.
  const Case cases[] = {
      {"nothing", [](SlipBuffers&) {}, false},
      {"a blank text written back as spaces", [](SlipBuffers& s) { s.DHeadBuff[kWorking].Bin.Set(""); }, false},
      {"a text written back trimmed",
       [](SlipBuffers& s) { s.DHeadBuff[kWorking].SyaName.Set(" 丸山商事 "); }, false},
      {"a blank row opened between the lines",
       [](SlipBuffers& s) {
         s.DMeisaiBuff[kWorking][2] = s.DMeisaiBuff[kWorking][1];
         s.DMeisaiBuff[kWorking][1] = Fnc_GetBlankDMeisai();
       },
       false},
      {"a quantity", [](SlipBuffers& s) { s.DMeisaiBuff[kWorking][1].Suuryou = 110; }, true},
      {"a line's text emptied", [](SlipBuffers& s) { s.DMeisaiBuff[kWorking][0].Hinmei.Set(""); }, true},
      {"a line removed",
       [](SlipBuffers& s) {
         // The second line moves up and keeps its line number 2. Compacted, the working copy has
         // one line against two stored ones.
         s.DMeisaiBuff[kWorking][0] = s.DMeisaiBuff[kWorking][1];
         s.DMeisaiBuff[kWorking][1] = Fnc_GetBlankDMeisai();
       },
       true},
      {"a line added", [](SlipBuffers& s) { s.DMeisaiBuff[kWorking][2].Hinmei.Set("品3"); }, true},
      {"the customer taken off", [](SlipBuffers& s) { s.DHeadBuff[kWorking].TokuiRecNo = 0; }, true},
      {"a name", [](SlipBuffers& s) { s.DHeadBuff[kWorking].SyaName.Set("丸山"); }, true},
      {"the delivery date", [](SlipBuffers& s) { s.DHeadBuff[kWorking].NouhinDate.Set("20240116"); }, true},
      {"the slip type", [](SlipBuffers& s) { s.DHeadBuff[kWorking].DenpyouFlag[Typ_DHead::DenpyouSyurui] = 1; }, true},
      {"a total", [](SlipBuffers& s) { s.DHeadBuff[kWorking].BaikaKingakuGoukei = Currency::FromRaw(1); }, true},
  };
  for (const Case& c : cases) {
    // The clear also blanks rows 2 to 8, which the loop below does not refill, so an edit made
    // there by an earlier case cannot leak into this one.
    slip.Fnc_ClearDenpyouBuff();
    for (int copy : {kStored, kWorking}) {
      slip.DHeadBuff[copy] = stored;
      for (int r = 0; r < 2; ++r) slip.DMeisaiBuff[copy][r] = lines[r];
    }
    c.edit(slip);
    EXPECT_EQ(slip.WorkingDiffers(), c.differs) << c.what;
  }
}

TEST(SlipBuffers, CopiesAreByteForByte) {
  Typ_DHead head;
  auto headBytes = RecordBytes(head);
  // A nonzero pattern in the whole record shows that the copy takes the bytes as they are, whether
  // or not they form valid text or numbers. The line below uses another pattern, 0x5A.
  std::fill(headBytes.begin(), headBytes.end(), static_cast<char>(0xA5));
  const Typ_DHead headCopy = Fnc_CopyDHeadRecord(head);
  EXPECT_EQ(std::memcmp(&head, &headCopy, sizeof head), 0);
  Typ_DMeisai line;
  auto lineBytes = RecordBytes(line);
  std::fill(lineBytes.begin(), lineBytes.end(), static_cast<char>(0x5A));
  const Typ_DMeisai lineCopy = Fnc_CopyDMeisaiRecord(line);
  EXPECT_EQ(std::memcmp(&line, &lineCopy, sizeof line), 0);
}

TEST(SlipBuffers, LineInputIsAnyFieldButTheDeletedMarkThatDiffersFromBlank) {
  struct Case {
    const char* what;
    std::function<void(Typ_DMeisai&)> fill;
    bool hasInput;
  };
  // Each case expecting true fills a single field of a blank line, so that field alone must make
  // the line count. The text after a NUL is placed with memcpy and a length of 4, because the
  // bytes behind the NUL have to get into the field.
  const Case cases[] = {
      {"blank", [](Typ_DMeisai&) {}, false},
      {"spaces and the deleted mark",
       [](Typ_DMeisai& l) {
         l.Hinmei.Set("");
         l.TeiseiBaikaKingaku.Set("   ");
         l.DeleteMark = 1;
       },
       false},
      {"text after a NUL", [](Typ_DMeisai& l) { std::memcpy(l.Kikaku.bytes, "\0ABC", 4); }, false},
      {"product record only", [](Typ_DMeisai& l) { l.SyouhinRecNo = 7; }, true},
      {"line number only", [](Typ_DMeisai& l) { l.GyouNo = 3; }, true},
      {"negative quantity", [](Typ_DMeisai& l) { l.Suuryou = -5; }, true},
      {"unit cost", [](Typ_DMeisai& l) { l.GenTanka = Currency::FromRaw(1); }, true},
      {"selling amount", [](Typ_DMeisai& l) { l.BaikaKingaku = Currency::FromRaw(-10000); }, true},
      {"unit", [](Typ_DMeisai& l) { l.Tani.Set("個"); }, true},
      {"corrected quantity", [](Typ_DMeisai& l) { l.TeiseiSuuryou.Set("0"); }, true},
      {"upper product code", [](Typ_DMeisai& l) { l.SyouhinCode1.Set(" 4901"); }, true},
  };
  for (const Case& c : cases) {
    Typ_DMeisai line = Fnc_GetBlankDMeisai();
    c.fill(line);
    // Starts as the opposite of the expected answer, so a check that returns true without setting
    // its result fails in either direction.
    bool hasInput = !c.hasInput;
    ASSERT_TRUE(Fnc_CheckMeisaiInput(line, hasInput));
    EXPECT_EQ(hasInput, c.hasInput) << c.what;
  }
}

}  // namespace
}  // namespace slipentry

}  // namespace tavrel
