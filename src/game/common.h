// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small pieces the game's handlers share.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "store/files.h"
#include "words/text.h"
#include "words/wordlist.h"

namespace furba {

// Removes the entries marked in `drop` (one mark per entry) in one pass; the
// others keep their order.
void KeepUnmarked(WordList& list, const std::vector<char>& drop);

}  // namespace furba
