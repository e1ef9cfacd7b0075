// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The underlined letters of a menu's items: Alt with the letter opens a menu
// of the menu bar, the letter alone runs an item of an open menu.
#include <QStringList>

namespace furba::qt {

// The captions of one menu, top to bottom, as Qt shows them: each with an "&"
// before its letter and every "&" of its own doubled. No two items of the menu
// share a letter (letters are told apart without regard to case); a word's
// first letter is taken before the letters inside words, and a caption with
// no free letter gets none. A shortcut after a tab keeps its text.
QStringList WithMnemonics(const QStringList& captions);

// A menu text as the player reads it: the "&" of the letter gone, "&&" one "&".
QString WithoutMnemonic(const QString& text);

}  // namespace furba::qt
