// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "store/reasons.h"
#include "store/versions.h"
#include "words/cp1251.h"
#include "words/text.h"

namespace furba {
namespace {

class PosixFileOps final : public FileOps {
 public:
  FileResult CreateTemp(const std::string& dir, const std::string& prefix, std::string& path, int& fd) override {
    std::string tmpl = dir + prefix + "XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    fd = mkstemp(buf.data());
    if (fd < 0) return FileResult{errno};
    path.assign(buf.data());
    return {};
  }
  FileResult Write(int fd, const char* data, size_t size, size_t& written) override {
    const ssize_t n = ::write(fd, data, size);
    written = n < 0 ? 0 : static_cast<size_t>(n);
    return Checked(n);
  }
  FileResult Sync(int fd) override { return Checked(::fsync(fd)); }
  FileResult Close(int fd) override { return Checked(::close(fd)); }
  FileResult Rename(const std::string& from, const std::string& to) override {
    return Checked(::rename(from.c_str(), to.c_str()));
  }
  FileResult Unlink(const std::string& path) override { return Checked(::unlink(path.c_str())); }
  FileResult SyncDir(const std::string& dir) override {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return FileResult{errno};
    const FileResult r = Checked(::fsync(fd));
    ::close(fd);
    return r;
  }
};

bool NoWriteBits(mode_t mode) { return (mode & 0222) == 0; }

// The process's umask, read without changing it where the system tells it.
mode_t CurrentUmask() {
  if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f) != nullptr) {
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    }
    std::fclose(f);
    if (found) return static_cast<mode_t>(mask & 0777);
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// Whether the system follows this link for a plain open: a link in a folder
// that everybody may write and that has the sticky bit is followed only when
// it belongs to this account or to the folder's owner.
bool MayFollow(const std::string& link, const struct stat& linkStat) {
  if (linkStat.st_uid == ::geteuid()) return true;
  const std::string dir = DirOf(link);
  struct stat d {};
  if (::stat(dir.empty() ? "." : dir.c_str(), &d) != 0) return false;
  const bool shared = (d.st_mode & S_ISVTX) && (d.st_mode & S_IWOTH);
  return !shared || d.st_uid == linkStat.st_uid;
}

// The file a save of path replaces: path itself, or the file at the end of its
// chain of symbolic links, which need not exist.
FileResult FollowLinks(std::string path, std::string& file) {
  constexpr int kMaxLinks = 40;  // as the system allows in one path
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return FileResult{errno};
      break;
    }
    if (!S_ISLNK(st.st_mode)) {
      // A link leads only to a file of this account: one of another account
      // that this one may write (a shared file, say) is not the player's to
      // save a list over.
      if (hops > 0 && st.st_uid != ::geteuid()) return FileResult{EACCES};
      break;
    }
    if (hops == kMaxLinks) return FileResult{ELOOP};
    if (!MayFollow(path, st)) return FileResult{EACCES};
    std::vector<char> buf(256);
    for (;;) {
      const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
      if (n < 0) return FileResult{errno};
      if (static_cast<size_t>(n) < buf.size()) {
        buf.resize(static_cast<size_t>(n));
        break;
      }
      buf.resize(buf.size() * 2);
    }
    if (buf.empty()) return FileResult{ENOENT};
    std::string next(buf.begin(), buf.end());
    path = next[0] == '/' ? next : DirOf(path) + next;
  }
  file = std::move(path);
  return {};
}

// Whether this account could open the existing file for writing, without
// opening it.
FileResult CheckWritable(const std::string& file, const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return FileResult{EISDIR};
  if (!S_ISREG(st.st_mode)) return FileResult{ENXIO};
  if (NoWriteBits(st.st_mode)) return FileResult{EACCES};
  return Checked(::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS));
}

// Gives the temporary file the owner, group and mode the saved file is to
// have. An owner or group the system refuses to give is let go.
FileResult SetOwnerAndMode(FileOps& ops, int fd, const struct stat* old, FileAccess access) {
  if (old != nullptr && !ops.SetOwner(fd, old->st_uid, old->st_gid)) {
    ops.SetOwner(fd, static_cast<uid_t>(-1), old->st_gid);
  }
  const mode_t mode = access == FileAccess::OwnerOnly ? 0600
                      : old != nullptr                ? (old->st_mode & 07777)
                                                      : (0666 & ~CurrentUmask());
  return ops.SetMode(fd, mode);
}

}  // namespace

FileResult Checked(long r) { return FileResult{r < 0 ? errno : 0}; }

FileResult FileOps::SetOwner(int fd, uid_t owner, gid_t group) { return Checked(::fchown(fd, owner, group)); }

FileResult FileOps::SetMode(int fd, mode_t mode) { return Checked(::fchmod(fd, mode)); }

bool HasNoWriteBits(const std::string& path) {
  struct stat st {};
  return ::stat(path.empty() ? "." : path.c_str(), &st) == 0 && NoWriteBits(st.st_mode);
}

std::string NameKey(const std::string& name) {
  std::string key = Utf8ToCp1251(name);
  UpperWord(key);
  return key;
}

namespace {

FileStamp StampOfStat(const struct stat& st) {
  FileStamp s;
  s.exists = true;
  s.device = static_cast<uint64_t>(st.st_dev);
  s.inode = static_cast<uint64_t>(st.st_ino);
  s.size = static_cast<int64_t>(st.st_size);
  s.mtimeSec = static_cast<int64_t>(st.st_mtim.tv_sec);
  s.mtimeNsec = static_cast<int64_t>(st.st_mtim.tv_nsec);
  s.ctimeSec = static_cast<int64_t>(st.st_ctim.tv_sec);
  s.ctimeNsec = static_cast<int64_t>(st.st_ctim.tv_nsec);
  return s;
}

// A read of what is no regular file: a folder cannot be read (EISDIR); a
// FIFO, a device or a socket counts as no file (ENOENT).
FileResult NoRegularFile(const struct stat& st) { return FileResult{S_ISDIR(st.st_mode) ? EISDIR : ENOENT}; }

// Closes a descriptor when it goes out of scope, also when memory runs out.
struct FdCloser {
  int fd;
  ~FdCloser() { ::close(fd); }
};

}  // namespace

FileStamp StampOf(const std::string& path) {
  struct stat st {};
  return ::stat(ResolveCase(path).c_str(), &st) == 0 ? StampOfStat(st) : FileStamp{};
}

FileResult FileOps::ReadWhole(const std::string& path, std::string& bytes, FileStamp& stamp, ContentHash* hash) {
  bytes.clear();
  stamp = {};
  // What is no regular file is not even opened (a device may do something on
  // an open); the O_NONBLOCK open and fstat catch one put in place meanwhile.
  struct stat before {};
  if (::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
    stamp = StampOfStat(before);
    return NoRegularFile(before);
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return FileResult{errno};
  const FdCloser closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return FileResult{errno};
  stamp = StampOfStat(st);
  if (!S_ISREG(st.st_mode)) return NoRegularFile(st);
  if (st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      bytes.clear();
      return FileResult{err};
    }
    if (n == 0) return {};
    bytes.append(buf, static_cast<size_t>(n));
    if (hash) hash->Update(buf, static_cast<size_t>(n));
  }
}

FileResult FileOps::RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return FileResult{errno};
  // No RENAME_NOREPLACE here: a hard link never replaces either.
  if (::link(from.c_str(), to.c_str()) == 0) {
    if (::unlink(from.c_str()) == 0) return {};
    const int err = errno;
    ::unlink(to.c_str());
    return FileResult{err};
  }
  // NOLINTNEXTLINE(misc-redundant-expression): ENOTSUP is EOPNOTSUPP on Linux only
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) return FileResult{errno};
  // Nor hard links: look first, then rename.
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) return FileResult{EEXIST};
  if (errno != ENOENT) return FileResult{errno};
  return Checked(::rename(from.c_str(), to.c_str()));
}

std::string DirOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

FileOps& RealFileOps() {
  static PosixFileOps ops;
  return ops;
}

std::string ReadFailedText(const std::string& path, int error) {
  return W("Не удалось прочитать файл ") + PathToCp1251(path) + " (" + ReadReasonAt(path, error) + ").";
}

std::string ResolveCase(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return path;
  const std::string dir = DirOf(path);
  const std::string key = NameKey(NameOf(path));
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return path;
  std::string found;
  while (const dirent* e = ::readdir(d)) {
    if (NameKey(e->d_name) == key) {
      found = dir + e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found.empty() ? path : found;
}

bool FileThere(const std::string& path) { return IsRegularFile(ResolveCase(path)); }

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string RegularFileAt(const std::string& path) {
  const std::string found = ResolveCase(path);
  if (!IsRegularFile(found)) return {};
  const int fd = ::open(found.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  // A file this account may not open is still the regular file stat saw: the
  // player reports what it cannot play.
  if (fd < 0) return errno == ENOENT ? std::string() : found;
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return regular ? found : std::string();
}

FileResult ReadFileBytes(const std::string& path, std::string& bytes, FileOps& ops, FileStamp* stamp,
                         std::string* digest) {
  FileStamp seen;
  FileResult r;
  try {
    std::optional<ContentHash> hash;
    if (digest) hash.emplace();
    r = ops.ReadWhole(ResolveCase(path), bytes, seen, hash ? &*hash : nullptr);
    if (digest) *digest = r ? hash->Digest() : std::string();
  } catch (const std::bad_alloc&) {
    r = FileResult{ENOMEM};
  }
  if (!r) std::string().swap(bytes);
  if (stamp) *stamp = seen;
  return r;
}

FileResult LoadWordList(WordList& list, const std::string& path, FileOps& ops, FileVersions* versions) {
  list.Clear();
  ListSource source;
  source.path = path;
  std::string bytes, digest;
  FileResult r = ReadFileBytes(path, bytes, ops, &source.stamp, versions ? &digest : nullptr);
  if (versions) versions->Read(path, r, std::move(digest), source.stamp);
  if (r) {
    try {
      ParseWordFile(std::move(bytes), list);
    } catch (const std::bad_alloc&) {
      list.Clear();
      r = FileResult{ENOMEM};
    }
  }
  if (r.error == ENOENT) {
    source.read = ListSource::Read::Missing;
    r = {};
  } else {
    source.read = r ? ListSource::Read::Whole : ListSource::Read::Failed;
    source.error = r.error;
  }
  list.source = std::move(source);
  return r;
}

FileResult SaveFileAtomic(const std::string& bytes, const std::string& path, FileOps& ops, FileAccess access,
                          std::string* digest) {
  std::string target;
  if (const FileResult r = FollowLinks(ResolveCase(path), target); !r) return r;
  const std::string dir = DirOf(target);
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return FileResult{errno};
  if (exists) {
    if (const FileResult r = CheckWritable(target, st); !r) return r;
  }
  if (HasNoWriteBits(dir)) return FileResult{EACCES};
  std::string tmp;
  int fd = -1;
  if (const FileResult r = ops.CreateTemp(dir, TemporaryPrefix(NameOf(target)), tmp, fd); !r) return r;
  auto fail = [&](FileResult r, bool open) {
    if (open) ops.Close(fd);
    ops.Unlink(tmp);
    return r;
  };
  if (const FileResult r = SetOwnerAndMode(ops, fd, exists ? &st : nullptr, access); !r) return fail(r, true);
  constexpr size_t kChunk = 1 << 16;
  std::optional<ContentHash> hash;
  if (digest) hash.emplace();
  size_t done = 0;
  while (done < bytes.size()) {
    size_t n = 0;
    if (const FileResult r = ops.Write(fd, bytes.data() + done, std::min(kChunk, bytes.size() - done), n); !r) {
      return fail(r, true);
    }
    if (n == 0) return fail(FileResult{EIO}, true);
    if (hash) hash->Update(bytes.data() + done, n);
    done += n;
  }
  if (const FileResult r = ops.Sync(fd); !r) return fail(r, true);
  if (const FileResult r = ops.Close(fd); !r) return fail(r, false);
  if (const FileResult r = ops.Rename(tmp, target); !r) return fail(r, false);
  ops.SyncDir(dir);
  if (digest) *digest = hash->Digest();
  return {};
}

FileResult SaveWordList(const WordList& list, const std::string& path, FileOps& ops) {
  return SaveFileAtomic(WordFileBytes(list), path, ops);
}

}  // namespace furba
