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

// The base class comes first and binds a reference to Label1 before that label is constructed, so
// BoardKeeper's constructor may store it but not use it. store_ is declared ahead of the saves,
// dictionary and references that receive it.
TForm1::TForm1(Platform& platform, FileOps& fileOps)
    : BoardKeeper(platform, Label1),
      store_(platform.programDir, fileOps),
      Timer1(platform.timer),
      sound(*this, ProgramDir, platform.effects, platform.music, N19, N20),
      saves(*this, store_),
      dictionary(*this, saves, store_, N22),
      references(*this, saves, store_, sound, fileOps),
      platform_(platform) {
  ProgramDir = platform.programDir;
  DataDir = store_.dir();

  // Components as they are created, before FormCreate runs.
  Image2.visible = false;
  // Set directly, because the board's word is still empty and Become writes this caption only when
  // the word changes. The marks therefore stay until a word is chosen.
  Label1.caption = "?????";
  Label2.visible = false;
  Image3.visible = false;
  Label4.caption = "00:00";
  Label4.visible = false;
  BitBtn1.caption = W("Вставить слово в Список (Enter)");
  ListProg.visible = false;
  ListBuf.visible = false;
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

// Files are settled before they are read: leftovers and an unfinished deletion first, then the
// shipped words, and only then the reference list and the dictionary. Loading earlier could leave
// the lists in memory behind those on disk.
void TForm1::FormCreate() {
  if (!TakeDataFolder()) {
    StartRefused = true;
    return;
  }
  // The board, the settings and the sound switches start from the defaults
  // given where they are declared: one TForm1 a run, and FormCreate once.
  Edit1.enabled = false;
  BitBtn1.enabled = false;
  // Comes before the first effect, since it switches the sound off when the program folder is
  // unknown.
  ReportDataFolder();
  Last(PlayEffect(SoundOf("Enter.wav")));
  dictionary.LibraryPath = PathOf("Library.txt");
  ShowSettingCaptions();

  if (store_.folder().SavesAllowed()) {
    RemoveLeftovers();
    references.RecoverDeletion();
  }
  // New shipped words change the reference list: never while a deletion's
  // journal still waits for the list it knows.
  if (!store_.DeletionUnsettled()) AddShippedWords();
  // A file that is there but cannot be read is told, one box each; its list
  // stays empty and is never saved over it.
  const std::string listPath = PathOf("ListWord.txt");
  if (const FileResult r = saves.LoadList(ListProg.items, listPath); !r) {
    Last(ReportReadFailure(listPath, r.error));
  } else if (ListProg.items.Count() > 0) {
    // Word numbers start at 1, so entry 0 becomes word 1. A blank first entry chooses nothing and
    // leaves the board and Label1 as they were.
    const std::string first = Trimmed(ListProg.items.View(0));
    if (!first.empty()) {
      Board chosen = board();
      chosen.number = 1;
      chosen.word = first;
      Become(std::move(chosen));
    }
  }
  dictionary.Load();
}

bool TForm1::FormCloseQuery() {
  // The answer is the player's whatever happened meanwhile: it closes the window.
  Last(PlayEffect(SoundOf("Exit.wav")));
  // Watch::Nothing keeps Awaited from dropping the answer, so the optional holds a value here, and
  // anything but Ok keeps the window open.
  return Ask(BoxKind::Confirmation, W("Ну что, Слабак, сдаешься ?"), BoxButtons::OkCancel, Watch::Nothing) ==
         BoxAnswer::Ok;
}

void TForm1::FormDestroy() { Timer1.SetEnabled(false); }

// True means the start may go on, not that the lock is held: a folder without saves and a failed
// lock give true as well. Code that needs the lock asks store_.Locked(), as RemoveLeftovers does.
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
  // DataDir ends in '/', which is cut off so that DirOf works on the folder itself and gives its
  // parent: "/x/furba/" is passed as "/x/furba".
  if (store_.folder().own) RemoveSeedLeftovers(DirOf(DataDir.substr(0, DataDir.size() - 1)));
}

void TForm1::FollowDataFolder() {
  std::string from;
  if (!store_.Follow(from)) return;
  // Compared before DataDir changes, since afterwards the two could not be recognised as the same
  // folder. A separate program folder stays as it is, and sounds are still read from there.
  if (ProgramDir == DataDir) ProgramDir = store_.dir();
  DataDir = store_.dir();
  // The dictionary and the password store are given paths of their own and must be told of the
  // move; PathOf asks store_ and needs no update.
  dictionary.LibraryPath = PathOf(kDictionaryName);
  references.passwords().SetProgramDir(DataDir);
  Beep(kBeepAsterisk);
  Last(Tell(BoxKind::Information,
            W("Папку с вашими файлами ") + PathToCp1251(from) +
                W(" переименовали или перенесли, пока шла Фурба. Игра продолжается в ней, там, где "
                  "она теперь: ") +
                PathToCp1251(DataDir) +
                W(". Фурба, запущенная по старому пути, заведет себе новую папку, без ваших слов.")));
}

// The problem is a single value, so at most one box is shown, and each of the texts says that
// nothing will be saved.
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
    // getpwuid gives null for a user id without an account entry, and the bare number is shown
    // then. Its result lies in storage that later calls may overwrite, so the name is copied at
    // once.
    const passwd* pw = ::getpwuid(f.owner);
    const std::string owner = pw != nullptr ? PathToCp1251(pw->pw_name) : std::to_string(f.owner);
    Last(Tell(BoxKind::Error, W("Папку для ваших файлов ") + PathToCp1251(f.wanted) + W(" создала учетная запись ") +
                                  owner +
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

// Must be called again after either setting changes, as the captions hold copies of the values.
// With the defaults, 0 and 15, they end in "0" and "15 мин.".
void TForm1::ShowSettingCaptions() {
  N3.caption = W("Мин.кол-во букв в словах = ") + std::to_string(MinLetters);
  N4.caption = W("Время Игры = ") + std::to_string(GameMinutes) + W(" мин.");
}

// When Edit1 is disabled or hidden, as it is disabled after FormCreate, the call does nothing and
// ActiveControl keeps its earlier value.
void TForm1::FocusEdit1() {
  if (Edit1.enabled && Edit1.visible) ActiveControl = Focus::Edit1;
}

std::string TForm1::WordCountCaption(const TListBox& list) {
  return W("Кол-во слов = ") + std::to_string(list.items.Count());
}

}  // namespace furba
