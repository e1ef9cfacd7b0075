// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_support.h"

#include <QTest>

namespace furba::test {

// Feeds widgets synthetic input and wires a window to its form. The fixture's constructor fills
// the folder and builds the Platform; Open then makes the form before the window, which takes it
// by reference. Modal boxes spin their own event loop, so a timer can still reject them while the
// code that opened them is blocked.
void TypeText(QWidget* w, const QString& text) {
  for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

QWidget* NextTabStop(QWidget* w) {
  // The focus chain is a ring: coming back to w means no other widget takes Tab, and the result is
  // null.
  for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
    if (n->focusPolicy() & Qt::TabFocus) return n;
  return nullptr;
}

DismissBoxes::DismissBoxes() {
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()); d && d->isVisible()) {
      ++dismissed;
      d->reject();
    }
  });
  timer_.start(5);
}

DismissBoxes::~DismissBoxes() { timer_.stop(); }

WindowFixture::WindowFixture() {
  dir.Write("Enter.wav", "x");
  dir.Write("Exit.wav", "x");
  dir.Write("AblBla.wav", "x");
  platform = std::make_unique<Platform>(Platform{dialogs, beeper, effects, music, ticks, timer, cursor, dir.path()});
}

qt::MainWindow& WindowFixture::Open() {
  form = std::make_unique<TForm1>(*platform);
  form->FormCreate();
  window = std::make_unique<qt::MainWindow>(*form);
  dialogs.SetParent(window.get());
  // Captures this, so the window is looked up when a box opens.
  dialogs.SetBeforeBox([this] { window->Refresh(); });
  window->SetLetterCheck([this](const QString& typed) { return dialogs.RefusedLetter(typed); });
  QObject::connect(window.get(), &qt::MainWindow::handled, [this](const QString& n) { handled.push_back(n); });
  window->show();
  window->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  return *window;
}

int WindowFixture::Count(const char* name) const {
  return static_cast<int>(std::count(handled.begin(), handled.end(), QString::fromLatin1(name)));
}

}  // namespace furba::test
