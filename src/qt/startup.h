// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program settles before its windows exist: the application object
// over a fixed argument list, a clear message when there is no screen, and the
// Russian texts of the standard buttons.
#include <QApplication>
#include <QDialogButtonBox>
#include <QStringList>
#include <memory>

namespace furba::qt {

// The line written to standard error when no window can be opened.
inline constexpr const char* kNoDisplayText =
    "Фурба: окно игры не открыть - нет доступа к графическому экрану (DISPLAY).";

// The one line for standard error when Qt could not start a window system,
// from what Qt said meanwhile: a window-system module (platform plugin) that
// is not installed is named with the Debian package that brings it; one that
// is there but reaches no screen names the screen it looked for
// (kNoDisplayText for X11). Without a message to go by, kNoDisplayText.
QString NoWindowText(const QStringList& qtMessages);

// The application object. The program takes no command-line options: Qt is
// given the program's name alone, never the process's arguments. When Qt can
// start no window system, the line of NoWindowText goes to standard error and
// the process ends with exit status 1.
std::unique_ptr<QApplication> MakeApplication();

// Loads Qt's own Russian translation, whatever the locale, so that the
// standard buttons of the boxes read in Russian ("Отмена"). Without the
// translation file they stay as Qt has them.
void InstallRussianButtons(QCoreApplication& app);

// The text Qt gives a standard button (after InstallRussianButtons: the
// Russian one).
QString StandardButtonText(QDialogButtonBox::StandardButton button);

}  // namespace furba::qt
