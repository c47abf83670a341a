/*
 * Prompts for a ledger number and accepts it only when an equal-match search of the chosen ledger
 * finds no entry. The constructor lays out the controls and wires the handlers; loading the form
 * empties CodeInputNo and reads the input mode and character kind of the box. Typed text passes
 * the key filter, then the byte limit in the change handler, and reaches Confirm through the
 * button or the register key. A refused number leaves the form open for another try.
 */
#include "lookup/code_input.hpp"

#include <string_view>
#include <vector>

#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/records/fixed_text.hpp"
#include "common/search/ledger_search.hpp"
#include "common/search/slip_search.hpp"
#include "common/text/char_kind.hpp"
#include "common/text/text_helpers.hpp"
#include "platform/forms/keys.hpp"

// Lives outside the form, so the opener can still read the result after the dialog is gone.
std::string CodeInputNo;

namespace {

// Counted in bytes, not characters: four full-width characters or eight half-width ones fill it.
constexpr int32_t kMaxBytes = 8;
constexpr int16_t kNumberKey = 0;

struct Texts {
  const char* caption;
  const char* prompt;
  const char* toolTip;
  const char* confirmToolTip;
  const char* duplicate;
  int clientWidth;
  // The limit of the box itself, in characters. Text1_Change applies kMaxBytes on top, so a
  // customer box that takes 9 still ends at 8 bytes.
  int maxLength;
};

// The function-local statics live until the program ends, so the returned reference stays valid.
const Texts& TextsOf(CodeInputLedger ledger) {
  static const Texts customer{"得意先№入力", "得意先№を入力して下さい。", "得意先№を入力します。",
                              "得意先№を確定します。", "同一得意先№が存在します。", 3450, 9};
  static const Texts product{"商品№入力", "商品№を入力して下さい。", "商品№を入力します。",
                             "商品№を確定します。", "同一商品№が存在します。", 3465, 8};
  return ledger == CodeInputLedger::Customer ? customer : product;
}

}  // namespace

SFrm_CodeInput::SFrm_CodeInput(forms::Services& ui, CodeInputLedger ledger)
    : Form(ui, "SFrm_CodeInput"), ledger_(ledger) {
  const Texts& texts = TextsOf(ledger);
  SetCaption(texts.caption);
  SetBorderStyle(forms::FormBorder::FixedDialog);
  SetStartUpPosition(forms::StartUpPosition::CenterOwner);
  // Lets the form see each key before the focused control does; Form_KeyDown depends on it.
  SetKeyPreview(true);
  SetClientSize(texts.clientWidth, 1335);
  SetFont(forms::Font{"ＭＳ ゴシック", 9.75});

  Add(Label1, "Label1").Move(180, 90, 3000, 195);
  Label1.SetCaption(texts.prompt);
  Label1.SetAutoSize(true);
  Add(Text1, "Text1").Move(180, 390, 975, 315);
  Text1.SetMaxLength(texts.maxLength);
  Text1.SetToolTipText(texts.toolTip);
  Add(Command1, "Command1", 1).Move(1800, 840, 1575, 375);
  Command1[1].SetToolTipText("前の画面に戻ります。");
  Add(Command1, "Command1", 0).Move(120, 840, 1575, 375);
  Command1[0].SetToolTipText(texts.confirmToolTip);

  OnLoad = [this] { Form_Load(); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  Text1.OnGotFocus = [this] { Text1_GotFocus(); };
  Text1.OnKeyPress = [this](int16_t& k) { Text1_KeyPress(k); };
  Text1.OnKeyDown = [this](int16_t& k, int16_t s) { Text1_KeyDown(k, s); };
  Text1.OnChange = [this] { Text1_Change(); };
  // Each handler captures its own copy of i, so Command1_Click learns which button was pressed.
  for (int i : Command1.Indexes()) Command1[i].OnClick = [this, i] { Command1_Click(i); };
}

void SFrm_CodeInput::Form_Load() {
  // Whatever the opener left: closing without a confirmed number returns none.
  CodeInputNo.clear();
  const bool customer = ledger_ == CodeInputLedger::Customer;
  // A setting that cannot be read counts as its blank record (0).
  Typ_Kanri rec{};
  // One position serves both records read below, the input mode and the character kind.
  const int numberField = customer ? kanri_tokui_field::kNumber : kanri_goods_field::kNumber;
  if (!Fnc_ReadKanri(customer ? KanriRecTokuiIme : KanriRecGoodsIme, rec, false)) rec = Typ_Kanri{};
  imeMode_ = rec.KanriByte[numberField];
  // rec still holds the input-mode record here. Without the reset, a failed read could let that
  // byte pass as the character kind.
  if (!Fnc_ReadKanri(customer ? KanriRecTokuiCharKind : KanriRecGoodsCharKind, rec, false)) rec = Typ_Kanri{};
  char_kind::Apply(Text1, rec.KanriByte[numberField]);
  Fnc_SetFKeyDisp();
}

bool SFrm_CodeInput::Fnc_SetFKeyDisp() {
  std::string label;
  Command1[0].SetCaption("登録[" + Fnc_GetFKeyLabel(FKeyTable.KeyCode[fkey::kRegister], label) + "]");
  Command1[1].SetCaption("戻る[" + Fnc_GetFKeyLabel(FKeyTable.KeyCode[fkey::kClose], label) + "]");
  return true;
}

// The function keys of the program's table; the key still reaches the
// focused control.
void SFrm_CodeInput::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  const int16_t code = keyCode;
  // The first matching slot wins, so a key shared by print and register does nothing here, and one
  // shared by register and close confirms.
  for (int slot : {fkey::kDelete, fkey::kList, fkey::kPrint, fkey::kNew}) {
    if (code == FKeyTable.KeyCode[slot]) return;
  }
  if (code == FKeyTable.KeyCode[fkey::kRegister]) {
    Confirm();
    return;
  }
  for (int slot : {fkey::kSearch, fkey::kPrevious, fkey::kNext}) {
    if (code == FKeyTable.KeyCode[slot]) return;
  }
  if (code == FKeyTable.KeyCode[fkey::kClose]) GoBack();
}

// Selects the whole text, so the next typed character replaces it. This runs when the focus
// arrives, not when the box already has it.
void SFrm_CodeInput::Text1_GotFocus() {
  Text1.SetSelStart(0);
  Text1.SetSelLength(forms::CharCount(Text1.Text()));
  Text1.SetBackColor(InputFocusColor);
  // A stored mode outside 0-8 leaves the input method as it is.
  Text1.SetIMEMode(imeMode_ >= forms::vbIMENoOp && imeMode_ <= forms::vbIMEAlphaSng ? imeMode_ : forms::vbIMENoOp);
}

void SFrm_CodeInput::Text1_KeyPress(int16_t& keyAscii) {
  if (!Text1.TakesKey(keyAscii)) {
    // A code of 0 cancels the character before it enters the box.
    keyAscii = 0;
    return;
  }
  // Enter has moved the focus to the button in KeyDown already.
  if (ledger_ == CodeInputLedger::Customer && keyAscii == forms::vbKeyReturn) keyAscii = 0;
}

void SFrm_CodeInput::Text1_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  if (keyCode == forms::vbKeyReturn) Command1[0].SetFocus();
}

// At most 8 bytes, cut at a whole character; characters that no number can
// hold (no CP932 form, pasted) are dropped.
void SFrm_CodeInput::Text1_Change() {
  const std::string text = Text1.Text();
  std::string cut;
  // If SetText raises the change event again, that pass finds nothing more to cut and stops here.
  if (!Fnc_CutAnsiLeft(StorableText(text), kMaxBytes, cut) || cut == text) return;
  const int caretBefore = Text1.SelStart();
  Text1.SetText(cut);
  // A caret thrown back to the start by SetText goes to the end: a ninth digit after 12345678
  // leaves the caret at 8.
  if (Text1.SelStart() == 0 && caretBefore != 0) Text1.SetSelStart(forms::CharCount(cut));
}

void SFrm_CodeInput::Command1_Click(int index) {
  if (index == 0) {
    Confirm();
  } else if (index == 1) {
    GoBack();
  }
}

void SFrm_CodeInput::Confirm() {
  const Texts& texts = TextsOf(ledger_);
  // The check, the search and the result share this trimmed text, so a box of spaces counts as
  // empty.
  const std::string number = Fnc_CutNullTrim(Text1.Text(), 1);
  if (number.empty()) {
    Ui().MsgBox(texts.prompt, forms::MsgKind::Warning);
    return;
  }
  // The searches fill these lists, but only count decides: one equal entry is enough to refuse.
  std::vector<std::string> keys, names;
  std::vector<int32_t> recNos;
  int32_t count = 0, pos = 0;
  const bool searched =
      ledger_ == CodeInputLedger::Customer
          ? Fnc_SearchCustomer(kNumberKey, 1, kMatchEqual, number, keys, names, recNos, count, pos)
          : Fnc_SearchSyouhin(kNumberKey, 1, kMatchEqual, number, keys, names, recNos, count, pos);
  // A number whose use could not be checked is not handed out.
  if (!searched) return;
  if (count > 0) {
    Ui().MsgBox(texts.duplicate, forms::MsgKind::Warning);
    Text1.SetFocus();
    return;
  }
  // Stored before unloading, so the number is in place when the opener continues.
  CodeInputNo = number;
  Unload();
}

// The window's close box is not wired to this method; there the clearing in Form_Load gives the
// empty result.
void SFrm_CodeInput::GoBack() {
  CodeInputNo.clear();
  Unload();
}
