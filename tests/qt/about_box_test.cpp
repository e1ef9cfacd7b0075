// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: its texts, layout, where its wrapped texts break, and the word
// list's licence behind a link.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextLayout>

#include "qt/about_box.h"
#include "qt/look.h"
#include "qt_support.h"
#include "settings/about.h"

namespace furba::test {
namespace {

QString Qv(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QLabel* LabelAt(const qt::TAboutBox& box, std::string_view text, QRect place) {
  for (QLabel* l : box.findChildren<QLabel*>())
    if (l->text() == Qv(text) && l->geometry() == place) return l;
  return nullptr;
}

// The lines a wrapped label shows its text in, as Qt lays out plain text
// wrapped at word boundaries in the label's width and font.
QStringList ShownLines(const QLabel* label) {
  QTextLayout layout(label->text(), label->font());
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(label->contentsRect().width());
    lines << label->text().mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return lines;
}

TEST(AboutBoxTest, ShowsItsTextsAtTheirPlaces) {
  qt::TAboutBox box(nullptr);
  EXPECT_EQ(box.windowTitle(), QStringLiteral("Краткая информация"));
  EXPECT_EQ(box.size(), QSize(302, 376));
  EXPECT_EQ(box.minimumSize(), box.maximumSize());
  EXPECT_EQ(box.panel()->geometry(), QRect(8, 8, 281, 321));
  struct Case {
    std::string_view text;
    QRect place;
    QColor colour;
  } cases[] = {
      {about::kUtf8ProductName, {82, 16, 194, 13}, Qt::white}, {about::kUtf8ProductName, {83, 17, 194, 13}, Qt::black},
      {about::kUtf8Version, {82, 40, 170, 13}, Qt::black},     {about::kUtf8Credit, {6, 72, 227, 13}, Qt::white},
      {about::kUtf8Credit, {7, 73, 227, 13}, Qt::black},       {about::kUtf8Comments, {5, 112, 271, 97}, Qt::black},
      {about::kUtf8Rules, {5, 208, 271, 105}, Qt::black},
  };
  for (const auto& c : cases) {
    QLabel* l = LabelAt(box, c.text, c.place);
    ASSERT_NE(l, nullptr) << c.text;
    EXPECT_EQ(l->palette().color(QPalette::WindowText), c.colour) << c.text;
    EXPECT_EQ(l->parentWidget(), box.panel()) << c.text;
    // Every text lies inside the panel's bevel (two pixels on each side).
    EXPECT_TRUE(QRect(2, 2, 277, 317).contains(l->geometry())) << c.text;
  }
  EXPECT_EQ(Qv(about::kUtf8ProductName), QStringLiteral("Игровая программа - \"Фурба\""));
  EXPECT_EQ(Qv(about::kUtf8Version), QStringLiteral("Версия  1.03  от  17.11.96"));
  EXPECT_TRUE(Qv(about::kUtf8Comments).contains(QStringLiteral("Поль- зователем")));
  EXPECT_TRUE(Qv(about::kUtf8Rules).contains(QStringLiteral("допол- нять")));
  // The panel's colour is not white, so that the white edges show on it.
  EXPECT_EQ(box.panel()->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
  EXPECT_TRUE(box.panel()->autoFillBackground());
}

// A screen reader reads the wrapped texts whole: the breaks that end their
// lines on screen ("Поль- зователем") are not in what it is given.
TEST(AboutBoxTest, AScreenReaderGetsTheTextsWithoutTheirLineBreaks) {
  qt::TAboutBox box(nullptr);
  const std::string_view texts[] = {about::kUtf8Comments, about::kUtf8Rules};
  const QRegularExpression broken(QStringLiteral("\\p{L}- \\p{L}"));
  for (std::string_view text : texts) {
    const QString shown = Qv(text);
    SCOPED_TRACE(shown.left(20).toStdString());
    QLabel* label = nullptr;
    for (QLabel* l : box.findChildren<QLabel*>())
      if (l->text() == shown) label = l;
    ASSERT_NE(label, nullptr);
    const QString read = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
    EXPECT_FALSE(read.contains(broken)) << read.toStdString();
    QString expected = shown;
    expected.replace(QRegularExpression(QStringLiteral("(\\p{L})- (\\p{L})")), QStringLiteral("\\1\\2"));
    EXPECT_EQ(read, expected);
  }
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(LabelAt(box, about::kUtf8Comments, {5, 112, 271, 97}))
                  ->text(QAccessible::Name)
                  .contains(QStringLiteral("Пользователем")));
}

TEST(AboutBoxTest, OkStandsAloneAndCentredBelowThePanel) {
  qt::TAboutBox box(nullptr);
  const QList<QPushButton*> buttons = box.findChildren<QPushButton*>();
  ASSERT_EQ(buttons.size(), 1);
  EXPECT_EQ(buttons[0], box.okButton());
  const QRect ok = box.okButton()->geometry();
  EXPECT_EQ(ok, QRect(111, 338, 77, 27));
  EXPECT_LE(std::abs(ok.center().x() - box.panel()->geometry().center().x()), 1);
  EXPECT_TRUE(box.okButton()->isDefault());
  // The link lies in the panel between the credit line and the rules.
  const QRect link = box.licenceLink()->geometry();
  EXPECT_EQ(box.licenceLink()->parentWidget(), box.panel());
  EXPECT_GE(link.top(), 73 + 13);
  EXPECT_LE(link.bottom(), 112);
  EXPECT_TRUE(box.licenceLink()->text().contains(Qv(about::kUtf8LicenceTitle)));
  EXPECT_TRUE(box.licenceLink()->text().contains(QStringLiteral("<a ")));
}

// The hyphen-and-blank breaks of the two texts end their lines, and no other
// line ends in a hyphen (a word such as "Слове-Эталоне" is never cut).
TEST(AboutBoxTest, HyphenBreaksEndTheirLines) {
  qt::TAboutBox box(nullptr);
  struct Case {
    std::string_view text;
    QRect place;
    QStringList lineEnds;
  } cases[] = {
      {about::kUtf8Comments, {5, 112, 271, 97}, {QStringLiteral("Поль-"), QStringLiteral("разре-")}},
      {about::kUtf8Rules, {5, 208, 271, 105}, {QStringLiteral("допол-")}},
  };
  for (const auto& c : cases) {
    QLabel* l = LabelAt(box, c.text, c.place);
    ASSERT_NE(l, nullptr) << c.text;
    const QStringList lines = ShownLines(l);
    QStringList hyphenEnds;
    for (const QString& line : lines)
      if (line.endsWith(QLatin1Char('-'))) hyphenEnds << line.section(QLatin1Char(' '), -1);
    EXPECT_EQ(hyphenEnds, c.lineEnds) << lines.join(QLatin1Char('|')).toStdString();
    // All lines fit in the label's height.
    EXPECT_LE(lines.size() * QFontMetrics(l->font()).lineSpacing(), l->height()) << c.text;
  }
}

TEST(AboutBoxTest, OkHasTheFocusAndTheLicenceIsALinkAway) {
  qt::QtDialogs dialogs;
  QString licence;
  bool okFocusedAfterLicence = false;
  OnModal<qt::TAboutBox>([&](qt::TAboutBox* box) {
    EXPECT_TRUE(QTest::qWaitForWindowActive(box));
    EXPECT_EQ(QApplication::focusWidget(), box->okButton());
    OnModal<QMessageBox>([&](QMessageBox* m) {
      licence = m->text();
      QTest::keyClick(m, Qt::Key_Return);
    });
    // A click on the link's text, near its start.
    QTest::mouseClick(box->licenceLink(), Qt::LeftButton, {}, QPoint(12, box->licenceLink()->height() / 2));
    // Back from the licence, the focus is on OK again: Space closes the box.
    EXPECT_TRUE(QTest::qWaitForWindowActive(box));
    okFocusedAfterLicence = QApplication::focusWidget() == box->okButton();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  });
  dialogs.ShowAbout();
  EXPECT_EQ(licence, Qv(about::kUtf8Licence));
  EXPECT_TRUE(licence.contains(QStringLiteral("CC BY-SA 3.0")));
  EXPECT_TRUE(okFocusedAfterLicence);
}

// From the keyboard: the first Tab frames the link, the next goes back to OK,
// and the link's frame goes once the licence it opened is closed.
TEST(AboutBoxTest, TabReachesTheLinkAndItsFrameGoesWithTheLicence) {
  qt::QtDialogs dialogs;
  bool framedAtFirstTab = false, okAtSecondTab = false, framedAfterLicence = true, okAfterLicence = false;
  QString licence;
  OnModal<qt::TAboutBox>([&](qt::TAboutBox* box) {
    EXPECT_TRUE(QTest::qWaitForWindowActive(box));
    QLabel* link = box->licenceLink();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    framedAtFirstTab = QApplication::focusWidget() == link && link->hasSelectedText();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    okAtSecondTab = QApplication::focusWidget() == box->okButton() && !link->hasSelectedText();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    OnModal<QMessageBox>([&](QMessageBox* m) {
      licence = m->text();
      QTest::keyClick(m, Qt::Key_Return);
    });
    QTest::keyClick(link, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitForWindowActive(box));
    framedAfterLicence = link->hasSelectedText();
    okAfterLicence = QApplication::focusWidget() == box->okButton();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  });
  dialogs.ShowAbout();
  EXPECT_TRUE(framedAtFirstTab);
  EXPECT_TRUE(okAtSecondTab);
  EXPECT_EQ(licence, Qv(about::kUtf8Licence));
  EXPECT_FALSE(framedAfterLicence);
  EXPECT_TRUE(okAfterLicence);
}

}  // namespace
}  // namespace furba::test
