// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's box texts that many tests expect, in UTF-8, with the path as the
// box shows it and the reason as ReasonText or ReadReasonText gives it.
#include <string>

namespace furba::test {

// What every box about an unsettled deletion adds at start-up: until the
// files are put right, no LWP or LWU file is read or written.
inline const std::string kWordFilesHeldMeanwhile =
    " А пока Программа файлы LWP и LWU не читает и не пишет: в Игре Ваши слова останутся только в окне.";
// Why a save or a read of an LWP or LWU file is refused meanwhile.
inline std::string WordFilesHeld(const std::string& journal) {
  return "прошлое удаление Слова-Эталона не доведено до конца, и пока неизвестно, какой файл LWP и LWU какому "
         "слову принадлежит, Программа их не читает и не пишет. Ваши слова остались в окне. Наведите порядок в "
         "файлах LWP и LWU вручную и сотрите файл " +
         journal +
         " (или перезапустите Игру: она доведет удаление до конца, если Список Слов-Эталонов - тот, что был до "
         "него или после).";
}

// A save that failed: the file is as it was.
inline std::string SaveFailed(const std::string& path, const std::string& reason) {
  return "Не удалось записать файл " + path + " (" + reason + "). Прежнее содержимое файла не тронуто.";
}
// A word file that is there but could not be read.
inline std::string ReadFailed(const std::string& path, const std::string& reason) {
  return "Не удалось прочитать файл " + path + " (" + reason + ").";
}
// A save refused over a list whose file could not be read.
inline std::string NotRead(const std::string& path) {
  return "Файл " + path +
         " Программа так и НЕ смогла прочитать, поэтому записывать его НЕ будет, а то "
         "пропадут все слова, что в нем есть ! Файл остался как был.";
}
// The question before a save over a file another program changed since.
inline std::string OverwriteQuestion(const std::string& path) {
  return "Файл " + path +
         " изменила другая программа после того, как игра его прочитала. Записать поверх него Ваши слова ?";
}
// A sound effect or a track that is not there.
inline std::string MissingEffect(const std::string& path) {
  return "НЕ обнаружен файл " + path + ". Звуковые эффекты не возможны !";
}
inline std::string MissingTrack(const std::string& path) {
  return "НЕ обнаружен файл " + path + ". Музыкальное сопровождение не возможно !";
}
// The music without a SoundFont to play it with.
inline constexpr const char kNoSoundFont[] =
    "Оркестр не явился: не найден SoundFont - набор инструментов General MIDI, без которого музыку не сыграть "
    "(его ставит пакет timgm6mb-soundfont). Музыкальное сопровождение не возможно !";
// A deletion of a reference word that stopped at `what` ("Не удалось удалить
// файл ..."), with every file back in its place.
inline std::string NotDeleted(const std::string& what, const std::string& reason) {
  return what + " (" + reason + "). Слово НЕ удалено, все файлы остались как были.";
}
// The answer to a wrong edit password.
inline constexpr const char kWrongPassword[] = "Остынь ! Детка !";
// A game start on a word without a program list.
inline constexpr const char kUnknownReference[] = "Программе НЕ известно это Слово-Эталон !!!";
// A game the program won.
inline constexpr const char kProgramWins[] = "Эх ты, - ФУРБА !  Не забудь Слона забрать ...";
// The awards step's first question.
inline constexpr const char kSure[] = "Внимание ! Вы уверены в том, что у Вас все слова ПРАВИЛЬНЫЕ ?";
// Awards asked for after the reference word changed.
inline constexpr const char kListChanged[] =
    "Не хитри, Малявка ! Слово-Эталон или его Список уже не те, что были в Игре. Слонов не будет !";

// The reasons a box gives for what failed.
inline constexpr const char kIoFailed[] = "ошибка ввода-вывода";
inline constexpr const char kNoWriteRight[] = "нет прав на запись";
inline constexpr const char kNoSpace[] = "на диске нет места";
inline constexpr const char kFifoNotFile[] = "это именованный канал (FIFO), а не файл";
inline constexpr const char kFolderNotFile[] = "это папка, а не файл";

}  // namespace furba::test
