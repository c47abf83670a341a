// Tavrel's one window, "Tavrel4": the function bar with the own slip number
// box, the paging and list buttons and the five action buttons; the column
// boxes A-E, the header, the nine line rows and the column boxes F-L with the
// totals; the status bar and the menus. One slip at a time is recalled,
// entered, saved, deleted and printed here.
//
//   Sfrm_Main form(ui);
//   form.Show();     // the start-up; an empty slip with the focus in Text1
#pragma once

#include <cstdint>
#include <string>

#include "apps/slipentry/main/slip_editor.hpp"
#include "apps/slipentry/slip/slip_boxes.hpp"
#include "apps/slipentry/slip/slip_buffers.hpp"
#include "apps/slipentry/slip/slip_fields.hpp"
#include "common/records/kanri.hpp"
#include "platform/forms/forms.hpp"

namespace tavrel {

class Sfrm_Main : public forms::Form {
 public:
  explicit Sfrm_Main(forms::Services& ui);
  ~Sfrm_Main() override;

  // The areas, top to bottom.
  forms::Frame Frame6;                    // function bar
  forms::Frame Frame5;                    // columns A-E, 訂正区分, 実納品日
  forms::Frame Frame2;                    // customer and slip heading
  forms::Frame Frame4;                    // column headings of the line rows
  forms::ControlArray<forms::Frame> Frame1;  // line rows 1-9
  forms::Frame Frame3;                    // columns F-L, totals, slip type, billing date
  forms::StatusBar StatusBar1;
  forms::Label Text2;                     // "登録中です。" while a slip is saved

  // The boxes: RText01, HText01, MText01, RText02 and Text1.
  slipentry::SlipBoxes boxes;
  forms::ControlArray<forms::TextBox>& RText01 = boxes.RText01;
  forms::ControlArray<forms::TextBox>& HText01 = boxes.HText01;
  forms::ControlArray<forms::TextBox>& MText01 = boxes.MText01;
  forms::ControlArray<forms::TextBox>& RText02 = boxes.RText02;
  forms::TextBox& Text1 = boxes.Text1;

  forms::Label Label1;                              // "自社伝票№"
  forms::CommandButton Command1;                    // slip list
  forms::ControlArray<forms::CommandButton> Command2;  // 0 ▼ next, 1 ▲ previous
  forms::ControlArray<forms::CommandButton> Command3;  // 0 登録, 1 閉じる, 2 削除, 3 印刷, 4 新規
  forms::CommandButton Command4;                    // customer list
  forms::ControlArray<forms::CommandButton> Command5;  // product list of each row
  forms::ControlArray<forms::Label> Caption5;       // captions of the areas' boxes
  forms::ControlArray<forms::Label> Caption2;
  forms::ControlArray<forms::Label> Caption4;
  forms::ControlArray<forms::Label> Caption3;

  forms::Menu MENU_FILE, MENU_WRITE, MENU_PRINT, MENU_NEW, MENU_DELETE, MENU_SEP1, MENU_END;
  forms::Menu MENU_TOOL;
  forms::ControlArray<forms::Menu> MENU_PrintInfo;
  forms::Menu MENU_HELP, MENU_HELP1, MENU_SEP2, MENU_HELP_SUB;

  // The slip in memory and its field logic.
  slipentry::SlipSettings settings;
  slipentry::SlipBuffers slip{settings};
  slipentry::SlipFields fields{boxes, slip};
  slipentry::SlipEditor editor{Ui(), boxes, slip, fields};

  // Form state.
  int32_t& LoadDHeadRecNo = slip.LoadDHeadRecNo;
  bool SaveBusy = false;
  Typ_Kanri& InputSetting = settings.InputSetting;
  Typ_Kanri& OptionSetting = settings.OptionSetting;
  Typ_Kanri ImeSetting = Fnc_GetBlankKanri();
  Typ_Kanri CharKindSetting = Fnc_GetBlankKanri();
  int16_t (&CalcHasuuMode)[10] = fields.HasuuMode;
  uint32_t FrameColorSave[21] = {};

  // Start-up steps of their own.
  bool Fnc_InputKanri();
  bool Fnc_SetCalcHasuuSyori();
  bool Fnc_SetToolTipText();
  bool Fnc_SetFKeyDisp();
  std::string Fnc_GetFKeyString(int16_t IntPara_KeyCode, std::string& StrPara_FKey);

  // The function bar, paging and the list.
  void Command3_Click(int index);
  void Command2_Click(int index);
  void Command1_Click();

  // Set while the form ends the program (start-up failure or closing).
  bool Ending() const { return ending_; }

 private:
  void Declare();
  void DeclareFunctionBar();
  void DeclareBoxes();
  void DeclareMenus();
  void ConnectEvents();
  void ConnectBoxEvents();
  void Form_Load();
  void Form_Unload(bool& cancel);
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void LayOut();
  void EndProgram();

  void Text1_Change();
  void Text1_GotFocus();
  void Text1_KeyDown(int16_t& keyCode, int16_t shift);
  void Text1_KeyPress(int16_t& keyAscii);
  void Text1_LostFocus();
  void Recall();
  bool FocusFirstInputBox();

  void Register();
  void Delete();
  void Print();
  void New();
  void MENU_PrintInfo_Click(int index);
  void MENU_HELP1_Click();
  void MENU_HELP_SUB_Click();

  // The box events.
  void BoxGotFocus(slipentry::Section section, int16_t index);
  void BoxLostFocus(slipentry::Section section, int16_t index);
  void BoxChange(slipentry::Section section, int16_t index);
  void BoxKeyDown(slipentry::Section section, int16_t index, int16_t& keyCode, int16_t shift);
  void BoxKeyPress(slipentry::Section section, int16_t index, int16_t& keyAscii);
  // Gives every box of the four arrays the character kind of its field.
  void ApplyCharKinds();
  bool StoreBox(slipentry::Section section, int16_t index);
  // A box's leave step in place, which 登録 and 印刷 run first (the form
  // model's LeaveInPlace) when started inside the box: its text is stored,
  // as leaving it stores it; cancelled when it is a date box that kept a
  // text that is no date.
  void BoxLeaveInPlace(slipentry::Section section, int16_t index, bool& cancel);
  int16_t SettingSlot(slipentry::Section section, int16_t index) const;
  void SetFocusColor(forms::Control& control);

  bool ending_ = false;
  bool frameColored_ = false;
};

}  // namespace tavrel
