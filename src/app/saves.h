// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading and saving the word files of the data folder, with the guards every
// save passes: the folder may be saved in at all, no LWP or LWU file while a
// deletion is unsettled, never over a file whose last read failed, and never
// over another program's version unless the player says so. A failure beeps
// and says why in a box; the caller then stops.
#include <functional>
#include <string>
#include <string_view>

#include "app/board.h"
#include "lists/editor.h"
#include "platform/busy_cursor.h"
#include "store/store.h"
#include "words/wordlist.h"

namespace furba {

class Saves {
 public:
  Saves(BoardKeeper& board, Store& store) : board_(board), store_(store) {}
  Saves(const Saves&) = delete;
  Saves& operator=(const Saves&) = delete;

  // Whose list a save writes: a list of the board (the player's list, the
  // reference list) goes on after a question only while the board is still
  // the one it was asked for; an editor's list is the editor's own.
  enum class Of { Board, Editor };

  // Reads a word file into a list and records the version read.
  FileResult LoadList(WordList& list, const std::string& path);
  // Saves a list; on failure beeps, shows an error box naming the file and the
  // reason, and returns false: the caller stops there. A file is never saved
  // over when its last read failed, nor, unless the player says so, when its
  // bytes are not the version this run last read or wrote there
  // (MayWriteOver). `busy`, if given, ends before any box.
  bool SaveList(WordList& list, const std::string& path, Of of = Of::Board, BusyCursor* busy = nullptr);
  // Whether the file may be written over: false after its box when its last
  // read failed (or it cannot be read now), and false when another program
  // changed its bytes and the player keeps the file. OK to the question makes
  // the file now the version this run knows at that path.
  bool MayWriteOver(const std::string& path, Of of = Of::Board, BusyCursor* busy = nullptr);
  // The editors' saves: the player keeping a changed file shows the editor again.
  // The program list of a reference word belongs to the board: its save is
  // Of::Board.
  WordEditor::Saved SaveEdited(WordList& list, const std::string& path, Of of = Of::Editor);
  // Saves a list that only grows (the program's list, the dictionary): when
  // the file on disk is no longer `baseDigest`, the version the list was
  // built on, the file as it now is gets the list's additions (its entries
  // that `base` lacks) instead, and the list becomes that. `base` is asked
  // only then. False after its box when the save failed.
  bool SaveGrown(WordList& list, const std::string& path, const std::string& baseDigest,
                 const std::function<bool(std::string_view key)>& inBase, BusyCursor& busy);
  // True, after a beep and a box, when this save may not go on: the data
  // folder could not be found or made, or the file is an LWP or LWU file
  // while a deletion is unsettled.
  bool SavesRefused(const std::string& path);
  // What SavesRefused says when it refuses, without saying it: "" when the
  // save may go on.
  std::string SavesRefusal(const std::string& path) const;
  // Why no LWP or LWU file is read or written while a deletion is unsettled,
  // and what to do.
  std::string WordFilesHeldText() const;

 private:
  // How a save's check or the save went: done (or free to go), refused or
  // failed (its box told why), or the file kept at the player's answer.
  enum class Over { Go, Refused, Kept };
  Over WriteOver(const std::string& path, Of of, BusyCursor* busy);
  Over SaveListAs(WordList& list, const std::string& path, Of of, BusyCursor* busy);

  BoardKeeper& board_;
  Store& store_;
};

}  // namespace furba
