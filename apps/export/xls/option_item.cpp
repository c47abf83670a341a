/*
 * Lets the user choose which items of a list kind become export columns, and in what order, for
 * two patterns in one session. Form_Load reads both records into patterns_, but the list boxes
 * show one pattern at a time and hold its current edits until StorePattern copies them back.
 * Switching patterns and registering therefore both store the shown pattern first. Each list entry
 * carries its item code as ItemData, so text and code have to move together. Registering writes
 * both records under locks; going back drops the edits.
 */
#include "apps/export/xls/option_item.hpp"

#include <algorithm>
#include <cstring>

#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/data/record_lock.hpp"
#include "common/data/slot_table.hpp"
#include "common/data/slot_access.hpp"

namespace {

constexpr const char* kMsgNoItems = "出力項目が設定されていません。";
constexpr const char* kMsgRegisterFailed = "登録に失敗しました。";
constexpr const char* kMsgDamaged = "出力項目の設定に誤りがあります。\r\n設定内容を確認し、登録してください。";

constexpr int kOutput = 0;
constexpr int kNotOutput = 1;

// The function slots the dialog acts on, in the order it tests them.
constexpr int kFormSlots[] = {fkey::kDelete, fkey::kList, fkey::kPrint, fkey::kRegister,
                              fkey::kSearch, fkey::kPrevious, fkey::kNext, fkey::kClose};
// The slots of the form without kClose. Slots that have no case in the handlers end in their
// default branch, where the key is left as it is.
constexpr int kListSlots[] = {fkey::kDelete, fkey::kList, fkey::kPrint, fkey::kRegister,
                              fkey::kSearch, fkey::kPrevious, fkey::kNext};

}  // namespace

SFrm_Option_Item::SFrm_Option_Item(forms::Services& ui, XlsListKind kind)
    : Form(ui, "SFrm_Option_Item"), list_(Fnc_XlsItemList(kind)) {
  SetCaption(std::string("Excel出力項目設定 [") + list_.name + "]");
  SetClientSize(7095, 5040);
  SetBorderStyle(forms::FormBorder::FixedDialog);
  SetStartUpPosition(forms::StartUpPosition::CenterOwner);
  SetKeyPreview(true);
  SetFont({"ＭＳ Ｐゴシック", 9.75});
  const forms::Font fixed{"ＭＳ ゴシック", 9.75};

  Add(Combo1, "Combo1").Move(120, 120, 1815, 300);
  Combo1.SetToolTipText("パターンを選択します。");

  auto button = [&](forms::ControlArray<forms::CommandButton>& array, const char* name, int index, int left,
                    int top, int width, const char* caption, const char* tip) {
    forms::CommandButton& b = Add(array, name, index);
    b.Move(left, top, width, 375);
    b.SetCaption(caption);
    b.SetToolTipText(tip);
    b.SetFont(fixed);
  };
  auto list = [&](int index, int left, const char* caption, const char* tip) {
    forms::Label& label = Add(Label1, "Label1", index);
    label.Move(left, 540, 2535, 255);
    label.SetCaption(caption);
    forms::ListBox& box = Add(List1, "List1", index);
    box.Move(left, 810, 2535, 3330);
    box.SetToolTipText(tip);
    box.SetFont(fixed);
  };
  list(kOutput, 120, "出力可(&E):", "出力可能項目(項目順=列順)");
  button(Command3, "Command3", 1, 2775, 810, 735, "▲", "移動順番を上げます。");
  button(Command3, "Command3", 0, 3615, 810, 735, "▼", "移動順番を下げます。");
  constexpr int kMoveWidth = 1605;
  button(Command1, "Command1", 2, 2775, 1650, kMoveWidth, "<-全出力可(&P)", "全項目を出力可能項目に移動します。");
  button(Command1, "Command1", 1, 2775, 2130, kMoveWidth, "<- 出力可(&A)",
         "選択している出力不可能項目を出力可能項目に移動します。");
  button(Command1, "Command1", 0, 2775, 2850, kMoveWidth, "出力不可(&R) ->",
         "選択している出力可能項目を出力不可能項目に移動します。");
  button(Command1, "Command1", 3, 2775, 3330, kMoveWidth, "全出力不可(&C) ->", "全項目を出力不可能項目に移動します。");
  list(kNotOutput, 4440, "出力不可(&D):", "出力不可能項目です。");
  button(Command2, "Command2", 0, 3960, 4260, 1455, "登録", "設定内容を登録します。");
  button(Command2, "Command2", 1, 5520, 4260, 1455, "戻る", "前の画面に戻ります。");
  Add(StatusBar1, "StatusBar1").Move(0, 4740, 7095, 300);

  OnLoad = [this] { Form_Load(); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  Combo1.OnClick = [this] { Combo1_Click(); };
  for (int i : Command1.Indexes()) Command1[i].OnClick = [this, i] { Command1_Click(i); };
  for (int i : Command2.Indexes()) Command2[i].OnClick = [this, i] { Command2_Click(i); };
  for (int i : Command3.Indexes()) Command3[i].OnClick = [this, i] { Command3_Click(i); };
  for (int i : List1.Indexes()) List1[i].OnKeyDown = [this](int16_t& k, int16_t s) { List1_KeyDown(k, s); };
  // Runs after the last Add, because only controls that already exist get the handler. The focused
  // control's tip doubles as the status bar text.
  for (forms::Control* c : Controls()) {
    if (c->TakesFocus()) c->OnGotFocus = [this, c] { StatusBar1.SetSimpleText(c->ToolTipText()); };
  }
}

void SFrm_Option_Item::Form_Load() {
  Fnc_ReadFKeyTable(FKeyTable);
  bool sound = true;
  for (int p = 0; p < 2; ++p) {
    Fnc_ReadKanri(list_.records.record[p], patterns_[p], true);  // an unreadable record stays blank
    std::vector<uint8_t> codes;
    // One damaged list is enough to make the result false. The codes themselves are dropped here;
    // Fnc_InputOnOffRead reads them again for the pattern it shows.
    sound = Fnc_ReadXlsItemCodes(patterns_[p], list_.records.itemCount, codes) && sound;
  }
  // Must be false before the list index is set below: that selection runs Combo1_Click, which
  // would otherwise take pattern 0 for already shown and leave the boxes unfilled.
  filled_ = false;
  shown_ = 0;
  Combo1.Clear();
  Combo1.AddItem("パターン1");
  Combo1.AddItem("パターン2");
  Combo1.SetListIndex(0);
  Fnc_SetFKeyDisp();
  if (!sound) Ui().MsgBox(kMsgDamaged, forms::MsgKind::Warning);
}

bool SFrm_Option_Item::Fnc_SetFKeyDisp() {
  Command2[0].SetCaption(Fnc_FKeyCaption("登録", fkey::kRegister));
  Command2[1].SetCaption(Fnc_FKeyCaption("戻る", fkey::kClose));
  return true;
}

void SFrm_Option_Item::Fnc_SetItemString(std::vector<std::string>& names, std::vector<bool>& itemCheck,
                                         int& itemCount) const {
  names = list_.names;
  // Counts the empty entry 0 too, so it is one more than the highest code: 53 for 52 items.
  itemCount = static_cast<int>(names.size());
  itemCheck.assign(names.size(), false);
}

bool SFrm_Option_Item::Fnc_InputOnOffRead() {
  std::vector<std::string> names;
  std::vector<bool> used;
  int count = 0;
  Fnc_SetItemString(names, used, count);
  forms::ListBox& out = List1[kOutput];
  forms::ListBox& rest = List1[kNotOutput];
  out.Clear();
  rest.Clear();
  // A damaged list shows its sound head; the items after it are offered as
  // not output.
  std::vector<uint8_t> codes;
  // The highest valid code is count - 1. The reader stops before a code above it, which keeps the
  // indexing of `used` and `names` below within bounds.
  Fnc_ReadXlsItemCodes(patterns_[shown_], count - 1, codes);
  for (uint8_t code : codes) {
    used[code] = true;
    out.AddItem(names[code]);
    out.SetItemData(out.NewIndex(), code);
  }
  // Starts at 1 because entry 0 is no item. Going up by code gives the same order that
  // Fnc_Shellsort restores after later moves.
  for (int code = 1; code < count; ++code) {
    if (used[static_cast<std::size_t>(code)]) continue;
    rest.AddItem(names[static_cast<std::size_t>(code)]);
    rest.SetItemData(rest.NewIndex(), code);
  }
  return true;
}

void SFrm_Option_Item::Combo1_Click() {
  const int chosen = Combo1.ListIndex();
  // Choosing the shown pattern again must not refill the boxes, since patterns_ does not yet hold
  // the edits made in them.
  if (chosen < 0 || (filled_ && chosen == shown_)) return;
  // Has to come before shown_ changes; otherwise the edits on screen would be stored under the
  // newly chosen pattern.
  if (filled_) StorePattern(shown_);
  shown_ = chosen;
  Fnc_InputOnOffRead();
  filled_ = true;
}

void SFrm_Option_Item::StorePattern(int pattern) {
  Typ_Kanri& rec = patterns_[pattern];
  // The zeros end the list. Without them a list cut from 52 to 51 items would keep its old last
  // code in byte 51. The record's other fields are not touched.
  std::memset(rec.KanriByte, 0, sizeof rec.KanriByte);
  const forms::ListBox& out = List1[kOutput];
  for (int i = 0; i < out.ListCount() && i < static_cast<int>(sizeof rec.KanriByte); ++i) {
    rec.KanriByte[i] = static_cast<uint8_t>(out.ItemData(i));
  }
}

// The entry is copied before it is removed, because RemoveItem shifts the later ones onto its
// place. It lands wherever AddItem puts it, so callers sort the target if its order matters.
void SFrm_Option_Item::MoveEntry(forms::ListBox& from, int at, forms::ListBox& to) {
  to.AddItem(from.List(at));
  to.SetItemData(to.NewIndex(), from.ItemData(at));
  from.RemoveItem(at);
}

// Exchanges text and code of two entries but leaves the selection alone; a caller that wants it to
// follow sets it.
void SFrm_Option_Item::Swap(forms::ListBox& list, int a, int b) {
  const std::string text = list.List(a);
  const int32_t data = list.ItemData(a);
  list.SetList(a, list.List(b));
  list.SetItemData(a, list.ItemData(b));
  list.SetList(b, text);
  list.SetItemData(b, data);
}

void SFrm_Option_Item::Command1_Click(int index) {
  forms::ListBox& out = List1[kOutput];
  forms::ListBox& rest = List1[kNotOutput];
  switch (index) {
    case 0: {  // the selected output item to the items not output
      const int at = out.ListIndex();
      if (at < 0) return;
      // The code is kept because sorting can move the new entry away from its place at the end;
      // the loop below finds it again by this code.
      const int32_t code = out.ItemData(at);
      MoveEntry(out, at, rest);
      Fnc_Shellsort(kNotOutput);
      for (int i = 0; i < rest.ListCount(); ++i) {
        if (rest.ItemData(i) == code) rest.SetListIndex(i);
      }
      out.SetFocus();
      // The selection stays at the same place, so repeated clicks remove consecutive items. After
      // the last entry is removed it falls back to the new last one.
      if (out.ListCount() > 0) out.SetListIndex(std::min(at, out.ListCount() - 1));
      break;
    }
    case 1: {  // the selected item not output to the end of the output list
      const int at = rest.ListIndex();
      if (at < 0) return;
      // No sort here: the order of the output list is the column order, so a returned item becomes
      // the last column.
      MoveEntry(rest, at, out);
      out.SetListIndex(out.ListCount() - 1);
      rest.SetFocus();
      if (rest.ListCount() > 0) rest.SetListIndex(std::min(at, rest.ListCount() - 1));
      break;
    }
    case 2:  // everything output, in the order of the list not output
      while (rest.ListCount() > 0) MoveEntry(rest, 0, out);
      break;
    case 3:  // nothing output
      while (out.ListCount() > 0) MoveEntry(out, out.ListCount() - 1, rest);
      // The entries came over from last to first, so they are put back into code order.
      Fnc_Shellsort(kNotOutput);
      break;
    default:
      break;
  }
}

void SFrm_Option_Item::Command3_Click(int index) {
  forms::ListBox& out = List1[kOutput];
  const int at = out.ListIndex();
  if (at < 0) return;
  const int to = index == 0 ? at + 1 : at - 1;  // 0 ▼, 1 ▲
  if (to < 0 || to >= out.ListCount()) return;
  Swap(out, at, to);
  out.SetListIndex(to);
}

// Sorts by item code, repeating the pass for each gap until nothing is exchanged. The last gap is
// 1, which leaves neighbours in order. For 5, 9, 2 the gap starts at 1: the passes give 5, 2, 9,
// then 2, 5, 9, and a third finds nothing to do. With fewer than two entries the gap starts at 0
// and the loop is skipped.
void SFrm_Option_Item::Fnc_Shellsort(int index) {
  forms::ListBox& list = List1[index];
  const int n = list.ListCount();
  for (int gap = n / 2; gap >= 1; gap /= 2) {
    bool exchanged = true;
    while (exchanged) {
      exchanged = false;
      for (int i = 0; i + gap < n; ++i) {
        if (list.ItemData(i) > list.ItemData(i + gap)) {
          Swap(list, i, i + gap);
          exchanged = true;
        }
      }
    }
  }
}

bool SFrm_Option_Item::Fnc_KanriWrite() {
  StorePattern(shown_);
  const int32_t* records = list_.records.record;
  const dataio::RecordLock locks[2] = {{dataslot::kKanri2, records[0]}, {dataslot::kKanri2, records[1]}};
  // Both locks must be held before anything is read or written, so a record in use elsewhere
  // leaves both patterns as they were.
  if (!locks[0].Held() || !locks[1].Held()) return false;
  dataio::Retry retry;
  Typ_Kanri stored[2];
  for (int p = 0; p < 2; ++p) {
    if (!locks[p].Read(stored[p], retry)) return false;
    // Only the item codes are replaced in the freshly read record, so its other fields keep what
    // is stored now, not what was there when the dialog loaded. Both reads come before the first
    // write.
    std::memcpy(stored[p].KanriByte, patterns_[p].KanriByte, sizeof stored[p].KanriByte);
  }
  return locks[0].Write(stored[0], retry) && locks[1].Write(stored[1], retry);
}

void SFrm_Option_Item::Command2_Click(int index) {
  if (index == 1) {
    Unload();
    return;
  }
  if (List1[kOutput].ListCount() == 0) {
    Ui().MsgBox(kMsgNoItems, forms::MsgKind::Warning);
    return;
  }
  // A failed store keeps the dialog open with its lists unchanged, so the user can simply register
  // again.
  if (!Fnc_KanriWrite()) {
    Ui().MsgBox(kMsgRegisterFailed, forms::MsgKind::Critical);
    return;
  }
  Unload();
}

void SFrm_Option_Item::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  switch (Fnc_FKeySlotOf(keyCode, kFormSlots)) {
    case fkey::kRegister:
      // A keyCode of 0 marks the key as used, so the control with the focus does not act on it as
      // well.
      keyCode = 0;
      Command2_Click(0);
      break;
    case fkey::kClose:
      keyCode = 0;
      Command2_Click(1);
      break;
    default:
      break;
  }
}

// Both list boxes share this handler, and Command3_Click works on the output list, so the keys
// move the selected column even when the focus is in the other list.
void SFrm_Option_Item::List1_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  switch (Fnc_FKeySlotOf(keyCode, kListSlots)) {
    case fkey::kPrevious:
      keyCode = 0;
      Command3_Click(1);
      break;
    case fkey::kNext:
      keyCode = 0;
      Command3_Click(0);
      break;
    default:
      break;
  }
}
