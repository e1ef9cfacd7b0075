// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The word-list editor dialogs on screen: TDlgListWord (a reference word's
// program list) and TDlgMyWord (the dictionary), both an EditorDialog that
// shows a WordEditor and sends it the clicks.
#include <QDialog>

class QLabel;
class QPushButton;

namespace furba {
class WordEditor;
}

namespace furba::qt {

class ListBoxView;

class EditorDialog : public QDialog {
  Q_OBJECT
 public:
  static constexpr QSize kListWordSize{318, 409};
  static constexpr QSize kMyWordSize{317, 408};

  EditorDialog(WordEditor& editor, QSize clientSize, QWidget* parent);
  WordEditor& editor() { return editor_; }
  // Shows the dialog modally until it is closed; true on OK.
  bool Run();
  // Follows the editor: caption, count line, list.
  void Refresh();

  ListBoxView* list() const { return list_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* addButton() const { return add_; }
  QLabel* countLabel() const { return count_; }

 private:
  void ShowTexts();
  WordEditor& editor_;
  QLabel* count_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QPushButton* add_;
  ListBoxView* list_;
};

// The word-list editor: a reference word's program list.
class TDlgListWord : public EditorDialog {
  Q_OBJECT
 public:
  TDlgListWord(WordEditor& editor, QWidget* parent);
};

// The dictionary editor.
class TDlgMyWord : public EditorDialog {
  Q_OBJECT
 public:
  TDlgMyWord(WordEditor& editor, QWidget* parent);
};

}  // namespace furba::qt
