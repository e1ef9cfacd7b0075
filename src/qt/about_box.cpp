// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/about_box.h"

#include <QFocusEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>

#include "qt/look.h"
#include "qt/startup.h"
#include "qt/text.h"
#include "settings/about.h"

namespace furba::qt {
namespace {

// A label holding one link. The Tab key that brings the keyboard to it shows
// the link's focus frame at once: a plain label would take that Tab itself,
// showing nothing, and only frame the link at the next.
class LinkLabel final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void focusInEvent(QFocusEvent* e) override {
    QLabel::focusInEvent(e);
    if (e->reason() == Qt::TabFocusReason) focusNextPrevChild(true);
    if (e->reason() == Qt::BacktabFocusReason) focusNextPrevChild(false);
  }
};

}  // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowSystemMenuHint) {
  setModal(true);
  setWindowTitle(FromUtf8(about::kUtf8Caption));
  setFixedSize(302, 376);
  setFont(SystemFont());

  auto* panel = new BevelFrame(this, {8, 8, 281, 321}, false, true, true);
  panel_ = panel;
  QPalette panelPalette = panel->palette();
  panelPalette.setColor(QPalette::Window, QColor(kPanelColour));
  panel->setPalette(panelPalette);
  panel->setAutoFillBackground(true);

  auto* icon = new SvgPicture(QStringLiteral(":/icon.svg"), true, panel);
  icon->setGeometry(8, 8, 65, 57);
  icon->setAccessibleName(QStringLiteral("Значок игры"));
  const QFont bold = SansSerif11(true);
  const Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
  // A title in black with a white edge at its upper left: the white text lies
  // one pixel up and left of the black one, which is drawn over it. DejaVu's
  // letters are wider than those of the old 11-pixel font: the title and the
  // version start further left, so that the title ends clear of the bevel.
  MakeLabel(panel, {82, 16, 194, 13}, bold, left, Qt::white, {})->setText(FromUtf8(about::kUtf8ProductName));
  MakeLabel(panel, {83, 17, 194, 13}, bold, left, Qt::black, {})->setText(FromUtf8(about::kUtf8ProductName));
  MakeLabel(panel, {82, 40, 170, 13}, bold, left, Qt::black, {})->setText(FromUtf8(about::kUtf8Version));
  MakeLabel(panel, {6, 72, 227, 13}, bold, left, Qt::white, {})->setText(FromUtf8(about::kUtf8Credit));
  MakeLabel(panel, {7, 73, 227, 13}, bold, left, Qt::black, {})->setText(FromUtf8(about::kUtf8Credit));

  // The word list's licence, a small link under the credit line.
  licence_ = new LinkLabel(panel);
  licence_->setGeometry(7, 90, 150, 14);
  QFont small = SansSerif11(false);
  small.setPixelSize(10);
  licence_->setFont(small);
  licence_->setTextFormat(Qt::RichText);
  licence_->setText(
      QStringLiteral("<a href=\"licence\">%1</a>").arg(FromUtf8(about::kUtf8LicenceTitle).toHtmlEscaped()));
  licence_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  licence_->setCursor(Qt::PointingHandCursor);
  connect(licence_, &QLabel::linkActivated, this, &TAboutBox::ShowLicence);

  // The two texts wrap so that their hyphen-and-blank breaks ("Поль- ",
  // "разре- ", "допол- ") end lines: both are a little wider than in the old
  // layout, and the rules are in the dialog's 13-pixel font without bold.
  // A screen reader reads them whole: "Поль- зователем" is "Пользователем".
  const auto unbroken = [](QString text) {
    static const QRegularExpression breaks(QStringLiteral("(\\p{L})- (\\p{L})"));
    return text.replace(breaks, QStringLiteral("\\1\\2"));
  };
  QLabel* comments = MakeLabel(panel, {5, 112, 271, 97}, bold, left, Qt::black, {}, true);
  comments->setText(FromUtf8(about::kUtf8Comments));
  comments->setAccessibleName(unbroken(comments->text()));
  QFont rules = SystemFont();
  rules.setBold(false);
  QLabel* rulesLabel = MakeLabel(panel, {5, 208, 271, 105}, rules, left, palette().color(QPalette::WindowText), {},
                                 true);
  rulesLabel->setText(FromUtf8(about::kUtf8Rules));
  rulesLabel->setAccessibleName(unbroken(rulesLabel->text()));

  ok_ = new QPushButton(StandardButtonText(QDialogButtonBox::Ok), this);
  ok_->setGeometry(111, 338, 77, 27);
  ok_->setFont(bold);
  ok_->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::ShowLicence() {
  // The keyboard leaves the link before the box opens: the link keeps no focus
  // frame behind it, and OK has the keyboard again when the box closes.
  ok_->setFocus(Qt::OtherFocusReason);
  QMessageBox box(QMessageBox::Information, FromUtf8(about::kUtf8LicenceTitle), FromUtf8(about::kUtf8Licence),
                  QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  box.exec();
  // Enter or Space closes the About box, as when it opened.
  activateWindow();
  ok_->setFocus(Qt::OtherFocusReason);
}

void TAboutBox::Run() {
  ok_->setFocus();
  CentreOnScreen(this);
  exec();
}

}  // namespace furba::qt
