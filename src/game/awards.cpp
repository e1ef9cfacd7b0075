// SPDX-License-Identifier: GPL-3.0-or-later
// "Раздача слонов и прочих привилегий": after a game the words both sides
// found leave both lists, and the program learns the player's other words:
// into its stored list for the word and, with auto-extension, its dictionary.
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/form1.h"
#include "store/files.h"
#include "store/versions.h"
#include "words/cp1251.h"
#include "words/text.h"

namespace furba {

void TForm1::RefuseAwards() {
  Beep(kBeepCriticalStop);
  if (!lastGame_.valid) {
    Last(Tell(BoxKind::Error, W("Ишь, шустрый ! Слонов раздают только после Игры. Сначала сыграй, Малявка !")));
  } else {
    Last(Tell(BoxKind::Error, W("Не хитри, Малявка ! Слово-Эталон или его Список уже не те, что были в "
                                "Игре. Слонов не будет !")));
  }
}

bool TForm1::AwardsAllowed() {
  // The choice shows the game's word, and its number, if any is chosen, is
  // the game's: choosing or administering sets it to 0 until a word is
  // clicked. The word's stored list may have changed meanwhile; its save
  // merges (SaveGrown).
  // A deletion empties the word shown and renumbers the last game's word
  // with the rest (TakeRenumberedList): the game's own word, under its new
  // number, is still that game's.
  const auto allowedNow = [&] {
    if (!lastGame_.valid || lastGame_.number <= 0) return false;
    const bool noneChosen = WordNumber() == 0 && (board().word.empty() || board().word == lastGame_.word);
    const bool gameWord = WordNumber() == lastGame_.number && board().word == lastGame_.word;
    if (!noneChosen && !gameWord) return false;
    // The reference list shown has the game's word at its number.
    return !ShowsReferenceList() || (lastGame_.number <= ListProg.items.Count() &&
                                     Trimmed(ListProg.items.View(lastGame_.number - 1)) == lastGame_.word);
  };
  const bool allowed = allowedNow();
  if (!allowed) RefuseAwards();
  return allowed;
}

void TForm1::ShowGameList() {
  Board shown = board();
  shown.choosing = false;
  shown.prog = ProgList::Game;
  shown.number = lastGame_.number;
  shown.word = lastGame_.word;
  Become(std::move(shown), Lists::Replaced);
  ListProg.items = lastGame_.revealed;
  ListProg.itemIndex = -1;
  Label5.visible = false;
  Label2.visible = Image2.visible = ListProg.visible = true;
  Label2.caption = WordCountCaption(ListProg);
}

void TForm1::RemoveCommonWords() {
  WordList& user = ListUser.items;
  WordList& prog = ListProg.items;
  // Where each word stands in ListProg, in list order, and how many of its
  // copies are gone: the k-th match of a word takes its k-th copy.
  struct Copies {
    std::vector<int> at;
    size_t taken = 0;
  };
  std::unordered_map<std::string, Copies> progCopies;
  progCopies.reserve(static_cast<size_t>(prog.Count()));
  for (int i = 0; i < prog.Count(); ++i) progCopies[ComparisonForm(prog.View(i))].at.push_back(i);
  std::vector<char> dropUser(static_cast<size_t>(user.Count()));
  std::vector<char> dropProg(static_cast<size_t>(prog.Count()));
  for (int u = 0; u < user.Count(); ++u) {
    const auto it = progCopies.find(ComparisonForm(user.View(u)));
    if (it == progCopies.end() || it->second.taken == it->second.at.size()) continue;
    dropProg[static_cast<size_t>(it->second.at[it->second.taken++])] = 1;
    dropUser[static_cast<size_t>(u)] = 1;
  }
  KeepUnmarked(user, dropUser);
  KeepUnmarked(prog, dropProg);
}

std::vector<std::string> TForm1::Learn(WordList& target) {
  const WordList& user = ListUser.items;
  std::vector<std::string> keys;
  keys.reserve(static_cast<size_t>(user.Count()));
  WordIndex wanted;
  wanted.Reserve(static_cast<size_t>(user.Count()));
  for (int i = 0; i < user.Count(); ++i) {
    keys.push_back(ComparisonForm(user.View(i)));
    wanted.Insert(keys.back());
  }
  // One pass over the target finds which of the player's words it holds. The
  // player's words make a small flat index, so that most entries are
  // answered by a few bytes of it.
  WordIndex present;
  for (int i = 0; i < target.Count() && present.Size() < wanted.Size(); ++i) {
    const ComparisonKey key(target.View(i));
    if (wanted.Contains(key.view())) present.Insert(key.view());
  }
  std::vector<std::string> added;
  for (int i = 0; i < user.Count(); ++i) {
    if (present.Insert(keys[static_cast<size_t>(i)])) added.push_back(CapitalisedForm(user.View(i)));
  }
  target.AddMany(added);
  return added;
}

void TForm1::SaveProgramList(int32_t number, BusyCursor& busy) {
  const std::string path = PathOf(ProgramListName(number));
  std::unordered_set<std::string> stored;
  bool storedKnown = false;
  const auto inBase = [&](std::string_view key) {
    if (!storedKnown) {
      WordList base;
      ParseWordFile(std::string(lastGame_.storedList), base);
      for (int i = 0; i < base.Count(); ++i) stored.insert(ComparisonForm(base.View(i)));
      storedKnown = true;
    }
    return stored.count(std::string(key)) != 0;
  };
  if (!saves.SaveGrown(ListBuf.items, path, lastGame_.storedDigest, inBase, busy)) return;
  // The stored list changed, by this step: what a second run builds on.
  lastGame_.storedList = WordFileBytes(ListBuf.items);
  if (const FileVersion* saved = store_.versions().Known(path)) lastGame_.storedDigest = saved->digest;
}

void TForm1::N9Click() {
  if (Playing()) return;
  Board awards = board();
  awards.mode = Mode::None;
  Become(std::move(awards));
  if (!AwardsAllowed()) return;
  // The step compares with the game's program words: shown again where the
  // reference list stands.
  if (ShowsReferenceList() || Choosing()) ShowGameList();
  const int32_t number = lastGame_.number;
  Beep(kBeepAsterisk);
  const std::optional<BoxAnswer> sure = Ask(
      BoxKind::Confirmation, W("Внимание ! Вы уверены в том, что у Вас все слова ПРАВИЛЬНЫЕ ?"), BoxButtons::OkCancel);
  if (sure == BoxAnswer::Cancel) {
    Last(Tell(BoxKind::Confirmation, W("Удалите НЕ Правильные Слова из Списка !")));
    return;
  }
  // Other events ran while the box was open and changed the board. A game
  // started since is no refusal: there is no step.
  if (!sure) {
    if (!Playing()) RefuseAwards();
    return;
  }
  // A dictionary whose file cannot be read stops the step before any file
  // changes.
  if (dictionary.Unsaveable()) return;

  BusyCursor busy = Hourglass();
  if (!saves.SaveList(ListUser.items, PathOf(PlayerListName(number)), SaveOf::Board, &busy)) return;
  RemoveCommonWords();
  lastGame_.revealed = ListProg.items;
  Label2.caption = WordCountCaption(ListProg);
  Label3.caption = WordCountCaption(ListUser);
  if (!ListUser.items.Empty()) {
    if (UseExperience) Learn(ListBuf.items);
    if (dictionary.AutoExtend && !dictionary.LearnAndSave([this](WordList& target) { return Learn(target); }, busy))
      return;
  }
  if (!ListBuf.items.Empty()) SaveProgramList(number, busy);
}

}  // namespace furba
