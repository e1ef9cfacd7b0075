// SPDX-License-Identifier: GPL-3.0-or-later
// Deleting a reference word with the renumbering of its files, the recovery
// of a deletion a killed run left half done, and the edit password.
#include "lists/references.h"

#include <sodium.h>

#include <utility>
#include <vector>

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
bool ReportNotDeleted(BoardKeeper& form, const std::string& what, const FileResult& r,
                      const std::vector<MoveFailure>& stuck) {
  std::string text = what + " (" + ReasonText(r.error) + ").";
  if (stuck.empty()) {
    text += W(" Слово НЕ удалено, все файлы остались как были.");
  } else {
    text += W(" Слово НЕ удалено, но не удалось вернуть на место: ") + ListedFailures(stuck) +
            W(". Наведите порядок в файлах LWP и LWU вручную !");
  }
  form.Beep(kBeepCriticalStop);
  BoardKeeper::Last(form.Tell(BoxKind::Error, text));
  return false;
}

// Files that could not be put back after the list's save failed.
void ReportStuck(BoardKeeper& form, const std::string& lead, const std::vector<MoveFailure>& stuck) {
  if (stuck.empty()) return;
  form.Beep(kBeepCriticalStop);
  BoardKeeper::Last(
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

// The word's own files are moved aside rather than deleted, the later words'
// files move one number down, and only when "ListWord.txt" has been saved
// without the word are the moved-aside files removed. The moves are planned
// first and written to a journal, so that a start after a crash can finish or
// undo them. The first step that fails undoes every step before it, so each
// word keeps its own lists and the reference list keeps the word.
bool ReferenceAdmin::DeleteWord(const WordList& list, int i, const Take& take) {
  const std::string path = store_.PathOf(kReferenceListName);
  // Nothing moves unless the reference list may be saved at the end.
  if (saves_.SavesRefused(path) || DeletionUnfinished() || !saves_.MayWriteOver(path)) return false;
  const int n = i + 1;
  WordList rest = list;
  rest.Delete(i);
  Renumbering moves(store_.ops(), DirOf(path));
  const RenumberPlan plan = PlanRenumbering(DirOf(path), n, list.Count());
  if (!MoveWordFiles(list, plan, n, rest, moves)) return false;
  if (!saves_.SaveList(rest, path)) {
    // SaveList has told why; the files go back to the numbers the list gives them.
    ReportStuck(board_, W("Список Слов-Эталонов не записан, а файлы не удалось вернуть на место: "), moves.Undo());
    return false;
  }
  take(std::move(rest), plan);
  if (const auto left = moves.Discard(); !left.empty()) {
    board_.Beep(kBeepCriticalStop);
    BoardKeeper::Last(board_.Tell(BoxKind::Error, W("Слово удалено, но не удалось стереть его старые файлы: ") +
                                                      ListedFailures(left) + W(". Сотрите их сами.")));
  }
  return true;
}

bool ReferenceAdmin::MoveWordFiles(const WordList& list, const RenumberPlan& plan, int n, const WordList& rest,
                                   Renumbering& moves) {
  const std::string dir = DirOf(store_.PathOf(kRenumberJournal));
  if (plan.refused) return ReportNotDeleted(board_, MoveText(dir, plan.refusedMove), plan.result, moves.Undo());
  if (plan.moves.empty()) return true;
  // The list as it is on disk now, so that a start can tell it from the one
  // saved without the word. One that cannot be read now is taken as the game
  // holds it (its save then fails and puts every file back; a start after a
  // kill finds neither list and moves nothing).
  std::string before;
  if (!ReadFileBytes(store_.PathOf(kReferenceListName), before, store_.ops())) before = WordFileBytes(list);
  const Journal planned{kReferenceListName, ListDigest(before), ListDigest(WordFileBytes(rest)), n,
                        list.Count(),       plan.moves};
  if (const FileResult r = moves.WriteJournal(planned); !r) {
    return ReportNotDeleted(board_, W("Не удалось записать файл ") + Shown(store_.PathOf(kRenumberJournal)), r, {});
  }
  FileMove stopped;
  if (const FileResult r = moves.Run(plan.moves, stopped); !r) {
    return ReportNotDeleted(board_, MoveText(dir, stopped), r, moves.Undo());
  }
  return true;
}

bool ReferenceAdmin::DeletionUnfinished() {
  const std::string journal = store_.PathOf(kRenumberJournal);
  if (!store_.DeletionUnsettled()) return false;
  board_.Beep(kBeepCriticalStop);
  BoardKeeper::Last(board_.Tell(
      BoxKind::Error, W("Прошлое удаление Слова-Эталона не доведено до конца. Наведите порядок в файлах LWP и "
                        "LWU вручную и сотрите файл ") +
                          Shown(journal) + " !"));
  return true;
}

void ReferenceAdmin::RecoverDeletion() {
  const std::string journal = store_.PathOf(kRenumberJournal);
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
      board_.Beep(kBeepAsterisk);
      BoardKeeper::Last(board_.Tell(BoxKind::Information, text));
      return;
    }
    case Recovery::kUndone:
      board_.Beep(kBeepAsterisk);
      BoardKeeper::Last(
          board_.Tell(BoxKind::Information,
                      Interrupted() + W("Слово осталось в Списке, а все файлы LWP и LWU вернулись на свои номера.")));
      return;
    case Recovery::kStuck: {
      if (r.listChanged) {
        board_.Beep(kBeepCriticalStop);
        BoardKeeper::Last(board_.Tell(
            BoxKind::Error, Interrupted() + W("Но Список Слов-Эталонов ") + Shown(store_.PathOf(kReferenceListName)) +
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
      board_.Beep(kBeepCriticalStop);
      BoardKeeper::Last(
          board_.Tell(BoxKind::Error, Interrupted() + W("Навести порядок не удалось: ") + why +
                                          W(". Наведите порядок в файлах LWP и LWU вручную и сотрите файл ") +
                                          Shown(journal) + " !" + HeldMeanwhile()));
      return;
    }
  }
}

// ---- the edit password ----

bool ReferenceAdmin::PasswordCheck() {
  const BoardKeeper::Mark asked = board_.Marked();
  std::string answer;
  PasswordStore::Verdict verdict = PasswordStore::Verdict::Refused;
  if (board_.platform().dialogs.InputBox(W("Ишь чего захотел ..."), W("Введите Пароль :"), answer, true)) {
    TrimSpaces(answer);
    verdict = passwords_.Check(answer);
  }
  sodium_memzero(answer.data(), answer.size());
  // The command behind the password goes on only on the board it was asked for.
  if (verdict == PasswordStore::Verdict::Accepted) return !board_.ChangedSince(asked);

  board_.Beep(kBeepCriticalStop);
  if (!sound_.PlayEffect(sound_.SoundOf("Roar.wav")) || !board_.Tell(BoxKind::Error, W("Остынь ! Детка !")))
    return false;
  if (verdict == PasswordStore::Verdict::Damaged && !damagedPasswordTold_) {
    damagedPasswordTold_ = true;
    BoardKeeper::Last(
        board_.Tell(BoxKind::Error, W("Файл пароля ") + Shown(passwords_.FilePath()) +
                                        W(" испорчен или не читается, и никакой пароль теперь не подойдет. "
                                          "Пусть администратор задаст пароль заново программой furba-passwd.")));
  }
  return false;
}

ReferenceAdmin::ReferenceAdmin(BoardKeeper& board, Saves& saves, Store& store, Sound& sound, FileOps& fileOps)
    : DlgListWord(board.platform().dialogs, board.platform().beeper, W("Слово :"), true, fileOps, &store.versions()),
      board_(board),
      saves_(saves),
      store_(store),
      sound_(sound),
      passwords_(store.dir(), fileOps) {}

}  // namespace furba
