// SPDX-License-Identifier: GPL-3.0-or-later
// The record of the file versions a run knows: only other bytes are a change.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "store/files.h"
#include "store/versions.h"
#include "support/fakes.h"
#include "support/fault_ops.h"

namespace furba::test {
namespace {

namespace fs = std::filesystem;
using Now = FileVersions::Now;

const std::string kWords = "\xCA\xEE\xF2\r\n\xC4\xEE\xEC\r\n";  // Кот, Дом

// Moves the file's time on, whatever the clock's grain.
void Touch(const std::string& path) {
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // Two times go in, access first and then modification; the access time is put back as it was.
  const timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec + 1, st.st_mtim.tv_nsec}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

uint64_t InodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Each row starts from a fresh folder and record with LWP1.txt loaded, does at most one thing to
// them, and names the answer Compare must then give for the returned path.
TEST(FileVersions, OnlyOtherBytesAreAChange) {
  struct Case {
    const char* what;
    // Runs after LWP1.txt (kWords) was read into the record; gives the path
    // to compare.
    std::function<std::string(TempDir&, FileVersions&)> then;
    Now now;
  } cases[] = {
      {"nothing happened", [](TempDir& d, FileVersions&) { return d / "LWP1.txt"; }, Now::Same},
      {"a touch",
       [](TempDir& d, FileVersions&) {
         Touch(d / "LWP1.txt");
         return d / "LWP1.txt";
       },
       Now::Same},
      {"the same bytes written again",
       [](TempDir& d, FileVersions&) {
         d.Write("LWP1.txt", kWords);
         // The write alone may fall within the clock's grain and leave the time as it was; the
         // touch makes sure that the stamp differs and the bytes decide.
         Touch(d / "LWP1.txt");
         return d / "LWP1.txt";
       },
       Now::Same},
      {"replaced by another file of the same bytes",
       [](TempDir& d, FileVersions&) {
         const uint64_t before = InodeOf(d / "LWP1.txt");
         // Both files exist at once here, so their inodes differ, and the rename puts the second
         // inode under the known name.
         d.Write("other.txt", kWords);
         fs::rename(d / "other.txt", d / "LWP1.txt");
         EXPECT_NE(InodeOf(d / "LWP1.txt"), before);
         return d / "LWP1.txt";
       },
       Now::Same},
      {"the game's own save of other words",
       [](TempDir& d, FileVersions& v) {
         const std::string bytes = "\xCF\xB8\xF1\r\n";  // Пёс
         EXPECT_TRUE(SaveFileAtomic(bytes, d / "LWP1.txt"));
         // Wrote puts the digest of the saved bytes into the record; without it Compare would find
         // bytes other than kWords and answer Changed.
         v.Wrote(d / "LWP1.txt", ContentDigest(bytes));
         return d / "LWP1.txt";
       },
       Now::Same},
      {"a renumbering move, at the new name",
       [](TempDir& d, FileVersions& v) {
         fs::rename(d / "LWP1.txt", d / "LWP7.txt");
         v.Moved(d / "LWP1.txt", d / "LWP7.txt");
         return d / "LWP7.txt";
       },
       Now::Same},
      {"a renumbering move, at the old name",
       [](TempDir& d, FileVersions& v) {
         fs::rename(d / "LWP1.txt", d / "LWP7.txt");
         // The record leaves with the file, so the old name has no entry and the answer is
         // Unknown, not Gone, though no file is there.
         v.Moved(d / "LWP1.txt", d / "LWP7.txt");
         return d / "LWP1.txt";
       },
       Now::Unknown},
      {"an unknown file moved over a known name",
       [](TempDir& d, FileVersions& v) {
         d.Write("LWU2.txt", "\xCB\xE0\xEA\r\n");  // Лак
         fs::rename(d / "LWU2.txt", d / "LWP1.txt");
         // Nothing is known of LWU2.txt, so the move must also clear what was known of LWP1.txt;
         // the old digest would turn the answer into Changed.
         v.Moved(d / "LWU2.txt", d / "LWP1.txt");
         return d / "LWP1.txt";
       },
       Now::Unknown},
      {"the name in other letter case", [](TempDir& d, FileVersions&) { return d / "lwp1.TXT"; }, Now::Same},
      {"a real change of the same size and time",
       [](TempDir& d, FileVersions&) {
         struct stat st {};
         ::stat((d / "LWP1.txt").c_str(), &st);
         // One letter differs (0xEE becomes 0xE0) and the length stays 10 bytes. With the old
         // times put back below, size and modification time match the record, so Compare cannot
         // rely on these two to skip the read.
         d.Write("LWP1.txt", "\xCA\xEE\xF2\r\n\xC4\xE0\xEC\r\n");
         const timespec times[2] = {st.st_atim, st.st_mtim};
         ::utimensat(AT_FDCWD, (d / "LWP1.txt").c_str(), times, 0);
         return d / "LWP1.txt";
       },
       Now::Changed},
      {"a real change",
       [](TempDir& d, FileVersions&) {
         d.Write("LWP1.txt", "x\r\n");
         return d / "LWP1.txt";
       },
       Now::Changed},
      {"the file deleted",
       [](TempDir& d, FileVersions&) {
         fs::remove(d / "LWP1.txt");
         return d / "LWP1.txt";
       },
       Now::Gone},
      {"a FIFO in its place",
       [](TempDir& d, FileVersions&) {
         fs::remove(d / "LWP1.txt");
         // A plain open of a FIFO for reading waits for a writer, so Compare must not get stuck on
         // it; what is not a regular file counts as no file.
         EXPECT_EQ(::mkfifo((d / "LWP1.txt").c_str(), 0600), 0);
         return d / "LWP1.txt";
       },
       Now::Gone},
      {"a file never read",
       [](TempDir& d, FileVersions&) {
         d.Write("LWU1.txt", kWords);
         return d / "LWU1.txt";
       },
       Now::Unknown},
      {"forgotten",
       [](TempDir& d, FileVersions& v) {
         v.Forget(d / "LWP1.txt");
         return d / "LWP1.txt";
       },
       Now::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir d;
    d.Write("LWP1.txt", kWords);
    FileVersions versions;
    WordList list(true);
    ASSERT_TRUE(LoadWordList(list, d / "LWP1.txt", RealFileOps(), &versions));
    const std::string path = c.then(d, versions);
    std::string digest;
    EXPECT_EQ(versions.Compare(path, RealFileOps(), &digest), c.now);
    // A file found with the same bytes is known by its new stamp: no read next time.
    if (c.now == Now::Same) {
      EXPECT_EQ(digest, versions.Known(path)->digest);
      FaultOps ops;
      // With reads failing, Same can come from the stamp alone, so the first Compare must have
      // stored the new one.
      ops.before = [](const FsCall& call) { return call.kind == "read" ? EIO : 0; };
      EXPECT_EQ(versions.Compare(path, ops), Now::Same);
    }
  }
}

TEST(FileVersions, AFailedReadIsNeverWrittenOverUntilReadWhole) {
  TempDir d;
  d.Write("Library.txt", kWords);
  FileVersions versions;
  FaultOps ops;
  ops.before = [](const FsCall& call) { return call.kind == "read" ? EIO : 0; };
  WordList list(true);
  EXPECT_EQ(LoadWordList(list, d / "Library.txt", ops, &versions).error, EIO);
  // The file can be read again here, but Compare does not lift the mark; a load that succeeds
  // does, even one that finds no file, as below.
  EXPECT_EQ(versions.Compare(d / "Library.txt", RealFileOps()), Now::Unread);
  fs::remove(d / "Library.txt");
  EXPECT_EQ(versions.Compare(d / "Library.txt", RealFileOps()), Now::Unread) << "a failed read stays marked";
  // A missing file read is known as none: one that appears is a change.
  ASSERT_TRUE(LoadWordList(list, d / "Library.txt", RealFileOps(), &versions));
  EXPECT_EQ(versions.Compare(d / "Library.txt", RealFileOps()), Now::Gone);
  d.Write("Library.txt", kWords);
  // Changed and not Unknown, since the load had recorded that there was no file.
  EXPECT_EQ(versions.Compare(d / "Library.txt", RealFileOps()), Now::Changed);
  ASSERT_TRUE(LoadWordList(list, d / "Library.txt", RealFileOps(), &versions));
  EXPECT_EQ(versions.Compare(d / "Library.txt", RealFileOps()), Now::Same);
}

// The digest a read or a save takes as the bytes pass is the digest of the
// whole: across the pieces of a large file, for an empty one, and it tells
// one changed byte.
TEST(FileVersions, DigestsTakenInPassingAreThoseOfTheWholeFile) {
  TempDir d;
  std::string big(200'000, '\xC0');  // more than one piece of a read or a write
  // Every seventh byte gets a letter, in a pattern that repeats after 182 bytes (7 times 26), so
  // that the text is not one repeated byte.
  for (size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('A' + i % 26);
  for (const std::string& bytes : {std::string(), kWords, big}) {
    std::string written, read, back;
    ASSERT_TRUE(SaveFileAtomic(bytes, d / "Library.txt", RealFileOps(), FileAccess::Plain, &written));
    ASSERT_TRUE(ReadFileBytes(d / "Library.txt", back, RealFileOps(), nullptr, &read));
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(written, ContentDigest(bytes)) << bytes.size() << " bytes";
    EXPECT_EQ(read, ContentDigest(bytes)) << bytes.size() << " bytes";
  }
  std::string other = big;
  // Flips the lowest bit of one byte deep in the text, 0xC0 to 0xC1, as 150000 is not a multiple
  // of 7.
  other[150'000] ^= 1;
  EXPECT_NE(ContentDigest(other), ContentDigest(big));
  // A NUL is content: a file of one zero byte must not pass for an empty one.
  EXPECT_NE(ContentDigest(""), ContentDigest(std::string(1, '\0')));
}

}  // namespace
}  // namespace furba::test
