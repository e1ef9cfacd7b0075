// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The logic of the two word-list editor dialogs (the program's list for one
// reference word, and the dictionary): a sorted list, a count line, change or
// delete on a click, "Дополнить", OK saves and Cancel drops the changes.
#include <string>
#include <type_traits>
#include <utility>

#include "platform/models.h"
#include "platform/platform.h"
#include "store/fileops.h"
#include "store/versions.h"
#include "words/cp1251.h"

namespace furba {

class WordEditor {
 public:
  // `versions`, if given, records the version of every file the editor reads.
  WordEditor(Dialogs& dialogs, Beeper& beeper, std::string initialCaption, bool focusOk,
             FileOps& fileOps = RealFileOps(), FileVersions* versions = nullptr)
      : Caption(std::move(initialCaption)),
        FocusOk(focusOk),
        dialogs_(dialogs),
        beeper_(beeper),
        fileOps_(fileOps),
        versions_(versions) {
    Label1.caption = W("Всего Слов = ");  // until the first opening replaces it
    BitBtn1.caption = W("Дополнить");
  }

  TListBox ListBox1{true};
  TLabel Label1;    // the count line
  TBitBtn BitBtn1;  // adds a word
  std::string Caption;
  const bool FocusOk;  // the word-list editor names OKBtn as its focus; both end up there

  // Loads the file (a missing one gives an empty list), shows the dialog and, on
  // OK, saves the list. `save` does the saving and tells why it did not
  // itself: Yes, Failed, or Kept when the player chose to keep a file
  // another program changed, which shows the dialog again with the list as
  // it was edited.
  enum class Saved { Yes, Failed, Kept };
  template <typename Save>
  bool Edit(const std::string& path, Save&& save);

  void ListBox1Click();  // change or delete the selected entry
  void BitBtn1Click();   // Дополнить
  void UpdateCount();
  Dialogs& dialogs() { return dialogs_; }
  Beeper& beeper() { return beeper_; }

 private:
  bool Open(const std::string& path);
  Dialogs& dialogs_;
  Beeper& beeper_;
  FileOps& fileOps_;
  FileVersions* versions_;
};

template <typename Save>
bool WordEditor::Edit(const std::string& path, Save&& save) {
  if (!Open(path)) return false;
  for (;;) {
    if (!dialogs_.ShowEditor(*this)) return false;
    if constexpr (std::is_same_v<decltype(save(ListBox1.items, path)), bool>) {
      return save(ListBox1.items, path);  // a save that only goes or fails
    } else {
      const Saved saved = save(ListBox1.items, path);
      if (saved != Saved::Kept) return saved == Saved::Yes;
    }
  }
}

}  // namespace furba
