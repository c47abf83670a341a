// The main form that the customer and product programs share: one record of
// a ledger shown in a column of boxes, recalled by its number, from the
// ledger's list or in number order (▲▼), written by the ledger's writer,
// renumbered, cleared or copied as a new record; with the boxes' input rules
// from the management ledger, the function keys, a busy band while a write
// runs, the record count, help and closing.
//
// A ledger describes itself in a LedgerFormDescription (texts, places, box
// table, files, settings records, searches) and derives from LedgerForm for
// what only it has: its record buffers, its writer and any controls of its
// own. The derived constructor calls DeclareForm once, with the controls it
// adds after the boxes and in the help menu.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/currency.hpp"
#include "common/records/domains.hpp"
#include "common/records/kanri.hpp"
#include "common/text/ledger_number.hpp"
#include "lookup/code_change.hpp"
#include "platform/forms/forms.hpp"

namespace keyindex {
struct SavedCount;
}  // namespace keyindex

namespace lookup {

// The values a numeric box takes: those of its record field, from the
// ledgers' table of domains (common/records/domains.hpp). `rule` completes
// the refusal "<label>は<rule>で入力して下さい。".
using LedgerBoxDomain = FieldDomain;

// One box of a ledger form, with its label.
struct LedgerBox {
  const char* label;         // caption of Label1(i); nullptr: the box has none
  int32_t bytes;             // CP932 bytes kept while typing
  int maxLength;             // characters
  int item;                  // its setting item of the IME-mode and character-kind records
  const char* cleared;       // the text of a cleared box (Fnc_ClearData)
  const char* clearedByNew;  // the text 新規 clears it to; nullptr: `cleared`
  int left, top, width;
  const char* toolTip;
  int labelLeft;             // left of the label
  bool rightAligned;
  // The values the box takes; nullptr: any text. Every box is checked
  // against its domain before a write, which stores the value shown.
  const LedgerBoxDomain* domain = nullptr;
};

// A control's place in twips.
struct LedgerPlace {
  int left, top, width, height;
};

// A search of the ledger's key tables, as Fnc_SearchCustomer.
using LedgerSearch = bool (*)(int16_t keyNo, int32_t maxCount, int32_t match, const std::string& key,
                              std::vector<std::string>& keys, std::vector<std::string>& names,
                              std::vector<int32_t>& recNos, int32_t& count, int32_t& pos);

// Everything in which the ledger forms differ but their records and writer.
struct LedgerFormDescription {
  const char* caption;  // the form's caption, the program title
  int clientWidth, clientHeight;
  std::span<const LedgerBox> boxes;
  // ▼, ▲, 一覧, 登録, 閉じる, 新規, the count label, the busy band, the status bar.
  LedgerPlace next, previous, list, save, close, fresh, count, busy, statusBar;
  const char* nextTip;      // "得意先№順で次の得意先を呼び出します。"
  const char* previousTip;
  const char* listTip;
  const char* countDesign;  // the count label's text until the count is read
  const char* changeCodeCaption;
  // Start-up: the ledger's files and the message when they do not open.
  bool (*openFiles)();
  const char* openFailed;
  // Management-ledger records: the boxes' IME modes and character kinds,
  // and the record whose KanriLong(countIndex) counts the ledger's records.
  int32_t imeRecord, charKindRecord, countRecord;
  int countIndex;
  LedgerNo numberLedger;  // the zero fill of the number box
  CodeChangeLedger codeChangeLedger;
  LedgerSearch search;                           // key table 0 is the number table
  bool (*firstLast)(int16_t dir, int32_t& recNo);  // Fnc_GetFirstLastCustomer
  bool (*nextPrev)(int16_t dir, int32_t recNo, int32_t& next);
  const char* askCopy;  // 新規 with a record loaded: "読込得意先の内容を新規データにしますか？"
  // The button the write, copy and closing questions preselect.
  forms::MsgResult questionDefault;
  // Up in a box is consumed (also in the number box, where it moves nothing).
  bool upKeyConsumed;
  // The focus goes to the number box also after a failed write.
  bool focusNumberAfterFailedWrite;
  // Whether a record number is stored (Fnc_CustomerStored): a record is shown
  // only then. nullptr: every record the searches give is.
  bool (*stored)(int32_t recNo, bool& stored) = nullptr;
};

class LedgerForm : public forms::Form {
 public:
  forms::ControlArray<forms::Label> Label1;            // the box labels, by box number
  forms::ControlArray<forms::TextBox> Text1;           // the boxes
  forms::ControlArray<forms::CommandButton> Command2;  // (0) ▼ next, (1) ▲ previous
  forms::CommandButton Command4;                       // 一覧
  forms::CommandButton Command1;                       // 登録
  forms::CommandButton Command3;                       // 閉じる
  forms::CommandButton Command5;                       // 新規
  forms::Label Label2;                                 // 登録数(n件)
  forms::TextBox Text2;                                // 登録中です。 while a write runs
  forms::StatusBar StatusBar1;

  forms::Menu MENU01;
  forms::Menu MENU_WRITE;
  forms::Menu MENU_NEW;
  forms::Menu MENU_NO;
  forms::Menu MENU_END;
  forms::Menu MENU_OPTION;
  forms::Menu MENU_ChangeCode;
  forms::Menu MENU_HELP;
  forms::Menu MENU_HELP1;
  forms::Menu MENU_H1;
  forms::Menu MENU_HELP_SUB;

  // Settings read at start-up: the IME-mode, character-kind and option
  // records of the management ledger (a record that cannot be read: blank).
  Typ_Kanri ImeModeData{};
  Typ_Kanri CharKindData{};
  Typ_Kanri OptionData{};
  // True while a write runs.
  bool WriteBusy = false;

  bool Fnc_SetFKeyDisp();
  // Every box to its cleared text.
  bool Fnc_ClearData();
  // The count label from the count record; a count that cannot be read (the
  // record held by a writer elsewhere) leaves the label as it was.
  bool Fnc_DispDataCount();
  // The count label after a write: the count its transaction held under the
  // counter lock, without a read; the label as it was where the transaction
  // did not read the counter (the record held elsewhere: the write has
  // waited for it once already); read as Fnc_DispDataCount where the write
  // stopped before its transaction.
  void ShowSavedCount(const keyindex::SavedCount& seen);
  bool Fnc_SetNextFocus(int index);
  bool Fnc_SetBeforeFoucs(int index);
  // What each box is (Text1(i) is box i): its bytes, tooltip and domain.
  std::span<const LedgerBox> Boxes() const { return d_.boxes; }

 protected:
  // `description` outlives the form (a constant of the program).
  LedgerForm(forms::Services& ui, const LedgerFormDescription& description);

  // Declares the boxes, the buttons, the band, the status bar and the menus
  // in their order and connects the shared handlers. `afterBoxes` declares
  // the ledger's own controls that follow the boxes in tab order;
  // `helpItems` its own items of the help menu after the help document.
  void DeclareForm(const std::function<void()>& afterBoxes = {}, const std::function<void()>& helpItems = {});

  // The record number of the record shown, 0 for a new one.
  virtual int32_t& LoadedRecord() = 0;
  // Reads record `recNo` into the buffers and shows it; false (everything
  // as it was) when a read fails.
  virtual bool ReadAndShow(int32_t recNo) = 0;
  // The buffers of a new record (blank).
  virtual void BlankBuffers() = 0;
  // The buffers' reserved fields zeroed: a copy is stored as a new record.
  virtual void ClearReserved() = 0;
  // The write of the record shown, after the question: its messages, the
  // record number and the number change menu of a stored record, the count.
  virtual bool WriteShown() = 0;
  // Shows the ledger's list dialog modally (HelpSelected, HelpRecordNo).
  virtual void ShowListDialog() = 0;
  // After the number change: shows the renumbered record again.
  virtual void ShowRenumbered();
  // The ledger's own steps: after the settings are read at start-up; when
  // a box loses the focus (after the recall of the number box); when the
  // user (not the program) changed a box; on Enter in a box; after the
  // boxes were cleared.
  virtual void SettingsRead() {}
  virtual void BoxLeft(int /*index*/) {}
  virtual void BoxTyped(int /*index*/) {}
  virtual void EnterPressed(int /*index*/) {}
  virtual void BoxesCleared() {}

  // The zero fill of the number in box `index`.
  bool FillNumber(int index);
  // Shows record `recNo` (read afresh) as the loaded one; a failed read
  // leaves everything as it was.
  bool ShowRecord(int32_t recNo);
  // Puts a text into a box from the program (not typed by the user).
  void SetBox(int index, const std::string& text);
  const LedgerFormDescription& Description() const { return d_; }
  int BoxCount() const { return static_cast<int>(d_.boxes.size()); }

 private:
  void Form_Load();
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void Form_Unload(bool& cancel);
  void Text1_Change(int index);
  void Text1_GotFocus(int index);
  void Text1_LostFocus(int index);
  // What leaving box `index` does to its text (the number box padded, not
  // recalled; a ledger's own leave step), the focus staying: the write runs
  // it first (the form model's LeaveInPlace) when its key, the menu or
  // Enter starts it inside the box, and stores the value that leaving the
  // box shows.
  void Text1_LeaveInPlace(int index);
  void Text1_KeyDown(int index, int16_t& keyCode, int16_t shift);
  void Text1_KeyPress(int index, int16_t& keyAscii);
  void Command1_Click();
  void Command2_Click(int index);
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();
  void MENU_ChangeCode_Click();
  void MENU_HELP1_Click();
  void MENU_HELP_SUB_Click();

  // No record loaded: record number 0, the number change menu off, blank buffers.
  void ForgetRecord();
  void ShowCount(int32_t count);
  void AskClear();
  void Recall();
  // Every box against its domain, in box order: the first that holds no
  // value of it is named in a warning and gets the focus; false then.
  bool BoxesHoldTheirDomains();

  const LedgerFormDescription& d_;
  bool text1Changing_ = false;
  // Set while the program itself writes a box.
  bool showing_ = false;
  // Set when the program ends without asking (another copy runs, start-up failed).
  bool ending_ = false;
};

}  // namespace lookup
