/*
 * Runs the main window against real temporary folders with a scripted user interface that supplies
 * answers and fails on unexpected or missing questions. The tests follow the window's life:
 * start-up with and without an INI file or ledger, registration into new, existing and unsuitable
 * folders, the menu guards, and keys, focus and closing. Failure cases provoke errors with a file
 * size limit, a folder in the INI file's place or a record lock, then compare the disk with its
 * earlier state. Expectations are queued before the action that triggers them.
 */
#include "apps/admin/main/main_form.hpp"
#include "common/about/about.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>

#include "apps/admin/backup/backup_form.hpp"
#include "apps/admin/ledger/ledger_file.hpp"
#include "testing/admin/admin_test_support.hpp"
#include "apps/admin/main/data_init.hpp"
#include "apps/admin/main/numbering_dialog.hpp"
#include "common/data/fkeys.hpp"
#include "common/fileutil/fileutil.hpp"
#include "common/records/kanri_map.hpp"
#include "platform/files/file_handle.hpp"

namespace morvane {

namespace {

using namespace admintest;
using forms::MsgButtons;
using forms::MsgKind;
using forms::MsgResult;
using forms::User;

const char* const kAskRegister = "登録します。\r\nよろしいですか？";
const char* const kAskCreateFolder = "指定フォルダが存在しません。\r\nフォルダを作成します。\r\nよろしいですか？";

std::string KindQuestion(const std::string& kind) {
  return "自社伝票№の自動割り振りは、" + kind + "で行います。\r\nよろしいですか？";
}

// Does no range check, so the caller must first assert that the file is long enough.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, std::size_t offset, std::size_t len) {
  return {bytes.begin() + static_cast<std::ptrdiff_t>(offset),
          bytes.begin() + static_cast<std::ptrdiff_t>(offset + len)};
}

std::string IniValue(const std::string& ini, const std::string& key) {
  std::string value;
  Fnc_ReadIniString(ini, "FILE", key, value);
  return value;
}

class MainForm : public AdminTest {
 protected:
  // The questions of a registration that creates a ledger: the numbering
  // dialog closed by its button as it opens, the kind confirmed, the
  // registration confirmed.
  void ExpectNewLedgerQuestions(const std::string& kind = "連番") {
    ui.ExpectModal<SFrm_Sub11>("SFrm_Sub11", [](SFrm_Sub11& d) { User(d).Click(d.Command2); });
    ui.ExpectMsgBox(KindQuestion(kind), MsgKind::Plain, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
    ui.ExpectMsgBox(kAskRegister, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes);
  }
  // Verifies that the queued dialogs were shown, then drops the form without going through the
  // closing question, for which nothing is scripted.
  void Discard(SFrm_Main& form) {
    ui.Verify();
    form.Discard();
  }
};

TEST_F(MainForm, FirstStartRegistersANewFolderWithItsLedger) {
  SFrm_Main form(ui);
  form.Show();
  User user(form);
  // With no INI file the boxes start blank and the initialisation item and its separator are
  // hidden, while the default key table still supplies the captions.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(form.Text1[i].Text(), "");
  EXPECT_FALSE(form.MENU_DATA_INIT.Visible());
  EXPECT_FALSE(form.MENU_DATA_INIT.Enabled());
  EXPECT_FALSE(form.MENU_NO02.Visible());
  EXPECT_EQ(form.Command1[0].Caption(), "登録[F7]");
  EXPECT_EQ(form.Command1[1].Caption(), "閉じる[ESC]");
  EXPECT_EQ(form.Command2.Caption(), "参照[F8]");

  // Names typed: 11 full-width characters keep 10; a mixed line keeps whole
  // characters within 20 bytes.
  ASSERT_EQ(form.ActiveControl(), &form.Text1[0]);
  user.Type("株式会社テスト商事");
  user.Press(forms::vbKeyReturn);
  user.Type("あいうえおかきくけこさ");
  EXPECT_EQ(form.Text1[1].Text(), "あいうえおかきくけこ");
  // The caret sits after the tenth character, so cutting the text did not throw it back to the
  // start.
  EXPECT_EQ(form.Text1[1].SelStart(), 10);
  user.Press(forms::vbKeyDown);
  user.Type("ABCあいうえおかきくけ");
  // Three single-byte and nine double-byte characters make 21 bytes. The last character is dropped
  // whole, which leaves 19.
  EXPECT_EQ(form.Text1[2].Text(), "ABCあいうえおかきく");
  // Neither level exists yet, so the registration has to ask and then make both.
  const std::string folder = (data.Root() / "new" / "Data").string();
  form.Text1[3].SetText(folder);

  // Refusing the first kind shows the dialog again.
  ui.ExpectModal<SFrm_Sub11>("SFrm_Sub11", [](SFrm_Sub11& d) {
    EXPECT_TRUE(d.Option1[0].Value());
    User(d).Click(d.Option1[1]);
    User(d).Click(d.Command2);
  });
  ui.ExpectMsgBox(KindQuestion("入力年月"), MsgKind::Plain, MsgButtons::YesNo, MsgResult::No, MsgResult::No);
  ui.ExpectModal<SFrm_Sub11>("SFrm_Sub11", [](SFrm_Sub11& d) {
    // The second dialog opens with the refused kind still chosen, because Register resets the
    // start number but not the kind.
    EXPECT_TRUE(d.Option1[1].Value());
    User(d).Click(d.Option1[0]);
    EXPECT_EQ(d.Text1.Text(), "1");
    User(d).Click(d.Command2);
  });
  ui.ExpectMsgBox(KindQuestion("連番"), MsgKind::Plain, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  ui.ExpectMsgBox(kAskRegister, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes);
  ui.ExpectMsgBox(kAskCreateFolder, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes);
  // The click runs the whole chain in one go: dialog, refusal, dialog, confirmation, registration
  // question, folder question.
  user.Click(form.Command1[0]);
  ui.Verify();

  const std::string ledger = folder + "/KANRI.QRV";
  const auto bytes = FileBytes(ledger);
  // A complete new ledger is 37 records of 256 bytes, 37 * 256 = 9472. The assertion also guards
  // the slices below.
  ASSERT_EQ(bytes.size(), 9472u);
  const std::vector<uint8_t> keyIdx = {1, 0, 2, 0, 3, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0, 0x0b, 0, 0x10, 0};
  const std::vector<uint8_t> keyCode = {0x71, 0, 0x72, 0, 0x73, 0, 0x75, 0, 0x76, 0,
                                        0x77, 0, 0x78, 0, 0x79, 0, 0x7b, 0, 0x1b, 0};
  // Record 23, the key table, starts at 22 * 256 = 5632. It holds two runs of 40 bytes, the second
  // from 5672, and in each the last 20 bytes are unused and zero.
  EXPECT_EQ(Slice(bytes, 5632, 20), keyIdx);
  EXPECT_EQ(Slice(bytes, 5652, 20), std::vector<uint8_t>(20, 0));
  EXPECT_EQ(Slice(bytes, 5672, 20), keyCode);
  EXPECT_EQ(Slice(bytes, 5692, 20), std::vector<uint8_t>(20, 0));
  // Offset 237 of record 24, as 23 * 256 + 237 = 6125.
  EXPECT_EQ(bytes[6125], 2);
  // Offset 60 of record 37, just behind its three 20-byte name lines: 36 * 256 + 60 = 9276.
  EXPECT_EQ(Slice(bytes, 9276, 12), (std::vector<uint8_t>{5, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
  const Typ_Kanri counters = RecordOf(ledger, KanriRecDenpyou);
  EXPECT_EQ(counters.KanriLong[kanri4::kDenpyouNoKind], 0);
  EXPECT_EQ(counters.KanriLong[kanri4::kDenpyouNoCounter], 0);
  const Typ_Kanri company = RecordOf(ledger, KanriRecCompany);
  // Names are stored in Shift-JIS and padded with spaces to 20 bytes: nine full-width characters
  // take 18 and get two spaces, the next line is exactly full, and the mixed one gets a single
  // space.
  EXPECT_EQ(company.KanriName[0].Bytes(), Sjis("株式会社テスト商事") + "  ");
  EXPECT_EQ(company.KanriName[1].Bytes(), Sjis("あいうえおかきくけこ"));
  EXPECT_EQ(company.KanriName[2].Bytes(), Sjis("ABCあいうえおかきく") + " ");

  EXPECT_EQ(IniValue(IniPath(), "FOLDER"), folder);
  for (const char* name : {"KANRI2.QRV", "SPRINT.QRV", "SPRINT2.QRV"}) {
    const fs::path file = programs / "Data2" / name;
    EXPECT_TRUE(fs::exists(file)) << name;
    // The fallback value 1 avoids asking for the size of a missing file, which would throw, and
    // still makes the comparison fail.
    EXPECT_EQ(fs::exists(file) ? fs::file_size(file) : 1u, 0u) << name;
  }
  // The data-initialisation item follows CommonV4.INI at the next start only.
  EXPECT_FALSE(form.MENU_DATA_INIT.Visible());
  Discard(form);
}

TEST_F(MainForm, ExistingLedgerOnlyGetsTheNewNames) {
  MakeLedger(LedgerPath(), 2, 500);
  EditRecord(LedgerPath(), KanriRecCompany, [](Typ_Kanri& r) {
    r.KanriName[0].Set("旧社名");
    // A byte outside the names, changed from its default so that the final comparison shows
    // whether the update preserves it.
    r.KanriByte[3] = 2;
  });
  EditRecord(LedgerPath(), KanriRecDenpyou, [](Typ_Kanri& r) { r.KanriLong[kanri4::kDHeadCount] = 10; });
  WriteIni({"[FILE]", "FOLDER=" + DataFolder()});
  const auto before = FileBytes(LedgerPath());

  SFrm_Main form(ui);
  form.Show();
  EXPECT_EQ(form.Text1[0].Text(), "旧社名");
  EXPECT_EQ(form.Text1[3].Text(), DataFolder());
  EXPECT_TRUE(form.MENU_DATA_INIT.Visible());
  form.Text1[0].SetText("新社名");
  form.Text1[1].SetText("  二行目  ");
  // No numbering dialog is queued: a ledger that has content must not be asked for its numbering
  // again.
  ui.ExpectMsgBox(kAskRegister, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes);
  User(form).Press(forms::vbKeyF7);
  ui.Verify();

  auto after = FileBytes(LedgerPath());
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(RecordOf(LedgerPath(), 1).KanriName[0].Bytes(), Sjis("新社名") + std::string(14, ' '));
  // Leading spaces are kept and trailing ones cut: 2 + 6 bytes of text, then 12 spaces of padding.
  EXPECT_EQ(RecordOf(LedgerPath(), 1).KanriName[1].Bytes(), Sjis("  二行目") + std::string(12, ' '));
  // Every byte outside the name lines stays.
  std::copy(before.begin(), before.begin() + 60, after.begin());
  EXPECT_EQ(after, before);
  Discard(form);
}

TEST_F(MainForm, LedgerOfAnotherVersionIsNotRegistered) {
  const std::string other = (data.Root() / "old").string();
  MakeLedger(other + "/KANRI.QRV");
  EditRecord(other + "/KANRI.QRV", KanriRecOption, [](Typ_Kanri& r) { r.KanriByte[kDataVersionByte] = 1; });
  WriteIni({"[FILE]", "FOLDER=" + DataFolder(), "CLEATE=0"});
  const auto ini = FileBytes(IniPath());
  const auto ledger = FileBytes(other + "/KANRI.QRV");

  SFrm_Main form(ui);
  form.Show();
  form.Text1[3].SetText(other);
  // The refusal comes before the registration question, so this is the one message. INI file and
  // ledger must stay byte for byte the same.
  ui.ExpectMessage("データのバージョンが違います。\r\n登録できません。", MsgKind::Plain);
  User(form).Click(form.Command1[0]);
  EXPECT_EQ(FileBytes(IniPath()), ini);
  EXPECT_EQ(FileBytes(other + "/KANRI.QRV"), ledger);
  Discard(form);
}

// The registered data folder holds a ledger of another data version, or
// none: the other Tools items refuse, but the data backup opens on its
// restore page, the way back, with the backup page unavailable.
TEST_F(MainForm, ALedgerOfAnotherVersionOrNoneOpensTheRestorePageAlone) {
  MakeLedger(LedgerPath());
  EditRecord(LedgerPath(), KanriRecOption, [](Typ_Kanri& r) { r.KanriByte[kDataVersionByte] = 1; });
  WriteIni({"[FILE]", "FOLDER=" + DataFolder()});
  SFrm_Main form(ui);
  form.Show();
  // The same open form serves both rounds; the second removes the ledger, which works because the
  // menu guard reads the disk on each click.
  for (bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "no ledger" : "version 1");
    if (missing) fs::remove(LedgerPath());
    ui.ExpectModal<SFrm_Sub04>("SFrm_Sub04", [](SFrm_Sub04& screen) {
      // Tabs count from 1 and frames from 0, so tab 2 belongs to Frame1[1], the restore page.
      EXPECT_EQ(screen.TabStrip1.SelectedIndex(), 2);
      EXPECT_TRUE(screen.Frame1[1].Visible() && screen.Frame1[1].Enabled());
      User user(screen);
      user.SelectTab(screen.TabStrip1, 1);
      EXPECT_TRUE(screen.Frame1[0].Visible());
      EXPECT_FALSE(screen.Frame1[0].Enabled());
      // Neither its key nor its buttons back up, or browse for the backup.
      screen.Text1[1].SetText("/tmp");
      user.Press(forms::vbKeyF7);
      user.Press(forms::vbKeyF8);
      // Calls the handler directly, to show that the code behind the button does nothing even when
      // the disabled page is bypassed.
      screen.Command1[4].OnClick();
      user.Press(forms::vbKeyEscape);
      EXPECT_FALSE(screen.IsLoaded());
    });
    User(form).Menu(form.MENU_BackUp);
    ui.Verify();
    // The layout backup still asks for a ledger of the right version.
    ui.ExpectMessage("データのバージョンが違います。\r\nデータ用フォルダを変更し、<登録>を先に行って下さい。",
                     MsgKind::Plain);
    User(form).Menu(form.MENU_BackUp2);
    ui.Verify();
  }
  Discard(form);
}

// A restore killed while it renamed the data files left its journal: the
// next start finishes it before anything reads the data, and says so.
TEST_F(MainForm, TheStartFinishesARestoreThatBrokeOff) {
  MakeLedger(LedgerPath());
  WriteIni({"[FILE]", "FOLDER=" + DataFolder()});
  // KANRI.QRV's copy is in already; GOODS.QRV's waits under its temporary name.
  const auto ledger = FileBytes(LedgerPath());
  std::ofstream(DataFolder() + "/GOODS.QRV", std::ios::binary) << "goods";
  // The new contents wait under the temporary name. The ledger has no such file, so finishing the
  // run must accept a rename that is already done.
  std::ofstream(DataFolder() + "/GOODS.QRV~new", std::ios::binary) << "restored goods";
  std::ofstream(DataFolder() + "/RESTORE.JNL", std::ios::binary) << "RENAMING\n>KANRI.QRV\n>GOODS.QRV\n";
  // Queued before the form is created, because the message appears while it loads.
  ui.ExpectMessage("中断されていた復元を完了しました。\r\nデータは復元したバックアップの内容です。",
                   MsgKind::Information);
  SFrm_Main form(ui);
  form.Show();
  ui.Verify();
  EXPECT_EQ(FileBytes(LedgerPath()), ledger);
  const std::string restored = "restored goods";
  EXPECT_EQ(FileBytes(DataFolder() + "/GOODS.QRV"), std::vector<uint8_t>(restored.begin(), restored.end()));
  for (const char* left : {"/GOODS.QRV~new", "/RESTORE.JNL"}) {
    EXPECT_FALSE(fs::exists(DataFolder() + left)) << left;
  }
  Discard(form);
}

TEST_F(MainForm, DataInitialisationItemFollowsCleate) {
  // Each case is a set of INI lines and whether the item should then be visible. Matching ignores
  // letter case, an empty or missing value leaves the item shown, and a key in another section
  // does not count.
  struct Case {
    std::vector<std::string> lines;
    bool shown;
  } cases[] = {
      {{"[FILE]", "CLEATE=on"}, false},  {{"[FILE]", "CLEATE=ON"}, false}, {{"[FILE]", "CLEATE=1"}, false},
      {{"[FILE]", "CLEATE=-1"}, false},  {{"[FILE]", "CLEATE=0"}, true},   {{"[FILE]", "CLEATE=OFF"}, true},
      {{"[FILE]", "CLEATE="}, true},     {{"[FILE]"}, true},                {{"[OTHER]", "CLEATE=ON"}, true},
  };
  for (const Case& c : cases) {
    WriteIni(c.lines);
    // A new form for each case, since the setting is read at load time only.
    SFrm_Main form(ui);
    form.Show();
    EXPECT_EQ(form.MENU_DATA_INIT.Visible(), c.shown) << c.lines.back();
    EXPECT_EQ(form.MENU_DATA_INIT.Enabled(), c.shown) << c.lines.back();
    EXPECT_EQ(form.MENU_NO02.Visible(), c.shown) << c.lines.back();
    Discard(form);
  }
}

TEST_F(MainForm, BlankFolderInTheIniMeansDataBesideThePrograms) {
  const std::string ledger = (programs / "Data" / "KANRI.QRV").string();
  MakeLedger(ledger);
  EditRecord(ledger, KanriRecCompany, [](Typ_Kanri& r) { r.KanriName[2].Set(" 三行目 "); });
  // F1 for registering, stored in record 23 by the key screen.
  {
    std::fstream file(ledger, std::ios::binary | std::ios::in | std::ios::out);
    const int16_t idx = 0, code = 112;
    // The key table is record 23, at 22 * 256. Its entries take two bytes each, and the second run
    // starts 40 bytes after the first.
    file.seekp(22 * 256 + 2 * fkey::kRegister);
    file.write(reinterpret_cast<const char*>(&idx), 2);
    file.seekp(22 * 256 + 40 + 2 * fkey::kRegister);
    file.write(reinterpret_cast<const char*>(&code), 2);
  }
  WriteIni({"[FILE]", "FOLDER="});
  SFrm_Main form(ui);
  form.Show();
  EXPECT_EQ(form.Text1[3].Text(), "");
  // The name was stored with a space on each side; the box shows it without them.
  EXPECT_EQ(form.Text1[2].Text(), "三行目");
  EXPECT_EQ(form.Command1[0].Caption(), "登録[F1]");
  // Opening the screen proves that the blank folder setting led to the ledger beside the programs,
  // since the guard needs its version.
  ui.ExpectModal<SFrm_Sub01>("SFrm_Sub01", [](SFrm_Sub01& d) { User(d).Click(d.Command1[1]); });
  User(form).Menu(form.MENU_DATA_INIT);
  // F7 is free now; F1 registers (here: the blank folder box is new).
  User(form).Press(forms::vbKeyF7);
  ExpectNewLedgerQuestions();
  ui.ExpectMessage("データ用フォルダを指定してください。", MsgKind::Warning);
  User(form).Press(forms::vbKeyF1);
  Discard(form);
}

TEST_F(MainForm, UnreadableLedgerStillGivesTheDefaultKeys) {
  // The INI file names a folder that does not exist, so no key table can be read from a ledger.
  WriteIni({"[FILE]", "FOLDER=" + (data.Root() / "missing" / "folder").string()});
  SFrm_Main form(ui);
  form.Show();
  EXPECT_EQ(form.Command1[0].Caption(), "登録[F7]");
  EXPECT_EQ(form.Command2.Caption(), "参照[F8]");
  Discard(form);
}

TEST_F(MainForm, FolderStepsStopWithTheirMessages) {
  std::ofstream(data.Root() / "afile") << "x";
  struct Case {
    std::string folder;
    std::function<void(testui::ScriptedUi&)> expect;
  } cases[] = {
      {"   ", [](testui::ScriptedUi& u) { u.ExpectMessage("データ用フォルダを指定してください。", MsgKind::Warning); }},
      {(data.Root() / "afile").string(),
       [](testui::ScriptedUi& u) {
         u.ExpectMessage("ファイルが存在します。\r\nフォルダを指定してください。", MsgKind::Warning);
       }},
      {(data.Root() / "no" / "such").string(),
       [](testui::ScriptedUi& u) {
         u.ExpectMsgBox(kAskCreateFolder, MsgKind::Question, MsgButtons::YesNo, MsgResult::No);
         u.ExpectMessage("フォルダを指定してください。", MsgKind::Warning);
       }},
      {"relative/data",
       [](testui::ScriptedUi& u) {
         u.ExpectMsgBox(kAskCreateFolder, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes);
         u.ExpectMessage("フォルダの作成に失敗しました。", MsgKind::Critical);
       }},
  };
  for (const Case& c : cases) {
    SFrm_Main form(ui);
    form.Show();
    form.Text1[3].SetText(c.folder);
    // In each case the folder holds no ledger, so the new-ledger questions come first and the
    // folder messages after them.
    ExpectNewLedgerQuestions();
    c.expect(ui);
    User(form).Click(form.Command1[0]);
    ui.Verify();
    // The folder setting is written at the very end, so a registration that stopped at the folder
    // must not have created the INI file.
    EXPECT_FALSE(fs::exists(IniPath())) << c.folder;
    EXPECT_FALSE(fs::exists(data.Root() / "no")) << c.folder;
    Discard(form);
  }
}

// The file system refuses to let the ledger grow past 4 KB.
class FileSizeLimit {
 public:
  // Ignoring SIGXFSZ turns a write beyond the limit into an error the program can handle; by
  // default the signal would end the test process. Only the soft limit is lowered, so it can be
  // raised again afterwards.
  explicit FileSizeLimit(rlim_t bytes) {
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Restores the limit before the signal handler, so no write can meet the low limit with the
  // default handler back in place.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};

TEST_F(MainForm, FailedLedgerWriteTakesTheLedgerBackAndLeavesTheIni) {
  SFrm_Main form(ui);
  form.Show();
  form.Text1[3].SetText(DataFolder());
  ExpectNewLedgerQuestions();
  ui.ExpectMessage("登録に失敗しました。", MsgKind::Critical);
  {
    // 4096 bytes is below the 9472 of a full ledger, so writing the default records fails part
    // way. The block ends the limit before the checks and the second attempt.
    FileSizeLimit limit(4096);
    User(form).Click(form.Command1[0]);
  }
  ui.Verify();
  EXPECT_FALSE(fs::exists(LedgerPath()));
  EXPECT_FALSE(fs::exists(IniPath()));

  // Registered once the disk takes it.
  ExpectNewLedgerQuestions();
  User(form).Click(form.Command1[0]);
  EXPECT_EQ(fs::file_size(LedgerPath()), 9472u);
  EXPECT_EQ(IniValue(IniPath(), "FOLDER"), DataFolder());
  Discard(form);
}

// A registration that fails takes back what it made: the ledger it created
// (or wrote into an empty one, which is empty again) and the folders it
// made. What was there before stays.
TEST_F(MainForm, AFailedRegistrationLeavesNothingItMade) {
  const fs::path made = data.Root() / "made";
  const fs::path kept = data.Root() / "kept";
  // Two points of failure: while the ledger is written, and after it is complete but before the
  // INI file can name the folder.
  enum Fault { LedgerWrite, IniWrite };
  struct Case {
    const char* name;
    fs::path folder;
    Fault fault;
    std::function<void()> before;  // what the folder holds before the run
    std::function<void()> after;   // what it holds after
  } cases[] = {
      {"two folders made, the ledger cannot be written", made / "Data", LedgerWrite, [] {},
       [&] { EXPECT_FALSE(fs::exists(made)); }},
      {"two folders made, CommonV4.INI cannot be written", made / "Data", IniWrite, [] {},
       [&] { EXPECT_FALSE(fs::exists(made)); }},
      {"a folder that was there keeps what it held", kept, IniWrite,
       [&] {
         fs::create_directories(kept);
         std::ofstream(kept / "memo.txt") << "x";
       },
       [&] {
         EXPECT_TRUE(fs::exists(kept / "memo.txt"));
         EXPECT_FALSE(fs::exists(kept / "KANRI.QRV"));
       }},
      {"an empty ledger that was there is empty again", kept, IniWrite,
       [&] {
         fs::create_directories(kept);
         std::ofstream(kept / "KANRI.QRV").close();
       },
       [&] {
         ASSERT_TRUE(fs::exists(kept / "KANRI.QRV"));
         // The file was there before the run, so it is cut back to zero bytes instead of being
         // deleted.
         EXPECT_EQ(fs::file_size(kept / "KANRI.QRV"), 0u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what an earlier case left, since several cases share the same two folders.
    fs::remove_all(made);
    fs::remove_all(kept);
    c.before();
    // A folder in the INI file's place: CommonV4.INI cannot be written.
    if (c.fault == IniWrite) fs::create_directories(IniPath());
    SFrm_Main form(ui);
    form.Show();
    form.Text1[3].SetText(c.folder.string());
    ExpectNewLedgerQuestions();
    // The folder question is queued only where the folder is missing; where it exists, an unused
    // expectation would fail Verify.
    if (!fs::exists(c.folder)) ui.ExpectMsgBox(kAskCreateFolder, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes);
    ui.ExpectMessage("登録に失敗しました。", MsgKind::Critical);
    if (c.fault == LedgerWrite) {
      FileSizeLimit limit(4096);
      User(form).Click(form.Command1[0]);
    } else {
      User(form).Click(form.Command1[0]);
    }
    ui.Verify();
    c.after();
    // The folder standing in for the INI file must survive the failed write, and in the other
    // cases nothing may appear at that path.
    EXPECT_EQ(fs::is_directory(IniPath()), c.fault == IniWrite);
    EXPECT_FALSE(fs::is_regular_file(IniPath()));
    Discard(form);
    // Takes the blocking folder away, or the next case would fail at the INI file whatever fault
    // it is meant to test.
    fs::remove_all(IniPath());
  }
}

// A folder path copied with its line break (as a terminal copies it) and
// pasted into the folder box is the folder: the box takes the text up to the
// line break, and the registration stores and uses exactly that folder.
TEST_F(MainForm, APastedFolderEndsAtItsLineBreak) {
  SFrm_Main form(ui);
  form.Show();
  User user(form);
  user.Focus(form.Text1[3]);
  for (const char* end : {"\n", "\r\n"}) {
    ui.SetClipboardText(DataFolder() + end);
    // Selects the old text first so that each paste replaces it; otherwise the folder would be
    // appended to itself.
    user.Press(forms::vbKeyA, forms::vbCtrlMask);
    // Key codes of letters are consecutive, so this is the code for V, and with Ctrl it pastes.
    user.Press(forms::vbKeyA + ('V' - 'A'), forms::vbCtrlMask);
    EXPECT_EQ(form.Text1[3].Text(), DataFolder());
    user.Press(forms::vbKeyA, forms::vbCtrlMask);
    user.Press(forms::vbKeyInsert, forms::vbShiftMask);
    EXPECT_EQ(form.Text1[3].Text(), DataFolder());
    user.Press(forms::vbKeyA, forms::vbCtrlMask);
    user.Paste(form.Text1[3], DataFolder() + end);  // the menu's paste, a middle click
    EXPECT_EQ(form.Text1[3].Text(), DataFolder());
  }
  // The folder exists: no question to make it.
  ExpectNewLedgerQuestions();
  user.Click(form.Command1[0]);
  ui.Verify();
  EXPECT_EQ(IniValue(IniPath(), "FOLDER"), DataFolder());
  EXPECT_EQ(fs::file_size(LedgerPath()), 9472u);
  // Lists the parent folder to catch a second folder whose name is the same but for a line break
  // at its end.
  std::vector<std::string> folders;
  for (const auto& entry : fs::directory_iterator(fs::path(DataFolder()).parent_path())) {
    if (entry.is_directory()) folders.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(std::count(folders.begin(), folders.end(), fs::path(DataFolder()).filename().string()), 1);
  for (const std::string& name : folders) EXPECT_EQ(name.find_first_of("\r\n"), std::string::npos) << name;
  Discard(form);
}

TEST_F(MainForm, CompanyNamesThatCannotBeStoredAreReported) {
  MakeLedger(LedgerPath());
  const auto before = FileBytes(LedgerPath());
  files::Handle other;
  int16_t err = 0;
  ASSERT_TRUE(other.Open(LedgerPath(), files::Access::ReadWrite, files::Share::Shared,
                         files::Create::OpenExisting, err));
  // Locks record 1 alone, so the version can still be read from its own record and the
  // registration gets as far as storing the names.
  ASSERT_TRUE(other.Lock(0, 256, err));  // another program stores record 1

  SFrm_Main form(ui);
  form.Show();
  form.Text1[0].SetText("新社名");
  form.Text1[3].SetText(DataFolder());
  ui.ExpectMsgBox(kAskRegister, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes);
  ui.ExpectMessage("登録に失敗しました。", MsgKind::Critical);
  User(form).Click(form.Command1[0]);
  ui.Verify();
  // The ledger held data before the run, so a failure must neither delete nor empty it, and the
  // INI file must not be created.
  EXPECT_EQ(FileBytes(LedgerPath()), before);
  EXPECT_FALSE(fs::exists(IniPath()));
  Discard(form);
}

TEST_F(MainForm, ToolsItemsCheckTheRegisteredLedgerFirst) {
  SFrm_Main form(ui);
  form.Show();
  // No INI file exists yet, so the guard reports the missing registration and not a wrong version.
  ui.ExpectMessage("データ用フォルダを入力し、<登録>を先に行って下さい。", MsgKind::Warning);
  User(form).Menu(form.MENU_SETKEY);
  ui.Verify();

  MakeLedger(LedgerPath());
  EditRecord(LedgerPath(), KanriRecOption, [](Typ_Kanri& r) { r.KanriByte[kDataVersionByte] = 1; });
  // Written while the form is open: the guard looks up the folder on each click and now finds the
  // ledger.
  WriteIni({"[FILE]", "FOLDER=" + DataFolder()});
  // The data backup is left out because it opens its restore page for such a ledger, and data
  // initialisation because it stays hidden in a form started without an INI file.
  for (forms::Menu* item : {&form.MENU_DenpyoInput, &form.MENU_ItemMove, &form.MENU_IME, &form.MENU_InputKind,
                            &form.WriteInfo, &form.MENU_SETKEY, &form.Menu_SeikyuDaySet, &form.Menu_SearchReNew,
                            &form.Menu_GetData, &form.MENU_BackUp2}) {
    ui.ExpectMessage("データのバージョンが違います。\r\nデータ用フォルダを変更し、<登録>を先に行って下さい。",
                     MsgKind::Plain);
    User(form).Menu(*item);
    ui.Verify();
  }
  // A registered ledger of the right version opens the screen.
  EditRecord(LedgerPath(), KanriRecOption, [](Typ_Kanri& r) { r.KanriByte[kDataVersionByte] = 2; });
  ui.ExpectModal("SFrm_Sub09", [](forms::Form& screen) { screen.Discard(); });
  User(form).Menu(form.WriteInfo);
  ui.Verify();
  ui.ExpectModal("SFrm_Sub10", [](forms::Form& screen) {
    EXPECT_EQ(screen.Caption(), "検索キー再構築");
    EXPECT_TRUE(screen.Unload());
  });
  User(form).Menu(form.Menu_SearchReNew);
  ui.Verify();
  ui.ExpectModal("SFrm_Sub13", [](forms::Form& screen) {
    EXPECT_EQ(screen.Caption(), "外部データ取り込み");
    EXPECT_TRUE(screen.Unload());
  });
  User(form).Menu(form.Menu_GetData);
  ui.Verify();
  // The version dialog carries the main form's caption.
  ui.ExpectModal<SFrm_About>("SFrm_About", [&](SFrm_About& about) {
    EXPECT_EQ(about.Caption(), form.Caption() + " のバージョン情報");
    User(about).Click(about.cmdOK);
  });
  User(form).Menu(form.MENU_HELP_SUB);
  ui.Verify();
  // The backup screens of the data files and of the layout files.
  ui.ExpectModal("SFrm_Sub04", [](forms::Form& screen) {
    EXPECT_EQ(screen.Caption(), "バックアップ&復元");
    EXPECT_TRUE(screen.Unload());
  });
  User(form).Menu(form.MENU_BackUp);
  ui.Verify();
  ui.ExpectModal("SFrm_Sub12", [](forms::Form& screen) {
    EXPECT_EQ(screen.Caption(), "レイアウトのバックアップ&復元");
    EXPECT_TRUE(screen.Unload());
  });
  User(form).Menu(form.MENU_BackUp2);
  ui.Verify();
  // A doubled ampersand shows as one character in a menu; a single one marks the access key.
  EXPECT_EQ(form.MENU_BackUp.Caption(), "バックアップ&&復元(&B)...");
  EXPECT_EQ(form.MENU_BackUp2.Caption(), "レイアウトのバックアップ&&復元(&L)...");
  Discard(form);
}

TEST_F(MainForm, KeysBrowseCloseAndMoveBetweenBoxes) {
  SFrm_Main form(ui);
  form.Show();
  User user(form);
  ui.ExpectBrowseForFolder(std::string("/srv/suite/data"));
  user.Press(forms::vbKeyF8);
  EXPECT_EQ(ui.LastBrowseStart(), programs.string());  // blank box: the program folder
  EXPECT_EQ(form.Text1[3].Text(), "/srv/suite/data");
  // An empty answer stands for a cancelled browser, which must leave the folder from the first
  // browse in the box.
  ui.ExpectBrowseForFolder(std::nullopt);
  user.Click(form.Command2);
  EXPECT_EQ(form.Text1[3].Text(), "/srv/suite/data");

  user.Focus(form.Text1[0]);
  EXPECT_EQ(form.Text1[0].BackColor(), InputFocusColor);
  EXPECT_EQ(form.StatusBar1.SimpleText(), "取引先名(1)を入力します。");
  user.Press(forms::vbKeyDown);
  EXPECT_EQ(form.ActiveControl(), &form.Text1[1]);
  EXPECT_EQ(form.Text1[0].BackColor(), InputNormalColor);
  // Enter and Down both move to the next box and Up goes back, while the colour follows the focus.
  user.Press(forms::vbKeyReturn);
  EXPECT_EQ(form.ActiveControl(), &form.Text1[2]);
  user.Press(forms::vbKeyUp);
  EXPECT_EQ(form.ActiveControl(), &form.Text1[1]);
  user.Focus(form.Text1[3]);
  EXPECT_EQ(form.Text1[3].SelLength(), forms::CharCount("/srv/suite/data"));
  // The folder box is the last one, so Enter finds no next box. The focus stays and, although the
  // box is multi-line, no line break enters the text.
  user.Press(forms::vbKeyReturn);
  EXPECT_EQ(form.ActiveControl(), &form.Text1[3]);
  EXPECT_EQ(form.Text1[3].Text(), "/srv/suite/data");
  // Two paths are dropped, but the box can hold one folder, so the first wins.
  user.Drop(form.Text1[3], {"/mnt/share/data", "/other"});
  EXPECT_EQ(form.Text1[3].Text(), "/mnt/share/data");

  // Help: the missing document is reported, a present one opened.
  const std::string help = programs.string() + "/HELP/HELP.HTM";
  ui.ExpectMessage("ヘルプファイルが見つかりません。\r\n" + help, MsgKind::Information);
  user.Menu(form.MENU_HELP1);
  EXPECT_TRUE(ui.OpenedDocuments().empty());
  fs::create_directories(programs / "HELP");
  std::ofstream(help) << "<html></html>";
  // The same click now opens the document, as its presence is checked at each call and not at
  // start-up.
  user.Menu(form.MENU_HELP1);
  EXPECT_EQ(ui.OpenedDocuments(), (std::vector<std::string>{help}));

  ui.ExpectMsgBox("プログラムを終了します。\r\nよろしいですか？", MsgKind::Question, MsgButtons::YesNo, MsgResult::No);
  // Escape is the default close key and takes the same route as the button. Answering No cancels
  // the unload and keeps the form loaded.
  user.Press(forms::vbKeyEscape);
  EXPECT_TRUE(form.IsLoaded());
  ui.ExpectMsgBox("プログラムを終了します。\r\nよろしいですか？", MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes);
  user.Click(form.Command1[1]);
  EXPECT_FALSE(form.IsLoaded());
}

}  // namespace

}  // namespace morvane
