// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/list_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <functional>
#include <string_view>

#include "qt/text.h"

namespace furba::qt {

WordListModel::WordListModel(const WordList& list, QObject* parent) : QAbstractListModel(parent), list_(list) {
  version_ = list_.Version();
}

int WordListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

QVariant WordListModel::data(const QModelIndex& index, int role) const {
  // A handler may have changed the list while a box it shows lets the view
  // repaint: rows past the list's end show empty until the next Sync.
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= list_.Count()) return {};
  return FromCp1251(list_.View(index.row()));
}

bool WordListModel::Sync(bool shown) {
  // While hidden, the list may change at every tick: nothing shows it.
  if (!shown && !shown_) return false;
  if (shown == shown_ && version_ == list_.Version() && rows_ == list_.Count()) return false;
  Reset(shown);
  return true;
}

void WordListModel::Reset(bool shown) {
  beginResetModel();
  shown_ = shown;
  rows_ = shown ? list_.Count() : 0;
  version_ = list_.Version();
  endResetModel();
}

namespace {
// Every entry of a list box has the same height.
class FixedHeightDelegate : public QStyledItemDelegate {
 public:
  FixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
  }

 private:
  int height_;
};
}  // namespace

ListBoxView::ListBoxView(TListBox& box, int itemHeight, QWidget* parent)
    : QListView(parent), box_(box), model_(box.items) {
  setModel(&model_);
  setItemDelegate(new FixedHeightDelegate(itemHeight, this));
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setTextElideMode(Qt::ElideNone);
  // A click takes the keyboard only when it selects an entry (mousePressEvent).
  setFocusPolicy(Qt::TabFocus);
  // On a screen scaled by a fraction (1.5) the entries' area, rounded to the
  // screen's pixels, would cover the bottom line of the frame: it ends one
  // pixel above, and the list's own white fills that pixel.
  setViewportMargins(0, 0, 0, 1);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
    clickedNow_ = true;
    if (!showing_ && i.isValid()) emit chosen(i.row());
  });
}

void ListBoxView::mousePressEvent(QMouseEvent* e) {
  pressCurrent_ = currentIndex();
  doubleClicked_ = false;
  // Only the left button on an entry selects, as in the old list boxes; a click
  // that selects nothing leaves the keyboard where it is (in a game: with the
  // word box, whose Enter must not answer a question about this list).
  if (e->button() != Qt::LeftButton || !indexAt(e->position().toPoint()).isValid()) {
    e->accept();
    return;
  }
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  QListView::mousePressEvent(e);
}

QItemSelectionModel::SelectionFlags ListBoxView::selectionCommand(const QModelIndex& index, const QEvent* e) const {
  // One entry is selected at a time; nothing deselects it but the model.
  if (!index.isValid() || (e && e->type() == QEvent::MouseButtonRelease)) return QItemSelectionModel::NoUpdate;
  return QItemSelectionModel::ClearAndSelect;
}

void ListBoxView::mouseDoubleClickEvent(QMouseEvent* e) {
  // The first click of the pair has chosen the entry already.
  doubleClicked_ = true;
  if (e->button() != Qt::LeftButton || !indexAt(e->position().toPoint()).isValid()) {
    e->accept();
    return;
  }
  QListView::mouseDoubleClickEvent(e);
}

void ListBoxView::mouseReleaseEvent(QMouseEvent* e) {
  clickedNow_ = false;
  if (e->button() != Qt::LeftButton) {
    e->accept();
    return;
  }
  QListView::mouseReleaseEvent(e);
  // Dragging with the button down selects the entry it ends on: chosen too.
  const QModelIndex now = currentIndex();
  if (!clickedNow_ && !doubleClicked_ && !showing_ && e->button() == Qt::LeftButton && now.isValid() &&
      now != pressCurrent_)
    emit chosen(now.row());
}

void ListBoxView::keyPressEvent(QKeyEvent* e) {
  const QModelIndex before = currentIndex();
  // Space chooses the entry at the keyboard position, as a click on it does
  // (Qt's list would only select it).
  if (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier) {
    e->accept();
    if (!showing_ && before.isValid()) emit chosen(before.row());
    return;
  }
  // With no entry selected, an arrow chooses the entry at the keyboard
  // position first, as the first Down after F9 chooses the first word.
  const bool arrow = e->key() == Qt::Key_Down || e->key() == Qt::Key_Up;
  if (arrow && e->modifiers() == Qt::NoModifier && !showing_ && box_.itemIndex < 0 && before.isValid()) {
    e->accept();
    emit chosen(before.row());
    return;
  }
  QListView::keyPressEvent(e);
  const QModelIndex after = currentIndex();
  if (!showing_ && after.isValid() && after != before) emit chosen(after.row());
}

void ListBoxView::ShowSelection() {
  const int i = box_.itemIndex;
  if (i >= 0 && i < model_.rowCount()) {
    const QModelIndex idx = model_.index(i);
    if (currentIndex() != idx || !selectionModel()->isSelected(idx))
      selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
  } else if (selectionModel()->hasSelection()) {
    // No entry selected: the highlight goes, the keyboard position stays.
    selectionModel()->clearSelection();
  }
}

// After the entries were shown anew, the keyboard position is the row it was
// (or the last one), without selecting it.
void ListBoxView::KeepKeyboardRow(int row) {
  if (row < 0 || model_.rowCount() == 0) return;
  const QModelIndex idx = model_.index(std::min(row, model_.rowCount() - 1));
  selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
}

void ListBoxView::Show() {
  const int scroll = verticalScrollBar()->value();
  const int row = currentIndex().row();
  showing_ = true;
  if (model_.Sync(box_.visible)) {
    KeepKeyboardRow(row);
    verticalScrollBar()->setValue(scroll);
  }
  showing_ = false;
  ShowState();
}

void ListBoxView::Reload() {
  showing_ = true;
  model_.Reset(box_.visible);
  showing_ = false;
  ShowState();
}

void ListBoxView::ToFirstRow() {
  if (model_.rowCount() == 0) return;
  showing_ = true;
  selectionModel()->setCurrentIndex(model_.index(0), QItemSelectionModel::NoUpdate);
  scrollToTop();
  showing_ = false;
}

void ListBoxView::ShowState() {
  showing_ = true;
  ShowSelection();
  setVisible(box_.visible);
  setEnabled(box_.enabled);
  showing_ = false;
}

}  // namespace furba::qt
