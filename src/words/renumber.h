// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Renumbering the word files when a reference word is deleted: the deleted
// word's LWP and LWU files are moved aside, every later word's files move one
// number down, and only once the reference list has been saved without the
// word are the moved-aside files removed.
//
// The moves are planned from one listing of the folder and written to a
// journal before the first of them is made. The saved reference list is the
// moment the deletion counts as done: a start that finds a journal compares
// the reference list with the one the journal expects, finishes the deletion
// when it is that list, and otherwise moves every file back to the number it
// had. Every step can be repeated, so a run killed during either is finished
// by the next start all the same.
#include <string>
#include <vector>

#include "words/fileops.h"

namespace furba {

// The journal's name, in the folder of the word files.
inline constexpr const char kRenumberJournal[] = "furba-delete.journal";

// One planned move; names are last parts, in the folder.
struct FileMove {
  std::string from;   // the file as it is named in the folder
  std::string to;
  std::string asked;  // the name the move was asked for ("LWP4.txt"), for messages
  bool aside = false; // the deleted word's own file, put aside until the end
  // The file's identity when planned: a rename keeps it, so a start can tell
  // a move that was made from a file that merely has the name.
  unsigned long long dev = 0, ino = 0;
};

// A move that failed, or one that could not be undone.
struct MoveFailure {
  std::string from, to;  // full paths as the message names them
  int error = 0;
};

struct RenumberPlan {
  std::vector<FileMove> moves;  // in the order they are made
  // When a move cannot be made (its target's name is taken, in any letter
  // case, or the folder is read-only), nothing is planned and this says which.
  bool refused = false;
  FileMove refusedMove;
  int error = 0;
};

// The moves that delete reference word n of a list of c words, from one
// listing of `dir` (ending in '/'). Names are matched without regard to letter
// case. A word without a file has no move for it.
RenumberPlan PlanRenumbering(const std::string& dir, int n, int c);

// The journal's bytes: the moves and a digest of the reference list that the
// deletion saves. Parsed back by ParseJournal; false when the bytes are not a
// whole journal.
std::string JournalBytes(const std::vector<FileMove>& moves, const std::string& listName,
                         const std::string& listBytes);
struct Journal {
  std::string listName;
  std::string listDigest;  // hex
  std::vector<FileMove> moves;
};
bool ParseJournal(const std::string& bytes, Journal& journal);

// The moves of one deletion, made one at a time and undoable.
class Renumbering {
 public:
  Renumbering(FileOps& ops, std::string dir) : ops_(ops), dir_(std::move(dir)) {}

  // Writes the journal atomically.
  FileResult WriteJournal(const std::vector<FileMove>& moves, const std::string& listName,
                          const std::string& listBytes);
  // Makes the moves in order; stops at the first that fails and returns its
  // outcome, with `failed` the move.
  FileResult Run(const std::vector<FileMove>& moves, FileMove& failed);
  // Moves back what Run moved, newest first. Removes the journal when all went
  // back; otherwise keeps it, so the next start tries again.
  std::vector<MoveFailure> Undo();
  // The deletion is done: removes the moved-aside files and the journal.
  std::vector<MoveFailure> Discard();

 private:
  FileOps& ops_;
  std::string dir_;
  std::vector<FileMove> done_;
  bool journal_ = false;
};

// What a start did with a journal it found.
struct Recovery {
  enum Outcome { kNone, kFinished, kUndone, kStuck } outcome = kNone;
  // kStuck: the moves that could not be made back; or the journal or the
  // reference list that could not be read (its path and errno); or a journal
  // that is not whole (damaged). kFinished: moved-aside files not removed.
  std::vector<MoveFailure> failures;
  std::string unreadable;
  int readError = 0;
  bool damaged = false;
};
// A journal is in `dir` (under any name the system follows or not): a
// deletion was left unfinished there.
bool RenumberingPending(const std::string& dir);
// Finishes or undoes the deletion a journal in `dir` tells of, and removes the
// journal once that is done; kNone when there is no journal.
Recovery RecoverRenumbering(const std::string& dir, FileOps& ops);

}  // namespace furba
