#include "platform/qtview/form_window.hpp"

#include <algorithm>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextBlock>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/forms/keys.hpp"
#include "platform/qtview/convert.hpp"
#include "platform/qtview/qtview.hpp"
#include "platform/qtview/widgets.hpp"

namespace qtview {

namespace {

using forms::ControlKind;
using forms::Prop;

// Marks model-to-widget updates for the lifetime of a scope.
class Applying {
 public:
  explicit Applying(int& depth) : depth_(depth) { ++depth_; }
  ~Applying() { --depth_; }
  Applying(const Applying&) = delete;
  Applying& operator=(const Applying&) = delete;

 private:
  int& depth_;
};

// A text box's text as Qt shows it (line breaks as LF) and positions between
// the model's characters (CRLF two of them) and Qt's units (LF one).
QString ShownText(const forms::TextBox& box) {
  QString text = Q(box.Text());
  if (box.MultiLine()) text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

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

bool IgnoredFocusReason(Qt::FocusReason reason) {
  return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
}

// A caption with its access key for Qt's buttons, which draw the underline.
QString ButtonText(const std::string& caption) { return Q(caption); }

Qt::Alignment ToQtAlignment(forms::Alignment alignment) {
  switch (alignment) {
    case forms::Alignment::Right: return Qt::AlignRight;
    case forms::Alignment::Center: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}

QString ShortcutText(const forms::Shortcut& shortcut) {
  if (shortcut.keyCode == 0) return {};
  int key = QtKey(shortcut.keyCode);
  if (shortcut.shift & forms::vbCtrlMask) key |= Qt::ControlModifier;
  if (shortcut.shift & forms::vbShiftMask) key |= Qt::ShiftModifier;
  if (shortcut.shift & forms::vbAltMask) key |= Qt::AltModifier;
  return QKeySequence(key).toString(QKeySequence::NativeText);
}

}  // namespace

FormWindow::FormWindow(forms::Form& form, QtServices& services, QWidget* parent)
    : QDialog(parent), form_(&form), services_(services) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setSizeGripEnabled(false);
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  menubar_ = new QMenuBar(this);
  layout->setMenuBar(menubar_);
  client_ = new QWidget(this);
  client_->setAutoFillBackground(true);
  layout->addWidget(client_);
  layout->addStretch(0);
  client_->installEventFilter(this);
  installEventFilter(this);
  Build();
}

FormWindow::~FormWindow() {
  if (form_ != nullptr && form_->View() == this) form_->AttachView(nullptr);
}

QWidget* FormWindow::WidgetOf(const forms::Control& control) const {
  auto it = widgets_.find(&control);
  return it == widgets_.end() ? nullptr : it->second;
}

QAction* FormWindow::ActionOf(const forms::Menu& menu) const {
  auto it = actions_.find(&menu);
  return it == actions_.end() ? nullptr : it->second;
}

// ---- building ----

void FormWindow::Build() {
  Applying guard(applying_);
  FormChanged(forms::FormProp::Caption);
  FormChanged(forms::FormProp::Geometry);
  FormChanged(forms::FormProp::Colors);
  FormChanged(forms::FormProp::Font);
  FormChanged(forms::FormProp::Icon);
  ApplyWindowFlags();
  for (forms::Control* c : form_->Controls()) CreateWidget(*c);
  // Containers may come after the controls they hold: place all once every
  // widget exists.
  for (forms::Control* c : form_->Controls()) ApplyAll(*c);
  BuildMenus();
}

void FormWindow::Watch(QObject* object, forms::Control* control) {
  controls_[object] = control;
  object->installEventFilter(this);
}

void FormWindow::CreateWidget(forms::Control& control) {
  forms::Control* c = &control;
  QWidget* widget = nullptr;
  switch (control.Kind()) {
    case ControlKind::TextBox: {
      auto& box = static_cast<forms::TextBox&>(control);
      if (box.MultiLine()) {
        auto* edit = new QPlainTextEdit(client_);
        edit->setTabChangesFocus(true);
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(edit, &QPlainTextEdit::cursorPositionChanged, this, [this, &box] { SelectionFromWidget(box); });
        connect(edit, &QPlainTextEdit::selectionChanged, this, [this, &box] { SelectionFromWidget(box); });
        connect(edit, &QWidget::customContextMenuRequested, this,
                [this, &box, edit](const QPoint& pos) { ShowEditMenu(box, edit->mapToGlobal(pos)); });
        Watch(edit->viewport(), c);
        widget = edit;
      } else {
        auto* edit = new QLineEdit(client_);
        edit->setDragEnabled(false);
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(edit, &QLineEdit::cursorPositionChanged, this, [this, &box] { SelectionFromWidget(box); });
        connect(edit, &QLineEdit::selectionChanged, this, [this, &box] { SelectionFromWidget(box); });
        connect(edit, &QWidget::customContextMenuRequested, this,
                [this, &box, edit](const QPoint& pos) { ShowEditMenu(box, edit->mapToGlobal(pos)); });
        widget = edit;
      }
      widget->setFocusPolicy(Qt::ClickFocus);
      break;
    }
    case ControlKind::Label: {
      auto* label = new QLabel(client_);
      label->setTextFormat(Qt::PlainText);
      widget = label;
      break;
    }
    case ControlKind::CommandButton: {
      auto* button = new QPushButton(client_);
      button->setAutoDefault(false);
      button->setFocusPolicy(Qt::ClickFocus);
      connect(button, &QPushButton::clicked, this, [this, c] {
        if (applying_ != 0 || form_ == nullptr) return;
        form_->InputClick(*c);
      });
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
        radio->setAutoExclusive(false);
        button = radio;
      }
      button->setFocusPolicy(Qt::ClickFocus);
      connect(button, &QAbstractButton::clicked, this, [this, c] {
        if (applying_ != 0 || form_ == nullptr) return;
        form_->InputClick(*c);
        Resync(*c);
      });
      widget = button;
      break;
    }
    case ControlKind::ListBox: {
      auto& list = static_cast<forms::ListBox&>(control);
      auto* view = new QListWidget(client_);
      view->setSelectionMode(QAbstractItemView::SingleSelection);
      view->setItemDelegate(new TabStopDelegate(list, view));
      view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      view->setFocusPolicy(Qt::ClickFocus);
      Watch(view->viewport(), c);
      widget = view;
      break;
    }
    case ControlKind::ComboBox: {
      auto* combo = new QComboBox(client_);
      combo->setEditable(false);
      combo->setFocusPolicy(Qt::ClickFocus);
      connect(combo, &QComboBox::activated, this, [this, c](int index) {
        if (applying_ != 0 || form_ == nullptr) return;
        form_->InputClickItem(static_cast<forms::ListControl&>(*c), index);
        Resync(*c);
      });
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
      strip->setFocusProxy(strip->Bar());
      connect(strip->Bar(), &QTabBar::tabBarClicked, this, [this, c](int index) {
        if (applying_ != 0 || form_ == nullptr || index < 0) return;
        form_->InputSelectTab(static_cast<forms::TabStrip&>(*c), index + 1);
        Resync(*c);
      });
      Watch(strip->Bar(), c);
      strip->lower();
      widget = strip;
      break;
    }
    case ControlKind::StatusBar: {
      auto* bar = new QStatusBar(client_);
      bar->setSizeGripEnabled(false);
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
  }
  widget->setObjectName(Q(control.DisplayName()));
  widgets_[&control] = widget;
  Watch(widget, c);
}

void FormWindow::ApplyAll(forms::Control& control) {
  for (Prop prop : {Prop::Geometry, Prop::Font, Prop::Colors, Prop::Caption, Prop::Text, Prop::Items, Prop::Tabs,
                    Prop::Value, Prop::Range, Prop::Style, Prop::ToolTip, Prop::Picture, Prop::InputMethod,
                    Prop::Enabled, Prop::Visible}) {
    Apply(control, prop);
  }
}

// ---- model to widgets ----

void FormWindow::ControlAdded(forms::Control& control) {
  Applying guard(applying_);
  CreateWidget(control);
  ApplyAll(control);
  if (isVisible() && control.IsShown()) WidgetOf(control)->show();
}

void FormWindow::ControlChanged(forms::Control& control, forms::Prop prop) { Apply(control, prop); }

void FormWindow::Place(forms::Control& control) {
  QWidget* widget = WidgetOf(control);
  QWidget* parent = client_;
  if (control.Container() != nullptr) {
    if (QWidget* container = WidgetOf(*control.Container())) parent = container;
  }
  if (widget->parentWidget() != parent) {
    const bool visible = control.Visible();
    widget->setParent(parent);
    widget->setVisible(visible);
  }
  switch (control.Kind()) {
    case ControlKind::Line:
      widget->setGeometry(static_cast<LineWidget*>(widget)->Place());
      break;
    case ControlKind::StatusBar: {
      // Docked at the bottom of the form, across its width.
      const int height = std::max(1, Px(control.Height()));
      widget->setGeometry(0, client_->height() - height, client_->width(), height);
      break;
    }
    default:
      widget->setGeometry(PxRect(control.Left(), control.Top(), control.Width(), control.Height()));
      break;
  }
}

void FormWindow::Apply(forms::Control& control, forms::Prop prop) {
  QWidget* widget = WidgetOf(control);
  if (widget == nullptr) return;
  Applying guard(applying_);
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
        check->setTristate(box.Value() == forms::vbGrayed);
        check->setCheckState(box.Value() == forms::vbChecked   ? Qt::Checked
                             : box.Value() == forms::vbGrayed ? Qt::PartiallyChecked
                                                              : Qt::Unchecked);
      } else if (kind == ControlKind::OptionButton) {
        static_cast<QRadioButton*>(widget)->setChecked(static_cast<forms::OptionButton&>(control).Value());
      } else if (kind == ControlKind::ProgressBar) {
        static_cast<QProgressBar*>(widget)->setValue(static_cast<forms::ProgressBar&>(control).Value());
      }
      break;
    case Prop::Range:
      if (kind == ControlKind::ProgressBar) {
        auto& bar = static_cast<forms::ProgressBar&>(control);
        static_cast<QProgressBar*>(widget)->setRange(bar.Min(), bar.Max());
        static_cast<QProgressBar*>(widget)->setValue(bar.Value());
      }
      break;
    case Prop::Items:
    case Prop::ListIndex:
    case Prop::ItemChecked:
      if (kind == ControlKind::ListBox || kind == ControlKind::ComboBox) {
        ApplyItems(static_cast<forms::ListControl&>(control));
      }
      break;
    case Prop::TabStops:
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
        if (!path.empty()) button->setIconSize(QPixmap(Q(path)).size());
      }
      break;
    case Prop::Drawing:
      if (kind == ControlKind::Line) Place(control);
      widget->update();
      break;
    case Prop::Tabs:
      if (kind == ControlKind::TabStrip) {
        auto& tabs = static_cast<forms::TabStrip&>(control);
        QTabBar* bar = static_cast<TabStripWidget*>(widget)->Bar();
        while (bar->count() > tabs.TabCount()) bar->removeTab(bar->count() - 1);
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
        const int16_t mode = static_cast<forms::TextBox&>(control).IMEMode();
        // Off and disabled: the box takes no input method; the kana and
        // alphanumeric modes switch it on (the input method chooses its mode).
        const bool off = mode == forms::vbIMEOff || mode == forms::vbIMEDisable;
        widget->setAttribute(Qt::WA_InputMethodEnabled, !off);
        Qt::InputMethodHints hints = Qt::ImhNone;
        if (mode == forms::vbIMEAlphaSng) hints |= Qt::ImhPreferLatin;
        if (off) hints |= Qt::ImhLatinOnly;
        widget->setInputMethodHints(hints);
        if (widget->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
      }
      break;
  }
}

void FormWindow::ApplyCaption(forms::Control& control) {
  QWidget* widget = WidgetOf(control);
  switch (control.Kind()) {
    case ControlKind::Label:
      static_cast<QLabel*>(widget)->setText(Q(forms::StripAccessKeys(static_cast<forms::Label&>(control).Caption())));
      break;
    case ControlKind::Frame:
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
      button->setShortcut(QKeySequence());
      break;
    }
    default:
      break;
  }
}

void FormWindow::ApplyText(forms::TextBox& box) {
  QWidget* widget = WidgetOf(box);
  const QString text = ShownText(box);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    if (edit->text() != text) edit->setText(text);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
    if (plain->toPlainText() != text) plain->setPlainText(text);
  }
  ApplySelection(box);
}

void FormWindow::ApplySelection(forms::TextBox& box) {
  QWidget* widget = WidgetOf(box);
  const int start = ModelToShown(box, box.SelStart());
  const int end = ModelToShown(box, box.SelStart() + box.SelLength());
  const bool caretAtStart = box.SelLength() > 0 && box.Caret() == box.SelStart();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    const int shownStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const int shownLength = edit->hasSelectedText() ? static_cast<int>(edit->selectedText().size()) : 0;
    if (shownStart == start && shownLength == end - start) return;
    if (start == end) {
      edit->setCursorPosition(start);
    } else if (caretAtStart) {
      edit->setSelection(end, start - end);
    } else {
      edit->setSelection(start, end - start);
    }
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
    QTextCursor cursor = plain->textCursor();
    if (cursor.selectionStart() == start && cursor.selectionEnd() == end) return;
    cursor.setPosition(caretAtStart ? end : start);
    cursor.setPosition(caretAtStart ? start : end, QTextCursor::KeepAnchor);
    plain->setTextCursor(cursor);
  }
}

void FormWindow::ApplyColors(forms::Control& control) {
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
      if (static_cast<forms::CommandButton&>(control).Graphical()) palette.setColor(QPalette::Button, back);
      palette.setColor(QPalette::ButtonText, fore);
      break;
    case ControlKind::Label:
      palette.setColor(QPalette::Window, back);
      palette.setColor(QPalette::WindowText, fore);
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

void FormWindow::ApplyItems(forms::ListControl& list) {
  QWidget* widget = WidgetOf(list);
  if (list.Kind() == ControlKind::ComboBox) {
    auto* combo = static_cast<QComboBox*>(widget);
    QStringList items;
    for (int i = 0; i < list.ListCount(); ++i) items << Q(list.List(i));
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
    if (shown != items) {
      combo->clear();
      combo->addItems(items);
    }
    combo->setCurrentIndex(list.ListIndex());
    return;
  }
  auto& box = static_cast<forms::ListBox&>(list);
  auto* view = static_cast<QListWidget*>(widget);
  const bool checkable = box.GetStyle() == forms::ListBox::Style::Checkbox;
  while (view->count() > box.ListCount()) delete view->takeItem(view->count() - 1);
  for (int i = 0; i < box.ListCount(); ++i) {
    QListWidgetItem* item = view->item(i);
    if (item == nullptr) {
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
      item->setData(Qt::CheckStateRole, QVariant());
    }
  }
  if (box.ListIndex() >= 0) {
    view->setCurrentRow(box.ListIndex(), QItemSelectionModel::ClearAndSelect);
    view->scrollToItem(view->item(box.ListIndex()));
  } else {
    view->setCurrentRow(-1, QItemSelectionModel::Clear);
  }
}

void FormWindow::Resync(forms::Control& control) {
  if (form_ == nullptr || WidgetOf(control) == nullptr) return;
  Apply(control, Prop::Value);
  Apply(control, Prop::ListIndex);
  Apply(control, Prop::Tabs);
  SyncFocus();
}

// ---- menus ----

void FormWindow::BuildMenus() {
  menubar_->clear();
  actions_.clear();
  std::map<const forms::Menu*, QMenu*> submenus;
  for (forms::Menu* menu : form_->Menus()) {
    QAction* action = nullptr;
    forms::Menu* parent = menu->ParentMenu();
    const bool hasItems = !menu->Items().empty();
    if (parent == nullptr) {
      if (hasItems) {
        QMenu* sub = menubar_->addMenu(Q(menu->Caption()));
        submenus[menu] = sub;
        action = sub->menuAction();
        forms::Menu* title = menu;
        connect(sub, &QMenu::aboutToShow, this, [this, title] {
          if (form_ != nullptr) form_->InputMenu(*title);
        });
      } else {
        action = menubar_->addAction(Q(menu->Caption()));
      }
    } else {
      QMenu* owner = submenus.count(parent) ? submenus[parent] : nullptr;
      if (owner == nullptr) continue;
      if (menu->IsSeparator()) {
        action = owner->addSeparator();
      } else if (hasItems) {
        QMenu* sub = owner->addMenu(Q(menu->Caption()));
        submenus[menu] = sub;
        action = sub->menuAction();
      } else {
        action = owner->addAction(QString());
      }
    }
    if (!hasItems && !menu->IsSeparator()) {
      connect(action, &QAction::triggered, this, [this, menu] {
        if (form_ != nullptr) form_->InputMenu(*menu);
      });
    }
    actions_[menu] = action;
    ApplyMenu(*menu);
  }
  menubar_->setVisible(!form_->Menus().empty());
}

void FormWindow::ApplyMenu(forms::Menu& menu) {
  QAction* action = ActionOf(menu);
  if (action == nullptr) return;
  if (!menu.IsSeparator()) {
    QString text = Q(menu.Caption());
    const QString shortcut = ShortcutText(menu.Shortcut());
    // The shortcut is shown after a tab; the model handles the key itself.
    if (!shortcut.isEmpty()) text += QLatin1Char('\t') + shortcut;
    action->setText(text);
  }
  action->setVisible(menu.Visible());
  action->setEnabled(menu.Enabled());
  action->setCheckable(menu.Checked());
  action->setChecked(menu.Checked());
}

void FormWindow::MenuChanged(forms::Menu& menu) { ApplyMenu(menu); }

void FormWindow::MenuAdded(forms::Menu&) {
  if (form_ != nullptr) BuildMenus();
}

// ---- the window ----

void FormWindow::ApplyWindowFlags() {
  const forms::FormBorder border = form_->BorderStyle();
  Qt::WindowFlags flags = (parentWidget() != nullptr ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint;
  if (border == forms::FormBorder::None) {
    flags |= Qt::FramelessWindowHint;
  } else {
    flags |= Qt::WindowTitleHint;
    if (form_->ControlBox()) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    const bool dialog = border == forms::FormBorder::FixedDialog || border == forms::FormBorder::FixedToolWindow ||
                        border == forms::FormBorder::SizableToolWindow;
    if (form_->ControlBox() && !dialog && form_->MinButton()) flags |= Qt::WindowMinimizeButtonHint;
    if (form_->ControlBox() && !dialog && form_->MaxButton()) flags |= Qt::WindowMaximizeButtonHint;
  }
  setWindowFlags(flags);
  const bool sizable = border == forms::FormBorder::Sizable || border == forms::FormBorder::SizableToolWindow;
  layout()->setSizeConstraint(sizable ? QLayout::SetDefaultConstraint : QLayout::SetFixedSize);
}

void FormWindow::FormChanged(forms::FormProp prop) {
  if (form_ == nullptr) return;
  switch (prop) {
    case forms::FormProp::Caption:
      setWindowTitle(Q(form_->Caption()));
      break;
    case forms::FormProp::Geometry: {
      client_->setFixedSize(Px(form_->ClientWidth()), Px(form_->ClientHeight()));
      for (forms::Control* c : form_->Controls()) {
        if (c->Kind() == ControlKind::StatusBar && WidgetOf(*c) != nullptr) Place(*c);
      }
      if (form_->StartUpPosition() == forms::StartUpPosition::Manual && isVisible()) {
        move(Px(form_->Left()), Px(form_->Top()));
      }
      break;
    }
    case forms::FormProp::Colors: {
      QPalette palette = client_->palette();
      palette.setColor(QPalette::Window, ToQColor(form_->BackColor()));
      client_->setPalette(palette);
      break;
    }
    case forms::FormProp::Font:
      setFont(ToQFont(form_->Font()));
      break;
    case forms::FormProp::Icon:
      if (!form_->Icon().empty()) setWindowIcon(QIcon(Q(form_->Icon())));
      break;
    case forms::FormProp::Visible:
      break;
  }
}

void FormWindow::Present(int style) {
  adjustSize();
  switch (form_->StartUpPosition()) {
    case forms::StartUpPosition::Manual:
      move(Px(form_->Left()), Px(form_->Top()));
      break;
    case forms::StartUpPosition::CenterOwner:
      if (parentWidget() != nullptr) {
        const QRect owner = parentWidget()->window()->frameGeometry();
        move(owner.center() - QPoint(width() / 2, height() / 2));
        break;
      }
      [[fallthrough]];
    case forms::StartUpPosition::CenterScreen:
      if (QScreen* s = screen()) move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
      break;
    case forms::StartUpPosition::WindowsDefault:
      break;
  }
  const bool activate = style != 0 && style != 4 && style != 6;
  switch (style) {
    case 0:  // hidden: the form runs without a window on screen
      break;
    case 2:
    case 6:
      if (!activate) setAttribute(Qt::WA_ShowWithoutActivating);
      showMinimized();
      break;
    case 3:
      showMaximized();
      break;
    case 4:
      setAttribute(Qt::WA_ShowWithoutActivating);
      show();
      break;
    default:
      show();
      break;
  }
  if (activate) {
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) raise();
    activateWindow();
  }
  SyncFocus();
}

void FormWindow::FocusChanged(forms::Control*) { SyncFocus(); }

void FormWindow::SyncFocus() {
  if (form_ == nullptr || form_->ActiveControl() == nullptr) return;
  QWidget* widget = WidgetOf(*form_->ActiveControl());
  if (widget == nullptr || widget->hasFocus()) return;
  Applying guard(applying_);
  widget->setFocus(Qt::OtherFocusReason);
  // A line edit drops its selection when it loses the focus; the box's
  // selection is the model's, so it is shown again.
  if (form_->ActiveControl()->Kind() == ControlKind::TextBox) {
    ApplySelection(static_cast<forms::TextBox&>(*form_->ActiveControl()));
  }
}

void FormWindow::Closed() {
  forms::Form* form = form_;
  const bool unloaded = form != nullptr && !form->IsLoaded();
  form_ = nullptr;
  may_close_ = true;
  hide();
  // The owner takes the keyboard back (window managers differ in this).
  if (QWidget* owner = parentWidget()) owner->window()->activateWindow();
  if (loop_) loop_->quit();
  services_.WindowClosed(form, unloaded);
  deleteLater();
}

void FormWindow::closeEvent(QCloseEvent* event) {
  if (may_close_ || form_ == nullptr) {
    event->accept();
    return;
  }
  // The close box asks the form (QueryUnload, Unload); the form decides.
  event->ignore();
  form_->InputClose();
}

void FormWindow::reject() {
  if (form_ != nullptr) form_->InputClose();
}

// ---- widgets to model ----

void FormWindow::SelectionFromWidget(forms::TextBox& box) {
  if (applying_ != 0 || form_ == nullptr) return;
  QWidget* widget = WidgetOf(box);
  // A box that is losing the focus clears its selection on screen only; the
  // box keeps it, as the platform's boxes did.
  if (widget == nullptr || !widget->hasFocus()) return;
  int start = 0;
  int end = 0;
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    if (edit->hasSelectedText()) {
      start = edit->selectionStart();
      end = start + static_cast<int>(edit->selectedText().size());
    } else {
      start = end = edit->cursorPosition();
    }
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
    start = plain->textCursor().selectionStart();
    end = plain->textCursor().selectionEnd();
  }
  const int from = ShownToModel(box, start);
  const int to = ShownToModel(box, end);
  form_->InputSelection(box, from, to - from);
}

void FormWindow::ShowEditMenu(forms::TextBox& box, const QPoint& globalPos) {
  if (form_ == nullptr || !box.IsUsable()) return;
  form_->InputFocus(box);
  SyncFocus();
  QMenu menu(this);
  const bool selected = box.SelLength() > 0;
  const bool editable = !box.Locked();
  QAction* cut = menu.addAction(QStringLiteral("切り取り(&T)"));
  QAction* copy = menu.addAction(QStringLiteral("コピー(&C)"));
  QAction* paste = menu.addAction(QStringLiteral("貼り付け(&P)"));
  QAction* erase = menu.addAction(QStringLiteral("削除(&D)"));
  menu.addSeparator();
  QAction* all = menu.addAction(QStringLiteral("すべて選択(&A)"));
  cut->setEnabled(selected && editable);
  copy->setEnabled(selected);
  paste->setEnabled(editable && !services_.ClipboardText().empty());
  erase->setEnabled(selected && editable);
  QPointer<FormWindow> self(this);
  QAction* chosen = menu.exec(globalPos);
  if (!self || form_ == nullptr || chosen == nullptr) return;
  if (chosen == cut) {
    form_->InputCut(box);
  } else if (chosen == copy) {
    services_.SetClipboardText(box.SelText());
  } else if (chosen == paste) {
    form_->InputPaste(box, services_.ClipboardText());
  } else if (chosen == erase) {
    form_->InputPaste(box, "");
  } else if (chosen == all) {
    form_->InputSelection(box, 0, forms::CharCount(box.Text()));
  }
}

bool FormWindow::HandleKey(QObject*, QKeyEvent* event) {
  if (form_ == nullptr) return true;
  int16_t keyCode = VirtualKey(*event);
  int16_t shift = ShiftState(event->modifiers());
  if (event->key() == Qt::Key_Backtab) shift |= forms::vbShiftMask;
  // A modifier pressed on its own is passed to no handler.
  if (keyCode == forms::vbKeyShift || keyCode == forms::vbKeyControl || keyCode == forms::vbKeyMenu) return true;

  int16_t keyAscii = 0;
  QString rest;
  if (keyCode == forms::vbKeyReturn || keyCode == forms::vbKeyBack || keyCode == forms::vbKeyEscape ||
      keyCode == forms::vbKeyTab || (shift & (forms::vbCtrlMask | forms::vbAltMask)) != 0) {
    keyAscii = forms::CharOfKey(keyCode, shift);
  } else if (!event->text().isEmpty()) {
    const QString text = event->text();
    const int first = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    const std::string ch = S(text.left(first));
    // Keys such as Delete come with a control character (DEL) as their text;
    // they type nothing, as on the platform, where they raise no KeyPress.
    const unsigned char lead = static_cast<unsigned char>(ch[0]);
    if (lead >= 0x20 && lead != 0x7F && !forms::CharToKeyAscii(ch, keyAscii)) keyAscii = 0;
    rest = text.mid(first);
  }
  QPointer<FormWindow> self(this);
  if (keyCode != 0) {
    form_->InputKeyStroke(keyCode, shift, keyAscii);
  } else if (!event->text().isEmpty()) {
    form_->InputText(S(event->text()));
    rest.clear();
  }
  if (self && form_ != nullptr && !rest.isEmpty()) form_->InputText(S(rest));
  if (self) SyncFocus();
  return true;
}

bool FormWindow::HandleInputMethod(QObject* watched, QInputMethodEvent* event) {
  const QString commit = event->commitString();
  // The composition stays on screen in the widget; the committed text goes
  // to the model, one KeyPress per character.
  QInputMethodEvent preedit(event->preeditString(), event->attributes());
  forwarding_ime_ = true;
  QCoreApplication::sendEvent(watched, &preedit);
  forwarding_ime_ = false;
  if (!commit.isEmpty() && form_ != nullptr) {
    QPointer<FormWindow> self(this);
    form_->InputText(S(commit));
    if (self) SyncFocus();
  }
  return true;
}

bool FormWindow::HandleListMouse(forms::ListBox& list, QEvent* event) {
  auto* view = static_cast<QListWidget*>(WidgetOf(list));
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton && event->type() != QEvent::MouseMove) return true;
  const QPoint pos = mouse->position().toPoint();
  QListWidgetItem* item = view->itemAt(pos);
  const int row = item != nullptr ? view->row(item) : -1;
  QPointer<FormWindow> self(this);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const bool secondPress = last_press_list_ == &list && last_press_row_ == row && last_press_.isValid() &&
                               last_press_.elapsed() < QApplication::doubleClickInterval();
      last_press_list_ = &list;
      last_press_row_ = row;
      last_press_.restart();
      if (secondPress) {
        // The double click follows; a further press is a click again.
        last_press_list_ = nullptr;
        break;
      }
      if (row < 0) {
        form_->InputFocus(list);
      } else if (list.GetStyle() == forms::ListBox::Style::Checkbox) {
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.rect = view->visualItemRect(item);
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect check = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
        if (check.adjusted(-2, -2, 2, 2).contains(pos)) {
          form_->InputCheckItem(list, row);
        } else {
          form_->InputClickItem(list, row);
        }
      } else {
        form_->InputClickItem(list, row);
      }
      break;
    }
    case QEvent::MouseButtonDblClick:
      if (row >= 0) form_->InputDblClick(list);
      break;
    default:
      break;
  }
  if (self && form_ != nullptr) {
    Resync(list);
  }
  return true;
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
  if (form_ == nullptr) return QDialog::eventFilter(watched, event);
  auto found = controls_.find(watched);
  forms::Control* control = found == controls_.end() ? nullptr : found->second;
  const bool ownWindow = watched == this || watched == client_ || control != nullptr;
  if (!ownWindow) return QDialog::eventFilter(watched, event);

  switch (event->type()) {
    case QEvent::ShortcutOverride: {
      auto* key = static_cast<QKeyEvent*>(event);
      // Alt with a letter that no control of the form claims opens the menu
      // bar's menu; every other key belongs to the form.
      const int16_t shift = ShiftState(key->modifiers());
      const int16_t code = VirtualKey(*key);
      if ((shift & forms::vbAltMask) != 0 && (shift & forms::vbCtrlMask) == 0 && code >= forms::vbKey0 &&
          code <= forms::vbKeyA + 25 && !form_->HasAccessKey(static_cast<char>(code))) {
        return false;
      }
      event->accept();
      return true;
    }
    case QEvent::KeyPress:
      return HandleKey(watched, static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
      return true;
    case QEvent::InputMethod:
      if (forwarding_ime_) return false;
      return HandleInputMethod(watched, static_cast<QInputMethodEvent*>(event));
    case QEvent::FocusIn: {
      auto* focus = static_cast<QFocusEvent*>(event);
      if (applying_ != 0 || control == nullptr || IgnoredFocusReason(focus->reason())) break;
      // The user put the focus here (mouse): the model moves it, and the
      // widgets follow whatever the model decided.
      QPointer<FormWindow> self(this);
      form_->InputFocus(*control);
      if (self) SyncFocus();
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      if (control != nullptr && control->Kind() == ControlKind::ListBox) {
        auto* view = static_cast<QListWidget*>(WidgetOf(*control));
        if (watched == view->viewport()) return HandleListMouse(static_cast<forms::ListBox&>(*control), event);
        break;
      }
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) break;
      const bool passive = control == nullptr || control->Kind() == ControlKind::Label ||
                           control->Kind() == ControlKind::Frame || control->Kind() == ControlKind::PictureBox ||
                           control->Kind() == ControlKind::Image;
      if (!passive || (watched != client_ && control == nullptr)) break;
      if (event->type() == QEvent::MouseButtonRelease) {
        // The release that ends a double click is no click of its own.
        if (std::exchange(double_click_release_, false)) break;
        if (control == nullptr) {
          form_->InputFormClick();
        } else if (static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint())) {
          form_->InputClick(*control);
        }
        SyncFocus();
      } else if (event->type() == QEvent::MouseButtonDblClick) {
        double_click_release_ = true;
        if (control == nullptr) {
          form_->InputFormDblClick();
        } else {
          form_->InputDblClick(*control);
        }
      }
      break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
      if (control == nullptr || control->Kind() != ControlKind::TextBox) break;
      auto& box = static_cast<forms::TextBox&>(*control);
      auto* drop = static_cast<QDropEvent*>(event);
      if (!box.AcceptsFileDrop() || !drop->mimeData()->hasUrls()) {
        drop->ignore();
        return true;  // no text is dragged into the boxes
      }
      drop->acceptProposedAction();
      if (event->type() == QEvent::Drop) {
        std::vector<std::string> paths;
        for (const QUrl& url : drop->mimeData()->urls()) {
          if (url.isLocalFile()) paths.push_back(S(url.toLocalFile()));
        }
        form_->InputFilesDropped(box, paths);
      }
      return true;
    }
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace qtview
