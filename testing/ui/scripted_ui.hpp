// Scripted services for form tests: every message box, modal form and dialog
// a test expects is queued in order with its answer; anything else fails the
// test. Unmet expectations fail it too (Verify, or the destructor).
//
//   testui::ScriptedUi ui;
//   ui.ExpectMsgBox("登録します。\r\nよろしいですか？", forms::MsgKind::Question,
//                   forms::MsgButtons::YesNo, forms::MsgResult::Yes);
//   ui.ExpectModal<SFrm_CodeInput>("SFrm_CodeInput", [](SFrm_CodeInput& dlg) {
//     forms::User user(dlg);
//     user.Type("123");
//     user.Click(dlg.Command1[0]);   // the script must close the form
//   });
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/forms/form.hpp"
#include "platform/forms/services.hpp"

namespace testui {

// One message box as it was shown.
struct ShownMessage {
  std::string text;
  forms::MsgKind kind = forms::MsgKind::Plain;
  forms::MsgButtons buttons = forms::MsgButtons::OK;
  forms::MsgResult defaultButton = forms::MsgResult::None;
  std::string title;
};

class ScriptedUi : public forms::Services {
 public:
  ScriptedUi();
  ~ScriptedUi() override;

  // The next thing shown must be this message box (exact text, CRLF included,
  // kind, buttons, default button and title); it is answered with `answer`.
  ScriptedUi& ExpectMsgBox(std::string text, forms::MsgKind kind, forms::MsgButtons buttons,
                           forms::MsgResult answer,
                           forms::MsgResult defaultButton = forms::MsgResult::None,
                           std::string title = {});
  // An OK box of the given kind, answered OK.
  ScriptedUi& ExpectMessage(std::string text, forms::MsgKind kind = forms::MsgKind::Plain) {
    return ExpectMsgBox(std::move(text), kind, forms::MsgButtons::OK, forms::MsgResult::OK);
  }
  // The next thing shown must be the modal form `formName`; `script` drives it
  // (with forms::User) and must close it.
  ScriptedUi& ExpectModal(std::string formName, std::function<void(forms::Form&)> script);
  template <class F, class Fn>
  ScriptedUi& ExpectModal(std::string formName, Fn script) {
    return ExpectModal(std::move(formName), [script](forms::Form& form) {
      auto* typed = dynamic_cast<F*>(&form);
      ASSERT_NE(typed, nullptr) << "modal form " << form.Name() << " is not of the expected class";
      script(*typed);
    });
  }
  // The folder dialog: `answer` is the chosen folder, nullopt cancels.
  ScriptedUi& ExpectBrowseForFolder(std::optional<std::string> answer);
  // The open-file dialog: `answer` is the chosen file, nullopt cancels.
  ScriptedUi& ExpectOpenFile(std::optional<std::string> answer);
  // The colour dialog: `answer` is the chosen colour, nullopt cancels.
  ScriptedUi& ExpectChooseColor(std::optional<forms::OleColor> answer);

  // Fails the test for every expectation not met yet, and forgets them.
  void Verify();

  // What happened.
  const std::vector<ShownMessage>& Messages() const { return messages_; }
  const std::vector<std::string>& OpenedDocuments() const { return documents_; }
  int DoEventsCount() const { return do_events_; }
  int DoEventsWithoutInputCount() const { return do_events_without_input_; }
  // The start folder the last folder dialog was given.
  const std::string& LastBrowseStart() const { return browse_start_; }
  // The filter and the start path the last open-file dialog was given.
  const std::string& LastOpenFileFilter() const { return open_file_filter_; }
  const std::string& LastOpenFileStart() const { return open_file_start_; }

  // Settings.
  void SetProgramFolder(std::string folder) { program_folder_ = std::move(folder); }
  void SetExeName(std::string name) { exe_name_ = std::move(name); }
  void SetOpenDocumentResult(bool ok) { open_document_ok_ = ok; }
  // The answer of ProgramFor (Known unless set); the types asked, in order.
  void SetDesktopProgram(forms::DesktopProgram answer) { desktop_program_ = answer; }
  const std::vector<std::string>& ProgramQueries() const { return program_queries_; }
  // Runs at every DoEvents with the count so far (1 for the first call).
  void OnDoEvents(std::function<void(int)> action) { on_do_events_ = std::move(action); }
  // Runs at every DoEventsWithoutInput with the count so far.
  void OnDoEventsWithoutInput(std::function<void(int)> action) { on_do_events_without_input_ = std::move(action); }

  // forms::Services
  forms::MsgResult MsgBox(std::string_view text, forms::MsgKind kind, forms::MsgButtons buttons,
                          forms::MsgResult defaultButton, std::string_view title) override;
  bool BrowseForFolder(std::string_view title, std::string& path) override;
  bool OpenFile(std::string_view title, std::string_view filter, std::string& path) override;
  bool ChooseColor(forms::OleColor& color) override;
  bool OpenDocument(std::string_view path) override;
  forms::DesktopProgram ProgramFor(std::string_view mimeType) override {
    program_queries_.emplace_back(mimeType);
    return desktop_program_;
  }
  void DoEvents() override;
  void DoEventsWithoutInput() override;
  std::string ProgramFolder() const override { return program_folder_; }
  std::string ExeName() const override { return exe_name_; }
  std::string ClipboardText() override { return clipboard_; }
  void SetClipboardText(std::string_view text) override { clipboard_ = std::string(text); }
  void ShowForm(forms::Form& form) override;
  void RunModal(forms::Form& form) override;
  void HandlerFailed(const forms::Form& form, std::string_view what) override;

 private:
  enum class Kind { Message, Modal, Folder, Color, OpenFile };
  struct Expectation {
    Kind kind;
    ShownMessage message;
    forms::MsgResult answer = forms::MsgResult::None;
    std::string formName;
    std::function<void(forms::Form&)> script;
    std::optional<std::string> path;  // a folder or file dialog's answer
    std::optional<forms::OleColor> color;
  };
  static std::string Describe(const Expectation& e);
  // The front expectation when it is of `kind`; else a failure naming `what`.
  std::optional<Expectation> Take(Kind kind, const std::string& what);

  std::deque<Expectation> expected_;
  std::vector<ShownMessage> messages_;
  std::vector<std::string> documents_;
  std::string program_folder_ = "/opt/suite/bin";
  std::string exe_name_ = "TestProgram";
  std::string clipboard_;
  std::string browse_start_;
  std::string open_file_filter_;
  std::string open_file_start_;
  bool open_document_ok_ = true;
  forms::DesktopProgram desktop_program_ = forms::DesktopProgram::Known;
  std::vector<std::string> program_queries_;
  int do_events_ = 0;
  int do_events_without_input_ = 0;
  std::function<void(int)> on_do_events_;
  std::function<void(int)> on_do_events_without_input_;
};

// Text of a message as the tests spell it: CRLF shown as "\r\n".
std::string Visible(std::string_view text);

}  // namespace testui
