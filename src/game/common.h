// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small pieces the game's handlers share.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "words/text.h"
#include "words/wordfile.h"
#include "words/wordlist.h"

namespace furba {

// UpperChar as a table, for the inner loops that read whole dictionaries. Each
// such loop keeps its own copy, so that it reads the table at a fixed place.
std::array<char, 256> UpperTable();

// Removes the entries marked in `drop` (one mark per entry) in one pass; the
// others keep their order.
void KeepUnmarked(WordList& list, const std::vector<char>& drop);

}  // namespace furba
