/*
 * Builds the table of user actions and the exact event log that each must leave on an
 * EventLogForm. A row holds a name, an optional setup, the actions played through an Actor, the
 * expected log and an optional check of what the log can't show, such as the selection, the focus
 * or the clipboard. The log strings are those the form's handlers write, so their wording and the
 * form's captions, list entries and scroll range must change together with the rows. Rows change
 * an event's outcome by putting a function into the form's hooks or keyHooks, which the handlers
 * call after they have logged. The expected logs hold what the actions cause, not the Change or
 * focus entries that a setup brings about.
 */
#include "testing/ui/event_cases.hpp"

#include <gtest/gtest.h>

namespace testui {

using namespace forms;

// Returns a fresh vector on each call. A nullptr for setup or check becomes an empty
// std::function, which throws when called, so a player of the table must test both before calling
// them.
std::vector<EventCase> KeyAndClickCases() {
  // Key codes of letters count up from vbKeyA (65), so V is 86, Y is 89 and Z is 90, as the logs
  // below show. Being static, the constants can be used in the lambdas without a capture.
  static constexpr int16_t kKeyV = vbKeyA + ('V' - 'A');
  static constexpr int16_t kKeyY = vbKeyA + ('Y' - 'A');
  static constexpr int16_t kKeyZ = vbKeyA + ('Z' - 'A');
  std::vector<EventCase> cases;

  // KeyDown carries the key (65 for the A key) and KeyPress the character (97 for "a"). The form
  // comes before the box in both, and Change comes last, when the box already has its new text.
  cases.push_back({"typed character: form KeyDown, box KeyDown, KeyPress, Change", nullptr,
                   [](EventLogForm&, Actor& a) { a.Type("a"); },
                   {"Form_KeyDown 65", "Text1_KeyDown 65", "Form_KeyPress 97", "Text1_KeyPress 97", "Text1_Change a"},
                   [](EventLogForm& f) {
                     EXPECT_EQ(f.Text1.Text(), "a");
                     EXPECT_EQ(f.Text1.SelStart(), 1);
                   }});

  // The code of あ in CP932 is 0x82A0, or 33440. KeyAscii is a signed 16-bit number, so it arrives
  // as 33440 - 65536 = -32096. The Change entry still shows the character itself.
  cases.push_back({"full-width character arrives as its CP932 code, without KeyDown", nullptr,
                   [](EventLogForm&, Actor& a) { a.Type("あ"); },
                   {"Form_KeyPress -32096", "Text1_KeyPress -32096", "Text1_Change あ"}, nullptr});

  cases.push_back({"KeyAscii 0 drops the character",
                   [](EventLogForm& f) {
                     // The hook runs after the entry is logged, so "Text1_KeyPress 120" is in the
                     // log although the x is dropped. What proves the drop is that no Change
                     // follows it, and that the next Change holds "y" and not "xy".
                     f.keyHooks["Text1_KeyPress"] = [](int16_t& k) {
                       if (k == 'x') k = 0;
                     };
                   },
                   [](EventLogForm&, Actor& a) { a.Type("xy"); },
                   {"Form_KeyDown 88", "Text1_KeyDown 88", "Form_KeyPress 120", "Text1_KeyPress 120",
                    "Form_KeyDown 89", "Text1_KeyDown 89", "Form_KeyPress 121", "Text1_KeyPress 121", "Text1_Change y"},
                   [](EventLogForm& f) { EXPECT_EQ(f.Text1.Text(), "y"); }});

  // Return still brings its KeyPress 13, to the form and to the box. It is the missing Change that
  // shows that no line break went into the text.
  cases.push_back({"Enter in a one-line box types nothing",
                   nullptr, [](EventLogForm&, Actor& a) { a.Press(vbKeyReturn); },
                   {"Form_KeyDown 13", "Text1_KeyDown 13", "Form_KeyPress 13", "Text1_KeyPress 13"},
                   [](EventLogForm& f) { EXPECT_EQ(f.Text1.Text(), ""); }});

  cases.push_back({"KeyPress goes to the box that had KeyDown after KeyDown moved the focus",
                   [](EventLogForm& f) {
                     // SetFocus runs inside the box's KeyDown, so both focus events are logged
                     // before the KeyPress of the same key. That KeyPress still names Text1, while
                     // Text2 is the active control by then.
                     f.keyHooks["Text1_KeyDown"] = [&f](int16_t& k) {
                       if (k == vbKeyReturn) f.Text2.SetFocus();
                     };
                   },
                   [](EventLogForm&, Actor& a) { a.Press(vbKeyReturn); },
                   {"Form_KeyDown 13", "Text1_KeyDown 13", "Text1_LostFocus", "Text2_GotFocus", "Form_KeyPress 13",
                    "Text1_KeyPress 13"},
                   [](EventLogForm& f) { EXPECT_EQ(f.ActiveControl(), &f.Text2); }});

  cases.push_back({"KeyCode 0 in KeyDown stops the caret move but not the character",
                   [](EventLogForm& f) {
                     // The text and the caret tell the two keys apart. With Left stopped the caret
                     // stays at 3, so Backspace removes the c and leaves "ab" with the caret at 2.
                     // Had Left moved it to 2, Backspace would have removed the b and left "ac".
                     // Backspace works through its KeyPress 8, which a zeroed KeyCode does not
                     // hold back.
                     f.Text1.SetText("abc");
                     f.Text1.SetSelStart(3);
                     f.keyHooks["Text1_KeyDown"] = [](int16_t& k) {
                       if (k == vbKeyLeft || k == vbKeyBack) k = 0;
                     };
                   },
                   [](EventLogForm&, Actor& a) {
                     a.Press(vbKeyLeft);
                     a.Press(vbKeyBack);
                   },
                   {"Form_KeyDown 37", "Text1_KeyDown 37", "Form_KeyDown 8", "Text1_KeyDown 8", "Form_KeyPress 8",
                    "Text1_KeyPress 8", "Text1_Change ab"},
                   [](EventLogForm& f) { EXPECT_EQ(f.Text1.SelStart(), 2); }});

  cases.push_back({"caret keys and Delete edit the box",
                   [](EventLogForm& f) { f.Text1.SetText("abc"); },
                   [](EventLogForm&, Actor& a) {
                     // The caret stands at 0 after SetText. Right takes it to 1, Delete removes
                     // the b ("ac"), End goes behind the c and Z is added there. Right, Delete and
                     // End bring no KeyPress. The capital Z is typed with Shift, hence "shift 1"
                     // in the form's entry.
                     a.Press(vbKeyRight);
                     a.Press(vbKeyDelete);
                     a.Press(vbKeyEnd);
                     a.Type("Z");
                   },
                   {"Form_KeyDown 39", "Text1_KeyDown 39", "Form_KeyDown 46", "Text1_KeyDown 46", "Text1_Change ac",
                    "Form_KeyDown 35", "Text1_KeyDown 35", "Form_KeyDown 90 shift 1", "Text1_KeyDown 90",
                    "Form_KeyPress 90", "Text1_KeyPress 90", "Text1_Change acZ"},
                   nullptr});

  // The focus events come before Click, so a LostFocus handler of the box has run by the time the
  // button's handler starts.
  cases.push_back({"a click on a button moves the focus first", nullptr,
                   [](EventLogForm& f, Actor& a) { a.Click(f.Command1); },
                   {"Text1_LostFocus", "Command1_GotFocus", "Command1_Click"}, nullptr});

  cases.push_back({"a click into another box leaves the old box its selection",
                   [](EventLogForm& f) {
                     // The whole of "abc" is selected before the focus leaves. The check reads
                     // Text1 after the click, when Text2 has the focus, so losing the focus must
                     // not collapse the selection.
                     f.Text1.SetText("abc");
                     f.Text1.SetSelStart(0);
                     f.Text1.SetSelLength(3);
                   },
                   [](EventLogForm& f, Actor& a) { a.Click(f.Text2); },
                   {"Text1_LostFocus", "Text2_GotFocus"},
                   [](EventLogForm& f) {
                     EXPECT_EQ(f.Text1.SelStart(), 0);
                     EXPECT_EQ(f.Text1.SelLength(), 3);
                   }});

  cases.push_back({"a click into a box that selects its whole text on GotFocus keeps the selection",
                   [](EventLogForm& f) {
                     f.Text2.SetText("2026/12/17");
                     // The hook selects the text while the click is still being handled. If the
                     // click set the caret after GotFocus, the selection would be lost and the
                     // first digit would be inserted into the old date. Here the 2 replaces all
                     // ten characters, so the first Change reads "2".
                     f.hooks["Text2_GotFocus"] = [&f] {
                       f.Text2.SetSelStart(0);
                       // The selection counts characters, not bytes, so the length has to come
                       // from CharCount and not from the size of the string.
                       f.Text2.SetSelLength(CharCount(f.Text2.Text()));
                     };
                   },
                   [](EventLogForm& f, Actor& a) {
                     a.Click(f.Text2);
                     a.Type("20270105");
                   },
                   {"Text1_LostFocus", "Text2_GotFocus", "Form_KeyDown 50", "Text2_KeyDown 50", "Form_KeyPress 50",
                    "Text2_KeyPress 50", "Text2_Change 2", "Form_KeyDown 48", "Text2_KeyDown 48", "Form_KeyPress 48",
                    "Text2_KeyPress 48", "Text2_Change 20", "Form_KeyDown 50", "Text2_KeyDown 50", "Form_KeyPress 50",
                    "Text2_KeyPress 50", "Text2_Change 202", "Form_KeyDown 55", "Text2_KeyDown 55", "Form_KeyPress 55",
                    "Text2_KeyPress 55", "Text2_Change 2027", "Form_KeyDown 48", "Text2_KeyDown 48", "Form_KeyPress 48",
                    "Text2_KeyPress 48", "Text2_Change 20270", "Form_KeyDown 49", "Text2_KeyDown 49", "Form_KeyPress 49",
                    "Text2_KeyPress 49", "Text2_Change 202701", "Form_KeyDown 48", "Text2_KeyDown 48",
                    "Form_KeyPress 48", "Text2_KeyPress 48", "Text2_Change 2027010", "Form_KeyDown 53",
                    "Text2_KeyDown 53", "Form_KeyPress 53", "Text2_KeyPress 53", "Text2_Change 20270105"},
                   [](EventLogForm& f) { EXPECT_EQ(f.Text2.Text(), "20270105"); }});

  // Ctrl with a letter brings a KeyPress with the letter's place in the alphabet: 1 for A, and
  // further down 22 for V, 25 for Y and 26 for Z. Selecting is no edit, so no Change follows.
  cases.push_back({"Ctrl+A selects the whole text",
                   [](EventLogForm& f) {
                     f.Text1.SetText("abc");
                     f.Text1.SetSelStart(1);
                   },
                   [](EventLogForm&, Actor& a) { a.Press(vbKeyA, vbCtrlMask); },
                   {"Form_KeyDown 65 shift 2", "Text1_KeyDown 65", "Form_KeyPress 1", "Text1_KeyPress 1"},
                   [](EventLogForm& f) {
                     EXPECT_EQ(f.Text1.Text(), "abc");
                     EXPECT_EQ(f.Text1.SelStart(), 0);
                     EXPECT_EQ(f.Text1.SelLength(), 3);
                   }});

  cases.push_back({"Ctrl+A stopped in KeyDown selects nothing",
                   [](EventLogForm& f) {
                     f.Text1.SetText("abc");
                     f.Text1.SetSelStart(1);
                     // Select-all belongs to KeyDown: a KeyCode set to 0 there stops it, though
                     // KeyPress 1 still comes. Ctrl+Z differs, as a later case stops it from
                     // KeyPress. The caret starts at 1, so an unwanted selection would show in
                     // SelStart as well as in SelLength.
                     f.keyHooks["Text1_KeyDown"] = [](int16_t& k) {
                       if (k == vbKeyA) k = 0;
                     };
                   },
                   [](EventLogForm&, Actor& a) { a.Press(vbKeyA, vbCtrlMask); },
                   {"Form_KeyDown 65 shift 2", "Text1_KeyDown 65", "Form_KeyPress 1", "Text1_KeyPress 1"},
                   [](EventLogForm& f) {
                     EXPECT_EQ(f.Text1.SelStart(), 1);
                     EXPECT_EQ(f.Text1.SelLength(), 0);
                   }});

  // Ctrl+Z: the key's events, then the box's last edit undone with its
  // Change; the box gets back its text and the selection it had.
  cases.push_back({"Ctrl+Z after a paste gives back the text and selection the paste replaced",
                   [](EventLogForm& f) {
                     // Start 2 and length 2 select 商店, so the paste turns 山田商店 into 山田物産. Undo
                     // must bring back the text and the selection of those two characters, not
                     // just a caret.
                     f.Text1.SetText("山田商店");
                     f.Text1.SetSelStart(2);
                     f.Text1.SetSelLength(2);
                     // Cleared so that the check can see the user's edits set it. Modified is true
                     // at the end although the text is the old one again: undoing an edit does not
                     // make the box unmodified.
                     f.Text1.SetModified(false);
                     // The clipboard belongs to the form's services, so the paste takes its text
                     // from there.
                     f.Ui().SetClipboardText("物産");
                   },
                   [](EventLogForm&, Actor& a) {
                     a.Press(kKeyV, vbCtrlMask);
                     a.Press(kKeyZ, vbCtrlMask);
                   },
                   {"Form_KeyDown 86 shift 2", "Text1_KeyDown 86", "Form_KeyPress 22", "Text1_KeyPress 22",
                    "Text1_Change 山田物産", "Form_KeyDown 90 shift 2", "Text1_KeyDown 90", "Form_KeyPress 26",
                    "Text1_KeyPress 26", "Text1_Change 山田商店"},
                   [](EventLogForm& f) {
                     EXPECT_EQ(f.Text1.Text(), "山田商店");
                     EXPECT_EQ(f.Text1.SelStart(), 2);
                     EXPECT_EQ(f.Text1.SelLength(), 2);
                     EXPECT_TRUE(f.Text1.Modified());
                   }});

  cases.push_back({"Ctrl+Z after Shift+Delete puts the cut text back; Ctrl+Y and Ctrl+Z again redo and undo",
                   [](EventLogForm& f) {
                     // Shift+Delete cuts "cd", which leaves "abef". The keys after it then switch
                     // the text between "abcdef" and "abef", with one Change for each step. The
                     // cut itself brings no KeyPress.
                     f.Text1.SetText("abcdef");
                     f.Text1.SetSelStart(2);
                     f.Text1.SetSelLength(2);
                   },
                   [](EventLogForm&, Actor& a) {
                     a.Press(vbKeyDelete, vbShiftMask);
                     a.Press(kKeyZ, vbCtrlMask);
                     a.Press(kKeyY, vbCtrlMask);
                     a.Press(kKeyZ, vbCtrlMask);
                   },
                   {"Form_KeyDown 46 shift 1", "Text1_KeyDown 46", "Text1_Change abef", "Form_KeyDown 90 shift 2",
                    "Text1_KeyDown 90", "Form_KeyPress 26", "Text1_KeyPress 26", "Text1_Change abcdef",
                    "Form_KeyDown 89 shift 2", "Text1_KeyDown 89", "Form_KeyPress 25", "Text1_KeyPress 25",
                    "Text1_Change abef", "Form_KeyDown 90 shift 2", "Text1_KeyDown 90", "Form_KeyPress 26",
                    "Text1_KeyPress 26", "Text1_Change abcdef"},
                   [](EventLogForm& f) {
                     // Undo gives the box its text and selection back but leaves the clipboard
                     // alone, so the cut "cd" is still there.
                     EXPECT_EQ(f.Ui().ClipboardText(), "cd");
                     EXPECT_EQ(f.Text1.SelStart(), 2);
                     EXPECT_EQ(f.Text1.SelLength(), 2);
                   }});

  // Each character raises its own Change ("xa", then "xab"), yet one Ctrl+Z goes straight back to
  // "x" with a single Change. Undo by single characters would show up as "Text1_Change xa".
  cases.push_back({"a typed run is one step: Ctrl+Z takes it back whole",
                   [](EventLogForm& f) {
                     f.Text1.SetText("x");
                     f.Text1.SetSelStart(1);
                   },
                   [](EventLogForm&, Actor& a) {
                     a.Type("ab");
                     a.Press(kKeyZ, vbCtrlMask);
                   },
                   {"Form_KeyDown 65", "Text1_KeyDown 65", "Form_KeyPress 97", "Text1_KeyPress 97", "Text1_Change xa",
                    "Form_KeyDown 66", "Text1_KeyDown 66", "Form_KeyPress 98", "Text1_KeyPress 98", "Text1_Change xab",
                    "Form_KeyDown 90 shift 2", "Text1_KeyDown 90", "Form_KeyPress 26", "Text1_KeyPress 26",
                    "Text1_Change x"},
                   [](EventLogForm& f) {
                     EXPECT_EQ(f.Text1.Text(), "x");
                     EXPECT_EQ(f.Text1.SelStart(), 1);
                   }});

  // The typed あ replaces the selected "abc", so the undo has a selection to restore too. Its log
  // is a lone Change, with no KeyDown or KeyPress before it.
  cases.push_back({"the box menu's 元に戻す undoes as Ctrl+Z does, without key events",
                   [](EventLogForm& f) {
                     f.Text1.SetText("abc");
                     f.Text1.SetSelStart(0);
                     f.Text1.SetSelLength(3);
                   },
                   [](EventLogForm& f, Actor& a) {
                     a.Type("あ");
                     a.MenuUndo(f.Text1);
                   },
                   {"Form_KeyPress -32096", "Text1_KeyPress -32096", "Text1_Change あ", "Text1_Change abc"},
                   [](EventLogForm& f) {
                     EXPECT_EQ(f.Text1.SelStart(), 0);
                     EXPECT_EQ(f.Text1.SelLength(), 3);
                   }});

  cases.push_back({"a box the form locks takes no undo, by key or menu",
                   [](EventLogForm& f) {
                     f.Text1.SetText("abc");
                     f.Text1.SetSelStart(3);
                   },
                   [](EventLogForm& f, Actor& a) {
                     a.Type("d");
                     // The lock comes after the typing, so that there is an edit that could be
                     // undone. The events of Ctrl+Z still reach the form and the box, but no
                     // Change follows, and the menu entry adds nothing to the log.
                     f.Text1.SetLocked(true);
                     a.Press(kKeyZ, vbCtrlMask);
                     a.MenuUndo(f.Text1);
                   },
                   {"Form_KeyDown 68", "Text1_KeyDown 68", "Form_KeyPress 100", "Text1_KeyPress 100",
                    "Text1_Change abcd", "Form_KeyDown 90 shift 2", "Text1_KeyDown 90", "Form_KeyPress 26",
                    "Text1_KeyPress 26"},
                   [](EventLogForm& f) { EXPECT_EQ(f.Text1.Text(), "abcd"); }});

  cases.push_back({"the program's SetText leaves nothing to undo",
                   [](EventLogForm& f) { f.Text1.SetText("abc"); },
                   [](EventLogForm& f, Actor& a) {
                     // Delete at caret 0 leaves "bc" and an edit to undo. SetText then raises its
                     // own Change, "xyz", and drops that edit, so neither the key nor the menu can
                     // bring back "abc".
                     a.Press(vbKeyDelete);
                     f.Text1.SetText("xyz");
                     a.Press(kKeyZ, vbCtrlMask);
                     a.MenuUndo(f.Text1);
                   },
                   {"Form_KeyDown 46", "Text1_KeyDown 46", "Text1_Change bc", "Text1_Change xyz",
                    "Form_KeyDown 90 shift 2", "Text1_KeyDown 90", "Form_KeyPress 26", "Text1_KeyPress 26"},
                   [](EventLogForm& f) { EXPECT_EQ(f.Text1.Text(), "xyz"); }});

  cases.push_back({"KeyAscii 0 in KeyPress stops Ctrl+Z",
                   [](EventLogForm& f) {
                     f.Text1.SetText("abc");
                     f.Text1.SetSelStart(3);
                     // Undo by key waits for KeyPress 26, so setting that code to 0 stops it.
                     // Backspace's code 8 passes through the same hook untouched, which leaves
                     // "ab" with its edit not undone.
                     f.keyHooks["Text1_KeyPress"] = [](int16_t& k) {
                       if (k == 26) k = 0;
                     };
                   },
                   [](EventLogForm&, Actor& a) {
                     a.Press(vbKeyBack);
                     a.Press(kKeyZ, vbCtrlMask);
                   },
                   {"Form_KeyDown 8", "Text1_KeyDown 8", "Form_KeyPress 8", "Text1_KeyPress 8", "Text1_Change ab",
                    "Form_KeyDown 90 shift 2", "Text1_KeyDown 90", "Form_KeyPress 26", "Text1_KeyPress 26"},
                   [](EventLogForm& f) { EXPECT_EQ(f.Text1.Text(), "ab"); }});

  cases.push_back({"a click elsewhere does nothing while the box's LostFocus keeps the focus",
                   [](EventLogForm& f) {
                     // SetFocus inside LostFocus gives the focus back before the click is carried
                     // out. Each of the two clicks therefore logs a LostFocus and GotFocus pair of
                     // Text1 and nothing of its target: no Command1_Click, and the list stays at
                     // ListIndex -1, with no entry chosen.
                     f.hooks["Text1_LostFocus"] = [&f] { f.Text1.SetFocus(); };
                   },
                   [](EventLogForm& f, Actor& a) {
                     a.Click(f.Command1);
                     a.ClickItem(f.List1, 1);
                   },
                   {"Text1_LostFocus", "Text1_GotFocus", "Text1_LostFocus", "Text1_GotFocus"},
                   [](EventLogForm& f) {
                     EXPECT_EQ(f.ActiveControl(), &f.Text1);
                     EXPECT_EQ(f.List1.ListIndex(), -1);
                   }});

  // A label takes no focus, so there are no focus events and Text1 stays the active control. The
  // first click of the pair raises Click and the second raises DblClick alone.
  cases.push_back({"a double click on a label: Click, then DblClick", nullptr,
                   [](EventLogForm& f, Actor& a) { a.DblClick(f.Label1); },
                   {"Label1_Click", "Label1_DblClick"},
                   [](EventLogForm& f) { EXPECT_EQ(f.ActiveControl(), &f.Text1); }});

  cases.push_back({"Enter on a focused button clicks it without key events",
                   [](EventLogForm& f) { f.Command2.SetFocus(); },
                   [](EventLogForm&, Actor& a) {
                     // Return is taken by the button before even the form sees the key. Space goes
                     // the long way, through KeyDown and KeyPress of form and button, and clicks
                     // after them.
                     a.Press(vbKeyReturn);
                     a.Press(vbKeySpace);
                   },
                   {"Command2_Click", "Form_KeyDown 32", "Command2_KeyDown 32", "Form_KeyPress 32",
                    "Command2_KeyPress 32", "Command2_Click"},
                   nullptr});

  // Alt+O is the &O in the caption of Command1. The KeyDown events still come, with shift 4 for
  // Alt, but no KeyPress does. Text1 gets no LostFocus, so what a program does there has not run
  // when Click arrives.
  cases.push_back({"an access key clicks its button without a focus move", nullptr,
                   [](EventLogForm&, Actor& a) { a.Press(vbKeyA + ('O' - 'A'), vbAltMask); },
                   {"Form_KeyDown 79 shift 4", "Text1_KeyDown 79", "Command1_Click"},
                   [](EventLogForm& f) { EXPECT_EQ(f.ActiveControl(), &f.Text1); }});

  // Alt+B belongs to Label2, which can't take the focus itself and hands it to Text2, the control
  // added after it on the form.
  cases.push_back({"a label's access key moves the focus to the next control", nullptr,
                   [](EventLogForm&, Actor& a) { a.Press(vbKeyA + ('B' - 'A'), vbAltMask); },
                   {"Form_KeyDown 66 shift 4", "Text1_KeyDown 66", "Text1_LostFocus", "Text2_GotFocus"}, nullptr});

  // F7 has no character, so KeyDown is the only place where a handler can catch it.
  cases.push_back({"a function key raises KeyDown only, without focus events", nullptr,
                   [](EventLogForm&, Actor& a) { a.Press(vbKeyF7); },
                   {"Form_KeyDown 118", "Text1_KeyDown 118"}, nullptr});

  // Ctrl+W is the shortcut of MENU_WRITE. The menu takes it ahead of the form's KeyDown, even
  // though the form previews keys.
  cases.push_back({"a menu shortcut clicks the item without key or focus events", nullptr,
                   [](EventLogForm&, Actor& a) { a.Press(vbKeyA + ('W' - 'A'), vbCtrlMask); },
                   {"MENU_WRITE_Click"}, nullptr});

  // Tab is used up by the focus move, so neither the form nor the box gets a KeyDown for it.
  cases.push_back({"Tab moves to the next stop without key events; Shift+Tab back", nullptr,
                   [](EventLogForm&, Actor& a) {
                     a.Press(vbKeyTab);
                     a.Press(vbKeyTab, vbShiftMask);
                   },
                   {"Text1_LostFocus", "Text2_GotFocus", "Text2_LostFocus", "Text1_GotFocus"}, nullptr});

  cases.push_back({"a click on a list entry: focus, then Click; a double click: Click, then DblClick", nullptr,
                   [](EventLogForm& f, Actor& a) {
                     // Entries count from 0, so these are the second and the third. The list
                     // already has the focus at the double click, which is why the focus events
                     // appear once. ListIndex is already the new entry when Click is raised.
                     a.ClickItem(f.List1, 1);
                     a.DblClickItem(f.List1, 2);
                   },
                   {"Text1_LostFocus", "List1_GotFocus", "List1_Click 1", "List1_Click 2", "List1_DblClick 2"},
                   nullptr});

  cases.push_back({"arrow keys in a list move the current entry with Click",
                   [](EventLogForm& f) { f.List1.SetFocus(); },
                   [](EventLogForm&, Actor& a) {
                     // The list starts with no current entry (-1), so the first Down goes to 0,
                     // the second to 1, and Up goes back to 0. Each move raises Click as a mouse
                     // click would.
                     a.Press(vbKeyDown);
                     a.Press(vbKeyDown);
                     a.Press(vbKeyUp);
                   },
                   {"Form_KeyDown 40", "List1_KeyDown 40", "List1_Click 0", "Form_KeyDown 40", "List1_KeyDown 40",
                    "List1_Click 1", "Form_KeyDown 38", "List1_KeyDown 38", "List1_Click 0"},
                   nullptr});

  cases.push_back({"a Change handler that writes another box nests its Change",
                   [](EventLogForm& f) {
                     // SetText raises Text2's Change at once, from within Text1's handler. Text1's
                     // entry still comes first, because the handler logs before it calls the hook.
                     f.hooks["Text1_Change"] = [&f] { f.Text2.SetText(f.Text1.Text() + "!"); };
                   },
                   [](EventLogForm&, Actor& a) { a.Type("q"); },
                   {"Form_KeyDown 81", "Text1_KeyDown 81", "Form_KeyPress 113", "Text1_KeyPress 113", "Text1_Change q",
                    "Text2_Change q!"},
                   nullptr});

  cases.push_back({"clicks on a scroll bar: the focus, then a step of each click", nullptr,
                   [](EventLogForm& f, Actor& a) {
                     // From 0, the arrow adds 1, the track adds the LargeChange of 3 (4), and the
                     // arrow back takes 1 off (3). The focus events come before the first step and
                     // are not repeated.
                     a.Scroll(f.VScroll1, true, false);
                     a.Scroll(f.VScroll1, true, true);
                     a.Scroll(f.VScroll1, false, false);
                   },
                   {"Text1_LostFocus", "VScroll1_GotFocus", "VScroll1_Change 1", "VScroll1_Change 4",
                    "VScroll1_Change 3"},
                   [](EventLogForm& f) { EXPECT_EQ(f.VScroll1.Value(), 3); }});

  cases.push_back({"keys on a scroll bar step, page and go to its ends",
                   [](EventLogForm& f) { f.VScroll1.SetFocus(); },
                   [](EventLogForm&, Actor& a) {
                     // Down gives 1, Page Down gives 1 + 3 = 4 and End gives the Max of 10. The
                     // next Down has nowhere to go, so it logs KeyDown without a Change. Home goes
                     // back to 0.
                     a.Press(vbKeyDown);
                     a.Press(vbKeyPageDown);
                     a.Press(vbKeyEnd);
                     a.Press(vbKeyDown);
                     a.Press(vbKeyHome);
                   },
                   {"Form_KeyDown 40", "VScroll1_KeyDown 40", "VScroll1_Change 1", "Form_KeyDown 34",
                    "VScroll1_KeyDown 34", "VScroll1_Change 4", "Form_KeyDown 35", "VScroll1_KeyDown 35",
                    "VScroll1_Change 10", "Form_KeyDown 40", "VScroll1_KeyDown 40", "Form_KeyDown 36",
                    "VScroll1_KeyDown 36", "VScroll1_Change 0"},
                   [](EventLogForm& f) { EXPECT_EQ(f.VScroll1.Value(), 0); }});

  return cases;
}

}  // namespace testui
