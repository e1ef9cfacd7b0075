// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names the game gives the files it keeps in the data folder: one table
// of the kinds of file, and the one parser of their names. Names are matched
// without regard to letter case, as the game finds its files.
#include <string>
#include <string_view>

namespace furba {

// The list of reference words (the only list a deletion's journal names) and
// the program's dictionary. One definition each: the whole program shares them.
inline constexpr char kReferenceListName[] = "ListWord.txt";
inline constexpr char kDictionaryName[] = "Library.txt";
// The edit password's hash.
inline constexpr char kPasswordFileName[] = "furba-password.conf";
// The journal of a deletion of a reference word, there only while one is unsettled.
inline constexpr char kRenumberJournal[] = "furba-delete.journal";
// The copies of the shipped lists a player's folder was seeded from (or last
// brought up to).
inline constexpr char kShippedCopyPrefix[] = "furba-shipped-";
// The digests the build's list of shipped files gave those two lists when the
// folder was seeded or last brought up to them: only a copy with such bytes
// is trusted as what the folder was seeded from.
inline constexpr char kShippedDigestsName[] = "furba-shipped-digests.list";

// The infix of every temporary name the game makes, which no person types: a
// save writes "." + name + kTemporaryInfix + six letters or digits beside the
// file it replaces, and a first start seeds kSeedPrefix + six letters or
// digits beside the player's folder.
inline constexpr char kTemporaryInfix[] = "~furba-tmp~";
inline constexpr char kSeedPrefix[] = ".furba~seed~";

enum class FileKind {
  Other,           // no name the game makes
  ReferenceList,   // ListWord.txt
  Dictionary,      // Library.txt
  ProgramList,     // LWP<n>.txt
  PlayerList,      // LWU<n>.txt
  Password,        // furba-password.conf
  Journal,         // furba-delete.journal
  ShippedCopy,     // furba-shipped-ListWord.txt, furba-shipped-Library.txt
  ShippedDigests,  // furba-shipped-digests.list
  Temporary,       // a save's temporary file for one of the kinds above
};

struct FileName {
  FileKind kind = FileKind::Other;
  int number = 0;  // n of LWP<n>.txt and LWU<n>.txt
  // For a Temporary: the kind and number of the file it was made for.
  FileKind of = FileKind::Other;
  bool operator==(const FileName&) const = default;
};

// What a name in the data folder is. LWP<n>/LWU<n>: n in decimal, 1 or more,
// without leading zeros, in any letter case; a temporary is
// TemporaryPrefix(name) plus six letters or digits for a name of a kind above.
FileName ParseName(std::string_view name);
// LWP<n>.txt and LWU<n>.txt: the files of one reference word.
inline bool IsWordFile(FileKind kind) { return kind == FileKind::ProgramList || kind == FileKind::PlayerList; }

// "LWP" / "LWU" + n + ".txt": n in decimal without leading zeros.
std::string ProgramListName(int n);
std::string PlayerListName(int n);
// The number n of a name that is ProgramListName(n) or PlayerListName(n) in
// any letter case, with 'P' or 'U' in kind; 0 for any other name.
int ListFileNumber(const std::string& name, char& kind);

// The start of the name of the temporary file a save of the file `name`
// writes beside it; six letters or digits follow it.
std::string TemporaryPrefix(const std::string& name);

}  // namespace furba
