// Behaviour of the controls that the forms' algorithms rely on: editing with
// limits, characters and their codes, lists, groups, arrays, menus and the
// default and cancel buttons.
#include <algorithm>
#include <functional>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/forms/forms.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace {

using namespace forms;

// A bare form with whatever a test adds; shown on demand.
struct Bench {
  testui::ScriptedUi ui;
  Form form{ui, "SFrm_Bench"};
  std::vector<std::string> log;
  void Show() { form.Show(); }
};

TEST(KeyCodes, CharactersTravelAsTheirCp932Codes) {
  struct Case {
    const char* ch;
    int16_t code;
  };
  const Case cases[] = {{"a", 97}, {"ｱ", 0xB1}, {"あ", static_cast<int16_t>(0x82A0)}, {"№", static_cast<int16_t>(0x8782)},
                        {"髙", static_cast<int16_t>(0xFBFC)}, {"～", static_cast<int16_t>(0x8160)}};
  for (const Case& c : cases) {
    int16_t code = 0;
    ASSERT_TRUE(CharToKeyAscii(c.ch, code)) << c.ch;
    EXPECT_EQ(code, c.code) << c.ch;
    EXPECT_EQ(KeyAsciiToChar(code), c.ch);
  }
  EXPECT_EQ(KeyAsciiByteLength(0xB1), 1);  // half-width katakana is one byte
  EXPECT_EQ(KeyAsciiByteLength(static_cast<int16_t>(0x82A0)), 2);
  int16_t code = 0;
  EXPECT_FALSE(CharToKeyAscii("😀", code));
}

TEST(TextEditing, KindFilterByByteLengthSeesFullWidthAsTwoBytes) {
  Bench b;
  TextBox box;
  b.form.Add(box, "Text1");
  // Character kind 1 of the number prompt: one-byte characters only.
  box.OnKeyPress = [](int16_t& k) {
    if (k != 8 && k != 13 && KeyAsciiByteLength(k) != 1) k = 0;
  };
  b.Show();
  User(b.form).Type("Aｱあ1漢");
  EXPECT_EQ(box.Text(), "Aｱ1");
}

TEST(TextEditing, MaxLengthCountsCharactersAndCodeMayExceedIt) {
  Bench b;
  TextBox box;
  b.form.Add(box, "Text1");
  box.SetMaxLength(3);
  b.Show();
  User user(b.form);
  user.Type("あいうえ");
  EXPECT_EQ(box.Text(), "あいう");
  user.Paste(box, "xyz");
  EXPECT_EQ(box.Text(), "あいう");
  box.SetText("12345");
  EXPECT_EQ(box.Text(), "12345");
  box.SetSelStart(1);
  box.SetSelLength(3);
  user.Type("9");  // replaces the selection
  EXPECT_EQ(box.Text(), "195");
}

// The modify flag: every edit the box takes from the user sets it, a
// character typed over the same one included; the program's writes, a
// refused key and a Backspace with nothing before the caret leave it.
TEST(TextEditing, TheModifyFlagFollowsTheUsersEditsOnly) {
  Bench b;
  TextBox box;
  b.form.Add(box, "Text1");
  box.SetMaxLength(2);
  b.Show();
  User user(b.form);
  const auto modifiedBy = [&](const std::function<void()>& act) {
    box.SetModified(false);
    act();
    return box.Modified();
  };
  EXPECT_FALSE(modifiedBy([&] { box.SetText("12"); }));
  EXPECT_FALSE(modifiedBy([&] { box.SetSelText("3"); }));
  box.SetText("12");
  box.SetSelStart(2);
  EXPECT_FALSE(modifiedBy([&] { user.Type("3"); })) << "full: the key is refused";
  box.SetSelStart(0);
  EXPECT_FALSE(modifiedBy([&] { user.Press(vbKeyBack); })) << "nothing before the caret";
  box.SetSelStart(0);
  box.SetSelLength(1);
  EXPECT_TRUE(modifiedBy([&] { user.Type("1"); })) << "typed over the same character";
  EXPECT_EQ(box.Text(), "12");
  EXPECT_TRUE(modifiedBy([&] { user.Press(vbKeyBack); }));
  EXPECT_TRUE(modifiedBy([&] { user.Paste(box, "9"); }));
  EXPECT_EQ(box.Text(), "92");
}

constexpr int16_t kKeyZ = vbKeyA + ('Z' - 'A');
constexpr int16_t kKeyY = vbKeyA + ('Y' - 'A');

// The one undo level: what one edit of the user's took back by Ctrl+Z, with
// the selection from before it, and put again by a second Ctrl+Z. A run of
// typed characters, of Backspace or of Delete presses is one edit; any other
// edit, or a caret moved away from the run, starts a new one.
TEST(TextEditing, CtrlZUndoesTheLastEditAndASecondCtrlZRedoesIt) {
  struct State {
    std::string text;
    int start;
    int length;
  };
  const struct {
    const char* name;
    bool multiLine;
    State before;
    std::function<void(User&)> edit;
    std::string edited;
    State undone;
  } cases[] = {
      {"a typed run over a selection", false, {"abcdef", 1, 2}, [](User& u) { u.Type("xyz"); }, "axyzdef",
       {"abcdef", 1, 2}},
      {"typing after the caret moved is a new step", false, {"ab", 2, 0},
       [](User& u) {
         u.Type("c");
         u.Press(vbKeyLeft);
         u.Type("d");
       },
       "abdc", {"abc", 2, 0}},
      {"a Backspace run", false, {"abcd", 4, 0},
       [](User& u) {
         u.Press(vbKeyBack);
         u.Press(vbKeyBack);
       },
       "ab", {"abcd", 4, 0}},
      {"a Delete run", false, {"abcd", 1, 0},
       [](User& u) {
         u.Press(vbKeyDelete);
         u.Press(vbKeyDelete);
       },
       "ad", {"abcd", 1, 0}},
      {"Delete over a selection", false, {"abcd", 1, 2}, [](User& u) { u.Press(vbKeyDelete); }, "ad",
       {"abcd", 1, 2}},
      {"a Backspace after typing is a step of its own", false, {"a", 1, 0},
       [](User& u) {
         u.Type("bc");
         u.Press(vbKeyBack);
       },
       "ab", {"abc", 3, 0}},
      {"a paste after typing is a step of its own", false, {"", 0, 0},
       [](User& u) {
         u.Type("ab");
         u.Press(vbKeyA + ('V' - 'A'), vbCtrlMask);
       },
       "abXY", {"ab", 2, 0}},
      {"an input-method commit joins the typed run", false, {"", 0, 0},
       [](User& u) {
         u.Type("a");
         u.Commit("山田");
       },
       "a山田", {"", 0, 0}},
      {"Enter's line break joins the typed run", true, {"", 0, 0},
       [](User& u) {
         u.Type("a");
         u.Press(vbKeyReturn);
         u.Type("b");
       },
       "a\r\nb", {"", 0, 0}},
      {"Backspace takes a line break whole, the undo puts it back whole", true, {"a\r\nb", 3, 0},
       [](User& u) { u.Press(vbKeyBack); }, "ab", {"a\r\nb", 3, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b;
    TextBox box;
    b.form.Add(box, "Text1");
    box.SetMultiLine(c.multiLine);
    std::vector<std::string> changes;
    box.OnChange = [&] { changes.push_back(box.Text()); };
    b.Show();
    box.SetText(c.before.text);
    box.SetSelStart(c.before.start);
    box.SetSelLength(c.before.length);
    b.ui.SetClipboardText("XY");
    User user(b.form);
    c.edit(user);
    ASSERT_EQ(box.Text(), c.edited);
    const int caret = box.SelStart();
    EXPECT_TRUE(box.CanUndo());
    box.SetModified(false);
    changes.clear();
    user.Press(kKeyZ, vbCtrlMask);
    EXPECT_EQ(box.Text(), c.undone.text);
    EXPECT_EQ(box.SelStart(), c.undone.start);
    EXPECT_EQ(box.SelLength(), c.undone.length);
    EXPECT_EQ(changes, std::vector<std::string>{c.undone.text});
    EXPECT_TRUE(box.Modified());
    user.Press(kKeyZ, vbCtrlMask);
    EXPECT_EQ(box.Text(), c.edited) << "a second Ctrl+Z redoes";
    EXPECT_EQ(box.SelStart(), caret);
    EXPECT_EQ(box.SelLength(), 0);
  }
}

// Ctrl+Y redoes only what an undo took; the undo keeps to MaxLength as any
// edit does; a box the user cannot edit takes no undo but keeps its level;
// the program's writes empty the level.
TEST(TextEditing, RedoMaxLengthAndWhatTakesOrEmptiesTheUndo) {
  Bench b;
  TextBox box;
  TextBox other;
  b.form.Add(box, "Text1");
  b.form.Add(other, "Text2");
  int changes = 0;
  box.OnChange = [&] { ++changes; };
  b.Show();
  User user(b.form);
  EXPECT_FALSE(box.CanUndo());
  user.Press(kKeyZ, vbCtrlMask);
  EXPECT_EQ(changes, 0) << "nothing to undo";

  user.Type("a");
  user.Press(kKeyY, vbCtrlMask);
  EXPECT_EQ(box.Text(), "a") << "Ctrl+Y before an undo";
  user.Press(kKeyZ, vbCtrlMask);
  EXPECT_EQ(box.Text(), "");
  user.Press(kKeyY, vbCtrlMask);
  EXPECT_EQ(box.Text(), "a");
  user.Press(kKeyY, vbCtrlMask);
  EXPECT_EQ(box.Text(), "a") << "Ctrl+Y after a redo";
  user.Press(kKeyZ, vbCtrlMask | vbShiftMask);
  EXPECT_EQ(box.Text(), "") << "Ctrl+Shift+Z is Ctrl+Z";

  // A paste over the whole text, MaxLength lowered by the program: the undo
  // puts back what fits.
  box.SetMaxLength(5);
  box.SetText("abcde");
  box.SetSelLength(5);
  user.Paste(box, "x");
  box.SetMaxLength(3);
  user.Undo(box);
  EXPECT_EQ(box.Text(), "abc");
  box.SetMaxLength(0);

  // Locked, disabled or hidden: no undo, by key or menu; the level waits.
  box.SetText("abc");
  box.SetSelStart(3);
  user.Type("d");
  for (const auto& [what, set] : std::vector<std::pair<const char*, std::function<void(bool)>>>{
           {"locked", [&](bool on) { box.SetLocked(on); }},
           {"disabled", [&](bool on) { box.SetEnabled(!on); }},
           {"hidden", [&](bool on) { box.SetVisible(!on); }}}) {
    SCOPED_TRACE(what);
    set(true);
    changes = 0;
    user.Press(kKeyZ, vbCtrlMask);
    user.Undo(box);
    EXPECT_EQ(box.Text(), "abcd");
    EXPECT_EQ(changes, 0);
    set(false);
    box.SetFocus();
  }
  user.Undo(box);
  EXPECT_EQ(box.Text(), "abc");

  // SetText empties the level, also with the text the box holds (a form
  // cleared again for the next record); SetSelText when it changes the text.
  for (const auto& [what, write] : std::vector<std::pair<const char*, std::function<void()>>>{
           {"SetText", [&] { box.SetText(box.Text() + "!"); }}, {"SetSelText", [&] { box.SetSelText("!"); }}}) {
    SCOPED_TRACE(what);
    user.Type("e");
    write();
    const std::string held = box.Text();
    EXPECT_FALSE(box.CanUndo());
    user.Press(kKeyZ, vbCtrlMask);
    EXPECT_EQ(box.Text(), held);
  }
  {
    const std::string before = box.Text();
    user.Type("e");
    box.SetSelText("");
    user.Press(kKeyZ, vbCtrlMask);
    EXPECT_EQ(box.Text(), before) << "SetSelText of nothing";
    user.Type("e");
    const std::string held = box.Text();
    box.SetText(held);
    EXPECT_FALSE(box.CanUndo()) << "SetText of the same text";
    user.Press(kKeyZ, vbCtrlMask);
    EXPECT_EQ(box.Text(), held);
  }

  // The level is the box's own: an edit of another box leaves it.
  const std::string held = box.Text();
  user.Type("f");
  user.Focus(other);
  user.Type("g");
  user.Undo(box);
  EXPECT_EQ(box.Text(), held);
  EXPECT_EQ(other.Text(), "g");
}

// A form that cuts its box to a byte limit in Change (SetText there): the
// cut is part of the user's edit, and Ctrl+Z gives back the text from
// before the paste; typing on after a cut stays one run.
TEST(TextEditing, TheChangeHandlersOwnWriteIsPartOfTheUsersEdit) {
  Bench b;
  TextBox box;
  TextBox other;
  b.form.Add(box, "Text1");
  b.form.Add(other, "Text2");
  box.OnChange = [&] {
    if (CharCount(box.Text()) > 4) {
      const int caret = box.SelStart();
      box.SetText(CharMid(box.Text(), 0, 4));
      box.SetSelStart(std::min(caret, 4));
    }
    other.SetText(box.Text());
  };
  b.Show();
  box.SetText("山田");
  box.SetSelLength(2);
  User user(b.form);
  user.Paste(box, "丸山商事株式会社");
  EXPECT_EQ(box.Text(), "丸山商事");
  user.Press(kKeyZ, vbCtrlMask);
  EXPECT_EQ(box.Text(), "山田");
  EXPECT_EQ(box.SelLength(), 2);
  EXPECT_EQ(other.Text(), "山田");
  EXPECT_FALSE(other.CanUndo());
  box.SetSelStart(2);
  user.Type("abcd");
  EXPECT_EQ(box.Text(), "山田ab");
  user.Press(kKeyZ, vbCtrlMask);
  EXPECT_EQ(box.Text(), "山田");
}

TEST(TextEditing, MultiLineEnterBreaksTheLineUnlessKeyAsciiIsZero) {
  Bench b;
  TextBox box;
  b.form.Add(box, "Text1");
  box.SetMultiLine(true);
  bool swallowEnter = false;
  box.OnKeyPress = [&](int16_t& k) {
    if (swallowEnter && k == 13) k = 0;
  };
  b.Show();
  User user(b.form);
  user.Type("ab");
  user.Press(vbKeyReturn);
  user.Type("c");
  EXPECT_EQ(box.Text(), "ab\r\nc");
  swallowEnter = true;
  user.Press(vbKeyReturn);
  EXPECT_EQ(box.Text(), "ab\r\nc");
  user.Press(vbKeyBack);  // c
  user.Press(vbKeyBack);  // the line break as one
  EXPECT_EQ(box.Text(), "ab");
}

TEST(TextEditing, ShiftArrowsSelectAndTypingReplaces) {
  Bench b;
  TextBox box;
  b.form.Add(box, "Text1");
  b.Show();
  box.SetText("12345");
  box.SetSelStart(4);
  User user(b.form);
  user.Press(vbKeyLeft, vbShiftMask);
  user.Press(vbKeyLeft, vbShiftMask);
  EXPECT_EQ(box.SelStart(), 2);
  EXPECT_EQ(box.SelLength(), 2);
  EXPECT_EQ(box.SelText(), "34");
  user.Press(vbKeyRight, vbShiftMask);
  EXPECT_EQ(box.SelText(), "4");
  user.Type("x");
  EXPECT_EQ(box.Text(), "123x5");
}

TEST(TextEditing, ClipboardKeysGoThroughKeyPress) {
  Bench b;
  TextBox box;
  b.form.Add(box, "Text1");
  box.OnKeyPress = [](int16_t& k) {
    if (k != 8 && (k < '0' || k > '9')) k = 0;  // a handler that drops every other key drops Ctrl+V (22) too
  };
  b.Show();
  b.ui.SetClipboardText("12");
  User user(b.form);
  user.Press(vbKeyA + ('V' - 'A'), vbCtrlMask);
  EXPECT_EQ(box.Text(), "");
}

// A box's character filter: its KeyPress handler drops the characters it
// refuses (the control keys, the clipboard keys among them, pass), and every
// paste keeps only what it lets through, within MaxLength, as the user's edit.
TEST(TextEditing, EveryPasteKeepsWhatTheBoxsFilterTakes) {
  const int16_t keyV = vbKeyA + ('V' - 'A');
  struct Case {
    const char* name;
    bool multiLine;
    int maxLength;
    const char* before;  // the whole text selected
    const char* clip;
    const char* after;
  };
  const Case cases[] = {
      {"letters among digits", false, 0, "", "1a2-3", "123"},
      {"only refused characters: the selection stays", false, 0, "5", "abc", "5"},
      {"full-width digits are no digits", false, 0, "5", "１２", "5"},
      {"one line up to the first break", false, 0, "", "12\r\n34", "12"},
      {"a multi-line box keeps the breaks", true, 0, "", "1x\r\n2\r\ny3", "1\r\n2\r\n3"},
      {"a bare LF or CR breaks the line as Enter does", true, 0, "", "1\n2\r3\n\n4", "1\r\n2\r\n3\r\n\r\n4"},
      {"MaxLength counts the characters kept", false, 3, "", "1a2b3c4", "123"},
      {"characters without a CP932 form", false, 0, "", "4\xF0\x9F\x98\x80" "5", "45"},
  };
  for (const Case& c : cases) {
    for (const bool byMenu : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (byMenu ? " (menu)" : " (Ctrl+V)"));
      Bench b;
      TextBox box;
      b.form.Add(box, "Text1");
      box.SetMultiLine(c.multiLine);
      box.SetMaxLength(c.maxLength);
      box.SetCharFilter([](int16_t k) { return k >= '0' && k <= '9'; });
      box.OnKeyPress = [&](int16_t& k) {
        if (!box.TakesKey(k)) k = 0;
      };
      int changes = 0;
      box.OnChange = [&] { ++changes; };
      b.Show();
      box.SetText(c.before);
      box.SetSelLength(CharCount(box.Text()));
      changes = 0;
      box.SetModified(false);
      b.ui.SetClipboardText(c.clip);
      User user(b.form);
      if (byMenu) {
        user.Paste(box, c.clip);
      } else {
        user.Press(keyV, vbCtrlMask);
      }
      EXPECT_EQ(box.Text(), c.after);
      const bool changed = std::string(c.after) != c.before;
      EXPECT_EQ(changes, changed ? 1 : 0);
      EXPECT_EQ(box.Modified(), changed);
      if (!changed) {
        EXPECT_EQ(box.SelLength(), CharCount(c.before));
      }
    }
  }
}

// A filter that weighs what the box holds (digits and one "-"): a paste
// keeps what typing its characters one by one keeps, each meeting the box
// with the characters kept before it.
TEST(TextEditing, APasteMeetsATextFilterAsTypingWould) {
  const struct {
    const char* before;
    int selStart, selLength;
    const char* clip;
    const char* after;
  } cases[] = {
      {"", 0, 0, "1-2-3", "1-23"},
      {"5-6", 0, 3, "-5", "5"},  // the first "-" meets the selected "5-6"
      {"5-6", 0, 3, "7-8", "7-8"},
      {"12", 2, 0, "-3-4", "12-34"},
      {"1-", 2, 0, "-9", "1-9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " + " + c.clip);
    for (const bool typed : {false, true}) {
      Bench b;
      TextBox box;
      b.form.Add(box, "Text1");
      box.SetTextCharFilter([](int16_t k, std::string_view held) {
        return (k >= '0' && k <= '9') || (k == '-' && held.find('-') == std::string_view::npos);
      });
      box.OnKeyPress = [&](int16_t& k) {
        if (!box.TakesKey(k)) k = 0;
      };
      b.Show();
      box.SetText(c.before);
      box.SetSelStart(c.selStart);
      box.SetSelLength(c.selLength);
      User user(b.form);
      if (typed) {
        user.Type(c.clip);
      } else {
        user.Paste(box, c.clip);
      }
      EXPECT_EQ(box.Text(), c.after) << (typed ? "typed" : "pasted");
    }
  }
}

TEST(TextEditing, ControlKeysPassTheFilterAndCopyAndCutWorkInAnyBox) {
  Bench b;
  TextBox box;
  TextBox locked;
  b.form.Add(box, "Text1");
  b.form.Add(locked, "Text2");
  for (TextBox* t : {&box, &locked}) {
    t->SetCharFilter([](int16_t k) { return k >= '0' && k <= '9'; });
    t->OnKeyPress = [t](int16_t& k) {
      if (!t->TakesKey(k)) k = 0;
    };
  }
  locked.SetLocked(true);
  for (int16_t k : {3, 8, 9, 13, 22, 24, 27}) EXPECT_TRUE(box.TakesKey(k)) << k;
  for (int16_t k : {int16_t{'a'}, int16_t{' '}, int16_t{0x7F}}) EXPECT_FALSE(box.TakesKey(k)) << k;
  TextBox plain;
  EXPECT_TRUE(plain.TakesKey('a'));
  b.Show();
  User user(b.form);
  const int16_t keyC = vbKeyA + ('C' - 'A'), keyX = vbKeyA + ('X' - 'A'), keyV = vbKeyA + ('V' - 'A');
  box.SetText("123");
  box.SetFocus();
  user.Press(vbKeyA, vbCtrlMask);
  user.Press(keyC, vbCtrlMask);
  EXPECT_EQ(b.ui.ClipboardText(), "123");
  user.Press(keyX, vbCtrlMask);
  EXPECT_EQ(box.Text(), "");
  EXPECT_EQ(b.ui.ClipboardText(), "123");
  user.Press(keyV, vbCtrlMask);
  EXPECT_EQ(box.Text(), "123");
  // An empty clipboard pastes nothing; the menu's 削除 (an empty paste)
  // deletes the selection.
  b.ui.SetClipboardText("");
  user.Press(vbKeyA, vbCtrlMask);
  user.Press(keyV, vbCtrlMask);
  EXPECT_EQ(box.Text(), "123");
  user.Paste(box, "");
  EXPECT_EQ(box.Text(), "");
  // A locked box copies and keeps its text.
  locked.SetText("45");
  locked.SetFocus();
  user.Press(vbKeyA, vbCtrlMask);
  user.Press(keyC, vbCtrlMask);
  EXPECT_EQ(b.ui.ClipboardText(), "45");
  user.Press(keyV, vbCtrlMask);
  EXPECT_EQ(locked.Text(), "45");
}

// Shift+Insert pastes, Ctrl+Insert copies and Shift+Delete cuts in a box of
// each character kind, as Ctrl+V, Ctrl+C and Ctrl+X do: the same filter, the
// same Change and modify flag; they pass through KeyDown (a handler may take
// them) and raise no KeyPress.
TEST(TextEditing, TheInsertAndDeleteClipboardKeysWorkInABoxOfEachKind) {
  using Filter = TextBox::CharFilter;
  const auto digit = [](int16_t k) { return k >= '0' && k <= '9'; };
  const struct {
    const char* kind;
    Filter filter;
    const char* clip;
    const char* kept;
  } cases[] = {
      {"every character", nullptr, "1a-あ", "1a-あ"},
      {"single byte", [](int16_t k) { return KeyAsciiByteLength(k) == 1; }, "ｱあbC漢", "ｱbC"},
      {"double byte", [](int16_t k) { return KeyAsciiByteLength(k) == 2; }, "ｱあbC漢", "あ漢"},
      {"digits", digit, "1a2", "12"},
      {"number", [=](int16_t k) { return digit(k) || k == '.' || k == '-'; }, "1a.5-/", "1.5-"},
      {"date", [=](int16_t k) { return digit(k) || k == '/' || k == '-'; }, "2024/0a1.05", "2024/0105"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Bench b;
    TextBox box;
    b.form.Add(box, "Text1");
    box.SetCharFilter(c.filter);
    std::vector<std::string> keys;
    box.OnKeyDown = [&](int16_t& k, int16_t shift) { keys.push_back(std::to_string(k) + "/" + std::to_string(shift)); };
    box.OnKeyPress = [&](int16_t& k) {
      keys.push_back("press " + std::to_string(k));
      if (!box.TakesKey(k)) k = 0;
    };
    int changes = 0;
    box.OnChange = [&] { ++changes; };
    b.Show();
    box.SetText("9");
    box.SetSelLength(1);
    box.SetModified(false);
    changes = 0;
    b.ui.SetClipboardText(c.clip);
    User user(b.form);
    user.Press(vbKeyInsert, vbShiftMask);
    EXPECT_EQ(box.Text(), c.kept);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(box.Modified());
    EXPECT_EQ(keys, std::vector<std::string>{"45/1"});

    user.Press(vbKeyA, vbCtrlMask);
    b.ui.SetClipboardText("");
    user.Press(vbKeyInsert, vbCtrlMask);
    EXPECT_EQ(b.ui.ClipboardText(), c.kept);
    EXPECT_EQ(box.Text(), c.kept);

    b.ui.SetClipboardText("");
    user.Press(vbKeyDelete, vbShiftMask);
    EXPECT_EQ(b.ui.ClipboardText(), c.kept) << "the cut text is on the clipboard";
    EXPECT_EQ(box.Text(), "");
    // Shift+Insert brings it back.
    user.Press(vbKeyInsert, vbShiftMask);
    EXPECT_EQ(box.Text(), c.kept);
  }

  // A locked box copies by either key and keeps its text; a KeyDown handler
  // that takes the key leaves the box alone.
  Bench b;
  TextBox locked;
  TextBox taken;
  b.form.Add(locked, "Text1");
  b.form.Add(taken, "Text2");
  locked.SetLocked(true);
  taken.OnKeyDown = [](int16_t& k, int16_t) {
    if (k == vbKeyInsert || k == vbKeyDelete) k = 0;
  };
  b.Show();
  User user(b.form);
  locked.SetText("45");
  locked.SetFocus();
  user.Press(vbKeyA, vbCtrlMask);
  user.Press(vbKeyInsert, vbCtrlMask);
  EXPECT_EQ(b.ui.ClipboardText(), "45");
  b.ui.SetClipboardText("7");
  user.Press(vbKeyInsert, vbShiftMask);
  EXPECT_EQ(locked.Text(), "45");
  b.ui.SetClipboardText("");
  user.Press(vbKeyDelete, vbShiftMask);
  EXPECT_EQ(b.ui.ClipboardText(), "45");
  EXPECT_EQ(locked.Text(), "45");
  taken.SetText("12");
  taken.SetFocus();
  user.Press(vbKeyA, vbCtrlMask);
  b.ui.SetClipboardText("x");
  user.Press(vbKeyDelete, vbShiftMask);
  user.Press(vbKeyInsert, vbShiftMask);
  EXPECT_EQ(taken.Text(), "12");
  EXPECT_EQ(b.ui.ClipboardText(), "x");
  // Shift+Delete with nothing selected cuts nothing; plain Insert does nothing.
  taken.OnKeyDown = nullptr;
  taken.SetSelStart(1);
  user.Press(vbKeyDelete, vbShiftMask);
  user.Press(vbKeyInsert);
  EXPECT_EQ(taken.Text(), "12");
  EXPECT_EQ(b.ui.ClipboardText(), "x");
}

// No paste brings what typing cannot: a line break where Enter makes none
// (a one-line box, a multi-line box whose Enter moves on), a tab anywhere (it
// comes as a space) or another control character.
TEST(TextEditing, APasteBringsNothingTypingCannot) {
  enum Shape { OneLine, LinesWithoutEnter, Lines };
  const struct {
    const char* name;
    Shape shape;
    const char* clip;
    const char* after;  // pasted over "old", selected whole
  } cases[] = {
      {"a path copied with its line break", LinesWithoutEnter, "/home/u/data\r\n", "/home/u/data"},
      {"a bare LF ends it too", LinesWithoutEnter, "/tmp/a\n/tmp/b", "/tmp/a"},
      {"only a line break changes nothing", LinesWithoutEnter, "\r\n", "old"},
      {"only a line break, one line", OneLine, "\n", "old"},
      {"cells of a sheet", OneLine, "大和\tストア", "大和 ストア"},
      {"a tab in a box that breaks lines", Lines, "a\tb\nc", "a b\r\nc"},
      {"other control characters go", OneLine, "a\x01" "b\x1b" "c\x7f", "abc"},
  };
  for (const auto& c : cases) {
    for (const bool byMenu : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (byMenu ? " (menu)" : " (Shift+Insert)"));
      Bench b;
      TextBox box;
      b.form.Add(box, "Text1");
      box.SetMultiLine(c.shape != OneLine);
      box.SetEnterBreaksLine(c.shape == Lines);
      EXPECT_EQ(box.TakesLineBreaks(), c.shape == Lines);
      b.Show();
      box.SetText("old");
      box.SetSelLength(3);
      b.ui.SetClipboardText(c.clip);
      User user(b.form);
      if (byMenu) {
        user.Paste(box, c.clip);
      } else {
        user.Press(vbKeyInsert, vbShiftMask);
      }
      EXPECT_EQ(box.Text(), c.after);
    }
  }
  // Enter types no line break into a multi-line box whose Enter moves on.
  Bench b;
  TextBox box;
  b.form.Add(box, "Text1");
  box.SetMultiLine(true);
  box.SetEnterBreaksLine(false);
  b.Show();
  User user(b.form);
  user.Type("ab");
  user.Press(vbKeyReturn);
  EXPECT_EQ(box.Text(), "ab");
}

TEST(TextEditing, IMECommitTypesEachCharacterAndDropsOnesWithoutCp932Form) {
  Bench b;
  TextBox box;
  b.form.Add(box, "Text1");
  box.OnKeyPress = [&](int16_t& k) { b.log.push_back(std::to_string(k)); };
  b.Show();
  User(b.form).Commit("あ😀ｲ");
  EXPECT_EQ(box.Text(), "あｲ");
  EXPECT_EQ(b.log, (std::vector<std::string>{"-32096", "178"}));
}

TEST(Lists, CheckboxStyleKeepsChecksApartFromTheCurrentEntry) {
  Bench b;
  ListBox list;
  b.form.Add(list, "List1");
  list.SetStyle(ListBox::Style::Checkbox);
  for (const char* s : {"伝票日付", "得意先№", "社名"}) list.AddItem(s);
  list.OnItemCheck = [&](int i) { b.log.push_back("ItemCheck " + std::to_string(i)); };
  list.OnClick = [&] { b.log.push_back("Click " + std::to_string(list.ListIndex())); };
  b.Show();
  User user(b.form);
  user.CheckItem(list, 2);
  user.Press(vbKeyUp);
  user.Press(vbKeySpace);
  EXPECT_TRUE(list.Selected(2));
  EXPECT_TRUE(list.Selected(1));
  EXPECT_FALSE(list.Selected(0));
  EXPECT_EQ(list.ListIndex(), 1);
  EXPECT_EQ(list.SelCount(), 2);
  EXPECT_EQ(b.log, (std::vector<std::string>{"ItemCheck 2", "Click 2", "Click 1", "ItemCheck 1"}));
}

TEST(ListTabStops, DialogUnitsBecomeColumnsOfTheListFont) {
  // The list box takes quarters of a character: column n of the fixed-pitch
  // list font is 4n.
  forms::ListBox list;
  ASSERT_TRUE(Fnc_SetListTabStops(list, 2, {20, 64, 99}));
  EXPECT_EQ(list.TabStops(), (std::vector<int32_t>{4 * 10, 4 * 32}));
  // Never past the array, never an overflowing stop; the list keeps its stops.
  EXPECT_FALSE(Fnc_SetListTabStops(list, 4, {20, 64, 99}));
  EXPECT_FALSE(Fnc_SetListTabStops(list, -1, {20}));
  EXPECT_FALSE(Fnc_SetListTabStops(list, 1, {0x7FFFFFFF}));
  EXPECT_EQ(list.TabStops(), (std::vector<int32_t>{4 * 10, 4 * 32}));
}

TEST(Lists, RemovingEntriesKeepsTheCurrentEntryOnItsItem) {
  ListBox list;
  testui::ScriptedUi ui;
  Form form(ui, "F");
  form.Add(list, "List1");
  list.AddItem("a");
  list.AddItem("b");
  list.AddItem("c");
  list.SetListIndex(2);
  list.RemoveItem(0);
  EXPECT_EQ(list.ListIndex(), 1);
  EXPECT_EQ(list.Text(), "c");
  list.AddItem("z", 0);
  EXPECT_EQ(list.NewIndex(), 0);
  EXPECT_EQ(list.Text(), "c");
  list.Clear();
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_EQ(list.List(5), "");
  EXPECT_THROW(list.ItemData(0), std::out_of_range);
}

TEST(Groups, OptionGroupIsOneTabStopAndArrowsMoveWithin) {
  Bench b;
  TextBox before;
  Frame frame;
  OptionButton opt[3];
  TextBox after;
  b.form.Add(before, "Text1");
  b.form.Add(frame, "Frame1");
  for (int i = 0; i < 3; ++i) {
    b.form.Add(opt[i], "Option" + std::to_string(i), &frame);
    opt[i].OnClick = [&b, i] { b.log.push_back("Option" + std::to_string(i) + "_Click"); };
    opt[i].OnGotFocus = [&b, i] { b.log.push_back("Option" + std::to_string(i) + "_GotFocus"); };
  }
  b.form.Add(after, "Text2");
  opt[1].SetValue(true);
  b.Show();
  User user(b.form);
  user.Tab();
  EXPECT_EQ(b.form.ActiveControl(), &opt[1]);  // enters at the set button
  user.Press(vbKeyDown);
  EXPECT_TRUE(opt[2].Value());
  EXPECT_FALSE(opt[1].Value());
  user.Tab();
  EXPECT_EQ(b.form.ActiveControl(), &after);  // leaves the group
  EXPECT_EQ(b.log, (std::vector<std::string>{"Option1_GotFocus", "Option2_GotFocus", "Option2_Click"}));
}

TEST(Arrays, ElementsCarryTheirIndexAndMayHaveGaps) {
  Bench b;
  ControlArray<CommandButton> buttons;
  ControlArray<Menu> items;
  Menu file;
  b.form.Add(buttons, "Command1", 1).Move(1800, 840, 1575, 375);
  b.form.Add(buttons, "Command1", 0).Move(120, 840, 1575, 375);
  b.form.AddMenu(file, "mnuFile").SetCaption("ファイル(&F)");
  b.form.AddMenu(items, "Mnu_File_Sub", 0, &file).SetCaption("出力(&O)");
  b.form.AddMenu(items, "Mnu_File_Sub", 99, &file).SetCaption("閉じる(&X)");
  items[0].SetShortcut(Ctrl('O'));
  for (int i : buttons.Indexes()) buttons[i].OnClick = [&b, i] { b.log.push_back("Command1_Click " + std::to_string(i)); };
  for (int i : items.Indexes()) items[i].OnClick = [&b, i] { b.log.push_back("Mnu_File_Sub_Click " + std::to_string(i)); };
  b.Show();
  EXPECT_EQ(b.form.ActiveControl(), &buttons[1]);  // declared first, first in tab order
  EXPECT_EQ(buttons.LBound(), 0);
  EXPECT_EQ(items.UBound(), 99);
  EXPECT_EQ(b.form.FindControl("Command1(0)"), &buttons[0]);
  User user(b.form);
  user.Click(buttons[0]);
  user.Menu(items[99]);
  user.Press(vbKeyA + ('O' - 'A'), vbCtrlMask);
  file.SetEnabled(false);  // a disabled menu's shortcuts do nothing
  user.Press(vbKeyA + ('O' - 'A'), vbCtrlMask);
  EXPECT_EQ(b.log, (std::vector<std::string>{"Command1_Click 0", "Mnu_File_Sub_Click 99", "Mnu_File_Sub_Click 0"}));
  EXPECT_THROW(buttons[5], std::out_of_range);
}

TEST(Buttons, DefaultAndCancelButtonsTakeEnterAndEscWithoutKeyEvents) {
  Bench b;
  TextBox box;
  CommandButton ok;
  CommandButton sysInfo;
  b.form.Add(box, "Text1");
  b.form.Add(ok, "cmdOK");
  b.form.Add(sysInfo, "cmdSysInfo");
  ok.SetDefault(true);
  ok.SetCancel(true);
  b.form.SetKeyPreview(true);
  b.form.OnKeyDown = [&](int16_t& k, int16_t) { b.log.push_back("Form_KeyDown " + std::to_string(k)); };
  ok.OnClick = [&] { b.log.push_back("cmdOK_Click"); };
  sysInfo.OnClick = [&] { b.log.push_back("cmdSysInfo_Click"); };
  b.Show();
  User user(b.form);
  user.Press(vbKeyReturn);
  user.Press(vbKeyEscape);
  sysInfo.SetFocus();
  user.Press(vbKeyReturn);  // the focused button wins over the default
  EXPECT_EQ(b.log, (std::vector<std::string>{"cmdOK_Click", "cmdOK_Click", "cmdSysInfo_Click"}));
  EXPECT_EQ(b.form.ActiveControl(), &sysInfo);
}

TEST(Labels, AutoSizeFitsTheCaptionInTheFontsFixedWidths) {
  Bench b;
  Label label;
  b.form.Add(label, "Lbl_Prompt").Move(120, 120, 100, 100);
  label.SetFontName("ＭＳ ゴシック");
  label.SetFontSize(12);
  label.SetAutoSize(true);
  label.SetCaption("登録しました。\r\nOK");
  EXPECT_EQ(label.Width(), 7 * 240);
  EXPECT_EQ(label.Height(), 2 * 240);
}

TEST(TabStrips, SelectingATabRaisesClickOnce) {
  Bench b;
  TabStrip tabs;
  b.form.Add(tabs, "TabStrip1");
  tabs.AddTab("バックアップ");
  tabs.AddTab("復元");
  tabs.OnClick = [&] { b.log.push_back("Click " + std::to_string(tabs.SelectedIndex())); };
  b.Show();
  User user(b.form);
  user.SelectTab(tabs, 2);
  user.SelectTab(tabs, 2);
  user.Press(vbKeyLeft);
  EXPECT_EQ(b.log, (std::vector<std::string>{"Click 2", "Click 1"}));
}

TEST(Handlers, AFailingHandlerIsReportedAndTheFormGoesOn) {
  testui::ScriptedUi ui;
  Form form(ui, "SFrm_Fail");
  CommandButton button;
  form.Add(button, "Command1");
  button.OnClick = [] { throw std::runtime_error("boom"); };
  form.Show();
  EXPECT_NONFATAL_FAILURE(User(form).Click(button), "Click: boom");
  EXPECT_TRUE(form.IsLoaded());
}

}  // namespace

namespace {

TEST(FormProperties, FixedDialogBorderDropsMinMaxAndTaskbar) {
  testui::ScriptedUi ui;
  forms::Form form{ui, "SFrm_Dialog"};
  EXPECT_TRUE(form.MinButton() && form.MaxButton() && form.ShowInTaskbar());
  form.SetBorderStyle(forms::FormBorder::FixedDialog);
  EXPECT_FALSE(form.MinButton() || form.MaxButton() || form.ShowInTaskbar());
  form.SetMinButton(true);  // set afterwards, a property keeps its own value
  EXPECT_TRUE(form.MinButton());
}

}  // namespace
