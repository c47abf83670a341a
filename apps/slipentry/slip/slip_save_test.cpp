/*
 * Saves slips through Fnc_DenpyouWrite4 against a folder of ledger files and checks what reaches
 * those files, the slip buffers and the screen. A test fills the working buffers with a new slip
 * or recalls a stored one, scripts the expected message, saves, and then reads headers, lines,
 * search entries, mirrors and counters back. Refused saves are compared by file snapshots, so a
 * single changed byte fails the test. The later tests bring in held record locks, damaged index
 * records and a failing write to see how far a save gets and which message it ends with.
 */
#include "apps/slipentry/slip/slip_save.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/files/file_io.hpp"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "apps/slipentry/slip/input_check.hpp"
#include "apps/slipentry/slip/slip_messages.hpp"
#include "testing/slipentry/slip_test_support.hpp"
#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/data/record_lock.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/dates/dates.hpp"
#include "common/entries/entries.hpp"
#include "common/records/kanri_map.hpp"
#include "keyindex/keyindex.hpp"
#include "keyindex/ledger_check.hpp"
#include "keyindex/slip_marks.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace tavrel {

namespace slipentry {
namespace {

using namespace slipentry::test;

// The quantity is in tenths, the unit slip_totals.cpp gives Suuryou, so 10 stands for 1.0.
Typ_DMeisai LineOf(const std::string& name, int32_t quantity) {
  Typ_DMeisai line = Fnc_GetBlankDMeisai();
  line.Hinmei.Set(name);
  line.Suuryou = quantity;
  return line;
}

// Holds one ledger folder, one pair of slip buffers and one scripted screen per test.
// LoadDHeadRecNo decides the kind of save: 0 adds a slip, a record number rewrites that slip.
class SlipSaveTest : public ::testing::Test {
 protected:
  // A new slip on screen with `lines` in rows 0.. and the given dates.
  void NewSlip(int lines = 1, const char* hacchu = "20240601", const char* nouhin = "20240605") {
    slip.Fnc_ClearDenpyouBuff();
    slip.LoadDHeadRecNo = 0;
    Typ_DHead& head = slip.DHeadBuff[kWorking];
    head.SyaName.Set("丸山商事");
    head.HacchuDate.Set(hacchu);
    head.NouhinDate.Set(nouhin);
    // Row r gets the name "品r" and the quantity 10 * (r + 1), so the rows stay distinguishable
    // after the save has moved them.
    for (int r = 0; r < lines; ++r) slip.DMeisaiBuff[kWorking][r] = LineOf("品" + std::to_string(r), 10 * (r + 1));
  }
  // Slip `recNo` recalled from the files into both copies.
  void Recall(int32_t recNo) {
    slip.Fnc_ClearDenpyouBuff();
    slip.DHeadBuff[kStored] = Head(recNo);
    // Both copies start equal. Tests then edit kWorking only, and kStored stays as the state
    // before the edit.
    slip.DHeadBuff[kWorking] = slip.DHeadBuff[kStored];
    for (int r = 0; r < kLineRows; ++r) {
      const int32_t lineRec = slip.DHeadBuff[kStored].MeisaiRecNo[r];
      // Record number 0 marks a row without a line; it stays as the clearing left it.
      if (lineRec == 0) continue;
      slip.DMeisaiBuff[kStored][r] = Line(lineRec);
      slip.DMeisaiBuff[kWorking][r] = slip.DMeisaiBuff[kStored][r];
    }
    slip.LoadDHeadRecNo = recNo;
  }
  // Saves and expects it stored with the own number `number` shown.
  int32_t SaveAs(const std::string& number) {
    // The message has to be scripted before the save, because the save shows it while running. The
    // number in it is the slip's own number, while the return value is the header record, which
    // can differ: "1234" is stored in record 1.
    ui.ExpectMessage(msg::kSaved + number, forms::MsgKind::Information);
    const SaveResult result = Fnc_DenpyouWrite4(slip, ui);
    EXPECT_EQ(result.outcome, SaveOutcome::Stored) << number;
    ui.Verify();
    return slip.LoadDHeadRecNo;
  }
  // Saves, expecting `text` of `kind` and the outcome, with no file byte changed.
  SaveResult SaveStoppedBy(const char* text, forms::MsgKind kind, SaveOutcome outcome) {
    // The snapshot is taken before the save and compared by content afterwards, so this helper
    // suits only stops that come before the first write.
    const Snapshot before = TakeSnapshot(ledgers.Folder());
    ui.ExpectMessage(text, kind);
    const SaveResult result = Fnc_DenpyouWrite4(slip, ui);
    EXPECT_EQ(result.outcome, outcome) << text;
    EXPECT_EQ(ChangedFiles(before, TakeSnapshot(ledgers.Folder())), std::vector<std::string>{}) << text;
    ui.Verify();
    return result;
  }
  // Reads the whole record first so that its other values are kept. A failed ASSERT leaves only
  // this helper, and the calling test runs on.
  static void SetKanri(int32_t record, int index, int32_t value) {
    Typ_Kanri rec;
    ASSERT_TRUE(Fnc_ReadKanri(record, rec, false));
    rec.KanriLong[index] = value;
    ASSERT_TRUE(Fnc_WriteKanri(record, rec, false));
  }

  fixture::Ledgers ledgers;
  SlipSettings settings;
  // Built from settings, so it must be declared after it. Tests change settings later and expect
  // the next save to follow the change.
  SlipBuffers slip{settings};
  testui::ScriptedUi ui;
};

TEST_F(SlipSaveTest, LinesMoveUpWithoutGapsAndAreNumberedFromOne) {
  NewSlip(0);
  for (int r : {2, 5, 8}) slip.DMeisaiBuff[kWorking][r] = LineOf("行" + std::to_string(r), r);
  const int32_t recNo = SaveAs("1");
  ASSERT_EQ(recNo, 1);
  const Typ_DHead head = Head(1);
  for (int i = 0; i < 3; ++i) {
    const Typ_DMeisai line = Line(head.MeisaiRecNo[i]);
    EXPECT_EQ(line.GyouNo, i + 1);
    EXPECT_EQ(line.Hinmei.Text(), "行" + std::to_string(2 + 3 * i));
    EXPECT_EQ(line.DeleteMark, 0);
  }
  for (int i = 3; i < 20; ++i) EXPECT_EQ(head.MeisaiRecNo[i], 0) << i;
  EXPECT_EQ(Kanri4(kanri4::kDMeisaiCount), 3);
  // The buffers hold the slip as stored, counted as recalled.
  EXPECT_EQ(slip.DMeisaiBuff[kWorking][1].Hinmei.Text(), "行5");
  // Row 5 held a line before the save. It is blank now because the rows were moved up in the
  // working buffer as well as in the files.
  EXPECT_TRUE(slip.DMeisaiBuff[kWorking][5].Hinmei.IsBlank());
  EXPECT_EQ(std::memcmp(&slip.DHeadBuff[kWorking], &head, sizeof head), 0);
  EXPECT_EQ(std::memcmp(&slip.DHeadBuff[kStored], &head, sizeof head), 0);
  // Each of the five search tables keeps its own copy of the flags, so all five entries must show
  // the three lines.
  for (int16_t k = 0; k < 5; ++k) EXPECT_EQ(Entry(k, MirrorSlot(k, 1)).EntryFlag[1], 3) << k;

  // The slot bytes after each record stay zero.
  NewSlip(1);
  ASSERT_EQ(SaveAs("2"), 2);
  const Snapshot files = TakeSnapshot(ledgers.Folder());
  // A header takes a slot of 768 bytes but only 708 are written, so the file ends after the second
  // record's 708 and the first slot has 768 - 708 = 60 spare bytes.
  EXPECT_EQ(files.at("Data/DHEAD.QRV").size(), 768u + 708);
  EXPECT_EQ(files.at("Data/DHEAD.QRV").substr(708, 60), std::string(60, '\0'));
  // Four lines are stored by now, three from the first slip and one from the second: three full
  // slots of 256 and a last record of 170, with 86 spare bytes in the third slot.
  EXPECT_EQ(files.at("Data/DMEISAI.QRV").size(), 3 * 256u + 170);
  EXPECT_EQ(files.at("Data/DMEISAI.QRV").substr(2 * 256 + 170, 86), std::string(86, '\0'));
}

TEST_F(SlipSaveTest, ChecksStopTheSaveWithTheRowsAsTyped) {
  NewSlip(0);
  SaveStoppedBy(msg::kNoLines, forms::MsgKind::Warning, SaveOutcome::Refused);

  // Seven lines on a type 1 slip, one row left empty between them.
  for (int r : {0, 1, 2, 3, 4, 5, 7}) slip.DMeisaiBuff[kWorking][r] = LineOf("品", 10);
  // The copy includes the empty row 6. A refused save must not close that gap, or the user would
  // see rows move without anything having been stored.
  Typ_DMeisai typed[kLineRows];
  std::memcpy(typed, slip.DMeisaiBuff[kWorking], sizeof typed);
  SaveStoppedBy(msg::kTooManyLines, forms::MsgKind::Plain, SaveOutcome::Refused);
  EXPECT_EQ(std::memcmp(typed, slip.DMeisaiBuff[kWorking], sizeof typed), 0);
  EXPECT_EQ(slip.LoadDHeadRecNo, 0);

  // A required name missing on the third row with input.
  settings.InputSetting.KanriByte[17] = kanri_company::kItemRequired;
  NewSlip(0);
  slip.DMeisaiBuff[kWorking][0] = LineOf("品", 10);
  slip.DMeisaiBuff[kWorking][2] = LineOf("", 10);
  const SaveResult missing = SaveStoppedBy(msg::kRequired, forms::MsgKind::Warning, SaveOutcome::Refused);
  // The item number is the index of its setting byte, 17. The row is the buffer index 2, counting
  // the empty row 1, so the cursor can go to the place on screen.
  EXPECT_EQ(missing.item, 17);
  EXPECT_EQ(missing.row, 2);
  // Takes the requirement back so that it plays no part in the saves below.
  settings.InputSetting.KanriByte[17] = 0;

  // Corrected totals too long for their fields.
  NewSlip(2);
  // 9999999 + 1 = 10000000 has eight characters, one more than the quantity total can hold.
  slip.DMeisaiBuff[kWorking][0].TeiseiSuuryou.Set("9999999");
  slip.DMeisaiBuff[kWorking][1].TeiseiSuuryou.Set("1");
  SaveStoppedBy(msg::kTotalTooLong, forms::MsgKind::Warning, SaveOutcome::Refused);
  // 5 and -5 add up to 0, which must be stored as "0": a total is blank only when no line is
  // corrected.
  slip.DMeisaiBuff[kWorking][0].TeiseiSuuryou.Set("5");
  slip.DMeisaiBuff[kWorking][1].TeiseiSuuryou.Set("-5");
  slip.DMeisaiBuff[kWorking][0].TeiseiBaikaKingaku.Set("1,000");
  // Raw amounts carry four decimals, so 5000000 is 500. With the corrected 1,000 of the other line
  // the total becomes 1500.
  slip.DMeisaiBuff[kWorking][1].BaikaKingaku = Currency::FromRaw(5000000);
  slip.DHeadBuff[kWorking].TeiseiGenkaKingakuGoukei.Set("123");  // stale: no line has a corrected cost
  SaveAs("1");
  const Typ_DHead head = Head(1);
  EXPECT_EQ(head.TeiseiGoukeiSuuryou.Bytes(), "0      ");
  EXPECT_EQ(head.TeiseiGenkaKingakuGoukei.Bytes(), std::string(9, ' '));
  EXPECT_EQ(head.TeiseiBaikaKingakuGoukei.Bytes(), "1500     ");
}

TEST_F(SlipSaveTest, RunningNumbersAndThePartnerNumberFilledFromThem) {
  settings.OptionSetting.KanriByte[kanri_option::kFillPartnerNo] = 1;
  settings.OptionSetting.KanriByte[kanri_option::kPartnerNoDigits] = 6;
  settings.OptionSetting.KanriByte[kanri_option::kPartnerNoZeroPad] = 1;
  // The counter holds the last number given, so 1233 leads to 1234.
  SetKanri(KanriRecDenpyou, kanri4::kDenpyouNoCounter, 1233);
  NewSlip();
  SaveAs("1234");
  // Six digits with zero padding turn 1234 into "001234"; the field is then filled up with spaces.
  EXPECT_EQ(Head(1).AiteDenpyouNo.Bytes(), "001234     ");
  EXPECT_EQ(Head(1).JisyaDenpyouNoText.Bytes(), "1234    ");
  EXPECT_EQ(Entry(1, MirrorSlot(1, 1)).EntryKey.Text(), "001234");
  // The counter runs on past eight digits while the slip's number starts again: 100000004 becomes
  // 100000005, and 100000005 - 99999999 = 6.
  SetKanri(KanriRecDenpyou, kanri4::kDenpyouNoCounter, 100000004);
  NewSlip();
  // A partner number that was typed in wins over the automatic one.
  slip.DHeadBuff[kWorking].AiteDenpyouNo.Set("P-1");
  SaveAs("6");
  EXPECT_EQ(Head(2).AiteDenpyouNo.Text(), "P-1");
  EXPECT_EQ(Kanri4(kanri4::kDenpyouNoCounter), 100000005);
  EXPECT_EQ(Kanri4(kanri4::kDenpyouCount), 2);
  EXPECT_EQ(Kanri4(kanri4::kDHeadCount), 2);
  // A numbering kind outside 0-3 counts as 0.
  SetKanri(KanriRecDenpyou, kanri4::kDenpyouNoKind, 7);
  NewSlip();
  SaveAs("7");
  ExpectSlipIndexesSound();
}

TEST_F(SlipSaveTest, NumbersOfTheMonthOfEntry) {
  // Pins the current day to 8 November 2023, so new numbers begin with 2311, two digits of the
  // year and two of the month, followed by a four-digit serial.
  dates::ScopedToday today({2023, 11, 8});
  ledgers.SetDenpyouNoKind(1);
  settings.OptionSetting.KanriByte[kanri_option::kFillPartnerNo] = 1;
  settings.OptionSetting.KanriByte[kanri_option::kPartnerNoDigits] = 6;
  fixture::SlipFields earlier;
  // An October number has no bearing on November, whose first serial is therefore 0001.
  earlier.ownNo = "23100042";
  ASSERT_EQ(ledgers.AddSlip(earlier), 1);
  NewSlip();
  SaveAs("23110001");
  // The serial follows the highest number of the month and not the number of slips: with 0001 and
  // 0007 present the next is 0008.
  earlier.ownNo = "23110007";
  ASSERT_EQ(ledgers.AddSlip(earlier), 3);
  NewSlip();
  const int32_t eighth = SaveAs("23110008");
  // The partner number takes the last six digits of 23110008.
  EXPECT_EQ(Head(eighth).AiteDenpyouNo.Text(), "110008");
  EXPECT_EQ(Head(eighth).JisyaDenpyouNo, Currency::FromRaw(231100080000));
  EXPECT_EQ(Head(eighth).JisyaDenpyouNoText.Bytes(), "23110008");
  // Both saves moved the running counter, although neither number came from it.
  EXPECT_EQ(Kanri4(kanri4::kDenpyouNoCounter), 2);
  ExpectSlipIndexesSound();
}

TEST_F(SlipSaveTest, DatedNumbersFollowTheMonthOfTheirDate) {
  // Kind 3 takes the month from the delivery date; kind 2, used further down, takes it from the
  // order date.
  ledgers.SetDenpyouNoKind(3);
  NewSlip(1, "20240501", "20240520");
  const int32_t recNo = SaveAs("24050001");
  fixture::SlipFields june;
  june.ownNo = "24060001";
  june.nouhinDate = "20240601";
  ASSERT_NE(ledgers.AddSlip(june), 0);

  Recall(recNo);
  // The new date is still in May, so the slip keeps its number.
  slip.DHeadBuff[kWorking].NouhinDate.Set("20240528");
  SaveAs("24050001");
  Recall(recNo);
  // Moving to June needs a June number, and 0001 belongs to the other slip, which gives 24060002.
  // The header is rewritten under the same record, so the header count stays 2.
  slip.DHeadBuff[kWorking].NouhinDate.Set("20240610");
  SaveAs("24060002");
  EXPECT_EQ(Head(recNo).JisyaDenpyouNoText.Bytes(), "24060002");
  EXPECT_EQ(Kanri4(kanri4::kDHeadCount), 2);

  // A delivery date that is no date cannot give the month.
  Recall(recNo);
  slip.DHeadBuff[kWorking].NouhinDate.Set("");
  const SaveResult noDate = SaveStoppedBy(msg::kRequired, forms::MsgKind::Warning, SaveOutcome::Refused);
  EXPECT_EQ(noDate.item, kItemNouhinDate);
  // Seven digits are not a date, and the save stops with the same message and item as for a blank
  // one.
  NewSlip(1, "20240601", "2024061");
  EXPECT_EQ(SaveStoppedBy(msg::kRequired, forms::MsgKind::Warning, SaveOutcome::Refused).item, kItemNouhinDate);

  // Kind 2: the month's last serial is taken.
  ledgers.SetDenpyouNoKind(2);
  // 9999 is the highest four-digit serial, so June has no number left and the save must refuse
  // instead of running into the next month's digits.
  june.ownNo = "24069999";
  ASSERT_NE(ledgers.AddSlip(june), 0);
  NewSlip(1, "20240612", "");
  SaveStoppedBy(msg::kSerialExhausted, forms::MsgKind::Critical, SaveOutcome::Refused);
  NewSlip(1, "", "20240612");
  EXPECT_EQ(SaveStoppedBy(msg::kRequired, forms::MsgKind::Warning, SaveOutcome::Refused).item, kItemHacchuDate);
  // July starts a serial of its own. The blank delivery date does no harm here because kind 2 does
  // not read it.
  NewSlip(1, "20240712", "");
  SaveAs("24070001");
  ExpectSlipIndexesSound();
}

TEST_F(SlipSaveTest, AChangedSlipIsRewrittenInPlace) {
  for (int i = 0; i < 3; ++i) {
    NewSlip(2, "20240601", ("2024060" + std::to_string(5 + i)).c_str());
    SaveAs(std::to_string(i + 1));
  }
  // Delivery on 3 June sorts before the three slips of 5 to 7 June, which lets a later date change
  // move this entry past them.
  NewSlip(4, "20240601", "20240603");
  slip.DHeadBuff[kWorking].SeikyuDate.Set("20240229");
  const int32_t recNo = SaveAs("4");
  // Counter records are numbered by day from 1 January 2000 as record 1: 29 February 2024 is 8825
  // days later, hence 8826.
  EXPECT_EQ(SCheck(8826), 1);
  const std::string scheck = TakeSnapshot(ledgers.Folder()).at("Data/SCHECK.QRV");
  ASSERT_GE(scheck.size(), 35304u);
  // Each counter has four bytes with the lowest first, so record 8826 starts at 8825 * 4 = 35300.
  EXPECT_EQ(scheck.substr(35300, 4), std::string("\x01\0\0\0", 4));

  // A fifth line: entries rewritten at their slots, no block or header changed.
  int32_t slots[5];
  // Slots are noted before the change. An added line alters no sort key, so each entry must be
  // found at the same slot with only its line count changed.
  for (int16_t k = 0; k < 5; ++k) slots[k] = MirrorSlot(k, recNo);
  const Snapshot before = TakeSnapshot(ledgers.Folder());
  Typ_Kanri headers[5];
  for (int k = 0; k < 5; ++k) ASSERT_TRUE(Fnc_ReadKanri(KanriRecDenpyouIndex + k, headers[k], false));
  const int32_t lines = Kanri4(kanri4::kDMeisaiCount), heads = Kanri4(kanri4::kDHeadCount);
  Recall(recNo);
  slip.DMeisaiBuff[kWorking][4] = LineOf("追加", 50);
  SaveAs("4");
  const Snapshot after = TakeSnapshot(ledgers.Folder());
  for (int16_t k = 0; k < 5; ++k) {
    EXPECT_EQ(MirrorSlot(k, recNo), slots[k]);
    EXPECT_EQ(Entry(k, slots[k]).EntryFlag[Typ_DHeadSearchEntry::MeisaiCount], 5);
    const std::string blocks = "Data/DHEADS" + std::to_string(k + 1) + "S.QRV";
    EXPECT_EQ(before.at(blocks), after.at(blocks)) << blocks;
    Typ_Kanri header;
    ASSERT_TRUE(Fnc_ReadKanri(KanriRecDenpyouIndex + k, header, false));
    EXPECT_EQ(std::memcmp(&header, &headers[k], sizeof header), 0);
  }
  EXPECT_EQ(Kanri4(kanri4::kDMeisaiCount), lines + 1);
  EXPECT_EQ(Kanri4(kanri4::kDHeadCount), heads);
  EXPECT_EQ(Head(recNo).DeleteMark, 0);

  // A later delivery date moves the delivery-date entry only; the billing
  // day moves its count.
  Recall(recNo);
  slip.DHeadBuff[kWorking].NouhinDate.Set("20240609");
  SaveAs("4");
  // 9 June lies behind the deliveries of 5 to 7 June, so the entry cannot keep its place.
  EXPECT_NE(MirrorSlot(3, recNo), slots[3]);
  EXPECT_EQ(Entry(3, MirrorSlot(3, recNo)).EntryKey.Text(), "20240609");
  EXPECT_EQ(MirrorSlot(4, recNo), slots[4]);
  EXPECT_EQ(Entry(4, slots[4]).EntryKeyPart3.Text(), "0020240601");  // the order date
  Recall(recNo);
  slip.DHeadBuff[kWorking].SeikyuDate.Set("20240301");
  SaveAs("4");
  // The old day loses its count in the same save that gives one to the new day, or the slip would
  // be counted twice.
  EXPECT_EQ(SCheck(8826), 0);
  EXPECT_EQ(SCheck(8827), 1);

  // Before the counter file's first day: no count at all.
  Recall(recNo);
  slip.DHeadBuff[kWorking].SeikyuDate.Set("19991231");
  const Snapshot counts = TakeSnapshot(ledgers.Folder());
  SaveAs("4");
  EXPECT_EQ(SCheck(8827), 0);
  std::string expected = counts.at("Data/SCHECK.QRV");
  // Record 8827 starts at 35304. Only its four bytes may return to zero; comparing the whole file
  // shows that 31 December 1999 touched no other counter.
  expected.replace(35304, 4, std::string(4, '\0'));
  EXPECT_EQ(TakeSnapshot(ledgers.Folder()).at("Data/SCHECK.QRV"), expected);

  // Fewer lines: the lines that drop out are marked deleted, the others reused.
  Recall(recNo);
  const Typ_DHead full = Head(recNo);
  slip.DMeisaiBuff[kWorking][1] = Fnc_GetBlankDMeisai();
  slip.DMeisaiBuff[kWorking][3] = Fnc_GetBlankDMeisai();
  SaveAs("4");
  const Typ_DHead fewer = Head(recNo);
  EXPECT_EQ(fewer.MeisaiRecNo[0], full.MeisaiRecNo[0]);
  EXPECT_EQ(fewer.MeisaiRecNo[1], full.MeisaiRecNo[1]);
  EXPECT_EQ(fewer.MeisaiRecNo[2], full.MeisaiRecNo[2]);
  EXPECT_EQ(fewer.MeisaiRecNo[3], 0);
  // Line records are reused by position and not by content: rows 0, 2 and 4 remain, so the second
  // record now holds "品2" and the third "追加". The fourth and fifth records are left over and get
  // the delete mark.
  EXPECT_EQ(Line(full.MeisaiRecNo[1]).Hinmei.Text(), "品2");
  EXPECT_EQ(Line(full.MeisaiRecNo[2]).Hinmei.Text(), "追加");
  EXPECT_EQ(Line(full.MeisaiRecNo[3]).DeleteMark, 1);
  EXPECT_EQ(Line(full.MeisaiRecNo[4]).DeleteMark, 1);
  EXPECT_EQ(Entry(0, MirrorSlot(0, recNo)).EntryFlag[Typ_DHeadSearchEntry::MeisaiCount], 3);
  ExpectSlipIndexesSound();
}

TEST_F(SlipSaveTest, TheCustomerKeyFollowsTheDeliveryDateWhenTheInvoiceDateBasisSaysSo) {
  // With this basis set to 1 the third key part holds the delivery date instead of the order date.
  SetKanri(KanriRecSeikyu, kanri37::kInvoiceDateBasis, 1);
  NewSlip(1, "20240601", "20240605");
  const int32_t recNo = SaveAs("1");
  NewSlip(1, "20240601", "20240607");
  SaveAs("2");
  const int32_t slot = MirrorSlot(4, recNo);
  EXPECT_EQ(Entry(4, slot).EntryKeyPart3.Text(), "0020240605");
  Recall(recNo);
  // The date passes the other slip's 7 June, so the entry has to change its slot as well as its
  // key.
  slip.DHeadBuff[kWorking].NouhinDate.Set("20240609");
  SaveAs("1");
  EXPECT_NE(MirrorSlot(4, recNo), slot);
  EXPECT_EQ(Entry(4, MirrorSlot(4, recNo)).EntryKeyPart3.Text(), "0020240609");
  ExpectSlipIndexesSound();
}

TEST_F(SlipSaveTest, PrintedMarks) {
  NewSlip();
  slip.DHeadBuff[kWorking].DenpyouFlag[Typ_DHead::PrintMark] = 1;  // made from a printed slip
  const int32_t recNo = SaveAs("1");
  EXPECT_EQ(Head(recNo).DenpyouFlag[Typ_DHead::PrintMark], 0);
  ASSERT_TRUE(Fnc_MarkDenpyouPrinted(recNo));

  Recall(recNo);
  // Saving a printed slip again keeps its mark unless kSaveClearsPrinted is set. Header and search
  // entry must agree in both cases.
  SaveAs("1");
  EXPECT_EQ(Head(recNo).DenpyouFlag[Typ_DHead::PrintMark], 1);
  EXPECT_EQ(Entry(2, MirrorSlot(2, recNo)).EntryFlag[Typ_DHeadSearchEntry::PrintMark], 1);
  settings.OptionSetting.KanriByte[kanri_option::kSaveClearsPrinted] = 1;
  Recall(recNo);
  SaveAs("1");
  EXPECT_EQ(Head(recNo).DenpyouFlag[Typ_DHead::PrintMark], 0);
  EXPECT_EQ(Entry(2, MirrorSlot(2, recNo)).EntryFlag[Typ_DHeadSearchEntry::PrintMark], 0);
}

TEST_F(SlipSaveTest, NothingIsWrittenWhenTheSaveCannotStart) {
  NewSlip();
  {
    // Another save holds the counter: waited for within the bound every
    // writer's counter lock has (dataio::LockWait::Bounded), then refused.
    fixture::OtherHandle other(dataslot::kKanri);
    ASSERT_TRUE(other.Lock(KanriRecDenpyou));
    // Cleared so that the list holds only the waits of the save below.
    ledgers.Folder().waits.clear();
    SaveStoppedBy(msg::kSaveFailed, forms::MsgKind::Critical, SaveOutcome::Failed);
    EXPECT_EQ(ledgers.Folder().waits, std::vector<int32_t>(dataio::kLockWaits, 10));
  }
  {
    fixture::OtherHandle other(dataslot::kKanri);
    // The save also needs this second control record; failing to get it must stop the save before
    // anything is written.
    ASSERT_TRUE(other.Lock(KanriRecSeikyu));
    SaveStoppedBy(msg::kSaveFailed, forms::MsgKind::Critical, SaveOutcome::Failed);
  }
  EXPECT_EQ(slip.LoadDHeadRecNo, 0);
  EXPECT_EQ(slip.DMeisaiBuff[kWorking][0].GyouNo, 0);  // not numbered: the rows are as typed
  // The number is still 1, so the two failed attempts used up none. The locks ended with the
  // blocks above.
  SaveAs("1");
}

TEST_F(SlipSaveTest, AChangedSlipDeletedElsewhereOrWithAStrayMirrorIsNotWritten) {
  for (int i = 1; i <= 2; ++i) {
    NewSlip();
    SaveAs(std::to_string(i));
  }
  Recall(1);
  dataio::Retry retry;
  // Points slip 1's mirror in the second table at slip 2's entry. Rewriting through it would
  // overwrite the wrong slip's entry, so the save must notice the mismatch before its first write.
  ASSERT_TRUE(dataio::WriteRecord(dataslot::kDHeadS1M + 1, 1, Typ_SearchMirror{MirrorSlot(1, 2)}, retry));
  SaveStoppedBy(msg::kRebuildKeys, forms::MsgKind::Critical, SaveOutcome::Failed);
  EXPECT_EQ(slip.LoadDHeadRecNo, 1);

  Recall(2);
  // The delete happens after the recall, so the buffers still show a live slip. Only a fresh look
  // at the header can reveal it.
  ASSERT_TRUE(ledgers.DeleteSlip(2));
  SaveStoppedBy(msg::kSlipDeleted, forms::MsgKind::Critical, SaveOutcome::Refused);
  EXPECT_EQ(Head(2).DeleteMark, 1);
}

// "YYYYMMDD" of the day `days` after 2024-01-01.
std::string DayText(int days) {
  namespace chr = std::chrono;
  // Day arithmetic on sys_days carries over months and the leap day: 50 gives 20240220.
  const chr::year_month_day d{chr::sys_days{chr::year{2024} / 1 / 1} + chr::days{days}};
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  return text;
}

TEST_F(SlipSaveTest, ABlankBlockRecordUnderAnUnfinishedLastSlipIsBuiltAgainByTheNextSave) {
  // The delivery-date table: a full first block of 200 entries and a second
  // block, whose record an interrupted insertion left blank; the last
  // counted header holds no slip, as a save that stopped leaves it.
  ledgers.Folder().OpenAllSecond();
  SetKanri(KanriRecDenpyou, kanri4::kDHeadCount, 201);
  {
    // The header file holds the 201 records that the counter and the entries name.
    dataio::Retry grow;
    ASSERT_TRUE(dataio::WriteRecord(dataslot::kDHead, 201, Typ_DHead{}, grow));
  }
  int32_t recNo = 0;
  // Adds one entry to the delivery-date table only, under the next record number; no header is
  // written for it.
  auto add = [&](int day) {
    Typ_DHeadSearchEntry e = Fnc_GetBlankDHeadSearchEntry();
    e.EntryKey.Set(DayText(day));
    e.EntryKeyPart2.Set("");
    e.EntryKeyPart3.Set("");
    ASSERT_TRUE(Fnc_UpdateSearchIndexDenpyou(3, ++recNo, nullptr, e));
  };
  for (int day = 0; day < 100; ++day) add(day);
  // Day 300 goes in early so that days 100 to 199 are inserted before it. The 201 entries then
  // leave 200 in the first block and push one into the second.
  add(300);
  for (int day = 100; day < 200; ++day) add(day);
  Fnc_CloseDenpyouFiles2();
  Fnc_CloseKanriFile2();
  Typ_SearchBlock first;
  dataio::Retry retry;
  ASSERT_TRUE(dataio::ReadRecord(dataslot::kDHeadS1S + 3, 1, first, retry));
  ASSERT_EQ(first.LastSlot - first.FirstSlot + 1, 200);
  // Overwrites the second block's record with an empty one, although the counter still speaks of
  // 201 slips.
  ASSERT_TRUE(dataio::WriteRecord(dataslot::kDHeadS1S + 3, 2, Typ_SearchBlock{}, retry));

  // The save builds the table again from the headers before it writes.
  NewSlip(1, "20240601", DayText(50).c_str());
  // The new header goes behind the 201 counted ones, while the slip's own number starts at 1,
  // since no save has given a number yet.
  EXPECT_EQ(SaveAs("1"), 202);
  keyindex::IndexReport report;
  ASSERT_TRUE(Fnc_CheckSearchIndexDenpyou(3, report, 0));
  EXPECT_TRUE(report.problems.empty());
  int32_t slot = 0;
  Typ_DHeadSearchEntry entry;
  dataio::Retry read;
  EXPECT_EQ(Fnc_ReadMirrorEntryDenpyou(3, 202, slot, entry, 0, read), keyindex::MirrorEntry::Found);
  EXPECT_EQ(entry.EntryKey.Text(), DayText(50));
}

// Fails the first write to any file whose name holds `name`; every other call
// goes to the layer that was in use.
class FailFirstWriteTo final : public files::FileIo {
 public:
  // SetFileIo hands back the layer it replaces, which the destructor puts back. Nested objects
  // must therefore end in reverse order.
  explicit FailFirstWriteTo(std::string name) : name_(std::move(name)), previous_(files::SetFileIo(this)) {}
  ~FailFirstWriteTo() override { files::SetFileIo(previous_); }
  FailFirstWriteTo(const FailFirstWriteTo&) = delete;
  FailFirstWriteTo& operator=(const FailFirstWriteTo&) = delete;
  bool Fired() const { return fired_; }

  ssize_t Pread(int fd, void* buffer, std::size_t len, off_t offset) override {
    return previous_->Pread(fd, buffer, len, offset);
  }
  ssize_t Pwrite(int fd, const void* data, std::size_t len, off_t offset) override {
    // Once the failure has been given, the path is no longer looked up and later writes pass
    // through.
    if (!fired_ && PathOf(fd).find(name_) != std::string::npos) {
      fired_ = true;
      // Follows the contract of pwrite: -1 with the reason in errno.
      errno = EIO;
      return -1;
    }
    return previous_->Pwrite(fd, data, len, offset);
  }
  int Lock(int fd, int command, struct flock& lock) override { return previous_->Lock(fd, command, lock); }
  int Truncate(int fd, off_t length) override { return previous_->Truncate(fd, length); }

 private:
  static std::string PathOf(int fd) {
    std::error_code ec;
    // On Linux this link names the file behind a descriptor. If it cannot be read the path comes
    // back empty, matches no name, and the write goes through.
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).string();
  }
  std::string name_;
  files::FileIo* previous_;
  bool fired_ = false;
};

// The order-date entry keeps the old date: the save asks for the rebuild.
TEST_F(SlipSaveTest, AFailedIndexUpdateOfAChangedSlipLeavesItsHeaderLiveAndAsksForTheRebuild) {
  for (int i = 1; i <= 3; ++i) {
    NewSlip(1, ("2024060" + std::to_string(i)).c_str(), "20240610");
    SaveAs(std::to_string(i));
  }
  Recall(1);
  // Moves slip 1 from first to last in order-date sequence, so its entry in that table must
  // change.
  slip.DHeadBuff[kWorking].HacchuDate.Set("20240615");
  {
    // The first write to the order-date table's files fails, after the
    // header and the tables before it have been written.
    FailFirstWriteTo failing("DHEADS3");
    // SaveStoppedBy would not do here, since the header and two tables have already changed when
    // the failure comes.
    ui.ExpectMessage(msg::kRebuildKeys, forms::MsgKind::Critical);
    EXPECT_EQ(Fnc_DenpyouWrite4(slip, ui).outcome, SaveOutcome::Failed);
    // Without this check the test could pass for some other failure that never reached the
    // order-date table.
    EXPECT_TRUE(failing.Fired());
  }
  EXPECT_EQ(Head(1).DeleteMark, 0);
  EXPECT_EQ(Head(1).HacchuDate.Text(), "20240615");
  EXPECT_EQ(slip.LoadDHeadRecNo, 1);
  // The stored copy keeps the old date although the header file has the new one, because the
  // buffers take over the result only when a save succeeds.
  EXPECT_EQ(slip.DHeadBuff[kStored].HacchuDate.Text(), "20240601");
  keyindex::LedgerReport report;
  ASSERT_TRUE(keyindex::Fnc_CheckLedgerDenpyou(report, 0, entries::CurrentSlipKeyRules()));
  ASSERT_EQ(report.indexes.size(), 5u);
  // The tables from the order-date one on keep the entry with the old date.
  for (int k = 0; k < 5; ++k) {
    // Tables 1 and 2 were updated before the failure; tables 3 to 5 each report exactly one stale
    // entry, that of slip 1.
    EXPECT_EQ(report.indexes[k].Ok(), k < 2) << "DHEADS" << k + 1;
    if (k < 2) continue;
    ASSERT_EQ(report.indexes[k].problems.size(), 1u);
    EXPECT_EQ(report.indexes[k].problems[0].kind, keyindex::IndexProblem::Kind::StaleEntry);
    EXPECT_EQ(report.indexes[k].problems[0].recNo, 1);
  }
}

TEST_F(SlipSaveTest, TheSavesReadsAndWritesShareOneRetryBudget) {
  NewSlip();
  slip.DHeadBuff[kWorking].SeikyuDate.Set("20240229");
  SaveAs("1");
  fixture::OtherHandle other(dataslot::kSCheck);
  // The second slip has the same billing day, so its save must update this very counter and keeps
  // meeting the lock.
  ASSERT_TRUE(other.Lock(8826));
  ledgers.Folder().waits.clear();
  NewSlip();
  slip.DHeadBuff[kWorking].SeikyuDate.Set("20240229");
  ui.ExpectMessage(msg::kSaveFailed, forms::MsgKind::Critical);
  EXPECT_EQ(Fnc_DenpyouWrite4(slip, ui).outcome, SaveOutcome::Failed);
  // The exact count matters: if each record access had its own allowance, a save meeting several
  // busy records could wait many times as long.
  EXPECT_EQ(ledgers.Folder().waits, std::vector<int32_t>(dataio::kMaxRetries, 10));
}

}  // namespace
}  // namespace slipentry

}  // namespace tavrel
