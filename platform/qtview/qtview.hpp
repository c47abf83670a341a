// The Qt 6 view of the form model and the application bootstrap.
//
// A program's main():
//
//   int main(int argc, char** argv) {
//     return qtview::RunApplication(argc, argv, icon, [](forms::Services& ui) {
//       return std::make_unique<Sfrm_Main>(ui);
//     });
//   }
//
// RunApplication creates the QApplication, maps the Windows font names to the
// IPA fonts, gives every window the program's icon, shows the main form and runs the event loop until the main form
// unloads. Every other form is shown by the forms themselves (Show(vbModal)),
// which QtServices turns into a modal window with its own event loop.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/forms/form.hpp"
#include "platform/forms/services.hpp"

class QWidget;

namespace qtview {

class FormWindow;

// The services of the real programs.
class QtServices : public forms::Services {
 public:
  QtServices();
  ~QtServices() override;

  forms::MsgResult MsgBox(std::string_view text, forms::MsgKind kind, forms::MsgButtons buttons,
                          forms::MsgResult defaultButton, std::string_view title) override;
  bool BrowseForFolder(std::string_view title, std::string& path) override;
  // Qt's file dialog, the patterns of `filter` matching without regard to case.
  bool OpenFile(std::string_view title, std::string_view filter, std::string& path) override;
  bool ChooseColor(forms::OleColor& color) override;
  bool OpenDocument(std::string_view path) override;
  // The desktop's MIME defaults (xdg-mime).
  forms::DesktopProgram ProgramFor(std::string_view mimeType) override;
  void DoEvents() override;
  void DoEventsWithoutInput() override;
  std::string ProgramFolder() const override;
  std::string ExeName() const override;
  std::string ClipboardText() override;
  void SetClipboardText(std::string_view text) override;
  void MeasureText(const forms::Font& font, std::string_view text, int& width, int& height) override;
  // The primary screen: its geometry, available geometry and 1440 / its
  // logical dots per inch.
  forms::ScreenInfo Screen() const override;
  void ShowForm(forms::Form& form) override;
  void RunModal(forms::Form& form) override;
  void HandlerFailed(const forms::Form& form, std::string_view what) override;

  // How the first modeless window shown is to appear, as a program starter asks for
  // it (os::kWindowStyleVariable); -1 (the default) shows it normally.
  void SetFirstWindowStyle(int style) { first_style_ = style; }

  // Shows `form` and runs the event loop until it unloads; the loop's exit
  // code (0 when the form unloaded while it was being shown).
  int RunMainForm(forms::Form& form);
  // Called by a window whose form has closed.
  void WindowClosed(forms::Form* form, bool unloaded);

 private:
  QWidget* ActiveWindow() const;
  forms::Form* main_ = nullptr;
  int first_style_ = -1;
};

// The window style a starter asked for (os::kWindowStyleVariable), removed
// from the environment so that programs started from this one do not inherit
// it; -1 when it is unset or names no style.
int TakeWindowStyle();

// The window that shows a form, nullptr when it has none.
FormWindow* WindowOf(const forms::Form& form);
// The widget of a control of a shown form, nullptr when there is none.
QWidget* WidgetOf(const forms::Control& control);

// Application-wide settings of every program: Qt's Japanese translation (for
// Qt's own dialogs), the Fusion style (so the forms' colours apply), the font
// substitutions, the default font "ＭＳ Ｐゴシック" 9. Call after the
// QApplication exists.
void InitApplication();

// The picture (a file or a Qt resource path) that every window of the
// program shows as its icon unless its form names one of its own
// (Form::SetIcon): the main form, its dialogs, the message boxes and Qt's own
// dialogs. False, and the icon left as it was, when the picture cannot be
// read. Call after the QApplication exists.
bool SetProgramIcon(const std::string& picture);

// Creates the QApplication, calls InitApplication, sets the program's icon
// `icon` (SetProgramIcon; "" for none), makes the main form and runs it, its
// window in the style that os::kWindowStyleVariable asks for; the process's
// exit code.
int RunApplication(int argc, char** argv, const std::string& icon,
                   const std::function<std::unique_ptr<forms::Form>(forms::Services&)>& makeMainForm);

}  // namespace qtview
