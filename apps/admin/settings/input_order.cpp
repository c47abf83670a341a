/*
 * Lets the user arrange the fields of each slip group and tick the cursor stops, then stores both
 * in two ledger records. Form_Load opens the ledger and reads the records into target_ and order_,
 * and Fnc_DataSet turns them into one list per group, where the row is the position and the item
 * data is the field. From then on the lists hold the working state: MoveEntry swaps rows, and
 * Fnc_DataWrite converts rows back into bytes at group base plus field. It does so on freshly read
 * records under both locks.
 */
#include "apps/admin/settings/input_order.hpp"

#include <utility>
#include <vector>

#include "apps/admin/settings/slip_fields.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/records/kanri_map.hpp"

namespace morvane {

using namespace admin_settings;
using slipfield::kGroupCount;
using slipfield::kGroups;

namespace {

// A stop is stored as 0, so a zeroed byte in the stops record means a ticked field.
constexpr uint8_t kStop = 0;
constexpr uint8_t kPass = 1;
// The last group gained two fields after records were first written; their
// position bytes then hold 0.
constexpr int kLastGroup = 3;
// In a group of 15 this covers fields 13 and 14.
constexpr int kLaterFieldsFrom = 13;

constexpr const char* kGroupTips[kGroupCount] = {
    "頭書①の移動順を指定します。",
    "頭書②の移動順を指定します。",
    "明細の移動順を指定します。",
    "頭書③の移動順を指定します。",
};

}  // namespace

SFrm_Sub03::SFrm_Sub03(forms::Services& ui, std::string kanriPath)
    : Form(ui, "SFrm_Sub03"), kanriPath_(std::move(kanriPath)) {
  SetCaption("項目移動順設定");
  SetClientSize(9600, 6600);
  SetBorderStyle(forms::FormBorder::FixedDialog);
  SetStartUpPosition(forms::StartUpPosition::CenterOwner);
  SetKeyPreview(true);

  Add(Label2, "Label2").Move(120, 120, 9360, 720);
  Label2.SetWordWrap(true);
  for (int g = 0; g < kGroupCount; ++g) {
    const int left = 120 + g * 2370;
    Add(Label1, "Label1", g).Move(left, 960, 1200, 255);
    Label1[g].SetCaption(slipfield::kGroupLabels[g]);
    forms::ListBox& list = Add(List1, "List1", g);
    list.Move(left, 1260, 2250, 4440);
    list.SetStyle(forms::ListBox::Style::Checkbox);
    list.SetToolTipText(kGroupTips[g]);
    forms::CommandButton& down = Add(Command2, "Command2", 2 * g);
    down.Move(left + 1440, 900, 360, 300);
    down.SetCaption("▼");
    down.SetToolTipText("移動順番を下げます。");
    forms::CommandButton& up = Add(Command2, "Command2", 2 * g + 1);
    up.Move(left + 1860, 900, 360, 300);
    up.SetCaption("▲");
    up.SetToolTipText("移動順番を上げます。");
  }
  Add(Command1, "Command1", 0).Move(6480, 5820, 1440, 420);
  Command1[0].SetCaption("登録");
  Command1[0].SetToolTipText(kTipRegister);
  Add(Command1, "Command1", 1).Move(8040, 5820, 1440, 420);
  Command1[1].SetCaption("戻る");
  Command1[1].SetToolTipText(kTipBack);
  Add(StatusBar1, "StatusBar1").Move(0, 6300, 9600, 300);

  OnLoad = [this] { Form_Load(); };
  OnUnload = [this](bool&) { ledger_.Close(); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  // Undoes the numbering used when the buttons were added: button 5 gives group 5 / 2 = 2, and the
  // odd remainder means up.
  for (int k : Command2.Indexes()) Command2[k].OnClick = [this, k] { MoveEntry(k / 2, k % 2 == 1); };
  for (int g : List1.Indexes()) List1[g].OnKeyDown = [this, g](int16_t& k, int16_t s) { List1_KeyDown(g, k, s); };
  Command1[0].OnClick = [this] { Register(); };
  Command1[1].OnClick = [this] { Unload(); };
  // Runs after the last Add, so that every control that takes focus gets its tip shown in the
  // status bar.
  for (forms::Control* c : Controls()) {
    if (c->TakesFocus()) ShowTipOnFocus(*c, StatusBar1);
  }
}

void SFrm_Sub03::Form_Load() {
  if (!ledger_.Open(kanriPath_)) {
    Ui().MsgBox(kMsgOpenFailed, forms::MsgKind::Critical);
    return;
  }
  Fnc_ReadKanri(KanriRecMoveTarget, target_, false);
  Fnc_ReadKanri(KanriRecMoveOrder, order_, false);
  Fnc_DataSet();
  Label2.SetCaption(
      "順方向での移動順を指定します。\r\nチェックが付いている項目が移動対象になります。\r\n"
      "移動順の設定は上から下の順に移動します。");
  Fnc_SetFKeyDisp();
}

// Fills each group in two passes: fields with a usable position claim it first, then the others
// take the gaps. The result has every field exactly once, whatever bytes the record holds.
bool SFrm_Sub03::Fnc_DataSet() {
  struct Slot {
    bool filled = false;
    int field = 0;
    uint8_t stop = kPass;
  };
  for (int g = 0; g < kGroupCount; ++g) {
    const int base = kGroups[g].base;
    const int n = kGroups[g].count;
    std::vector<Slot> slots(static_cast<std::size_t>(n));
    std::vector<bool> placed(static_cast<std::size_t>(n), false);
    bool earlierAtTop = false;
    for (int i = 0; i < n; ++i) {
      int p = order_.KanriByte[base + i];
      if (g == kLastGroup) {
        if (i < kLaterFieldsFrom && p == 0) earlierAtTop = true;
        // A 0 here is taken as unset when an earlier field already claims the top, and the field
        // then goes to its own number, for example 13. Without such a claim the 0 is a real first
        // position and stands.
        if (i >= kLaterFieldsFrom && p == 0 && earlierAtTop) p = i;
      }
      // A position beyond the group or one another field took already leaves
      // the field for the lowest free position below.
      if (p >= n || slots[static_cast<std::size_t>(p)].filled) continue;
      slots[static_cast<std::size_t>(p)] = Slot{true, i, target_.KanriByte[base + i]};
      placed[static_cast<std::size_t>(i)] = true;
    }
    // As many slots are free as fields are left, so each field finds one. With positions 0, 1, 2,
    // 50, 3, 5, 6, field 4 holds position 3 and field 3 lands in the free slot 4.
    for (int i = 0; i < n; ++i) {
      if (placed[static_cast<std::size_t>(i)]) continue;
      for (Slot& slot : slots) {
        if (slot.filled) continue;
        // In the last group a field placed here shows as no stop, even if target_ marks it as one.
        slot = Slot{true, i, g == kLastGroup ? kPass : target_.KanriByte[base + i]};
        break;
      }
    }
    forms::ListBox& list = List1[g];
    list.Clear();
    for (const Slot& slot : slots) {
      list.AddItem(slipfield::OrderFieldName(base + slot.field));
      // Item data is the number within the group, while the name lookup above takes the number
      // across all groups.
      list.SetItemData(list.NewIndex(), slot.field);
      if (slot.stop == kStop) list.SetSelected(list.NewIndex(), true);
    }
  }
  return true;
}

bool SFrm_Sub03::Fnc_SetFKeyDisp() {
  Command1[0].SetCaption(Fnc_FKeyCaption("登録", fkey::kRegister));
  Command1[1].SetCaption(Fnc_FKeyCaption("戻る", fkey::kClose));
  return true;
}

// Swaps text, item data and tick as a unit. Registration reads the item data and tick, so a swap
// of the text alone would store the old order.
void SFrm_Sub03::MoveEntry(int g, bool up) {
  forms::ListBox& list = List1[g];
  const int c = list.ListIndex();
  if (c < 0) return;
  const int other = up ? c - 1 : c + 1;
  // The first and last rows do not wrap round.
  if (other < 0 || other >= list.ListCount()) return;
  const std::string text = list.List(c);
  const int32_t data = list.ItemData(c);
  const bool ticked = list.Selected(c);
  list.SetList(c, list.List(other));
  list.SetItemData(c, list.ItemData(other));
  list.SetSelected(c, list.Selected(other));
  list.SetList(other, text);
  list.SetItemData(other, data);
  list.SetSelected(other, ticked);
  // The selection follows the moved entry, so repeated presses carry the same field further.
  list.SetListIndex(other);
}

void SFrm_Sub03::List1_KeyDown(int g, int16_t& keyCode, int16_t /*shift*/) {
  if (keyCode == FKeyTable.KeyCode[fkey::kPrevious]) {
    // Clearing the code marks the key as used up, so that it has no further effect in the list.
    keyCode = 0;
    MoveEntry(g, true);
  } else if (keyCode == FKeyTable.KeyCode[fkey::kNext]) {
    keyCode = 0;
    MoveEntry(g, false);
  }
}

// Returns false before anything is written if a lock, a read or an item number fails. Both locks
// are held from the fresh reads to the last write.
bool SFrm_Sub03::Fnc_DataWrite() {
  // Record 5 is locked first and released last.
  dataio::RecordLock lockTarget(dataslot::kKanri, KanriRecMoveTarget);
  if (!lockTarget.Held()) return false;
  dataio::RecordLock lockOrder(dataslot::kKanri, KanriRecMoveOrder);
  if (!lockOrder.Held()) return false;
  dataio::Retry retry;
  Typ_Kanri target, order;
  // Reading again under the locks keeps bytes outside the lists, and changes stored by others
  // since the form was loaded.
  if (!ReadLedger(KanriRecMoveTarget, target, retry) || !ReadLedger(KanriRecMoveOrder, order, retry)) return false;
  for (int g = 0; g < kGroupCount; ++g) {
    const forms::ListBox& list = List1[g];
    for (int p = 0; p < list.ListCount(); ++p) {
      const int field = list.ItemData(p);
      // A number outside the group would address bytes of another group.
      if (field < 0 || field >= kGroups[g].count) return false;
      const int s = kGroups[g].base + field;
      target.KanriByte[s] = list.Selected(p) ? kStop : kPass;
      // Field 8 of the group with base 50, shown in row 7, sets byte 58 to 7.
      order.KanriByte[s] = static_cast<uint8_t>(p);
    }
  }
  target_ = target;
  order_ = order;
  return WriteLedger(KanriRecMoveTarget, target_, retry) && WriteLedger(KanriRecMoveOrder, order_, retry);
}

void SFrm_Sub03::Register() {
  ConfirmAndRegister(Ui(), [this] { return Fnc_DataWrite(); });
}

void SFrm_Sub03::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  HandleScreenKeys(*this, keyCode, [this] { Register(); });
}

}  // namespace morvane
