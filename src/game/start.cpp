// SPDX-License-Identifier: GPL-3.0-or-later
// "Старт": clears the board, loads the program's stored list for the chosen
// word, offers to resume the player's saved game, starts the music, lets the
// program search its dictionary (unless it is slow) and starts the clock.
#include <cerrno>
#include <new>

#include "app/form1.h"
#include "game/common.h"
#include "words/cp1251.h"
#include "words/text.h"
#include "words/wordfile.h"

namespace furba {

void TForm1::ClearBoard() {
  ListBuf.items.Clear();
  ListProg.items.Clear();
  ListUser.items.Clear();
  // An emptied list has no selected entry.
  ListBuf.itemIndex = ListProg.itemIndex = ListUser.itemIndex = -1;
  DropSearchIndex();
  lastGame_ = LastGame{};
  ++listsGeneration_;
}

void TForm1::N2Click() {
  if (Playing) return;
  BusyCursor busy = Hourglass();
  ListMode = kListNone;
  ScanIndex = -1;
  ClearBoard();
  Label2.visible = Image2.visible = ListProg.visible = false;
  Label3.caption.clear();
  Label6.caption.clear();
  Label4.caption = "00:00";
  Label4.visible = Label6.visible = Image3.visible = Label5.visible = true;
  if (WordNumber <= 0) {
    busy.Done();  // the start stops here
    Beep(kBeepCriticalStop);
    Box(BoxKind::Error, W("НЕ задано СЛОВО для игры !!!"));
    return;
  }
  Choosing = false;
  ListProg.items.SetSorted(true);

  // The word this game belongs to, and its stored list as loaded.
  LastGame game;
  game.valid = true;
  game.number = WordNumber;
  game.word = Label1.caption;
  // The start goes on after a box only if nobody took the board, chose
  // another word or entered a mode meanwhile.
  const Ticket ticket = BoardTicket();

  const std::string programPath = PathOf(ProgramListName(WordNumber));
  if (FileThere(programPath)) {
    std::string bytes;
    FileStamp stamp;
    const FileResult r = ReadFileBytes(programPath, bytes, fileOps_, &stamp);
    versions_.Read(programPath, r, bytes, stamp);
    if (!r) {
      busy.Done();
      ReportReadFailure(programPath, r.error);
      return;
    }
    if (const FileVersion* read = versions_.Known(programPath)) game.storedDigest = read->digest;
    try {
      game.storedList = bytes;
      ParseWordFile(std::move(bytes), ListProg.items);
    } catch (const std::bad_alloc&) {
      ListProg.items.Clear();
      busy.Done();
      ReportReadFailure(programPath, ENOMEM);
      return;
    }
  } else {
    Beep(kBeepCriticalStop);
    Box(BoxKind::Information, W("Программе НЕ известно это Слово-Эталон !!!"));
    if (!ticket.Stands()) return;
  }

  const std::string playerPath = PathOf(PlayerListName(WordNumber));
  if (FileThere(playerPath)) {
    const BoxAnswer resume = Box(BoxKind::Confirmation,
                                 W("Внимание ! Программа обнаружила на диске Вашу Игру для этого "
                                   "слова. Вы желаете ее возобновить ?"),
                                 BoxButtons::OkCancel);
    if (!ticket.Stands()) return;
    if (resume == BoxAnswer::Ok) {
      if (const FileResult r = LoadList(ListUser.items, playerPath); !r) {
        busy.Done();
        ReportReadFailure(playerPath, r.error);
        return;
      }
      DropOutOfPlay(ListUser.items);
    }
  }
  Label3.caption = WordCountCaption(ListUser);
  Playing = true;
  lastGame_ = std::move(game);

  TrackNumber = 1;
  // A missing track shows a box; the game must still be this one and running.
  const Ticket running = BoardTicket();
  PlayTrack(SoundOf("Canon.mid"));
  if (!running.Stands()) return;

  StartSearchIndex();
  if (!SlowProgram) SearchWholeDictionary();
  BitBtn1.enabled = Edit1.enabled = true;
  FocusEdit1();
  ScanIndex = -1;
  StartTick = NowTick = platform_.ticks.GetTickCount();
  Timer1.SetEnabled(true);
}

}  // namespace furba
