#include "app/form1.h"

#include "words/cp1251.h"
#include "words/text.h"
#include "words/wordfile.h"

namespace furba {

TForm1::TForm1(Platform& platform, FileOps& fileOps)
    : MP1(platform.effects),
      MP2(platform.music),
      Timer1(platform.timer),
      DlgListWord(platform.dialogs, platform.beeper, W("Слово :"), true),
      DlgMyWord(platform.dialogs, platform.beeper, W("Словарь Программы"), false),
      platform_(platform),
      fileOps_(fileOps),
      passwords_(platform.programDir) {
  ProgramDir = platform.programDir;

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

  MP1.SetOnNotify([this](NotifyResult r) { MP1Notify(r); });
  MP2.SetOnNotify([this](NotifyResult r) { MP2Notify(r); });
}

void TForm1::FormCreate() {
  Playing = false;
  SlowProgram = false;
  Choosing = false;
  WordNumber = 0;
  ListMode = 0;
  Edit1.enabled = false;
  BitBtn1.enabled = false;
  MinLetters = 0;
  GameMinutes = 15;
  AutoExtend = false;
  UseExperience = true;
  SoundOn = true;
  PlayEffect(PathOf("Enter.wav"));
  MusicPlaying = false;
  MusicOn = true;
  LibraryPath = PathOf("Library.txt");
  ShowSettingCaptions();

  const std::string listPath = PathOf("ListWord.txt");
  if (FileThere(listPath) && LoadWordList(ListProg.items, listPath) && ListProg.items.Count() > 0) {
    const std::string first = Trimmed(ListProg.items.View(0));
    if (!first.empty()) {
      WordNumber = 1;
      Label1.caption = first;
    }
  }
  if (FileThere(LibraryPath)) LoadWordList(ListMyWord.items, LibraryPath);
}

bool TForm1::FormCloseQuery() {
  PlayEffect(PathOf("Exit.wav"));
  return Box(BoxKind::Confirmation, W("Ну что, Слабак, сдаешься ?"), BoxButtons::OkCancel) ==
         BoxAnswer::Ok;
}

void TForm1::FormDestroy() { Timer1.SetEnabled(false); }

void TForm1::PlayEffect(const std::string& path) {
  if (SoundOn && !FileThere(path)) NoEffect(path);
  if (SoundOn) {
    effectPath_ = path;
    MP1.SetFileName(ResolveCase(path));
    MP1.Open();
    MP1.Play();
  }
}

void TForm1::PlayTrack(const std::string& path) {
  MusicPlaying = false;
  if (MusicOn && !FileThere(path)) NoTrack(path);
  if (MusicOn) {
    MusicPlaying = true;
    trackPath_ = path;
    MP2.SetFileName(ResolveCase(path));
    MP2.Open();
    MP2.Play();
  }
}

void TForm1::NoEffect(const std::string& path) {
  SoundOn = false;
  Beep(kBeepCriticalStop);
  Box(BoxKind::Information,
      W("НЕ обнаружен файл ") + Utf8ToCp1251(path) + W(". Звуковые эффекты не возможны !"));
}

void TForm1::NoTrack(const std::string& path) {
  MusicOn = false;
  MusicPlaying = false;
  Beep(kBeepCriticalStop);
  Box(BoxKind::Information,
      W("НЕ обнаружен файл ") + Utf8ToCp1251(path) + W(". Музыкальное сопровождение не возможно !"));
}

bool TForm1::SaveList(const WordList& list, const std::string& path) {
  const FileResult r = SaveWordList(list, path, fileOps_);
  if (r) return true;
  platform_.cursor.SetBusy(false);
  Beep(kBeepCriticalStop);
  Box(BoxKind::Error, W("Не удалось записать файл ") + Utf8ToCp1251(path) + " (" +
                          ReasonText(r.error) + W("). Прежнее содержимое файла не тронуто."));
  return false;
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
