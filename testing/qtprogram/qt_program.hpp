// For tests of a program as the user sees it: the real Qt services with the
// test's program folder, waiting on the event loop, a window grabbed as a
// picture, and the program started as its own process (a second copy must
// end at once).
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qtview/qtview.hpp"

namespace qtprogram {

// Runs the event loop until `done` or `ms` have passed; false on time-out.
bool WaitFor(const std::function<bool()>& done, int ms = 5000);

// The real services with the program folder and executable name of a test.
class TestServices : public qtview::QtServices {
 public:
  TestServices(std::string folder, std::string exeName) : folder_(std::move(folder)), exe_(std::move(exeName)) {}
  std::string ProgramFolder() const override { return folder_; }
  std::string ExeName() const override { return exe_; }

 private:
  std::string folder_;
  std::string exe_;
};

// The real services whose message boxes are not shown but kept, each
// answered at once with its default button (OK when it has none), for tests
// that play the user's hands on a window and check the messages in order.
class MessageRecordingServices : public TestServices {
 public:
  using TestServices::TestServices;
  forms::MsgResult MsgBox(std::string_view text, forms::MsgKind kind, forms::MsgButtons buttons,
                          forms::MsgResult defaultButton, std::string_view title) override;
  // The next message expected; Verify checks the messages shown since the
  // last Verify against those expected, and forgets both.
  void Expect(std::string text) { expected_.push_back(std::move(text)); }
  void Verify();

 private:
  std::vector<std::string> expected_;
  std::vector<std::string> shown_;
};

// The widget grabbed into a PNG file `name` in the test's temporary folder
// and read back as 32-bit RGB; a null image when the file could not be
// written or read.
QImage GrabAsPng(QWidget& widget, const QString& name);

// How many pixels of `area` differ in grey from `background` by more than
// 96: the ink of drawn text and lines.
int InkIn(const QImage& image, const QRect& area, QRgb background);

// Starts `program` (offscreen) and leaves it running, then starts it again:
// the second copy must end by itself with exit code 0 while the first runs.
void ExpectSecondStartEndsAtOnce(const std::string& program);

}  // namespace qtprogram
