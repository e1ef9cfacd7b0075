// SPDX-License-Identifier: GPL-3.0-or-later
// A newer version's shipped words reach the player's own folder.
#include "store/shipped.h"

#include <algorithm>

#include "app/form1.h"
#include "store/files.h"
#include "words/cp1251.h"

namespace furba {

void TForm1::AddShippedWords() {
  if (!store_.folder().own || !store_.folder().SavesAllowed()) return;
  const int words = AddShippedWordsTo(kReferenceListName, false);
  const int dictionary = AddShippedWordsTo(kDictionaryName, true);
  if (words <= 0 && dictionary <= 0) return;
  Box(BoxKind::Information,
      W("Фурба подросла ! Новых Слов-Эталонов: ") + std::to_string(std::max(words, 0)) +
          W(", новых слов в Словаре Программы: ") + std::to_string(std::max(dictionary, 0)) +
          W(". Твои слова никто НЕ тронул: что ты удалил, то не вернулось, что добавил - осталось."));
}

int TForm1::AddShippedWordsTo(std::string_view name, bool sorted) {
  const std::vector<std::string> shipped = ShippedNames(ProgramDir);
  if (std::find(shipped.begin(), shipped.end(), name) == shipped.end()) return 0;
  // Every start but the first after an upgrade: the copy is the shipped file,
  // and no list needs to be parsed.
  const std::string copyPath = PathOf(SeededCopyName(name));
  std::string shippedBytes, copyBytes;
  if (ReadFileBytes(ProgramDir + std::string(name), shippedBytes, store_.ops()) &&
      ReadFileBytes(copyPath, copyBytes, store_.ops()) && shippedBytes == copyBytes) {
    return 0;
  }
  WordList now;
  if (!LoadWordList(now, ProgramDir + std::string(name), store_.ops()) || now.source.read != ListSource::Read::Whole) {
    return -1;
  }
  // What the folder was seeded from: its copy, or, without one, 1.0's list.
  WordList before;
  if (!LoadWordList(before, copyPath, store_.ops())) return -1;
  if (before.source.read == ListSource::Read::Missing &&
      !LoadFirstReleaseList(ProgramDir, name, before, store_.ops())) {
    return -1;
  }
  if (WordFileBytes(before) == WordFileBytes(now)) return 0;

  // A list that cannot be read is told when the game reads it next.
  WordList mine(sorted);
  const std::string path = PathOf(std::string(name));
  if (!LoadList(mine, path)) return -1;
  const std::vector<std::string> fresh = NewShippedWords(before, now, mine);
  if (!fresh.empty()) {
    mine.AddMany(fresh);
    if (!SaveList(mine, path)) return -1;
  }
  // The copy follows the shipped list, through the same save as every list,
  // so the next start finds nothing new.
  if (!SaveList(now, copyPath)) return -1;
  return static_cast<int>(fresh.size());
}

}  // namespace furba
