// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The byte format of a word file: one entry a line, Windows-1251, CR LF after
// every entry, no BOM. Reading and saving the files is the store's
// (store/files.h).
#include <string>

#include "words/wordlist.h"

namespace furba {

// Splits a file's bytes into lines (lines end at CR LF, LF or CR; a last line
// without an end counts; byte 26 ends the text; lines are cut to kMaxWord
// bytes; any other byte, NUL included, is kept as it is).
void ParseWordFile(std::string&& bytes, WordList& list);
// The bytes a save writes: every entry followed by CR LF.
std::string WordFileBytes(const WordList& list);

}  // namespace furba
