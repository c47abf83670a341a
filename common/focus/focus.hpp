// What the main forms and dialogs of the export and print programs do when
// the focus moves: the focused control's tooltip in the status bar and its
// light-yellow background, and Enter moving on to the next control in tab
// order (an option group counting as one stop).
#pragma once

#include <span>

#include "platform/forms/forms.hpp"

inline constexpr forms::OleColor kFocusBackColor = 0xC0FFFF;
inline constexpr forms::OleColor kNormalBackColor = 0xFFFFFF;

// The status bar shows the control's tooltip; the control's background turns
// light yellow. Option buttons keep their colour.
void Fnc_SetFocusColor(forms::Control& control, forms::StatusBar& statusBar);
// The status bar is cleared; the background turns white again, option
// buttons excepted.
void Fnc_ClearFocusColor(forms::Control& control, forms::StatusBar& statusBar);
// Both on every control of the form that takes the focus (kept in front of
// GotFocus and LostFocus handlers the control already has).
void Fnc_ShowFocusColors(forms::Form& form, forms::StatusBar& statusBar);

// Gives the control the focus; false when it cannot take it (disabled,
// hidden, in a disabled or hidden frame, or of a kind without focus).
bool Fnc_TrySetFocus(forms::Control& control);

// A control with a tab index, as Enter sees it.
struct EnterStop {
  int tabIndex = 0;
  // An option button: its group's size and its place in the group (0 first).
  bool option = false;
  int group = -1;
  int groupSize = 1;
  int groupIndex = 0;
  bool selected = false;
  // Could take the focus now (enabled and shown).
  bool focusable = false;
};

// Where Enter takes the focus from stops[from] (from -1: no control has it):
// the next tab index, or from an option button the tab index after its group
// (its own + group size - its place); past `controlCount` - 1 the count starts
// again at 0. An option group takes the focus on its selected button, any
// other control itself; a stop that cannot take it (nor a group without a
// usable selected button) is passed over by the same rule. The position in
// `stops` of the control to focus; -1 when none can take it.
int Fnc_NextEnterStop(std::span<const EnterStop> stops, int from, int controlCount);

// Enter on the form: moves the focus from its active control as above. The
// option buttons of one control array form a group. False when no control
// took the focus.
bool Fnc_MoveNextControl(forms::Form& form);
