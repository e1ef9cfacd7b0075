// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "store/files.h"
#include "store/leftovers.h"
#include "store/shipped.h"
#include "words/text.h"

namespace furba {
namespace {

// Whether an account other than this one may write the folder: every account
// by its mode, or a group's members unless the group is this account's own
// (its primary group, which names no other member).
bool OthersMayWrite(const struct stat& st) {
  if (st.st_mode & S_IWOTH) return true;
  if (!(st.st_mode & S_IWGRP)) return false;
  if (st.st_gid != ::getegid()) return true;
  const group* g = ::getgrgid(st.st_gid);
  const passwd* me = ::getpwuid(::geteuid());
  if (g == nullptr || g->gr_mem == nullptr) return false;
  for (char** m = g->gr_mem; *m != nullptr; ++m) {
    if (me == nullptr || std::string(*m) != me->pw_name) return true;
  }
  return false;
}

bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Writes bytes to a new file; EEXIST when a file of that name is there.
FileResult WriteNewFile(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return FileResult{errno};
  size_t done = 0;
  int error = 0;
  while (done < bytes.size() && error == 0) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno != EINTR) error = errno;
    if (n > 0) done += static_cast<size_t>(n);
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) ::unlink(path.c_str());
  return FileResult{error};
}

FileResult FolderThere(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return FileResult{errno};
  return FileResult{S_ISDIR(st.st_mode) ? 0 : ENOTDIR};
}

// Makes every missing folder of an absolute path, each 0700 as the XDG rules
// ask for the folders they name.
FileResult MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return FileResult{errno};
    if (slash == std::string::npos) break;
  }
  return FolderThere(path);
}

// The player's folder at `target`, made beside `base` and seeded if missing.
FileResult MakeSeeded(const std::string& programDir, const std::string& base, const std::string& target) {
  if (const FileResult there = FolderThere(target); there.error != ENOENT) return there;
  if (const FileResult r = MakeFolders(base); !r) return r;
  std::string temp = base + "/" + kSeedPrefix + "XXXXXX";
  if (::mkdtemp(temp.data()) == nullptr) return FileResult{errno};
  // Locked while it is seeded, so that a start cleaning up after a killed one
  // leaves it alone.
  const int seeding = ::open(temp.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (seeding >= 0) ::flock(seeding, LOCK_EX | LOCK_NB);
  FileResult r = SeedDataFolder(programDir, temp);
  if (r && ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
    r = FileResult{errno};
    // Another start made the folder first: that one is used as it is.
    if (r.error == EEXIST) r = FolderThere(target);
  }
  std::error_code ignored;
  std::filesystem::remove_all(temp, ignored);
  if (seeding >= 0) ::close(seeding);
  return r;
}

}  // namespace

FileResult ExecutableDir(std::string& dir, const char* link) {
  dir.clear();
  std::vector<char> buf(4096);
  for (;;) {
    const ssize_t n = ::readlink(link, buf.data(), buf.size());
    if (n < 0) return FileResult{errno};
    if (static_cast<size_t>(n) < buf.size()) {
      const std::string path(buf.data(), static_cast<size_t>(n));
      if (path.empty() || path.front() != '/') return FileResult{ENOENT};
      dir = DirOf(path);
      return {};
    }
    if (buf.size() >= (size_t{1} << 20)) return FileResult{ENAMETOOLONG};
    buf.resize(buf.size() * 2);
  }
}

DataEnv DataEnv::Current() {
  DataEnv env;
  if (const char* v = std::getenv("XDG_DATA_HOME")) env.xdgDataHome = v;
  if (const char* v = std::getenv("HOME")) env.home = v;
  return env;
}

FileResult SeedDataFolder(const std::string& from, const std::string& to) {
  const std::string src = from.empty() || from.back() == '/' ? from : from + "/";
  const std::string dst = to.empty() || to.back() == '/' ? to : to + "/";
  for (const std::string& name : ShippedNames(src)) {
    if (!FileThere(src + name)) continue;
    std::string bytes;
    if (const FileResult r = ReadFileBytes(src + name, bytes); !r) return r;
    // The two lists are also kept as seeded: a later version adds to the
    // player's lists what it ships beyond them.
    const bool kept = name == kReferenceListName || name == kDictionaryName;
    for (const std::string& copy : {name, kept ? SeededCopyName(name) : std::string()}) {
      if (copy.empty()) continue;
      const FileResult r = WriteNewFile(dst + copy, bytes);
      if (!r && r.error != EEXIST) return r;
    }
  }
  // The digests the build's list gives the two copies: a later start trusts a
  // copy only while its bytes are one of the lists the game shipped.
  ShippedDigests digests = BuildDigests(src);
  std::erase_if(digests, [&](const auto& entry) { return !FileThere(src + entry.first); });
  if (!digests.empty()) {
    const FileResult r = WriteNewFile(dst + kShippedDigestsName, WordFileBytes(ShippedDigestLines(digests)));
    if (!r && r.error != EEXIST) return r;
  }
  return {};
}

DataFolder ChooseDataFolder(const std::string& programDir, const DataEnv& env) {
  DataFolder f;
  if (programDir.empty()) {
    f.problem = DataFolder::Problem::NoProgramDir;
    return f;
  }
  f.dir = programDir;
  // A shared installation is never written, whoever plays; a build or a
  // per-user installation is, where this account may.
  if (!SharedInstall(programDir) && ::faccessat(AT_FDCWD, programDir.c_str(), W_OK | X_OK, AT_EACCESS) == 0) {
    return f;
  }

  std::string base;
  if (IsAbsolute(env.xdgDataHome)) {
    base = WithoutTrailingSlashes(env.xdgDataHome);
  } else if (IsAbsolute(env.home)) {
    base = WithoutTrailingSlashes(env.home) + "/.local/share";
  } else {
    f.problem = DataFolder::Problem::NoHome;
    return f;
  }
  const std::string target = (base == "/" ? "" : base) + "/furba";
  if (const FileResult r = MakeSeeded(programDir, base, target); !r) {
    f.problem = DataFolder::Problem::CannotMake;
    f.wanted = target + "/";
    f.error = r.error;
    return f;
  }
  // A folder another account made, or may write, is not this player's: its
  // files and links could be anyone's.
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && (st.st_uid != ::geteuid() || OthersMayWrite(st))) {
    f.problem = DataFolder::Problem::Foreign;
    f.wanted = target + "/";
    f.owner = st.st_uid;
    return f;
  }
  f.dir = target + "/";
  f.own = true;
  return f;
}

}  // namespace furba
