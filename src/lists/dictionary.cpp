// SPDX-License-Identifier: GPL-3.0-or-later
// The program's dictionary: its load, its editor, switching its automatic
// extension, and the words it learns at the awards step.
#include "lists/dictionary.h"

#include <string_view>
#include <unordered_set>

#include "store/files.h"
#include "store/versions.h"
#include "words/cp1251.h"
#include "words/text.h"

namespace furba {

namespace {

// Takes words just learnt out of the list again. They were new words, so no
// other entry holds the same bytes.
void Unlearn(WordList& list, const std::vector<std::string>& added) {
  const std::unordered_set<std::string_view> words(added.begin(), added.end());
  std::vector<char> drop(static_cast<size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) drop[static_cast<size_t>(i)] = words.count(list.View(i)) ? 1 : 0;
  KeepUnmarked(list, drop);
}

}  // namespace

Dictionary::Dictionary(BoardKeeper& board, Saves& saves, Store& store, TMenuItem& autoItem)
    : DlgMyWord(board.platform().dialogs, board.platform().beeper, W("Словарь Программы"), false, store.ops(),
                &store.versions()),
      board_(board),
      saves_(saves),
      store_(store),
      autoItem_(autoItem) {
  ListMyWord.visible = false;
}

bool Dictionary::Edit(const std::string& path) {
  DlgMyWord.Caption = W("Словарь Программы");
  return DlgMyWord.Edit(path, [this](WordList& list, const std::string& p) { return saves_.SaveEdited(list, p); });
}

bool Dictionary::Load() {
  const FileResult r = saves_.LoadList(ListMyWord.items, LibraryPath);
  const FileVersion* read = store_.versions().Known(LibraryPath);
  base_ = r && read != nullptr ? read->digest : std::string();
  if (!r) BoardKeeper::Last(board_.ReportReadFailure(LibraryPath, r.error));
  return static_cast<bool>(r);
}

void Dictionary::N23Click() {
  // Also during a game: the dictionary in memory changes only once the editor
  // has saved the file.
  if (!Edit(LibraryPath)) return;
  if (!Load()) {
    // The file was written from the editor's list a moment ago: play on with
    // that; its last read failed, so it is not saved over the file.
    ListMyWord.items = DlgMyWord.ListBox1.items;
  }
}

void Dictionary::N22Click(const std::function<bool()>& passwordCheck) {
  if (board_.Playing()) return;
  if (autoItem_.checked) {
    autoItem_.checked = false;
    AutoExtend = false;
    return;
  }
  if (!passwordCheck()) return;
  autoItem_.checked = true;
  AutoExtend = true;
}

bool Dictionary::Unsaveable() {
  if (!AutoExtend) return false;
  const FileVersions::Now library = store_.versions().Compare(LibraryPath, store_.ops());
  return (library == FileVersions::Now::Unread || library == FileVersions::Now::Unreadable) &&
         !saves_.MayWriteOver(LibraryPath);
}

bool Dictionary::LearnAndSave(const std::function<std::vector<std::string>(WordList&)>& learn, BusyCursor& busy) {
  const std::vector<std::string> learnt = learn(ListMyWord.items);
  if (learnt.empty()) return true;
  std::unordered_set<std::string> learntKeys;
  for (const std::string& w : learnt) learntKeys.insert(ComparisonForm(w));
  const auto inBase = [&](std::string_view key) { return learntKeys.count(std::string(key)) == 0; };
  if (!saves_.SaveGrown(ListMyWord.items, LibraryPath, base_, inBase, busy)) {
    Unlearn(ListMyWord.items, learnt);
    return false;
  }
  if (const FileVersion* saved = store_.versions().Known(LibraryPath)) base_ = saved->digest;
  return true;
}

}  // namespace furba
