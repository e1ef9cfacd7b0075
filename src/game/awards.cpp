// SPDX-License-Identifier: GPL-3.0-or-later
// "Раздача слонов и прочих привилегий": after a game the words both sides
// found leave both lists, and the program learns the player's other words:
// into its stored list for the word and, with auto-extension, its dictionary.
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/form1.h"
#include "game/common.h"
#include "words/cp1251.h"
#include "words/text.h"
#include "words/wordfile.h"

namespace furba {

bool TForm1::StoredListAsPlayed() {
  const std::string path = PathOf(ProgramListName(WordNumber));
  const bool exists = FileThere(path);
  std::string bytes;
  return exists == lastGame_.storedExisted &&
         (!exists || (ReadFileBytes(path, bytes, fileOps_) && bytes == lastGame_.storedList));
}

void TForm1::RefuseAwards() {
  Beep(kBeepCriticalStop);
  if (!lastGame_.valid) {
    Box(BoxKind::Error, W("Ишь, шустрый ! Слонов раздают только после Игры. Сначала сыграй, Малявка !"));
  } else {
    Box(BoxKind::Error, W("Не хитри, Малявка ! Слово-Эталон или его Список уже не те, что были в "
                          "Игре. Слонов не будет !"));
  }
}

bool TForm1::AwardsAllowed() {
  // ListProg must still hold the game's program words, not the reference
  // list that choosing or administering shows in their place.
  const bool allowed = lastGame_.valid && WordNumber == lastGame_.number && Label1.caption == lastGame_.word &&
                       !Choosing && !ShowsReferenceList() && StoredListAsPlayed();
  if (!allowed) RefuseAwards();
  return allowed;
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
  const std::array<char, 256> upperOf = UpperTable();
  WordIndex present;
  char upper[kMaxWord];
  for (int i = 0; i < target.Count() && present.Size() < wanted.Size(); ++i) {
    const std::string_view entry = TrimmedView(target.View(i));
    for (size_t k = 0; k < entry.size(); ++k) upper[k] = upperOf[static_cast<unsigned char>(entry[k])];
    const std::string_view key(upper, entry.size());
    if (wanted.Contains(key)) present.Insert(key);
  }
  std::vector<std::string> added;
  for (int i = 0; i < user.Count(); ++i) {
    if (present.Insert(keys[static_cast<size_t>(i)])) added.push_back(CapitalisedForm(user.View(i)));
  }
  target.AddMany(added);
  return added;
}

namespace {

// Takes words just learnt out of the list again. They were new words, so no
// other entry holds the same bytes.
void Unlearn(WordList& list, const std::vector<std::string>& added) {
  const std::unordered_set<std::string_view> words(added.begin(), added.end());
  std::vector<char> drop(static_cast<size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) drop[static_cast<size_t>(i)] = words.count(list.View(i)) ? 1 : 0;
  KeepUnmarked(list, drop);
}

}  // namespace

void TForm1::N9Click() {
  if (Playing) return;
  ListMode = kListNone;
  if (!AwardsAllowed()) return;
  const Ticket ticket = BoardTicket();
  Beep(kBeepAsterisk);
  if (Box(BoxKind::Confirmation, W("Внимание ! Вы уверены в том, что у Вас все слова ПРАВИЛЬНЫЕ ?"),
          BoxButtons::OkCancel) != BoxAnswer::Ok) {
    Box(BoxKind::Confirmation, W("Удалите НЕ Правильные Слова из Списка !"), BoxButtons::Ok);
    return;
  }
  // Other events ran while the box was open, and the stored list may have been
  // written meanwhile. A game started since is no refusal: there is no step.
  if (!ticket.Stands() || !StoredListAsPlayed()) {
    if (!Playing) RefuseAwards();
    return;
  }
  // A dictionary that may not be saved stops the step before any file changes.
  if (AutoExtend && !MayWriteOver(ListMyWord.items, LibraryPath)) return;

  BusyCursor busy = Hourglass();
  if (!SaveList(ListUser.items, PathOf(PlayerListName(WordNumber)), busy)) return;
  RemoveCommonWords();
  Label2.caption = WordCountCaption(ListProg);
  Label3.caption = WordCountCaption(ListUser);
  if (!ListUser.items.Empty()) {
    if (UseExperience) Learn(ListBuf.items);
    if (AutoExtend) {
      const std::vector<std::string> learnt = Learn(ListMyWord.items);
      // A dictionary that could not be saved keeps what its file holds, so
      // that a repeated step learns the words again and saves them.
      if (!learnt.empty() && !SaveList(ListMyWord.items, LibraryPath, busy)) return Unlearn(ListMyWord.items, learnt);
    }
  }
  if (!ListBuf.items.Empty()) {
    const std::string path = PathOf(ProgramListName(WordNumber));
    if (!SaveList(ListBuf.items, path, busy)) return;
    // The stored list changed, by this step: a second run is still allowed.
    std::string bytes;
    if (ReadFileBytes(path, bytes, fileOps_)) {
      lastGame_.storedExisted = true;
      lastGame_.storedList = std::move(bytes);
    }
  }
}

}  // namespace furba
