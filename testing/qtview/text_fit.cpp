// The room is where QLineEdit draws its text: the style's line-edit contents
// (SE_LineEditContents, asked with the option QLineEdit builds for its
// frame) less the text margins and the two pixels the line edit keeps on
// either side. The line edit scrolls its text unless the text's width plus
// one pixel for the cursor fits that room.
#include "testing/qtview/text_fit.hpp"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"
#include "platform/qtview/form_window.hpp"

namespace qtview::test {

namespace {

// QLineEdit's own margin left and right of its text.
constexpr int kLineEditMargin = 2;

}  // namespace

std::string TextFitOffence(const FormWindow& window, const forms::TextBox& box) {
  const std::string name = (window.Model() != nullptr ? window.Model()->Name() : std::string("?")) + " " +
                           box.DisplayName();
  const auto* edit = qobject_cast<const QLineEdit*>(window.WidgetOf(box));
  if (edit == nullptr) return name + ": no line edit";
  QStyleOptionFrame opt;
  opt.initFrom(edit);
  opt.rect = edit->contentsRect();
  opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
  opt.midLineWidth = 0;
  opt.state |= QStyle::State_Sunken;
  opt.features = QStyleOptionFrame::None;
  const QRect contents =
      edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit).marginsRemoved(edit->textMargins());
  const int room = contents.width() - 2 * kLineEditMargin;
  const int width = edit->fontMetrics().horizontalAdvance(edit->text()) + 1;
  if (width <= room) return {};
  return name + ": \"" + edit->text().toStdString() + "\" is " + std::to_string(width) + " px wide, the box shows " +
         std::to_string(room) + " px";
}

}  // namespace qtview::test
