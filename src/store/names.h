// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names the game gives the files it keeps in the data folder.
#include <string>

namespace furba {

// The list of reference words (the only list a deletion's journal names) and
// the program's dictionary. One definition each: the whole program shares them.
inline constexpr char kReferenceListName[] = "ListWord.txt";
inline constexpr char kDictionaryName[] = "Library.txt";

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
