#pragma once
// Small pieces the game's handlers share.
#include <string>
#include <vector>

#include "words/wordfile.h"
#include "words/wordlist.h"

namespace furba {

// Removes the entries marked in `drop` (one mark per entry) in one pass; the
// others keep their order.
void KeepUnmarked(WordList& list, const std::vector<char>& drop);

}  // namespace furba
