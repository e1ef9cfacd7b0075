// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/common.h"

#include <algorithm>

#include "app/form1.h"
#include "words/cp1251.h"
#include "words/text.h"

namespace furba {

void KeepUnmarked(WordList& list, const std::vector<char>& drop) {
  if (std::find(drop.begin(), drop.end(), 1) == drop.end()) return;
  std::vector<std::string> kept;
  kept.reserve(static_cast<size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) {
    if (!drop[static_cast<size_t>(i)]) kept.emplace_back(list.View(i));
  }
  // The kept entries are in list order already, so for a sorted list the one
  // merge into the emptied list leaves them exactly in that order.
  list.Clear();
  list.AddMany(kept);
}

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
