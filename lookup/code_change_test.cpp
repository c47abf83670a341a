// The customer number change dialog: its checks, its messages, and what the
// change writes (the number in TOKUI and the moved TOKUIS1 entry, nothing
// else).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri_map.hpp"
#include "common/records/record_bytes.hpp"
#include "keyindex/keyindex.hpp"
#include "lookup/code_change.hpp"
#include "testing/lookup/lookup_test_support.hpp"
#include "platform/forms/user.hpp"

namespace {

namespace fs = std::filesystem;
using forms::MsgKind;
using forms::User;

std::string ReadBytes(const fs::path& path) {
  // Binary mode keeps line-end translation out of the byte comparisons.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test four customers and a dialog aimed at record 1. The numbers are not in record
// order: sorted, 0005, 0012, 0099 and 0200 belong to records 1, 3, 2 and 4, so a mix-up of record
// number and index position shows.
class CodeChange : public lookup_test::DialogTest {
 protected:
  CodeChange() {
    // Records 1-4.
    ledgers.AddCustomer("0005", "丸山商事", "本店");
    ledgers.AddCustomer("0099", "青葉物産", "駅前店");
    ledgers.AddCustomer("0012", "丸山商事", "北店");
    ledgers.AddCustomer("0200", "", "南店");
    CodeChangeRecNo = 1;
    CodeChangeDone = false;
  }
  ~CodeChange() override {
    // The two globals outlive the fixture and would otherwise carry over into the next test.
    CodeChangeRecNo = 0;
    CodeChangeDone = false;
  }
  // Types the new number and presses the register button; the change says
  // `message`.
  void Change(const std::string& number, const std::string& message, MsgKind kind) {
    Open<SFrm_CodeChange>(
        [&](SFrm_CodeChange& dlg) {
          User u(dlg);
          u.Type(number);
          // Announced before the click, because the message box opens while the click is still
          // being handled.
          ui.ExpectMessage(message, kind);
          u.Click(dlg.Command1[0]);
          // Holds for success and refusal alike: once the change has run, the dialog closes.
          EXPECT_FALSE(dlg.IsLoaded());
        },
        CodeChangeLedger::Customer);
  }
  // A snapshot of the data folder by file name. Comparing two of them also reveals a file that was
  // added or removed, not just altered bytes.
  std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(ledgers.Folder().DataDir())) {
      files[entry.path().filename().string()] = ReadBytes(entry.path());
    }
    return files;
  }
  // The slot where the index holds the record's entry. Ask again after a change, since the entry
  // may have moved.
  int32_t Mirror(int32_t recNo) {
    dataio::Retry retry;
    Typ_SearchMirror mirror;
    EXPECT_TRUE(dataio::ReadRecord(dataslot::kTokuiS1M, recNo, mirror, retry));
    return mirror.EntrySlot;
  }
  Typ_TokuiSearchEntry Entry(int32_t slot) {
    dataio::Retry retry;
    Typ_TokuiSearchEntry entry;
    EXPECT_TRUE(dataio::ReadRecord(dataslot::kTokuiS1, slot, entry, retry));
    return entry;
  }
};

TEST_F(CodeChange, NewNumberMovesOnlyTheNumberEntry) {
  const auto before = Files();
  // Taken before the change, as the entry will no longer stand in this slot under its old key.
  const Typ_TokuiSearchEntry old = Entry(Mirror(1));
  Change("0100", "変更しました。", MsgKind::Information);
  EXPECT_TRUE(CodeChangeDone);
  const auto after = Files();
  // TOKUI: only bytes 20-27 of record 1.
  std::string tokui = before.at("TOKUI.QRV");
  // The new number is blank-filled to the full eight bytes, so the expected file keeps its length
  // and every later byte its place. Comparing the whole file then proves that nothing else was
  // written.
  tokui.replace(20, 8, "0100    ");
  EXPECT_TRUE(after.at("TOKUI.QRV") == tokui);
  // The TOKUIS1 files are left out because the move rewrites them. KANRI stays equal since four
  // entries fit in one block, so the counts in the index header do not change.
  for (const char* same : {"TOKUI2.QRV", "TOKUIS2.QRV", "TOKUIS2M.QRV", "TOKUIS2S.QRV", "TOKUIS3.QRV",
                           "TOKUIS3M.QRV", "TOKUIS3S.QRV", "KANRI.QRV"}) {
    EXPECT_TRUE(after.at(same) == before.at(same)) << same;
  }
  // TOKUIS1: 0012 0099 0100 0200, the moved entry right behind 0099's, its
  // mirror following it.
  const int32_t slot = Mirror(1);
  // The neighbours are found relative to the record's own slot, so the test does not depend on
  // where the block starts.
  EXPECT_EQ(Entry(slot - 1).EntryKey.Text(1), "0099");
  EXPECT_EQ(Entry(slot + 1).EntryKey.Text(1), "0200");
  // The expected entry is the old one with only its key replaced; a lost name or record number
  // would show in the byte comparison.
  Typ_TokuiSearchEntry moved = old;
  moved.EntryKey.Set("0100");
  const Typ_TokuiSearchEntry now = Entry(slot);
  EXPECT_TRUE(std::string(RecordBytes(now).data(), 256) == std::string(RecordBytes(moved).data(), 256));
  // All three customer indexes are checked, including the two that the change must leave alone.
  for (int16_t kind = 0; kind < 3; ++kind) {
    keyindex::IndexReport report;
    ASSERT_TRUE(Fnc_CheckSearchIndexTokuisaki(kind, report, 0));
    EXPECT_TRUE(report.Ok()) << kind;
  }
}

TEST_F(CodeChange, SameOrEmptyNumberKeepsTheDialogOpen) {
  const auto before = Files();
  Open<SFrm_CodeChange>(
      [&](SFrm_CodeChange& dlg) {
        EXPECT_EQ(dlg.Text1[0].Text(), "0005");
        EXPECT_FALSE(dlg.Text1[0].Enabled());
        EXPECT_EQ(dlg.Command1[0].Caption(), "登録[F7]");
        EXPECT_EQ(dlg.Command1[1].Caption(), "戻る[ESC]");
        User u(dlg);
        // The trailing blank is trimmed before the comparison, so this still counts as the shown
        // number.
        u.Type("0005 ");
        ui.ExpectMessage("同じ番号です。", MsgKind::Warning);
        // Goes through the function key, while the next attempt uses the button; both must reach
        // the same checks.
        u.Press(forms::vbKeyF7);
        EXPECT_TRUE(dlg.IsLoaded());
        // Three blanks differ from "0005" and so pass the first check, then trim to nothing and
        // meet the second.
        dlg.Text1[1].SetText("   ");
        ui.ExpectMessage("変更番号を入力して下さい。", MsgKind::Warning);
        u.Click(dlg.Command1[0]);
        EXPECT_TRUE(dlg.IsLoaded());
        // The close key leaves without a change.
        u.Press(forms::vbKeyEscape);
        EXPECT_FALSE(dlg.IsLoaded());
      },
      CodeChangeLedger::Customer);
  EXPECT_FALSE(CodeChangeDone);
  EXPECT_TRUE(Files() == before);
}

TEST_F(CodeChange, RefusalsCloseTheDialogWithNothingWritten) {
  const auto before = Files();
  // 0012 already belongs to record 3.
  Change("0012", "同一得意先№が存在します。", MsgKind::Warning);
  EXPECT_TRUE(CodeChangeDone);
  EXPECT_TRUE(Files() == before);

  // Another workstation holds the customer lock.
  {
    // Confined to this block so that the lock is gone before the next case, which must fail for a
    // different reason.
    fixture::OtherHandle other(dataslot::kKanri);
    ASSERT_TRUE(other.Lock(KanriRecTokui));
    Change("0100", "変更に失敗しました。", MsgKind::Critical);
    EXPECT_TRUE(Files() == before);
  }

  // The number was changed elsewhere after the dialog opened.
  Open<SFrm_CodeChange>(
      [&](SFrm_CodeChange& dlg) {
        Typ_Tokui tokui;
        ASSERT_TRUE(Fnc_ReadTokui(1, tokui));
        // Written behind the open dialog, which still expects 0005; the mismatch has to stop the
        // change.
        tokui.TokuisakiNo.Set("0006");
        dataio::Retry retry;
        ASSERT_TRUE(dataio::WriteRecord(dataslot::kTokui, 1, tokui, retry));
        // Taken after the write above, because `before` no longer describes the folder.
        const auto changed = Files();
        User u(dlg);
        u.Type("0100");
        ui.ExpectMessage("変更のコードが既に変更されています。", MsgKind::Warning);
        u.Click(dlg.Command1[0]);
        EXPECT_FALSE(dlg.IsLoaded());
        EXPECT_TRUE(Files() == changed);
      },
      CodeChangeLedger::Customer);
}

TEST_F(CodeChange, NewNumberBoxTakesTheNumberCharacterKind) {
  Typ_Kanri kinds;
  ASSERT_TRUE(Fnc_ReadKanri(KanriRecTokuiCharKind, kinds, false));
  kinds.KanriByte[kanri_tokui_field::kNumber] = 3;
  // Stored before the dialog opens, since Form_Load reads the setting just once.
  ASSERT_TRUE(Fnc_WriteKanri(KanriRecTokuiCharKind, kinds, false));
  Open<SFrm_CodeChange>(
      [&](SFrm_CodeChange& dlg) {
        User u(dlg);
        u.Type("a1b2");
        // With this kind the letters are refused and the digits kept.
        EXPECT_EQ(dlg.Text1[1].Text(), "12");
        // Typing continues after "12", eleven characters in all, of which the first eight remain.
        u.Type("345678901");
        EXPECT_EQ(dlg.Text1[1].Text(), "12345678");  // eight bytes
        u.Press(forms::vbKeyReturn);
        EXPECT_EQ(dlg.ActiveControl(), &dlg.Command1[0]);
        // Leaves by 戻る, so the valid number in the box is not registered and CodeChangeDone stays
        // false.
        u.Click(dlg.Command1[1]);
      },
      CodeChangeLedger::Customer);
  EXPECT_FALSE(CodeChangeDone);
}

}  // namespace
