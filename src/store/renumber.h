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
// the reference list with the two the journal knows, finishes the deletion
// when it is the list saved without the word, moves every file back to the
// number it had when it is the list from before, and moves nothing when it is
// neither. Every step can be repeated, so a run killed during either is
// finished by the next start all the same. The journal is trusted only for
// the names the game makes and the files it planned.
#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

#include "store/fileops.h"
#include "store/files.h"
#include "store/names.h"

namespace furba {

// One planned move; names are last parts, in the folder.
struct FileMove {
  std::string from;  // the file as it is named in the folder
  std::string to;
  std::string asked;   // the name the move was asked for ("LWP4.txt"), for messages
  bool aside = false;  // the deleted word's own file, put aside until the end
  // The file's identity when planned: a rename keeps it, so a start can tell
  // a move that was made from a file that merely has the name.
  unsigned long long dev = 0, ino = 0;
};

// The outcome of a MoveFailure whose file is not the one the journal planned:
// it was replaced since (by a copy, say), so the game leaves it alone.
inline constexpr FileResult kReplacedSince{ESTALE};

// A move that failed, or one that could not be undone.
struct MoveFailure {
  std::string from, to;  // full paths as the message names them
  FileResult result;
};

// The failures for a box: "<from> в <to>, <from> в <to> (<reason>)" (a
// removal names only <from>), one group a reason, groups joined by "; ";
// at most ten files named in all, the rest of each group counted.
std::string ListedFailures(const std::vector<MoveFailure>& failures);

struct RenumberPlan {
  std::vector<FileMove> moves;  // in the order they are made
  // When a move cannot be made (its target's name is taken, in any letter
  // case, or the folder is read-only), nothing is planned and this says which.
  bool refused = false;
  FileMove refusedMove;
  FileResult result;
};

// The moves that delete reference word n of a list of c words, from one
// listing of `dir` (ending in '/'). Names are matched without regard to letter
// case. A word without a file has no move for it.
RenumberPlan PlanRenumbering(const std::string& dir, int n, int c);

// The journal's limit: a deletion whose journal would be larger is refused,
// and a start never reads a larger one.
inline constexpr size_t kMaxJournalBytes = size_t{8} << 20;

// What the journal of one deletion holds: the deleted word's number n of a
// list of c words, digests of the reference list as it was before the
// deletion and as the deletion saves it, and the moves.
struct Journal {
  std::string listName;
  std::string before, after;  // digests, hex
  int n = 0, c = 0;
  std::vector<FileMove> moves;
};
// The digest a journal keeps of a reference list's bytes.
std::string ListDigest(const std::string& bytes);
// The journal's bytes; Parsed back by ParseJournal.
std::string JournalBytes(const Journal& journal);
// False when the bytes are not a whole journal, or when it names any file the
// deletion of word n does not move: the reference list is "ListWord.txt",
// an aside move takes LWP n or LWU n (any letter case) to its aside name, and
// every other move takes LWP k or LWU k, n < k <= c, to the same list of k - 1.
// Never throws.
bool ParseJournal(const std::string& bytes, Journal& journal);

// The moves of one deletion, made one at a time and undoable.
class Renumbering {
 public:
  Renumbering(FileOps& ops, std::string dir) : ops_(ops), dir_(std::move(dir)) {}

  // Writes the journal atomically; EFBIG when it would pass kMaxJournalBytes.
  FileResult WriteJournal(const Journal& journal);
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
  // Why a journal was not trusted; nothing was moved then.
  enum class Refused {
    kNo,
    kDamaged,   // not a whole journal, or it names files the deletion does not move
    kTooBig,    // larger than kMaxJournalBytes
    kForeign,   // another account's file
    kNotPlain,  // a link, a folder, a FIFO... in the journal's place
  };
  // kStuck: the moves that could not be made back; or the journal or the
  // reference list that could not be read (its path and errno); or a refused
  // journal; or a reference list that is neither the one before the deletion
  // nor the one after it (listChanged: nothing moved). kFinished: moved-aside
  // files not removed.
  std::vector<MoveFailure> failures;
  std::string unreadable;
  FileResult read;
  Refused refused = Refused::kNo;
  bool listChanged = false;
};
// A journal is in `dir` (under any name the system follows or not): a
// deletion was left unfinished there.
bool RenumberingPending(const std::string& dir);
// Finishes or undoes the deletion a journal in `dir` tells of, and removes the
// journal once that is done; kNone when there is no journal. Finishes only
// when the reference list is the one the deletion saved, undoes only when it
// is the one it had before; each file is removed or moved back only when it is
// the very file (device and inode) the journal planned. Never throws.
Recovery RecoverRenumbering(const std::string& dir, FileOps& ops);

}  // namespace furba
