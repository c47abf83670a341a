#include "apps/product/main_form.hpp"

#include <cstring>
#include <optional>
#include <vector>

#include "apps/product/product_write.hpp"
#include "common/fileutil/help.hpp"
#include "common/about/about.hpp"
#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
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
#include "lookup/syouhin_help.hpp"
#include "platform/forms/keys.hpp"

namespace {

// One box of the form.
struct Box {
  const char* label;    // caption of Label1(i)
  int32_t bytes;        // CP932 bytes kept while typing
  int maxLength;        // characters
  const char* cleared;  // text after Fnc_ClearData
  int left, top, width;
  const char* toolTip;
  int labelLeft;        // left of the label
};

// Two columns under the number box: 品名 .. 色 on the left, 入り数 .. 売単価
// on the right.
const Box kBoxes[kProductBoxCount] = {
    {"商品№(&N):", 8, 9, "", 1560, 60, 1005, "商品№を入力します。", 120},
    {"品名(&G):", 25, 26, "", 1560, 960, 2715, "品名を入力します。", 120},
    {"規格(&D):", 25, 26, "", 1560, 1410, 2715, "規格を入力します。", 120},
    {"商品コード1(&C):", 13, 14, "", 1560, 1860, 1485, "商品コード1を入力します。", 120},
    {"商品コード2(&E):", 13, 14, "", 1560, 2310, 1485, "商品コード2を入力します。", 120},
    {"色(&R):", 7, 8, "", 1560, 2760, 885, "色を入力します。", 120},
    {"入り数(&I):", 7, 8, "0", 6420, 960, 885, "入り数を入力します。", 4920},
    {"サイズ(&Z):", 5, 6, "", 6420, 1410, 690, "サイズを入力します。", 4920},
    {"単位(&U):", 3, 4, "", 6420, 1860, 495, "単位を入力します。", 4920},
    {"原単価(&P):", 11, 11, "0.00", 6420, 2310, 1185, "原単価を入力します。", 4920},
    {"売単価(&S):", 7, 8, "0", 6420, 2760, 885, "売単価を入力します。", 4920},
};

const forms::Font kBoxFont{"ＭＳ ゴシック", 9.75};
constexpr int kBoxHeight = 315;

const char* const kMsgOpenKanri = "管理ファイルがオープンできません。";
const char* const kMsgOpenGoods = "商品ファイルがオープンできません。";

constexpr int16_t kNumberKey = 0;

std::string Trim(const std::string& s) { return Fnc_CutNullTrim(s, 1); }

bool IsPriceBox(int index) { return index == product_box::kCost || index == product_box::kSelling; }

}  // namespace

SFrm_Main::SFrm_Main(forms::Services& ui) : Form(ui, "SFrm_Main") {
  SetCaption("Gorvash4");
  SetClientSize(9300, 4605);
  SetBorderStyle(forms::FormBorder::FixedSingle);
  SetMaxButton(false);
  SetKeyPreview(true);
  SetStartUpPosition(forms::StartUpPosition::CenterScreen);
  SetFont(forms::Font{"ＭＳ Ｐゴシック", 9.75});

  // Each label right before its box in tab order, so that its access key
  // moves the focus into the box.
  for (int i = 0; i < kProductBoxCount; ++i) {
    const Box& b = kBoxes[i];
    Add(Label1, "Label1", i).Move(b.labelLeft, b.top + 45, b.left - b.labelLeft - 60, 255);
    Label1[i].SetCaption(b.label);
    Label1[i].SetAlignment(forms::Alignment::Right);
    forms::TextBox& box = Add(Text1, "Text1", i);
    box.Move(b.left, b.top, b.width, kBoxHeight);
    box.SetFont(kBoxFont);
    box.SetMaxLength(b.maxLength);
    box.SetToolTipText(b.toolTip);
    if (i == product_box::kPieces || IsPriceBox(i)) box.SetAlignment(forms::Alignment::Right);
  }

  Add(Command2, "Command2", 0).Move(2760, 60, 915, 330);
  Command2[0].SetCaption("▼");
  Command2[0].SetToolTipText("商品№順で次の商品を呼び出します。");
  Add(Command2, "Command2", 1).Move(3720, 60, 915, 330);
  Command2[1].SetCaption("▲");
  Command2[1].SetToolTipText("商品№順で前の商品を呼び出します。");
  Add(Command4, "Command4").Move(4680, 60, 1335, 330);
  Command4.SetCaption("一覧...");
  Command4.SetToolTipText("商品一覧画面を開きます。");
  Add(Command1, "Command1").Move(6180, 60, 1455, 330);
  Command1.SetCaption("登録");
  Command1.SetToolTipText("入力内容を登録します。");
  Add(Command3, "Command3").Move(7680, 60, 1500, 330);
  Command3.SetCaption("閉じる");
  Command3.SetToolTipText("プログラムを終了します。");
  Add(Command5, "Command5").Move(7680, 450, 1500, 330);
  Command5.SetCaption("新規");
  Command5.SetToolTipText("新規入力状態にします。");
  Add(Label2, "Label2").Move(1560, 480, 2400, 255);
  Label2.SetCaption("Label2");
  Add(Text2, "Text2").Move(0, 1680, 9300, 540);
  Text2.SetText("登録中です。");
  Text2.SetAlignment(forms::Alignment::Center);
  Text2.SetFont(forms::Font{"ＭＳ ゴシック", 20.25, true});
  Text2.SetForeColor(forms::vbRed);
  Text2.SetBackColor(0x00C0FFC0);
  Text2.SetLocked(true);
  Text2.SetTabStop(false);
  Text2.SetVisible(false);
  Add(StatusBar1, "StatusBar1").Move(0, 4275, 9300, 330);

  AddMenu(MENU01, "MENU01").SetCaption("ファイル(&F)");
  AddMenu(MENU_WRITE, "MENU_WRITE", &MENU01).SetCaption("登録(&W)");
  MENU_WRITE.SetShortcut(forms::Ctrl('W'));
  AddMenu(MENU_NEW, "MENU_NEW", &MENU01).SetCaption("新規(&N)");
  MENU_NEW.SetShortcut(forms::Ctrl('N'));
  AddMenu(MENU_NO, "MENU_NO", &MENU01).SetCaption("-");
  AddMenu(MENU_END, "MENU_END", &MENU01).SetCaption("閉じる(&X)");
  AddMenu(MENU_OPTION, "MENU_OPTION").SetCaption("ツール(&T)");
  AddMenu(MENU_ChangeCode, "MENU_ChangeCode", &MENU_OPTION).SetCaption("商品№変更(&C)...");
  AddMenu(MENU_HELP, "MENU_HELP").SetCaption("ヘルプ(&H)");
  AddMenu(MENU_HELP1, "MENU_HELP1", &MENU_HELP).SetCaption("ヘルプ(&H)");
  AddMenu(MENU_H1, "MENU_H1", &MENU_HELP).SetCaption("-");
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

ProductBoxTexts SFrm_Main::BoxTexts() const {
  ProductBoxTexts texts;
  for (int i = 0; i < kProductBoxCount; ++i) texts[static_cast<std::size_t>(i)] = Text1[i].Text();
  return texts;
}

void SFrm_Main::SetBox(int index, const std::string& text) {
  showing_ = true;
  Text1[index].SetText(text);
  showing_ = false;
}

// ---------------------------------------------------------------------------
// Start-up and closing

void SFrm_Main::Form_Load() {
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
  if (!Fnc_OpenSyouhinFiles()) {
    ui.MsgBox(kMsgOpenGoods, forms::MsgKind::Critical);
    ending_ = true;
    Fnc_CloseAllFiles();
    Unload();
    return;
  }
  Fnc_SetInputColor();
  Fnc_ReadFKeyTable(FKeyTable);
  Fnc_SetFKeyDisp();
  // A setting that cannot be read leaves its blank record: no restriction.
  if (!Fnc_ReadKanri(KanriRecGoodsIme, ImeModeData, false)) ImeModeData = Fnc_GetBlankKanri();
  if (!Fnc_ReadKanri(KanriRecGoodsCharKind, CharKindData, false)) CharKindData = Fnc_GetBlankKanri();
  if (!Fnc_ReadKanri(KanriRecOption, OptionData, false)) OptionData = Fnc_GetBlankKanri();
  MENU_ChangeCode.SetEnabled(false);
  Fnc_DispDataCount();
  WriteBusy = false;
  LoadGoodsRecNo = 0;
}

void SFrm_Main::Form_Unload(bool& cancel) {
  if (ending_) return;
  if (WriteBusy) {
    cancel = true;
    return;
  }
  if (Ui().MsgBox("プログラムを終了します。\r\nよろしいですか？", forms::MsgKind::Question,
                  forms::MsgButtons::YesNo, forms::MsgResult::Yes) != forms::MsgResult::Yes) {
    cancel = true;
    return;
  }
  Fnc_CloseAllFiles();
}

void SFrm_Main::Command3_Click() { Unload(); }

// ---------------------------------------------------------------------------
// Captions, count, clearing, display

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
  for (int i = 0; i < kProductBoxCount; ++i) SetBox(i, kBoxes[i].cleared);
  Kept = KeptPrices{};
  return true;
}

// A count that cannot be read (the record held by a writer elsewhere) leaves
// the label as it was: a blank record would show 0.
bool SFrm_Main::Fnc_DispDataCount() {
  Typ_Kanri rec;
  if (!Fnc_ReadKanri(KanriRecGoods, rec, false)) return false;
  Label2.SetCaption("登録数(" + std::to_string(static_cast<int32_t>(rec.KanriLong[kanri3::kGoodsCount])) + "件)");
  return true;
}

bool SFrm_Main::Fnc_GoodsBuffToText() {
  const ProductBoxTexts texts = Fnc_GoodsBuffToBoxes(GoodsBuff, Kept);
  for (int i = 0; i < kProductBoxCount; ++i) SetBox(i, texts[static_cast<std::size_t>(i)]);
  return true;
}

bool SFrm_Main::Fnc_SetSyouhinNoToText(int index) {
  Fnc_PadLedgerNoBox(Text1[index], OptionData, LedgerNo::Products);
  return true;
}

void SFrm_Main::ForgetProduct() {
  LoadGoodsRecNo = 0;
  MENU_ChangeCode.SetEnabled(false);
  GoodsBuff = Fnc_GetBlankGoods();
}

bool SFrm_Main::ShowProduct(int32_t recNo) {
  Typ_Goods goods;
  if (recNo <= 0 || !Fnc_ReadGoods(recNo, goods)) return false;
  GoodsBuff = goods;
  Fnc_GoodsBuffToText();
  LoadGoodsRecNo = recNo;
  MENU_ChangeCode.SetEnabled(true);
  return true;
}

// ---------------------------------------------------------------------------
// The boxes

void SFrm_Main::Text1_Change(int index) {
  // Typed into a price box: the value kept behind its empty text is gone.
  if (!showing_ && IsPriceBox(index)) {
    (index == product_box::kCost ? Kept.genTanka : Kept.baiTanka).reset();
  }
  if (text1Changing_) return;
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
  const int16_t mode = ImeModeData.KanriByte[index];
  box.SetIMEMode(mode >= forms::vbIMENoOp && mode <= forms::vbIMEAlphaSng ? mode : forms::vbIMENoOp);
  StatusBar1.SetSimpleText(box.ToolTipText());
}

void SFrm_Main::Text1_LostFocus(int index) {
  Text1[index].SetBackColor(InputNormalColor);
  if (index == product_box::kNumber && !skipRecall_) Recall();
  if (IsPriceBox(index)) ReformatPrice(index);
}

void SFrm_Main::ReformatPrice(int index) {
  std::optional<Currency>& kept = index == product_box::kCost ? Kept.genTanka : Kept.baiTanka;
  std::string text = Text1[index].Text();
  if (!Fnc_ReformatPrice(index == product_box::kCost, text, kept)) return;
  SetBox(index, text);
}

void SFrm_Main::Recall() {
  Fnc_SetSyouhinNoToText(product_box::kNumber);
  const std::string number = Trim(Text1[product_box::kNumber].Text());
  std::vector<std::string> keys, names;
  std::vector<int32_t> recNos;
  int32_t count = 0, pos = 0;
  const bool searched =
      !number.empty() && Fnc_SearchSyouhin(kNumberKey, 1, kMatchEqual, number, keys, names, recNos, count, pos);
  if (searched && count > 0 && !recNos.empty() && ShowProduct(recNos.front())) return;
  // Unknown (or unreadable): a new product with this number.
  ForgetProduct();
  Fnc_ClearData();
  SetBox(product_box::kNumber, number);
}

void SFrm_Main::Text1_KeyDown(int index, int16_t& keyCode, int16_t /*shift*/) {
  const bool enterOrDown = keyCode == forms::vbKeyReturn || keyCode == forms::vbKeyDown;
  if (index == product_box::kNumber) {
    if (keyCode == forms::vbKeyUp) {
      keyCode = 0;
    } else if (enterOrDown) {
      if (!Trim(Text1[index].Text()).empty()) {
        Fnc_SetSyouhinNoToText(index);
        Fnc_SetNextFocus(index);
      }
      keyCode = 0;
    } else if (keyCode == FKeyTable.KeyCode[fkey::kList]) {
      Command4_Click();
    }
    return;
  }
  if (keyCode == forms::vbKeyUp) {
    Fnc_SetBeforeFoucs(index);
    keyCode = 0;
    return;
  }
  if (!enterOrDown) return;
  if (index == product_box::kLast && OptionData.KanriByte[kanri_option::kSaveOnLastEnter] == 1) {
    // The box's leave processing first: the price shows formatted.
    Text1[index].SetBackColor(InputNormalColor);
    ReformatPrice(index);
    Command1_Click();
  } else {
    Fnc_SetNextFocus(index);
  }
  keyCode = 0;
}

void SFrm_Main::Text1_KeyPress(int index, int16_t& keyAscii) {
  if (!Fnc_InputCodeCheck(CharKindData.KanriByte[index], keyAscii) || keyAscii == forms::vbKeyReturn) keyAscii = 0;
}

bool SFrm_Main::Fnc_SetNextFocus(int index) {
  for (int i = index + 1; i < kProductBoxCount; ++i) {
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
// Function keys, list, number order, new product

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
  ForgetProduct();
  Fnc_ClearData();
  Text1[product_box::kNumber].SetFocus();
}

void SFrm_Main::Command4_Click() {
  HelpSelected = false;
  HelpRecordNo = 0;
  SFrm_SyouhinHELP dialog(Ui());
  dialog.Show(forms::vbModal);
  if (!HelpSelected || !ShowProduct(HelpRecordNo)) return;
  Fnc_SetNextFocus(product_box::kNumber);
}

void SFrm_Main::Command2_Click(int index) {
  const bool next = index == 0;
  int32_t recNo = 0;
  if (LoadGoodsRecNo == 0) {
    if (!Fnc_GetFirstLastSyouhin(next ? -1 : 0, recNo)) return;
    if (recNo == 0) {
      MENU_ChangeCode.SetEnabled(false);
      return;
    }
  } else if (!Fnc_GetNextPrevSyouhin(next ? -1 : 0, LoadGoodsRecNo, recNo) || recNo == 0) {
    return;
  }
  ShowProduct(recNo);
}

void SFrm_Main::Command5_Click() {
  const bool copy = LoadGoodsRecNo != 0 && Ui().MsgBox("読込商品の内容を新規データにしますか？", forms::MsgKind::Plain,
                                                       forms::MsgButtons::YesNo,
                                                       forms::MsgResult::Yes) == forms::MsgResult::Yes;
  LoadGoodsRecNo = 0;
  MENU_ChangeCode.SetEnabled(false);
  if (copy) {
    // The boxes keep the product's values; the next save asks for a number
    // and stores a new product without the reserved bytes.
    std::memset(GoodsBuff.GoodsReserved, 0, sizeof GoodsBuff.GoodsReserved);
    GoodsBuff.GoodsReservedText.Clear();
    SetBox(product_box::kNumber, "");
    skipRecall_ = true;
    Text1[product_box::kName].SetFocus();
    skipRecall_ = false;
    return;
  }
  GoodsBuff = Fnc_GetBlankGoods();
  for (int i = 0; i <= product_box::kUnit; ++i) SetBox(i, kBoxes[i].cleared);
  SetBox(product_box::kCost, "0");
  SetBox(product_box::kSelling, "0");
  Kept = KeptPrices{};
  Text1[product_box::kNumber].SetFocus();
}

// ---------------------------------------------------------------------------
// Register

bool SFrm_Main::Fnc_SyouhinWrite4() {
  const bool saved = ::Fnc_SyouhinWrite4(Ui(), BoxTexts(), LoadGoodsRecNo, GoodsBuff, Kept);
  if (saved) MENU_ChangeCode.SetEnabled(true);
  Fnc_DispDataCount();
  return saved;
}

void SFrm_Main::Command1_Click() {
  if (Ui().MsgBox("登録します。\r\nよろしいですか？", forms::MsgKind::Question, forms::MsgButtons::YesNo,
                  forms::MsgResult::Yes) != forms::MsgResult::Yes ||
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
  if (!Fnc_SyouhinWrite4()) return;
  if (OptionData.KanriByte[kanri_option::kClearAfterSave] == 1) {
    ForgetProduct();
    Fnc_ClearData();
  }
  Text1[product_box::kNumber].SetFocus();
}

// ---------------------------------------------------------------------------
// Menus

void SFrm_Main::MENU_ChangeCode_Click() {
  if (LoadGoodsRecNo == 0) return;
  CodeChangeDone = false;
  CodeChangeRecNo = LoadGoodsRecNo;
  SFrm_CodeChange dialog(Ui(), CodeChangeLedger::Product);
  dialog.Show(forms::vbModal);
  if (!CodeChangeDone) return;
  ShowProduct(LoadGoodsRecNo);
}

void SFrm_Main::MENU_HELP1_Click() { Fnc_ShowHelp(Ui(), HelpFilePath); }

void SFrm_Main::MENU_HELP_SUB_Click() {
  SFrm_About about(Ui());
  about.Show(forms::vbModal);
}
