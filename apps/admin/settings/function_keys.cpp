/*
 * Assigns ten functions to keys chosen from seventeen. Loading turns the stored table into a
 * function list, marks the taken keys in keyUsed_ and offers the remaining ones in List2. A double
 * click trades a function's key for a free one, so two functions cannot end up on the same key.
 * The item data of List1 is the working copy until registering writes it to the ledger record and
 * then makes it the table this program uses.
 */
#include "apps/admin/settings/function_keys.hpp"

#include <utility>

#include "apps/admin/ledger/ledger_file.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"

namespace morvane {

using namespace admin_settings;

namespace {

// Key indexes 0 to 15 stand for F1 to F16, and 16 is the ESC key, which needs its own case in the
// name and in the key code.
constexpr int kEsc = 16;
constexpr int16_t kKeyCodeEsc = 27;
constexpr int16_t kKeyCodeF1 = 112;

// The position is the function's slot in the key table, so reordering the names would show them
// against other functions' keys.
constexpr const char* kFuncNames[SFrm_Sub07::kFuncCount] = {
    "[削除]",           "[一覧]",          "[印刷] & [出力]", "[新規]",       "[登録] & [初期化]",
    "[参照] & [検索]", "[▲](前データ)", "[▼](次データ)", "[行挿入]", "[閉じる] & [戻る]"};

std::string KeyName(int k) { return k == kEsc ? "<ESC>" : "<F" + std::to_string(k + 1) + ">"; }

// Function key codes are consecutive: index 6 is F7 and gives 112 + 6 = 118.
int16_t KeyCodeOf(int k) { return k == kEsc ? kKeyCodeEsc : static_cast<int16_t>(kKeyCodeF1 + k); }

// Every function on its own key out of the seventeen.
bool ValidAssignment(const Typ_FKeyTable& table) {
  bool used[SFrm_Sub07::kKeyCount] = {};
  for (int s = 0; s < SFrm_Sub07::kFuncCount; ++s) {
    const int k = table.KeyIdx[s];
    // The range test must come first, because k then indexes the used array.
    if (k < 0 || k >= SFrm_Sub07::kKeyCount || used[k]) return false;
    used[k] = true;
  }
  return true;
}

}  // namespace

SFrm_Sub07::SFrm_Sub07(forms::Services& ui, std::string kanriPath)
    : Form(ui, "SFrm_Sub07"), kanriPath_(std::move(kanriPath)) {
  SetCaption("キー設定");
  SetClientSize(5400, 3900);
  SetBorderStyle(forms::FormBorder::FixedDialog);
  SetStartUpPosition(forms::StartUpPosition::CenterOwner);
  SetKeyPreview(true);

  Add(Label1, "Label1", 0).Move(120, 120, 3600, 255);
  Label1[0].SetCaption("キー割り当てリスト(&L):");
  Add(List1, "List1").Move(120, 390, 3600, 2460);
  List1.SetToolTipText("変更する内容を選択します。");
  Add(Label1, "Label1", 1).Move(3840, 120, 1440, 255);
  Label1[1].SetCaption("キー(&K):");
  Add(List2, "List2").Move(3840, 390, 1440, 2460);
  List2.SetToolTipText("設定可能キーです。");
  Add(Command2, "Command2", 0).Move(2280, 3000, 1440, 420);
  Command2[0].SetCaption("登録");
  Command2[0].SetToolTipText(kTipRegister);
  Add(Command2, "Command2", 1).Move(3840, 3000, 1440, 420);
  Command2[1].SetCaption("戻る");
  Command2[1].SetToolTipText(kTipBack);
  Add(StatusBar1, "StatusBar1").Move(0, 3600, 5400, 300);

  OnLoad = [this] { Form_Load(); };
  OnUnload = [this](bool&) { ledger_.Close(); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  List2.OnDblClick = [this] { List2_DblClick(); };
  Command2[0].OnClick = [this] { Register(); };
  Command2[1].OnClick = [this] { Unload(); };
  // The casts give the list one element type, since the controls are of different classes.
  for (forms::Control* c : {static_cast<forms::Control*>(&List1), static_cast<forms::Control*>(&List2),
                            static_cast<forms::Control*>(&Command2[0]), static_cast<forms::Control*>(&Command2[1])}) {
    ShowTipOnFocus(*c, StatusBar1);
  }
}

void SFrm_Sub07::Form_Load() {
  if (!ledger_.Open(kanriPath_)) {
    Ui().MsgBox(kMsgOpenFailed, forms::MsgKind::Critical);
    return;
  }
  Fnc_ReadFKeyTable(table_);
  // A stored key outside the seventeen, or one key on two functions, is never
  // written by the suite: such a table gives way to the default assignment.
  if (!ValidAssignment(table_)) Fnc_SetDefaultFKeyTable(table_);

  for (int k = 0; k < kKeyCount; ++k) keyNames_[static_cast<std::size_t>(k)] = KeyName(k);
  keyUsed_.fill(false);
  Fnc_SetListTabStops(List1, 1, {40});
  List1.Clear();
  for (int s = 0; s < kFuncCount; ++s) {
    const int k = table_.KeyIdx[s];
    List1.AddItem(std::string(kFuncNames[s]) + "\t" + keyNames_[static_cast<std::size_t>(k)]);
    // The item data carries the key index; the name after the TAB is for display only.
    List1.SetItemData(List1.NewIndex(), k);
    keyUsed_[static_cast<std::size_t>(k)] = true;
  }
  List1.SetListIndex(0);
  Fnc_List2SReset();
  Fnc_SetFKeyDisp();
}

// Rebuilds the list in key order from keyUsed_, so it has to run after every change to those
// marks. Ten of the seventeen keys are taken, which leaves seven to choose from.
bool SFrm_Sub07::Fnc_List2SReset() {
  List2.Clear();
  for (int k = 0; k < kKeyCount; ++k) {
    if (keyUsed_[static_cast<std::size_t>(k)]) continue;
    List2.AddItem(keyNames_[static_cast<std::size_t>(k)]);
    List2.SetItemData(List2.NewIndex(), k);
  }
  if (List2.ListCount() > 0) List2.SetListIndex(0);
  return true;
}

bool SFrm_Sub07::Fnc_SetFKeyDisp() {
  Command2[0].SetCaption(Fnc_FKeyCaption("登録", fkey::kRegister));
  Command2[1].SetCaption(Fnc_FKeyCaption("戻る", fkey::kClose));
  return true;
}

// Example: moving a function from index 6 to index 12 puts F7 back into List2 and takes F13 out.
// Both indexes are read before Fnc_List2SReset, which clears the list they come from.
void SFrm_Sub07::List2_DblClick() {
  const int a = List1.ListIndex();
  const int chosen = List2.ListIndex();
  if (a < 0 || chosen < 0) return;
  const int old = List1.ItemData(a);
  const int k = List2.ItemData(chosen);
  if (old >= 0 && old < kKeyCount) keyUsed_[static_cast<std::size_t>(old)] = false;
  keyUsed_[static_cast<std::size_t>(k)] = true;
  List1.SetList(a, std::string(kFuncNames[a]) + "\t" + KeyName(k));
  List1.SetItemData(a, k);
  Fnc_List2SReset();
}

bool SFrm_Sub07::Fnc_FkeyWrite() {
  // After a failed open List1 is empty, and nothing is written.
  if (List1.ListCount() != kFuncCount) return false;
  // Slots 10-19 keep what the fresh read under the lock found.
  return Fnc_UpdateKanriRecord<Typ_FKeyTable>(KanriRecFKey, [this](Typ_FKeyTable& table) {
           for (int s = 0; s < kFuncCount; ++s) {
             const int k = List1.ItemData(s);
             // Index and key code describe the same key and are set together, so the stored pair
             // always matches.
             table.KeyIdx[s] = static_cast<int16_t>(k);
             table.KeyCode[s] = KeyCodeOf(k);
           }
           table_ = table;
         }) == KanriUpdate::Done;
}

void SFrm_Sub07::Register() {
  ConfirmAndRegister(Ui(), [this] {
    if (!Fnc_FkeyWrite()) return false;
    // The keys of this program follow the new assignment at once.
    FKeyTable = table_;
    registered_ = true;
    return true;
  });
  // The captions are redrawn once FKeyTable is replaced. The flag stays set after the first
  // success, so a later failed try just redraws them from the unchanged table.
  if (registered_) Fnc_SetFKeyDisp();
}

void SFrm_Sub07::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  HandleScreenKeys(*this, keyCode, [this] { Register(); });
}

}  // namespace morvane
