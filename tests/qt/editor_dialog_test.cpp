// SPDX-License-Identifier: GPL-3.0-or-later
// The word-list editor dialog driven for real: clicks, input boxes, OK and
// Cancel, over a word file in a temporary folder.
#include <QAccessible>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "lists/editor.h"
#include "qt/editor_dialog.h"
#include "qt/list_view.h"
#include "qt_support.h"
#include "store/files.h"
#include "words/cp1251.h"

namespace furba::test {
namespace {

using qt::EditorDialog;

// Runs the modal word-list editor over files in a temporary folder and checks what it shows and
// what it saves. A test first queues with OnModal what to do once the dialog is up, then calls
// Edit, which returns when the dialog has closed; results and file are checked after that. A click
// that opens a further box needs its own handler queued beforehand, because the click does not
// return until that box is closed. Edit gives true after OK with a successful save and false after
// a cancel. The last test brings its own dialogs object, whose input box throws.
class EditorDialogTest : public ::testing::Test {
 protected:
  TempDir dir;
  qt::QtDialogs dialogs;
  FakeBeeper beeper;
  // Built from dialogs and beeper, so it must be declared after them: members are constructed in
  // order of declaration.
  WordEditor editor{dialogs, beeper, C("Слово :"), true};

  bool Edit(const std::string& name) {
    // The editor calls this to store the list; the outcome of SaveWordList becomes the bool it
    // works with.
    return editor.Edit(dir / name, [](const WordList& list, const std::string& path) {
      return static_cast<bool>(SaveWordList(list, path));
    });
  }
  static QStringList Shown(EditorDialog* d) {
    QStringList out;
    // The texts come from the model behind the view, so they are what the user sees at that
    // moment, before anything is saved.
    auto* m = d->list()->model();
    for (int i = 0; i < m->rowCount(); ++i) out << m->index(i, 0).data().toString();
    return out;
  }
  // The row counts in the list as it is sorted at the time of the click, so an earlier change or
  // addition can shift it. The click goes to the viewport because visualRect gives viewport
  // coordinates.
  static void ClickRow(EditorDialog* d, int row) {
    const QRect r = d->list()->visualRect(d->list()->model()->index(row, 0));
    QTest::mouseClick(d->list()->viewport(), Qt::LeftButton, {}, r.center());
  }
  static void Answer(const QString& text, QString* initial = nullptr, QString* caption = nullptr) {
    // The handler runs after Answer has returned, so text and the pointers are captured by value;
    // what the pointers lead to must live until the box has been answered.
    OnModal<QInputDialog>([=](QInputDialog* in) {
      // The initial text has to be read before setTextValue replaces it.
      if (initial) *initial = in->textValue();
      if (caption) *caption = in->windowTitle();
      in->setTextValue(text);
      in->accept();
    });
  }
};

TEST_F(EditorDialogTest, ChangeAddAndOkSaveTheList) {
  dir.WriteWords("LWP1.txt", {"лиса", "кот", "ёж"});
  editor.Caption = C("АВТОМОБИЛЬ");
  QStringList before, after;
  QString initial, changeCaption, addInitial, addCaption;
  OnModal<EditorDialog>([&](EditorDialog* d) {
    EXPECT_EQ(d->windowTitle(), QStringLiteral("АВТОМОБИЛЬ"));
    EXPECT_EQ(d->countLabel()->text(), QStringLiteral("Кол-во Слов = 3"));
    EXPECT_TRUE(QTest::qWaitForWindowActive(d));
    EXPECT_EQ(QApplication::focusWidget(), d->okButton());
    before = Shown(d);
    Answer(QStringLiteral("пёс"), &initial, &changeCaption);
    ClickRow(d, 1);  // кот
    EXPECT_FALSE(d->list()->selectionModel()->hasSelection());
    // The blanks are trimmed and the first letter is raised, so this is stored as "Слон". Words
    // loaded from the file keep their small letters.
    Answer(QStringLiteral("  слон "), &addInitial, &addCaption);
    QTest::mouseClick(d->addButton(), Qt::LeftButton);
    after = Shown(d);
    EXPECT_EQ(d->countLabel()->text(), QStringLiteral("Кол-во Слов = 4"));
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
  });
  EXPECT_TRUE(Edit("LWP1.txt"));
  EXPECT_EQ(before, (QStringList{"ёж", "кот", "лиса"}));
  EXPECT_EQ(initial, QStringLiteral("кот"));
  EXPECT_EQ(changeCaption, QStringLiteral("Редактирование Слова"));
  EXPECT_EQ(addInitial, QString());
  EXPECT_EQ(addCaption, QStringLiteral("Новое Слово"));
  EXPECT_EQ(after, (QStringList{"ёж", "лиса", "Пёс", "Слон"}));
  EXPECT_EQ(dir.ReadWords("LWP1.txt"), (std::vector<std::string>{"ёж", "лиса", "Пёс", "Слон"}));
}

TEST_F(EditorDialogTest, ClearedEntryIsDeletedAfterTheQuestion) {
  dir.WriteWords("Library.txt", {"кот", "пёс"});
  QString question;
  OnModal<EditorDialog>([&](EditorDialog* d) {
    OnModal<QInputDialog>([&](QInputDialog* in) {
      // An empty answer leads to a question, which appears once the input box is accepted. Its
      // handler is therefore queued from inside the input box's handler, before accept.
      OnModal<QMessageBox>([&](QMessageBox* box) {
        question = box->text();
        box->button(QMessageBox::Ok)->click();
      });
      in->setTextValue(QString());
      in->accept();
    });
    ClickRow(d, 0);
    // The entry leaves the shown list at once; the file follows only with OK.
    EXPECT_EQ(Shown(d), QStringList{"пёс"});
    EXPECT_EQ(d->countLabel()->text(), QStringLiteral("Кол-во Слов = 1"));
    d->okButton()->click();
  });
  EXPECT_TRUE(Edit("Library.txt"));
  EXPECT_EQ(question, QStringLiteral("Удалить слово : кот ?"));
  EXPECT_EQ(dir.ReadWords("Library.txt"), std::vector<std::string>{"пёс"});
}

TEST_F(EditorDialogTest, CancelEscapeAndTitleBarCloseKeepTheFile) {
  const std::function<void(EditorDialog*)> closers[] = {
      [](EditorDialog* d) { d->cancelButton()->click(); },
      [](EditorDialog* d) { QTest::keyClick(d, Qt::Key_Escape); },
      [](EditorDialog* d) { d->close(); },
  };
  for (const auto& close : closers) {
    dir.WriteWords("LWP2.txt", {"кот"});
    // Whole bytes are compared, not words, so even a rewrite with the same words in another form
    // would show.
    const std::string bytes = dir.Read("LWP2.txt");
    OnModal<EditorDialog>([&](EditorDialog* d) {
      Answer(QStringLiteral("слон"));
      d->addButton()->click();
      // Makes sure that there is an addition to throw away; otherwise an unchanged file would
      // prove nothing.
      EXPECT_EQ(Shown(d).size(), 2);
      close(d);
    });
    EXPECT_FALSE(Edit("LWP2.txt"));
    EXPECT_EQ(dir.Read("LWP2.txt"), bytes);
  }
}

// Enter presses the button that has the focus: Cancel cancels, "Дополнить"
// asks for another word. Elsewhere (the list) Enter is OK.
TEST_F(EditorDialogTest, EnterPressesTheFocusedButtonElseOk) {
  // The key goes to the focused widget, as from a real keyboard, and not straight to the dialog. A
  // failed ASSERT leaves only this lambda, not the test.
  auto enter = [] {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, Qt::Key_Return);
  };
  // Answers the next input box by typing the word and pressing Enter in it.
  auto typeWord = [](const QString& word) {
    // Captured by value, since the handler runs when the box opens, after typeWord has returned.
    OnModal<QInputDialog>([word](QInputDialog* in) {
      EXPECT_TRUE(QTest::qWaitForWindowActive(in));
      QWidget* edit = in->focusWidget();
      ASSERT_EQ(edit, in->findChild<QLineEdit*>());
      TypeText(edit, word);
      QTest::keyClick(edit, Qt::Key_Return);
      EXPECT_FALSE(in->isVisible());
    });
  };

  // Cancel with the focus: Enter cancels, after an addition.
  dir.WriteWords("LWP1.txt", {"кот"});
  const std::string bytes = dir.Read("LWP1.txt");
  OnModal<EditorDialog>([&](EditorDialog* d) {
    typeWord(QStringLiteral("слон"));
    d->addButton()->click();
    ASSERT_EQ(Shown(d).size(), 2);
    // The closed input box gave the keyboard back to the editor.
    EXPECT_TRUE(QTest::qWaitForWindowActive(d));
    d->cancelButton()->setFocus(Qt::TabFocusReason);
    // OK is the default button, so this would save if the focus on Cancel did not take precedence.
    enter();
  });
  EXPECT_FALSE(Edit("LWP1.txt"));
  EXPECT_EQ(dir.Read("LWP1.txt"), bytes);

  // "Дополнить" with the focus: each Enter asks for a word again; Enter in the
  // list is OK and saves.
  bool addRanTwice = false;
  OnModal<EditorDialog>([&](EditorDialog* d) {
    EXPECT_TRUE(QTest::qWaitForWindowActive(d));
    d->addButton()->setFocus(Qt::TabFocusReason);
    // Queued before enter(), which returns only when the input box is closed.
    typeWord(QStringLiteral("слон"));
    enter();
    // Back from the input box, the focus is on "Дополнить" again.
    EXPECT_TRUE(QTest::qWaitForWindowActive(d));
    EXPECT_EQ(QApplication::focusWidget(), d->addButton());
    typeWord(QStringLiteral("кит"));
    enter();
    // The cancelled run left one word in the file, so two additions make three.
    addRanTwice = Shown(d).size() == 3;
    EXPECT_TRUE(QTest::qWaitForWindowActive(d));
    d->list()->setFocus(Qt::TabFocusReason);
    enter();
  });
  EXPECT_TRUE(Edit("LWP1.txt"));
  EXPECT_TRUE(addRanTwice);
  // The order ignores letter case: by plain CP1251 bytes "Слон" (D1) would come before "кот" (EA).
  EXPECT_EQ(dir.ReadWords("LWP1.txt"), (std::vector<std::string>{"Кит", "кот", "Слон"}));

  // OK with the focus, as the dialog opens: Enter saves.
  OnModal<EditorDialog>([&](EditorDialog* d) {
    EXPECT_TRUE(QTest::qWaitForWindowActive(d));
    ASSERT_EQ(QApplication::focusWidget(), d->okButton());
    enter();
  });
  EXPECT_TRUE(Edit("LWP1.txt"));
}

// After a click on an entry (changed, or left as it was) the keyboard
// position stays on that row, with no entry highlighted.
TEST_F(EditorDialogTest, TheKeyboardPositionStaysAfterAClick) {
  dir.WriteWords("Library.txt", {"ёж", "кот", "лиса", "пёс"});
  // The starting values are ones the checks reject, so a handler that never ran fails the test.
  int afterCancel = -1, afterChange = -1;
  bool highlighted = true;
  OnModal<EditorDialog>([&](EditorDialog* d) {
    OnModal<QInputDialog>([](QInputDialog* in) { in->reject(); });
    ClickRow(d, 2);  // лиса, left as it was
    afterCancel = d->list()->currentIndex().row();
    Answer(QStringLiteral("волк"));
    ClickRow(d, 1);  // кот becomes Волк, which sorts first
    // The list is now Волк, ёж, лиса, пёс. The position keeps row number 1, where ёж now stands,
    // and does not follow Волк to row 0.
    afterChange = d->list()->currentIndex().row();
    highlighted = d->list()->selectionModel()->hasSelection();
    d->okButton()->click();
  });
  EXPECT_TRUE(Edit("Library.txt"));
  EXPECT_EQ(afterCancel, 2);
  EXPECT_EQ(afterChange, 1);
  EXPECT_FALSE(highlighted);
}

TEST_F(EditorDialogTest, LayoutOfBothEditors) {
  WordEditor dictionary{dialogs, beeper, C("Словарь Программы"), false};
  struct Case {
    WordEditor* e;
    QSize client;
  } cases[] = {{&editor, {318, 409}}, {&dictionary, {317, 408}}};
  for (const auto& c : cases) {
    // Both dialogs are built in each round, but only the one belonging to the round's editor is
    // checked. Neither is shown, so size and layout must be complete after construction.
    qt::TDlgListWord listWord(*c.e, nullptr);
    qt::TDlgMyWord myWord(*c.e, nullptr);
    // The cast gives both branches the common base type, so d refers to the dialog itself and
    // nothing is copied.
    EditorDialog& d = c.e == &editor ? static_cast<EditorDialog&>(listWord) : myWord;
    // The name comes from Qt's meta-object; a class without its own Q_OBJECT would report the name
    // of its base.
    EXPECT_STREQ(d.metaObject()->className(), c.e == &editor ? "furba::qt::TDlgListWord" : "furba::qt::TDlgMyWord");
    EXPECT_EQ(d.size(), c.client);
    // Equal limits mean that the window cannot be resized.
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    EXPECT_EQ(d.okButton()->geometry(), QRect(8, 368, 77, 33));
    EXPECT_EQ(d.cancelButton()->geometry(), QRect(232, 368, 77, 33));
    EXPECT_EQ(d.addButton()->geometry(), QRect(96, 368, 121, 33));
    EXPECT_EQ(d.addButton()->text(), QStringLiteral("Дополнить"));
    EXPECT_EQ(d.okButton()->text(), QStringLiteral("ОК"));
    EXPECT_EQ(d.cancelButton()->text(), QStringLiteral("Отмена"));
    EXPECT_FALSE(d.addButton()->icon().isNull());
    EXPECT_EQ(d.list()->geometry(), QRect(16, 16, 281, 321));
    EXPECT_EQ(d.countLabel()->geometry(), QRect(8, 352, 297, 13));
    EXPECT_EQ(d.countLabel()->font().pixelSize(), 11);
    EXPECT_TRUE(d.countLabel()->font().bold());
    EXPECT_EQ(d.countLabel()->palette().color(QPalette::Window), QColor(0x00, 0x00, 0xFF));
    EXPECT_TRUE(d.okButton()->isDefault());
    EXPECT_FALSE(d.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(d.windowFlags() & Qt::WindowMinimizeButtonHint);
    // Tab order: OK, Cancel, Дополнить, the list.
    EXPECT_EQ(NextTabStop(d.okButton()), d.cancelButton());
    EXPECT_EQ(NextTabStop(d.cancelButton()), d.addButton());
    EXPECT_EQ(NextTabStop(d.addButton()), d.list());
  }
}

// For a screen reader: the dialog is described by its count line, the list is
// named, and it lies in a pane named as the list, so that a search of the
// dialog for its texts need not ask every entry (a dictionary has tens of
// thousands). Space on an entry asks to change it, as a click does.
TEST_F(EditorDialogTest, AScreenReaderFindsTheCountAndTheNamedListAtOnce) {
  dir.WriteWords("LWP1.txt", {"лиса", "кот", "ёж"});
  WordEditor dictionary{dialogs, beeper, C("Словарь Программы"), false};
  const struct {
    WordEditor* e;
    QString list;
  } cases[] = {{&editor, QStringLiteral("Слова программы")}, {&dictionary, QStringLiteral("Словарь программы")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list.toStdString());
    QString description, count, listName, paneName, asked;
    QAccessible::Role paneRole = QAccessible::NoRole;
    int paneChildren = -1, listsUnderTheDialog = -1;
    OnModal<EditorDialog>([&](EditorDialog* d) {
      QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(d);
      description = dialog->text(QAccessible::Description);
      count = d->countLabel()->text();
      QAccessibleInterface* list = QAccessible::queryAccessibleInterface(d->list());
      listName = list->text(QAccessible::Name);
      QAccessibleInterface* pane = list->parent();
      paneRole = pane->role();
      paneName = pane->text(QAccessible::Name);
      paneChildren = pane->childCount();
      listsUnderTheDialog = 0;
      for (int i = 0; i < dialog->childCount(); ++i)
        if (dialog->child(i)->role() == QAccessible::List) ++listsUnderTheDialog;
      OnModal<QInputDialog>([&](QInputDialog* in) {
        asked = in->textValue();
        in->reject();
      });
      d->list()->setFocus(Qt::TabFocusReason);
      d->list()->selectionModel()->setCurrentIndex(d->list()->model()->index(1, 0), QItemSelectionModel::NoUpdate);
      QTest::keyClick(d->list(), Qt::Key_Space);
      d->reject();
    });
    c.e->Edit(dir / "LWP1.txt", [](const WordList&, const std::string&) { return true; });
    EXPECT_EQ(count, QStringLiteral("Кол-во Слов = 3"));
    EXPECT_EQ(description, count);
    EXPECT_EQ(listName, c.list);
    EXPECT_EQ(paneRole, QAccessible::Splitter);
    EXPECT_EQ(paneName, c.list);
    EXPECT_EQ(paneChildren, 1);
    EXPECT_EQ(listsUnderTheDialog, 0);
    EXPECT_EQ(asked, QStringLiteral("кот"));
  }
}

TEST_F(EditorDialogTest, EntriesAreThirteenPixelsHighAndTheCaptionIsTheEditors) {
  dir.WriteWords("Library.txt", {"кот", "пёс"});
  WordEditor dictionary{dialogs, beeper, C("Словарь Программы"), false};
  // Here the dialog is opened through Edit, so its size also shows which of the two the editor
  // picked when built with false.
  OnModal<EditorDialog>([&](EditorDialog* d) {
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Словарь Программы"));
    EXPECT_EQ(d->size(), QSize(317, 408));  // the passing dialog of the dictionary
    EXPECT_EQ(d->list()->visualRect(d->list()->model()->index(0, 0)).height(), 13);
    EXPECT_TRUE(QTest::qWaitForWindowActive(d));
    EXPECT_EQ(QApplication::focusWidget(), d->okButton());
    d->okButton()->click();
  });
  // The callback writes nothing and reports success, so the true result depends on OK alone.
  EXPECT_TRUE(dictionary.Edit(dir / "Library.txt", [](const WordList&, const std::string&) { return true; }));
}

}  // namespace
}  // namespace furba::test

namespace furba::test {
namespace {

// Real boxes, except that an input box runs out of memory.
class OutOfMemoryInInput : public qt::QtDialogs {
 public:
  // Only the input box is replaced. Message boxes stay real, so the notice about the failure can
  // be read and closed by a QMessageBox handler.
  bool InputBox(const std::string&, const std::string&, std::string&, bool) override { throw std::bad_alloc(); }
};

// What "Дополнить" throws stops at the dialog: a beep and a box, and the
// dialog stays open with its list as it was.
TEST(EditorDialogGuard, AThrowingButtonIsToldAndTheDialogStaysOpen) {
  TempDir dir;
  dir.WriteWords("Library.txt", {"кот"});
  OutOfMemoryInInput dialogs;
  FakeBeeper beeper;
  WordEditor editor{dialogs, beeper, C("Словарь Программы"), false};
  QString told;
  bool stillOpen = false;
  QStringList after;
  OnModal<EditorDialog>([&](EditorDialog* d) {
    // Waits for the notice that follows the throw; without it the click below would hang on an
    // open box.
    OnModal<QMessageBox>([&](QMessageBox* b) {
      told = b->text();
      b->button(QMessageBox::Ok)->click();
    });
    // The exception must be caught before it leaves the button's handler, as Qt does not support
    // exceptions passing through its event loop. The click then returns normally.
    QTest::mouseClick(d->addButton(), Qt::LeftButton);
    stillOpen = d->isVisible();
    auto* m = d->list()->model();
    for (int i = 0; i < m->rowCount(); ++i) after << m->index(i, 0).data().toString();
    QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
  });
  const bool saved = editor.Edit(dir / "Library.txt", [](const WordList& list, const std::string& path) {
    return static_cast<bool>(SaveWordList(list, path));
  });
  // False because the dialog was closed with Cancel, after the failed addition had left it usable.
  EXPECT_FALSE(saved);
  EXPECT_EQ(told,
            QStringLiteral("Ой ! Команда сорвалась (не хватает памяти) и НЕ выполнена до конца. Игра продолжается."));
  // Exactly one beep: a failure told twice would fail here.
  EXPECT_EQ(beeper.beeps, (std::vector<unsigned>{kBeepCriticalStop}));
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(after, (QStringList{"кот"}));
}

}  // namespace
}  // namespace furba::test
