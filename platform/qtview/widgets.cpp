/*
 * Paints the form model's pictures, lines, tab frames and tabbed list rows, and lets text boxes
 * answer the input context from their input-method mode. Painting reads the model control anew
 * each time, so a changed property needs only a repaint; pictures are the exception, as Reload
 * keeps them loaded between paints. Model coordinates are twips and pass through Px on their way
 * to the painter. In list rows, TextRect gives the area and ColumnStarts the offsets at which
 * paint draws the columns.
 */
#include "platform/qtview/widgets.hpp"

#include <algorithm>

#include <QApplication>
#include <QPainter>
#include <QPen>
#include <QStyleOptionTabWidgetFrame>

#include "platform/qtview/convert.hpp"

namespace qtview {

namespace {

Qt::PenStyle PenStyle(int style) {
  switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    default: return Qt::SolidLine;
  }
}

}  // namespace

// Every mode but these two takes an input method, vbIMENoOp and the alphanumeric ones included.
bool TakesInputMethod(const forms::TextBox& box) {
  return box.IMEMode() != forms::vbIMEOff && box.IMEMode() != forms::vbIMEDisable;
}

QVariant LineBox::inputMethodQuery(Qt::InputMethodQuery query) const {
  // Only a refusal is decided here; with the mode on, the base class still has its say. The answer
  // is worked out per question, so a new mode counts once the input context asks again.
  if (query == Qt::ImEnabled && !TakesInputMethod(box_)) return false;
  return QLineEdit::inputMethodQuery(query);
}

QVariant LinesBox::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImEnabled && !TakesInputMethod(box_)) return false;
  return QPlainTextEdit::inputMethodQuery(query);
}

PictureWidget::PictureWidget(const forms::PictureBox& box, QWidget* parent) : QWidget(parent), box_(box) {
  // Qt fills the background before paintEvent, which therefore draws only what lies on top of it.
  setAutoFillBackground(true);
  Reload();
}

void PictureWidget::Reload() {
  // An empty name and an unreadable picture both end as a null pixmap, which paintEvent skips.
  picture_ = box_.Picture().empty() ? QPixmap() : QPixmap(Q(box_.Picture()));
  update();
}

void PictureWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!picture_.isNull()) painter.drawPixmap(0, 0, picture_);
  // Drawn in the order recorded, so later operations cover earlier ones; the picture lies beneath
  // them and the border above.
  for (const forms::DrawOp& op : box_.Drawing()) {
    const QColor color = ToQColor(op.color);
    switch (op.kind) {
      case forms::DrawOp::Kind::Line:
        painter.setPen(QPen(color, op.width, PenStyle(op.style)));
        painter.drawLine(Px(op.x1), Px(op.y1), Px(op.x2), Px(op.y2));
        break;
      case forms::DrawOp::Kind::Box:
        painter.setPen(QPen(color, op.width));
        painter.setBrush(Qt::NoBrush);
        // normalized() lets the two corners come in either order.
        painter.drawRect(QRect(QPoint(Px(op.x1), Px(op.y1)), QPoint(Px(op.x2), Px(op.y2))).normalized());
        break;
      case forms::DrawOp::Kind::FilledBox:
        painter.fillRect(QRect(QPoint(Px(op.x1), Px(op.y1)), QPoint(Px(op.x2), Px(op.y2))).normalized(), color);
        break;
      case forms::DrawOp::Kind::Text: {
        // The painter places text by its baseline, so the ascent of this same font is added: a top
        // of 30 with an ascent of 12 draws at 42.
        const QFont font = ToQFont(op.font);
        painter.setFont(font);
        painter.setPen(color);
        // The position names the top of the text cell.
        painter.drawText(Px(op.x1), Px(op.y1) + QFontMetrics(font).ascent(), Q(op.text));
        break;
      }
    }
  }
  if (!box_.BorderNone()) {
    painter.setPen(palette().color(QPalette::Dark));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel beyond the rectangle's size. For a widget 100 wide,
    // the reduced 99 puts the right edge on column 99, the last visible one.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

ImageWidget::ImageWidget(const forms::Image& image, QWidget* parent) : QWidget(parent), image_(image) { Reload(); }

void ImageWidget::Reload() {
  picture_ = image_.Picture().empty() ? QPixmap() : QPixmap(Q(image_.Picture()));
  update();
}

void ImageWidget::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  // Stretching fills the whole widget without keeping the proportions; otherwise the picture keeps
  // its size and is cut off at the edges.
  if (image_.Stretch()) {
    painter.drawPixmap(rect(), picture_);
  } else {
    painter.drawPixmap(0, 0, picture_);
  }
}

LineWidget::LineWidget(const forms::Line& line, QWidget* parent) : QWidget(parent), line_(line) {
  // The widget's rectangle covers more than the line, above all for a slanting one, and would
  // otherwise take clicks meant for what lies beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRect LineWidget::Place() const {
  const int pen = std::max(1, line_.BorderWidth());
  const QRect box(QPoint(Px(std::min(line_.X1(), line_.X2())), Px(std::min(line_.Y1(), line_.Y2()))),
                  QPoint(Px(std::max(line_.X1(), line_.X2())), Px(std::max(line_.Y1(), line_.Y2()))));
  // Makes room for the pen. At 15 twips a pixel, a line from (120, 2700) to (6480, 2700) spans 425
  // by 1 pixels, and a pen of 1 makes that 426 by 2.
  return box.adjusted(0, 0, pen, pen);
}

void LineWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int pen = std::max(1, line_.BorderWidth());
  QPen p(ToQColor(line_.BorderColor()), pen);
  p.setCapStyle(Qt::FlatCap);
  painter.setPen(p);
  // The end points are in form coordinates; taking off the corner of Place makes them the widget's
  // own, so the widget must sit where Place says.
  const QPoint origin = Place().topLeft();
  // The pen is centred on the line, so half its width would fall outside the top or left edge.
  // With a pen of 3, a horizontal line is centred at 1.5 and covers rows 0 to 2.
  const QPointF offset(pen / 2.0, pen / 2.0);
  painter.drawLine(QPointF(QPoint(Px(line_.X1()), Px(line_.Y1())) - origin) + offset,
                   QPointF(QPoint(Px(line_.X2()), Px(line_.Y2())) - origin) + offset);
}

TabStripWidget::TabStripWidget(QWidget* parent) : QWidget(parent), bar_(new QTabBar(this)) {
  // The bar draws no base line, since paintEvent draws the frame below it.
  bar_->setDrawBase(false);
  bar_->setExpanding(false);
}

void TabStripWidget::resizeEvent(QResizeEvent*) { bar_->setGeometry(0, 0, width(), bar_->sizeHint().height()); }

void TabStripWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(this);
  // The frame begins one pixel above the bar's lower edge, so the two overlap: a bar 24 high gives
  // a frame from row 23.
  frame.rect = rect().adjusted(0, bar_->sizeHint().height() - 1, 0, 0);
  style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

TabStopDelegate::TabStopDelegate(const forms::ListBox& list, QObject* parent)
    : QStyledItemDelegate(parent), list_(list) {}

QRect TabStopDelegate::TextRect(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt(option);
  initStyleOption(&opt, index);
  // Measured without text, as paint also has the style draw the row without it.
  opt.text.clear();
  const QWidget* widget = opt.widget;
  const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  return style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(2, 0, -2, 0);
}

std::vector<int> TabStopDelegate::ColumnStarts(const QFontMetrics& metrics, const QStringList& columns) const {
  // At least 1, because the step derived from it is a divisor below.
  const int average = std::max(1, metrics.horizontalAdvance(QLatin1Char('0')));
  std::vector<int> stops;
  // Stops count in quarters of the width of "0": with a width of 8, a stop of 40 lies at pixel 80.
  // The search below expects them in ascending order.
  for (int32_t stop : list_.TabStops()) stops.push_back(stop * average / 4);
  std::vector<int> starts;
  int x = 0;
  std::size_t next = 0;
  for (int i = 0; i < columns.size(); ++i) {
    if (i > 0) {
      // The next stop past the text so far; without stops, every 8 characters.
      while (next < stops.size() && stops[next] <= x) ++next;
      if (next < stops.size()) {
        x = stops[next++];
      } else {
        const int step = 8 * average;
        // Always moves on, even from an exact multiple: with a step of 64, text ending at 64
        // continues at 128, and text ending at 70 does too.
        x = (x / step + 1) * step;
      }
    }
    starts.push_back(x);
    x += metrics.horizontalAdvance(columns[i]);
  }
  return starts;
}

void TabStopDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt(option);
  initStyleOption(&opt, index);
  const QString text = opt.text;
  // The style draws background, selection and icon only; the text follows column by column, since
  // the style knows nothing of the list's tab stops.
  opt.text.clear();
  const QWidget* widget = opt.widget;
  QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

  const QRect textRect = TextRect(option, index);
  const QFontMetrics metrics(opt.font);
  painter->save();
  painter->setFont(opt.font);
  painter->setPen(opt.palette.color(opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
                                    opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
  const QStringList columns = text.split(QLatin1Char('\t'));
  const std::vector<int> starts = ColumnStarts(metrics, columns);
  for (int i = 0; i < columns.size(); ++i) {
    const int x = starts[static_cast<std::size_t>(i)];
    // Each cell runs to the right edge of the row. A column that starts beyond it gets width 0
    // rather than a negative one.
    const QRect cell(textRect.left() + x, textRect.top(), std::max(0, textRect.width() - x), textRect.height());
    painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, columns[i]);
  }
  // The view goes on using this painter for other rows, so font and pen are put back.
  painter->restore();
}

}  // namespace qtview
