// SPDX-License-Identifier: GPL-3.0-or-later
#include "words/wordfile.h"

#include <algorithm>
#include <vector>

#include "words/text.h"

namespace furba {

void ParseWordFile(std::string&& bytes, WordList& list) {
  const size_t end = std::min(bytes.find('\x1A'), bytes.size());
  // Calls line(start, length) for every line. It runs twice, to count the lines
  // and then to record them, so that the entries are allocated once at their
  // exact size: no growing copy beside the file's bytes.
  auto forEachLine = [&](auto&& line) {
    size_t start = 0;
    while (start < end) {
      size_t stop = start;
      while (stop < end && bytes[stop] != '\r' && bytes[stop] != '\n') ++stop;
      line(start, std::min(stop - start, kMaxWord));
      if (stop < end && bytes[stop] == '\r' && stop + 1 < end && bytes[stop + 1] == '\n') ++stop;
      start = stop + 1;
    }
  };
  size_t count = 0;
  forEachLine([&](size_t, size_t) { ++count; });
  std::vector<WordList::Span> entries;
  entries.reserve(count);
  forEachLine([&](size_t start, size_t length) {
    entries.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(length)});
  });
  bytes.resize(end);
  list.Assign(std::move(bytes), std::move(entries));
}

std::string WordFileBytes(const WordList& list) {
  std::string bytes;
  size_t total = 0;
  for (int i = 0; i < list.Count(); ++i) total += list.View(i).size() + 2;
  bytes.reserve(total);
  for (int i = 0; i < list.Count(); ++i) {
    bytes += list.View(i);
    bytes += "\r\n";
  }
  return bytes;
}

}  // namespace furba
