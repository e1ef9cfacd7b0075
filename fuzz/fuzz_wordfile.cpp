// SPDX-License-Identifier: GPL-3.0-or-later
// Word files: whatever their bytes, they load as the line rules say, into an
// unsorted and a sorted list, and a loaded list survives saving and loading
// again unchanged.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "store/files.h"
#include "words/text.h"
#include "words/wordlist.h"

namespace furba {
namespace {

// The line rules, written apart from the loader, as a walk over the bytes: a
// line ends at CR LF, LF or CR; a last line without an end counts; byte 26 ends
// the text; a line keeps its first kMaxWord bytes.
std::vector<std::string> ReferenceLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;     // bytes have come since the last line end
  bool afterCR = false;  // the byte before was a CR: an LF now belongs to it
  for (const char c : bytes) {
    if (c == '\x1A') break;
    if (afterCR) {
      afterCR = false;
      if (c == '\n') continue;
    }
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      open = false;
      afterCR = c == '\r';
    } else {
      if (line.size() < kMaxWord) line += c;
      open = true;
    }
  }
  if (open) lines.push_back(line);
  return lines;
}

// A private folder for the files of one fuzzing process.
class Scratch {
 public:
  Scratch() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/furba-fuzz-XXXXXX";
    FUZZ_CHECK(mkdtemp(tmpl.data()) != nullptr);
    dir_ = tmpl + "/";
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string operator/(const char* name) const { return dir_ + name; }

 private:
  std::string dir_;
};

const Scratch& Dir() {
  static const Scratch scratch;
  return scratch;
}

// The real file calls without the syncs, which would only slow the fuzzer down.
class NoSyncOps final : public FileOps {
 public:
  FileResult CreateTemp(const std::string& dir, const std::string& prefix, std::string& path, int& fd) override {
    return real_.CreateTemp(dir, prefix, path, fd);
  }
  FileResult Write(int fd, const char* data, size_t size, size_t& written) override {
    return real_.Write(fd, data, size, written);
  }
  FileResult Sync(int) override { return {}; }
  FileResult Close(int fd) override { return real_.Close(fd); }
  FileResult Rename(const std::string& from, const std::string& to) override { return real_.Rename(from, to); }
  FileResult Unlink(const std::string& path) override { return real_.Unlink(path); }
  FileResult SyncDir(const std::string&) override { return {}; }

 private:
  FileOps& real_ = RealFileOps();
};

void WriteRaw(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  FUZZ_CHECK(fd >= 0);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    FUZZ_CHECK(n > 0);
    done += static_cast<size_t>(n);
  }
  FUZZ_CHECK(::close(fd) == 0);
}

std::string ReadRaw(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  FUZZ_CHECK(fd >= 0);
  std::string bytes;
  char buf[1 << 16];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<size_t>(n));
  FUZZ_CHECK(n == 0);
  ::close(fd);
  return bytes;
}

// What a save must write: every entry, then CR LF.
std::string Joined(const WordList& list) {
  std::string bytes;
  for (int i = 0; i < list.Count(); ++i) {
    bytes += list.View(i);
    bytes += "\r\n";
  }
  return bytes;
}

bool SameEntries(const WordList& a, const WordList& b) {
  if (a.Count() != b.Count()) return false;
  for (int i = 0; i < a.Count(); ++i) {
    if (a.View(i) != b.View(i)) return false;
  }
  return true;
}

void CheckEntries(const WordList& list, const std::vector<std::string>& want) {
  FUZZ_CHECK(list.Count() == static_cast<int>(want.size()));
  for (int i = 0; i < list.Count(); ++i) {
    const std::string_view e = list.View(i);
    FUZZ_CHECK(e.size() <= kMaxWord);
    FUZZ_CHECK(e.find_first_of(std::string_view("\r\n\x1A", 3)) == std::string_view::npos);
    FUZZ_CHECK(e == want[static_cast<size_t>(i)]);
  }
}

void CheckOrder(const WordList& list) {
  for (int i = 0; i < list.Count(); ++i) {
    const std::string_view e = list.View(i);
    FUZZ_CHECK(CollateCompare(e, e) == 0);
    std::string upper(e);
    UpperWord(upper);
    FUZZ_CHECK(CollateCompare(upper, e) == 0);  // letter case is ignored
    if (i > 0) {
      const std::string_view before = list.View(i - 1);
      const int c = CollateCompare(before, e);
      FUZZ_CHECK(c <= 0);
      FUZZ_CHECK(CollateCompare(e, before) == -c);
    }
  }
}

}  // namespace
}  // namespace furba

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace furba;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string in = Dir() / "in.txt";
  WriteRaw(in, input);

  const std::vector<std::string> inFileOrder = ReferenceLines(input);
  std::vector<std::string> inSortedOrder = inFileOrder;
  std::stable_sort(inSortedOrder.begin(), inSortedOrder.end(), CollateLess);

  NoSyncOps ops;
  for (const bool sorted : {false, true}) {
    WordList first(sorted);
    FUZZ_CHECK(LoadWordList(first, in));
    CheckEntries(first, sorted ? inSortedOrder : inFileOrder);
    if (sorted) CheckOrder(first);

    WordList parsed(sorted);
    ParseWordFile(std::string(input), parsed);
    FUZZ_CHECK(SameEntries(parsed, first));

    // Save, load again, save again: nothing changes after the first load. The
    // save writes exactly Joined(), so the second save is checked in memory.
    const std::string out = Dir() / (sorted ? "sorted.txt" : "unsorted.txt");
    FUZZ_CHECK(SaveWordList(first, out, ops));
    const std::string saved = ReadRaw(out);
    FUZZ_CHECK(saved == Joined(first));
    WordList second(sorted);
    FUZZ_CHECK(LoadWordList(second, out));
    FUZZ_CHECK(SameEntries(second, first));
    FUZZ_CHECK(Joined(second) == saved);
  }
  return 0;
}
