// The tests of the ledger form that the customer and product programs share:
// a fixture for either program's main form on the form model, and the cases
// every ledger form must pass, run by each program's test against its own
// ledger. A ledger is described by a traits type:
//
//   namespace kulmeth {
//   struct CustomerLedger {
//     using Form = SFrm_Main;
//     static constexpr ledgerform::LedgerFacts kFacts{.exe = "Kulmeth", ...};
//     ...
//   };
//   using KulmethTest = ledgerform::LedgerFormTest<CustomerLedger>;
//   }  // namespace kulmeth
//   namespace ledgerform {
//   INSTANTIATE_TYPED_TEST_SUITE_P(Kulmeth, LedgerFormCases, kulmeth::CustomerLedger);
//   }  // namespace ledgerform
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_lock.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/fileio/file_numbers.hpp"
#include "common/records/kanri_map.hpp"
#include "keyindex/keyindex.hpp"
#include "lookup/code_change.hpp"
#include "lookup/code_input.hpp"
#include "lookup/help_main.hpp"
#include "platform/codepage/codepage.hpp"
#include "platform/forms/user.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace ledgerform {

inline const char* const kAskWrite = "登録します。\r\nよろしいですか？";
inline const char* const kWritten = "登録しました。";
inline const char* const kFailed = "登録に失敗しました。";
inline const char* const kAskClose = "プログラムを終了します。\r\nよろしいですか？";
inline const char* const kAskClear = "編集中データをクリアします。\r\nよろしいですか？";

// What the cases need to know of a ledger besides its form and records.
struct LedgerFacts {
  const char* exe;
  const char* caption;
  int boxCount;
  // The button the write, copy and closing questions preselect.
  forms::MsgResult questionDefault;
  // Management-ledger records: the boxes' character kinds, the count record
  // with the index of the count.
  int32_t charKindRecord;
  int32_t countRecord;
  int countIndex;
  // The options of the number's zero fill: on, and its digits.
  int fixedDigits;
  int digits;
  int16_t indexCount;  // the key tables
  int recordSlot;      // the ledger's record file
  // A file of the ledger's set, and the start-up message when it does not open.
  const char* brokenFile;
  const char* openFailed;
  const char* listDialog;
  const char* askCopy;
};

// A value typed into a numeric box, and what comes of it: the refusal that
// names the box, or the value the record stores (as the field's decimal
// text, L::Stored).
struct DomainCase {
  int box;
  const char* typed;
  const char* result;
};

// The main form `L::Form` of a program on the form model, with its program
// folder a data folder of the ledgers fixture.
//
// `L` names: Form, kFacts (LedgerFacts), Loaded(form), CheckIndex(kind,
// report), Add(ledgers, number, name) (the record's name in box 1),
// Cleared(number) (the boxes after a clear) and ClearedByNew() (after 新規
// without a record); for the boxes' domains kRefused (the first case in a
// box that leaving changes nothing in) and kAtTheEnds (DomainCase),
// Stored(recNo, box), and AddUnusual(ledgers) (a record with fields as the
// boxes do not show them as stored; its number).
template <class L>
class LedgerFormTest : public ::testing::Test {
 protected:
  using Form = typename L::Form;

  LedgerFormTest() {
    program_ = ledgers.Folder().Root();
    ui.SetProgramFolder(program_.string());
    ui.SetExeName(L::kFacts.exe);
    Ini("[FILE]\r\nFOLDER=\r\n");
    FKeyTable = Typ_FKeyTable{};
    Fnc_SetDefaultFKeyTable(FKeyTable);
    HelpSelected = false;
    HelpRecordNo = 0;
    CodeInputNo.clear();
  }
  ~LedgerFormTest() override {
    if (form && form->IsLoaded()) form->Discard();
    ui.Verify();
    keyindex::SetYieldHook(nullptr);
  }

  void Ini(const std::string& text) {
    std::ofstream(program_ / "CommonV4.INI", std::ios::binary) << cp932::Encode(text);
  }
  void SetByte(int32_t record, int index, uint8_t value) {
    Typ_Kanri rec;
    ASSERT_TRUE(Fnc_ReadKanri(record, rec, false));
    rec.KanriByte[index] = value;
    ASSERT_TRUE(Fnc_WriteKanri(record, rec, false));
  }
  void Option(int index, uint8_t value) { SetByte(KanriRecOption, index, value); }
  // The character kind of setting item `item`.
  void Kind(int item, uint8_t kind) { SetByte(L::kFacts.charKindRecord, item, kind); }

  // Loads the form as the program starts it; the first box has the focus.
  Form& Open() {
    form = std::make_unique<Form>(ui);
    form->Show();
    EXPECT_TRUE(form->IsLoaded());
    return *form;
  }
  int32_t Loaded() { return L::Loaded(*form); }
  forms::User user() { return forms::User(*form); }
  forms::TextBox& Box(int i) { return form->Text1[i]; }
  std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (int i = 0; i < L::kFacts.boxCount; ++i) texts.push_back(Box(i).Text());
    return texts;
  }
  // Types into a box after clicking it.
  void TypeInto(int box, const std::string& text) {
    forms::User u(*form);
    u.Click(Box(box));
    Box(box).SetSelStart(0);
    Box(box).SetSelLength(forms::CharCount(Box(box).Text()));
    if (text.empty() && !Box(box).Text().empty()) u.Press(forms::vbKeyDelete);
    u.Type(text);
  }
  // The write question for the next write, answered `answer`.
  void ExpectAskWrite(forms::MsgResult answer = forms::MsgResult::Yes) {
    ui.ExpectMsgBox(kAskWrite, forms::MsgKind::Question, forms::MsgButtons::YesNo, answer, L::kFacts.questionDefault);
  }
  // The register key with its question answered Yes; `messages` follow.
  void Write(std::initializer_list<std::pair<std::string, forms::MsgKind>> messages) {
    ExpectAskWrite();
    for (const auto& [text, kind] : messages) ui.ExpectMessage(text, kind);
    user().Press(forms::vbKeyF7);
    ui.Verify();
  }
  // Every file of the data folder, byte for byte.
  struct Snapshot {
    std::map<std::string, std::string> files;
    bool operator==(const Snapshot&) const = default;
  };
  friend void PrintTo(const Snapshot& s, std::ostream* os) {
    for (const auto& [name, bytes] : s.files) *os << name << ":" << bytes.size() << " ";
  }
  Snapshot Files() {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(ledgers.Folder().DataDir())) {
      std::ifstream in(entry.path(), std::ios::binary);
      files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    return Snapshot{files};
  }
  // The ledger's record count in the management ledger.
  int32_t Count() {
    Typ_Kanri rec;
    EXPECT_TRUE(Fnc_ReadKanri(L::kFacts.countRecord, rec, false));
    return rec.KanriLong[L::kFacts.countIndex];
  }
  void ExpectIndexesSound() {
    for (int16_t kind = 0; kind < L::kFacts.indexCount; ++kind) {
      keyindex::IndexReport report;
      ASSERT_TRUE(L::CheckIndex(kind, report));
      EXPECT_TRUE(report.Ok()) << "key table " << kind + 1 << ": "
                               << (report.problems.empty() ? "" : report.problems.front().Describe());
    }
  }

  fixture::Ledgers ledgers;
  testui::ScriptedUi ui;
  std::unique_ptr<Form> form;
  std::filesystem::path program_;
};

template <class L>
class LedgerFormCases : public LedgerFormTest<L> {};

TYPED_TEST_SUITE_P(LedgerFormCases);

// ---------------------------------------------------------------------------
// Start-up and closing

TYPED_TEST_P(LedgerFormCases, StartsWithItsKeysAndCount) {
  auto& f = this->Open();
  EXPECT_EQ(f.Caption(), TypeParam::kFacts.caption);
  EXPECT_EQ(f.Command2[1].Caption(), "▲[F9]");
  EXPECT_EQ(f.Command2[0].Caption(), "▼[F10]");
  EXPECT_EQ(f.Command4.Caption(), "一覧[F3]");
  EXPECT_EQ(f.Command1.Caption(), "登録[F7]");
  EXPECT_EQ(f.Command5.Caption(), "新規[F6]");
  EXPECT_EQ(f.Command3.Caption(), "閉じる[ESC]");
  EXPECT_EQ(f.Label2.Caption(), "登録数(0件)");
  EXPECT_FALSE(f.MENU_ChangeCode.Enabled());
  EXPECT_FALSE(f.Text2.Visible());
  EXPECT_EQ(f.ActiveControl(), &f.Text1[0]);

  // ▼ and ▲ on an empty ledger change nothing.
  for (bool typed : {false, true}) {
    if (typed) this->TypeInto(2, "M6");
    const std::vector<std::string> before = this->Boxes();
    forms::User u = this->user();
    u.Press(forms::vbKeyF10);
    u.Press(forms::vbKeyF9);
    EXPECT_EQ(this->Boxes(), before);
    EXPECT_FALSE(f.MENU_ChangeCode.Enabled());
    EXPECT_EQ(this->Loaded(), 0);
  }
  f.Discard();

  // Slot 4 on a key that is neither F1-F16 nor Esc: empty brackets.
  Typ_FKeyTable keys = FKeyTable;
  keys.KeyCode[fkey::kRegister] = 'A';
  dataio::Retry retry;
  ASSERT_TRUE(dataio::WriteRecord(dataslot::kKanri, KanriRecFKey, keys, retry));
  EXPECT_EQ(this->Open().Command1.Caption(), "登録[]");
}

TYPED_TEST_P(LedgerFormCases, StartUpFailuresEndTheProgramWithTheirMessage) {
  namespace fs = std::filesystem;
  // The ledger's files cannot be opened: a folder stands where one belongs.
  Fnc_CloseAllFiles();
  const fs::path broken = fs::path(this->ledgers.Folder().DataDir()) / TypeParam::kFacts.brokenFile;
  fs::remove(broken);
  fs::create_directories(broken);
  this->ui.ExpectMessage(TypeParam::kFacts.openFailed, forms::MsgKind::Critical);
  this->form = std::make_unique<typename TypeParam::Form>(this->ui);
  this->form->Show();
  EXPECT_FALSE(this->form->IsLoaded());
  EXPECT_EQ(FileNoTable[dataslot::kKanri], 0);  // every file closed again

  // No CommonV4.INI: the data paths' own message.
  fs::remove(this->program_ / "CommonV4.INI");
  this->ui.ExpectMessage("Morvaneを先に行って下さい。", forms::MsgKind::Warning);
  this->form = std::make_unique<typename TypeParam::Form>(this->ui);
  this->form->Show();
  EXPECT_FALSE(this->form->IsLoaded());
}

TYPED_TEST_P(LedgerFormCases, ClosingAsksAndIsRefusedSilentlyWhileAWriteRuns) {
  auto& f = this->Open();
  f.WriteBusy = true;
  this->user().Press(forms::vbKeyEscape);
  EXPECT_TRUE(f.IsLoaded());
  f.WriteBusy = false;
  this->ui.ExpectMsgBox(kAskClose, forms::MsgKind::Question, forms::MsgButtons::YesNo, forms::MsgResult::No,
                        TypeParam::kFacts.questionDefault);
  this->user().Click(f.Command3);
  EXPECT_TRUE(f.IsLoaded());
  this->ui.ExpectMsgBox(kAskClose, forms::MsgKind::Question, forms::MsgButtons::YesNo, forms::MsgResult::Yes,
                        TypeParam::kFacts.questionDefault);
  this->user().Menu(f.MENU_END);
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_EQ(FileNoTable[TypeParam::kFacts.recordSlot], 0);
}

TYPED_TEST_P(LedgerFormCases, HelpAndAbout) {
  auto& f = this->Open();
  // A document the desktop cannot open: the menu says it could not open it.
  this->ui.SetOpenDocumentResult(false);
  const std::filesystem::path help = this->program_ / "HELP/HELP.HTM";
  std::filesystem::create_directories(help.parent_path());
  std::ofstream(help) << "<html></html>";
  this->ui.ExpectMessage("ヘルプファイルを開けませんでした。\r\n" + help.string(), forms::MsgKind::Information);
  this->user().Menu(f.MENU_HELP1);
  EXPECT_EQ(this->ui.OpenedDocuments(), (std::vector<std::string>{help.string()}));
  this->ui.ExpectModal("SFrm_About", [](forms::Form& about) { about.Unload(); });
  this->user().Menu(f.MENU_HELP_SUB);
}

// ---------------------------------------------------------------------------
// The number box

// The zero fill on leaving the number box (Tab) or on Enter, for a number of
// digits: the box shows `shown` and the record numbered so is recalled.
TYPED_TEST_P(LedgerFormCases, NumberIsZeroFilledAndLookedUp) {
  const int32_t stored = TypeParam::Add(this->ledgers, "00012", "ナット");
  const struct {
    uint8_t digits;
    const char* typed;
    int16_t key;
    const char* shown;
    bool found;
  } cases[] = {
      {5, "12", forms::vbKeyReturn, "00012", true},  {5, " 12 ", forms::vbKeyTab, "00012", true},
      {5, "123456", forms::vbKeyReturn, "123456", false}, {6, "345", forms::vbKeyTab, "000345", false},
      {6, "1234567", forms::vbKeyReturn, "1234567", false}, {6, " 12 ", forms::vbKeyTab, "000012", false},
  };
  this->Option(TypeParam::kFacts.fixedDigits, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " with " + std::to_string(c.digits) + " digits");
    this->Option(TypeParam::kFacts.digits, c.digits);
    auto& f = this->Open();
    // An unknown number clears the other boxes, also when they were typed.
    this->TypeInto(2, "M6");
    this->TypeInto(0, c.typed);
    if (c.key == forms::vbKeyTab) {
      this->user().Tab();
    } else {
      this->user().Press(c.key);
    }
    EXPECT_EQ(this->Box(0).Text(), c.shown);
    EXPECT_EQ(f.ActiveControl(), &this->Box(1));  // Enter moves on
    EXPECT_EQ(this->Loaded(), c.found ? stored : 0);
    EXPECT_EQ(f.MENU_ChangeCode.Enabled(), c.found);
    if (c.found) {
      EXPECT_EQ(this->Box(1).Text(), "ナット");
    } else {
      EXPECT_EQ(this->Boxes(), TypeParam::Cleared(c.shown));
    }
    f.Discard();
  }

  // An empty box: Enter stays, and so does Up.
  auto& f = this->Open();
  this->TypeInto(0, "");
  this->user().Press(forms::vbKeyReturn);
  EXPECT_EQ(f.ActiveControl(), &this->Box(0));
  this->user().Press(forms::vbKeyUp);
  EXPECT_EQ(f.ActiveControl(), &this->Box(0));

  // Without the fill the number is looked up as it is.
  this->Option(TypeParam::kFacts.fixedDigits, 0);
  f.Discard();
  this->Open();
  this->TypeInto(0, "12");
  this->user().Press(forms::vbKeyReturn);
  EXPECT_EQ(this->Box(0).Text(), "12");
  EXPECT_EQ(this->Loaded(), 0);
  this->TypeInto(0, " 12 ");
  this->user().Tab();
  EXPECT_EQ(this->Box(0).Text(), "12");
}

// Leaving the number box recalls only when the user changed it there (typed,
// pasted, emptied). A click in and out, Tab through it or Enter in it keep
// the boxes as they are, unsaved edits of a recalled record and a new record
// typed without a number alike; a number typed again, the same one
// included, is read again from the ledger.
TYPED_TEST_P(LedgerFormCases, LeavingTheNumberBoxRecallsOnlyWhatWasTypedInIt) {
  const int32_t nut = TypeParam::Add(this->ledgers, "00012", "ナット");
  const int32_t bolt = TypeParam::Add(this->ledgers, "00034", "ボルト");
  this->Option(TypeParam::kFacts.fixedDigits, 1);
  this->Option(TypeParam::kFacts.digits, 5);
  enum Start { kRecalled, kNew };
  enum Input { kNothing, kTyped, kPasted };
  enum Leave { kClick, kTab, kEnter };
  enum After { kKept, kRecord, kCleared };
  const struct {
    const char* what;
    Start start;
    Input input;
    const char* text;
    Leave leave;
    After after;
    int32_t loaded;      // kRecord: the record shown
    const char* number;  // the number box after
  } cases[] = {
      {"recalled, click in and out", kRecalled, kNothing, "", kClick, kKept, nut, "00012"},
      {"recalled, Tab through", kRecalled, kNothing, "", kTab, kKept, nut, "00012"},
      {"recalled, Enter in the box", kRecalled, kNothing, "", kEnter, kKept, nut, "00012"},
      {"recalled, same number and a click", kRecalled, kTyped, "00012", kClick, kRecord, nut, "00012"},
      {"recalled, same number short and Enter", kRecalled, kTyped, "12", kEnter, kRecord, nut, "00012"},
      {"recalled, other number and Tab", kRecalled, kTyped, "34", kTab, kRecord, bolt, "00034"},
      {"recalled, other number pasted", kRecalled, kPasted, "00034", kClick, kRecord, bolt, "00034"},
      {"recalled, emptied", kRecalled, kTyped, "", kClick, kCleared, 0, ""},
      {"recalled, unknown number", kRecalled, kTyped, "99", kEnter, kCleared, 0, "00099"},
      {"new, click in and out", kNew, kNothing, "", kClick, kKept, 0, ""},
      {"new, Tab through", kNew, kNothing, "", kTab, kKept, 0, ""},
      {"new, a number typed", kNew, kTyped, "34", kClick, kRecord, bolt, "00034"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& f = this->Open();
    forms::User u = this->user();
    if (c.start == kRecalled) {
      this->TypeInto(0, "00012");
      u.Tab();
      ASSERT_EQ(this->Loaded(), nut);
    }
    // Work not written yet, in the first box after the number and further on.
    this->TypeInto(1, "未登録の変更");
    this->TypeInto(3, "M6");
    const std::vector<std::string> before = this->Boxes();
    u.Click(this->Box(1));
    if (c.input == kTyped) this->TypeInto(0, c.text);
    if (c.input == kPasted) {
      u.Click(this->Box(0));
      u.Paste(this->Box(0), c.text);
    }
    switch (c.leave) {
      case kClick:
        if (c.input == kNothing) u.Click(this->Box(0));
        u.Click(this->Box(2));
        break;
      case kTab:
        if (c.input == kNothing) u.BackTab();
        ASSERT_EQ(f.ActiveControl(), &this->Box(0));
        u.Tab();
        break;
      case kEnter:
        if (c.input == kNothing) u.Click(this->Box(0));
        u.Press(forms::vbKeyReturn);
        EXPECT_EQ(f.ActiveControl(), &this->Box(1));
        break;
    }
    EXPECT_EQ(this->Box(0).Text(), c.number);
    switch (c.after) {
      case kKept:
        EXPECT_EQ(this->Boxes(), before);
        EXPECT_EQ(this->Loaded(), c.start == kRecalled ? nut : 0);
        break;
      case kRecord:
        EXPECT_EQ(this->Loaded(), c.loaded);
        EXPECT_EQ(this->Box(1).Text(), c.loaded == nut ? "ナット" : "ボルト");
        EXPECT_EQ(this->Box(3).Text(), "");
        break;
      case kCleared:
        EXPECT_EQ(this->Loaded(), 0);
        EXPECT_EQ(this->Boxes(), TypeParam::Cleared(c.number));
        break;
    }
    EXPECT_EQ(f.MENU_ChangeCode.Enabled(), this->Loaded() != 0);
    f.Discard();
  }

  // A number stored without the zero fill (written before it was set),
  // shown by ▲ (the last in number order): Enter in its box pads nothing
  // and reads nothing again.
  const int32_t seven = TypeParam::Add(this->ledgers, "7", "座金");
  auto& g = this->Open();
  this->user().Press(forms::vbKeyF9);
  ASSERT_EQ(this->Loaded(), seven);
  this->TypeInto(1, "未登録の変更");
  this->user().Click(this->Box(0));
  this->user().Press(forms::vbKeyReturn);
  EXPECT_EQ(this->Box(0).Text(), "7");
  EXPECT_EQ(this->Box(1).Text(), "未登録の変更");
  EXPECT_EQ(this->Loaded(), seven);
  g.Discard();

  // A one-character number typed over itself changes no text, and is read
  // again all the same.
  this->Option(TypeParam::kFacts.fixedDigits, 0);
  this->Open();
  this->TypeInto(0, "7");
  this->user().Tab();
  ASSERT_EQ(this->Loaded(), seven);
  this->TypeInto(1, "未登録の変更");
  this->TypeInto(0, "7");
  this->user().Click(this->Box(2));
  EXPECT_EQ(this->Loaded(), seven);
  EXPECT_EQ(this->Box(1).Text(), "座金");
  // A key that types nothing (Backspace in an empty box) changes nothing.
  this->TypeInto(0, "");
  this->user().Tab();
  ASSERT_EQ(this->Loaded(), 0);
  this->TypeInto(1, "新しい品");
  this->user().Click(this->Box(0));
  this->user().Press(forms::vbKeyBack);
  this->user().Click(this->Box(2));
  EXPECT_EQ(this->Box(1).Text(), "新しい品");
}

// The program's own writes of the number box are no typing: after ▼, ▲, a
// write that took the typed number, or the number change, the box holds the
// shown record's number, and leaving it reads nothing again. (Another
// workstation holds the shown record: a recall would fail and clear the
// boxes to a new record.)
TYPED_TEST_P(LedgerFormCases, TheProgramsWritesOfTheNumberBoxAreNoTyping) {
  TypeParam::Add(this->ledgers, "00012", "ナット");
  const int32_t bolt = TypeParam::Add(this->ledgers, "00034", "ボルト");
  TypeParam::Add(this->ledgers, "00056", "座金");
  using Self = std::remove_pointer_t<decltype(this)>;
  // In this order: the write renumbers 00034 to 00078, the number change
  // then to 00035.
  const struct {
    const char* what;
    const char* typed;  // in the number box, which is not left
    std::function<void(Self&)> act;
    int32_t loaded;
    const char* number;
  } cases[] = {
      {"▼", "00012", [](Self& t) { t.user().Press(forms::vbKeyF10); }, 3, "00056"},
      {"▲", "00056", [](Self& t) { t.user().Press(forms::vbKeyF9); }, 1, "00012"},
      {"write of a new number", "00078", [](Self& t) { t.Write({{kWritten, forms::MsgKind::Information}}); }, bolt,
       "00078"},
      {"number change", "00012",
       [](Self& t) {
         t.ui.template ExpectModal<SFrm_CodeChange>("SFrm_CodeChange", [](SFrm_CodeChange& dlg) {
           forms::User d(dlg);
           d.Type("00035");
           d.Click(dlg.Command1[0]);
         });
         t.ui.ExpectMessage("変更しました。", forms::MsgKind::Information);
         t.user().Menu(t.form->MENU_ChangeCode);
         t.ui.Verify();
       },
       bolt, "00035"},
  };
  std::string boltNumber = "00034";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& f = this->Open();
    this->TypeInto(0, boltNumber);
    this->user().Tab();
    ASSERT_EQ(this->Loaded(), bolt);
    this->TypeInto(0, c.typed);
    c.act(*this);
    ASSERT_EQ(f.ActiveControl(), &this->Box(0));
    ASSERT_EQ(this->Loaded(), c.loaded);
    ASSERT_EQ(this->Box(0).Text(), c.number);
    if (c.loaded == bolt) boltNumber = c.number;
    const std::vector<std::string> shown = this->Boxes();
    {
      fixture::OtherHandle other(TypeParam::kFacts.recordSlot);
      ASSERT_TRUE(other.Lock(c.loaded));
      this->user().Click(this->Box(1));
      EXPECT_EQ(this->Loaded(), c.loaded);
      EXPECT_EQ(this->Boxes(), shown);
      EXPECT_TRUE(f.MENU_ChangeCode.Enabled());
    }
    f.Discard();
  }
}

// ---------------------------------------------------------------------------
// The list, the new record, the number change

TYPED_TEST_P(LedgerFormCases, TheListLoadsThePickedRecord) {
  TypeParam::Add(this->ledgers, "00001", "A");
  const int32_t b = TypeParam::Add(this->ledgers, "00002", "B");
  auto& f = this->Open();
  this->ui.ExpectModal(TypeParam::kFacts.listDialog, [b](forms::Form& dlg) {
    HelpSelected = true;
    HelpRecordNo = b;
    dlg.Unload();
  });
  this->user().Press(forms::vbKeyF3);  // in the number box
  EXPECT_EQ(this->Loaded(), b);
  EXPECT_EQ(this->Box(0).Text(), "00002");
  EXPECT_EQ(this->Box(1).Text(), "B");
  EXPECT_TRUE(f.MENU_ChangeCode.Enabled());
  EXPECT_EQ(f.ActiveControl(), &this->Box(1));
  this->user().Press(forms::vbKeyF3);  // elsewhere the list key does nothing
  this->ui.ExpectModal(TypeParam::kFacts.listDialog, [](forms::Form& dlg) { dlg.Unload(); });
  this->user().Click(f.Command4);
  EXPECT_EQ(this->Loaded(), b);
}

TYPED_TEST_P(LedgerFormCases, AFailedReadLeavesTheShownRecord) {
  TypeParam::Add(this->ledgers, "0005", "丸山商事");
  TypeParam::Add(this->ledgers, "0099", "青葉物産");
  TypeParam::Add(this->ledgers, "0012", "黒田商店");
  auto& f = this->Open();
  this->TypeInto(0, "0005");
  this->user().Tab();
  ASSERT_EQ(this->Loaded(), 1);
  const std::vector<std::string> shown = this->Boxes();
  // Another workstation holds the records of 0012 (record 3) and 0099 (2).
  fixture::OtherHandle other(TypeParam::kFacts.recordSlot);
  ASSERT_TRUE(other.Lock(3));
  ASSERT_TRUE(other.Lock(2));
  forms::User u = this->user();
  u.Press(forms::vbKeyF10);  // next: 0012
  EXPECT_EQ(this->Loaded(), 1);
  EXPECT_EQ(this->Boxes(), shown);
  EXPECT_TRUE(f.MENU_ChangeCode.Enabled());
  this->ui.ExpectModal(TypeParam::kFacts.listDialog, [](forms::Form& dlg) {
    HelpSelected = true;
    HelpRecordNo = 2;
    dlg.Unload();
  });
  u.Click(f.Command4);
  EXPECT_EQ(this->Loaded(), 1);
  EXPECT_EQ(this->Boxes(), shown);
  // A number whose record cannot be read is taken as a new record.
  this->TypeInto(0, "0099");
  u.Tab();
  EXPECT_EQ(this->Loaded(), 0);
  EXPECT_EQ(this->Box(0).Text(), "0099");
  EXPECT_EQ(this->Box(1).Text(), "");
  EXPECT_FALSE(f.MENU_ChangeCode.Enabled());
}

// Record 3 stands past the counter with its entries, as a new save that
// stopped before its last write leaves it: recall by number, ▲▼ and the
// list never show it.
TYPED_TEST_P(LedgerFormCases, ARecordPastTheCounterIsNeverShown) {
  TypeParam::Add(this->ledgers, "00001", "A");
  TypeParam::Add(this->ledgers, "00002", "B");
  const int32_t unfinished = TypeParam::Add(this->ledgers, "00003", "C");
  Typ_Kanri counter;
  ASSERT_TRUE(Fnc_ReadKanri(TypeParam::kFacts.countRecord, counter, false));
  counter.KanriLong[TypeParam::kFacts.countIndex] = unfinished - 1;
  ASSERT_TRUE(Fnc_WriteKanri(TypeParam::kFacts.countRecord, counter, false));
  auto& f = this->Open();
  forms::User u = this->user();
  this->TypeInto(0, "00003");
  u.Tab();
  EXPECT_EQ(this->Loaded(), 0);
  EXPECT_EQ(this->Box(1).Text(), "");
  this->TypeInto(0, "00002");
  u.Tab();
  ASSERT_EQ(this->Loaded(), 2);
  u.Click(f.Command2[0]);  // ▼: 00002 is the last stored record
  EXPECT_EQ(this->Loaded(), 2);
  EXPECT_EQ(this->Box(0).Text(), "00002");
  this->ui.ExpectModal(TypeParam::kFacts.listDialog, [unfinished](forms::Form& dlg) {
    HelpSelected = true;
    HelpRecordNo = unfinished;
    dlg.Unload();
  });
  u.Click(f.Command4);
  EXPECT_EQ(this->Loaded(), 2);
  EXPECT_EQ(this->Box(0).Text(), "00002");
}

TYPED_TEST_P(LedgerFormCases, NewCopiesOrClearsAndTheClearKeyAsks) {
  TypeParam::Add(this->ledgers, "00001", "ナット");
  auto& f = this->Open();
  this->TypeInto(0, "00001");
  this->user().Tab();
  std::vector<std::string> copy = this->Boxes();
  copy[0] = "";
  // From the button while the number box has the focus: the copied record
  // is not recalled again.
  this->ui.ExpectMsgBox(TypeParam::kFacts.askCopy, forms::MsgKind::Plain, forms::MsgButtons::YesNo, forms::MsgResult::Yes,
                        TypeParam::kFacts.questionDefault);
  this->user().Click(this->Box(0));
  this->user().Click(f.Command5);
  EXPECT_EQ(this->Boxes(), copy);
  EXPECT_EQ(f.ActiveControl(), &this->Box(1));
  EXPECT_EQ(this->Loaded(), 0);
  EXPECT_FALSE(f.MENU_ChangeCode.Enabled());

  // No (from the menu): a clear.
  this->TypeInto(0, "00001");
  this->user().Tab();
  this->ui.ExpectMsgBox(TypeParam::kFacts.askCopy, forms::MsgKind::Plain, forms::MsgButtons::YesNo, forms::MsgResult::No,
                        TypeParam::kFacts.questionDefault);
  this->user().Menu(f.MENU_NEW);
  EXPECT_EQ(this->Boxes(), TypeParam::ClearedByNew());
  EXPECT_EQ(this->Loaded(), 0);
  EXPECT_FALSE(f.MENU_ChangeCode.Enabled());
  EXPECT_EQ(f.ActiveControl(), &this->Box(0));

  // The clear key asks also with nothing loaded, No preselected.
  this->TypeInto(1, "x");
  this->ui.ExpectMsgBox(kAskClear, forms::MsgKind::Question, forms::MsgButtons::YesNo, forms::MsgResult::No,
                        forms::MsgResult::No);
  this->user().Press(forms::vbKeyF6);
  EXPECT_EQ(this->Box(1).Text(), "x");
  this->ui.ExpectMsgBox(kAskClear, forms::MsgKind::Question, forms::MsgButtons::YesNo, forms::MsgResult::Yes,
                        forms::MsgResult::No);
  this->user().Press(forms::vbKeyF6);
  EXPECT_EQ(this->Boxes(), TypeParam::Cleared({}));
  EXPECT_EQ(f.ActiveControl(), &this->Box(0));
}

TYPED_TEST_P(LedgerFormCases, TheNumberChangeShowsTheNewNumberOfTheSameRecord) {
  TypeParam::Add(this->ledgers, "00010", "ナット");
  const int32_t recNo = TypeParam::Add(this->ledgers, "00120", "ボルト");
  auto& f = this->Open();
  this->user().Menu(f.MENU_ChangeCode);  // nothing loaded: the item does nothing
  this->TypeInto(0, "00120");
  this->user().Tab();
  this->TypeInto(1, "未登録の変更");  // an edit not written: overwritten by the reload
  this->ui.template ExpectModal<SFrm_CodeChange>("SFrm_CodeChange", [recNo](SFrm_CodeChange& dlg) {
    EXPECT_EQ(CodeChangeRecNo, recNo);
    EXPECT_EQ(dlg.Text1[0].Text(), "00120");
    forms::User u(dlg);
    u.Type("00005");
    u.Click(dlg.Command1[0]);
  });
  this->ui.ExpectMessage("変更しました。", forms::MsgKind::Information);
  this->user().Menu(f.MENU_ChangeCode);
  this->ui.Verify();
  EXPECT_TRUE(CodeChangeDone);
  EXPECT_EQ(this->Box(0).Text(), "00005");
  EXPECT_EQ(this->Box(1).Text(), "ボルト");
  EXPECT_EQ(this->Loaded(), recNo);
  EXPECT_TRUE(f.MENU_ChangeCode.Enabled());
  this->ExpectIndexesSound();
}

// 得意先№変更 and 商品№変更 complete the new number as the number box
// completes a typed one: it is found again by the number typed, and the
// shown number and another record's number, typed short, are refused.
TYPED_TEST_P(LedgerFormCases, TheNumberChangeZeroFillsTheNewNumber) {
  const int32_t four = TypeParam::Add(this->ledgers, "00004", "ナット");
  TypeParam::Add(this->ledgers, "00012", "ボルト");
  this->Option(TypeParam::kFacts.fixedDigits, 1);
  this->Option(TypeParam::kFacts.digits, 5);
  auto& f = this->Open();
  this->TypeInto(0, "4");
  this->user().Tab();
  ASSERT_EQ(this->Loaded(), four);
  const auto before = this->Files();
  using Dialog = SFrm_CodeChange;
  // The shown number typed short: the dialog stays with the completed number.
  this->ui.template ExpectModal<Dialog>("SFrm_CodeChange", [this](Dialog& dlg) {
    forms::User u(dlg);
    u.Type("4");
    this->ui.ExpectMessage("同じ番号です。", forms::MsgKind::Warning);
    u.Click(dlg.Command1[0]);
    EXPECT_TRUE(dlg.IsLoaded());
    EXPECT_EQ(dlg.Text1[1].Text(), "00004");
    u.Click(dlg.Command1[1]);
  });
  this->user().Menu(f.MENU_ChangeCode);
  this->ui.Verify();
  // Another record's number typed short.
  const std::string duplicate = TypeParam::kFacts.recordSlot == dataslot::kTokui ? "同一得意先№が存在します。"
                                                                                   : "同一商品№が存在します。";
  this->ui.template ExpectModal<Dialog>("SFrm_CodeChange", [](Dialog& dlg) {
    forms::User u(dlg);
    u.Type("12");
    u.Click(dlg.Command1[0]);
  });
  this->ui.ExpectMessage(duplicate, forms::MsgKind::Warning);
  this->user().Menu(f.MENU_ChangeCode);
  this->ui.Verify();
  EXPECT_EQ(this->Files(), before);
  // A free number typed short.
  this->ui.template ExpectModal<Dialog>("SFrm_CodeChange", [](Dialog& dlg) {
    forms::User u(dlg);
    u.Type("9");
    u.Click(dlg.Command1[0]);
  });
  this->ui.ExpectMessage("変更しました。", forms::MsgKind::Information);
  this->user().Menu(f.MENU_ChangeCode);
  this->ui.Verify();
  EXPECT_EQ(this->Box(0).Text(), "00009");
  this->ExpectIndexesSound();
  // Typed as the user knows it, the number finds the renumbered record; the
  // old number is free.
  f.Discard();
  this->Open();
  this->TypeInto(0, "9");
  this->user().Tab();
  EXPECT_EQ(this->Loaded(), four);
  EXPECT_EQ(this->Box(1).Text(), "ナット");
  this->TypeInto(0, "4");
  this->user().Tab();
  EXPECT_EQ(this->Loaded(), 0);
  EXPECT_EQ(this->Box(0).Text(), "00004");

  // The write key with a number typed short and not left writes it as the
  // box completes it, so that the number typed finds it again.
  this->form->Discard();
  this->Open();
  this->TypeInto(1, "座金");
  this->TypeInto(0, "7");
  this->Write({{kWritten, forms::MsgKind::Information}});
  EXPECT_EQ(this->Box(0).Text(), "00007");
  this->form->Discard();
  this->Open();
  this->TypeInto(0, "7");
  this->user().Tab();
  EXPECT_NE(this->Loaded(), 0);
  EXPECT_EQ(this->Box(1).Text(), "座金");
  this->ExpectIndexesSound();
}

// ---------------------------------------------------------------------------
// The boxes' domains

// A value outside its box's domain is refused by 登録, after the question:
// the box is named, gets the focus and keeps the value, nothing is written.
// The first refusal comes while another box has the focus, the others with
// the focus in the box (the write key leaves no box).
TYPED_TEST_P(LedgerFormCases, AValueOutsideItsBoxsDomainIsRefused) {
  TypeParam::Add(this->ledgers, "00001", "ナット");
  auto& f = this->Open();
  this->TypeInto(0, "00001");
  this->user().Tab();
  ASSERT_EQ(this->Loaded(), 1);
  bool first = true;
  for (const DomainCase& c : TypeParam::kRefused) {
    SCOPED_TRACE(std::to_string(c.box) + " \"" + c.typed + "\"");
    const auto before = this->Files();
    const std::string old = this->Box(c.box).Text();
    this->TypeInto(c.box, c.typed);
    if (first) this->user().Click(this->Box(1));
    first = false;
    this->Write({{c.result, forms::MsgKind::Warning}});
    EXPECT_EQ(f.ActiveControl(), &this->Box(c.box));
    EXPECT_EQ(this->Box(c.box).Text(), c.typed);
    EXPECT_EQ(this->Files(), before);
    EXPECT_EQ(this->Loaded(), 1);
    EXPECT_TRUE(f.Command1.Enabled());
    EXPECT_FALSE(f.Text2.Visible());
    this->TypeInto(c.box, old);
  }

  // A number typed and not left, then a refusal: the focus moves to the
  // box without a recall, and the next write takes the number.
  const DomainCase& c = TypeParam::kRefused[0];
  const std::string old = this->Box(c.box).Text();
  this->TypeInto(c.box, c.typed);
  this->TypeInto(1, "未登録の変更");
  this->TypeInto(0, "00002");
  this->Write({{c.result, forms::MsgKind::Warning}});
  EXPECT_EQ(f.ActiveControl(), &this->Box(c.box));
  EXPECT_EQ(this->Loaded(), 1);
  EXPECT_EQ(this->Box(0).Text(), "00002");
  EXPECT_EQ(this->Box(1).Text(), "未登録の変更");
  this->TypeInto(c.box, old);
  this->Write({{kWritten, forms::MsgKind::Information}});
  EXPECT_EQ(this->Loaded(), 1);
  EXPECT_EQ(this->Count(), 1);
  this->TypeInto(0, "00002");
  this->user().Tab();
  EXPECT_EQ(this->Loaded(), 1);
  EXPECT_EQ(this->Box(1).Text(), "未登録の変更");
}

// The values at the ends of each domain are stored as they were typed.
TYPED_TEST_P(LedgerFormCases, TheEndsOfEachDomainAreStored) {
  TypeParam::Add(this->ledgers, "00001", "ナット");
  this->Open();
  this->TypeInto(0, "00001");
  this->user().Tab();
  ASSERT_EQ(this->Loaded(), 1);
  for (const DomainCase& c : TypeParam::kAtTheEnds) {
    SCOPED_TRACE(std::to_string(c.box) + " \"" + c.typed + "\"");
    this->TypeInto(c.box, c.typed);
    this->Write({{kWritten, forms::MsgKind::Information}});
    EXPECT_EQ(TypeParam::Stored(1, c.box), c.result);
  }
}

// A record recalled and stored again without a change keeps every byte of
// every file, also where its boxes show its fields otherwise than stored.
TYPED_TEST_P(LedgerFormCases, ARecalledRecordStoredUnchangedKeepsItsBytes) {
  const std::string number = TypeParam::AddUnusual(this->ledgers);
  this->Open();
  this->TypeInto(0, number);
  this->user().Tab();
  ASSERT_NE(this->Loaded(), 0);
  const auto before = this->Files();
  this->Write({{kWritten, forms::MsgKind::Information}});
  EXPECT_EQ(this->Files(), before);
}

// ---------------------------------------------------------------------------
// Write

TYPED_TEST_P(LedgerFormCases, NothingButRepaintingRunsWhileAWriteYields) {
  for (const char* number : {"00001", "00002", "00003"}) TypeParam::Add(this->ledgers, number, std::string("P") + number);
  auto& f = this->Open();
  this->TypeInto(0, "00004");
  this->user().Tab();
  this->TypeInto(1, "A");  // first in name order: the name table moves entries
  std::vector<bool> busy;
  this->ui.OnDoEventsWithoutInput(
      [&](int) { busy.push_back(f.WriteBusy && f.Text2.Visible() && !f.Command1.Enabled()); });
  this->Write({{kWritten, forms::MsgKind::Information}});
  ASSERT_FALSE(busy.empty());
  for (bool b : busy) EXPECT_TRUE(b);
  EXPECT_EQ(this->ui.DoEventsCount(), 0);
  EXPECT_FALSE(f.WriteBusy);
  EXPECT_FALSE(f.Text2.Visible());
  EXPECT_TRUE(f.Command1.Enabled());
  this->ExpectIndexesSound();
}

// The register question answered No writes nothing; the options clear the
// form after a write and make Enter in the last box write.
TYPED_TEST_P(LedgerFormCases, WriteFollowsItsOptions) {
  auto& f = this->Open();
  this->TypeInto(0, "00001");
  this->user().Tab();
  this->TypeInto(1, "ナット");
  this->ExpectAskWrite(forms::MsgResult::No);
  this->user().Click(f.Command1);
  EXPECT_EQ(this->Count(), 0);
  EXPECT_TRUE(f.Command1.Enabled());

  // Byte 0 = 0: the record stays shown.
  this->Write({{kWritten, forms::MsgKind::Information}});
  EXPECT_EQ(this->Loaded(), 1);
  EXPECT_TRUE(f.MENU_ChangeCode.Enabled());
  EXPECT_EQ(this->Box(1).Text(), "ナット");
  EXPECT_EQ(f.Label2.Caption(), "登録数(1件)");
  EXPECT_EQ(f.ActiveControl(), &this->Box(0));
  EXPECT_FALSE(f.Text2.Visible());
  EXPECT_TRUE(f.Command1.Enabled());
  f.Discard();

  // Byte 1 = 0: Enter in the last box stays there.
  this->Open();
  const int last = TypeParam::kFacts.boxCount - 1;
  this->user().Click(this->Box(last));
  this->user().Press(forms::vbKeyReturn);
  EXPECT_EQ(this->form->ActiveControl(), &this->Box(last));
  this->form->Discard();

  // Byte 0 = 1 and byte 1 = 1: Enter in the last box asks, and the boxes
  // are cleared after the write.
  this->Option(kanri_option::kClearAfterSave, 1);
  this->Option(kanri_option::kSaveOnLastEnter, 1);
  this->Open();
  this->TypeInto(0, "00002");
  this->user().Tab();
  this->TypeInto(1, "ボルト");
  this->user().Click(this->Box(last));
  this->ExpectAskWrite(forms::MsgResult::No);
  this->user().Press(forms::vbKeyReturn);
  EXPECT_EQ(this->Count(), 1);
  this->ExpectAskWrite();
  this->ui.ExpectMessage(kWritten, forms::MsgKind::Information);
  this->user().Press(forms::vbKeyReturn);
  this->ui.Verify();
  EXPECT_EQ(this->Boxes(), TypeParam::Cleared({}));
  EXPECT_EQ(this->form->Label2.Caption(), "登録数(2件)");
  EXPECT_EQ(this->form->ActiveControl(), &this->Box(0));
  EXPECT_EQ(this->Loaded(), 0);
  EXPECT_FALSE(this->form->MENU_ChangeCode.Enabled());
  this->ExpectIndexesSound();
}

// Another workstation's program holds the ledger's counter record longer
// than a save waits for it: the save waits for it once, within the writers'
// bound (dataio::LockWait::Bounded), writes nothing and says so, and the
// count keeps what it showed without a second wait for the record. The
// waits are counted through the wait hook, then slept for real: the save
// lasts at least the bound.
TYPED_TEST_P(LedgerFormCases, ASaveWaitsOnceForTheCounterHeldByAnotherProgram) {
  TypeParam::Add(this->ledgers, "00001", "ナット");
  auto& f = this->Open();
  this->TypeInto(0, "00002");
  this->user().Tab();
  this->TypeInto(1, "ボルト");
  const auto before = this->Files();
  fixture::DataFolder& folder = this->ledgers.Folder();
  fixture::OtherProcessLock other(dataslot::kKanri, TypeParam::kFacts.countRecord);
  ASSERT_TRUE(other.Held());
  folder.waits.clear();
  this->Write({{kFailed, forms::MsgKind::Critical}});
  EXPECT_EQ(folder.waits, std::vector<int32_t>(dataio::kLockWaits, 10));
  EXPECT_EQ(f.Label2.Caption(), "登録数(1件)");

  folder.SleepOnWaits(true);
  const auto start = std::chrono::steady_clock::now();
  this->Write({{kFailed, forms::MsgKind::Critical}});
  const auto took = std::chrono::steady_clock::now() - start;
  folder.SleepOnWaits(false);
  EXPECT_GE(took, std::chrono::milliseconds(dataio::kCounterLockWaitMs));
  // How far past the bound it ends is measured by bench/counter_wait_bench.
  EXPECT_EQ(this->Files(), before);

  // The record free again: the same save goes through, and the count is the
  // one it stored.
  other.Release();
  folder.waits.clear();
  this->Write({{kWritten, forms::MsgKind::Information}});
  EXPECT_TRUE(folder.waits.empty());
  EXPECT_EQ(f.Label2.Caption(), "登録数(2件)");
  EXPECT_EQ(this->Count(), 2);
}

REGISTER_TYPED_TEST_SUITE_P(LedgerFormCases, StartsWithItsKeysAndCount, StartUpFailuresEndTheProgramWithTheirMessage,
                            ClosingAsksAndIsRefusedSilentlyWhileAWriteRuns, HelpAndAbout, NumberIsZeroFilledAndLookedUp,
                            LeavingTheNumberBoxRecallsOnlyWhatWasTypedInIt, TheProgramsWritesOfTheNumberBoxAreNoTyping,
                            TheListLoadsThePickedRecord, AFailedReadLeavesTheShownRecord, ARecordPastTheCounterIsNeverShown,
                            NewCopiesOrClearsAndTheClearKeyAsks, TheNumberChangeShowsTheNewNumberOfTheSameRecord,
                            TheNumberChangeZeroFillsTheNewNumber, AValueOutsideItsBoxsDomainIsRefused,
                            TheEndsOfEachDomainAreStored, ARecalledRecordStoredUnchangedKeepsItsBytes,
                            NothingButRepaintingRunsWhileAWriteYields, WriteFollowsItsOptions,
                            ASaveWaitsOnceForTheCounterHeldByAnotherProgram);

}  // namespace ledgerform
