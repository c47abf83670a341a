// The main form of the administration program Morvane: registration of the
// data folder and the company names (creating the management ledger with its
// default records when the folder has none), and the Tools menu that opens
// every settings screen after a check of the registered ledger.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/forms/forms.hpp"

namespace morvane {

class SFrm_Main : public forms::Form {
 public:
  explicit SFrm_Main(forms::Services& ui);

  // Text1(0..2) the company-name lines, Text1(3) the data folder.
  forms::ControlArray<forms::Label> Label1;
  forms::ControlArray<forms::TextBox> Text1;
  forms::CommandButton Command2;                       // 参照...
  forms::ControlArray<forms::CommandButton> Command1;  // 0 登録, 1 閉じる
  forms::Label Label2;
  forms::StatusBar StatusBar1;

  forms::Menu MENU_FILE;
  forms::Menu MENU_WRITE;
  forms::Menu MENU_END;
  forms::Menu MENU_TOOL;
  forms::Menu MENU_DenpyoInput;
  forms::Menu MENU_ItemMove;
  forms::Menu MENU_IME;
  forms::Menu MENU_InputKind;
  forms::Menu MENU_NO01;
  forms::Menu WriteInfo;
  forms::Menu MENU_NO03;
  forms::Menu MENU_SETKEY;
  forms::Menu MENU_NO04;
  forms::Menu MENU_BackUp;
  forms::Menu MENU_BackUp2;
  forms::Menu MENU_NO05;
  forms::Menu Menu_SeikyuDaySet;
  forms::Menu Menu_SearchReNew;
  forms::Menu MENU_NO02;
  forms::Menu MENU_DATA_INIT;
  forms::Menu Menu_GetData;
  forms::Menu MENU_HELP;
  forms::Menu MENU_HELP1;
  forms::Menu MENU_HELP_SUB;

  // KanriPath from CommonV4.INI; false (and KanriPath empty) without it.
  bool Fnc_SetKanriFileName();
  // The start-up reading of CommonV4.INI and of the company names.
  bool Fnc_ReadCommonINI();
  // FKeyTable from record 23 of the registered ledger, or the default table.
  bool Fnc_ReadKeyInfo();
  bool Fnc_SetFKeyDisp();
  // The guard of every Tools item: a registered ledger of data version 2.
  bool Fnc_CheckKanriFile();
  // The registration proper, after the questions.
  bool Fnc_KanriWrite();
  bool Fnc_SetBeforeFoucs(int index);
  bool Fnc_SetNextFocus(int index);

  // The help document (program folder + "/HELP/HELP.HTM").
  const std::string& HelpPath() const { return helpPath_; }
  // The application title, the form's caption kept at start-up.
  const std::string& AppTitle() const { return appTitle_; }

 private:
  void Form_Load();
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void Form_QueryUnload(bool& cancel, int16_t unloadMode);
  void Command1_Click(int index);
  void Command2_Click();
  void Text1_Change(int index);
  void Text1_GotFocus(int index);
  void Text1_LostFocus(int index);
  void Text1_KeyDown(int index, int16_t& keyCode, int16_t shift);
  void Text1_KeyPress(int index, int16_t& keyAscii);
  void Text1_FilesDropped(const std::vector<std::string>& paths);

  void Register();
  void Browse();
  void HideDataInit();
  void ShowDataInit();
  void ShowImport();
  void ShowSearchKeyReNew();
  // "バックアップ&復元" (SFrm_Sub04) or its layout twin (SFrm_Sub12).
  template <class Screen>
  void ShowBackUp();
  // The data backup; on its restore page alone for a ledger that is missing
  // or of another data version.
  void ShowDataBackUp();
  void ShowHelp();
  void ShowAbout();

  std::string helpPath_;
  std::string appTitle_;
  // Set when the program ends without asking (another copy runs).
  bool ending_ = false;
};

}  // namespace morvane
