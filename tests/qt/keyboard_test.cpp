// SPDX-License-Identifier: GPL-3.0-or-later
// The window from the keyboard and for a screen reader: the menus' letters,
// the keys that open the menus and reach the lists, clicks that must not take
// the keyboard, and the names assistive technology reads.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>

#include "qt/list_view.h"
#include "qt/look.h"
#include "qt/mnemonic.h"
#include "qt_support.h"

namespace furba::test {
namespace {

using qt::MainWindow;

TEST(MnemonicTest, EachItemOfAMenuGetsALetterOfItsOwn) {
  const struct {
    QStringList captions, shown;
  } cases[] = {
      // Word starts first; a taken letter moves on to the next word, then
      // inside the word.
      {{"Старт", "Стоп", "Вставить слово\tEnter", "Раздача слонов"},
       {"&Старт", "С&топ", "&Вставить слово\tEnter", "&Раздача слонов"}},
      {{"Список Слов-Эталонов", "Словарь"}, {"&Список Слов-Эталонов", "С&ловарь"}},
      {{"Мин.кол-во", "Музыка"}, {"&Мин.кол-во", "М&узыка"}},
      // Letters are told apart without regard to case.
      {{"игра", "Имя"}, {"&игра", "И&мя"}},
      // No letter: any other sign; a caption's own "&" is doubled.
      {{"?", "Том & Джерри"}, {"&?", "&Том && Джерри"}},
      {{"A", "a", "&"}, {"&A", "a", "&&"}},
      {{""}, {""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qt::WithMnemonics(c.captions), c.shown) << c.captions.join('|').toStdString();
    for (qsizetype i = 0; i < c.shown.size(); ++i) EXPECT_EQ(qt::WithoutMnemonic(c.shown[i]), c.captions[i]);
  }
}

class KeyboardTest : public ::testing::Test, public WindowFixture {
 protected:
  static QAction* action(const MainWindow& w, const TMenuItem& item) { return w.action(item); }
  // The letter Qt takes from a menu text ("" for none).
  static QString Letter(const QString& text) {
    const QKeySequence k = QKeySequence::mnemonic(text);
    return k.isEmpty() ? QString() : k.toString();
  }
};

TEST_F(KeyboardTest, NoTwoItemsOfAMenuShareALetter) {
  MainWindow& w = Open();
  QList<QList<QAction*>> menus{w.menuBar()->actions()};
  for (QAction* a : w.menuBar()->actions())
    if (a->menu()) menus << a->menu()->actions();
  menus << w.menu(form->N11)->actions();
  for (const auto& actions : menus) {
    QStringList letters;
    for (QAction* a : actions) {
      if (a->isSeparator()) continue;
      const QString l = Letter(a->text());
      EXPECT_FALSE(l.isEmpty()) << a->text().toStdString();
      EXPECT_FALSE(letters.contains(l)) << a->text().toStdString();
      letters << l;
    }
  }
  // A caption changed by a handler keeps a letter.
  form->N24.caption = C("Тупость Программы : ОЧЕНЬ");
  w.Refresh();
  EXPECT_EQ(w.action(form->N24)->text(), QStringLiteral("&Тупость Программы : ОЧЕНЬ"));
}

// F10, Shift+F10 and the Menu key put the menu bar in the keyboard mode
// Alt+letter gives: the bar holds the keyboard while the menus are open, Right
// opens the next menu at its first item, and Escape hands the keyboard back to
// the widget that had it. A screen reader follows the menus by that focus.
TEST_F(KeyboardTest, KeysOpenTheFirstMenuInTheMenuBarsKeyboardMode) {
  MainWindow& w = Open();
  const QKeyCombination keys[] = {QKeyCombination(Qt::Key_F10), QKeyCombination(Qt::ShiftModifier, Qt::Key_F10),
                                  QKeyCombination(Qt::Key_Menu), QKeyCombination(Qt::AltModifier, Qt::Key_unknown)};
  QMenu* game = w.menu(form->N1);
  QMenu* preparation = w.menu(form->N12);
  const QString gameLetter = QKeySequence::mnemonic(game->title()).toString();
  for (const QKeyCombination k : keys) {
    const bool alt = k.key() == Qt::Key_unknown;
    SCOPED_TRACE(alt ? "Alt+letter" : QKeySequence(k).toString().toStdString());
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QWidget* before = QApplication::focusWidget();
    ASSERT_NE(before, nullptr);
    if (alt)
      QTest::sendKeyEvent(QTest::Click, before, Qt::Key(gameLetter.back().unicode()), gameLetter.back().toLower(),
                          Qt::AltModifier);
    else
      QTest::keyClick(QApplication::focusWidget(), k.key(), k.keyboardModifiers());
    ASSERT_TRUE(QTest::qWaitFor([&] { return game->isVisible(); }, 2000));
    EXPECT_EQ(w.menuBar()->activeAction(), game->menuAction());
    EXPECT_EQ(game->activeAction(), action(w, form->N2));
    EXPECT_EQ(QApplication::focusWidget(), w.menuBar());
    w.Refresh();  // as after a tick: the menus keep the keyboard
    EXPECT_EQ(QApplication::focusWidget(), w.menuBar());
    QTest::keyClick(game, Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return preparation->isVisible(); }, 2000));
    EXPECT_FALSE(game->isVisible());
    EXPECT_EQ(preparation->activeAction(), action(w, form->N14));
    EXPECT_EQ(QApplication::focusWidget(), w.menuBar());
    QTest::keyClick(preparation, Qt::Key_Escape);
    QTest::keyClick(w.menuBar(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !preparation->isVisible(); }, 2000));
    EXPECT_EQ(w.menuBar()->activeAction(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), before);
  }
}

TEST_F(KeyboardTest, F9GivesTheKeyboardToTheReferenceListAndDownChoosesTheFirstWord) {
  dir.WriteWords("ListWord.txt", {"ПАРОХОД", "ЭЛЕКТРИЧЕСТВО", "КОНСТИТУЦИЯ"});
  MainWindow& w = Open();
  QTest::keyClick(&w, Qt::Key_F9);
  ASSERT_TRUE(form->Choosing());
  EXPECT_TRUE(w.listProg()->hasFocus());
  QTest::keyClick(w.listProg(), Qt::Key_Down);
  EXPECT_EQ(form->WordNumber(), 1);
  QTest::keyClick(w.listProg(), Qt::Key_Down);
  EXPECT_EQ(form->WordNumber(), 2);
  EXPECT_EQ(U(form->Label1.caption), "ЭЛЕКТРИЧЕСТВО");
  // Again: the list is read anew and the keyboard starts at its top.
  QTest::keyClick(&w, Qt::Key_F9);
  EXPECT_EQ(form->WordNumber(), 0);
  QTest::keyClick(w.listProg(), Qt::Key_Down);
  EXPECT_EQ(form->WordNumber(), 1);
}

// Enter on an item of the menu bar itself ("?") runs that item: the window's
// Enter (the word box's submission) is not the bar's.
TEST_F(KeyboardTest, EnterInTheMenuBarRunsItsHighlightedItem) {
  MainWindow& w = Open();
  int about = 0;
  QObject::connect(&w, &MainWindow::handled, &w, [&](const QString& n) { about += n == QStringLiteral("N5Click"); });
  DismissBoxes dismiss;  // the About box
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.menu(form->N1)->isVisible(); }, 2000));
  QTest::keyClick(w.menu(form->N1), Qt::Key_Left);
  ASSERT_EQ(w.menuBar()->activeAction(), w.action(form->N5));
  QTest::keyClick(w.menuBar(), Qt::Key_Return);
  EXPECT_EQ(about, 1);
  EXPECT_EQ(Count("N10Click"), 0);
}

// Space chooses the word at the keyboard position, as a click does: F9 then
// Space is the first word, as F9 then Down is; Space again chooses it again.
TEST_F(KeyboardTest, SpaceOnTheReferenceListChoosesTheWord) {
  dir.WriteWords("ListWord.txt", {"ПАРОХОД", "ЭЛЕКТРИЧЕСТВО", "КОНСТИТУЦИЯ"});
  MainWindow& w = Open();
  QTest::keyClick(&w, Qt::Key_F9);
  ASSERT_TRUE(w.listProg()->hasFocus());
  QTest::keyClick(w.listProg(), Qt::Key_Space);
  EXPECT_EQ(form->WordNumber(), 1);
  EXPECT_EQ(U(form->Label1.caption), "ПАРОХОД");
  EXPECT_EQ(Count("ListProgClick"), 1);
  QTest::keyClick(w.listProg(), Qt::Key_Down);
  QTest::keyClick(w.listProg(), Qt::Key_Space);
  EXPECT_EQ(form->WordNumber(), 2);
  EXPECT_EQ(U(form->Label1.caption), "ЭЛЕКТРИЧЕСТВО");
  EXPECT_EQ(Count("ListProgClick"), 3);
  EXPECT_TRUE(w.listProg()->selectionModel()->isSelected(w.listProg()->model()->index(1, 0)));
}

TEST_F(KeyboardTest, AClickThatSelectsNothingLeavesTheKeyboardInTheWordBox) {
  MainWindow& w = Open();
  form->ListUser.items.Add(C("Кот"));
  form->Edit1.enabled = true;
  form->ActiveControl = Focus::Edit1;
  w.Refresh();
  ASSERT_TRUE(w.edit1()->hasFocus());
  const QPoint onEntry = w.listUser()->visualRect(w.listUser()->model()->index(0, 0)).center();
  const QPoint belowEntries(20, 200);
  const struct {
    Qt::MouseButton button;
    QPoint at;
  } clicks[] = {{Qt::RightButton, onEntry}, {Qt::MiddleButton, onEntry}, {Qt::LeftButton, belowEntries}};
  for (const auto& c : clicks) {
    QTest::mouseClick(w.listUser()->viewport(), c.button, {}, c.at);
    EXPECT_TRUE(w.edit1()->hasFocus()) << c.button;
    EXPECT_EQ(form->ActiveControl, Focus::Edit1) << c.button;
  }
  EXPECT_EQ(Count("ListUserClick"), 0);
  // A left click on an entry selects it, and the list has the keyboard.
  DismissBoxes dismiss;
  QTest::mouseClick(w.listUser()->viewport(), Qt::LeftButton, {}, onEntry);
  EXPECT_EQ(Count("ListUserClick"), 1);
}

TEST_F(KeyboardTest, AHiddenListShowsNoEntries) {
  dir.WriteWords("ListWord.txt", {"ПАРОХОД", "ЭЛЕКТРИЧЕСТВО"});
  MainWindow& w = Open();
  ASSERT_EQ(form->ListProg.items.Count(), 2);
  EXPECT_FALSE(w.listProg()->isVisible());
  EXPECT_EQ(w.listProg()->model()->rowCount(), 0);
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(w.listProg());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->childCount(), 0);
  form->ListProg.visible = true;
  w.Refresh();
  EXPECT_EQ(w.listProg()->model()->rowCount(), 2);
  EXPECT_EQ(list->childCount(), 2);
  // Hidden again, it grows (as the program's list does in a game): nothing shows.
  form->ListProg.visible = false;
  w.Refresh();
  form->ListProg.items.Add(C("Ток"));
  w.Refresh();
  EXPECT_EQ(list->childCount(), 0);
}

TEST_F(KeyboardTest, AssistiveTechnologyReadsNamesInRussian) {
  dir.WriteWords("ListWord.txt", {"ПАРОХОД"});
  MainWindow& w = Open();
  auto name = [](QObject* o) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(o);
    return i ? i->text(QAccessible::Name) : QStringLiteral("(none)");
  };
  EXPECT_EQ(name(qApp), QStringLiteral("Фурба"));
  EXPECT_EQ(name(&w), QStringLiteral("Фурба"));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Ф У Р Б А"));
  EXPECT_EQ(name(w.edit1()), QStringLiteral("Ваше слово"));
  EXPECT_EQ(name(w.listUser()), QStringLiteral("Ваши слова"));
  EXPECT_EQ(name(w.label(1)), QStringLiteral("Слово-Эталон: ПАРОХОД"));
  EXPECT_EQ(name(w.listProg()), QStringLiteral("Слова-Эталоны"));
  // In a game: the program's words, the clock and the counts with their values.
  form->ListProg.items.SetSorted(true);
  form->Label2.caption = C("Кол-во слов = 4");
  form->Label3.caption = C("Кол-во слов = 2");
  form->Label4.caption = "03:25";
  form->Label6.caption = C("1 час");
  w.Refresh();
  EXPECT_EQ(name(w.listProg()), QStringLiteral("Слова программы"));
  EXPECT_EQ(name(w.label(2)), QStringLiteral("Слова программы: Кол-во слов = 4"));
  EXPECT_EQ(name(w.label(3)), QStringLiteral("Ваши слова: Кол-во слов = 2"));
  EXPECT_EQ(name(w.label(4)), QStringLiteral("Время игры: 1 час 03:25"));
  // The pictures are images with names.
  for (int n : {1, 2, 3}) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w.image(n));
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->role(), QAccessible::Graphic) << n;
    EXPECT_FALSE(i->text(QAccessible::Name).isEmpty()) << n;
  }
}

// The menu items as a screen reader reads them: a setting that can be ticked
// is a check box with its state, a name has neither the underlined letter nor
// the key after a tab (the key is the accelerator), and each item is found
// at its place in its menu.
TEST_F(KeyboardTest, MenuItemsAreReadAsTheyShow) {
  MainWindow& w = Open();
  form->N19.checked = true;
  form->N22.checked = false;
  w.Refresh();
  const struct {
    const TMenuItem* item;
    const TMenuItem* in;  // its menu; none: the menu bar
    QAccessible::Role role;
    QString name, accelerator;
    bool checkable, checked;
  } cases[] = {
      {&form->N2, &form->N1, QAccessible::MenuItem, QStringLiteral("Старт"), QStringLiteral("F4"), false, false},
      {&form->N10, &form->N1, QAccessible::MenuItem, QStringLiteral("Вставить слово"), QStringLiteral("Enter"), false,
       false},
      {&form->N19, &form->N13, QAccessible::CheckBox, QStringLiteral("Музыка"), QString(), true, true},
      {&form->N22, &form->N13, QAccessible::CheckBox, QStringLiteral("АвтоДополнение Словаря Программы"), QString(),
       true, false},
      {&form->N1, nullptr, QAccessible::MenuItem, QStringLiteral("Игра"), QString(), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    QAction* a = w.action(*c.item);
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(a);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->role(), c.role);
    EXPECT_EQ(i->text(QAccessible::Name), c.name);
    EXPECT_FALSE(i->text(QAccessible::Name).contains(QLatin1Char('\t')));
    EXPECT_EQ(i->text(QAccessible::Accelerator), c.accelerator);
    EXPECT_EQ(i->state().checkable, c.checkable);
    EXPECT_EQ(i->state().checked, c.checked);
    // Its menu (or the menu bar) finds it where it lies.
    QAccessibleInterface* menu = i->parent();
    ASSERT_NE(menu, nullptr);
    QWidget* owner = c.in ? static_cast<QWidget*>(w.menu(*c.in)) : w.menuBar();
    EXPECT_EQ(menu->object(), owner);
    const int at = menu->indexOfChild(i);
    EXPECT_EQ(at, owner->actions().indexOf(a));
    EXPECT_EQ(menu->child(at), i);
  }
  // A change of state is read at once.
  form->N22.checked = true;
  w.Refresh();
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(w.action(form->N22))->state().checked);
}

// In a game the word box tells the reference word: the keyboard reaches it
// when the game starts, and a screen reader reads its description.
TEST_F(KeyboardTest, TheWordBoxTellsTheReferenceWordInAGame) {
  dir.WriteWords("ListWord.txt", {"ПАРОХОД"});
  MainWindow& w = Open();
  QAccessibleInterface* box = QAccessible::queryAccessibleInterface(w.edit1());
  form->Label1.caption = C("ПАРОХОД");
  w.Refresh();
  EXPECT_EQ(box->text(QAccessible::Description), QString());
  SetBoard(*form, &Board::playing, true);
  w.Refresh();
  EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("Ваше слово"));
  EXPECT_EQ(box->text(QAccessible::Description), QStringLiteral("Слово-Эталон: ПАРОХОД"));
  SetBoard(*form, &Board::playing, false);
  w.Refresh();
  EXPECT_EQ(box->text(QAccessible::Description), QString());
}

}  // namespace
}  // namespace furba::test
