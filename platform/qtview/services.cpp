/*
 * Carries out the forms' requests with Qt and runs the program around the main form.
 * RunApplication prepares the QApplication, has the main form made and hands it to RunMainForm,
 * whose event loop ends when WindowClosed reports that this form has unloaded. ShowForm ties a
 * form to a FormWindow, and from then on WindowOf and WidgetOf find Qt's side of the model through
 * the form's view. The dialogs take their parent from ActiveWindow. Text crosses the border
 * through Q and S, and sizes through Twips.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTranslator>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/os/desktop.hpp"
#include "platform/os/process.hpp"
#include "platform/os/single_instance.hpp"
#include "platform/qtview/convert.hpp"
#include "platform/qtview/form_window.hpp"
#include "platform/qtview/qtview.hpp"

namespace qtview {

// The cast yields nullptr both for a form without a view and for a view of another kind, so
// callers need the one check.
FormWindow* WindowOf(const forms::Form& form) { return dynamic_cast<FormWindow*>(form.View()); }

QWidget* WidgetOf(const forms::Control& control) {
  if (control.Parent() == nullptr) return nullptr;
  FormWindow* window = WindowOf(*control.Parent());
  return window != nullptr ? window->WidgetOf(control) : nullptr;
}

QtServices::QtServices() = default;
QtServices::~QtServices() = default;

// Searches the shown forms from the last one back and passes over those without a Qt window. The
// result can still be nullptr when Qt has no active window; a dialog then has no parent.
QWidget* QtServices::ActiveWindow() const {
  for (auto it = ShownForms().rbegin(); it != ShownForms().rend(); ++it) {
    if (FormWindow* window = WindowOf(**it)) return window;
  }
  return QApplication::activeWindow();
}

forms::MsgResult QtServices::MsgBox(std::string_view text, forms::MsgKind kind, forms::MsgButtons buttons,
                                    forms::MsgResult defaultButton, std::string_view title) {
  QMessageBox box(ActiveWindow());
  box.setWindowTitle(title.empty() ? QApplication::applicationName() : Q(title));
  QString message = Q(text);
  // Only the pair is replaced; a lone carriage return stays in the text.
  message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  box.setText(message);
  // Without this Qt guesses the format, and a message that looks like markup would be shown as
  // rich text.
  box.setTextFormat(Qt::PlainText);
  switch (kind) {
    case forms::MsgKind::Plain: box.setIcon(QMessageBox::NoIcon); break;
    case forms::MsgKind::Critical: box.setIcon(QMessageBox::Critical); break;
    case forms::MsgKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case forms::MsgKind::Information: box.setIcon(QMessageBox::Information); break;
    case forms::MsgKind::Question: box.setIcon(QMessageBox::Question); break;
  }
  QPushButton* ok = nullptr;
  QPushButton* yes = nullptr;
  QPushButton* no = nullptr;
  if (buttons == forms::MsgButtons::YesNo) {
    // Neither button is an escape button: the box needs an answer (Esc and
    // the close box do nothing), as the platform's Yes/No box did.
    yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::ActionRole);
    no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::ActionRole);
    // Anything but No makes Yes the default button.
    box.setDefaultButton(defaultButton == forms::MsgResult::No ? no : yes);
  } else {
    ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
  }
  box.exec();
  // A box without a parent has no window to bring back to the front.
  if (QWidget* owner = box.parentWidget()) owner->window()->activateWindow();
  QAbstractButton* clicked = box.clickedButton();
  // The null checks matter: in an OK box `yes` and `no` are still nullptr, so a box closed without
  // a clicked button would otherwise compare equal and answer Yes.
  if (clicked != nullptr && clicked == yes) return forms::MsgResult::Yes;
  if (clicked != nullptr && clicked == no) return forms::MsgResult::No;
  return buttons == forms::MsgButtons::YesNo ? forms::MsgResult::No : forms::MsgResult::OK;
}

// `path` is both the starting folder and the result. A start that is no folder is replaced by an
// empty one, which leaves the choice to Qt; on cancel `path` keeps its value.
bool QtServices::BrowseForFolder(std::string_view title, std::string& path) {
  const QString start = Q(path).trimmed();
  const QString chosen = QFileDialog::getExistingDirectory(ActiveWindow(), Q(title),
                                                           QFileInfo(start).isDir() ? start : QString(),
                                                           QFileDialog::ShowDirsOnly);
  if (chosen.isEmpty()) return false;
  path = S(QDir::toNativeSeparators(chosen));
  return true;
}

bool QtServices::OpenFile(std::string_view title, std::string_view filter, std::string& path) {
  QFileDialog dialog(ActiveWindow(), Q(title));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // The patterns are spelled for every case; the list shows the descriptions.
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  const QStringList filters = FileDialogFilters(filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  const QFileInfo start(Q(path).trimmed());
  // A folder opens as it is. A file name opens its folder and is preselected, even when the file
  // itself does not exist; if the folder is missing too, the dialog starts where Qt chooses.
  if (!path.empty() && start.absoluteDir().exists()) {
    dialog.setDirectory(start.isDir() ? start.absoluteFilePath() : start.absolutePath());
    if (!start.isDir()) dialog.selectFile(start.fileName());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  path = S(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
  return true;
}

bool QtServices::ChooseColor(forms::OleColor& color) {
  const QColor chosen = QColorDialog::getColor(ToQColor(color), ActiveWindow());
  // Qt reports a cancelled dialog as an invalid colour; `color` is then left as it was.
  if (!chosen.isValid()) return false;
  color = ToOleColor(chosen);
  return true;
}

bool QtServices::OpenDocument(std::string_view path) {
  // The windows repaint while the opener's result is awaited.
  return os::OpenDocument(std::string(path), os::kOpenDocumentLimitMs, [this] { DoEventsWithoutInput(); });
}

forms::DesktopProgram QtServices::ProgramFor(std::string_view mimeType) {
  std::string program;
  // A failed lookup is Unknown, while a lookup that succeeds with an empty name is None.
  if (!os::DefaultProgramFor(std::string(mimeType), program)) return forms::DesktopProgram::Unknown;
  return program.empty() ? forms::DesktopProgram::None : forms::DesktopProgram::Known;
}

void QtServices::DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// Keys and clicks that arrive meanwhile are not lost: Qt keeps them until events are next
// processed without this flag.
void QtServices::DoEventsWithoutInput() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

std::string QtServices::ProgramFolder() const { return S(QCoreApplication::applicationDirPath()); }

std::string QtServices::ExeName() const { return S(QFileInfo(QCoreApplication::applicationFilePath()).fileName()); }

std::string QtServices::ClipboardText() { return S(QGuiApplication::clipboard()->text()); }

void QtServices::SetClipboardText(std::string_view text) { QGuiApplication::clipboard()->setText(Q(text)); }

// Measures the text as a single line: the height is that of the font, whatever the text holds.
void QtServices::MeasureText(const forms::Font& font, std::string_view text, int& width, int& height) {
  const QFontMetrics metrics(ToQFont(font));
  width = Twips(metrics.horizontalAdvance(Q(text)));
  height = Twips(metrics.height());
}

forms::ScreenInfo QtServices::Screen() const {
  forms::ScreenInfo info;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return info;
  const QRect all = screen->geometry();
  const QRect work = screen->availableGeometry();
  info.width = all.width();
  info.height = all.height();
  info.workLeft = work.left();
  info.workTop = work.top();
  info.workWidth = work.width();
  info.workHeight = work.height();
  // Twips per pixel, rounded and at least 1: 96 dots per inch give 15, 120 give 12. A screen that
  // reports no resolution gets the model's own constant.
  const auto perPixel = [](qreal dpi) { return dpi > 0 ? std::max(1, qRound(1440.0 / dpi)) : forms::kTwipsPerPixel; };
  info.twipsPerPixelX = perPixel(screen->logicalDotsPerInchX());
  info.twipsPerPixelY = perPixel(screen->logicalDotsPerInchY());
  return info;
}

void QtServices::ShowForm(forms::Form& form) {
  QWidget* parent = nullptr;
  if (form.IsModal()) {
    // The owner's window comes first; an owner without one falls back to the window shown last.
    if (form.Owner() != nullptr) parent = WindowOf(*form.Owner());
    if (parent == nullptr) parent = ActiveWindow();
  }
  auto* window = new FormWindow(form, *this, parent);
  // Attached before Present, so that WindowOf already finds the window while it is being shown.
  form.AttachView(window);
  // Qt applies a change of modality only when a window is shown, so this must come before Present.
  if (form.IsModal()) window->setWindowModality(Qt::ApplicationModal);
  // The first main window takes the style its starter asked for; message
  // boxes and dialogs before it, and windows after it, appear normally.
  int style = -1;
  if (!form.IsModal()) {
    style = first_style_;
    first_style_ = -1;
  }
  window->Present(style);
}

void QtServices::RunModal(forms::Form& form) {
  // The window may be deleted while the loop runs; the QPointer then turns null and the last line
  // leaves it alone.
  QPointer<FormWindow> window = WindowOf(form);
  if (!window) return;
  QEventLoop loop;
  window->SetLoop(&loop);
  // A form that closed or hid itself while being shown must not enter the loop, since nothing
  // would be left to end it.
  if (form.IsLoaded() && form.IsVisible()) loop.exec(QEventLoop::DialogExec);
  // The loop lives on this stack frame, so a surviving window must not keep its address.
  if (window) window->SetLoop(nullptr);
}

void QtServices::HandlerFailed(const forms::Form& form, std::string_view what) {
  qWarning("%s: an event handler failed: %s", form.Name().c_str(), std::string(what).c_str());
}

int QtServices::RunMainForm(forms::Form& form) {
  // A later copy of the program asks this one to come forward.
  os::SetInstanceActivateHandler([this] {
    if (main_ == nullptr) return;
    if (FormWindow* window = WindowOf(*main_)) {
      if (window->isMinimized()) window->showNormal();
      window->raise();
      window->activateWindow();
    }
  });
  // Set before Show, so that WindowClosed and the activation handler know the main form from the
  // start.
  main_ = &form;
  form.Show();
  int code = 0;
  // An exit requested before the loop runs has no effect in Qt. A form that unloaded during Show
  // is therefore caught here, and the code stays 0.
  if (form.IsLoaded() && form.IsVisible()) code = QApplication::exec();
  main_ = nullptr;
  os::SetInstanceActivateHandler(nullptr);
  return code;
}

void QtServices::WindowClosed(forms::Form* form, bool unloaded) {
  // Hiding the main form or closing another one does not end the program.
  if (form != nullptr && form == main_ && unloaded) QCoreApplication::exit(0);
}

namespace {

// Qt's own dialogs (folder and file choices, printing) speak Japanese like the
// suite's texts, whatever the desktop's language is.
void InstallJapaneseTranslation() {
  // Installing a translator does not hand over its ownership; the application as parent keeps it
  // alive as long as it is in use.
  auto* qt = new QTranslator(QCoreApplication::instance());
  if (qt->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qt);
  } else {
    qWarning("Qt's Japanese translation (qtbase_ja.qm) is missing: Qt's own dialogs speak English");
    delete qt;
  }
}

}  // namespace

void InitApplication() {
  InstallJapaneseTranslation();
  QApplication::setStyle(QStringLiteral("Fusion"));
  InstallFontSubstitutions();
  QApplication::setFont(ToQFont(forms::Font{}));
  // The end of the program is decided by WindowClosed, not by Qt's count of open windows.
  QApplication::setQuitOnLastWindowClosed(false);
  // This name is also the title of message boxes that are given none.
  QApplication::setApplicationName(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

int TakeWindowStyle() {
  const char* value = std::getenv(os::kWindowStyleVariable);
  int style = -1;
  if (value != nullptr) {
    const std::string text = value;
    // Accepts one digit from 0 to 4, or 6: "3" gives 3, while "5", "12" and an empty value leave
    // -1. The value is read before unsetenv, after which the pointer from getenv may no longer be
    // used.
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '6' && text[0] != '5') style = text[0] - '0';
  }
  ::unsetenv(os::kWindowStyleVariable);
  return style;
}

bool SetProgramIcon(const std::string& picture) {
  const QIcon icon(Q(picture));
  // A QIcon made from a missing or unreadable file need not be null, so a trial pixmap shows
  // whether the picture loads.
  if (picture.empty() || icon.isNull() || icon.pixmap(32, 32).isNull()) return false;
  QApplication::setWindowIcon(icon);
  return true;
}

int RunApplication(int argc, char** argv, const std::string& icon,
                   const std::function<std::unique_ptr<forms::Form>(forms::Services&)>& makeMainForm) {
  const int style = TakeWindowStyle();
  QApplication app(argc, argv);
  InitApplication();
  if (!icon.empty()) SetProgramIcon(icon);
  QtServices services;
  // Kept until ShowForm meets the first form that is not modal, which uses it up.
  services.SetFirstWindowStyle(style);
  std::unique_ptr<forms::Form> form = makeMainForm(services);
  // No main form means exit code 1 without an event loop.
  if (!form) return 1;
  const int code = services.RunMainForm(*form);
  // The form goes while the services it was made with and the QApplication still exist. No loop
  // runs any more, so the windows waiting for deferred deletion are deleted by the explicit call
  // that follows.
  form.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return code;
}

}  // namespace qtview
