// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A list box on screen: a view over a TListBox's item list. The model shows the
// list's entries as they are; nothing is copied per word, so a dictionary of
// millions of words opens as fast as a short list.
#include <QAbstractListModel>
#include <QListView>

#include "platform/models.h"

namespace furba::qt {

class WordListModel : public QAbstractListModel {
 public:
  explicit WordListModel(const WordList& list, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // Shows the list anew when its entries changed since the last call, or it
  // was shown or hidden since; true when it did. A hidden list has no rows, so
  // that nothing (a screen reader neither) can read what it holds.
  bool Sync(bool shown);
  // Shows the list anew whatever it holds.
  void Reset(bool shown);

 private:
  const WordList& list_;
  int rows_ = 0;  // the count the views know; the list may change before Sync
  uint64_t version_ = 0;
  bool shown_ = false;
};

// The view of one TListBox. A mouse click, Space or a keyboard move onto an
// entry is reported as chosen(row); changes made by Show() report nothing. The
// highlight is the model's selected entry: a right click, a click below the
// last entry or a Ctrl+click on the highlight changes nothing, and a click that
// selects nothing leaves the keyboard where it was. With no entry selected, the
// keyboard position stays where it was, and the first arrow key chooses the
// entry there.
class ListBoxView : public QListView {
  Q_OBJECT
 public:
  ListBoxView(TListBox& box, int itemHeight, QWidget* parent);
  // Follows the model: entries, selected entry, visible, enabled.
  void Show();
  // Shows the entries anew even when they look unchanged.
  void Reload();
  // The keyboard position goes to the first entry, which shows at the top.
  void ToFirstRow();
  TListBox& box() { return box_; }

 signals:
  void chosen(int row);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* e = nullptr) const override;

 private:
  void ShowSelection();
  void ShowState();
  void KeepKeyboardRow(int row);
  TListBox& box_;
  WordListModel model_;
  bool showing_ = false;
  QPersistentModelIndex pressCurrent_;  // the selected entry when the button went down
  bool clickedNow_ = false;             // the release ended in a click
  bool doubleClicked_ = false;          // the release ends a double click
};

}  // namespace furba::qt
