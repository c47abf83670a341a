/*
 * Runs the common behaviour of the list dialogs, from opening to the chosen record. Loading fills
 * the combo box from the derived dialog's SearchItems and restores the remembered item. Search
 * passes the item and the trimmed text to the derived Find, then shows the rows or a message.
 * Choosing a row publishes its record number through the help globals and unloads the form.
 * Closing without a choice leaves those globals alone, so the opener has to reset HelpSelected
 * beforehand.
 */
#include "lookup/help_list_form.hpp"

#include "common/data/fkeys.hpp"
#include "common/records/fixed_text.hpp"
#include "lookup/help_main.hpp"
#include "platform/forms/keys.hpp"

namespace lookup {

// The extern declaration in the header gives this const external linkage; without it the name
// would be local to this source.
const char* const kNothingFound = "検索データが見つかりません。";

namespace {
const forms::Font kListFont{"ＭＳ ゴシック", 9.75};
constexpr int kStatusBarHeight = 345;
}  // namespace

// The reference is kept, so the variable must outlive the form; what is written through it carries
// over to the next opening.
HelpListForm::HelpListForm(forms::Services& ui, std::string name, int16_t& searchKind)
    : Form(ui, std::move(name)), searchKind_(searchKind) {}

void HelpListForm::DeclareFrame(int clientWidth, int clientHeight) {
  SetBorderStyle(forms::FormBorder::FixedDialog);
  SetStartUpPosition(forms::StartUpPosition::CenterOwner);
  SetKeyPreview(true);
  SetClientSize(clientWidth, clientHeight);

  Text1.SetToolTipText("検索する文字列を入力します。");
  List1.SetFont(kListFont);
  List1.SetToolTipText("一覧表から選択します。");
  Command1.SetCaption("検索");
  Command1.SetToolTipText("データを検索します。");
  Combo1.SetToolTipText("検索種類を選択します。");
  // The bar sits on the bottom edge: a client height of 3480 puts it at 3480 - 345 = 3135.
  StatusBar1.Move(0, clientHeight - kStatusBarHeight, clientWidth, kStatusBarHeight);

  OnLoad = [this] { Form_Load(); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  Combo1.OnClick = [this] { Combo1_Click(); };
  Combo1.OnKeyDown = [this](int16_t& k, int16_t s) { Combo1_KeyDown(k, s); };
  Combo1.OnGotFocus = [this] { ShowToolTip(Combo1); };
  Text1.OnKeyDown = [this](int16_t& k, int16_t s) { Text1_KeyDown(k, s); };
  Text1.OnKeyPress = [this](int16_t& k) { Text1_KeyPress(k); };
  Text1.OnGotFocus = [this] { Text1_GotFocus(); };
  List1.OnKeyDown = [this](int16_t& k, int16_t s) { List1_KeyDown(k, s); };
  List1.OnKeyPress = [this](int16_t& k) { List1_KeyPress(k); };
  List1.OnDblClick = [this] { List1_DblClick(); };
  List1.OnGotFocus = [this] { ShowToolTip(List1); };
  Command1.OnClick = [this] { Search(); };
  Command1.OnGotFocus = [this] { ShowToolTip(Command1); };
}

bool HelpListForm::Fnc_SelectListData() {
  const int index = List1.ListIndex();
  if (index < 0 || index >= List1.ListCount()) return false;
  HelpRecordNo = List1.ItemData(index);
  HelpSelected = true;
  return true;
}

// The items are fetched here and not in the constructor, where the derived dialog's override could
// not be reached yet.
void HelpListForm::Form_Load() {
  Combo1.Clear();
  const std::vector<std::string> items = SearchItems();
  for (const std::string& item : items) Combo1.AddItem(item);
  // A remembered item outside the list (never set by the dialogs) falls back
  // to the first one.
  const int16_t kind = searchKind_ >= 0 && searchKind_ < static_cast<int16_t>(items.size()) ? searchKind_ : 0;
  Combo1.SetListIndex(kind);
}

// The function keys of the program's table. The form only looks at the key:
// it still reaches the focused control.
void HelpListForm::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  const int16_t code = keyCode;
  // The first matching slot ends the check, so a key shared by register and search does not
  // search.
  for (int slot : {fkey::kDelete, fkey::kList, fkey::kPrint, fkey::kNew, fkey::kRegister}) {
    if (code == FKeyTable.KeyCode[slot]) return;
  }
  if (code == FKeyTable.KeyCode[fkey::kSearch]) {
    Search();
    return;
  }
  if (code == FKeyTable.KeyCode[fkey::kPrevious] || code == FKeyTable.KeyCode[fkey::kNext]) return;
  if (code == FKeyTable.KeyCode[fkey::kClose]) Unload();
}

void HelpListForm::Combo1_Click() {
  // An index of -1 means no item; it is not remembered.
  if (Combo1.ListIndex() >= 0) searchKind_ = static_cast<int16_t>(Combo1.ListIndex());
}

void HelpListForm::Combo1_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  if (keyCode == forms::vbKeyReturn) Text1.SetFocus();
}

void HelpListForm::Text1_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  if (keyCode == forms::vbKeyDown) {
    // With an empty list the focus stays and the key keeps its normal effect.
    if (List1.ListCount() > 0) {
      List1.SetFocus();
      keyCode = 0;
    }
  } else if (keyCode == forms::vbKeyLeft) {
    // Left leaves the box only from its very start with nothing selected. Entering the box selects
    // its text, so the first Left after that stays inside unless the box is empty.
    if (Text1.SelLength() == 0 && Text1.SelStart() == 0) Combo1.SetFocus();
  }
}

void HelpListForm::Text1_KeyPress(int16_t& keyAscii) {
  if (keyAscii != forms::vbKeyReturn) return;
  keyAscii = 0;
  Search();
}

void HelpListForm::Text1_GotFocus() {
  ShowToolTip(Text1);
  Text1.SetSelStart(0);
  Text1.SetSelLength(forms::CharCount(Text1.Text()));
}

void HelpListForm::List1_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  // Only the first row hands Up back to the search text; elsewhere the key moves within the list.
  if (keyCode == forms::vbKeyUp && List1.ListIndex() == 0) {
    Text1.SetFocus();
    keyCode = 0;
  }
}

void HelpListForm::List1_KeyPress(int16_t& keyAscii) {
  if (keyAscii != forms::vbKeyReturn) return;
  // The form closes even with no row selected; HelpSelected then keeps the opener's value.
  Fnc_SelectListData();
  keyAscii = 0;
  Unload();
}

void HelpListForm::List1_DblClick() {
  Fnc_SelectListData();
  Unload();
}

void HelpListForm::ShowToolTip(const forms::Control& control) { StatusBar1.SetSimpleText(control.ToolTipText()); }

void HelpListForm::Search() {
  const int16_t item = static_cast<int16_t>(Combo1.ListIndex());
  const std::string key = Fnc_CutNullTrim(Text1.Text(), 1);
  HelpRows found;
  Find(item, key, found);
  // Old rows go even when nothing is found, so they cannot be taken for the new result.
  List1.Clear();
  // Tests the count reported by the search, not the rows built from it, which may be fewer.
  if (found.count <= 0) {
    Ui().MsgBox(kNothingFound, forms::MsgKind::Warning);
    Text1.SetFocus();
    return;
  }
  // A failed tab-stop setting leaves the default stops; the rows still come.
  Fnc_SetListTabStops(List1, static_cast<int16_t>(found.tabStops.size()), found.tabStops);
  for (const HelpRows::Row& row : found.rows) {
    List1.AddItem(row.text);
    // NewIndex is where the row just landed, so the number stays with its own text.
    List1.SetItemData(List1.NewIndex(), row.recNo);
  }
  List1.SetFocus();
  // Selecting the first row lets Enter take it at once and Up return to the text box.
  if (List1.ListCount() > 0) List1.SetListIndex(0);
}

}  // namespace lookup
