// The main form the slip, customer and product exports share: a search item
// with a range, the column pattern and the output level, 出力 and 閉じる/中断,
// a progress bar and a status bar, the file, tool and help menus; start-up,
// range input, function keys, the busy state, the focus colour and Enter,
// the closing questions, and the run: check the column list, search, check
// the limits, ask, write the sheet one record per event-loop turn with an
// abort between records, decorate, show, close.
//
// A program derives its SFrm_Main from it: its constructor lays out the
// controls with the Add* helpers in tab order (adding its own between them)
// and the hooks below give what differs: the file sets it opens, its search
// items, its search, limits and writer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "apps/export/xls/xls_export.hpp"
#include "common/records/currency.hpp"
#include "common/records/kanri2_map.hpp"
#include "common/text/ledger_number.hpp"
#include "platform/forms/forms.hpp"
#include "platform/sheet/backend.hpp"

// One entry of the search-key box: its name, kind ('N' digits, 'S' free
// text, 'D' a date), byte limit of the range boxes and display format.
struct XlsSearchItem {
  std::string name;
  char kind = 'N';
  int32_t length = 0;
  std::string format;
};

// What a search found: the records in output order and, for slips, their
// lines in all.
struct XlsFound {
  std::vector<int32_t> recNos;
  int32_t count = 0;
  Currency lineTotal;
};

// How a sheet start ended.
enum class XlsStartResult { Started, NoItems, NoWorkbook };

// What became of one record of a run: its rows are on the sheet (or
// buffered), it could not be read and gives none, or the run cannot go on.
enum class XlsRecordResult { Added, Skipped, Failed };

// What the program's environment gives its main form: where the sheet goes
// and the clock that names it.
struct XlsExportEnv {
  sheet::Backend* backend = nullptr;
  XlsClock clock = Fnc_XlsSystemTime;
};

class XlsExportForm : public forms::Form {
 public:
  forms::Frame Fram_PrintRange;
  forms::ControlArray<forms::Label> Lbl_Name;
  forms::ComboBox Cmb_SearchItem;
  forms::ControlArray<forms::TextBox> Txt_Range;
  forms::Label Lbl_Wave;
  forms::Frame Fram_Pattern;
  forms::ControlArray<forms::OptionButton> Opt_Pattern;
  forms::Frame Fram_OutLevel;
  forms::ControlArray<forms::OptionButton> Opt_OutLevel;
  forms::CommandButton Cmd_Print;
  forms::CommandButton Cmd_Cancel;
  forms::ProgressBar PBar_Print;
  forms::StatusBar SBar_Bottom;

  forms::Menu Mnu_File;
  forms::ControlArray<forms::Menu> Mnu_File_Sub;  // 0 出力, 1 separator, 99 閉じる
  forms::Menu Mnu_Tool;
  forms::ControlArray<forms::Menu> Mnu_Tool_Sub;  // 0 column lists, 99 output settings
  forms::Menu Mnu_Help;
  forms::Menu MENU_HELP1;
  forms::Menu MENU_H1;
  forms::ControlArray<forms::Menu> Mnu_Help_Sub;  // 0 version

  // Captions with the keys of functions 2 and 9: 出力[F4], 閉じる[ESC] and
  // while running 中断[ESC].
  virtual bool Fnc_SetFKeyDisp();
  // Idle (true) or running (false): the status text cleared; 中断 and the
  // progress bar while running; every other control and top menu enabled
  // with the flag, the menu items left as they are.
  void Fnc_SetControlsEnabled(bool enabled);
  void Fnc_MoveNextControl();

  bool Running() const { return running_; }
  bool AbortRequested() const { return abort_; }
  int CurrentSearchItem() const { return current_; }
  const std::vector<XlsSearchItem>& SearchItems() const { return items_; }
  XlsExport& Xls() { return xls_; }

  // The run (also 出力 in the file menu and the key of function 2).
  void Cmd_Print_Click();

 protected:
  XlsExportForm(forms::Services& ui, std::string caption, const XlsExportEnv& env);

  // Layout helpers, in tab order. Places are twips inside the form or frame.
  void AddRangeControls(int comboWidth);
  void AddOptionGroup(forms::Frame& frame, const char* frameName, forms::ControlArray<forms::OptionButton>& group,
                      const char* name, int top, const char* caption, const char* captions[2], const char* tip);
  void AddPatternAndLevel(int patternTop, int levelTop);
  void AddButtonsAndBars(int buttonTop, int barTop, int clientHeight);
  // The file menu, then the tool menu's head and the help menu; a program
  // adds its tool entries between AddToolMenu and AddHelpMenu.
  void AddFileMenu();
  void AddToolMenu();
  void AddHelpMenu();
  // Connects the events of the common controls and the form.
  void ConnectEvents();

  // The search-key box's choice: the boxes' maximum length, emptied, or
  // today's date for a date item. Choosing the item laid out already keeps
  // the boxes as they are.
  void Cmb_SearchItem_Click();
  // Lays out the current item again (the boxes emptied), as after a dialog.
  void RelayoutSearchItem();

  // What differs between the programs.
  // The data files the program opens, each with its message when it cannot.
  struct FileSet {
    bool (*open)();
    const char* failure;
  };
  virtual std::vector<FileSet> FileSets() const = 0;
  // "伝票", "得意先", "商品" in the messages.
  virtual std::string Noun() const = 0;
  // The sheet's name before its date and time: the program's name.
  virtual std::string SheetPrefix() const = 0;
  virtual XlsStartResult StartSheet(const std::string& sheetName) = 0;
  virtual XlsRecordResult AddRecord(int32_t recNo, const XlsFound& found, int32_t index) = 0;
  // After the last record: the rows still buffered go to the sheet.
  virtual void EndRows() = 0;

  // The search-key box: its entries, the one chosen at start-up.
  virtual std::vector<XlsSearchItem> SearchItemTable() const { return {}; }
  virtual int DefaultSearchItem() const { return 0; }
  // The inputs at start-up (after the files): the search-key box filled and
  // its default chosen.
  virtual void SetUpInputs();
  // The options chosen at start-up: pattern 1 and no decoration.
  virtual void SelectDefaultOptions();
  // Shows or hides the range boxes for an item (after the common layout).
  virtual void LayoutRangeBoxes(int /*index*/) {}
  // The entry that rules range box `index`: the current search item.
  virtual const XlsSearchItem* RangeItem(int index) const;
  // The ledger whose numbers search item `item`'s range boxes hold, zero
  // filled as that ledger's number box fills them; none by default.
  virtual std::optional<LedgerNo> RangeNumberLedger(int /*item*/) const { return std::nullopt; }
  // The key of function 1.
  virtual void ListKey() {}
  // Before the sheet: the column list checked, the search, its messages and
  // limits, and the question. False ends the run there.
  virtual bool PrepareRun(XlsFound& found);
  // The list of columns the run will use; nullptr: none to check.
  virtual const Kanri2XlsList* ItemList() const { return nullptr; }
  virtual bool Search(XlsFound& /*found*/) { return false; }
  // The message of a search result above the limit; "" within it.
  virtual std::string LimitMessage(const XlsFound& /*found*/) const { return {}; }
  // The print style, and handing the sheet to the desktop.
  virtual void DecorateSheet() { xls_.Fnc_XlsDecorate(); }
  virtual bool ShowSheet() { return xls_.Fnc_XlsShow(); }

  int PatternIndex() const;
  std::string RangeText(int index) const { return Txt_Range[index].Text(); }

 private:
  void Form_Load();
  void Form_Unload(bool& cancel);
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void Cmd_Cancel_Click();
  void Txt_Range_KeyPress(int index, int16_t& keyAscii);
  void Txt_Range_Change(int index);
  void Txt_Range_GotFocus(int index);
  void Txt_Range_LostFocus(int index);
  // Zero-fills range box `index` when it holds ledger numbers.
  void PadRangeNumber(int index);
  void Run();
  // The end message of a run whose sheet was written: the records left out,
  // a sheet the desktop did not open, and the file's path.
  void ShowFinished(int32_t missing);
  void EndProgram();

 protected:
  XlsExport xls_;

 private:
  std::vector<XlsSearchItem> items_;
  int current_ = -1;
  bool running_ = false;
  bool abort_ = false;
  bool ending_ = false;
  std::string idleCaption_;
  std::string busyCaption_;
};

// The messages the three programs share.
inline constexpr const char* kMsgNoItems = "出力項目が設定されていません。";
inline constexpr const char* kMsgNoFile = "出力ファイルを作成できませんでした。";
inline constexpr const char* kMsgAborted = "出力を中断しました。";
inline constexpr const char* kMsgFinished = "出力が終了しました。";
// Lines of the end message when the sheet was written but not opened.
inline constexpr const char* kMsgNoProgram = "\r\nxlsxファイルを開くプログラムがないため、ファイルを開いていません。";
inline constexpr const char* kMsgNotOpened = "\r\n出力ファイルを開けませんでした。";
inline constexpr const char* kMsgAskEnd = "プログラムを終了します。\r\nよろしいですか？";
inline constexpr const char* kMsgAskAbortEnd = "現在出力を行っています。\r\n出力を中断しプログラムを終了しますか？";
