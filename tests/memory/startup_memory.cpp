// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up with a 200 MB dictionary of garbage lines: the program must neither
// crash nor hold much more than twice the file's size in memory. A plain
// program, not a GoogleTest binary: the peak resident size of the whole process
// is what is measured, so nothing else may run in it.
//
// The garbage is random bytes (NUL included) in lines of mixed length, most of
// them as short as dictionary words, some over kMaxWord bytes, a few of megabytes,
// ended by CR LF, LF or CR at random. It holds no byte 26, which would end the
// text early.
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/fakes.h"
#include "words/text.h"
#include "words/wordlist.h"

namespace {

constexpr uint64_t kFileSize = 200ull << 20;
constexpr double kMaxRatio = 2.2;

// splitmix64: fast, and the same garbage on every run.
class Random {
 public:
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint64_t Below(uint64_t n) { return Next() % n; }

 private:
  uint64_t state_ = 20240601;
};

char GarbageByte(Random& r) {
  for (;;) {
    const auto b = static_cast<unsigned char>(r.Next());
    if (b != '\r' && b != '\n' && b != 0x1A) return static_cast<char>(b);
  }
}

// Writes the garbage file in pieces, so that making it costs no memory;
// returns the number of lines a loader must find.
uint64_t WriteGarbage(const std::string& path, uint64_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    std::perror(path.c_str());
    std::exit(2);
  }
  Random r;
  std::string line;
  uint64_t written = 0;
  uint64_t lines = 0;
  bool endedByCR = false;
  while (written < size) {
    const uint64_t kind = r.Below(1000000);
    uint64_t length;
    if (kind == 0) {
      length = (1u << 20) + r.Below(3u << 20);  // very long lines, one in a million
    } else if (kind <= 6000) {
      length = 200 + r.Below(200);  // around the cut at kMaxWord bytes
    } else {
      length = r.Below(21);  // as long as words, or empty
    }
    length = std::min(length, size - written);
    line.clear();
    if (r.Below(50) == 0) {
      line.assign(length, '\0');
    } else {
      for (uint64_t i = 0; i < length; ++i) line += GarbageByte(r);
    }
    // A lone LF right after a CR would join it as one line end.
    const char* ends[] = {"\r\n", "\n", "\r"};
    const char* end = ends[r.Below(3)];
    if (endedByCR && line.empty() && end[0] == '\n') end = "\r\n";
    endedByCR = std::strcmp(end, "\r") == 0;
    line += end;
    if (std::fwrite(line.data(), 1, line.size(), f) != line.size()) {
      std::perror(path.c_str());
      std::exit(2);
    }
    written += line.size();
    ++lines;
  }
  std::fclose(f);
  return lines;
}

uint64_t PeakRssBytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<uint64_t>(u.ru_maxrss) * 1024;  // ru_maxrss is in KiB on Linux
}

}  // namespace

int main() {
  using namespace furba;
  test::Game g;
  g.dir.WriteWords("ListWord.txt", {"ПАРОХОД"});
  const uint64_t lines = WriteGarbage(g.dir / "Library.txt", kFileSize);
  const uint64_t before = PeakRssBytes();

  TForm1& form = g.Start();

  const uint64_t after = PeakRssBytes();
  const WordList& dictionary = form.dictionary.ListMyWord.items;
  const double ratio = static_cast<double>(after - before) / static_cast<double>(kFileSize);
  std::printf("dictionary: %llu bytes, %d entries; peak memory %llu MiB over a start of %llu MiB: %.2f x the file\n",
              static_cast<unsigned long long>(kFileSize), dictionary.Count(),
              static_cast<unsigned long long>((after - before) >> 20), static_cast<unsigned long long>(before >> 20),
              ratio);

  int failures = 0;
  if (static_cast<uint64_t>(dictionary.Count()) != lines) {
    std::printf("FAILED: %llu lines written, %d entries loaded\n", static_cast<unsigned long long>(lines),
                dictionary.Count());
    ++failures;
  }
  for (int i = 0; i < dictionary.Count(); ++i) {
    if (dictionary.View(i).size() > kMaxWord) {
      std::printf("FAILED: entry %d holds %zu bytes\n", i, dictionary.View(i).size());
      ++failures;
      break;
    }
    if (i > 0 && CollateCompare(dictionary.View(i - 1), dictionary.View(i)) > 0) {
      std::printf("FAILED: entries %d and %d are out of order\n", i - 1, i);
      ++failures;
      break;
    }
  }
  if (form.WordNumber() != 1 || form.ListProg.items.Count() != 1) {
    std::printf("FAILED: the reference list did not load beside the dictionary\n");
    ++failures;
  }
  if (ratio > kMaxRatio) {
    std::printf("FAILED: more than %.1f x the file's size\n", kMaxRatio);
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
