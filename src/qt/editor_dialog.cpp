// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/editor_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "lists/editor.h"
#include "qt/accessible.h"
#include "qt/guard.h"
#include "qt/list_view.h"
#include "qt/look.h"
#include "qt/startup.h"
#include "qt/text.h"

namespace furba::qt {

EditorDialog::EditorDialog(WordEditor& editor, QSize clientSize, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowSystemMenuHint),
      editor_(editor) {
  setModal(true);
  setFixedSize(clientSize);
  setFont(SansSerif11(true));
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, Qt::black);
  pal.setColor(QPalette::ButtonText, Qt::black);
  setPalette(pal);

  new BevelFrame(this, {8, 8, 300, 337}, false, false, false);
  // The list lies in a pane of its own, as large as the dialog, under every
  // other control: for a screen reader (accessible.h).
  auto* pane = new ListPane(this);
  pane->setGeometry(QRect(QPoint(0, 0), clientSize));
  count_ = MakeLabel(this, {8, 352, 297, 13}, SansSerif11(true), Qt::AlignLeft | Qt::AlignTop, Qt::white, kBlue);
  count_->setText(FromCp1251(editor_.Label1.caption));

  // Enter presses the button that has the focus (Cancel cancels, "Дополнить"
  // asks for another word); anywhere else it presses OK, the default button.
  ok_ = new QPushButton(StandardButtonText(QDialogButtonBox::Ok), this);
  ok_->setGeometry(8, 368, 77, 33);
  ok_->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  ok_->setAutoDefault(true);
  ok_->setDefault(true);
  cancel_ = new QPushButton(StandardButtonText(QDialogButtonBox::Cancel), this);
  cancel_->setGeometry(232, 368, 77, 33);
  cancel_->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  cancel_->setAutoDefault(true);
  add_ = new QPushButton(FromCp1251(editor_.BitBtn1.caption), this);
  add_->setGeometry(96, 368, 121, 33);
  add_->setIcon(DocumentIcon());
  add_->setAutoDefault(true);
  list_ = new ListBoxView(editor_.ListBox1, 13, pane);
  list_->setGeometry(16, 16, 281, 321);
  list_->setFont(SansSerif11(true));
  setTabOrder(ok_, cancel_);
  setTabOrder(cancel_, add_);
  setTabOrder(add_, list_);

  // Escape and the title bar's close reject the dialog: Cancel.
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(add_, &QPushButton::clicked, this, [this] {
    Guarded(editor_.beeper(), editor_.dialogs(), [this] { editor_.BitBtn1Click(); });
    Refresh();
  });
  connect(list_, &ListBoxView::chosen, this, [this](int row) {
    Guarded(editor_.beeper(), editor_.dialogs(), [this, row] {
      editor_.ListBox1.itemIndex = row;
      editor_.ListBox1Click();
    });
    Refresh();
  });
}

void EditorDialog::Refresh() {
  ShowTexts();
  list_->Show();
}

// The dialog's description is its count line: a screen reader reads it with
// the title when the dialog opens, and looks no further for the texts it
// shows (it would ask every entry of the list, which takes seconds for a
// dictionary).
void EditorDialog::ShowTexts() {
  setWindowTitle(FromCp1251(editor_.Caption));
  const QString count = FromCp1251(editor_.Label1.caption);
  count_->setText(count);
  if (accessibleDescription() != count) setAccessibleDescription(count);
}

bool EditorDialog::Run() {
  ShowTexts();
  list_->Reload();
  list_->scrollToTop();
  ok_->setFocus();
  CentreOnScreen(this);
  return exec() == QDialog::Accepted;
}

TDlgListWord::TDlgListWord(WordEditor& editor, QWidget* parent) : EditorDialog(editor, kListWordSize, parent) {
  list()->setAccessibleName(QStringLiteral("Слова программы"));
}

TDlgMyWord::TDlgMyWord(WordEditor& editor, QWidget* parent) : EditorDialog(editor, kMyWordSize, parent) {
  list()->setAccessibleName(QStringLiteral("Словарь программы"));
}

}  // namespace furba::qt
