// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/editor.h"

#include <string_view>

#include "app/reports.h"
#include "store/files.h"
#include "words/text.h"

namespace furba {
namespace {

// True when the entry's comparison form is `key`. Allocates nothing, so a
// search through a big dictionary costs no allocation per entry.
bool HasComparisonForm(std::string_view entry, std::string_view key) {
  return TrimmedView(entry).size() == key.size() && ComparisonKey(entry).view() == key;
}

}  // namespace

void WordEditor::UpdateCount() { Label1.caption = W("Кол-во Слов = ") + std::to_string(ListBox1.items.Count()); }

bool WordEditor::Open(const std::string& path) {
  ListBox1.items.Clear();
  ListBox1.itemIndex = -1;
  if (const FileResult r = LoadWordList(ListBox1.items, path, fileOps_, versions_); !r) {
    // Never show (and on OK save) an empty list over a file we could not read.
    ReportReadFailure(beeper_, dialogs_, path, r.error);
    return false;
  }
  UpdateCount();
  return true;
}

void WordEditor::ListBox1Click() {
  const int i = ListBox1.itemIndex;
  if (i < 0 || i >= ListBox1.items.Count()) return;
  const std::string old = Trimmed(ListBox1.items.View(i));
  std::string answer = old;
  if (dialogs_.InputBox(W("Редактирование Слова"), W("Введите Слово :"), answer, false)) {
    TrimSpaces(answer);
    if (answer.empty()) {
      beeper_.MessageBeep(kBeepCriticalStop);
      if (dialogs_.MessageBox(BoxKind::Confirmation, W("Удалить слово : ") + old + " ?", BoxButtons::OkCancel) ==
          BoxAnswer::Ok) {
        ListBox1.items.Delete(i);
      }
    } else {
      // The entry being edited takes part in the search like every other one,
      // so a change of case or blanks alone changes nothing.
      const std::string key = ComparisonForm(answer);
      bool duplicate = false;
      for (int k = 0; k < ListBox1.items.Count() && !duplicate; ++k) {
        duplicate = HasComparisonForm(ListBox1.items.View(k), key);
      }
      if (!duplicate) {
        ListBox1.items.Delete(i);
        UpperChar(answer[0]);
        ListBox1.items.Add(answer);
      }
    }
  }
  ListBox1.itemIndex = -1;
  UpdateCount();
}

void WordEditor::BitBtn1Click() {
  std::string answer;
  if (dialogs_.InputBox(W("Новое Слово"), W("Введите Слово :"), answer, false)) {
    TrimSpaces(answer);
    if (!answer.empty()) {
      UpperChar(answer[0]);
      ListBox1.items.Add(answer);
    }
  }
  UpdateCount();
}

}  // namespace furba
