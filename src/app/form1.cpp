// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include "app/reports.h"
#include "store/files.h"
#include "store/leftovers.h"
#include "store/renumber.h"
#include "store/versions.h"
#include "words/cp1251.h"
#include "words/text.h"

namespace furba {

TForm1::TForm1(Platform& platform, FileOps& fileOps)
    : BoardKeeper(platform, Label1),
      store_(platform.programDir, fileOps),
      Timer1(platform.timer),
      sound(*this, ProgramDir, platform.effects, platform.music, N19, N20),
      DlgListWord(platform.dialogs, platform.beeper, W("Слово :"), true, fileOps, &store_.versions()),
      DlgMyWord(platform.dialogs, platform.beeper, W("Словарь Программы"), false, fileOps, &store_.versions()),
      platform_(platform),
      passwords_({}, fileOps) {
  ProgramDir = platform.programDir;
  DataDir = store_.dir();
  passwords_.SetProgramDir(DataDir);

  // Components as they are created, before FormCreate runs.
  Image2.visible = false;
  Label1.caption = "?????";
  Label2.visible = false;
  Image3.visible = false;
  Label4.caption = "00:00";
  Label4.visible = false;
  BitBtn1.caption = W("Вставить слово в Список (Enter)");
  ListProg.visible = false;
  ListBuf.visible = false;
  ListMyWord.visible = false;
  Timer1.SetEnabled(false);
  Timer1.SetInterval(1000);

  N1.caption = W("Игра");
  N2 = {W("Старт"), "F4"};
  N8 = {W("Стоп"), "F6"};
  N10 = {"-", "Enter"};
  N9.caption = W("Раздача слонов и прочих привилегий");
  N12.caption = W("Подготовка");
  N14 = {W("Выбор Слова-Эталона"), "F9"};
  N13.caption = W("Настройка");
  N4.caption = W("Время Игры = ");
  N3.caption = W("Кол-во букв в составляемых словах = ");
  N24.caption = W("Тупость Программы : НЕ очень");
  N18.caption = "-";
  N19 = {W("Музыка"), "", true};
  N20 = {W("Звук"), "", true};
  N21 = {W("Использовать опыт Пользователя"), "", true};
  N7.caption = "-";
  N22.caption = W("АвтоДополнение Словаря Программы");
  N23.caption = W("Словарь Программы");
  N11.caption = W("Список Слов-Эталонов");
  N15.caption = W("Дополнить Слово-Эталон");
  N16.caption = W("Удалить Слово-Эталон");
  N17.caption = W("Редактировать Список для данного Слова-Эталона");
  N5.caption = "?";

}

void TForm1::FormCreate() {
  if (!TakeDataFolder()) {
    StartRefused = true;
    return;
  }
  // The board, the settings and the sound switches start from the defaults
  // given where they are declared: one TForm1 a run, and FormCreate once.
  Edit1.enabled = false;
  BitBtn1.enabled = false;
  ReportDataFolder();
  Last(PlayEffect(SoundOf("Enter.wav")));
  LibraryPath = PathOf("Library.txt");
  ShowSettingCaptions();

  if (store_.folder().SavesAllowed()) {
    RemoveLeftovers();
    RecoverDeletion();
  }
  // New shipped words change the reference list: never while a deletion's
  // journal still waits for the list it knows.
  if (!store_.DeletionUnsettled()) AddShippedWords();
  // A file that is there but cannot be read is told, one box each; its list
  // stays empty and is never saved over it.
  const std::string listPath = PathOf("ListWord.txt");
  if (const FileResult r = LoadList(ListProg.items, listPath); !r) {
    Last(ReportReadFailure(listPath, r.error));
  } else if (ListProg.items.Count() > 0) {
    const std::string first = Trimmed(ListProg.items.View(0));
    if (!first.empty()) {
      Board chosen = board();
      chosen.number = 1;
      chosen.word = first;
      Become(std::move(chosen));
    }
  }
  LoadDictionary();
}

bool TForm1::FormCloseQuery() {
  // The answer is the player's whatever happened meanwhile: it closes the window.
  Last(PlayEffect(SoundOf("Exit.wav")));
  return Ask(BoxKind::Confirmation, W("Ну что, Слабак, сдаешься ?"), BoxButtons::OkCancel, Watch::Nothing) ==
         BoxAnswer::Ok;
}

void TForm1::FormDestroy() { Timer1.SetEnabled(false); }

bool TForm1::TakeDataFolder() {
  // One game per folder: a second one would write over the first one's files.
  // Where nothing is saved there is nothing to guard.
  if (!store_.folder().SavesAllowed()) return true;
  switch (store_.Lock()) {
    case FolderLock::State::kHeld:
      return true;
    case FolderLock::State::kBusy:
      Beep(kBeepCriticalStop);
      Last(Tell(BoxKind::Error, W("Фурба уже играет в папке ") + PathToCp1251(DataDir) +
                              W(" ! Две Фурбы на одних файлах передерутся. Доиграй в той, что уже открыта.")));
      return false;
    case FolderLock::State::kNone:
      break;
  }
  Last(ReportError(W("Не удалось запереть папку ") + PathToCp1251(DataDir) + " (" + ReadReasonText(store_.lockError()) +
              W("), так что вторую Фурбу в этой папке никто не остановит. Играть можно, только не "
                "запускайте в ней вторую Фурбу.")));
  return true;
}

void TForm1::RemoveLeftovers() {
  // Only while this game holds the folder: no other game is saving there.
  if (!store_.Locked()) return;
  RemoveSaveLeftovers(DataDir);
  if (store_.folder().own) RemoveSeedLeftovers(DirOf(DataDir.substr(0, DataDir.size() - 1)));
}

void TForm1::FollowDataFolder() {
  std::string from;
  if (!store_.Follow(from)) return;
  if (ProgramDir == DataDir) ProgramDir = store_.dir();
  DataDir = store_.dir();
  LibraryPath = PathOf(kDictionaryName);
  passwords_.SetProgramDir(DataDir);
  Beep(kBeepAsterisk);
  Last(Tell(BoxKind::Information, W("Папку с вашими файлами ") + PathToCp1251(from) +
                                W(" переименовали или перенесли, пока шла Фурба. Игра продолжается в ней, там, где "
                                  "она теперь: ") +
                                PathToCp1251(DataDir) +
                                W(". Фурба, запущенная по старому пути, заведет себе новую папку, без ваших слов.")));
}

void TForm1::ReportDataFolder() {
  using Problem = DataFolder::Problem;
  const DataFolder& f = store_.folder();
  if (f.problem == Problem::None) return;
  const std::string nothingSaved = W(" Играть можно, но ничего не будет сохранено.");
  Beep(kBeepCriticalStop);
  if (f.problem == Problem::NoProgramDir) {
    // Without its folder the game has no word files, sounds or music.
    sound.SwitchOff();
    Last(Tell(BoxKind::Error, W("Не удалось определить папку программы.") + nothingSaved));
  } else if (f.problem == Problem::Foreign) {
    const passwd* pw = ::getpwuid(f.owner);
    const std::string owner = pw != nullptr ? PathToCp1251(pw->pw_name) : std::to_string(f.owner);
    Last(Tell(BoxKind::Error, W("Папку для ваших файлов ") + PathToCp1251(f.wanted) + W(" создала учетная запись ") + owner +
                            W(", или в нее может писать кто-то кроме вас, так что Фурба ее не трогает: ") +
                            W("чужие файлы и ссылки в ней могли бы стереть ваши слова.") + nothingSaved +
                            W(" Переименуйте или удалите эту папку (или задайте XDG_DATA_HOME в своей папке), и "
                              "Фурба при следующем запуске заведет свою.")));
  } else if (f.problem == Problem::NoHome) {
    Last(Tell(BoxKind::Error, W("Папка программы ") + PathToCp1251(f.dir) +
                                  W(" закрыта для записи, а папку для ваших файлов не найти: не задана "
                                    "переменная HOME.") +
                                  nothingSaved));
  } else {
    Last(Tell(BoxKind::Error, W("Папка программы ") + PathToCp1251(f.dir) +
                                  W(" закрыта для записи, а папку для ваших файлов ") + PathToCp1251(f.wanted) +
                                  W(" создать не удалось (") + ReasonText(f.error) + ")." + nothingSaved));
  }
}

std::string TForm1::SavesRefusal(const std::string& path) const {
  const Store::Hold hold = store_.WriteHold(path);
  if (hold == Store::Hold::None) return {};
  const std::string what = path.empty() ? W("Список") : W("Файл ") + PathToCp1251(path);
  if (hold == Store::Hold::NoFolder) {
    return what + W(" не записан: в этой игре ничего не сохраняется, папка для ваших файлов недоступна.");
  }
  return what + W(" не записан: ") + WordFilesHeldText();
}

std::string TForm1::WordFilesHeldText() const {
  return W("прошлое удаление Слова-Эталона не доведено до конца, и пока неизвестно, какой файл LWP и LWU какому "
           "слову принадлежит, Программа их не читает и не пишет. Ваши слова остались в окне. Наведите порядок в "
           "файлах LWP и LWU вручную и сотрите файл ") +
         PathToCp1251(PathOf(kRenumberJournal)) +
         W(" (или перезапустите Игру: она доведет удаление до конца, если "
           "Список Слов-Эталонов - тот, что был до него или после).");
}

bool TForm1::SavesRefused(const std::string& path) {
  const std::string why = SavesRefusal(path);
  if (why.empty()) return false;
  Last(ReportError(why));
  return true;
}

FileResult TForm1::LoadList(WordList& list, const std::string& path) { return store_.Load(list, path); }

bool TForm1::MayWriteOver(const std::string& path, SaveOf of, BusyCursor* busy) {
  return WriteOver(path, of, busy) == Over::Go;
}

TForm1::Over TForm1::WriteOver(const std::string& path, SaveOf of, BusyCursor* busy) {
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
    Last(ReportError(W("Файл ") + PathToCp1251(path) +
                     W(" Программа так и НЕ смогла прочитать, поэтому записывать его НЕ будет, а то пропадут "
                       "все слова, что в нем есть ! Файл остался как был.")));
    return Over::Refused;
  }
  if (now != FileVersions::Now::Changed) return Over::Go;
  // Another program's words: the player decides, and keeping the file is the
  // answer that loses nothing. The box lifts the hourglass while it waits, and
  // a long operation goes on under it after OK.
  Beep(kBeepQuestion);
  const std::string question =
      W("Файл ") + PathToCp1251(path) +
      W(" изменила другая программа после того, как игра его прочитала. Записать поверх него Ваши слова ?");
  const std::optional<BoxAnswer> answer = Ask(BoxKind::Confirmation, question, BoxButtons::OkCancelDefaultCancel,
                                              of == SaveOf::Editor ? Watch::Nothing : Watch::Board);
  // A board that changed meanwhile is not the one the list was saved for.
  if (!answer) return Over::Refused;
  if (*answer != BoxAnswer::Ok) return Over::Kept;
  // The player has seen this version and chose to write over it.
  store_.versions().Seen(path, digest);
  return Over::Go;
}

WordEditor::Saved TForm1::SaveEdited(WordList& list, const std::string& path, SaveOf of) {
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

bool TForm1::SaveList(WordList& list, const std::string& path, SaveOf of, BusyCursor* busy) {
  return SaveListAs(list, path, of, busy) == Over::Go;
}

TForm1::Over TForm1::SaveListAs(WordList& list, const std::string& path, SaveOf of, BusyCursor* busy) {
  if (std::string why = SavesRefusal(path); !why.empty()) {
    if (busy) busy->Done();
    Last(ReportError(why));
    return Over::Refused;
  }
  if (const Over over = WriteOver(path, of, busy); over != Over::Go) return over;
  std::string digest;
  if (const FileResult r = SaveFileAtomic(WordFileBytes(list), path, store_.ops(), FileAccess::Plain, &digest); !r) {
    if (busy) busy->Done();
    Last(ReportError(W("Не удалось записать файл ") + PathToCp1251(path) + " (" + ReasonAt(path, r.error) +
                     W("). Прежнее содержимое файла не тронуто.")));
    return Over::Refused;
  }
  store_.versions().Wrote(path, std::move(digest));
  list.source = ListSource{path, ListSource::Read::Whole, StampOf(path), 0};
  return Over::Go;
}

void TForm1::ShowSettingCaptions() {
  N3.caption = W("Мин.кол-во букв в словах = ") + std::to_string(MinLetters);
  N4.caption = W("Время Игры = ") + std::to_string(GameMinutes) + W(" мин.");
}

void TForm1::FocusEdit1() {
  if (Edit1.enabled && Edit1.visible) ActiveControl = Focus::Edit1;
}

std::string TForm1::WordCountCaption(const TListBox& list) {
  return W("Кол-во слов = ") + std::to_string(list.items.Count());
}

}  // namespace furba
