#include "platform/qtview/form_input.hpp"

#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QUrl>

#include "platform/forms/keys.hpp"
#include "platform/forms/text_edit.hpp"
#include "platform/qtview/control_widgets.hpp"
#include "platform/qtview/convert.hpp"
#include "platform/qtview/qtview.hpp"
#include "platform/qtview/widgets.hpp"

namespace qtview {

namespace {

using forms::ControlKind;

bool IgnoredFocusReason(Qt::FocusReason reason) {
  return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
}

}  // namespace

FormInput::FormInput(forms::Form& form, ControlWidgets& widgets, QtServices& services, QWidget* window,
                     QWidget* client)
    : form_(&form), widgets_(widgets), services_(services), window_(window), client_(client) {
  client_->installEventFilter(this);
  window_->installEventFilter(this);
}

void FormInput::Watch(QObject* object, forms::Control* control) {
  controls_[object] = control;
  object->installEventFilter(this);
}

void FormInput::Attach(forms::Control& control, QWidget* widget) {
  forms::Control* c = &control;
  switch (control.Kind()) {
    case ControlKind::TextBox: {
      auto& box = static_cast<forms::TextBox&>(control);
      if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
        connect(edit, &QPlainTextEdit::cursorPositionChanged, this, [this, &box] { SelectionFromWidget(box); });
        connect(edit, &QPlainTextEdit::selectionChanged, this, [this, &box] { SelectionFromWidget(box); });
        connect(edit, &QPlainTextEdit::textChanged, this, [this, c] { WidgetChangedItself(*c); });
        connect(edit, &QWidget::customContextMenuRequested, this,
                [this, &box, edit](const QPoint& pos) { ShowEditMenu(box, edit->mapToGlobal(pos)); });
        Watch(edit->viewport(), c);
      } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        connect(line, &QLineEdit::cursorPositionChanged, this, [this, &box] { SelectionFromWidget(box); });
        connect(line, &QLineEdit::selectionChanged, this, [this, &box] { SelectionFromWidget(box); });
        connect(line, &QLineEdit::textChanged, this, [this, c] { WidgetChangedItself(*c); });
        connect(line, &QWidget::customContextMenuRequested, this,
                [this, &box, line](const QPoint& pos) { ShowEditMenu(box, line->mapToGlobal(pos)); });
      }
      break;
    }
    case ControlKind::CommandButton:
      connect(static_cast<QPushButton*>(widget), &QPushButton::clicked, this, [this, c] {
        if (widgets_.Updating() || form_ == nullptr) return;
        form_->InputClick(*c);
      });
      break;
    case ControlKind::CheckBox:
    case ControlKind::OptionButton:
      connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::clicked, this, [this, c] {
        if (widgets_.Updating() || form_ == nullptr) return;
        form_->InputClick(*c);
        widgets_.Resync(*c);
      });
      connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::toggled, this,
              [this, c] { WidgetChangedItself(*c); });
      break;
    case ControlKind::ListBox:
      Watch(static_cast<QListWidget*>(widget)->viewport(), c);
      break;
    case ControlKind::ComboBox:
      connect(static_cast<QComboBox*>(widget), &QComboBox::activated, this, [this, c](int index) {
        if (widgets_.Updating() || form_ == nullptr) return;
        form_->InputClickItem(static_cast<forms::ListControl&>(*c), index);
        widgets_.Resync(*c);
      });
      connect(static_cast<QComboBox*>(widget), &QComboBox::currentIndexChanged, this,
              [this, c] { WidgetChangedItself(*c); });
      break;
    case ControlKind::ScrollBar: {
      auto* scroll = static_cast<QScrollBar*>(widget);
      auto& bar = static_cast<forms::ScrollBar&>(*c);
      // The model moves the bar; the widget is then put where the model is.
      connect(scroll, &QAbstractSlider::actionTriggered, this, [this, scroll, &bar](int action) {
        if (widgets_.Updating() || form_ == nullptr) return;
        switch (action) {
          case QAbstractSlider::SliderSingleStepAdd: bar.InputStep(bar.SmallChange()); break;
          case QAbstractSlider::SliderSingleStepSub: bar.InputStep(-bar.SmallChange()); break;
          case QAbstractSlider::SliderPageStepAdd: bar.InputStep(bar.LargeChange()); break;
          case QAbstractSlider::SliderPageStepSub: bar.InputStep(-bar.LargeChange()); break;
          case QAbstractSlider::SliderToMinimum: bar.InputStep(bar.Min() - bar.Value()); break;
          case QAbstractSlider::SliderToMaximum: bar.InputStep(bar.Max() - bar.Value()); break;
          case QAbstractSlider::SliderMove: bar.InputDrag(scroll->sliderPosition(), !scroll->isSliderDown()); break;
          default: break;
        }
        scroll->setSliderPosition(bar.Value());
      });
      connect(scroll, &QAbstractSlider::sliderReleased, this, [this, scroll, &bar] {
        if (widgets_.Updating() || form_ == nullptr) return;
        bar.InputDrag(scroll->sliderPosition(), true);
      });
      // Every action above leaves the widget at the model's value. A move
      // that comes with no action (the bar's own menu: ここにスクロール sets
      // the value) is the thumb put there and let go; the widget then shows
      // where the model is.
      connect(scroll, &QAbstractSlider::valueChanged, this, [this, scroll, &bar](int value) {
        if (widgets_.Updating() || form_ == nullptr || value == bar.Value()) return;
        QPointer<FormInput> self(this);
        bar.InputDrag(value, true);
        if (!self || form_ == nullptr) return;
        ControlWidgets::Update guard(widgets_);
        scroll->setValue(bar.Value());
      });
      break;
    }
    case ControlKind::TabStrip: {
      QTabBar* bar = static_cast<TabStripWidget*>(widget)->Bar();
      connect(bar, &QTabBar::currentChanged, this, [this, c] { WidgetChangedItself(*c); });
      Watch(bar, c);
      break;
    }
    default:
      break;
  }
  Watch(widget, c);
}

void FormInput::WidgetChangedItself(forms::Control& control) {
  if (widgets_.Updating() || form_ == nullptr || forwarding_ime_) return;
  QWidget* widget = widgets_.WidgetOf(control);
  if (widget == nullptr || composing_ == widget) return;
  forms::Control* c = &control;
  QMetaObject::invokeMethod(
      this,
      [this, c] {
        if (form_ == nullptr || widgets_.Updating()) return;
        QWidget* shown = widgets_.WidgetOf(*c);
        if (shown == nullptr || composing_ == shown) return;
        widgets_.Reshow(*c);
      },
      Qt::QueuedConnection);
}

void FormInput::SelectionFromWidget(forms::TextBox& box) {
  if (widgets_.Updating() || form_ == nullptr || forwarding_ime_) return;
  QWidget* widget = widgets_.WidgetOf(box);
  // A composition shows over the box's text (and hides its selection); the
  // box keeps its own selection until the composition is over.
  if (composing_ == widget) return;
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

void FormInput::ShowEditMenu(forms::TextBox& box, const QPoint& globalPos) {
  if (form_ == nullptr || !box.IsUsable()) return;
  form_->InputFocus(box);
  widgets_.SyncFocus();
  QMenu menu(window_);
  const bool selected = box.SelLength() > 0;
  const bool editable = !box.Locked();
  QAction* undo = menu.addAction(QStringLiteral("元に戻す(&U)"));
  menu.addSeparator();
  QAction* cut = menu.addAction(QStringLiteral("切り取り(&T)"));
  QAction* copy = menu.addAction(QStringLiteral("コピー(&C)"));
  QAction* paste = menu.addAction(QStringLiteral("貼り付け(&P)"));
  QAction* erase = menu.addAction(QStringLiteral("削除(&D)"));
  menu.addSeparator();
  QAction* all = menu.addAction(QStringLiteral("すべて選択(&A)"));
  undo->setEnabled(editable && box.CanUndo());
  cut->setEnabled(selected && editable);
  copy->setEnabled(selected);
  paste->setEnabled(editable && !services_.ClipboardText().empty());
  erase->setEnabled(selected && editable);
  QPointer<FormInput> self(this);
  QAction* chosen = menu.exec(globalPos);
  if (!self || form_ == nullptr || chosen == nullptr) return;
  if (chosen == undo) {
    form_->InputUndo(box);
  } else if (chosen == cut) {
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

bool FormInput::HandleKey(QKeyEvent* event) {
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
  // While a box shows a composition, the keys that work on a composition
  // (Enter commits it, Escape cancels it, Tab and Backspace edit it) are the
  // input method's: one that reaches the view then is not also the form's.
  if (composing_ != nullptr && (keyCode == forms::vbKeyReturn || keyCode == forms::vbKeyEscape ||
                                keyCode == forms::vbKeyTab || keyCode == forms::vbKeyBack)) {
    return true;
  }
  QPointer<FormInput> self(this);
  if (keyCode != 0) {
    form_->InputKeyStroke(keyCode, shift, keyAscii);
  } else if (!event->text().isEmpty()) {
    form_->InputText(S(event->text()));
    rest.clear();
  }
  if (self && form_ != nullptr && !rest.isEmpty()) form_->InputText(S(rest));
  if (self) widgets_.SyncFocus();
  return true;
}

void FormInput::ForwardToWidget(QObject* widget, QInputMethodEvent& event) {
  forwarding_ime_ = true;
  QCoreApplication::sendEvent(widget, &event);
  forwarding_ime_ = false;
}

void FormInput::EndComposition(QObject* widget, forms::TextBox& box) {
  composing_ = nullptr;
  QInputMethodEvent clear;
  ForwardToWidget(widget, clear);
  widgets_.Apply(box, forms::Prop::Text);
}

void FormInput::InputMethodChanged(forms::Control& control) {
  if (form_ == nullptr || control.Kind() != ControlKind::TextBox) return;
  auto& box = static_cast<forms::TextBox&>(control);
  QWidget* widget = widgets_.WidgetOf(box);
  if (widget != nullptr && composing_ == widget && !TakesInputMethod(box)) EndComposition(widget, box);
}

bool FormInput::HandleInputMethod(QObject* watched, forms::Control* control, QInputMethodEvent* event) {
  auto* box = control != nullptr && control->Kind() == ControlKind::TextBox ? static_cast<forms::TextBox*>(control)
                                                                            : nullptr;
  const QString commit = event->commitString();
  // The composition stays on screen in the widget (the widget hides the
  // selection under it); the committed text goes to the model, one KeyPress
  // per character. A box the user cannot edit shows no composition.
  const bool shows = box == nullptr || forms::TextEdit::Editable(*box);
  const QString preedit = shows ? event->preeditString() : QString();
  const bool wasComposing = composing_ == watched;
  if (shows || wasComposing) {
    QInputMethodEvent forwarded(preedit, shows ? event->attributes() : QList<QInputMethodEvent::Attribute>{});
    ForwardToWidget(watched, forwarded);
  }
  composing_ = preedit.isEmpty() ? nullptr : watched;
  QPointer<FormInput> self(this);
  // A commit is the box's own only while the box has the form's focus: the
  // input method may deliver a composition after the focus moved on (Qt
  // commits it to the box it leaves), and the next box never takes it.
  if (!commit.isEmpty() && form_ != nullptr && (box == nullptr || form_->ActiveControl() == box)) {
    form_->InputText(S(commit));
  }
  if (!self || form_ == nullptr) return true;
  if (box != nullptr && composing_ == nullptr && (wasComposing || !commit.isEmpty())) {
    // The composition is over, committed or cancelled: the box shows what
    // the model holds, a cancelled one the text and selection it hid.
    widgets_.Apply(*box, forms::Prop::Text);
  }
  if (!commit.isEmpty()) widgets_.SyncFocus();
  return true;
}

bool FormInput::HandleTextBoxMouse(forms::TextBox& box, QObject* watched, QMouseEvent* event) {
  QWidget* widget = widgets_.WidgetOf(box);
  auto* line = qobject_cast<QLineEdit*>(widget);
  auto* plain = qobject_cast<QPlainTextEdit*>(widget);
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::MiddleButton) {
    // The primary selection's paste, on the release as Qt's boxes do it,
    // into the box that the press gave the focus: the text goes in at the
    // pointer through the model, as any paste does.
    if (event->type() != QEvent::MouseButtonRelease) return true;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection() || form_->ActiveControl() != &box || !forms::TextEdit::Editable(box)) {
      return true;
    }
    int shown = 0;
    if (line != nullptr) {
      shown = line->cursorPositionAt(pos);
    } else if (plain != nullptr && watched == plain->viewport()) {
      shown = plain->cursorForPosition(pos).position();
    }
    const std::string text = S(clipboard->text(QClipboard::Selection));
    QPointer<FormInput> self(this);
    form_->InputSelection(box, ShownToModel(box, shown), 0);
    form_->InputPaste(box, text);
    if (self && form_ != nullptr) widgets_.Resync(box);
    return true;
  }
  // A press into a multi-line box's selection would start a drag of the
  // text (which a drop on another window takes out of the widget); the
  // caret goes where the press is instead, as in a one-line box.
  if (plain != nullptr && event->type() == QEvent::MouseButtonPress && event->button() == Qt::LeftButton &&
      (event->modifiers() & Qt::ShiftModifier) == 0 && plain->textCursor().hasSelection() &&
      watched == plain->viewport()) {
    plain->setTextCursor(plain->cursorForPosition(pos));
  }
  return false;
}

bool FormInput::HandleTabMouse(forms::TabStrip& tabs, QMouseEvent* event) {
  if (event->type() == QEvent::MouseMove) return false;
  if (event->button() != Qt::LeftButton || event->type() == QEvent::MouseButtonRelease) return true;
  auto* bar = static_cast<TabStripWidget*>(widgets_.WidgetOf(tabs))->Bar();
  const int index = bar->tabAt(event->position().toPoint());
  if (index < 0) return true;
  QPointer<FormInput> self(this);
  form_->InputSelectTab(tabs, index + 1);
  if (self && form_ != nullptr) widgets_.Resync(tabs);
  return true;
}

bool FormInput::HandleListMouse(forms::ListBox& list, QEvent* event) {
  auto* view = static_cast<QListWidget*>(widgets_.WidgetOf(list));
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton && event->type() != QEvent::MouseMove) return true;
  const QPoint pos = mouse->position().toPoint();
  QListWidgetItem* item = view->itemAt(pos);
  const int row = item != nullptr ? view->row(item) : -1;
  QPointer<FormInput> self(this);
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
    widgets_.Resync(list);
  }
  return true;
}

bool FormInput::HoldFocusPress(forms::Control& control, Qt::MouseButton button) {
  if (focus_click_ != &control || form_ == nullptr) return false;
  if (form_->ActiveControl() != &control) return true;
  if (button != Qt::LeftButton || control.Kind() != ControlKind::TextBox) return false;
  const auto& box = static_cast<const forms::TextBox&>(control);
  const int length = forms::CharCount(box.Text());
  return length > 0 && box.SelStart() == 0 && box.SelLength() == length;
}

bool FormInput::eventFilter(QObject* watched, QEvent* event) {
  if (form_ == nullptr) return QObject::eventFilter(watched, event);
  auto found = controls_.find(watched);
  forms::Control* control = found == controls_.end() ? nullptr : found->second;
  const bool ownWindow = watched == window_ || watched == client_ || control != nullptr;
  if (!ownWindow) return QObject::eventFilter(watched, event);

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
      return HandleKey(static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
      return true;
    case QEvent::InputMethod:
      if (forwarding_ime_) return false;
      return HandleInputMethod(watched, control, static_cast<QInputMethodEvent*>(event));
    case QEvent::FocusIn: {
      auto* focus = static_cast<QFocusEvent*>(event);
      if (widgets_.Updating() || control == nullptr || IgnoredFocusReason(focus->reason())) break;
      // The user put the focus here (mouse): the model moves it, and the
      // widgets follow whatever the model decided.
      QPointer<FormInput> self(this);
      if (focus->reason() == Qt::MouseFocusReason) focus_click_ = control;
      form_->InputFocus(*control);
      if (self) widgets_.SyncFocus();
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      // The press that brought the focus (whichever button) ends the wait
      // for it; a held press keeps its moves and its release.
      auto* pressed = static_cast<QMouseEvent*>(event);
      if (event->type() == QEvent::MouseButtonPress) {
        held_press_ = control != nullptr && HoldFocusPress(*control, pressed->button()) ? control : nullptr;
        focus_click_ = nullptr;
        if (held_press_ != nullptr) return true;
      } else if (held_press_ != nullptr) {
        if (event->type() == QEvent::MouseButtonRelease) held_press_ = nullptr;
        return true;
      }
      if (control != nullptr && control->Kind() == ControlKind::ListBox) {
        auto* view = static_cast<QListWidget*>(widgets_.WidgetOf(*control));
        if (watched == view->viewport()) return HandleListMouse(static_cast<forms::ListBox&>(*control), event);
        break;
      }
      if (control != nullptr && control->Kind() == ControlKind::TextBox) {
        if (HandleTextBoxMouse(static_cast<forms::TextBox&>(*control), watched, pressed)) return true;
        break;
      }
      if (control != nullptr && control->Kind() == ControlKind::TabStrip) {
        if (watched == static_cast<TabStripWidget*>(widgets_.WidgetOf(*control))->Bar()) {
          return HandleTabMouse(static_cast<forms::TabStrip&>(*control), pressed);
        }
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
        widgets_.SyncFocus();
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
    case QEvent::Wheel:
      // The platform's tab strips take no wheel: the tab bar would turn its
      // tab on screen only. (A drop-down list's wheel comes as `activated`,
      // the form's click on the entry.)
      if (control != nullptr && control->Kind() == ControlKind::TabStrip) return true;
      break;
    case QEvent::FocusOut:
      // A composition that the focus leaves unfinished is over for the box:
      // it shows what the model holds again, and the input method drops the
      // composition, so that it does not go on in the box that gets the focus.
      if (watched == composing_ && control != nullptr && control->Kind() == ControlKind::TextBox) {
        composing_ = nullptr;
        QGuiApplication::inputMethod()->reset();
        EndComposition(watched, static_cast<forms::TextBox&>(*control));
      }
      break;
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
  return QObject::eventFilter(watched, event);
}

}  // namespace qtview
