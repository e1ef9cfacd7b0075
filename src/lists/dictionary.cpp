// SPDX-License-Identifier: GPL-3.0-or-later
// The program's dictionary: its editor, and switching its automatic extension.
#include "app/form1.h"
#include "store/files.h"
#include "store/versions.h"
#include "words/cp1251.h"
#include "words/text.h"

namespace furba {

bool TForm1::EditDictionary(const std::string& path) {
  DlgMyWord.Caption = W("Словарь Программы");
  return DlgMyWord.Edit(path, [this](WordList& list, const std::string& p) { return saves.SaveEdited(list, p); });
}

bool TForm1::LoadDictionary() {
  const FileResult r = saves.LoadList(ListMyWord.items, LibraryPath);
  const FileVersion* read = store_.versions().Known(LibraryPath);
  libraryBase_ = r && read != nullptr ? read->digest : std::string();
  if (!r) Last(ReportReadFailure(LibraryPath, r.error));
  return static_cast<bool>(r);
}

void TForm1::N23Click() {
  // Also during a game: the dictionary in memory changes only once the editor
  // has saved the file.
  if (!EditDictionary(LibraryPath)) return;
  if (!LoadDictionary()) {
    // The file was written from the editor's list a moment ago: play on with
    // that; its last read failed, so it is not saved over the file.
    ListMyWord.items = DlgMyWord.ListBox1.items;
  }
}

void TForm1::N22Click() {
  if (Playing()) return;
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
