// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: its layout and menu as the player sees them, and every
// event reaching its handler once.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionMenuItem>
#include <QTest>
#include <functional>
#include <new>
#include <set>
#include <stdexcept>

#include "qt/list_view.h"
#include "qt/look.h"
#include "qt/mnemonic.h"
#include "qt_support.h"
#include "words/cp1251.h"

namespace furba::test {
namespace {

using qt::MainWindow;

class MainWindowTest : public ::testing::Test, public WindowFixture {};

// Every action the built menu holds, at any depth: its commands, and with
// `withMenus` the actions that open its menus too; no separator.
std::set<QAction*> MenuActions(const MainWindow& w, bool withMenus) {
  std::set<QAction*> out;
  std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
    for (QAction* a : actions) {
      if (a->isSeparator()) continue;
      if (a->menu() == nullptr || withMenus) out.insert(a);
      if (a->menu() != nullptr) walk(a->menu()->actions());
    }
  };
  walk(w.menuBar()->actions());
  return out;
}

TEST_F(MainWindowTest, WindowHasItsSizeTitleAndBorder) {
  MainWindow& w = Open();
  EXPECT_EQ(w.client()->size(), QSize(636, 441));
  EXPECT_EQ(w.client()->mapTo(&w, QPoint(0, 0)), QPoint(0, w.menuBar()->height()));
  EXPECT_EQ(w.size(), QSize(636, 441 + w.menuBar()->height()));
  EXPECT_EQ(w.minimumSize(), w.maximumSize());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Ф У Р Б А"));
  EXPECT_FALSE(w.windowIcon().isNull());
  const Qt::WindowFlags f = w.windowFlags();
  EXPECT_TRUE(f & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(f & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
}

TEST_F(MainWindowTest, ComponentsLieAtTheirPlaces) {
  MainWindow& w = Open();
  struct Case {
    const char* name;
    QWidget* widget;
    QRect place;
  } cases[] = {
      {"Image1", w.image(1), {0, 0, 636, 441}},      {"Image2", w.image(2), {16, 80, 289, 345}},
      {"Label1", w.label(1), {224, 8, 305, 25}},     {"Label2", w.label(2), {32, 392, 241, 16}},
      {"Label3", w.label(3), {360, 352, 241, 16}},   {"Image3", w.image(3), {232, 40, 80, 100}},
      {"Label4", w.label(4), {252, 104, 44, 17}},    {"Label5", w.label(5), {16, 384, 313, 41}},
      {"Label6", w.label(6), {248, 80, 44, 16}},     {"ListUser", w.listUser(), {360, 88, 249, 265}},
      {"Edit1", w.edit1(), {360, 64, 249, 24}},      {"ListProg", w.listProg(), {24, 104, 249, 289}},
      {"BitBtn1", w.bitBtn1(), {344, 392, 281, 33}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.widget->geometry(), c.place) << c.name;
  // Fonts: "System" 13 px everywhere; labels centred where the form says so.
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(w.label(n)->font().pixelSize(), 13) << n;
    EXPECT_EQ(w.label(n)->font().family(), QStringLiteral("DejaVu Sans")) << n;
  }
  EXPECT_TRUE(w.label(1)->font().bold());
  EXPECT_TRUE(w.label(1)->alignment() & Qt::AlignHCenter);
  EXPECT_TRUE(w.label(4)->alignment() & Qt::AlignLeft);
  EXPECT_EQ(w.label(1)->palette().color(QPalette::Window), qt::kLime);
  EXPECT_EQ(w.label(4)->palette().color(QPalette::WindowText), qt::kRed);
  EXPECT_EQ(w.label(5)->palette().color(QPalette::WindowText), QColor(Qt::white));
  EXPECT_TRUE(w.label(1)->autoFillBackground());
  EXPECT_FALSE(w.label(4)->autoFillBackground());
  // Lists: every entry 16 pixels high.
  form->ListUser.items.Add(C("кот"));
  w.Refresh();
  EXPECT_EQ(w.listUser()->visualRect(w.listUser()->model()->index(0, 0)).height(), 16);
}

TEST_F(MainWindowTest, StartsWithTheModelsOfFormCreate) {
  dir.WriteWords("ListWord.txt", {"  Автомобиль ", "КОНСТИТУЦИЯ"});
  MainWindow& w = Open();
  EXPECT_EQ(w.label(1)->text(), QStringLiteral("Автомобиль"));
  EXPECT_EQ(w.label(4)->text(), QStringLiteral("00:00"));
  EXPECT_FALSE(w.label(2)->isVisible());
  EXPECT_FALSE(w.label(4)->isVisible());
  EXPECT_TRUE(w.label(3)->isVisible());
  EXPECT_TRUE(w.image(1)->isVisible());
  EXPECT_FALSE(w.image(2)->isVisible());
  EXPECT_FALSE(w.image(3)->isVisible());
  EXPECT_FALSE(w.listProg()->isVisible());
  // The reference list is loaded, but a hidden list shows no entries.
  EXPECT_EQ(form->ListProg.items.Count(), 2);
  EXPECT_EQ(w.listProg()->model()->rowCount(), 0);
  EXPECT_TRUE(w.listUser()->isVisible());
  EXPECT_FALSE(w.edit1()->isEnabled());
  EXPECT_FALSE(w.bitBtn1()->isEnabled());
  EXPECT_EQ(w.bitBtn1()->text(), QStringLiteral("Вставить слово в Список (Enter)"));
  EXPECT_FALSE(w.bitBtn1()->icon().isNull());
  // Tab order: ListUser, Edit1, ListProg, BitBtn1.
  EXPECT_EQ(NextTabStop(w.listUser()), w.edit1());
  EXPECT_EQ(NextTabStop(w.edit1()), w.listProg());
  EXPECT_EQ(NextTabStop(w.listProg()), w.bitBtn1());
}

TEST_F(MainWindowTest, EachLabelAndPictureShowsItsOwnModel) {
  MainWindow& w = Open();
  TForm1& f = *form;
  TLabel* labels[] = {&f.Label1, &f.Label2, &f.Label3, &f.Label4, &f.Label5, &f.Label6};
  TImage* images[] = {&f.Image1, &f.Image2, &f.Image3};
  // One model at a time differs from all the others: only its widget follows.
  for (int n = 1; n <= 6; ++n) {
    for (int k = 1; k <= 6; ++k) {
      labels[k - 1]->caption = C(k == n ? "этот" : "другой");
      labels[k - 1]->visible = true;
      labels[k - 1]->enabled = k != n;
    }
    w.Refresh();
    for (int k = 1; k <= 6; ++k) {
      EXPECT_EQ(w.label(k)->text(), k == n ? QStringLiteral("этот") : QStringLiteral("другой")) << n << k;
      EXPECT_EQ(w.label(k)->isEnabled(), k != n) << n << k;
    }
  }
  for (int n = 1; n <= 3; ++n) {
    for (int k = 1; k <= 3; ++k) images[k - 1]->visible = k == n;
    w.Refresh();
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(w.image(k)->isVisible(), k == n) << n << k;
  }
}

TEST_F(MainWindowTest, MenuShowsCaptionsShortcutsAndCheckMarks) {
  MainWindow& w = Open();
  const QList<QAction*> bar = w.menuBar()->actions();
  ASSERT_EQ(bar.size(), 4);
  EXPECT_EQ(bar[0]->text(), QStringLiteral("&Игра"));
  EXPECT_EQ(bar[1]->text(), QStringLiteral("&Подготовка"));
  EXPECT_EQ(bar[2]->text(), QStringLiteral("&Настройка"));
  EXPECT_EQ(bar[3]->text(), QStringLiteral("&?"));
  EXPECT_EQ(bar[3]->menu(), nullptr);  // a command, not a menu

  struct Case {
    TMenuItem* item;
    const char* text;
    const char* shortcut;
    bool checkable, checked;
  };
  TForm1& f = *form;
  const Case cases[] = {
      {&f.N2, "Старт", "F4", false, false},
      {&f.N8, "Стоп", "F6", false, false},
      {&f.N9, "Раздача слонов и прочих привилегий", "", false, false},
      {&f.N14, "Выбор Слова-Эталона", "F9", false, false},
      {&f.N4, "Время Игры = 15 мин.", "", false, false},
      {&f.N3, "Мин.кол-во букв в словах = 0", "", false, false},
      {&f.N24, "Тупость Программы : НЕ очень", "", false, false},
      {&f.N19, "Музыка", "", true, true},
      {&f.N20, "Звук", "", true, true},
      {&f.N21, "Использовать опыт Пользователя", "", true, true},
      {&f.N22, "АвтоДополнение Словаря Программы", "", true, false},
      {&f.N23, "Словарь Программы", "", false, false},
      {&f.N11, "Список Слов-Эталонов", "", false, false},
      {&f.N15, "Дополнить Слово-Эталон", "", false, false},
      {&f.N16, "Удалить Слово-Эталон", "", false, false},
      {&f.N17, "Редактировать Список для данного Слова-Эталона", "", false, false},
      {&f.N5, "?", "", false, false},
  };
  // The cases, the menus of the bar and the Enter item (below) are the whole menu.
  std::set<QAction*> covered = {bar[0], bar[1], bar[2], w.action(f.N10)};
  for (const auto& c : cases) covered.insert(w.action(*c.item));
  EXPECT_EQ(covered, MenuActions(w, true));
  for (const auto& c : cases) {
    QAction* a = w.action(*c.item);
    ASSERT_NE(a, nullptr) << c.text;
    EXPECT_EQ(qt::WithoutMnemonic(a->text()), QString::fromUtf8(c.text));
    EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(c.shortcut))) << c.text;
    EXPECT_EQ(a->isCheckable(), c.checkable) << c.text;
    EXPECT_EQ(a->isChecked(), c.checked) << c.text;
  }

  // "Игра": Старт, Стоп, the Enter item, Раздача…
  const QList<QAction*> game = w.menu(f.N1)->actions();
  ASSERT_EQ(game.size(), 4);
  EXPECT_EQ(game[2], w.action(f.N10));
  EXPECT_TRUE(game[2]->text().contains(QStringLiteral("Enter")));
  EXPECT_EQ(game[2]->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}));
  // "Настройка": separators after N24 and after N21, the submenu last.
  const QList<QAction*> setup = w.menu(f.N13)->actions();
  ASSERT_EQ(setup.size(), 11);
  EXPECT_TRUE(setup[3]->isSeparator());
  EXPECT_TRUE(setup[7]->isSeparator());
  EXPECT_EQ(setup[4], w.action(f.N19));
  EXPECT_EQ(setup[10]->menu(), w.menu(f.N11));
  EXPECT_EQ(w.menu(f.N11)->actions().size(), 3);
}

TEST_F(MainWindowTest, EveryMenuItemReachesItsHandler) {
  MainWindow& w = Open();
  DismissBoxes dismiss;  // whatever the handlers ask is answered Cancel
  TForm1& f = *form;
  const std::pair<TMenuItem*, const char*> items[] = {
      {&f.N2, "N2Click"},   {&f.N8, "N8Click"},   {&f.N10, "N10Click"}, {&f.N9, "N9Click"},   {&f.N14, "N14Click"},
      {&f.N4, "N4Click"},   {&f.N3, "N3Click"},   {&f.N24, "N24Click"}, {&f.N19, "N19Click"}, {&f.N20, "N20Click"},
      {&f.N21, "N21Click"}, {&f.N22, "N22Click"}, {&f.N23, "N23Click"}, {&f.N15, "N15Click"}, {&f.N16, "N16Click"},
      {&f.N17, "N17Click"}, {&f.N5, "N5Click"},
  };
  std::set<QAction*> covered;
  for (const auto& [item, name] : items) covered.insert(w.action(*item));
  EXPECT_EQ(covered, MenuActions(w, false));  // every command of the menu is here
  for (const auto& [item, name] : items) {
    handled.clear();
    w.action(*item)->trigger();
    EXPECT_EQ(Count(name), 1) << name;
  }
}

TEST_F(MainWindowTest, CheckMarksFollowTheModelOnly) {
  MainWindow& w = Open();
  DismissBoxes dismiss;  // N22 asks for the password: answered Cancel
  // A click on a checkable item does not toggle its mark by itself: the
  // handler decides, and the mark shows the model afterwards.
  for (TMenuItem* item : {&form->N19, &form->N20, &form->N21, &form->N22}) {
    QAction* a = w.action(*item);
    a->trigger();
    EXPECT_EQ(a->isChecked(), item->checked) << U(item->caption);
  }
  form->N22.checked = true;
  form->N19.checked = false;
  w.Refresh();
  EXPECT_TRUE(w.action(form->N22)->isChecked());
  EXPECT_FALSE(w.action(form->N19)->isChecked());
}

TEST_F(MainWindowTest, FunctionKeysReachTheirItems) {
  MainWindow& w = Open();
  DismissBoxes dismiss;
  const std::pair<Qt::Key, const char*> keys[] = {
      {Qt::Key_F4, "N2Click"}, {Qt::Key_F6, "N8Click"}, {Qt::Key_F9, "N14Click"}};
  for (const auto& [key, name] : keys) {
    handled.clear();
    // A box that a handler showed took the activation; the player comes back.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, key);
    EXPECT_EQ(Count(name), 1) << name;
    EXPECT_EQ(handled.size(), 1u) << name;
  }
}

TEST_F(MainWindowTest, ReturnInEdit1SubmitsOnceWithTheTypedText) {
  MainWindow& w = Open();
  form->Edit1.enabled = true;
  form->ActiveControl = Focus::Edit1;
  w.Refresh();
  ASSERT_TRUE(w.edit1()->hasFocus());
  std::vector<std::string> seen;
  QObject::connect(&w, &MainWindow::handled, &w, [&](const QString& n) {
    if (n == QStringLiteral("N10Click")) seen.push_back(U(form->Edit1.text));
  });
  TypeText(w.edit1(), QStringLiteral("кот"));
  QTest::keyClick(w.edit1(), Qt::Key_Return);
  EXPECT_EQ(seen, (std::vector<std::string>{"кот"}));
  EXPECT_EQ(Count("N10Click"), 1);
  EXPECT_EQ(handled.size(), 1u);
  // The keypad's Enter does the same.
  QTest::keyClick(w.edit1(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(Count("N10Click"), 2);
}

TEST_F(MainWindowTest, ReturnElsewhereInTheWindowSubmitsToo) {
  MainWindow& w = Open();
  form->ActiveControl = Focus::ListUser;
  w.Refresh();
  ASSERT_TRUE(w.listUser()->hasFocus());
  QTest::keyClick(w.listUser(), Qt::Key_Return);
  EXPECT_EQ(Count("N10Click"), 1);
  EXPECT_EQ(handled.size(), 1u);
}

TEST_F(MainWindowTest, HandlersChangeOfEdit1TextIsShown) {
  MainWindow& w = Open();
  form->Edit1.enabled = true;
  form->ActiveControl = Focus::Edit1;
  w.Refresh();
  TypeText(w.edit1(), QStringLiteral("слон"));
  EXPECT_EQ(U(form->Edit1.text), "слон");
  form->Edit1.text.clear();  // as a handler clears it after taking the word
  w.Refresh();
  EXPECT_EQ(w.edit1()->text(), QString());
  // A character Windows-1251 cannot hold stays on screen as typed.
  TypeText(w.edit1(), QStringLiteral("ж中"));
  w.Refresh();
  EXPECT_EQ(w.edit1()->text(), QStringLiteral("ж中"));
  EXPECT_EQ(form->Edit1.text, C("ж") + std::string(1, kUnmappable));
}

// In a game, a word with a letter Windows-1251 lacks is refused before the
// game sees it, in the box of the input boxes, which quotes the letter as it
// was typed; the word stays in the box. Enter and the button alike.
TEST_F(MainWindowTest, AWordWithALetterTheCodePageLacksIsRefusedWithThatLetter) {
  MainWindow& w = Open();
  dialogs.SetBeeper(&beeper);
  SetBoard(*form, &Board::playing, true);
  form->Edit1.enabled = true;
  form->BitBtn1.visible = true;
  form->BitBtn1.enabled = true;
  form->ActiveControl = Focus::Edit1;
  w.Refresh();
  const struct {
    const char* how;
    const char* handler;
    std::function<void()> submit;
  } ways[] = {
      {"Enter", "N10Click", [&] { QTest::keyClick(w.edit1(), Qt::Key_Return); }},
      {"the button", "BitBtn1Click", [&] { QTest::mouseClick(w.bitBtn1(), Qt::LeftButton); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    handled.clear();
    beeper.beeps.clear();
    w.edit1()->clear();
    TypeText(w.edit1(), QStringLiteral("Т中р"));
    QString refusal;
    OnModal<QMessageBox>([&](QMessageBox* box) {
      refusal = box->text();
      box->accept();
    });
    way.submit();
    EXPECT_EQ(refusal, QStringLiteral("Такой буквы Программа НЕ знает : 中"));
    EXPECT_EQ(beeper.beeps, (std::vector<unsigned>{kBeepCriticalStop}));
    EXPECT_EQ(Count(way.handler), 0);
    EXPECT_EQ(w.edit1()->text(), QStringLiteral("Т中р"));
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    // Without such a letter the word goes to the game.
    w.edit1()->clear();
    TypeText(w.edit1(), QStringLiteral("Тор"));
    DismissBoxes dismiss;
    way.submit();
    EXPECT_EQ(Count(way.handler), 1);
  }
}

TEST_F(MainWindowTest, ClicksAndKeysOnListsChooseAnEntry) {
  MainWindow& w = Open();
  DismissBoxes dismiss;  // the deletion question of ListUser is answered Cancel
  for (const char* word : {"альфа", "бета", "гамма"}) form->ListProg.items.Add(C(word));
  form->ListProg.visible = true;
  for (const char* word : {"кот", "пёс"}) form->ListUser.items.Add(C(word));
  w.Refresh();
  ASSERT_EQ(handled.size(), 0u);  // showing the models runs no handler

  struct Case {
    qt::ListBoxView* view;
    TListBox* box;
    const char* handler;
  } cases[] = {{w.listProg(), &form->ListProg, "ListProgClick"}, {w.listUser(), &form->ListUser, "ListUserClick"}};
  // The entry each handler was given, taken as the view chooses it.
  std::map<std::string, int> seenIndex;
  for (const auto& c : cases) {
    const std::string name = c.handler;
    QObject::connect(c.view, &qt::ListBoxView::chosen, &w, [&seenIndex, name](int row) { seenIndex[name] = row; });
  }
  auto Seen = [&](const Case& c) { return seenIndex[c.handler]; };
  for (const auto& c : cases) {
    handled.clear();
    const QRect r = c.view->visualRect(c.view->model()->index(1, 0));
    QTest::mouseClick(c.view->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(Seen(c), 1) << c.handler;
    EXPECT_EQ(Count(c.handler), 1) << c.handler;
    // The keyboard moves the selection and chooses as well.
    QTest::keyClick(c.view, Qt::Key_Up);
    EXPECT_EQ(Seen(c), 0) << c.handler;
    EXPECT_EQ(Count(c.handler), 2) << c.handler;
    EXPECT_EQ(handled.size(), 2u) << c.handler;
    // A drag with the button down chooses the entry it ends on, once.
    const QRect r2 = c.view->visualRect(c.view->model()->index(1, 0));
    QTest::mousePress(c.view->viewport(), Qt::LeftButton, {},
                      c.view->visualRect(c.view->model()->index(0, 0)).center());
    QMouseEvent move(QEvent::MouseMove, QPointF(r2.center()), c.view->viewport()->mapToGlobal(QPointF(r2.center())),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c.view->viewport(), &move);
    QTest::mouseRelease(c.view->viewport(), Qt::LeftButton, {}, r2.center());
    EXPECT_EQ(Seen(c), 1) << c.handler;
    EXPECT_EQ(Count(c.handler), 3) << c.handler;
    // A double click chooses once, by its first click.
    handled.clear();
    // The events of a real double click: press, release, double click, release.
    const QPointF at(c.view->visualRect(c.view->model()->index(0, 0)).center());
    const QPointF global = c.view->viewport()->mapToGlobal(at);
    for (auto [type, buttons] :
         {std::pair{QEvent::MouseButtonPress, Qt::LeftButton}, std::pair{QEvent::MouseButtonRelease, Qt::NoButton},
          std::pair{QEvent::MouseButtonDblClick, Qt::LeftButton},
          std::pair{QEvent::MouseButtonRelease, Qt::NoButton}}) {
      QMouseEvent e(type, at, global, Qt::LeftButton, buttons, Qt::NoModifier);
      QApplication::sendEvent(c.view->viewport(), &e);
    }
    EXPECT_EQ(Seen(c), 0) << c.handler;
    EXPECT_EQ(Count(c.handler), 1) << c.handler;
  }
  // The shown entries are the model's; a changed list is shown anew without
  // choosing anything.
  handled.clear();
  form->ListUser.items.Add(C("ёж"));
  form->ListUser.itemIndex = -1;
  w.Refresh();
  ASSERT_EQ(w.listUser()->model()->rowCount(), 3);
  QStringList shown;
  for (int i = 0; i < 3; ++i) shown << w.listUser()->model()->index(i, 0).data().toString();
  EXPECT_EQ(shown, (QStringList{"ёж", "кот", "пёс"}));
  EXPECT_FALSE(w.listUser()->selectionModel()->hasSelection());
  EXPECT_EQ(handled.size(), 0u);
}

// The highlight of ListProg is the chosen word: a right click, a click below
// the last entry or a Ctrl+click on the highlight changes nothing on screen
// and runs no handler.
TEST_F(MainWindowTest, ListProgsHighlightStaysOnTheChosenWord) {
  dir.WriteWords("ListWord.txt", {"ПАРОХОД", "ЭЛЕКТРИЧЕСТВО", "КОНСТИТУЦИЯ"});
  MainWindow& w = Open();
  form->N14Click();
  w.Refresh();
  qt::ListBoxView* v = w.listProg();
  auto rowCentre = [&](int row) { return v->visualRect(v->model()->index(row, 0)).center(); };
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, rowCentre(1));
  ASSERT_EQ(form->WordNumber(), 2);
  auto highlighted = [&] {
    const QModelIndexList rows = v->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows[0].row() : -1;
  };
  ASSERT_EQ(highlighted(), 1);
  handled.clear();
  const QPoint below(rowCentre(2).x(), rowCentre(2).y() + 40);
  const std::function<void()> clicks[] = {
      [&] { QTest::mouseClick(v->viewport(), Qt::RightButton, {}, rowCentre(0)); },
      [&] { QTest::mouseClick(v->viewport(), Qt::MiddleButton, {}, rowCentre(2)); },
      [&] { QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, below); },
      [&] { QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, below); },
      [&] { QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(1)); },
  };
  for (size_t i = 0; i < std::size(clicks); ++i) {
    clicks[i]();
    EXPECT_EQ(highlighted(), 1) << "click " << i;
    EXPECT_EQ(v->currentIndex().row(), 1) << "click " << i;
  }
  EXPECT_EQ(Count("ListProgClick"), 1);  // the Ctrl+click on the chosen word chooses it again
  EXPECT_EQ(form->WordNumber(), 2);
}

// Cancel of the deletion question leaves the word highlighted; a deleted
// word takes the highlight with it, and the keyboard position stays.
TEST_F(MainWindowTest, ListUserKeepsItsHighlightAfterCancel) {
  MainWindow& w = Open();
  for (const char* word : {"кот", "пёс", "слон"}) form->ListUser.items.Add(C(word));
  w.Refresh();
  qt::ListBoxView* v = w.listUser();
  for (QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::Ok}) {
    OnModal<QMessageBox>([answer](QMessageBox* b) { b->button(answer)->click(); });
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(1, 0)).center());
    ASSERT_EQ(Count("ListUserClick"), answer == QMessageBox::Cancel ? 1 : 2);
    const QModelIndexList rows = v->selectionModel()->selectedRows();
    if (answer == QMessageBox::Cancel) {
      ASSERT_EQ(rows.size(), 1);
      EXPECT_EQ(rows[0].data().toString(), QStringLiteral("пёс"));
    } else {
      EXPECT_TRUE(rows.isEmpty());
      EXPECT_EQ(v->model()->rowCount(), 2);
      EXPECT_EQ(v->currentIndex().row(), 1);
    }
  }
}

// A check item that is not checked draws just as an item without a mark; a
// checked one draws its mark.
TEST_F(MainWindowTest, AnUncheckedItemDrawsNoMark) {
  MainWindow& w = Open();
  QMenu* setup = w.menu(form->N13);
  QAction* n22 = w.action(form->N22);
  ASSERT_FALSE(n22->isChecked());
  auto draw = [&](QStyleOptionMenuItem::CheckType type, bool checked) {
    QStyleOptionMenuItem option;
    option.initFrom(setup);
    option.rect = QRect(0, 0, 300, 24);
    option.text = n22->text();
    option.menuItemType = QStyleOptionMenuItem::Normal;
    option.menuHasCheckableItems = true;
    option.checkType = type;
    option.checked = checked;
    option.maxIconWidth = 0;
    QImage image(300, 24, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    setup->style()->drawControl(QStyle::CE_MenuItem, &option, &p, setup);
    return image;
  };
  const QImage unchecked = draw(QStyleOptionMenuItem::NonExclusive, false);
  EXPECT_EQ(unchecked, draw(QStyleOptionMenuItem::NotCheckable, false));
  EXPECT_NE(draw(QStyleOptionMenuItem::NonExclusive, true), unchecked);
}

TEST_F(MainWindowTest, RefreshShowsEveryModel) {
  MainWindow& w = Open();
  TForm1& f = *form;
  f.Label1.caption = C("КОНСТИТУЦИЯ");
  f.Label2.visible = true;
  f.Label2.caption = TForm1::WordCountCaption(f.ListProg);
  f.Label4.visible = true;
  f.Image3.visible = true;
  f.Image2.visible = true;
  f.N4.caption = C("Время Игры = 20 мин.");
  f.N11.caption = C("Список");
  f.N9.enabled = false;
  f.BitBtn1.enabled = true;
  f.BitBtn1.caption = C("Кнопка");
  f.Edit1.visible = false;
  w.Refresh();
  EXPECT_EQ(w.label(1)->text(), QStringLiteral("КОНСТИТУЦИЯ"));
  EXPECT_EQ(w.label(2)->text(), QStringLiteral("Кол-во слов = 0"));
  EXPECT_TRUE(w.label(2)->isVisible());
  EXPECT_TRUE(w.label(4)->isVisible());
  EXPECT_TRUE(w.image(3)->isVisible());
  EXPECT_TRUE(w.image(2)->isVisible());
  EXPECT_EQ(qt::WithoutMnemonic(w.action(f.N4)->text()), QStringLiteral("Время Игры = 20 мин."));
  EXPECT_EQ(qt::WithoutMnemonic(w.menu(f.N11)->title()), QStringLiteral("Список"));
  EXPECT_FALSE(w.action(f.N9)->isEnabled());
  EXPECT_TRUE(w.bitBtn1()->isEnabled());
  EXPECT_EQ(w.bitBtn1()->text(), QStringLiteral("Кнопка"));
  EXPECT_FALSE(w.edit1()->isVisible());
  // A label caption is plain text, never markup.
  f.Label1.caption = "<b>x</b>";
  w.Refresh();
  EXPECT_EQ(w.label(1)->textFormat(), Qt::PlainText);
}

TEST_F(MainWindowTest, FocusFollowsTheModelAndThePlayer) {
  MainWindow& w = Open();
  form->Edit1.enabled = true;
  form->ActiveControl = Focus::Edit1;
  w.Refresh();
  EXPECT_TRUE(w.edit1()->hasFocus());
  // The player moves the focus: the model follows, and a refresh keeps it.
  w.listUser()->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(form->ActiveControl, Focus::ListUser);
  w.Refresh();
  EXPECT_TRUE(w.listUser()->hasFocus());
  // A disabled control cannot take the focus.
  form->Edit1.enabled = false;
  form->ActiveControl = Focus::Edit1;
  w.Refresh();
  EXPECT_FALSE(w.edit1()->hasFocus());
}

TEST_F(MainWindowTest, ClosingAsksAndClosesOnlyOnOk) {
  MainWindow& w = Open();
  timer.enabled = true;  // a game's clock
  std::vector<QString> texts;
  OnModal<QMessageBox>([&](QMessageBox* b) {
    texts.push_back(b->text());
    b->button(QMessageBox::Cancel)->click();
  });
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(timer.enabled);
  OnModal<QMessageBox>([&](QMessageBox* b) {
    texts.push_back(b->text());
    b->button(QMessageBox::Ok)->click();
  });
  EXPECT_TRUE(w.close());
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(timer.enabled);  // FormDestroy stops the clock
  EXPECT_EQ(texts, (std::vector<QString>(2, QStringLiteral("Ну что, Слабак, сдаешься ?"))));
  EXPECT_EQ(Count("FormCloseQuery"), 2);
  EXPECT_EQ(Count("FormDestroy"), 1);
}

TEST_F(MainWindowTest, BoxesSeeTheWindowAsTheHandlerLeftIt) {
  // The saved game's question comes in the middle of "Старт": by then the
  // reference list is hidden and emptied, and must not show behind the box.
  dir.WriteWords("ListWord.txt", {"ПАРОХОД", "ЭЛЕКТРИЧЕСТВО"});
  dir.WriteWords("LWP1.txt", {"Ход"});
  dir.WriteWords("LWU1.txt", {"Пар"});
  MainWindow& w = Open();
  form->sound.MusicOn = false;  // the folder has no music: no box about it
  form->N14Click();
  w.Refresh();
  ASSERT_TRUE(w.listProg()->isVisible());
  bool listShown = true, clockShown = false;
  OnModal<QMessageBox>([&](QMessageBox* b) {
    listShown = w.listProg()->isVisible();
    clockShown = w.image(3)->isVisible();
    b->button(QMessageBox::Cancel)->click();
  });
  form->ListProg.itemIndex = 0;
  form->ListProgClick();
  QTest::keyClick(&w, Qt::Key_F4);
  EXPECT_TRUE(form->Playing());
  EXPECT_FALSE(listShown);
  EXPECT_TRUE(clockShown);
}

// A sound's end runs as the handler of the player it ends, whatever the end
// was: an effect's as MP1Notify, the music's as MP2Notify, each once.
TEST_F(MainWindowTest, ASoundsEndRunsAsItsPlayersHandler) {
  const auto runAs = [this](const char* handler, const std::function<void()>& job) { window->Run(handler, job); };
  qt::HandledPlayer handledEffects(effects, FURBA_HANDLER_NAME(MP1Notify), runAs);
  qt::HandledPlayer handledMusic(music, FURBA_HANDLER_NAME(MP2Notify), runAs);
  platform = std::make_unique<Platform>(
      Platform{dialogs, beeper, handledEffects, handledMusic, ticks, timer, cursor, dir.path()});
  Open();
  const struct {
    FakePlayer& player;
    NotifyResult end;
    const char* handler;
  } cases[] = {
      {effects, NotifyResult::Successful, "MP1Notify"},
      {effects, NotifyResult::Failure, "MP1Notify"},
      {music, NotifyResult::Successful, "MP2Notify"},
      {music, NotifyResult::Failure, "MP2Notify"},
  };
  const DismissBoxes dismiss;  // a failed play is told in a box
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.handler) + " " + std::to_string(static_cast<int>(c.end)));
    handled.clear();
    c.player.playing = true;
    c.player.Finish(c.end);
    EXPECT_EQ(handled, (std::vector<QString>{QString::fromLatin1(c.handler)}));
  }
  window.reset();
  form.reset();
}

// Whatever a handler throws stops at the window: a beep, a box, and the game
// goes on with the next event.
TEST_F(MainWindowTest, AThrowingHandlerIsToldAndTheGameGoesOn) {
  dir.WriteWords("ListWord.txt", {"ПАРОХОД"});
  MainWindow& w = Open();
  const struct {
    std::function<void()> handler;
    QString text;
  } cases[] = {
      {[this] {
         const BusyCursor busy = form->Hourglass();
         throw std::bad_alloc();
       },
       QStringLiteral("Ой ! Команда сорвалась (не хватает памяти) и НЕ выполнена до конца. Игра продолжается.")},
      {[this] {
         const BusyCursor outer = form->Hourglass();
         const BusyCursor inner = form->Hourglass();
         throw std::runtime_error("x");
       },
       QStringLiteral("Ой ! Команда сорвалась (внутренняя ошибка) и НЕ выполнена до конца. Игра продолжается.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    beeper.beeps.clear();
    QString shown;
    bool busyUnderBox = true;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    OnModal<QMessageBox>([&](QMessageBox* b) {
      shown = b->text();
      icon = b->icon();
      busyUnderBox = cursor.busy;
      b->button(QMessageBox::Ok)->click();
    });
    w.Run("N14Click", c.handler);
    EXPECT_EQ(shown, c.text);
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(beeper.beeps, (std::vector<unsigned>{kBeepCriticalStop}));
    EXPECT_FALSE(busyUnderBox) << "the box waits under the hourglass";
    EXPECT_FALSE(cursor.busy);
    EXPECT_EQ(Count("N14Click"), 1);
    handled.clear();
  }
  // The next command runs as ever.
  w.Run("N14Click", [this] { form->N14Click(); });
  EXPECT_TRUE(form->Choosing());
  EXPECT_EQ(form->ListProg.items.Count(), 1);
}

// Every command the window runs first follows the data folder to where it
// has moved: F9 after a rename finds the folder held open at its new name.
TEST_F(MainWindowTest, EveryCommandFollowsTheDataFolderWhereItMoved) {
  dir.WriteWords("ListWord.txt", {"ПАРОХОД"});
  MainWindow& w = Open();
  const std::string old = form->DataDir;
  ASSERT_FALSE(old.empty());
  TempDir elsewhere;
  const std::string moved = elsewhere / "moved";
  ASSERT_EQ(::rename(old.substr(0, old.size() - 1).c_str(), moved.c_str()), 0);
  QString said;
  OnModal<QMessageBox>([&](QMessageBox* box) {
    said = box->text();
    box->accept();
  });
  QTest::keyClick(&w, Qt::Key_F9);
  EXPECT_EQ(form->DataDir, moved + "/");
  EXPECT_TRUE(said.contains(QString::fromStdString(moved))) << said.toStdString();
  EXPECT_EQ(Count("N14Click"), 1) << "the command ran after the box";
  ASSERT_EQ(::rename(moved.c_str(), old.substr(0, old.size() - 1).c_str()), 0);
}

}  // namespace
}  // namespace furba::test
