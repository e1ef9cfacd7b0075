// SPDX-License-Identifier: GPL-3.0-or-later
// The program's dictionary: its editor, and switching its automatic extension.
#include "app/form1.h"
#include "words/cp1251.h"
#include "words/text.h"
#include "words/wordfile.h"

namespace furba {

bool TForm1::EditDictionary(const std::string& path) {
  DlgMyWord.Caption = W("Словарь Программы");
  return DlgMyWord.Edit(path, [this](WordList& list, const std::string& p) {
    return SaveList(list, p);
  });
}

void TForm1::N23Click() {
  // Also during a game: the dictionary in memory changes only once the editor
  // has saved the file.
  if (!EditDictionary(LibraryPath)) return;
  if (const FileResult r = LoadWordList(ListMyWord.items, LibraryPath, fileOps_); !r) {
    // The file was written from the editor's list a moment ago: play on with
    // that, but its last read failed, so it is not saved over the file.
    const ListSource failed = ListMyWord.items.source;
    ListMyWord.items = DlgMyWord.ListBox1.items;
    ListMyWord.items.source = failed;
    ReportReadFailure(LibraryPath, r.error);
  }
}

void TForm1::N22Click() {
  if (Playing) return;
  if (N22.checked) {
    N22.checked = false;
    AutoExtend = false;
    return;
  }
  if (!PasswordCheck()) return;
  N22.checked = true;
  AutoExtend = true;
}

}  // namespace furba
