// The widgets of the controls that Qt has no ready widget for: the picture
// box's drawing surface, the line, the tab strip (tabs over a panel), the
// status bar, and the list delegate that expands tabs at the list's stops;
// and the text boxes, Qt's edit boxes that answer the input method from the
// box.
#pragma once

#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QWidget>

#include "platform/forms/controls.hpp"

namespace qtview {

// Whether the box takes an input method: not where its mode is off or
// disabled, whatever its widget would say.
bool TakesInputMethod(const forms::TextBox& box);

// A one-line and a multi-line text box. The platform's input context asks the
// focused widget whether it takes an input method (Qt::ImEnabled) before it
// hands it any key; the box's input-method mode answers, so that keys typed
// into a box whose mode is off go straight to it, whatever state the input
// method is in.
class LineBox : public QLineEdit {
 public:
  LineBox(const forms::TextBox& box, QWidget* parent) : QLineEdit(parent), box_(box) {}
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 private:
  const forms::TextBox& box_;
};

class LinesBox : public QPlainTextEdit {
 public:
  LinesBox(const forms::TextBox& box, QWidget* parent) : QPlainTextEdit(parent), box_(box) {}
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 private:
  const forms::TextBox& box_;
};

class PictureWidget : public QWidget {
 public:
  PictureWidget(const forms::PictureBox& box, QWidget* parent);
  void Reload();  // picture file changed

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const forms::PictureBox& box_;
  QPixmap picture_;
};

class ImageWidget : public QWidget {
 public:
  ImageWidget(const forms::Image& image, QWidget* parent);
  void Reload();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const forms::Image& image_;
  QPixmap picture_;
};

// A line drawn inside its bounding box (widened by the pen).
class LineWidget : public QWidget {
 public:
  LineWidget(const forms::Line& line, QWidget* parent);
  // The widget's place: the line's box in pixels, grown by the pen width.
  QRect Place() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const forms::Line& line_;
};

// Tabs along the top of a panel.
class TabStripWidget : public QWidget {
 public:
  TabStripWidget(QWidget* parent);
  QTabBar* Bar() const { return bar_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QTabBar* bar_;
};

// Draws a list entry's tab-separated columns at the list's tab stops
// (quarters of the font's average character width).
class TabStopDelegate : public QStyledItemDelegate {
 public:
  TabStopDelegate(const forms::ListBox& list, QObject* parent);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The rectangle an entry's text is drawn in (`option` as the view gives it).
  QRect TextRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;
  // Where each of an entry's tab-separated `columns` starts, from the left of
  // its text rectangle.
  std::vector<int> ColumnStarts(const QFontMetrics& metrics, const QStringList& columns) const;

 private:
  const forms::ListBox& list_;
};

}  // namespace qtview
