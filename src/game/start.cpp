// SPDX-License-Identifier: GPL-3.0-or-later
// "Старт": clears the board, loads the program's stored list for the chosen
// word, offers to resume the player's saved game, starts the music, lets the
// program search its dictionary (unless it is slow) and starts the clock.
#include <cerrno>
#include <new>

#include "app/form1.h"
#include "store/files.h"
#include "words/cp1251.h"
#include "words/text.h"

namespace furba {

void TForm1::ClearBoard() {
  ListBuf.items.Clear();
  ListProg.items.Clear();
  ListUser.items.Clear();
  // An emptied list has no selected entry.
  ListBuf.itemIndex = ListProg.itemIndex = ListUser.itemIndex = -1;
  DropSearchIndex();
  lastGame_ = LastGame{};
  Board cleared = board();
  cleared.mode = Mode::None;
  Become(std::move(cleared), Lists::Replaced);
}

void TForm1::ShowClock() {
  Label2.visible = Image2.visible = ListProg.visible = false;
  Label3.caption.clear();
  Label6.caption.clear();
  Label4.caption = "00:00";
  Label4.visible = Label6.visible = Image3.visible = Label5.visible = true;
}

bool TForm1::ReadFailureStopsStart(BusyCursor& busy, const std::string& path, int error) {
  busy.Done();
  Last(ReportReadFailure(path, error));
  return false;
}

bool TForm1::LoadStoredList(LastGame& game, BusyCursor& busy) {
  const std::string path = PathOf(ProgramListName(game.number));
  if (store_.ReadHold(path) != Store::Hold::None) {
    // Which stored list is this word's is not known: the game is played on
    // the dictionary alone, and nothing of the word's files is touched.
    busy.Done();
    Beep(kBeepCriticalStop);
    return Tell(BoxKind::Information, W("Игра пойдет без списков с диска: ") + saves.WordFilesHeldText());
  }
  if (!FileThere(path)) {
    // No list now is a version too: one another program writes meanwhile is its.
    store_.Look(path);
    Beep(kBeepCriticalStop);
    return Tell(BoxKind::Information, W("Программе НЕ известно это Слово-Эталон !!!"));
  }
  std::string bytes;
  const FileResult r = store_.Read(path, bytes);
  if (!r) return ReadFailureStopsStart(busy, path, r.error);
  if (const FileVersion* read = store_.versions().Known(path)) game.storedDigest = read->digest;
  try {
    game.storedList = bytes;
    ParseWordFile(std::move(bytes), ListProg.items);
  } catch (const std::bad_alloc&) {
    ListProg.items.Clear();
    return ReadFailureStopsStart(busy, path, ENOMEM);
  }
  return true;
}

bool TForm1::ResumePlayerList(int32_t number, BusyCursor& busy) {
  const std::string path = PathOf(PlayerListName(number));
  if (store_.ReadHold(path) != Store::Hold::None) return true;
  if (!FileThere(path)) {
    store_.Look(path);
    return true;
  }
  const std::optional<BoxAnswer> resume = Ask(BoxKind::Confirmation,
                                              W("Внимание ! Программа обнаружила на диске Вашу Игру для этого "
                                                "слова. Вы желаете ее возобновить ?"),
                                              BoxButtons::OkCancel);
  if (!resume) return false;
  if (*resume != BoxAnswer::Ok) {
    // The saved game stays on disk as it is now; a file another program
    // writes over it during this game is that program's.
    store_.Look(path);
    return true;
  }
  if (const FileResult r = saves.LoadList(ListUser.items, path); !r) return ReadFailureStopsStart(busy, path, r.error);
  DropOutOfPlay(ListUser.items);
  return true;
}

void TForm1::BeginGame(LastGame game) {
  Label3.caption = WordCountCaption(ListUser);
  Board playing = board();
  playing.playing = true;
  Become(std::move(playing));
  lastGame_ = std::move(game);

  // A missing track shows a box; the game must still be this one and running.
  if (!sound.StartMusic()) return;

  StartSearchIndex();
  if (!SlowProgram) SearchWholeDictionary();
  BitBtn1.enabled = Edit1.enabled = true;
  FocusEdit1();
  ScanIndex = -1;
  StartTick = NowTick = platform_.ticks.GetTickCount();
  Timer1.SetEnabled(true);
}

// Each step stops the start by returning false after its box has told why;
// a box that stops it comes after the hourglass ended.
void TForm1::N2Click() {
  if (Playing()) return;
  BusyCursor busy = Hourglass();
  ScanIndex = -1;
  ClearBoard();
  ShowClock();
  if (WordNumber() <= 0) {
    busy.Done();
    Beep(kBeepCriticalStop);
    Last(Tell(BoxKind::Error, W("НЕ задано СЛОВО для игры !!!")));
    return;
  }
  Board game = board();
  game.choosing = false;
  game.prog = ProgList::Game;
  Become(std::move(game));
  ListProg.items.SetSorted(true);

  // The word this game belongs to, and its stored list as loaded.
  LastGame started;
  started.valid = true;
  started.number = WordNumber();
  started.word = board().word;
  // The start goes on after a box only while nobody took the board, chose
  // another word or entered a mode meanwhile.
  if (!LoadStoredList(started, busy)) return;
  if (!ResumePlayerList(started.number, busy)) return;
  BeginGame(std::move(started));
}

}  // namespace furba
