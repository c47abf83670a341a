// SFrm2_Menu, the launcher's window: a page of up to 50 buttons laid out from
// the menu files, a title and a number box that takes "n" or "n-m". A button
// starts a program (after the update copy), opens another page or ends the
// launcher.
#pragma once

#include <cstdint>
#include <string>

#include "apps/menu/launcher/menu_file.hpp"
#include "apps/menu/launcher/menu_setting.hpp"
#include "apps/menu/launcher/menu_system.hpp"
#include "platform/forms/forms.hpp"

namespace menu {

// Messages of the launcher.
inline constexpr char kMsgAlreadyRunning[] = "メニューはすでに起動されています。\r\n同時に二つは起動できません。";
// The same on one line, for the standard error of a second start.
inline constexpr char kMsgAlreadyRunningLine[] = "メニューはすでに起動されています。同時に二つは起動できません。";
inline constexpr char kMsgMenuFilesUnreadable[] = "メニュー設定ファイルが読み込めませんでした。";
inline constexpr char kMsgCannotRun[] = "アプリケーションを実行できませんでした。";
inline constexpr char kMsgNotRegistered[] = "アプリケーションが登録されていません。";
inline constexpr char kMsgConfirmExit[] = "本当に終了しますか？";
inline constexpr char kMenuInfoFile[] = "MenuInfo.DAT";

class SFrm2_Menu : public forms::Form {
 public:
  SFrm2_Menu(forms::Services& ui, MenuSystem& system);

  forms::ControlArray<forms::CommandButton> cmdMenu;  // 0 to 49: slot = button number - 1
  forms::ControlArray<forms::PictureBox> PicUnder;
  forms::ControlArray<forms::PictureBox> PicRight;
  forms::TextBox txt_MenuNo;
  forms::Label LblTitle;

  // The window's outer size in twips is its inner area and a frame of 90 x 375.
  static constexpr int kFrameWidth = 90;
  static constexpr int kFrameHeight = 375;

  // Reads the page StartMenu + MenuSuffix and builds it; false (with the
  // message shown and the page on screen kept) when its files cannot be read.
  bool MenuINIT();
  // Builds the current page on the window; stops where a value cannot be
  // applied (the window is shown again all the same).
  int16_t MakeMenu();
  // Runs an entry: "n" (a button number) or "n-m" (item m of the sub-menu of
  // item n).
  void RunApps(const std::string& StrPara_Index, const std::string& StrPara_AddCommand);

  const MenuSettings& Settings() const { return settings_; }
  const MenuPage& Page() const { return page_; }
  const std::string& MenuSuffix() const { return menu_suffix_; }
  forms::OleColor SavedBackColor() const { return saved_back_color_; }
  bool ClosingAfterStart() const { return closing_after_start_; }

 private:
  void Form_Load();
  void Form_Unload(bool& cancel);
  void AddButton(int index);
  void cmdMenu_Click(int index);
  void cmdMenu_GotFocus(int index);
  void cmdMenu_LostFocus(int index);
  void PicStrip_GotFocus();
  void txt_MenuNo_GotFocus();
  void txt_MenuNo_KeyDown(int16_t& keyCode, int16_t shift);
  void txt_MenuNo_KeyPress(int16_t& keyAscii);

  void Message(const std::string& text, const std::string& title);
  void SwitchMenu(const std::string& command);
  // Starts the program of a slot; true when the launcher goes on.
  void StartItem(int slot, bool withUpdate);

  MenuSystem& system_;
  MenuSettings settings_;
  MenuPage page_;
  std::string menu_suffix_;
  forms::OleColor saved_back_color_ = 0;
  bool closing_after_start_ = false;
};

}  // namespace menu
