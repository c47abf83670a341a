/*
 * Checks the numbering rules with tables of inputs and expected results, first for the pure
 * functions and then against a ledger fixture with stored slips. Where a function must refuse, the
 * table holds nullptr and only the return value is checked. The partner number test looks at the
 * raw bytes of the field, so padding and untouched storage count as well.
 */
#include "apps/slipentry/slip/numbering.hpp"

#include <gtest/gtest.h>

#include <string>

#include "common/dates/dates.hpp"
#include "common/records/kanri_map.hpp"
#include "testing/ledgers/ledgers.hpp"

namespace tavrel {

namespace slipentry {
namespace {

TEST(Numbering, RunningNumbersStayWithinEightDigits) {
  // The cases sit on both sides of each wrap: 99999999 stays, 100000000 starts again at 1, and
  // 199999998 is the last number of the second round.
  const std::pair<int32_t, int64_t> cases[] = {
      {1, 1}, {99999999, 99999999}, {100000000, 1}, {100000005, 6}, {199999998, 99999999}, {199999999, 1},
  };
  for (const auto& [source, expected] : cases) {
    Currency number;
    ASSERT_TRUE(Fnc_GetNewDenpyouNo(source, number));
    EXPECT_EQ(number, Currency::FromRaw(expected * Currency::kScale)) << source;
  }
}

TEST(Numbering, PrefixIsTheYearAndMonthOfTheGoverningDate) {
  // Fixes the current day for kind 1, so that its expected prefix "2311" does not depend on when
  // the test runs.
  dates::ScopedToday today({2023, 11, 8});
  struct Case {
    int16_t kind;
    const char* hacchu;
    const char* nouhin;
    const char* prefix;  // nullptr: no prefix
  };
  const Case cases[] = {
      {1, "", "", "2311"},
      {2, "20240612", "20240701", "2406"},
      {3, "20240612", "20240701", "2407"},
      {3, "20240612", "", nullptr},
      {2, "", "20240701", nullptr},
      {2, "20240230", "", nullptr},  // no such day
      {2, "2024/6/1", "", nullptr},
      {0, "20240612", "20240701", nullptr},
  };
  for (const Case& c : cases) {
    Typ_DHead head = Fnc_GetBlankDHead();
    // An empty string in the table leaves the date as the blank record has it instead of setting
    // an empty text.
    if (*c.hacchu) head.HacchuDate.Set(c.hacchu);
    if (*c.nouhin) head.NouhinDate.Set(c.nouhin);
    std::string prefix = "keep";
    EXPECT_EQ(DenpyouNoPrefix(c.kind, head, prefix), c.prefix != nullptr) << c.kind << " " << c.hacchu;
    if (c.prefix) {
      EXPECT_EQ(prefix, c.prefix);
    }
  }
}

TEST(Numbering, SerialFollowsTheHighestNumberOfThePrefix) {
  struct Case {
    const char* found;
    const char* next;  // nullptr: the month is full
  };
  // The found number is usable only with eight digits and the prefix 2311; the other entries
  // restart at 0001. 23110099 shows the carry to 0100 with the serial still four digits wide.
  const Case cases[] = {
      {"", "23110001"},
      {"23110007", "23110008"},
      {"23110099", "23110100"},
      {"23100042", "23110001"},  // an earlier month
      {"2311", "23110001"},      // not a dated number
      {"2311x001", "23110001"},
      {"23119998", "23119999"},
      {"23119999", nullptr},
  };
  for (const Case& c : cases) {
    std::string next = "keep";
    EXPECT_EQ(NextSerialDenpyouNo("2311", c.found, next), c.next != nullptr) << c.found;
    if (c.next) {
      EXPECT_EQ(next, c.next) << c.found;
    }
  }
}

TEST(Numbering, NextNumberComesFromTheOwnNumberTable) {
  fixture::Ledgers ledgers;
  ledgers.SetDenpyouNoKind(1);
  std::string next;
  EXPECT_EQ(NextDenpyouNoOfPrefix("2311", next), Numbering::Numbered);
  EXPECT_EQ(next, "23110001");

  fixture::SlipFields slip;
  // A slip of October is stored, but the search for 2311 must still begin at 0001.
  slip.ownNo = "23100042";
  ASSERT_NE(ledgers.AddSlip(slip), 0);
  EXPECT_EQ(NextDenpyouNoOfPrefix("2311", next), Numbering::Numbered);
  EXPECT_EQ(next, "23110001");
  slip.ownNo = "23110007";
  ASSERT_NE(ledgers.AddSlip(slip), 0);
  EXPECT_EQ(NextDenpyouNoOfPrefix("2311", next), Numbering::Numbered);
  EXPECT_EQ(next, "23110008");
  // The full serial of 2406 exhausts that month alone. It is added last, after the checks on 2311
  // are done.
  slip.ownNo = "24069999";
  ASSERT_NE(ledgers.AddSlip(slip), 0);
  EXPECT_EQ(NextDenpyouNoOfPrefix("2406", next), Numbering::Exhausted);
}

}  // namespace
}  // namespace slipentry

namespace slipentry {
namespace {

TEST(Numbering, PartnerNumberIsFilledFromTheOwnNumber) {
  struct Case {
    int64_t own;
    uint8_t fill, digits, zeros;
    const char* before;  // nullptr: never written
    std::string after;
  };
  // The field is 11 bytes wide: a written number is filled up with spaces, an unwritten one keeps
  // its zero bytes. A setting of 20 digits counts as 11, so 1234 gets seven leading zeros.
  const Case cases[] = {
      {1234, 1, 6, 1, nullptr, "001234     "},
      {23110008, 1, 6, 0, nullptr, "110008     "},
      {1234, 1, 6, 0, nullptr, "1234       "},
      {1234, 1, 0, 1, nullptr, std::string(11, '\0')},
      {1234, 0, 6, 1, nullptr, std::string(11, '\0')},
      {1234, 1, 6, 1, "  ", "001234     "},
      {1234, 1, 6, 1, "P-77", "P-77       "},
      {1234, 1, 20, 1, nullptr, "00000001234"},
      {9010001, 1, 8, 1, nullptr, "09010001   "},  // a dated number of 2009 lost its zero
  };
  for (const Case& c : cases) {
    Typ_Kanri options = Fnc_GetBlankKanri();
    options.KanriByte[kanri_option::kFillPartnerNo] = c.fill;
    options.KanriByte[kanri_option::kPartnerNoDigits] = c.digits;
    options.KanriByte[kanri_option::kPartnerNoZeroPad] = c.zeros;
    Typ_DHead head = Fnc_GetBlankDHead();
    // The currency is built from its raw value, so the whole number has to be multiplied by the
    // scale.
    head.JisyaDenpyouNo = Currency::FromRaw(c.own * Currency::kScale);
    // A nullptr leaves the field unwritten, whereas "  " writes spaces; both count as blank and
    // are filled, but "P-77" is kept.
    if (c.before) head.AiteDenpyouNo.Set(c.before);
    FillPartnerNo(head, options);
    EXPECT_EQ(head.AiteDenpyouNo.Bytes(), c.after) << c.own << " " << int{c.digits};
  }
}

}  // namespace
}  // namespace slipentry

}  // namespace tavrel
