// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What assistive technology (a screen reader, over AT-SPI) reads of the
// program beyond each widget's own name.
#include <QWidget>

namespace furba::qt {

// The application is named «Фурба» (its title's spaced letters would be spelt
// one by one), the pictures are images with the names their widgets carry,
// and the items of the menus are read as they show: a setting that can be
// ticked is a check box with its state, and an item's name is its text
// without its underlined letter and without the key shown after a tab (that
// key is the item's shortcut). Once, right after the application object is
// made, before anything asks for them.
void InstallAccessibility();

// While one lives, a screen reader learns of a password field only that it
// is one and how many characters it holds: the change notices Qt sends for
// such a field carry one bullet for each character in place of the
// characters themselves (Qt's own notices carry what was typed). They may
// nest.
class PasswordsUnread {
 public:
  PasswordsUnread();
  ~PasswordsUnread();
  PasswordsUnread(const PasswordsUnread&) = delete;
  PasswordsUnread& operator=(const PasswordsUnread&) = delete;
};

// A pane that holds one list and shows nothing itself. A screen reader takes
// it as the list's container, named as the list: Orca (43, Debian 12's) looks
// for the texts of a dialog that opens in every object under it except inside
// a few kinds of container, a pane among them, and without one it would ask
// each entry of a dictionary's list (28 471 entries took it ten seconds).
class ListPane : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
};

}  // namespace furba::qt
