// SPDX-License-Identifier: GPL-3.0-or-later
// The player's words: submitting a typed word, and deleting one from the list.
#include "app/form1.h"
#include "words/cp1251.h"
#include "words/text.h"

namespace furba {

bool TForm1::AddPlayerWord() {
  bool accepted = false;
  if (Playing()) {
    const std::string typed = ShortString(Edit1.text);
    if (Trimmed(typed).empty()) {
      Beep(kBeepDefault);
    } else {
      const std::string shown = DisplayForm(typed);
      const std::string reference = ComparisonForm(ShortString(board().word));
      const std::string word = ComparisonForm(shown);
      std::string refusal;
      BoxKind kind = BoxKind::Error;
      if (!CanCompose(word, reference)) {
        refusal = W("НЕ правильное слово : ");
        kind = BoxKind::Information;
      } else if (ListUser.items.IndexOfWord(word) >= 0) {
        refusal = W("Такое слово уже есть : ");
      } else if (static_cast<int>(shown.size()) < MinLetters) {
        refusal = W("Бестолочь ! Это слово - слишком короткое : ");
      }
      if (refusal.empty()) {
        ListUser.items.Add(shown);
        Edit1.text.clear();
        Label3.caption = WordCountCaption(ListUser);
        accepted = true;
      } else {
        Beep(kBeepAsterisk);
        if (PlayEffect(SoundOf("Toilet.wav"))) Last(Tell(kind, refusal + shown));
      }
    }
  }
  // A tick may have ended the game while a box was open; then Edit1 is
  // disabled and keeps no focus.
  FocusEdit1();
  return accepted;
}

void TForm1::BitBtn1Click() {
  if (Playing()) AddPlayerWord();
}

void TForm1::N10Click() {
  if (Playing()) AddPlayerWord();
}

void TForm1::ListUserClick() {
  const int index = ListUser.itemIndex;
  if (index < 0 || index >= ListUser.items.Count()) return;
  const bool wasPlaying = Playing();
  const std::string entry = ListUser.items.Get(index);
  Beep(kBeepQuestion);
  // The game may have ended meanwhile; the deletion is still carried out, on
  // the entry the player saw, unless a new game took the lists over. A word
  // the player added meanwhile may have moved it.
  const std::optional<BoxAnswer> answer = Ask(BoxKind::Confirmation,
                                              W("Внимание ! Вы желаете удалить это слово из Списка ") + entry + " ?",
                                              BoxButtons::OkCancel, Watch::Lists);
  // A deleted entry takes its highlight with it; otherwise the entry stays
  // selected, as the player left it.
  if (answer == BoxAnswer::Ok && index < ListUser.items.Count() && ListUser.items.View(index) == entry) {
    ListUser.items.Delete(index);
    ListUser.itemIndex = -1;
  }
  if (wasPlaying) FocusEdit1();
  Label3.caption = WordCountCaption(ListUser);
}

}  // namespace furba
