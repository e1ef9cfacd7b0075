// SPDX-License-Identifier: GPL-3.0-or-later
// The real message and input boxes, the timer and the busy cursor.
#include <QAccessible>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "platform/system_ticks.h"
#include "qt_support.h"
#include "support/fakes.h"
#include "words/cp1251.h"
#include "words/text.h"

namespace furba::test {
namespace {

TEST(QtDialogsTest, MessageBoxesHaveTheirKindButtonsAndAnswers) {
  enum How { ClickOk, ClickCancel, Escape, CloseBox };
  struct Case {
    BoxKind kind;
    BoxButtons buttons;
    How how;
    QMessageBox::Icon icon;
    BoxAnswer answer;
  } cases[] = {
      {BoxKind::Error, BoxButtons::Ok, ClickOk, QMessageBox::Critical, BoxAnswer::Ok},
      {BoxKind::Information, BoxButtons::Ok, ClickOk, QMessageBox::Information, BoxAnswer::Ok},
      {BoxKind::Confirmation, BoxButtons::OkCancel, ClickOk, QMessageBox::Question, BoxAnswer::Ok},
      {BoxKind::Confirmation, BoxButtons::OkCancel, ClickCancel, QMessageBox::Question, BoxAnswer::Cancel},
      {BoxKind::Confirmation, BoxButtons::OkCancel, Escape, QMessageBox::Question, BoxAnswer::Cancel},
      {BoxKind::Confirmation, BoxButtons::OkCancel, CloseBox, QMessageBox::Question, BoxAnswer::Cancel},
  };
  qt::QtDialogs dialogs;
  for (const auto& c : cases) {
    QMessageBox::Icon icon{};
    QString text, title;
    QMessageBox::StandardButtons buttons;
    OnModal<QMessageBox>([&](QMessageBox* b) {
      icon = b->icon();
      text = b->text();
      title = b->windowTitle();
      buttons = b->standardButtons();
      switch (c.how) {
        case ClickOk:
          b->button(QMessageBox::Ok)->click();
          break;
        case ClickCancel:
          b->button(QMessageBox::Cancel)->click();
          break;
        case Escape:
          QTest::keyClick(b, Qt::Key_Escape);
          break;
        case CloseBox:
          b->close();
          break;
      }
    });
    EXPECT_EQ(dialogs.MessageBox(c.kind, C("Удалить слово : кот ?"), c.buttons), c.answer);
    EXPECT_EQ(icon, c.icon);
    EXPECT_EQ(text, QStringLiteral("Удалить слово : кот ?"));
    EXPECT_EQ(title, QStringLiteral("Ф У Р Б А"));  // no window system gives it one by itself
    EXPECT_EQ(buttons, c.buttons == BoxButtons::Ok ? QMessageBox::Ok : QMessageBox::Ok | QMessageBox::Cancel);
  }
}

// The standard buttons read as the platform's Russian ones: Cancel is
// "Отмена" (Qt's own translation) and OK is "ОК" in Cyrillic letters.
TEST(QtDialogsTest, StandardButtonsReadInRussian) {
  qt::QtDialogs dialogs;
  QStringList boxButtons, inputButtons;
  OnModal<QMessageBox>([&](QMessageBox* b) {
    boxButtons << b->button(QMessageBox::Ok)->text() << b->button(QMessageBox::Cancel)->text();
    b->button(QMessageBox::Cancel)->click();
  });
  dialogs.MessageBox(BoxKind::Confirmation, C("Удалить слово : кот ?"), BoxButtons::OkCancel);
  OnModal<QInputDialog>([&](QInputDialog* in) {
    for (QPushButton* b : in->findChildren<QPushButton*>()) inputButtons << b->text();
    in->reject();
  });
  std::string text;
  dialogs.InputBox(C("Новое Слово"), C("Введите Слово :"), text, false);
  EXPECT_EQ(boxButtons, (QStringList{"ОК", "Отмена"}));
  inputButtons.sort();
  EXPECT_EQ(inputButtons, (QStringList{"ОК", "Отмена"}));
}

TEST(QtDialogsTest, InputBoxShowsItsTextsAndMasksPasswords) {
  qt::QtDialogs dialogs;
  for (bool masked : {false, true}) {
    QString caption, prompt, initial;
    QLineEdit::EchoMode echo{};
    OnModal<QInputDialog>([&](QInputDialog* in) {
      caption = in->windowTitle();
      prompt = in->labelText();
      initial = in->textValue();
      echo = in->findChild<QLineEdit*>()->echoMode();
      in->setTextValue(QStringLiteral("Кол"));
      in->accept();
    });
    std::string text = C("старый");
    EXPECT_TRUE(dialogs.InputBox(C("Пароль"), C("Введите пароль :"), text, masked));
    EXPECT_EQ(text, C("Кол"));
    EXPECT_EQ(caption, QStringLiteral("Пароль"));
    EXPECT_EQ(prompt, QStringLiteral("Введите пароль :"));
    EXPECT_EQ(initial, QStringLiteral("старый"));
    EXPECT_EQ(echo, masked ? QLineEdit::Password : QLineEdit::Normal) << masked;
  }
}

// What a screen reader hears of a password box's field: that it is a password
// field and how many characters it holds. Qt's own change notices carry the
// characters typed; while the box is open they are handed on with a bullet
// for each, and a notice of any other widget is handed on as it is.
namespace recorded {
std::vector<std::pair<QAccessible::Event, QString>> notices;
void Record(QAccessibleEvent* e) {
  QString text;
  if (e->type() == QAccessible::TextInserted) text = static_cast<QAccessibleTextInsertEvent*>(e)->textInserted();
  if (e->type() == QAccessible::TextRemoved) text = static_cast<QAccessibleTextRemoveEvent*>(e)->textRemoved();
  if (e->type() == QAccessible::TextUpdated) {
    const auto* u = static_cast<QAccessibleTextUpdateEvent*>(e);
    text = u->textRemoved() + QLatin1Char('|') + u->textInserted();
  }
  if (e->type() == QAccessible::ValueChanged) text = static_cast<QAccessibleValueChangeEvent*>(e)->value().toString();
  notices.emplace_back(e->type(), text);
}
}  // namespace recorded

TEST(QtDialogsTest, APasswordFieldTellsAScreenReaderOnlyHowLongItIs) {
  const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(recorded::Record);
  const auto current = [] {
    const QAccessible::UpdateHandler h = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(h);
    return h;
  };
  QLineEdit plain;
  for (bool masked : {true, false}) {
    SCOPED_TRACE(masked ? "password" : "plain text");
    qt::QtDialogs dialogs;
    recorded::notices.clear();
    QString value, shown;
    bool passwordState = false;
    OnModal<QInputDialog>([&](QInputDialog* in) {
      auto* field = in->findChild<QLineEdit*>();
      field->setText(QStringLiteral("секрет"));
      QAccessibleInterface* i = QAccessible::queryAccessibleInterface(field);
      value = i->text(QAccessible::Value);
      shown = i->textInterface()->text(0, 6);
      passwordState = i->state().passwordEdit;
      QAccessibleTextInsertEvent inserted(field, 0, QStringLiteral("секрет"));
      QAccessibleTextRemoveEvent removed(field, 2, QStringLiteral("кр"));
      QAccessibleTextUpdateEvent updated(field, 0, QStringLiteral("ab"), QStringLiteral("секрет"));
      QAccessibleValueChangeEvent changed(field, QStringLiteral("секрет"));
      QAccessibleTextInsertEvent elsewhere(&plain, 0, QStringLiteral("кот"));
      for (QAccessibleEvent* e :
           std::initializer_list<QAccessibleEvent*>{&inserted, &removed, &updated, &changed, &elsewhere})
        current()(e);
      in->reject();
    });
    std::string text;
    dialogs.InputBox("a", "b", text, masked);
    const QString six = masked ? QString(6, QChar(0x25CF)) : QStringLiteral("секрет");
    const QString two = masked ? QString(2, QChar(0x25CF)) : QStringLiteral("кр");
    const std::vector<std::pair<QAccessible::Event, QString>> expected{
        {QAccessible::TextInserted, six},
        {QAccessible::TextRemoved, two},
        {QAccessible::TextUpdated, (masked ? QString(2, QChar(0x25CF)) : QStringLiteral("ab")) + '|' + six},
        {QAccessible::ValueChanged, six},
        {QAccessible::TextInserted, QStringLiteral("кот")},
    };
    EXPECT_EQ(recorded::notices, expected);
    EXPECT_EQ(passwordState, masked);
    if (masked) {
      EXPECT_FALSE(value.contains(QStringLiteral("с")));
      EXPECT_EQ(value.size(), 6);
      EXPECT_FALSE(shown.contains(QStringLiteral("с")));
    }
    EXPECT_EQ(current(), recorded::Record);  // the box closed: Qt's notices go as they are
  }
  QAccessible::installUpdateHandler(before);
}

TEST(QtDialogsTest, InputBoxCancelKeepsTheTextAndOkCutsTo255Bytes) {
  qt::QtDialogs dialogs;
  std::string text = C("кот");
  OnModal<QInputDialog>([](QInputDialog* in) {
    in->setTextValue(QStringLiteral("пёс"));
    in->reject();
  });
  EXPECT_FALSE(dialogs.InputBox("a", "b", text, false));
  EXPECT_EQ(text, C("кот"));

  OnModal<QInputDialog>([](QInputDialog* in) {
    in->setTextValue(QString(300, QChar(0x0436)) + QStringLiteral("中"));  // ж × 300
    in->accept();
  });
  EXPECT_TRUE(dialogs.InputBox("a", "b", text, false));
  EXPECT_EQ(text, std::string(kMaxWord, C("ж")[0]));

  // A letter the code page lacks past the 255 kept is cut off with them.
  OnModal<QInputDialog>([](QInputDialog* in) {
    in->setTextValue(QString(255, QChar(0x0436)) + QStringLiteral("ü"));
    in->accept();
  });
  EXPECT_TRUE(dialogs.InputBox("a", "b", text, false));
  EXPECT_EQ(text, std::string(kMaxWord, C("ж")[0]));
}

// A letter Windows-1251 cannot hold is refused in a box that names it, and
// the input box asks again with the text as typed; nothing of it reaches the
// game. A decomposed letter the code page has (и + breve: й) is that letter.
TEST(QtDialogsTest, InputBoxRefusesALetterTheCodePageLacks) {
  const struct {
    QString typed, letter;
  } cases[] = {
      {QStringLiteral("züж"), QStringLiteral("ü")},
      {QStringLiteral("ж中"), QStringLiteral("中")},
      {QStringLiteral("кот 😀"), QStringLiteral("😀")},
      {QString::fromUtf8("\xD0\xB8\xCC\x86\xD1\x82 ü"), QStringLiteral("ü")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    qt::QtDialogs dialogs;
    FakeBeeper beeper;
    dialogs.SetBeeper(&beeper);
    QString refusal, again;
    OnModal<QInputDialog>([&](QInputDialog* in) {
      in->setTextValue(c.typed);
      OnModal<QMessageBox>([&](QMessageBox* box) {
        refusal = box->text();
        OnModal<QInputDialog>([&](QInputDialog* second) {
          again = second->textValue();
          second->setTextValue(QString::fromUtf8("\xD0\xB8\xCC\x86ок"));  // и + breve, ок
          second->accept();
        });
        box->accept();
      });
      in->accept();
    });
    std::string text = C("старый");
    EXPECT_TRUE(dialogs.InputBox(C("Новое Слово"), C("Введите Слово :"), text, false));
    EXPECT_EQ(refusal, QStringLiteral("Такой буквы Программа НЕ знает : ") + c.letter);
    EXPECT_EQ(again, c.typed);
    EXPECT_EQ(beeper.beeps, (std::vector<unsigned>{kBeepCriticalStop}));
    EXPECT_EQ(text, C("йок"));
  }
  // Cancel after the refusal keeps the text the box began with.
  qt::QtDialogs dialogs;
  OnModal<QInputDialog>([&](QInputDialog* in) {
    in->setTextValue(QStringLiteral("ü"));
    OnModal<QMessageBox>([&](QMessageBox* box) {
      OnModal<QInputDialog>([](QInputDialog* second) { second->reject(); });
      box->accept();
    });
    in->accept();
  });
  std::string text = C("кот");
  EXPECT_FALSE(dialogs.InputBox("a", "b", text, false));
  EXPECT_EQ(text, C("кот"));
  // A password's letters are never shown: one the code page lacks matches
  // no password.
  OnModal<QInputDialog>([](QInputDialog* in) {
    in->setTextValue(QStringLiteral("ü"));
    in->accept();
  });
  EXPECT_TRUE(dialogs.InputBox("a", "b", text, true));
  EXPECT_EQ(text, std::string(1, kUnmappable));
}

TEST(QtTimerTest, TicksGoOnWhileABoxWaits) {
  qt::QtTimer timer;
  int ticks = 0;
  timer.SetOnTick([&] { ++ticks; });
  timer.SetInterval(10);
  timer.SetEnabled(true);
  EXPECT_TRUE(timer.Enabled());
  qt::QtDialogs dialogs;
  OnModal<QMessageBox>([&](QMessageBox* b) {
    // Answer once the clock has ticked a few times under the open box.
    auto* wait = new QTimer(b);
    QObject::connect(wait, &QTimer::timeout, b, [&, b] {
      if (ticks >= 3) b->button(QMessageBox::Ok)->click();
    });
    wait->start(5);
  });
  dialogs.MessageBox(BoxKind::Information, "x", BoxButtons::Ok);
  EXPECT_GE(ticks, 3);
  // A disabled timer stays silent.
  timer.SetEnabled(false);
  const int after = ticks;
  QTest::qWait(50);
  EXPECT_EQ(ticks, after);
}

TEST(QtCursorTest, BusyCursorIsBalanced) {
  {
    qt::QtCursor cursor;
    cursor.SetBusy(true);
    cursor.SetBusy(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    cursor.SetBusy(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    cursor.SetBusy(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    cursor.SetBusy(true);
  }
  // A cursor left busy is restored when it goes.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace furba::test
