// The column-list dialog and the output-settings dialog against a KANRI2
// filled with its defaults.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "apps/export/xls/export_menu.hpp"
#include "apps/export/xls/option_item.hpp"
#include "apps/export/xls/option_xlsout.hpp"
#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/kanri2_defaults.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_table.hpp"
#include "testing/datafolder/data_folder.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace {

using forms::User;

constexpr const char* kNoItems = "出力項目が設定されていません。";
constexpr const char* kRegisterFailed = "登録に失敗しました。";

std::vector<int> Codes(const forms::ListBox& list) {
  std::vector<int> out;
  for (int i = 0; i < list.ListCount(); ++i) out.push_back(list.ItemData(i));
  return out;
}

// The codes from first to last, both included, less those in `without`: Range(1, 4, {2}) gives 1,
// 3, 4.
std::vector<int> Range(int first, int last, std::initializer_list<int> without = {}) {
  std::vector<int> out;
  for (int i = first; i <= last; ++i) {
    if (std::find(without.begin(), without.end(), i) == without.end()) out.push_back(i);
  }
  return out;
}

// The item codes stored in a list record, up to the first 0; and that every
// byte after it is 0.
std::vector<int> Stored(int32_t record) {
  Typ_Kanri rec;
  EXPECT_TRUE(Fnc_ReadKanri(record, rec, true));
  std::vector<int> out;
  int i = 0;
  for (; i < 100 && rec.KanriByte[i] != 0; ++i) out.push_back(rec.KanriByte[i]);
  // i goes on from where the first loop stopped, so an old code left behind the terminating 0
  // fails the test although a reader of the list would stop before it.
  for (; i < 100; ++i) EXPECT_EQ(rec.KanriByte[i], 0) << "record " << record << " byte " << i;
  return out;
}

// The whole file is compared, so a change to a record the test does not name shows up as well.
std::string Kanri2Bytes() {
  std::ifstream in(DataFilePath[dataslot::kKanri2], std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A base of the dialog fixtures, so that the data folder and the default records exist before a
// form member is built and outlive it.
struct Installation {
  fixture::DataFolder data;
  testui::ScriptedUi ui;
  Installation() {
    data.CreateLedger();
    Fnc_WriteKanri2Default();
  }
};

struct ItemDialog : Installation {
  SFrm_Option_Item form;
  User user{form};
  explicit ItemDialog(XlsListKind kind = XlsListKind::SlipLines) : form(ui, kind) { form.Show(); }
  ~ItemDialog() {
    // Some tests end with the dialog still open; it is discarded here while the ui and the data
    // folder it uses still exist.
    if (form.IsLoaded()) form.Discard();
  }
  forms::ListBox& Out() { return form.List1[0]; }
  forms::ListBox& Rest() { return form.List1[1]; }
  // Entries are found by item code because their places shift with each move; -1 when the list
  // does not hold the code.
  int IndexOf(forms::ListBox& list, int code) {
    for (int i = 0; i < list.ListCount(); ++i) {
      if (list.ItemData(i) == code) return i;
    }
    return -1;
  }
  // Works through the same clicks a user makes: select the entry, then press the button. The code
  // must be in the output list at that moment.
  void MoveOut(int code) {
    user.ClickItem(Out(), IndexOf(Out(), code));
    user.Click(form.Command1[0]);
  }
  void MoveBack(int code) {
    user.ClickItem(Rest(), IndexOf(Rest(), code));
    user.Click(form.Command1[1]);
  }
  void Pattern(int index) { user.ClickItem(form.Combo1, index); }
};

TEST(ItemDialog, DefaultsShowEveryItemInCodeOrder) {
  ItemDialog d;
  EXPECT_EQ(d.form.Caption(), "Excel出力項目設定 [明細]");
  EXPECT_EQ(Codes(d.Out()), Range(1, 52));
  EXPECT_EQ(d.Out().List(0), "自社伝票№");
  // Indexes count from 0 and codes from 1, so index 51 holds the item with code 52.
  EXPECT_EQ(d.Out().List(51), "請求日");
  EXPECT_EQ(d.Rest().ListCount(), 0);
  EXPECT_EQ(d.form.Combo1.ListCount(), 2);
  EXPECT_EQ(d.form.Combo1.ListIndex(), 0);
  EXPECT_EQ(d.form.Command2[0].Caption(), "登録[F7]");
  EXPECT_EQ(d.form.Command2[1].Caption(), "戻る[ESC]");
  d.user.Focus(d.Rest());
  EXPECT_EQ(d.form.StatusBar1.SimpleText(), "出力不可能項目です。");
}

TEST(ItemDialog, BothPatternsAreEditedAndStoredTogether) {
  ItemDialog d;
  Typ_Kanri withNames;
  ASSERT_TRUE(Fnc_ReadKanri(12, withNames, true));
  withNames.KanriLong[3] = 77;  // a field the dialog does not use
  // The dialog has already loaded record 12 when this write happens. The 77 can survive the
  // register only because Fnc_KanriWrite reads the record again and replaces nothing but its
  // KanriByte.
  ASSERT_TRUE(Fnc_WriteKanri(12, withNames, true));

  d.MoveOut(2);
  EXPECT_EQ(Codes(d.Rest()), std::vector<int>{2});
  EXPECT_EQ(d.Rest().ListIndex(), 0);
  // Code 2 stood at index 1; once it is gone, code 3 has moved up to index 1 and gets the
  // selection.
  EXPECT_EQ(d.Out().ListIndex(), 1) << "the entry now at the removed place";
  EXPECT_EQ(d.form.ActiveControl(), &d.Out());
  d.Pattern(1);
  EXPECT_EQ(Codes(d.Out()), Range(1, 52));
  d.MoveOut(3);
  d.Pattern(0);
  EXPECT_EQ(Codes(d.Out()), Range(1, 52, {2})) << "the edits of pattern 1 are kept";
  d.Pattern(0);
  EXPECT_EQ(Codes(d.Out()), Range(1, 52, {2})) << "choosing the same pattern again keeps them too";
  d.Pattern(1);
  EXPECT_EQ(Codes(d.Out()), Range(1, 52, {3}));
  // Pattern 2 is on screen now. Its edits reach the record through the StorePattern call in
  // Fnc_KanriWrite, those of pattern 1 through the earlier switch.
  d.user.Press(forms::vbKeyF7);
  EXPECT_FALSE(d.form.IsLoaded());
  EXPECT_EQ(Stored(12), Range(1, 52, {2}));
  EXPECT_EQ(Stored(13), Range(1, 52, {3}));
  Typ_Kanri after;
  ASSERT_TRUE(Fnc_ReadKanri(12, after, true));
  EXPECT_EQ(after.KanriLong[3], 77);
}

TEST(ItemDialog, AnItemMovedBackBecomesTheLastColumn) {
  ItemDialog d;
  d.MoveOut(5);
  d.MoveOut(9);
  EXPECT_EQ(Codes(d.Rest()), (std::vector<int>{5, 9}));
  d.MoveBack(5);
  // Two of the 52 entries are gone, which leaves indexes 0 to 49; the returned code 5 is appended
  // at 50, not put back between 4 and 6.
  EXPECT_EQ(d.Out().ListIndex(), 50);
  EXPECT_EQ(d.Rest().ListIndex(), 0) << "the last entry when the removed one was the last";
  std::vector<int> expected = Range(1, 52, {5, 9});
  expected.push_back(5);
  EXPECT_EQ(Codes(d.Out()), expected);
  d.user.Click(d.form.Command2[0]);
  EXPECT_EQ(Stored(12), expected);
  // The untouched pattern is written along with the edited one and must come out with its default
  // order.
  EXPECT_EQ(Stored(13), Range(1, 52));
}

TEST(ItemDialog, NoOutputItemIsRefusedAndNothingStored) {
  ItemDialog d;
  const std::string before = Kanri2Bytes();
  d.user.Click(d.form.Command1[3]);
  EXPECT_EQ(d.Out().ListCount(), 0);
  // The button empties the output list from its end, so the entries arrive as 52 down to 1; this
  // order shows that they were sorted afterwards.
  EXPECT_EQ(Codes(d.Rest()), Range(1, 52));
  // The expected message is scripted before the key press, because the box comes up while the key
  // is being handled.
  d.ui.ExpectMessage(kNoItems, forms::MsgKind::Warning);
  d.user.Press(forms::vbKeyF7);
  EXPECT_TRUE(d.form.IsLoaded());
  EXPECT_EQ(Kanri2Bytes(), before);
  d.user.Click(d.form.Command1[2]);
  // Moving everything back takes the entries from the top of the sorted list, so the output is in
  // code order again.
  EXPECT_EQ(Codes(d.Out()), Range(1, 52));
  d.user.Press(forms::vbKeyEscape);
  EXPECT_FALSE(d.form.IsLoaded());
  EXPECT_EQ(Kanri2Bytes(), before);
}

TEST(ItemDialog, UpAndDownMoveTheSelectedColumn) {
  ItemDialog d;
  d.user.ClickItem(d.Out(), 0);
  // The target would be index -1, which Command3_Click turns down without a change.
  d.user.Click(d.form.Command3[1]);  // ▲ on the first entry
  EXPECT_EQ(Codes(d.Out()), Range(1, 52));
  d.user.ClickItem(d.Out(), 51);
  d.user.Click(d.form.Command3[0]);  // ▼ on the last entry
  EXPECT_EQ(Codes(d.Out()), Range(1, 52));
  EXPECT_EQ(d.Out().ListIndex(), 51);

  // Index 2 holds code 3. F10 makes the head 1, 2, 4, 3; the first F9 brings back 1, 2, 3, 4 and
  // the second gives 1, 3, 2, 4. The selection has to follow the entry, or the second F9 would
  // move another one.
  d.user.ClickItem(d.Out(), 2);
  d.user.Press(forms::vbKeyF10);  // ▼
  EXPECT_EQ(d.Out().ItemData(3), 3);
  EXPECT_EQ(d.Out().List(3), "B欄");
  EXPECT_EQ(d.Out().ListIndex(), 3);
  d.user.Press(forms::vbKeyF9);  // ▲
  d.user.Press(forms::vbKeyF9);
  EXPECT_EQ((std::vector<int>{Codes(d.Out())[0], Codes(d.Out())[1], Codes(d.Out())[2]}), (std::vector<int>{1, 3, 2}));
  // In the list of items not output the keys still act on the output list.
  d.MoveOut(10);
  // Removing code 10 left the selection further down, so code 3 at index 1 is selected anew before
  // the focus goes to the other list.
  d.user.ClickItem(d.Out(), 1);
  d.user.Focus(d.Rest());
  d.user.Press(forms::vbKeyF10);
  EXPECT_EQ(d.Out().ItemData(2), 3);
}

TEST(ItemDialog, ALockedRecordFailsTheStoreAndKeepsTheDialog) {
  ItemDialog d;
  d.MoveOut(7);
  fixture::OtherHandle other(dataslot::kKanri2);
  // Only the second pattern's record is locked. Record 12 could be written, so the unchanged file
  // shows that both locks are needed before the first write.
  ASSERT_TRUE(other.Lock(13));
  const std::string before = Kanri2Bytes();
  d.ui.ExpectMessage(kRegisterFailed, forms::MsgKind::Critical);
  d.user.Click(d.form.Command2[0]);
  EXPECT_TRUE(d.form.IsLoaded());
  EXPECT_EQ(Kanri2Bytes(), before) << "neither pattern is written";
  EXPECT_EQ(Codes(d.Rest()), std::vector<int>{7}) << "the edits stay";
  ASSERT_TRUE(other.Unlock(13));
  // The same dialog registers once the lock is gone, with the edit still in its lists and no
  // second input.
  d.user.Click(d.form.Command2[0]);
  EXPECT_FALSE(d.form.IsLoaded());
  EXPECT_EQ(Stored(12), Range(1, 52, {7}));
}

TEST(ItemDialog, ADamagedListIsReportedAndShowsItsSoundHead) {
  Installation inst;
  Typ_Kanri rec{};
  // Reading stops at 34, so the head is 3, 1. The 2 after it is not taken as a column and appears
  // among the items not output, like 4 to 33.
  const uint8_t damaged[] = {3, 1, 34, 2, 0, 5};  // 34 is beyond the 33 items by slip
  std::copy(std::begin(damaged), std::end(damaged), rec.KanriByte);
  ASSERT_TRUE(Fnc_WriteKanri(15, rec, true));
  Typ_Kanri twice{};
  // A repeated code counts as damage too: the first 4 is kept and the second ends the list.
  twice.KanriByte[0] = 4;
  twice.KanriByte[1] = 4;
  ASSERT_TRUE(Fnc_WriteKanri(16, twice, true));
  // Both records are damaged, yet one message is expected: Form_Load joins the two results and
  // reports once.
  inst.ui.ExpectMessage("出力項目の設定に誤りがあります。\r\n設定内容を確認し、登録してください。",
                        forms::MsgKind::Warning);
  SFrm_Option_Item form(inst.ui, XlsListKind::Slips);
  form.Show();
  EXPECT_EQ(form.Caption(), "Excel出力項目設定 [伝票]");
  EXPECT_EQ(Codes(form.List1[0]), (std::vector<int>{3, 1}));
  EXPECT_EQ(Codes(form.List1[1]), Range(1, 33, {1, 3}));
  User(form).ClickItem(form.Combo1, 1);
  EXPECT_EQ(Codes(form.List1[0]), std::vector<int>{4});
  User(form).Click(form.Command2[0]);
  // Registering turns the sound head into the stored list and fills the rest with 0, so the damage
  // is gone from the record.
  EXPECT_EQ(Stored(15), (std::vector<int>{3, 1}));
  EXPECT_EQ(Stored(16), std::vector<int>{4});
}

TEST(ItemDialog, CustomerAndProductListsUseTheirRecords) {
  {
    // The inner block ends the first dialog, together with its data folder, before the second is
    // set up.
    ItemDialog d(XlsListKind::Customers);
    EXPECT_EQ(d.form.Caption(), "Excel出力項目設定 [得意先]");
    EXPECT_EQ(Codes(d.Out()), Range(1, 22));
    EXPECT_EQ(d.Out().List(17), "消費税有無");
    d.MoveOut(1);
    d.Pattern(1);
    d.MoveOut(22);
    d.user.Press(forms::vbKeyF7);
    // The two patterns of a kind need not lie in neighbouring records: customers use 9 and 11,
    // products 10 and 14. Editing each pattern differently would show a mix-up.
    EXPECT_EQ(Stored(9), Range(2, 22));
    EXPECT_EQ(Stored(11), Range(1, 21));
  }
  ItemDialog d(XlsListKind::Products);
  EXPECT_EQ(d.form.Caption(), "Excel出力項目設定 [商品]");
  EXPECT_EQ(Codes(d.Out()), Range(1, 11));
  d.Pattern(1);
  d.MoveOut(11);
  d.user.Press(forms::vbKeyF7);
  EXPECT_EQ(Stored(10), Range(1, 11));
  EXPECT_EQ(Stored(14), Range(1, 10));
}

// The form is held by pointer, not as a member, so a test can set the stored mode before the form
// loads it and can open the dialog a second time.
struct OutputDialog : Installation {
  std::unique_ptr<SFrm_Option_xlsOut> form;
  void Open() {
    form = std::make_unique<SFrm_Option_xlsOut>(ui);
    form->Show();
  }
  ~OutputDialog() {
    if (form && form->IsLoaded()) form->Discard();
  }
  // The mode is byte 0. Byte 99 and the first long are marks beside it, which a store has to leave
  // as they are.
  void SetMode(uint8_t mode) {
    Typ_Kanri rec{};
    rec.KanriByte[0] = mode;
    rec.KanriByte[99] = 42;
    rec.KanriLong[0] = 7;
    ASSERT_TRUE(Fnc_WriteKanri(8, rec, true));
  }
  Typ_Kanri Record() {
    Typ_Kanri rec;
    EXPECT_TRUE(Fnc_ReadKanri(8, rec, true));
    return rec;
  }
};

TEST(OutputDialog, AFreshInstallationShowsOneColumn) {
  OutputDialog d;
  d.Open();
  EXPECT_TRUE(d.form->Opt_CorrectItem[0].Value());
  EXPECT_EQ(d.form->Cmd_OK.Caption(), "登録[F7]");
  EXPECT_EQ(d.form->Cmd_Cancel.Caption(), "戻る[ESC]");
  d.form->Cmd_OK.PerformClick();
  EXPECT_FALSE(d.form->IsLoaded());
  // Registering without a choice stores the option that was shown, here 0.
  EXPECT_EQ(d.Record().KanriByte[0], 0);
}

TEST(OutputDialog, AStoredModeOutsideTheOptionsShowsOptionZeroAndStoresIt) {
  OutputDialog d;
  // The options tested here are 0 and 1, so 2 matches neither.
  d.SetMode(2);
  d.Open();
  EXPECT_TRUE(d.form->Opt_CorrectItem[0].Value());
  EXPECT_FALSE(d.form->Opt_CorrectItem[1].Value());
  User(*d.form).Press(forms::vbKeyF7);
  EXPECT_FALSE(d.form->IsLoaded());
  const Typ_Kanri rec = d.Record();
  EXPECT_EQ(rec.KanriByte[0], 0);
  // The invalid mode is replaced by 0 while the marks set by SetMode stay, so the record is not
  // rebuilt from blank.
  EXPECT_EQ(rec.KanriByte[99], 42);
  EXPECT_EQ(rec.KanriLong[0], 7);
}

TEST(OutputDialog, BackLeavesTheRecordAndRegisterStoresTheChoice) {
  OutputDialog d;
  d.SetMode(0);
  d.Open();
  User user(*d.form);
  user.Click(d.form->Opt_CorrectItem[1]);
  // Option 1 is chosen on screen, but leaving with ESC must not carry it into the record.
  user.Press(forms::vbKeyEscape);
  EXPECT_FALSE(d.form->IsLoaded());
  EXPECT_EQ(d.Record().KanriByte[0], 0);

  // Open builds a new form that loads the record afresh, so nothing of the abandoned choice can
  // come from the old one.
  d.Open();
  User again(*d.form);
  again.Click(d.form->Opt_CorrectItem[1]);
  again.Press(forms::vbKeyReturn);
  EXPECT_EQ(d.form->ActiveControl(), &d.form->Cmd_OK) << "Enter passes the rest of the group";
  again.Press(forms::vbKeyReturn);  // on the button: a click
  EXPECT_FALSE(d.form->IsLoaded());
  EXPECT_EQ(d.Record().KanriByte[0], 1);
  d.Open();
  // The third opening proves the way back: a stored 1 selects option 1.
  EXPECT_TRUE(d.form->Opt_CorrectItem[1].Value());
}

TEST(OutputDialog, ALockedRecordFailsTheStoreAndKeepsTheDialog) {
  OutputDialog d;
  d.SetMode(0);
  d.Open();
  User user(*d.form);
  user.Click(d.form->Opt_CorrectItem[1]);
  fixture::OtherHandle other(dataslot::kKanri2);
  // The lock is taken after the dialog has loaded, so it is the store that meets it and not the
  // load.
  ASSERT_TRUE(other.Lock(8));
  d.ui.ExpectMessage(kRegisterFailed, forms::MsgKind::Critical);
  user.Press(forms::vbKeyF7);
  EXPECT_TRUE(d.form->IsLoaded());
  EXPECT_TRUE(d.form->Opt_CorrectItem[1].Value());
  // The record is unlocked before Record() reads it, so that the check does not depend on reading
  // a locked record.
  ASSERT_TRUE(other.Unlock(8));
  EXPECT_EQ(d.Record().KanriByte[0], 0);
}

}  // namespace

namespace {

TEST(HelpMenu, OpensTheHelpDocumentAndTheAboutBox) {
  fixture::DataFolder data;
  testui::ScriptedUi ui;
  HelpFilePath = (data.Root() / "HELP.HTM").string();
  // The path points into the fresh data folder, where no help file exists yet; the first click
  // must report it and open nothing.
  ui.ExpectMessage("ヘルプファイルが見つかりません。\r\n" + HelpFilePath, forms::MsgKind::Information);
  MENU_HELP1_Click(ui);
  EXPECT_TRUE(ui.OpenedDocuments().empty());
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // next click looks for it.
  std::ofstream(HelpFilePath) << "<html></html>";
  MENU_HELP1_Click(ui);
  EXPECT_EQ(ui.OpenedDocuments(), std::vector<std::string>{HelpFilePath});
  SFrm_Option_xlsOut owner(ui);
  owner.Show();
  bool shown = false;
  // The handler unloads the about box, which lets the modal call return; `shown` proves that the
  // box really came up.
  ui.ExpectModal("SFrm_About", [&](forms::Form& about) {
    shown = true;
    about.Unload();
  });
  Mnu_Help_Sub_Click(owner, 0);
  Mnu_Help_Sub_Click(owner, 1);  // no other entry
  EXPECT_TRUE(shown);
  owner.Discard();
}

}  // namespace
