// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small pieces the game's handlers share.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "words/wordfile.h"
#include "words/wordlist.h"

namespace furba {

// UpperChar as a table, for the inner loops that read whole dictionaries. Each
// such loop keeps its own copy, so that it reads the table at a fixed place.
std::array<char, 256> UpperTable();

// The text without the blanks around it, as a view (TrimSpaces without a copy).
inline std::string_view TrimmedView(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

// Removes the entries marked in `drop` (one mark per entry) in one pass; the
// others keep their order.
void KeepUnmarked(WordList& list, const std::vector<char>& drop);

}  // namespace furba
