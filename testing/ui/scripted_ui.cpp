/*
 * Plays the user for the form under test. The Expect functions put answers into one deque, and the
 * service calls that show something take them from the front through Take. Boxes, dialogs and
 * modal forms share that deque, so their order relative to each other is checked as well. A
 * mismatch is a non-fatal gtest failure and the caller still gets an answer, so the code under
 * test runs on. Expectations must be queued before the code that shows them runs.
 */
#include "testing/ui/scripted_ui.hpp"

namespace testui {

// Keeps a failure report on one line by spelling out line ends. Other bytes are copied as they
// are, which leaves UTF-8 text intact, since no byte of a multi-byte character equals CR or LF.
std::string Visible(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

namespace {

std::string DescribeMessage(const ShownMessage& m) {
  std::string s = "message box \"" + Visible(m.text) + "\" (" + forms::ToString(m.kind) + ", " +
                  forms::ToString(m.buttons) + ", default " + forms::ToString(m.defaultButton);
  if (!m.title.empty()) s += ", title \"" + m.title + "\"";
  return s + ")";
}

}  // namespace

ScriptedUi::ScriptedUi() = default;

// Calls Verify so that a test without its own call still fails on unmet expectations. Verify
// empties the queue, so calling it earlier does not report them twice.
ScriptedUi::~ScriptedUi() { Verify(); }

std::string ScriptedUi::Describe(const Expectation& e) {
  switch (e.kind) {
    case Kind::Message: return DescribeMessage(e.message);
    case Kind::Modal: return "modal form " + e.formName;
    case Kind::Folder: return "folder dialog";
    case Kind::Color: return "colour dialog";
    case Kind::OpenFile: return "open-file dialog";
  }
  return "?";
}

ScriptedUi& ScriptedUi::ExpectMsgBox(std::string text, forms::MsgKind kind, forms::MsgButtons buttons,
                                     forms::MsgResult answer, forms::MsgResult defaultButton,
                                     std::string title) {
  // The braces fill the fields by position: kind, message, answer, formName, script, path, color.
  // A field inserted in the middle of Expectation shifts the values here and in the other Expect
  // functions.
  Expectation e{Kind::Message, {}, answer, {}, {}, {}, {}};
  e.message = ShownMessage{std::move(text), kind, buttons, defaultButton, std::move(title)};
  expected_.push_back(std::move(e));
  return *this;
}

ScriptedUi& ScriptedUi::ExpectModal(std::string formName, std::function<void(forms::Form&)> script) {
  Expectation e{Kind::Modal, {}, forms::MsgResult::None, std::move(formName), std::move(script), {}, {}};
  expected_.push_back(std::move(e));
  return *this;
}

ScriptedUi& ScriptedUi::ExpectBrowseForFolder(std::optional<std::string> answer) {
  Expectation e{Kind::Folder, {}, forms::MsgResult::None, {}, {}, std::move(answer), {}};
  expected_.push_back(std::move(e));
  return *this;
}

ScriptedUi& ScriptedUi::ExpectOpenFile(std::optional<std::string> answer) {
  Expectation e{Kind::OpenFile, {}, forms::MsgResult::None, {}, {}, std::move(answer), {}};
  expected_.push_back(std::move(e));
  return *this;
}

ScriptedUi& ScriptedUi::ExpectChooseColor(std::optional<forms::OleColor> answer) {
  Expectation e{Kind::Color, {}, forms::MsgResult::None, {}, {}, {}, answer};
  expected_.push_back(std::move(e));
  return *this;
}

void ScriptedUi::Verify() {
  for (const Expectation& e : expected_) ADD_FAILURE() << "expected but never shown: " << Describe(e);
  expected_.clear();
}

// On a kind mismatch the front entry stays queued. With a folder dialog expected and a message box
// shown, the box fails the test, but a folder dialog that follows still gets its answer.
std::optional<ScriptedUi::Expectation> ScriptedUi::Take(Kind kind, const std::string& what) {
  if (expected_.empty()) {
    ADD_FAILURE() << "unexpected " << what << " (nothing more was expected)";
    return std::nullopt;
  }
  if (expected_.front().kind != kind) {
    ADD_FAILURE() << "unexpected " << what << "; expected " << Describe(expected_.front());
    return std::nullopt;
  }
  // The entry leaves the queue before its script runs, because a modal script can itself show
  // boxes that call Take for the entries behind it.
  Expectation e = std::move(expected_.front());
  expected_.pop_front();
  return e;
}

forms::MsgResult ScriptedUi::MsgBox(std::string_view text, forms::MsgKind kind, forms::MsgButtons buttons,
                                    forms::MsgResult defaultButton, std::string_view title) {
  ShownMessage shown{std::string(text), kind, buttons, defaultButton, std::string(title)};
  // Recorded before the check, so Messages() also holds boxes that were not expected.
  messages_.push_back(shown);
  // An unexpected Yes/No box is answered No and any other box OK, whatever its default button.
  const forms::MsgResult fallback = buttons == forms::MsgButtons::YesNo ? forms::MsgResult::No : forms::MsgResult::OK;
  auto e = Take(Kind::Message, DescribeMessage(shown));
  if (!e) return fallback;
  const ShownMessage& want = e->message;
  // A box that differs still uses up its entry and gets the scripted answer, so the expectations
  // after it stay in step.
  if (want.text != shown.text || want.kind != shown.kind || want.buttons != shown.buttons ||
      want.defaultButton != shown.defaultButton || want.title != shown.title) {
    ADD_FAILURE() << "message box differs\n  expected: " << DescribeMessage(want)
                  << "\n  shown:    " << DescribeMessage(shown);
  }
  return e->answer;
}

bool ScriptedUi::BrowseForFolder(std::string_view /*title*/, std::string& path) {
  browse_start_ = path;
  auto e = Take(Kind::Folder, "folder dialog");
  // A missing expectation and a scripted cancel both return false and leave the caller's path
  // untouched; only the first also fails the test.
  if (!e || !e->path) return false;
  path = *e->path;
  return true;
}

bool ScriptedUi::OpenFile(std::string_view /*title*/, std::string_view filter, std::string& path) {
  open_file_filter_ = std::string(filter);
  open_file_start_ = path;
  auto e = Take(Kind::OpenFile, "open-file dialog");
  if (!e || !e->path) return false;
  path = *e->path;
  return true;
}

bool ScriptedUi::ChooseColor(forms::OleColor& color) {
  auto e = Take(Kind::Color, "colour dialog");
  if (!e || !e->color) return false;
  color = *e->color;
  return true;
}

bool ScriptedUi::OpenDocument(std::string_view path) {
  documents_.emplace_back(path);
  return open_document_ok_;
}

void ScriptedUi::DoEvents() {
  ++do_events_;
  if (on_do_events_) on_do_events_(do_events_);
}

void ScriptedUi::DoEventsWithoutInput() {
  ++do_events_without_input_;
  if (on_do_events_without_input_) on_do_events_without_input_(do_events_without_input_);
}

void ScriptedUi::ShowForm(forms::Form& /*form*/) {}

// Runs the script synchronously, so the caller of the modal form continues once the script is
// done. If the name differs, the entry is used up but its script is not run, since it was written
// for another form.
void ScriptedUi::RunModal(forms::Form& form) {
  auto e = Take(Kind::Modal, "modal form " + form.Name());
  if (e && e->formName != form.Name()) {
    ADD_FAILURE() << "modal form " << form.Name() << " shown; expected " << e->formName;
  } else if (e && e->script) {
    e->script(form);
  }
  // A form still open is discarded, so the modal call ends with it closed. An unexpected form had
  // no script that could close it and Take has already reported it, hence the failure only when
  // there is an entry.
  if (form.IsLoaded() && form.IsVisible()) {
    if (e) ADD_FAILURE() << "the script left modal form " << form.Name() << " open";
    form.Discard();
  }
}

void ScriptedUi::HandlerFailed(const forms::Form& form, std::string_view what) {
  ADD_FAILURE() << "an event handler of " << form.Name() << " failed: " << what;
}

}  // namespace testui
