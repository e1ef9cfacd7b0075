// SPDX-License-Identifier: GPL-3.0-or-later
// Administering the reference list: adding and deleting reference words (with
// the renumbering of their files), editing a word's program list behind the
// edit password.
#include <sodium.h>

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
namespace {

std::string Shown(const std::string& path) { return PathToCp1251(path); }

// Why a journal was not trusted.
std::string JournalRefusal(Recovery::Refused refused) {
  switch (refused) {
    case Recovery::Refused::kTooBig:
      return W("больше ") + std::to_string(kMaxJournalBytes >> 20) + W(" МБ");
    case Recovery::Refused::kForeign:
      return W("его владелец - другая учетная запись");
    case Recovery::Refused::kNotPlain:
      return W("это не обычный файл");
    case Recovery::Refused::kDamaged:
    case Recovery::Refused::kNo:
      break;
  }
  return W("в нем не то, что Программа туда пишет");
}

// What a move that failed was to do: "Не удалось удалить файл …" for the
// word's own file, "Не удалось переименовать файл … в …" for a later word's.
std::string MoveText(const std::string& dir, const FileMove& m) {
  if (m.aside) return W("Не удалось удалить файл ") + Shown(dir + m.asked);
  return W("Не удалось переименовать файл ") + Shown(dir + m.asked) + W(" в ") + Shown(dir + m.to);
}

// A deletion that stopped: why, and whether every file went back. Gives false.
bool ReportNotDeleted(TForm1& form, const std::string& what, const FileResult& r,
                      const std::vector<MoveFailure>& stuck) {
  std::string text = what + " (" + ReasonText(r.error) + ").";
  if (stuck.empty()) {
    text += W(" Слово НЕ удалено, все файлы остались как были.");
  } else {
    text += W(" Слово НЕ удалено, но не удалось вернуть на место: ") + ListedFailures(stuck) +
            W(". Наведите порядок в файлах LWP и LWU вручную !");
  }
  form.Beep(kBeepCriticalStop);
  form.Last(form.Tell(BoxKind::Error, text));
  return false;
}

// Files that could not be put back after the list's save failed.
void ReportStuck(TForm1& form, const std::string& lead, const std::vector<MoveFailure>& stuck) {
  if (stuck.empty()) return;
  form.Beep(kBeepCriticalStop);
  form.Last(
      form.Tell(BoxKind::Error, lead + ListedFailures(stuck) + W(". Наведите порядок в файлах LWP и LWU вручную !")));
}

// What the game does until the files are put right.
std::string HeldMeanwhile() {
  return W(" А пока Программа файлы LWP и LWU не читает и не пишет: в Игре Ваши слова останутся только в окне.");
}

const std::string& Interrupted() {
  static const std::string text = W("В прошлый раз удаление Слова-Эталона прервали на полпути. ");
  return text;
}

}  // namespace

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
  const auto typed = Awaited(
      [&] { return platform_.dialogs.InputBox(W("НОВОЕ Слово-Эталон"), W("Введите Слово"), word, false); });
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

// The word's own files are moved aside rather than deleted, the later words'
// files move one number down, and only when "ListWord.txt" has been saved
// without the word are the moved-aside files removed. The moves are planned
// first and written to a journal, so that a start after a crash can finish or
// undo them. The first step that fails undoes every step before it, so each
// word keeps its own lists and the reference list keeps the word.
bool TForm1::DeleteReferenceWord(int i) {
  const std::string path = PathOf(kReferenceListName);
  // Nothing moves unless the reference list may be saved at the end.
  if (saves.SavesRefused(path) || DeletionUnfinished() || !saves.MayWriteOver(path)) return false;
  const int n = i + 1;
  WordList rest = ListProg.items;
  rest.Delete(i);
  Renumbering moves(store_.ops(), DirOf(path));
  const RenumberPlan plan = PlanRenumbering(DirOf(path), n, ListProg.items.Count());
  if (!MoveWordFiles(plan, n, rest, moves)) return false;
  if (!saves.SaveList(rest, path)) {
    // SaveList has told why; the files go back to the numbers the list gives them.
    ReportStuck(*this, W("Список Слов-Эталонов не записан, а файлы не удалось вернуть на место: "), moves.Undo());
    return false;
  }
  TakeRenumberedList(std::move(rest), plan, n);
  if (const auto left = moves.Discard(); !left.empty()) {
    Beep(kBeepCriticalStop);
    Last(Tell(BoxKind::Error, W("Слово удалено, но не удалось стереть его старые файлы: ") + ListedFailures(left) +
                                  W(". Сотрите их сами.")));
  }
  return true;
}

bool TForm1::MoveWordFiles(const RenumberPlan& plan, int n, const WordList& rest, Renumbering& moves) {
  const std::string dir = DirOf(PathOf(kRenumberJournal));
  if (plan.refused) return ReportNotDeleted(*this, MoveText(dir, plan.refusedMove), plan.result, moves.Undo());
  if (plan.moves.empty()) return true;
  // The list as it is on disk now, so that a start can tell it from the one
  // saved without the word. One that cannot be read now is taken as the game
  // holds it (its save then fails and puts every file back; a start after a
  // kill finds neither list and moves nothing).
  std::string before;
  if (!ReadFileBytes(PathOf(kReferenceListName), before, store_.ops())) before = WordFileBytes(ListProg.items);
  const Journal planned{kReferenceListName,     ListDigest(before), ListDigest(WordFileBytes(rest)), n,
                        ListProg.items.Count(), plan.moves};
  if (const FileResult r = moves.WriteJournal(planned); !r) {
    return ReportNotDeleted(*this, W("Не удалось записать файл ") + Shown(PathOf(kRenumberJournal)), r, {});
  }
  FileMove stopped;
  if (const FileResult r = moves.Run(plan.moves, stopped); !r) {
    return ReportNotDeleted(*this, MoveText(dir, stopped), r, moves.Undo());
  }
  return true;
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

bool TForm1::DeletionUnfinished() {
  const std::string journal = PathOf(kRenumberJournal);
  if (!store_.DeletionUnsettled()) return false;
  Beep(kBeepCriticalStop);
  Last(Tell(BoxKind::Error, W("Прошлое удаление Слова-Эталона не доведено до конца. Наведите порядок в файлах LWP и "
                              "LWU вручную и сотрите файл ") +
                                Shown(journal) + " !"));
  return true;
}

void TForm1::RecoverDeletion() {
  const std::string journal = PathOf(kRenumberJournal);
  const Recovery r = RecoverRenumbering(DirOf(journal), store_.ops());
  switch (r.outcome) {
    case Recovery::kNone:
      return;
    case Recovery::kFinished: {
      std::string text = Interrupted() + W("Слово из Списка уже было вычеркнуто, так что удаление доведено до конца.");
      if (!r.failures.empty()) {
        text += W(" Только не удалось стереть старые файлы слова: ") + ListedFailures(r.failures) +
                W(". Сотрите их сами.");
      }
      Beep(kBeepAsterisk);
      Last(Tell(BoxKind::Information, text));
      return;
    }
    case Recovery::kUndone:
      Beep(kBeepAsterisk);
      Last(Tell(BoxKind::Information,
                Interrupted() + W("Слово осталось в Списке, а все файлы LWP и LWU вернулись на свои номера.")));
      return;
    case Recovery::kStuck: {
      if (r.listChanged) {
        Beep(kBeepCriticalStop);
        Last(Tell(BoxKind::Error, Interrupted() + W("Но Список Слов-Эталонов ") + Shown(PathOf(kReferenceListName)) +
                                      W(" с тех пор изменили: он не тот, что был до удаления, и не тот, что после. "
                                        "Файлы LWP и LWU оставлены как есть, а какому слову какой файл - "
                                        "Программа гадать НЕ будет. Наведите порядок в файлах LWP и LWU вручную и "
                                        "сотрите файл ") +
                                      Shown(journal) + " !" + HeldMeanwhile()));
        return;
      }
      std::string why;
      // A folder or a FIFO in the journal's place is named for what it is.
      const std::string kind = r.refused == Recovery::Refused::kNotPlain ? KindReason(journal) : std::string();
      if (!kind.empty()) {
        why = W("не удалось прочитать файл ") + Shown(journal) + " (" + kind + ")";
      } else if (r.refused != Recovery::Refused::kNo) {
        why = W("файл ") + Shown(journal) + W(" испорчен (") + JournalRefusal(r.refused) +
              W("), по нему ничего не тронуто");
      } else if (!r.read) {
        why = W("не удалось прочитать файл ") + Shown(r.unreadable) + " (" + ReadReasonAt(r.unreadable, r.read.error) +
              ")";
      } else {
        why = ListedFailures(r.failures);
      }
      Beep(kBeepCriticalStop);
      Last(Tell(BoxKind::Error, Interrupted() + W("Навести порядок не удалось: ") + why +
                                    W(". Наведите порядок в файлах LWP и LWU вручную и сотрите файл ") +
                                    Shown(journal) + " !" + HeldMeanwhile()));
      return;
    }
  }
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
  DlgListWord.Caption = editing.word;
  DlgListWord.Edit(PathOf(ProgramListName(n)), [this, &opened, &editing](WordList& list, const std::string& p) {
    if (ChangedSince(opened)) {
      Last(ReportError(W("Список для слова ") + editing.word +
                       W(" НЕ записан: пока он был открыт, Список Слов-Эталонов или его режим изменились, и "
                         "файл ") +
                       Shown(p) + W(" может быть уже не его. Файл остался как был.")));
      return WordEditor::Saved::Failed;
    }
    return saves.SaveEdited(list, p, SaveOf::Board);
  });
}

// ---- the edit password ----

bool TForm1::PasswordCheck() {
  const Mark asked = Marked();
  std::string answer;
  PasswordStore::Verdict verdict = PasswordStore::Verdict::Refused;
  if (platform_.dialogs.InputBox(W("Ишь чего захотел ..."), W("Введите Пароль :"), answer, true)) {
    TrimSpaces(answer);
    verdict = passwords_.Check(answer);
  }
  sodium_memzero(answer.data(), answer.size());
  // The command behind the password goes on only on the board it was asked for.
  if (verdict == PasswordStore::Verdict::Accepted) return !ChangedSince(asked);

  Beep(kBeepCriticalStop);
  if (!PlayEffect(SoundOf("Roar.wav")) || !Tell(BoxKind::Error, W("Остынь ! Детка !"))) return false;
  if (verdict == PasswordStore::Verdict::Damaged && !damagedPasswordTold_) {
    damagedPasswordTold_ = true;
    Last(Tell(BoxKind::Error, W("Файл пароля ") + Shown(passwords_.FilePath()) +
                                  W(" испорчен или не читается, и никакой пароль теперь не подойдет. "
                                    "Пусть администратор задаст пароль заново программой furba-passwd.")));
  }
  return false;
}

}  // namespace furba
