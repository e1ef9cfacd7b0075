// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the game's files live. The program folder holds the executable, the
// shipped word files, sounds and music. The word files and the password file
// live in the data folder, which one rule decides once at start-up:
//   - the program folder, for a build or a per-user installation, when this
//     account may write it;
//   - otherwise, and always for an installation shared by every account (its
//     program folder carries the mark, see store/shipped.h), the player's
//     own folder, $XDG_DATA_HOME/furba, by default ~/.local/share/furba. It is
//     made at its first use (mode 0700) and seeded with copies of the word
//     files the build shipped (its list of them, never whatever lies in the
//     program folder), and a copy of the two shipped lists as seeded.
// Sounds and music are always read from the program folder.
#include <sys/types.h>

#include <string>

#include "store/fileops.h"

namespace furba {

// The folder of the running executable, read from the link (/proc/self/exe)
// as the bytes the system gives, without any text conversion, ending in '/'.
// Empty, and the result says why, when it cannot be determined.
FileResult ExecutableDir(std::string& dir, const char* link = "/proc/self/exe");

// The environment the rule looks at. An XDG_DATA_HOME that is not an absolute
// path is ignored, as the XDG base directory rules say; so is a HOME that is not.
struct DataEnv {
  std::string xdgDataHome;
  std::string home;
  static DataEnv Current();
};

struct DataFolder {
  enum class Problem {
    None,          // dir is where the word files live
    NoProgramDir,  // the program folder is unknown: nothing can be read or saved
    NoHome,        // the program folder is read-only and no player's folder can be named
    CannotMake,    // the program folder is read-only and the player's folder could not be made
    Foreign,       // the player's folder is another account's, or another account may write it
  };
  std::string dir;   // ends in '/'; the program folder when the player's is missing
  bool own = false;  // dir is the player's own folder, not the program folder
  Problem problem = Problem::None;
  std::string wanted;  // the player's folder that could not be made
  int error = 0;       // errno for CannotMake
  uid_t owner = 0;     // for Foreign: the folder's owner
  // Saves are allowed only in a folder the rule chose.
  bool SavesAllowed() const { return problem == Problem::None; }
};

// The rule above. Makes and seeds the player's folder when it is needed and
// missing. The seeding happens in a temporary folder beside it, which then
// takes the folder's name only if no folder of that name has appeared, so a
// folder that is there is never changed and an interrupted first start leaves
// nothing half-seeded.
DataFolder ChooseDataFolder(const std::string& programDir, const DataEnv& env);

// Copies the shipped word files (those the program folder's list of shipped
// files names) from one folder into another, each only where the target has
// no file of that name, and keeps the copies of the shipped ListWord.txt and
// Library.txt as seeded. A shipped file that is missing is skipped.
FileResult SeedDataFolder(const std::string& from, const std::string& to);

}  // namespace furba
