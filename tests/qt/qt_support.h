// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers for the window tests: scripted answers to modal boxes and a main
// window over fake sound, clock and timer in a temporary program folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "support/fakes.h"

namespace furba::test {

inline QString Qs(const std::string& utf8) { return QString::fromStdString(utf8); }

// Types text key by key, any letters (QTest::keyClicks knows only ASCII).
void TypeText(QWidget* w, const QString& text);
// The next widget after w that the Tab key reaches.
QWidget* NextTabStop(QWidget* w);

// Runs `act` on the next modal window of type T once it shows. A box that
// never comes fails the test, and whatever modal window is open then is
// rejected so that the test ends.
template <class T>
void OnModal(std::function<void(T*)> act, int timeoutMs = 5000) {
  auto* poll = new QTimer(qApp);
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QObject::connect(poll, &QTimer::timeout, [poll, clock, act, timeoutMs] {
    auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
    if (w && w->isVisible()) {
      poll->stop();
      poll->deleteLater();
      act(w);
    } else if (clock->elapsed() > timeoutMs) {
      poll->stop();
      poll->deleteLater();
      ADD_FAILURE() << "no modal " << T::staticMetaObject.className() << " appeared";
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    }
  });
  poll->start(5);
}

// While it lives, every modal dialog that opens is rejected (Cancel): for
// commands whose boxes a test does not look at.
class DismissBoxes {
 public:
  DismissBoxes();
  ~DismissBoxes();
  int dismissed = 0;

 private:
  QTimer timer_;
};

// The real main window over the real boxes, with fakes for sound, clock and
// timer, in a temporary program folder that holds the two greeting sounds.
struct WindowFixture {
  WindowFixture();
  TempDir dir;
  qt::QtDialogs dialogs;
  FakeBeeper beeper;
  FakePlayer effects, music;
  FakeTicks ticks;
  FakeTimer timer;
  FakeCursor cursor;
  std::unique_ptr<Platform> platform;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<qt::MainWindow> window;
  std::vector<QString> handled;  // handler names, in order
  // Makes the window (after the test has written its files), shown and active.
  qt::MainWindow& Open();
  int Count(const char* name) const;
};

}  // namespace furba::test
