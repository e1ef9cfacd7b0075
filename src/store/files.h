// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's files on disk: finding them without regard to letter case,
// reading them whole and saving them atomically. The byte format of a word
// file is words/wordfile.h; the names the game gives its files store/names.h.
#include <string>

#include "store/fileops.h"
#include "store/names.h"
#include "store/reasons.h"
#include "words/wordfile.h"
#include "words/wordlist.h"

namespace furba {

class FileVersions;

// "Не удалось прочитать файл <path> (<reason>)." for a file that exists but
// cannot be read; the reason names what stands there when that is why.
std::string ReadFailedText(const std::string& path, int error);

// The path of an existing file whose name matches the last part of path without
// regard to letter case ("Canon.mid" finds "canon.mid"); path itself when the
// exact name exists or nothing matches.
std::string ResolveCase(const std::string& path);
bool IsRegularFile(const std::string& path);
// A regular file answers to path (its name matched without regard to letter case).
bool FileThere(const std::string& path);
// The stamp of whatever answers to path now (following symbolic links).
FileStamp StampOf(const std::string& path);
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
// `digest`, if given, gets the bytes' ContentDigest, hashed as they are read.
FileResult ReadFileBytes(const std::string& path, std::string& bytes, FileOps& ops = RealFileOps(),
                         FileStamp* stamp = nullptr, std::string* digest = nullptr);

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
// The same for raw bytes (used for files that are not word lists).
// `digest`, if given, gets the bytes' ContentDigest, hashed as they are written.
FileResult SaveFileAtomic(const std::string& bytes, const std::string& path, FileOps& ops = RealFileOps(),
                          FileAccess access = FileAccess::Plain, std::string* digest = nullptr);

}  // namespace furba
