#include "lookup/ledger_form.hpp"

#include "common/about/about.hpp"
#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/fileutil/fileutil.hpp"
#include "common/fileutil/help.hpp"
#include "common/instance/instance.hpp"
#include "common/records/fixed_text.hpp"
#include "common/records/kanri_map.hpp"
#include "common/search/match_modes.hpp"
#include "common/startup/data_paths.hpp"
#include "common/text/char_kind.hpp"
#include "common/text/text_helpers.hpp"
#include "keyindex/transaction.hpp"
#include "lookup/help_main.hpp"
#include "platform/forms/keys.hpp"

namespace lookup {

namespace {

const forms::Font kBoxFont{"ＭＳ ゴシック", 9.75};
constexpr int kBoxHeight = 315;
constexpr int kNumberBox = 0;
// The box the copy of 新規 leaves the focus in: the first after the number.
constexpr int kFirstAfterNumber = 1;
constexpr int16_t kNumberKey = 0;

const char* const kMsgOpenKanri = "管理ファイルがオープンできません。";

std::string Trim(const std::string& s) { return Fnc_CutNullTrim(s, 1); }

forms::Control& Place(forms::Control& control, const LedgerPlace& p) {
  control.Move(p.left, p.top, p.width, p.height);
  return control;
}

// The name a label gives its box: its caption up to the access key.
std::string BoxName(const char* label) {
  const std::string caption = label != nullptr ? label : "";
  return caption.substr(0, caption.find_first_of("(:"));
}

}  // namespace

LedgerForm::LedgerForm(forms::Services& ui, const LedgerFormDescription& description)
    : Form(ui, "SFrm_Main"), d_(description) {
  SetCaption(d_.caption);
  SetClientSize(d_.clientWidth, d_.clientHeight);
  SetBorderStyle(forms::FormBorder::FixedSingle);
  SetMaxButton(false);
  SetKeyPreview(true);
  SetStartUpPosition(forms::StartUpPosition::CenterScreen);
  SetFont(forms::Font{"ＭＳ Ｐゴシック", 9.75});
}

void LedgerForm::DeclareForm(const std::function<void()>& afterBoxes, const std::function<void()>& helpItems) {
  // Each label right before its box in tab order, so that its access key
  // moves the focus into the box.
  for (int i = 0; i < BoxCount(); ++i) {
    const LedgerBox& b = d_.boxes[static_cast<std::size_t>(i)];
    if (b.label != nullptr) {
      Add(Label1, "Label1", i).Move(b.labelLeft, b.top + 45, b.left - b.labelLeft - 60, 255);
      Label1[i].SetCaption(b.label);
      Label1[i].SetAlignment(forms::Alignment::Right);
    }
    forms::TextBox& box = Add(Text1, "Text1", i);
    box.Move(b.left, b.top, b.width, kBoxHeight);
    box.SetFont(kBoxFont);
    box.SetMaxLength(b.maxLength);
    box.SetToolTipText(b.toolTip);
    if (b.rightAligned) box.SetAlignment(forms::Alignment::Right);
  }
  if (afterBoxes) afterBoxes();

  Place(Add(Command2, "Command2", 0), d_.next);
  Command2[0].SetCaption("▼");
  Command2[0].SetToolTipText(d_.nextTip);
  Place(Add(Command2, "Command2", 1), d_.previous);
  Command2[1].SetCaption("▲");
  Command2[1].SetToolTipText(d_.previousTip);
  Place(Add(Command4, "Command4"), d_.list);
  Command4.SetCaption("一覧...");
  Command4.SetToolTipText(d_.listTip);
  Place(Add(Command1, "Command1"), d_.save);
  Command1.SetCaption("登録");
  Command1.SetToolTipText("入力内容を登録します。");
  Place(Add(Command3, "Command3"), d_.close);
  Command3.SetCaption("閉じる");
  Command3.SetToolTipText("プログラムを終了します。");
  Place(Add(Command5, "Command5"), d_.fresh);
  Command5.SetCaption("新規");
  Command5.SetToolTipText("新規入力状態にします。");
  Place(Add(Label2, "Label2"), d_.count);
  if (d_.countDesign != nullptr) Label2.SetCaption(d_.countDesign);
  Place(Add(Text2, "Text2"), d_.busy);
  Text2.SetText("登録中です。");
  Text2.SetAlignment(forms::Alignment::Center);
  Text2.SetFont(forms::Font{"ＭＳ ゴシック", 20.25, true});
  Text2.SetForeColor(forms::vbRed);
  Text2.SetBackColor(0x00C0FFC0);
  Text2.SetLocked(true);
  Text2.SetTabStop(false);
  Text2.SetVisible(false);
  Place(Add(StatusBar1, "StatusBar1"), d_.statusBar);

  AddMenu(MENU01, "MENU01").SetCaption("ファイル(&F)");
  AddMenu(MENU_WRITE, "MENU_WRITE", &MENU01).SetCaption("登録(&W)");
  MENU_WRITE.SetShortcut(forms::Ctrl('W'));
  AddMenu(MENU_NEW, "MENU_NEW", &MENU01).SetCaption("新規(&N)");
  MENU_NEW.SetShortcut(forms::Ctrl('N'));
  AddMenu(MENU_NO, "MENU_NO", &MENU01).SetCaption("-");
  AddMenu(MENU_END, "MENU_END", &MENU01).SetCaption("閉じる(&X)");
  AddMenu(MENU_OPTION, "MENU_OPTION").SetCaption("ツール(&T)");
  AddMenu(MENU_ChangeCode, "MENU_ChangeCode", &MENU_OPTION).SetCaption(d_.changeCodeCaption);
  AddMenu(MENU_HELP, "MENU_HELP").SetCaption("ヘルプ(&H)");
  AddMenu(MENU_HELP1, "MENU_HELP1", &MENU_HELP).SetCaption("ヘルプ(&H)");
  AddMenu(MENU_H1, "MENU_H1", &MENU_HELP).SetCaption("-");
  if (helpItems) helpItems();
  AddMenu(MENU_HELP_SUB, "MENU_HELP_SUB", &MENU_HELP).SetCaption("バージョン情報(&V)...");

  OnLoad = [this] { Form_Load(); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  OnUnload = [this](bool& cancel) { Form_Unload(cancel); };
  for (int i : Text1.Indexes()) {
    Text1[i].OnChange = [this, i] { Text1_Change(i); };
    Text1[i].OnGotFocus = [this, i] { Text1_GotFocus(i); };
    Text1[i].OnLostFocus = [this, i] { Text1_LostFocus(i); };
    Text1[i].OnLeaveInPlace = [this, i](bool&) { Text1_LeaveInPlace(i); };
    Text1[i].OnKeyDown = [this, i](int16_t& k, int16_t s) { Text1_KeyDown(i, k, s); };
    Text1[i].OnKeyPress = [this, i](int16_t& k) { Text1_KeyPress(i, k); };
  }
  Command1.OnClick = [this] { Command1_Click(); };
  for (int i : Command2.Indexes()) Command2[i].OnClick = [this, i] { Command2_Click(i); };
  Command3.OnClick = [this] { Command3_Click(); };
  Command4.OnClick = [this] { Command4_Click(); };
  Command5.OnClick = [this] { Command5_Click(); };
  for (forms::CommandButton* b : {&Command1, &Command2[0], &Command2[1], &Command3, &Command4, &Command5}) {
    b->OnGotFocus = [this, b] { StatusBar1.SetSimpleText(b->ToolTipText()); };
  }
  MENU_WRITE.OnClick = [this] { Command1_Click(); };
  MENU_NEW.OnClick = [this] { Command5_Click(); };
  MENU_END.OnClick = [this] { Command3_Click(); };
  MENU_ChangeCode.OnClick = [this] { MENU_ChangeCode_Click(); };
  MENU_HELP1.OnClick = [this] { MENU_HELP1_Click(); };
  MENU_HELP_SUB.OnClick = [this] { MENU_HELP_SUB_Click(); };
}

void LedgerForm::SetBox(int index, const std::string& text) {
  showing_ = true;
  Text1[index].SetText(text);
  showing_ = false;
  // The number box now holds the program's number, not one the user typed.
  if (index == kNumberBox) Text1[index].SetModified(false);
}

// ---------------------------------------------------------------------------
// Start-up and closing

void LedgerForm::Form_Load() {
  forms::Services& ui = Ui();
  if (Fnc_ActivatePrevInstance(Fnc_JoinPath(ui.ProgramFolder(), ui.ExeName()))) {
    ending_ = true;
    Unload();
    return;
  }
  MainFormCaption = Caption();
  if (!Fnc_SetDataFileName(false, ui)) {
    ending_ = true;
    Unload();
    return;
  }
  if (!Fnc_OpenKanriFiles()) {
    ui.MsgBox(kMsgOpenKanri, forms::MsgKind::Critical);
    ending_ = true;
    Fnc_CloseAllFiles();
    Unload();
    return;
  }
  if (!d_.openFiles()) {
    ui.MsgBox(d_.openFailed, forms::MsgKind::Critical);
    ending_ = true;
    Fnc_CloseAllFiles();
    Unload();
    return;
  }
  Fnc_SetInputColor();
  Fnc_ReadFKeyTable(FKeyTable);
  Fnc_SetFKeyDisp();
  // A setting that cannot be read leaves its blank record: no restriction.
  if (!Fnc_ReadKanri(d_.imeRecord, ImeModeData, false)) ImeModeData = Fnc_GetBlankKanri();
  if (!Fnc_ReadKanri(d_.charKindRecord, CharKindData, false)) CharKindData = Fnc_GetBlankKanri();
  for (int i = 0; i < BoxCount(); ++i) {
    char_kind::Apply(Text1[i], CharKindData.KanriByte[d_.boxes[static_cast<std::size_t>(i)].item]);
  }
  if (!Fnc_ReadKanri(KanriRecOption, OptionData, false)) OptionData = Fnc_GetBlankKanri();
  SettingsRead();
  MENU_ChangeCode.SetEnabled(false);
  Fnc_DispDataCount();
  WriteBusy = false;
  // A new record from the start, its boxes at their cleared texts: leaving
  // the empty number box clears nothing, so a record typed in right away
  // shows the defaults it is written with.
  ForgetRecord();
  Fnc_ClearData();
}

void LedgerForm::Form_Unload(bool& cancel) {
  if (ending_) return;
  if (WriteBusy) {
    cancel = true;
    return;
  }
  if (Ui().MsgBox("プログラムを終了します。\r\nよろしいですか？", forms::MsgKind::Question, forms::MsgButtons::YesNo,
                  d_.questionDefault) != forms::MsgResult::Yes) {
    cancel = true;
    return;
  }
  Fnc_CloseAllFiles();
}

void LedgerForm::Command3_Click() { Unload(); }

// ---------------------------------------------------------------------------
// Captions, count, clearing, display

bool LedgerForm::Fnc_SetFKeyDisp() {
  Command2[1].SetCaption(Fnc_FKeyCaption("▲", fkey::kPrevious));
  Command2[0].SetCaption(Fnc_FKeyCaption("▼", fkey::kNext));
  Command4.SetCaption(Fnc_FKeyCaption("一覧", fkey::kList));
  Command1.SetCaption(Fnc_FKeyCaption("登録", fkey::kRegister));
  Command5.SetCaption(Fnc_FKeyCaption("新規", fkey::kNew));
  Command3.SetCaption(Fnc_FKeyCaption("閉じる", fkey::kClose));
  return true;
}

bool LedgerForm::Fnc_ClearData() {
  for (int i = 0; i < BoxCount(); ++i) SetBox(i, d_.boxes[static_cast<std::size_t>(i)].cleared);
  BoxesCleared();
  return true;
}

bool LedgerForm::Fnc_DispDataCount() {
  Typ_Kanri rec;
  if (!Fnc_ReadKanri(d_.countRecord, rec, false)) return false;
  ShowCount(rec.KanriLong[d_.countIndex]);
  return true;
}

void LedgerForm::ShowSavedCount(const keyindex::SavedCount& seen) {
  if (!seen.reached) {
    Fnc_DispDataCount();
  } else if (seen.count) {
    ShowCount(*seen.count);
  }
}

void LedgerForm::ShowCount(int32_t count) { Label2.SetCaption("登録数(" + std::to_string(count) + "件)"); }

bool LedgerForm::FillNumber(int index) {
  Fnc_PadLedgerNoBox(Text1[index], OptionData, d_.numberLedger);
  return true;
}

void LedgerForm::ForgetRecord() {
  LoadedRecord() = 0;
  MENU_ChangeCode.SetEnabled(false);
  BlankBuffers();
}

bool LedgerForm::ShowRecord(int32_t recNo) {
  if (recNo <= 0) return false;
  // Recall, the list and ▲▼ all show a record here: never one a new save
  // has not finished (past the ledger's counter).
  bool stored = true;
  if (d_.stored != nullptr && (!d_.stored(recNo, stored) || !stored)) return false;
  if (!ReadAndShow(recNo)) return false;
  LoadedRecord() = recNo;
  MENU_ChangeCode.SetEnabled(true);
  return true;
}

// ---------------------------------------------------------------------------
// The boxes

void LedgerForm::Text1_Change(int index) {
  if (!showing_) BoxTyped(index);
  if (text1Changing_) return;
  forms::TextBox& box = Text1[index];
  const std::string text = box.Text();
  std::string cut;
  if (!Fnc_CutAnsiLeft(StorableText(text), d_.boxes[static_cast<std::size_t>(index)].bytes, cut) || cut == text) {
    return;
  }
  text1Changing_ = true;
  const int caret = box.SelStart();
  box.SetText(cut);
  if (box.SelStart() == 0 && caret != 0) box.SetSelStart(forms::CharCount(cut));
  text1Changing_ = false;
}

void LedgerForm::Text1_GotFocus(int index) {
  forms::TextBox& box = Text1[index];
  box.SetSelStart(0);
  box.SetSelLength(forms::CharCount(box.Text()));
  box.SetBackColor(InputFocusColor);
  const int16_t mode = ImeModeData.KanriByte[d_.boxes[static_cast<std::size_t>(index)].item];
  box.SetIMEMode(mode >= forms::vbIMENoOp && mode <= forms::vbIMEAlphaSng ? mode : forms::vbIMENoOp);
  StatusBar1.SetSimpleText(box.ToolTipText());
  if (index == kNumberBox) box.SetModified(false);
}

void LedgerForm::Text1_LostFocus(int index) {
  Text1[index].SetBackColor(InputNormalColor);
  // A number box the user did not edit since it got the focus or the program
  // last wrote it (its modify flag) keeps the record on screen, with whatever
  // the user typed into the other boxes.
  if (index == kNumberBox && Text1[index].Modified()) {
    Text1[index].SetModified(false);
    Recall();
  }
  BoxLeft(index);
}

void LedgerForm::Recall() {
  FillNumber(kNumberBox);
  const std::string number = Trim(Text1[kNumberBox].Text());
  std::vector<std::string> keys, names;
  std::vector<int32_t> recNos;
  int32_t count = 0, pos = 0;
  const bool searched = !number.empty() && d_.search(kNumberKey, 1, kMatchEqual, number, keys, names, recNos, count, pos);
  if (searched && count > 0 && !recNos.empty() && ShowRecord(recNos.front())) return;
  // Unknown (or unreadable): a new record with this number.
  ForgetRecord();
  Fnc_ClearData();
  SetBox(kNumberBox, number);
}

void LedgerForm::Text1_KeyDown(int index, int16_t& keyCode, int16_t /*shift*/) {
  if (keyCode == forms::vbKeyUp) {
    Fnc_SetBeforeFoucs(index);
    if (d_.upKeyConsumed) keyCode = 0;
    return;
  }
  const bool enterOrDown = keyCode == forms::vbKeyReturn || keyCode == forms::vbKeyDown;
  if (index == kNumberBox) {
    if (enterOrDown) {
      if (!Trim(Text1[index].Text()).empty()) {
        // A typed number is padded here and recalled as the focus leaves;
        // the program's own number stays as it is shown.
        if (Text1[index].Modified()) FillNumber(index);
        Fnc_SetNextFocus(index);
      }
      keyCode = 0;
    } else if (keyCode == FKeyTable.KeyCode[fkey::kList]) {
      Command4_Click();
    }
    return;
  }
  if (!enterOrDown) return;
  if (index == BoxCount() - 1 && OptionData.KanriByte[kanri_option::kSaveOnLastEnter] == 1) {
    // The write, which does the box's leave processing before its question.
    Command1_Click();
  } else {
    Fnc_SetNextFocus(index);
  }
  keyCode = 0;
}

void LedgerForm::Text1_KeyPress(int index, int16_t& keyAscii) {
  if (!Text1[index].TakesKey(keyAscii)) {
    keyAscii = 0;
    return;
  }
  if (keyAscii != forms::vbKeyReturn) return;
  EnterPressed(index);
  // Enter never reaches the box: its move is Text1_KeyDown's.
  keyAscii = 0;
}

bool LedgerForm::Fnc_SetNextFocus(int index) {
  for (int i = index + 1; i < BoxCount(); ++i) {
    if (Text1[i].Visible() && Text1[i].Enabled()) return Text1[i].SetFocus();
  }
  return true;
}

bool LedgerForm::Fnc_SetBeforeFoucs(int index) {
  for (int i = index - 1; i >= 0; --i) {
    if (Text1[i].Visible() && Text1[i].Enabled()) return Text1[i].SetFocus();
  }
  return true;
}

// ---------------------------------------------------------------------------
// Function keys, list, number order, new record

void LedgerForm::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  switch (Fnc_FKeySlotOf(keyCode)) {
    case fkey::kNew: AskClear(); break;
    case fkey::kRegister: Command1_Click(); break;
    case fkey::kPrevious: Command2_Click(1); break;
    case fkey::kNext: Command2_Click(0); break;
    case fkey::kClose: Command3_Click(); break;
    default: break;
  }
}

void LedgerForm::AskClear() {
  if (Ui().MsgBox("編集中データをクリアします。\r\nよろしいですか？", forms::MsgKind::Question, forms::MsgButtons::YesNo,
                  forms::MsgResult::No) != forms::MsgResult::Yes) {
    return;
  }
  ForgetRecord();
  Fnc_ClearData();
  Text1[kNumberBox].SetFocus();
}

void LedgerForm::Command4_Click() {
  HelpSelected = false;
  HelpRecordNo = 0;
  ShowListDialog();
  if (!HelpSelected || !ShowRecord(HelpRecordNo)) return;
  Fnc_SetNextFocus(kNumberBox);
}

void LedgerForm::Command2_Click(int index) {
  const int16_t dir = index == 0 ? -1 : 0;  // ▼ next, ▲ previous
  int32_t recNo = 0;
  if (LoadedRecord() == 0) {
    if (!d_.firstLast(dir, recNo)) return;
    if (recNo == 0) {
      MENU_ChangeCode.SetEnabled(false);
      return;
    }
  } else if (!d_.nextPrev(dir, LoadedRecord(), recNo) || recNo == 0) {
    return;
  }
  ShowRecord(recNo);
}

void LedgerForm::Command5_Click() {
  const bool copy = LoadedRecord() != 0 && Ui().MsgBox(d_.askCopy, forms::MsgKind::Plain, forms::MsgButtons::YesNo,
                                                       d_.questionDefault) == forms::MsgResult::Yes;
  if (copy) {
    // The boxes keep the record's values; the next write asks for a number
    // and stores a new record without the reserved bytes.
    LoadedRecord() = 0;
    MENU_ChangeCode.SetEnabled(false);
    ClearReserved();
    SetBox(kNumberBox, "");  // emptied by the program: leaving it recalls nothing
    Text1[kFirstAfterNumber].SetFocus();
    return;
  }
  ForgetRecord();
  for (int i = 0; i < BoxCount(); ++i) {
    const LedgerBox& b = d_.boxes[static_cast<std::size_t>(i)];
    SetBox(i, b.clearedByNew != nullptr ? b.clearedByNew : b.cleared);
  }
  BoxesCleared();
  Text1[kNumberBox].SetFocus();
}

// ---------------------------------------------------------------------------
// Write

void LedgerForm::Command1_Click() {
  // Started inside a box (the key, the menu, Enter in the last box): what
  // leaving the box shows is what the question and the write see.
  if (!LeaveInPlace()) return;
  if (Ui().MsgBox("登録します。\r\nよろしいですか？", forms::MsgKind::Question, forms::MsgButtons::YesNo,
                  d_.questionDefault) != forms::MsgResult::Yes ||
      WriteBusy) {
    return;
  }
  // A box outside its domain: nothing is written, its box has the focus.
  if (!BoxesHoldTheirDomains()) return;
  // The band and the disabled button for the time of the write, on every path.
  struct Busy {
    LedgerForm& form;
    explicit Busy(LedgerForm& f) : form(f) {
      form.WriteBusy = true;
      form.Command1.SetEnabled(false);
      form.Text2.SetVisible(true);
    }
    ~Busy() {
      form.WriteBusy = false;
      form.Command1.SetEnabled(true);
      form.Text2.SetVisible(false);
    }
  } busy(*this);
  if (!WriteShown()) {
    if (d_.focusNumberAfterFailedWrite) Text1[kNumberBox].SetFocus();
    return;
  }
  // The number written is the record's own now: leaving the box keeps it.
  Text1[kNumberBox].SetModified(false);
  if (OptionData.KanriByte[kanri_option::kClearAfterSave] == 1) {
    ForgetRecord();
    Fnc_ClearData();
  }
  Text1[kNumberBox].SetFocus();
}

void LedgerForm::Text1_LeaveInPlace(int index) {
  if (index != kNumberBox) {
    BoxLeft(index);
  } else if (Text1[index].Modified()) {
    // Padded as leaving pads it; the recall of leaving waits until the box
    // is left, so that the write never throws typed boxes away.
    FillNumber(index);
  }
}

bool LedgerForm::BoxesHoldTheirDomains() {
  for (int i = 0; i < BoxCount(); ++i) {
    const LedgerBox& b = d_.boxes[static_cast<std::size_t>(i)];
    Currency value;
    if (b.domain == nullptr || Fnc_DomainValue(*b.domain, Text1[i].Text(), value)) continue;
    Ui().MsgBox(BoxName(b.label) + "は" + b.domain->rule + "で入力して下さい。", forms::MsgKind::Warning);
    // A number typed and not left stays what the next write takes, as the
    // write key takes it: moving the focus away from it recalls nothing.
    Text1[kNumberBox].SetModified(false);
    Text1[i].SetFocus();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Menus

void LedgerForm::MENU_ChangeCode_Click() {
  if (LoadedRecord() == 0) return;
  CodeChangeDone = false;
  CodeChangeRecNo = LoadedRecord();
  SFrm_CodeChange dialog(Ui(), d_.codeChangeLedger);
  dialog.Show(forms::vbModal);
  if (!CodeChangeDone) return;
  ShowRenumbered();
}

void LedgerForm::ShowRenumbered() { ShowRecord(LoadedRecord()); }

void LedgerForm::MENU_HELP1_Click() { Fnc_ShowHelp(Ui(), HelpFilePath); }

void LedgerForm::MENU_HELP_SUB_Click() {
  SFrm_About about(Ui());
  about.Show(forms::vbModal);
}

}  // namespace lookup
