// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a game killed half-way through a save or a first start leaves behind,
// removed by the next start. Only the game's own names are touched, and only
// plain files and folders of this account; the caller holds the folder lock,
// so no other game is saving there meanwhile.
#include <string>
#include <vector>

#include "store/names.h"

namespace furba {

// Removes the temporary files of interrupted saves from dir: the names
// TemporaryPrefix gives, with their six letters or digits, for a file of a
// kind the game keeps (store/names.h), shipped copies included. A name a
// person gives a copy (".ListWord.txt.backup") is none of them. Gives the
// names removed.
std::vector<std::string> RemoveSaveLeftovers(const std::string& dir);

// Removes, from dir, seeded folders that a first start left half made: folders
// of kSeedPrefix's pattern of this account that no start is seeding now (a
// seeding start holds a lock on its folder), each with the plain files of this
// account in it. A folder holding anything else stays. Gives the names removed.
std::vector<std::string> RemoveSeedLeftovers(const std::string& dir);

}  // namespace furba
