// The print-coordinate settings: loading a type's record, editing margins and
// item offsets, the range checks, the save byte by byte, reset, and a save
// that cannot take its lock.
#include "apps/batchprint/option_prtcoord.hpp"

#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "common/data/data_files.hpp"
#include "common/data/kanri2_defaults.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri2_map.hpp"
#include "slipprint/print_settings.hpp"
#include "testing/datafolder/data_folder.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace dakrit {

namespace {

using forms::MsgButtons;
using forms::MsgKind;
using forms::MsgResult;
using forms::User;

// Repeated here because the texts in the dialog's source are in an unnamed namespace; a changed
// wording there must be changed here as well.
const char* const kOffsetRange = "入力可能な数値範囲は -127～128です。";
const char* const kMarginRange = "入力可能な数値範囲は -99.99～999.99です。";

using Slot = std::array<uint8_t, 256>;

// Each test starts from a newly written default KANRI2 file and drives the dialog through a
// scripted user, then compares the stored record with the screen. Open may be called more than
// once in a test; the new form replaces the former one.
class PrtCoordForm : public ::testing::Test {
 protected:
  PrtCoordForm() { Fnc_WriteKanri2Default(); }
  ~PrtCoordForm() override {
    // A test may end with the dialog still loaded, for instance after a refused save. It is
    // discarded here, while the other members still exist.
    if (form && form->IsLoaded()) form->Discard();
  }
  SFrm_Option_PrtCoord& Open(int16_t type) {
    // Must be set before the form loads, since Form_Load picks the record and the caption from it.
    PrintSettingType = type;
    form = std::make_unique<SFrm_Option_PrtCoord>(ui);
    form->Show();
    user = std::make_unique<User>(*form);
    return *form;
  }
  // The bytes of a KANRI2 slot as they stand in the file.
  static Slot ReadSlot(int32_t recordNo) {
    Slot slot{};
    std::ifstream in(DataFilePath[dataslot::kKanri2], std::ios::binary);
    // Record numbers start at 1 and a record takes 256 bytes, so record 4 begins at byte 768.
    in.seekg((recordNo - 1) * 256);
    in.read(reinterpret_cast<char*>(slot.data()), 256);
    return slot;
  }
  // Values in the fields the dialog does not edit, to see them kept.
  static void SeedUnusedFields(int32_t recordNo) {
    // The offsets use RawByte 0 to 101, two axes of 51, so 102 is the first byte after them. A
    // failing ASSERT returns from this helper, not from the test that called it.
    Typ_KanriRaw rec;
    ASSERT_TRUE(Fnc_ReadKanriRaw(recordNo, rec, true));
    rec.RawLong[5] = -123456;
    rec.RawLong2[3] = 987;
    rec.RawByte[102] = 9;
    rec.RawByte[159] = 200;
    ASSERT_TRUE(Fnc_WriteKanriRaw(recordNo, rec, true));
  }
  void SelectItem(int row) { user->ClickItem(form->Lst_Item, row); }
  void TypeInto(forms::TextBox& box, const std::string& text) {
    // Focusing selects the old text, so what is typed replaces it. It also makes the box that had
    // the focus run its leave step.
    user->Focus(box);
    user->Type(text);
  }

  // Members are destroyed in reverse order: user goes before the form it drives, and the form
  // before the ui it was built with.
  fixture::Ledgers ledgers;
  testui::ScriptedUi ui;
  std::unique_ptr<SFrm_Option_PrtCoord> form;
  std::unique_ptr<User> user;
};

TEST_F(PrtCoordForm, AFreshFileShowsTheDefaultsOfEachType) {
  struct Case {
    int16_t type;
    const char* caption;
    const char* top;
  };
  for (const Case c : {Case{0, "レイアウト設定 - ターンアラウンド1型", "2.00"},
                       Case{1, "レイアウト設定 - ターンアラウンド2型", "0.00"}}) {
    SFrm_Option_PrtCoord& f = Open(c.type);
    EXPECT_EQ(f.Caption(), c.caption);
    EXPECT_EQ(f.Txt_Margin[0].Text(), "0.00");
    EXPECT_EQ(f.Txt_Margin[1].Text(), c.top);
    ASSERT_EQ(f.Lst_Item.ListCount(), 51);
    EXPECT_EQ(f.Lst_Item.ListIndex(), 0);
    // "A欄" is 1 + 2 bytes, so 19 blanks fill the 22-byte column; the last item's nine full-width
    // characters take 18 and leave 4.
    EXPECT_EQ(f.Lst_Item.List(0), "A欄" + std::string(19, ' ') + "   0    0");
    EXPECT_EQ(f.Lst_Item.List(50), "訂正後売価金額合計" + std::string(4, ' ') + "   0    0");
    EXPECT_EQ(f.Txt_Item[0].Text(), "0");
    EXPECT_EQ(f.Txt_Item[1].Text(), "0");
    EXPECT_EQ(f.Cmd_OK.Caption(), "登録[F7]");
    EXPECT_EQ(f.Cmd_Cancel.Caption(), "戻る[ESC]");
    f.Discard();
  }
}

TEST_F(PrtCoordForm, OffsetBytesZeroAnd255ListAsTheEndsOfTheRange) {
  Typ_KanriRaw rec;
  ASSERT_TRUE(Fnc_ReadKanriRaw(7, rec, true));
  // Item 1 gets the lowest byte for its horizontal offset and the highest for its vertical one: 0
  // - 127 = -127 and 255 - 127 = 128. Both fill or nearly fill the four-byte column.
  rec.RawByte[1] = 0;
  rec.RawByte[51 + 1] = 255;
  ASSERT_TRUE(Fnc_WriteKanriRaw(7, rec, true));
  SFrm_Option_PrtCoord& f = Open(1);
  EXPECT_EQ(f.Lst_Item.List(1), "B欄" + std::string(19, ' ') + "-127" + " " + " 128");
  SelectItem(1);
  EXPECT_EQ(f.Txt_Item[0].Text(), "-127");
  EXPECT_EQ(f.Txt_Item[1].Text(), "128");
}

TEST_F(PrtCoordForm, TheSaveWritesTheEditedFieldsAndKeepsEveryOtherByte) {
  SeedUnusedFields(4);
  const Slot before = ReadSlot(4);
  SFrm_Option_PrtCoord& f = Open(0);
  SelectItem(20);  // 規格
  TypeInto(f.Txt_Item[0], "3");
  EXPECT_EQ(f.Lst_Item.List(20), "規格" + std::string(18, ' ') + "   3" + " " + "   0");
  SelectItem(23);  // 色
  TypeInto(f.Txt_Item[1], "-10");
  TypeInto(f.Txt_Margin[0], "1.25");
  TypeInto(f.Txt_Margin[1], "-0.5");
  // Moving to the list makes the top margin box format itself, which the next check looks at
  // before the save.
  user->Focus(f.Lst_Item);
  EXPECT_EQ(f.Txt_Margin[1].Text(), "-0.50");
  user->Click(f.Cmd_OK);
  EXPECT_FALSE(f.IsLoaded());

  Slot expected = before;
  // 1.25 mm is 125 hundredths, 0x7D. -0.5 mm is -50, 0xFFFFFFCE, with the low byte first in the
  // file.
  const uint8_t left[4] = {0x7D, 0, 0, 0};
  const uint8_t top[4] = {0xCE, 0xFF, 0xFF, 0xFF};
  std::copy(left, left + 4, expected.begin());
  std::copy(top, top + 4, expected.begin() + 4);
  // The offset bytes begin at byte 80 of the record. Item 20 horizontal is byte 80 + 20 = 100,
  // holding 3 + 127 = 0x82; item 23 vertical is 80 + 51 + 23 = 154, holding -10 + 127 = 0x75.
  expected[100] = 0x82;
  expected[154] = 0x75;
  EXPECT_EQ(ReadSlot(4), expected);
}

// The margin stored is the one leaving its box shows, also when 登録 is
// pressed inside the box.
TEST_F(PrtCoordForm, MarginsAreFormattedOnLeavingAndSavedInHundredths) {
  struct Case {
    std::string typed;
    std::string shown;
    int32_t stored;
  };
  // The cases with three decimals tell the two roundings apart. 2.345 is 234.5 hundredths: leaving
  // the box rounds it away from zero to 235, whereas the save's own half-to-even rounding of the
  // raw text would give 234. 235 in both runs therefore shows that the leave step comes before the
  // save.
  const Case cases[] = {
      {"2.5", "2.50", 250},          {"-1", "-1.00", -100},          {"-", "0", 0},
      {"999.99", "999.99", 99999},   {"-99.99", "-99.99", -9999},    {"1.125", "1.13", 113},
      {"-0.005", "-0.01", -1},       {"2.345", "2.35", 235},
  };
  for (bool left : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed + (left ? " left first" : " saved from inside its box"));
      SFrm_Option_PrtCoord& f = Open(0);
      TypeInto(f.Txt_Margin[0], c.typed);
      if (left) {
        user->Focus(f.Txt_Margin[1]);
        EXPECT_EQ(f.Txt_Margin[0].Text(), c.shown);
      }
      user->Press(forms::vbKeyF7);
      EXPECT_FALSE(f.IsLoaded());
      // The form is unloaded by now, but the fixture still owns the object, so its boxes can be
      // read.
      EXPECT_EQ(f.Txt_Margin[0].Text(), c.shown);
      Typ_KanriRaw rec;
      ASSERT_TRUE(Fnc_ReadKanriRaw(4, rec, true));
      EXPECT_EQ(rec.RawLong[0], c.stored);
    }
  }
}

TEST_F(PrtCoordForm, AMarginOutsideTheRangeIsRefusedNeverCut) {
  SFrm_Option_PrtCoord& f = Open(0);
  // Both values are the nearest whole millimetres outside the limits of -99.99 and 999.99.
  for (const char* typed : {"-100", "1000"}) {
    TypeInto(f.Txt_Margin[0], typed);
    ui.ExpectMessage(kMarginRange, MsgKind::Warning);
    user->Focus(f.Txt_Margin[1]);
    EXPECT_EQ(f.Txt_Margin[0].Text(), "0");
    EXPECT_EQ(f.ActiveControl(), &f.Txt_Margin[0]);
  }
  f.Discard();

  // A stored margin beyond the range shows whole and must be corrected
  // before it can be saved.
  Typ_KanriRaw rec;
  ASSERT_TRUE(Fnc_ReadKanriRaw(4, rec, true));
  rec.RawLong[1] = -10000;
  ASSERT_TRUE(Fnc_WriteKanriRaw(4, rec, true));
  const Slot before = ReadSlot(4);
  SFrm_Option_PrtCoord& g = Open(0);
  EXPECT_EQ(g.Txt_Margin[1].Text(), "-100.00");
  ui.ExpectMessage(kMarginRange, MsgKind::Warning);
  // Nothing here has typed in or focused the top margin box, so the refusal comes from the check
  // in Fnc_PrtCoordWrite and not from the box's leave step.
  user->Click(g.Cmd_OK);
  EXPECT_TRUE(g.IsLoaded());
  EXPECT_EQ(g.Txt_Margin[1].Text(), "0");
  EXPECT_EQ(g.ActiveControl(), &g.Txt_Margin[1]);
  EXPECT_EQ(ReadSlot(4), before);

  // 登録 pressed inside a box whose value leaving refuses: refused the same
  // way, nothing saved.
  TypeInto(g.Txt_Margin[0], "1000");
  ui.ExpectMessage(kMarginRange, MsgKind::Warning);
  user->Press(forms::vbKeyF7);
  ui.Verify();
  EXPECT_TRUE(g.IsLoaded());
  EXPECT_EQ(g.Txt_Margin[0].Text(), "0");
  EXPECT_EQ(g.ActiveControl(), &g.Txt_Margin[0]);
  EXPECT_EQ(ReadSlot(4), before);
  SelectItem(2);
  // One below the lowest offset. The margins were reset to "0" by the refusals above, so the
  // offset is the one value left to stop the save.
  TypeInto(g.Txt_Item[1], "-128");
  ui.ExpectMessage(kOffsetRange, MsgKind::Warning);
  user->Press(forms::vbKeyF7);
  ui.Verify();
  EXPECT_TRUE(g.IsLoaded());
  EXPECT_EQ(g.Txt_Item[1].Text(), "0");
  EXPECT_EQ(g.ActiveControl(), &g.Txt_Item[1]);
  EXPECT_EQ(ReadSlot(4), before);
}

TEST_F(PrtCoordForm, AnOffsetOutsideTheRangeIsResetAndKeepsTheFocus) {
  SFrm_Option_PrtCoord& f = Open(0);
  SelectItem(5);
  TypeInto(f.Txt_Item[0], "129");
  // The row shows 129 while the box still has the focus, because the change handler copies the
  // text without checking it. The refusal then resets box and row together.
  EXPECT_EQ(f.Lst_Item.List(5), "店名" + std::string(18, ' ') + " 129    0");
  ui.ExpectMessage(kOffsetRange, MsgKind::Warning);
  user->Focus(f.Txt_Item[1]);
  EXPECT_EQ(f.Txt_Item[0].Text(), "0");
  EXPECT_EQ(f.Lst_Item.List(5), "店名" + std::string(18, ' ') + "   0    0");
  EXPECT_EQ(f.ActiveControl(), &f.Txt_Item[0]);
  // Only digits and "-", four of them.
  user->Type("1a2.345");
  EXPECT_EQ(f.Txt_Item[0].Text(), "1234") << "typed over the selected 0";
}

TEST_F(PrtCoordForm, TheSaveKeyOverABoxWithoutANumberSavesZero) {
  SFrm_Option_PrtCoord& f = Open(0);
  SelectItem(19);  // 品名
  TypeInto(f.Txt_Item[1], "-");
  user->Press(forms::vbKeyF7);
  EXPECT_FALSE(f.IsLoaded());
  Typ_KanriRaw rec;
  ASSERT_TRUE(Fnc_ReadKanriRaw(4, rec, true));
  // The leave step turns the lone "-" into "0", and offset 0 is stored as 127.
  EXPECT_EQ(rec.RawByte[51 + 19], 127);
}

TEST_F(PrtCoordForm, ResetFillsTheScreenAndOnlyTheSaveWritesIt) {
  // Stored offsets other than 0 everywhere, and the unused fields seeded.
  Typ_KanriRaw rec;
  ASSERT_TRUE(Fnc_ReadKanriRaw(4, rec, true));
  // Covers both axes with a different byte for each offset, from 100 to 201, so a byte written to
  // the wrong place would show in the comparison.
  for (int i = 0; i < 102; ++i) rec.RawByte[i] = static_cast<uint8_t>(100 + i);
  ASSERT_TRUE(Fnc_WriteKanriRaw(4, rec, true));
  SeedUnusedFields(4);
  const Slot before = ReadSlot(4);

  SFrm_Option_PrtCoord& f = Open(0);
  SelectItem(3);
  user->Click(f.Cmd_Reset);
  // Plain "0", not "0.00": the reset sets the text directly and the box has not been left since.
  EXPECT_EQ(f.Txt_Margin[1].Text(), "0");
  EXPECT_EQ(f.Txt_Item[0].Text(), "0");
  EXPECT_EQ(f.Lst_Item.List(3), "D欄" + std::string(19, ' ') + "   0    0");
  user->Click(f.Cmd_Cancel);
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_EQ(ReadSlot(4), before) << "戻る writes nothing";

  SFrm_Option_PrtCoord& g = Open(0);
  user->Click(g.Cmd_Reset);
  user->Click(g.Cmd_OK);
  const Slot after = ReadSlot(4);
  // The two margins are bytes 0 to 7 and the 102 offsets bytes 80 to 181, where 0x7F is 127,
  // offset 0. The bytes between and after them must equal the seeded record.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(after[i], 0) << i;
  for (int i = 80; i < 182; ++i) EXPECT_EQ(after[i], 0x7F) << i;
  EXPECT_TRUE(std::equal(after.begin() + 8, after.begin() + 80, before.begin() + 8));
  EXPECT_TRUE(std::equal(after.begin() + 182, after.end(), before.begin() + 182));
}

TEST_F(PrtCoordForm, TheCheckButtonSavesFirstOnlyWhenAnsweredYes) {
  const Slot before = ReadSlot(4);
  const char* question = "設定の確認を行う前に、設定データを登録します。\r\nよろしいですか？";
  SFrm_Option_PrtCoord& f = Open(0);
  TypeInto(f.Txt_Margin[0], "3");
  ui.ExpectMsgBox(question, MsgKind::Plain, MsgButtons::YesNo, MsgResult::No);
  user->Click(f.Cmd_Check);
  // Answering No must return before the save, although the typed margin is valid.
  EXPECT_EQ(ReadSlot(4), before);
  ui.ExpectMsgBox(question, MsgKind::Plain, MsgButtons::YesNo, MsgResult::Yes);
  ui.ExpectModal("SFrm_PrintCheck", [](forms::Form& check) {
    Typ_KanriRaw saved;
    EXPECT_TRUE(Fnc_ReadKanriRaw(4, saved, true));
    // Read inside the modal callback, while the check dialog is open, to prove the order: 3 mm is
    // already stored as 300.
    EXPECT_EQ(saved.RawLong[0], 300) << "saved before the check opens";
    check.Discard();
  });
  user->Click(f.Cmd_Check);
  EXPECT_TRUE(f.IsLoaded());
}

TEST_F(PrtCoordForm, ASaveThatCannotLockTheRecordSaysSoAndKeepsTheEdits) {
  const Slot before = ReadSlot(4);
  fixture::OtherHandle other(dataslot::kKanri2);
  // The second handle holds the record's lock, so the write fails although the values themselves
  // are valid.
  ASSERT_TRUE(other.Lock(4));
  SFrm_Option_PrtCoord& f = Open(0);
  SelectItem(7);
  TypeInto(f.Txt_Item[0], "12");
  ui.ExpectMessage("登録に失敗しました。", MsgKind::Critical);
  user->Click(f.Cmd_OK);
  EXPECT_TRUE(f.IsLoaded());
  EXPECT_EQ(f.Txt_Item[0].Text(), "12");
  // Unpadded, since the working list takes the box's text as typed; padding is added just for the
  // visible row.
  EXPECT_EQ(f.Lst_ItemCoord[0].List(7), "12");
  ui.ExpectMsgBox("設定の確認を行う前に、設定データを登録します。\r\nよろしいですか？", MsgKind::Plain,
                  MsgButtons::YesNo, MsgResult::Yes);
  ui.ExpectMessage("データ登録ができません。");
  user->Click(f.Cmd_Check);
  ASSERT_TRUE(other.Unlock(4));
  EXPECT_EQ(ReadSlot(4), before);
  // The same edits, not typed again, are saved once the lock is gone: item 7 horizontal is byte 87
  // and holds 127 + 12 = 139.
  user->Click(f.Cmd_OK);
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_EQ(ReadSlot(4)[80 + 7], 127 + 12);
}

}  // namespace

}  // namespace dakrit
