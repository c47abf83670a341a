/*
 * Asks for confirmation before printing and reports the answer as a number, 1 for OK and 2 for
 * cancel. Fnc_ShowPrintMessage builds the prompt, fills and centres its labels and shows it
 * modally; the buttons put their answer in the global PrintMessageResult and unload the form,
 * after which the function returns it.
 */
#include "apps/batchprint/print_message.hpp"

namespace dakrit {

int16_t PrintMessageResult = 0;

namespace {

constexpr int kClientWidth = 7500;
constexpr int kClientHeight = 1620;

// The executable's name without its extension.
std::string ProgramName(const std::string& exe) {
  // A name without a dot, or whose last dot is its first character, is kept whole so that the
  // caption does not become empty.
  const auto dot = exe.rfind('.');
  return dot == std::string::npos || dot == 0 ? exe : exe.substr(0, dot);
}

}  // namespace

SFrm_PrintMessage::SFrm_PrintMessage(forms::Services& ui) : Form(ui, "SFrm_PrintMessage") {
  SetBorderStyle(forms::FormBorder::FixedDialog);
  SetStartUpPosition(forms::StartUpPosition::CenterScreen);
  SetClientSize(kClientWidth, kClientHeight);
  SetFont({"ＭＳ ゴシック", 9.75});

  Add(Lbl_Type, "Lbl_Type").Move(120, 120, 100, 225);
  Lbl_Type.SetFont({"ＭＳ ゴシック", 11.25, true});
  Lbl_Type.SetForeColor(0x0000FF);
  Lbl_Type.SetAutoSize(true);
  Add(Lbl_Title, "Lbl_Title").Move(240, 120, 100, 225);
  Lbl_Title.SetFont({"ＭＳ ゴシック", 11.25, true});
  Lbl_Title.SetAutoSize(true);
  Lbl_Title.SetCaption("の伝票を印刷します。");
  Add(Lbl_Dscription, "Lbl_Dscription").Move(360, 480, 100, 195);
  Lbl_Dscription.SetAutoSize(true);
  Add(Cmd_OK, "Cmd_OK").Move(4440, 1140, 1395, 375);
  Cmd_OK.SetCaption("OK");
  Cmd_OK.SetDefault(true);
  Add(Cmd_Cancel, "Cmd_Cancel").Move(5955, 1140, 1395, 375);
  Cmd_Cancel.SetCaption("キャンセル");
  Cmd_Cancel.SetCancel(true);

  Cmd_OK.OnClick = [this] {
    PrintMessageResult = 1;
    Unload();
  };
  Cmd_Cancel.OnClick = [this] {
    PrintMessageResult = 2;
    Unload();
  };
}

int16_t Fnc_ShowPrintMessage(forms::Services& ui, const std::string& typeName, const std::string& text) {
  // Set before showing, so closing the prompt without a button counts as cancel and an earlier
  // answer cannot remain.
  PrintMessageResult = 2;
  try {
    SFrm_PrintMessage prompt(ui);
    prompt.SetCaption(ProgramName(ui.ExeName()));
    prompt.Lbl_Type.SetCaption(typeName);
    // The type name and the heading centred as one line, 30 twips apart.
    const int pair = prompt.Lbl_Title.Width() + prompt.Lbl_Type.Width();
    // The captions must be set by now, because the labels size themselves to them. With widths
    // 1000 and 2000 the type starts at (7500 - 3000) / 2 = 2250 and the heading at 3280.
    prompt.Lbl_Type.Move((prompt.ClientWidth() - pair) / 2, prompt.Lbl_Type.Top(), prompt.Lbl_Type.Width(),
                         prompt.Lbl_Type.Height());
    prompt.Lbl_Title.Move(prompt.Lbl_Type.Left() + prompt.Lbl_Type.Width() + 30, prompt.Lbl_Title.Top(),
                          prompt.Lbl_Title.Width(), prompt.Lbl_Title.Height());
    prompt.Lbl_Dscription.SetCaption(text);
    prompt.Show(forms::vbModal);
  } catch (...) {
    // A prompt that could not be shown counts as cancel, so a failure does not pass for consent to
    // print.
    return 2;
  }
  return PrintMessageResult;
}

}  // namespace dakrit
