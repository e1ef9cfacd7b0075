// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a game, by "Стоп" or by the clock: the program's full list is
// kept for the awards step, the revealed part is shown beside the player's
// list, the player's list is saved and the verdict given.
#include <vector>

#include "app/form1.h"
#include "store/files.h"
#include "words/cp1251.h"
#include "words/text.h"

namespace furba {

void TForm1::N8Click() {
  Board stopped = board();
  stopped.choosing = false;
  stopped.mode = Mode::None;
  Become(std::move(stopped));
  if (Playing()) Last(EndGame());
}

bool TForm1::EndGame() {
  Timer1.SetEnabled(false);
  BusyCursor busy = Hourglass();
  // A missing sound shows a box; if the game was ended meanwhile, it is over.
  if (!PlayEffect(SoundOf("Victoria.wav"))) return false;

  ListBuf.items.Clear();
  DropSearchIndex(true);
  if (ListProg.items.Count() > 0) {
    std::vector<std::string> full;
    full.reserve(static_cast<size_t>(ListProg.items.Count()));
    for (int i = 0; i < ListProg.items.Count(); ++i) full.push_back(Trimmed(ListProg.items.View(i)));
    ListBuf.items.AddMany(full);

    DropOutOfPlay(ListProg.items);
    int keep = ListProg.items.Count();
    if (ListUser.items.Count() < ListProg.items.Count()) keep = ListUser.items.Count() + 1;
    // The list is sorted: the revealed words are its last `keep` entries.
    ListProg.items.DeleteRange(0, ListProg.items.Count() - keep);
  }
  const bool programWins = ListUser.items.Count() < ListProg.items.Count();

  BitBtn1.enabled = Edit1.enabled = false;
  Label4.visible = Label6.visible = Image3.visible = Label5.visible = false;
  Board over = board();
  over.playing = false;
  Become(std::move(over));
  Label2.visible = Image2.visible = ListProg.visible = true;
  Label2.caption = WordCountCaption(ListProg);
  Label3.caption = WordCountCaption(ListUser);
  lastGame_.revealed = ListProg.items;
  // The game is over even when the player's list is not saved: a box has
  // told why, the words stay in the window for the awards step or the next
  // game end, and the verdict still follows.
  const auto saved = Awaited(
      [&] { return saves.SaveList(ListUser.items, PathOf(PlayerListName(WordNumber())), SaveOf::Board, &busy); });
  busy.Done();
  if (!saved) return false;

  Beep(kBeepAsterisk);
  // A box about a missing sound lets another game start: the verdict is this one's.
  if (!PlayEffect(SoundOf(programWins ? "AblBla.wav" : "Exit.wav"))) return false;
  return Tell(BoxKind::Information, programWins
                                        ? std::string(W("Эх ты, - ФУРБА !  Не забудь Слона забрать ..."))
                                        : std::string(W("А ты, вообще-то, ничего !  Не забудь Слона забрать ...")));
}

}  // namespace furba
