// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_platform.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <memory>
#include <optional>

#include "lists/editor.h"
#include "qt/about_box.h"
#include "qt/accessible.h"
#include "qt/editor_dialog.h"
#include "qt/text.h"

namespace furba::qt {

void QtDialogs::AddEditor(EditorDialog* dialog) { editors_.emplace_back(dialog); }
void QtDialogs::SetAbout(TAboutBox* box) { about_ = box; }

void QtDialogs::Opening() {
  if (beforeBox_) beforeBox_();
}

// A closed box hands the keyboard back to the window under it, as boxes do on
// the desktop: the dialog that is still open (an editor whose input box
// closed), else the main window. Without a window manager nobody else would,
// and the window's keys (Enter, F4, F6) would stay dead until the player
// clicks it.
void QtDialogs::Closed() {
  QWidget* under = QApplication::activeModalWidget();
  if (!under) under = parent_;
  if (under && under->isVisible()) under->activateWindow();
}

int QtDialogs::ShowMessage(QMessageBox::Icon icon, const QString& text, BoxButtons buttons) {
  const bool withCancel = buttons != BoxButtons::Ok;
  // The game's title on every box: X11 would put it on an untitled box by
  // itself, Wayland leaves such a box without one.
  const QString title = parent_ ? parent_->windowTitle() : QApplication::applicationName();
  QMessageBox box(icon, title, text, withCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, parent_);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(buttons == BoxButtons::OkCancelDefaultCancel ? QMessageBox::Cancel : QMessageBox::Ok);
  box.setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::Ok);
  Opening();
  const int r = box.exec();
  Closed();
  return r;
}

BoxAnswer QtDialogs::MessageBox(BoxKind kind, const std::string& text, BoxButtons buttons) {
  QMessageBox::Icon icon = QMessageBox::Information;
  if (kind == BoxKind::Error) icon = QMessageBox::Critical;
  if (kind == BoxKind::Confirmation) icon = QMessageBox::Question;
  const int r = ShowMessage(icon, FromCp1251(text), buttons);
  // Escape and the title bar's close give Cancel; only the OK button gives OK.
  return r == QMessageBox::Ok ? BoxAnswer::Ok : BoxAnswer::Cancel;
}

bool QtDialogs::RefusedLetter(const QString& typed) {
  const QString letter = UnmappableLetter(typed);
  if (letter.isEmpty()) return false;
  if (beeper_ != nullptr) beeper_->MessageBeep(kBeepCriticalStop);
  ShowMessage(QMessageBox::Critical, FromCp1251(W("Такой буквы Программа НЕ знает : ")) + letter, BoxButtons::Ok);
  return true;
}

bool QtDialogs::InputBox(const std::string& caption, const std::string& prompt, std::string& text, bool masked) {
  QInputDialog box(parent_);
  box.setInputMode(QInputDialog::TextInput);
  box.setWindowTitle(FromCp1251(caption));
  box.setLabelText(FromCp1251(prompt));
  box.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
  box.setTextValue(FromCp1251(text));
  std::optional<PasswordsUnread> unread;
  if (masked) unread.emplace();
  for (;;) {
    Opening();
    const int r = box.exec();
    Closed();
    if (r != QDialog::Accepted) return false;
    // A refused letter: the box asks again with the text as typed. A
    // password's letters are not shown: one the code page lacks matches no
    // password.
    if (masked || !RefusedLetter(box.textValue())) break;
  }
  text = ToCp1251Word(box.textValue());
  return true;
}

bool QtDialogs::ShowEditor(WordEditor& editor) {
  Opening();
  for (const auto& d : editors_) {
    if (d && &d->editor() == &editor) {
      const bool ok = d->Run();
      Closed();
      return ok;
    }
  }
  // An editor without a dialog of its own gets a passing one.
  std::unique_ptr<EditorDialog> passing;
  if (editor.FocusOk)
    passing = std::make_unique<TDlgListWord>(editor, parent_);
  else
    passing = std::make_unique<TDlgMyWord>(editor, parent_);
  const bool ok = passing->Run();
  Closed();
  return ok;
}

void QtDialogs::ShowAbout() {
  Opening();
  if (about_) {
    about_->Run();
  } else {
    TAboutBox passing(parent_);
    passing.Run();
  }
  Closed();
}

QtTimer::QtTimer() {
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (enabled_ && onTick_) onTick_();
  });
}

void QtTimer::Restart() {
  // A zero interval never ticks.
  if (enabled_ && interval_ > 0)
    timer_.start(static_cast<int>(interval_));
  else
    timer_.stop();
}

void QtTimer::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  Restart();
}

void QtTimer::SetInterval(unsigned ms) {
  if (ms == interval_) return;
  interval_ = ms;
  Restart();
}

void HandledPlayer::SetOnNotify(std::function<void(NotifyResult)> handler) {
  if (!handler) {
    player_.SetOnNotify({});
    return;
  }
  player_.SetOnNotify([this, handler = std::move(handler)](NotifyResult result) {
    run_(handler_, [&handler, result] { handler(result); });
  });
}

QtCursor::~QtCursor() { SetBusy(false); }

void QtCursor::SetBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

}  // namespace furba::qt
