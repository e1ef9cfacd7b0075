// SPDX-License-Identifier: GPL-3.0-or-later
// The entries that never count as words of a game.
#include "app/form1.h"
#include "words/cp1251.h"
#include "words/text.h"

namespace furba {

bool TForm1::OutOfPlay(std::string_view entry) const {
  const std::string_view text = TrimmedView(entry);
  return IsWithdrawn(text) || (!text.empty() && static_cast<int>(text.size()) < MinLetters);
}

void TForm1::DropOutOfPlay(WordList& list) const {
  std::vector<char> drop(static_cast<size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) drop[static_cast<size_t>(i)] = OutOfPlay(list.View(i)) ? 1 : 0;
  KeepUnmarked(list, drop);
}

}  // namespace furba
