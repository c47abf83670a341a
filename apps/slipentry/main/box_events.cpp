// The events of the four box arrays and of the list buttons: focus colour,
// input-method mode and status text, the key filter of each field, Enter,
// the delete and insert keys, and the hand-over to the field logic.
#include "apps/slipentry/main/main_form.hpp"
#include "common/data/fkeys.hpp"
#include "common/text/char_kind.hpp"
#include "platform/forms/keys.hpp"

namespace tavrel {

using slipentry::Section;

namespace {

// Wires the four box arrays and the list buttons to shared handlers that receive a section and an
// index, so one set of methods serves every box. A handler does the work common to all sections
// and then switches on the section to call the matching editor method. Key codes travel by
// reference, and setting one to 0 marks the key as used up. Leaving a box stores it through
// StoreBox, either after the focus has gone or in place before an action such as registering, and
// only the second way can be cancelled by a refused date.
constexpr Section kSections[] = {Section::RText01, Section::HText01, Section::MText01, Section::RText02};
constexpr int16_t kHighestImeMode = 8;

}  // namespace

void Sfrm_Main::ConnectBoxEvents() {
  for (Section section : kSections) {
    auto& array = boxes.Array(section);
    for (int i : array.Indexes()) {
      // The index is copied into each lambda by value because the handlers run long after this
      // loop has ended; only the form itself is reached through a pointer.
      const auto index = static_cast<int16_t>(i);
      forms::TextBox& box = array[i];
      box.OnGotFocus = [this, section, index] { BoxGotFocus(section, index); };
      box.OnLostFocus = [this, section, index] { BoxLostFocus(section, index); };
      box.OnLeaveInPlace = [this, section, index](bool& cancel) { BoxLeaveInPlace(section, index, cancel); };
      box.OnChange = [this, section, index] { BoxChange(section, index); };
      box.OnKeyDown = [this, section, index](int16_t& k, int16_t s) { BoxKeyDown(section, index, k, s); };
      box.OnKeyPress = [this, section, index](int16_t& k) { BoxKeyPress(section, index, k); };
    }
  }
  Command4.OnClick = [this] {
    // The button acts as the list key pressed in header box 0. The key sits in a local because the
    // handler takes it by reference and may change it.
    int16_t key = FKeyTable.KeyCode[fkey::kList];
    editor.Fnc_KeyDownHText01(0, key, 0);
  };
  for (int r : Command5.Indexes()) {
    Command5[r].OnClick = [this, r] {
      int16_t key = FKeyTable.KeyCode[fkey::kList];
      // Row r's button stands for the first box of that row, whose index is r times the number of
      // columns.
      editor.Fnc_KeyDownMText01(static_cast<int16_t>(r * slipentry::kLineColumns), key, 0);
    };
  }
}

// Uses the same slot numbers as the input-method lookup in BoxGotFocus, so a change to SettingSlot
// moves both settings of a box together.
void Sfrm_Main::ApplyCharKinds() {
  for (Section section : kSections) {
    auto& array = boxes.Array(section);
    for (int i : array.Indexes()) {
      char_kind::Apply(array[i], CharKindSetting.KanriByte[SettingSlot(section, static_cast<int16_t>(i))]);
    }
  }
}

// Maps a box to its entry in the settings tables. Boxes of one column group share an entry, and so
// do all rows of a line column, which is why the row is dropped by the remainder. In RText02 the
// boxes from 21 on have an entry each: 21 gives 82 and 28 gives 89. The index is not checked here,
// so it must be valid for its array.
int16_t Sfrm_Main::SettingSlot(Section section, int16_t index) const {
  switch (section) {
    case Section::RText01: {
      static constexpr int16_t kSlot[slipentry::kRText01Count] = {0, 0, 0, 1, 1, 1, 2, 2, 2,
                                                                  3, 3, 3, 4, 4, 5, 6, 6, 6};
      return kSlot[index];
    }
    case Section::HText01:
      return static_cast<int16_t>(25 + index);
    case Section::MText01:
      return static_cast<int16_t>(50 + index % slipentry::kLineColumns);
    case Section::RText02: {
      if (index >= 21) return static_cast<int16_t>(82 + index - 21);
      static constexpr int16_t kSlot[21] = {75, 75, 76, 76, 76, 77, 77, 78, 78, 78, 79,
                                            79, 79, 80, 80, 80, 81, 81, 81, 81, 81};
      return kSlot[index];
    }
  }
  return 0;
}

void Sfrm_Main::BoxGotFocus(Section section, int16_t index) {
  forms::TextBox& box = boxes.Array(section)[index];
  auto selectAll = [&box] {
    box.SetSelStart(0);
    box.SetSelLength(forms::CharCount(box.Text()));
  };
  // A mode beyond the input method's modes counts as no setting.
  int16_t ime = ImeSetting.KanriByte[SettingSlot(section, index)];
  if (ime > kHighestImeMode) ime = forms::vbIMENoOp;
  if (section == Section::MText01) {
    box.SetBackColor(InputFocusColor);
    box.SetIMEMode(ime);
    // The line editor is called before the text is selected, so the selection is measured on
    // whatever text the box holds after that call.
    editor.Fnc_EditMText01(index);
    selectAll();
    StatusBar1.SetSimpleText(box.ToolTipText());
    return;
  }
  selectAll();
  box.SetBackColor(InputFocusColor);
  box.SetIMEMode(ime);
  StatusBar1.SetSimpleText(box.ToolTipText());
  if (section == Section::HText01) editor.Fnc_SaveHText01Text(index);
}

bool Sfrm_Main::StoreBox(Section section, int16_t index) {
  // Cleared before each store so that the flag afterwards speaks of this box only. A refused date
  // also returns true, so callers must read the flag and not the result.
  editor.DateRefused = false;
  switch (section) {
    case Section::RText01:
      return editor.Fnc_SetRText01ToDHead(index);
    case Section::HText01:
      return editor.Fnc_SetHText01ToDHead(index);
    case Section::MText01:
      return editor.Fnc_SetMText01ToDMeisai(index);
    case Section::RText02:
      return editor.Fnc_SetRText02ToDHead(index);
  }
  return false;
}

// The focus has already gone, so a refused date cannot hold the user here; the flag is simply not
// looked at.
void Sfrm_Main::BoxLostFocus(Section section, int16_t index) {
  boxes.Array(section)[index].SetBackColor(InputNormalColor);
  StoreBox(section, index);
}

void Sfrm_Main::BoxLeaveInPlace(Section section, int16_t index, bool& cancel) {
  StoreBox(section, index);
  if (editor.DateRefused) {
    // The cancel reaches the action that asked for the store, which then stops. The old texts
    // below stay as they were, since nothing was stored.
    cancel = true;
    return;
  }
  // What the box holds now is stored: leaving it later stores nothing new.
  const std::string& text = boxes.Array(section)[index].Text();
  if (section == Section::HText01) editor.HText01OldText[index] = text;
  // The lines keep one old text per row, not per box, hence the division.
  if (section == Section::MText01) editor.MText01OldText[index / slipentry::kLineColumns] = text;
}

// While an array's skip flag is set, its changes are ignored. Line boxes go to their own change
// handler; the other three arrays are only held to their length.
void Sfrm_Main::BoxChange(Section section, int16_t index) {
  switch (section) {
    case Section::RText01:
      if (!editor.ChangeSkipRText01) editor.Fnc_LimitRText01(index);
      break;
    case Section::HText01:
      if (!editor.ChangeSkipHText01) editor.Fnc_LimitHText01(index);
      break;
    case Section::MText01:
      if (!editor.ChangeSkipMText01) editor.Fnc_ChangeMText01(index);
      break;
    case Section::RText02:
      if (!editor.ChangeSkipRText02) editor.Fnc_LimitRText02(index);
      break;
  }
}

void Sfrm_Main::BoxKeyDown(Section section, int16_t index, int16_t& keyCode, int16_t shift) {
  // A code of 0 is a key already used up. Without this test it would match any function key whose
  // configured code is 0.
  if (keyCode == 0) return;
  const int16_t deleteKey = FKeyTable.KeyCode[fkey::kDelete];
  switch (section) {
    case Section::RText01:
      editor.Fnc_KeyDownRText01(index, keyCode, shift);
      break;
    case Section::HText01:
      // In this one header box the delete key deletes the whole slip, and the return keeps the key
      // from the field logic.
      if (index == slipentry::kHTextTokuisakiNo && keyCode == deleteKey) {
        Command3_Click(2);
        return;
      }
      editor.Fnc_KeyDownHText01(index, keyCode, shift);
      break;
    case Section::MText01:
      // Only the first box of a row deletes or inserts a line. The key still goes on to the field
      // handler afterwards, unlike the header case above.
      if (index % slipentry::kLineColumns == 0) {
        const auto row = static_cast<int16_t>(index / slipentry::kLineColumns);
        if (keyCode == deleteKey) {
          editor.Fnc_MeisaiDelete(row);
        } else if (keyCode == FKeyTable.KeyCode[fkey::kInsertLine]) {
          editor.Fnc_MeisaiInsert(row);
        }
      }
      editor.Fnc_KeyDownMText01(index, keyCode, shift);
      break;
    case Section::RText02:
      editor.Fnc_KeyDownRText02(index, keyCode, shift);
      break;
  }
}

void Sfrm_Main::BoxKeyPress(Section section, int16_t index, int16_t& keyAscii) {
  if (!boxes.Array(section)[index].TakesKey(keyAscii)) {
    keyAscii = 0;
    return;
  }
  bool goSave = false;
  switch (section) {
    case Section::RText01:
      editor.Fnc_EnterRText01(index, keyAscii, goSave);
      break;
    case Section::HText01:
      editor.Fnc_EnterHText01(index, keyAscii, goSave);
      break;
    case Section::MText01:
      editor.Fnc_EnterMText01(index, keyAscii, goSave);
      break;
    case Section::RText02:
      editor.Fnc_EnterRText02(index, keyAscii, goSave);
      break;
  }
  // The register command stores the focused box first, as from its key.
  if (goSave) Command3_Click(0);
  // Enter is used up here after the field logic has seen it, whether or not the focus moved.
  if (keyAscii == forms::vbKeyReturn) keyAscii = 0;
}

}  // namespace tavrel
