// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a file was when the game last read or wrote it, and where a list's
// entries came from. Whether a save may write over a file is decided by the
// record of versions (store/versions.h); these say what a load found.
#include <cstdint>
#include <string>

namespace furba {

// The file's identity and the marks of a change: device, inode, size, and the
// modification and status-change times to the nanosecond (a program can set
// the first back, never the second). `exists` false: nothing was there.
struct FileStamp {
  bool exists = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t mtimeSec = 0;
  int64_t mtimeNsec = 0;
  int64_t ctimeSec = 0;
  int64_t ctimeNsec = 0;
  bool operator==(const FileStamp&) const = default;
};

// The file a list was last read from or written to. A list made in memory
// has none (an empty path).
struct ListSource {
  enum class Read {
    None,     // the list has no file
    Missing,  // no file, or none that is a regular file: an empty list
    Whole,    // read or written whole
    Failed,   // the file is there but could not be read: never to be written over
  };
  std::string path;
  Read read = Read::None;
  FileStamp stamp;  // the file as it was then
  int error = 0;    // for Failed: errno
};

}  // namespace furba
