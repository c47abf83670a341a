// The room for a caption is where Qt draws it, asked of the widget's style:
//
// - label: the contents rectangle (inside its frame) less the label's
//   margin and indent, as QLabel lays out its text; the text, wrapped when
//   the label wraps, must fit its width and, when it has more than one line,
//   its height;
// - command button: QStyle::SE_PushButtonContents (the button less its
//   frame), less the icon and its gap when the button shows a picture;
// - check box and option button: SE_CheckBoxContents or
//   SE_RadioButtonContents (right of the indicator and its spacing);
// - frame: the style puts the title (SC_GroupBoxLabel) a margin in from the
//   frame's left edge; it must end at least that margin before the right one;
// - list: each entry, its tab-separated columns at the list's stops as the
//   view draws them, must end inside the list's viewport (its scroll bar and
//   the margin the view keeps excluded). Lists are the form's columns of
//   data, and an entry cut at the edge hides its last column.
//
// Only the controls the user can see are measured: those shown and at least
// partly inside the window (a form may keep a control out of sight below its
// edge). A form that shows other controls in another state is checked in
// that state by its test (each tab of a tab strip is).
//
// The caption is measured with the widget's font (QFontMetrics::size, access
// keys drawn as underlines take no room). Column headings are labels over
// their columns and are measured as labels.
//
// Two labels overlap when the caption of the one painted first (the
// rectangle its text is drawn in, within its label) reaches under the other:
// under its background when that label fills it, else under its caption.
// Label rectangles may overlap where no text lies; the user sees nothing of
// that.
#include "testing/qtview/caption_check.hpp"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>

#include "platform/qtview/form_window.hpp"
#include "platform/qtview/widgets.hpp"

namespace qtview::test {

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

std::string Shown(const QString& text) {
  QString one = text;
  one.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  return Utf8(one);
}

// The label's text rectangle as QLabel computes it.
QRect LabelTextRoom(const QLabel& label) {
  const int margin = label.margin();
  QRect room = label.contentsRect().adjusted(margin, margin, -margin, -margin);
  int indent = label.indent();
  if (indent < 0 && label.frameWidth() > 0) indent = label.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
  if (indent > 0) {
    const Qt::Alignment align = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
    if (align & Qt::AlignLeft) room.setLeft(room.left() + indent);
    if (align & Qt::AlignRight) room.setRight(room.right() - indent);
    if (align & Qt::AlignTop) room.setTop(room.top() + indent);
    if (align & Qt::AlignBottom) room.setBottom(room.bottom() - indent);
  }
  return room;
}

// The size the label's text takes when it is laid out in `room`.
QSize LabelTextSize(const QLabel& label, const QRect& room) {
  int flags = Qt::TextExpandTabs;
  if (label.wordWrap()) flags |= Qt::TextWordWrap;
  return label.fontMetrics().boundingRect(QRect(0, 0, room.width(), 1 << 20), flags, label.text()).size();
}

// Where the label draws its text, in the label's coordinates and within it.
QRect LabelText(const QLabel& label) {
  const QRect room = LabelTextRoom(label);
  const QRect text = QStyle::alignedRect(label.layoutDirection(), label.alignment(), LabelTextSize(label, room), room);
  return text.intersected(label.rect());
}

// Whether `a` is painted after (over) `b`: of the two widgets' ancestors
// that are siblings, the later child of their parent.
bool DrawnAbove(const QWidget& a, const QWidget& b) {
  for (const QWidget* x = &a; x != nullptr; x = x->parentWidget()) {
    for (const QWidget* y = &b; y != nullptr; y = y->parentWidget()) {
      if (x->parentWidget() != nullptr && x->parentWidget() == y->parentWidget()) {
        const QObjectList& children = x->parentWidget()->children();
        return children.indexOf(x) > children.indexOf(y);
      }
    }
  }
  return false;
}

std::string TooWide(const QString& text, int width, int room, const char* control) {
  return "caption \"" + Shown(text) + "\" is " + std::to_string(width) + " px wide, the " + control + " has " +
         std::to_string(room) + " px";
}

std::string CheckLabel(const QLabel& label) {
  const QString text = label.text();
  if (text.isEmpty()) return {};
  const QRect room = LabelTextRoom(label);
  const QSize need = LabelTextSize(label, room);
  if (need.width() > room.width()) return TooWide(text, need.width(), room.width(), "label");
  const QFontMetrics fm = label.fontMetrics();
  const int lines = 1 + (need.height() - fm.height() + fm.lineSpacing() / 2) / qMax(1, fm.lineSpacing());
  if (lines > 1 && need.height() > room.height()) {
    return "caption \"" + Shown(text) + "\" takes " + std::to_string(lines) + " lines, " +
           std::to_string(need.height()) + " px high, the label has " + std::to_string(room.height()) + " px";
  }
  return {};
}

std::string CheckButton(const QAbstractButton& button) {
  const QString text = button.text();
  if (text.isEmpty()) return {};
  QStyleOptionButton opt;
  opt.initFrom(&button);
  opt.text = text;
  opt.icon = button.icon();
  opt.iconSize = button.iconSize();
  const QStyle& style = *button.style();
  int width = button.fontMetrics().size(Qt::TextShowMnemonic, text).width();
  QRect room;
  const char* kind = "button";
  if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
    if (push->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
    if (push->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    if (push->isFlat()) opt.features |= QStyleOptionButton::Flat;
    room = style.subElementRect(QStyle::SE_PushButtonContents, &opt, &button);
    // The picture and the text are centred together, the gap between them
    // is the one QPushButton's size hint allows.
    if (!opt.icon.isNull()) width += opt.iconSize.width() + 4;
  } else if (qobject_cast<const QCheckBox*>(&button) != nullptr) {
    room = style.subElementRect(QStyle::SE_CheckBoxContents, &opt, &button);
    kind = "check box";
  } else if (qobject_cast<const QRadioButton*>(&button) != nullptr) {
    room = style.subElementRect(QStyle::SE_RadioButtonContents, &opt, &button);
    kind = "option button";
  } else {
    return {};
  }
  return width > room.width() ? TooWide(text, width, room.width(), kind) : std::string();
}

std::string CheckFrame(const QGroupBox& box) {
  const QString title = box.title();
  if (title.isEmpty()) return {};
  QStyleOptionGroupBox opt;
  opt.initFrom(&box);
  opt.text = title;
  opt.lineWidth = 1;
  opt.midLineWidth = 0;
  opt.textAlignment = box.alignment();
  opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  if (box.isFlat()) opt.features |= QStyleOptionFrame::Flat;
  const QRect label = box.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, &box);
  const int width = box.fontMetrics().size(Qt::TextShowMnemonic, title).width();
  const int inset = qMax(0, label.left());
  const int room = box.width() - 2 * inset;
  return qMax(width, label.width()) > room ? TooWide(title, qMax(width, label.width()), room, "frame") : std::string();
}

// Shown, and at least partly inside the window's client area.
bool Seen(const QWidget& widget, const QWidget& client) {
  if (!widget.isVisible()) return false;
  QRect area = widget.rect();
  for (const QWidget* w = &widget; w != &client && w->parentWidget() != nullptr; w = w->parentWidget()) {
    area = area.translated(w->pos()).intersected(w->parentWidget()->rect());
  }
  return !area.isEmpty();
}

// The entry of a list that runs furthest past the list's right edge.
std::string CheckList(const QListWidget& view) {
  const auto* delegate = dynamic_cast<const TabStopDelegate*>(view.itemDelegate());
  if (delegate == nullptr) return {};
  const QFontMetrics metrics(view.font());
  int worstRow = -1, worstWidth = 0, worstRoom = 0;
  for (int row = 0; row < view.count(); ++row) {
    const QListWidgetItem* item = view.item(row);
    QStyleOptionViewItem opt;
    opt.initFrom(&view);
    opt.widget = &view;
    opt.font = view.font();
    opt.rect = view.visualItemRect(item);
    // The text starts where the delegate draws it and is cut by the
    // viewport's right edge, less the margin the delegate keeps there.
    const int left = delegate->TextRect(opt, view.model()->index(row, 0)).left();
    const int room = view.viewport()->width() - 2 - left;
    const QStringList columns = item->text().split(QLatin1Char('\t'));
    const int width = delegate->ColumnStarts(metrics, columns).back() + metrics.horizontalAdvance(columns.back());
    if (width > room && (worstRow < 0 || width - room > worstWidth - worstRoom)) {
      worstRow = row;
      worstWidth = width;
      worstRoom = room;
    }
  }
  if (worstRow < 0) return {};
  return "entry " + std::to_string(worstRow) + " \"" + Shown(view.item(worstRow)->text()) + "\" is " +
         std::to_string(worstWidth) + " px wide, the list shows " + std::to_string(worstRoom) + " px";
}

}  // namespace

std::vector<std::string> CaptionOffenders(const FormWindow& window) {
  std::vector<std::string> out;
  const forms::Form* form = window.Model();
  if (form == nullptr) return out;
  QWidget* client = window.ClientArea();
  std::vector<const QLabel*> labels;
  for (const forms::Control* control : form->Controls()) {
    const QWidget* widget = window.WidgetOf(*control);
    if (widget == nullptr || !Seen(*widget, *client)) continue;
    std::string offence;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
      offence = CheckLabel(*label);
      if (!label->text().isEmpty()) labels.push_back(label);
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
      offence = CheckButton(*button);
    } else if (const auto* box = qobject_cast<const QGroupBox*>(widget)) {
      offence = CheckFrame(*box);
    } else if (const auto* list = qobject_cast<const QListWidget*>(widget)) {
      offence = CheckList(*list);
    }
    if (!offence.empty()) out.push_back(form->Name() + " " + control->DisplayName() + ": " + offence);
  }
  for (std::size_t a = 0; a < labels.size(); ++a) {
    for (std::size_t b = a + 1; b < labels.size(); ++b) {
      const bool aAbove = DrawnAbove(*labels[a], *labels[b]);
      const QLabel& upper = aAbove ? *labels[a] : *labels[b];
      const QLabel& lower = aAbove ? *labels[b] : *labels[a];
      const QRect upperBox(upper.mapTo(client, QPoint(0, 0)), upper.size());
      const QRect upperText = LabelText(upper).translated(upperBox.topLeft());
      const QRect lowerText = LabelText(lower).translated(lower.mapTo(client, QPoint(0, 0)));
      if (lowerText.intersects(upper.autoFillBackground() ? upperBox : upperText)) {
        out.push_back(form->Name() + " " + Utf8(lower.objectName()) + " and " + Utf8(upper.objectName()) +
                      ": the labels overlap (\"" + Shown(lower.text()) + "\" and \"" + Shown(upper.text()) + "\")");
      }
    }
  }
  return out;
}

}  // namespace qtview::test
