// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's dictionary ("Library.txt"): the hidden list ListMyWord, its
// editor DlgMyWord, and its automatic extension by the player's words at the
// awards step.
#include <functional>
#include <string>
#include <vector>

#include "app/board.h"
#include "app/saves.h"
#include "lists/editor.h"
#include "platform/busy_cursor.h"
#include "platform/models.h"
#include "platform/platform.h"
#include "store/store.h"

namespace furba {

class Dictionary {
 public:
  // `autoItem` is the menu item of the automatic extension.
  Dictionary(BoardKeeper& board, Saves& saves, Store& store, TMenuItem& autoItem);
  Dictionary(const Dictionary&) = delete;
  Dictionary& operator=(const Dictionary&) = delete;

  bool AutoExtend = false;
  std::string LibraryPath;    // DataDir + "Library.txt"
  TListBox ListMyWord{true};  // hidden: the dictionary
  WordEditor DlgMyWord;

  // Reads "Library.txt" into ListMyWord; false after its box when it failed.
  bool Load();
  // The editor on the file at `path`; true when it was saved.
  bool Edit(const std::string& path);
  void N23Click();  // Словарь Программы
  // АвтоДополнение Словаря Программы: switched on only behind the edit
  // password (`passwordCheck`, true when right and the board still stands).
  void N22Click(const std::function<bool()>& passwordCheck);
  // With auto-extension on, the dictionary's file cannot be read: its box
  // has told so.
  bool Unsaveable();
  // The awards' learning: `learn` adds the player's words that the
  // dictionary lacks and gives them; the dictionary is then saved, merged
  // with the file as it now is. False after its box when the save failed,
  // and the words learnt are taken out again, so that a repeated step learns
  // them anew.
  bool LearnAndSave(const std::function<std::vector<std::string>(WordList&)>& learn, BusyCursor& busy);

 private:
  BoardKeeper& board_;
  Saves& saves_;
  Store& store_;
  TMenuItem& autoItem_;
  // The digest of the file ListMyWord was read from or last saved as: the
  // version it is built on.
  std::string base_;
};

}  // namespace furba
