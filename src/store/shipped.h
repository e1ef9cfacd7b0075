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
// without them was seeded by 1.0, before the copies were kept. Beside them it
// keeps the lines of the build's list for those two lists
// (kShippedDigestsName): a copy is trusted only when its bytes have the
// digest kept there, or the digest of the list the build ships now.
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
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

// SHA-256 in hex of the shipped lists, by name.
using ShippedDigests = std::map<std::string, std::string>;
// The entries of a list of shipped files ("<64 hex digits>  <name>", lines
// ending in LF or CR LF) that name ListWord.txt or Library.txt; any other line
// is no entry.
ShippedDigests ParseShippedDigests(std::string_view bytes);
// The program folder's list of shipped files, parsed; empty without one.
ShippedDigests BuildDigests(const std::string& programDir);
// The lines a player's folder keeps (kShippedDigestsName), one entry a line,
// as ParseShippedDigests reads them.
WordList ShippedDigestLines(const ShippedDigests& digests);
// 1.0's digest of the list of that name; empty for any other name.
std::string_view FirstReleaseDigest(std::string_view name);

// Why the file at path is not one to trust as a shipped list's copy, in
// Russian: what stands there when it is no plain file (store/reasons.h), or
// that another account owns it (a link followed included). Empty for a plain
// file of this account and for nothing at all.
std::string ShippedCopyRefusal(const std::string& path);
// The reason for a copy (or a shipped list) whose bytes are no list the game
// shipped.
std::string NotShippedReason();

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

// The comparison forms of the entries of `before` that `now` lacks: the words
// a newer version's list dropped.
std::unordered_set<std::string> DroppedShippedWords(const WordList& before, const WordList& now);

// Removes from list every entry whose comparison form is in `dropped` and not
// in `kept` (the player's own words), keeping the order of the rest. Gives the
// comparison forms of the entries removed.
std::vector<std::string> RemoveDroppedWords(WordList& list, const std::unordered_set<std::string>& dropped,
                                            const std::unordered_set<std::string>& kept = {});
// A comparison form with every Ё (and ё) spelt as Е.
std::string SpeltWithE(std::string key);
// Of the comparison forms `removed`, those spelt with Ё whose spelling with Е
// is in `now`.
int Respelled(const std::vector<std::string>& removed, const std::unordered_set<std::string>& now);
// The comparison forms of a list's entries.
std::unordered_set<std::string> ComparisonForms(const WordList& list);

// The numbers n of the LWP<n>.txt files in dir, in ascending order.
std::vector<int> ProgramListNumbers(const std::string& dir);

// What the start after an upgrade did to one shipped list's files.
struct ShippedMerge {
  enum class Outcome {
    Nothing,  // nothing new shipped, or nothing to do it with
    Done,     // the player's files have what the new list brings
    Waits,    // a copy (or the shipped list) is not to be trusted: nothing done
    Failed,   // a read or a save failed; its box (or the next read) tells
  };
  Outcome outcome = Outcome::Nothing;
  int added = 0;           // entries added to the player's list
  int renewed = 0;         // of them: the Е spelling of a word removed for its Ё
  int removed = 0;         // entries removed from the player's list, the words it dropped
  int respelled = 0;       // of them: spelt with Ё, the list now has them with Е
  int programRemoved = 0;  // entries removed from the program's lists (LWP)
  bool seeded = false;     // the player's list was missing: it is the shipped one now
  std::string refusal;     // Waits: "<path> (<reason>)"
  std::string digest;      // Done: the SHA-256 of the list shipped now
};

}  // namespace furba
