/*
 * Lets the user sort the slip items into an enterable and a non-enterable list and stores the
 * result as one mode byte per item. Loading opens the ledger, reads the company record into
 * company_ and fills both lists from it. From then on the lists are the working state: the move
 * buttons and ticks change only them, and nothing reaches the ledger until Fnc_KanriWrite turns
 * them back into bytes. Each entry carries its item number as item data, which ties a row to its
 * byte wherever sorting puts it.
 */
#include "apps/admin/settings/slip_input_items.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "apps/admin/ledger/ledger_file.hpp"
#include "apps/admin/settings/slip_fields.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/records/kanri_map.hpp"

namespace morvane {

using namespace admin_settings;

namespace {

constexpr uint8_t kModeInput = 0;
constexpr uint8_t kModeRequired = 1;
constexpr uint8_t kModeNoInput = 2;

// These are indexes into List1, not mode values: modes 0 and 1 share list 0, and the tick tells
// them apart.
constexpr int kEnabled = 0;
constexpr int kDisabled = 1;

// The style test keeps a selected row of the plain list from being taken for a required item.
bool Checked(const forms::ListBox& list, int i) {
  return list.GetStyle() == forms::ListBox::Style::Checkbox && list.Selected(i);
}

}  // namespace

SFrm_Sub02::SFrm_Sub02(forms::Services& ui, std::string kanriPath)
    : Form(ui, "SFrm_Sub02"), kanriPath_(std::move(kanriPath)) {
  SetCaption("Tavrel項目設定");
  SetClientSize(7320, 5520);
  SetBorderStyle(forms::FormBorder::FixedDialog);
  SetStartUpPosition(forms::StartUpPosition::CenterOwner);
  // Lets the form see keys before the focused control does, which Form_KeyDown needs for the
  // function keys to work from any control.
  SetKeyPreview(true);

  Add(Label1, "Label1", 0).Move(120, 120, 2640, 255);
  Label1[0].SetCaption("入力可(&E):");
  Add(List1, "List1", 0).Move(120, 390, 2640, 4080);
  List1[0].SetStyle(forms::ListBox::Style::Checkbox);
  List1[0].SetToolTipText("入力可能項目(チェック有りは必須入力です。)");
  Add(Label1, "Label1", 1).Move(120, 4500, 2640, 255);
  Label1[1].SetCaption("(チェック有りは必須入力)");

  struct Button {
    const char* caption;
    const char* tip;
  };
  // The order matters: entry i becomes Command1[i], and Command1_Click picks the move by that same
  // index.
  const Button moves[] = {
      {"入力不可(&R) ->", "選択している入力可能項目を入力不可能項目に移動します。"},
      {"<- 入力可(&A)", "選択している入力不可能項目を入力可能項目に移動します。"},
      {"<- 全入力可(&P)", "全項目を入力可能項目に移動します。"},
      {"全入力不可(&C) ->", "全項目を入力不可能項目に移動します。"},
  };
  for (int i = 0; i < 4; ++i) {
    forms::CommandButton& b = Add(Command1, "Command1", i);
    b.Move(2880, 900 + i * 600, 1560, 420);
    b.SetCaption(moves[i].caption);
    b.SetToolTipText(moves[i].tip);
  }

  Add(Label1, "Label1", 2).Move(4560, 120, 2640, 255);
  Label1[2].SetCaption("入力不可(&D):");
  Add(List1, "List1", 1).Move(4560, 390, 2640, 4080);
  List1[1].SetToolTipText("入力不可能項目です。");

  Add(Command2, "Command2", 0).Move(4200, 4800, 1440, 420);
  Command2[0].SetCaption("登録");
  Command2[0].SetToolTipText(kTipRegister);
  Add(Command2, "Command2", 1).Move(5760, 4800, 1440, 420);
  Command2[1].SetCaption("戻る");
  Command2[1].SetToolTipText(kTipBack);
  Add(StatusBar1, "StatusBar1").Move(0, 5220, 7320, 300);

  OnLoad = [this] { Form_Load(); };
  OnUnload = [this](bool&) { ledger_.Close(); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  for (int i : Command1.Indexes()) Command1[i].OnClick = [this, i] { Command1_Click(i); };
  Command2[0].OnClick = [this] {
    ConfirmAndRegister(Ui(), [this] { return Fnc_KanriWrite(); });
  };
  Command2[1].OnClick = [this] { Unload(); };
  // Comes after the last Add, so that the loop reaches every control of the screen that takes the
  // focus.
  for (forms::Control* c : Controls()) {
    if (c->TakesFocus()) ShowTipOnFocus(*c, StatusBar1);
  }
}

void SFrm_Sub02::Form_Load() {
  // Without the ledger the lists stay empty and the buttons keep the plain captions from the
  // constructor.
  if (!ledger_.Open(kanriPath_)) {
    Ui().MsgBox(kMsgOpenFailed, forms::MsgKind::Critical);
    return;
  }
  Fnc_ReadKanri(KanriRecCompany, company_, false);
  Fnc_InputOnOffRead();
  Fnc_SetFKeyDisp();
}

bool SFrm_Sub02::Fnc_GetKanriInfo(int16_t index, int16_t& data, int16_t& listIndex) const {
  // The limit is the size of the byte array, not the number of items. On false, both outputs are
  // left as they were.
  if (index < 0 || index >= 100) return false;
  data = company_.KanriByte[index];
  // Modes above 2 are never written by the suite: taken as plain input.
  if (data > kModeNoInput) data = kModeInput;
  listIndex = data == kModeNoInput ? kDisabled : kEnabled;
  return true;
}

// `index` is a row of the enabled list, not an item number. It only ever sets a tick, so the row
// must be freshly added and unticked.
bool SFrm_Sub02::Fnc_SetCheckList(int16_t index, int16_t checkFlag) {
  if (checkFlag == kModeRequired) List1[kEnabled].SetSelected(index, true);
  return true;
}

// Clearing first makes a second call rebuild the lists instead of doubling them. Items are added
// in ascending number, so no sort is needed here.
bool SFrm_Sub02::Fnc_InputOnOffRead() {
  List1[kEnabled].Clear();
  List1[kDisabled].Clear();
  for (int16_t n = 0; n < slipfield::kItemCount; ++n) {
    int16_t data = 0, list = 0;
    Fnc_GetKanriInfo(n, data, list);
    const int at = Append(List1[list], slipfield::FieldName(slipfield::ItemScreenIndex(n)), n, false);
    // The row returned by Append is used because it drifts from the item number: with items 0 and
    // 4 disabled, item 5 stands in row 3.
    if (list == kEnabled) Fnc_SetCheckList(static_cast<int16_t>(at), data);
  }
  return true;
}

int SFrm_Sub02::Append(forms::ListBox& list, const std::string& text, int32_t item, bool ticked) {
  list.AddItem(text);
  const int at = list.NewIndex();
  list.SetItemData(at, item);
  if (ticked && list.GetStyle() == forms::ListBox::Style::Checkbox) list.SetSelected(at, true);
  return at;
}

int SFrm_Sub02::Find(const forms::ListBox& list, int32_t item) {
  for (int i = 0; i < list.ListCount(); ++i) {
    if (list.ItemData(i) == item) return i;
  }
  return -1;
}

// Copies the rows out, orders the copies by item number and writes them back over the same rows,
// so the row count never changes. The current row is not carried along, which is why the single
// moves look their item up again afterwards.
bool SFrm_Sub02::Fnc_Shellsort(int16_t index) {
  forms::ListBox& list = List1[index];
  struct Entry {
    std::string text;
    int32_t item;
    bool ticked;
  };
  std::vector<Entry> entries;
  for (int i = 0; i < list.ListCount(); ++i) entries.push_back({list.List(i), list.ItemData(i), Checked(list, i)});
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.item < b.item; });
  for (int i = 0; i < list.ListCount(); ++i) {
    const Entry& e = entries[static_cast<std::size_t>(i)];
    list.SetList(i, e.text);
    list.SetItemData(i, e.item);
    // Unticked rows are written too; otherwise a tick would stay on its old row. When item 0
    // returns above a ticked item 1, the tick has to go from row 0 to row 1.
    if (list.GetStyle() == forms::ListBox::Style::Checkbox) list.SetSelected(i, e.ticked);
  }
  return true;
}

void SFrm_Sub02::Command1_Click(int index) {
  switch (index) {
    case 0: MoveToDisabled(); break;
    case 1: MoveToEnabled(); break;
    case 2: MoveAllToEnabled(); break;
    case 3: MoveAllToDisabled(); break;
    default: break;
  }
}

void SFrm_Sub02::MoveToDisabled() {
  forms::ListBox& from = List1[kEnabled];
  forms::ListBox& to = List1[kDisabled];
  const int c = from.ListIndex();
  if (c < 0) return;
  // A required item has to be unticked by the user first, because the disabled list could not keep
  // its tick.
  if (Checked(from, c)) {
    Ui().MsgBox("必須入力に指定されています。", forms::MsgKind::Warning);
  } else {
    // Saved before RemoveItem, after which row c no longer means this entry; the number also finds
    // it again after the sort.
    const int32_t item = from.ItemData(c);
    Append(to, from.List(c), item, false);
    from.RemoveItem(c);
    Fnc_Shellsort(kDisabled);
    to.SetListIndex(Find(to, item));
  }
  from.SetFocus();
}

void SFrm_Sub02::MoveToEnabled() {
  forms::ListBox& from = List1[kDisabled];
  forms::ListBox& to = List1[kEnabled];
  const int p = from.ListIndex();
  if (p < 0) return;
  const int32_t item = from.ItemData(p);
  // Comes back unticked, so the item is enterable but not required.
  Append(to, from.List(p), item, false);
  from.RemoveItem(p);
  Fnc_Shellsort(kEnabled);
  to.SetListIndex(Find(to, item));
  from.SetFocus();
  // Keeps a row current so that repeated clicks move one entry after another. Removing row 2 of
  // three leaves two rows, and min(2, 1) selects the new last one.
  if (from.ListCount() > 0) from.SetListIndex(std::min(p, from.ListCount() - 1));
}

void SFrm_Sub02::MoveAllToEnabled() {
  forms::ListBox& from = List1[kDisabled];
  // Runs from the end so that RemoveItem does not shift rows still to be visited. The entries
  // arrive in reverse order, which the sort below puts right; ticks already in the enabled list
  // survive it.
  for (int i = from.ListCount() - 1; i >= 0; --i) {
    Append(List1[kEnabled], from.List(i), from.ItemData(i), false);
    from.RemoveItem(i);
  }
  Fnc_Shellsort(kEnabled);
}

// Ticked items are passed over without a message, unlike in the single move. With items 10, 20 and
// 30 required, exactly those three remain.
void SFrm_Sub02::MoveAllToDisabled() {
  forms::ListBox& from = List1[kEnabled];
  for (int i = from.ListCount() - 1; i >= 0; --i) {
    if (Checked(from, i)) continue;  // required items stay
    Append(List1[kDisabled], from.List(i), from.ItemData(i), false);
    from.RemoveItem(i);
  }
  Fnc_Shellsort(kDisabled);
}

// The lists are applied to the record as it stands at registration, not to the copy read at load,
// so company names another station stored meanwhile survive. Only KanriUpdate::Done counts as
// success.
bool SFrm_Sub02::Fnc_KanriWrite() {
  // Only the item bytes change: the name lines and every other byte keep
  // what the fresh read under the lock found.
  return Fnc_UpdateKanriRecord<Typ_Kanri>(KanriRecCompany, [this](Typ_Kanri& rec) {
           const forms::ListBox& enabled = List1[kEnabled];
           for (int i = 0; i < enabled.ListCount(); ++i) {
             // The item number is the byte's index. An unknown mode such as 7, shown as plain
             // input, is therefore stored as 0 by the next registration.
             rec.KanriByte[enabled.ItemData(i)] = Checked(enabled, i) ? kModeRequired : kModeInput;
           }
           const forms::ListBox& disabled = List1[kDisabled];
           // Once loaded, the two lists hold each item exactly once between them, so these two
           // loops leave no item byte unset and write none twice.
           for (int i = 0; i < disabled.ListCount(); ++i) rec.KanriByte[disabled.ItemData(i)] = kModeNoInput;
           company_ = rec;
         }) == KanriUpdate::Done;
}

// Replaces the constructor's captions with ones that name the assigned key, such as 登録[F7]. Runs
// at load because the assignment can be changed.
bool SFrm_Sub02::Fnc_SetFKeyDisp() {
  Command2[0].SetCaption(Fnc_FKeyCaption("登録", fkey::kRegister));
  Command2[1].SetCaption(Fnc_FKeyCaption("戻る", fkey::kClose));
  return true;
}

void SFrm_Sub02::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  // The register key takes the same path as the click on Command2[0]: question, write, result
  // message. A change to one belongs in the other as well.
  HandleScreenKeys(*this, keyCode, [this] { ConfirmAndRegister(Ui(), [this] { return Fnc_KanriWrite(); }); });
}

}  // namespace morvane
