// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the build shipped, and what a player's folder was seeded from.
//
// The program folder of an installation holds a list of the word files the
// build shipped, made at build time ("furba-shipped.list": one line each, the
// file's SHA-256 in hex, two blanks, its name). An installation shared by
// every account (the package, any install into a system prefix) also holds a
// mark, "furba-shared-install": there no account, root included, keeps its
// word files in the program folder.
//
// A player's folder keeps a copy of each shipped list as it was seeded, or as
// the last start that added a newer version's words found it
// ("furba-shipped-ListWord.txt", "furba-shipped-Library.txt"). A folder
// without them was seeded by 1.0, before the copies were kept.
#include <string>
#include <string_view>
#include <vector>

#include "store/fileops.h"
#include "store/files.h"
#include "words/wordlist.h"

namespace furba {

inline constexpr std::string_view kShippedListName = "furba-shipped.list";
inline constexpr std::string_view kSharedInstallMark = "furba-shared-install";
// The two shipped lists whose new words reach players' folders are
// kReferenceListName and kDictionaryName (words/wordfile.h).

// The program folder carries the mark of a shared installation.
bool SharedInstall(const std::string& programDir);

// The names in the program folder's list of shipped files that are names the
// game makes (ListWord.txt, Library.txt, LWP<n>.txt), in the list's order.
// Without a list: ListWord.txt and Library.txt, the two every build ships.
std::vector<std::string> ShippedNames(const std::string& programDir);

// The copy of a shipped list kept in the player's folder.
std::string SeededCopyName(std::string_view name);

// SHA-256 of bytes, in lower-case hex.
std::string Sha256Hex(std::string_view bytes);

// Reads 1.0's shipped list of that name into list: the program folder's
// "furba-1.0/<name>" or, while the build still ships it unchanged, the
// shipped file itself; either must have 1.0's digest. False when neither has.
bool LoadFirstReleaseList(const std::string& programDir, std::string_view name, WordList& list,
                          FileOps& ops = RealFileOps());

// The entries of `now` (not blank) that are new since `before` and that the
// player's list lacks, each once, in the order of `now`. Words are compared
// by their comparison form, so a word the player deleted that `before` had
// is not new, and a word the player has already is not added twice.
std::vector<std::string> NewShippedWords(const WordList& before, const WordList& now, const WordList& player);

}  // namespace furba
