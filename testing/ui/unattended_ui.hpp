#pragma once
// The services of a program without a user, for benchmarks and child
// processes of tests: nothing is shown, no dialog opens, every message is
// answered (OK, or Yes to a question where told so) and the last one kept.

#include <string>
#include <string_view>
#include <utility>

#include "platform/forms/services.hpp"

namespace testui {

class Unattended : public forms::Services {
 public:
  enum class Questions { AnswerOk, AnswerYes };

  explicit Unattended(std::string exe_name, std::string program_folder = ".",
                      Questions questions = Questions::AnswerOk)
      : exe_name_(std::move(exe_name)), program_folder_(std::move(program_folder)), questions_(questions) {}

  forms::MsgResult MsgBox(std::string_view text, forms::MsgKind, forms::MsgButtons buttons, forms::MsgResult,
                          std::string_view) override {
    last = std::string(text);
    if (questions_ == Questions::AnswerYes && buttons == forms::MsgButtons::YesNo) return forms::MsgResult::Yes;
    return forms::MsgResult::OK;
  }
  bool BrowseForFolder(std::string_view, std::string&) override { return false; }
  bool ChooseColor(forms::OleColor&) override { return false; }
  bool OpenDocument(std::string_view) override { return false; }
  void DoEvents() override {}
  std::string ProgramFolder() const override { return program_folder_; }
  std::string ExeName() const override { return exe_name_; }
  std::string ClipboardText() override { return {}; }
  void SetClipboardText(std::string_view) override {}
  void ShowForm(forms::Form&) override {}
  void RunModal(forms::Form&) override {}
  void HandlerFailed(const forms::Form&, std::string_view) override {}

  // The text of the last message answered.
  std::string last;

 private:
  std::string exe_name_;
  std::string program_folder_;
  Questions questions_;
};

}  // namespace testui
