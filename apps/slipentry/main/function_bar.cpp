// The function bar of Tavrel's window: the own slip number box with the
// recall, the slip list and paging, the five actions, the form's function
// keys and the menus.
#include <string>
#include <vector>

#include "apps/slipentry/main/main_form.hpp"
#include "apps/slipentry/main/main_texts.hpp"
#include "apps/slipentry/slip/input_check.hpp"
#include "apps/slipentry/slip/slip_delete.hpp"
#include "apps/slipentry/slip/slip_messages.hpp"
#include "apps/slipentry/slip/slip_save.hpp"
#include "common/about/about.hpp"
#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "common/fileutil/help.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri_map.hpp"
#include "common/search/first_last.hpp"
#include "common/search/match_modes.hpp"
#include "common/search/slip_search.hpp"
#include "common/search/slip_stored.hpp"
#include "common/text/text_helpers.hpp"
#include "keyindex/keyindex.hpp"
#include "keyindex/slip_marks.hpp"
#include "lookup/denpyo_help.hpp"
#include "lookup/help_main.hpp"
#include "platform/forms/keys.hpp"
#include "platform/printer/printer_device.hpp"
#include "slipprint/option_print.hpp"
#include "slipprint/print_denpyo.hpp"
#include "slipprint/print_settings.hpp"

namespace tavrel {

using slipentry::Section;

namespace {

// Function slots the form acts on, in the order it tests them.
constexpr int kFormSlots[] = {fkey::kDelete, fkey::kList,     fkey::kPrint, fkey::kRegister, fkey::kNew,
                              fkey::kSearch, fkey::kPrevious, fkey::kNext,  fkey::kClose};

constexpr int kRegister = 0;
constexpr int kClose = 1;
constexpr int kDelete = 2;
constexpr int kPrint = 3;
constexpr int kNew = 4;

// The caret behind the last character when writing the text moved it from
// elsewhere to the start.
void WriteKeepingCaret(forms::TextBox& box, const std::string& text) {
  const int caret = box.SelStart();
  box.SetText(text);
  if (caret != 0 && box.SelStart() == 0) box.SetSelStart(forms::CharCount(text));
}

}  // namespace

// --- Own slip number box ---------------------------------------------------------

void Sfrm_Main::Text1_Change() {
  std::string cut;
  Fnc_CutAnsiLeft(Text1.Text(), 8, cut);
  if (cut != Text1.Text()) WriteKeepingCaret(Text1, cut);
}

void Sfrm_Main::Text1_GotFocus() {
  Text1.SetModified(false);
  editor.Text1OldText = Text1.Text();
  Text1.SetSelStart(0);
  Text1.SetSelLength(forms::CharCount(Text1.Text()));
  Text1.SetBackColor(InputFocusColor);
  StatusBar1.SetSimpleText(Text1.ToolTipText());
}

void Sfrm_Main::Text1_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  if (keyCode != 0 && keyCode == FKeyTable.KeyCode[fkey::kList]) {
    Command1_Click();
  } else if (keyCode == forms::vbKeyDown) {
    int16_t enter = forms::vbKeyReturn;
    Text1_KeyPress(enter);
    keyCode = 0;
  }
}

void Sfrm_Main::Text1_KeyPress(int16_t& keyAscii) {
  if (!Text1.TakesKey(keyAscii)) {
    keyAscii = 0;
    return;
  }
  if (keyAscii == forms::vbKeyReturn) {
    FocusFirstInputBox();
    keyAscii = 0;
  }
}

void Sfrm_Main::Text1_LostFocus() {
  Text1.SetBackColor(InputNormalColor);
  // Only what the user did in the box asks for another slip: a click or Tab
  // through it leaves the slip on screen, with its unsaved changes, alone.
  if (!Text1.Modified()) return;
  Text1.SetModified(false);
  Recall();
}

bool Sfrm_Main::FocusFirstInputBox() {
  slipentry::BoxRef first;
  if (!fields.Fnc_GetNextBox(Section::RText01, -1, false, first) || first.index < 0) return false;
  return boxes.Array(first.section)[first.index].SetFocus();
}

void Sfrm_Main::Recall() {
  const std::string key(text::Trim(Text1.Text()));
  if (key.empty()) {
    // An emptied box asks for a new slip; one that was empty and is empty
    // again (a number typed and taken back) asks for nothing.
    if (!text::Trim(editor.Text1OldText).empty()) {
      editor.Fnc_NewDenpyou();
    } else {
      editor.ShowOwnNumber();
    }
    return;
  }
  std::vector<std::string> keys, names, stores, aite, ordered, delivered, actual;
  std::vector<Currency> numbers;
  std::vector<int32_t> recNos;
  int32_t count = 0, pos = 0;
  if (!Fnc_SearchDenpyou(0, 1, kMatchEqual, key, keys, numbers, names, stores, aite, ordered, delivered, actual,
                         recNos, count, pos, 1)) {
    // The search could not be read: the slip on screen stays.
    editor.ShowOwnNumber();
    return;
  }
  if (count <= 0 || recNos.empty() || recNos[0] <= 0) {
    // A number that names no slip: the user is told, and the slip on screen
    // stays with its own number in the box.
    Ui().MsgBox(tavrel::NoSuchSlip(key), forms::MsgKind::Warning);
    editor.ShowOwnNumber();
    return;
  }
  if (!editor.Fnc_LoadDenpyou(recNos[0])) editor.ShowOwnNumber();
}

// --- Slip list and paging -------------------------------------------------------------

void Sfrm_Main::Command1_Click() {
  HelpSelected = false;
  HelpRecordNo = 0;
  SFrm_DenpyoHELP list(Ui());
  list.Show(forms::vbModal);
  if (!HelpSelected) return;
  editor.Fnc_LoadDenpyou(HelpRecordNo);
  Text1.SetFocus();
}

void Sfrm_Main::Command2_Click(int index) {
  const bool next = index == 0;
  int32_t found = 0;
  if (LoadDHeadRecNo == 0) {
    if (!Fnc_GetFirstLastDenpyou(next ? -1 : 0, found) || found == 0) return;
  } else {
    dataio::Retry retry;
    Typ_SearchMirror mirror{};
    if (!dataio::ReadRecord(dataslot::kDHeadS1M, LoadDHeadRecNo, mirror, retry)) return;
    int32_t pos = mirror.EntrySlot;
    int32_t block = 0;
    if (pos <= 0 || !Fnc_SearchBlockOfPosDenpyou(0, pos, block, 0) || block <= 0) return;
    Typ_Kanri header{};
    if (!Fnc_ReadKanri(KanriRecDenpyouIndex, header, false)) return;
    const int32_t blocks = header.KanriLong[kanri_index::kBlockCount];
    // Each step reads one entry; a walk longer than the table could hold
    // means the block records are damaged.
    for (int64_t steps = 0; steps < static_cast<int64_t>(blocks + 1) * 1000; ++steps) {
      Typ_SearchBlock b{};
      if (!dataio::ReadRecord(dataslot::kDHeadS1S, block, b, retry)) return;
      if (next ? pos >= b.LastSlot : pos <= b.FirstSlot) {
        // Into the neighbouring block, passing over blocks that hold nothing.
        do {
          if (next ? block >= blocks : block <= 1) return;
          block += next ? 1 : -1;
          if (!dataio::ReadRecord(dataslot::kDHeadS1S, block, b, retry)) return;
        } while (b.FirstSlot == 0);
        pos = next ? b.FirstSlot : b.LastSlot;
      } else {
        pos += next ? 1 : -1;
      }
      Typ_DHeadSearchEntry entry{};
      if (!dataio::ReadRecord(dataslot::kDHeadS1, pos, entry, retry)) return;
      // The next stored slip: an entry whose slip is deleted, or whose save
      // has not ended, is passed over.
      bool live = false;
      if (entry.DeleteMark == 0 && !StoredDenpyou(retry).Stored(entry.RecNo, live)) return;
      if (live) {
        found = entry.RecNo;
        break;
      }
    }
    if (found == 0) return;
  }
  editor.Fnc_LoadDenpyou(found);
}

// --- The five actions ------------------------------------------------------------------

void Sfrm_Main::Command3_Click(int index) {
  Frame6.SetEnabled(false);
  try {
    switch (index) {
      case kRegister:
        Register();
        break;
      case kClose:
        Unload();
        break;
      case kDelete:
        Delete();
        break;
      case kPrint:
        Print();
        break;
      case kNew:
        New();
        break;
      default:
        break;
    }
  } catch (...) {
    // The action ends here; the frame below puts the form right.
  }
  if (frameColored_) {
    for (int r = 0; r < slipentry::kLineRows; ++r) Frame1[r].SetBackColor(FrameColorSave[r]);
    Frame2.SetBackColor(FrameColorSave[9]);
    Frame3.SetBackColor(FrameColorSave[10]);
    Frame4.SetBackColor(FrameColorSave[11]);
    Frame5.SetBackColor(FrameColorSave[12]);
    frameColored_ = false;
  }
  if (IsLoaded()) Frame6.SetEnabled(true);
}

void Sfrm_Main::Register() {
  // Started inside a box (the key, the menu, Enter in the last box): the box
  // stores what leaving it stores, and the save takes what the box shows.
  if (!LeaveInPlace()) return;
  if (Ui().MsgBox(tavrel::kMsgAskRegister, forms::MsgKind::Question, forms::MsgButtons::YesNo,
                  forms::MsgResult::Yes) != forms::MsgResult::Yes) {
    return;
  }
  if (SaveBusy) return;
  // Set for the save only, and undone on every way out: while the save lets
  // the window repaint, the user's keys, clicks and menus wait.
  struct Busy {
    Sfrm_Main& form;
    explicit Busy(Sfrm_Main& f) : form(f) {
      form.SaveBusy = true;
      form.Text2.SetVisible(true);
      forms::Services& ui = form.Ui();
      keyindex::SetYieldHook([&ui] { ui.DoEventsWithoutInput(); });
    }
    ~Busy() {
      keyindex::SetYieldHook({});
      form.Text2.SetVisible(false);
      form.SaveBusy = false;
    }
  } busy(*this);
  slipentry::SaveResult result;
  try {
    result = slipentry::Fnc_DenpyouWrite4(slip, Ui());
  } catch (...) {
    Ui().MsgBox(slipentry::msg::kSaveFailed, forms::MsgKind::Critical);
    return;
  }
  if (result.outcome == slipentry::SaveOutcome::Refused && result.item >= 0) {
    slipentry::FocusBox box;
    if (slipentry::NecessaryFocusBox(result.item, result.row, box)) {
      const Section section = static_cast<Section>(box.array);
      boxes.Array(section)[box.index].SetFocus();
    }
    return;
  }
  if (result.outcome != slipentry::SaveOutcome::Stored) return;
  // The slip as stored is on screen before it is printed: the boxes then
  // show what the print shows (the lines compacted, the totals as stored).
  editor.Fnc_SetDispReadData();
  if (OptionSetting.KanriByte[kanri_option::kPrintAfterSave] == 1) Command3_Click(kPrint);
  if (OptionSetting.KanriByte[kanri_option::kClearAfterSave] == 1) {
    slip.Fnc_ClearDenpyouBuff();
    LoadDHeadRecNo = 0;
    editor.Fnc_SetDispReadData();
  }
  Frame6.SetEnabled(true);
  Text1.SetFocus();
}

void Sfrm_Main::Delete() {
  if (LoadDHeadRecNo == 0) {
    Ui().MsgBox(tavrel::kMsgNothingToDelete, forms::MsgKind::Plain);
    return;
  }
  for (int r = 0; r < slipentry::kLineRows; ++r) FrameColorSave[r] = Frame1[r].BackColor();
  FrameColorSave[9] = Frame2.BackColor();
  FrameColorSave[10] = Frame3.BackColor();
  FrameColorSave[11] = Frame4.BackColor();
  FrameColorSave[12] = Frame5.BackColor();
  frameColored_ = true;
  for (int r = 0; r < slipentry::kLineRows; ++r) Frame1[r].SetBackColor(0x000000FF);
  Frame2.SetBackColor(0x000000FF);
  Frame3.SetBackColor(0x000000FF);
  Frame4.SetBackColor(0x000000FF);
  Frame5.SetBackColor(0x000000FF);
  std::string number;
  slipentry::Fnc_GetDenpyoNo(LoadDHeadRecNo, number);
  if (Ui().MsgBox(tavrel::AskDelete(number), forms::MsgKind::Question, forms::MsgButtons::YesNo,
                  forms::MsgResult::No) != forms::MsgResult::Yes) {
    return;
  }
  if (slipentry::Fnc_DenpyouDelete(slip, Ui()) == slipentry::DeleteOutcome::Deleted) {
    editor.Fnc_SetDispReadData();
    // The box lies in the frame Command3_Click disabled: enabled first, or
    // the focus would stay on the button.
    Frame6.SetEnabled(true);
    Text1.SetFocus();
  }
}

void Sfrm_Main::Print() {
  // A number typed into the own slip number box and not yet left asks for
  // that slip, as leaving the box does (a click on the button has left it).
  if (ActiveControl() == &Text1 && Text1.Modified()) {
    Text1.SetModified(false);
    Recall();
  }
  if (LoadDHeadRecNo == 0) {
    Ui().MsgBox(tavrel::kMsgNothingToPrint, forms::MsgKind::Plain);
    return;
  }
  // The print is of the stored slip: a slip on screen that differs from it
  // (a box typed in and not yet left counts) prints nothing, and the user is
  // told before any question. Saving is the user's own step (登録), with its
  // checks and its question; printing never writes the slip.
  if (!LeaveInPlace()) return;
  if (slip.WorkingDiffers()) {
    Ui().MsgBox(tavrel::kMsgNotRegistered, forms::MsgKind::Warning);
    return;
  }
  const int32_t recNo = LoadDHeadRecNo;
  Typ_DHead head{};
  if (!Fnc_ReadDHead(recNo, head)) return;
  const uint8_t type = head.DenpyouFlag[Typ_DHead::DenpyouSyurui];
  const std::string typeText = type == 0 ? " 1型" : type == 1 ? " 2型" : "";
  if (Ui().MsgBox(tavrel::AskPrint(typeText), forms::MsgKind::Question, forms::MsgButtons::YesNo,
                  forms::MsgResult::Yes) != forms::MsgResult::Yes) {
    return;
  }
  // Printing with another type's printer and offsets would spoil the form.
  if (!Fnc_LoadPrintSetting(type)) {
    Ui().MsgBox(tavrel::kMsgPrintSettingsUnread, forms::MsgKind::Critical);
    return;
  }
  int16_t failKind = 0;
  if (!Fnc_StartPrintJob(1, failKind, Ui())) {
    // A printer that refused the set-up prints nothing either: say so (the
    // pipeline has told of a printer that is missing).
    if (failKind == 2) Ui().MsgBox(tavrel::kMsgPrintFailed, forms::MsgKind::Critical);
    return;
  }
  bool printed = Fnc_PrintDenpyou(recNo);
  // The slip is printed once its document has reached the print system.
  printed = Fnc_EndPrintJob() && printed;
  if (printed) {
    // The slip on screen carries the mark the print stored (a mark that
    // failed half way may still have reached the header), so that a later
    // 登録 writes it back as it stands and the screen still equals the
    // stored slip.
    if (Fnc_MarkDenpyouPrinted(recNo) ||
        (Fnc_ReadDHead(recNo, head) && head.DenpyouFlag[Typ_DHead::PrintMark] == 1)) {
      for (Typ_DHead& copy : slip.DHeadBuff) copy.DenpyouFlag[Typ_DHead::PrintMark] = 1;
    }
  }
  Fnc_RestorePrinterPaper();
  if (!printed) {
    Ui().MsgBox(printer::WithFailureText(tavrel::kMsgPrintFailed), forms::MsgKind::Critical);
  } else if (const std::string& file = printer::Device().WrittenFile(); !file.empty()) {
    StatusBar1.SetSimpleText(tavrel::PdfWritten(file));
  }
}

void Sfrm_Main::New() {
  if (LoadDHeadRecNo > 0 &&
      Ui().MsgBox(tavrel::kMsgAskNewFromLoaded, forms::MsgKind::Plain, forms::MsgButtons::YesNo,
                  forms::MsgResult::Yes) == forms::MsgResult::Yes) {
    LoadDHeadRecNo = 0;
    Frame6.SetEnabled(true);
    for (Typ_DHead& head : slip.DHeadBuff) {
      for (auto& line : head.MeisaiRecNo) line = 0;
    }
    // The focus leaves Text1 without a recall, whatever was typed there: the
    // slip on screen is the new one.
    Text1.SetModified(false);
    FocusFirstInputBox();
    editor.ShowOwnNumber();
    return;
  }
  editor.Fnc_NewDenpyou();
  Frame6.SetEnabled(true);
  Text1.SetFocus();
}

// --- Keys and menus --------------------------------------------------------------------

void Sfrm_Main::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  if (keyCode == 0) return;
  switch (Fnc_FKeySlotOf(keyCode, kFormSlots)) {
    case fkey::kPrint:
      Command3_Click(kPrint);
      break;
    case fkey::kRegister:
      Command3_Click(kRegister);
      break;
    case fkey::kNew:
      Command3_Click(kNew);
      break;
    case fkey::kPrevious:
      Command2_Click(1);
      break;
    case fkey::kNext:
      Command2_Click(0);
      break;
    case fkey::kClose:
      Command3_Click(kClose);
      break;
    default:
      break;
  }
}

void Sfrm_Main::MENU_PrintInfo_Click(int index) {
  PrintSettingType = static_cast<int16_t>(index);
  SFrm_Option_Print dialog(Ui());
  dialog.Show(forms::vbModal);
}

void Sfrm_Main::MENU_HELP1_Click() { Fnc_ShowHelp(Ui(), HelpFilePath); }

void Sfrm_Main::MENU_HELP_SUB_Click() {
  SFrm_About about(Ui());
  about.Show(forms::vbModal);
}

}  // namespace tavrel
