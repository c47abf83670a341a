/*
 * Runs the dialog that gives one stored customer or product record a new number. Form_Load reads
 * the record named by CodeChangeRecNo and keeps its number; Command1_Click completes and checks
 * the typed one; Fnc_ChangeNo hands both to the ledger's change routine and shows the outcome. One
 * form class serves both ledgers, with ledger_ choosing the texts, layout, setting records and
 * routine. The caller sets CodeChangeRecNo before the form loads and leaves it alone until the
 * dialog closes.
 */
#include "lookup/code_change.hpp"

#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/records/fixed_text.hpp"
#include "common/records/kanri_map.hpp"
#include "common/text/char_kind.hpp"
#include "common/text/ledger_number.hpp"
#include "common/text/text_helpers.hpp"
#include "keyindex/keyindex.hpp"
#include "keyindex/number_change.hpp"
#include "platform/forms/keys.hpp"

// Read when the form loads and again when the change runs; a different value in between would pair
// one record's old number with another record.
int32_t CodeChangeRecNo = 0;
// The dialog sets this to true but does not clear it, so a caller that skips the reset would see
// the result of an earlier dialog.
bool CodeChangeDone = false;

namespace {

// Counted in bytes, whereas the boxes' MaxLength counts characters; Text1_Change enforces the byte
// limit when wide characters are typed.
constexpr int32_t kMaxBytes = 8;

// What differs between the ledgers besides the layout. numberField is the index into KanriByte in
// both setting records, the one for the IME mode and the one for the character kind.
struct Texts {
  const char* caption;
  const char* oldLabel;
  const char* newLabel;
  const char* newToolTip;
  const char* registerToolTip;
  const char* duplicate;
  int32_t imeRecord;
  int32_t kindRecord;
  int numberField;
};

// Where the controls sit: labels and boxes in two rows, the buttons beside
// them (products) or below them (customers).
struct Layout {
  int width, height;
  int button0Left, button0Top, button1Left, button1Top, buttonWidth;
  int statusTop;
  int newMaxLength;  // characters of the new-number box
};

const Texts& TextsOf(CodeChangeLedger ledger) {
  // Filled by position: a member added to Texts or moved there needs the same change in both
  // initialisers. Being static, the objects outlive the call, so the returned reference stays
  // valid.
  static const Texts customer{"得意先№変更",           "旧得意先№(&O):",      "新得意先№(&N):",    "新しい得意先№を入力します。",
                              "得意先№を変更します。", "同一得意先№が存在します。", KanriRecTokuiIme,
                              KanriRecTokuiCharKind,  kanri_tokui_field::kNumber};
  static const Texts product{"商品№変更",           "旧商品№(&O):",      "新商品№(&N):",   "新しい商品№を入力します。",
                             "商品№を変更します。", "同一商品№が存在します。", KanriRecGoodsIme,
                             KanriRecGoodsCharKind, kanri_goods_field::kNumber};
  return ledger == CodeChangeLedger::Product ? product : customer;
}

const Layout& LayoutOf(CodeChangeLedger ledger) {
  // The customer box accepts nine characters, one more than may be stored; Text1_Change then cuts
  // the text back to eight bytes.
  static const Layout customer{3735, 1770, 120, 1005, 1920, 1005, 1695, 1470, kMaxBytes + 1};
  static const Layout product{4800, 1275, 2880, 120, 2880, 510, 1800, 975, kMaxBytes};
  return ledger == CodeChangeLedger::Product ? product : customer;
}

// The stored number of the record, cut at its first NUL and trimmed; empty
// when it cannot be read.
std::string StoredNumber(CodeChangeLedger ledger, int32_t recNo) {
  if (ledger == CodeChangeLedger::Product) {
    Typ_Goods goods;
    if (!Fnc_ReadGoods(recNo, goods)) return {};
    return goods.SyouhinNo.Text(1);
  }
  Typ_Tokui tokui;
  if (!Fnc_ReadTokui(recNo, tokui)) return {};
  return tokui.TokuisakiNo.Text(1);
}

// `expected` is the number the record held when the dialog opened. It lets the routine answer
// ChangedMeanwhile instead of overwriting a number that was altered elsewhere.
keyindex::NumberChange ChangeNumber(CodeChangeLedger ledger, int32_t recNo, const std::string& expected,
                                    const std::string& fresh) {
  if (ledger == CodeChangeLedger::Product) return keyindex::Fnc_ChangeProductNumber(recNo, expected, fresh);
  return keyindex::Fnc_ChangeCustomerNumber(recNo, expected, fresh);
}

}  // namespace

SFrm_CodeChange::SFrm_CodeChange(forms::Services& ui, CodeChangeLedger ledger)
    : Form(ui, "SFrm_CodeChange"), ledger_(ledger) {
  const Texts& texts = TextsOf(ledger);
  const Layout& layout = LayoutOf(ledger);
  SetCaption(texts.caption);
  SetBorderStyle(forms::FormBorder::FixedDialog);
  SetStartUpPosition(forms::StartUpPosition::CenterOwner);
  SetKeyPreview(true);
  SetClientSize(layout.width, layout.height);
  SetFont(forms::Font{"ＭＳ ゴシック", 9.75});

  Add(Label1, "Label1", 0).Move(120, 165, 1560, 255);
  Label1[0].SetCaption(texts.oldLabel);
  Add(Text1, "Text1", 0).Move(1740, 120, 975, 315);
  Text1[0].SetMaxLength(kMaxBytes);
  Add(Label1, "Label1", 1).Move(120, 555, 1560, 255);
  Label1[1].SetCaption(texts.newLabel);
  Add(Text1, "Text1", 1).Move(1740, 510, 975, 315);
  Text1[1].SetMaxLength(layout.newMaxLength);
  Text1[1].SetToolTipText(texts.newToolTip);
  Add(Command1, "Command1", 0).Move(layout.button0Left, layout.button0Top, layout.buttonWidth, 375);
  Command1[0].SetCaption("登録");
  Command1[0].SetToolTipText(texts.registerToolTip);
  Add(Command1, "Command1", 1).Move(layout.button1Left, layout.button1Top, layout.buttonWidth, 375);
  Command1[1].SetCaption("戻る");
  Command1[1].SetToolTipText("前の画面に戻ります。");
  Add(StatusBar1, "StatusBar1").Move(0, layout.statusTop, layout.width, 300);

  // The handlers capture `this`, so the form must stay at its address while its controls can raise
  // events.
  OnLoad = [this] { Form_Load(); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  for (int i : Text1.Indexes()) {
    // The index is captured by value because the loop variable is gone by the time the event
    // fires.
    Text1[i].OnGotFocus = [this, i] { Text1_GotFocus(i); };
    Text1[i].OnKeyDown = [this, i](int16_t& k, int16_t s) { Text1_KeyDown(i, k, s); };
    Text1[i].OnKeyPress = [this, i](int16_t& k) { Text1_KeyPress(i, k); };
    Text1[i].OnChange = [this, i] { Text1_Change(i); };
  }
  for (int i : Command1.Indexes()) {
    Command1[i].OnClick = [this, i] { Command1_Click(i); };
    Command1[i].OnGotFocus = [this, i] { StatusBar1.SetSimpleText(Command1[i].ToolTipText()); };
  }
}

void SFrm_CodeChange::Form_Load() {
  const Texts& texts = TextsOf(ledger_);
  // Kept apart from the text box, since this value, not the displayed text, goes to the change
  // routine as the expected number.
  loadedNumber_ = StoredNumber(ledger_, CodeChangeRecNo);
  // A setting that cannot be read counts as its blank record (0).
  Typ_Kanri rec{};
  if (!Fnc_ReadKanri(texts.imeRecord, rec, false)) rec = Typ_Kanri{};
  imeMode_ = rec.KanriByte[texts.numberField];
  // rec still holds the IME settings here; without the reset, a failed read could let them pass
  // for character kinds.
  if (!Fnc_ReadKanri(texts.kindRecord, rec, false)) rec = Typ_Kanri{};
  for (int i : Text1.Indexes()) char_kind::Apply(Text1[i], rec.KanriByte[texts.numberField]);
  if (!Fnc_ReadKanri(KanriRecOption, option_, false)) option_ = Typ_Kanri{};
  Fnc_SetFKeyDisp();
  Text1[0].SetText(loadedNumber_);
  // A disabled box cannot take the focus, so typing starts in the new number box.
  Text1[0].SetEnabled(false);
}

bool SFrm_CodeChange::Fnc_SetFKeyDisp() {
  std::string label;
  // The labels come from the same key table that assigns the shortcuts, so a reassigned key also
  // shows in the caption, for example 登録[F7].
  Command1[0].SetCaption("登録[" + Fnc_GetFKeyLabel(FKeyTable.KeyCode[fkey::kRegister], label) + "]");
  Command1[1].SetCaption("戻る[" + Fnc_GetFKeyLabel(FKeyTable.KeyCode[fkey::kClose], label) + "]");
  return true;
}

void SFrm_CodeChange::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  // Key preview, set in the constructor, brings keys here whichever control has the focus.
  // Shortcuts go through Command1_Click and so pass the same checks as a mouse click.
  switch (Fnc_FKeySlotOf(keyCode)) {
    case fkey::kRegister: Command1_Click(0); break;
    case fkey::kClose: Command1_Click(1); break;
    default: break;
  }
}

void SFrm_CodeChange::Text1_GotFocus(int index) {
  forms::TextBox& box = Text1[index];
  box.SetSelStart(0);
  // The selection is measured in characters, so the byte length of the string would be wrong for
  // wide text. With everything selected, the next key typed replaces the old content.
  box.SetSelLength(forms::CharCount(box.Text()));
  box.SetBackColor(InputFocusColor);
  // The mode comes from a stored byte; a value outside the known range falls back to vbIMENoOp.
  box.SetIMEMode(imeMode_ >= forms::vbIMENoOp && imeMode_ <= forms::vbIMEAlphaSng ? imeMode_ : forms::vbIMENoOp);
  StatusBar1.SetSimpleText(box.ToolTipText());
}

void SFrm_CodeChange::Text1_KeyDown(int /*index*/, int16_t& keyCode, int16_t /*shift*/) {
  // Return only moves to the register button; it does not start the change.
  if (keyCode == forms::vbKeyReturn) Command1[0].SetFocus();
}

void SFrm_CodeChange::Text1_KeyPress(int index, int16_t& keyAscii) {
  // Zero discards the character. Return is dropped here because Text1_KeyDown has already acted on
  // it.
  if (!Text1[index].TakesKey(keyAscii) || keyAscii == forms::vbKeyReturn) keyAscii = 0;
}

// At most 8 bytes, cut at a whole character; characters that no number can
// hold are dropped.
void SFrm_CodeChange::Text1_Change(int index) {
  forms::TextBox& box = Text1[index];
  const std::string text = box.Text();
  std::string cut;
  // Text that already fits is left untouched, which also ends the recursion if SetText raises the
  // change event again.
  if (!Fnc_CutAnsiLeft(StorableText(text), kMaxBytes, cut) || cut == text) return;
  const int caretBefore = box.SelStart();
  box.SetText(cut);
  // If replacing the text sent the caret to the start, it goes to the end, so that further typing
  // continues after the cut text.
  if (box.SelStart() == 0 && caretBefore != 0) box.SetSelStart(forms::CharCount(cut));
}

void SFrm_CodeChange::Command1_Click(int index) {
  if (index == 1) {
    Unload();
    return;
  }
  // The new number as the ledger's number box completes a typed one: it is
  // compared and stored so.
  const LedgerNo numbers = ledger_ == CodeChangeLedger::Product ? LedgerNo::Products : LedgerNo::Customers;
  Fnc_PadLedgerNoBox(Text1[1], option_, numbers);
  const std::string shown = Fnc_CutNullTrim(Text1[0].Text(), 1);
  const std::string fresh = Fnc_CutNullTrim(Text1[1].Text(), 1);
  // Both sides are trimmed, so "0005 " equals a shown "0005". This test runs before the one for
  // empty input: if the record could not be read, the shown number is empty too, and an empty
  // entry gets this message.
  if (fresh == shown) {
    Ui().MsgBox("同じ番号です。", forms::MsgKind::Warning);
    return;
  }
  if (fresh.empty()) {
    Ui().MsgBox("変更番号を入力して下さい。", forms::MsgKind::Warning);
    return;
  }
  // The result is not needed here, as the message has been shown. CodeChangeDone is set after a
  // refusal too: with ChangedMeanwhile, for instance, the caller's copy of the record is out of
  // date and has to be read again.
  Fnc_ChangeNo();
  CodeChangeDone = true;
  Unload();
}

bool SFrm_CodeChange::Fnc_ChangeNo() {
  // The box is read as it stands, so padding and the checks for an equal or empty number must
  // already have run in Command1_Click.
  const std::string fresh = Fnc_CutNullTrim(Text1[1].Text(), 1);
  keyindex::NumberChange outcome;
  {
    // The engine's moves let the windows repaint, never the user's input in:
    // no second click starts another change or closes the dialog meanwhile.
    forms::Services& ui = Ui();
    // The inner block limits the hook to the change itself, so it is gone before the message boxes
    // below, which need the user's input.
    keyindex::ScopedYieldHook yield([&ui] { ui.DoEventsWithoutInput(); });
    outcome = ChangeNumber(ledger_, CodeChangeRecNo, loadedNumber_, fresh);
  }
  switch (outcome) {
    case keyindex::NumberChange::Done:
      Ui().MsgBox("変更しました。", forms::MsgKind::Information);
      return true;
    case keyindex::NumberChange::Duplicate:
      Ui().MsgBox(TextsOf(ledger_).duplicate, forms::MsgKind::Warning);
      return false;
    case keyindex::NumberChange::ChangedMeanwhile:
      Ui().MsgBox("変更のコードが既に変更されています。", forms::MsgKind::Warning);
      return false;
    case keyindex::NumberChange::Failed:
    // An outcome without a case of its own is reported as a failure, never as a completed change.
    default:
      Ui().MsgBox("変更に失敗しました。", forms::MsgKind::Critical);
      return false;
  }
}
