/*
 * Shows a form model as a Qt dialog and keeps the two in step. Changes in the model arrive through
 * the Changed and Added methods and are written to the widgets; menu picks and close requests go
 * the other way, as the form's InputMenu and InputClose. The constructor builds the whole window
 * hidden, Present places and shows it, and Closed cuts it off from the model and schedules its
 * deletion. form_ doubles as the sign that the form is still open: Closed sets it to null, and
 * handlers that Qt may call later test it first.
 */
#include "platform/qtview/form_window.hpp"

#include <QAction>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/qtview/control_widgets.hpp"
#include "platform/qtview/convert.hpp"
#include "platform/qtview/form_input.hpp"
#include "platform/qtview/qtview.hpp"

namespace qtview {

namespace {

// A key code of zero means no shortcut and gives an empty string, which ApplyMenu takes as nothing
// to append.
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
  // Closing must not delete the window: Closed does that through deleteLater.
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
  // The client area has a fixed size, so the stretch takes up the spare height when the user makes
  // the window taller.
  layout->addStretch(0);
  // The order matters: the widgets need client_, the input needs the widgets, and Build uses both.
  widgets_ = std::make_unique<ControlWidgets>(form, client_);
  input_ = std::make_unique<FormInput>(form, *widgets_, services, this, client_);
  Build();
}

FormWindow::~FormWindow() {
  input_->Detach();
  widgets_->Detach();
  // After Closed, form_ is null and the form is not touched here. Otherwise the form lets go of
  // this view, unless another view has already taken its place.
  if (form_ != nullptr && form_->View() == this) form_->AttachView(nullptr);
}

QWidget* FormWindow::WidgetOf(const forms::Control& control) const { return widgets_->WidgetOf(control); }

QAction* FormWindow::ActionOf(const forms::Menu& menu) const {
  auto it = actions_.find(&menu);
  return it == actions_.end() ? nullptr : it->second;
}

// ---- building ----

void FormWindow::Build() {
  ControlWidgets::Update guard(*widgets_);
  FormChanged(forms::FormProp::Caption);
  FormChanged(forms::FormProp::Geometry);
  FormChanged(forms::FormProp::Colors);
  FormChanged(forms::FormProp::Font);
  FormChanged(forms::FormProp::Icon);
  ApplyWindowFlags();
  for (forms::Control* c : form_->Controls()) input_->Attach(*c, widgets_->Create(*c));
  // Containers may come after the controls they hold: place all once every
  // widget exists.
  for (forms::Control* c : form_->Controls()) widgets_->ApplyAll(*c);
  BuildMenus();
}

void FormWindow::ControlAdded(forms::Control& control) {
  ControlWidgets::Update guard(*widgets_);
  QWidget* widget = widgets_->Create(control);
  input_->Attach(control, widget);
  widgets_->ApplyAll(control);
  // Qt leaves a child added to a visible parent hidden until it is shown explicitly. In a window
  // not yet on screen, the child appears together with its parent.
  if (isVisible() && control.IsShown()) widget->show();
}

void FormWindow::ControlChanged(forms::Control& control, forms::Prop prop) {
  widgets_->Apply(control, prop);
  // input_ is created after widgets_, so it is still null for a change that arrives between the
  // two. The widget takes the new mode before any composition in it is ended.
  if (prop == forms::Prop::InputMethod && input_ != nullptr) input_->InputMethodChanged(control);
}

void FormWindow::FocusChanged(forms::Control*) { widgets_->SyncFocus(); }

// ---- menus ----

void FormWindow::BuildMenus() {
  menubar_->clear();
  actions_.clear();
  // Holds the menus built so far that have items. A parent must therefore come before its items in
  // Menus(); an item whose parent is not found here is skipped and gets no action.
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
        // A top-level title reports to the model just before its list opens, so changes the model
        // makes to the items then are seen at once. Nested submenus report nothing on opening.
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
        // The text stays empty only until ApplyMenu, at the end of this pass, sets the caption and
        // shortcut.
        action = owner->addAction(QString());
      }
    }
    if (!hasItems && !menu->IsSeparator()) {
      connect(action, &QAction::triggered, this, [this, menu] {
        if (form_ != nullptr) form_->InputMenu(*menu);
      });
    }
    // The action must be in the map first, since ApplyMenu finds it through ActionOf and does
    // nothing without it.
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
  // Checkable comes first, because a mark only holds on a checkable action. An unchecked item is
  // left uncheckable, so a click on it cannot set a mark that the model did not ask for.
  action->setCheckable(menu.Checked());
  action->setChecked(menu.Checked());
}

void FormWindow::MenuChanged(forms::Menu& menu) { ApplyMenu(menu); }

void FormWindow::MenuAdded(forms::Menu&) {
  // The whole menu is rebuilt because a new item can change its parent's kind: a title without
  // items is a plain action, and its first item turns it into a QMenu.
  if (form_ != nullptr) BuildMenus();
}

// ---- the window ----

void FormWindow::ApplyWindowFlags() {
  const forms::FormBorder border = form_->BorderStyle();
  // CustomizeWindowHint drops Qt's default decorations, so the window asks for just the flags
  // added below. A FixedDialog with a control box gets a title, system menu and close button, but
  // no minimize or maximize button even if the form has them set.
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
  // Qt hides a visible window when its flags are set, so a call after Present would need another
  // show.
  setWindowFlags(flags);
  const bool sizable = border == forms::FormBorder::Sizable || border == forms::FormBorder::SizableToolWindow;
  // SetFixedSize ties the window to its layout's size hint, so it follows the client area and the
  // user cannot resize it.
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
      widgets_->PlaceDocked();
      // Before the window is shown, Present does this move; a form placed by centring or by the
      // system is not moved by a geometry change.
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
  // The size must be settled first, as the centring below uses width() and height(). A 400 by 300
  // dialog over an owner frame of 800 by 600 at the origin goes to 199, 149, since the owner's
  // center() is 399, 299.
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
      // Without an owner, the form is centred on the screen instead.
      [[fallthrough]];
    case forms::StartUpPosition::CenterScreen:
      if (QScreen* s = screen()) move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
      break;
    case forms::StartUpPosition::WindowsDefault:
      break;
  }
  // Styles 0, 4 and 6 leave the focus where it is. Style 2 minimizes like 6 but still activates,
  // and a style without a case of its own is shown normally and activated.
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
  widgets_->SyncFocus();
}

void FormWindow::Closed() {
  forms::Form* form = form_;
  // Read before the links are cut: a form that is still loaded has only been hidden, and
  // WindowClosed is told which of the two happened.
  const bool unloaded = form != nullptr && !form->IsLoaded();
  // Cleared before hide(), so that events raised while hiding no longer reach the form; the local
  // copy is kept for WindowClosed.
  form_ = nullptr;
  input_->Detach();
  widgets_->Detach();
  may_close_ = true;
  hide();
  // The owner takes the keyboard back (window managers differ in this).
  if (QWidget* owner = parentWidget()) owner->window()->activateWindow();
  if (loop_) loop_->quit();
  services_.WindowClosed(form, unloaded);
  // Deletion waits for the event loop: if the form closes from within InputClose, this window's
  // own closeEvent or reject is still running.
  deleteLater();
}

void FormWindow::closeEvent(QCloseEvent* event) {
  // Once Closed has run, Qt may close the window without asking the form again.
  if (may_close_ || form_ == nullptr) {
    event->accept();
    return;
  }
  // The close box asks the form (QueryUnload, Unload); the form decides.
  event->ignore();
  form_->InputClose();
}

// QDialog calls this on Escape and would hide the window by itself; here the key becomes the same
// request as the close box, and the window stays until the form closes.
void FormWindow::reject() {
  if (form_ != nullptr) form_->InputClose();
}

}  // namespace qtview
