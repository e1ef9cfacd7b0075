// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a dictionary of n entries, in the game's order, as the benchmarks
// make it: `furba_make_dictionary n path`. For measuring the whole program
// started on a large dictionary.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dictionaries.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s entries path\n", argv[0]);
    return 2;
  }
  const std::string bytes = furba::bench::FileOf(
      furba::bench::DictionaryWords(std::strtoul(argv[1], nullptr, 10), false));
  std::FILE* f = std::fopen(argv[2], "wb");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
