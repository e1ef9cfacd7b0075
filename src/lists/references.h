// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The administration of the reference list behind the window's modes: the
// edit password, the program-list editor DlgListWord, and deleting a
// reference word with the renumbering of the later words' files, including
// the recovery at start-up of a deletion that a killed run left half done.
#include <functional>
#include <string>

#include "app/board.h"
#include "app/saves.h"
#include "lists/editor.h"
#include "lists/password.h"
#include "sound/sound.h"
#include "store/fileops.h"
#include "store/store.h"
#include "words/wordlist.h"

namespace furba {

struct RenumberPlan;
class Renumbering;

class ReferenceAdmin {
 public:
  ReferenceAdmin(BoardKeeper& board, Saves& saves, Store& store, Sound& sound, FileOps& fileOps);
  ReferenceAdmin(const ReferenceAdmin&) = delete;
  ReferenceAdmin& operator=(const ReferenceAdmin&) = delete;

  // The editor of a reference word's program list, created at start-up and reused.
  WordEditor DlgListWord;
  PasswordStore& passwords() { return passwords_; }

  // True when the password was right and the board still stands after its
  // box; otherwise the command behind it stops (its boxes have told why).
  [[nodiscard]] bool PasswordCheck();

  // Deletes reference word i + 1 of `list`, the reference list as the game
  // holds it: the word's files go, the later words' files move one number
  // down, "ListWord.txt" is saved without the word, and `take` gets that
  // list (before the word's old files are removed). All or nothing; false
  // after its box when it failed.
  using Take = std::function<void(WordList&& rest, const RenumberPlan& plan)>;
  bool DeleteWord(const WordList& list, int i, const Take& take);
  // A deletion's journal is still there: beeps, says so and returns true.
  bool DeletionUnfinished();
  // At start-up, before any word file is read: finishes or undoes a deletion
  // that a killed run left half done, and says which.
  void RecoverDeletion();

 private:
  // The word's files moved aside and the later words' files one number down,
  // behind a journal (false after its box, every file back if possible).
  bool MoveWordFiles(const WordList& list, const RenumberPlan& plan, int n, const WordList& rest, Renumbering& moves);

  BoardKeeper& board_;
  Saves& saves_;
  Store& store_;
  Sound& sound_;
  PasswordStore passwords_;
  bool damagedPasswordTold_ = false;  // the damaged password file is reported once a run
};

}  // namespace furba
