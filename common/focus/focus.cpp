/*
 * Marks the control that has the focus and moves the focus on when Enter is pressed. The colouring
 * is hung in front of the handlers a control already has. For Enter, the form's controls are
 * copied into plain records, and the search for the next stop works on these alone, without
 * touching a form. Records and controls are collected side by side, so a position found in one
 * list is valid in the other.
 */
#include "common/focus/focus.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

void Fnc_SetFocusColor(forms::Control& control, forms::StatusBar& statusBar) {
  statusBar.SetSimpleText(control.ToolTipText());
  if (control.Kind() != forms::ControlKind::OptionButton) control.SetBackColor(kFocusBackColor);
}

void Fnc_ClearFocusColor(forms::Control& control, forms::StatusBar& statusBar) {
  statusBar.SetSimpleText("");
  if (control.Kind() != forms::ControlKind::OptionButton) control.SetBackColor(kNormalBackColor);
}

void Fnc_ShowFocusColors(forms::Form& form, forms::StatusBar& statusBar) {
  for (forms::Control* c : form.Controls()) {
    if (!c->TakesFocus()) continue;
    // The old handler moves into the new one and runs after the colouring. The status bar is held
    // by reference, so it must live as long as the handlers. Controls added to the form later are
    // not covered, and a second call would wrap the handlers again.
    auto got = std::move(c->OnGotFocus);
    c->OnGotFocus = [c, &statusBar, got] {
      Fnc_SetFocusColor(*c, statusBar);
      if (got) got();
    };
    auto lost = std::move(c->OnLostFocus);
    c->OnLostFocus = [c, &statusBar, lost] {
      Fnc_ClearFocusColor(*c, statusBar);
      if (lost) lost();
    };
  }
}

bool Fnc_TrySetFocus(forms::Control& control) { return control.SetFocus(); }

int Fnc_NextEnterStop(std::span<const EnterStop> stops, int from, int controlCount) {
  // From either button of a pair at tab indexes 1 and 2 the next target is 3: 1 + 2 - 0 and 2 + 2
  // - 1. This relies on a group's tab indexes following one another in the order of its members.
  auto stepFrom = [](const EnterStop& s) { return s.option ? s.tabIndex + s.groupSize - s.groupIndex : s.tabIndex + 1; };
  auto find = [&](int tabIndex) {
    for (std::size_t i = 0; i < stops.size(); ++i) {
      if (stops[i].tabIndex == tabIndex) return static_cast<int>(i);
    }
    return -1;
  };
  int target = from >= 0 ? stepFrom(stops[static_cast<std::size_t>(from)]) : 0;
  // Every step raises the target or starts it again at 0: two rounds see every stop.
  for (int step = 0; step <= 2 * (controlCount + 1); ++step) {
    if (target > controlCount - 1) target = 0;
    const int i = find(target);
    if (i < 0) {
      ++target;
      continue;
    }
    const EnterStop& s = stops[static_cast<std::size_t>(i)];
    if (s.option) {
      // The whole list is searched, since the selected button can stand before or after the one
      // the target hit. Without a usable one, the search steps past the group.
      for (std::size_t j = 0; j < stops.size(); ++j) {
        if (stops[j].option && stops[j].group == s.group && stops[j].selected && stops[j].focusable) {
          return static_cast<int>(j);
        }
      }
    } else if (s.focusable) {
      return i;
    }
    target = stepFrom(s);
  }
  return -1;
}

bool Fnc_MoveNextControl(forms::Form& form) {
  // The option buttons of one control array form a group: its number and
  // its members' indexes in order.
  std::map<std::string, std::vector<int>> members;
  for (forms::Control* c : form.Controls()) {
    if (c->Kind() == forms::ControlKind::OptionButton && c->Index() >= 0) members[c->Name()].push_back(c->Index());
  }
  std::map<std::string, int> groupOf;
  for (auto& [name, indexes] : members) {
    // A button's place in its group is its position in this order, so it does not depend on the
    // order in which the form lists its controls.
    std::sort(indexes.begin(), indexes.end());
    groupOf.emplace(name, static_cast<int>(groupOf.size()));
  }

  std::vector<forms::Control*> controls;
  std::vector<EnterStop> stops;
  int from = -1;
  for (forms::Control* c : form.Controls()) {
    if (c->TabIndex() < 0) continue;
    EnterStop s;
    s.tabIndex = c->TabIndex();
    s.focusable = c->TakesFocus() && c->IsUsable();
    if (c->Kind() == forms::ControlKind::OptionButton) {
      s.option = true;
      s.selected = static_cast<forms::OptionButton*>(c)->Value();
      if (c->Index() >= 0) {
        const auto& indexes = members[c->Name()];
        s.group = groupOf[c->Name()];
        s.groupSize = static_cast<int>(indexes.size());
        s.groupIndex = static_cast<int>(std::find(indexes.begin(), indexes.end(), c->Index()) - indexes.begin());
      } else {
        // Array groups have the numbers below groupOf.size(), and stops.size() grows with each
        // stop, so the number is unique: with two groups and four stops so far it is 6.
        s.group = static_cast<int>(groupOf.size() + stops.size());  // a group of its own
      }
    }
    // Without an active control among the stops, `from` stays -1 and the search starts at tab
    // index 0.
    if (c == form.ActiveControl()) from = static_cast<int>(stops.size());
    controls.push_back(c);
    stops.push_back(s);
  }
  const int next = Fnc_NextEnterStop(stops, from, static_cast<int>(form.Controls().size()));
  return next >= 0 && Fnc_TrySetFocus(*controls[static_cast<std::size_t>(next)]);
}
