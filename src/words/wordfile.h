// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Word files: one entry a line, Windows-1251, CR LF after every entry, no BOM.
#include <string>

#include "words/fileops.h"
#include "words/reasons.h"
#include "words/wordlist.h"

namespace furba {

// The list of reference words (the only list a deletion's journal names) and
// the program's dictionary. One definition each: the whole program shares them.
inline constexpr char kReferenceListName[] = "ListWord.txt";
inline constexpr char kDictionaryName[] = "Library.txt";

class FileVersions;

// "Не удалось прочитать файл <path> (<reason>)." for a file that exists but
// cannot be read; the reason names what stands there when that is why.
std::string ReadFailedText(const std::string& path, int error);

// The path of an existing file whose name matches the last part of path without
// regard to letter case ("Canon.mid" finds "canon.mid"); path itself when the
// exact name exists or nothing matches.
std::string ResolveCase(const std::string& path);
bool IsRegularFile(const std::string& path);
// A file name's key for comparing names without regard to letter case.
std::string NameKey(const std::string& name);
// The path (its name matched without regard to letter case) of a regular file
// that answers to path, checked without blocking: stat, then an O_NONBLOCK open
// and fstat, so that a FIFO, a device or a socket put in its place counts as
// missing. Empty when there is none.
std::string RegularFileAt(const std::string& path);
// The folder part of a path, with its trailing '/', and the last part.
std::string DirOf(const std::string& path);
std::string NameOf(const std::string& path);
// A file or folder (an empty path: the working folder) without any write
// permission bit: read-only for every account, root included, whom the
// permission bits do not stop. The saves, the renumbering and the folder lock
// create and replace nothing there.
bool HasNoWriteBits(const std::string& path);

// Reads a whole file (its name matched without regard to letter case). A
// missing file, or a FIFO, a device or a socket in its place, gives ENOENT; a
// folder in its place EISDIR; memory running out ENOMEM. Never throws.
FileResult ReadFileBytes(const std::string& path, std::string& bytes, FileOps& ops = RealFileOps(),
                         FileStamp* stamp = nullptr);

// "LWP" / "LWU" + n + ".txt": n in decimal without leading zeros.
std::string ProgramListName(int n);
std::string PlayerListName(int n);
// The number n of a name that is ProgramListName(n) or PlayerListName(n) in
// any letter case, with 'P' or 'U' in kind; 0 for any other name.
int ListFileNumber(const std::string& name, char& kind);

// The start of the name of the temporary file a save of the file `name`
// writes beside it; six letters or digits follow it.
std::string TemporaryPrefix(const std::string& name);

// Empties the list and reads the file's lines into it (lines end at CR LF, LF or
// CR; a last line without an end counts; byte 26 ends the text; lines are cut to
// kMaxWord bytes; any other byte, NUL included, is kept as it is). Records in
// list.source what was read: a missing file (or a FIFO, a device or a socket
// in its place) leaves the list empty and is no error; a failed read, a
// folder in the file's place and memory running out included, leaves it
// empty and marked Failed. With `versions`, the version read (or the failure)
// is recorded there too. Never throws.
FileResult LoadWordList(WordList& list, const std::string& path, FileOps& ops = RealFileOps(),
                        FileVersions* versions = nullptr);
// Splits bytes into lines exactly as LoadWordList does.
void ParseWordFile(std::string&& bytes, WordList& list);

// Who may read a saved file: whom its mode lets (a new file: 0666 less the
// umask, as a plain creation gives; a replaced one: the mode it had), or its
// owner only (always 0600).
enum class FileAccess { Plain, OwnerOnly };

// Writes every entry followed by CR LF. Writes a temporary file beside the file
// it replaces, syncs it and renames it over the old one, so a failed save leaves
// the old file as it was and leaves no temporary file behind.
// A save does only what writing the file in place could do: a file this account
// may not open for writing is refused (EACCES, EROFS), even where the folder
// would allow the rename; so is a file or folder without any write permission,
// whoever runs the game, and anything that is not a plain file (EISDIR, or
// ENXIO for a pipe, a device or a socket, which is never opened). A replaced
// file keeps its mode and group, and its owner where the system allows it.
// A symbolic link is saved through: the link stays, and the file at the end of
// its chain is replaced (or, for a dangling link, created), the temporary file
// beside it. A link is followed where the system would follow it for a plain
// write: not one of another account in a shared folder with the sticky bit.
FileResult SaveWordList(const WordList& list, const std::string& path, FileOps& ops = RealFileOps());
// The bytes SaveWordList writes.
std::string WordFileBytes(const WordList& list);
// The same for raw bytes (used for files that are not word lists).
FileResult SaveFileAtomic(const std::string& bytes, const std::string& path, FileOps& ops = RealFileOps(),
                          FileAccess access = FileAccess::Plain);

}  // namespace furba
