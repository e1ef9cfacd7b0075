// SPDX-License-Identifier: GPL-3.0-or-later
// What a save does to the file it replaces: the mode, owner and group it
// gives, what it refuses an ordinary account, and how it saves through
// symbolic links.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/files.h"
#include "support/as_account.h"
#include "support/fakes.h"
#include "support/fault_ops.h"

namespace furba::test {
namespace {

namespace fs = std::filesystem;

struct stat StatOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}
unsigned ModeOf(const std::string& path) { return StatOf(path).st_mode & 07777; }

// Sets the umask for one scope.
class Umask {
 public:
  explicit Umask(mode_t m) : old_(::umask(m)) {}
  ~Umask() { ::umask(old_); }

 private:
  mode_t old_;
};

// The real file system, noting where each temporary file was made and the
// mode it had when its first byte was written.
class WatchedOps : public FaultOps {
 public:
  std::vector<std::string> tempDirs;
  std::vector<unsigned> modeAtFirstWrite;
  FileResult CreateTemp(const std::string& dir, const std::string& prefix, std::string& path, int& fd) override {
    tempDirs.push_back(dir);
    return FaultOps::CreateTemp(dir, prefix, path, fd);
  }
  FileResult Write(int fd, const char* data, size_t size, size_t& written) override {
    struct stat st {};
    ::fstat(fd, &st);
    modeAtFirstWrite.push_back(st.st_mode & 07777);
    return FaultOps::Write(fd, data, size, written);
  }
};

// Names starting with '.' anywhere under dir: temporary files left behind.
std::vector<std::string> HiddenUnder(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.path().filename().string()[0] == '.') out.push_back(e.path().string());
  return out;
}

// Every name under dir with its kind and bytes.
std::vector<std::string> Tree(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const fs::file_type type = e.symlink_status().type();
    std::string line = e.path().string() + " " + std::to_string(static_cast<int>(type));
    if (type == fs::file_type::regular) line += " " + std::to_string(fs::file_size(e.path()));
    out.push_back(line);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(SaveModes, NewFileGetsWhatAPlainCreationGives) {
  for (mode_t mask : {022, 002, 077, 027, 0}) {
    SCOPED_TRACE("umask " + std::to_string(mask));
    TempDir dir;
    Umask u(mask);
    const int fd = ::open((dir / "plain.txt").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_TRUE(SaveFileAtomic("x\r\n", dir / "saved.txt"));
    EXPECT_EQ(ModeOf(dir / "saved.txt"), ModeOf(dir / "plain.txt"));
    EXPECT_EQ(ModeOf(dir / "saved.txt"), 0666u & ~mask);
  }
}

TEST(SaveModes, ReplacedFileKeepsModeOwnerAndGroup) {
  if (const std::string why = NoAccountsHere(); !why.empty()) GTEST_SKIP() << why;
  Umask u(077);  // the umask has no say over a file that is there
  for (mode_t mode : {0640, 0604, 0666, 0600, 0200, 0664}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    TempDir dir;
    dir.Write("LWU1.txt", "old\r\n");
    ASSERT_EQ(::chown((dir / "LWU1.txt").c_str(), kStranger, kSharedGroup), 0);
    ASSERT_EQ(::chmod((dir / "LWU1.txt").c_str(), mode), 0);
    ASSERT_TRUE(SaveFileAtomic("new\r\n", dir / "LWU1.txt"));
    const struct stat st = StatOf(dir / "LWU1.txt");
    EXPECT_EQ(dir.Read("LWU1.txt"), "new\r\n");
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(st.st_uid, kStranger);
    EXPECT_EQ(st.st_gid, kSharedGroup);
  }
}

TEST(SaveModes, OwnerOnlyIsPrivateBeforeItsFirstByte) {
  Umask u(0);
  TempDir dir;
  dir.Write("old.conf", "old\n");
  ::chmod((dir / "old.conf").c_str(), 0644);
  for (const char* name : {"new.conf", "old.conf"}) {
    SCOPED_TRACE(name);
    WatchedOps ops;
    ASSERT_TRUE(SaveFileAtomic("secret\n", dir / name, ops, FileAccess::OwnerOnly));
    EXPECT_EQ(ModeOf(dir / name), 0600u);
    ASSERT_FALSE(ops.modeAtFirstWrite.empty());
    EXPECT_EQ(ops.modeAtFirstWrite[0], 0600u);
  }
}

// ---- as an ordinary account ----

struct AccountCase {
  const char* name;
  uid_t owner;
  gid_t group;
  mode_t mode;
  int error;  // what the save gives; 0: saved
  // After a save: the owner and group the file has.
  uid_t ownerAfter;
  gid_t groupAfter;
};

TEST(SaveAsAccount, OnlyWhatAPlainWriteCouldDo) {
  if (const std::string why = NoAccountsHere(); !why.empty()) GTEST_SKIP() << why;
  const std::vector<AccountCase> cases = {
      // The folder is the player's own, so a rename would go through.
      {"stranger's private file", kStranger, kStrangerGroup, 0600, EACCES, kStranger, kStrangerGroup},
      {"stranger's file others may read", kStranger, kStrangerGroup, 0644, EACCES, kStranger, kStrangerGroup},
      {"stranger's file its group may write", kStranger, kStrangerGroup, 0664, EACCES, kStranger, kStrangerGroup},
      {"own file without write permission", kPlayer, kPlayerGroup, 0444, EACCES, kPlayer, kPlayerGroup},
      // A file the player may write: the group stays where the player is in
      // it; the owner becomes the player, as the system gives no file away.
      {"stranger's file of a shared group", kStranger, kSharedGroup, 0664, 0, kPlayer, kSharedGroup},
      {"stranger's file anybody may write", kStranger, kStrangerGroup, 0666, 0, kPlayer, kPlayerGroup},
      {"own file of a shared group", kPlayer, kSharedGroup, 0640, 0, kPlayer, kSharedGroup},
  };
  TempDir dir;
  ASSERT_EQ(::chown(dir.path().c_str(), kPlayer, kPlayerGroup), 0);
  std::vector<std::string> names;
  for (size_t i = 0; i < cases.size(); ++i) {
    names.push_back("LWU" + std::to_string(i + 1) + ".txt");
    const std::string path = dir / names[i];
    dir.Write(names[i], "old\r\n");
    ASSERT_EQ(::chown(path.c_str(), cases[i].owner, cases[i].group), 0);
    ASSERT_EQ(::chmod(path.c_str(), cases[i].mode), 0);
  }
  const ChildRun run = Account::Run([&](Account& a) {
    for (const auto& name : names) a.Report(std::to_string(SaveFileAtomic("new\r\n", dir / name).error) + "\n");
  });
  ASSERT_EQ(run.status, 0);
  std::istringstream errors(run.out);
  for (size_t i = 0; i < cases.size(); ++i) {
    const AccountCase& c = cases[i];
    SCOPED_TRACE(c.name);
    int error = -1;
    errors >> error;
    EXPECT_EQ(error, c.error);
    const struct stat st = StatOf(dir / names[i]);
    EXPECT_EQ(dir.Read(names[i]), c.error ? "old\r\n" : "new\r\n");
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(st.st_uid, c.ownerAfter);
    EXPECT_EQ(st.st_gid, c.groupAfter);
  }
  EXPECT_TRUE(HiddenUnder(dir.path()).empty());
}

// ---- symbolic links ----

struct LinkCase {
  const char* name;
  // Makes the folder; the save goes to "LWP1.txt".
  std::function<void(const TempDir&)> setup;
  int error;            // 0: saved
  std::string written;  // the file that gets the new bytes ("" for none)
  std::string tempIn;   // the folder the temporary file is made in
};

void Link(const std::string& to, const std::string& at) { ASSERT_EQ(::symlink(to.c_str(), at.c_str()), 0); }

TEST(SaveLinks, ThroughTheLinkToTheFileItNames) {
  Umask u(022);
  const std::vector<LinkCase> cases = {
      {"relative link",
       [](const TempDir& d) {
         d.Write("store/words.txt", "old\r\n");
         Link("store/words.txt", d / "LWP1.txt");
       },
       0, "store/words.txt", "store/"},
      {"absolute link",
       [](const TempDir& d) {
         d.Write("store/words.txt", "old\r\n");
         Link(d / "store/words.txt", d / "LWP1.txt");
       },
       0, "store/words.txt", "store/"},
      {"chain of links through another folder",
       [](const TempDir& d) {
         d.Write("store/words.txt", "old\r\n");
         Link("../store/words.txt", d / "mid/next.txt");
         Link("mid/next.txt", d / "LWP1.txt");
       },
       0, "store/words.txt", "store/"},
      {"dangling link",
       [](const TempDir& d) {
         fs::create_directory(d / "store");
         Link("store/words.txt", d / "LWP1.txt");
       },
       0, "store/words.txt", "store/"},
      {"dangling link into a missing folder", [](const TempDir& d) { Link("gone/words.txt", d / "LWP1.txt"); }, ENOENT,
       "", ""},
      {"loop of links",
       [](const TempDir& d) {
         Link("b.txt", d / "LWP1.txt");
         Link("LWP1.txt", d / "b.txt");
       },
       ELOOP, "", ""},
      {"link to a folder",
       [](const TempDir& d) {
         fs::create_directory(d / "store");
         Link("store", d / "LWP1.txt");
       },
       EISDIR, "", ""},
      {"pipe", [](const TempDir& d) { ASSERT_EQ(::mkfifo((d / "LWP1.txt").c_str(), 0666), 0); }, ENXIO, "", ""},
      {"link to a pipe",
       [](const TempDir& d) {
         ASSERT_EQ(::mkfifo((d / "pipe").c_str(), 0666), 0);
         Link("pipe", d / "LWP1.txt");
       },
       ENXIO, "", ""},
      {"link to a device", [](const TempDir& d) { Link("/dev/null", d / "LWP1.txt"); }, ENXIO, "", ""},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir d;
    fs::create_directories(d / "mid");
    fs::create_directories(d / "store");
    c.setup(d);
    std::string linkBefore;
    if (fs::is_symlink(d / "LWP1.txt")) linkBefore = fs::read_symlink(d / "LWP1.txt").string();
    if (c.error == 0 && fs::exists(d / c.written)) ::chmod((d / c.written).c_str(), 0640);
    const std::vector<std::string> before = Tree(d.path());
    WatchedOps ops;
    const FileResult r = SaveFileAtomic("new\r\n", d / "LWP1.txt", ops);
    EXPECT_EQ(r.error, c.error) << std::strerror(r.error);
    if (!linkBefore.empty()) {
      ASSERT_TRUE(fs::is_symlink(d / "LWP1.txt"));
      EXPECT_EQ(fs::read_symlink(d / "LWP1.txt").string(), linkBefore);
    }
    if (c.error == 0) {
      EXPECT_EQ(d.Read(c.written), "new\r\n");
      EXPECT_EQ(ModeOf(d / c.written), std::string(c.name) == "dangling link" ? 0644u : 0640u);
      ASSERT_EQ(ops.tempDirs.size(), 1u);
      EXPECT_EQ(fs::canonical(ops.tempDirs[0]), fs::canonical(d / c.tempIn));
    } else {
      EXPECT_EQ(Tree(d.path()), before);
    }
    EXPECT_TRUE(HiddenUnder(d.path()).empty());
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A link that another account put into a folder everybody may write, with the
// sticky bit, is not followed: the system would not follow it for a plain
// write either. One of the folder's owner is.
TEST(SaveLinks, NoStrangersLinkInASharedStickyFolder) {
  if (const std::string why = NoAccountsHere(); !why.empty()) GTEST_SKIP() << why;
  for (const uid_t linkOwner : {kStranger, uid_t{0}}) {
    SCOPED_TRACE("link of uid " + std::to_string(linkOwner));
    TempDir d;
    ASSERT_EQ(::chmod(d.path().c_str(), 01777), 0);
    d.Write("target.txt", "old\r\n");
    Link("target.txt", d / "LWP1.txt");
    ASSERT_EQ(::lchown((d / "LWP1.txt").c_str(), linkOwner, linkOwner), 0);
    const FileResult r = SaveFileAtomic("new\r\n", d / "LWP1.txt");
    EXPECT_TRUE(fs::is_symlink(d / "LWP1.txt"));
    if (linkOwner == kStranger) {
      EXPECT_EQ(r.error, EACCES);
      EXPECT_EQ(d.Read("target.txt"), "old\r\n");
    } else {
      EXPECT_TRUE(r);
      EXPECT_EQ(d.Read("target.txt"), "new\r\n");
    }
  }
}

// A link in the data folder leads only to a file of this account: one to
// another account's file, even one everybody may write, is refused and the
// file stays as it was; one to the account's own file is saved through.
TEST(SaveLinks, OnlyToFilesOfThisAccount) {
  if (const std::string why = NoAccountsHere(); !why.empty()) GTEST_SKIP() << why;
  for (const bool strangers : {true, false}) {
    SCOPED_TRACE(strangers ? "another account's file" : "the account's own file");
    TempDir d;
    d.Write("target.txt", "old\r\n");
    ASSERT_EQ(::chmod((d / "target.txt").c_str(), 0666), 0);
    if (strangers) {
      ASSERT_EQ(::chown((d / "target.txt").c_str(), kStranger, kStranger), 0);
    }
    Link("target.txt", d / "LWU1.txt");
    const FileResult r = SaveFileAtomic("new\r\n", d / "LWU1.txt");
    EXPECT_TRUE(fs::is_symlink(d / "LWU1.txt"));
    EXPECT_EQ(r.error, strangers ? EACCES : 0);
    EXPECT_EQ(d.Read("target.txt"), strangers ? "old\r\n" : "new\r\n");
  }
}

}  // namespace
}  // namespace furba::test
