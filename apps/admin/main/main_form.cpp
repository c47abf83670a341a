/*
 * Builds the main window of the administration program, reads the registered folder, names and
 * keys at start-up, and registers a data folder on request. Loading first settles an interrupted
 * backup or restore, then fills the boxes and button captions from the INI file and the ledger.
 * Register asks the questions and hands over to Fnc_KanriWrite, which writes the ledger, then the
 * INI file, and undoes its own files and folders on failure. Menu items go through
 * Fnc_CheckKanriFile, which looks up KanriPath again, before a modal screen opens; the data backup
 * also has a restore-only route.
 */
#include "apps/admin/main/main_form.hpp"

#include "common/about/about.hpp"

#include <filesystem>
#include <system_error>

#include "apps/admin/backup/backup_form.hpp"
#include "apps/admin/import/import_screen.hpp"
#include "apps/admin/ledger/kanri_defaults.hpp"
#include "apps/admin/ledger/ledger_file.hpp"
#include "apps/admin/main/admin_common.hpp"
#include "apps/admin/main/data_init.hpp"
#include "apps/admin/rebuild/rebuild_screen.hpp"
#include "apps/admin/main/numbering_dialog.hpp"
#include "apps/admin/main/settings_menu.hpp"
#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/fileutil/browse.hpp"
#include "common/fileutil/fileutil.hpp"
#include "common/fileutil/folder_ask.hpp"
#include "common/fileutil/help.hpp"
#include "common/instance/instance.hpp"
#include "common/records/fixed_text.hpp"
#include "common/startup/data_paths.hpp"
#include "common/text/text_helpers.hpp"
#include "platform/codepage/codepage.hpp"
#include "platform/files/file_handle.hpp"

namespace morvane {

namespace {

constexpr int kNameLines = 3;
constexpr int kFolderBox = 3;
constexpr int32_t kNameBytes = 20;

const char* const kMsgRegisterFailed = "登録に失敗しました。";

// Removes trailing spaces only. Leading ones are kept, so a name typed as two spaces and text is
// stored that way.
std::string TrimRight(const std::string& s) {
  const std::size_t e = s.find_last_not_of(' ');
  return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

// Changes ASCII letters only; bytes of multi-byte characters pass through unchanged.
std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// A ledger that is missing or has no bytes is new.
bool LedgerIsNew(const std::string& path) {
  // An empty path counts as new, so a blank folder box still leads through the numbering questions
  // before Fnc_KanriWrite refuses it.
  if (path.empty()) return true;
  bool isFile = false;
  if (!Fnc_CheckFolderExists(path, isFile) || !isFile) return true;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec || size == 0;
}

}  // namespace

SFrm_Main::SFrm_Main(forms::Services& ui) : Form(ui, "SFrm_Main") {
  SetCaption("Morvane4");
  SetClientSize(7560, 4080);
  SetBorderStyle(forms::FormBorder::FixedSingle);
  SetMaxButton(false);
  // Lets Form_KeyDown see the function keys whichever box or button has the focus.
  SetKeyPreview(true);
  SetStartUpPosition(forms::StartUpPosition::CenterScreen);

  static const char* const kLabels[] = {"取引先名(1)(&C):", "取引先名(2)(&D):", "取引先名(3)(&E):",
                                        "データ用フォルダ(&F):"};
  static const char* const kTips[] = {"取引先名(1)を入力します。", "取引先名(2)を入力します。",
                                      "取引先名(3)を入力します。", "データ用フォルダを入力します。(必須)"};
  for (int i = 0; i <= kFolderBox; ++i) {
    Add(Label1, "Label1", i).Move(240, 300 + i * 480, 1920, 255);
    Label1[i].SetCaption(kLabels[i]);
    Add(Text1, "Text1", i).Move(2220, 240 + i * 480, 3420, 315);
    Text1[i].SetToolTipText(kTips[i]);
  }
  // This is a coarse limit; Text1_Change enforces the real one of 20 bytes, which ten full-width
  // characters already fill.
  for (int i = 0; i < kNameLines; ++i) Text1[i].SetMaxLength(21);
  Text1[kFolderBox].SetMultiLine(true);
  // Enter moves on (Text1_KeyDown): the folder is one line, pasted too.
  Text1[kFolderBox].SetEnterBreaksLine(false);
  Text1[kFolderBox].SetHeight(735);
  Text1[kFolderBox].SetAcceptsFileDrop(true);
  Add(Command2, "Command2").Move(5760, 1680, 1560, 375);
  Command2.SetCaption("参照...");
  Command2.SetToolTipText("フォルダ参照を開きます。");
  Add(Label2, "Label2").Move(240, 2520, 7080, 495);
  Label2.SetCaption(
      "※データ用フォルダは、このシステムで使用する専用のフォルダを指定します。専用フォルダが存在しない場合は、"
      "作成してください。");
  Label2.SetForeColor(forms::vbRed);
  Label2.SetWordWrap(true);
  Add(Command1, "Command1", 0).Move(4200, 3180, 1500, 435);
  Command1[0].SetCaption("登録");
  Command1[0].SetToolTipText("設定内容を登録します。");
  Add(Command1, "Command1", 1).Move(5820, 3180, 1500, 435);
  Command1[1].SetCaption("閉じる");
  Command1[1].SetToolTipText("プログラムを終了します。");
  Add(StatusBar1, "StatusBar1").Move(0, 3735, 7560, 345);

  AddMenu(MENU_FILE, "MENU_FILE").SetCaption("ファイル(&F)");
  AddMenu(MENU_WRITE, "MENU_WRITE", &MENU_FILE).SetCaption("登録(&W)");
  MENU_WRITE.SetShortcut(forms::Ctrl('W'));
  AddMenu(MENU_END, "MENU_END", &MENU_FILE).SetCaption("閉じる(&X)");
  AddMenu(MENU_TOOL, "MENU_TOOL").SetCaption("ツール(&T)");
  AddMenu(MENU_DenpyoInput, "MENU_DenpyoInput", &MENU_TOOL).SetCaption("Tavrel項目設定(&D)...");
  AddMenu(MENU_ItemMove, "MENU_ItemMove", &MENU_TOOL).SetCaption("項目移動順設定(&M)...");
  AddMenu(MENU_IME, "MENU_IME", &MENU_TOOL).SetCaption("入力時IMEモード設定(&I)...");
  AddMenu(MENU_InputKind, "MENU_InputKind", &MENU_TOOL).SetCaption("入力文字種設定(&R)...");
  AddMenu(MENU_NO01, "MENU_NO01", &MENU_TOOL).SetCaption("-");
  AddMenu(WriteInfo, "WriteInfo", &MENU_TOOL).SetCaption("入力&&登録処理設定(&W)...");
  AddMenu(MENU_NO03, "MENU_NO03", &MENU_TOOL).SetCaption("-");
  AddMenu(MENU_SETKEY, "MENU_SETKEY", &MENU_TOOL).SetCaption("キー設定(&K)...");
  AddMenu(MENU_NO04, "MENU_NO04", &MENU_TOOL).SetCaption("-");
  AddMenu(MENU_BackUp, "MENU_BackUp", &MENU_TOOL).SetCaption("バックアップ&&復元(&B)...");
  AddMenu(MENU_BackUp2, "MENU_BackUp2", &MENU_TOOL).SetCaption("レイアウトのバックアップ&&復元(&L)...");
  AddMenu(MENU_NO05, "MENU_NO05", &MENU_TOOL).SetCaption("-");
  AddMenu(Menu_SeikyuDaySet, "Menu_SeikyuDaySet", &MENU_TOOL).SetCaption("請求書日付設定(&A)");
  AddMenu(Menu_SearchReNew, "Menu_SearchReNew", &MENU_TOOL).SetCaption("検索キー再構築(&S)...");
  AddMenu(MENU_NO02, "MENU_NO02", &MENU_TOOL).SetCaption("-");
  AddMenu(MENU_DATA_INIT, "MENU_DATA_INIT", &MENU_TOOL).SetCaption("データ初期化(&Q)...");
  AddMenu(Menu_GetData, "Menu_GetData", &MENU_TOOL).SetCaption("外部データ取り込み(&G)...");
  AddMenu(MENU_HELP, "MENU_HELP").SetCaption("ヘルプ(&H)");
  AddMenu(MENU_HELP1, "MENU_HELP1", &MENU_HELP).SetCaption("ヘルプ(&H)");
  AddMenu(MENU_HELP_SUB, "MENU_HELP_SUB", &MENU_HELP).SetCaption("バージョン情報(&V)...");

  OnLoad = [this] { Form_Load(); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  OnQueryUnload = [this](bool& cancel, int16_t mode) { Form_QueryUnload(cancel, mode); };
  for (int i : Command1.Indexes()) {
    // The index is captured by value because the loop variable is gone when the handler runs.
    Command1[i].OnClick = [this, i] { Command1_Click(i); };
    Command1[i].OnGotFocus = [this, i] { StatusBar1.SetSimpleText(Command1[i].ToolTipText()); };
  }
  Command2.OnClick = [this] { Command2_Click(); };
  Command2.OnGotFocus = [this] { StatusBar1.SetSimpleText(Command2.ToolTipText()); };
  for (int i : Text1.Indexes()) {
    Text1[i].OnChange = [this, i] { Text1_Change(i); };
    Text1[i].OnGotFocus = [this, i] { Text1_GotFocus(i); };
    Text1[i].OnLostFocus = [this, i] { Text1_LostFocus(i); };
    Text1[i].OnKeyDown = [this, i](int16_t& k, int16_t s) { Text1_KeyDown(i, k, s); };
    Text1[i].OnKeyPress = [this, i](int16_t& k) { Text1_KeyPress(i, k); };
  }
  Text1[kFolderBox].OnFilesDropped = [this](const std::vector<std::string>& p) { Text1_FilesDropped(p); };

  MENU_WRITE.OnClick = [this] { Register(); };
  MENU_END.OnClick = [this] { Unload(); };
  using admin::SettingsScreen;
  // Makes the click handler for one settings screen. The ledger check comes first and stops the
  // screen from opening when it fails; a true result from the screen refreshes the key names on
  // the buttons.
  auto settings = [this](SettingsScreen screen) {
    return [this, screen] {
      if (Fnc_CheckKanriFile() && admin::ShowSettingsScreen(screen, Ui(), KanriPath)) Fnc_SetFKeyDisp();
    };
  };
  MENU_DenpyoInput.OnClick = settings(SettingsScreen::SlipInputItems);
  MENU_ItemMove.OnClick = settings(SettingsScreen::InputOrder);
  MENU_IME.OnClick = settings(SettingsScreen::ImeModes);
  MENU_InputKind.OnClick = settings(SettingsScreen::CharKinds);
  WriteInfo.OnClick = settings(SettingsScreen::EntryOptions);
  MENU_SETKEY.OnClick = settings(SettingsScreen::FunctionKeys);
  Menu_SeikyuDaySet.OnClick = settings(SettingsScreen::InvoiceDate);
  MENU_DATA_INIT.OnClick = [this] { ShowDataInit(); };
  Menu_GetData.OnClick = [this] { ShowImport(); };
  Menu_SearchReNew.OnClick = [this] { ShowSearchKeyReNew(); };
  MENU_BackUp.OnClick = [this] { ShowDataBackUp(); };
  MENU_BackUp2.OnClick = [this] { ShowBackUp<SFrm_Sub12>(); };
  MENU_HELP1.OnClick = [this] { ShowHelp(); };
  MENU_HELP_SUB.OnClick = [this] { ShowAbout(); };
}

// The order matters: broken runs are settled before the ledger is opened, and the key table is
// loaded before the captions that show it.
void SFrm_Main::Form_Load() {
  const std::string program = Ui().ProgramFolder();
  if (Fnc_ActivatePrevInstance(Fnc_JoinPath(program, Ui().ExeName()))) {
    // Must be set before Unload, or Form_QueryUnload would ask the user to confirm closing a
    // second copy that never got started.
    ending_ = true;
    Unload();
    return;
  }
  appTitle_ = Caption();
  MainFormCaption = Caption();
  Fnc_SetRetryWait();
  // A restore or backup killed part way is finished or undone before
  // anything opens the data, and the user told which.
  Fnc_FinishBrokenRuns(Ui(), program);
  Fnc_ReadCommonINI();
  Fnc_SetInputColor();
  Fnc_ReadKeyInfo();
  Fnc_SetFKeyDisp();
}

// Joins folder and file name without adding a separator, so Fnc_GetDataFolder has to deliver the
// folder with its trailing one. On failure KanriPath is emptied, and callers test for that.
bool SFrm_Main::Fnc_SetKanriFileName() {
  std::string folder;
  if (!Fnc_GetDataFolder(Ui().ProgramFolder(), folder)) {
    KanriPath.clear();
    return false;
  }
  KanriPath = folder + dataslot::FileName(dataslot::kKanri);
  return true;
}

bool SFrm_Main::Fnc_ReadCommonINI() {
  const std::string program = Ui().ProgramFolder();
  helpPath_ = Fnc_JoinPath(program, "HELP/HELP.HTM");
  const std::string ini = Fnc_JoinPath(program, kCommonIniName);
  bool isFile = false;
  // Without an INI file nothing is registered yet: the folder box stays blank, the ledger is not
  // opened and data initialisation is hidden until a later start finds the file.
  if (!Fnc_CheckFolderExists(ini, isFile) || !isFile) {
    Text1[kFolderBox].SetText("");
    HideDataInit();
    return true;
  }
  std::string folder;
  // A blank FOLDER leaves the box blank even though Fnc_SetKanriFileName may still find a default
  // folder for KanriPath.
  if (Fnc_ReadIniString(ini, "FILE", "FOLDER", folder) && !folder.empty()) Text1[kFolderBox].SetText(folder);
  Fnc_SetKanriFileName();
  int16_t err = 0;
  // A ledger that cannot be opened just leaves the name boxes empty; start-up goes on and the slot
  // is closed either way.
  if (Fnc_OpenKanriSlot(KanriPath, err)) {
    Typ_Kanri company;
    if (Fnc_ReadKanri(KanriRecCompany, company, false)) {
      for (int i = 0; i < kNameLines; ++i) Text1[i].SetText(company.KanriName[i].Text(1));
    }
  }
  Fnc_CloseKanriSlot();
  std::string cleate;
  Fnc_ReadIniString(ini, "FILE", "CLEATE", cleate);
  cleate = Upper(std::string(text::Trim(cleate)));
  // The value is trimmed and upper-cased first, so "on" hides the item as "ON" does. A missing or
  // different value, such as 0 or OFF, leaves it visible.
  if (cleate == "ON" || cleate == "1" || cleate == "-1") HideDataInit();
  return true;
}

// MENU_NO02 is the separator above the item and goes with it. Disabling as well as hiding keeps
// the item from being used.
void SFrm_Main::HideDataInit() {
  for (forms::Menu* m : {&MENU_DATA_INIT, &MENU_NO02}) {
    m->SetVisible(false);
    m->SetEnabled(false);
  }
}

bool SFrm_Main::Fnc_ReadKeyInfo() {
  bool read = false;
  if (Fnc_SetKanriFileName()) {
    int16_t err = 0;
    // The table counts as read only if both steps succeed; the slot is closed in each case before
    // the default table may replace it.
    read = Fnc_OpenKanriSlot(KanriPath, err) && Fnc_ReadFKeyTable(FKeyTable);
    Fnc_CloseKanriSlot();
  }
  // Without a readable ledger the keys work as the default table assigns them.
  if (!read) {
    FKeyTable = Fnc_GetBlankFKeyTable();
    Fnc_SetDefaultFKeyTable(FKeyTable);
  }
  return true;
}

// Call this again whenever FKeyTable changes; with the default keys the first caption becomes
// 登録[F7].
bool SFrm_Main::Fnc_SetFKeyDisp() {
  Command1[0].SetCaption(Fnc_FKeyCaption("登録", fkey::kRegister));
  Command1[1].SetCaption(Fnc_FKeyCaption("閉じる", fkey::kClose));
  Command2.SetCaption(Fnc_FKeyCaption("参照", fkey::kSearch));
  return true;
}

bool SFrm_Main::Fnc_CheckKanriFile() {
  // The INI file is looked up on each call, so a registration made while the window is open takes
  // effect at once. The result can be ignored because failure leaves KanriPath empty.
  Fnc_SetKanriFileName();
  if (KanriPath.empty()) {
    Ui().MsgBox("データ用フォルダを入力し、<登録>を先に行って下さい。", forms::MsgKind::Warning);
    return false;
  }
  // A missing ledger yields no matching version either and ends in the second message, not the
  // first.
  if (Fnc_ReadDataVersionAt(KanriPath) == kDataVersion) return true;
  Ui().MsgBox("データのバージョンが違います。\r\nデータ用フォルダを変更し、<登録>を先に行って下さい。",
              forms::MsgKind::Plain);
  return false;
}

// Works from the folder box, not from the INI file. A new ledger needs a numbering kind before it
// is written, an existing one must have the right version, and nothing is written until the last
// question is answered Yes.
void SFrm_Main::Register() {
  const std::string folder(text::Trim(Text1[kFolderBox].Text()));
  KanriPath = folder.empty() ? std::string() : text::WithSlash(folder) + dataslot::FileName(dataslot::kKanri);
  if (LedgerIsNew(KanriPath)) {
    do {
      // Each round starts with a fresh dialog and start number, while the kind chosen before a
      // refusal is kept and preselected.
      SelDenpyouNoStart = 0;
      SFrm_Sub11 dialog(Ui());
      dialog.Show(forms::vbModal);
    } while (!admin::Fnc_DenpyouNoKindMsg(Ui()));
  } else if (Fnc_ReadDataVersionAt(KanriPath) != kDataVersion) {
    Ui().MsgBox("データのバージョンが違います。\r\n登録できません。", forms::MsgKind::Plain);
    return;
  }
  if (Ui().MsgBox("登録します。\r\nよろしいですか？", forms::MsgKind::Question, forms::MsgButtons::YesNo) ==
      forms::MsgResult::Yes) {
    Fnc_KanriWrite();
  }
}

// The order is folder, ledger, company names, INI file, then the Data2 files. Until the INI file
// is written a failure goes through fail, which undoes the new pieces; trouble with the Data2
// files does not fail the registration.
bool SFrm_Main::Fnc_KanriWrite() {
  forms::Services& ui = Ui();
  const std::string folder(text::Trim(Text1[kFolderBox].Text()));
  if (folder.empty()) {
    ui.MsgBox("データ用フォルダを指定してください。", forms::MsgKind::Warning);
    return false;
  }
  std::vector<std::string> madeFolders;
  if (!Fnc_FolderOrMakeIt(ui, folder, &madeFolders)) return false;

  // The ledger first: CommonV4.INI names the folder only once it holds a
  // complete ledger with the company names.
  KanriPath = text::WithSlash(folder) + dataslot::FileName(dataslot::kKanri);
  bool isFile = false;
  // Has to be asked before the slot is opened, since opening can create the file and fail would
  // then take it for an old one.
  const bool ledgerWasThere = Fnc_CheckFolderExists(KanriPath, isFile);
  bool ledgerWritten = false;
  // A failed registration leaves nothing it made: a ledger it created goes,
  // one it found empty is empty again, and so go the folders it made.
  // Whatever was there before stays.
  auto fail = [&] {
    // The slot is closed first so that the file is no longer in use when it is deleted or cut back
    // to zero length.
    Fnc_CloseKanriSlot();
    int16_t err = 0;
    if (!ledgerWasThere) {
      files::DeleteFile(KanriPath, err);
    } else if (ledgerWritten) {
      std::error_code ec;
      std::filesystem::resize_file(KanriPath, 0, ec);
    }
    Fnc_RemoveMadeFolders(madeFolders);
    ui.MsgBox(kMsgRegisterFailed, forms::MsgKind::Critical);
    return false;
  };
  int16_t err = 0;
  uint64_t length = 0;
  if (!Fnc_OpenKanriSlot(KanriPath, err) || !Fnc_KanriSlotLength(length)) return fail();
  if (length == 0) {
    // Set before the write, so that a write that stops half way is also cut back to empty.
    ledgerWritten = true;
    if (!Fnc_WriteNewKanriRecords(SelDenpyouNoKind, SelDenpyouNoStart)) return fail();
  }
  std::string names[kNameLines];
  for (int i = 0; i < kNameLines; ++i) names[i] = TrimRight(Text1[i].Text());
  // The callback changes the three name lines and leaves the other fields of the record as they
  // were read, which matters for a ledger already in use.
  const KanriUpdate update = Fnc_UpdateKanriRecord<Typ_Kanri>(KanriRecCompany, [&](Typ_Kanri& rec) {
    for (int i = 0; i < kNameLines; ++i) rec.KanriName[i].Set(names[i]);
  });
  if (update != KanriUpdate::Done) return fail();
  Fnc_CloseKanriSlot();

  const std::string program = ui.ProgramFolder();
  if (!Fnc_WriteIniString(Fnc_JoinPath(program, kCommonIniName), "FILE", "FOLDER", folder)) return fail();

  // The per-installation files: each created empty when missing, never written here.
  const std::string data2 = Fnc_JoinPath(program, "Data2");
  if (!Fnc_CheckFolderExists(data2, isFile)) {
    int32_t code = 0;
    Fnc_MakeFolderPath(data2, code);
  }
  if (Fnc_SetDataFileName(true, ui)) {
    // Opening creates the missing file and closing leaves it empty. The first slot that fails ends
    // the loop, but the registration still counts as done.
    for (int slot : {dataslot::kKanri2, dataslot::kSPrint, dataslot::kSPrint2}) {
      if (!dataio::OpenSlot(slot)) break;
      dataio::CloseSlot(slot);
    }
  }
  return true;
}

void SFrm_Main::Browse() {
  std::string path(text::Trim(Text1[kFolderBox].Text()));
  if (path.empty()) path = Ui().ProgramFolder();
  // When the browser is cancelled, the text in the box stays.
  if (Fnc_BrowseForFolder(*this, path)) Text1[kFolderBox].SetText(path);
}

void SFrm_Main::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  switch (Fnc_FKeySlotOf(keyCode, kAdminFunctionSlots)) {
    case fkey::kRegister:
      // Clearing the code consumes the key, so the focused control does not act on it too. Keys
      // outside these three cases pass on unchanged.
      keyCode = 0;
      Register();
      break;
    case fkey::kSearch:
      keyCode = 0;
      Browse();
      break;
    case fkey::kClose:
      keyCode = 0;
      Unload();
      break;
    default:
      break;
  }
}

void SFrm_Main::Form_QueryUnload(bool& cancel, int16_t /*unloadMode*/) {
  // A second copy leaves here without a question and without reaching Fnc_CloseAllFiles; it has
  // opened no data.
  if (ending_) return;
  if (Ui().MsgBox("プログラムを終了します。\r\nよろしいですか？", forms::MsgKind::Question,
                  forms::MsgButtons::YesNo) != forms::MsgResult::Yes) {
    cancel = true;
    return;
  }
  Fnc_CloseAllFiles();
}

void SFrm_Main::Command1_Click(int index) {
  if (index == 0) {
    Register();
  } else {
    Unload();
  }
}

void SFrm_Main::Command2_Click() { Browse(); }

void SFrm_Main::Text1_Change(int index) {
  // The folder box has no byte limit and is left alone.
  if (index >= kNameLines) return;
  forms::TextBox& box = Text1[index];
  const std::string text = box.Text();
  std::string cut;
  // Cuts at whole characters: ABC plus nine full-width characters is 21 bytes and becomes ABC plus
  // eight, 19 bytes, because half a character may not stay.
  Fnc_CutAnsiLeft(StorableText(text), kNameBytes, cut);
  // Also ends the recursion should SetText below raise the change event again, as text already cut
  // comes back equal.
  if (cut == text) return;
  const int caret = box.SelStart();
  box.SetText(cut);
  // Replacing the text can send the caret to the start; it then moves to the end so that typing
  // continues there.
  if (caret != 0 && box.SelStart() == 0) box.SetSelStart(forms::CharCount(box.Text()));
}

void SFrm_Main::Text1_GotFocus(int index) {
  forms::TextBox& box = Text1[index];
  box.SetSelStart(0);
  box.SetSelLength(forms::CharCount(box.Text()));
  box.SetBackColor(InputFocusColor);
  StatusBar1.SetSimpleText(box.ToolTipText());
}

void SFrm_Main::Text1_LostFocus(int index) { Text1[index].SetBackColor(InputNormalColor); }

void SFrm_Main::Text1_KeyDown(int index, int16_t& keyCode, int16_t /*shift*/) {
  if (keyCode == forms::vbKeyUp) {
    keyCode = 0;
    Fnc_SetBeforeFoucs(index);
  } else if (keyCode == forms::vbKeyDown || keyCode == forms::vbKeyReturn) {
    keyCode = 0;
    Fnc_SetNextFocus(index);
  }
}

void SFrm_Main::Text1_KeyPress(int /*index*/, int16_t& keyAscii) {
  if (keyAscii == forms::vbKeyReturn) keyAscii = 0;  // no beep, no line break
}

void SFrm_Main::Text1_FilesDropped(const std::vector<std::string>& paths) {
  if (!paths.empty()) Text1[kFolderBox].SetText(paths.front());
}

// Skips hidden and disabled boxes and does not wrap round: from the first box the focus stays put,
// and that counts as success.
bool SFrm_Main::Fnc_SetBeforeFoucs(int index) {
  for (int i = index - 1; i >= 0; --i) {
    if (Text1[i].Visible() && Text1[i].Enabled()) return Text1[i].SetFocus();
  }
  return true;
}

bool SFrm_Main::Fnc_SetNextFocus(int index) {
  for (int i = index + 1; i <= kFolderBox; ++i) {
    if (Text1[i].Visible() && Text1[i].Enabled()) return Text1[i].SetFocus();
  }
  return true;
}

void SFrm_Main::ShowDataInit() {
  if (!Fnc_CheckKanriFile()) return;
  // The screen lives on the stack, which works because a modal Show returns only once it is
  // closed.
  SFrm_Sub01 form(Ui());
  form.Show(forms::vbModal);
}

void SFrm_Main::ShowImport() {
  if (!Fnc_CheckKanriFile()) return;
  SFrm_Sub13 form(Ui());
  form.Show(forms::vbModal);
}

void SFrm_Main::ShowSearchKeyReNew() {
  if (!Fnc_CheckKanriFile()) return;
  SFrm_Sub10 form(Ui());
  form.Show(forms::vbModal);
}

template <class Screen>
void SFrm_Main::ShowBackUp() {
  if (!Fnc_CheckKanriFile()) return;
  Screen form(Ui());
  form.Show(forms::vbModal);
}

void SFrm_Main::ShowDataBackUp() {
  // A registered data folder whose ledger is missing or of another data
  // version: the restore is the way back, so its page opens alone.
  Fnc_SetKanriFileName();
  // An empty KanriPath falls through to ShowBackUp, whose check tells the user to register a
  // folder first.
  if (!KanriPath.empty() && Fnc_ReadDataVersionAt(KanriPath) != kDataVersion) {
    SFrm_Sub04 form(Ui());
    form.RestoreOnly();
    form.Show(forms::vbModal);
    return;
  }
  ShowBackUp<SFrm_Sub04>();
}

void SFrm_Main::ShowHelp() { Fnc_ShowHelp(Ui(), helpPath_); }

void SFrm_Main::ShowAbout() {
  SFrm_About about(Ui());
  about.Show(forms::vbModal);
}

}  // namespace morvane
