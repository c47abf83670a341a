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

bool AllZero(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

TEST(SlipBuffers, ClearBlanksBothCopiesAndPresetsTheWorkingOrderDate) {
  dates::ScopedToday today({2024, 3, 5});
  SlipSettings settings;
  SlipBuffers slip(settings);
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
  Typ_DHead rest = slip.DHeadBuff[kWorking];
  rest.HacchuDate.Clear();
  EXPECT_TRUE(AllZero(&rest, sizeof rest));
  EXPECT_TRUE(AllZero(&slip.DHeadBuff[kStored], sizeof(Typ_DHead)));
  EXPECT_TRUE(AllZero(slip.DMeisaiBuff, sizeof slip.DMeisaiBuff));
  EXPECT_EQ(slip.LoadDHeadRecNo, 7);  // the caller's

  settings.OptionSetting.KanriByte[kanri_option::kOrderDateToday] = 0;
  ASSERT_TRUE(slip.Fnc_ClearDenpyouBuff());
  EXPECT_TRUE(AllZero(slip.DHeadBuff, sizeof slip.DHeadBuff));
}

TEST(SlipBuffers, CopiesAreByteForByte) {
  Typ_DHead head;
  auto headBytes = RecordBytes(head);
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
    bool hasInput = !c.hasInput;
    ASSERT_TRUE(Fnc_CheckMeisaiInput(line, hasInput));
    EXPECT_EQ(hasInput, c.hasInput) << c.what;
  }
}

}  // namespace
}  // namespace slipentry

}  // namespace tavrel
