/*
 * Builds a Qt widget for each control of a form and keeps it showing what the model holds. Create
 * makes the widget and records it under its control; ApplyAll then pushes the state in, and later
 * changes come one property at a time through Apply, which hands the longer cases to the Apply
 * helpers. The model decides: Reshow, Resync and SyncFocus put a widget back to the model's state.
 * Text positions are converted on the way, because Qt counts UTF-16 units and shows a line break
 * as one character where the model's multi-line text has two.
 */
#include "platform/qtview/control_widgets.hpp"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTextBlock>

#include "platform/forms/keys.hpp"
#include "platform/qtview/convert.hpp"
#include "platform/qtview/widgets.hpp"

namespace qtview {

namespace {

using forms::ControlKind;
using forms::Prop;

// A caption with its access key for Qt's buttons, which draw the underline.
QString ButtonText(const std::string& caption) { return Q(caption); }

// Gives the horizontal part only; callers add the vertical flag. A value other than Right or
// Center counts as left.
Qt::Alignment ToQtAlignment(forms::Alignment alignment) {
  switch (alignment) {
    case forms::Alignment::Right: return Qt::AlignRight;
    case forms::Alignment::Center: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}

}  // namespace

// The multi-line widget reports its text with a bare LF at each line end. With CRLF left in, the
// comparison in ApplyText would fail on each call and the text would be set again.
QString ShownText(const forms::TextBox& box) {
  QString text = Q(box.Text());
  if (box.MultiLine()) text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

// Turns a model position into the widget's: first to UTF-16 units, then less one for each CRLF
// that begins before it. In "ab\r\ncd" position 4 (before c) has one pair before it and becomes 3;
// position 3, between CR and LF, becomes 2, the end of the first line.
int ModelToShown(const forms::TextBox& box, int position) {
  const QString model = Q(box.Text());
  const int units = Utf16Position(model, position);
  if (!box.MultiLine()) return units;
  int pairs = 0;
  for (int i = 0; i + 1 < model.size() && i < units; ++i) {
    if (model.at(i) == QLatin1Char('\r') && model.at(i + 1) == QLatin1Char('\n')) ++pairs;
  }
  return units - pairs;
}

// The inverse of ModelToShown. It walks the model's text one shown character at a time and takes a
// CRLF as a single step: in "ab\r\ncd" shown position 3 goes through 1 and 2 to 4. The result
// never falls inside a pair, and a position past the end stops at the end of the text.
int ShownToModel(const forms::TextBox& box, int shown) {
  const QString model = Q(box.Text());
  if (!box.MultiLine()) return CodePointPosition(model, shown);
  int i = 0;
  for (int q = 0; q < shown && i < model.size(); ++q) {
    const bool pair = model.at(i) == QLatin1Char('\r') && i + 1 < model.size() && model.at(i + 1) == QLatin1Char('\n');
    i += pair ? 2 : 1;
  }
  return CodePointPosition(model, i);
}

ControlWidgets::ControlWidgets(forms::Form& form, QWidget* client) : form_(&form), client_(client) {}

// Makes the widget only; its properties arrive with ApplyAll. The parent is the client area even
// for a control inside a container, and Place moves it there later. Qt's parent link owns the
// widget, so the map holds a plain pointer.
QWidget* ControlWidgets::Create(forms::Control& control) {
  QWidget* widget = nullptr;
  switch (control.Kind()) {
    case ControlKind::TextBox: {
      auto& box = static_cast<forms::TextBox&>(control);
      if (box.MultiLine()) {
        auto* edit = new LinesBox(box, client_);
        // Otherwise Qt would type a tab character into the box instead of moving on.
        edit->setTabChangesFocus(true);
        // The box's undo is the model's (Ctrl+Z reaches the form as a key,
        // the box menu is the view's own): the widget keeps no undo stack.
        edit->setUndoRedoEnabled(false);
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        widget = edit;
      } else {
        auto* edit = new LineBox(box, client_);
        edit->setDragEnabled(false);
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        widget = edit;
      }
      // Widgets that take the focus get it by click alone, here and in the kinds below, so Qt's
      // own Tab chain passes over them.
      widget->setFocusPolicy(Qt::ClickFocus);
      break;
    }
    case ControlKind::Label: {
      auto* label = new QLabel(client_);
      // Left to guess the format, a QLabel would render a caption with tags in it as rich text.
      label->setTextFormat(Qt::PlainText);
      widget = label;
      break;
    }
    case ControlKind::CommandButton: {
      auto* button = new QPushButton(client_);
      // In a dialog an auto-default button becomes the default one as it gets the focus. Here the
      // default button is set from the model, under Prop::Style.
      button->setAutoDefault(false);
      button->setFocusPolicy(Qt::ClickFocus);
      widget = button;
      break;
    }
    case ControlKind::CheckBox:
    case ControlKind::OptionButton: {
      QAbstractButton* button = nullptr;
      if (control.Kind() == ControlKind::CheckBox) {
        button = new QCheckBox(client_);
      } else {
        auto* radio = new QRadioButton(client_);
        // Qt would otherwise uncheck sibling buttons by itself and refuse to uncheck the one that
        // is set. The model sends each button its own value, so both true and false must take
        // effect.
        radio->setAutoExclusive(false);
        button = radio;
      }
      button->setFocusPolicy(Qt::ClickFocus);
      widget = button;
      break;
    }
    case ControlKind::ListBox: {
      auto& list = static_cast<forms::ListBox&>(control);
      auto* view = new QListWidget(client_);
      view->setSelectionMode(QAbstractItemView::SingleSelection);
      // The view does not take ownership of a delegate; passing the view as parent makes the two
      // go together.
      view->setItemDelegate(new TabStopDelegate(list, view));
      view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      view->setFocusPolicy(Qt::ClickFocus);
      widget = view;
      break;
    }
    case ControlKind::ComboBox: {
      auto* combo = new QComboBox(client_);
      combo->setEditable(false);
      combo->setFocusPolicy(Qt::ClickFocus);
      widget = combo;
      break;
    }
    case ControlKind::Frame:
      widget = new QGroupBox(client_);
      break;
    case ControlKind::PictureBox:
      widget = new PictureWidget(static_cast<forms::PictureBox&>(control), client_);
      widget->setFocusPolicy(Qt::ClickFocus);
      break;
    case ControlKind::Image:
      widget = new ImageWidget(static_cast<forms::Image&>(control), client_);
      break;
    case ControlKind::Line:
      widget = new LineWidget(static_cast<forms::Line&>(control), client_);
      break;
    case ControlKind::TabStrip: {
      auto* strip = new TabStripWidget(client_);
      strip->setFocusPolicy(Qt::ClickFocus);
      strip->Bar()->setFocusPolicy(Qt::ClickFocus);
      // With the proxy, setFocus and hasFocus on the strip act on the bar inside it, so SyncFocus
      // can treat the strip like any other widget.
      strip->setFocusProxy(strip->Bar());
      // Goes beneath its siblings, so that controls laid over the strip's area are not covered by
      // it.
      strip->lower();
      widget = strip;
      break;
    }
    case ControlKind::StatusBar: {
      auto* bar = new QStatusBar(client_);
      bar->setSizeGripEnabled(false);
      // The text lives in this child label and not in the bar's own message; Apply finds it again
      // with findChild for Prop::Text and Prop::Font.
      auto* text = new QLabel(bar);
      text->setTextFormat(Qt::PlainText);
      bar->addWidget(text, 1);
      widget = bar;
      break;
    }
    case ControlKind::ProgressBar: {
      auto* bar = new QProgressBar(client_);
      bar->setTextVisible(false);
      widget = bar;
      break;
    }
    case ControlKind::ScrollBar: {
      // The orientation is read once, here; no property applied later changes it.
      const bool vertical =
          static_cast<forms::ScrollBar&>(control).GetOrientation() == forms::ScrollBar::Orientation::Vertical;
      auto* bar = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, client_);
      bar->setFocusPolicy(Qt::ClickFocus);
      widget = bar;
      break;
    }
  }
  // The widget is used without a check, so a new control kind needs a case above.
  widget->setObjectName(Q(control.DisplayName()));
  // The key is the control's address: a control must not move while it is in the map.
  widgets_[&control] = widget;
  return widget;
}

// Null for a control that has no widget. Apply, Reshow, Resync and SyncFocus stop on that; Place
// and the Apply helpers use the result as it is and must run only after Create.
QWidget* ControlWidgets::WidgetOf(const forms::Control& control) const {
  auto it = widgets_.find(&control);
  return it == widgets_.end() ? nullptr : it->second;
}

void ControlWidgets::ApplyAll(forms::Control& control) {
  // Value comes before Range, which does no harm because Range sets the value again: a scroll
  // bar's 150 is first cut to Qt's initial maximum of 99, then restored once the range is 0 to
  // 200. Selection is not in the list since ApplyText ends with it, and Items brings the list
  // index and check marks along. Visible is last, so the widget appears with everything else in
  // place.
  for (Prop prop : {Prop::Geometry, Prop::Font, Prop::Colors, Prop::Caption, Prop::Text, Prop::Items, Prop::Tabs,
                    Prop::Value, Prop::Range, Prop::Style, Prop::ToolTip, Prop::Picture, Prop::InputMethod,
                    Prop::Enabled, Prop::Visible}) {
    Apply(control, prop);
  }
}

// Puts the widget in its container, then sets its rectangle relative to that parent. While the
// container has no widget the client area stands in, so containers should be created before their
// contents are placed.
void ControlWidgets::Place(forms::Control& control) {
  QWidget* widget = WidgetOf(control);
  QWidget* parent = client_;
  if (control.Container() != nullptr) {
    if (QWidget* container = WidgetOf(*control.Container())) parent = container;
  }
  if (widget->parentWidget() != parent) {
    // setParent hides a widget, so the model's visibility is put back afterwards.
    const bool visible = control.Visible();
    widget->setParent(parent);
    widget->setVisible(visible);
  }
  switch (control.Kind()) {
    case ControlKind::Line:
      // A line's rectangle is worked out by its widget, not taken from the control's left, top,
      // width and height.
      widget->setGeometry(static_cast<LineWidget*>(widget)->Place());
      break;
    case ControlKind::StatusBar: {
      // Docked at the bottom of the form, across its width.
      const int height = std::max(1, Px(control.Height()));
      // Only the height comes from the control: 20 pixels in a client area 400 high puts the bar
      // at 380. The result holds for the current client size only.
      widget->setGeometry(0, client_->height() - height, client_->width(), height);
      break;
    }
    default:
      widget->setGeometry(PxRect(control.Left(), control.Top(), control.Width(), control.Height()));
      break;
  }
}

// Has to run after the client area changes size, because a status bar's place is computed from
// that size and does not follow it.
void ControlWidgets::PlaceDocked() {
  if (form_ == nullptr) return;
  for (forms::Control* c : form_->Controls()) {
    if (c->Kind() == ControlKind::StatusBar && WidgetOf(*c) != nullptr) Place(*c);
  }
}

// Brings one property from the model to the widget. A control without a widget is passed over, and
// a property that means nothing for the control's kind changes nothing, so callers such as
// ApplyAll need not sort them out.
void ControlWidgets::Apply(forms::Control& control, forms::Prop prop) {
  QWidget* widget = WidgetOf(control);
  if (widget == nullptr) return;
  // Held for the whole call, while the setters below make Qt send its change signals. Guards nest:
  // Visible and Enabled go on to SyncFocus, which takes another.
  Update guard(*this);
  const ControlKind kind = control.Kind();
  switch (prop) {
    case Prop::Geometry:
      Place(control);
      break;
    case Prop::Visible:
      widget->setVisible(control.Visible());
      // Qt moved the keyboard focus on when the focused widget (or its frame)
      // went away; it returns to the model's control with it.
      if (control.Visible()) SyncFocus();
      break;
    case Prop::Enabled:
      widget->setEnabled(control.Enabled());
      if (control.Enabled()) SyncFocus();
      break;
    case Prop::Caption:
      ApplyCaption(control);
      break;
    case Prop::Text:
      if (kind == ControlKind::TextBox) {
        ApplyText(static_cast<forms::TextBox&>(control));
      } else if (kind == ControlKind::StatusBar) {
        auto* bar = static_cast<QStatusBar*>(widget);
        if (auto* label = bar->findChild<QLabel*>()) label->setText(Q(static_cast<forms::StatusBar&>(control).SimpleText()));
      }
      break;
    case Prop::Selection:
      if (kind == ControlKind::TextBox) ApplySelection(static_cast<forms::TextBox&>(control));
      break;
    case Prop::Colors:
      ApplyColors(control);
      // ApplyColors sets no palette for a line, so a repaint is asked for here.
      if (kind == ControlKind::Line) widget->update();
      break;
    case Prop::Font:
      widget->setFont(ToQFont(control.Font()));
      if (kind == ControlKind::StatusBar) {
        if (auto* label = widget->findChild<QLabel*>()) label->setFont(ToQFont(control.Font()));
      }
      break;
    case Prop::ToolTip:
      widget->setToolTip(Q(control.ToolTipText()));
      break;
    case Prop::Value:
      if (kind == ControlKind::CheckBox) {
        auto& box = static_cast<forms::CheckBox&>(control);
        auto* check = static_cast<QCheckBox*>(widget);
        // Three states are allowed only while the value is grayed; left on, a user's clicks would
        // cycle through the partial state as well.
        check->setTristate(box.Value() == forms::vbGrayed);
        check->setCheckState(box.Value() == forms::vbChecked   ? Qt::Checked
                             : box.Value() == forms::vbGrayed ? Qt::PartiallyChecked
                                                              : Qt::Unchecked);
      } else if (kind == ControlKind::OptionButton) {
        static_cast<QRadioButton*>(widget)->setChecked(static_cast<forms::OptionButton&>(control).Value());
      } else if (kind == ControlKind::ProgressBar) {
        static_cast<QProgressBar*>(widget)->setValue(static_cast<forms::ProgressBar&>(control).Value());
      } else if (kind == ControlKind::ScrollBar) {
        static_cast<QScrollBar*>(widget)->setValue(static_cast<forms::ScrollBar&>(control).Value());
      }
      break;
    case Prop::Range:
      if (kind == ControlKind::ProgressBar) {
        auto& bar = static_cast<forms::ProgressBar&>(control);
        static_cast<QProgressBar*>(widget)->setRange(bar.Min(), bar.Max());
        // The value follows the range because Qt may have dropped or reset one that lay outside
        // the old or new limits.
        static_cast<QProgressBar*>(widget)->setValue(bar.Value());
      } else if (kind == ControlKind::ScrollBar) {
        auto& bar = static_cast<forms::ScrollBar&>(control);
        auto* scroll = static_cast<QScrollBar*>(widget);
        scroll->setRange(bar.Min(), bar.Max());
        scroll->setSingleStep(bar.SmallChange());
        scroll->setPageStep(bar.LargeChange());
        // Set last, when the new limits can no longer cut it.
        scroll->setValue(bar.Value());
      }
      break;
    case Prop::Items:
    case Prop::ListIndex:
    case Prop::ItemChecked:
      // The three properties share one path: ApplyItems compares the rows and sets the index and
      // the check marks together.
      if (kind == ControlKind::ListBox || kind == ControlKind::ComboBox) {
        ApplyItems(static_cast<forms::ListControl&>(control));
      }
      break;
    case Prop::TabStops:
      // Tab stops change only how the delegate paints the rows, so a repaint is enough; the rows
      // are drawn on the viewport, not on the list widget itself.
      if (kind == ControlKind::ListBox) static_cast<QListWidget*>(widget)->viewport()->update();
      break;
    case Prop::Style:
      switch (kind) {
        case ControlKind::TextBox: {
          auto& box = static_cast<forms::TextBox&>(control);
          widget->setAcceptDrops(box.AcceptsFileDrop());
          if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            edit->setAlignment(ToQtAlignment(box.Alignment()) | Qt::AlignVCenter);
          } else if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) {
            // In a multi-line box the mouse is over the viewport, which has a drop setting of its
            // own.
            text->viewport()->setAcceptDrops(box.AcceptsFileDrop());
          }
          break;
        }
        case ControlKind::Label: {
          auto& label = static_cast<forms::Label&>(control);
          auto* q = static_cast<QLabel*>(widget);
          q->setAlignment(ToQtAlignment(label.Alignment()) | Qt::AlignTop);
          q->setWordWrap(label.WordWrap());
          q->setFrameStyle(label.BorderSingle() ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
          // A label's opacity takes effect in ApplyColors, so a change of style has to pass
          // through it too. The same goes for a button's graphical style below.
          ApplyColors(control);
          break;
        }
        case ControlKind::CommandButton: {
          auto& button = static_cast<forms::CommandButton&>(control);
          static_cast<QPushButton*>(widget)->setDefault(button.Default());
          ApplyColors(control);
          break;
        }
        case ControlKind::ListBox:
          // The check box style decides the flags and check marks of each row, so the rows are
          // gone through again.
          ApplyItems(static_cast<forms::ListControl&>(control));
          break;
        case ControlKind::Frame:
          static_cast<QGroupBox*>(widget)->setFlat(static_cast<forms::Frame&>(control).BorderNone());
          break;
        case ControlKind::PictureBox:
        case ControlKind::Image:
          widget->update();
          break;
        default:
          break;
      }
      break;
    case Prop::Picture:
      if (kind == ControlKind::PictureBox) {
        static_cast<PictureWidget*>(widget)->Reload();
      } else if (kind == ControlKind::Image) {
        static_cast<ImageWidget*>(widget)->Reload();
      } else if (kind == ControlKind::CommandButton) {
        const std::string& path = static_cast<forms::CommandButton&>(control).Picture();
        auto* button = static_cast<QPushButton*>(widget);
        button->setIcon(path.empty() ? QIcon() : QIcon(Q(path)));
        // Qt would shrink a large picture to the style's icon size; this shows it at its own.
        if (!path.empty()) button->setIconSize(QPixmap(Q(path)).size());
      }
      break;
    case Prop::Drawing:
      // The rectangle of a line depends on what it draws, so it is placed again before the
      // repaint.
      if (kind == ControlKind::Line) Place(control);
      widget->update();
      break;
    case Prop::Tabs:
      if (kind == ControlKind::TabStrip) {
        auto& tabs = static_cast<forms::TabStrip&>(control);
        QTabBar* bar = static_cast<TabStripWidget*>(widget)->Bar();
        while (bar->count() > tabs.TabCount()) bar->removeTab(bar->count() - 1);
        // Model tabs count from 1 and Qt's from 0. Tabs already there are relabelled and only the
        // missing ones added: with 2 in the bar and 4 in the model, 3 and 4 are new.
        for (int i = 1; i <= tabs.TabCount(); ++i) {
          if (bar->count() < i) bar->addTab(QString());
          bar->setTabText(i - 1, Q(forms::StripAccessKeys(tabs.TabCaption(i))));
          bar->setTabToolTip(i - 1, Q(tabs.TabToolTip(i)));
        }
        bar->setCurrentIndex(tabs.SelectedIndex() - 1);
        bar->setFont(ToQFont(control.Font()));
      }
      break;
    case Prop::InputMethod:
      if (kind == ControlKind::TextBox) {
        auto& box = static_cast<forms::TextBox&>(control);
        const int16_t mode = box.IMEMode();
        // Off and disabled: the box takes no input method (its widget says so
        // to the input context), and keys reach it as typed. The other modes
        // let the input method in, in whatever state the user left it: no
        // input method on Linux takes a request to switch itself on.
        const bool off = !TakesInputMethod(box);
        widget->setAttribute(Qt::WA_InputMethodEnabled, !off);
        Qt::InputMethodHints hints = Qt::ImhNone;
        if (mode == forms::vbIMEAlphaSng) hints |= Qt::ImhPreferLatin;
        if (off) hints |= Qt::ImhLatinOnly;
        widget->setInputMethodHints(hints);
        // Qt's input method follows the focused widget; the others are asked for their settings
        // when they get the focus.
        if (widget->hasFocus()) {
          // The input method hears of it at once; a composition open in a
          // box that now takes none ends there.
          if (off) QGuiApplication::inputMethod()->reset();
          QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
        }
      }
      break;
  }
}

// Labels and frames show the caption without access key marks. The buttons get it with the marks
// in, for Qt to underline the letter.
void ControlWidgets::ApplyCaption(forms::Control& control) {
  QWidget* widget = WidgetOf(control);
  switch (control.Kind()) {
    case ControlKind::Label:
      static_cast<QLabel*>(widget)->setText(Q(forms::StripAccessKeys(static_cast<forms::Label&>(control).Caption())));
      break;
    case ControlKind::Frame:
      // A group box reads "&" as an access key mark, so one that is left after stripping is
      // doubled: "R&D" is passed as "R&&D" and drawn as "R&D". A QLabel without a buddy draws it
      // as it stands.
      static_cast<QGroupBox*>(widget)->setTitle(
          Q(forms::StripAccessKeys(static_cast<forms::Frame&>(control).Caption())).replace(QLatin1Char('&'), QStringLiteral("&&")));
      break;
    case ControlKind::CommandButton:
    case ControlKind::CheckBox:
    case ControlKind::OptionButton: {
      auto* button = static_cast<QAbstractButton*>(widget);
      // Qt draws the access key's underline; the key itself is the model's,
      // so the button's own shortcut is dropped again.
      button->setText(ButtonText(static_cast<forms::CaptionedControl&>(control).Caption()));
      // Must come after setText, which derives a shortcut from the "&" each time it is called.
      button->setShortcut(QKeySequence());
      break;
    }
    default:
      break;
  }
}

// Sets the text only when it differs, because setting it again would reset the caret and scroll
// position. The selection is applied in either case, since it may have changed while the text did
// not.
void ControlWidgets::ApplyText(forms::TextBox& box) {
  QWidget* widget = WidgetOf(box);
  const QString text = ShownText(box);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    if (edit->text() != text) edit->setText(text);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
    if (plain->toPlainText() != text) plain->setPlainText(text);
  }
  ApplySelection(box);
}

// Shows the model's selection. Both ends are converted separately, as a length in the model is not
// the length on screen: all 6 characters of "ab\r\ncd" are 0 to 5 in the widget.
void ControlWidgets::ApplySelection(forms::TextBox& box) {
  QWidget* widget = WidgetOf(box);
  const int start = ModelToShown(box, box.SelStart());
  const int end = ModelToShown(box, box.SelStart() + box.SelLength());
  // True for a selection made backwards. The caret then has to sit at its left end, or extending
  // it from the keyboard would start from the wrong side.
  const bool caretAtStart = box.SelLength() > 0 && box.Caret() == box.SelStart();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    const int shownStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const int shownLength = edit->hasSelectedText() ? static_cast<int>(edit->selectedText().size()) : 0;
    // A range that is already shown is left alone.
    if (shownStart == start && shownLength == end - start) return;
    if (start == end) {
      edit->setCursorPosition(start);
    } else if (caretAtStart) {
      // A negative length puts the caret on the left: for 2 to 5 this is setSelection(5, -3),
      // anchored at 5 with the caret at 2.
      edit->setSelection(end, start - end);
    } else {
      edit->setSelection(start, end - start);
    }
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
    QTextCursor cursor = plain->textCursor();
    if (cursor.selectionStart() == start && cursor.selectionEnd() == end) return;
    // The first call sets the anchor, the second moves the caret away from it; KeepAnchor is what
    // makes the span between them a selection.
    cursor.setPosition(caretAtStart ? end : start);
    cursor.setPosition(caretAtStart ? start : end, QTextCursor::KeepAnchor);
    plain->setTextCursor(cursor);
  }
}

// Starts from the widget's present palette and changes just the roles its kind is painted with.
// Kinds not named here keep their palette untouched.
void ControlWidgets::ApplyColors(forms::Control& control) {
  QWidget* widget = WidgetOf(control);
  const QColor back = ToQColor(control.BackColor());
  const QColor fore = ToQColor(control.ForeColor());
  QPalette palette = widget->palette();
  switch (control.Kind()) {
    case ControlKind::TextBox:
    case ControlKind::ListBox:
      palette.setColor(QPalette::Base, back);
      palette.setColor(QPalette::Text, fore);
      break;
    case ControlKind::ComboBox:
      palette.setColor(QPalette::Button, back);
      palette.setColor(QPalette::Base, back);
      palette.setColor(QPalette::ButtonText, fore);
      palette.setColor(QPalette::Text, fore);
      break;
    case ControlKind::CommandButton:
      // A plain button keeps the system's face; only a graphical one takes the back colour.
      if (static_cast<forms::CommandButton&>(control).Graphical()) palette.setColor(QPalette::Button, back);
      palette.setColor(QPalette::ButtonText, fore);
      break;
    case ControlKind::Label:
      palette.setColor(QPalette::Window, back);
      palette.setColor(QPalette::WindowText, fore);
      // A label that is not opaque lets whatever lies beneath it show through.
      widget->setAutoFillBackground(static_cast<forms::Label&>(control).Opaque());
      break;
    case ControlKind::CheckBox:
    case ControlKind::OptionButton:
    case ControlKind::Frame:
      // Painted only when the form gives them a colour of their own.
      palette.setColor(QPalette::Window, back);
      palette.setColor(QPalette::WindowText, fore);
      widget->setAutoFillBackground(control.BackColor() != forms::vbButtonFace);
      break;
    case ControlKind::PictureBox:
      palette.setColor(QPalette::Window, back);
      palette.setColor(QPalette::WindowText, fore);
      widget->setAutoFillBackground(true);
      break;
    default:
      return;
  }
  widget->setPalette(palette);
}

// A combo box is refilled as a whole when its texts differ; a list box is brought into line row by
// row, which keeps the rows that stay.
void ControlWidgets::ApplyItems(forms::ListControl& list) {
  QWidget* widget = WidgetOf(list);
  if (list.Kind() == ControlKind::ComboBox) {
    auto* combo = static_cast<QComboBox*>(widget);
    QStringList items;
    for (int i = 0; i < list.ListCount(); ++i) items << Q(list.List(i));
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
    // clear() also drops the current row, so the list is rebuilt only on a difference, and the
    // index is set afterwards in either case.
    if (shown != items) {
      combo->clear();
      combo->addItems(items);
    }
    // An index of -1 leaves the box showing no entry.
    combo->setCurrentIndex(list.ListIndex());
    return;
  }
  auto& box = static_cast<forms::ListBox&>(list);
  auto* view = static_cast<QListWidget*>(widget);
  const bool checkable = box.GetStyle() == forms::ListBox::Style::Checkbox;
  while (view->count() > box.ListCount()) delete view->takeItem(view->count() - 1);
  // Surplus rows are gone by now, so row i belongs to entry i. Where the model has more, item(i)
  // is null: with 3 rows and 5 entries, rows 3 and 4 are made here.
  for (int i = 0; i < box.ListCount(); ++i) {
    QListWidgetItem* item = view->item(i);
    if (item == nullptr) {
      // Given the view as parent, the item adds itself at the end, and the view owns it.
      item = new QListWidgetItem(view);
    }
    const QString text = Q(box.List(i));
    if (item->text() != text) item->setText(text);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (checkable) flags |= Qt::ItemIsUserCheckable;
    item->setFlags(flags);
    if (checkable) {
      item->setCheckState(box.Selected(i) ? Qt::Checked : Qt::Unchecked);
    } else {
      // An empty value removes the check box; Qt::Unchecked would still draw an empty one.
      item->setData(Qt::CheckStateRole, QVariant());
    }
  }
  if (box.ListIndex() >= 0) {
    view->setCurrentRow(box.ListIndex(), QItemSelectionModel::ClearAndSelect);
    view->scrollToItem(view->item(box.ListIndex()));
  } else {
    // Clears both the current row and the highlight.
    view->setCurrentRow(-1, QItemSelectionModel::Clear);
  }
}

// Moves the keyboard focus to the widget of the model's active control, if there is one and it
// does not have the focus yet. Qt gives none to a hidden or disabled widget, hence the further
// calls from Apply once a control is shown or enabled.
void ControlWidgets::SyncFocus() {
  if (form_ == nullptr || form_->ActiveControl() == nullptr) return;
  QWidget* widget = WidgetOf(*form_->ActiveControl());
  if (widget == nullptr || widget->hasFocus()) return;
  Update guard(*this);
  widget->setFocus(Qt::OtherFocusReason);
  // A line edit drops its selection when it loses the focus; the box's
  // selection is the model's, so it is shown again.
  if (form_->ActiveControl()->Kind() == ControlKind::TextBox) {
    ApplySelection(static_cast<forms::TextBox&>(*form_->ActiveControl()));
  }
}

// Puts back what a user can alter in a widget directly: text, value, chosen row and tab. Only text
// boxes get Prop::Text, which also serves status bars; Apply sorts the other properties by kind.
// ListIndex runs through ApplyItems, so the check marks return as well.
void ControlWidgets::Reshow(forms::Control& control) {
  if (form_ == nullptr || WidgetOf(control) == nullptr) return;
  if (control.Kind() == ControlKind::TextBox) Apply(control, Prop::Text);
  Apply(control, Prop::Value);
  Apply(control, Prop::ListIndex);
  Apply(control, Prop::Tabs);
}

// Does what Reshow does and then returns the focus to the active control, which need not be the
// one passed in.
void ControlWidgets::Resync(forms::Control& control) {
  if (form_ == nullptr || WidgetOf(control) == nullptr) return;
  Reshow(control);
  SyncFocus();
}

}  // namespace qtview
