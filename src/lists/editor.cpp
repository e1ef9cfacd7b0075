#include "lists/editor.h"

#include "words/cp1251.h"
#include "words/text.h"
#include "words/wordfile.h"

namespace furba {

void WordEditor::UpdateCount() {
  Label1.caption = W("Кол-во Слов = ") + std::to_string(ListBox1.items.Count());
}

bool WordEditor::Open(const std::string& path) {
  ListBox1.items.Clear();
  ListBox1.itemIndex = -1;
  if (FileThere(path)) {
    if (const FileResult r = LoadWordList(ListBox1.items, path); !r) {
      beeper_.MessageBeep(kBeepCriticalStop);
      dialogs_.MessageBox(BoxKind::Error,
                          W("Не удалось прочитать файл ") + Utf8ToCp1251(path) + " (" +
                              ReasonText(r.error) + ").",
                          BoxButtons::Ok);
      return false;
    }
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
      if (dialogs_.MessageBox(BoxKind::Confirmation, W("Удалить слово : ") + old + " ?",
                              BoxButtons::OkCancel) == BoxAnswer::Ok) {
        ListBox1.items.Delete(i);
      }
    } else {
      const std::string key = ComparisonForm(answer);
      bool duplicate = false;
      for (int k = 0; k < ListBox1.items.Count() && !duplicate; ++k) {
        const std::string entry = Trimmed(ListBox1.items.View(k));
        duplicate = !entry.empty() && ComparisonForm(entry) == key;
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
