// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "store/files.h"
#include "store/names.h"

namespace furba {
namespace {

// The six letters or digits mkstemp and mkdtemp put at the end of a name.
bool RandomTail(const std::string& name, size_t from) {
  constexpr size_t kLetters = 6;
  // The length test comes first because begin() + from would lie past the end of a shorter name.
  // For the 12 bytes of kSeedPrefix only a name of exactly 18 bytes goes on to the letter test.
  if (name.size() != from + kLetters) return false;
  return std::all_of(name.begin() + static_cast<long>(from), name.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

// The names in a folder, read through its descriptor.
std::vector<std::string> Names(int dirFd) {
  std::vector<std::string> names;
  // closedir closes the descriptor that fdopendir took over, so a duplicate is handed over and the
  // caller's own stays open for fstatat and unlinkat. Both share one read position, so a second
  // listing through the same DirFd would start where the first stopped.
  const int fd = ::dup(dirFd);
  if (fd < 0) return names;
  DIR* d = ::fdopendir(fd);
  if (d == nullptr) {
    ::close(fd);
    return names;
  }
  // The names are gathered in full before the caller removes anything, so removals cannot disturb
  // the reading.
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(d);
  return names;
}

// A symbolic link is judged as itself, so it matches neither S_IFREG nor S_IFDIR. A name that has
// vanished gives false.
bool OwnedAs(int dirFd, const std::string& name, mode_t kind) {
  struct stat st {};
  return ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && (st.st_mode & S_IFMT) == kind &&
         st.st_uid == ::geteuid();
}

class DirFd {
 public:
  explicit DirFd(const std::string& dir)
      : fd_(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  DirFd(int at, const std::string& name)
      : fd_(::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {}
  ~DirFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  DirFd(const DirFd&) = delete;
  DirFd& operator=(const DirFd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::vector<std::string> RemoveSaveLeftovers(const std::string& dir) {
  std::vector<std::string> removed;
  const DirFd d(dir);
  if (d.get() < 0) return removed;
  for (const std::string& name : Names(d.get())) {
    if (ParseName(name).kind != FileKind::Temporary || !OwnedAs(d.get(), name, S_IFREG)) continue;
    if (::unlinkat(d.get(), name.c_str(), 0) == 0) removed.push_back(name);
  }
  return removed;
}

std::vector<std::string> RemoveSeedLeftovers(const std::string& dir) {
  std::vector<std::string> removed;
  const DirFd d(dir);
  if (d.get() < 0) return removed;
  const std::string prefix = kSeedPrefix;
  for (const std::string& name : Names(d.get())) {
    if (name.compare(0, prefix.size(), prefix) != 0 || !RandomTail(name, prefix.size()) ||
        !OwnedAs(d.get(), name, S_IFDIR)) {
      continue;
    }
    // The lock belongs to this open folder and lasts until seeded goes out of scope, after the
    // folder's own removal below. Closing the duplicate inside Names does not release it.
    const DirFd seeded(d.get(), name);
    // A start that is seeding this folder holds its lock.
    if (seeded.get() < 0 || ::flock(seeded.get(), LOCK_EX | LOCK_NB) != 0) continue;
    for (const std::string& file : Names(seeded.get())) {
      if (OwnedAs(seeded.get(), file, S_IFREG)) ::unlinkat(seeded.get(), file.c_str(), 0);
    }
    // Removing a folder fails unless it is empty, so one still holding a subfolder, a link or
    // another account's file stays and is not reported, though its plain files are gone by then.
    if (::unlinkat(d.get(), name.c_str(), AT_REMOVEDIR) == 0) removed.push_back(name);
  }
  return removed;
}

}  // namespace furba
