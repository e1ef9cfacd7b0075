// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/saves.h"

#include <fcntl.h>
#include <unistd.h>

#include <unordered_set>
#include <utility>
#include <vector>

#include "store/files.h"
#include "store/renumber.h"
#include "store/versions.h"
#include "words/cp1251.h"
#include "words/text.h"

namespace furba {

using SaveOf = Saves::Of;

std::string Saves::SavesRefusal(const std::string& path) const {
  const Store::Hold hold = store_.WriteHold(path);
  if (hold == Store::Hold::None) return {};
  const std::string what = path.empty() ? W("Список") : W("Файл ") + PathToCp1251(path);
  if (hold == Store::Hold::NoFolder) {
    return what + W(" не записан: в этой игре ничего не сохраняется, папка для ваших файлов недоступна.");
  }
  return what + W(" не записан: ") + WordFilesHeldText();
}

std::string Saves::WordFilesHeldText() const {
  return W("прошлое удаление Слова-Эталона не доведено до конца, и пока неизвестно, какой файл LWP и LWU какому "
           "слову принадлежит, Программа их не читает и не пишет. Ваши слова остались в окне. Наведите порядок в "
           "файлах LWP и LWU вручную и сотрите файл ") +
         PathToCp1251(store_.PathOf(kRenumberJournal)) +
         W(" (или перезапустите Игру: она доведет удаление до конца, если "
           "Список Слов-Эталонов - тот, что был до него или после).");
}

bool Saves::SavesRefused(const std::string& path) {
  const std::string why = SavesRefusal(path);
  if (why.empty()) return false;
  BoardKeeper::Last(board_.ReportError(why));
  return true;
}

FileResult Saves::LoadList(WordList& list, const std::string& path) { return store_.Load(list, path); }

bool Saves::MayWriteOver(const std::string& path, SaveOf of, BusyCursor* busy) {
  return WriteOver(path, of, busy) == Over::Go;
}

Saves::Over Saves::WriteOver(const std::string& path, SaveOf of, BusyCursor* busy) {
  std::string digest;
  FileVersions::Now now = store_.versions().Compare(path, store_.ops(), &digest);
  // A file this account may no longer write is refused by the save itself,
  // with its reason; one it may write but not read is not written blind.
  if (now == FileVersions::Now::Unreadable) {
    now = ::faccessat(AT_FDCWD, ResolveCase(path).c_str(), W_OK, AT_EACCESS) == 0 ? FileVersions::Now::Unread
                                                                                  : FileVersions::Now::Same;
  }
  if (now == FileVersions::Now::Unread) {
    if (busy) busy->Done();
    BoardKeeper::Last(
        board_.ReportError(W("Файл ") + PathToCp1251(path) +
                           W(" Программа так и НЕ смогла прочитать, поэтому записывать его НЕ будет, а то пропадут "
                             "все слова, что в нем есть ! Файл остался как был.")));
    return Over::Refused;
  }
  if (now != FileVersions::Now::Changed) return Over::Go;
  // Another program's words: the player decides, and keeping the file is the
  // answer that loses nothing. The box lifts the hourglass while it waits, and
  // a long operation goes on under it after OK.
  board_.Beep(kBeepQuestion);
  const std::string question =
      W("Файл ") + PathToCp1251(path) +
      W(" изменила другая программа после того, как игра его прочитала. Записать поверх него Ваши слова ?");
  const std::optional<BoxAnswer> answer = board_.Ask(
      BoxKind::Confirmation, question, BoxButtons::OkCancelDefaultCancel,
      of == SaveOf::Editor ? BoardKeeper::Watch::Nothing : BoardKeeper::Watch::Board);
  // A board that changed meanwhile is not the one the list was saved for.
  if (!answer) return Over::Refused;
  if (*answer != BoxAnswer::Ok) return Over::Kept;
  // The player has seen this version and chose to write over it.
  store_.versions().Seen(path, digest);
  return Over::Go;
}

WordEditor::Saved Saves::SaveEdited(WordList& list, const std::string& path, SaveOf of) {
  switch (SaveListAs(list, path, of, nullptr)) {
    case Over::Go:
      return WordEditor::Saved::Yes;
    case Over::Kept:
      return WordEditor::Saved::Kept;
    case Over::Refused:
      break;
  }
  return WordEditor::Saved::Failed;
}

bool Saves::SaveList(WordList& list, const std::string& path, SaveOf of, BusyCursor* busy) {
  return SaveListAs(list, path, of, busy) == Over::Go;
}

Saves::Over Saves::SaveListAs(WordList& list, const std::string& path, SaveOf of, BusyCursor* busy) {
  if (std::string why = SavesRefusal(path); !why.empty()) {
    if (busy) busy->Done();
    BoardKeeper::Last(board_.ReportError(why));
    return Over::Refused;
  }
  if (const Over over = WriteOver(path, of, busy); over != Over::Go) return over;
  std::string digest;
  if (const FileResult r = SaveFileAtomic(WordFileBytes(list), path, store_.ops(), FileAccess::Plain, &digest); !r) {
    if (busy) busy->Done();
    BoardKeeper::Last(board_.ReportError(W("Не удалось записать файл ") + PathToCp1251(path) + " (" +
                                         ReasonAt(path, r.error) + W("). Прежнее содержимое файла не тронуто.")));
    return Over::Refused;
  }
  store_.versions().Wrote(path, std::move(digest));
  list.source = ListSource{path, ListSource::Read::Whole, StampOf(path), 0};
  return Over::Go;
}

bool Saves::SaveGrown(WordList& list, const std::string& path, const std::string& baseDigest,
                      const std::function<bool(std::string_view key)>& inBase, BusyCursor& busy) {
  if (std::string why = SavesRefusal(path); !why.empty()) {
    busy.Done();
    BoardKeeper::Last(board_.ReportError(why));
    return false;
  }
  std::string now;
  const FileVersions::Now seen = store_.versions().Compare(path, store_.ops(), &now);
  if (seen == FileVersions::Now::Unread || seen == FileVersions::Now::Unreadable) {
    if (!MayWriteOver(path, SaveOf::Board, &busy)) return false;
    now.clear();  // a file it may not read, it may not write either: the save says why
  }
  if (!now.empty() && now != baseDigest) {
    // Changed since the list was built on it: its words as they now are,
    // plus the ones this run added. Words the other side removed stay
    // removed unless this run found them anew.
    WordList theirs(true);
    if (const FileResult r = LoadList(theirs, path); !r) {
      busy.Done();
      BoardKeeper::Last(board_.ReportReadFailure(path, r.error));
      return false;
    }
    std::unordered_set<std::string> have;
    have.reserve(static_cast<size_t>(theirs.Count()));
    for (int i = 0; i < theirs.Count(); ++i) have.insert(ComparisonForm(theirs.View(i)));
    std::vector<std::string> added;
    for (int i = 0; i < list.Count(); ++i) {
      std::string key = ComparisonForm(list.View(i));
      if (!inBase(key) && have.insert(std::move(key)).second) added.emplace_back(list.View(i));
    }
    theirs.AddMany(added);
    list = std::move(theirs);
  } else if (!now.empty()) {
    // The file is the version the list was built on, whatever this run
    // did with it in between.
    store_.versions().Seen(path, now);
  }
  return SaveList(list, path, SaveOf::Board, &busy);
}

}  // namespace furba
