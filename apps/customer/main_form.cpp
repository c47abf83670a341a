#include "apps/customer/main_form.hpp"

#include <algorithm>
#include <vector>

#include "apps/customer/address_lookup.hpp"
#include "apps/customer/address_program.hpp"
#include "common/about/about.hpp"
#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "common/fileutil/help.hpp"
#include "common/data/record_access.hpp"
#include "common/fileutil/fileutil.hpp"
#include "common/instance/instance.hpp"
#include "common/records/fixed_text.hpp"
#include "common/records/kanri_map.hpp"
#include "common/search/first_last.hpp"
#include "common/search/ledger_search.hpp"
#include "common/search/match_modes.hpp"
#include "common/startup/data_paths.hpp"
#include "common/text/char_kind.hpp"
#include "common/text/ledger_number.hpp"
#include "common/text/text_helpers.hpp"
#include "lookup/code_change.hpp"
#include "lookup/help_main.hpp"
#include "lookup/tokuisaki_help.hpp"
#include "platform/forms/keys.hpp"
#include "platform/postal/input_method.hpp"
#include "platform/postal/postal_table.hpp"

namespace {

// One box of the form.
struct Box {
  const char* label;    // caption of Label1(i); nullptr: none
  int32_t bytes;        // CP932 bytes kept while typing
  int maxLength;        // characters
  const char* cleared;  // text after Fnc_ClearData
  int left, top, width;
  const char* toolTip;
  int labelLeft;        // left of the label
};

const Box kBoxes[kCustomerBoxCount] = {
    {"得意先№(&N):", 8, 9, "", 1800, 60, 975, "得意先№を入力します。", 120},
    {"社名(&M):", 20, 21, "", 1800, 870, 2235, "得意先名を入力します。", 120},
    {"店名(&S):", 20, 21, "", 1800, 1200, 2235, "店名を入力します。", 120},
    {"店コード(&C):", 12, 13, "", 1800, 1530, 1395, "店コードを入力します。", 120},
    {"分類コード(&A):", 4, 5, "", 1800, 1860, 555, "分類コードを入力します。", 120},
    {"伝票区分(&P):", 2, 3, "", 1800, 2190, 315, "伝票区分を入力します。", 120},
    {"取引先コード(&D):", 6, 7, "", 1800, 2520, 735, "取引先コードを入力します。", 120},
    {"伝票種類(&K):", 1, 1, "2", 1800, 2850, 255, "印刷する伝票種類を入力します。", 120},
    {"郵便番号(&Y):", 8, 9, "", 1800, 3180, 975, "郵便番号を入力します。(例：123-4567)", 120},
    {nullptr, 50, 51, "", 1800, 3510, 5475, "住所を入力します。", 120},
    {nullptr, 50, 51, "", 1800, 3840, 5475, "住所を入力して下さい。", 120},
    {"電話(&O):", 14, 15, "", 1800, 4170, 1695, "電話番号を入力してください。", 120},
    {nullptr, 14, 15, "", 1800, 4500, 1695, "電話番号を入力してください。", 120},
    {"FAX(&X):", 14, 15, "", 1800, 4830, 1695, "FAX番号を入力してください。", 120},
    {"請求書名称(&Q):", 50, 51, "", 1800, 5160, 5475, "請求書名称を入力してください。", 120},
    {"〆日(&I):", 2, 3, "31", 1800, 5490, 315, "〆日を入力してください。(月末=31)", 120},
    {"請求月(&V):", 1, 3, "0", 3840, 5490, 315, "請求月を入力してください。[0:当月 1:翌月 2:翌々月]", 2760},
    {"請求日(&E):", 2, 3, "31", 5760, 5490, 315, "請求日を入力してください。(月末=31)", 4620},
    {"消費税有無(&R):", 1, 2, "1", 1800, 5820, 255, "消費税有無を入力してください。[0:無し 1:有り]", 120},
    {"請求消費税率(&Z):", 2, 3, "0", 5760, 5820, 315, "消費税率を入力してください。[0:基準値、5=5%です。]", 4020},
    {"請求書金額(&L):", 1, 2, "0", 1800, 6150, 255, "請求書金額を入力してください。(0:原価金額 1:売価金額)", 120},
    {"請求書控え(&U):", 1, 2, "1", 5760, 6150, 255, "請求書控えを入力してください。(0:印刷しない 1:印刷する)", 4200},
    {"備考(&B):", 50, 51, "", 1800, 6510, 5475, "備考を入力してください。", 120},
    {nullptr, 50, 51, "", 1800, 6840, 5475, "備考を入力してください。", 120},
};

const forms::Font kBoxFont{"ＭＳ ゴシック", 9.75};
constexpr int kBoxHeight = 315;

const char* const kMsgOpenKanri = "管理ファイルがオープンできません。";
const char* const kMsgOpenCustomer = "得意先ファイルがオープンできません。";
const char* const kDefaultWebCaption = "ホームページ(&W)";
const char* const kHelpSection = "HELP";

constexpr int16_t kNumberKey = 0;

std::string Trim(const std::string& s) { return Fnc_CutNullTrim(s, 1); }

// An http or https address without blanks or control characters and with a
// host: the only kind of web page the help menu opens.
bool ValidWebPage(const std::string& url) {
  std::string lower;
  for (char c : url) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  std::size_t rest = 0;
  if (lower.rfind("https://", 0) == 0) {
    rest = 8;
  } else if (lower.rfind("http://", 0) == 0) {
    rest = 7;
  } else {
    return false;
  }
  if (url.size() <= rest || url[rest] == '/') return false;
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F || c == '"' || c == '\\') return false;
  }
  return true;
}

}  // namespace

SFrm_Main::SFrm_Main(forms::Services& ui) : Form(ui, "SFrm_Main") {
  SetCaption("Kulmeth4");
  SetClientSize(10155, 7620);
  SetBorderStyle(forms::FormBorder::FixedSingle);
  SetMaxButton(false);
  SetKeyPreview(true);
  SetStartUpPosition(forms::StartUpPosition::CenterScreen);
  SetFont(forms::Font{"ＭＳ Ｐゴシック", 9.75});

  // Each label right before its box in tab order, so that its access key
  // moves the focus into the box.
  for (int i = 0; i < kCustomerBoxCount; ++i) {
    const Box& b = kBoxes[i];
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
  }
  // The design texts: the start-up leaves them (Fnc_ClearData is not run).
  Text1[customer_box::kSlipType].SetText("0");
  Add(Label3, "Label3").Move(2160, 2895, 1800, 255);
  Label3.SetCaption("[1:1型　2:2型]");

  Add(Cmd_Address, "Cmd_Address").Move(120, 3540, 1200, 285);
  Cmd_Address.SetCaption("住所(&J)");
  Cmd_Address.SetToolTipText("入力している郵便番号から住所を取得します。");
  Add(Command2, "Command2", 0).Move(2820, 60, 915, 330);
  Command2[0].SetCaption("▼");
  Command2[0].SetToolTipText("得意先№順で次の得意先を呼び出します。");
  Add(Command2, "Command2", 1).Move(3780, 60, 915, 330);
  Command2[1].SetCaption("▲");
  Command2[1].SetToolTipText("得意先№順で前の得意先を呼び出します。");
  Add(Command4, "Command4").Move(4740, 60, 1575, 330);
  Command4.SetCaption("一覧...");
  Command4.SetToolTipText("得意先一覧画面を開きます。");
  Add(Command1, "Command1").Move(6900, 60, 1575, 330);
  Command1.SetCaption("登録");
  Command1.SetToolTipText("入力内容を登録します。");
  Add(Command3, "Command3").Move(8520, 60, 1575, 330);
  Command3.SetCaption("閉じる");
  Command3.SetToolTipText("プログラムを終了します。");
  Add(Command5, "Command5").Move(8520, 450, 1575, 330);
  Command5.SetCaption("新規");
  Command5.SetToolTipText("新規入力状態にします。");
  Add(Label2, "Label2").Move(1800, 480, 2400, 255);
  Add(Text2, "Text2").Move(0, 2580, 10095, 540);
  Text2.SetText("登録中です。");
  Text2.SetAlignment(forms::Alignment::Center);
  Text2.SetFont(forms::Font{"ＭＳ ゴシック", 20.25, true});
  Text2.SetForeColor(forms::vbRed);
  Text2.SetBackColor(0x00C0FFC0);
  Text2.SetLocked(true);
  Text2.SetTabStop(false);
  Text2.SetVisible(false);
  Add(StatusBar1, "StatusBar1").Move(0, 7290, 10155, 330);

  AddMenu(MENU01, "MENU01").SetCaption("ファイル(&F)");
  AddMenu(MENU_WRITE, "MENU_WRITE", &MENU01).SetCaption("登録(&W)");
  MENU_WRITE.SetShortcut(forms::Ctrl('W'));
  AddMenu(MENU_NEW, "MENU_NEW", &MENU01).SetCaption("新規(&N)");
  MENU_NEW.SetShortcut(forms::Ctrl('N'));
  AddMenu(MENU_NO, "MENU_NO", &MENU01).SetCaption("-");
  AddMenu(MENU_END, "MENU_END", &MENU01).SetCaption("閉じる(&X)");
  AddMenu(MENU_OPTION, "MENU_OPTION").SetCaption("ツール(&T)");
  AddMenu(MENU_ChangeCode, "MENU_ChangeCode", &MENU_OPTION).SetCaption("得意先№変更(&C)...");
  AddMenu(MENU_HELP, "MENU_HELP").SetCaption("ヘルプ(&H)");
  AddMenu(MENU_HELP1, "MENU_HELP1", &MENU_HELP).SetCaption("ヘルプ(&H)");
  AddMenu(MENU_H1, "MENU_H1", &MENU_HELP).SetCaption("-");
  AddMenu(MENU_HELP2, "MENU_HELP2", &MENU_HELP).SetCaption(kDefaultWebCaption);
  AddMenu(MENU_H2, "MENU_H2", &MENU_HELP).SetCaption("-");
  AddMenu(MENU_HELP_SUB, "MENU_HELP_SUB", &MENU_HELP).SetCaption("バージョン情報(&V)...");

  OnLoad = [this] { Form_Load(); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  OnUnload = [this](bool& cancel) { Form_Unload(cancel); };
  for (int i : Text1.Indexes()) {
    Text1[i].OnChange = [this, i] { Text1_Change(i); };
    Text1[i].OnGotFocus = [this, i] { Text1_GotFocus(i); };
    Text1[i].OnLostFocus = [this, i] { Text1_LostFocus(i); };
    Text1[i].OnKeyDown = [this, i](int16_t& k, int16_t s) { Text1_KeyDown(i, k, s); };
    Text1[i].OnKeyPress = [this, i](int16_t& k) { Text1_KeyPress(i, k); };
  }
  Command1.OnClick = [this] { Command1_Click(); };
  for (int i : Command2.Indexes()) Command2[i].OnClick = [this, i] { Command2_Click(i); };
  Command3.OnClick = [this] { Command3_Click(); };
  Command4.OnClick = [this] { Command4_Click(); };
  Command5.OnClick = [this] { Command5_Click(); };
  Cmd_Address.OnClick = [this] { Cmd_Address_Click(); };
  for (forms::CommandButton* b : {&Command1, &Command2[0], &Command2[1], &Command3, &Command4, &Command5, &Cmd_Address}) {
    b->OnGotFocus = [this, b] { StatusBar1.SetSimpleText(b->ToolTipText()); };
  }
  MENU_WRITE.OnClick = [this] { Command1_Click(); };
  MENU_NEW.OnClick = [this] { Command5_Click(); };
  MENU_END.OnClick = [this] { Unload(); };
  MENU_ChangeCode.OnClick = [this] { MENU_ChangeCode_Click(); };
  MENU_HELP1.OnClick = [this] { MENU_HELP1_Click(); };
  MENU_HELP2.OnClick = [this] { MENU_HELP2_Click(); };
  MENU_HELP_SUB.OnClick = [this] { MENU_HELP_SUB_Click(); };
}

int SFrm_Main::SettingItemOf(int box) {
  if (box <= 8) return box;
  if (box <= 10) return 9;
  if (box <= 12) return 10;
  if (box <= 21) return box - 2;
  return 20;
}

CustomerBoxTexts SFrm_Main::BoxTexts() const {
  CustomerBoxTexts texts;
  for (int i = 0; i < kCustomerBoxCount; ++i) texts[static_cast<std::size_t>(i)] = Text1[i].Text();
  return texts;
}

// ---------------------------------------------------------------------------
// Start-up and closing

void SFrm_Main::Form_Load() {
  forms::Services& ui = Ui();
  const std::string program = ui.ProgramFolder();
  if (Fnc_ActivatePrevInstance(Fnc_JoinPath(program, ui.ExeName()))) {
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
  if (!Fnc_OpenCustomerFiles()) {
    ui.MsgBox(kMsgOpenCustomer, forms::MsgKind::Critical);
    ending_ = true;
    Fnc_CloseAllFiles();
    Unload();
    return;
  }
  Fnc_SetInputColor();
  Fnc_ReadFKeyTable(FKeyTable);
  Fnc_SetFKeyDisp();
  // A setting that cannot be read leaves its blank record: no restriction.
  if (!Fnc_ReadKanri(KanriRecTokuiIme, ImeModeData, false)) ImeModeData = Fnc_GetBlankKanri();
  if (!Fnc_ReadKanri(KanriRecTokuiCharKind, CharKindData, false)) CharKindData = Fnc_GetBlankKanri();
  if (!Fnc_ReadKanri(KanriRecOption, OptionData, false)) OptionData = Fnc_GetBlankKanri();
  ReadHelpSettings();
  MENU_ChangeCode.SetEnabled(false);
  Fnc_DispDataCount();
  WriteBusy = false;
}

void SFrm_Main::ReadHelpSettings() {
  const std::string ini = address_program::SettingsPath(Ui().ProgramFolder());
  std::string page, caption;
  Fnc_ReadIniString(ini, kHelpSection, "WEBPAGE", page);
  Fnc_ReadIniString(ini, kHelpSection, "WEBCAPTION", caption);
  page = Trim(page);
  caption = Trim(caption);
  webPage_ = ValidWebPage(page) ? page : std::string();
  const bool shown = !webPage_.empty();
  MENU_HELP2.SetCaption(caption.empty() ? kDefaultWebCaption : caption);
  MENU_HELP2.SetVisible(shown);
  MENU_H2.SetVisible(shown);
}

void SFrm_Main::Form_Unload(bool& cancel) {
  if (ending_) return;
  if (WriteBusy) {
    cancel = true;
    return;
  }
  if (Ui().MsgBox("プログラムを終了します。\r\nよろしいですか？", forms::MsgKind::Question,
                  forms::MsgButtons::YesNo) != forms::MsgResult::Yes) {
    cancel = true;
    return;
  }
  Fnc_CloseAllFiles();
}

void SFrm_Main::Command3_Click() { Unload(); }

// ---------------------------------------------------------------------------
// Captions, count, clearing

bool SFrm_Main::Fnc_SetFKeyDisp() {
  Command2[1].SetCaption(Fnc_FKeyCaption("▲", fkey::kPrevious));
  Command2[0].SetCaption(Fnc_FKeyCaption("▼", fkey::kNext));
  Command4.SetCaption(Fnc_FKeyCaption("一覧", fkey::kList));
  Command1.SetCaption(Fnc_FKeyCaption("登録", fkey::kRegister));
  Command5.SetCaption(Fnc_FKeyCaption("新規", fkey::kNew));
  Command3.SetCaption(Fnc_FKeyCaption("閉じる", fkey::kClose));
  return true;
}

bool SFrm_Main::Fnc_ClearData() {
  for (int i = 0; i < kCustomerBoxCount; ++i) Text1[i].SetText(kBoxes[i].cleared);
  return true;
}

// A count that cannot be read (the record held by a writer elsewhere) leaves
// the label as it was: a blank record would show 0.
bool SFrm_Main::Fnc_DispDataCount() {
  Typ_Kanri rec;
  if (!Fnc_ReadKanri(KanriRecTokui, rec, false)) return false;
  Label2.SetCaption("登録数(" + std::to_string(static_cast<int32_t>(rec.KanriLong[kanri2::kTokuiCount])) + "件)");
  return true;
}

bool SFrm_Main::Fnc_CustomerBuffToText() {
  const CustomerBoxTexts texts = Fnc_CustomerBuffToBoxes(TokuiData, Tokui2Data);
  for (int i = 0; i < kCustomerBoxCount; ++i) Text1[i].SetText(texts[static_cast<std::size_t>(i)]);
  return true;
}

bool SFrm_Main::Fnc_SetTokuisakiNoToText(int index) {
  Fnc_PadLedgerNoBox(Text1[index], OptionData, LedgerNo::Customers);
  return true;
}

void SFrm_Main::ForgetCustomer() {
  LoadedRecNo = 0;
  MENU_ChangeCode.SetEnabled(false);
  TokuiData = Fnc_GetBlankTokui();
  Tokui2Data = Fnc_GetBlankTokui2();
}

bool SFrm_Main::ShowCustomer(int32_t recNo) {
  Typ_Tokui tokui;
  Typ_Tokui2 tokui2;
  if (recNo <= 0 || !Fnc_ReadCustomer(recNo, tokui, tokui2)) return false;
  TokuiData = tokui;
  Tokui2Data = tokui2;
  Fnc_CustomerBuffToText();
  LoadedRecNo = recNo;
  MENU_ChangeCode.SetEnabled(true);
  return true;
}

// ---------------------------------------------------------------------------
// The boxes

void SFrm_Main::Text1_Change(int index) {
  if (text1Changing_) {
    text1Changing_ = false;
    return;
  }
  forms::TextBox& box = Text1[index];
  const std::string text = box.Text();
  std::string cut;
  if (!Fnc_CutAnsiLeft(StorableText(text), kBoxes[index].bytes, cut) || cut == text) return;
  text1Changing_ = true;
  const int caret = box.SelStart();
  box.SetText(cut);
  if (box.SelStart() == 0 && caret != 0) box.SetSelStart(forms::CharCount(cut));
  text1Changing_ = false;
}

void SFrm_Main::Text1_GotFocus(int index) {
  forms::TextBox& box = Text1[index];
  box.SetSelStart(0);
  box.SetSelLength(forms::CharCount(box.Text()));
  box.SetBackColor(InputFocusColor);
  const int16_t mode = ImeModeData.KanriByte[SettingItemOf(index)];
  box.SetIMEMode(mode >= forms::vbIMENoOp && mode <= forms::vbIMEAlphaSng ? mode : forms::vbIMENoOp);
  StatusBar1.SetSimpleText(box.ToolTipText());
}

void SFrm_Main::Text1_LostFocus(int index) {
  Text1[index].SetBackColor(InputNormalColor);
  if (index == customer_box::kNumber && !skipRecall_) Recall();
}

void SFrm_Main::Recall() {
  Fnc_SetTokuisakiNoToText(customer_box::kNumber);
  const std::string number = Trim(Text1[customer_box::kNumber].Text());
  std::vector<std::string> keys, names;
  std::vector<int32_t> recNos;
  int32_t count = 0, pos = 0;
  const bool searched =
      !number.empty() && Fnc_SearchCustomer(kNumberKey, 1, kMatchEqual, number, keys, names, recNos, count, pos);
  if (searched && count > 0 && !recNos.empty() && ShowCustomer(recNos.front())) return;
  // Unknown (or unreadable): a new customer with this number.
  ForgetCustomer();
  Fnc_ClearData();
  Text1[customer_box::kNumber].SetText(number);
}

void SFrm_Main::Text1_KeyDown(int index, int16_t& keyCode, int16_t /*shift*/) {
  if (keyCode == forms::vbKeyUp) {
    Fnc_SetBeforeFoucs(index);
    return;
  }
  const bool enterOrDown = keyCode == forms::vbKeyReturn || keyCode == forms::vbKeyDown;
  if (index == customer_box::kNumber) {
    if (enterOrDown) {
      if (!Trim(Text1[index].Text()).empty()) {
        Fnc_SetTokuisakiNoToText(index);
        Fnc_SetNextFocus(index);
      }
      keyCode = 0;
    } else if (keyCode == FKeyTable.KeyCode[fkey::kList]) {
      Command4_Click();
    }
    return;
  }
  if (!enterOrDown) return;
  if (index == customer_box::kLast && OptionData.KanriByte[kanri_option::kSaveOnLastEnter] == 1) {
    Text1[index].SetBackColor(InputNormalColor);
    Command1_Click();
  } else {
    Fnc_SetNextFocus(index);
  }
  keyCode = 0;
}

void SFrm_Main::Text1_KeyPress(int index, int16_t& keyAscii) {
  const int16_t kind = CharKindData.KanriByte[SettingItemOf(index)];
  if (!Fnc_InputCodeCheck(kind, keyAscii)) {
    keyAscii = 0;
    return;
  }
  if (keyAscii != forms::vbKeyReturn) return;
  if (index == customer_box::kPostalCode) {
    forms::TextBox& postal = Text1[customer_box::kPostalCode];
    const std::string text = postal.Text();
    if (text.find('-') == std::string::npos && forms::CharCount(text) > 3) {
      postal.SetText(forms::CharMid(text, 0, 3) + "-" + forms::CharMid(text, 3, forms::CharCount(text)));
    }
    if (!Trim(postal.Text()).empty() && Trim(Text1[customer_box::kAddress1].Text()).empty()) Cmd_Address_Click();
  }
  keyAscii = 0;
}

bool SFrm_Main::Fnc_SetNextFocus(int index) {
  for (int i = index + 1; i < kCustomerBoxCount; ++i) {
    if (Text1[i].Visible() && Text1[i].Enabled()) return Text1[i].SetFocus();
  }
  return true;
}

bool SFrm_Main::Fnc_SetBeforeFoucs(int index) {
  for (int i = index - 1; i >= 0; --i) {
    if (Text1[i].Visible() && Text1[i].Enabled()) return Text1[i].SetFocus();
  }
  return true;
}

// ---------------------------------------------------------------------------
// Function keys, list, number order, new entry

void SFrm_Main::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  switch (Fnc_FKeySlotOf(keyCode)) {
    case fkey::kNew: AskClear(); break;
    case fkey::kRegister: Command1_Click(); break;
    case fkey::kPrevious: Command2_Click(1); break;
    case fkey::kNext: Command2_Click(0); break;
    case fkey::kClose: Command3_Click(); break;
    default: break;
  }
}

void SFrm_Main::AskClear() {
  if (Ui().MsgBox("編集中データをクリアします。\r\nよろしいですか？", forms::MsgKind::Question, forms::MsgButtons::YesNo,
                  forms::MsgResult::No) != forms::MsgResult::Yes) {
    return;
  }
  ForgetCustomer();
  Fnc_ClearData();
  Text1[customer_box::kNumber].SetFocus();
}

void SFrm_Main::Command4_Click() {
  HelpSelected = false;
  HelpRecordNo = 0;
  SFrm_TokuisakiHELP dialog(Ui());
  dialog.Show(forms::vbModal);
  if (!HelpSelected || !ShowCustomer(HelpRecordNo)) return;
  Fnc_SetNextFocus(customer_box::kNumber);
}

void SFrm_Main::Command2_Click(int index) {
  const bool next = index == 0;
  int32_t recNo = 0;
  if (LoadedRecNo == 0) {
    if (!Fnc_GetFirstLastCustomer(next ? -1 : 0, recNo)) return;
    if (recNo == 0) {
      MENU_ChangeCode.SetEnabled(false);
      return;
    }
  } else if (!Fnc_GetNextPrevCustomer(next ? -1 : 0, LoadedRecNo, recNo) || recNo == 0) {
    return;
  }
  ShowCustomer(recNo);
}

void SFrm_Main::Command5_Click() {
  if (LoadedRecNo != 0 &&
      Ui().MsgBox("読込得意先の内容を新規データにしますか？", forms::MsgKind::Plain, forms::MsgButtons::YesNo) ==
          forms::MsgResult::Yes) {
    // A copy: the boxes keep the customer's values, the next write asks for a
    // number and stores a new customer without the reserved bytes.
    LoadedRecNo = 0;
    MENU_ChangeCode.SetEnabled(false);
    Fnc_ClearCustomerReserved(TokuiData, Tokui2Data);
    Text1[customer_box::kNumber].SetText("");
    skipRecall_ = true;
    Text1[customer_box::kCompany].SetFocus();
    skipRecall_ = false;
    return;
  }
  ForgetCustomer();
  Fnc_ClearData();
  Text1[customer_box::kNumber].SetFocus();
}

// ---------------------------------------------------------------------------
// Write

void SFrm_Main::Command1_Click() {
  if (Ui().MsgBox("登録します。\r\nよろしいですか？", forms::MsgKind::Question, forms::MsgButtons::YesNo) !=
          forms::MsgResult::Yes ||
      WriteBusy) {
    return;
  }
  struct Busy {
    SFrm_Main& form;
    explicit Busy(SFrm_Main& f) : form(f) {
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
  if (Fnc_CustomerWrite4() && OptionData.KanriByte[kanri_option::kClearAfterSave] == 1) {
    ForgetCustomer();
    Fnc_ClearData();
  }
  Text1[customer_box::kNumber].SetFocus();
}

// ---------------------------------------------------------------------------
// Address

void SFrm_Main::Cmd_Address_Click() {
  forms::TextBox& line1 = Text1[customer_box::kAddress1];
  forms::TextBox& line2 = Text1[customer_box::kAddress2];
  if (line1.Enabled()) line1.SetFocus();
  const std::string postal = Trim(Text1[customer_box::kPostalCode].Text());
  if (postal.empty()) return;
  std::vector<std::string> candidates;
  int32_t count = 0;
  bool ok = false;
  if (OptionData.KanriByte[kanri_option::kAddressProgram] == 0) {
    postal::TableInputMethod ime(postal::TablePath(Ui().ProgramFolder()));
    ok = Fnc_GetImeAddressCandidates(ime, postal, candidates, count);
  } else {
    ok = Fnc_GetHelperAddressCandidates(Ui(), postal, candidates, count);
  }
  if (!ok) return;
  std::string address, first, second;
  Fnc_PickPrefectureCandidate(count, candidates, address);
  Fnc_SplitAddressLines(address, first, second);
  line1.SetText(first);
  line2.SetText(second);
  if (line2.Enabled() && !line1.Text().empty()) line2.SetFocus();
}

// ---------------------------------------------------------------------------
// Menus

void SFrm_Main::MENU_ChangeCode_Click() {
  if (LoadedRecNo == 0) return;
  CodeChangeDone = false;
  CodeChangeRecNo = LoadedRecNo;
  SFrm_CodeChange dialog(Ui(), CodeChangeLedger::Customer);
  dialog.Show(forms::vbModal);
  if (!CodeChangeDone) return;
  Typ_Tokui tokui;
  if (!Fnc_ReadTokui(LoadedRecNo, tokui)) return;
  TokuiData = tokui;
  Fnc_CustomerBuffToText();
  MENU_ChangeCode.SetEnabled(true);
}

void SFrm_Main::MENU_HELP1_Click() { Fnc_ShowHelp(Ui(), HelpFilePath); }

void SFrm_Main::MENU_HELP2_Click() {
  if (!webPage_.empty()) Ui().OpenDocument(webPage_);
}

void SFrm_Main::MENU_HELP_SUB_Click() {
  SFrm_About about(Ui());
  about.Show(forms::vbModal);
}
