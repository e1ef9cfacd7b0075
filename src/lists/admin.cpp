// SPDX-License-Identifier: GPL-3.0-or-later
// Administering the reference list: adding and deleting reference words (with
// the renumbering of their files), editing a word's program list behind the
// edit password.

#include <algorithm>
#include <utility>
#include <vector>

#include "app/form1.h"
#include "store/files.h"
#include "store/renumber.h"
#include "store/versions.h"
#include "words/cp1251.h"
#include "words/text.h"

namespace furba {

// ---- entering a mode, and the refusals ----

bool TForm1::EnterListMode(furba::Mode mode) {
  Board next = board();
  next.number = 0;
  next.choosing = false;
  next.mode = mode;
  return ShowReferenceList(std::move(next));
}

bool TForm1::RefusedWhilePlayingOrChoosing() {
  if (Playing()) {
    Beep(kBeepDefault);
    return true;
  }
  if (Choosing()) {
    Beep(kBeepCriticalStop);
    Last(Tell(BoxKind::Error, W("Список Слов-Эталонов - в режиме Выбора Слова. Выберете Stop !")));
    return true;
  }
  return false;
}

bool TForm1::RefusedInOtherMode(furba::Mode ownMode) {
  if (ListMode() == Mode::None || ListMode() == ownMode) return false;
  Beep(kBeepCriticalStop);
  Last(Tell(BoxKind::Error, W("Список Слов-Эталонов - в ином режиме. Выберете Stop !")));
  return true;
}

// ---- Дополнить Слово-Эталон ----

void TForm1::N15Click() {
  if (Refused(Mode::Adding)) return;
  if (!EnterListMode(Mode::Adding)) return;
  std::string word;
  // ListProg must still be the reference list of this mode.
  const auto typed = Input(W("НОВОЕ Слово-Эталон"), W("Введите Слово"), word);
  if (!typed.value_or(false)) return;
  TrimSpaces(word);
  if (word.empty()) return;
  UpperWord(word);
  // ListProg mirrors the file line for line: the numbers of the words' files
  // depend on it. It takes the word only once the file has it.
  WordList grown = ListProg.items;
  grown.Add(word);
  if (!Awaited([&] { return saves.SaveList(grown, PathOf("ListWord.txt")); }).value_or(false)) return;
  ListProg.items = std::move(grown);
  Become(board(), Lists::Replaced);
}

// ---- Удалить Слово-Эталон ----

void TForm1::N16Click() {
  if (Refused(Mode::Deleting)) return;
  if (!EnterListMode(Mode::Deleting)) return;
}

void TForm1::DeleteBranch() {
  const int i = ListProg.itemIndex;
  Board deleting = board();
  deleting.number = 0;
  deleting.word = Trimmed(ListProg.items.View(i));
  Become(deleting);
  // Line i must still be this word of the reference list in this mode; a
  // board taken over meanwhile keeps its own word.
  Beep(kBeepQuestion);
  const auto first = Ask(BoxKind::Confirmation, W("Удалить это слово ") + deleting.word + " ?", BoxButtons::OkCancel);
  if (!first) return;
  bool confirmed = *first == BoxAnswer::Ok;
  if (confirmed) {
    Beep(kBeepQuestion);
    const auto again = Ask(BoxKind::Confirmation, W("Еще раз - УДАЛЯЕМ ?"), BoxButtons::OkCancel);
    if (!again) return;
    confirmed = *again == BoxAnswer::Ok;
  }
  deleting.word.clear();
  Become(std::move(deleting));
  if (confirmed) DeleteReferenceWord(i);
}

bool TForm1::DeleteReferenceWord(int i) {
  return references.DeleteWord(ListProg.items, i, [&](WordList&& rest, const RenumberPlan& plan) {
    TakeRenumberedList(std::move(rest), plan, i + 1);
  });
}

void TForm1::TakeRenumberedList(WordList&& rest, const RenumberPlan& plan, int n) {
  ListProg.items = std::move(rest);
  ListProg.itemIndex = -1;
  Become(board(), Lists::Replaced);
  // What this run knows of each file goes with it to its new name; the word's
  // own files are gone. The last game's word follows its number.
  const std::string dir = DirOf(PathOf(kRenumberJournal));
  for (const FileMove& m : plan.moves) {
    if (m.aside) {
      store_.versions().Forget(dir + m.from);
    } else {
      store_.versions().Moved(dir + m.from, dir + m.to);
    }
  }
  if (lastGame_.number == n) lastGame_.number = 0;  // its word is gone: no awards for it
  if (lastGame_.number > n) --lastGame_.number;
}

// ---- Редактировать Список для данного Слова-Эталона ----

void TForm1::N17Click() {
  if (RefusedWhilePlayingOrChoosing()) return;
  if (!PasswordCheck()) return;
  if (RefusedInOtherMode(Mode::Editing)) return;
  Last(EnterListMode(Mode::Editing));
}

void TForm1::EditBranch() {
  const int n = ListProg.itemIndex + 1;
  if (const std::string path = PathOf(ProgramListName(n)); store_.ReadHold(path) != Store::Hold::None) {
    Last(ReportError(W("Список для слова НЕ открыт: ") + saves.WordFilesHeldText()));
    return;
  }
  Board editing = board();
  editing.number = 0;
  editing.word = Trimmed(ListProg.items.View(n - 1));
  Become(editing);
  // The file's number is the word's only while the board stays as the editor
  // found it: a deletion meanwhile gives the number to the next word.
  const Mark opened = Marked();
  references.DlgListWord.Caption = editing.word;
  references.DlgListWord.Edit(
      PathOf(ProgramListName(n)), [this, &opened, &editing](WordList& list, const std::string& p) {
        if (ChangedSince(opened)) {
          Last(ReportError(W("Список для слова ") + editing.word +
                           W(" НЕ записан: пока он был открыт, Список Слов-Эталонов или его режим изменились, и "
                             "файл ") +
                           PathToCp1251(p) + W(" может быть уже не его. Файл остался как был.")));
          return WordEditor::Saved::Failed;
        }
        return saves.SaveEdited(list, p, SaveOf::Board);
      });
}

}  // namespace furba
