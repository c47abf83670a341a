// Tavrel's boxes for the clipboard table: a box of each character kind
// (digits, number, date, single byte, double byte), 得意先№ with letters,
// and 自社伝票№ whose pasted number recalls its slip as a typed one does.
// Played by the form model's tests and, with real Qt events, by the window
// tests. Header only: the tests that use it link Tavrel's window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apps/slipentry/main/main_form.hpp"
#include "common/data/record_access.hpp"
#include "common/records/kanri_map.hpp"
#include "platform/forms/keys.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/clipboard_sweep.hpp"

namespace tavrel_test {

// The character kinds of the slip's fields (management-ledger record 7) for
// the boxes of the table.
inline void SetClipboardKinds() {
  Typ_Kanri kinds{};
  ASSERT_TRUE(Fnc_ReadKanri(KanriRecDenpyouCharKind, kinds, false));
  kinds.KanriByte[25] = 3;  // HText01(0) 得意先№: digits
  kinds.KanriByte[26] = 1;  // HText01(1) 社名: single byte
  kinds.KanriByte[27] = 2;  // HText01(2) 店名: double byte
  kinds.KanriByte[33] = 5;  // HText01(8) 発注日: date
  kinds.KanriByte[50] = 3;  // MText01 column 0 商品№: digits
  kinds.KanriByte[56] = 4;  // MText01 column 6 入数: number
  kinds.KanriByte[61] = 4;  // MText01 column 11 数量: number
  ASSERT_TRUE(Fnc_WriteKanri(KanriRecDenpyouCharKind, kinds, false));
}

struct ClipboardCase {
  const char* name;
  std::function<forms::TextBox&(tavrel::Sfrm_Main&)> box;
  const char* before;  // typed first, then selected whole
  const char* clip;    // pasted over it
  const char* kept;    // what the box then holds
};

inline std::vector<ClipboardCase> ClipboardCases() {
  using tavrel::Sfrm_Main;
  return {
      {"自社伝票№ (digits)", [](Sfrm_Main& f) -> forms::TextBox& { return f.Text1; }, "", "1a2", "12"},
      {"得意先№ (digits) with letters only", [](Sfrm_Main& f) -> forms::TextBox& { return f.HText01[0]; }, "1",
       "abc", "1"},
      {"社名 (single byte)", [](Sfrm_Main& f) -> forms::TextBox& { return f.HText01[1]; }, "", "ｱあbC漢", "ｱbC"},
      {"店名 (double byte)", [](Sfrm_Main& f) -> forms::TextBox& { return f.HText01[2]; }, "", "ｱあbC漢", "あ漢"},
      {"発注日 (date)", [](Sfrm_Main& f) -> forms::TextBox& { return f.HText01[8]; }, "", "2024/0a1.05",
       "2024/0105"},
      {"商品№ (digits)", [](Sfrm_Main& f) -> forms::TextBox& { return f.MText01[0]; }, "", "A-12", "12"},
      {"入数 (number)", [](Sfrm_Main& f) -> forms::TextBox& { return f.MText01[6]; }, "", "1a.5-/", "1.5-"},
      {"数量 (number)", [](Sfrm_Main& f) -> forms::TextBox& { return f.MText01[11]; }, "", "１2x", "2"},
  };
}

// Plays each case with Ctrl+V, Shift+Insert and the box menu's paste on the
// shown form; after each, the box holds what the case keeps and the screen
// shows it. Ctrl+Insert then copies that text, Shift+Delete takes it out to
// the clipboard, and the box is empty again.
inline void PlayClipboardCases(tavrel::Sfrm_Main& form, testui::ClipboardHands& hands) {
  const int16_t keyV = forms::vbKeyA + ('V' - 'A');
  enum class By { CtrlV, ShiftInsert, Menu };
  const char* const names[] = {", Ctrl+V", ", Shift+Insert", ", the menu's paste"};
  for (const ClipboardCase& c : ClipboardCases()) {
    for (const By by : {By::CtrlV, By::ShiftInsert, By::Menu}) {
      SCOPED_TRACE(std::string(c.name) + names[static_cast<int>(by)]);
      forms::TextBox& box = c.box(form);
      hands.Focus(box);
      ASSERT_EQ(form.ActiveControl(), &box);
      hands.Type(c.before);
      hands.Press(forms::vbKeyA, forms::vbCtrlMask);
      hands.SetClipboard(c.clip);
      switch (by) {
        case By::CtrlV: hands.Press(keyV, forms::vbCtrlMask); break;
        case By::ShiftInsert: hands.Press(forms::vbKeyInsert, forms::vbShiftMask); break;
        case By::Menu: hands.MenuPaste(box); break;
      }
      EXPECT_EQ(box.Text(), c.kept);
      EXPECT_EQ(hands.Shown(box), box.Text());
      hands.Press(forms::vbKeyA, forms::vbCtrlMask);
      hands.SetClipboard("");
      hands.Press(forms::vbKeyInsert, forms::vbCtrlMask);
      EXPECT_EQ(hands.Clipboard(), c.kept);
      EXPECT_EQ(box.Text(), c.kept);
      hands.SetClipboard("");
      hands.Press(forms::vbKeyDelete, forms::vbShiftMask);
      EXPECT_EQ(hands.Clipboard(), c.kept);
      EXPECT_EQ(box.Text(), "");
      EXPECT_EQ(hands.Shown(box), "");
    }
  }
}

// 自社伝票№: slip `ownNo` (stored by the caller, with 社名 `company`) pasted
// into the box and the box left by a click recalls the slip, as the number
// typed does.
inline void PastedSlipNumberRecalls(tavrel::Sfrm_Main& form, testui::ClipboardHands& hands, const std::string& ownNo,
                                    const std::string& company) {
  hands.Focus(form.Text1);
  hands.SetClipboard(ownNo);
  hands.Press(forms::vbKeyA + ('V' - 'A'), forms::vbCtrlMask);
  EXPECT_EQ(form.Text1.Text(), ownNo);
  hands.Focus(form.HText01[1]);
  EXPECT_NE(form.LoadDHeadRecNo, 0);
  EXPECT_EQ(form.HText01[1].Text(), company);
  EXPECT_EQ(hands.Shown(form.HText01[1]), company);
}

}  // namespace tavrel_test
