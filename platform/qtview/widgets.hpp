// The widgets of the controls that Qt has no ready widget for: the picture
// box's drawing surface, the line, the tab strip (tabs over a panel), the
// status bar, and the list delegate that expands tabs at the list's stops.
#pragma once

#include <vector>

#include <QLabel>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QWidget>

#include "platform/forms/controls.hpp"

namespace qtview {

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
