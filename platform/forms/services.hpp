// What the forms ask of the platform around them: message boxes, the folder
// and colour dialogs, opening documents with their programs, letting the
// event loop run, the program folder, the clipboard, text measurement, and the
// hosting of forms (a window per shown form, modal runs).
//
// The Qt view implements it for the real programs (qtview::QtServices); tests
// use the scripted implementation of testing/ui (testing::ScriptedUi).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/types.hpp"

namespace forms {

class Form;

enum class MsgKind { Plain, Critical, Warning, Information, Question };
enum class MsgButtons { OK, YesNo };
// The answers, with the platform's numbers.
enum class MsgResult { None = 0, OK = 1, Cancel = 2, Yes = 6, No = 7 };

// Whether the desktop has a default program for a kind of document.
enum class DesktopProgram { Known, None, Unknown };

const char* ToString(MsgKind kind);
const char* ToString(MsgButtons buttons);
const char* ToString(MsgResult result);

// The screen the forms are shown on, in pixels: its whole size, its work
// area (the screen less task bars and docks) and the twips of one pixel.
struct ScreenInfo {
  int width = 1920;
  int height = 1080;
  int workLeft = 0;
  int workTop = 0;
  int workWidth = 1920;
  int workHeight = 1040;
  int twipsPerPixelX = kTwipsPerPixel;
  int twipsPerPixelY = kTwipsPerPixel;
  bool operator==(const ScreenInfo&) const = default;
};

class Services {
 public:
  virtual ~Services() = default;

  // A message box. Texts break lines at CRLF. The suite's boxes have no title
  // (the window shows the program's name); `title` is for the few that name
  // one. `defaultButton` is the button that has the focus (None: the first).
  // A box with Yes and No cannot be closed without an answer.
  virtual MsgResult MsgBox(std::string_view text, MsgKind kind = MsgKind::Plain,
                           MsgButtons buttons = MsgButtons::OK,
                           MsgResult defaultButton = MsgResult::None,
                           std::string_view title = {}) = 0;
  // The folder-browse dialog, opened on `path` when that folder exists; true
  // with the chosen folder in `path`, false (path unchanged) when cancelled.
  virtual bool BrowseForFolder(std::string_view title, std::string& path) = 0;
  // The open-file dialog for an existing file. `filter` lists pairs of a
  // description and its patterns, all joined by "|" (patterns of one pair
  // joined by ";"), as "CSVファイル (*.CSV)|*.CSV|全てのファイル (*.*)|*.*";
  // the first pair is chosen at the start, and a pattern matches names
  // without regard to case. Opened on `path`'s folder when there is one.
  // True with the chosen file in `path`; false (path unchanged) when
  // cancelled. The base has no dialog and gives false.
  virtual bool OpenFile(std::string_view title, std::string_view filter, std::string& path) {
    (void)title;
    (void)filter;
    (void)path;
    return false;
  }
  // The colour dialog, preset with `color`; true with the chosen colour.
  virtual bool ChooseColor(OleColor& color) = 0;
  // Opens a document (a file, a folder or a web address) with the desktop's
  // default program for it, waiting a few seconds at most for the desktop's
  // opener: false when the opener failed (no program for it, nothing there).
  virtual bool OpenDocument(std::string_view path) = 0;
  // Whether the desktop's MIME defaults name a program for documents of
  // `mimeType`: Known, None, or Unknown when the desktop cannot be asked.
  // The base cannot ask.
  virtual DesktopProgram ProgramFor(std::string_view mimeType) {
    (void)mimeType;
    return DesktopProgram::Unknown;
  }
  // Lets the event loop run once (pending input and painting).
  virtual void DoEvents() = 0;
  // Lets the event loop run once for everything but the user's input: the
  // windows repaint while keys, clicks and menu choices stay queued until the
  // caller returns to the event loop. For the waits of a handler during which
  // no other handler of the form may run (a save yielding between its steps,
  // a wait for another program). The base does nothing.
  virtual void DoEventsWithoutInput() {}
  // The folder of the running program (without a trailing "/") and the name
  // of its executable (without folder).
  virtual std::string ProgramFolder() const = 0;
  virtual std::string ExeName() const = 0;
  virtual std::string ClipboardText() = 0;
  virtual void SetClipboardText(std::string_view text) = 0;
  // Size of a one-line text in a font, in twips. The base measures the IPA
  // fixed widths: a half-width character is half a point size wide (a
  // full-width one of 12 points is 240 twips), the line one point size high.
  virtual void MeasureText(const Font& font, std::string_view text, int& width, int& height);
  // The screen of the program's windows. The base gives a fixed screen of
  // 1920 x 1080 pixels with a task bar of 40 at the bottom, at 96 dpi.
  virtual ScreenInfo Screen() const { return {}; }

  // Hosting. ShowForm: the form has just become visible (create its window);
  // RunModal: return once the form is unloaded or hidden.
  virtual void ShowForm(Form& form) = 0;
  virtual void RunModal(Form& form) = 0;
  // An event handler ended with an exception (the model caught it and went on).
  virtual void HandlerFailed(const Form& form, std::string_view what) = 0;

  // The shown forms, in the order they were shown; the last one is active.
  const std::vector<Form*>& ShownForms() const { return shown_; }
  Form* ActiveForm() const { return shown_.empty() ? nullptr : shown_.back(); }

 private:
  friend class Form;
  std::vector<Form*> shown_;
};

}  // namespace forms
