// The About box: its texts, layout and the word list's licence.
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "qt/about_box.h"
#include "qt_support.h"
#include "settings/about.h"

namespace furba::test {
namespace {

QString Qv(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

TEST(AboutBoxTest, ShowsItsTextsAtTheirPlaces) {
  qt::AboutBox box(nullptr);
  EXPECT_EQ(box.windowTitle(), QStringLiteral("Краткая информация"));
  EXPECT_EQ(box.size(), QSize(302, 376));
  EXPECT_EQ(box.minimumSize(), box.maximumSize());
  EXPECT_EQ(box.okButton()->geometry(), QRect(111, 338, 77, 27));
  struct Case {
    std::string_view text;
    QRect place;
    QColor colour;
  } cases[] = {
      {about::kProductName, {88, 16, 191, 13}, Qt::white}, {about::kProductName, {89, 17, 191, 13}, Qt::black},
      {about::kVersion, {88, 40, 170, 13}, Qt::black},     {about::kCredit, {6, 72, 227, 13}, Qt::white},
      {about::kCredit, {7, 73, 227, 13}, Qt::black},       {about::kComments, {8, 112, 265, 97}, Qt::black},
      {about::kRules, {8, 208, 265, 105}, Qt::black},
  };
  const QList<QLabel*> labels = box.findChildren<QLabel*>();
  for (const auto& c : cases) {
    bool found = false;
    for (QLabel* l : labels) {
      if (l->text() == Qv(c.text) && l->geometry() == c.place) {
        found = true;
        EXPECT_EQ(l->palette().color(QPalette::WindowText), c.colour) << l->text().toStdString();
      }
    }
    EXPECT_TRUE(found) << c.text;
  }
  EXPECT_EQ(Qv(about::kProductName), QStringLiteral("Игровая программа - \"Фурба\""));
  EXPECT_EQ(Qv(about::kVersion), QStringLiteral("Версия  1.03  от  17.11.96"));
  EXPECT_TRUE(Qv(about::kComments).contains(QStringLiteral("Поль- зователем")));
  EXPECT_TRUE(Qv(about::kRules).contains(QStringLiteral("допол- нять")));
}

TEST(AboutBoxTest, OkHasTheFocusAndTheLicenceIsOneClickAway) {
  qt::QtDialogs dialogs;
  QString licence;
  OnModal<qt::AboutBox>([&](qt::AboutBox* box) {
    EXPECT_TRUE(QTest::qWaitForWindowActive(box));
    EXPECT_EQ(QApplication::focusWidget(), box->okButton());
    OnModal<QMessageBox>([&](QMessageBox* m) {
      licence = m->text();
      m->accept();
    });
    box->licenceButton()->click();
    QTest::keyClick(box->okButton(), Qt::Key_Space);  // OK with the focus closes the box
  });
  dialogs.ShowAbout();
  EXPECT_EQ(licence, Qv(about::kLicence));
  EXPECT_TRUE(licence.contains(QStringLiteral("CC BY-SA 3.0")));
}

}  // namespace
}  // namespace furba::test
