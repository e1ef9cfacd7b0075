// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing the reference word, and where a click in ListProg goes.
#include "app/form1.h"
#include "store/files.h"
#include "words/cp1251.h"
#include "words/text.h"

namespace furba {

bool TForm1::ShowReferenceList(Board next) {
  // A missing file, like one that cannot be read, empties ListProg: whatever it
  // held (the last game's program list) is not the reference list, and a click
  // must not choose by its positions, nor an addition save it.
  next.prog = ProgList::Reference;
  Become(std::move(next), Lists::Replaced);
  ListProg.items.SetSorted(false);
  Label2.caption.clear();
  Label5.visible = false;
  Label2.visible = true;
  Image2.visible = true;
  ListProg.visible = true;
  ListProg.itemIndex = -1;

  const std::string path = PathOf("ListWord.txt");
  if (const FileResult r = saves.LoadList(ListProg.items, path); !r) {
    // A reference list that could not be read is no list to administer.
    Board none = board();
    none.mode = Mode::None;
    Become(std::move(none));
    Last(ReportReadFailure(path, r.error));
    return false;
  }
  if (ListProg.items.source.read == ListSource::Read::Missing) {
    Beep(kBeepCriticalStop);
    // The mode goes on with an empty list, while its board stands.
    return Tell(BoxKind::Error, W("Программе НЕ известен Список Слов-Эталонов для Игры !!!"));
  }
  return true;
}

void TForm1::N14Click() {
  if (Playing()) return;
  if (ListMode() != Mode::None) {
    Beep(kBeepCriticalStop);
    Last(Tell(BoxKind::Error, W("Список Слов-Эталонов - в режиме Редактирования. Выберете Stop !")));
    return;
  }
  Board next = board();
  next.mode = Mode::None;
  next.number = 0;
  next.choosing = true;
  Last(ShowReferenceList(std::move(next)));
}

void TForm1::ListProgClick() {
  if (Playing()) return;
  const int i = ListProg.itemIndex;
  if (i < 0 || i >= ListProg.items.Count()) return;
  if (ListMode() != Mode::None) {
    if (Choosing()) return;
    if (ListMode() == Mode::Deleting) DeleteBranch();
    if (ListMode() == Mode::Editing) EditBranch();
    return;
  }
  if (!Choosing()) return;
  const std::string w = Trimmed(ListProg.items.View(i));
  if (w.empty()) return;  // a blank line: the previous choice stands
  Board chosen = board();
  chosen.number = i + 1;
  chosen.word = w;
  Become(std::move(chosen));
}

}  // namespace furba
