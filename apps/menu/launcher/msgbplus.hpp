// The launcher's own message box: the form Sfrm2_MsgBPlus driven by
// Fnc_MsgBPlus. It takes the style bits and gives the result codes of the
// standard message box, with a font of the caller's choice for the text,
// Japanese button captions whose mnemonic letters work without Alt, and two
// extra layouts chosen by a mode.
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/forms.hpp"

namespace menu {

// Result codes of the standard message box.
inline constexpr int16_t kMsgOK = 1;
inline constexpr int16_t kMsgCancel = 2;
inline constexpr int16_t kMsgAbort = 3;
inline constexpr int16_t kMsgRetry = 4;
inline constexpr int16_t kMsgIgnore = 5;
inline constexpr int16_t kMsgYes = 6;
inline constexpr int16_t kMsgNo = 7;

// Pictures of the four icons (critical, question, exclamation, information):
// resources of the programs that show the box.
extern const char* const kMsgBPlusIcons[5];

class Sfrm2_MsgBPlus : public forms::Form {
 public:
  explicit Sfrm2_MsgBPlus(forms::Services& ui);

  forms::Label Lbl_Prompt;
  forms::ControlArray<forms::Image> Img_Icons;          // 1 to 4
  forms::ControlArray<forms::CommandButton> Cmd_bt;     // 0 to 2 answers, 3 help

  // The window's outer size in twips: the inner area and a frame of 90 x 375.
  static constexpr int kFrameWidth = 90;
  static constexpr int kFrameHeight = 375;
  int OuterWidth() const { return ClientWidth() + kFrameWidth; }
  int OuterHeight() const { return ClientHeight() + kFrameHeight; }
  void SetOuterSize(int width, int height) { SetClientSize(width - kFrameWidth, height - kFrameHeight); }

 private:
  void Form_Activate();
  void Form_QueryUnload(bool& cancel, int16_t unloadMode);
  void Cmd_bt_Click(int index);
  void Cmd_bt_KeyDown(int index, int16_t& keyCode, int16_t shift);
};

// State of the module, kept from call to call (one box at a time).
struct MsgBPlusModule {
  int16_t MsgBPlusClicked = 0;  // index of the button that closed the box
  int16_t MsgBPlusDefault = 0;  // index of the button that gets the focus
  int16_t ButtonSet = 0;        // 0 to 5
  int16_t Icon = 0;             // 0 none, 1 critical, 2 question, 3 exclamation, 4 information
  bool SystemModal = false;
  int HelpExtraWidth = 0;  // help button width + 105 when it is shown, else 0
  std::string HelpFile;
  int32_t HelpContext = 0;
};
MsgBPlusModule& Mdl2_MsgBPlus();

// Shows the box modally and returns the result code of the pressed button
// (0 when the box cannot be shown). An empty title shows the program's name;
// width and height 0 size the box to its text. Mode 0 takes the buttons from
// the style; 1 gives はい/ｷｬﾝｾﾙ and 2 はい/いいえ with いいえ as cancel. A call
// while the box is on screen uses the standard message box instead.
int16_t Fnc_MsgBPlus(forms::Services& ui, const std::string& StrPara_Prompt, int16_t IntPara_Buttons,
                     const std::string& StrPara_Title, const std::string& StrPara_FontName, float SngPara_FontSize,
                     bool IntPara_FontItalic, bool IntPara_FontBold, int16_t IntPara_Width, int16_t IntPara_Height,
                     const std::string& StrPara_HelpFile, int32_t LngPara_HelpContext, int16_t IntPara_Mode);

// The launcher's messages: style 0 (OK) or 4 (Yes/No), font "System" 11.
int16_t Fnc_MenuMessage(forms::Services& ui, const std::string& prompt, int16_t style, const std::string& title);

}  // namespace menu
